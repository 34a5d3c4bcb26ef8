#include "TandrelLoom.h"

#include "AnimationEditor.h"
#include "DummyMainFrame.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Common/KeyStateTable.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>

namespace {

// In sketch mode keys go to the sketch as typing; only these shortcuts still fire.
bool FiresInSketchMode(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        return true;
    if (!event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    return key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_R;
}

// The core's picks read the key table (W picks without holding, removes a
// pin group); the window tools read the Library's. Both follow the keyboard.
void SetKeyHeld(int key, bool held)
{
    Tandrel::Library::Instance().GetHeldKeys()[key] = held;
    Tandrel::KeyStateTable::SetDown(key, held);
}

}  // namespace

int TandrelLoom::FocusedView() const
{
    // The pattern window first: its keys must not reach the 3D window.
    if (m_pView2DWidget && m_pView2DWidget->GetScene() && m_pDummyWin2 && m_pDummyWin2->centralWidget()
        && m_pDummyWin2->centralWidget()->hasFocus())
        return 2;
    if (m_pView3DWidget && m_pView3DWidget->GetScene() && m_pDummyWin1 && m_pDummyWin1->centralWidget()
        && m_pDummyWin1->centralWidget()->hasFocus())
        return 1;
    return 0;
}

bool TandrelLoom::SendToFocusedView(QKeyEvent* event)
{
    QObject* scene = nullptr;
    switch (FocusedView()) {
        case 2:
            scene = m_pView2DWidget->GetScene();
            break;
        case 1:
            scene = m_pView3DWidget->GetScene();
            break;
        default:
            return false;
    }
    QCoreApplication::sendEvent(scene, event);
    // The outer dummy window would hand it over a second time.
    event->accept();
    return true;
}

bool TandrelLoom::event(QEvent* event)
{
    const int mode = Tandrel::Library::Instance().GetApplicationMode();
    if (event->type() == QEvent::ShortcutOverride && mode == Tandrel::kSketchMode &&
        !FiresInSketchMode(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        SetKeyHeld(key->key(), true);
        if (mode == Tandrel::kAnimationMode && m_pAnimationEditor)
            QCoreApplication::sendEvent(m_pAnimationEditor, event);
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            SetKeyHeld(key->key(), false);
    }
    return QMainWindow::event(event);
}

void TandrelLoom::keyPressEvent(QKeyEvent* event)
{
    if (event->isAccepted())
        return;
    SetKeyHeld(event->key(), true);
    if (!SendToFocusedView(event))
        QWidget::keyPressEvent(event);
}

void TandrelLoom::keyReleaseEvent(QKeyEvent* event)
{
    // An auto-repeated release is not the key coming up.
    if (event->isAccepted() || event->isAutoRepeat())
        return;
    SetKeyHeld(event->key(), false);
    if (!SendToFocusedView(event))
        QWidget::keyReleaseEvent(event);
}
