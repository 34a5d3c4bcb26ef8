// What a paint of the 3D and of the pattern window costs in the real main
// window maximised on the screen (run under xvfb-run -s "-screen 0
// 1920x1200x24"), with the default avatar and about 11,000 draped cloth
// particles: from the program's own redraw request to the window's new
// frame on the screen, the median of the runs. The stage runs split the
// same frame by stage: the GL work of each stage is finished at its end
// (so the split frame is a little slower than the plain one), and what
// follows the window's drawing up to the screen (the multisample resolve
// into the window's screen and the swap) is the compose share.
// Pin the run with taskset to compare core counts. The plain runs also
// report the processor time of the whole program per frame (cpu_ms). The
// pin runs paint the 3D window with 500 pins on the cloth, shown and not.
#include <GL/glew.h>

#include "BenchDrapedWindow.h"
#include "BenchFrameWait.h"
#include "BenchStageClock.h"
#include "BenchWindowMain.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Model/Pattern.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kFrames = 15;
// Pins spread over the pieces, every tenth vertex of each.
constexpr size_t kPinCount = 500;
constexpr uint32_t kPinStride = 10;

std::unique_ptr<BenchDrapedWindow> g_window;

bool Ready(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<BenchDrapedWindow>();
    if (g_window->Cloth() == nullptr) {
        state.SkipWithError("no draped garment");
        return false;
    }
    return true;
}

struct PaintedWindow {
    GLWindowWidget* widget;
    std::function<int()> paintCount;
    std::function<void()> request;
    std::function<void(FrameProbe*)> setProbe;
};

// A redraw for a changed scene, or for a moved camera alone (the light's
// shadow map stays).
PaintedWindow Window3D(bool viewOnly)
{
    QtView3D* scene = g_window->scene;
    return {g_window->View3D(), [scene] { return scene->GetPaintCount(); },
            [scene, viewOnly] {
                if (viewOnly)
                    scene->RequestViewRedraw();
                else
                    scene->RequestRedraw();
            },
            [scene](FrameProbe* probe) { scene->SetFrameProbe(probe); }};
}

PaintedWindow Window2D()
{
    QtView2D* view = g_window->View2D()->GetScene();
    return {g_window->View2D(), [view] { return view->GetPaintCount(); }, [view] { view->RequestRedraw(); },
            [view](FrameProbe* probe) { view->SetFrameProbe(probe); }};
}

void ReportSize(benchmark::State& state, const QWidget& widget)
{
    state.counters["width"] = widget.width();
    state.counters["height"] = widget.height();
}

void RunPlainFrames(benchmark::State& state, const PaintedWindow& window)
{
    std::vector<double> frames;
    std::vector<double> cpu;
    for (auto _ : state) {
        const double cpuBefore = BenchProcessCpuMilliseconds();
        const auto timed = BenchTimeToNextFrame(*window.widget, window.paintCount, window.request);
        if (!timed) {
            state.SkipWithError("the window never repainted");
            return;
        }
        cpu.push_back(BenchProcessCpuMilliseconds() - cpuBefore);
        state.SetIterationTime(timed->frameMs / 1000.0);
        frames.push_back(timed->frameMs);
    }
    state.counters["median_ms"] = BenchMedian(frames);
    state.counters["cpu_ms"] = BenchMedian(cpu);
    ReportSize(state, *window.widget);
}

void RunStageFrames(benchmark::State& state, const PaintedWindow& window)
{
    BenchStageClock clock;
    window.setProbe(&clock);
    std::vector<double> frames;
    for (auto _ : state) {
        const auto timed = BenchTimeToNextFrame(*window.widget, window.paintCount, [&] {
            clock.Start();
            window.request();
        });
        if (!timed) {
            state.SkipWithError("the window never repainted");
            break;
        }
        clock.Shown(BenchClock::now());
        state.SetIterationTime(timed->frameMs / 1000.0);
        frames.push_back(timed->frameMs);
    }
    window.setProbe(nullptr);
    state.counters["median_ms"] = BenchMedian(frames);
    clock.Report(state);
    ReportSize(state, *window.widget);
}

void BM_Paint3DWindow(benchmark::State& state)
{
    if (Ready(state))
        RunPlainFrames(state, Window3D(false));
}
BENCHMARK(BM_Paint3DWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

void BM_Paint3DWindowStages(benchmark::State& state)
{
    if (Ready(state))
        RunStageFrames(state, Window3D(false));
}
BENCHMARK(BM_Paint3DWindowStages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

// What a turn of the camera repaints.
void BM_Paint3DWindowViewOnly(benchmark::State& state)
{
    if (Ready(state))
        RunPlainFrames(state, Window3D(true));
}
BENCHMARK(BM_Paint3DWindowViewOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

// A 3D paint with 500 pins on the draped pieces, with "Show Pins" off (0)
// and on (1): the pin overlay's share of the paint.
void BM_Paint3DWindowPins(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ClothController* cloth = g_window->Cloth();
    ClothController::VertexRefSet vertices;
    for (size_t i = 0; i < cloth->GetPatterns().size() && vertices.size() < kPinCount; ++i) {
        const Pattern* piece = cloth->GetPatterns()[i];
        for (uint32_t v = 0; v < piece->GetMeshVertexCount() && vertices.size() < kPinCount; v += kPinStride)
            vertices.emplace(static_cast<int32_t>(i), static_cast<int32_t>(v));
    }
    cloth->CreatePins(vertices, false);
    // Unselected, as pins mostly are.
    cloth->ClearSelection();
    cloth->m_showFixedPoints = state.range(0) != 0;
    RunPlainFrames(state, Window3D(false));
    cloth->m_showFixedPoints = false;
    cloth->RemoveAllPins(false);
    state.counters["pins"] = static_cast<double>(vertices.size());
}
BENCHMARK(BM_Paint3DWindowPins)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

void BM_Paint2DWindow(benchmark::State& state)
{
    if (Ready(state))
        RunPlainFrames(state, Window2D());
}
BENCHMARK(BM_Paint2DWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

void BM_Paint2DWindowStages(benchmark::State& state)
{
    if (Ready(state))
        RunStageFrames(state, Window2D());
}
BENCHMARK(BM_Paint2DWindowStages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
