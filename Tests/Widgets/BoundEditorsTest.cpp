// The editors that bind a row to a property of the selected objects, on real
// patterns and fabrics with the pattern editor's stack taking the records.

#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinSliderT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyGrid/TRRadioButtonT.h"
#include "PropertyGrid/TRSpinSliderListT.h"
#include "PropertyGrid/TRSpinSliderT.h"
#include "PropertyGrid/TRSpinboxT.h"
#include "Support/RecordingMessageSink.h"
#include "PropertyGrid/TRSubPropertyItemT.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSliderScale.h"
#include "KitTestSupport.h"
#include "PatternProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

using namespace EditorTest;

// Click into the field as a user does, type the text over what it shows
// (nothing typed: the shown value stays) and confirm with Return.
void TypeAndReturn(QWidget* field, const QString& text)
{
    auto* spinBox = qobject_cast<QAbstractSpinBox*>(field);
    // Clicks have to land on the spin box's inner line edit, which Qt keeps protected, so the
    // helper fetches it. A field that is neither a spin box nor a line edit would leave `line`
    // null, so callers pass one of these two.
    QLineEdit* line = spinBox != nullptr ? KitTest::SpinLineEdit(spinBox) : qobject_cast<QLineEdit*>(field);
    QTest::mouseClick(line, Qt::LeftButton);
    if (!text.isEmpty()) {
        // The click puts the cursor somewhere inside the old text. Selecting it all makes the
        // typed characters replace that text instead of being inserted into it.
        line->selectAll();
        QTest::keyClicks(field, text);
    }
    QTest::keyClick(field, Qt::Key_Return);
}

// Together with SetUnsignedLayer this lets a row of unsigned values work on the signed layer. The
// cast wraps a negative layer round to a huge number, so tests that use the pair keep to layers of
// zero or more.
unsigned int UnsignedLayer(Pattern& pattern)
{
    return static_cast<unsigned int>(pattern.GetLayer());
}

void SetUnsignedLayer(Pattern& pattern, unsigned int value)
{
    pattern.SetLayer(static_cast<int>(value));
}

// These captions are compared as whole strings, so even the spacing counts: one is written
// "color:" and the other "color :".
const QString kMixedCaption = QStringLiteral("QLabel { color: #E35B00;}");
const QString kPlainCaption = QStringLiteral("QLabel { color : #8C8C8E;}");

// Three patterns, two fabrics that are not patterns, and the pattern editor
// placed in the scene where the editors look for the undo stack.
class BoundEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene root is reached through a singleton that outlives the fixture, while m_editor
        // is a member of it. TearDown takes the editor out again, or the root would keep a pointer
        // to a destroyed object.
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        // Return moves the focus on, which commits typed text: the row needs
        // a field after it, as on a page.
        auto* layout = new QVBoxLayout(&m_window);
        // The layout makes m_row and m_next children of m_window, which deletes them. Because
        // m_window is declared after the patterns and fabrics, it is destroyed before them, and
        // the row goes while the objects it may point to still exist.
        layout->addWidget(m_row);
        layout->addWidget(m_next);
        m_window.resize(300, 120);
        for (int i = 0; i < 3; ++i)
            m_patterns.push_back(std::make_unique<Pattern>(Square(20.0f * float(i))));
    }
    void TearDown() override { Library::Instance().GetSceneRoot().RemoveChild(&m_editor); }

    // The order matters: pattern 0 comes first, and the editors show the first object's value. The
    // pointers are raw, so a list taken before a pattern is reset still holds its old address.
    std::vector<Element*> Patterns() const
    {
        std::vector<Element*> list;
        for (const auto& pattern : m_patterns)
            list.push_back(pattern.get());
        return list;
    }
    // Undone records are counted too, since they stay on the stack for Redo. After an Undo, Done()
    // is the one that tells whether something new was recorded.
    size_t Records() const { return m_editor.GetUndoStack().size(); }
    // Records not undone: the stack's position is the last of them.
    int Done() const { return m_editor.GetCurrentStackPosition() + 1; }
    // The editor sits in a row as a page places it.
    template <typename Editor>
    Editor* InRow(std::unique_ptr<Editor> editor)
    {
        // From here on no smart pointer owns the editor. Tests use the returned pointer to reach
        // its widgets and do not delete it.
        Editor* raw = editor.release();
        m_row->AddEditor(raw);
        return raw;
    }

    PatternEditor m_editor;
    std::vector<std::unique_ptr<Pattern>> m_patterns;
    Fabric m_fabric;
    Fabric m_secondFabric;
    QWidget m_window;
    TRPropertyItem* m_row = new TRPropertyItem;
    QLineEdit* m_next = new QLineEdit;
};

// The values go to the patterns in order, so a case can hold at most three of them, one for each
// pattern of the fixture.
struct MixedCase {
    const char* name;
    std::vector<float> values;
    bool mixed;
};

TEST_F(BoundEditors, MixedRuleComparesExactlyAndIgnoresOtherClasses)
{
    // 0.5 and 0.5000001 differ by about a ten-millionth, so a comparison with a usual tolerance
    // would call them equal. A single value or none cannot differ from anything and counts as not
    // mixed.
    const MixedCase cases[] = {
        {"equal integers", {3, 3}, false},
        {"different integers", {3, 4}, true},
        {"floats one step apart", {0.5f, 0.5000001f}, true},
        {"one object", {4}, false},
        {"no object", {}, false},
    };
    for (const MixedCase& c : cases) {
        // The fabric stands first in every list. If the rule looked at the first element whatever
        // its class, the fabric would upset each case, including the one without a pattern.
        std::vector<Element*> list{&m_fabric};
        for (size_t i = 0; i < c.values.size(); ++i) {
            m_patterns[i]->SetShrinkageWeft(c.values[i]);
            list.push_back(m_patterns[i].get());
        }
        TRSubPropertyItemT mixin;
        mixin.SetObjects(list);
        // The extra parentheses keep the comma between the template arguments from being read as a
        // separator of macro arguments.
        EXPECT_EQ((mixin.IsMixed<Pattern, float>(Weft)), c.mixed) << c.name;
    }
}

TEST_F(BoundEditors, ApplyRecordsOnlyTheModelClassAndEvenAnUnchangedValue)
{
    TRSubPropertyItemT mixin;
    mixin.SetObjects({&m_fabric, m_patterns[0].get()});
    m_patterns[0]->SetLayer(2);
    mixin.SetValue<Pattern, int>(Layer, SetLayer, 5, true, 0);
    ASSERT_EQ(Records(), 1u);
    // The cast checks the kind of record as well as its content: the record is typed by the model
    // class and the value, and its object list leaves out the fabric that was selected with the
    // pattern.
    const auto* record = dynamic_cast<const UnReSetParameter<Pattern, int>*>(m_editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetObjects(), std::vector<Pattern*>{m_patterns[0].get()});
    EXPECT_EQ(m_patterns[0]->GetLayer(), 5);

    // The layer is 5 already, yet a second record is expected, so each apply stays one undo step.
    // The first Undo goes from 5 to 5 and the second from 5 to 2, which is why both are needed.
    mixin.SetValue<Pattern, int>(Layer, SetLayer, 5, true, 0);
    EXPECT_EQ(Records(), 2u);
    m_editor.Undo();
    m_editor.Undo();
    EXPECT_EQ(m_patterns[0]->GetLayer(), 2);
}

TEST_F(BoundEditors, ApplyOverNoObjectOfTheClassWritesAndRecordsNothing)
{
    TRSubPropertyItemT mixin;
    mixin.SetObjects({&m_fabric});
    mixin.SetValue<Pattern, int>(Layer, SetLayer, 5, true, 0);
    // Two press values are passed although the selection holds no pattern. Neither the plain apply
    // nor the end of a drag may leave an empty record behind.
    mixin.CommitDrag<Pattern, int>({1, 2}, Layer, SetLayer, 5, true, 0);
    EXPECT_EQ(Records(), 0u);
}

TEST_F(BoundEditors, AnElementDeletedSinceTheSelectionIsSkipped)
{
    TRSubPropertyItemT mixin;
    mixin.SetObjects(Patterns());
    // The mixin was given this pattern's address before the reset. SetValue has to notice that the
    // pattern is gone instead of following the pointer, and the record must list just the two that
    // remain.
    m_patterns[1].reset();
    mixin.SetValue<Pattern, int>(Layer, SetLayer, 3, true, 0);
    EXPECT_EQ(m_patterns[0]->GetLayer(), 3);
    EXPECT_EQ(m_patterns[2]->GetLayer(), 3);
    const auto* record = dynamic_cast<const UnReSetParameter<Pattern, int>*>(m_editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetObjects().size(), 2u);
}

TEST_F(BoundEditors, DragCommitUndoesToTheValuesFromBeforeThePress)
{
    TRSubPropertyItemT mixin;
    mixin.SetObjects(Patterns());
    const std::vector<int> before{10, 20, 30};
    for (size_t i = 0; i < 3; ++i)
        m_patterns[i]->SetLayer(40);  // the drag wrote its steps already
    // All three layers are 40 by now, so the old values can't be read from the patterns. They come
    // from `before`, one for each object in the same order, and undo gives back 10, 20 and 30
    // instead of 40.
    mixin.CommitDrag<Pattern, int>(before, Layer, SetLayer, 40, true, 0);
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_patterns[i]->GetLayer(), before[i]);

    // Press values for another selection are not taken for this one.
    mixin.CommitDrag<Pattern, int>({1}, Layer, SetLayer, 7, true, 0);
    // One press value stands against three patterns here, so it can't be paired with them. The
    // layers were 10, 20 and 30 when the commit ran, and undo returns to those; the 1 reaches no
    // pattern.
    m_editor.Undo();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_patterns[i]->GetLayer(), before[i]);
}

TEST_F(BoundEditors, CollectMaterialsAppendsAndAnEmptyLineListHasNoSelection)
{
    // The list starts with one entry, so an unchanged size of 1 shows that collecting from nothing
    // neither clears what the caller had nor adds to it.
    std::vector<Material*> materials{nullptr};
    TRSubPropertyItemT::CollectMaterials(materials, {}, 0);
    EXPECT_EQ(materials.size(), 1u);
    EXPECT_FALSE(TRSubPropertyItemT::AnyLineSelected(LineList()));
}

TEST_F(BoundEditors, CheckBoxShowsTheFirstValueMarkedAndATogglesWritesAllWithOneRecord)
{
    auto* box = InRow(std::make_unique<TRCheckboxT<Pattern>>(SetDraped, Draped, QStringLiteral("Draped")));
    m_patterns[0]->SetDraped(true);
    m_patterns[1]->SetDraped(false);
    m_patterns[2]->SetDraped(true);
    box->UpdateFromObjects(Patterns());
    EXPECT_TRUE(box->checkBox->isChecked());
    EXPECT_EQ(box->label->styleSheet(), kMixedCaption);
    EXPECT_EQ(box->checkBox->palette().color(QPalette::WindowText), QColor("#E35B00"));
    // Filling the row also changes the check box's state. That must not be taken for a choice by
    // the user, or merely selecting objects would write the first value to all of them and leave a
    // record.
    EXPECT_EQ(Records(), 0u);

    ASSERT_TRUE(KitTest::ShowActive(m_window));
    // A check box reacts on its indicator and text, not on the empty space that a stretched layout
    // gives it. The click therefore aims 6 pixels in from the left edge instead of at the centre.
    QTest::mouseClick(box->checkBox, Qt::LeftButton, {}, QPoint(6, box->checkBox->height() / 2));
    // The box showed the first pattern's true, so the click turns it to false and false goes to
    // all three. Undo then has to give back true to the first and false to the second, so the
    // record keeps a value for each object.
    for (const auto& pattern : m_patterns)
        EXPECT_FALSE(pattern->IsDraped());
    EXPECT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_TRUE(m_patterns[0]->IsDraped());
    EXPECT_FALSE(m_patterns[1]->IsDraped());

    box->UpdateFromObjects({&m_fabric});
    EXPECT_TRUE(m_row->isHidden());
    // The row was hidden by a selection without a pattern. The next fitting selection has to show
    // it again and also take the mixed colour off the caption.
    box->UpdateFromObjects({m_patterns[0].get()});
    EXPECT_EQ(box->label->styleSheet(), kPlainCaption);
    EXPECT_FALSE(m_row->isHidden());
}

TEST_F(BoundEditors, FirstObjectCheckBoxWritesOnlyTheFirstWithoutARecord)
{
    // Built with these flags, the editor changes the first object alone and leaves the undo stack
    // untouched. CheckTriggered still fires, so a listener hears of the click even though nothing
    // was recorded.
    auto* box = InRow(std::make_unique<TRCheckboxT<Pattern>>(SetDraped, Draped, QStringLiteral("Same"), false, true));
    box->UpdateFromObjects(Patterns());
    QSignalSpy triggered(box, &TRCheckbox::CheckTriggered);
    ASSERT_TRUE(KitTest::ShowActive(m_window));
    QTest::mouseClick(box->checkBox, Qt::LeftButton, {}, QPoint(6, box->checkBox->height() / 2));
    EXPECT_TRUE(m_patterns[0]->IsDraped());
    EXPECT_FALSE(m_patterns[1]->IsDraped());
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(BoundEditors, RadioButtonSwitchedOffComesBackOnAndWritesNothing)
{
    auto* radio = InRow(std::make_unique<TRRadioButtonT<Pattern>>(SetDraped, Draped, QStringLiteral("Draped")));
    for (const auto& pattern : m_patterns)
        pattern->SetDraped(true);
    radio->UpdateFromObjects(Patterns());
    QSignalSpy triggered(radio, &TRRadioButton::CheckTriggered);
    // A click cannot switch off a checked radio button, so the test does it from code, which Qt
    // allows while the button has no others beside it.
    radio->radioButton->setChecked(false);
    EXPECT_TRUE(radio->radioButton->isChecked());
    EXPECT_EQ(Records(), 0u);
    // One signal in all: it carries the false that was asked for, although the button is back on
    // by then, and the return to checked sends no second one.
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_FALSE(triggered.front().front().toBool());
}

QStringList Items(Pattern&)
{
    // A layer serves as the index into this list: 0 is A, 2 is C, and the not-assigned text is the
    // last entry, at 3.
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), TRComboBox::NotAssignedText()};
}

TEST_F(BoundEditors, ComboShowsTheFirstIndexAndNotAssignedOnlyWhenAsked)
{
    auto* combo = InRow(std::make_unique<TRComboBoxT<Pattern>>(SetLayer, Layer, Items, QStringLiteral("Point")));
    QSignalSpy chosen(combo, &TRComboBox::TRCurrentIndexChanged);
    m_patterns[0]->SetLayer(1);
    m_patterns[1]->SetLayer(2);
    combo->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(combo->comboBox->currentIndex(), 1);
    EXPECT_FALSE(m_row->isHidden());

    // No entry has the index -1, so the row hides, although the second pattern's layer of 2 would
    // fit: only the first object decides. With m_showNotAssigned set, the next update shows the
    // row with the not-assigned entry instead.
    m_patterns[0]->SetLayer(-1);
    combo->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_TRUE(m_row->isHidden());
    combo->m_showNotAssigned = true;
    combo->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_FALSE(m_row->isHidden());
    EXPECT_EQ(combo->comboBox->currentText(), TRComboBox::NotAssignedText());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(Records(), 0u);
}

// Entries named after the pattern they are listed for, as a stitch's sizes
// follow its thread.
QStringList ItemsNamedAfter(Pattern& pattern)
{
    // For a pattern called "second" this gives second-0, second-1 and second-2, so the text shown
    // reveals both whose entries are in the box and which layer was picked.
    QStringList items;
    for (const char* suffix : {"-0", "-1", "-2"})
        items.append(pattern.GetName() + QLatin1String(suffix));
    return items;
}

TEST_F(BoundEditors, ComboTakesItsEntriesFromTheFirstObjectOfItsClass)
{
    auto* combo = InRow(std::make_unique<TRComboBoxT<Pattern>>(SetLayer, Layer, ItemsNamedAfter, QStringLiteral("Size")));
    m_patterns[0]->SetName(QStringLiteral("first"));
    m_patterns[1]->SetName(QStringLiteral("second"));
    m_patterns[1]->SetLayer(1);
    // This first update fills the box with another pattern's entries, so that the next one has
    // something old to replace.
    combo->UpdateFromObjects({m_patterns[0].get()});
    ASSERT_EQ(combo->comboBox->currentText(), QStringLiteral("first-0"));
    // A fabric ahead of the pattern in the selection: the pattern's own
    // entries, not the last ones left standing.
    combo->UpdateFromObjects({&m_fabric, m_patterns[1].get()});
    // A count of 3 shows that the entries were replaced; had they been added to the earlier ones,
    // there would be 6.
    EXPECT_EQ(combo->comboBox->count(), 3);
    EXPECT_EQ(combo->comboBox->currentText(), QStringLiteral("second-1"));
    EXPECT_FALSE(m_row->isHidden());
    EXPECT_EQ(Records(), 0u);
}

TEST_F(BoundEditors, ComboChoiceSignalsBeforeApplyingAndRecordsOnce)
{
    auto* combo = InRow(std::make_unique<TRComboBoxT<Pattern>>(SetLayer, Layer, Items, QStringLiteral("Point")));
    combo->UpdateFromObjects(Patterns());
    std::vector<int> layersAtSignal;
    // The slot reads the layer at the moment of the signal. It finds 0, the value before the
    // choice, so a listener must use the index it is given and not read the patterns for the new
    // value.
    QObject::connect(combo, &TRComboBox::TRCurrentIndexChanged,
                     [&](int) { layersAtSignal.push_back(m_patterns[0]->GetLayer()); });
    TRCheckboxT<Pattern> dependent(SetDraped, Draped, QStringLiteral("Draped"));
    // The dependent editor has had no update of its own. After the choice it holds all three
    // objects, so the combo passes its whole selection on to its dependents.
    combo->m_dependents.push_back(&dependent);
    combo->comboBox->setCurrentIndex(2);
    EXPECT_EQ(layersAtSignal, std::vector<int>{0});
    for (const auto& pattern : m_patterns)
        EXPECT_EQ(pattern->GetLayer(), 2);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(dependent.m_objects.size(), 3u);
}

// Where the slider's handle stands for a value, in the slider's coordinates.
QPoint HandleAt(QSlider* slider, int value)
{
    // The option is filled by hand because QSlider's own method for it is protected. The style
    // needs it to work out the size of the handle.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // The handle's left edge travels over the width less one handle. With a width of 220, a handle
    // of 20 and a range of 0 to 100, the span is 200: value 25 puts the edge at 50 and the centre
    // at 60. This holds for a horizontal slider that runs from left to right.
    const int span = slider->width() - handle.width();
    const int x = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, span);
    return QPoint(x + handle.width() / 2, handle.center().y());
}

class BoundSlider : public BoundEditors {
protected:
    void SetUp() override
    {
        BoundEditors::SetUp();
        m_slider = InRow(std::make_unique<TRSpinSliderT<Pattern>>(SetLayer, Layer, QStringLiteral("Layer")));
        m_slider->SetRange(0, 100);
        for (size_t i = 0; i < 3; ++i)
            m_patterns[i]->SetLayer(10 * int(i + 1));
        m_slider->UpdateFromObjects(Patterns());
            // A failed ASSERT in SetUp also keeps the test body from running, so no test goes on
            // with a window that did not become active.
            ASSERT_TRUE(KitTest::ShowActive(m_window));
    }
    std::vector<int> Layers() const
    {
        std::vector<int> layers;
        for (const auto& pattern : m_patterns)
            layers.push_back(pattern->GetLayer());
        return layers;
    }

    TRSpinSliderT<Pattern>* m_slider = nullptr;
};

TEST_F(BoundSlider, DragWritesEveryStepAndTheReleaseRecordsOnce)
{
    QSlider* slider = m_slider->hSlider;
    QSignalSpy changed(m_slider, &TRSpinSlider::SliderChanged);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, HandleAt(slider, 10));
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseMove(slider, HandleAt(slider, 25));
    QTest::mouseMove(slider, HandleAt(slider, 40));
    // The pixel under the mouse may map to a value next to 40, so the layers are compared with
    // what the slider reached. Every step has already been written to all three patterns, while
    // the stack is still empty.
    EXPECT_EQ(Layers(), std::vector<int>(3, slider->value()));
    EXPECT_EQ(Records(), 0u);
    const int steps = changed.count() - 1;
    EXPECT_GE(steps, 1);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, HandleAt(slider, 40));
    // The press gives one signal, the moves give `steps`, and the release adds exactly one more: 1
    // + steps + 1. The release alone makes the record, with the values from before the press.
    EXPECT_EQ(changed.count(), steps + 2);
    EXPECT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_EQ(Layers(), (std::vector<int>{10, 20, 30}));
}

TEST_F(BoundSlider, TypedValueRecordsOnceAndReturnOnAMixedValueMakesItEveryones)
{
    QSignalSpy changed(m_slider, &TRSpinSlider::SliderChanged);
    TypeAndReturn(m_slider->spinBox, QStringLiteral("50"));
    EXPECT_EQ(Layers(), std::vector<int>(3, 50));
    EXPECT_EQ(Records(), 1u);
    // Typing moves the slider too, but SliderChanged is kept for the user's handling of the slider
    // itself.
    EXPECT_EQ(changed.count(), 0);

    m_patterns[0]->SetLayer(20);
    m_slider->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(m_slider->label->styleSheet(), kMixedCaption);
    // The field still has the focus from the first typing. Dropping it makes the next click enter
    // the field anew, as a user would after changing the selection.
    m_slider->spinBox->clearFocus();
    TypeAndReturn(m_slider->spinBox, QString());
    // The layers were 20 and 50, and the field showed the first one. Return without typing gives
    // 20 to the second pattern and counts as a change, hence the second record.
    EXPECT_EQ(m_patterns[1]->GetLayer(), 20);
    EXPECT_EQ(Records(), 2u);
}

TEST_F(BoundSlider, AReleaseAfterTheSelectionChangedRecordsOnlyTheNewTargets)
{
    m_slider->hSlider->setSliderDown(true);  // pressed over three patterns
    m_slider->UpdateFromObjects({m_patterns[1].get(), m_patterns[2].get()});
    // The press was made over three patterns, but this step writes to the two now selected. At the
    // release the three values remembered from the press no longer match the targets, and the
    // record must hold one value for each of its two objects.
    m_slider->hSlider->setValue(60);
    m_slider->hSlider->setSliderDown(false);
    ASSERT_EQ(Records(), 1u);
    const auto* record = dynamic_cast<const UnReSetParameter<Pattern, int>*>(m_editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetObjects().size(), 2u);
    EXPECT_EQ(record->GetValues().size(), 2u);
    m_editor.Undo();
    EXPECT_EQ(m_patterns[0]->GetLayer(), 10);
}

// Two fabrics under a stiffness row as the physical page builds it: its
// real-value line shows no decimals, so it shows 1500.4 as 1500.
class BoundRealSlider : public BoundEditors {
protected:
    // The same scale number goes to the row and to TRSliderScale in the expectation below, so both
    // turn a stiffness into a slider position in the same way.
    static constexpr int kStiffnessScale = 0;

    void SetUp() override
    {
        BoundEditors::SetUp();
        m_slider = InRow(std::make_unique<TRDoubleSpinSliderT<Fabric>>(
            &Fabric::SetStretchWeft, &Fabric::GetStretchWeft, QStringLiteral("Stretch-Weft"),
            QStringLiteral("Stiffness (g/s2)"), kStiffnessScale));
        // The decimals are set before the first values arrive, so that the line's very first text
        // is already 1500.
        m_slider->m_realDecimals = 0;
        Show({1500.4f, 1200.0f});
        ASSERT_TRUE(KitTest::ShowActive(m_window));
        // The click on lbOpen brings out the line for the real value. It has to follow ShowActive,
        // as a widget is not visible before its window is shown.
        QTest::mouseClick(m_slider->lbOpen, Qt::LeftButton);
        ASSERT_TRUE(m_slider->lineReal->isVisible());
    }
    // Gives the fabrics these values in turn and lists only those.
    void Show(const std::vector<float>& values)
    {
        // At most two values fit, one for each fabric. With a single value the second fabric is
        // not listed and keeps what it had, and Values() still reports it.
        std::vector<Element*> listed;
        Fabric* const fabrics[] = {&m_fabric, &m_secondFabric};
        for (size_t i = 0; i < values.size(); ++i) {
            fabrics[i]->SetStretchWeft(values[i]);
            listed.push_back(fabrics[i]);
        }
        m_slider->UpdateFromObjects(listed);
    }
    std::vector<float> Values() const { return {m_fabric.GetStretchWeft(), m_secondFabric.GetStretchWeft()}; }
    // This ASSERT, like the one in ClickElsewhere, ends just the helper. The calling test carries
    // on after the failure, so it must not rely on the helper to stop it.
    void ClickIntoLine()
    {
        QTest::mouseClick(m_slider->lineReal, Qt::LeftButton);
        ASSERT_TRUE(m_slider->lineReal->hasFocus());
    }
    void ClickElsewhere()
    {
        QTest::mouseClick(m_next, Qt::LeftButton);
        ASSERT_TRUE(m_next->hasFocus());
    }

    TRDoubleSpinSliderT<Fabric>* m_slider = nullptr;
};

struct LeaveCase {
    const char* name;
    std::vector<float> values;
    std::function<void(QLineEdit*)> inLine;  // what the user does before leaving
    bool byTab;
};

// The line shows the first value rounded to the row's decimals: leaving it
// as it was found must neither round what the fabrics hold nor make a mixed
// selection uniform, and leaves nothing to undo.
TEST_F(BoundRealSlider, LeavingTheLineWithItsTextUnchangedWritesAndRecordsNothing)
{
    const auto nothing = [](QLineEdit*) {};
    // Escape has to bring back the text that stood there on entering, so leaving afterwards counts
    // as leaving the line unchanged. The check for 1500 before the focus moves covers this.
    const auto typedThenEscaped = [](QLineEdit* line) {
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("1800"));
        QTest::keyClick(line, Qt::Key_Escape);
    };
    const LeaveCase cases[] = {
        {"mixed, clicked out", {1500.4f, 1200.0f}, nothing, false},
        {"mixed, tabbed out", {1500.4f, 1200.0f}, nothing, true},
        {"mixed, typed and escaped", {1500.4f, 1200.0f}, typedThenEscaped, false},
        {"one fabric, clicked out", {1500.4f}, nothing, false},
        {"one fabric, tabbed out", {1500.4f}, nothing, true},
    };
    for (const LeaveCase& c : cases) {
        Show(c.values);
        const std::vector<float> before = Values();
        // All cases share one undo stack, so the count is compared with what it was at the start
        // of the case.
        const size_t records = Records();
        ClickIntoLine();
        c.inLine(m_slider->lineReal);
        EXPECT_EQ(m_slider->lineReal->text(), QStringLiteral("1500")) << c.name;
        if (c.byTab)
            QTest::keyClick(m_slider->lineReal, Qt::Key_Tab);
        else
            ClickElsewhere();
        // If the focus had stayed in the line, the checks below would hold without testing
        // anything.
        ASSERT_FALSE(m_slider->lineReal->hasFocus()) << c.name;
        EXPECT_EQ(Values(), before) << c.name;
        EXPECT_EQ(Records(), records) << c.name;
    }
}

TEST_F(BoundRealSlider, ATypedValueLeftByAClickIsWrittenToEveryFabricWithOneRecord)
{
    ClickIntoLine();
    m_slider->lineReal->selectAll();
    QTest::keyClicks(m_slider->lineReal, QStringLiteral("1800.5"));
    ClickElsewhere();
    // The row's zero decimals limit what is shown and not what can be entered: the typed half is
    // kept and both fabrics hold 1800.5.
    EXPECT_EQ(Values(), (std::vector<float>{1800.5f, 1800.5f}));
    EXPECT_EQ(m_slider->hSlider->value(), TRSliderScale::ValueToPosition(kStiffnessScale, 1800.5f));
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_EQ(Values(), (std::vector<float>{1500.4f, 1200.0f}));
}

// Return confirms what the line shows: a mixed selection takes it, one
// that already agrees, or a single fabric, is left as it is.
TEST_F(BoundRealSlider, ReturnOnTheUnchangedTextMakesAMixedSelectionTakeTheShownValue)
{
    TypeAndReturn(m_slider->lineReal, QString());
    // Return takes the rounded text and not the first fabric's own value, so 1500.4 and 1200 both
    // become 1500.
    EXPECT_EQ(Values(), (std::vector<float>{1500.0f, 1500.0f}));
    ASSERT_EQ(Records(), 1u);
    m_slider->UpdateFromObjects({&m_fabric, &m_secondFabric});
    TypeAndReturn(m_slider->lineReal, QString());
    EXPECT_EQ(Records(), 1u);

    Show({1500.4f});
    TypeAndReturn(m_slider->lineReal, QString());
    // The line shows 1500, but a single fabric cannot be mixed. Return therefore writes nothing
    // and the fraction of 1500.4 survives.
    EXPECT_EQ(m_fabric.GetStretchWeft(), 1500.4f);
    EXPECT_EQ(Records(), 1u);
}

TEST_F(BoundEditors, RefusedZeroTakesBackTheFocusValueWithoutWritingIt)
{
    auto* field = InRow(std::make_unique<TRDoubleSpinboxT<Pattern>>(SetWeft, Weft, false, QStringLiteral("Weft")));
    field->doubleSpinBox->setDecimals(2);
    m_patterns[0]->SetShrinkageWeft(1.0f);
    m_patterns[1]->SetShrinkageWeft(1.5f);
    field->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(field->label->styleSheet(), kMixedCaption);
    ASSERT_TRUE(KitTest::ShowActive(m_window));
    ::Tandrel::Test::RecordingMessageSink sink;
    // The sink has to exist before the typing, because the message about the zero comes while
    // Return is being handled.
    TypeAndReturn(field->doubleSpinBox, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(field->doubleSpinBox->value(), 1.0);
    // The field falls back from 0 to the 1.0 it had on entering. Were that taken as a confirmed
    // value for a mixed selection, this pattern would go from 1.5 to 1.0.
    EXPECT_FLOAT_EQ(m_patterns[1]->GetShrinkageWeft(), 1.5f);
    EXPECT_EQ(Records(), 0u);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages().front().text.contains(QStringLiteral("'Zero' cannot be entered.")));
}

TEST_F(BoundEditors, DoubleSpinBoxReturnOnAMixedValueSetsItOnceAndShowsPlainValuesHighlighted)
{
    auto* field = InRow(std::make_unique<TRDoubleSpinboxT<Pattern>>(SetWeft, Weft, true, QStringLiteral("Weft")));
    field->setObjectName(QStringLiteral("Particle Distance (mm)"));
    m_patterns[0]->SetShrinkageWeft(1.0f);
    m_patterns[1]->SetShrinkageWeft(1.5f);
    field->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    ASSERT_TRUE(KitTest::ShowActive(m_window));
    QSignalSpy finished(field, &TRDoubleSpinbox::editingFinished);
    TypeAndReturn(field->doubleSpinBox, QString());
    EXPECT_FLOAT_EQ(m_patterns[1]->GetShrinkageWeft(), 1.0f);
    EXPECT_EQ(Records(), 1u);
    field->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_TRUE(field->doubleSpinBox->styleSheet().contains(QStringLiteral("#FFF08E")));
    TypeAndReturn(field->doubleSpinBox, QString());
    EXPECT_EQ(Records(), 1u);  // both agree now: nothing to do
    // Neither Return sends editingFinished: not the first, which wrote the shown value to the
    // mixed pair, nor the second, which found nothing to do.
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(BoundEditors, LayerReturnOnTheMixedValuePutsBothOnItAndUndoGivesEachItsOwn)
{
    auto* field = InRow(std::make_unique<TRSpinboxT<Pattern>>(SetUnsignedLayer, UnsignedLayer, QStringLiteral("Layer")));
    field->setObjectName(QStringLiteral("Layer"));
    m_patterns[0]->SetLayer(1);
    m_patterns[1]->SetLayer(2);
    field->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(field->label->styleSheet(), kMixedCaption);
    EXPECT_EQ(field->spinBox->value(), 1);
    ASSERT_TRUE(KitTest::ShowActive(m_window));
    TypeAndReturn(field->spinBox, QString());
    // Undo brings back 1 and 2 although both patterns held 1 after Return, so the record keeps an
    // old value for each pattern.
    EXPECT_EQ(m_patterns[1]->GetLayer(), 1);
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_EQ(m_patterns[0]->GetLayer(), 1);
    EXPECT_EQ(m_patterns[1]->GetLayer(), 2);
    field->UpdateFromObjects({&m_fabric});
    EXPECT_TRUE(m_row->isHidden());
}

// With SetElementName this binds a row to Element itself, so one editor can list patterns and
// fabrics together.
QString ElementName(Element& element)
{
    return element.GetName();
}

void SetElementName(Element& element, QString name)
{
    element.SetName(name);
}

TEST_F(BoundEditors, RenameWritesEveryObjectWithOneRecordEvenWhenUnchanged)
{
    auto* field = InRow(std::make_unique<TREditorT<Element>>(SetElementName, ElementName, QStringLiteral("Name")));
    m_patterns[0]->SetName(QStringLiteral("A"));
    m_patterns[1]->SetName(QStringLiteral("B"));
    field->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(field->lineEdit->text(), QStringLiteral("A"));
    ASSERT_TRUE(KitTest::ShowActive(m_window));
    TypeAndReturn(field->lineEdit, QStringLiteral("C"));
    EXPECT_EQ(m_patterns[0]->GetName(), QStringLiteral("C"));
    EXPECT_EQ(m_patterns[1]->GetName(), QStringLiteral("C"));
    EXPECT_EQ(Records(), 1u);
    // Return over an unchanged name makes a record here, whereas the number fields write nothing
    // once the values agree.
    TypeAndReturn(field->lineEdit, QString());
    EXPECT_EQ(Records(), 2u);

    // A row without a setter is for display. Calling OnEditingFinished directly with changed text
    // shows that the null setter is not called and that no record is made.
    TREditorT<Element> shown(nullptr, ElementName, QStringLiteral("Mesh Type"));
    shown.UpdateFromObjects({m_patterns[2].get()});
    shown.lineEdit->setText(QStringLiteral("typed"));
    shown.OnEditingFinished();
    EXPECT_NE(m_patterns[2]->GetName(), QStringLiteral("typed"));
    EXPECT_EQ(Records(), 2u);
}

// Names that differ are shown as the first one, in the row's own colours:
// an editable row keeps the caption it had, a read-only one its dimmed
// caption, whatever the selection holds.
TEST_F(BoundEditors, DifferingTextsKeepTheCaptionTheRowGaveIt)
{
    m_patterns[0]->SetName(QStringLiteral("A"));
    m_patterns[1]->SetName(QStringLiteral("B"));
    const std::vector<Element*> differing{m_patterns[0].get(), m_patterns[1].get()};

    auto* name = InRow(std::make_unique<TREditorT<Element>>(SetElementName, ElementName, QStringLiteral("Name")));
    EXPECT_EQ(name->label->styleSheet(), kPlainCaption);
    name->UpdateFromObjects(differing);
    EXPECT_EQ(name->lineEdit->text(), QStringLiteral("A"));
    EXPECT_EQ(name->label->styleSheet(), kPlainCaption);

    TREditorT<Element> shown(nullptr, ElementName, QStringLiteral("ID"));
    shown.SetReadOnly(true);
    // The caption is read after SetReadOnly and serves as the reference below. Checking it for the
    // dimmed colour first makes sure that the comparisons are not made with a plain caption.
    const QString dimmedCaption = shown.label->styleSheet();
    ASSERT_TRUE(dimmedCaption.contains(QStringLiteral("#5C5C5F"))) << dimmedCaption.toStdString();
    shown.UpdateFromObjects(differing);
    EXPECT_EQ(shown.label->styleSheet(), dimmedCaption);
    shown.UpdateFromObjects({m_patterns[1].get()});
    EXPECT_EQ(shown.label->styleSheet(), dimmedCaption);
    EXPECT_EQ(shown.lineEdit->text(), QStringLiteral("B"));
}

// A value of the whole group: the first pattern's layer is the group's, and
// the group moves together, keeping its spread.
int GroupLayer(PatternList& group)
{
    return group.front()->GetLayer();
}

void MoveGroupLayer(PatternList& group, int value)
{
    // The shift is worked out once, before the loop. The loop changes the front pattern first, so
    // working it out again inside would give 0 for all the others. Moving layers 10, 20, 30 to 40
    // gives a shift of 30 and the layers 40, 50, 60. The group must not be empty, as front() is
    // used here and in GroupLayer.
    const int shift = value - group.front()->GetLayer();
    for (Pattern* pattern : group)
        pattern->SetLayer(pattern->GetLayer() + shift);
}

class BoundListSlider : public BoundEditors {
protected:
    void SetUp() override
    {
        BoundEditors::SetUp();
        m_slider = InRow(std::make_unique<TRSpinSliderListT<PatternList>>(MoveGroupLayer, GroupLayer,
                                                                          QStringLiteral("Position X")));
        m_slider->SetRange(0, 100);
        for (size_t i = 0; i < 3; ++i)
            m_patterns[i]->SetLayer(10 * int(i + 1));
        Show(Patterns());
        ASSERT_TRUE(KitTest::ShowActive(m_window));
    }
    // As the arrangement page hands over the selection and its group.
    void Show(const std::vector<Element*>& objects)
    {
        m_group.clear();
        for (Element* object : objects) {
            // Elements that are not patterns drop out here, so a selection of just a fabric
            // reaches the editor as a filled object list with an empty group.
            if (auto* pattern = dynamic_cast<Pattern*>(object))
                m_group.push_back(pattern);
        }
        m_slider->UpdateFromList(objects, &m_group);
    }
    std::vector<int> Layers() const
    {
        std::vector<int> layers;
        for (const auto& pattern : m_patterns)
            layers.push_back(pattern->GetLayer());
        return layers;
    }

    PatternList m_group;
    TRSpinSliderListT<PatternList>* m_slider = nullptr;
};

TEST_F(BoundListSlider, DragMovesTheGroupAtEveryStepAndTheReleaseRecordsOnce)
{
    QSlider* slider = m_slider->hSlider;
    EXPECT_EQ(m_slider->spinBox->value(), 10);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, HandleAt(slider, 10));
    QTest::mouseMove(slider, HandleAt(slider, 25));
    QTest::mouseMove(slider, HandleAt(slider, 40));
    const int reached = slider->value();
    EXPECT_GT(reached, 10);
    // The first pattern follows the handle and the others keep their distances of 10 and 20. In
    // BoundSlider the same drag gives all three the same value.
    EXPECT_EQ(Layers(), (std::vector<int>{reached, reached + 10, reached + 20}));
    EXPECT_EQ(Records(), 0u);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, HandleAt(slider, 40));
    ASSERT_EQ(Records(), 1u);
    EXPECT_NE(dynamic_cast<const UnReSetPatternListParameter<int>*>(m_editor.GetUndoStack().back()), nullptr);
    m_editor.Undo();
    EXPECT_EQ(Layers(), (std::vector<int>{10, 20, 30}));
    m_editor.Redo();
    EXPECT_EQ(m_patterns[0]->GetLayer(), reached);
}

// The group is every pattern of the selection, wherever the patterns stand
// in it; a selection without one writes and records nothing.
TEST_F(BoundListSlider, TypedValueMovesEveryPatternOfTheSelectionWithOneRecord)
{
    Show({m_patterns[0].get(), m_patterns[1].get(), &m_fabric});
    TypeAndReturn(m_slider->spinBox, QStringLiteral("50"));
    // The selected group stood at 10 and 20, so 50 means a shift of 40, which gives 50 and 60. The
    // third pattern is not selected and stays at 30.
    EXPECT_EQ(Layers(), (std::vector<int>{50, 60, 30}));
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_EQ(Layers(), (std::vector<int>{10, 20, 30}));

    Show({&m_fabric});
    EXPECT_TRUE(m_row->isHidden());
    // The row is hidden and cannot be typed into, so the two writing calls are made directly.
    // Done() is checked because the undone record from above is still on the stack.
    m_slider->SetListValue(m_slider->m_getter, m_slider->m_setter, 70, true);
    m_slider->CommitListDrag(PatternList(), 0, m_slider->m_getter, m_slider->m_setter, 70, true);
    EXPECT_EQ(Done(), 0);
    EXPECT_EQ(Layers(), (std::vector<int>{10, 20, 30}));
}

// The press value belongs to the group it was taken from: a release over
// another group records that group's own value, never the pressed one.
TEST_F(BoundListSlider, AReleaseAfterTheSelectionChangedTakesTheNewGroupsOwnValue)
{
    m_slider->hSlider->setSliderDown(true);  // pressed over the three patterns at 10
    Show({m_patterns[2].get()});
    m_slider->hSlider->setValue(60);
    m_slider->hSlider->setSliderDown(false);
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    // The move to 60 had already been written when the release came, and the release takes the
    // value the group holds at that moment as the old one. Undo therefore leaves 60, and the 10
    // pressed over the other group does not appear.
    EXPECT_EQ(Layers(), (std::vector<int>{10, 20, 60}));

    // A release with no press before it has nothing of an earlier group.
    m_patterns[2]->SetLayer(30);
    // The slider still stands at 60, so the release writes 60 again. With no press to go by, the
    // old value is read from the group, and undo returns to 30.
    m_slider->OnSliderRelease();
    EXPECT_EQ(m_patterns[2]->GetLayer(), 60);
    m_editor.Undo();
    EXPECT_EQ(m_patterns[2]->GetLayer(), 30);
}

TEST_F(BoundListSlider, NoGroupOrAnEmptyOneHidesTheRowAndKeepsTheField)
{
    m_slider->UpdateFromList(Patterns(), nullptr);
    EXPECT_TRUE(m_row->isHidden());
    PatternList empty;
    m_slider->UpdateFromList({&m_fabric}, &empty);
    EXPECT_TRUE(m_row->isHidden());
    // Neither update has a value to show. The field keeps the 10 from the last real group instead
    // of falling back to some default.
    EXPECT_EQ(m_slider->spinBox->value(), 10);
    EXPECT_EQ(Records(), 0u);
}

QStringList Names(Element&)
{
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), TRComboBox::NotAssignedText()};
}

TEST_F(BoundEditors, TextComboShowsTheEntryOfTheFirstTextAndAppliesTheChosenText)
{
    auto* combo =
        InRow(std::make_unique<TRComboBoxT<Element, QString>>(SetElementName, ElementName, Names, QStringLiteral("Board")));
    m_patterns[0]->SetName(QStringLiteral("B"));
    m_patterns[1]->SetName(QStringLiteral("C"));
    combo->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(combo->comboBox->currentText(), QStringLiteral("B"));
    // This combo is bound by text, so a name that is not in the list has no entry. The
    // not-assigned entry is shown and the row stays visible without m_showNotAssigned, unlike the
    // combo bound by index.
    m_patterns[0]->SetName(QStringLiteral("unknown"));
    combo->UpdateFromObjects({m_patterns[0].get(), m_patterns[1].get()});
    EXPECT_EQ(combo->comboBox->currentText(), TRComboBox::NotAssignedText());
    EXPECT_FALSE(m_row->isHidden());
    EXPECT_EQ(Records(), 0u);

    QSignalSpy chosen(combo, &TRComboBox::TRCurrentIndexChanged);
    // The box stood on the last entry, so choosing 0 is a real change. The chosen entry's text,
    // not its index, is written to both elements.
    combo->comboBox->setCurrentIndex(0);
    EXPECT_EQ(m_patterns[0]->GetName(), QStringLiteral("A"));
    EXPECT_EQ(m_patterns[1]->GetName(), QStringLiteral("A"));
    EXPECT_EQ(chosen.count(), 1);
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_EQ(m_patterns[1]->GetName(), QStringLiteral("C"));
}

TEST_F(BoundEditors, MaterialColoursAreSetOnEveryMaterialWithOneRecordThatTheCallerAsksFor)
{
    Material first;
    Material second;
    first.SetColor(vec3(0.1f, 0.2f, 0.3f));
    second.SetColor(vec3(0.4f, 0.5f, 0.6f));
    // The null between the two materials has to be passed over, and undo must give each its own
    // colour back: 0.1 and 0.4 in the red part.
    TRSubPropertyItemT::SetMaterialColor({&first, nullptr, &second}, vec3(1.0f, 0.0f, 0.0f), true);
    EXPECT_FLOAT_EQ(second.GetColor().x, 1.0f);
    ASSERT_EQ(Records(), 1u);
    m_editor.Undo();
    EXPECT_FLOAT_EQ(first.GetColor().x, 0.1f);
    EXPECT_FLOAT_EQ(second.GetColor().x, 0.4f);

    // With false the emission is written without a record, so undo cannot take this step back.
    TRSubPropertyItemT::SetMaterialEmission({&first, &second}, vec4(0.0f, 1.0f, 0.0f, 1.0f), false);
    EXPECT_FLOAT_EQ(second.GetEmission().y, 1.0f);
    EXPECT_EQ(Done(), 0);
    TRSubPropertyItemT::SetMaterialColor({}, vec3(), true);
    EXPECT_EQ(Done(), 0);
    TRSubPropertyItemT::SetMaterialEmission({&first}, vec4(0.0f, 0.5f, 0.0f, 1.0f), true);
    ASSERT_EQ(Done(), 1);
    // The old value is the 1.0 that was written without a record, so undo goes from 0.5 to that
    // and not to the emission the material began with.
    m_editor.Undo();
    EXPECT_FLOAT_EQ(first.GetEmission().y, 1.0f);
}

}  // namespace
}  // namespace Tandrel
