#include "QtView3D.h"

#include "HostWindow.h"

#include <QPainter>
#include <QTimer>

QtView3D::QtView3D(HostWindow* window, View3DWidget* widget) : m_window(window), m_widget(widget) {}

QtView3D::~QtView3D() = default;

void QtView3D::CreateTimer()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(15);
    connect(m_timer, &QTimer::timeout, this, &QtView3D::OnTimer);
    SetTimerActive(true);
}

bool QtView3D::IsTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void QtView3D::SetTimerActive(bool active)
{
    if (!m_timer)
        return;
    if (active)
        m_timer->start();
    else
        m_timer->stop();
}

void QtView3D::RequestRedraw()
{
    update();
}

void QtView3D::OnTimer()
{
    RequestRedraw();
}

void QtView3D::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, QColor(102, 102, 102));
}
