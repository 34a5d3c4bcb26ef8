#include "View3DWidget.h"

#include "GraphicsView.h"
#include "HostWindow.h"
#include "QtView3D.h"

#include <QSurfaceFormat>

View3DWidget::View3DWidget(const QSurfaceFormat& format, QWidget* parent, HostWindow* window)
    : GLWindowWidget(parent)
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
    m_view->Attach(this, m_scene);
}

View3DWidget::~View3DWidget()
{
    GraphicsView::DeleteScene(this, m_scene);
    m_scene = nullptr;
}

void View3DWidget::paintGL()
{
    // The graphics view paints this window through its own paint events;
    // only a grab of the framebuffer comes here.
    m_view->PaintInto(this);
}
