#include "HostTestWindow.h"

#include "ViewHost/ViewCursor.h"

#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using Tandrel::Test::HostTestWindow;

namespace {

// Whether any pixel of the rectangle is pure enough red to be the window
// size text.
bool HostHasRedIn(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    }
    return false;
}

}  // namespace

TEST(QtView3DHost, TimerExistsOnlyAfterCreateAndTicksOncePerTimeout)
{
    HostTestWindow window;
    QtView3D* scene = window.Scene3D();
    scene->SetTimerActive(true);
    EXPECT_FALSE(scene->IsTimerActive());
    EXPECT_EQ(scene->GetFrameTimer(), nullptr);

    scene->CreateTimer();
    ASSERT_NE(scene->GetFrameTimer(), nullptr);
    EXPECT_EQ(scene->GetFrameTimer()->interval(), 15);
    EXPECT_TRUE(scene->IsTimerActive());

    QSignalSpy timeouts(scene->GetFrameTimer(), &QTimer::timeout);
    QTest::qWait(200);
    // A timeout's tick runs on the event loop's next turn; the last one may
    // still wait for it, and a stopped timer runs none.
    QCoreApplication::sendPostedEvents(scene);
    scene->SetTimerActive(false);
    EXPECT_FALSE(scene->IsTimerActive());
    QTest::qWait(50);
    EXPECT_GT(timeouts.count(), 0);
    EXPECT_EQ(window.ticks, timeouts.count());
}

TEST(QtView3DHost, ManyRedrawRequestsInOnePassPaintOnce)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QTest::qWait(100);
    QtView3D* scene = window.Scene3D();
    const int before = scene->GetPaintCount();
    for (int i = 0; i < 100; ++i)
        scene->RequestRedraw();
    QTest::qWait(200);
    EXPECT_EQ(scene->GetPaintCount(), before + 1);
}

TEST(QtView3DHost, IdleWindowWithPanelsPaintsNothing)
{
    HostTestWindow window;
    window.AddAction(QStringLiteral("action_ShowCloth"), true);
    window.AddAction(QStringLiteral("action_AvatarHide"), true);
    ASSERT_TRUE(window.ShowAndWait());
    IconPanelSetup::CreateView3DIconPanels(window);
    QtView3D* scene = window.Scene3D();
    scene->CreateTimer();
    // The first ticks set the scene up and paint the panels once.
    QTest::qWait(300);
    const int before = scene->GetPaintCount();
    const int ticksBefore = window.ticks;
    QTest::qWait(2000);
    EXPECT_GT(window.ticks, ticksBefore + 20);
    EXPECT_EQ(scene->GetPaintCount(), before);
}

TEST(QtView3DHost, EmptySceneShowsTheBackgroundGreyAndGLStartsOnFirstPaint)
{
    HostTestWindow window;
    EXPECT_FALSE(window.Scene3D()->IsGLInitialized());
    ASSERT_TRUE(window.ShowAndWait());
    EXPECT_TRUE(window.Scene3D()->IsGLInitialized());
    EXPECT_EQ(window.Scene3D()->GetViewportWidth(), HostTestWindow::kWidth3D);
    EXPECT_EQ(window.Scene3D()->GetViewportHeight(), HostTestWindow::kHeight3D);
    const QImage image = window.Widget3D()->grabFramebuffer();
    // The empty scene is its background picture stretched over the window
    // (a plain grey without the picture).
    const QImage background(Tandrel::GetApplicationDirPath() +
                            QStringLiteral("Model/Environment/img_3dwindow_bg_TL3.png"));
    const QColor expected = background.isNull() ? QColor(102, 102, 102) : background.pixelColor(3, 3);
    for (const QPoint probe : {QPoint(3, 3), QPoint(HostTestWindow::kWidth3D - 4, 3)}) {
        const QColor corner = image.pixelColor(probe);
        EXPECT_NEAR(corner.red(), expected.red(), 6) << probe.x();
        EXPECT_NEAR(corner.green(), expected.green(), 6) << probe.x();
        EXPECT_NEAR(corner.blue(), expected.blue(), 6) << probe.x();
    }
}

TEST(QtView3DHost, WindowSizeIsDrawnInItsTwoBoxes)
{
    HostTestWindow window;
    QAction* action = window.AddAction(QStringLiteral("actionShow_3D_Cloth_Window_Size"));
    ASSERT_TRUE(window.ShowAndWait());
    QImage image = window.Widget3D()->grabFramebuffer();
    EXPECT_FALSE(HostHasRedIn(image, QRect(500, 680, 40, 20)));

    action->setChecked(true);
    window.Scene3D()->OnShowWindowSize();
    const int before = window.Scene3D()->GetPaintCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Scene3D()->GetPaintCount() > before; }, 2000));
    image = window.Widget3D()->grabFramebuffer();
    EXPECT_TRUE(HostHasRedIn(image, QRect(500, 680, 40, 20)));
    EXPECT_TRUE(HostHasRedIn(image, QRect(960, 350, 40, 20)));
    // Nowhere else.
    EXPECT_FALSE(HostHasRedIn(image, QRect(440, 680, 50, 20)));
    EXPECT_FALSE(HostHasRedIn(image, QRect(960, 300, 40, 40)));
}

TEST(QtView3DHost, TextureMadeInOneWindowDrawsInTheOther)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    EXPECT_TRUE(window.Widget2D()->IsSharing());
    window.Widget3D()->makeCurrent();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::array<uint8_t, 16> red{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
    glFinish();
    window.Widget3D()->doneCurrent();

    window.Widget2D()->makeCurrent();
    EXPECT_TRUE(glIsTexture(texture));
    std::array<uint8_t, 16> read{};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    EXPECT_EQ(read, red);
    glDeleteTextures(1, &texture);
    window.Widget2D()->doneCurrent();
}

TEST(QtView3DHost, CursorTable)
{
    struct Row {
        bool threeD;
        int kind;
        Qt::CursorShape shape;
        const char* picture;
        QPoint hotSpot;
    };
    const std::vector<Row> rows{
        {true, 0, Qt::ArrowCursor, "3D_Point.png", {2, 0}},
        {true, 12, Qt::ArrowCursor, "3D_Point.png", {2, 0}},
        {true, 200, Qt::ArrowCursor, "3D_Point.png", {2, 0}},
        {true, 3, Qt::ArrowCursor, "3D_Rotate.png", {10, 14}},
        {true, 86, Qt::BlankCursor, nullptr, {}},
        {true, 7, Qt::SizeFDiagCursor, nullptr, {}},
        {true, 59, Qt::ArrowCursor, "3D_Pinning_Point_Plus.png", {0, 0}},
        {true, 61, Qt::ArrowCursor, "3D_Pinning_Point_PlusMinus.png", {0, 0}},
        {true, 36, Qt::ArrowCursor, "3d_Selection_Measure.png", {0, 0}},
        {true, 41, Qt::ArrowCursor, "3d_Selection_Box_PlusMinus.png", {0, 0}},
        {true, 58, Qt::ArrowCursor, "3d_Pinning_Point.png", {0, 0}},
        {false, 13, Qt::ArrowCursor, nullptr, {}},
        {false, 0, Qt::ArrowCursor, nullptr, {}},
        {false, 14, Qt::ArrowCursor, "2D_Shape_Polygon", {8, 8}},
        {false, 10, Qt::ArrowCursor, "2D_Move_Rotate.png", {10, 11}},
        {false, 75, Qt::ArrowCursor, "2d_Pinning_Box_Plus.png", {0, 0}},
        {false, 74, Qt::ArrowCursor, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.threeD ? "3D " : "2D ") << row.kind);
        const ViewCursor cursor = row.threeD ? ViewCursor::For3DKind(row.kind) : ViewCursor::For2DKind(row.kind);
        if (row.picture == nullptr) {
            EXPECT_FALSE(cursor.IsPicture());
            EXPECT_EQ(cursor.shape, row.shape);
            continue;
        }
        EXPECT_EQ(cursor.path, QStringLiteral(":/TandrelLoom/Resources/Cursors/") + QLatin1String(row.picture));
        EXPECT_EQ(cursor.hotSpot, row.hotSpot);
        // Every listed picture is in the resources, read by its content.
        const QCursor made = cursor.MakeCursor();
        EXPECT_FALSE(made.pixmap().isNull());
        EXPECT_EQ(made.hotSpot(), row.hotSpot);
    }
}

TEST(QtView3DHost, CursorFollowsTheKindOnTheViewWidget)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    window.Scene3D()->UpdateCursor();
    EXPECT_EQ(window.Viewport3D()->cursor().hotSpot(), QPoint(2, 0));
    // The wheel zooms and shows the zoom cursor.
    QWheelEvent wheel(QPointF(500, 350), window.Viewport3D()->mapToGlobal(QPointF(500, 350)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.Viewport3D(), &wheel);
    EXPECT_EQ(window.Scene3D()->GetCursorState(), 2);
    EXPECT_FALSE(window.Viewport3D()->cursor().pixmap().isNull());
}

TEST(QtView3DHost, F1WritesAFreshFileInTheTemporaryFolderEveryTime)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    window.Widget3D()->GetGraphicsView()->setFocus();
    const QString workingCopy = QDir::current().filePath(QStringLiteral("test.png"));
    const bool existedBefore = QFileInfo::exists(workingCopy);

    QTest::keyClick(window.Viewport3D(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Scene3D()->GetLastDumpPath().isEmpty(); }, 2000));
    const QString first = window.Scene3D()->GetLastDumpPath();
    QTest::keyClick(window.Viewport3D(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Scene3D()->GetLastDumpPath() != first; }, 2000));
    const QString second = window.Scene3D()->GetLastDumpPath();

    for (const QString& path : {first, second}) {
        EXPECT_TRUE(path.startsWith(Tandrel::GetTempFolderPath())) << path.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
        QFile::remove(path);
    }
    EXPECT_EQ(QFileInfo::exists(workingCopy), existedBefore);
}

namespace {

// A cloth that is always in its draping start-up and runs no solver: every
// tick of the frame timer simulates and asks for a paint.
class HostStartUpCloth : public Tandrel::ClothController {
public:
    bool IsClothBuilt() const override { return true; }
    void EnsureClothBuilt() override {}
    bool NeedsDrapingStartUp() const override { return true; }
    void MarkActiveSeamsSewn() override {}
    bool RunStartUpSteps(int32_t, uint32_t, float, const Tandrel::DeforTandrelProperties*,
                         Tandrel::DeforTandrel::StepClock::time_point) override
    {
        return true;
    }
    void SetActive(bool active) override { Controller::SetActive(active); }
};

// The document's running cloth and its motion's time range of [0, 2] s,
// standing at 0, for the length of a test.
class HostSimulatingDocument {
public:
    HostSimulatingDocument()
    {
        Tandrel::Library& library = Tandrel::Library::Instance();
        m_cloth->SetActive(true);
        library.AddController(m_cloth);
        Tandrel::AnimationController& motion = library.GetMotionController();
        motion.SetTimeRange(0.0f, 2.0f);
        motion.SetCurrentTime(Tandrel::AnimationController::kApplyEvery, 0.0f, 0.0f);
    }
    ~HostSimulatingDocument()
    {
        Tandrel::Library& library = Tandrel::Library::Instance();
        library.RemoveController(m_cloth);
        Tandrel::AnimationController& motion = library.GetMotionController();
        motion.SetTimeRange(0.0f, 0.0f);
        motion.SetCurrentTime(Tandrel::AnimationController::kApplyEvery, 0.0f, 0.0f);
    }
    HostSimulatingDocument(const HostSimulatingDocument&) = delete;
    HostSimulatingDocument& operator=(const HostSimulatingDocument&) = delete;

private:
    HostStartUpCloth* m_cloth = new HostStartUpCloth;
};

}  // namespace

// An unattended run that waits for the pictures promised for the animation's
// end paints none of the simulated frames before them; once nothing waits,
// the window shows the newest frame again.
TEST(QtView3DHost, ASimulatingWindowPaintsNoFrameWhilePicturesWaitForTheAnimationsEnd)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QtView3D* scene = window.Scene3D();
    HostSimulatingDocument document;
    scene->RequestSaveImagesAtEnd(QStringLiteral("/out/shot"), 64, 48, 0.0f, false, QString(), 0, 0);
    scene->CreateTimer();
    QTest::qWait(100);
    const int before = scene->GetPaintCount();
    const int ticksBefore = window.ticks;
    QTest::qWait(1000);
    EXPECT_GT(window.ticks, ticksBefore + 5);
    EXPECT_TRUE(scene->IsSaveImagesPending());
    EXPECT_EQ(scene->GetPaintCount(), before);

    scene->ClearSaveImagesRequest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene->GetPaintCount() > before; }, 2000));
    scene->SetTimerActive(false);
    scene->SetSimulationOn(false, false);
}
