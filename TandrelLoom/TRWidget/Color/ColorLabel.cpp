/*
 * Paints a label as one flat colour and emits that colour, flagged as pressed, on a mouse press.
 */
#include "ColorLabel.h"

#include <QPaintEvent>
#include <QPainter>

namespace Tandrel {

ColorLabel::ColorLabel(int red, int green, int blue) : QLabel(nullptr), m_color(red, green, blue)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMinimumSize(10, 10);
}

ColorLabel::~ColorLabel() = default;

void ColorLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    // Only the exposed part inside the frame is filled, so the frame stays visible.
    painter.fillRect(contentsRect() & event->rect(), m_color);
}

void ColorLabel::mousePressEvent(QMouseEvent*)
{
    emit ChangeColor(m_color, true);
}

}  // namespace Tandrel
