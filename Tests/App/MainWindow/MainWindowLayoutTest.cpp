// The window's arrangement across mode switches, closes and restarts: tool
// bars by mode, per-mode dock layouts and parked docks, the "Status" entries,
// the default layout, and what damaged entries do.
#include <GL/glew.h>

#include "DummyMainFrame.h"
#include "MainWindowFixture.h"
#include "Support/ScopedTempRoot.h"

#include "Common/FolderContents.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRDocking/TRDockingButton.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"
#include "TRWidget/TRToolBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Tandrel::Library;
using Tandrel::TRToolBar;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// A window whose save question is answered by the test.
class AnsweringWindow : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    // Replaces the question with a fixed answer and counts the calls, so a test can decide how a
    // close goes on and prove how often the user was asked.
    int AskToSaveGarment() override
    {
        ++questions;
        return answer;
    }
    // 0 lets the close go through and 2 cancels it. Restart() relies on the default of 0, and a
    // rebuilt window starts with 0 again.
    int answer = 0;
    int questions = 0;
};

using Built = WindowInFrame<AnsweringWindow>;

// Each test runs a real window on its own settings folder and its own temporary folder. Start()
// has already run when the test body begins, so the window is shown in mode 1.
class MainWindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library::Instance().SetApplicationMode(1);
        Start();
    }
    void TearDown() override
    {
        // The window goes first, while the settings and temporary folders it uses still exist.
        built.reset();
        // The mode lives in a process-wide library object, so a test that switched it would
        // otherwise pass its mode on to the next one.
        Library::Instance().SetApplicationMode(1);
    }
    // A start as the program makes it: build, restore "Status", show.
    void Start()
    {
        // A restart can follow a mode switch. The mode is set before the build because the tool
        // bars follow the mode the window starts in.
        Library::Instance().SetApplicationMode(1);
        built = std::make_unique<Built>();
        window = built->window;
        built->frame->RestoreWindowState();
        built->frame->show();
        // Showing and docking post events. They are handled here so that visibility and geometry
        // are settled before a test reads them.
        QApplication::processEvents();
    }
    // A restart: the window closes (the user's close), goes, and is built again.
    void Restart()
    {
        // The close has to come before the destruction, because the close handling writes the
        // "Status" entries that the next Start() restores. Dock and tool bar pointers taken before
        // a restart are dead afterwards and must be looked up again.
        Close();
        built.reset();
        Start();
    }
    // Returns whether the window agreed to close. A close event starts out accepted, so false
    // means the handler refused it. sendEvent() runs the handler before it returns, and sending
    // the event does not itself hide the window as QWidget::close() would.
    bool Close()
    {
        QCloseEvent close;
        QApplication::sendEvent(window, &close);
        return close.isAccepted();
    }
    TRToolBar* ToolBar(const char* name) const { return window->findChild<TRToolBar*>(name); }
    Tandrel::TRDockWidget* Dock(const char* name) const { return window->findChild<Tandrel::TRDockWidget*>(name); }
    static bool HasButtonFor(Tandrel::TRDockingBar* bar, const QWidget* dock)
    {
        // A widget that is not a TRDockWidget gives null here and so matches no button. Buttons
        // are matched by title alone, without regard to case.
        const Tandrel::TRDockWidget* side = qobject_cast<const Tandrel::TRDockWidget*>(dock);
        for (auto* button : bar->GetButtons()) {
            if (side && button->GetText().compare(side->GetTitle(), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    // Emits the title bar's own signal, so the parking is done by whatever is connected to it.
    // Tests process events afterwards before they look at the bar.
    void Collapse(Tandrel::TRDockWidget* dock) { emit dock->m_titleBar->HideDockWidget(); }

    // Members are destroyed in reverse order, so both folders outlive the window even without
    // TearDown().
    ScopedSettingsFolder settings;
    Tandrel::Test::ScopedTempRoot tempRoot;
    std::unique_ptr<Built> built;
    // Borrowed from built. It dangles after built.reset() until Start() sets it again.
    AnsweringWindow* window = nullptr;
};

TEST_F(MainWindowLayout, ModeZeroHidesEveryViewToolBarAndModeTwoOnlyTheSketchOne)
{
    TRToolBar* sketch = ToolBar("Sketch ToolBar");
    TRToolBar* simulation = ToolBar("Simulation ToolBar");
    ASSERT_NE(sketch, nullptr);
    // Set directly, so that the mode 2 check below depends on a known remembered value and not on
    // the start.
    sketch->m_shown = true;
    window->ShowToolBarsOfMode(0);
    for (TRToolBar* toolBar : window->findChildren<TRToolBar*>())
        EXPECT_FALSE(toolBar->isVisible()) << toolBar->objectName().toStdString();
    // The remembered visibility is the user's, not the mode's.
    EXPECT_TRUE(simulation->m_shown);

    // A tool bar shows when it belongs to the mode and its remembered flag is set. The sketch bar
    // meets both conditions, while the simulation bar has its flag set but belongs to another
    // mode.
    window->ShowToolBarsOfMode(2);
    EXPECT_TRUE(sketch->isVisible());
    EXPECT_FALSE(simulation->isVisible());
    sketch->m_shown = false;
    window->ShowToolBarsOfMode(2);
    EXPECT_FALSE(sketch->isVisible());

    // A tool bar the user hid stays hidden when its mode comes back.
    window->ShowToolBarsOfMode(1);
    EXPECT_TRUE(simulation->isVisible());
    // Hiding the bar while its own mode is active counts as the user's choice and clears m_shown,
    // unlike the hiding done by a mode switch. The trip through mode 0 and back must therefore
    // leave it hidden, while the cloth bar returns.
    simulation->hide();
    window->ShowToolBarsOfMode(0);
    window->ShowToolBarsOfMode(1);
    EXPECT_FALSE(simulation->isVisible());
    EXPECT_TRUE(ToolBar("Cloth ToolBar")->isVisible());
}

TEST_F(MainWindowLayout, RestoringALayoutLeavesTheRememberedVisibilityAlone)
{
    TRToolBar* cloth = ToolBar("Cloth ToolBar");
    // Saved while the cloth tool bar is visible, so the stored layout disagrees with the choice
    // made below.
    window->SaveModeLayout(1);
    ASSERT_TRUE(window->HasModeLayout(1));
    cloth->hide();  // the user's choice, remembered
    ASSERT_FALSE(cloth->m_shown);
    window->RestoreModeLayout(1);
    // Layouts are kept per mode: saving and restoring mode 1 must not create one for mode 0.
    EXPECT_FALSE(window->HasModeLayout(0));
    // The layout showed it again, but the user's choice is still hidden.
    EXPECT_FALSE(cloth->m_shown);
}

TEST_F(MainWindowLayout, ACollapsedDockLeavesItsBarInAnotherModeAndComesBack)
{
    Tandrel::TRDockWidget* property = window->GetPropertyDock();
    Tandrel::TRDockingBar* right = window->GetDockingBar(false);
    // The bar that takes a parked dock follows the dock's area, so the right area is a
    // precondition for looking at the right bar.
    ASSERT_EQ(window->dockWidgetArea(property), Qt::RightDockWidgetArea);
    ASSERT_EQ(property->m_titleBar->m_dockingBar, right);
    Collapse(property);
    QApplication::processEvents();
    EXPECT_TRUE(HasButtonFor(right, property));
    EXPECT_FALSE(property->isVisible());

    window->OnChangeToAnimationMode();
    QApplication::processEvents();
    // Parking belongs to the mode it was done in. The dock was parked in mode 1, so its button
    // leaves the bar here and returns with the simulation mode.
    EXPECT_FALSE(HasButtonFor(right, property));

    window->OnChangeToSimulationMode();
    QApplication::processEvents();
    EXPECT_TRUE(HasButtonFor(right, property));
    EXPECT_FALSE(property->isVisible());
}

// The check reads the store alone: no window.
TEST(MainWindowLayoutStore, StoredLayoutsNeedBothGroups)
{
    ScopedSettingsFolder settings;
    QSettings status = OpenProgramSettings("Status");
    status.setValue("DockWidget/1", QByteArray("x"));
    // With only the DockWidget group present the answer is no; the MainDockWidget entry below
    // completes the pair.
    EXPECT_FALSE(TandrelLoom::HasStoredModeLayouts(status));
    status.setValue("MainDockWidget/1", QByteArray("y"));
    EXPECT_TRUE(TandrelLoom::HasStoredModeLayouts(status));
}

TEST_F(MainWindowLayout, AfterStartTheLeftDocksStandBesideTheLeftBar)
{
    Tandrel::TRDockingBar* left = window->GetDockingBar(true);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->objectName(), "leftDockingBar");
    EXPECT_EQ(window->GetDockingBar(false)->objectName(), "rightDockingBar");
    EXPECT_EQ(window->dockWidgetArea(left), Qt::LeftDockWidgetArea);
    Tandrel::TRDockWidget* library = Dock("Library");
    Tandrel::TRDockWidget* sketchList = Dock("WindowSketchList");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(window->dockWidgetArea(library), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(library->isVisible());
    EXPECT_FALSE(sketchList->isVisible());
    EXPECT_FALSE(window->findChild<QDockWidget*>("animationEditor")->isVisible());
    // The bar shows once it holds a button; it stands at the outer edge.
    left->show();
    QApplication::processEvents();
    // QRect::right() is x + width - 1, so neighbours pass the strict comparison: a bar at x 0 with
    // width 30 has right() 29, and a dock beside it starts at 30 or later.
    EXPECT_LT(left->geometry().right(), library->geometry().left());
    EXPECT_EQ(library->m_titleBar->m_dockingBar, left);

    // A dock moved to the right parks on the right bar.
    window->addDockWidget(Qt::RightDockWidgetArea, library);
    // The title bar's docking bar is checked only after the events of the move have been handled.
    QApplication::processEvents();
    EXPECT_EQ(library->m_titleBar->m_dockingBar, window->GetDockingBar(false));
    Collapse(library);
    QApplication::processEvents();
    EXPECT_TRUE(HasButtonFor(window->GetDockingBar(false), library));
    EXPECT_FALSE(HasButtonFor(left, library));
}

TEST_F(MainWindowLayout, ClosingWritesTheStatusEntriesAndEmptiesTheTemporaryFolderButBugReports)
{
    const QString temp = Tandrel::GetTempFolderPath();
    ASSERT_TRUE(QDir().mkpath(temp + "work/inner"));
    // The unnamed QFile creates the file and closes it at the end of the statement, so no handle
    // is open when the folder is emptied.
    QFile(temp + "work/inner/a.tmp").open(QIODevice::WriteOnly);
    QFile(temp + "BugReport_20261214.txt").open(QIODevice::WriteOnly);
    QFile(temp + "scratch.bin").open(QIODevice::WriteOnly);

    window->answer = 0;
    EXPECT_TRUE(Close());
    EXPECT_EQ(window->questions, 1);
    EXPECT_EQ(built->quitRecorder.quits, 1);
    // Opened after the close, to read what the close wrote. Only the presence of the keys is
    // checked here; the restart test checks values.
    QSettings status = OpenProgramSettings("Status");
    for (const char* key : {"3DwindowMaximized", "2DwindowMaximized", "3DwindowNormalGeometry",
                            "2DwindowNormalGeometry", "3DDummyWindowState", "2DDummyWindowState", "screenNumber",
                            "DockWidget/1", "MainDockWidget/1", "Docking/PROPERTYEDITOR"})
        EXPECT_TRUE(status.contains(key)) << key;
    for (TRToolBar* toolBar : window->findChildren<TRToolBar*>())
        EXPECT_TRUE(status.contains(toolBar->objectName())) << toolBar->objectName().toStdString();
    // The nested work folder and scratch.bin are gone, so the emptying is recursive and spares
    // just the bug report.
    EXPECT_EQ(Tandrel::Test::ScopedTempRoot::Entries(), QStringList{"BugReport_20261214.txt"});
}

TEST_F(MainWindowLayout, CancelKeepsTheWindowOpenAndTheTemporaryFolderUntouched)
{
    const QString temp = Tandrel::GetTempFolderPath();
    QFile(temp + "scratch.bin").open(QIODevice::WriteOnly);
    window->answer = 2;
    EXPECT_FALSE(Close());
    EXPECT_EQ(built->quitRecorder.quits, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFile::exists(temp + "scratch.bin"));
    // The arrangement is stored even when the close is cancelled; only the quit and the emptying
    // of the folder depend on the answer.
    QSettings status = OpenProgramSettings("Status");
    EXPECT_TRUE(status.contains("3DDummyWindowState"));
    EXPECT_TRUE(status.contains("Simulation ToolBar"));
}

TEST_F(MainWindowLayout, TheDefaultLayoutIsCapturedOnceAndTheWindowMenuBringsItBack)
{
    QSettings status = OpenProgramSettings("Status");
    // The first start in SetUp() has already made the capture.
    ASSERT_TRUE(status.value("DefaultLayout/IsSaveDefaultLayout").toBool());
    const QByteArray captured = status.value("DefaultLayout/DefaultState").toByteArray();
    ASSERT_FALSE(captured.isEmpty());
    Tandrel::TRDockWidget* property = window->GetPropertyDock();
    // Moves the dock before the restart, so that a second capture would store a different state
    // and fail the comparison below.
    window->addDockWidget(Qt::LeftDockWidgetArea, property);
    QApplication::processEvents();

    // A second window does not capture again.
    Restart();
    QSettings again = OpenProgramSettings("Status");
    EXPECT_EQ(again.value("DefaultLayout/DefaultState").toByteArray(), captured);

    property = window->GetPropertyDock();
    // The restart must have restored the moved dock, or the command below would have nothing to
    // undo and the last check would prove nothing.
    ASSERT_EQ(window->dockWidgetArea(property), Qt::LeftDockWidgetArea);
    QAction* command = window->FindAction("action_Window_Default_Layout");
    ASSERT_NE(command, nullptr);
    command->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window->dockWidgetArea(property), Qt::RightDockWidgetArea);
}

TEST_F(MainWindowLayout, AFirstStartKeepsTheBuiltLayout)
{
    // No restore ran: the tool bars follow the mode the window starts in,
    // and the sketch tool bar keeps the visibility it remembers for mode 2.
    EXPECT_FALSE(ToolBar("Sketch ToolBar")->isVisible());
    EXPECT_TRUE(ToolBar("Sketch ToolBar")->m_shown);
    EXPECT_TRUE(ToolBar("Simulation ToolBar")->isVisible());
    // The screen number is written on closing, and no window has closed in this settings folder
    // yet.
    EXPECT_FALSE(OpenProgramSettings("Status").contains("screenNumber"));
}

TEST_F(MainWindowLayout, ToolBarsWithoutAKeyStartVisibleAndTheSketchOneHiddenWithItsValue)
{
    // The close writes a full set of entries first. They are edited once the window is gone, so
    // that no later close overwrites the edits.
    Close();
    built.reset();
    {
        // The inner scope destroys this object, which writes its pending changes out before
        // Start() reads them.
        QSettings status = OpenProgramSettings("Status");
        status.remove("Cloth ToolBar");
        status.setValue("Sketch ToolBar", true);
        status.setValue("Avatar ToolBar", false);
    }
    Start();
    EXPECT_TRUE(ToolBar("Cloth ToolBar")->isVisible());
    EXPECT_FALSE(ToolBar("Avatar ToolBar")->isVisible());
    EXPECT_FALSE(ToolBar("Avatar ToolBar")->m_shown);
    TRToolBar* sketch = ToolBar("Sketch ToolBar");
    // The stored true is remembered but not acted on in mode 1. Switching to the sketch mode makes
    // it visible.
    EXPECT_FALSE(sketch->isVisible());
    EXPECT_TRUE(sketch->m_shown);
    window->OnChangeToSketchMode();
    EXPECT_TRUE(sketch->isVisible());
}

TEST_F(MainWindowLayout, ARestartBringsBackDocksParkingMaximisedFlagsAndToolBars)
{
    Tandrel::TRDockWidget* property = window->GetPropertyDock();
    Collapse(property);
    ToolBar("Cloth ToolBar")->hide();
    // removeToolBar() also hides the bar, hence the show() after it is added at the bottom.
    window->GetDummyWindow(2)->removeToolBar(ToolBar("Sublayer ToolBar"));
    window->GetDummyWindow(2)->addToolBar(Qt::BottomToolBarArea, ToolBar("Sublayer ToolBar"));
    ToolBar("Sublayer ToolBar")->show();
    auto* avatarDock = window->findChild<Tandrel::TRMainDockWidget*>("dockWidget_Avatar");
    // Flag and rectangle are set directly, without maximising the dock, so the test covers only
    // their way through the store.
    avatarDock->m_titleBar->m_maximized = true;
    avatarDock->m_restoreGeometry = QRect(5, 6, 300, 200);
    // Parked in animation mode only: the map keeps each mode's own flag.
    window->findChild<Tandrel::TRDockWidget*>("Library")->SetParkedInMode(0, true);

    Restart();

    property = window->GetPropertyDock();
    EXPECT_TRUE(property->IsParkedInMode(1));
    EXPECT_FALSE(property->isVisible());
    EXPECT_TRUE(HasButtonFor(window->GetDockingBar(false), property));
    EXPECT_TRUE(window->findChild<Tandrel::TRDockWidget*>("Library")->IsParkedInMode(0));
    // Parked in mode 0 but not in mode 1, so the dock stands open after a start in mode 1.
    EXPECT_TRUE(window->findChild<Tandrel::TRDockWidget*>("Library")->isVisible());
    EXPECT_FALSE(ToolBar("Cloth ToolBar")->isVisible());
    EXPECT_FALSE(ToolBar("Cloth ToolBar")->m_shown);
    EXPECT_EQ(window->GetDummyWindow(2)->toolBarArea(ToolBar("Sublayer ToolBar")), Qt::BottomToolBarArea);
    avatarDock = window->findChild<Tandrel::TRMainDockWidget*>("dockWidget_Avatar");
    EXPECT_TRUE(avatarDock->m_titleBar->m_maximized);
    EXPECT_EQ(avatarDock->m_restoreGeometry, QRect(5, 6, 300, 200));
    // The maximised flag is kept per dock: the avatar dock's flag must not reach the pattern dock.
    EXPECT_FALSE(window->findChild<Tandrel::TRMainDockWidget*>("dockWidget_Pattern")->m_titleBar->m_maximized);
}

TEST_F(MainWindowLayout, DamagedEntriesRestoreNothingAndAMissingScreenGivesThePrimary)
{
    Close();
    built.reset();
    {
        QSettings status = OpenProgramSettings("Status");
        // The explicit length is needed because of the embedded zero byte, where a plain C string
        // would end after one byte: 1 + 1 + 7 letters make 9.
        for (const char* key : {"3DDummyWindowState", "2DDummyWindowState", "DockWidget/1", "MainDockWidget/1"})
            status.setValue(key, QByteArray("\xff\x00garbage", 9));
        status.setValue("3DwindowNormalGeometry", QByteArray("not a rectangle"));
        status.setValue("Docking/PROPERTYEDITOR", QStringLiteral("not a map"));
        // Index 7 needs at least eight screens. With fewer, the frame must fall back to the
        // primary one.
        status.setValue("screenNumber", 7);
    }
    Start();
    EXPECT_EQ(window->GetDummyWindow(1)->toolBarArea(ToolBar("Cloth ToolBar")), Qt::TopToolBarArea);
    EXPECT_TRUE(window->GetPropertyDock()->isVisible());
    EXPECT_EQ(window->dockWidgetArea(window->GetPropertyDock()), Qt::RightDockWidgetArea);
    // A value that holds no rectangle leaves the default null QRect.
    EXPECT_EQ(window->findChild<Tandrel::TRMainDockWidget*>("dockWidget_Avatar")->m_restoreGeometry, QRect());
    const int primary = static_cast<int>(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
    EXPECT_EQ(built->frame->m_screenNumber, primary);
}

TEST(FolderContents, EmptiesOnlyInsideTheTemporaryFolderAndRemovesLinksUnfollowed)
{
    Tandrel::Test::ScopedTempRoot root;
    QTemporaryDir outside;
    const QString temp = Tandrel::GetTempFolderPath();
    // Stands outside the temporary folder and is reachable from it through the link below. If the
    // removal followed links, this file would be lost.
    QFile(outside.filePath("precious")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(temp + "job/deep"));
    QFile(temp + "job/deep/x").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside.path(), temp + "job/link"));
    QFile(temp + "BugReport_1.txt").open(QIODevice::WriteOnly);

    // Paths outside the temporary folder are refused with false and nothing is deleted. The empty
    // path is refused as well.
    EXPECT_FALSE(Tandrel::RemoveFolderContents(outside.path()));
    EXPECT_TRUE(QFile::exists(outside.filePath("precious")));
    EXPECT_FALSE(Tandrel::RemoveFolderContents(QString()));

    // A file path empties the file's folder.
    EXPECT_TRUE(Tandrel::RemoveFolderContents(temp + "job/deep/x"));
    // Only the contents go; the folder itself stays.
    EXPECT_TRUE(QDir(temp + "job/deep").exists());
    EXPECT_FALSE(QFile::exists(temp + "job/deep/x"));

    // Names matching a pattern are kept. The whole job folder goes, and its link is removed as a
    // link, so the file outside survives.
    EXPECT_TRUE(Tandrel::RemoveFolderContents(temp, {QStringLiteral("BugReport_*.txt")}));
    EXPECT_EQ(Tandrel::Test::ScopedTempRoot::Entries(), QStringList{"BugReport_1.txt"});
    EXPECT_TRUE(QFile::exists(outside.filePath("precious")));
    // Without patterns nothing is spared, so the bug report goes too.
    EXPECT_TRUE(Tandrel::RemoveFolderContents(temp));
    EXPECT_TRUE(Tandrel::Test::ScopedTempRoot::Entries().isEmpty());
}

}  // namespace
