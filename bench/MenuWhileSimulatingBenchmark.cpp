// How long a click on the main window's first menu takes to show the menu
// while the solver benchmark's garment (about 10,000 particles) drapes on
// the default avatar in the program's own frame timer, as the user meets it:
// from the click reaching the X server (sent through XTest) to the menu's
// pixels on the screen (read back from the server), target 100 ms at the
// 95th percentile. The click comes from another thread at a random moment,
// as a user's does, so it meets the frame loop wherever it happens to be.
// A drape runs from Play as long as the solver benchmark lets its garment
// drape (15 s of cloth), whether or not the cloth has come to rest: the
// user watches it go on. The clicks fall at random moments of the wall
// clock over the whole drape, as a user's do, the draping start-up being as
// often met as it is long: the drape's time is cut into as many equal spans
// as it has clicks, one click at a random moment of each. A drape's length
// is known only once it ran, so the moments are fractions of the drape
// mapped through the last whole drape's length, which a first drape without
// clicks measures; the run spans several drapes. Reports the median,
// the 90th and 95th percentiles and the largest wait; for the slowest 5%
// where the wait went (slow_queue_ms: until the program took the click,
// slow_show_ms: until the menu painted, slow_screen_ms: until its pixels
// were on the screen) and what the program was doing when the click came
// (slow_in_slice, slow_in_paint: how many were in a solver slice, in the 3D
// window's paint); the clicks that came during the start-up and the drapes
// they covered, and the median and 95th percentile without them; the
// clicks that came late (clicks_late: their moment passed while the one
// before was answered); the particle count, the solver steps' median length
// with the threads they ran on, and the 3D window's size. Run under an X server of the user's size
// (xvfb-run -s "-screen 0 1920x1200x24").
// For the screen poll (bench/ScreenPoll) to sample alike, each run prints
// on stderr where it sends its input and watches the screen, and reports
// how long a drape and its start-up ran (drape_s, startup_s).
// The drag run times another input the same way, to the first changed
// pixels of its answer: a drag on the pattern window's empty ground (the
// selection box shows). The key run types Ctrl+A in the pattern window,
// which selects every piece, to the first changed pixels across the pieces
// (they take the selection's look).
// With TANDREL_BENCH_TIMELINE set, every input prints its wait and its
// parts and what the main thread did from shortly before it came to its
// pixels, each event as a letter and its time in ms from the input's
// sending: T a frame tick run, I an input event delivered (once to each
// object that hears it), U a window's paint request served, A the
// answer's paint, 3 the 3D window's paint, P the 3D scene's drawing begun,
// p its items painted (the frame handed to the rasteriser follows).
#include <GL/glew.h>

#include "BenchAppSettings.h"
#include "BenchFrameWait.h"
#include "BenchMainWindow.h"
#include "BenchReleaseGarment.h"
#include "BenchSolverGarment.h"
#include "BenchWindowMain.h"
#include "XServer/BenchXServer.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "GuiBase/FrameProbe.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace {

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
constexpr int kGiveUpMs = 5000;
// A drape's frames: as many as the solver benchmark gives the garment.
constexpr uint64_t kDrapeFrames = 450;
constexpr int kDrapes = 2;
constexpr int kClicksPerDrape = 30;
constexpr int kClicks = kDrapes * kClicksPerDrape;
// A click whose moment passed while the one before it was answered comes
// at a random moment this long at most after that, so that it still meets
// the frame loop anywhere: a frame's slices and its paint take about as
// long on two cores.
constexpr int kLargestLateDelayMs = 150;
// How long a drape may take to reach a frame before the run gives up.
constexpr int kFrameGiveUpMs = 600000;
// The left button as the X server numbers it.
constexpr unsigned int kXLeftButton = 1;
// The pattern window's empty ground: near its lower left corner, away from
// the pieces in its middle; the drag's box there.
constexpr int kGroundInset = 30;
constexpr int kBox = 60;
// Half the height of the band watched across the pieces.
constexpr int kBandHalfHeight = 20;

// What the program's main thread did around a click: when it took the
// click, when its answer (the menu) painted, when the frame timer ticked and when the 3D
// window's paints began and ended.
class ClickTimeline : public QObject, public FrameProbe {
public:
    using Clock = std::chrono::steady_clock;

    ClickTimeline(QWidget& answer, QObject& frameTimer, const QtView3D& scene)
        : m_answer(answer), m_frameTimer(frameTimer), m_scene(scene)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ClickTimeline() override { QCoreApplication::instance()->removeEventFilter(this); }
    ClickTimeline(const ClickTimeline&) = delete;
    ClickTimeline& operator=(const ClickTimeline&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto now = Clock::now();
        if (!startUpOver) {
            if (m_scene.IsStartUpRunning())
                m_startUpSeen = true;
            else if (m_startUpSeen)
                startUpOver = now;
        }
        // The press reaches the window first, then the menu bar or the
        // popup that is still closing.
        const bool input = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
                           event->type() == QEvent::ShortcutOverride;
        if (input && !taken) {
            taken = now;
            startUpAtPress = m_scene.IsStartUpRunning();
        }
        else if (watched == &m_answer && event->type() == QEvent::Paint && !answerPainted)
            answerPainted = now;
        else if (watched == &m_frameTimer && event->type() == QEvent::Timer)
            m_busy.push_back({now, Busy::kTick});
        if (m_logging)
            LogEvent(now, *watched, *event);
        return false;
    }
    void StageEnded(Stage stage) override
    {
        if (m_logging && (stage == Stage::kWait || stage == Stage::kItems))
            m_log.push_back({Clock::now(), stage == Stage::kWait ? 'P' : 'p'});
        if (stage == Stage::kWait)
            m_busy.push_back({Clock::now(), Busy::kPaint});
        else if (stage == Stage::kItems)
            m_busy.push_back({Clock::now(), Busy::kPainted});
    }

    enum class Busy { kTick, kPaint, kPainted };
    // What began last before the moment: a tick that did not paint is a
    // solver slice; a paint runs from its start to the composition of the
    // window after it, which follows its end within the same tick.
    std::optional<Busy> BusyAt(Clock::time_point at) const
    {
        std::optional<Busy> last;
        for (const auto& [when, what] : m_busy) {
            if (when > at)
                break;
            last = what;
        }
        return last;
    }
    void Clear()
    {
        taken.reset();
        startUpAtPress = false;
        answerPainted.reset();
        m_busy.clear();
        m_log.clear();
    }

    bool IsLogging() const { return m_logging; }
    // The logged events from `before` ms ahead of the moment to `after` ms
    // past it, as letters and their ms from the moment.
    std::string LogAround(Clock::time_point at, double before, double after) const
    {
        std::string line;
        for (const auto& [when, what] : m_log) {
            const double ms = std::chrono::duration<double, std::milli>(when - at).count();
            if (ms >= -before && ms <= after)
                line += ' ' + std::string(1, what) + std::to_string(std::lround(ms));
        }
        return line;
    }

    // A drape's wall clock, kept over its inputs: when Play was pressed and
    // when the draping start-up was first seen over (the frame timer's
    // events come every few milliseconds).
    void DrapePlayed()
    {
        played = Clock::now();
        m_startUpSeen = m_scene.IsStartUpRunning();
        startUpOver.reset();
    }
    Clock::time_point played;
    std::optional<Clock::time_point> startUpOver;

    std::optional<Clock::time_point> taken;
    // Whether the draping start-up ran when the program took the click.
    bool startUpAtPress = false;
    std::optional<Clock::time_point> answerPainted;

private:
    void LogEvent(Clock::time_point now, const QObject& watched, const QEvent& event)
    {
        const QEvent::Type type = event.type();
        char what = 0;
        if (type == QEvent::MetaCall && &watched == &m_scene)
            what = 'T';
        else if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseMove)
            what = 'I';
        else if (type == QEvent::UpdateRequest)
            what = 'U';
        else if (type == QEvent::Paint && &watched == &m_answer)
            what = 'A';
        else if (type == QEvent::Paint && &watched == m_scene.GetViewWidget())
            what = '3';
        if (what != 0)
            m_log.push_back({now, what});
    }

    QWidget& m_answer;
    QObject& m_frameTimer;
    const QtView3D& m_scene;
    std::vector<std::pair<Clock::time_point, Busy>> m_busy;
    const bool m_logging = qEnvironmentVariableIsSet("TANDREL_BENCH_TIMELINE");
    std::vector<std::pair<Clock::time_point, char>> m_log;
    bool m_startUpSeen = false;
};

// One click's wait and its parts, in milliseconds.
struct ClickWait {
    double total = 0.0;
    double queue = 0.0;
    double show = 0.0;
    double screen = 0.0;
    std::optional<ClickTimeline::Busy> busy;
    bool inStartUp = false;
};

// The shown main window with the avatar and the simulating garment, made on
// the first run and kept: the document's cloth belongs to this window.
struct SimulatingWindow : BenchMainWindow {
    // The window as the program opens it on this screen: the 3D window's
    // paint, which a click waits for, costs with its size.
    SimulatingWindow() : BenchMainWindow(Placement::kAsTheProgramStarts)
    {
        Library& library = Library::Instance();
        scene = window->GetView3DWidget()->GetScene();
        // The first tick sets the scene up as the program's start does.
        scene->OnTimerTick();
        if (!library.GetAvatar().IsLoaded())
            scene->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true);
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
        // The avatar's load may open its editor's dialog over the pattern
        // window; the user closes it before working there.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible())
                dialog->close();
        }
        Play();
    }

    // The garment drawn afresh and Play pressed; the program's own frame
    // timer drives the simulation from here.
    bool Play()
    {
        scene->SetTimerActive(false);
        scene->SetSimulationOn(false, false);
        // TANDREL_BENCH_GARMENT names a garment file to drape instead, as the
        // screen poll opens it (bench/ScreenPoll).
        const QString garment = qEnvironmentVariable("TANDREL_BENCH_GARMENT");
        const bool drawn = garment.isEmpty() ? BenchSolverGarment::Draw(*editor)
                                             : (editor->ClearAll(), window->LoadGarment(garment, false, false, false, false));
        const bool playing = drawn && BenchSolverGarment::PressPlay(*window, *scene, *editor);
        playFrame = scene->GetSimulationFramesRun();
        scene->CreateTimer();
        return playing;
    }
    // The frames the drape has run since Play.
    uint64_t DrapeFrames() const { return scene->GetSimulationFramesRun() - playFrame; }
    ClothController* Cloth() const { return Library::Instance().GetClothController(); }

    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
    uint64_t playFrame = 0;
    // How long the last whole drape ran from Play to its last frame, in
    // seconds: the next drape's inputs are placed over it.
    std::optional<double> drapeSeconds;
};
std::unique_ptr<SimulatingWindow> g_window;

// Runs the event loop, the frame timer's ticks among its events, until the
// drape has run the frames; false when it gave up first.
bool RunUntilDrapeFrame(uint64_t frames)
{
    return BenchRunEventLoopUntil([frames] { return g_window->DrapeFrames() >= frames; }, kFrameGiveUpMs);
}

// The drape of every click and its moment as a fraction of the drape's
// time, in the order they come: one click at a random moment of each of the
// drape's equal spans, so that the clicks fall uniformly in time and never
// two of them at once.
std::vector<std::pair<int, double>> ClickMoments(std::mt19937& random)
{
    std::uniform_real_distribution<double> withinSpan(0.0, 1.0);
    std::vector<std::pair<int, double>> clicks;
    for (int drape = 0; drape < kDrapes; ++drape) {
        for (int span = 0; span < kClicksPerDrape; ++span)
            clicks.emplace_back(drape, (span + withinSpan(random)) / kClicksPerDrape);
    }
    return clicks;
}

// Runs the event loop for the given time.
void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Where the menu shows on the screen: the top of its first item, which the
// menu's picture covers whatever lies below it.
BenchScreenRect MenuProbeRect(const QMenuBar& bar, QAction& title, const QMenu& menu)
{
    const QPoint topLeft = bar.mapToGlobal(bar.actionGeometry(&title).bottomLeft());
    const QSize size = menu.sizeHint();
    constexpr int kProbeHeight = 16;
    return {topLeft.x(), topLeft.y() + 1, std::max(1, size.width()), std::min(kProbeHeight, size.height() - 1)};
}

// What one kind of input waits for: the widget whose first paint after it
// answers it, where on the screen that shows, the input itself (sent from
// the user's thread) and what puts the window back after it.
struct AnswerProbe {
    QWidget* painted = nullptr;
    BenchScreenRect rect;
    std::function<void(BenchXServer&)> send;
    // A text when the input was not answered as it should have been.
    std::function<const char*()> check;
    std::function<void(BenchXServer&)> putBack;
    // Where the input goes on the screen, for the screen poll to send its
    // own there (bench/ScreenPoll).
    std::string where;
};

// Sends the probe's input at the random moments of the clicks over whole
// drapes and reports how long each waited for its first changed
// pixels on the screen, and where the slowest waits went.
void RunAnswerWaits(benchmark::State& state, BenchXServer& server, AnswerProbe& probe)
{
    std::fprintf(stderr, "%s, watched at %d,%d %dx%d\n", probe.where.c_str(), probe.rect.x, probe.rect.y,
                 probe.rect.width, probe.rect.height);
    ClickTimeline timeline(*probe.painted, *g_window->scene->GetFrameTimer(), *g_window->scene);
    g_window->scene->SetFrameProbe(&timeline);
    std::mt19937 random(7);
    const std::vector<std::pair<int, double>> clickMoments = ClickMoments(random);
    size_t click = 0;
    int drape = -1;
    std::uniform_int_distribution<int> lateDelay(0, kLargestLateDelayMs);
    int late = 0;
    std::vector<ClickWait> waits;
    // The solver's share of a frame: the phases of its last step, and the
    // threads the step ran on.
    std::vector<double> steps;
    std::vector<double> teams;
    int inStartUp = 0;
    // Each drape's wall time, from Play to its last frame and to the end of
    // its start-up: what the screen poll needs to sample over the same part
    // of a drape.
    std::vector<double> drapeSeconds;
    std::vector<double> startUpSeconds;
    // Each run's drapes start afresh, the first one too: the runs before it
    // left the garment at rest.
    const auto playDrape = [&] {
        if (!g_window->Play())
            return false;
        timeline.DrapePlayed();
        return true;
    };
    const auto endDrape = [&] {
        if (!RunUntilDrapeFrame(kDrapeFrames))
            return false;
        g_window->drapeSeconds = Milliseconds(timeline.played, std::chrono::steady_clock::now()) / 1000.0;
        drapeSeconds.push_back(*g_window->drapeSeconds);
        if (timeline.startUpOver)
            startUpSeconds.push_back(Milliseconds(timeline.played, *timeline.startUpOver) / 1000.0);
        return true;
    };
    // The first run of the process drapes once without inputs to learn how
    // long a drape runs; that drape's figures are not the inputs'.
    if (!g_window->drapeSeconds) {
        if (!playDrape() || !endDrape())
            state.SkipWithError("the garment did not drape to its last frame");
        drapeSeconds.clear();
        startUpSeconds.clear();
    }
    for (auto _ : state) {
        const auto [clickDrape, fraction] = clickMoments[std::min(click++, clickMoments.size() - 1)];
        if (clickDrape != drape) {
            if (drape >= 0 && !endDrape()) {
                state.SkipWithError("the drape never reached its last frame");
                break;
            }
            drape = clickDrape;
            if (!playDrape()) {
                state.SkipWithError("the garment did not play again");
                break;
            }
        }
        const auto moment = timeline.played + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(fraction * *g_window->drapeSeconds));
        timeline.Clear();
        QEventLoop loop;
        std::chrono::steady_clock::time_point sent;
        std::optional<std::chrono::steady_clock::time_point> shown;
        const auto lateBy = std::chrono::milliseconds(lateDelay(random));
        bool cameLate = false;
        // The main thread runs its event loop, the frame timer's ticks among
        // its events, until the input has its answer.
        std::thread user([&] {
            const auto now = std::chrono::steady_clock::now();
            cameLate = moment < now;
            std::this_thread::sleep_until(cameLate ? now + lateBy : moment);
            const std::vector<uint32_t> before = server.Grab(probe.rect);
            sent = std::chrono::steady_clock::now();
            probe.send(server);
            if (!before.empty())
                shown = server.WaitForChange(probe.rect, before, std::chrono::milliseconds(kGiveUpMs));
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        user.join();
        late += cameLate ? 1 : 0;
        const char* missing = !timeline.taken          ? "the input never reached the window"
                              : !timeline.answerPainted  ? "the answer never painted"
                              : !shown                 ? "the answer's pixels never reached the screen"
                                                       : probe.check();
        if (missing != nullptr) {
            state.SkipWithError(missing);
            break;
        }
        const double total = Milliseconds(sent, *shown);
        state.SetIterationTime(total / 1000.0);
        waits.push_back({total, Milliseconds(sent, *timeline.taken),
                         Milliseconds(*timeline.taken, *timeline.answerPainted),
                         Milliseconds(*timeline.answerPainted, *shown), timeline.BusyAt(sent),
                         timeline.startUpAtPress});
        inStartUp += timeline.startUpAtPress ? 1 : 0;
        if (timeline.IsLogging()) {
            constexpr double kLoggedBeforeMs = 200.0;
            constexpr double kLoggedAfterMs = 20.0;
            const ClickWait& wait = waits.back();
            std::fprintf(stderr, "input %zu: total %.0f queue %.0f show %.0f screen %.0f ms:%s\n", waits.size(),
                         wait.total, wait.queue, wait.show, wait.screen,
                         timeline.LogAround(sent, kLoggedBeforeMs, wait.total + kLoggedAfterMs).c_str());
        }
        const ClothController* cloth = g_window->Cloth();
        const std::array<double, 5>& phases = cloth->GetPhaseTimes();
        steps.push_back(std::accumulate(phases.begin(), phases.end(), 0.0) * 1000.0);
        teams.push_back(static_cast<double>(cloth->GetLastTeam()));
        probe.putBack(server);
        RunEventLoop(50);
    }
    if (!state.error_occurred() && !endDrape())
        state.SkipWithError("the drape never reached its last frame");
    g_window->scene->SetFrameProbe(nullptr);
    std::vector<double> totals;
    for (const ClickWait& wait : waits)
        totals.push_back(wait.total);
    const double p95 = Percentile(totals, 0.95);
    double slowCount = 0.0;
    std::array<double, 3> slowParts{};
    double inSlice = 0.0;
    double inPaint = 0.0;
    for (const ClickWait& wait : waits) {
        if (wait.total < p95)
            continue;
        slowCount += 1.0;
        slowParts[0] += wait.queue;
        slowParts[1] += wait.show;
        slowParts[2] += wait.screen;
        inSlice += wait.busy == ClickTimeline::Busy::kTick ? 1.0 : 0.0;
        inPaint += wait.busy == ClickTimeline::Busy::kPaint || wait.busy == ClickTimeline::Busy::kPainted ? 1.0 : 0.0;
    }
    state.counters["median_ms"] = Percentile(totals, 0.5);
    state.counters["p90_ms"] = Percentile(totals, 0.9);
    state.counters["p95_ms"] = p95;
    state.counters["max_ms"] = Percentile(totals, 1.0);
    if (slowCount > 0.0) {
        state.counters["slow_queue_ms"] = slowParts[0] / slowCount;
        state.counters["slow_show_ms"] = slowParts[1] / slowCount;
        state.counters["slow_screen_ms"] = slowParts[2] / slowCount;
        state.counters["slow_in_slice"] = inSlice;
        state.counters["slow_in_paint"] = inPaint;
    }
    state.counters["clicks_in_startup"] = inStartUp;
    state.counters["clicks_late"] = late;
    // The same without the clicks that met the draping start-up, as the
    // screen poll samples after it.
    std::vector<double> afterStartUp;
    for (const ClickWait& wait : waits) {
        if (!wait.inStartUp)
            afterStartUp.push_back(wait.total);
    }
    state.counters["median_after_startup_ms"] = Percentile(afterStartUp, 0.5);
    state.counters["p95_after_startup_ms"] = Percentile(afterStartUp, 0.95);
    state.counters["drapes"] = drape + 1;
    state.counters["drape_s"] = Percentile(drapeSeconds, 0.5);
    state.counters["startup_s"] = Percentile(startUpSeconds, 0.5);
    state.counters["step_ms"] = Percentile(steps, 0.5);
    state.counters["team"] = Percentile(teams, 0.5);
    state.counters["particles"] =
        static_cast<double>(g_window->Cloth() != nullptr ? g_window->Cloth()->GetSimulatedVertexCount() : 0);
    state.counters["width"] = g_window->scene->GetViewportWidth();
    state.counters["height"] = g_window->scene->GetViewportHeight();
    state.counters["steps_per_frame"] =
        static_cast<double>(Library::Instance().GetSimulationProperties().GetSubstepCount());
}

// The shown window with its simulating cloth and a usable X server, or a
// skipped run.
std::unique_ptr<BenchXServer> ReadyServer(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<SimulatingWindow>();
    if (g_window->Cloth() == nullptr || !g_window->Cloth()->IsActive()) {
        state.SkipWithError("no simulating cloth");
        return nullptr;
    }
    auto server = std::make_unique<BenchXServer>();
    if (!server->IsUsable()) {
        state.SkipWithError("no X server with the XTest extension");
        return nullptr;
    }
    return server;
}

std::string ScreenPoint(const QPoint& point)
{
    return std::to_string(point.x()) + ',' + std::to_string(point.y());
}

BenchScreenRect ScreenRect(const QWidget& widget, const QRect& rect)
{
    const QPoint topLeft = widget.mapToGlobal(rect.topLeft());
    return {topLeft.x(), topLeft.y(), rect.width(), rect.height()};
}

void BM_MenuOpensWhileSimulating(benchmark::State& state)
{
    const std::unique_ptr<BenchXServer> server = ReadyServer(state);
    if (!server)
        return;
    QMenuBar* bar = g_window->frame->findChild<QMenuBar*>();
    QAction* first = bar != nullptr && !bar->actions().isEmpty() ? bar->actions().front() : nullptr;
    QMenu* menu = first != nullptr ? first->menu() : nullptr;
    if (menu == nullptr) {
        state.SkipWithError("no menu");
        return;
    }
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(first).center());
    server->MovePointer(title.x(), title.y());
    RunEventLoop(50);
    AnswerProbe probe{menu, MenuProbeRect(*bar, *first, *menu), [](BenchXServer& x) { x.Click(); },
                      [menu]() -> const char* { return menu->isVisible() ? nullptr : "the menu closed again"; },
                      [menu](BenchXServer&) { menu->hide(); },
                      "menu: click at " + ScreenPoint(title)};
    RunAnswerWaits(state, *server, probe);
}
BENCHMARK(BM_MenuOpensWhileSimulating)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kClicks);

// A drag on the pattern window's empty ground, which draws the selection
// box: the press, one move, the box on the screen; the release ends it.
void BM_DragAnsweredWhileSimulating(benchmark::State& state)
{
    const std::unique_ptr<BenchXServer> server = ReadyServer(state);
    if (!server)
        return;
    QWidget* patterns = g_window->window->GetView2DWidget();
    const QRect box(kGroundInset, patterns->height() - kGroundInset - kBox, kBox, kBox);
    const QPoint from = patterns->mapToGlobal(box.bottomLeft());
    const QPoint to = patterns->mapToGlobal(box.topRight());
    server->MovePointer(from.x(), from.y());
    RunEventLoop(50);
    PatternEditor* editor = g_window->editor;
    if (QAction* edit = g_window->window->findChild<QAction*>(QStringLiteral("action_PatternEdit")))
        edit->trigger();
    AnswerProbe probe{patterns, ScreenRect(*patterns, box),
                      [from, to](BenchXServer& x) {
                          x.PressButton(kXLeftButton);
                          x.MovePointer(to.x(), to.y());
                      },
                      [editor]() -> const char* {
                          for (const Pattern* piece : editor->CollectPatterns()) {
                              if (piece->IsSelected())
                                  return "the drag met a piece";
                          }
                          return nullptr;
                      },
                      [from](BenchXServer& x) {
                          x.ReleaseButton(kXLeftButton);
                          x.MovePointer(from.x(), from.y());
                      },
                      "drag: from " + ScreenPoint(from) + " to " + ScreenPoint(to)};
    RunAnswerWaits(state, *server, probe);
}
BENCHMARK(BM_DragAnsweredWhileSimulating)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kClicks);

// A band across the pattern window through the middle of the first piece,
// on the screen. Empty without pieces.
BenchScreenRect PiecesBand(PatternEditor& editor, const QtView2D& scene2D, const QWidget& view)
{
    const std::vector<Pattern*> pieces = editor.CollectPatterns();
    if (pieces.empty())
        return {};
    vec2 window;
    editor.GetCamera().WorldToWindow(window, pieces.front()->GetBoundingBoxCenter());
    const int middle = scene2D.GetViewHeight() - static_cast<int>(window.y);
    const QRect band = QRect(0, middle - kBandHalfHeight, view.width(), 2 * kBandHalfHeight) & view.rect();
    if (band.isEmpty())
        return {};
    return ScreenRect(view, band);
}

// Ctrl+A typed in the pattern window: every piece is selected. A click on
// the empty ground unselects them again.
void BM_KeyAnsweredWhileSimulating(benchmark::State& state)
{
    const std::unique_ptr<BenchXServer> server = ReadyServer(state);
    if (!server)
        return;
    QWidget* patterns = g_window->window->GetView2DWidget();
    PatternEditor* editor = g_window->editor;
    const BenchScreenRect rect = PiecesBand(*editor, *g_window->window->GetView2DWidget()->GetScene(), *patterns);
    if (rect.width == 0) {
        state.SkipWithError("no pieces in the pattern window");
        return;
    }
    if (QAction* edit = g_window->window->findChild<QAction*>(QStringLiteral("action_PatternEdit")))
        edit->trigger();
    const auto selected = [editor] {
        const std::vector<Pattern*> pieces = editor->CollectPatterns();
        return std::count_if(pieces.begin(), pieces.end(), [](const Pattern* piece) { return piece->IsSelected(); });
    };
    // The keys go to the active window, as a window manager makes the one
    // the user works in, and there to the pattern window, which a click on
    // its empty ground gives the focus.
    const QPoint ground = patterns->mapToGlobal(QPoint(kGroundInset, patterns->height() - kGroundInset));
    const auto unselect = [ground, selected](BenchXServer& x) {
        x.MovePointer(ground.x(), ground.y());
        x.Click();
        for (int waited = 0; selected() > 0 && waited < kGiveUpMs; waited += 10)
            RunEventLoop(10);
    };
    g_window->frame->activateWindow();
    for (int waited = 0; QApplication::activeWindow() != g_window->frame.get() && waited < kGiveUpMs; waited += 50)
        RunEventLoop(50);
    unselect(*server);
    if (QApplication::activeWindow() != g_window->frame.get() || selected() > 0) {
        state.SkipWithError("the pattern window never took the keys");
        return;
    }
    const auto pieceCount = static_cast<std::ptrdiff_t>(editor->CollectPatterns().size());
    AnswerProbe probe{patterns, rect, [](BenchXServer& x) { x.TypeKey(XK_a, XK_Control_L); },
                      [selected, pieceCount]() -> const char* {
                          return selected() == pieceCount ? nullptr : "the key did not select every piece";
                      },
                      unselect, "key: Ctrl+A after a click at " + ScreenPoint(ground)};
    RunAnswerWaits(state, *server, probe);
}
BENCHMARK(BM_KeyAnsweredWhileSimulating)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kClicks);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window)
            ReleaseBenchGarment(*g_window->scene, *g_window->editor);
        g_window.reset();
    });
}
