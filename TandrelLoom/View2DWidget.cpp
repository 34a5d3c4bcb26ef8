/*
 * Builds a graphics view that paints through this GL widget as its viewport and shows the scene
 * the widget owns.
 */
#include "View2DWidget.h"

#include "GraphicsView.h"
#include "QtView2D.h"
#include "View3DWidget.h"

View2DWidget::View2DWidget(View3DWidget* shareWith, QWidget* parent, HostWindow* window) : QOpenGLWidget(parent)
{
    // Qt needs the format before the widget's GL context is made.
    if (shareWith)
        setFormat(shareWith->format());
    m_scene = std::make_unique<QtView2D>(window, this);
    m_view = new GraphicsView(parent);
    m_view->setViewport(this);
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setScene(m_scene.get());
}

// The scene detaches itself from the view it still has.
View2DWidget::~View2DWidget() = default;
