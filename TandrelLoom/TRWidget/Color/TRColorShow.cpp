/*
 * Shows one colour and lets it travel by drag and drop. SetColor is the one way in for both
 * callers and drops, so each is announced through CurrentColorChanged. A press is remembered and
 * reported at once; a later move that goes far enough turns it into a drag carrying the colour.
 */
#include "TRColorShow.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace Tandrel {

namespace {

constexpr QSize kDragPictureSize(30, 20);

// Without data, or with data that holds no colour, the result is an invalid QColor, which both
// drop handlers test for.
QColor DroppedColor(const QMimeData* data)
{
    return data ? qvariant_cast<QColor>(data->colorData()) : QColor();
}

}  // namespace

TRColorShow::TRColorShow(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("customColorView"));
}

TRColorShow::~TRColorShow() = default;

void TRColorShow::SetColor(const QColor& colour)
{
    m_color = colour;
    // Emitted even when the colour is the same as before, and ahead of the repaint.
    emit CurrentColorChanged(colour);
    repaint();
}

QMimeData* TRColorShow::CreateDragData() const
{
    auto* data = new QMimeData;
    data->setColorData(m_color);
    return data;
}

void TRColorShow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.fillRect(contentsRect() & event->rect(), m_color);
}

void TRColorShow::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
    emit CurrentColorClicked(m_color, m_index);
}

void TRColorShow::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes and must exceed the limit: with a limit of 10, a move
    // of 6 and 4 does nothing, while 6 and 5 starts a drag.
    if (!m_pressed || (m_pressPosition - event->position().toPoint()).manhattanLength() <= QApplication::startDragDistance())
        return;
    QPixmap picture(kDragPictureSize);
    picture.fill(m_color);
    {
        // The inner scope ends the painter before the picture is handed to the drag.
        QPainter painter(&picture);
        painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    }
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(CreateDragData());
    drag->setPixmap(picture);
    // Cleared before exec, which blocks until the drop, so later moves cannot start a second drag
    // from the same press.
    m_pressed = false;
    drag->exec(Qt::CopyAction);
}

void TRColorShow::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedColor(event->mimeData()).isValid())
        event->accept();
    else
        event->ignore();
}

void TRColorShow::dropEvent(QDropEvent* event)
{
    if (event->isAccepted())
        return;
    const QColor colour = DroppedColor(event->mimeData());
    if (!colour.isValid()) {
        event->ignore();
        return;
    }
    SetColor(colour);
    event->accept();
}

}  // namespace Tandrel
