// How long "Rearrange All Patterns" takes for 20 pieces on the default
// avatar in the real main window maximised on the screen (run under
// xvfb-run -s "-screen 0 1920x1200x24"): from the menu action to the 3D
// window's next frame on the screen (target 100 ms). The pieces hang on the
// avatar's arrangement points at the program's default particle distance
// and have fallen for a while, so the command puts every one of them back;
// one undo between the runs lets them fall again. Reports the median and
// the largest wait, the processor time of the whole program (cpu_ms, which
// other loads on a shared machine disturb less) and where the time goes:
// the command itself, the drawing of the 3D window after it up to the
// screen and, for comparison, the same drawing with nothing changed (its
// shadow drawn anew, as the command's frame draws it);
// BM_RearrangeSteps times the command's steps one by one (the cloth's undo
// record, the re-placement of the pieces with their push
// into the solver, the render meshes).
#include <GL/glew.h>

#include "BenchDrapedWindow.h"
#include "BenchFrameWait.h"
#include "BenchWindowMain.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPlainFrames = 10;

// The draped window with the two commands the runs use; made on the first
// run and kept.
struct ArrangedWindow : BenchDrapedWindow {
    ArrangedWindow()
    {
        rearrange = window->window->findChild<QAction*>(QStringLiteral("action_DrapePattern"));
        undo = window->window->findChild<QAction*>(QStringLiteral("action_EditUndo"));
    }
    QAction* rearrange = nullptr;
    QAction* undo = nullptr;
};
std::unique_ptr<ArrangedWindow> g_window;

bool Ready(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<ArrangedWindow>();
    if (g_window->Cloth() == nullptr || g_window->rearrange == nullptr || g_window->undo == nullptr ||
        g_window->editor->CollectPatterns().size() != size_t(BenchDrapedWindow::kPieceCount)) {
        state.SkipWithError("no arranged garment");
        return false;
    }
    return true;
}

// Runs the action (none: only asks for a repaint) and waits until the 3D
// window has drawn the scene again and that frame is on the screen.
std::optional<BenchFrameTiming> TimeToNextFrame(QAction* action)
{
    QtView3D& scene = *g_window->scene;
    return BenchTimeToNextFrame(
        *g_window->View3D(), [&scene] { return scene.GetPaintCount(); },
        [&] {
            if (action != nullptr)
                action->trigger();
            else
                scene.RequestRedraw();
        });
}

void BM_RearrangeAllPatterns(benchmark::State& state)
{
    if (!Ready(state))
        return;
    std::vector<double> commands;
    std::vector<double> repaints;
    std::vector<double> totals;
    std::vector<double> cpu;
    for (auto _ : state) {
        const double cpuBefore = BenchProcessCpuMilliseconds();
        const auto timed = TimeToNextFrame(g_window->rearrange);
        cpu.push_back(BenchProcessCpuMilliseconds() - cpuBefore);
        if (!timed) {
            state.SkipWithError("the 3D window never repainted");
            break;
        }
        state.SetIterationTime((timed->actionMs + timed->frameMs) / 1000.0);
        commands.push_back(timed->actionMs);
        repaints.push_back(timed->frameMs);
        totals.push_back(timed->actionMs + timed->frameMs);
        // The pieces fall back where they were, on the screen, for the next
        // run.
        TimeToNextFrame(g_window->undo);
    }
    // The same frame without the command, for the command's own share: of
    // the pieces as the command leaves them, spread around the body, since
    // the fallen pieces cover other pixels and cost another paint.
    // The command moved every piece, so its frame draws their shadows anew:
    // so do these, which a still scene's redraw would take from the map.
    std::vector<double> plainFrames;
    TimeToNextFrame(g_window->rearrange);
    g_window->scene->SetKeepsShadowOfSameCasters(false);
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        if (const auto timed = TimeToNextFrame(nullptr))
            plainFrames.push_back(timed->frameMs);
    }
    g_window->scene->SetKeepsShadowOfSameCasters(true);
    TimeToNextFrame(g_window->undo);
    state.counters["median_ms"] = BenchMedian(totals);
    state.counters["max_ms"] = totals.empty() ? 0.0 : *std::max_element(totals.begin(), totals.end());
    state.counters["cpu_ms"] = BenchMedian(cpu);
    state.counters["command_ms"] = BenchMedian(commands);
    state.counters["repaint_ms"] = BenchMedian(repaints);
    state.counters["plain_repaint_ms"] = BenchMedian(plainFrames);
    state.counters["pieces"] = static_cast<double>(g_window->Cloth()->GetPatterns().size());
    size_t vertices = 0;
    size_t draped = 0;
    for (const Pattern* piece : g_window->Cloth()->GetPatterns()) {
        vertices += piece->GetPositions3D().size();
        draped += piece->IsDraped() ? 1 : 0;
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["draped"] = static_cast<double>(draped);
}
BENCHMARK(BM_RearrangeAllPatterns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The command's steps one by one, on the same fallen pieces.
void BM_RearrangeSteps(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ClothController* cloth = g_window->Cloth();
    std::vector<double> records;
    std::vector<double> placements;
    std::vector<double> meshes;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        cloth->RecordClothShapeUndo();
        const BenchClock::time_point recorded = BenchClock::now();
        cloth->UnsewAllSeams();
        for (Pattern* piece : cloth->GetPatterns())
            piece->ReapplyArrangement();
        const BenchClock::time_point placed = BenchClock::now();
        cloth->UpdatePinnedVertexFlags();
        cloth->UpdateRenderShapesIfShown();
        const BenchClock::time_point meshed = BenchClock::now();
        state.SetIterationTime(BenchMilliseconds(start, meshed) / 1000.0);
        records.push_back(BenchMilliseconds(start, recorded));
        placements.push_back(BenchMilliseconds(recorded, placed));
        meshes.push_back(BenchMilliseconds(placed, meshed));
        g_window->undo->trigger();
        QApplication::processEvents();
    }
    state.counters["undo_record_ms"] = BenchMedian(records);
    state.counters["placement_ms"] = BenchMedian(placements);
    state.counters["render_mesh_ms"] = BenchMedian(meshes);
}
BENCHMARK(BM_RearrangeSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
