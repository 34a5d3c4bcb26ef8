// Pictures of the 3D window for command-line runs and file thumbnails: a
// real main window on the virtual X server, rendered into framebuffer objects.
#include <GL/glew.h>

#include "CaptureThumbnail.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include <QVBoxLayout>

#include "MainWindowFixture.h"
#include "PictureDifference.h"
#include "ShownMainWindowSuite.h"
#include "Common/FileHeader.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/Text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

using TandrelAppTest::CountDifferentPixels;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

TEST(CommandLineCaptureSizes, AspectAndLimits)
{
    struct Case {
        QSize window;
        QSize asked;
        QSize fitted;
    };
    const Case cases[] = {
        {{800, 600}, {300, 400}, {300, 225}},
        {{600, 800}, {300, 300}, {225, 300}},
        {{800, 600}, {1600, 1200}, {1600, 1200}},
        {{1000, 1}, {10, 10}, {10, 1}},
        {{0, 0}, {64, 48}, {64, 48}},  // a window never shown: the asked size
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureThumbnail::FitAspect(c.window, c.asked), c.fitted) << c.window.width() << "x" << c.window.height();

    for (const QSize& size : {QSize(1, 1), QSize(8192, 8192), QSize(640, 480)})
        EXPECT_TRUE(CaptureThumbnail::IsSizeAllowed(size, 8192));
    for (const QSize& size : {QSize(0, 10), QSize(10, 0), QSize(-1, 10), QSize(8193, 10), QSize(10, 9000)})
        EXPECT_FALSE(CaptureThumbnail::IsSizeAllowed(size, 8192));
    EXPECT_FALSE(CaptureThumbnail::IsSizeAllowed(QSize(5000, 10), 4096));
}

class CommandLineCapture : public ShownMainWindowSuite<CommandLineCapture> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            g_pMainWindow = s_built->window;
    }
    void TearDown() override
    {
        g_pMainWindow = nullptr;
        CaptureThumbnail::Uninstall();
    }
};

TEST_F(CommandLineCapture, RendersAtTheAskedSizeAndLeavesTheWindowAlone)
{
    const QSize before = m_widget->size();
    const QImage image = CaptureThumbnail::Render(m_widget, QSize(320, 240), true);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_TRUE(image.hasAlphaChannel());
    // The scene's opaque background covers the cleared (transparent black)
    // target at a top corner.
    const QRgb corner = image.pixel(2, 2);
    EXPECT_EQ(qAlpha(corner), 255);
    EXPECT_GT(qRed(corner) + qGreen(corner) + qBlue(corner), 60);
    EXPECT_EQ(m_widget->size(), before);

    for (const QSize& refused : {QSize(0, 240), QSize(320, -1), QSize(CaptureThumbnail::kMaxSide + 1, 16)})
        EXPECT_TRUE(CaptureThumbnail::Render(m_widget, refused, false).isNull());
}

TEST_F(CommandLineCapture, PicturesStandTheWayTheWindowShowsTheScene)
{
    // The background's gradient runs from top to bottom: a picture at the
    // window's size matches the window at its top and bottom rows.
    const QImage shown = m_widget->grabFramebuffer();
    ASSERT_FALSE(shown.isNull());
    const QImage picture = CaptureThumbnail::Render(m_widget, shown.size(), false);
    ASSERT_EQ(picture.size(), shown.size());
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    const int x = shown.width() / 10;
    const QRgb top = shown.pixel(x, 2);
    const QRgb bottom = shown.pixel(x, shown.height() - 3);
    ASSERT_GT(distance(top, bottom), 30) << "the scene's background shows no gradient";
    EXPECT_LT(distance(picture.pixel(x, 2), top), 12);
    EXPECT_LT(distance(picture.pixel(x, picture.height() - 3), bottom), 12);
}

TEST_F(CommandLineCapture, ThumbnailsKeepTheWindowsAspectAndTheCamera)
{
    Tandrel::Camera* camera = m_widget->GetScene()->GetCamera();
    ASSERT_NE(camera, nullptr);
    const Tandrel::mat4 before = camera->GetLocalMatrix();
    Tandrel::ThumbnailView view;
    view.camera = 0;  // the front view for the picture, the camera back afterwards
    const QPixmap thumbnail = CaptureThumbnail::Capture(QSize(300, 400), view);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), CaptureThumbnail::FitAspect(m_widget->size(), QSize(300, 400)));
    const Tandrel::mat4 after = camera->GetLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after.m[i], before.m[i]) << i;

    // The file headers get their thumbnails through it once installed.
    CaptureThumbnail::Install();
    QTemporaryDir folder;
    const QString path = folder.filePath("g.zpac");
    {
        Tandrel::FileHeader header(path, Tandrel::kHeaderAccessQFile, Tandrel::kFileTypeZPAC, QStringLiteral("w"));
        ASSERT_TRUE(header.SetBody(QByteArray("body")));
        ASSERT_TRUE(header.Write());
    }
    Tandrel::FileHeader read(path, Tandrel::kHeaderAccessQFile);
    QPixmap stored;
    ASSERT_TRUE(read.GetThumbnail(stored));
    EXPECT_FALSE(stored.isNull());

    // Without a main window there is nothing to capture.
    g_pMainWindow = nullptr;
    EXPECT_TRUE(CaptureThumbnail::Capture(QSize(300, 400), view).isNull());
}

TEST_F(CommandLineCapture, EightDirectionsWriteEightPicturesInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(CaptureThumbnail::SavePictures(m_widget, folder.path(), QSize(64, 48), 30.0f, true, "shirt", 0, 0));
    QStringList expected;
    for (int angle = 0; angle < 360; angle += 45)
        expected << QStringLiteral("shirt_%1.png").arg(angle);
    QStringList written = QDir(folder.path()).entryList(QDir::Files, QDir::Time | QDir::Reversed);
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(QImage(folder.filePath("shirt_315.png")).size(), QSize(64, 48));

    // One picture: the camera at the offsets' place, facing the avatar.
    const QString single = folder.filePath("one.png");
    ASSERT_TRUE(CaptureThumbnail::SavePictures(m_widget, single, QSize(32, 32), 0.0f, false, QString(), 500, 100));
    const Tandrel::vec3 eye = m_widget->GetScene()->GetCamera()->GetPosition();
    EXPECT_NEAR(eye.x, 0.0f, 1e-2f);
    EXPECT_NEAR(eye.y, 820.0f, 1e-2f);
    EXPECT_NEAR(eye.z, 2500.0f, 1e-2f);

    // A folder that is not there: no picture, and the run says so.
    EXPECT_FALSE(CaptureThumbnail::SavePictures(m_widget, folder.filePath("missing/d.png"), QSize(32, 32), 0.0f, false,
                                                QString(), 0, 0));
    // A refused size writes nothing either.
    EXPECT_FALSE(CaptureThumbnail::SavePictures(m_widget, folder.filePath("big.png"), QSize(9000, 10), 0.0f, false,
                                                QString(), 0, 0));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("big.png")));
}

// The frame-rate lines (the polygon count and the speed) tell about the
// window, not the garment: the window shows them over the scene, its
// pictures and the thumbnails saved in the files leave them out.
TEST_F(CommandLineCapture, TheFrameRateLinesStayInTheWindowAndOutOfThePictures)
{
    QAction* frameRate = s_built->window->findChild<QAction*>(QStringLiteral("actionShow_Frame_Rate"));
    ASSERT_NE(frameRate, nullptr);
    QtView3D* scene = m_widget->GetScene();
    ASSERT_FALSE(scene->IsShowInfo());
    const auto putBack = qScopeGuard([&] {
        if (scene->IsShowInfo())
            frameRate->trigger();
        s_built->window->ClearGarment();
    });
    // The polygon-count line is drawn for a cloth.
    ASSERT_TRUE(s_built->window->LoadGarment(QStringLiteral(TANDREL_APP_FIXTURES "/two-panels-sewn.zpac"), false,
                                             false, false, false));
    Tandrel::Library& library = Tandrel::Library::Instance();
    // The label fonts, as the program's start-up makes them before its window.
    if (library.GetText10() == nullptr || !library.GetText10()->HasFont())
        library.InitializeGraphics();
    ASSERT_TRUE(library.GetText10() != nullptr && library.GetText10()->HasFont());
    ASSERT_TRUE(library.Synchronize(true, false));
    ASSERT_NE(library.GetGarmentCloth(), nullptr);

    // A project's thumbnail: the current camera, everything shown.
    Tandrel::ThumbnailView view;
    view.camera = 2;
    view.showAvatar = true;
    view.showCloth = true;
    view.showSceneProps = true;
    const QSize size = m_widget->size();
    const QImage windowWithout = m_widget->grabFramebuffer();
    const QImage pictureWithout = CaptureThumbnail::Render(m_widget, size, false);
    const QImage thumbnailWithout = CaptureThumbnail::Capture(QSize(300, 400), view).toImage();
    ASSERT_FALSE(pictureWithout.isNull());
    ASSERT_FALSE(thumbnailWithout.isNull());

    frameRate->trigger();
    ASSERT_TRUE(scene->IsShowInfo());
    EXPECT_GT(CountDifferentPixels(m_widget->grabFramebuffer(), windowWithout), 50) << "the window shows no lines";
    EXPECT_LT(CountDifferentPixels(CaptureThumbnail::Render(m_widget, size, false), pictureWithout), 5);
    EXPECT_LT(CountDifferentPixels(CaptureThumbnail::Capture(QSize(300, 400), view).toImage(), thumbnailWithout), 5);
    // The window keeps its lines after a picture.
    EXPECT_TRUE(scene->AreStatusTextsDrawn());
    EXPECT_GT(CountDifferentPixels(m_widget->grabFramebuffer(), windowWithout), 50);
}

}  // namespace
