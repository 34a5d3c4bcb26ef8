#include "View3DWidget.h"

#include "GraphicsView.h"
#include "QtView3D.h"

View3DWidget::View3DWidget(const QSurfaceFormat& format, QWidget* parent, HostWindow* window) : QOpenGLWidget(parent)
{
    setFormat(format);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scene = std::make_unique<QtView3D>(window, this);
    if (!parent)
        return;  // the start-up's GL test needs only the context
    m_view = new GraphicsView(parent);
    m_view->setViewport(this);
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setScene(m_scene.get());
}

// The scene detaches itself from the view it still has.
View3DWidget::~View3DWidget() = default;
