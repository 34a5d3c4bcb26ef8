// A skirt worn by the avatar a fresh start shows: a garment of two panels
// on the hip points, sewn at the sides, is opened as the program's first
// argument, simulated with Space, and saved by a second start; the saved
// cloth hangs from the hips, above the knees.
#include "GarmentReading.h"
#include "PrivateDisplay.h"
#include "ProgramRun.h"

#include "GuiBase/SceneGraph.h"
#include "Avatar/Avatar.h"
#include "Ingredient/Transformer.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

using namespace TandrelE2E;

namespace {

const QSize kScreen(1280, 1024);
// The start-up and the draping take minutes under the sanitizers on a busy
// machine.
constexpr int kSkirtStartUpTimeoutMs = 300000;
// The cloth goes on settling for a while once the draping start-up is over.
constexpr int kAfterDrapingMs = 10000;
constexpr float kHipCentreTolerance = 60.0f;

// The default avatar's joints, read in this process from the file the
// start-up project was made of.
struct BodyHeights {
    float knee = 0.0f;
    vec3 hips;
};

std::optional<BodyHeights> ReadBody()
{
    SceneGraph scene;
    if (!scene.LoadAvatarStyle(DefaultAvatarPath(), false, true))
        return std::nullopt;
    std::map<std::string, Transformer*> nodes;
    Library::Instance().GetAvatar().CollectNodesByName(nodes);
    const auto joint = [&](const char* name) -> std::optional<vec3> {
        const auto found = nodes.find(name);
        if (found == nodes.end() || found->second == nullptr)
            return std::nullopt;
        return found->second->GetPosition();
    };
    const auto leftKnee = joint("j_l_knee");
    const auto rightKnee = joint("j_r_knee");
    const auto leftHip = joint("j_l_upleg");
    const auto rightHip = joint("j_r_upleg");
    if (!leftKnee || !rightKnee || !leftHip || !rightHip)
        return std::nullopt;
    return BodyHeights{std::max(leftKnee->y, rightKnee->y), (*leftHip + *rightHip) * 0.5f};
}

TEST(E2ESkirt, ASkirtOnTheHipPointsOpenedAtAFreshStartHangsFromTheHips)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    PrivateDisplay display(kScreen);
    ASSERT_TRUE(display.IsValid()) << "no Xvfb of our own";
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    folder.SetDisplay(display.Name());
    ASSERT_TRUE(QFile::copy(FixturePath("skirt.zpac"), folder.Work(QStringLiteral("skirt.zpac"))));
    // The avatar editor would open over the windows of this small screen.
    {
        QFile editor(folder.Path("config") + QStringLiteral("/Tandrel Loom 3 Pro/AvatarEditor.conf"));
        ASSERT_TRUE(editor.open(QIODevice::WriteOnly));
        editor.write("[General]\ndialogOpenCheckBox=true\n");
    }

    // No avatar is asked for: the one of the start-up project wears it.
    auto program = folder.Start({QStringLiteral("skirt.zpac")});
    ASSERT_TRUE(WaitFor([&] { return display.CountWindows() == 1; }, kSkirtStartUpTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(program->readAllStandardError()));
    ASSERT_TRUE(WaitForStillScreen(display, kSkirtStartUpTimeoutMs)) << "the start never ended";
    const qint64 pid = program->processId();
    const int idleWindows = display.CountWindowsOf(pid);

    // No window manager gives the window the keyboard here.
    ASSERT_TRUE(display.Do({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            QStringLiteral("Tandrel Loom"), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                            QStringLiteral("key"), QStringLiteral("space")}));
    // The draping start-up shows its progress in a window of its own.
    const auto startUpShown = [&] { return display.CountWindowsOf(pid) > idleWindows; };
    EXPECT_TRUE(WaitFor(startUpShown, kSkirtStartUpTimeoutMs)) << "the draping never began";
    EXPECT_TRUE(WaitFor([&] { return !startUpShown(); }, kSkirtStartUpTimeoutMs)) << "the draping never ended";
    QThread::msleep(kAfterDrapingMs);

    auto save = folder.Start({QStringLiteral("-s"), QStringLiteral("worn.zpac")});
    const RunResult saved = Finish(*save, 60000);
    ASSERT_TRUE(saved.finished) << qPrintable(saved.errors);
    EXPECT_EQ(saved.exitCode, 0) << qPrintable(saved.errors);
    auto end = folder.Start({QStringLiteral("-e")});
    EXPECT_TRUE(Finish(*end, 60000).finished);
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);

    const GarmentSummary skirt = ReadGarment(folder.Work(QStringLiteral("worn.zpac")));
    ASSERT_TRUE(skirt.loaded);
    ASSERT_EQ(skirt.positions3D.size(), 2u);
    EXPECT_EQ(skirt.seams.size(), 2u);
    const std::optional<BodyHeights> body = ReadBody();
    ASSERT_TRUE(body.has_value()) << "the default avatar has no knees or hips";
    float lowest = std::numeric_limits<float>::max();
    vec3 sum(0.0f, 0.0f, 0.0f);
    size_t count = 0;
    for (const std::vector<vec3>& piece : skirt.positions3D) {
        for (const vec3& p : piece) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            lowest = std::min(lowest, p.y);
            sum = sum + p;
            ++count;
        }
    }
    ASSERT_GT(count, 0u);
    const vec3 centre = sum * (1.0f / static_cast<float>(count));
    EXPECT_GT(lowest, body->knee) << "the hem fell below the knees";
    EXPECT_LE(std::hypot(centre.x - body->hips.x, centre.z - body->hips.z), kHipCentreTolerance);
    // Worn, not left where the file placed it: the centre is level with the
    // hips' region, between the knees and well under the chest.
    EXPECT_LT(centre.y, body->hips.y + 300.0f);
}

}  // namespace
