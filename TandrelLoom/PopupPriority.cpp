#include "PopupPriority.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

PopupPriority::PopupPriority(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PopupPriority::~PopupPriority()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool PopupPriority::IsPopupOpening() const
{
    return !m_opening.isNull() && m_since.isValid() && m_since.elapsed() < kLongestHoldMs;
}

bool PopupPriority::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->windowType() == Qt::Popup) {
                m_opening = widget;
                m_since.start();
            }
        }
        break;
    case QEvent::Paint:
    case QEvent::Hide:
        if (watched == m_opening)
            m_opening.clear();
        break;
    default:
        break;
    }
    return false;
}
