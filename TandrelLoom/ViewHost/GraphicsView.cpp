#include <GL/glew.h>

#include "GraphicsView.h"

#include <QGraphicsScene>
#include <QOpenGLWidget>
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

void GraphicsView::Attach(QOpenGLWidget* viewport, QGraphicsScene* scene)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    setViewport(viewport);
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

void GraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (scene() != nullptr)
        setSceneRect(0, 0, viewport()->width(), viewport()->height());
}

void GraphicsView::PaintInto(QOpenGLWidget* viewport)
{
    QPainter painter(viewport);
    render(&painter, QRectF(viewport->rect()), viewport->rect());
}

void GraphicsView::DeleteScene(QOpenGLWidget* viewport, QGraphicsScene* scene)
{
    const bool current = viewport->context() != nullptr;
    if (current)
        viewport->makeCurrent();
    delete scene;
    if (current)
        viewport->doneCurrent();
}
