#include <GL/glew.h>

#include "GraphicsView.h"

#include "GLWindowWidget.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QPainter>

GraphicsView::GraphicsView(QWidget* parent) : QGraphicsView(parent)
{
    setWindowFlags(Qt::Window);
    // Qt 6 folded high-quality antialiasing into Antialiasing.
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // The GL window fills the view to its edges: scene coordinates are the
    // window's pixels.
    setFrameShape(QFrame::NoFrame);
}

void GraphicsView::Attach(GLWindowWidget* viewport, QGraphicsScene* scene)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    setViewport(viewport);
    // Every frame paints the whole viewport; a background under it would
    // also wipe what a partial frame keeps.
    viewport->setAutoFillBackground(false);
    setFocus(Qt::ActiveWindowFocusReason);
    setFocusPolicy(Qt::StrongFocus);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Scene coordinates are viewport pixels: the scene's origin stays at
    // the top left whatever the window's size.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport->setMouseTracking(true);
    setScene(scene);
    setSceneRect(0, 0, viewport->width(), viewport->height());
    viewport->setAcceptDrops(true);
}

GLWindowWidget* GraphicsView::GLViewport() const
{
    return qobject_cast<GLWindowWidget*>(viewport());
}

void GraphicsView::PlaceScreen(bool visible)
{
    GLWindowWidget* gl = GLViewport();
    if (gl == nullptr || isWindow())
        return;
    gl->PlaceScreen(parentWidget(), QRect(mapToParent(gl->pos()), gl->size()), visible);
}

void GraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (scene() != nullptr)
        setSceneRect(0, 0, viewport()->width(), viewport()->height());
    PlaceScreen(isVisible());
}

void GraphicsView::moveEvent(QMoveEvent* event)
{
    QGraphicsView::moveEvent(event);
    PlaceScreen(isVisible());
}

void GraphicsView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    PlaceScreen(true);
}

void GraphicsView::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    PlaceScreen(false);
}

bool GraphicsView::event(QEvent* event)
{
    const bool handled = QGraphicsView::event(event);
    if (event->type() == QEvent::ParentChange)
        PlaceScreen(isVisible());
    return handled;
}

bool GraphicsView::viewportEvent(QEvent* event)
{
    GLWindowWidget* gl = GLViewport();
    if (event->type() != QEvent::Paint || gl == nullptr)
        return QGraphicsView::viewportEvent(event);
    // A picture taken of a window that holds the view starts uncleared: the
    // GL window paints no background. What it gets is what the screen shows,
    // the frame over black, and all black where no frame can be drawn.
    if (gl->IsPaintedElsewhere()) {
        QPainter painter(gl);
        painter.fillRect(gl->rect(), Qt::black);
        if (gl->context() != nullptr)
            painter.drawImage(QPoint(0, 0), gl->grabFramebuffer());
        return true;
    }
    // Without a GL context the scene's drawing has nowhere to go.
    if (gl->context() == nullptr)
        return true;
    const bool handled = QGraphicsView::viewportEvent(event);
    if (gl->PresentsWhenDrawn())
        gl->PresentWhenDrawn();
    else
        gl->Present();
    return handled;
}

void GraphicsView::PaintInto(GLWindowWidget* viewport)
{
    QPaintDevice* device = viewport->FramebufferDevice();
    if (device == nullptr)
        return;
    QPainter painter(device);
    render(&painter, QRectF(viewport->rect()), viewport->rect());
}

void GraphicsView::DeleteScene(GLWindowWidget* viewport, QGraphicsScene* scene)
{
    const bool current = viewport->context() != nullptr;
    if (current)
        viewport->makeCurrent();
    delete scene;
    if (current)
        viewport->doneCurrent();
}
