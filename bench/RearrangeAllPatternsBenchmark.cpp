// How long "Rearrange All Patterns" takes for 20 pieces on the default
// avatar in the real main window at the screen's size (run under
// xvfb-run -s "-screen 0 1920x1200x24"): from the menu action to the 3D
// window's next frame on the screen (target 100 ms). The pieces hang on the
// avatar's arrangement points at the program's default particle distance
// and have fallen for a while, so the command puts every one of them back;
// one undo between the runs lets them fall again. Reports the median and
// the largest wait and where the time goes: the command itself, the drawing
// of the 3D window after it up to the screen and, for comparison, the same
// drawing with nothing changed; BM_RearrangeSteps times the command's steps one by one
// (the cloth's undo record, the re-placement of the pieces with their push
// into the solver, the render meshes).
#include <GL/glew.h>

#include "BenchAppSettings.h"
#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "QtView2D.h"
#include "QtView3D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "View2DWidget.h"
#include "View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace {

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
constexpr int kPieceCount = 20;
constexpr int kPiecesPerRow = 5;
// A sleeve or a panel of a skirt or a top.
constexpr float kPieceWidth = 300.0f;
constexpr float kPieceHeight = 400.0f;
constexpr float kPieceGap = 40.0f;
// The draping start-up and a second of falling.
constexpr int kDrapeTicks = 70;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;
constexpr int kGiveUpMs = 5000;
constexpr int kPlainFrames = 10;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The shown main window as the program starts it (graphics and undo
// records first), with the default avatar and 20 pieces on its points that
// have fallen for a while; made on the first run and kept.
struct ArrangedWindow {
    ArrangedWindow()
    {
        Library& library = Library::Instance();
        library.InitializeGraphics();
        InstallUndoRecordBuilders();
        window = std::make_unique<BenchMainWindow>();
        window->frame->resize(kScreenWidth, kScreenHeight);
        QApplication::processEvents();
        scene = window->window->GetView3DWidget()->GetScene();
        editor = window->window->GetView2DWidget()->GetScene()->GetEditor();
        scene->OnTimerTick();
        window->window->OpenFile(GetApplicationDirPath() + QLatin1String(kDefaultAvatar));
        editor->ClearAll();
        for (int i = 0; i < kPieceCount; ++i) {
            const float x = static_cast<float>(i % kPiecesPerRow) * (kPieceWidth + kPieceGap);
            const float y = static_cast<float>(i / kPiecesPerRow) * (kPieceHeight + kPieceGap);
            editor->CreateDrawnPattern({vec2(x, y), vec2(x + kPieceWidth, y), vec2(x + kPieceWidth, y + kPieceHeight),
                                        vec2(x, y + kPieceHeight)},
                                       {0, 0, 0, 0});
        }
        library.Synchronize(true, false);
        const auto points = static_cast<int32_t>(library.GetArrangements().size());
        int32_t next = 0;
        for (Pattern* piece : editor->CollectPatterns())
            piece->SetArrangementPointIndex(points > 0 ? next++ % points : -1);
        scene->SetSimulationOn(true, false);
        for (int tick = 0; tick < kDrapeTicks; ++tick)
            scene->OnTimerTick();
        scene->SetSimulationOn(false, false);
        // The program's own frame timer runs from here, as it does for the
        // user.
        scene->CreateTimer();
        rearrange = window->window->findChild<QAction*>(QStringLiteral("action_DrapePattern"));
        undo = window->window->findChild<QAction*>(QStringLiteral("action_EditUndo"));
        QApplication::processEvents();
    }
    ~ArrangedWindow()
    {
        Library& library = Library::Instance();
        scene->SetTimerActive(false);
        Test::ReleaseEditorRecords(*editor);
        library.RemoveController(library.GetClothController());
        Test::DeleteEditorGarment(*editor);
        window.reset();
        library.ReleaseAll();
    }
    ClothController* Cloth() const { return Library::Instance().GetClothController(); }

    std::unique_ptr<BenchMainWindow> window;
    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
    QAction* rearrange = nullptr;
    QAction* undo = nullptr;
};
std::unique_ptr<ArrangedWindow> g_window;

bool Ready(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<ArrangedWindow>();
    if (g_window->Cloth() == nullptr || g_window->rearrange == nullptr || g_window->undo == nullptr ||
        g_window->editor->CollectPatterns().size() != size_t(kPieceCount)) {
        state.SkipWithError("no arranged garment");
        return false;
    }
    return true;
}

// Runs the action (none: only asks for a repaint) and waits until the 3D
// window has drawn the scene again and that frame is on the screen: a
// frame of the window composed from the last drawing does not count. The
// time the action took and the time from then to the frame, or nothing
// when none came.
std::optional<std::pair<double, double>> TimeToNextFrame(View3DWidget& view, QAction* action)
{
    // Nothing waits to be painted when the user picks the command.
    QApplication::processEvents();
    QtView3D& scene = *view.GetScene();
    const int drawn = scene.GetPaintCount();
    QEventLoop loop;
    Clock::time_point shown;
    bool swapped = false;
    const QMetaObject::Connection connection = QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&] {
        if (!swapped && scene.GetPaintCount() != drawn) {
            swapped = true;
            shown = Clock::now();
            loop.quit();
        }
    });
    const Clock::time_point picked = Clock::now();
    if (action != nullptr)
        action->trigger();
    else
        scene.RequestRedraw();
    const Clock::time_point done = Clock::now();
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
    if (!swapped)
        loop.exec();
    QObject::disconnect(connection);
    if (!swapped)
        return std::nullopt;
    return std::make_pair(Milliseconds(picked, done), Milliseconds(done, shown));
}

void BM_RearrangeAllPatterns(benchmark::State& state)
{
    if (!Ready(state))
        return;
    View3DWidget& view = *g_window->window->window->GetView3DWidget();
    std::vector<double> commands;
    std::vector<double> repaints;
    std::vector<double> totals;
    for (auto _ : state) {
        const auto timed = TimeToNextFrame(view, g_window->rearrange);
        if (!timed) {
            state.SkipWithError("the 3D window never repainted");
            break;
        }
        state.SetIterationTime((timed->first + timed->second) / 1000.0);
        commands.push_back(timed->first);
        repaints.push_back(timed->second);
        totals.push_back(timed->first + timed->second);
        // The pieces fall back where they were, on the screen, for the next
        // run.
        TimeToNextFrame(view, g_window->undo);
    }
    // The same frame without the command, for the command's own share.
    std::vector<double> plainFrames;
    for (int frame = 0; frame < kPlainFrames; ++frame) {
        if (const auto timed = TimeToNextFrame(view, nullptr))
            plainFrames.push_back(timed->second);
    }
    state.counters["median_ms"] = Median(totals);
    state.counters["max_ms"] = totals.empty() ? 0.0 : *std::max_element(totals.begin(), totals.end());
    state.counters["command_ms"] = Median(commands);
    state.counters["repaint_ms"] = Median(repaints);
    state.counters["plain_repaint_ms"] = Median(plainFrames);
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
        const Clock::time_point start = Clock::now();
        cloth->RecordClothShapeUndo();
        const Clock::time_point recorded = Clock::now();
        cloth->UnsewAllSeams();
        for (Pattern* piece : cloth->GetPatterns())
            piece->ReapplyArrangement();
        const Clock::time_point placed = Clock::now();
        cloth->UpdatePinnedVertexFlags();
        cloth->UpdateRenderShapesIfShown();
        const Clock::time_point meshed = Clock::now();
        state.SetIterationTime(Milliseconds(start, meshed) / 1000.0);
        records.push_back(Milliseconds(start, recorded));
        placements.push_back(Milliseconds(recorded, placed));
        meshes.push_back(Milliseconds(placed, meshed));
        g_window->undo->trigger();
        QApplication::processEvents();
    }
    state.counters["undo_record_ms"] = Median(records);
    state.counters["placement_ms"] = Median(placements);
    state.counters["render_mesh_ms"] = Median(meshes);
}
BENCHMARK(BM_RearrangeSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
