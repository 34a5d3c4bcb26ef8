// The solver's share of an unattended picture run, for the run itself to be
// measured against: the command line
//   -Load_Avatar woman_west_V0_2_7.avt -Load_Cloth two-panels-sewn.zpac
//   -Load_Pose arms_raised.pos -Save_Image pic.png
// runs in the real main window as the program runs it (TANDREL_UNATTENDED
// set), and then, until the pictures promised for the pose's end are
// written (the argument):
//   0  the frame ticks back to back, the frame timer stopped and nothing
//      painted: the solver's time;
//   1  the program's own frame timer, as the run has it.
// Reports load_ms (the command line's loads, the pose's motion set up),
// run_ms (the draping start-up, the motion into the pose with the cloth
// following, and the one picture's render at its end), the frames, the
// particles and the paints of the 3D and the pattern window meanwhile. The
// run of the program itself, the same command line with -e, is timed from
// outside (README.md): it should end within twice the solver's time plus its
// own loads. Each argument needs a process of its own (the document keeps
// the garment's and the pose's loads): --benchmark_filter=.../0 or .../1.
// Run under xvfb-run -s "-screen 0 1920x1200x24", on one core (taskset) as
// the run is.
#include <GL/glew.h>

#include "BenchFrameWait.h"
#include "BenchMainWindow.h"
#include "BenchReleaseGarment.h"
#include "BenchWindowMain.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

using namespace Tandrel;

namespace {

constexpr const char* kAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
constexpr const char* kPose = "Model/Avatar/Pose/arms_raised.pos";
constexpr const char* kGarment = TANDREL_BENCH_FIXTURES "/two-panels-sewn.zpac";
// Far more frames than the pose's motion takes.
constexpr int kMostTicks = 20000;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_UnattendedPoseAndPicture(benchmark::State& state)
{
    qputenv("TANDREL_UNATTENDED", "1");
    const QTemporaryDir pictures;
    if (!pictures.isValid()) {
        state.SkipWithError("no folder for the picture");
        return;
    }
    const QString picture = pictures.filePath(QStringLiteral("pic.png"));
    BenchMainWindow window;
    window.frame->setGeometry(QGuiApplication::primaryScreen()->geometry());
    QApplication::processEvents();
    QtView3D* scene = window.window->GetView3DWidget()->GetScene();
    // The first tick opens the start-up project, as the program's start does.
    scene->OnTimerTick();
    const QString data = GetApplicationDirPath();
    const QStringList message = {QStringLiteral("TandrelLoom"),    QStringLiteral("-Load_Avatar"),
                                 data + QLatin1String(kAvatar),      QStringLiteral("-Load_Cloth"),
                                 QString::fromUtf8(kGarment),        QStringLiteral("-Load_Pose"),
                                 data + QLatin1String(kPose),        QStringLiteral("-Save_Image"),
                                 picture};
    const QtView2D* patterns = window.window->GetView2DWidget()->GetScene();
    const bool frameTimer = state.range(0) != 0;
    double loads = 0.0;
    double run = 0.0;
    uint64_t frames = 0;
    int paints3D = 0;
    int paints2D = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.window->AppMessage(message.join(QLatin1Char('^')) + QLatin1Char('^'));
        loads = MillisecondsSince(start);
        if (!scene->IsSaveImagesPending()) {
            state.SkipWithError("the pictures were not left to the pose's end");
            break;
        }
        const uint64_t framesBefore = scene->GetSimulationFramesRun();
        const int paints3DBefore = scene->GetPaintCount();
        const int paints2DBefore = patterns->GetPaintCount();
        const auto running = std::chrono::steady_clock::now();
        if (frameTimer) {
            scene->CreateTimer();
            BenchRunEventLoopUntil([scene] { return !scene->IsSaveImagesPending(); });
            scene->SetTimerActive(false);
        } else {
            for (int tick = 0; tick < kMostTicks && scene->IsSaveImagesPending(); ++tick)
                scene->OnTimerTick();
        }
        run = MillisecondsSince(running);
        frames = scene->GetSimulationFramesRun() - framesBefore;
        paints3D = scene->GetPaintCount() - paints3DBefore;
        paints2D = patterns->GetPaintCount() - paints2DBefore;
    }
    if (!QFileInfo(picture).isFile())
        state.SkipWithError("no picture was written");
    state.counters["load_ms"] = loads;
    state.counters["run_ms"] = run;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["paints_3d"] = paints3D;
    state.counters["paints_2d"] = paints2D;
    const ClothController* cloth = Library::Instance().GetClothController();
    state.counters["particles"] = cloth != nullptr ? static_cast<double>(cloth->GetSimulatedVertexCount()) : 0.0;
    ReleaseBenchGarment(*scene, *window.window->GetView2DWidget()->GetScene()->GetEditor());
}
BENCHMARK(BM_UnattendedPoseAndPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}
