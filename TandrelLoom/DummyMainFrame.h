#pragma once

#include <QMainWindow>

class TandrelLoom;

// A main window inside the main window: the central holder of the two view
// docks, and each view's own window with its tool bars. Keys its widgets
// leave go on to the main window, so the view under focus gets them.
class DummyMainFrame : public QMainWindow {
    Q_OBJECT

public:
    DummyMainFrame(QWidget* parent, TandrelLoom* mainWindow);
    ~DummyMainFrame() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TandrelLoom* m_mainWindow = nullptr;
};
