// The labelled value rows on a shown page: focus looks, armed wheel, Escape
// and Return, select-all on the first click, carried text colours, and the
// check box and radio button rows.
#include "KitPage.h"
#include "KitTestSupport.h"

#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TRRadioButton.h"
#include "TRWidget/TRSpinbox.h"

#include <QSignalSpy>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using KitTest::KitPage;
using KitTest::SpinLineEdit;
using KitTest::TurnWheel;

// Replaces the base handling with a counter, so a test can tell whether a key press asked for the
// shown value to be applied. The base version does not run.
class CountingDoubleRow : public TRDoubleSpinbox {
public:
    using TRDoubleSpinbox::TRDoubleSpinbox;
    void ApplyShownValue() override { ++applied; }
    int applied = 0;
};

class CountingIntRow : public TRSpinbox {
public:
    using TRSpinbox::TRSpinbox;
    void ApplyShownValue() override { ++applied; }
    int applied = 0;
};

// Puts one decimal and one integer row on a shown page. The tests connect their spies after the
// set-up, so the values set there are not counted.
class ValueRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        real = page.Add(new CountingDoubleRow(QStringLiteral("Thickness")));
        real->SetRange(0.0, 10.0);
        // With a start of 2.0 and a step of 0.5, one notch up gives 2.5, which the wheel tests
        // rely on.
        real->doubleSpinBox->setSingleStep(0.5);
        real->doubleSpinBox->setValue(2.0);
        integer = page.Add(new CountingIntRow(QStringLiteral("Layer")));
        integer->spinBox->setRange(0, 20);
        integer->spinBox->setValue(4);
        // A fatal failure here keeps the test body from running on a page that was not shown.
        ASSERT_TRUE(page.Show());
    }

    // A click into the number gives the row the focus.
    void ClickInto(QAbstractSpinBox* spinBox)
    {
        // The click goes to the inner line edit, as a user's would, but the focus is checked on
        // the spin box, which is the line edit's focus proxy.
        QTest::mouseClick(SpinLineEdit(spinBox), Qt::LeftButton);
        ASSERT_TRUE(spinBox->hasFocus());
    }

    KitPage page;
    CountingDoubleRow* real = nullptr;
    CountingIntRow* integer = nullptr;
};

TEST_F(ValueRows, AnUnfocusedWheelScrollsThePageAndLeavesTheValue)
{
    QSignalSpy changed(real, &TRDoubleSpinbox::editingFinishedWithChanges);
    QSignalSpy finished(real, &TRDoubleSpinbox::editingFinished);
    TurnWheel(real->doubleSpinBox, -120);
    EXPECT_EQ(real->doubleSpinBox->value(), 2.0);
    EXPECT_GT(page.Scrolled(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(finished.count(), 0);

    // The first turn has already scrolled the page, so the second is measured against this
    // position and not against zero.
    const int scrolled = page.Scrolled();
    TurnWheel(integer->spinBox, -120);
    EXPECT_EQ(integer->spinBox->value(), 4);
    EXPECT_GT(page.Scrolled(), scrolled);
}

TEST_F(ValueRows, AfterAClickEachNotchIsOneStepUntilThePointerLeaves)
{
    ClickInto(real->doubleSpinBox);
    QSignalSpy changed(real, &TRDoubleSpinbox::editingFinishedWithChanges);
    TurnWheel(real->doubleSpinBox, 120);
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 2.5);
    // Two notches in one event: 2.5 - 2 * 0.5 = 1.5.
    TurnWheel(real->doubleSpinBox, -240);
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 1.5);
    TurnWheel(real->doubleSpinBox, 60);  // less than a notch: no step, still reported
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 1.5);
    // One report per wheel event, not per notch: the double turn counts once and the partial one
    // counts as well.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(page.Scrolled(), 0);  // an armed wheel is the row's

    real->doubleSpinBox->setValue(10.0);
    TurnWheel(real->doubleSpinBox, 120);  // at the end of the range
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 10.0);
    // Setting the value and turning at the limit add one report between them, although the turn
    // cannot change the value.
    EXPECT_EQ(changed.count(), 4);

    // The field still has the focus after this; leaving with the pointer is enough to hand the
    // wheel back to the page.
    KitTest::SendLeave(real->doubleSpinBox);
    TurnWheel(real->doubleSpinBox, -120);
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 10.0);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_GT(page.Scrolled(), 0);
}

TEST_F(ValueRows, TheIntegerRowStepsInWholeSingleSteps)
{
    integer->spinBox->setSingleStep(3);
    ClickInto(integer->spinBox);
    QSignalSpy finished(integer, &TRSpinbox::editingFinished);
    TurnWheel(integer->spinBox, 240);
    // Two notches of 3 take 4 to 10.
    EXPECT_EQ(integer->spinBox->value(), 10);
    TurnWheel(integer->spinBox, -119);
    EXPECT_EQ(integer->spinBox->value(), 10);
    // The signal comes once for the double notch and not at all for the turn of -119, which falls
    // one unit short of a notch.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ValueRows, LeavingTheFieldDisarmsTheWheelButFocusOutDoesNot)
{
    ClickInto(real->doubleSpinBox);
    // No leave event is sent, so the only thing that changes before the next turn is the focus.
    QTest::keyClick(real->doubleSpinBox, Qt::Key_Return);  // focus moves on, pointer still over the field
    ASSERT_FALSE(real->doubleSpinBox->hasFocus());
    TurnWheel(real->doubleSpinBox, 120);
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 2.5);
    EXPECT_TRUE(real->doubleSpinBox->hasFocus());  // the wheel takes the focus back
}

TEST_F(ValueRows, EscapeBringsBackTheFocusInValueAndKeepsTheFocus)
{
    ClickInto(real->doubleSpinBox);
    // The click has selected the whole text, so the typed digits replace it instead of being
    // inserted into "2.00".
    QTest::keyClicks(real->doubleSpinBox, QStringLiteral("7.5"));
    QTest::keyClick(real->doubleSpinBox, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 2.0);
    // The text is checked besides the value, because the typed characters must go from the display
    // too.
    EXPECT_EQ(real->doubleSpinBox->text(), QStringLiteral("2.00"));
    EXPECT_TRUE(real->doubleSpinBox->hasFocus());

    // This click also takes the focus away from the decimal row, whose restored value is no longer
    // under test.
    ClickInto(integer->spinBox);
    QTest::keyClicks(integer->spinBox, QStringLiteral("17"));
    QTest::keyClick(integer->spinBox, Qt::Key_Escape);
    EXPECT_EQ(integer->spinBox->text(), QStringLiteral("4"));
    EXPECT_TRUE(integer->spinBox->hasFocus());
}

TEST_F(ValueRows, ReturnOnAnUnchangedValueAppliesTheShownValueOnce)
{
    QSignalSpy changed(real, &TRDoubleSpinbox::editingFinishedWithChanges);
    ClickInto(real->doubleSpinBox);
    QTest::keyClick(real->doubleSpinBox, Qt::Key_Return);
    EXPECT_EQ(real->applied, 1);
    // Nothing was typed, so Return takes the apply path and reports no change; a changed value
    // takes the opposite path in the next test.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(page.next->hasFocus());

    ClickInto(integer->spinBox);
    // The keypad's Enter has its own key code and must act like Return.
    QTest::keyClick(integer->spinBox, Qt::Key_Enter);
    EXPECT_EQ(integer->applied, 1);
}

TEST_F(ValueRows, ReturnOnAChangedValueReportsTheValueThenTheChange)
{
    // Both signals write to one log, because two separate spies would give counts but not the
    // order between them.
    std::vector<std::string> log;
    QObject::connect(real, &TRDoubleSpinbox::editingFinished, [&log] { log.push_back("finished"); });
    QObject::connect(real, &TRDoubleSpinbox::editingFinishedWithChanges, [&log] { log.push_back("changed"); });
    ClickInto(real->doubleSpinBox);
    QTest::keyClicks(real->doubleSpinBox, QStringLiteral("6.5"));
    QTest::keyClick(real->doubleSpinBox, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 6.5);
    // The comparison also fails if either signal comes twice, for instance once for the key and
    // again for the lost focus.
    EXPECT_EQ(log, (std::vector<std::string>{"finished", "changed"}));
    // A changed value is reported through the signals, and the apply call is left out.
    EXPECT_EQ(real->applied, 0);

    ClickInto(integer->spinBox);
    QTest::keyClicks(integer->spinBox, QStringLiteral("9"));
    QTest::keyClick(integer->spinBox, Qt::Key_Return);
    EXPECT_EQ(integer->spinBox->value(), 9);
    EXPECT_EQ(integer->applied, 0);
}

TEST_F(ValueRows, ClampingByANewRangeEmitsNothing)
{
    QSignalSpy finished(real, &TRDoubleSpinbox::editingFinished);
    real->SetRange(3.0, 5.0);
    // The old value 2.0 lies below the new range and is raised to its lower end.
    EXPECT_DOUBLE_EQ(real->doubleSpinBox->value(), 3.0);
    EXPECT_EQ(finished.count(), 0);
    real->doubleSpinBox->setValue(4.0);  // the owner's own change is reported
    // The spy has been listening since before the range change, so this single signal can only
    // come from the setValue above.
    EXPECT_EQ(finished.count(), 1);
    // A range given upside down is Qt's to settle: no crash, a value inside.
    real->SetRange(8.0, 1.0);
    // Checked against the limits the box itself reports, not against 8 or 1, so the test does not
    // depend on how the range is settled.
    EXPECT_GE(real->doubleSpinBox->value(), real->doubleSpinBox->minimum());
    EXPECT_LE(real->doubleSpinBox->value(), real->doubleSpinBox->maximum());
}

TEST_F(ValueRows, TheFirstClickSelectsAllAndTheSecondPlacesTheCaret)
{
    // The casts give both boxes one common pointer type, without which the braced list has no
    // element type to deduce.
    for (QAbstractSpinBox* spinBox : {static_cast<QAbstractSpinBox*>(real->doubleSpinBox),
                                      static_cast<QAbstractSpinBox*>(integer->spinBox)}) {
        QLineEdit* edit = SpinLineEdit(spinBox);
        // A point near the left end, the same for both clicks, so the different outcome comes from
        // the order of the clicks alone.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        EXPECT_EQ(edit->selectedText(), edit->text()) << spinBox->objectName().toStdString();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        EXPECT_FALSE(edit->hasSelectedText()) << spinBox->objectName().toStdString();
    }
}

TEST_F(ValueRows, AReadOnlyRowNeverSelects)
{
    real->SetReadOnly(true);
    EXPECT_FALSE(real->isEnabled());
    QLineEdit* edit = SpinLineEdit(real->doubleSpinBox);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    // The same kind of click selects everything in an editable row.
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(real->label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#5C5C5F")));
}

TEST_F(ValueRows, TheFocusedFieldIsSunkenAndShowsTheEditIcon)
{
    EXPECT_FALSE(real->lbEdit->isVisible());
    ClickInto(real->doubleSpinBox);
    EXPECT_TRUE(real->lbEdit->isVisible());
    EXPECT_FALSE(real->lbNone->isVisible());
    QDoubleSpinBox* field = real->doubleSpinBox;
    // One point serves both the focused and the unfocused reading, so a difference in colour comes
    // from the state and not from the place.
    const QPoint inside(field->width() - 4, field->height() / 2);
    EXPECT_EQ(KitTest::PixelOf(field, inside), QColor(QStringLiteral("#515153")));
    // Return passes the focus on, which must undo both the icon swap and the sunken look.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(real->lbNone->isVisible());
    EXPECT_NE(KitTest::PixelOf(field, inside), QColor(QStringLiteral("#515153")));
}

TEST_F(ValueRows, AnOwnersTextColourStaysWhileFocusedAndAfter)
{
    const QColor mixed(QStringLiteral("#E35B00"));
    // The colour entry follows another entry and a blank; that form is carried into the focus
    // look, while the sheet in the next test is not.
    real->doubleSpinBox->setStyleSheet(QStringLiteral("QDoubleSpinBox { border-color: transparent; color: #E35B00;}"));
    integer->spinBox->setStyleSheet(QStringLiteral("QSpinBox { border-color: transparent; color: #E35B00;}"));
    for (QAbstractSpinBox* spinBox : {static_cast<QAbstractSpinBox*>(real->doubleSpinBox),
                                      static_cast<QAbstractSpinBox*>(integer->spinBox)}) {
        ClickInto(spinBox);
        // Makes sure the style sheet has been applied to the palette before the colour is read.
        spinBox->ensurePolished();
        EXPECT_EQ(spinBox->palette().color(QPalette::Text), mixed) << "focused";
        QTest::keyClick(spinBox, Qt::Key_Return);
        spinBox->ensurePolished();
        EXPECT_EQ(spinBox->palette().color(QPalette::Text), mixed) << "after";
    }
}

TEST_F(ValueRows, ASheetThatStartsWithColorIsNotCarried)
{
    // As the read-only switch writes it: no blank before "color:".
    real->doubleSpinBox->setStyleSheet(QStringLiteral("color: #FF0000;"));
    ClickInto(real->doubleSpinBox);
    real->doubleSpinBox->ensurePolished();
    // The owner's red is dropped and the field shows this colour while focused.
    EXPECT_EQ(real->doubleSpinBox->palette().color(QPalette::Text), QColor(QStringLiteral("#EAEAEF")));
}

TEST(CheckAndRadioRows, TheCheckBoxSaysOnOrOffAndReportsClicks)
{
    KitPage page;
    auto* row = page.Add(new TRCheckbox(QStringLiteral("Show")));
    ASSERT_TRUE(page.Show());
    // The text before the first click is upper case, whereas unchecking later gives "Off"; the
    // comparison is case-sensitive, so the two must not be merged.
    EXPECT_EQ(row->checkBox->text(), QStringLiteral("OFF"));
    QSignalSpy triggered(row, &TRCheckbox::CheckTriggered);
    // Aims near the left end, where the indicator is, because a check box wider than its content
    // ignores clicks on the empty part.
    QTest::mouseClick(row->checkBox, Qt::LeftButton, {}, QPoint(6, row->checkBox->height() / 2));
    EXPECT_TRUE(row->checkBox->isChecked());
    EXPECT_EQ(row->checkBox->text(), QStringLiteral("On"));
    // Must be fatal, since last() on an empty spy is not valid. Reading the last entry leaves open
    // how many signals one click sends.
    ASSERT_FALSE(triggered.isEmpty());
    EXPECT_TRUE(triggered.last().at(0).toBool());
    QTest::mouseClick(row->checkBox, Qt::LeftButton, {}, QPoint(6, row->checkBox->height() / 2));
    EXPECT_EQ(row->checkBox->text(), QStringLiteral("Off"));
    EXPECT_FALSE(triggered.last().at(0).toBool());

    row->SetCheckEnabled(false);
    EXPECT_FALSE(row->checkBox->isEnabled());
    EXPECT_EQ(row->label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#5C5C5F")));
}

TEST(CheckAndRadioRows, ACheckedRadioButtonClickedStaysCheckedWithOn)
{
    KitPage page;
    auto* row = page.Add(new TRRadioButton(QStringLiteral("Fold")));
    ASSERT_TRUE(page.Show());
    QTest::mouseClick(row->radioButton, Qt::LeftButton, {}, QPoint(6, row->radioButton->height() / 2));
    EXPECT_TRUE(row->radioButton->isChecked());
    EXPECT_EQ(row->radioButton->text(), QStringLiteral("On"));
    // A second click on a checked radio button must not clear it, unlike the check box above, and
    // the text must not flip either.
    QTest::mouseClick(row->radioButton, Qt::LeftButton, {}, QPoint(6, row->radioButton->height() / 2));
    EXPECT_TRUE(row->radioButton->isChecked());
    EXPECT_EQ(row->radioButton->text(), QStringLiteral("On"));
}

}  // namespace
}  // namespace Tandrel
