#include "GraphicsView.h"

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
