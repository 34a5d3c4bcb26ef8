// The designer's loop in the built program, with the mouse and the keys of
// the window system: two rectangles drawn over the avatar's silhouette in
// the pattern window, sewn at both sides, simulated with Space; a second
// start saves the garment and a picture. The program runs on an X server of
// its own, so no other window of the test run is under its pointer.
#include "GarmentReading.h"
#include "PatternWindowOnScreen.h"
#include "PrivateDisplay.h"
#include "ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace TandrelE2E;

namespace {

constexpr int kLoopScreenWidth = 1280;
constexpr int kLoopScreenHeight = 1024;
// The draping start-up takes about a minute under the sanitizers on a busy
// machine; the cloth settles onto the body for a few seconds after it.
constexpr int kLoopStartUpTimeoutMs = 240000;
constexpr int kAfterStartUpMs = 3000;
// How long the cloth may take to be seen falling after the start-up.
constexpr int kFallTimeoutMs = 60000;
// Of the screen's every fourth pixel in each direction, how many change when
// the two panels leave their flat places: the tool bar's marks change far
// fewer.
constexpr int kMovedSamples = 500;
// Of the same samples of the picture, how many the fallen garment changes.
constexpr int kDressedSamples = 40;
constexpr int kLoopPictureWidth = 320;
constexpr int kLoopPictureHeight = 400;

QStringList LoopPictureOptions(const char* name)
{
    return {QStringLiteral("-Save_Image"), QLatin1String(name), QStringLiteral("-Save_Image_Size"),
            QStringLiteral("%1 %2").arg(kLoopPictureWidth).arg(kLoopPictureHeight)};
}

TEST(E2EMouseLoop, TwoRectanglesDrawnSewnAndSimulatedWithTheMouseDrapeOnTheAvatar)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    PrivateDisplay display(QSize(kLoopScreenWidth, kLoopScreenHeight));
    ASSERT_TRUE(display.IsValid()) << "no Xvfb of our own";
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    folder.SetDisplay(display.Name());
    // The avatar editor would cover the pattern window on this small screen.
    ASSERT_TRUE(KeepAvatarEditorClosed(folder));

    auto program =
        folder.Start(QStringList{QStringLiteral("-Load_Avatar"), DefaultAvatarPath()} + LoopPictureOptions("bare.png"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("bare.png"))); }, kLoopStartUpTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(program->readAllStandardError()));

    std::optional<PatternWindowOnScreen> found;
    ASSERT_TRUE(WaitFor([&] { return (found = FindPatternWindow(display)).has_value(); }, kRunTimeoutMs))
        << "no avatar in the pattern window";
    const QRect patternWindow = found->window;
    // A front of about 0.5 x 0.7 m on each side of the avatar's middle.
    const TwoPanels panels = PanelsOnTheChest(found->body, 500, 700);
    const QRect& left = panels.left;
    const QRect& right = panels.right;
    const int low = panels.low;
    ASSERT_TRUE(patternWindow.contains(left) && patternWindow.contains(right));

    // No window manager gives the window the keyboard on a click here: the
    // keys would go nowhere until the program happened to ask for it.
    QStringList script{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("Tandrel Loom"), QStringLiteral("windowfocus"), QStringLiteral("--sync")};
    script << Click(QPoint(patternWindow.right() - 20, patternWindow.bottom() - 20));
    script << Key("s") << Drag(left.topLeft(), left.bottomRight()) << Drag(right.topLeft(), right.bottomRight());
    ASSERT_TRUE(display.Do(script));
    // On a busy machine the program works through the input long after it
    // was sent: each step starts from a screen that has stopped changing.
    ASSERT_TRUE(WaitForStillScreen(display, kLoopStartUpTimeoutMs)) << "the drawing never ended";
    ASSERT_TRUE(display.Do(QStringList{} << Key("n") << Click(QPoint(left.right(), low)) << Click(QPoint(right.left(), low))
                                         << Click(QPoint(left.left(), low)) << Click(QPoint(right.right(), low))));
    ASSERT_TRUE(WaitForStillScreen(display, kLoopStartUpTimeoutMs)) << "the sewing never ended";
    const QImage sewn = display.Grab();
    const qint64 pid = program->processId();
    const int idleWindows = display.CountWindowsOf(pid);
    ASSERT_TRUE(display.Do(Key("space")));
    // The draping start-up shows its progress in a window of its own, which
    // can come and go between two looks; the cloth has left its flat places
    // once it has gone, and simulates a little longer.
    const auto startUpShown = [&] { return display.CountWindowsOf(pid) > idleWindows; };
    EXPECT_TRUE(
        WaitFor([&] { return startUpShown() || CountChangedPixels(sewn, display.Grab(), 4, 48) > kMovedSamples; },
                kLoopStartUpTimeoutMs))
        << "the start-up never began";
    EXPECT_TRUE(WaitFor([&] { return !startUpShown(); }, kLoopStartUpTimeoutMs)) << "the start-up never ended";
    // On a busy machine the screen can change with the key before the
    // start-up's window is up, and the save would then find the pieces
    // still flat: the cloth must be seen moving on from here first. Where
    // it already fell during the start-up, nothing more moves, and the wait
    // only costs its time.
    const QImage afterStartUp = display.Grab();
    WaitFor([&] { return CountChangedPixels(afterStartUp, display.Grab(), 4, 48) > kMovedSamples; }, kFallTimeoutMs);
    QThread::msleep(kAfterStartUpMs);

    auto save = folder.Start(QStringList{QStringLiteral("-s"), QStringLiteral("drawn.zpac")} +
                             LoopPictureOptions("dressed.png"));
    const RunResult saved = Finish(*save, 30000);
    ASSERT_TRUE(saved.finished) << qPrintable(saved.errors);
    EXPECT_EQ(saved.exitCode, 0) << qPrintable(saved.errors);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("dressed.png"))); }, kRunTimeoutMs));
    auto end = folder.Start({QStringLiteral("-e")});
    EXPECT_TRUE(Finish(*end, 30000).finished);
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);

    // Two pieces sewn at both sides, every vertex finite, hanging on the
    // body rather than flat where they were placed.
    const GarmentSummary garment = ReadGarment(folder.Work(QStringLiteral("drawn.zpac")));
    ASSERT_TRUE(garment.loaded);
    ASSERT_EQ(garment.outlines.size(), 2u);
    EXPECT_EQ(garment.seams.size(), 2u);
    for (const std::vector<vec3>& piece : garment.positions3D) {
        ASSERT_FALSE(piece.empty());
        float nearest = piece.front().z;
        float farthest = nearest;
        for (const vec3& p : piece) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            nearest = std::min(nearest, p.z);
            farthest = std::max(farthest, p.z);
        }
        EXPECT_GT(farthest - nearest, 20.0f) << "still flat";
    }
    // The picture shows the garment over the avatar where it stood bare.
    const QImage bare(folder.Work(QStringLiteral("bare.png")));
    const QImage dressed(folder.Work(QStringLiteral("dressed.png")));
    ASSERT_EQ(bare.size(), QSize(kLoopPictureWidth, kLoopPictureHeight));
    ASSERT_EQ(dressed.size(), bare.size());
    // Both pieces are laid out in front of the body, so the sewn tube does
    // not close around it: it falls and gathers at the feet, some 1,500
    // pixels of light fabric over light skin.
    EXPECT_GT(CountChangedPixels(bare, dressed, 4, 24), kDressedSamples);
}

}  // namespace
