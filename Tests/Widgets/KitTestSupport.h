#pragma once
// Shared set-up of the kit's widget tests: a shown, active window, wheel
// turns delivered as the window system delivers them, a settings folder of
// the test's own, and a way to answer modal boxes from inside their loop.

#include "Common/ProductInfo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace Tandrel::KitTest {

// Shows the window and makes it the active one, so that clicks give focus.
inline bool ShowActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// The deepest widget under the point, as the window system would pick it.
inline QWidget* WidgetAt(QWidget* widget, const QPoint& local)
{
    QWidget* child = widget->childAt(local);
    return child ? child : widget;
}

// A wheel turn over the widget's centre, delivered like one from the
// window system: widgets that ignore it pass it on to their parents.
inline void TurnWheel(QWidget* widget, int angleDeltaY, int angleDeltaX = 0)
{
    const QPoint centre = widget->rect().center();
    QWidget* target = WidgetAt(widget, centre);
    const QPoint local = target->mapFrom(widget, centre);
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(angleDeltaX, angleDeltaY),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
}

// A left press exactly at the point (QTest takes the origin for the centre).
inline void SendMousePress(QWidget* widget, const QPoint& position)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(position), QPointF(widget->mapToGlobal(position)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// A move with the buttons held in full, as the window system sends it.
inline void SendMouseMove(QWidget* widget, const QPoint& position, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(widget->mapToGlobal(position)), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

inline void SendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

inline QLineEdit* SpinLineEdit(QAbstractSpinBox* spinBox)
{
    return spinBox->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

inline QColor PixelOf(QWidget* widget, const QPoint& point)
{
    return widget->grab().toImage().pixelColor(point);
}

// The settings of one test live in a folder of its own, under the program's
// product name.
class SettingsScope {
public:
    SettingsScope()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        ProductInfo::Instance().Set(1, 4, 0, 7014, QStringLiteral("Tandrel Loom 3 Pro"));
    }
    ~SettingsScope()
    {
        const QString shared = qEnvironmentVariable("XDG_CONFIG_HOME");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, shared);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, shared);
        ProductInfo::Instance().Set(0, 0, 0, 0, QString());
    }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

    static QSettings Colors() { return QSettings(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Color")); }

private:
    QTemporaryDir m_folder;
};

// Answers the next modal widget of type T from inside its event loop: the
// action runs once, then the watcher stops.
template <typename T>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T*)> action) : m_action(std::move(action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal)
                return;
            m_timer.stop();
            ++m_answered;
            m_action(modal);
        });
        m_timer.start(5);
    }
    int Answered() const { return m_answered; }

private:
    std::function<void(T*)> m_action;
    QTimer m_timer;
    int m_answered = 0;
};

}  // namespace Tandrel::KitTest
