/*
 * Draws one colour channel as a vertical strip with an arrow, and turns mouse positions into
 * values of that channel. The state is a triple read by m_cid: m_a is the strip's own channel, m_x
 * and m_y the two held fixed. The slots that take outside changes only store and redraw, and mouse
 * picks alone emit ColorChanged, so mutual connections with other colour widgets do not echo here.
 * A change of state drops the cached pixmap, which the next paint rebuilds.
 */
#include "TRColorLuminancePicker.h"

#include "TRColorMath.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <qdrawutil.h>
#include <algorithm>

namespace Tandrel {

namespace {

// The strip leaves seven columns and eight rows: a column of frame on the
// left, the arrow's band on the right, and room for the arrow's tips.
constexpr int kStripColumnsLess = 7;
constexpr int kStripRowsLess = 8;
constexpr int kStripLeft = 1;
constexpr int kStripTop = 4;
constexpr int kArrowBand = 5;

}  // namespace

TRColorLuminancePicker::TRColorLuminancePicker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TRColorLuminancePicker::~TRColorLuminancePicker() = default;

int TRColorLuminancePicker::StripTop() const
{
    return m_cid == kCidHue ? TRColorMath::kHueTop : TRColorMath::kChannelTop;
}

bool TRColorLuminancePicker::HasStrip() const
{
    // Two pixels of strip each way mean a height of at least 10, so the divisions by h - 1 in
    // painting and picking never meet zero.
    return width() - kStripColumnsLess >= 2 && height() - kStripRowsLess >= 2;
}

void TRColorLuminancePicker::DropStrip()
{
    m_strip.reset();
}

void TRColorLuminancePicker::OnChangedColorFromSpinBox(int a, int x, int y)
{
    m_a = TRColorMath::NonNegative(a);
    m_x = TRColorMath::NonNegative(x);
    m_y = TRColorMath::NonNegative(y);
    DropStrip();
    update();
}

void TRColorLuminancePicker::OnSetCID(int cid, int a, int x, int y)
{
    m_cid = cid;
    OnChangedColorFromSpinBox(a, x, y);
}

void TRColorLuminancePicker::SetFromColor(const QColor& colour, int cid)
{
    m_color = colour;
    m_cid = cid;
    const std::array<int, 3> triple = TRColorMath::TripleFromColor(cid, colour);
    m_a = triple[0];
    m_x = triple[1];
    m_y = triple[2];
    DropStrip();
    update();
}

void TRColorLuminancePicker::OnChangedColorFromPicker(const QColor& colour, int cid)
{
    SetFromColor(colour, cid);
}

void TRColorLuminancePicker::OnChangedColorFromCustomColor(const QColor& colour, int cid)
{
    SetFromColor(colour, cid);
}

void TRColorLuminancePicker::OnChangedColorFromViewer(const QColor& colour, int cid)
{
    SetFromColor(colour, cid);
}

void TRColorLuminancePicker::paintEvent(QPaintEvent*)
{
    if (!HasStrip())
        return;
    const int w = width();
    const int h = height();
    const int top = StripTop();
    const QSize stripSize(w - kStripColumnsLess, h - kStripRowsLess);
    // Only the size is compared here, so code that changes the channel id, m_x or m_y must call
    // DropStrip, or the old colours stay.
    if (!m_strip || m_strip->size() != stripSize) {
        QImage image(stripSize, QImage::Format_RGB32);
        for (int i = 0; i < stripSize.height(); ++i) {
            const int v = top - i * top / (h - 1);
            // The hue strip is fully saturated and bright whatever the field.
            const QRgb colour = m_cid == kCidHue ? TRColorMath::Hsv(v, 255, 255).rgb()
                                                 : TRColorMath::ColorFromTriple(m_cid, v, m_x, m_y).rgb();
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(i)), stripSize.width(), colour);
        }
        m_strip = std::make_unique<QPixmap>(QPixmap::fromImage(image));
    }
    QPainter painter(this);
    painter.drawPixmap(kStripLeft, kStripTop, *m_strip);
    // The panel lies one pixel outside the strip on all four sides.
    qDrawShadePanel(&painter, QRect(QPoint(0, 3), QPoint(w - 6, h - 4)), palette(), true, 1, nullptr);
    painter.fillRect(w - kArrowBand, 0, kArrowBand, h, palette().window());
    // Maps the top value to row 4 and 0 to the strip's last row: with h = 150 and top 255, 255
    // gives 4, 128 gives 74 and 0 gives 145.
    const int py = kStripTop + (top - m_a) * (h - 9) / top;
    const QBrush foreground = palette().windowText();
    painter.setPen(QPen(foreground, 1));
    painter.setBrush(foreground);
    painter.drawPolygon(QPolygon({QPoint(w - kArrowBand, py), QPoint(w, py + 5), QPoint(w, py - 5)}));
}

void TRColorLuminancePicker::PickAt(int y)
{
    const int h = height();
    const int top = StripTop();
    // Row 0 gives the top and row h - 1 gives 0: with h = 151 on a hue strip, y = 75 gives 360 -
    // 180 = 180. m_x and m_y stay as they are.
    m_a = top - y * top / (h - 1);
    m_color = TRColorMath::ColorFromTriple(m_cid, m_a, m_x, m_y);
    emit ColorChanged(m_color, m_cid);
    DropStrip();
    repaint();
}

void TRColorLuminancePicker::mousePressEvent(QMouseEvent* event)
{
    if (!HasStrip())
        return;
    m_lastPosition = event->position().toPoint();
    PickAt(m_lastPosition.y());
}

void TRColorLuminancePicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!HasStrip())
        return;
    const QPoint position = event->position().toPoint();
    // A drag goes on reporting points outside the widget; unclamped, they would push m_a past 0 or
    // the top.
    m_lastPosition = QPoint(std::clamp(position.x(), 0, width() - 1), std::clamp(position.y(), 0, height() - 1));
    PickAt(m_lastPosition.y());
}

void TRColorLuminancePicker::mouseReleaseEvent(QMouseEvent* event)
{
    mouseMoveEvent(event);
}

}  // namespace Tandrel
