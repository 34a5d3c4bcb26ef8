#pragma once
// Mouse and drop events sent to a GL window as the window system delivers
// them, with the buttons held given in full.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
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

// A left drag of 10 pixels to the right from the point with a click of the
// right button at its end, the buttons held as a user's hand holds them: the
// pop-up click the 2D tools take during a drag.
inline void RightClickDuringDrag(QWidget* widget, const QPoint& from)
{
    const QPoint to = from + QPoint(10, 0);
    Press(widget, from);
    Move(widget, from + QPoint(5, 0), Qt::LeftButton);
    Move(widget, to, Qt::LeftButton);
    Press(widget, to, Qt::RightButton, Qt::LeftButton);
    Release(widget, to, Qt::RightButton, Qt::LeftButton);
    Release(widget, to);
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

// Makes the window the one that takes the keyboard. The test suites share
// one X server, where another suite's window can take the keyboard back at
// any moment: the window asks again a few times before giving up.
inline bool ActivateForTyping(QWidget* window)
{
    constexpr int kAttempts = 4;
    constexpr int kWaitMs = 2500;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (QTest::qWaitForWindowActive(window, kWaitMs))
            return true;
    }
    return false;
}

// Click into the field, type over it and confirm with Return. The field
// commits typed text when it loses the focus, which an inactive window never
// takes from it: as a user does, the window is brought back before the click.
inline void TypeAndReturn(QAbstractSpinBox* field, const QString& text)
{
    auto* line = field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts && !field->hasFocus(); ++attempt) {
        ActivateForTyping(field->window());
        QTest::mouseClick(line, Qt::LeftButton);
    }
    line->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Open the list with a click and take the entry with the keyboard; false
// when the list holds no such entry or does not open and close.
inline bool ChooseListEntry(QComboBox* combo, const QString& text)
{
    const int entry = combo->findText(text);
    if (entry < 0)
        return false;
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    list->setCurrentIndex(list->model()->index(entry, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return QTest::qWaitFor([list] { return !list->isVisible(); });
}

}  // namespace Tandrel::Test
