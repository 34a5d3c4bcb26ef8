#include <GL/glew.h>

#include "CaptureThumbnail.h"

#include "QtView3D.h"
#include "SaveImageAside.h"
#include "TandrelLoom.h"
#include "View3DWidget.h"

#include "Common/FileHeader.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Math/vec3.h"

#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDefaultViewDistance = 3000.0f;

View3DWidget* MainView3DWidget()
{
    return g_pMainWindow ? g_pMainWindow->GetView3DWidget() : nullptr;
}

}  // namespace

CaptureThumbnail::Scope::Scope(View3DWidget* widget)
    : m_widget(widget), m_renderEnabled(Tandrel::Library::Instance().IsRenderEnabled())
{
    Tandrel::Library::Instance().SetRenderEnabled(true);
    QtView3D* scene = m_widget ? m_widget->GetScene() : nullptr;
    if (!scene)
        return;
    auto* gizmo = dynamic_cast<Tandrel::AvatarWindowGizmoAction*>(scene->GetCurrentAction());
    if (gizmo && gizmo->IsHandleShown()) {
        gizmo->ShowHandle(false);
        m_hiddenHandle = gizmo;
    }
}

CaptureThumbnail::Scope::~Scope()
{
    if (QtView3D* scene = m_widget ? m_widget->GetScene() : nullptr) {
        // The tool cannot change inside one synchronous capture; the check
        // keeps a replaced tool from being touched all the same.
        if (m_hiddenHandle && scene->GetCurrentAction() == m_hiddenHandle)
            m_hiddenHandle->ShowHandle(true);
    }
    Tandrel::Library::Instance().SetRenderEnabled(m_renderEnabled);
}

int CaptureThumbnail::MaxSide()
{
    GLint renderbuffer = 0;
    GLint texture = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    int side = kMaxSide;
    for (GLint limit : {renderbuffer, texture, viewport[0], viewport[1]}) {
        if (limit > 0)
            side = std::min(side, static_cast<int>(limit));
    }
    return side;
}

bool CaptureThumbnail::IsSizeAllowed(const QSize& size, int maxSide)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= maxSide && size.height() <= maxSide;
}

QSize CaptureThumbnail::FitAspect(const QSize& window, const QSize& asked)
{
    if (window.width() <= 0 || window.height() <= 0)
        return asked;
    QSize fitted = window.scaled(asked, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

QImage CaptureThumbnail::Render(View3DWidget* widget, const QSize& size, bool withAlpha)
{
    if (!widget || !widget->GetScene() || !widget->GetScene()->IsGLInitialized())
        return {};
    if (!widget->context())
        return {};
    widget->makeCurrent();
    if (!IsSizeAllowed(size, MaxSide())) {
        widget->doneCurrent();
        return {};
    }
    QImage image;
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        QOpenGLFramebufferObject target(size, format);
        if (target.isValid() && target.bind()) {
            const Scope capture(widget);
            glViewport(0, 0, size.width(), size.height());
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // Alpha blends by its maximum, so that the picture's alpha holds
            // the coverage rather than the product of the layers.
            QtView3D* scene = widget->GetScene();
            scene->SetAlphaMaxBlend(true);
            scene->Render(static_cast<float>(size.width()), static_cast<float>(size.height()));
            scene->SetAlphaMaxBlend(false);
            glFinish();
            target.release();
            // GL rows run bottom-up; pictures run top-down.
            image = target.toImage(true);
        }
    }
    widget->doneCurrent();
    if (image.isNull())
        return {};
    return withAlpha ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB32);
}

QPixmap CaptureThumbnail::Capture(const QSize& size, const Tandrel::ThumbnailView& view)
{
    View3DWidget* widget = MainView3DWidget();
    if (!widget || !widget->GetScene())
        return {};
    Tandrel::Camera* camera = widget->GetScene()->GetCamera();
    const bool moveCamera = camera && (view.camera == 0 || view.camera == 1);
    Tandrel::mat4 before;
    if (moveCamera) {
        before = camera->GetLocalMatrix();
        if (view.camera == 0)
            camera->SetFrontView(kDefaultViewDistance);
        else
            camera->SetBackView(kDefaultViewDistance);
    }
    const QImage image = Render(widget, FitAspect(widget->size(), size), false);
    if (moveCamera)
        camera->SetLocalMatrix(before);
    widget->update();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

void CaptureThumbnail::Install()
{
    Tandrel::SetViewCaptureFunction(&CaptureThumbnail::Capture);
}

void CaptureThumbnail::Uninstall()
{
    Tandrel::SetViewCaptureFunction(nullptr);
}

bool CaptureThumbnail::SavePictures(View3DWidget* widget, const QString& path, const QSize& size, float angle,
                                    bool eightDirections, const QString& baseName, int distanceOffset,
                                    int heightOffset)
{
    Tandrel::Camera* camera = widget && widget->GetScene() ? widget->GetScene()->GetCamera() : nullptr;
    if (!camera)
        return false;
    const int count = eightDirections ? 8 : 1;
    float pictureAngle = eightDirections ? 0.0f : angle;
    bool allWritten = true;
    for (int i = 0; i < count; ++i) {
        const QString fileName = eightDirections ? QStringLiteral("%1/%2_%3.png")
                                                       .arg(path, baseName, QString::number(pictureAngle, 'g', 6))
                                                 : path;
        camera->SetPosition(Tandrel::vec3(0.0f, 920.0f - static_cast<float>(heightOffset),
                                          3000.0f - static_cast<float>(distanceOffset)));
        camera->SetOrientation(Tandrel::vec3(0.0f, 1.0f, 0.0f), 0.0f);
        camera->RotateAround(pictureAngle * kPi / 180.0f, Tandrel::vec3(0.0f, 0.0f, 0.0f),
                             Tandrel::vec3(0.0f, 1.0f, 0.0f));
        const QImage image = Render(widget, size, true);
        // Every picture counts: an old file of the same name is no success.
        if (!SaveImageAside(image, fileName))
            allWritten = false;
        if (eightDirections)
            pictureAngle += 45.0f;
    }
    widget->update();
    return allWritten;
}
