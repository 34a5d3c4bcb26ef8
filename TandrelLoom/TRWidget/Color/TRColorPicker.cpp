/*
 * Paints a field of two colour channels and turns mouse positions on it into colours. The state is
 * a triple: m_a is the strip's channel and stays fixed across the field, m_x runs to the right and
 * m_y upwards. Incoming values set the triple, place the cross from it and schedule a paint. A
 * mouse action goes the other way: it moves the cross, reads the pixel under it from the painted
 * m_field and emits ColorChanged, so picking works only after a paint.
 */
#include "TRColorPicker.h"

#include "TRColorMath.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace Tandrel {

namespace {

constexpr int kCrossLength = 20;
constexpr int kCrossWidth = 2;
// Each bar starts 9 pixels before the marker and covers 20, from -9 to +10, which centres it on
// the two-pixel thickness of the other bar.
constexpr int kCrossReach = 9;

}  // namespace

TRColorPicker::TRColorPicker(QWidget* parent) : QFrame(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TRColorPicker::~TRColorPicker() = default;

int TRColorPicker::HorizontalTop() const
{
    return (m_cid == kCidSaturation || m_cid == kCidValue) ? TRColorMath::kHueTop : TRColorMath::kChannelTop;
}

// Painting divides by width - 1 and height - 1, so a side of one pixel would divide by zero.
bool TRColorPicker::HasField() const
{
    const QRect contents = contentsRect();
    return contents.width() >= 2 && contents.height() >= 2;
}

void TRColorPicker::PlaceMarkerFromValues()
{
    const QRect contents = contentsRect();
    if (!HasField())
        return;
    // Zero is at the left and at the bottom. In contents 181 wide, a hue of 90 lands 90 * 180 /
    // 360 = 45 pixels from the left; in contents 101 high, an m_y of 51 lands 204 * 100 / 255 = 80
    // pixels below the top.
    m_marker = QPoint(contents.left() + m_x * (contents.width() - 1) / HorizontalTop(),
                      contents.top() + (TRColorMath::kChannelTop - m_y) * (contents.height() - 1) / TRColorMath::kChannelTop);
}

// Keeps the channel id, so the values have to be in the order of the current one.
void TRColorPicker::OnChangedColorFromSpinBox(int a, int x, int y)
{
    m_a = TRColorMath::NonNegative(a);
    m_x = TRColorMath::NonNegative(x);
    m_y = TRColorMath::NonNegative(y);
    PlaceMarkerFromValues();
    update();
}

void TRColorPicker::OnSetCID(int cid, int a, int x, int y)
{
    // The id comes before the marker is placed, because it decides whether m_x is scaled by 360 or
    // 255.
    m_cid = cid;
    m_a = a;
    m_x = x;
    m_y = y;
    PlaceMarkerFromValues();
    update();
}

void TRColorPicker::SetFromColor(const QColor& colour, int cid)
{
    m_color = colour;
    m_cid = cid;
    const std::array<int, 3> triple = TRColorMath::TripleFromColor(cid, colour);
    m_a = triple[0];
    m_x = triple[1];
    m_y = triple[2];
    // The slots set this flag before they call; it is not reset here. Converting a colour back to
    // channels can change m_x and m_y, and the cross would jump while the strip is dragged.
    if (!m_keepMarker)
        PlaceMarkerFromValues();
    update();
}

// The strip changed only the strip's channel: the cross stays where it is.
void TRColorPicker::OnChangedColorFromLuminancePicker(const QColor& colour, int cid)
{
    m_keepMarker = true;
    SetFromColor(colour, cid);
}

void TRColorPicker::OnChangedColorFromCustomColor(const QColor& colour, int cid)
{
    m_keepMarker = false;
    SetFromColor(colour, cid);
}

void TRColorPicker::OnChangedColorFromViewer(const QColor& colour, int cid)
{
    m_keepMarker = false;
    SetFromColor(colour, cid);
    PlaceMarkerFromValues();
    update();
}

// The cross stands for values; the layout sizes the field after they came.
void TRColorPicker::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceMarkerFromValues();
}

void TRColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect contents = contentsRect();
    if (!HasField()) {
        // An empty pixmap makes Pick return early, so no colour is taken from a field that is not
        // on show.
        m_field = QPixmap();
        return;
    }
    const int cw = contents.width();
    const int ch = contents.height();
    const int top = HorizontalTop();
    QImage image(width() - 2 * frameWidth(), height() - 2 * frameWidth(), QImage::Format_RGB32);
    // Neighbouring columns and rows often fall on the same channel value:
    // their colour is converted once.
    int previousT = -1;
    for (int r = 0; r < image.height(); ++r) {
        // The top row is 255 and the last row 0: with 101 rows, row 50 gives 255 - 127 = 128. The
        // first row cannot match the starting -1, so the copy below has a row above it to read.
        const int t = TRColorMath::kChannelTop - r * TRColorMath::kChannelTop / (ch - 1);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        if (t == previousT) {
            std::memcpy(line, image.constScanLine(r - 1), std::size_t(image.bytesPerLine()));
            continue;
        }
        previousT = t;
        // Reset for each new row, since the same s gives another colour at another t.
        int previousS = -1;
        QRgb colour = 0;
        for (int c = 0; c < image.width(); ++c) {
            const int s = c * top / (cw - 1);
            if (s != previousS) {
                colour = TRColorMath::ColorFromTriple(m_cid, m_a, s, t).rgb();
                previousS = s;
            }
            line[c] = colour;
        }
    }
    m_field = QPixmap::fromImage(image);
    // The cross is drawn on the widget after the field and is not part of m_field, so Pick does
    // not read its black pixels.
    painter.drawPixmap(contents.topLeft(), m_field);
    painter.fillRect(m_marker.x() - kCrossReach, m_marker.y(), kCrossLength, kCrossWidth, Qt::black);
    painter.fillRect(m_marker.x(), m_marker.y() - kCrossReach, kCrossWidth, kCrossLength, Qt::black);
}

void TRColorPicker::Pick()
{
    if (m_field.isNull())
        return;
    const QImage image = m_field.toImage();
    if (!image.valid(m_marker))
        return;
    const QColor pixel(image.pixel(m_marker));
    // Only the field's two channels are read from the pixel. m_a keeps its value, so rounding in
    // the pixel cannot shift the strip's channel during a drag. An unknown id reports nothing.
    switch (m_cid) {
    case kCidHue:
        m_x = pixel.saturation(), m_y = pixel.value();
        break;
    case kCidSaturation:
        m_x = pixel.hue(), m_y = pixel.value();
        break;
    case kCidValue:
        m_x = pixel.hue(), m_y = pixel.saturation();
        break;
    case kCidRed:
        m_x = pixel.blue(), m_y = pixel.green();
        break;
    case kCidGreen:
        m_x = pixel.blue(), m_y = pixel.red();
        break;
    case kCidBlue:
        m_x = pixel.red(), m_y = pixel.green();
        break;
    default:
        return;
    }
    m_color = TRColorMath::ColorFromTriple(m_cid, m_a, m_x, m_y);
    emit ColorChanged(m_color, m_cid);
    repaint();
}

void TRColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (!HasField())
        return;
    m_marker = event->position().toPoint();
    Pick();
}

void TRColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!HasField())
        return;
    const QPoint position = event->position().toPoint();
    // A drag can leave the widget while the button is held. Clamping keeps the cross on the edge:
    // an x of -15 becomes 0.
    m_marker = QPoint(std::clamp(position.x(), 0, width() - 1), std::clamp(position.y(), 0, height() - 1));
    Pick();
}

void TRColorPicker::mouseReleaseEvent(QMouseEvent* event)
{
    // Picks once more, so the last reported colour belongs to the point of release.
    mouseMoveEvent(event);
}

}  // namespace Tandrel
