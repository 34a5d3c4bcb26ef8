// The pattern page in the running main window: two pieces made with the
// program's own model, shown on the page as the 2D window's selection shows
// them; each edit checked in the model, through undo and redo, and after a
// save and reopen.

#include "HostEvents.h"
#include "SaveAndReopen.h"
#include "ShownMainWindowSuite.h"

#include "PropertyPage/ArrangementPropertyWidget.h"
#include "PropertyPage/PatternPropertyWidget.h"
#include "PropertyPage/ShapePropertyWidget.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRDoubleSpinSlider.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinSlider.h"
#include "TRWidget/TRSpinbox.h"

#include "Avatar/Arrangement.h"
#include "Cloth/ClothController.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordingMessageSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Tandrel::Element;
using Tandrel::Library;
using Tandrel::Line;
using Tandrel::Pattern;
using Tandrel::Shape2D;
using Tandrel::vec2;

// The elastic strength rows show whole steps of this size: typing 5 in the Strength box stores
// 5000000 in the model, and a stored 1e6 shows as 1.
constexpr float kStrengthUnit = 1000000.0f;

// Every test gets two fresh pieces in a window reached through the static s_built, so whatever a
// test changes on the window, the page or the editor has to be undone by the test itself or by
// TearDown.
class PatternPage : public ShownMainWindowSuite<PatternPage> {
protected:
    void SetUp() override
    {
        // The base class has to run first, because everything below goes through s_built.
        ShownMainWindowSuite::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it is
        // asked for here before s_built is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_files.isValid());
        Library::Instance().SetApplicationMode(1);
        // The pieces' fabric has a row in the fabric list, as a drawn
        // piece's does: a fabric without one empties the panel.
        m_fabrics = std::make_unique<Tandrel::Test::FabricTestScope>();
        // The fabric has to exist and be listed before the pieces are made, since AddPiece gives
        // m_fabric to each of them.
        m_fabric = m_fabrics->Make("Cotton");
        s_built->window->RebuildFabricList();
        // The pieces span x 0 to 100 and 300 to 400, so they do not overlap.
        m_front = AddPiece(0.0f);
        m_back = AddPiece(300.0f);
        ASSERT_TRUE(Tandrel::Test::ActivateForTyping(s_built->frame.get()));
    }
    // GoogleTest runs this even when SetUp failed or skipped, hence the null checks. The order
    // goes from the user to the used: the page lets go of the elements, the editor is cleared of
    // the pieces, and then the fabrics they point to are released and the list is built again
    // without them.
    void TearDown() override
    {
        if (s_built != nullptr) {
            s_built->window->ChangePropertyWidget({}, false);
            if (Editor() != nullptr)
                Editor()->ClearAll();
            m_fabrics.reset();
            s_built->window->RebuildFabricList();
        }
    }

    // Gives null when the window has no 2D view. TearDown allows for that; the tests use the
    // result unchecked.
    static Tandrel::PatternEditor* Editor()
    {
        Tandrel::View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    // A 100 x 80 piece with its left edge at x.
    Pattern* AddPiece(float x)
    {
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        Editor()->GetPatterns().AddPattern(piece, Editor());
        // The fixture holds plain pointers and does not delete the piece; it stays with the editor
        // until ClearAll in TearDown.
        Editor()->RetainUntilCleared({piece}, {}, {});
        piece->SetFabric(m_fabric);
        return piece;
    }
    // As a pick in the 2D window hands its elements to the property dock.
    // A shape shown without a selected part of its own is picked whole.
    PatternPropertyWidget* Show(const std::vector<Element*>& elements)
    {
        // Elements that already report a selection are left alone, so line flags set earlier with
        // SelectLines stay as the test chose them.
        for (Element* element : elements) {
            if (!element->IsSelected())
                element->Select();
        }
        s_built->window->ChangePropertyWidget(elements, false);
        QStackedLayout* stack = s_built->window->GetPropertyStack();
        // The cast gives null when the dock shows another page, which is why tests assert on the
        // result. Some tests keep row pointers from one call and use them after the next, so they
        // rely on the dock reusing one page object.
        return qobject_cast<PatternPropertyWidget*>(stack->currentWidget());
    }
    // Makes the selection exactly the given lines by writing the flags directly: all are cleared
    // first, so an empty list selects nothing. The indices are not checked and must be below the
    // shape's line count.
    static void SelectLines(Shape2D& shape, std::initializer_list<size_t> indices)
    {
        for (Line* line : shape.GetLines())
            line->m_Selected = false;
        for (size_t index : indices)
            shape.GetLines()[index]->m_Selected = true;
    }
    // Finds a row by its exact caption among all descendants of the page, hidden ones included, so
    // finding a row says nothing about its visibility. The result is null when no row of this type
    // has the caption. Inside this function the template parameter hides the fixture's Editor().
    template <typename Editor>
    static Editor* Row(QWidget* page, const QString& caption)
    {
        for (Editor* editor : page->findChildren<Editor*>()) {
            if (editor->label->text() == caption)
                return editor;
        }
        return nullptr;
    }
    // Opens every closed group the row sits in, with a press on the group's
    // closed icon as a user opens it ("Misc." starts closed).
    static void OpenGroupsAbove(QWidget* row)
    {
        // The walk starts at the parent, so the widget passed in is not pressed itself. The closed
        // icon is visible only on a closed group, which keeps an open group from being pressed
        // shut.
        for (QWidget* above = row->parentWidget(); above != nullptr; above = above->parentWidget()) {
            auto* group = qobject_cast<Tandrel::TRPropertyItem*>(above);
            if (group != nullptr && group->hasSubItems && group->lbClose->isVisible())
                QTest::mousePress(group->lbClose, Qt::LeftButton);
        }
    }
    // On the box itself: the switch is wider than its box and text.
    static void ClickSwitch(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // A row marks differing values by colouring its caption, so the test looks for that colour in
    // the label's own style sheet.
    static bool MixedCaption(const QLabel* label) { return label->styleSheet().contains(QStringLiteral("#E35B00")); }
    // This is the position of the current record, not a count, and it is negative when there is
    // none. Tests compare it with an earlier reading: one more means exactly one new record, and
    // an undo lowers it again.
    static int Records() { return Editor()->GetCurrentStackPosition(); }
    template <typename Record>
    static const Record* LastRecord()
    {
        // Null stands for two cases, no current record and a record of another type, so a non-null
        // result proves both that a record exists and what kind it is.
        const int position = Records();
        return position < 0 ? nullptr : dynamic_cast<const Record*>(Editor()->GetUndoStack()[size_t(position)]);
    }
    // Copies the values in line order, so a list taken before an undo or redo keeps the old values
    // for comparison.
    static std::vector<float> Strengths(const Shape2D& shape)
    {
        std::vector<float> values;
        for (const Line* line : shape.GetLines())
            values.push_back(line->GetElasticStrength());
        return values;
    }

    // Holds the files a test saves; Qt removes the directory with the fixture object.
    QTemporaryDir m_files;
    // Kept behind a pointer so that TearDown can release the fabrics at a chosen moment, after the
    // editor is cleared, rather than when the fixture is destroyed.
    std::unique_ptr<Tandrel::Test::FabricTestScope> m_fabrics;
    Tandrel::Fabric* m_fabric = nullptr;
    // Plain pointers that do not own the pieces. They must not be used after ClearAll or after a
    // reopen, so tests that do either fetch their piece from the editor again.
    Pattern* m_front = nullptr;
    Pattern* m_back = nullptr;
};

// Each case sets distances, triangle counts, line flags and strengths on both pieces anew, so no
// case depends on the one before it.
TEST_F(PatternPage, MixedRowsFollowTheValuesTheyShow)
{
    struct Case {
        const char* name;
        float frontDistance;
        float backDistance;
        std::vector<float> frontStrengths;  // on lines 0.., all selected
        std::vector<float> backStrengths;
        const char* caption;
        bool mixed;
        uint32_t frontTriangles;
        uint32_t backTriangles;
    };
    // The first two cases show that stored values are compared, not shown ones: 12.5 and 12.51
    // look the same in a box with one decimal and still count as mixed. Strength goes the other
    // way and compares shown levels: 1e6 and 1.5e6 share a level, 1e6 and 2e6 do not.
    const Case cases[] = {
        {"distances a hundredth apart", 12.5f, 12.51f, {1e6f}, {1e6f}, "Particle Distance (mm)", true, 800, 800},
        {"equal distances", 12.5f, 12.5f, {1e6f}, {1e6f}, "Particle Distance (mm)", false, 800, 800},
        {"strengths of one shown level", 20.0f, 20.0f, {1e6f}, {1.5e6f}, "Strength", false, 800, 800},
        {"strengths of two levels", 20.0f, 20.0f, {1e6f}, {2e6f}, "Strength", true, 800, 800},
        // The collector counts flags, not lists: one line against two.
        {"equal flags on different line counts", 20.0f, 20.0f, {1e6f}, {1e6f, 1e6f}, "Elastic", false, 800, 800},
        // A text row shows the first text and marks no difference.
        {"triangle counts apart", 20.0f, 20.0f, {1e6f}, {1e6f}, "Triangle Count", false, 800, 810},
        {"equal triangle counts", 20.0f, 20.0f, {1e6f}, {1e6f}, "Triangle Count", false, 800, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_front->SetMeshResolution(c.frontDistance);
        m_back->SetMeshResolution(c.backDistance);
        m_front->m_TriangleCount = c.frontTriangles;
        m_back->m_TriangleCount = c.backTriangles;
        // The flags come first because both calls at the end act on the selected lines; the
        // strengths list then has one value for each of them.
        const auto prepare = [](Pattern& piece, const std::vector<float>& strengths) {
            SelectLines(piece, {});
            for (size_t i = 0; i < strengths.size(); ++i)
                piece.GetLines()[i]->m_Selected = true;
            piece.SetSelectedLinesElastic(true);
            piece.ApplyElasticStrengthValues(strengths);
        };
        prepare(*m_front, c.frontStrengths);
        prepare(*m_back, c.backStrengths);
        PatternPropertyWidget* page = Show({m_front, m_back});
        // The message gives the page index, the selection kind and the application mode, the
        // values that help tell why another page was chosen.
        ASSERT_NE(page, nullptr) << s_built->window->GetPropertyStack()->currentIndex() << " kind "
                                 << TandrelLoom::GetSelectionPropertyKind(m_front) << " mode "
                                 << Library::Instance().GetApplicationMode();
        const QString caption = QString::fromLatin1(c.caption);
        QLabel* label = nullptr;
        // A case names its row by caption alone, so the four row types are tried in turn until one
        // has that caption.
        if (auto* real = Row<Tandrel::TRDoubleSpinbox>(page, caption))
            label = real->label;
        else if (auto* slider = Row<Tandrel::TRSpinSlider>(page, caption))
            label = slider->label;
        else if (auto* box = Row<Tandrel::TRCheckbox>(page, caption))
            label = box->label;
        else if (auto* text = Row<Tandrel::TREditor>(page, caption))
            label = text->label;
        ASSERT_NE(label, nullptr);
        // A widget counts as visible only when all its ancestors are, so a row in a closed group
        // would fail the next check unless its groups are opened first.
        OpenGroupsAbove(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(MixedCaption(label), c.mixed);
    }
}

// The three lines start with different strengths, so an undo that wrote one common value back to
// all of them would be caught.
TEST_F(PatternPage, StrengthTypedOnThreeLinesIsOneRecordThatUndoesLineByLine)
{
    SelectLines(*m_front, {0, 1, 2});
    m_front->SetSelectedLinesElastic(true);
    m_front->ApplyElasticStrengthValues({1e6f, 2e6f, 3e6f});
    PatternPropertyWidget* page = Show({m_front});
    ASSERT_NE(page, nullptr);
    auto* strength = Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Strength"));
    ASSERT_NE(strength, nullptr);
    ASSERT_TRUE(strength->isVisible());
    // Read after the setup, so that only the typed edit counts towards the difference.
    const int before = Records();

    Tandrel::Test::TypeAndReturn(strength->spinBox, QStringLiteral("5"));

    EXPECT_EQ(Records(), before + 1);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_NE((LastRecord<Tandrel::UnReSetParameter<Shape2D, std::vector<int>>>()), nullptr);
    const std::vector<float> edited = Strengths(*m_front);
    for (size_t line : {0u, 1u, 2u})
        EXPECT_FLOAT_EQ(edited[line], 5.0f * kStrengthUnit);
    Editor()->Undo();
    const std::vector<float> undone = Strengths(*m_front);
    EXPECT_FLOAT_EQ(undone[0], 1e6f);
    EXPECT_FLOAT_EQ(undone[1], 2e6f);
    EXPECT_FLOAT_EQ(undone[2], 3e6f);
    Editor()->Redo();
    EXPECT_FLOAT_EQ(Strengths(*m_front)[1], 5.0f * kStrengthUnit);
}

// Moves a slider as a drag does and expects the undo stack to stay still until the release, which
// then adds a single record covering both pieces.
TEST_F(PatternPage, SliderDragsAreOneRecordAtTheRelease)
{
    struct Case {
        const char* caption;
        int from;
        int to;
    };
    // The steps are a quarter of the range: Strength passes 1, 3, 5, 7, 9 and Ratio 80, 90, 100,
    // 110, 120.
    for (const Case& c : {Case{"Strength", 1, 9}, Case{"Ratio", 80, 120}}) {
        SCOPED_TRACE(c.caption);
        SelectLines(*m_front, {0, 1});
        SelectLines(*m_back, {2});
        // Each line its own value, so that undo must give each its own back.
        m_front->SetSelectedLinesElastic(true);
        m_back->SetSelectedLinesElastic(true);
        m_front->ApplyElasticStrengthValues({1e6f, 3e6f});
        m_front->ApplyElasticRatioValues({0.8f, 0.9f});
        m_back->ApplyElasticStrengthValues({1e6f});
        m_back->ApplyElasticRatioValues({0.8f});
        PatternPropertyWidget* page = Show({m_front, m_back});
        ASSERT_NE(page, nullptr);
        auto* row = Row<Tandrel::TRSpinSlider>(page, QString::fromLatin1(c.caption));
        ASSERT_NE(row, nullptr);
        // The line pointers are kept across the edit and the undo, so the checks below also rely
        // on an undo changing the lines in place.
        const std::vector<Line*> front = m_front->GetLines();
        const float frontRatio = front[1]->GetElasticRatio();
        const float frontStrength = front[1]->GetElasticStrength();
        const int before = Records();

        // Qt emits sliderPressed here and sliderReleased when the slider is let go, so the
        // setValue calls between them arrive as moves within one drag.
        row->hSlider->setSliderDown(true);
        for (int value = c.from; value <= c.to; value += (c.to - c.from) / 4)
            row->hSlider->setValue(value);
        // Guarantees the end value even for a range that four steps do not divide evenly. With the
        // present cases the loop already ends there, and setting an equal value emits no change.
        row->hSlider->setValue(c.to);
        EXPECT_EQ(Records(), before) << "no record while dragging";
        row->hSlider->setSliderDown(false);

        EXPECT_EQ(Records(), before + 1);
        Editor()->Undo();
        // Ratio and strength are both checked in either case, so an undo of one that disturbs the
        // other fails too.
        EXPECT_FLOAT_EQ(front[1]->GetElasticRatio(), frontRatio);
        EXPECT_FLOAT_EQ(front[1]->GetElasticStrength(), frontStrength);
        EXPECT_FLOAT_EQ(front[0]->GetElasticStrength(), 1e6f);
        EXPECT_FLOAT_EQ(m_back->GetLines()[2]->GetElasticRatio(), 0.8f);
    }
}

// The ratio and the elastic length are one quantity shown twice: a ratio
// stepped in its box, as a typed one, shows its length at once.
TEST_F(PatternPage, ARatioSteppedInItsBoxShowsItsLengthAtOnce)
{
    struct Case {
        const char* name;
        Qt::Key key;
        float ratio;
    };
    const Library& library = Library::Instance();
    // The box counts in hundredths, so 0.8 shows as 80 and one key press gives 81 or 79. On the
    // 100 mm line that is a length of 81 mm or 79 mm.
    for (const Case& c : {Case{"step up", Qt::Key_Up, 0.81f}, Case{"step down", Qt::Key_Down, 0.79f}}) {
        SCOPED_TRACE(c.name);
        SelectLines(*m_front, {0});
        SelectLines(*m_back, {});
        m_front->SetSelectedLinesElastic(true);
        m_front->ApplyElasticRatioValues({0.8f});
        PatternPropertyWidget* page = Show({m_front});
        ASSERT_NE(page, nullptr);
        auto* ratio = Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Ratio"));
        // The caption carries the display unit, so it is built from the library's current unit
        // rather than written out.
        auto* length = Row<Tandrel::TRDoubleSpinbox>(
            page, QStringLiteral("Length (") + library.GetDisplayUnitText() + QStringLiteral(")"));
        ASSERT_TRUE(ratio && length);
        OpenGroupsAbove(ratio);
        ASSERT_EQ(ratio->spinBox->value(), 80);
        const double lengthBefore = length->doubleSpinBox->value();

        // Only the arrow key is sent, with no Return after it: the step alone has to reach both
        // the model and the length row.
        QTest::keyClick(ratio->spinBox, c.key);
        std::vector<float> lengths;
        m_front->GetSelectedLinesElasticLength(lengths);
        ASSERT_EQ(lengths.size(), 1u);
        EXPECT_NEAR(m_front->GetLines()[0]->GetElasticRatio(), c.ratio, 1e-6f);
        // Without this check the comparison below could pass with a length that had not moved at
        // all.
        EXPECT_NE(double(lengths.front()), lengthBefore);
        EXPECT_NEAR(length->doubleSpinBox->value(), double(lengths.front()), 0.01);
    }
}

TEST_F(PatternPage, ShapeRowsReachInternalShapesAndPatternRowsOnlyPatterns)
{
    // The test owns the pocket while the piece holds a plain pointer to it through AddChild. It
    // therefore has to be removed from the piece before this pointer goes out of scope.
    auto pocket = std::make_unique<Shape2D>(std::vector<vec2>{vec2(20, 20), vec2(50, 20), vec2(50, 50)}, m_front,
                                            true, false);
    m_front->AddChild(pocket.get());
    SelectLines(*m_front, {0});
    SelectLines(*pocket, {0});
    PatternPropertyWidget* page = Show({m_front, pocket.get()});
    ASSERT_NE(page, nullptr);

    auto* elastic = Row<Tandrel::TRCheckbox>(page, QStringLiteral("Elastic"));
    ASSERT_NE(elastic, nullptr);
    ASSERT_TRUE(elastic->checkBox->isVisible()) << page->isVisible();
    // The lines start without elastic, so one click turns it on, and that one click has to reach
    // the pattern and the internal shape alike.
    ClickSwitch(elastic->checkBox);
    EXPECT_TRUE(m_front->GetLines()[0]->IsElastic());
    EXPECT_TRUE(pocket->GetLines()[0]->IsElastic());

    auto* layer = Row<Tandrel::TRSpinbox>(page, QStringLiteral("Layer"));
    ASSERT_NE(layer, nullptr);
    // The selection still contains the internal shape, which must not keep the value from reaching
    // the pattern.
    Tandrel::Test::TypeAndReturn(layer->spinBox, QStringLiteral("3"));
    EXPECT_EQ(m_front->GetLayer(), 3);

    // Internal shapes alone: the fold rows, none of the pattern's groups.
    page = Show({pocket.get()});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Fold Strength"))->isVisible());
    // This is the row found on the mixed selection; it still exists after the second Show and is
    // hidden rather than removed.
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(Row<Tandrel::TREditor>(page, QStringLiteral("Triangle Count"))->isVisible());

    // The page lets go of the pocket first and the piece second, before the pocket is destroyed at
    // the end of the test.
    s_built->window->ChangePropertyWidget({}, false);
    m_front->RemoveChild(pocket.get());
}

TEST_F(PatternPage, LineLengthSumsTheSelectedLinesAndHidesTheElasticRowsWithout)
{
    SelectLines(*m_front, {0});  // 100 mm
    SelectLines(*m_back, {1});   // 80 mm
    PatternPropertyWidget* page = Show({m_front, m_back});
    ASSERT_NE(page, nullptr);
    auto* length = Row<Tandrel::TREditor>(page, QStringLiteral("Line Length"));
    ASSERT_NE(length, nullptr);
    // The expected text goes through the library's own conversion, so the check holds for
    // whichever display unit is set.
    const QString unit = Library::Instance().GetDisplayUnitText();
    EXPECT_EQ(length->lineEdit->text(),
              QString::number(double(Library::Instance().ToDisplayUnit(180.0f)), 'f', 2) + unit);
    EXPECT_TRUE(Row<Tandrel::TRCheckbox>(page, QStringLiteral("Elastic"))->isVisible());

    // With no line selected a pick shows no page of its own; the page is
    // handed the shapes as they are.
    SelectLines(*m_front, {});
    SelectLines(*m_back, {});
    page->UpdateFromSelection({m_front, m_back});
    EXPECT_EQ(length->lineEdit->text(), QStringLiteral("0.00") + unit);
    EXPECT_FALSE(Row<Tandrel::TRCheckbox>(page, QStringLiteral("Elastic"))->isVisible());
    EXPECT_FALSE(Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Strength"))->isVisible());
}

// The start distance of 20 is set in the model before the page is shown, which gives the refused
// entry a known value to fall back to.
TEST_F(PatternPage, ParticleDistanceRefusesZeroAndHidesInAnimationMode)
{
    m_front->SetMeshResolution(20.0f);
    PatternPropertyWidget* page = Show({m_front});
    ASSERT_NE(page, nullptr);
    auto* distance = Row<Tandrel::TRDoubleSpinbox>(page, QStringLiteral("Particle Distance (mm)"));
    ASSERT_NE(distance, nullptr);
    EXPECT_DOUBLE_EQ(distance->doubleSpinBox->minimum(), 1.0);
    EXPECT_DOUBLE_EQ(distance->doubleSpinBox->maximum(), 700.0);
    EXPECT_EQ(distance->doubleSpinBox->decimals(), 1);
    EXPECT_TRUE(distance->doubleSpinBox->styleSheet().contains(QStringLiteral("#FFF08E")));

    // A range that admits zero shows the refusal itself.
    distance->SetRange(0.0, 700.0);
    // A refused entry has to leave all three as they were: the record position, the model's
    // distance and the number in the box.
    const int before = Records();
    {
        // The block ends this sink's life before the second one is made further down.
        Tandrel::Test::RecordingMessageSink messages;
        Tandrel::Test::TypeAndReturn(distance->doubleSpinBox, QStringLiteral("0"));
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().front().text, QStringLiteral("'Zero' cannot be entered."));
    }
    EXPECT_EQ(Records(), before);
    EXPECT_FLOAT_EQ(m_front->GetMeshResolution(), 20.0f);
    EXPECT_DOUBLE_EQ(distance->doubleSpinBox->value(), 20.0);
    // The normal range goes back before the accepted edit, and so that the wider one does not stay
    // on the page.
    distance->SetRange(1.0, 700.0);

    Tandrel::Test::TypeAndReturn(distance->doubleSpinBox, QStringLiteral("10"));
    EXPECT_FLOAT_EQ(m_front->GetMeshResolution(), 10.0f);
    EXPECT_EQ(Records(), before + 1);
    const auto* record = LastRecord<Tandrel::UnReSetParameter<Pattern, float>>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetUpdateLevel(), 7);

    // Supplies the answer OK to messages raised while the modes change, so no one has to press a
    // button during the test.
    Tandrel::Test::RecordingMessageSink boxes;
    boxes.SetAnswer(Tandrel::kButtonOk);
    s_built->window->OnChangeToAnimationMode();
    // The page is shown again after each mode change, so the row's visibility is read from a page
    // filled in the new mode.
    page = Show({m_front});
    EXPECT_FALSE(page->m_particleDistanceRow->isVisible());
    // Going back checks that the row returns and also leaves the window in simulation mode.
    s_built->window->OnChangeToSimulationMode();
    page = Show({m_front});
    EXPECT_TRUE(page->m_particleDistanceRow->isVisible());
}

// Both pieces have to turn with one typed value and a single record.
TEST_F(PatternPage, GrainDirectionTurnsTheGrainLineOfEverySelectedPieceInOneUndoableStep)
{
    PatternPropertyWidget* page = Show({m_front, m_back});
    ASSERT_NE(page, nullptr);
    auto* grain = Row<Tandrel::TRDoubleSpinbox>(page, QStringLiteral("Grain Direction"));
    ASSERT_NE(grain, nullptr);
    ASSERT_TRUE(grain->isVisible());
    EXPECT_DOUBLE_EQ(grain->doubleSpinBox->minimum(), -360.0);
    EXPECT_DOUBLE_EQ(grain->doubleSpinBox->maximum(), 360.0);

    const int before = Records();
    Tandrel::Test::TypeAndReturn(grain->doubleSpinBox, QStringLiteral("30"));
    EXPECT_FLOAT_EQ(m_front->GetGrainDirection(), 30.0f);
    EXPECT_FLOAT_EQ(m_back->GetGrainDirection(), 30.0f);
    EXPECT_EQ(Records(), before + 1);
    const auto* record = LastRecord<Tandrel::UnReSetParameter<Pattern, float>>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetUpdateLevel(), 0);

    // Zero is a direction like any other.
    Tandrel::Test::TypeAndReturn(grain->doubleSpinBox, QStringLiteral("0"));
    // The two entries take the direction from 0 to 30 and back to 0, as two records. The first
    // undo therefore has to give 30 and only the second gives the starting 0, which tells the
    // undone state apart from the typed zero.
    EXPECT_FLOAT_EQ(m_front->GetGrainDirection(), 0.0f);
    EXPECT_EQ(Records(), before + 2);
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_front->GetGrainDirection(), 30.0f);
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_front->GetGrainDirection(), 0.0f);
    EXPECT_FLOAT_EQ(m_back->GetGrainDirection(), 0.0f);

    // An internal shape alone has no grain line: the row hides.
    auto pocket = std::make_unique<Shape2D>(std::vector<vec2>{vec2(20, 20), vec2(50, 20), vec2(50, 50)}, m_front,
                                            true, false);
    m_front->AddChild(pocket.get());
    page = Show({pocket.get()});
    ASSERT_NE(page, nullptr);
    // The row found earlier is looked at again after the page was filled with the internal shape
    // alone.
    EXPECT_FALSE(grain->isVisible());
    s_built->window->ChangePropertyWidget({}, false);
    m_front->RemoveChild(pocket.get());
}

// Every edit goes in through the page's own rows, so the test covers the whole way from a row to
// the model, to the file and back.
TEST_F(PatternPage, PageEditsSurviveSaveAndReopen)
{
    SelectLines(*m_front, {0});
    PatternPropertyWidget* page = Show({m_front});
    ASSERT_NE(page, nullptr);
    ClickSwitch(Row<Tandrel::TRCheckbox>(page, QStringLiteral("Elastic"))->checkBox);
    Tandrel::Test::TypeAndReturn(Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Strength"))->spinBox,
                            QStringLiteral("7"));
    Tandrel::Test::TypeAndReturn(Row<Tandrel::TRDoubleSpinbox>(page, QStringLiteral("Particle Distance (mm)"))->doubleSpinBox,
                            QStringLiteral("15"));
    Tandrel::Test::TypeAndReturn(Row<Tandrel::TRSpinbox>(page, QStringLiteral("Layer"))->spinBox, QStringLiteral("2"));
    Tandrel::Test::TypeAndReturn(Row<Tandrel::TRDoubleSpinbox>(page, QStringLiteral("Shrinkage Weft"))->doubleSpinBox,
                            QStringLiteral("1.25"));
    auto* name = Row<Tandrel::TREditor>(page, QStringLiteral("Name"));
    QTest::mouseClick(name->lineEdit, Qt::LeftButton);
    // Selecting the whole text makes the typed name replace the old one instead of joining it.
    name->lineEdit->selectAll();
    QTest::keyClicks(name->lineEdit, QStringLiteral("Front"));
    QTest::keyClick(name->lineEdit, Qt::Key_Return);
    // The page is emptied before the reopen, so that it does not hold on to elements of the
    // document being replaced.
    s_built->window->ChangePropertyWidget({}, false);

    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*s_built->window, m_files.filePath(QStringLiteral("page.zpac"))));
    Pattern* reopened = nullptr;
    // The fixture's pointers belong to the document before the save, so the piece is looked up by
    // its new name. That makes the name part of the test: had it been lost, nothing would be
    // found.
    for (Pattern* piece : Editor()->GetPatterns()) {
        if (piece != nullptr && piece->GetName() == QStringLiteral("Front"))
            reopened = piece;
    }
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->GetLines()[0]->IsElastic());
    EXPECT_FLOAT_EQ(reopened->GetLines()[0]->GetElasticStrength(), 7.0f * kStrengthUnit);
    EXPECT_FLOAT_EQ(reopened->GetMeshResolution(), 15.0f);
    EXPECT_EQ(reopened->GetLayer(), 2);
    EXPECT_FLOAT_EQ(reopened->GetShrinkageWeft(), 1.25f);
}

// Arrangement points of the library for one test, put back afterwards.
class ScopedPoints {
public:
    // Swaps the contents of the library's list for new points with the given names. The library
    // holds plain pointers only; the objects belong to m_made.
    explicit ScopedPoints(std::initializer_list<const char*> names)
    {
        auto& points = Library::Instance().GetArrangements();
        // The old pointers have to be copied out before the list is cleared, or there would be
        // nothing to put back.
        m_saved.assign(points.begin(), points.end());
        points.clear();
        for (const char* name : names) {
            auto point = std::make_unique<Tandrel::Arrangement>();
            point->SetName(QString::fromLatin1(name));
            // Non-default values, so that a row filled from the point can be told from an
            // untouched one; the arrangement test expects to see them as 75 and 60.
            point->SetPositionX(0.25f);
            point->SetOffset(20.0f);
            // The plain pointer is taken before the move, since the unique pointer is empty
            // afterwards.
            points.push_back(point.get());
            m_made.push_back(std::move(point));
        }
    }
    // The body runs before the members are destroyed, so the made points leave the library's list
    // before m_made deletes them.
    ~ScopedPoints()
    {
        auto& points = Library::Instance().GetArrangements();
        points.clear();
        for (Tandrel::Arrangement* point : m_saved)
            points.push_back(point);
    }
    // A copy would put the saved points back a second time, so copying is ruled out.
    ScopedPoints(const ScopedPoints&) = delete;
    ScopedPoints& operator=(const ScopedPoints&) = delete;

private:
    // Pointers borrowed from the library; the points they name are not deleted here.
    std::vector<Tandrel::Arrangement*> m_saved;
    std::vector<std::unique_ptr<Tandrel::Arrangement>> m_made;
};

TEST_F(PatternPage, ArrangementRowsFollowThePoint)
{
    const ScopedPoints points({"Chest", "Back"});
    // A default arrangement stands for a piece without a point, which hides the position and
    // orientation rows until one is chosen.
    m_front->SetArrangement(Tandrel::Arrangement());
    m_back->SetArrangement(Tandrel::Arrangement());
    m_front->SetArrangementOrientation(-90.0f);
    m_back->SetArrangementOrientation(-90.0f);
    PatternPropertyWidget* page = Show({m_front, m_back});
    ASSERT_NE(page, nullptr);
    auto* arrangement = page->findChild<ArrangementPropertyWidget*>();
    ASSERT_NE(arrangement, nullptr);
    auto* point = Row<Tandrel::TRComboBox>(arrangement, QStringLiteral("Point Name"));
    auto* positionX = Row<Tandrel::TRSpinSlider>(arrangement, QStringLiteral("Position X"));
    auto* orientation = Row<Tandrel::TRSpinSlider>(arrangement, QStringLiteral("Orientation"));
    auto* spiral = Row<Tandrel::TRComboBox>(arrangement, QStringLiteral("Spiral Type"));
    ASSERT_TRUE(point && positionX && orientation && spiral);
    EXPECT_TRUE(point->isVisible());
    EXPECT_EQ(point->comboBox->currentText(), QStringLiteral("not assigned"));
    EXPECT_FALSE(positionX->isVisible());
    EXPECT_FALSE(orientation->isVisible());

    // Choosing a point fills the rows from it, as one record of the whole
    // arrangements that undo gives back.
    const int before = Records();
    // Index 0 is the first point, "Chest"; the "not assigned" entry does not take that place.
    point->comboBox->setCurrentIndex(0);
    EXPECT_EQ(Records(), before + 1);
    EXPECT_EQ(m_front->GetArrangementName(), QStringLiteral("Chest"));
    EXPECT_TRUE(orientation->isVisible());
    // The row shows the position plus a half, in hundredths: 0.25 gives 75.
    EXPECT_EQ(positionX->spinBox->value(), 75);
    EXPECT_EQ(Row<Tandrel::TRSpinSlider>(arrangement, QStringLiteral("Offset"))->spinBox->value(), 60);
    // The orientation row shows the stored angle plus 180, so the -90 set above appears as 90.
    EXPECT_EQ(orientation->spinBox->value(), 90);
    ASSERT_EQ(spiral->comboBox->count(), 3);
    EXPECT_EQ(spiral->comboBox->itemText(1), QStringLiteral("Down"));
    EXPECT_EQ(spiral->comboBox->itemText(2), QStringLiteral("Up"));
    Editor()->Undo();
    EXPECT_EQ(m_front->GetArrangementName(), Tandrel::Arrangement().GetName());
    // An index of -1 means that no point is assigned, so the undo has to take back the link to the
    // point as well as the name.
    EXPECT_EQ(m_front->GetArrangementPointIndex(), -1);
    Editor()->Redo();
    EXPECT_EQ(m_front->GetArrangementName(), QStringLiteral("Chest"));

    // The group moves together, keeping its spacing.
    Tandrel::Arrangement left = m_front->GetArrangement();
    left.SetPositionX(0.1f);
    m_front->SetArrangement(left);
    Tandrel::Arrangement right = m_back->GetArrangement();
    right.SetPositionX(0.3f);
    m_back->SetArrangement(right);
    page = Show({m_front, m_back});
    // The row shows the middle of the group: 0.1 and 0.3 average 0.2, shown as 70. Typing 80 asks
    // for an average of 0.3, so both pieces move by 0.1, to 0.2 and 0.4, and stay 0.2 apart.
    EXPECT_EQ(positionX->spinBox->value(), 70);
    Tandrel::Test::TypeAndReturn(positionX->spinBox, QStringLiteral("80"));
    EXPECT_NEAR(m_front->GetArrangementPositionX(), 0.2f, 1e-5f);
    EXPECT_NEAR(m_back->GetArrangementPositionX(), 0.4f, 1e-5f);

    // The low end of the slider is the other check on the shift by 180: 0 shown is -180 stored.
    orientation->hSlider->setValue(0);
    EXPECT_FLOAT_EQ(m_front->GetArrangementOrientation(), -180.0f);
}

// The empty scope takes out whatever points the library had, so the single entry cannot depend on
// what was loaded before.
TEST_F(PatternPage, WithoutPointsOnlyNotAssignedIsOffered)
{
    const ScopedPoints points({});
    PatternPropertyWidget* page = Show({m_front});
    ASSERT_NE(page, nullptr);
    auto* point = Row<Tandrel::TRComboBox>(page->findChild<ArrangementPropertyWidget*>(), QStringLiteral("Point Name"));
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->comboBox->count(), 1);
    EXPECT_EQ(point->comboBox->itemText(0), QStringLiteral("not assigned"));
}

TEST_F(PatternPage, ShapePageSumsLinesShowsFoldsAndKeepsRatioAndLengthInStep)
{
    // No selection chooses the shape page: it is shown where it stands.
    auto* page = qobject_cast<ShapePropertyWidget*>(s_built->window->GetPropertyStack()->widget(2));
    // The page is taken by its place in the stack, so this assertion also fails when the order of
    // the pages changes.
    ASSERT_NE(page, nullptr);
    s_built->window->GetPropertyStack()->setCurrentIndex(2);
    SelectLines(*m_front, {0});     // 100 mm
    SelectLines(*m_back, {0, 1});   // 180 mm
    // The page is filled directly rather than through Show, which would let the selection choose
    // another page. The sum is 100 for the first piece and 100 + 80 for the second, 280 mm in all.
    page->UpdateFromSelection({m_front, m_back});
    auto* length = Row<Tandrel::TREditor>(page, QStringLiteral("Line Length"));
    ASSERT_NE(length, nullptr);
    const Library& library = Library::Instance();
    EXPECT_EQ(length->lineEdit->text(),
              QString::number(double(library.ToDisplayUnit(280.0f)), 'f', 2) + library.GetDisplayUnitText());
    auto* fold = Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Fold Strength"));
    ASSERT_NE(fold, nullptr);
    // Patterns alone have no fold rows; adding one internal shape to the selection below is enough
    // to bring them up.
    EXPECT_FALSE(fold->isVisible());

    auto pocket = std::make_unique<Shape2D>(std::vector<vec2>{vec2(20, 20), vec2(50, 20), vec2(50, 50)}, m_front,
                                            true, false);
    m_front->AddChild(pocket.get());
    page->UpdateFromSelection({m_front, pocket.get()});
    EXPECT_TRUE(fold->isVisible());

    SelectLines(*m_front, {0});
    page->UpdateFromSelection({m_front});
    auto* ratio = Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Ratio"));
    auto* elasticLength = Row<Tandrel::TRDoubleSpinbox>(
        page, QStringLiteral("Length (") + library.GetDisplayUnitText() + QStringLiteral(")"));
    ASSERT_TRUE(ratio && elasticLength);
    EXPECT_EQ(ratio->spinBox->minimum(), 0);
    EXPECT_EQ(ratio->spinBox->maximum(), 200);
    EXPECT_EQ(Row<Tandrel::TRSpinSlider>(page, QStringLiteral("Strength"))->spinBox->minimum(), 1);
    // Half of the selected 100 mm line is 50 mm, so the length row has to follow the typed ratio
    // without another call to UpdateFromSelection.
    Tandrel::Test::TypeAndReturn(ratio->spinBox, QStringLiteral("50"));
    EXPECT_NEAR(elasticLength->doubleSpinBox->value(), double(library.ToDisplayUnit(50.0f)), 0.01);
    // An empty selection hides the page and also makes it let go of the elements before the pocket
    // is removed from its piece.
    page->UpdateFromSelection({});
    EXPECT_FALSE(page->isVisible());
    m_front->RemoveChild(pocket.get());
}

// Checks that an edit on the page reaches the simulated cloth, not just the pattern, and that the
// undo does too.
TEST_F(PatternPage, ParticleDistanceRemeshesTheSynchronisedCloth)
{
    // The fixture's pieces go away here, so m_front and m_back must not be used below; the drawn
    // piece is the only one left.
    Editor()->ClearAll();
    Editor()->CreateDrawnPattern({vec2(0, 0), vec2(400, 0), vec2(400, 400), vec2(0, 400)}, {0, 0, 0, 0});
    ASSERT_FALSE(Editor()->GetPatterns().empty());
    Pattern* piece = Editor()->GetPatterns().back();
    // A distance of 20 on a side of 400 gives about 20 steps, and 10 gives about 40. The finer
    // mesh has clearly more vertices, so the test needs no exact count.
    piece->SetMeshResolution(20.0f);
    Library& library = Library::Instance();
    ASSERT_TRUE(library.Synchronize(true, false));
    // With synchronising on, the typed distance has to change the cloth by itself; the test does
    // not call Synchronize again.
    Editor()->SetSyncOn(true);
    ASSERT_NE(library.GetClothController(), nullptr);
    const std::uint32_t coarse = library.GetClothController()->GetVertexCount();
    ASSERT_GT(coarse, 0u);

    PatternPropertyWidget* page = Show({piece});
    ASSERT_NE(page, nullptr);
    Tandrel::Test::TypeAndReturn(Row<Tandrel::TRDoubleSpinbox>(page, QStringLiteral("Particle Distance (mm)"))->doubleSpinBox,
                            QStringLiteral("10"));
    // The controller is asked for again after each change instead of being kept, so the test does
    // not depend on a remesh leaving the same object in place.
    ASSERT_NE(library.GetClothController(), nullptr);
    EXPECT_GT(library.GetClothController()->GetVertexCount(), coarse);

    Editor()->Undo();
    EXPECT_FLOAT_EQ(piece->GetMeshResolution(), 20.0f);
    ASSERT_NE(library.GetClothController(), nullptr);
    // Going back to 20 has to give the very same vertex count, so meshing the same outline at the
    // same distance must be repeatable.
    EXPECT_EQ(library.GetClothController()->GetVertexCount(), coarse);
    // Synchronising is switched off again so that it does not stay on in the editor after this
    // test.
    Editor()->SetSyncOn(false);
}

TEST_F(PatternPage, AnUndoThatTakesThePatternsLeavesThePageWritingNothing)
{
    Editor()->ClearAll();
    // Drawing the piece is itself an undoable step, which is what lets the single undo below take
    // the pattern away while the page still shows it.
    Editor()->CreateDrawnPattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, {0, 0, 0, 0});
    Pattern* piece = Editor()->GetPatterns().back();
    PatternPropertyWidget* page = Show({piece});
    ASSERT_NE(page, nullptr);
    auto* layer = Row<Tandrel::TRSpinbox>(page, QStringLiteral("Layer"));
    ASSERT_NE(layer, nullptr);
    // Read while the piece is still there; after the undo the pointer is not used again.
    const int layerBefore = piece->GetLayer();

    Editor()->Undo();
    // Taken after the undo, which itself moved the position, so that only a record from the typing
    // would change it.
    const int records = Records();
    // The row outlives the pattern it showed, so typing into it must neither write to the lost
    // piece nor add a record.
    Tandrel::Test::TypeAndReturn(layer->spinBox, QStringLiteral("5"));
    EXPECT_EQ(Records(), records);
    EXPECT_FALSE(layer->isVisible());
    Editor()->Redo();
    ASSERT_FALSE(Editor()->GetPatterns().empty());
    // The piece is fetched from the editor again after the redo, and its old layer shows that the
    // typed 5 reached nothing.
    EXPECT_EQ(Editor()->GetPatterns().back()->GetLayer(), layerBefore);
}

}  // namespace
