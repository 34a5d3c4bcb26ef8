// How long a drape takes in the program as a user meets it, next to the same
// drape with nothing painted, from Play to the cloth at rest, for two
// garments on the default avatar (the first argument):
//   0  the shared hand-drawn garment (two panels of 910 x 1366 mm sewn at
//      both sides, no arrangement points). Its panels lie side by side in
//      one plane, so its outer seam spans both widths: the start-up never
//      closes it, the cloth falls to the floor and the seam's springs drag
//      the heap for as long as the drape runs. It does not come to rest,
//      alone or in the window (at_rest=0, moving_pct says how much of it
//      still moves); the drape ends after 10 s of it.
//   1  the solver benchmark's garment (BM_GarmentSewAndSettle,
//      ClothSolverBench --scene garment): two panels around the torso,
//      sewn at both sides, that settle on the hips; at rest, at the latest
//      after as many frames as the solver benchmark allows it.
// The second argument:
//   0  the solver's ticks back to back, the frame timer stopped, no paint:
//      the time the program's solver itself needs;
//   1  the shown main window at the screen's size, driven by its own frame
//      timer, until it has run as many frames (a tick may run part of a
//      frame's steps only).
// The cloth is at rest when the draping start-up is over and no vertex
// moves faster than the drape checks' rest speed, as in the solver
// benchmark. Reports the frames (the window's last slice may run a few past
// the unpainted run's), the particles, the solver's team, the seam springs
// still open, the 3D window's paints with its size; the window's run also
// reports one paint of the same window once the cloth is at rest (paint_ms,
// the median of a few, as PaintCostBenchmark times a paint, but drawing the
// cloth's shadow anew as every frame of a drape must), the frames a
// second it showed while draping and their share of what that paint alone
// allows (share_pct): both taken at the same moment on the same cores, so
// that a machine whose speed drifts between runs still gives a true share.
// It also reports the processor time of the whole program in that paint
// (paint_cpu_ms, the median of the same paints: the rasteriser's threads
// with the main thread's) and what each paint of the drape cost it against
// the unpainted run of the same garment in the same process (cost_ms: the
// drapes' difference over the paints). Where the solver keeps every core
// busy, a paint costs the drape at least its processor time spread over
// the cores: cost_ms against paint_cpu_ms over the cores says what it costs
// beyond that.
// Run under an X server of
// 1920x1200 (xvfb-run -s "-screen 0 1920x1200x24"), pinned with taskset to
// compare cores; BM_Drape/G/0 must run before BM_Drape/G/1.
#include <GL/glew.h>

#include "BenchFrameWait.h"
#include "BenchMainWindow.h"
#include "BenchReleaseGarment.h"
#include "BenchSolverGarment.h"
#include "BenchWindowMain.h"
#include "DrapeChecks.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"
#include "ViewHost/QtView2D.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/EditorGarment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
constexpr const char* kGarment = TANDREL_BENCH_FIXTURES "/two-panels-sewn.zpac";
enum Garment : int64_t { kSharedFile = 0, kSolverGarment = 1 };
// Frames after the start-up before a drape that has not settled counts as
// done: 10 s of the shared garment's drape; as many as the solver benchmark
// gives its garment (15 s).
constexpr std::array<uint64_t, 2> kMostFrames = {300, 450};

struct DrapeWindow : BenchMainWindow {
    // The window as the program opens it on this screen.
    DrapeWindow() : BenchMainWindow(Placement::kAsTheProgramStarts)
    {
        scene = window->GetView3DWidget()->GetScene();
        scene->OnTimerTick();
        if (!Library::Instance().GetAvatar().IsLoaded())
            scene->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true);
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
    }

    // The garment loaded or drawn afresh and Play pressed, as the user does.
    bool Play(Garment garment)
    {
        scene->SetTimerActive(false);
        scene->SetSimulationOn(false, false);
        editor->ClearAll();
        Library::Instance().SetApplicationMode(1);
        if (garment == kSharedFile) {
            if (!window->LoadGarment(QString::fromUtf8(kGarment), false, false, false, false) ||
                !editor->PrepareForSimulation(true, false))
                return false;
        } else if (!BenchSolverGarment::Draw(*editor)) {
            return false;
        }
        return BenchSolverGarment::PressPlay(*window, *scene, *editor);
    }

    ClothController* Cloth() const { return Library::Instance().GetClothController(); }

    bool AtRest() const { return BenchSolverGarment::IsAtRest(*scene); }

    // The share of the cloth's vertices that move faster than the rest speed.
    double MovingPercent() const
    {
        const ClothController* cloth = Cloth();
        if (cloth == nullptr)
            return 0.0;
        const auto velocities = cloth->GetVelocities();
        if (velocities.empty())
            return 0.0;
        const auto moving = std::count_if(velocities.begin(), velocities.end(),
                                          [](const vec3& v) { return v.Length() >= DrapeChecks::kRestSpeed; });
        return 100.0 * static_cast<double>(moving) / static_cast<double>(velocities.size());
    }

    // The seams' springs that still pull sides that have not met.
    size_t OpenSeamSprings() const
    {
        size_t springs = 0;
        if (ClothController* cloth = Cloth()) {
            for (const SeamLinePair* pair : cloth->GetSeamLinePairs())
                springs += pair->m_SpringIndices.size();
        }
        return springs;
    }

    struct PaintCost {
        double frameMs = 0.0;
        double cpuMs = 0.0;
    };
    // One paint of the 3D window for a changed scene, from the request to
    // the frame on the screen, and the program's processor time meanwhile:
    // the medians of a few; zero when it never shows. Every frame of a
    // drape moves the cloth and draws its shadow anew, so these do too,
    // where a redraw of the cloth at rest would take it from the map.
    PaintCost MedianPaint() const
    {
        struct KeepsShadowAgain {
            QtView3D& scene;
            ~KeepsShadowAgain() { scene.SetKeepsShadowOfSameCasters(true); }
        } const keepsAgain{*scene};
        scene->SetKeepsShadowOfSameCasters(false);
        constexpr int kPaintSamples = 9;
        std::vector<double> frames;
        std::vector<double> cpu;
        for (int i = 0; i < kPaintSamples; ++i) {
            const double cpuBefore = BenchProcessCpuMilliseconds();
            const auto timed = BenchTimeToNextFrame(
                *window->GetView3DWidget(), [this] { return scene->GetPaintCount(); },
                [this] { scene->RequestRedraw(); });
            if (!timed)
                return {};
            cpu.push_back(BenchProcessCpuMilliseconds() - cpuBefore);
            frames.push_back(timed->frameMs);
        }
        return {BenchMedian(frames), BenchMedian(cpu)};
    }

    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
};
std::unique_ptr<DrapeWindow> g_window;
// The unpainted run's frames and time of each garment, for the window's run.
std::array<uint64_t, 2> g_restFrames = {};
std::array<double, 2> g_unpaintedSeconds = {};

void BM_Drape(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<DrapeWindow>();
    DrapeWindow& w = *g_window;
    const auto garment = static_cast<Garment>(state.range(0));
    const bool inWindow = state.range(1) != 0;
    uint64_t& restFrames = g_restFrames[static_cast<size_t>(garment)];
    if (inWindow && restFrames == 0) {
        state.SkipWithError("run this garment's unpainted drape first");
        return;
    }
    uint64_t frames = 0;
    int paints = 0;
    bool atRest = false;
    double moving = 0.0;
    size_t springs = 0;
    int32_t team = 0;
    double seconds = 0.0;
    DrapeWindow::PaintCost paint;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.Play(garment)) {
            state.SkipWithError("the garment did not load and play");
            return;
        }
        const uint64_t first = w.scene->GetSimulationFramesRun();
        const int paintsBefore = w.scene->GetPaintCount();
        state.ResumeTiming();
        const auto ran = [&] { return w.scene->GetSimulationFramesRun() - first; };
        const auto start = std::chrono::steady_clock::now();
        if (!inWindow) {
            uint64_t afterStartUp = 0;
            const uint64_t most = kMostFrames[static_cast<size_t>(garment)];
            while ((!w.AtRest() || w.scene->GetFrameStepsLeft() > 0) && afterStartUp < most) {
                const uint64_t before = ran();
                w.scene->SimulationTick();
                if (!w.scene->IsStartUpRunning())
                    afterStartUp += ran() - before;
            }
            restFrames = ran();
        } else {
            w.scene->CreateTimer();
            BenchRunEventLoopUntil([&] { return ran() >= restFrames; });
            w.scene->SetTimerActive(false);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!inWindow)
            g_unpaintedSeconds[static_cast<size_t>(garment)] = seconds;
        state.PauseTiming();
        frames = ran();
        atRest = w.AtRest();
        moving = w.MovingPercent();
        springs = w.OpenSeamSprings();
        team = w.Cloth() != nullptr ? w.Cloth()->GetLastTeam() : 0;
        paints = w.scene->GetPaintCount() - paintsBefore;
        w.scene->SetSimulationOn(false, false);
        if (inWindow)
            paint = w.MedianPaint();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["particles"] = static_cast<double>(w.Cloth() != nullptr ? w.Cloth()->GetSimulatedVertexCount() : 0);
    state.counters["paints"] = paints;
    state.counters["at_rest"] = atRest ? 1.0 : 0.0;
    state.counters["moving_pct"] = moving;
    state.counters["open_seam_springs"] = static_cast<double>(springs);
    state.counters["team"] = team;
    state.counters["width"] = w.scene->GetViewportWidth();
    state.counters["height"] = w.scene->GetViewportHeight();
    if (inWindow && seconds > 0.0) {
        const double framesPerSecond = paints / seconds;
        state.counters["paint_ms"] = paint.frameMs;
        state.counters["paint_cpu_ms"] = paint.cpuMs;
        state.counters["frames_per_s"] = framesPerSecond;
        state.counters["share_pct"] = framesPerSecond * paint.frameMs / 10.0;
        // Only against an unpainted run of the same garment in this process.
        if (paints > 0 && g_unpaintedSeconds[static_cast<size_t>(garment)] > 0.0)
            state.counters["cost_ms"] =
                1000.0 * (seconds - g_unpaintedSeconds[static_cast<size_t>(garment)]) / paints;
    }
}
BENCHMARK(BM_Drape)
    ->Args({kSharedFile, 0})
    ->Args({kSharedFile, 1})
    ->Args({kSolverGarment, 0})
    ->Args({kSolverGarment, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window)
            ReleaseBenchGarment(*g_window->scene, *g_window->editor);
        g_window.reset();
    });
}
