/*
 * Draws the gradient of one channel with a triangle at its value, and reports the value under the
 * mouse. The colours come from m_channels with the strip's own entry replaced column by column. A
 * pick does not store its value: it is emitted first, and the repaint that follows shows whatever
 * m_channels holds by then.
 */
#include "TRColorSlider.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstring>

namespace Tandrel {

namespace {

// The gradient leaves four columns and eight rows free on each side; the
// triangle sits under it.
constexpr int kGradientInsetX = 4;
constexpr int kGradientTop = 8;
constexpr int kGradientRowsLess = 16;
constexpr int kMarkerHalfWidth = 5;

}  // namespace

TRColorSlider::TRColorSlider(SliderType type, QWidget* parent) : QFrame(parent), m_type(type)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TRColorSlider::~TRColorSlider() = default;

int TRColorSlider::Top() const
{
    return m_type == Hue ? 360 : 255;
}

// Gives the position within the type's own colour space, used as an index into m_channels: magenta
// is the second of the four inks, so 1.
int TRColorSlider::ChannelIndex() const
{
    switch (m_type) {
    case Red:
    case Hue:
    case Cyan:
        return 0;
    case Green:
    case Sat:
    case Magenta:
        return 1;
    case Blue:
    case Val:
    case Yellow:
        return 2;
    case Black:
        return 3;
    }
    return 0;
}

QRgb TRColorSlider::GradientColor(int v) const
{
    // Works on a copy, so drawing the gradient leaves the group's colour unchanged. The fourth
    // entry counts only for the ink types.
    std::array<int, 4> c = m_channels;
    c[std::size_t(ChannelIndex())] = v;
    QColor colour;
    switch (m_type) {
    case Red:
    case Green:
    case Blue:
        colour.setRgb(c[0], c[1], c[2]);
        break;
    case Hue:
    case Sat:
    case Val:
        colour.setHsv(c[0], c[1], c[2]);
        break;
    default:
        colour.setCmyk(c[0], c[1], c[2], c[3]);
        break;
    }
    return colour.rgb();
}

void TRColorSlider::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const int imageWidth = w - 2 * kGradientInsetX;
    const int imageHeight = h - kGradientRowsLess;
    QPainter painter(this);
    drawFrame(&painter);
    // A width of one would divide by zero below, and the image needs at least one column and one
    // row.
    if (w < 2 || imageWidth <= 0 || imageHeight <= 0)
        return;
    // Every row is the same: one row is computed and copied down.
    QImage image(imageWidth, imageHeight, QImage::Format_RGB32);
    auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
    for (int i = 0; i < imageWidth; ++i)
        first[i] = GradientColor(Top() * (i + kGradientInsetX) / (w - 1));
    for (int row = 1; row < imageHeight; ++row)
        std::memcpy(image.scanLine(row), first, std::size_t(imageWidth) * sizeof(QRgb));
    m_gradient = QPixmap::fromImage(image);
    painter.drawPixmap(0, kGradientTop, m_gradient);

    const int m = w - 9;
    const int top = Top();
    const int own = m_channels[std::size_t(ChannelIndex())];
    // The tip runs from 1 at value 0 to w - 8 at the top value. With a width of 109, m is 100, and
    // a hue of 180 gives 100 - 180 * 100 / 360 + 1 = 51.
    const int xm = m - (top - own) * m / top + 1;
    const QBrush foreground = palette().windowText();
    painter.setPen(QPen(foreground, 1));
    painter.setBrush(foreground);
    const QPolygon marker({QPoint(xm, h - 9), QPoint(xm + kMarkerHalfWidth, h - 4), QPoint(xm - kMarkerHalfWidth, h - 4)});
    painter.drawPolygon(marker, Qt::OddEvenFill);
}

void TRColorSlider::Pick(int x, bool pressed)
{
    const int w = width();
    if (w < 2)
        return;
    // A drag may leave the strip, so the position is held to its ends. On a hue strip 181 wide, x
    // = 45 gives 45 * 360 / 180 = 90, and the last column gives exactly 360.
    const int clamped = std::clamp(x, 0, w - 1);
    emit ChangeColorSlider(clamped * Top() / (w - 1), m_type, pressed);
    repaint();
}

void TRColorSlider::mousePressEvent(QMouseEvent* event)
{
    Pick(event->position().toPoint().x(), true);
}

void TRColorSlider::mouseMoveEvent(QMouseEvent* event)
{
    Pick(event->position().toPoint().x(), false);
}

void TRColorSlider::mouseReleaseEvent(QMouseEvent* event)
{
    Pick(event->position().toPoint().x(), false);
}

}  // namespace Tandrel
