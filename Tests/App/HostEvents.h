#pragma once
// Mouse and drop events sent to a GL window as the window system delivers
// them, with the buttons held given in full.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace Tandrel::Test {

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& position, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, const QPoint& position, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons alsoHeld = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(widget, QEvent::MouseButtonPress, position, button, alsoHeld | button, modifiers);
}

inline void Release(QWidget* widget, const QPoint& position, Qt::MouseButton button = Qt::LeftButton,
                    Qt::MouseButtons stillHeld = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(widget, QEvent::MouseButtonRelease, position, button, stillHeld, modifiers);
}

inline void Move(QWidget* widget, const QPoint& position, Qt::MouseButtons held = Qt::NoButton)
{
    SendMouse(widget, QEvent::MouseMove, position, Qt::NoButton, held);
}

// Enter, move and drop at the point; whether the drop was accepted. The
// data is the caller's.
inline bool Drop(QWidget* widget, const QPoint& position, const QMimeData* data)
{
    QDragEnterEvent enter(position, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(position, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(position), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

}  // namespace Tandrel::Test
