/*
 * Paints the current colour inside a sunken frame and sends that colour along on a double click.
 */
#include "TRColorSpectrumColorView.h"

#include <QPaintEvent>
#include <QPainter>

namespace Tandrel {

TRColorSpectrumColorView::TRColorSpectrumColorView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

TRColorSpectrumColorView::~TRColorSpectrumColorView() = default;

void TRColorSpectrumColorView::SetColor(const QColor& colour)
{
    m_color = colour;
    repaint();
}

void TRColorSpectrumColorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    // The fill stays within contentsRect, so it never covers the frame, and within the area that
    // needs painting.
    painter.fillRect(contentsRect() & event->rect(), m_color);
}

void TRColorSpectrumColorView::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked(m_color);
}

}  // namespace Tandrel
