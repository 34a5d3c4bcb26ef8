// The scene's simulation settings page in the running main window, each
// edit checked in the model and through undo.

#include "ShownMainWindowSuite.h"

#include "PropertyPage/SimulationPropertyWidget.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinbox.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTest>

namespace {

using Tandrel::Library;
using Tandrel::SimulationProperties;

// The settings and the undo stack are reached through Library::Instance(), not held by the
// fixture, so what one test writes is still there for the next. Tests therefore compare with
// values read at their own start, such as m_records, not with a fresh scene.
class SimulationPage : public ShownMainWindowSuite<SimulationPage> {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in the base only returns from the base's SetUp, so it has
        // to be checked here. Without a display s_built stays null and the lines below would
        // dereference it.
        ShownMainWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The simulation mode, where the page belongs.
        Library::Instance().SetApplicationMode(1);
        // As the scene tree's "Simulation Property" row hands it over.
        s_built->window->ChangePropertyWidget({&Settings()}, false);
        QStackedLayout* stack = s_built->window->GetPropertyStack();
        // The cast gives null when a page of another type is on top of the stack, and the
        // assertion then ends the set-up.
        m_page = qobject_cast<SimulationPropertyWidget*>(stack->currentWidget());
        ASSERT_NE(m_page, nullptr);
        // Counted once the page is in place, so a test's first edit is expected at m_records + 1.
        m_records = Records();
        // Typing needs the focus, and the focus the active window.
        s_built->frame->activateWindow();
        // activateWindow only asks the window system. This sets Qt's own active window, and the
        // wait below confirms it.
        QApplication::setActiveWindow(s_built->frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(s_built->frame.get()));
        // isVisible is true only if all ancestors are shown too, so this proves the page is on
        // display before a test clicks into it.
        ASSERT_TRUE(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Time Step"))->isVisible());
    }

    // The editor of the row with the caption; rows in groups share captions,
    // so the first in page order.
    template <typename Editor>
    Editor* Row(const QString& caption) const
    {
        for (Editor* editor : m_page->findChildren<Editor*>()) {
            if (editor->label->text() == caption)
                return editor;
        }
        // Callers that use the result without a check rely on the caption matching exactly.
        return nullptr;
    }
    // Records up to the stack's current position: earlier tests of the suite
    // leave undone ones above it.
    static int Records() { return Library::Instance().FindPatternEditor()->GetCurrentStackPosition(); }
    // A reference to the live settings: a page edit can be read here at once, and a test can write
    // past the page.
    static SimulationProperties& Settings() { return Library::Instance().GetSimulationProperties(); }

    // Click into the field, type over it and confirm with Return.
    static void Type(QAbstractSpinBox* field, const QString& text)
    {
        auto* line = field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        QTest::mouseClick(line, Qt::LeftButton);
        // The click places the cursor, so the old text must be selected after it, or the keys
        // would be inserted into that text.
        line->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    SimulationPropertyWidget* m_page = nullptr;
    int m_records = 0;
};

TEST_F(SimulationPage, RowsCarryTheirRangesAndDecimals)
{
    // The tables below name only nine rows, so the count is what notices another row added or
    // dropped.
    EXPECT_EQ(m_page->GetEditors().size(), 21u);
    struct RealRow {
        const char* caption;
        double minimum;
        double maximum;
        int decimals;
    };
    // 3.4028234663852886e38 is the largest finite float. QDoubleSpinBox rounds its bounds to its
    // decimals, so a minimum of 1e-6 needs all six: with five it would become 0.
    const RealRow reals[] = {
        {"Time Step", 1e-6, 100.0, 6},
        {"CG Residual", 1e-6, 1.0, 6},
        {"Air Damping", 0.0, 3.4028234663852886e38, 1},
        {"Gravity", -3.4028234663852886e38, 3.4028234663852886e38, 2},
        {"Avoidance Stiffness", -1e9, 1e9, 6},
    };
    for (const RealRow& row : reals) {
        auto* editor = Row<Tandrel::TRDoubleSpinbox>(QLatin1String(row.caption));
        ASSERT_NE(editor, nullptr) << row.caption;
        EXPECT_DOUBLE_EQ(editor->doubleSpinBox->minimum(), row.minimum) << row.caption;
        EXPECT_DOUBLE_EQ(editor->doubleSpinBox->maximum(), row.maximum) << row.caption;
        EXPECT_EQ(editor->doubleSpinBox->decimals(), row.decimals) << row.caption;
    }
    struct CountRow {
        const char* caption;
        int minimum;
        int maximum;
    };
    const CountRow counts[] = {
        {"Number of Simulation", 1, 50},
        {"CG Iteration Count", 1, 200},
        {"Self Collision Iteration Count", 1, 10},
        {"Number Of CPU In Use", 1, 1000000},
    };
    for (const CountRow& row : counts) {
        auto* editor = Row<Tandrel::TRSpinbox>(QLatin1String(row.caption));
        ASSERT_NE(editor, nullptr) << row.caption;
        EXPECT_EQ(editor->spinBox->minimum(), row.minimum) << row.caption;
        EXPECT_EQ(editor->spinBox->maximum(), row.maximum) << row.caption;
    }
    // "Ground" starts collapsed, the detection groups open.
    EXPECT_FALSE(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Height"))->isVisible());
    EXPECT_TRUE(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Avoidance Stiffness"))->isVisible());
}

TEST_F(SimulationPage, ClampedValuesShowAtTheNextRefreshAndUndoRestores)
{
    const float timeStepBefore = Settings().GetTimeStep();
    auto* timeStep = Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Time Step"));
    // 0.0005 lies inside the field's range, which starts at 1e-6, so the field accepts it and the
    // model raises it to 0.001.
    Type(timeStep->doubleSpinBox, QStringLiteral("0.0005"));
    EXPECT_FLOAT_EQ(Settings().GetTimeStep(), 0.001f);
    EXPECT_EQ(Records(), m_records + 1);
    m_page->UpdateFromSelection(m_page->GetElements());
    EXPECT_EQ(timeStep->doubleSpinBox->text(), QStringLiteral("0.001000"));

    auto* iterations = Row<Tandrel::TRSpinbox>(QStringLiteral("Self Collision Iteration Count"));
    Type(iterations->spinBox, QStringLiteral("7"));
    EXPECT_EQ(Settings().GetSelfCollisionIterationCount(), 5u);
    // The field allows up to 10 and keeps the typed 7 while the model already holds 5. Only the
    // refresh below brings the two together.
    EXPECT_EQ(iterations->spinBox->value(), 7);
    EXPECT_EQ(Records(), m_records + 2);
    m_page->UpdateFromSelection(m_page->GetElements());
    EXPECT_EQ(iterations->spinBox->value(), 5);

    // Undo runs newest first: the first call takes back the iteration count, the second the time
    // step.
    Library::Instance().FindPatternEditor()->Undo();
    Library::Instance().FindPatternEditor()->Undo();
    EXPECT_FLOAT_EQ(Settings().GetTimeStep(), timeStepBefore);
}

TEST_F(SimulationPage, ZeroAirDampingIsWrittenWithoutAMessageAndGravityKeepsOnlyY)
{
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Air Damping"))->doubleSpinBox, QStringLiteral("0"));
    EXPECT_FLOAT_EQ(Settings().GetAirDamping(), 0.0f);
    EXPECT_EQ(Records(), m_records + 1);
    // Set directly in the model so that the edit has something to clear: typing -5000 turns x = 1
    // and z = 2 into 0. Had they been zero already, the checks would prove nothing.
    Settings().GetProperties().m_Gravity.x = 1.0f;
    Settings().GetProperties().m_Gravity.z = 2.0f;
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Gravity"))->doubleSpinBox, QStringLiteral("-5000"));
    EXPECT_FLOAT_EQ(Settings().GetProperties().m_Gravity.x, 0.0f);
    EXPECT_FLOAT_EQ(Settings().GetProperties().m_Gravity.y, -5000.0f);
    EXPECT_FLOAT_EQ(Settings().GetProperties().m_Gravity.z, 0.0f);
}

}  // namespace
