// How fast the windows follow a drag in the real main window maximised on
// the screen (run under xvfb-run -s "-screen 0 1920x1200x24"), with the
// default avatar and about 11,000 draped cloth particles: a turn and a pan
// of the 3D window's camera and a piece dragged in the pattern window. The
// pointer moves through the X server from another thread, as a mouse
// reports, a step every few milliseconds; the window paints what it can.
// Each run reports the frames a second the window showed during the drag
// (fps), the frames a second its paint alone allows (paint_fps, from the
// median paint of the drag's own frames, paint_ms: from the paint event to
// the frame's swap), the share of the two (target 0.9), how long the first
// frame took after the first move (first_frame_ms) and, for comparison, a
// plain repaint of the window timed before the drags from the request to
// the screen (plain_paint_ms); the 2D drag also the 3D window's paints
// during it (paints_3d), the camera drags the pattern window's (paints_2d).
// Pin the run with taskset to compare core counts.
#include <GL/glew.h>

#include "BenchDrapedWindow.h"
#include "BenchFrameWait.h"
#include "BenchWindowMain.h"
#include "XServer/BenchXServer.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPlainPaints = 9;
constexpr int kDrags = 3;
// A drag's length and the pointer's report interval: a mouse reports at
// 125 Hz or faster.
constexpr auto kDragTime = std::chrono::milliseconds(3000);
constexpr auto kStepInterval = std::chrono::milliseconds(8);
constexpr int kStepPixels = 2;
// Pointer buttons as the X server numbers them, and the view-control codes
// of the bindings the runs use: turn on the right button, pan on the
// middle one, the popup menu on Ctrl and the left.
constexpr unsigned int kXLeft = 1;
constexpr unsigned int kXMiddle = 2;
constexpr unsigned int kXRight = 3;
constexpr int kLeftCode = 0;
constexpr int kRightCode = 1;
constexpr int kMiddleCode = 2;
constexpr int kCtrlCode = 1;
// After the press and before the release, for the window to take them.
constexpr int kSettleMs = 300;

std::unique_ptr<BenchDrapedWindow> g_window;

bool Ready(benchmark::State& state)
{
    if (!g_window) {
        g_window = std::make_unique<BenchDrapedWindow>();
        // The avatar's load opens its editor's dialog over the pattern
        // window; the user closes it before working there.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible())
                dialog->close();
        }
        QApplication::processEvents();
    }
    if (g_window->Cloth() == nullptr) {
        state.SkipWithError("no draped garment");
        return false;
    }
    return true;
}

void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A GL window's new frames on the screen, with the time each came and what
// its paint took: from the paint event reaching the window to the frame's
// swap.
class FrameLog : public QObject {
public:
    FrameLog(GLWindowWidget& view, std::function<int()> paintCount)
        : m_view(view), m_paintCount(std::move(paintCount)), m_drawn(m_paintCount())
    {
        view.installEventFilter(this);
        m_connection = QObject::connect(&view, &GLWindowWidget::frameSwapped, [this] {
            const int drawn = m_paintCount();
            if (drawn == m_drawn)
                return;
            m_drawn = drawn;
            const BenchClock::time_point now = BenchClock::now();
            m_frames.push_back(now);
            if (m_paintStart)
                m_paints.push_back(BenchMilliseconds(*m_paintStart, now));
            m_paintStart.reset();
        });
    }
    ~FrameLog() override
    {
        m_view.removeEventFilter(this);
        QObject::disconnect(m_connection);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_view && event->type() == QEvent::Paint && !m_paintStart)
            m_paintStart = BenchClock::now();
        return false;
    }

    const std::vector<BenchClock::time_point>& Frames() const { return m_frames; }
    const std::vector<double>& PaintsMs() const { return m_paints; }

private:
    GLWindowWidget& m_view;
    std::function<int()> m_paintCount;
    int m_drawn;
    std::optional<BenchClock::time_point> m_paintStart;
    std::vector<BenchClock::time_point> m_frames;
    std::vector<double> m_paints;
    QMetaObject::Connection m_connection;
};

// The median time of a plain paint of the window: what its paint alone
// allows.
std::optional<double> PlainPaintMs(GLWindowWidget& view, const std::function<int()>& paintCount,
                                   const std::function<void()>& request)
{
    std::vector<double> paints;
    for (int i = 0; i < kPlainPaints; ++i) {
        const auto timed = BenchTimeToNextFrame(view, paintCount, request);
        if (!timed)
            return std::nullopt;
        paints.push_back(timed->frameMs);
    }
    return BenchMedian(paints);
}

struct DragFigures {
    std::vector<double> fps;
    std::vector<double> paintMs;
    std::vector<double> firstFrameMs;
    std::vector<double> otherPaints;
};

// One drag from the screen point: the button goes down, the pointer moves
// in steps one way and back for the drag's time, the button goes up. The
// frames the window showed between the first move and the release count.
bool Drag(BenchXServer& server, const QPoint& from, unsigned int button, GLWindowWidget& view,
          const std::function<int()>& paintCount, const std::function<int()>& otherPaintCount, DragFigures& figures)
{
    server.MovePointer(from.x(), from.y());
    RunEventLoop(kSettleMs);
    server.PressButton(button);
    RunEventLoop(kSettleMs);
    const FrameLog log(view, paintCount);
    const int otherBefore = otherPaintCount();
    BenchClock::time_point firstMove;
    BenchClock::time_point lastMove;
    QEventLoop loop;
    std::thread user([&] {
        firstMove = BenchClock::now();
        const BenchClock::time_point end = firstMove + kDragTime;
        int step = 0;
        while (BenchClock::now() < end) {
            // Out for half the drag and back for the other half.
            const bool out = BenchClock::now() < firstMove + kDragTime / 2;
            step += out ? 1 : -1;
            server.MovePointer(from.x() + step * kStepPixels, from.y() + step / 2);
            std::this_thread::sleep_for(kStepInterval);
        }
        lastMove = BenchClock::now();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    user.join();
    // The frame of the last move.
    RunEventLoop(kSettleMs);
    server.ReleaseButton(button);
    RunEventLoop(kSettleMs);
    std::vector<BenchClock::time_point> frames;
    for (const BenchClock::time_point& at : log.Frames()) {
        if (at >= firstMove && at <= lastMove)
            frames.push_back(at);
    }
    if (frames.size() < 2)
        return false;
    const double seconds = BenchMilliseconds(frames.front(), frames.back()) / 1000.0;
    figures.fps.push_back(static_cast<double>(frames.size() - 1) / seconds);
    figures.paintMs.insert(figures.paintMs.end(), log.PaintsMs().begin(), log.PaintsMs().end());
    figures.firstFrameMs.push_back(BenchMilliseconds(firstMove, frames.front()));
    figures.otherPaints.push_back(static_cast<double>(otherPaintCount() - otherBefore));
    return true;
}

void Report(benchmark::State& state, const DragFigures& figures, double plainPaintMs, const QWidget& widget)
{
    const double fps = BenchMedian(figures.fps);
    const double paintMs = BenchMedian(figures.paintMs);
    const double paintFps = 1000.0 / paintMs;
    state.counters["fps"] = fps;
    state.counters["paint_ms"] = paintMs;
    state.counters["paint_fps"] = paintFps;
    state.counters["share"] = fps / paintFps;
    state.counters["plain_paint_ms"] = plainPaintMs;
    state.counters["first_frame_ms"] = BenchMedian(figures.firstFrameMs);
    state.counters["width"] = widget.width();
    state.counters["height"] = widget.height();
}

// The bindings of the runs, put back when the run ends.
class RunBindings {
public:
    RunBindings()
    {
        ViewControlSettings* settings = Library::Instance().GetViewControlSettings();
        if (settings == nullptr)
            return;
        m_saved = *settings;
        m_settings = settings;
        settings->SetRotationKey1(0);
        settings->SetRotationKey2(0);
        settings->SetRotationMouse(kRightCode);
        settings->SetPanningKey1(0);
        settings->SetPanningKey2(0);
        settings->SetPanningMouse(kMiddleCode);
        settings->SetPopupMenuKey1(kCtrlCode);
        settings->SetPopupMenuMouse(kLeftCode);
    }
    ~RunBindings()
    {
        if (m_settings != nullptr)
            *m_settings = m_saved;
    }
    RunBindings(const RunBindings&) = delete;
    RunBindings& operator=(const RunBindings&) = delete;
    bool IsSet() const { return m_settings != nullptr; }

private:
    ViewControlSettings* m_settings = nullptr;
    ViewControlSettings m_saved;
};

// A turn (right button) or a pan (middle button) of the 3D window's camera.
void BM_CameraDragFrameRate(benchmark::State& state)
{
    if (!Ready(state))
        return;
    BenchXServer server;
    const RunBindings bindings;
    if (!server.IsUsable() || !bindings.IsSet()) {
        state.SkipWithError("no X server with the XTest extension, or no view bindings");
        return;
    }
    QtView3D* scene = g_window->scene;
    GLWindowWidget& view = *g_window->View3D();
    const auto paints = [scene] { return scene->GetPaintCount(); };
    QtView2D* scene2D = g_window->View2D()->GetScene();
    const auto paints2D = [scene2D] { return scene2D->GetPaintCount(); };
    const std::optional<double> paintMs = PlainPaintMs(view, paints, [scene] { scene->RequestViewRedraw(); });
    if (!paintMs) {
        state.SkipWithError("the 3D window never repainted");
        return;
    }
    const unsigned int button = state.range(0) == 0 ? kXRight : kXMiddle;
    const QPoint from = view.mapToGlobal(view.rect().center());
    DragFigures figures;
    for (auto _ : state) {
        if (!Drag(server, from, button, view, paints, paints2D, figures)) {
            state.SkipWithError("the drag showed no frames");
            return;
        }
    }
    Report(state, figures, *paintMs, view);
    state.counters["paints_2d"] = BenchMedian(figures.otherPaints);
}
BENCHMARK(BM_CameraDragFrameRate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kDrags);

// A piece dragged with the left button in the pattern window.
void BM_PieceDragFrameRate(benchmark::State& state)
{
    if (!Ready(state))
        return;
    BenchXServer server;
    const RunBindings bindings;
    if (!server.IsUsable() || !bindings.IsSet()) {
        state.SkipWithError("no X server with the XTest extension, or no view bindings");
        return;
    }
    PatternEditor* editor = g_window->editor;
    editor->SetEditMode(PatternEditor::ModeEditPattern);
    const std::vector<Pattern*> pieces = editor->CollectPatterns();
    if (pieces.empty()) {
        state.SkipWithError("no pieces");
        return;
    }
    GLWindowWidget& view = *g_window->View2D();
    QtView2D* scene2D = g_window->View2D()->GetScene();
    QtView3D* scene = g_window->scene;
    const auto paints = [scene2D] { return scene2D->GetPaintCount(); };
    const auto paints3D = [scene] { return scene->GetPaintCount(); };
    const std::optional<double> paintMs = PlainPaintMs(view, paints, [scene2D] { scene2D->RequestRedraw(); });
    if (!paintMs) {
        state.SkipWithError("the pattern window never repainted");
        return;
    }
    // The first piece's middle, on the screen.
    vec2 window;
    editor->GetCamera().WorldToWindow(window, pieces.front()->GetBoundingBoxCenter());
    const QPoint pixel(static_cast<int>(window.x), scene2D->GetViewHeight() - static_cast<int>(window.y));
    if (!view.rect().contains(pixel)) {
        state.SkipWithError("the piece lies outside the pattern window");
        return;
    }
    const QPoint from = view.mapToGlobal(pixel);
    DragFigures figures;
    for (auto _ : state) {
        if (!Drag(server, from, kXLeft, view, paints, paints3D, figures)) {
            state.SkipWithError("the drag showed no frames");
            return;
        }
    }
    Report(state, figures, *paintMs, view);
    state.counters["paints_3d"] = BenchMedian(figures.otherPaints);
}
BENCHMARK(BM_PieceDragFrameRate)->Unit(benchmark::kMillisecond)->Iterations(kDrags);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
