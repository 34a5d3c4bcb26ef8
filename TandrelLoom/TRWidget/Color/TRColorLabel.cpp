/*
 * Fills the label inside its frame with m_color; changing that member alone repaints nothing, so a
 * repaint must follow.
 */
#include "TRColorLabel.h"

#include <QPaintEvent>
#include <QPainter>

namespace Tandrel {

TRColorLabel::TRColorLabel() : QLabel(nullptr) {}

TRColorLabel::~TRColorLabel() = default;

void TRColorLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.fillRect(contentsRect() & event->rect(), m_color);
}

}  // namespace Tandrel
