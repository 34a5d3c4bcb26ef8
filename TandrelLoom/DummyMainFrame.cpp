#include "DummyMainFrame.h"

#include "TandrelLoom.h"

#include <QKeyEvent>

DummyMainFrame::DummyMainFrame(QWidget* parent, TandrelLoom* mainWindow) : QMainWindow(parent), m_mainWindow(mainWindow)
{
}

DummyMainFrame::~DummyMainFrame() = default;

// The main window takes only events marked as handed over (not accepted).
void DummyMainFrame::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    if (m_mainWindow)
        m_mainWindow->keyPressEvent(event);
}

void DummyMainFrame::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
    if (m_mainWindow)
        m_mainWindow->keyReleaseEvent(event);
}
