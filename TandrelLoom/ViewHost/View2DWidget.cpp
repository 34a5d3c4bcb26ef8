#include "View2DWidget.h"

#include "GraphicsView.h"
#include "QtView2D.h"
#include "View3DWidget.h"

#include "Common/MessageBox.h"

#include <QOpenGLContext>

View2DWidget::View2DWidget(View3DWidget* shareWith, QWidget* parent, HostWindow* window)
    : GLWindowWidget(parent), m_shareWith(shareWith)
{
    // The same format as the 3D window; the application shares every
    // widget context (Qt::AA_ShareOpenGLContexts), checked at the first paint.
    if (shareWith != nullptr)
        setFormat(shareWith->format());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scene = new QtView2D(window);
    m_view = new GraphicsView(parent);
    m_view->Attach(this, m_scene);
}

View2DWidget::~View2DWidget()
{
    GraphicsView::DeleteScene(this, m_scene);
    m_scene = nullptr;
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
    m_scene->DrawEverythingNext();
    m_view->PaintInto(this);
}
