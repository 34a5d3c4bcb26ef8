// How soon the cloth answers a drag while it drapes, as the user meets it:
// the designer's skirt (BenchDesignerSkirt.h) draping on the default avatar
// in the real main window maximised on the screen, seen from the front, the
// program's own frame timer running. A hand grabs the front's hem at its
// middle through the X server (XTest) and drags it sideways in even moves,
// each at a random moment of the frame loop, as a hand does. For every move
// the wait runs from the motion event sent at the server to the first frame
// on the screen (the 3D window's swap) that shows the held vertex where the
// move put it: in ms, in ticks of the frame loop that began meanwhile
// (frames, target: within two), and in the frames shown since the move, that
// one included (paints: 1 when the first frame after the move shows it).
// Reports medians, the 90th percentile and the largest, the median wait
// until the program took the move from the window system (taken_ms: the
// rest is the frame that shows it), the moves that never showed, the solver's team, the particles and the 3D window's size.
// Run under an X server of 1920x1200 (xvfb-run -s "-screen 0 1920x1200x24"),
// pinned with taskset to compare cores.
#include <GL/glew.h>

#include "BenchDesignerSkirt.h"
#include "BenchMainWindow.h"
#include "BenchProgramGraphics.h"
#include "BenchReleaseGarment.h"
#include "BenchSolverGarment.h"
#include "BenchWindowMain.h"
#include "TandrelLoom.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"
#include "XServer/BenchXServer.h"

#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "GuiBase/FrameProbe.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using namespace Tandrel;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
// The hand grabs the skirt this long after the draping start-up, which
// may take this long in the window: the seams are sewn, the cloth still
// moves.
constexpr int kAfterStartUpMs = 1000;
constexpr int kMostDrapeMs = 60000;
constexpr int kPollMs = 20;
// The draping start-up's ticks.
constexpr uint64_t kStartUpTicks = 41;
// The drag: this many moves of this much (mm) sideways, one every
// kMoveMs plus a random part of a frame.
constexpr int kMoves = 30;
constexpr float kMoveMm = 5.0f;
constexpr int kMoveMs = 120;
constexpr int kMoveJitterMs = 40;
// A move shows once the held vertex lies this share of a move short of
// where the pointer put it, or nearer.
constexpr float kShownShare = 0.5f;
constexpr int kGiveUpMs = 3000;
// The hem: the front's vertices this close above its lowest one.
constexpr float kHemBand = 25.0f;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The graphics come first, as at the program's start.
struct DragWindow : BenchProgramGraphics, BenchMainWindow {
    DragWindow() : BenchMainWindow(Placement::kAsTheProgramStarts)
    {
        scene = window->GetView3DWidget()->GetScene();
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
        scene->OnTimerTick();
        scene->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true);
    }

    // The skirt drawn afresh and Play pressed, seen from the front, the
    // frame timer draping it; false when nothing simulates.
    bool Drape()
    {
        scene->SetTimerActive(false);
        if (!BenchDesignerSkirt::Draw(*editor) || !BenchSolverGarment::PressPlay(*window, *scene, *editor))
            return false;
        for (const char* name : {"actionMove_Pattern", "action_CamFront"}) {
            auto* action = window->findChild<QAction*>(QLatin1String(name));
            if (action == nullptr)
                return false;
            if (action->isCheckable())
                action->setChecked(false);
            action->trigger();
        }
        scene->CreateTimer();
        const auto giveUp = Clock::now() + std::chrono::milliseconds(kMostDrapeMs);
        const uint64_t first = scene->GetSimulationFramesRun();
        while ((scene->IsStartUpRunning() || scene->GetSimulationFramesRun() - first < kStartUpTicks) &&
               Clock::now() < giveUp)
            RunEventLoop(kPollMs);
        RunEventLoop(kAfterStartUpMs);
        return Cloth() != nullptr && Cloth()->IsActive() && !scene->IsStartUpRunning();
    }

    ClothController* Cloth() const { return Library::Instance().GetClothController(); }
    Pattern* Front() const { return editor->GetPatterns().empty() ? nullptr : editor->GetPatterns()[0]; }
    View3DWidget* View3D() const { return window->GetView3DWidget(); }

    // The front's hem vertex nearest the body's middle.
    int32_t MiddleHemVertex() const
    {
        const std::vector<vec3>& points = Front()->GetPositions3D();
        float lowest = std::numeric_limits<float>::max();
        for (const vec3& p : points)
            lowest = std::min(lowest, p.y);
        int32_t middle = -1;
        for (size_t v = 0; v < points.size(); ++v) {
            if (points[v].y < lowest + kHemBand &&
                (middle < 0 || std::fabs(points[v].x) < std::fabs(points[static_cast<size_t>(middle)].x)))
                middle = static_cast<int32_t>(v);
        }
        return middle;
    }

    // The screen's pixel over a world point.
    QPoint ScreenPixel(const vec3& point) const
    {
        const vec2 at = scene->GetCamera()->WorldToWindow(point);
        const QPoint local(static_cast<int>(std::lround(at.x)), View3D()->height() - static_cast<int>(std::lround(at.y)));
        return View3D()->mapToGlobal(local);
    }

    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
};
std::unique_ptr<DragWindow> g_window;

// A frame on the screen: when it was swapped, how many ticks of the frame
// loop had begun by then, and where it drew the held vertex.
struct Shown {
    Clock::time_point at;
    uint64_t ticks = 0;
    vec3 held;
};

// Where the paint under way draws the held vertex: its place when the 3D
// window's passes begin.
class HeldVertexProbe : public FrameProbe {
public:
    HeldVertexProbe(const Pattern& piece, int32_t vertex) : m_piece(piece), m_vertex(static_cast<size_t>(vertex)) {}
    void StageEnded(Stage stage) override
    {
        if (stage == Stage::kShadow)
            m_painted = m_piece.GetPositions3D()[m_vertex];
    }
    const vec3& Painted() const { return m_painted; }

private:
    const Pattern& m_piece;
    size_t m_vertex;
    vec3 m_painted;
};

// When the program's thread took mouse moves from the window system.
class MoveArrivals : public QObject {
public:
    MoveArrivals() { QCoreApplication::instance()->installEventFilter(this); }
    ~MoveArrivals() override { QCoreApplication::instance()->removeEventFilter(this); }
    MoveArrivals(const MoveArrivals&) = delete;
    MoveArrivals& operator=(const MoveArrivals&) = delete;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_times.push_back(Clock::now());
        return false;
    }
    // The first arrival after the moment; nothing when none came.
    std::optional<Clock::time_point> After(Clock::time_point moment) const
    {
        const auto at = std::find_if(m_times.begin(), m_times.end(), [&](Clock::time_point t) { return t > moment; });
        return at == m_times.end() ? std::nullopt : std::optional<Clock::time_point>(*at);
    }

private:
    std::vector<Clock::time_point> m_times;
};

// A move sent at the server: when, the ticks begun by then, and where the
// pointer put the vertex's x.
struct Sent {
    Clock::time_point at;
    uint64_t ticks = 0;
    float targetX = 0.0f;
};

void BM_ClothAnswersADrag(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<DragWindow>();
    DragWindow& w = *g_window;
    BenchXServer server;
    if (!server.IsUsable()) {
        state.SkipWithError("no X server with the XTest extension");
        return;
    }
    std::vector<double> waitsMs;
    std::vector<double> waitsFrames;
    std::vector<double> waitsPaints;
    std::vector<double> waitsTaken;
    int unseen = 0;
    std::mt19937 random(11);
    for (auto _ : state) {
        if (!w.Drape()) {
            state.SkipWithError("the skirt did not drape");
            return;
        }
        const int32_t hem = w.MiddleHemVertex();
        Pattern* front = w.Front();
        const int32_t frontIndex = w.Cloth()->FindPatternIndex(front);
        const vec3 start = front->GetPositions3D()[static_cast<size_t>(hem)];
        // The ticks of the frame loop and the frames on the screen, counted
        // on the program's thread.
        std::atomic<uint64_t> ticks{0};
        const QMetaObject::Connection counting =
            QObject::connect(w.scene->GetFrameTimer(), &QTimer::timeout, [&] { ticks.fetch_add(1); });
        std::vector<Shown> shown;
        const MoveArrivals arrivals;
        HeldVertexProbe probe(*front, hem);
        w.scene->SetFrameProbe(&probe);
        int drawn = w.scene->GetPaintCount();
        const QMetaObject::Connection watching = QObject::connect(w.View3D(), &GLWindowWidget::frameSwapped, [&] {
            if (w.scene->GetPaintCount() == drawn)
                return;
            drawn = w.scene->GetPaintCount();
            shown.push_back({Clock::now(), ticks.load(), probe.Painted()});
        });
        // The moves' pixels, from the camera the designer looks through.
        std::vector<QPoint> pixels;
        for (int k = 0; k <= kMoves; ++k)
            pixels.push_back(w.ScreenPixel(start + vec3(kMoveMm * static_cast<float>(k), 0.0f, 0.0f)));
        std::vector<int> delays;
        std::uniform_int_distribution<int> jitter(0, kMoveJitterMs);
        for (int k = 0; k < kMoves; ++k)
            delays.push_back(kMoveMs + jitter(random));
        std::vector<Sent> sent;
        std::atomic<bool> done{false};
        std::thread hand([&] {
            server.MovePointer(pixels[0].x(), pixels[0].y());
            std::this_thread::sleep_for(std::chrono::milliseconds(kMoveMs));
            server.PressLeft();
            std::this_thread::sleep_for(std::chrono::milliseconds(kMoveMs));
            for (int k = 1; k <= kMoves; ++k) {
                sent.push_back({Clock::now(), ticks.load(), start.x + kMoveMm * static_cast<float>(k)});
                server.MovePointer(pixels[static_cast<size_t>(k)].x(), pixels[static_cast<size_t>(k)].y());
                std::this_thread::sleep_for(std::chrono::milliseconds(delays[static_cast<size_t>(k - 1)]));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kGiveUpMs));
            server.ReleaseLeft();
            done = true;
        });
        bool grabbed = false;
        while (!done) {
            RunEventLoop(5);
            grabbed = grabbed || w.Cloth()->GetPickedVertex() == ClothController::VertexRef{frontIndex, hem};
        }
        hand.join();
        RunEventLoop(100);
        QObject::disconnect(counting);
        QObject::disconnect(watching);
        w.scene->SetFrameProbe(nullptr);
        if (!grabbed) {
            state.SkipWithError("the press did not grab the hem vertex");
            return;
        }
        for (const Sent& move : sent) {
            const auto answer = std::find_if(shown.begin(), shown.end(), [&](const Shown& frame) {
                return frame.at > move.at && frame.held.x >= move.targetX - kShownShare * kMoveMm;
            });
            if (answer == shown.end() || Milliseconds(move.at, answer->at) > kGiveUpMs) {
                ++unseen;
                continue;
            }
            waitsMs.push_back(Milliseconds(move.at, answer->at));
            waitsFrames.push_back(static_cast<double>(answer->ticks - move.ticks));
            const auto firstAfter =
                std::find_if(shown.begin(), shown.end(), [&](const Shown& frame) { return frame.at > move.at; });
            waitsPaints.push_back(static_cast<double>(answer - firstAfter + 1));
            if (const std::optional<Clock::time_point> taken = arrivals.After(move.at))
                waitsTaken.push_back(Milliseconds(move.at, std::min(*taken, answer->at)));
        }
        w.scene->SetTimerActive(false);
        w.scene->SetSimulationOn(false, false);
    }
    state.counters["median_ms"] = Percentile(waitsMs, 0.5);
    state.counters["p90_ms"] = Percentile(waitsMs, 0.9);
    state.counters["max_ms"] = Percentile(waitsMs, 1.0);
    state.counters["median_frames"] = Percentile(waitsFrames, 0.5);
    state.counters["p90_frames"] = Percentile(waitsFrames, 0.9);
    state.counters["max_frames"] = Percentile(waitsFrames, 1.0);
    state.counters["median_paints"] = Percentile(waitsPaints, 0.5);
    state.counters["max_paints"] = Percentile(waitsPaints, 1.0);
    state.counters["median_taken_ms"] = Percentile(waitsTaken, 0.5);
    state.counters["moves"] = static_cast<double>(waitsMs.size());
    state.counters["unseen"] = unseen;
    if (const ClothController* cloth = w.Cloth()) {
        state.counters["particles"] = static_cast<double>(cloth->GetSimulatedVertexCount());
        state.counters["team"] = cloth->GetLastTeam();
    }
    state.counters["width"] = w.scene->GetViewportWidth();
    state.counters["height"] = w.scene->GetViewportHeight();
}
BENCHMARK(BM_ClothAnswersADrag)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window)
            ReleaseBenchGarment(*g_window->scene, *g_window->editor);
        g_window.reset();
    });
}
