#include "View3DWidget.h"

#include "GraphicsView.h"
#include "HostWindow.h"
#include "QtView3D.h"

#include <QPainter>
#include <QSurfaceFormat>

View3DWidget::View3DWidget(const QSurfaceFormat& format, QWidget* parent, HostWindow* window)
    : QOpenGLWidget(parent)
{
    // Multisampling and the compatibility profile come with the format; the
    // context exists only once the widget shows, so the scene's GL set-up
    // waits for the first paint.
    setFormat(format);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const bool useShader = window != nullptr && window->GetGraphicOption(QStringLiteral("useShader"));
    const bool viewShadow = window != nullptr && window->GetGraphicOption(QStringLiteral("viewShadow"));
    m_scene = new QtView3D(window, this, useShader, viewShadow);

    m_view = new GraphicsView(parent);
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
    m_view->setViewport(this);
    m_view->setFocus(Qt::ActiveWindowFocusReason);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Scene coordinates are viewport pixels: the scene's origin stays at
    // the top left whatever the window's size.
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    m_view->setScene(m_scene);
    m_view->setSceneRect(0, 0, width(), height());
    setAcceptDrops(true);
}

View3DWidget::~View3DWidget()
{
    // The scene frees GL objects: with this window's context current.
    const bool current = context() != nullptr;
    if (current)
        makeCurrent();
    delete m_scene;
    m_scene = nullptr;
    if (current)
        doneCurrent();
}

void View3DWidget::paintGL()
{
    // The graphics view paints this window through its own paint events;
    // only a grab of the framebuffer comes here.
    QPainter painter(this);
    m_view->render(&painter, QRectF(rect()), rect());
}
