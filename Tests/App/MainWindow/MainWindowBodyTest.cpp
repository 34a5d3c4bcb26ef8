// The main window's body: multisampling, the view windows' tool bars, the
// commands the body wires, and the commands it leaves out.
#include <GL/glew.h>

#include "ActionConnection.h"
#include "DummyMainFrame.h"
#include "MainWindowFixture.h"
#include "ViewHost/QtView3D.h"
#include "SelectTreeCtrl.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/Library.h"
#include "TRWidget/TRToolBar.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QMenu>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Each test builds a fresh main window inside a frame and reads its state through FindAction,
// findChild and the view widgets. The settings folder is declared before the window, so it is in
// place while the window is built and outlasts it. Library::Instance() is shared by the whole
// process and keeps its values from one window to the next: the sample test therefore sets its
// count before each build, and the dock test gives back the mode it changes.
TEST(MainWindowBodySamples, TheStoredIndexChoosesTheSampleBuffers)
{
    struct Case {
        int index;
        int samples;
        bool alpha;
    };
    for (const Case& c : {Case{0, 0, false}, Case{3, 8, true}}) {
        ScopedSettingsFolder settings;
        // A known start value: index 0 must leave the 1 standing, index 3 must replace it with 8.
        Tandrel::Library::Instance().SetSampleCount(1);
        {
            // The block ends the QSettings object, which writes its values out, before the window
            // is built.
            QSettings stored = OpenProgramSettings("Graphic Option");
            stored.setValue("registryVersion", 1);
            stored.setValue("samples", c.index);
        }
        WindowInFrame<> built;
        const QSurfaceFormat requested = built.window->GetView3DWidget()->format();
        // QSurfaceFormat reports -1 samples when none were asked for, so -1 and 0 both count as no
        // multisampling.
        EXPECT_EQ(std::max(requested.samples(), 0), c.samples) << c.index;
        EXPECT_EQ(requested.alphaBufferSize() > 0, c.alpha) << c.index;
        // Without multisampling the Library keeps the count it had.
        EXPECT_EQ(Tandrel::Library::Instance().GetSampleCount(), c.index > 0 ? 8u : 1u) << c.index;
    }
}

TEST(MainWindowBodyToolBars, EighteenToolBarsWithTheirTitlesWindowsModesAndToggles)
{
    // The mode is compared with the bar's m_mode. A null toggle marks a bar for which no show or
    // hide action is checked.
    struct Row {
        const char* title;
        const char* name;
        const char* window;
        int mode;
        const char* toggle;
    };
    // A switched-off feature's tool bar belongs to no mode (-1): it is never shown.
    const Row rows[] = {
        {"Avatar ToolBar", "Avatar ToolBar", "dummyWin1", 1, "action_ToolBarAvatar"},
        {"Simulation ToolBar", "Simulation ToolBar", "dummyWin1", 1, "action_ToolBarSimulation"},
        {"Pattern Select ToolBar", "Pattern Select ToolBar", "dummyWin1", 1, "action_ToolBar3DPatternSelect"},
        {"Cloth ToolBar", "Cloth ToolBar", "dummyWin1", 1, "action_ToolBar3DCloth"},
        {"3D Pattern Edit ToolBar", "3D Pattern Edit ToolBar", "dummyWin1", -1, "action_ToolBar3DPatternEdit"},
        {"Seam Line Edit ToolBar", "Seam Line Edit ToolBar", "dummyWin1", -1, "action_ToolBar3DSeam"},
        {"Fabric Edit ToolBar", "Fabric Edit ToolBar", "dummyWin1", 1, "action_ToolBar3DFabric"},
        {"Pattern Sync ToolBar", "Pattern Sync ToolBar", "dummyWin2", 1, "action_ToolBarSync"},
        {"Pattern Edit ToolBar", "Pattern Edit ToolBar", "dummyWin2", 1, "action_ToolBar2DPatternEdit"},
        {"Line Edit ToolBar", "Line Edit ToolBar", "dummyWin2", 1, "action_ToolBar2DLineEdit"},
        {"Pattern Create ToolBar", "Pattern Create ToolBar", "dummyWin2", 1, "action_ToolBar2DPatternCreate"},
        {"Seam Line ToolBar", "Seam Line ToolBar", "dummyWin2", 1, "action_ToolBar2DSeam"},
        {"Fabric ToolBar", "Fabric ToolBar", "dummyWin2", 1, "action_ToolBar2DFabric"},
        {"Stitch ToolBar", "Stitch ToolBar", "dummyWin2", -1, "action_ToolBar2DStitch"},
        {"SKetch ToolBar", "Sketch ToolBar", "dummyWin1", 2, "action_ToolBarSketch"},
        {"Measure ToolBar", "Measure ToolBar", "dummyWin1", -1, nullptr},
        {"Capture ToolBar", "Capture ToolBar", "dummyWin1", -1, nullptr},
        {"Sublayer ToolBar", "Sublayer ToolBar", "dummyWin2", -1, nullptr},
    };
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    // A child widget counts as visible only when its ancestors are shown too, so the isVisible()
    // checks below need the frame on screen.
    built.frame->show();
    // Together with the lookup by name below, the count makes an extra tool bar fail as well as a
    // lost one.
    ASSERT_EQ(window->findChildren<Tandrel::TRToolBar*>().size(), std::size(rows));
    int toggles = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Found by object name, which can differ from the title: the bar named "Sketch ToolBar" is
        // titled "SKetch ToolBar".
        auto* toolBar = window->findChild<Tandrel::TRToolBar*>(row.name);
        ASSERT_NE(toolBar, nullptr);
        EXPECT_EQ(toolBar->windowTitle(), row.title);
        EXPECT_EQ(toolBar->parent()->objectName(), row.window);
        // The area is known to the QMainWindow that holds the bar, here one of the two dummy
        // windows and not the main window itself.
        auto* holder = qobject_cast<QMainWindow*>(toolBar->parentWidget());
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->toolBarArea(toolBar), Qt::TopToolBarArea);
        EXPECT_EQ(toolBar->m_mode, row.mode);
        if (!row.toggle)
            continue;
        QAction* toggle = window->FindAction(row.toggle);
        if (!toggle)
            continue;  // a switched-off feature took its toggle with it
        ++toggles;
        // An action that is not checkable sends no toggled signal, so the changes below would not
        // reach the tool bar.
        toggle->setCheckable(true);
        toggle->setChecked(true);
        // Shown by hand because the action may have been checked already, in which case
        // setChecked(true) changes nothing. The uncheck that follows then has a visible bar to
        // hide.
        toolBar->show();
        toggle->setChecked(false);
        EXPECT_FALSE(toolBar->isVisible());
        // The user's own choice is what the tool bar remembers.
        EXPECT_FALSE(toolBar->m_shown);
        toggle->setChecked(true);
        EXPECT_TRUE(toolBar->isVisible());
        EXPECT_TRUE(toolBar->m_shown);
    }
    // Missing toggles are skipped above, so this bound keeps the test from passing with nothing
    // checked. Fifteen rows name a toggle; at most five may be absent.
    EXPECT_GE(toggles, 10);
    // The sketch tool bar leads the 3D window's first line; a break starts the second.
    auto* dummyWin1 = window->GetDummyWindow(1);
    auto* sketch = window->findChild<Tandrel::TRToolBar*>("Sketch ToolBar");
    auto* simulation = window->findChild<Tandrel::TRToolBar*>("Simulation ToolBar");
    auto* patternEdit = window->findChild<Tandrel::TRToolBar*>("3D Pattern Edit ToolBar");
    // toolBarBreak() tells whether a break stands directly before the given bar: none before the
    // simulation bar, one before the pattern edit bar.
    EXPECT_FALSE(dummyWin1->toolBarBreak(simulation));
    EXPECT_TRUE(dummyWin1->toolBarBreak(patternEdit));
    EXPECT_LE(sketch->geometry().left(), simulation->geometry().left());
}

// A main window that counts its delete command instead of running it, so the test sees the call
// and the base class's deletion does not take place.
class DeleteProbe : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    void OnDelete() override { ++deletes; }
    int deletes = 0;
};

TEST(MainWindowBodyCommands, DeleteRunsTheWindowsDeleteAndTheMeasureDeletions)
{
    ScopedSettingsFolder settings;
    WindowInFrame<DeleteProbe> built;
    DeleteProbe* window = built.window;
    QAction* deleteAction = window->FindAction("actionDelete");
    ASSERT_NE(deleteAction, nullptr);
    // Goes through the action's real connections, so a delete command that is not wired leaves the
    // count at 0.
    deleteAction->trigger();
    EXPECT_EQ(window->deletes, 1);
    // The window's own delete first, then the measure deletions.
    QObject* host3D = window->GetView3DWidget()->GetScene();
    // The 3D scene stands twice because two connections lead to it. Qt calls slots in the order
    // they were connected, so the order of this list is the order of the deletions.
    const QList<QObject*> expected{window, host3D, host3D, window->GetMeasureTree()};
    // The full list is compared: a lost, added or reordered receiver fails, even when the count of
    // deletes above is right.
    EXPECT_EQ(ActionConnection::LiveReceivers(*deleteAction), expected);
}

TEST(MainWindowBodyCommands, ConverterImportsAndWindowSwitchingDoNotExist)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    // The commands have to be absent altogether; an action merely hidden or disabled would still
    // be found by its name.
    for (const char* name : {"actionGerber", "actionLectra", "actionOptitex", "actionSwitching_Window"})
        EXPECT_EQ(built.window->FindAction(name), nullptr) << name;
}

TEST(MainWindowBodyDocks, TheHostDocksStandEmptyWhereTheyBelong)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    built.frame->show();
    // Lets the pending show and layout events run, so that the width and visibility read below are
    // settled.
    QApplication::processEvents();

    auto* library = window->findChild<QDockWidget*>("Library");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->width(), 271);
    EXPECT_TRUE(library->isVisible());
    EXPECT_EQ(window->dockWidgetArea(library), Qt::LeftDockWidgetArea);
    EXPECT_NE(window->FindAction("action_Library"), nullptr);

    auto* sketchList = window->findChild<QDockWidget*>("WindowSketchList");
    ASSERT_NE(sketchList, nullptr);
    EXPECT_FALSE(sketchList->isVisible());
    EXPECT_EQ(sketchList->windowTitle(), "Spec Sheet");
    // findChild() reaches layouts as well as widgets, since a QLayout is a QObject in the same
    // tree.
    EXPECT_NE(sketchList->findChild<QGridLayout*>("gridLayout_5"), nullptr);
    QAction* sketchAction = window->FindAction("action_WindowSketchList");
    ASSERT_NE(sketchAction, nullptr);
    // The entry starts unchecked to match its hidden dock, which also makes the setChecked(true)
    // below a real change that sends a signal.
    EXPECT_FALSE(sketchAction->isChecked());
    // The sheet opens from its entry in sketch mode (elsewhere the entry
    // says "SPEC mode only.").
    Tandrel::Library& modes = Tandrel::Library::Instance();
    // Kept to be given back, as the mode belongs to the shared Library and not to this window.
    const int mode = modes.GetApplicationMode();
    // Has to come before the entry is checked, because the mode decides whether the sheet opens.
    modes.SetApplicationMode(2);
    sketchAction->setChecked(true);
    EXPECT_TRUE(sketchList->isVisible());
    // No ASSERT stands between the change and this line: a failing one would return early and
    // leave mode 2 to the tests that follow.
    modes.SetApplicationMode(mode);

    auto* animation = window->findChild<QDockWidget*>("animationEditor");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->minimumHeight(), 150);
    EXPECT_FALSE(animation->isVisible());
    EXPECT_EQ(window->dockWidgetArea(animation), Qt::BottomDockWidgetArea);
    QAction* animationAction = window->FindAction("actionAnimation_Editor");
    ASSERT_NE(animationAction, nullptr);
    // The mode has been given back by now, so this dock is opened without the sketch mode that the
    // sheet needed.
    animationAction->setChecked(true);
    EXPECT_TRUE(animation->isVisible());
}

}  // namespace
