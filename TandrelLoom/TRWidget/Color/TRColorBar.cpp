/*
 * Paints a hue strip into a pixmap and picks colours by reading that pixmap back. Painting must
 * come first: until it has filled m_spectrum, presses and drags find no colour and emit nothing.
 * Moves and releases are pulled to the widget's edges before the lookup, while a press is looked
 * up as it is.
 */
#include "TRColorBar.h"

#include "TRColorMath.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace Tandrel {

TRColorBar::TRColorBar() : QLabel(nullptr)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TRColorBar::~TRColorBar() = default;

void TRColorBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect contents = contentsRect();
    const int cw = contents.width();
    const int ch = contents.height();
    // The formulas below divide by cw - 1 and ch - 1, so a side of 1 would divide by zero;
    // dropping the pixmap also stops picks from a stale strip.
    if (cw < 2 || ch < 2) {
        m_spectrum = QPixmap();
        return;
    }
    QImage image(cw, ch, QImage::Format_RGB32);
    for (int r = 0; r < ch; ++r) {
        // Saturation falls only to about a half while lightness runs to 0: with ch = 21, the last
        // row gives 255 - 127 = 128, or 0.5.
        const double saturation = double(float(255 - (255 * r / 2) / (ch - 1)) / 255.0f);
        const double lightness = double(float(255 - 255 * r / (ch - 1)) / 255.0f);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < cw; ++c) {
            // The last column gives 359/360, below 1, which keeps HslToRgb within its six hue
            // sectors.
            const double hue = double(float(359 * c / (cw - 1)) / 360.0f);
            line[c] = QColor(TRColorMath::HslToRgb(hue, saturation, lightness)).rgb();
        }
    }
    m_spectrum = QPixmap::fromImage(image);
    painter.drawPixmap(contents.topLeft(), m_spectrum);
}

bool TRColorBar::PickColor(const QPoint& point)
{
    if (m_spectrum.isNull())
        return false;
    const QImage image = m_spectrum.toImage();
    if (!image.valid(point))
        return false;
    m_color = QColor(image.pixel(point));
    return true;
}

void TRColorBar::PickClamped(const QPoint& point)
{
    const QPoint clamped(std::clamp(point.x(), 0, std::max(0, width() - 1)),
                         std::clamp(point.y(), 0, std::max(0, height() - 1)));
    if (!PickColor(clamped))
        return;
    emit ChangeColorBar(m_color, false);
    repaint();
}

void TRColorBar::mousePressEvent(QMouseEvent* event)
{
    if (!PickColor(event->position().toPoint()))
        return;
    emit ChangeColorBar(m_color, true);
    repaint();
}

void TRColorBar::mouseMoveEvent(QMouseEvent* event)
{
    PickClamped(event->position().toPoint());
}

void TRColorBar::mouseReleaseEvent(QMouseEvent* event)
{
    PickClamped(event->position().toPoint());
}

}  // namespace Tandrel
