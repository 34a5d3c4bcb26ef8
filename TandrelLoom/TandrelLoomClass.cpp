/*
 * Creates the actions, menus, central widget and layout of a QMainWindow and gives them their
 * object names, texts and keys. setupUi builds the actions first, then the central widget and the
 * menus, links actions and sub-menus into the menus, and calls retranslateUi last. Texts and
 * shortcuts are set only in retranslateUi, which works on the pointers setupUi has stored and
 * creates no widgets, so it can run again after a language change. The objects hang on the window
 * directly or through a parent, and Qt deletes them with it.
 */
#include "TandrelLoomClass.h"

#include <QCoreApplication>

namespace Ui {

namespace {

// Parenting the action to the window settles only its lifetime. It appears in no menu, and its
// shortcut has no widget to act from, until setupUi adds it to a menu.
QAction* MakeAction(QMainWindow* window, const char* name)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    return action;
}

// As with actions, the parent only owns the menu. Its place on screen comes later, when its
// menuAction is added to the menu bar or to another menu.
QMenu* MakeMenu(QWidget* parent, const char* name)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

}  // namespace

void TandrelLoomClass::setupUi(QMainWindow* window)
{
    // A name the caller has already given the window is kept; the default fills in only an empty
    // one.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("TandrelLoomClass"));
    window->resize(1095, 788);
    action_FileLoad = MakeAction(window, "action_FileLoad");
    action_FileSave = MakeAction(window, "action_FileSave");
    action_EditUndo = MakeAction(window, "action_EditUndo");
    action_EditRedo = MakeAction(window, "action_EditRedo");
    actionDelete = MakeAction(window, "actionDelete");
    action_SimStop = MakeAction(window, "action_SimStop");
    // Qt's default context needs this action's own window to be active. The application context
    // lets the key set in retranslateUi work from the program's other windows too.
    action_SimStop->setShortcutContext(Qt::ApplicationShortcut);
    action_MergeDXF = MakeAction(window, "action_MergeDXF");
    action_FilePrint = MakeAction(window, "action_FilePrint");
    actionSwitching_Window = MakeAction(window, "actionSwitching_Window");
    actionShow_Measure = MakeAction(window, "actionShow_Measure");
    actionEdit_Stitch = MakeAction(window, "actionEdit_Stitch");
    action_EditGrainLine = MakeAction(window, "action_EditGrainLine");
    actionActivate_Wind = MakeAction(window, "actionActivate_Wind");
    action_RecordAnimation = MakeAction(window, "action_RecordAnimation");
    action_PropertyEditor = MakeAction(window, "action_PropertyEditor");
    action_PropertyEditor->setCheckable(true);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    // Passing the widget to the constructor installs the layout on it, so no setLayout call is
    // needed.
    gridLayout = new QGridLayout(centralWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    window->setCentralWidget(centralWidget);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("myMenuBar"));
    menu_File = MakeMenu(menuBar, "menu_File");
    menuPrint = MakeMenu(menu_File, "menuPrint");
    menuDXF = MakeMenu(menu_File, "menuDXF");
    menu_Edit = MakeMenu(menuBar, "menu_Edit");
    menu_GrainLine = MakeMenu(menu_Edit, "menu_GrainLine");
    menuSeam_Lines_in_3D = MakeMenu(menuBar, "menuSeam_Lines_in_3D");
    menuStitch = MakeMenu(menuBar, "menuStitch");
    menuSketch = MakeMenu(menuBar, "menuSketch");
    menuMeasure = MakeMenu(menuBar, "menuMeasure");
    menuWind = MakeMenu(menuBar, "menuWind");
    menuAnimation = MakeMenu(menuBar, "menuAnimation");
    menuWindow = MakeMenu(menuBar, "menuWindow");
    window->setMenuBar(menuBar);

    // The order of these calls is the left-to-right order of the menu bar, whatever order the
    // menus were created in.
    menuBar->addAction(menu_File->menuAction());
    menuBar->addAction(menu_Edit->menuAction());
    menuBar->addAction(menuSeam_Lines_in_3D->menuAction());
    menuBar->addAction(menuStitch->menuAction());
    menuBar->addAction(menuSketch->menuAction());
    menuBar->addAction(menuMeasure->menuAction());
    menuBar->addAction(menuWind->menuAction());
    menuBar->addAction(menuAnimation->menuAction());
    menuBar->addAction(menuWindow->menuAction());
    menu_File->addAction(action_FileLoad);
    menu_File->addAction(action_FileSave);
    // A sub-menu is entered through its menuAction, which puts Print and DXF after Open and Save.
    menu_File->addAction(menuPrint->menuAction());
    menu_File->addAction(menuDXF->menuAction());
    menuPrint->addAction(action_FilePrint);
    menuDXF->addAction(action_MergeDXF);
    menu_Edit->addAction(action_EditUndo);
    menu_Edit->addAction(action_EditRedo);
    menu_Edit->addAction(actionDelete);
    menu_Edit->addAction(menu_GrainLine->menuAction());
    menu_GrainLine->addAction(action_EditGrainLine);
    menuStitch->addAction(actionEdit_Stitch);
    menuMeasure->addAction(actionShow_Measure);
    menuWind->addAction(actionActivate_Wind);
    menuAnimation->addAction(action_RecordAnimation);
    menuWindow->addAction(action_PropertyEditor);
    menuWindow->addAction(actionSwitching_Window);
    menuAnimation->addAction(action_SimStop);

    // This must stay last, because retranslateUi dereferences the actions and menus without null
    // checks.
    retranslateUi(window);
}

void TandrelLoomClass::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QString());
    // The context string is part of the lookup key, so changing it detaches existing translations.
    // Without a matching translation, translate returns the source text.
    auto tr = [](const char* text) { return QCoreApplication::translate("TandrelLoomClass", text); };
    action_FileLoad->setText(tr("&Open..."));
    // The key goes through the translator as text, so a translation must still be something
    // QKeySequence can parse, such as "Ctrl+O".
    action_FileLoad->setShortcut(QKeySequence(tr("Ctrl+O")));
    action_FileSave->setText(tr("&Save"));
    action_EditUndo->setText(tr("&Undo"));
    action_EditUndo->setShortcut(QKeySequence(tr("Ctrl+Z")));
    action_EditRedo->setText(tr("&Redo"));
    action_EditRedo->setShortcut(QKeySequence(tr("Ctrl+Y")));
    actionDelete->setText(tr("Delete"));
    actionDelete->setShortcut(QKeySequence(tr("Del")));
    action_SimStop->setText(tr("Stop Simulation"));
    action_SimStop->setShortcut(QKeySequence(tr("Space")));
    action_MergeDXF->setText(tr("Merge DXF"));
    action_FilePrint->setText(tr("Print"));
    actionSwitching_Window->setText(tr("Switching Window"));
    actionShow_Measure->setText(tr("Show Measure"));
    actionEdit_Stitch->setText(tr("Edit Stitch"));
    action_EditGrainLine->setText(tr("Edit Grain Line"));
    action_EditGrainLine->setShortcut(QKeySequence(tr("G")));
    actionActivate_Wind->setText(tr("Activate Wind"));
    action_RecordAnimation->setText(tr("Record"));
    action_PropertyEditor->setText(tr("Property Editor"));
    // The ampersand marks the mnemonic letter, here F. setTitle also updates the menuAction
    // already added to the bar.
    menu_File->setTitle(tr("&File"));
    menuPrint->setTitle(tr("Print"));
    menuDXF->setTitle(tr("DXF"));
    menu_Edit->setTitle(tr("&Edit"));
    menu_GrainLine->setTitle(tr("Grain Line"));
    menuSeam_Lines_in_3D->setTitle(tr("Seam Lines in 3D"));
    menuStitch->setTitle(tr("Stitch"));
    menuSketch->setTitle(tr("Sketch"));
    menuMeasure->setTitle(tr("Measure"));
    menuWind->setTitle(tr("Wind"));
    menuAnimation->setTitle(tr("Animation"));
    menuWindow->setTitle(tr("Window"));
}

}  // namespace Ui
