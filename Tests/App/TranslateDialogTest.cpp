// "Translation": the typed move of a dragged selection and the typed length
// of a seam line being sewn or edited, with the length and its difference to
// the paired line following each other.
#include "AnswerShown.h"
#include "DialogHostPrompts.h"
#include "Dialog/DialogTranslate.h"

#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using Tandrel::DialogTranslate;
using Tandrel::PatternEditor;
using TandrelAppTest::AnswerModal;

namespace {

// Selecting everything first makes the typed text replace the old value. The keys go in one at a
// time, as from a user, so "102" is three key strokes.
void TypeIntoTranslate(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

}  // namespace

TEST(TranslateDialog, AMoveShowsOnlyTheDraggedDistanceSelectedAndGivesBackTheTypedOne)
{
    DialogHostPrompts prompts;
    // The value goes in as the suggestion and, being passed by reference, comes back as the
    // answer.
    float distance = 12.5f;
    bool accepted = false;
    // The first callable opens the modal dialog and the second acts in it while it is open, so the
    // checks inside run before AskDistance returns.
    const bool shown = AnswerModal<DialogTranslate>(
        [&] { accepted = prompts.AskDistance(nullptr, 0.0f, distance, PatternEditor::ModeEditPattern, false); },
        [](DialogTranslate& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Translation"));
            EXPECT_TRUE(dialog.distanceSpinBox->isVisible());
            EXPECT_FALSE(dialog.lengthSpinBox->isVisible());
            EXPECT_EQ(dialog.distanceSpinBox->text(), QStringLiteral("12.50"));
            EXPECT_EQ(dialog.distanceSpinBox->findChild<QLineEdit*>()->selectedText(), QStringLiteral("12.50"));
            EXPECT_EQ(dialog.distanceUnitLabel->text(), QStringLiteral("mm"));
            // The text is typed without selecting first. It replaces "12.50" only because the
            // dialog opens with its number selected.
            QTest::keyClicks(dialog.distanceSpinBox, QStringLiteral("20"));
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            EXPECT_FLOAT_EQ(dialog.m_distance, 20.0f);
            EXPECT_FLOAT_EQ(dialog.m_length, 0.0f);
        });
    // The checks inside the dialog have run only if it was shown, so this is asserted before the
    // results are read.
    ASSERT_TRUE(shown);
    EXPECT_TRUE(accepted);
    EXPECT_FLOAT_EQ(distance, 20.0f);
}

TEST(TranslateDialog, FreeSewingAsksTheLengthAloneUnderItsOwnTitle)
{
    DialogTranslate dialog(nullptr, 42.0f, 42.0f, PatternEditor::ModeFreeSewing, false);
    // isVisible is true for a child only once its window is shown, so show() has to come before
    // the visibility checks.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Seam Line"));
    EXPECT_FALSE(dialog.distanceSpinBox->isVisible());
    EXPECT_TRUE(dialog.lengthSpinBox->isVisible());
    EXPECT_EQ(dialog.lengthSpinBox->text(), QStringLiteral("42.00"));
}

TEST(TranslateDialog, SeamEditingCouplesLengthAndDifferenceWithTheSignHeldApart)
{
    struct Case {
        const char* name;
        float edited;
        float paired;
        bool typeDistance;
        const char* typed;
        const char* length;
        const char* distance;
    };
    // The paired line is 90 long in each case. Against an edited line of 100, a typed difference
    // of 5 gives 90 + 5 = 95; against one of 80 it gives 90 - 5 = 85. The box shows no sign, so
    // which way to count comes from the lengths the dialog was opened with.
    const Case cases[] = {
        {"longer, distance typed", 100, 90, true, "5", "95.00", "5.00"},
        {"longer, length typed", 100, 90, false, "102", "102.00", "12.00"},
        {"shorter, distance typed", 80, 90, true, "5", "85.00", "5.00"},
        {"shorter, length typed", 80, 90, false, "85", "85.00", "5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The difference is passed with its sign, 80 - 90 = -10 for the shorter line, yet the box
        // shows "10.00" in both directions.
        DialogTranslate dialog(nullptr, c.edited, c.edited - c.paired, PatternEditor::ModeEditSewing, false);
        EXPECT_EQ(dialog.lengthSpinBox->text(), QString::number(c.edited, 'f', 2));
        EXPECT_EQ(dialog.distanceSpinBox->text(), QStringLiteral("10.00"));
        QDoubleSpinBox* typedInto = c.typeDistance ? dialog.distanceSpinBox : dialog.lengthSpinBox;
        QDoubleSpinBox* coupled = c.typeDistance ? dialog.lengthSpinBox : dialog.distanceSpinBox;
        TypeIntoTranslate(typedInto, QString::fromLatin1(c.typed));
        // The box typed into must keep its number: the coupling writes to the other box and must
        // not come back to this one.
        EXPECT_DOUBLE_EQ(typedInto->value(), QString::fromLatin1(c.typed).toDouble());
        EXPECT_EQ(coupled->text(), QString::fromLatin1(c.typeDistance ? c.length : c.distance));
    }
}

TEST(TranslateDialog, ShiftHeldAtOkIsReportedAndItsReleaseForgetsIt)
{
    for (const bool releasedBeforeOk : {false, true}) {
        SCOPED_TRACE(releasedBeforeOk);
        DialogHostPrompts prompts;
        float length = 100.0f;
        bool shift = false;
        const bool shown = AnswerModal<DialogTranslate>(
            [&] { prompts.AskSeamLength(nullptr, length, 100.0f, PatternEditor::ModeFreeSewing, shift); },
            [&](DialogTranslate& dialog) {
                // The keys and the click that follow carry no Shift modifier, so a reported Shift
                // can only come from this key press being remembered.
                QTest::keyPress(dialog.lengthSpinBox, Qt::Key_Shift, Qt::ShiftModifier);
                if (releasedBeforeOk)
                    QTest::keyRelease(dialog.lengthSpinBox, Qt::Key_Shift);
                QTest::keyClicks(dialog.lengthSpinBox, QStringLiteral("120"));
                QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            });
        ASSERT_TRUE(shown);
        EXPECT_FLOAT_EQ(length, 120.0f);
        // The typed length comes back in both rounds; only the Shift flag differs.
        EXPECT_EQ(shift, !releasedBeforeOk);
    }
}

TEST(TranslateDialog, CentimetreRanges)
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    // The unit belongs to the one shared Library, so it is put back for the tests that follow.
    const int saved = library.GetDisplayUnit();
    library.SetDisplayUnit(Tandrel::kUnitCentimetre);
    DialogTranslate dialog(nullptr, 100.0f, 10.0f, PatternEditor::ModeEditSewing, false);
    // The unit is restored before the ranges are read. The dialog therefore has to take its ranges
    // and its unit label when it is built.
    library.SetDisplayUnit(saved);
    EXPECT_NEAR(dialog.distanceSpinBox->minimum(), -1000.0, 1e-3);
    EXPECT_NEAR(dialog.distanceSpinBox->maximum(), 1000.0, 1e-3);
    EXPECT_NEAR(dialog.lengthSpinBox->minimum(), -10000.0, 1e-2);
    EXPECT_NEAR(dialog.lengthSpinBox->maximum(), 10000.0, 1e-2);
    EXPECT_EQ(dialog.distanceUnitLabel->text(), QStringLiteral("cm"));
}
