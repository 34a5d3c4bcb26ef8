/*
 * Starts the view as a window even under a parent, with antialiased drawing and smooth pixmap
 * scaling.
 */
#include "GraphicsView.h"

GraphicsView::GraphicsView(QWidget* parent) : QGraphicsView(parent)
{
    setWindowFlags(Qt::Window);
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
}

GraphicsView::~GraphicsView() = default;
