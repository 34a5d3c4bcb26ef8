#pragma once

#include "TRWidget/TRDocking/TRDockWidget.h"

class QFrame;
class QGridLayout;
class QTabWidget;

// The object browser: one tab per kind of object (scene, fabrics,
// arrangement points, arrangement boards, measures). The main window puts
// the trees and lists into the tabs' grids.
class ObjectBrowserDockWidget : public Tandrel::TRDockWidget {
    Q_OBJECT

public:
    enum Tab { kTabScene = 0, kTabFabric = 1, kTabArrangementPoint = 2, kTabArrangementBV = 3, kTabMeasure = 4 };

    explicit ObjectBrowserDockWidget(QWidget* mainWindow);
    ~ObjectBrowserDockWidget() override;

    // The dock's form: contents, frame, the five tabs and their texts.
    void BuildContents();

    QWidget* m_contents = nullptr;
    QGridLayout* m_contentsLayout = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QWidget* m_tabScene = nullptr;
    QGridLayout* m_sceneLayout = nullptr;
    QWidget* m_tabArrangementPoint = nullptr;
    QGridLayout* m_arrangementPointLayout = nullptr;
    QWidget* m_tabArrangementBV = nullptr;
    QGridLayout* m_arrangementBVLayout = nullptr;
    QWidget* m_tabMeasure = nullptr;
    QGridLayout* m_measureLayout = nullptr;
    QWidget* m_tabFabric = nullptr;
    QGridLayout* m_fabricLayout = nullptr;
    QFrame* m_frame = nullptr;
    QGridLayout* m_frameLayout = nullptr;

private:
    void RetranslateTexts();
};
