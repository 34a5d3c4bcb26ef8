/*
 * Builds the generated main window form on a bare QMainWindow and compares the result with tables
 * of expected names, texts, keys and menu entries. Most tests create a FormWindow, which runs
 * setupUi at once, and then look objects up by object name, so a renamed object fails its lookup.
 * EntryNames flattens a menu into a list of names that can be compared in order. FormTranslator
 * has to be installed before the form is built, because the texts are fetched during setupUi. The
 * last tests change or show the form to check retranslation after deletions and real key presses.
 */
#include "TandrelLoomClass.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace MainWindowFormTesting {

// The form on a plain main window, as the program's window builds it.
struct FormWindow {
    // Both members are constructed by the time the body runs, so setupUi gets a complete window to
    // hang its objects on.
    FormWindow() { form.setupUi(&window); }

    // The search goes through all descendants and gives null for an unknown name, so the table
    // tests assert the result before using it.
    QAction* Action(const char* name) const { return window.findChild<QAction*>(QLatin1String(name)); }
    QMenu* Menu(const char* name) const { return window.findChild<QMenu*>(QLatin1String(name)); }

    QMainWindow window;
    Ui::TandrelLoomClass form;
};

// A menu's entries: object names of actions and sub-menus, "-" for a separator.
QStringList EntryNames(const QMenu* menu)
{
    // The order is that of QMenu::actions(), which includes hidden entries and every separator,
    // even one the menu would not draw.
    QStringList names;
    for (const QAction* action : menu->actions()) {
        // A sub-menu appears in its parent as an action of its own; the name wanted is the one of
        // the QMenu behind it, so that case comes before the plain action.
        if (action->isSeparator())
            names << QStringLiteral("-");
        else if (action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    return names;
}

// Answers only the form's context, so the test also shows which context the
// form asks in.
class FormTranslator : public QTranslator {
public:
    explicit FormTranslator(QHash<QString, QString> texts) : m_texts(std::move(texts)) {}

    // QTranslator counts as empty until a file is loaded, and installTranslator returns false for
    // an empty one. The texts here come from a hash, so this must say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string means "no translation": Qt then asks the next translator and finally falls
        // back to the source text. An unknown text ends the same way, since value() gives a null
        // string for a missing key.
        if (QLatin1String(context) != QLatin1String("TandrelLoomClass"))
            return {};
        return m_texts.value(QString::fromUtf8(sourceText));
    }

private:
    // Maps the source text to its translation. Shortcut keys are looked up here too, as text such
    // as "Space".
    QHash<QString, QString> m_texts;
};

TEST(MainWindowForm, GivesTheWindowItsSizeNameAndLayout)
{
    QMainWindow window;
    // Gives the form something to clear; a new window has an empty title anyway, and the check
    // below would prove nothing.
    window.setWindowTitle(QStringLiteral("Before"));
    Ui::TandrelLoomClass form;
    form.setupUi(&window);

    EXPECT_EQ(window.size(), QSize(1095, 788));
    EXPECT_EQ(window.objectName(), QStringLiteral("TandrelLoomClass"));
    // The title frame shows the title; the window's own stays empty.
    EXPECT_TRUE(window.windowTitle().isEmpty());
    // With tracking on, the window gets mouse moves while no button is pressed.
    EXPECT_TRUE(window.hasMouseTracking());
    EXPECT_EQ(window.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(window.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(window.isDockNestingEnabled());
    EXPECT_EQ(window.dockOptions(),
              QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    // The pointer is asserted first because the lines below read through it.
    ASSERT_NE(form.centralWg, nullptr);
    EXPECT_EQ(window.centralWidget(), form.centralWg);
    EXPECT_EQ(form.centralWg->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(form.centralWg->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    ASSERT_NE(form.gridLayout, nullptr);
    EXPECT_EQ(form.centralWg->layout(), form.gridLayout);
    EXPECT_EQ(form.gridLayout->spacing(), 6);
    // The zero margins let the central content reach the window's edges, while the spacing of 6
    // applies only between cells.
    EXPECT_EQ(form.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(window.menuBar(), form.myMenuBar);
    EXPECT_FALSE(form.myMenuBar->isDefaultUp());
}

// Counterpart of the test above: a window without a name becomes "TandrelLoomClass", while one
// named beforehand keeps its name.
TEST(MainWindowForm, KeepsAnObjectNameTheWindowAlreadyHas)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("Named"));
    Ui::TandrelLoomClass form;
    form.setupUi(&window);
    EXPECT_EQ(window.objectName(), QStringLiteral("Named"));
}

// Names and titles are compared separately because they do not always match: menu_3DCloth is
// titled "Garment" and menuSketch "Spec".
TEST(MainWindowForm, MenuBarHoldsTheTwelveMenusInOrder)
{
    FormWindow form;
    QStringList names;
    QStringList titles;
    for (const QAction* action : form.form.myMenuBar->actions()) {
        // Fatal, because the next two lines dereference the menu.
        ASSERT_NE(action->menu(), nullptr);
        names << action->menu()->objectName();
        titles << action->menu()->title();
    }
    EXPECT_EQ(names, QStringList({"menu_File", "menu_Edit", "menu_3DCloth", "menu_3DAvatar", "menu_2D", "menuSketch",
                                  "menuAnimation", "menu_Environment", "menuRender", "menu_Window", "menu_Setting",
                                  "menu_Help"}));
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Garment", "Avatar", "Pattern", "Spec", "Animation", "Environment",
                                   "Render", "Window", "Setting", "Help"}));
}

TEST(MainWindowForm, ActionsCarryTheirTextsShortcutsAndSettings)
{
    // One expected action. An empty shortcut means that the action has no key, and the text is
    // compared exactly, so the trailing space in "Show Frame Rate " counts.
    struct Row {
        const char* name;
        const char* text;
        const char* shortcut;
        bool checkable;
        bool checked;
        bool enabled;
        bool visible;
        Qt::ShortcutContext context;
        bool autoRepeat;
    };
    // Short name for the usual context, in which a key works while the action's window is active.
    // The exceptions stand out in the table: Space for action_SimStop works across the whole
    // application.
    constexpr Qt::ShortcutContext Window = Qt::WindowShortcut;
    // The rows pick out the unusual settings. For example, action_Bring_Forward is hidden but
    // enabled, while both textile coordination actions are hidden and disabled; actionDelete and
    // actionDelete_Sketch share the key "Del".
    const Row rows[] = {
        {"action_NewFile", "New Garment", "Ctrl+N", false, false, true, true, Window, true},
        {"action_SimStop", "Simulate", "Space", true, false, true, true, Qt::ApplicationShortcut, true},
        {"actionShow_Frame_Rate", "Show Frame Rate ", "", true, false, true, true, Window, true},
        {"actionActivate_Only_Shown_Seam_Lines", "Activate Shown Seam Lines Only ", "", false, false, true, true,
         Window, true},
        {"action_MovieRecord", "Capture in Movie", "", false, false, false, true, Window, true},
        {"actionTextile_Coordination_File_Load", "Textile Coordination", "", false, false, false, false, Window, true},
        {"actionTextile_Coordination_File_Save", "Textile Coordination", "", false, false, false, false, Window, true},
        {"action_Bring_Forward", "Bring Forward", "", false, false, true, false, Window, true},
        {"action_Send_To_Back", "Send To Back", "", false, false, true, false, Window, true},
        {"action_MotionStart", "Play Motion", "", true, false, true, true, Qt::WidgetShortcut, false},
        {"actionAnimation_Play", "Play", "", true, false, true, true, Qt::WidgetShortcut, true},
        {"actionArrange_to_Plane", "Arrange as Flat", "", false, false, true, true, Window, false},
        {"actionDelete", "Delete", "Del", false, false, true, true, Window, true},
        {"actionDelete_Sketch", "Delete Sketch", "Del", false, false, true, true, Window, true},
        {"actionShow_All_Patterns_in_Window", "Zoom Extents All", ")", false, false, true, true, Window, true},
        {"actionSeamLine_Stitching", "SeamLine Stitching", ";", true, false, true, true, Window, true},
        {"actionCam_Bottom", "Bottom", "0", false, false, true, true, Window, true},
        {"action_CamBack", "Back", "8", false, false, true, true, Window, true},
        {"action_PatternEdit", "Edit Pattern", "Z", true, false, true, true, Window, true},
        {"action_ClothThick", "Thick Textured Surface", "Alt+1", true, false, true, true, Window, true},
        {"action_FileMergeCloth", "Add Garment", "Ctrl+Shift+O", false, false, true, true, Window, true},
        {"actionSwitching_Window", "Switching Window", "Ctrl+Tab", true, false, true, true, Window, true},
        {"action_ShowCloth", "Show Garment", "Shift+C", true, true, true, true, Window, true},
        {"action_normalTime", "1x", "", true, true, true, true, Window, true},
        {"action_Screen_Coordinate_Gizmo", "Screen Coordinate Gizmo", "", true, true, true, true, Window, true},
        // The rendering-style group checks one later; the form checks none.
        {"action_ClothTexture", "Textured Surface", "Alt+2", true, false, true, true, Window, true},
        {"action_ToolBarSketch", "Sketch", "", true, false, true, true, Window, true},
        {"actionPortuguese_Brazil", "Portugues", "", true, false, true, true, Window, true},
        {"action_ShowGrainLine_2", "Show Grain Line", "", true, false, true, true, Window, true},
        {"action_FilePrint", "Print", "Ctrl+P", false, false, true, true, Window, true},
    };
    FormWindow form;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QAction* action = form.Action(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.text));
        // Key sequences are compared rather than strings, so the spelling of a key does not
        // matter; an empty text gives an empty sequence.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
        EXPECT_EQ(action->isCheckable(), row.checkable);
        EXPECT_EQ(action->isChecked(), row.checked);
        // Visibility has to be read before the action is shown for the enabled check.
        EXPECT_EQ(action->isVisible(), row.visible);
        // Qt reports a hidden action as disabled; shown, it tells its own state.
        action->setVisible(true);
        EXPECT_EQ(action->isEnabled(), row.enabled);
        EXPECT_EQ(action->shortcutContext(), row.context);
        // With auto-repeat off, as for action_MotionStart, holding a key down triggers the action
        // once.
        EXPECT_EQ(action->autoRepeat(), row.autoRepeat);
    }
    // The member and the object are the same action.
    EXPECT_EQ(form.form.action_SimStop, form.Action("action_SimStop"));
    EXPECT_EQ(form.form.actionShow_GrainLine, form.Action("actionShow_GrainLine"));
}

// When no tool tip is set, QAction::toolTip() derives one from the action's text, so both kinds of
// row can be checked through the same call.
TEST(MainWindowForm, ToolTipsFollowTheTextUnlessTheFormGivesOne)
{
    const std::pair<const char*, const char*> rows[] = {
        {"action_NewFile", "New Garment"},
        {"actionFreeze_Pattern_with_Seam_Lines", "Freeze Pattern With Seam Lines"},
        {"actionSet_Gizmo_Mode", "Set Gizmo Mode"},
        {"action_FileOpen", "File Open"},
        {"action_FileSaveToolbar", "File Save"},
    };
    FormWindow form;
    for (const auto& [name, toolTip] : rows) {
        SCOPED_TRACE(name);
        QAction* action = form.Action(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(toolTip));
    }
    const QFont baseLineFont = form.form.actionShow_Base_Line->font();
    EXPECT_TRUE(baseLineFont.kerning());
    EXPECT_EQ(baseLineFont.styleStrategy(), QFont::PreferAntialias);
}

// The other tests find objects by name, and findChild returns a single match, so a duplicate name
// would hide one of the two objects.
TEST(MainWindowForm, EveryActionAndMenuHasItsOwnName)
{
    FormWindow form;
    // Only direct children are wanted. The action that stands for a sub-menu, and each separator a
    // menu creates, belongs to its menu and would otherwise be counted among the form's actions.
    const QList<QAction*> actions = form.window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    // A fixed total: adding an action to the form or removing one means changing this number, and
    // the menu total below works the same way.
    EXPECT_EQ(actions.size(), 360);
    QSet<QString> actionNames;
    for (const QAction* action : actions) {
        EXPECT_FALSE(action->objectName().isEmpty());
        EXPECT_FALSE(actionNames.contains(action->objectName())) << action->objectName().toStdString();
        actionNames.insert(action->objectName());
    }

    // This search is recursive, since a sub-menu is a child of the menu it hangs in. The 48 are
    // the 12 menus of the bar and 36 sub-menus.
    const QList<QMenu*> menus = form.window.findChildren<QMenu*>();
    EXPECT_EQ(menus.size(), 48);
    QSet<QString> menuNames;
    for (const QMenu* menu : menus) {
        EXPECT_FALSE(menu->objectName().isEmpty());
        EXPECT_FALSE(menuNames.contains(menu->objectName())) << menu->objectName().toStdString();
        menuNames.insert(menu->objectName());
    }
}

// Every entry of every menu is one of the form's own objects, every menu hangs
// in the menu bar's tree, and the actions shown only outside the menu bar
// appear in none of its menus.
TEST(MainWindowForm, MenuEntriesAreTheFormsObjects)
{
    // Walks the menu tree from the bar downwards, collecting the plain actions in shown and the
    // menus in reached.
    FormWindow form;
    QSet<const QAction*> shown;
    QSet<const QMenu*> reached;
    // Menus still to visit. The last one added is taken first; the order has no effect, as the
    // results go into sets.
    std::vector<const QMenu*> pending;
    for (const QAction* top : form.form.myMenuBar->actions())
        pending.push_back(top->menu());
    while (!pending.empty()) {
        const QMenu* menu = pending.back();
        pending.pop_back();
        reached.insert(menu);
        for (const QAction* entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            // A sub-menu is queued and skipped here because its action belongs to the menu itself
            // and would fail the check for the window as parent.
            if (const QMenu* sub = entry->menu()) {
                EXPECT_EQ(sub->parentWidget(), menu) << sub->objectName().toStdString();
                pending.push_back(sub);
                continue;
            }
            EXPECT_EQ(entry->parent(), &form.window) << entry->objectName().toStdString();
            // Looking the entry up by its name must lead back to the same object, which ties the
            // menu entry to the name the other tests use.
            EXPECT_EQ(form.Action(entry->objectName().toUtf8().constData()), entry);
            // shown spans all menus, so an action listed in two different menus is caught as well
            // as one listed twice in the same menu.
            EXPECT_FALSE(shown.contains(entry)) << "listed twice: " << entry->objectName().toStdString();
            shown.insert(entry);
        }
    }
    // Equal to the number of menus in the whole form, so no menu is left outside the bar's tree.
    EXPECT_EQ(reached.size(), 48);
    // Of the form's 360 actions 252 are in the menus, which leaves 108 for use elsewhere.
    EXPECT_EQ(shown.size(), 252);
    for (const char* name : {"action_FilePrint", "actionDelete_Sketch", "action_ToolBarMeasure", "action_FileOpen"})
        EXPECT_FALSE(shown.contains(form.Action(name))) << name;
}

// Covers the 36 sub-menus. Titles repeat, as with "Texture" under both menu_3DCloth and menu_2D,
// so the rows are keyed by object name.
TEST(MainWindowForm, MenusHangUnderTheirParentsWithTheirTitles)
{
    // For example, menuDXF is titled "DXF" and hangs in menu_Import, which has its own row with
    // menu_File as parent.
    struct Row {
        const char* name;
        const char* title;
        const char* parent;
    };
    const Row rows[] = {
        {"menu_OpenFile", "Open", "menu_File"},
        {"menu_SaveFile", "Save As", "menu_File"},
        {"menu_Import", "Import", "menu_File"},
        {"menuDXF", "DXF", "menu_Import"},
        {"menuImport_Vertex_Animation", "Vertex Animation", "menu_Import"},
        {"menu_Export", "Export", "menu_File"},
        {"menuExport_Garment_Animation", "Garment Animation", "menu_Export"},
        {"menuScreen_Capture", "Screen Capture", "menu_File"},
        {"menuPrint", "Print", "menu_File"},
        {"menu_Pattern_Arrangement", "Pattern", "menu_3DCloth"},
        {"menuSeam_Lines_in_3D", "Seam Lines", "menu_3DCloth"},
        {"menuTexture", "Texture", "menu_3DCloth"},
        {"menu_PinFix", "Pin", "menu_3DCloth"},
        {"menuSewing_Thread_Color", "Sewing Thread Color", "menu_3DCloth"},
        {"menuCloth_Rendering_Style", "Rendering Style", "menu_3DCloth"},
        {"menuSimulation_Property", "Simulation Quality", "menu_3DCloth"},
        {"menuAvatar_Rendering_Style", "Rendering Style", "menu_3DAvatar"},
        {"menuMeasure", "Measure", "menu_3DAvatar"},
        {"menu_2DPattern", "Pattern", "menu_2D"},
        {"menu_SeamLine", "Seam Lines", "menu_2D"},
        {"menu_Texture", "Texture", "menu_2D"},
        {"menuStitch", "Stitch", "menu_2D"},
        {"menuFabric", "Fabric", "menu_2D"},
        {"menu_GrainLine", "Grain Line", "menu_2D"},
        {"menu_Grid", "Grid", "menu_2D"},
        {"menuPlay_Speed", "Play Speed", "menuAnimation"},
        {"menu_Camera", "View", "menu_Environment"},
        {"menu_Light", "Light", "menu_Environment"},
        {"menuLightPreset", "Light Preset", "menu_Light"},
        {"menu_Shadow", "Shadow", "menu_Environment"},
        {"menuBackground", "Background", "menu_Environment"},
        {"menuWind", "Wind", "menu_Environment"},
        {"menu_Gizmo_Mode", "Gizmo", "menu_Environment"},
        {"menu_ShowToolBar", "Toolbars/Icons", "menu_Window"},
        {"menuLanguage", "Language", "menu_Setting"},
        {"menuManual", "Manual", "menu_Help"},
    };
    FormWindow form;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QMenu* menu = form.Menu(row.name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(row.title));
        // A null parent would be dereferenced on the next line.
        ASSERT_NE(menu->parentWidget(), nullptr);
        EXPECT_EQ(menu->parentWidget()->objectName(), QString::fromUtf8(row.parent));
        // Being a child widget does not make a menu an entry; it must also be added to the
        // parent's action list, so both links are checked.
        EXPECT_TRUE(EntryNames(form.Menu(row.parent)).contains(QString::fromUtf8(row.name)));
    }
    EXPECT_EQ(form.form.menuDXF, form.Menu("menuDXF"));
    EXPECT_TRUE(form.form.menuPlay_Speed->acceptDrops());
    EXPECT_FALSE(form.form.menuPlay_Speed->isTearOffEnabled());
}

// Compares whole lists, so a missing, extra or moved entry fails, and so does a change of
// separators.
TEST(MainWindowForm, MenusListTheirEntriesInOrder)
{
    struct Row {
        const char* menu;
        QStringList entries;
    };
    // A "-" stands for one separator: in menu_Camera two of them set actionZoom_to_Selected apart
    // from its neighbours. Hidden actions are listed too, such as
    // actionTextile_Coordination_File_Save in menu_SaveFile.
    const Row rows[] = {
        {"menu_File",
         {"action_NewFile", "menu_OpenFile", "menu_SaveFile", "menu_Import", "menu_Export", "-", "menuScreen_Capture",
          "menuPrint", "-", "action_FileInfo", "-", "action_AppExit"}},
        // Save As and Animation end with a separator.
        {"menu_SaveFile",
         {"action_FileSaveCloth", "actionSave_Over", "actionSave_All_Garment_related_Textures", "actionPacx_Save",
          "actionTextile_Coordination_File_Save", "-", "action_FileSaveAvatar", "action_FileSaveMotion",
          "action_FileSavePose", "-", "action_FileSaveAnimation", "-", "actionSave_Camera_Projection",
          "actionSave_Camera_Transformation", "-", "actionSave_Project", "-"}},
        {"menuAnimation",
         {"actionAnimation_Play", "actionRepeat", "actionGo_to_Start", "actionGo_to_End", "action_RecordAnimation",
          "menuPlay_Speed", "-"}},
        {"menu_Import",
         {"action_ImportCollada", "action_ImportOBJ", "actionOBJ_to_Garment", "actionSTL", "menuDXF", "actionGerber",
          "actionLectra", "actionOptitex", "action_ImportDUZ", "menuImport_Vertex_Animation"}},
        {"menu_Edit",
         {"action_EditUndo", "action_EditRedo", "actionDelete", "action_EditCopy", "action_EditPaste",
          "action_EditMirrorPaste"}},
        {"menu_Camera",
         {"action_CamFront", "action_CamBack", "action_CamLeft", "action_CamRight", "actionCam_Top",
          "actionCam_Bottom", "actionFront_Right", "-", "actionZoom_to_Selected", "-", "action_MovieRecord"}},
        {"menu_Window",
         {"actionShow_Frame_Rate", "actionShow_3D_Cloth_Window_Size", "-", "action_WindowCloth",
          "action_WindowPattern", "-", "menu_ShowToolBar", "-", "actionSwitching_Window",
          "action_Window_Default_Layout"}},
        {"menu_Help", {"menuManual", "actionEnglish_Tutorial", "action_AppAbout"}},
    };
    FormWindow form;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menu);
        const QMenu* menu = form.Menu(row.menu);
        ASSERT_NE(menu, nullptr);
        // QMenu by default does not draw a separator at the end of a menu, but actions() still
        // returns it, so the closing "-" in the rows is needed.
        EXPECT_EQ(EntryNames(menu), row.entries);
    }
}

// A translation changes texts and shortcut keys alike, asked in the form's
// own context.
TEST(MainWindowForm, TextsAndShortcutsPassThroughTheTranslator)
{
    // Each pair covers another use of a text: an action's text, a shortcut, a menu title and a
    // tool tip. "New Garment" is left out on purpose for the fallback check.
    FormTranslator translator({{"Simulate", "Simuler"}, {"Space", "F5"}, {"File", "Fichier"}, {"File Open", "Ouvrir"}});
    // Must come before FormWindow is created, since setupUi sets the texts once, at that moment.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    FormWindow form;
    // The form keeps the strings it has already been given, so the translator can go at once and
    // does not affect later tests.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(form.form.action_SimStop->text(), QStringLiteral("Simuler"));
    // The translated word is parsed as a key: "Space" becomes "F5", and the action then listens to
    // F5.
    EXPECT_EQ(form.form.action_SimStop->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(form.form.menu_File->title(), QStringLiteral("Fichier"));
    EXPECT_EQ(form.form.action_FileOpen->toolTip(), QStringLiteral("Ouvrir"));
    // What the translation leaves out keeps the form's own text.
    EXPECT_EQ(form.form.action_NewFile->text(), QStringLiteral("New Garment"));
}

// The window deletes the objects of switched-off features right after the
// form is built; the form must then leave those members alone.
TEST(MainWindowForm, RetranslationSkipsDeletedObjects)
{
    FormWindow form;
    // Deleting the menu also takes its entry out of menu_Import. The form's actions are children
    // of the window, so they outlive a menu that lists them.
    delete form.form.menuDXF;
    // The form's member does not notice the deletion. It has to be set to null by hand, because
    // null is how retranslateUi can tell that the object is gone.
    form.form.menuDXF = nullptr;
    delete form.form.action_MergeDXF;
    form.form.action_MergeDXF = nullptr;
    // A text the form would never set, so its return to "New Garment" shows that the retranslation
    // really ran past the deleted objects.
    form.form.action_NewFile->setText(QStringLiteral("changed"));

    form.form.retranslateUi(&form.window);
    EXPECT_EQ(form.form.action_NewFile->text(), QStringLiteral("New Garment"));
    // Retranslating only renews texts; the deleted menu must not come back as an entry.
    EXPECT_FALSE(EntryNames(form.form.menu_Import).contains(QStringLiteral("menuDXF")));
}

// The keys work as the user presses them on the shown window: the menu bar's
// actions listen, the one "Del" in the menus wins over the context-menu
// actions that share it, and Space reaches the simulation switch.
TEST(MainWindowForm, ShortcutsFireOnTheShownWindow)
{
    // Unlike the other tests, this one needs a window that can be shown and made active on the
    // platform it runs on.
    FormWindow form;
    form.window.show();
    form.window.activateWindow();
    // Window shortcuts fire only in the active window, and activation arrives later through the
    // event loop; keys sent too early would be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));

    // The spies are connected before the first key press so that no signal is missed.
    QSignalSpy newFile(form.form.action_NewFile, &QAction::triggered);
    QSignalSpy remove(form.form.actionDelete, &QAction::triggered);
    QSignalSpy removeSketch(form.form.actionDelete_Sketch, &QAction::triggered);
    QTest::keyClick(&form.window, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&form.window, Qt::Key_Delete);
    EXPECT_EQ(newFile.count(), 1);
    EXPECT_EQ(remove.count(), 1);
    // If both "Del" actions were listening, Qt would treat the key as ambiguous and trigger
    // neither, so counts of 1 and 0 show that only the menu's action is reachable.
    EXPECT_EQ(removeSketch.count(), 0);

    // Confirms the starting state, since a press of Space only toggles the action: from unchecked
    // it must end up checked.
    EXPECT_FALSE(form.form.action_SimStop->isChecked());
    QTest::keyClick(&form.window, Qt::Key_Space);
    EXPECT_TRUE(form.form.action_SimStop->isChecked());
}

}  // namespace MainWindowFormTesting
