#include "QtView2D.h"

#include <QPainter>

QtView2D::QtView2D(HostWindow* window, View2DWidget* widget) : m_window(window), m_widget(widget) {}

QtView2D::~QtView2D() = default;

void QtView2D::RequestRedraw()
{
    update();
}

void QtView2D::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, QColor(77, 77, 77));
}
