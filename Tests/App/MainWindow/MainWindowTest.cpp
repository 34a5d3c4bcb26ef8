// The main window's construction: feature switches, the form objects they
// remove, the graphic switches of the command line, the body's windows, the
// project path, the title bar's commands and the keyboard path.
#include <GL/glew.h>

#include "Dialog/DialogGraphicOption.h"
#include "DummyMainFrame.h"
#include "TRTitleBar.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/Library.h"
#include "Common/PathUtility.h"
#include "MainWindowFixture.h"
#include "SharedWindowSuite.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

TEST(MainWindowForm, TheFormSizesTheWindowAndLeavesItsTitleEmpty)
{
    QMainWindow window;
    window.setWindowTitle("before");
    Ui::TandrelLoomClass ui;
    ui.setupUi(&window);
    EXPECT_EQ(window.size(), QSize(1095, 788));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    auto* stop = window.findChild<QAction*>("action_SimStop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->shortcut(), QKeySequence(Qt::Key_Space));
    // Space stops the simulation wherever the focus is.
    EXPECT_EQ(stop->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_EQ(window.menuBar(), ui.myMenuBar);
}

// The suite's window (see SharedWindowSuite.h).
class MainWindowSwitches : public SharedWindowSuite<MainWindowSwitches> {};

TEST_F(MainWindowSwitches, SwitchedOffMenusAreGoneAndTheOthersStay)
{
    for (const char* gone : {"menuPrint", "menuDXF", "menuMeasure", "menuStitch", "menuSketch", "menu_GrainLine"})
        EXPECT_EQ(Built().frame->findChild<QMenu*>(gone), nullptr) << gone;
    for (const char* kept : {"menuWind", "menuAnimation", "menu_Edit"})
        EXPECT_NE(Built().frame->findChild<QMenu*>(kept), nullptr) << kept;
    // Their actions go too, wherever they stood.
    EXPECT_EQ(Main()->FindAction("action_MergeDXF"), nullptr);
    EXPECT_EQ(Main()->FindAction("actionSwitching_Window"), nullptr);
    EXPECT_NE(Main()->FindAction("action_EditUndo"), nullptr);
}

TEST_F(MainWindowSwitches, FortyFiveEntriesWithTheFixedOnesOff)
{
    // A second window in the same process takes the document from the
    // suite's: the next test gets a new one.
    SpendWindow();
    const std::vector<bool>& switches = Tandrel::FeatureSwitches::Entries();
    ASSERT_EQ(switches.size(), 45u);
    const std::set<int> off = {0, 1, 2, 3, 5, 6, 8, 11, 13, 14, 17, 18, 19, 21, 22, 23, 24, 25, 26, 29, 37, 38, 43};
    for (int index = 0; index < 45; ++index)
        EXPECT_EQ(Tandrel::FeatureSwitches::IsOn(index), off.count(index) == 0) << index;
    EXPECT_FALSE(Tandrel::FeatureSwitches::IsOn(45));
    EXPECT_FALSE(Tandrel::FeatureSwitches::IsOn(-1));

    // A second window in the same process starts from the same table.
    WindowInFrame<> again;
    EXPECT_EQ(Tandrel::FeatureSwitches::Entries().size(), 45u);
}

// The frame loop looks its actions up by name on every frame: what it found
// before must not outlive the action or its name.
TEST(MainWindowActions, ANameFindsTheActionThatHoldsItNow)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom& window = *built.window;
    QAction* undo = window.FindAction("action_EditUndo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(window.FindAction("action_EditUndo"), undo);

    undo->setObjectName("action_EditUndoRenamed");
    EXPECT_EQ(window.FindAction("action_EditUndo"), nullptr);
    EXPECT_EQ(window.FindAction("action_EditUndoRenamed"), undo);

    auto* standIn = new QAction(&window);
    standIn->setObjectName("action_EditUndo");
    EXPECT_EQ(window.FindAction("action_EditUndo"), standIn);
    delete standIn;
    EXPECT_EQ(window.FindAction("action_EditUndo"), nullptr);
    undo->setObjectName("action_EditUndo");
    EXPECT_EQ(window.FindAction("action_EditUndo"), undo);
}

// The frame refresh keeps what it found for each name it spells: the check
// mark still goes to the action that holds the name now, after the one it
// found was renamed or deleted, and to one that came after the name was
// missing.
TEST(MainWindowActions, TheFrameRefreshMarksTheActionThatHoldsItsNameNow)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom& window = *built.window;
    Tandrel::AnimationController& motion = Tandrel::Library::Instance().GetMotionController();
    const bool repeat = motion.IsRepeat();
    QAction* own = window.FindAction("actionRepeat");
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->isCheckable());
    motion.SetRepeat(true);
    window.UpdateToolBar();
    EXPECT_TRUE(own->isChecked());

    const auto standIn = [&window] {
        auto* action = new QAction(&window);
        action->setCheckable(true);
        action->setObjectName("actionRepeat");
        return action;
    };
    // Renamed: the refresh leaves it and marks the one named so now.
    own->setObjectName("actionRepeatAside");
    QAction* first = standIn();
    motion.SetRepeat(false);
    own->setChecked(true);
    first->setChecked(true);
    window.UpdateToolBar();
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(own->isChecked());

    // Deleted: nothing holds the name, then a new action does.
    delete first;
    motion.SetRepeat(true);
    window.UpdateToolBar();
    QAction* second = standIn();
    window.UpdateToolBar();
    EXPECT_TRUE(second->isChecked());

    delete second;
    own->setObjectName("actionRepeat");
    motion.SetRepeat(false);
    window.UpdateToolBar();
    EXPECT_FALSE(own->isChecked());
    motion.SetRepeat(repeat);
}

TEST(MainWindowGraphicSwitches, OnlyValidValuesAreStored)
{
    struct Case {
        QString commandLine;
        bool writes;
        int samples;
    };
    const Case cases[] = {
        {"P^-Anti_Aliasing^8^", true, 3},
        {"P^-Anti_Aliasing^off^", true, 0},
        {"P^-Anti_Aliasing^32^", true, 5},
        {"P^-Anti_Aliasing^64^", false, 0},
        {"P^-View_Shadow", false, 0},
        {"P^-Anti_Aliasing", false, 0},
        {"P^-o^x.zpac^", false, 0},
        {"P^-anti_aliasing^8^", false, 0},
        {"P^-Anti_Aliasing^2^-Anti_Aliasing^16^", true, 4},
    };
    for (const Case& c : cases) {
        ScopedSettingsFolder settings;
        EXPECT_EQ(TandrelLoom::ApplyGraphicSwitches(c.commandLine), c.writes) << c.commandLine.toStdString();
        QSettings stored = OpenProgramSettings("Graphic Option");
        if (!c.writes) {
            EXPECT_TRUE(stored.allKeys().isEmpty()) << c.commandLine.toStdString();
            continue;
        }
        EXPECT_EQ(stored.value("registryVersion").toInt(), 1);
        EXPECT_EQ(stored.value("samples").toInt(), c.samples) << c.commandLine.toStdString();
    }
}

TEST(MainWindowGraphicSwitches, ShadowAndShaderKeepWhatIsStoredUnlessGiven)
{
    ScopedSettingsFolder settings;
    {
        QSettings stored = OpenProgramSettings("Graphic Option");
        stored.setValue("registryVersion", 1);
        stored.setValue("viewShadow", false);
        stored.setValue("useShader", false);
        stored.setValue("samples", 4);
    }
    ASSERT_TRUE(TandrelLoom::ApplyGraphicSwitches("P^-Use_Shader^true^-View_Shadow^maybe^"));
    QSettings stored = OpenProgramSettings("Graphic Option");
    EXPECT_FALSE(stored.value("viewShadow").toBool());
    EXPECT_TRUE(stored.value("useShader").toBool());
    EXPECT_EQ(stored.value("samples").toInt(), 4);
}

TEST(MainWindowGraphicSwitches, TheCommandLineSetsTheSamplesOfThisRun)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built("/p/TandrelLoom^-Anti_Aliasing^8^");
    EXPECT_EQ(built.window->GetGraphicOptionDialog()->GetSampleIndex(), 3);
    EXPECT_EQ(Tandrel::Library::Instance().GetSampleCount(), 8u);
    EXPECT_EQ(built.window->GetView3DWidget()->format().samples(), 8);
}

TEST(MainWindowBody, TheViewWindowsAndTheMenuBarStandWhereTheyBelong)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    EXPECT_EQ(window->windowTitle(), "Tandrel Loom 3 Pro");
    auto* holder = window->findChild<DummyMainFrame*>("DummyWindow");
    ASSERT_NE(holder, nullptr);
    for (const char* dockName : {"dockWidget_Avatar", "dockWidget_Pattern"}) {
        auto* dock = holder->findChild<Tandrel::TRMainDockWidget*>(dockName);
        ASSERT_NE(dock, nullptr) << dockName;
        EXPECT_EQ(dock->windowTitle(), "Untitled");
    }
    EXPECT_EQ(holder->dockWidgetArea(holder->findChild<Tandrel::TRMainDockWidget*>("dockWidget_Avatar")),
              Qt::LeftDockWidgetArea);
    auto* dummyWin1 = window->findChild<DummyMainFrame*>("dummyWin1");
    auto* dummyWin2 = window->findChild<DummyMainFrame*>("dummyWin2");
    ASSERT_NE(dummyWin1, nullptr);
    ASSERT_NE(dummyWin2, nullptr);
    EXPECT_TRUE(dummyWin1->isAncestorOf(window->findChild<View3DWidget*>("widget3d")));
    EXPECT_TRUE(dummyWin2->isAncestorOf(window->findChild<View2DWidget*>("widget2d")));
    EXPECT_NE(window->GetScene3D(), nullptr);
    EXPECT_NE(window->GetView2D(), nullptr);

    TRTitleBar* titleBar = built.frame->m_pTitleBar;
    EXPECT_EQ(titleBar->height(), 65);
    ASSERT_NE(titleBar->m_pMenuBar, nullptr);
    EXPECT_TRUE(titleBar->GetMenuFrame()->isAncestorOf(titleBar->m_pMenuBar));
    EXPECT_EQ(titleBar->m_pMenuBar->height(), 30);
}

TEST(MainWindowProjectPath, TheFirstStartStoresTheProgramFolderAndAStoredPathStays)
{
    ScopedSettingsFolder settings;
    {
        WindowInFrame<> first;
    }
    EXPECT_EQ(OpenProgramSettings("Path").value("projectFilePath").toString(),
              Tandrel::GetApplicationDirPath() + "Tandrel.RAze");

    OpenProgramSettings("Path").setValue("projectFilePath", "/elsewhere/mine.RAze");
    {
        WindowInFrame<> second;
    }
    EXPECT_EQ(OpenProgramSettings("Path").value("projectFilePath").toString(), "/elsewhere/mine.RAze");
}

// Records which title-bar command ran.
class RecordingWindow : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    void OnFileLoad() override { ran.push_back("open"); }
    void OnFileSave() override { ran.push_back("save"); }
    void OnChangeToSketchMode() override { ran.push_back("sketch"); }
    std::vector<std::string> ran;
};

TEST(MainWindowTitleBarCommands, WordsRunTheirCommandWhateverTheCase)
{
    ScopedSettingsFolder settings;
    WindowInFrame<RecordingWindow> built;
    for (const char* word : {"OPEN", "Open", "open", "save", "SKETCH", "", "print", "opens"})
        built.window->RunTitleBarCommand(word);
    EXPECT_EQ(built.window->ran, (std::vector<std::string>{"open", "open", "open", "save", "sketch"}));
}

// The keyboard as the user meets it: a shown window, the 3D window focused.
// The window is the suite's (see SharedWindowSuite.h).
class MainWindowKeys : public SharedWindowSuite<MainWindowKeys> {
public:
    static void PrepareWindow(TandrelLoom& window)
    {
        window.window()->resize(1000, 700);
        window.window()->show();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    }

protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        SharedWindowSuite::SetUp();
        QWidget* frame = Built().frame.get();
        // No window manager runs on the virtual server to activate it.
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }));
        m_focus = Main()->GetDummyWindow(1)->centralWidget();
        m_focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_focus->hasFocus(); }));
    }
    void TearDown() override
    {
        Tandrel::Library::Instance().SetApplicationMode(1);
        SharedWindowSuite::TearDown();
    }

    // The window's action with that shortcut: the form's when it has one,
    // else a new one (two would make the key ambiguous).
    QAction* AddAction(const QString& shortcut)
    {
        for (QAction* action : Main()->CollectChildActions()) {
            if (action->shortcut() == QKeySequence(shortcut))
                return action;
        }
        auto* action = new QAction(Main());
        action->setShortcut(QKeySequence(shortcut));
        Main()->addAction(action);
        return action;
    }

    QWidget* m_focus = nullptr;
};

TEST_F(MainWindowKeys, AnAutoRepeatedReleaseKeepsTheKeyHeld)
{
    std::map<int32_t, bool>& held = Tandrel::Library::Instance().GetHeldKeys();
    QTest::keyPress(m_focus, Qt::Key_Q);
    EXPECT_TRUE(held[Qt::Key_Q]);
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QString("q"), true);
    QApplication::sendEvent(m_focus, &repeated);
    EXPECT_TRUE(held[Qt::Key_Q]);
    QTest::keyRelease(m_focus, Qt::Key_Q);
    EXPECT_FALSE(held[Qt::Key_Q]);
}

TEST_F(MainWindowKeys, InSketchModeOnlyEditingShortcutsFire)
{
    // The window keeps the shortcut added here.
    SpendWindow();
    QAction* letter = AddAction("W");
    QAction* undo = AddAction("Ctrl+Z");
    QAction* remove = AddAction("Delete");
    QSignalSpy letterFired(letter, &QAction::triggered);
    QSignalSpy undoFired(undo, &QAction::triggered);
    QSignalSpy removeFired(remove, &QAction::triggered);

    // In simulation mode the letter fires, so the path is sound.
    QTest::keyClick(m_focus, Qt::Key_W);
    EXPECT_EQ(letterFired.count(), 1);

    Tandrel::Library::Instance().SetApplicationMode(2);
    QTest::keyClick(m_focus, Qt::Key_W);
    QTest::keyClick(m_focus, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(m_focus, Qt::Key_Delete);
    EXPECT_EQ(letterFired.count(), 1);
    EXPECT_EQ(undoFired.count(), 1);
    EXPECT_EQ(removeFired.count(), 1);
}


}  // namespace
