/*
 * Renders the 3D scene into an offscreen framebuffer and returns or saves the result as a picture.
 * Capture and SavePictures set up the camera and then call Render, which does the GL work. What a
 * picture needs changed is held by two scope objects: ShownParts for the visible scene parts,
 * Scope for the render switch and the tool's handle; their destructors undo it on every way out.
 * Capture also puts the camera back, while SavePictures does not. GLEW has to be included before
 * any other OpenGL header, so it stands first.
 */
#include <GL/glew.h>

#include "CaptureThumbnail.h"

#include "ViewHost/QtView3D.h"
#include "Files/SaveImageAside.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Math/vec3.h"
#include "Ingredient/LoadedSceneProp.h"
#include "Ingredient/Transformer3D.h"

#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDefaultViewDistance = 3000.0f;

View3DWidget* MainView3DWidget()
{
    return g_pMainWindow ? g_pMainWindow->GetView3DWidget() : nullptr;
}

// Shows the parts of the scene a thumbnail asks for, and gives each changed
// one its own state back when it ends.
class ShownParts {
public:
    // Records each state before changing it, since the destructor has nothing else to restore
    // from. The object has to outlive the render it is made for.
    ShownParts(QtView3D& scene, const Tandrel::ThumbnailView& view) : m_scene(scene)
    {
        Tandrel::Library& library = Tandrel::Library::Instance();
        Tandrel::Avatar& avatar = library.GetAvatar();
        if (Tandrel::Transformer3D* root = avatar.GetRoot()) {
            m_avatarVisible = root->IsVisible();
            m_xRay = avatar.IsXRay();
            if (view.showAvatar != m_avatarVisible)
                root->SetVisible(view.showAvatar);
            if (view.avatarXRay != m_xRay)
                avatar.SetXRay(view.avatarXRay);
        }
        m_displayMode = avatar.GetDisplayMode();
        // kCurrentAvatarDisplayMode asks for no change, so the avatar keeps the mode it has.
        if (view.avatarDisplayMode != Tandrel::kCurrentAvatarDisplayMode && view.avatarDisplayMode != m_displayMode)
            avatar.SetDisplayMode(view.avatarDisplayMode);
        // The cloth state is read and changed only when there is a cloth controller; m_hadCloth
        // tells the destructor whether the recorded value means anything.
        if (library.GetClothController() != nullptr) {
            m_hadCloth = true;
            m_clothVisible = scene.IsClothVisible();
            if (view.showCloth != m_clothVisible)
                scene.SetClothVisible(view.showCloth);
        }
        // The entries are walked by index until an id of 0 marks the end of the list.
        for (int32_t index = 0;; ++index) {
            const int32_t id = library.GetLoadedEntryId(index);
            if (id == 0)
                break;
            const Tandrel::LoadedSceneProp* prop = library.GetLoadedEntry(id);
            Tandrel::Transformer3D* root = prop != nullptr ? prop->GetRoot() : nullptr;
            // The visibility is read before SetVisible below overwrites it. A prop without a root
            // is stored as null and skipped on restore.
            m_props.emplace_back(root, root != nullptr && root->IsVisible());
            if (root != nullptr)
                root->SetVisible(view.showSceneProps);
        }
    }
    ~ShownParts()
    {
        Tandrel::Library& library = Tandrel::Library::Instance();
        Tandrel::Avatar& avatar = library.GetAvatar();
        if (Tandrel::Transformer3D* root = avatar.GetRoot()) {
            root->SetVisible(m_avatarVisible);
            if (avatar.IsXRay() != m_xRay)
                avatar.SetXRay(m_xRay);
        }
        if (avatar.GetDisplayMode() != m_displayMode)
            avatar.SetDisplayMode(m_displayMode);
        // The controller is checked again, so a cloth that is gone by now is not touched.
        if (m_hadCloth && library.GetClothController() != nullptr && m_scene.IsClothVisible() != m_clothVisible)
            m_scene.SetClothVisible(m_clothVisible);
        for (const auto& [root, visible] : m_props) {
            if (root != nullptr)
                root->SetVisible(visible);
        }
    }
    // A copy would restore the same states a second time, so copying is ruled out.
    ShownParts(const ShownParts&) = delete;
    ShownParts& operator=(const ShownParts&) = delete;

private:
    QtView3D& m_scene;
    bool m_avatarVisible = false;
    bool m_xRay = false;
    int32_t m_displayMode = 0;
    bool m_hadCloth = false;
    bool m_clothVisible = false;
    // Holds bare pointers to the props' roots, not ownership: no prop may be unloaded while this
    // object lives.
    std::vector<std::pair<Tandrel::Transformer3D*, bool>> m_props;
};

}  // namespace

// The initializer reads the render switch before the body turns it on. The destructor depends on
// that order to give the old value back.
CaptureThumbnail::Scope::Scope(View3DWidget* widget)
    : m_widget(widget), m_renderEnabled(Tandrel::Library::Instance().IsRenderEnabled())
{
    Tandrel::Library::Instance().SetRenderEnabled(true);
    QtView3D* scene = m_widget ? m_widget->GetScene() : nullptr;
    // Without a scene there is no handle to hide, but the render switch is already on and the
    // destructor still resets it.
    if (!scene)
        return;
    auto* gizmo = dynamic_cast<Tandrel::AvatarWindowGizmoAction*>(scene->GetCurrentAction());
    if (gizmo && gizmo->IsHandleShown()) {
        gizmo->ShowHandle(false);
        // Remembered only when this capture hid the handle, so one that was hidden before stays
        // hidden afterwards.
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
    // GL writes two values for the viewport limit, width and height, so it needs an array.
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    int side = kMaxSide;
    for (GLint limit : {renderbuffer, texture, viewport[0], viewport[1]}) {
        // A limit still at 0 was not reported and is ignored. With a renderbuffer limit of 4096
        // and 16384 for the others, the result is 4096.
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
    // A window without an area has no aspect to keep, so the asked size is used unchanged.
    if (window.width() <= 0 || window.height() <= 0)
        return asked;
    // A window of 1600 x 900 and an asked size of 256 x 256 give 256 x 144. For a very flat window
    // the shorter side can round down to 0, which expandedTo raises to 1.
    QSize fitted = window.scaled(asked, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

// Needs a widget whose GL is initialized and which has a context; otherwise the image is null. The
// context is made current here and released on each way out after that, so callers need not do
// either.
QImage CaptureThumbnail::Render(View3DWidget* widget, const QSize& size, bool withAlpha)
{
    if (!widget || !widget->GetScene() || !widget->GetScene()->IsGLInitialized())
        return {};
    if (!widget->context())
        return {};
    Tandrel::Library::Instance().FinishClothStep();
    widget->makeCurrent();
    // MaxSide queries GL and therefore has to come after makeCurrent.
    if (!IsSizeAllowed(size, MaxSide())) {
        widget->doneCurrent();
        return {};
    }
    QImage image;
    {
        // The enclosing block destroys the framebuffer object while the context is still current,
        // ahead of doneCurrent. The depth and stencil buffer must be asked for, because a
        // framebuffer object has none by default.
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        QOpenGLFramebufferObject target(size, format);
        if (target.isValid() && target.bind()) {
            const Scope capture(widget);
            glViewport(0, 0, size.width(), size.height());
            // Clearing to alpha 0 leaves every pixel the scene does not draw fully transparent.
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // Alpha blends by its maximum, so that the picture's alpha holds
            // the coverage rather than the product of the layers.
            QtView3D* scene = widget->GetScene();
            // The status text setting is saved and given back, while the alpha blend mode is
            // simply switched off again after the render.
            const bool statusTexts = scene->AreStatusTextsDrawn();
            scene->SetAlphaMaxBlend(true);
            scene->SetStatusTextsDrawn(false);
            scene->Render(static_cast<float>(size.width()), static_cast<float>(size.height()));
            scene->SetStatusTextsDrawn(statusTexts);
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
    // ARGB32 keeps the alpha channel; RGB32 drops it for an opaque picture.
    return withAlpha ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB32);
}

QPixmap CaptureThumbnail::Capture(const QSize& size, const Tandrel::ThumbnailView& view)
{
    View3DWidget* widget = MainView3DWidget();
    if (!widget || !widget->GetScene())
        return {};
    Tandrel::Camera* camera = widget->GetScene()->GetCamera();
    // Camera 0 is the front view and 1 the back view; any other value takes the picture from where
    // the camera stands.
    const bool moveCamera = camera && (view.camera == 0 || view.camera == 1);
    Tandrel::mat4 before;
    if (moveCamera) {
        before = camera->GetLocalMatrix();
        if (view.camera == 0)
            camera->SetFrontView(kDefaultViewDistance);
        else
            camera->SetBackView(kDefaultViewDistance);
    }
    QImage image;
    {
        // The inner block ends the ShownParts object right after the render, so the scene is back
        // in its own state before the window is asked to repaint.
        const ShownParts shown(*widget->GetScene(), view);
        image = Render(widget, FitAspect(widget->size(), size), false);
    }
    if (moveCamera)
        camera->SetLocalMatrix(before);
    widget->update();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

void CaptureThumbnail::Install()
{
    // Registers a plain function pointer, so no CaptureThumbnail object has to exist. Uninstall
    // clears it with null.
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
    // The eight pictures start at 0 whatever angle was passed; angle counts only for a single
    // picture.
    float pictureAngle = eightDirections ? 0.0f : angle;
    bool allWritten = true;
    for (int i = 0; i < count; ++i) {
        // With eight directions path is a folder: "out" and "coat" give "out/coat_45.png" for the
        // second picture. All three parts go into one arg call, so a "%1" inside a path or name is
        // not replaced in turn. For a single picture path is the file name itself.
        const QString fileName = eightDirections ? QStringLiteral("%1/%2_%3.png")
                                                       .arg(path, baseName, QString::number(pictureAngle, 'g', 6))
                                                 : path;
        // Position and orientation are set anew for each picture, because RotateAround turns the
        // camera from where it stands and the angles would otherwise add up. Offsets are
        // subtracted: a height offset of 100 puts the camera at 820, a distance offset of 500 at
        // 2500.
        camera->SetPosition(Tandrel::vec3(0.0f, 920.0f - static_cast<float>(heightOffset),
                                          3000.0f - static_cast<float>(distanceOffset)));
        camera->SetOrientation(Tandrel::vec3(0.0f, 1.0f, 0.0f), 0.0f);
        // The angle is turned into radians, so 45 degrees becomes about 0.785.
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
