// The stress and strain map panel, in a main window built with its feature
// switched on (the product keeps it off): shown by its action, a view of the
// document's map settings that writes each change back at once, and the
// cloth's colours it turns in the 3D window.
#include <GL/glew.h>

#include "ShownMainWindowSuite.h"

#include "Dialog/DialogStretchingRatioDisplay.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/EditorGarment.h"
#include "TRWidget/TitleBar.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdlib>

using namespace Tandrel;

namespace {

// Must be in the switch list before the main window is built; SetUpTestSuite puts it there.
constexpr int kMapSwitch = 19;
// The display mode the cloth controller reports once Stress has been clicked with a cloth present.
constexpr int kStressMapMode = 5;

// Replaces a box's number as a user would. selectAll on a spin box leaves out the suffix, so the
// typed digits take the place of the old number and the unit stays behind them.
void TypeAndEnter(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    // The boxes take a value when it is entered, not at each keystroke.
    QTest::keyClick(box, Qt::Key_Return);
}

// The map settings live in the Library singleton and outlast a test, so each test's changes have
// to be undone in TearDown or the next one would not start from the defaults.
class StressMapPanel : public ShownMainWindowSuite<StressMapPanel> {
protected:
    static void SetUpTestSuite()
    {
        // Set before the base call, because that call builds the window and the list has to be
        // filled by then.
        TandrelLoom::SwitchedOnForTests() = {kMapSwitch};
        ShownMainWindowSuite::SetUpTestSuite();
        // Empties the whole list once the window stands, so that a suite run later in the same
        // process does not inherit the switch.
        TandrelLoom::SwitchedOnForTests().clear();
    }
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be asked for
        // here before the editor is touched.
        if (IsSkipped())
            return;
        // Taken by value before the test changes anything; TearDown assigns it back through the
        // same accessor.
        m_savedSettings = Library::Instance().GetMapDisplaySettings();
        Editor()->ClearAll();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown after a skipped SetUp too. Without this check the settings
        // would be overwritten by a copy that was never taken.
        if (!IsSkipped()) {
            // The panel can be missing when a test failed on exactly that. Hiding it lets the next
            // test find it closed, which the first test expects.
            if (Panel() != nullptr)
                Panel()->hide();
            Editor()->StartOverOperation();
            Editor()->ClearAll();
            Tandrel::Test::ReleaseEditorRecords(*Editor());
            Library::Instance().GetMapDisplaySettings() = m_savedSettings;
        }
        ShownMainWindowSuite::TearDown();
    }

    PatternEditor* Editor() const { return s_built->window->GetView2DWidget()->GetScene()->GetEditor(); }
    QtView3D* Scene3D() const { return m_widget->GetScene(); }
    QAction* Toggle() const
    {
        return s_built->window->findChild<QAction*>(QStringLiteral("actionStretching_Ratio_Display_Option"));
    }
    // Only a panel parented directly to the main window counts; one nested deeper gives null.
    DialogStretchingRatioDisplay* Panel() const
    {
        return s_built->window->findChild<DialogStretchingRatioDisplay*>(QStringLiteral("DialogStretchingRatioDisplay"),
                                                                         Qt::FindDirectChildrenOnly);
    }
    // The panel shown through its action.
    DialogStretchingRatioDisplay* ShowPanel()
    {
        QAction* toggle = Toggle();
        if (toggle == nullptr || Panel() == nullptr)
            return nullptr;
        // setChecked signals only a real change. The action can still be checked after the panel
        // was hidden by other means, so it is unchecked first to make sure the second call is a
        // change.
        toggle->setChecked(false);
        toggle->setChecked(true);
        if (!QTest::qWaitForWindowExposed(Panel()))
            return nullptr;
        return Panel();
    }
    // Two 200 mm squares made into a cloth.
    ClothController* MakeCloth()
    {
        // The squares leave a gap of 100 mm, from x = 200 to x = 300, so they do not touch.
        Editor()->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 200), vec2(0, 200)}, {0, 0, 0, 0});
        Editor()->CreateDrawnPattern({vec2(300, 0), vec2(500, 0), vec2(500, 200), vec2(300, 200)}, {0, 0, 0, 0});
        Library::Instance().Synchronize(true, false);
        return Library::Instance().GetClothController();
    }

    MapDisplaySettings m_savedSettings;
};

TEST_F(StressMapPanel, ItsActionShowsItWithTheDefaultsAndFollowsItsVisibility)
{
    QAction* toggle = Toggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("Stress/Strain Map Preference"));
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->isVisible());
    DialogStretchingRatioDisplay* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isModal());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Stress/Strain Map Preference"));
    EXPECT_EQ(panel->size(), QSize(261, 332));
    EXPECT_TRUE(panel->radioButtonFit->isChecked());
    EXPECT_EQ(panel->doubleSpinBoxMin->text(), QStringLiteral("100.00 %"));
    EXPECT_EQ(panel->doubleSpinBoxMax->text(), QStringLiteral("120.00 %"));
    // The unit group is disabled while Fit is chosen; the stress test sees it enabled.
    EXPECT_FALSE(panel->groupBox_3->isEnabled());
    EXPECT_TRUE(panel->radioButton_kPa->isChecked());
    EXPECT_TRUE(panel->checkBoxWeftStretching->isChecked());
    EXPECT_TRUE(panel->checkBoxWarpStretching->isChecked());
    EXPECT_TRUE(panel->checkBoxShearing->isChecked());

    // Closed by its title bar, it is hidden, and the menus say so.
    auto* bar = qobject_cast<TitleBar*>(panel->layout()->menuBar());
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->GetCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    // The action's tick is read after a menu update, which brings it in line with the panel's
    // visibility.
    s_built->window->UpdateMenu();
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_NE(ShowPanel(), nullptr);
    s_built->window->UpdateMenu();
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(StressMapPanel, StressOnAClothShowsPressuresInTheChosenUnitAndKeepsMinBelowMax)
{
    // The cloth has to exist before Stress is clicked, since without one the panel puts the old
    // type back.
    ClothController* cloth = MakeCloth();
    ASSERT_NE(cloth, nullptr);
    DialogStretchingRatioDisplay* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->radioButtonStress, Qt::LeftButton);
    // A reference to the live settings, so the checks below see each change the panel writes.
    MapDisplaySettings& map = Library::Instance().GetMapDisplaySettings();
    EXPECT_EQ(map.m_mapKind, 0);
    EXPECT_EQ(Library::Instance().GetClothController()->GetDisplayMode(), kStressMapMode);
    EXPECT_TRUE(panel->radioButtonStress->isChecked());
    EXPECT_TRUE(panel->groupBox_3->isEnabled());
    EXPECT_EQ(panel->doubleSpinBoxMin->text(), QStringLiteral("0.00 kPa"));
    EXPECT_EQ(panel->doubleSpinBoxMax->text(), QStringLiteral("100.00 kPa"));

    // The unit changes the display only. At 0.098 kPa to 1 gf/cm2, 100 kPa reads 100 / 0.098 =
    // 1020.41, while the stored maximum stays 100.
    QTest::mouseClick(panel->radioButton_gfcm2, Qt::LeftButton);
    EXPECT_EQ(panel->doubleSpinBoxMin->text(), QStringLiteral("0.00 gf/cm2"));
    EXPECT_EQ(panel->doubleSpinBoxMax->text(), QStringLiteral("1020.41 gf/cm2"));
    EXPECT_FLOAT_EQ(map.m_mapStressMax, 100.0f);

    // The text is typed and shown in gf/cm2, but the stored value is in kPa: 1100 is held at 99
    // kPa, which reads 99 / 0.098 = 1010.20.
    struct Case {
        const char* typed;
        float storedMin;
        const char* shown;
    };
    // 500 gf/cm2 is 49 kPa; 1100 gf/cm2 (107.8 kPa) is over the maximum and
    // stops 1 kPa under it.
    const Case cases[] = {{"500", 49.0f, "500.00 gf/cm2"}, {"1100", 99.0f, "1010.20 gf/cm2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndEnter(panel->doubleSpinBoxMin, QString::fromLatin1(c.typed));
        EXPECT_NEAR(map.m_mapStressMin, c.storedMin, 1e-3f);
        EXPECT_EQ(panel->doubleSpinBoxMin->text(), QLatin1String(c.shown));
    }
}

TEST_F(StressMapPanel, StrainKeepsMinAPointUnderMaxAndTypeClicksWithoutAClothPutTheTypeBack)
{
    DialogStretchingRatioDisplay* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    // No cloth: the 3D window refuses the map and the panel shows Fit again.
    QTest::mouseClick(panel->radioButtonStrain, Qt::LeftButton);
    EXPECT_TRUE(panel->radioButtonFit->isChecked());
    // The refused click leaves the stored type as it was, not just the buttons.
    EXPECT_EQ(Library::Instance().GetMapDisplaySettings().m_mapKind, 2);

    // The same after the cloth it had was taken away while it was open.
    ASSERT_NE(MakeCloth(), nullptr);
    QTest::mouseClick(panel->radioButtonStrain, Qt::LeftButton);
    EXPECT_TRUE(panel->radioButtonStrain->isChecked());
    // The settings still say Strain when the cloth goes, so the refused Stress click below returns
    // to Strain. The panel goes back to the previous type, not to a fixed default.
    Editor()->ClearAll();
    Library::Instance().Synchronize(true, false);
    QTest::mouseClick(panel->radioButtonStress, Qt::LeftButton);
    EXPECT_TRUE(panel->radioButtonStrain->isChecked());

    MapDisplaySettings& map = Library::Instance().GetMapDisplaySettings();
    // Fixes the ceiling first: 130 is then above 120 and stops one point under it, at 119 %,
    // stored as the ratio 1.19.
    TypeAndEnter(panel->doubleSpinBoxMax, QStringLiteral("120"));
    TypeAndEnter(panel->doubleSpinBoxMin, QStringLiteral("130"));
    EXPECT_EQ(panel->doubleSpinBoxMin->text(), QStringLiteral("119.00 %"));
    EXPECT_NEAR(map.m_mapStrainMin, 1.19f, 1e-6f);
    // The same rule from the other side: 100 is below the minimum of 119, and the box ends one
    // point above it, at 120.
    TypeAndEnter(panel->doubleSpinBoxMax, QStringLiteral("100"));
    EXPECT_EQ(panel->doubleSpinBoxMax->text(), QStringLiteral("120.00 %"));
    EXPECT_NEAR(map.m_mapStrainMax, 1.20f, 1e-6f);
}

TEST_F(StressMapPanel, ADirectionTickChangesOnlyItsFlagAndAsksARedraw)
{
    DialogStretchingRatioDisplay* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    // A copy, unlike the reference taken after the click; with two references the comparisons
    // would always hold.
    const MapDisplaySettings before = Library::Instance().GetMapDisplaySettings();
    // Must listen before the click. The scene emits this signal from the event loop, hence the
    // wait further down.
    QSignalSpy redraws(Scene3D(), &QGraphicsScene::changed);
    // On the box's mark: the laid-out box is wider than its text.
    QTest::mouseClick(panel->checkBoxWeftStretching, Qt::LeftButton, {},
                      QPoint(8, panel->checkBoxWeftStretching->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&redraws] { return !redraws.isEmpty(); }));
    const MapDisplaySettings& after = Library::Instance().GetMapDisplaySettings();
    EXPECT_FALSE(after.m_mapWeft);
    EXPECT_TRUE(after.m_mapWarp);
    EXPECT_TRUE(after.m_mapShearing);
    EXPECT_EQ(after.m_mapKind, before.m_mapKind);
    EXPECT_EQ(after.m_mapStrainMin, before.m_mapStrainMin);
    EXPECT_EQ(after.m_mapStrainMax, before.m_mapStrainMax);
}

// Min above Max in the settings, far out of the boxes' range: shown clamped.
TEST_F(StressMapPanel, SettingsOutsideTheBoxesAreShownClamped)
{
    // Written straight into the settings before the panel is shown, so the boxes have to pick the
    // values up on showing.
    MapDisplaySettings& map = Library::Instance().GetMapDisplaySettings();
    map.m_mapStrainMin = 1e9f;
    map.m_mapStrainMax = -1e9f;
    DialogStretchingRatioDisplay* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    // Each box clamps to its own range of -2000 to 2000. The rule that keeps Min under Max is not
    // applied to loaded values, so Min stays above Max here.
    EXPECT_DOUBLE_EQ(panel->doubleSpinBoxMin->value(), 2000.0);
    EXPECT_DOUBLE_EQ(panel->doubleSpinBoxMax->value(), -2000.0);
}

// What the user sees: the cloth takes the stress map's colours at once.
TEST_F(StressMapPanel, StressTurnsTheClothsColourInTheThreeDWindow)
{
    ClothController* cloth = MakeCloth();
    ASSERT_NE(cloth, nullptr);
    DialogStretchingRatioDisplay* panel = ShowPanel();
    ASSERT_NE(panel, nullptr);
    Pattern* piece = Editor()->CollectPatterns().at(0);
    // Also keeps the average below from dividing by zero.
    ASSERT_FALSE(piece->GetPositions3D().empty());
    vec3 centre;
    for (const vec3& p : piece->GetPositions3D())
        centre = centre + p;
    // The mean of a square piece's points lies near its middle, well away from the edges, so the
    // probed pixel falls on cloth.
    centre = centre * (1.0f / static_cast<float>(piece->GetPositions3D().size()));
    Camera* camera = Scene3D()->GetCamera();
    ASSERT_NE(camera, nullptr);
    const vec2 window = camera->WorldToWindow(centre);
    // The camera counts window y from the bottom and Qt from the top, so y is flipped: in a window
    // 600 high, 150 becomes 450.
    const QPoint probe(static_cast<int>(window.x), m_widget->height() - static_cast<int>(window.y));
    ASSERT_TRUE(QRect(QPoint(), m_widget->size()).contains(probe));
    // Both pictures are read at the same pixel, so the camera must not move between the two calls.
    const auto grab = [&] {
        m_widget->update();
        QCoreApplication::processEvents();
        return QColor(m_widget->grab().toImage().pixel(probe));
    };
    // The baseline has to be taken before the click that turns the map on.
    const QColor plain = grab();
    QTest::mouseClick(panel->radioButtonStress, Qt::LeftButton);
    const QColor mapped = grab();
    // Sums the change over the three channels: from (200, 200, 200) to (60, 200, 90) it is 140 + 0
    // + 110 = 250, far over 24.
    EXPECT_GT(std::abs(mapped.red() - plain.red()) + std::abs(mapped.green() - plain.green()) +
                  std::abs(mapped.blue() - plain.blue()),
              24)
        << qPrintable(plain.name()) << " " << qPrintable(mapped.name());
    // An unstretched cloth is at the green end of the map.
    EXPECT_GT(mapped.green(), mapped.red() + 30) << qPrintable(mapped.name());
    EXPECT_GT(mapped.green(), mapped.blue() + 30) << qPrintable(mapped.name());
}

}  // namespace
