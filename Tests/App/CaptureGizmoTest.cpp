// A shown gizmo handle stays out of every picture of the 3D window and is
// shown again afterwards: a real main window on the virtual X server.
#include <GL/glew.h>

#include "CaptureThumbnail.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "MainWindowFixture.h"
#include "PictureDifference.h"
#include "ShownMainWindowSuite.h"
#include "Common/FileHeader.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Transformer3D.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace capture_gizmo_test {

using TandrelAppTest::CountDifferentPixels;

class CaptureGizmo : public ShownMainWindowSuite<CaptureGizmo> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_pMainWindow = s_built->window;
        QtView3D* scene = m_widget->GetScene();
        // The move tool is a gizmo tool; its target is the scene's root,
        // held at the point the camera looks at, so the handle is drawn in
        // the middle of the window.
        scene->SetInteractionMode(0);
        m_gizmo = dynamic_cast<Tandrel::AvatarWindowGizmoAction*>(scene->GetCurrentAction());
        ASSERT_NE(m_gizmo, nullptr);
        m_gizmo->SetPickedElementId(scene->GetRoot()->GetId());
        m_gizmo->SetPickedPoint(scene->GetCamera()->GetTarget());
        ASSERT_TRUE(m_gizmo->CanMoveTarget());
    }
    void TearDown() override
    {
        if (m_gizmo)
            m_gizmo->ShowHandle(false);
        g_pMainWindow = nullptr;
        CaptureThumbnail::Uninstall();
    }

    // The window's own frame with the handle shown or hidden.
    QImage WindowFrame(bool handleShown)
    {
        m_gizmo->ShowHandle(handleShown);
        return m_widget->grabFramebuffer();
    }

    Tandrel::AvatarWindowGizmoAction* m_gizmo = nullptr;
};

TEST_F(CaptureGizmo, AShownHandleIsLeftOutOfThePictureAndShownAgain)
{
    // The handle does draw in the window, so a picture without it means
    // something.
    const QImage withHandle = WindowFrame(true);
    const QImage withoutHandle = WindowFrame(false);
    ASSERT_GT(CountDifferentPixels(withHandle, withoutHandle), 20) << "the handle draws nothing in the window";

    const QSize size = m_widget->size();
    const QImage expected = CaptureThumbnail::Render(m_widget, size, false);
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(m_gizmo->IsHandleShown()) << "a hidden handle stays hidden";

    m_gizmo->ShowHandle(true);
    const QImage picture = CaptureThumbnail::Render(m_widget, size, false);
    EXPECT_TRUE(m_gizmo->IsHandleShown());
    EXPECT_LT(CountDifferentPixels(picture, expected), 5);
    // The window draws it again at its next frame.
    EXPECT_GT(CountDifferentPixels(m_widget->grabFramebuffer(), withoutHandle), 20);
}

TEST_F(CaptureGizmo, EveryKindOfCaptureShowsTheHandleAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Tandrel::mat4 camera = m_widget->GetScene()->GetCamera()->GetLocalMatrix();
    struct Case {
        const char* name;
        std::function<bool()> capture;
    };
    const Case cases[] = {
        {"a picture with alpha", [this] { return !CaptureThumbnail::Render(m_widget, QSize(64, 48), true).isNull(); }},
        {"a file thumbnail",
         [] {
             Tandrel::ThumbnailView view;
             view.camera = 2;
             return !CaptureThumbnail::Capture(QSize(60, 80), view).isNull();
         }},
        {"eight pictures around the avatar",
         [this, &folder] {
             return CaptureThumbnail::SavePictures(m_widget, folder.path(), QSize(32, 24), 0.0f, true, "g", 0, 0);
         }},
        {"the three-view render",
         [] {
             QImage image(300, 100, QImage::Format_RGB32);
             s_built->window->RenderView3DToImage(true, image);
             return !image.isNull();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_gizmo->ShowHandle(true);
        EXPECT_TRUE(c.capture());
        EXPECT_TRUE(m_gizmo->IsHandleShown());
        m_gizmo->ShowHandle(false);
        EXPECT_TRUE(c.capture());
        EXPECT_FALSE(m_gizmo->IsHandleShown());
        m_widget->GetScene()->GetCamera()->SetLocalMatrix(camera);
    }
}

}  // namespace capture_gizmo_test
