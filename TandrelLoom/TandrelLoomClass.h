#pragma once

#include <QAction>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

// The main window's form: its actions and menus, each named like its object.
namespace Ui {

class TandrelLoomClass {
public:
    QAction* action_FileLoad = nullptr;
    QAction* action_FileSave = nullptr;
    QAction* action_EditUndo = nullptr;
    QAction* action_EditRedo = nullptr;
    QAction* actionDelete = nullptr;
    QAction* action_SimStop = nullptr;
    QAction* action_MergeDXF = nullptr;
    QAction* action_FilePrint = nullptr;
    QAction* actionSwitching_Window = nullptr;
    QAction* actionShow_Measure = nullptr;
    QAction* actionEdit_Stitch = nullptr;
    QAction* action_EditGrainLine = nullptr;
    QAction* actionActivate_Wind = nullptr;
    QAction* action_RecordAnimation = nullptr;
    QAction* action_PropertyEditor = nullptr;
    QWidget* centralWidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* menu_File = nullptr;
    QMenu* menuPrint = nullptr;
    QMenu* menuDXF = nullptr;
    QMenu* menu_Edit = nullptr;
    QMenu* menu_GrainLine = nullptr;
    QMenu* menuSeam_Lines_in_3D = nullptr;
    QMenu* menuStitch = nullptr;
    QMenu* menuSketch = nullptr;
    QMenu* menuMeasure = nullptr;
    QMenu* menuWind = nullptr;
    QMenu* menuAnimation = nullptr;
    QMenu* menuWindow = nullptr;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

}  // namespace Ui
