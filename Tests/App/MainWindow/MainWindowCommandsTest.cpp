// The main window's commands as a user meets them: the action groups and
// icons, the command wiring, the tool bars with their drop-down buttons and
// the tool-bar refresh of every frame tick.
#include <GL/glew.h>

#include "Dialog/DialogAvatarEditor.h"
#include "DummyMainFrame.h"
#include "EventCounter.h"
#include "KeptPatternTool.h"
#include "MainWindowFixture.h"
#include "SharedWindowSuite.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TRTitleBar.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRToolBar.h"
#include "TRWidget/TRToolButton.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace MainWindowCommandsTests {


QAction* Action(TandrelLoom* window, const char* name)
{
    QAction* action = window->FindAction(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// The actions a tool bar shows as buttons, in order.
QStringList ButtonActions(QToolBar* bar)
{
    QStringList names;
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (button && button->defaultAction() && !button->defaultAction()->objectName().isEmpty())
            names << button->defaultAction()->objectName();
    }
    return names;
}

QStringList Names(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions) {
        if (!action->isSeparator() && !action->objectName().isEmpty())
            names << action->objectName();
    }
    return names;
}

// The suite's window, shared by its tests (see SharedWindowSuite.h), is
// built in simulation mode with the move tool of the 3D window, and its tool
// bars show the document as the frame loop's first refresh leaves them.
class MainWindowCommands : public SharedWindowSuite<MainWindowCommands> {
public:
    static void BeforeEachWindow()
    {
        Tandrel::Library::Instance().SetApplicationMode(1);
        Tandrel::Library::Instance().SetToolKind3D(0);
    }
    static void PrepareWindow(TandrelLoom& window) { window.UpdateToolBar(); }
};

TEST_F(MainWindowCommands, ThirteenGroupsAndTheSketchGroupWithTheirStartChoices)
{
    const KeptPatternTool kept(*Main()->GetView2DWidget()->GetScene()->GetEditor(), Main());
    EXPECT_EQ(Main()->GetActionGroups().size(), 13u);
    EXPECT_EQ(Main()->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly).size(), 14);
    // The form checks no cloth style; the group makes the texture the one.
    EXPECT_TRUE(Action(Main(), "action_ClothTexture")->isChecked());
    EXPECT_TRUE(Action(Main(), "action_AvatarFill")->isChecked());
    EXPECT_TRUE(Action(Main(), "action_PatternEdit")->isChecked());
    EXPECT_TRUE(Action(Main(), "actionNormal_Simulation")->isChecked());
    EXPECT_TRUE(Action(Main(), "actionSeam_Line_Color")->isChecked());
    EXPECT_TRUE(Action(Main(), "actionEnglish")->isChecked());
    // The rectangle tool listed twice is one member of the 2D tools.
    QActionGroup* tools = Action(Main(), "action_PatternEdit")->actionGroup();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->actions().count(Action(Main(), "action_CreateRectanglePattern")), 1);
    Action(Main(), "action_SeamAdd")->trigger();
    EXPECT_FALSE(Action(Main(), "action_PatternEdit")->isChecked());
}


TEST_F(MainWindowCommands, TheTwoLocksToggleIndependently)
{
    QAction* patterns = Action(Main(), "action_PatternLock");
    QAction* shapes = Action(Main(), "action_InnerShapeLock");
    EXPECT_EQ(patterns->actionGroup(), nullptr);
    EXPECT_EQ(shapes->actionGroup(), nullptr);
    patterns->trigger();
    shapes->trigger();
    EXPECT_TRUE(patterns->isChecked());
    EXPECT_TRUE(shapes->isChecked());
    Tandrel::PatternEditor* editor = Main()->GetView2DWidget()->GetScene()->GetEditor();
    EXPECT_TRUE(editor->HasDisplayBit(0x100));
    EXPECT_TRUE(editor->HasDisplayBit(0x200));
    patterns->trigger();
    EXPECT_FALSE(editor->HasDisplayBit(0x100));
    EXPECT_TRUE(editor->HasDisplayBit(0x200));
    shapes->trigger();
}

TEST_F(MainWindowCommands, AnIconOfEachSetResolvesInItsModesAndStates)
{
    struct Case {
        const char* action;
        QIcon::Mode mode;
        QIcon::State state;
    };
    const Case cases[] = {
        {"action_EditCopy", QIcon::Normal, QIcon::Off},            // single picture
        {"action_PatternCreate", QIcon::Active, QIcon::Off},       // tool bar set of three
        {"action_SyncOption", QIcon::Active, QIcon::On},           // set of four
        {"action_SimStop", QIcon::Active, QIcon::On},              // the simulate set
        {"action_ShowCloth", QIcon::Selected, QIcon::On},          // overlay switch
        {"action_ClothTexture", QIcon::Normal, QIcon::On},         // overlay style
        {"actionStrain_Map", QIcon::Selected, QIcon::Off},         // map style
        {"action_RecordAnimation", QIcon::Active, QIcon::On},      // own sets
        {"action_MotionStart", QIcon::Disabled, QIcon::Off},
        {"actionAnimation_Play", QIcon::Normal, QIcon::On},
    };
    for (const Case& c : cases) {
        QAction* action = Action(Main(), c.action);
        ASSERT_NE(action, nullptr);
        const QPixmap picture = action->icon().pixmap(QSize(24, 24), c.mode, c.state);
        EXPECT_FALSE(picture.isNull()) << c.action;
    }
    // The tool bar's button shows the drawn picture, not an empty square.
    const QImage image = Action(Main(), "action_PatternCreate")->icon().pixmap(24, 24).toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(lit, 10);
    EXPECT_TRUE(Action(Main(), "action_FileInfo")->icon().isNull());
}


TEST_F(MainWindowCommands, TheInnerShapeLockIsKeptWithoutAnEditor)
{
    const KeptPatternTool kept(*Main()->GetView2DWidget()->GetScene()->GetEditor(), Main());
    Tandrel::PatternEditor* editor = Main()->GetView2DWidget()->GetScene()->GetEditor();
    Main()->OnClickedInnerShapeLockFunction(true);
    // The tool-bar refresh does not take back the user's own lock.
    editor->SetEditMode(7);
    Main()->UpdateToolBar();
    EXPECT_TRUE(editor->HasDisplayBit(0x200));
    Main()->OnClickedInnerShapeLockFunction(false);
}

// The tool bars a window shows, row by row, left to right.
std::vector<QStringList> VisibleRows(DummyMainFrame* dummy)
{
    std::map<int, std::map<int, QString>> rows;
    for (auto* bar : dummy->findChildren<Tandrel::TRToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible() && dummy->toolBarArea(bar) == Qt::TopToolBarArea)
            rows[bar->y()][bar->x()] = bar->objectName();
    }
    std::vector<QStringList> result;
    for (const auto& [y, row] : rows) {
        QStringList names;
        for (const auto& [x, name] : row)
            names << name;
        result.push_back(names);
    }
    return result;
}


TEST_F(MainWindowCommands, ThePatternLockAloneDisablesOnlyThePatternCreationTools)
{
    Tandrel::PatternEditor* editor = Main()->GetView2DWidget()->GetScene()->GetEditor();
    const char* const creation[] = {"action_PatternCreate", "action_CreateRectanglePattern",
                                    "actionCreate_Circle_Pattern"};
    const char* const others[] = {"action_PatternEdit",         "action_TransformShape",        "action_ChangeToCurve",
                                  "action_Edit_Curve_Point",    "action_PointAdd",              "action_CreateInnerPolygon",
                                  "action_CreateInnerRectangle", "actionCreate_Inner_Circle",    "action_CreateDart",
                                  "action_Trace_Shape",         "action_SeamModify",            "action_SeamAdd",
                                  "actionFree_Sewing",          "action_Show2DSeamLine"};
    // The trace tool belongs to a switched-off feature and is not there.
    const auto enabled = [](const char* name) {
        QAction* action = Main()->FindAction(QLatin1String(name));
        return action == nullptr || action->isEnabled();
    };
    editor->SetPatternLock(true);
    Main()->UpdatePatternToolActions();
    for (const char* name : creation)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : others)
        EXPECT_TRUE(enabled(name)) << name;

    editor->SetInnerShapeLock(true);
    Main()->UpdatePatternToolActions();
    for (const char* name : creation)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : others) {
        if (Main()->FindAction(QLatin1String(name)))
            EXPECT_FALSE(enabled(name)) << name;
    }

    Main()->ReleaseShapeLocks();
    EXPECT_FALSE(editor->HasDisplayBit(0x100) || editor->HasDisplayBit(0x200));
    for (const char* name : others)
        EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(MainWindowCommands, TheTextureToolsLockIsReleasedWhenTheToolIsLeft)
{
    const KeptPatternTool kept(*Main()->GetView2DWidget()->GetScene()->GetEditor(), Main());
    Tandrel::PatternEditor* editor = Main()->GetView2DWidget()->GetScene()->GetEditor();
    editor->SetEditMode(11);
    editor->SetInnerShapeLock(true);  // as texture editing does
    Main()->UpdateToolBar();
    EXPECT_TRUE(editor->HasDisplayBit(0x200));
    EXPECT_TRUE(Action(Main(), "action_EditTexture")->isChecked());
    editor->SetEditMode(7);
    Main()->UpdateToolBar();
    EXPECT_FALSE(editor->HasDisplayBit(0x200));
    EXPECT_TRUE(Action(Main(), "action_PatternEdit")->isChecked());
}

TEST_F(MainWindowCommands, TheLassoInteractionBecomesTheSelectionDefaultAndLeavesPinningUnchecked)
{
    Tandrel::Library::Instance().SetToolKind3D(14);
    Main()->UpdateToolBar();
    EXPECT_EQ(Main()->GetSelectionToolButton()->defaultAction(), Action(Main(), "actionLasso_Selecting_Tool"));
    EXPECT_TRUE(Action(Main(), "actionLasso_Selecting_Tool")->isChecked());
    for (const char* name : {"actionMultiple_Pinning", "actionBox_Pinning_Tool", "actionLasso_Pinning_Tool"})
        EXPECT_FALSE(Action(Main(), name)->isChecked()) << name;
    Tandrel::Library::Instance().SetToolKind3D(0);
    Main()->UpdateToolBar();
    EXPECT_TRUE(Action(Main(), "actionMove_Pattern")->isChecked());
    EXPECT_FALSE(Action(Main(), "actionLasso_Selecting_Tool")->isChecked());
}


TEST_F(MainWindowCommands, TheAvatarStyleMarkFollowsTheAvatarEditorsVisibilityAndTab)
{
    // The menus' refresh of a window never shown takes the marks of its tool
    // bars and docks, which it hides: the next test gets a new window.
    SpendWindow();
    QAction* style = Main()->FindAction(QStringLiteral("action_AvatarStyle"));
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->isCheckable());
    // The editor is built hidden with the window: the mark is off.
    Tandrel::DialogAvatarEditor* editor = Main()->GetAvatarEditor();
    ASSERT_NE(editor, nullptr);
    style->setChecked(true);
    Main()->UpdateMenu();
    EXPECT_FALSE(style->isChecked());

    // A size tab (as with avatar sizing switched on) and a tab after it.
    QTabWidget* tabs = editor->avatarEditor;
    ASSERT_EQ(tabs->count(), 1);
    for (const char* page : {"AVATAR SIZE", "OTHER"})
        tabs->addTab(new QWidget, QLatin1String(page));
    const struct {
        bool shown;
        int tab;
        bool markBefore;
        bool markAfter;
    } cases[] = {
        {true, 0, false, true},  {true, 1, true, false}, {false, 0, true, false},
        {true, 2, true, true},   {true, 2, false, false},
    };
    for (const auto& c : cases) {
        editor->setVisible(c.shown);
        tabs->setCurrentIndex(c.tab);
        style->setChecked(c.markBefore);
        Main()->UpdateMenu();
        EXPECT_EQ(style->isChecked(), c.markAfter) << "shown " << c.shown << ", tab " << c.tab;
    }
    editor->hide();
    while (tabs->count() > 1)
        delete tabs->widget(tabs->count() - 1);
}

TEST_F(MainWindowCommands, ShowingOrHidingTheAvatarStyleEditorRefreshesTheWindowsCheckMarks)
{
    // The menus' refresh of a window never shown takes the marks of its tool
    // bars and docks, which it hides: the next test gets a new window.
    SpendWindow();
    QAction* style = Action(Main(), "action_AvatarStyle");
    QAction* shadow = Action(Main(), "action_ShowShadow");
    Tandrel::DialogAvatarEditor* editor = Main()->GetAvatarEditor();
    ASSERT_TRUE(style && shadow && editor);
    const bool shadowsOn = Main()->GetView3DWidget()->GetScene()->AreShadowsOn();
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "hidden");
        // A mark left behind the scene's state: the command sets it right.
        shadow->setChecked(!shadowsOn);
        style->setChecked(!show);
        style->trigger();
        EXPECT_EQ(editor->isVisible(), show);
        EXPECT_EQ(shadow->isChecked(), shadowsOn);
        EXPECT_EQ(style->isChecked(), show);
    }
}

// The 3D window's switches that the menus' refresh reads back from the
// scene: the background picture, double-sided lighting and the gizmo.
TEST_F(MainWindowCommands, TheMenusRefreshTakesTheBackgroundLightingAndGizmoMarksFromTheScene)
{
    SpendWindow();
    QtView3D* scene = Main()->GetView3DWidget()->GetScene();
    QAction* picture = Action(Main(), "actionShow_Background_Texture");
    QAction* doubleSided = Action(Main(), "actionDouble_Sided_Rendering");
    ASSERT_TRUE(picture && doubleSided);
    // A window as built: the scene shows its background picture.
    Main()->UpdateMenu();
    EXPECT_TRUE(picture->isChecked());
    for (const bool on : {false, true}) {
        scene->ShowBackgroundImage(on);
        scene->SetDoubleSidedLighting(on);
        picture->setChecked(!on);
        doubleSided->setChecked(!on);
        Main()->UpdateMenu();
        EXPECT_EQ(picture->isChecked(), on);
        EXPECT_EQ(doubleSided->isChecked(), on);
    }
    const struct {
        int mode;
        const char* checked;
    } gizmos[] = {
        {0, "action_World_Coordinate_Gizmo"},
        {1, "action_Screen_Coordinate_Gizmo"},
        {2, "action_Local_Coordinate_Gizmo"},
        {3, "actionScale_Gizmo"},
        {7, "actionScale_Gizmo"},
    };
    for (const auto& gizmo : gizmos) {
        scene->SetGizmoMode(gizmo.mode);
        // Another entry of the group checked: the refresh moves the mark.
        Action(Main(), gizmo.mode == 0 ? "actionScale_Gizmo" : "action_World_Coordinate_Gizmo")->setChecked(true);
        Main()->UpdateMenu();
        EXPECT_TRUE(Action(Main(), gizmo.checked)->isChecked()) << "gizmo mode " << gizmo.mode;
    }
}

// The tests that need a window as built or show it come last: each leaves
// it changed, and the next one gets a new window.
TEST_F(MainWindowCommands, TheLassoToolUnchecksTheBoxAndBecomesTheSelectionDefault)
{
    // The choices a window is built with, before the frame loop's first
    // refresh; once chosen, the lasso stays the selection button's default,
    // which no command gives back.
    StartAsBuilt();
    Tandrel::TRToolButton* button = Main()->GetSelectionToolButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), Action(Main(), "actionMultiple_Selection"));
    EXPECT_TRUE(Action(Main(), "actionBox_Selecting_Tool")->isChecked());
    Action(Main(), "actionLasso_Selecting_Tool")->trigger();
    EXPECT_FALSE(Action(Main(), "actionBox_Selecting_Tool")->isChecked());
    EXPECT_EQ(button->defaultAction(), Action(Main(), "actionLasso_Selecting_Tool"));
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(Names(button->menu()->actions()), (QStringList{"actionBox_Selecting_Tool", "actionLasso_Selecting_Tool"}));
    EXPECT_EQ(button->popupMode(), QToolButton::DelayedPopup);
}

TEST_F(MainWindowCommands, TheToolBarsStandInTheirRowsWithTheirButtons)
{
    // The tool bars a window is built with, before the first refresh of the
    // menus' marks.
    StartAsBuilt();
    Built().frame->resize(1600, 1000);
    Built().frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Built().frame.get()));
    QApplication::processEvents();
    EXPECT_EQ(VisibleRows(Main()->GetDummyWindow(1)),
              (std::vector<QStringList>{
                  {"Simulation ToolBar", "Pattern Select ToolBar", "Cloth ToolBar", "Avatar ToolBar"},
                  {"Fabric Edit ToolBar"}}));
    EXPECT_EQ(VisibleRows(Main()->GetDummyWindow(2)),
              (std::vector<QStringList>{
                  {"Pattern Sync ToolBar", "Pattern Edit ToolBar", "Line Edit ToolBar", "Pattern Create ToolBar"},
                  {"Seam Line ToolBar", "Fabric ToolBar"}}));

    QMenu* toggles = Main()->FindMenu("menu_ShowToolBar");
    ASSERT_NE(toggles, nullptr);
    EXPECT_EQ(Names(toggles->actions()),
              (QStringList{"action_ToolBarSimulation", "action_ToolBar3DPatternSelect", "action_ToolBar3DCloth",
                           "action_ToolBarAvatar", "action_ToolBar3DFabric", "action_ToolBarSync",
                           "action_ToolBar2DPatternEdit", "action_ToolBar2DLineEdit", "action_ToolBar2DPatternCreate",
                           "action_ToolBar2DSeam", "action_ToolBar2DFabric", "action_ToolBarAniSimulation"}));

    auto* fabric = Main()->findChild<Tandrel::TRToolBar*>("Fabric ToolBar");
    ASSERT_NE(fabric, nullptr);
    EXPECT_EQ(ButtonActions(fabric),
              (QStringList{"action_EditTexture", "action_InsertPrintTexture", "action_ShowPatternTexture"}));
    auto* select = Main()->findChild<Tandrel::TRToolBar*>("Pattern Select ToolBar");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(ButtonActions(select), (QStringList{"actionMove_Pattern", "actionMultiple_Selection", "actionMultiple_Pinning"}));
    ASSERT_NE(Main()->GetSimulationButton(), nullptr);
    EXPECT_EQ(Main()->GetSimulationButton()->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(Names(Main()->GetSimulationButton()->menu()->actions()),
              (QStringList{"actionNormal_Simulation", "actionComplete_Simulation"}));
}

TEST_F(MainWindowCommands, TheModeLookIsSetOnlyWhenItChanges)
{
    SpendWindow();
    Built().frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Built().frame.get()));
    TRTitleBar* bar = Built().frame->m_pTitleBar;
    auto* simulation = bar->findChild<QToolButton*>("SimulationButton");
    auto* animation = bar->findChild<QToolButton*>("AnimationButton");
    ASSERT_NE(simulation, nullptr);
    ASSERT_NE(animation, nullptr);
    Main()->UpdateToolBar();
    // Counts the style re-polishes the buttons go through.
    EventCounter counter(QEvent::StyleChange);
    simulation->installEventFilter(&counter);
    animation->installEventFilter(&counter);
    for (int tick = 0; tick < 20; ++tick)
        Main()->UpdateToolBar();
    EXPECT_EQ(counter.count, 0);
    Tandrel::Library::Instance().SetApplicationMode(0);
    Main()->UpdateToolBar();
    EXPECT_GT(counter.count, 0);
    EXPECT_TRUE(animation->styleSheet().contains("titlebar_btn_animation_on.png"));
    // Sketch mode keeps the look it had.
    Tandrel::Library::Instance().SetApplicationMode(2);
    const QString kept = animation->styleSheet();
    Main()->UpdateToolBar();
    EXPECT_EQ(animation->styleSheet(), kept);
}

TEST_F(MainWindowCommands, ExitClosesTheTitleFrameAndThePlayModeFollowsItsText)
{
    // Shown and closed: the suite's next test gets a new window.
    SpendWindow();
    Built().frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Built().frame.get()));
    Action(Main(), "action_AppExit")->trigger();
    EXPECT_FALSE(Built().frame->isVisible());

    Tandrel::AnimationController& motion = Tandrel::Library::Instance().GetMotionController();
    struct Case {
        const char* mode;
        bool realTime;
    };
    for (const Case& c : {Case{"Frame Stepping", false}, Case{"Real Time", true}, Case{"Frame Stepping", false},
                          Case{"frame stepping", true}}) {
        Main()->OnChangeAnimationPlayMode(QLatin1String(c.mode));
        EXPECT_EQ(motion.IsRealTime(), c.realTime) << c.mode;
    }
}


}  // namespace MainWindowCommandsTests
