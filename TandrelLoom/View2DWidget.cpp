#include "View2DWidget.h"

#include "GraphicsView.h"
#include "QtView2D.h"
#include "View3DWidget.h"

#include "Common/MessageBox.h"

#include <QOpenGLContext>
#include <QPainter>

View2DWidget::View2DWidget(View3DWidget* shareWith, QWidget* parent, HostWindow* window)
    : QOpenGLWidget(parent), m_shareWith(shareWith)
{
    // The same format as the 3D window; the application shares every
    // widget context (Qt::AA_ShareOpenGLContexts), checked at the first paint.
    if (shareWith != nullptr)
        setFormat(shareWith->format());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scene = new QtView2D(window);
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
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    m_view->setScene(m_scene);
    m_view->setSceneRect(0, 0, width(), height());
    setAcceptDrops(true);
}

View2DWidget::~View2DWidget()
{
    const bool current = context() != nullptr;
    if (current)
        makeCurrent();
    delete m_scene;
    m_scene = nullptr;
    if (current)
        doneCurrent();
}

bool View2DWidget::IsSharing() const
{
    const QOpenGLContext* own = context();
    const QOpenGLContext* other = m_shareWith != nullptr ? m_shareWith->context() : nullptr;
    if (own == nullptr)
        return false;
    if (other == nullptr)
        other = QOpenGLContext::globalShareContext();
    return other != nullptr && QOpenGLContext::areSharing(const_cast<QOpenGLContext*>(own),
                                                          const_cast<QOpenGLContext*>(other));
}

void View2DWidget::initializeGL()
{
    if (!IsSharing())
        Tandrel::ShowInformationMessage(
            tr("Texture Sharing Problem. Please update graphic card driver to the latest version"));
}

void View2DWidget::paintGL()
{
    // The graphics view paints this window through its own paint events;
    // only a grab of the framebuffer comes here.
    QPainter painter(this);
    m_view->render(&painter, QRectF(rect()), rect());
}
