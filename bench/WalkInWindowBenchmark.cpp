// How long the walk with the designer's skirt takes to record in the
// program as a user meets it, and to play back. The skirt (BenchDesignerSkirt.h)
// comes to rest on the default avatar in the simulation mode; then the
// animation mode (whose quality is "Complete"), the catalogue's walk opened
// with its transition from the standing pose, and the recording button,
// until the recording ends with the motion. BM_WalkRecorded's argument:
//   0  the frame loop's ticks back to back, the frame timer stopped, no
//      paint: what the recording itself costs;
//   1  the shown main window at the screen's size, driven by its own frame
//      timer, which paints the newest frame between the solver's slices as
//      its pacing allows.
// BM_SimulationModeFrames: the same skirt at rest in the simulation mode at
// its "Normal" quality, as many frames back to back, unpainted. Each reports ms per frame and per
// simulated second (ms_per_sim_s), the processor time a frame of all the
// program's threads (cpu_ms_per_frame), the frames, the frame's step, the
// solver's substeps and linear-solve iterations, the particles and the
// solver's team, the cloth's mean height at the end (cloth_height, mm: on
// the hips), the window's paints and its size; the phases of the frame's
// last solver step (phases_step_ms: a frame of two substeps runs two such
// steps; P_ms ... S_ms by phase, solve_iterations its linear solve's
// iterations) and the skinning (skin_ms), in ms a frame; and how often the
// body listed the cloth's collider contact candidates (collider_listings).
// BM_PlaybackFrame: the recorded walk played back, one frame's tick and its
// paint up to the frame on the screen (tick_ms, paint_ms), against
// BM_OnePaint: a redraw of the same window for the same scene, nothing
// stepped, and BM_OneFullPaint: the same redraw drawing every shadow caster
// anew, as a frame in which the avatar moved must (a still scene's redraw
// keeps the map, or copies the standing avatar's shadow depths back). Medians of the
// frames. The *Stages runs split the same frames by stage
// (BenchStageClock.h). Run under an X server of 1920x1200
// (xvfb-run -s "-screen 0 1920x1200x24"), pinned with taskset to compare
// cores; BM_WalkRecorded/0 must run first (the others reuse its frame count
// and its recording).
// With TANDREL_WALK_PICTURES=PREFIX set, BM_PlayedFramePictures also writes
// the screen as it shows a few played frames of the walk (PREFIX-played-N.png):
// a change meant to make the playback cheaper compares them with the
// pictures of the code before it, pixel for pixel.
#include <GL/glew.h>

#include "BenchDesignerSkirt.h"
#include "BenchFrameWait.h"
#include "BenchMainWindow.h"
#include "BenchProgramGraphics.h"
#include "BenchReleaseGarment.h"
#include "BenchSolverGarment.h"
#include "BenchStageClock.h"
#include "BenchWindowMain.h"
#include "TandrelLoom.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "Dialog/DialogPosFileLoad2.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

using namespace Tandrel;

namespace {

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
constexpr const char* kWalk = "Model/Avatar/Motion/walk.mtn";
// The skirt comes to rest on the hips in this much simulated time.
constexpr float kSettleSeconds = 4.0f;
// The recorded frames a playback run shows at most.
constexpr int kMostPlaybackFrames = 120;

// Answers every box the mode switch and the motion's opening show as the
// designer does: OK to the quality notice, Yes to the transition.
class AgreeingSink : public MessageSink {
public:
    AgreeingSink() : m_previous(GetMessageSink()) { SetMessageSink(this); }
    ~AgreeingSink() override { SetMessageSink(m_previous); }
    AgreeingSink(const AgreeingSink&) = delete;
    AgreeingSink& operator=(const AgreeingSink&) = delete;
    int ShowMessageBox(const QString&, int, const QString&) override { return kButtonYes; }
    void ShowFatalErrorAndQuit(const QString&) override {}

private:
    MessageSink* m_previous;
};

// Opening a motion asks which of its parts to load; the designer takes it
// whole. The question is a dialog of its own, not a message box.
void AcceptTheLoadTypeQuestion()
{
    constexpr int kLookInterval = 10;  // ms
    constexpr int kMostLooks = 500;
    auto* timer = new QTimer;
    auto looks = std::make_shared<int>(0);
    timer->setInterval(kLookInterval);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, looks] {
        auto* dialog = qobject_cast<DialogPosFileLoad2*>(QApplication::activeModalWidget());
        if (dialog != nullptr)
            dialog->accept();
        if (dialog != nullptr || ++*looks >= kMostLooks)
            timer->deleteLater();
    });
    timer->start();
}

// What the frames of a run cost by part, summed over its ticks.
struct TickParts {
    double phases = 0.0;  // the phases of each tick's last solver step
    std::array<double, 5> phase = {0.0, 0.0, 0.0, 0.0, 0.0};  // the same, by phase
    double solveIterations = 0.0;  // of each tick's last linear solve
    double skin = 0.0;    // the avatar's skinning
    uint64_t ticks = 0;

    void Add()
    {
        if (const ClothController* cloth = Library::Instance().GetClothController()) {
            const std::array<double, 5>& times = cloth->GetPhaseTimes();
            phases += std::accumulate(times.begin(), times.end(), 0.0);
            for (std::size_t i = 0; i < phase.size(); ++i)
                phase[i] += times[i];
            solveIterations += cloth->GetLastIterationCount();
        }
        skin += Library::Instance().GetSkinStepTime();
        ++ticks;
    }
};

// The graphics come first, as at the program's start.
struct WalkWindow : BenchProgramGraphics, BenchMainWindow {
    WalkWindow() : BenchMainWindow(Placement::kAsTheProgramStarts)
    {
        scene = window->GetView3DWidget()->GetScene();
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
        scene->OnTimerTick();
    }

    // The avatar standing in its bind pose, no motion, the simulation mode,
    // and the skirt at rest on it; false when it did not drape.
    bool SkirtAtRest()
    {
        scene->SetTimerActive(false);
        if (AnimationController& motion = Library::Instance().GetMotionController(); motion.IsRecording())
            scene->SetRecording(false);
        window->OnChangeToSimulationMode();
        if (!ChooseQuality("actionNormal_Simulation"))
            return false;
        scene->SetSimulationOn(false, false);
        Library::Instance().GetMotionController().Clear();
        scene->RewindMotion();
        if (!scene->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true))
            return false;
        if (!BenchDesignerSkirt::Draw(*editor) || !BenchSolverGarment::PressPlay(*window, *scene, *editor))
            return false;
        const float frame = Library::Instance().GetSimulationProperties().GetTimeStep();
        const auto frames = static_cast<uint64_t>(kSettleSeconds / frame);
        const uint64_t first = scene->GetSimulationFramesRun();
        while (scene->GetSimulationFramesRun() - first < frames || scene->IsStartUpRunning())
            scene->OnTimerTick();
        return Cloth() != nullptr && Cloth()->IsActive();
    }

    // The animation mode, the walk with its transition and the recording
    // button, as the designer chooses them; whether the recording runs.
    bool StartRecordingTheWalk()
    {
        window->OnChangeToAnimationMode();
        if (Library::Instance().GetApplicationMode() != kAnimationMode || !ChooseQuality("actionComplete_Simulation"))
            return false;
        AcceptTheLoadTypeQuestion();
        if (!window->OpenFile(GetApplicationDirPath() + QLatin1String(kWalk)))
            return false;
        AnimationController& motion = Library::Instance().GetMotionController();
        if (!motion.HasAvatarAnimation())
            return false;
        auto* record = window->findChild<QAction*>(QStringLiteral("action_RecordAnimation"));
        if (record == nullptr)
            return false;
        record->trigger();
        QApplication::processEvents();
        return motion.IsRecording();
    }

    // Each mode's quality chosen as the designer chooses it: the modes'
    // preset memories follow the quality menu's check marks, which a mode
    // switch does not move, so that after a few visits the runs found the
    // simulation mode at "Complete" and the animation mode at "Normal".
    bool ChooseQuality(const char* name) const
    {
        auto* quality = window->findChild<QAction*>(QLatin1String(name));
        if (quality == nullptr)
            return false;
        quality->setChecked(false);
        quality->trigger();
        return true;
    }

    ClothController* Cloth() const { return Library::Instance().GetClothController(); }
    View3DWidget* View3D() const { return window->GetView3DWidget(); }

    // The cloth's mean height (mm): a skirt on the hips, not on the floor.
    double ClothHeight() const
    {
        const ClothController* cloth = Cloth();
        if (cloth == nullptr || cloth->GetSimulatedVertexCount() == 0)
            return 0.0;
        const auto positions = cloth->GetPositions();
        double sum = 0.0;
        for (size_t v = 0; v < cloth->GetSimulatedVertexCount(); ++v)
            sum += static_cast<double>(positions[v].y);
        return sum / static_cast<double>(cloth->GetSimulatedVertexCount());
    }

    // The listings of collider contact candidates the cloth's body has made
    // so far.
    uint64_t ColliderListings() const
    {
        const ClothController* cloth = Cloth();
        uint64_t listings = 0;
        if (cloth == nullptr)
            return listings;
        for (const Mesh* collider : cloth->GetColliders()) {
            if (const auto* skin = dynamic_cast<const SkinMesh*>(collider))
                listings += skin->GetCandidates().GetListingCount();
        }
        return listings;
    }

    AgreeingSink answers;
    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
};
std::unique_ptr<WalkWindow> g_window;
// The unpainted recording's frames, for the runs that compare with it.
uint64_t g_walkFrames = 0;
bool g_recorded = false;

WalkWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<WalkWindow>();
    return *g_window;
}

void ReportFrames(benchmark::State& state, double seconds, double cpuMs, uint64_t frames, const TickParts& parts,
                  uint32_t substeps, uint64_t listingsBefore)
{
    WalkWindow& w = Window();
    // A body made anew during the run counts from nothing.
    const uint64_t listings = w.ColliderListings();
    state.counters["collider_listings"] =
        static_cast<double>(listings >= listingsBefore ? listings - listingsBefore : listings);
    const float step = Library::Instance().GetSimulationProperties().GetTimeStep();
    const double simulated = static_cast<double>(frames) * static_cast<double>(step);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * seconds / static_cast<double>(frames) : 0.0;
    state.counters["ms_per_sim_s"] = simulated > 0.0 ? 1000.0 * seconds / simulated : 0.0;
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpuMs / static_cast<double>(frames) : 0.0;
    state.counters["substeps"] = substeps;
    state.counters["iterations"] = Library::Instance().GetSimulationProperties().GetProperties().m_CgIterationCount;
    state.counters["frame_step_ms"] = 1000.0 * static_cast<double>(step);
    state.counters["particles"] =
        static_cast<double>(w.Cloth() != nullptr ? w.Cloth()->GetSimulatedVertexCount() : 0);
    state.counters["team"] = w.Cloth() != nullptr ? w.Cloth()->GetLastTeam() : 0;
    state.counters["cloth_height"] = w.ClothHeight();
    if (parts.ticks > 0) {
        state.counters["phases_step_ms"] = 1000.0 * parts.phases / static_cast<double>(parts.ticks);
        state.counters["skin_ms"] = 1000.0 * parts.skin / static_cast<double>(parts.ticks);
        // The solver's own phase letters: proximity, forces, the implicit
        // solve, the colliders, self-collision.
        constexpr const char* kPhaseCounters[] = {"P_ms", "F_ms", "I_ms", "O_ms", "S_ms"};
        for (std::size_t i = 0; i < parts.phase.size(); ++i)
            state.counters[kPhaseCounters[i]] = 1000.0 * parts.phase[i] / static_cast<double>(parts.ticks);
        state.counters["solve_iterations"] = parts.solveIterations / static_cast<double>(parts.ticks);
    }
    state.counters["width"] = w.scene->GetViewportWidth();
    state.counters["height"] = w.scene->GetViewportHeight();
}

void BM_WalkRecorded(benchmark::State& state)
{
    WalkWindow& w = Window();
    const bool inWindow = state.range(0) != 0;
    if (inWindow && g_walkFrames == 0) {
        state.SkipWithError("run the unpainted recording first");
        return;
    }
    uint64_t frames = 0;
    int paints = 0;
    double seconds = 0.0;
    double cpuMs = 0.0;
    uint32_t substeps = 0;
    uint64_t listingsBefore = 0;
    TickParts parts;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.SkirtAtRest() || !w.StartRecordingTheWalk()) {
            state.SkipWithError("the skirt did not drape, or the walk did not record");
            return;
        }
        substeps = Library::Instance().GetSimulationProperties().GetSubstepCount();
        AnimationController& motion = Library::Instance().GetMotionController();
        const uint64_t first = w.scene->GetSimulationFramesRun();
        const int paintsBefore = w.scene->GetPaintCount();
        listingsBefore = w.ColliderListings();
        parts = {};
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = BenchProcessCpuMilliseconds();
        state.ResumeTiming();
        if (!inWindow) {
            while (motion.IsRecording()) {
                w.scene->OnTimerTick();
                parts.Add();
            }
        } else {
            w.scene->CreateTimer();
            BenchRunEventLoopUntil([&motion] { return !motion.IsRecording(); });
            w.scene->SetTimerActive(false);
        }
        state.PauseTiming();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuMs = BenchProcessCpuMilliseconds() - cpuBefore;
        frames = w.scene->GetSimulationFramesRun() - first;
        paints = w.scene->GetPaintCount() - paintsBefore;
        g_recorded = true;
        state.ResumeTiming();
    }
    if (!inWindow)
        g_walkFrames = frames;
    ReportFrames(state, seconds, cpuMs, frames, parts, substeps, listingsBefore);
    state.counters["paints"] = paints;
}
BENCHMARK(BM_WalkRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SimulationModeFrames(benchmark::State& state)
{
    WalkWindow& w = Window();
    if (g_walkFrames == 0) {
        state.SkipWithError("run the unpainted recording first");
        return;
    }
    double seconds = 0.0;
    double cpuMs = 0.0;
    uint32_t substeps = 0;
    uint64_t listingsBefore = 0;
    TickParts parts;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.SkirtAtRest()) {
            state.SkipWithError("the skirt did not drape");
            return;
        }
        substeps = Library::Instance().GetSimulationProperties().GetSubstepCount();
        const uint64_t first = w.scene->GetSimulationFramesRun();
        listingsBefore = w.ColliderListings();
        parts = {};
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = BenchProcessCpuMilliseconds();
        state.ResumeTiming();
        while (w.scene->GetSimulationFramesRun() - first < g_walkFrames) {
            w.scene->OnTimerTick();
            parts.Add();
        }
        state.PauseTiming();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuMs = BenchProcessCpuMilliseconds() - cpuBefore;
        // A recording and its playback start from a skirt at rest again.
        g_recorded = false;
        state.ResumeTiming();
    }
    ReportFrames(state, seconds, cpuMs, g_walkFrames, parts, substeps, listingsBefore);
}
BENCHMARK(BM_SimulationModeFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The recorded walk from its start, the playback switched on and the frame
// timer stopped; false without a recording.
bool RewoundPlayback()
{
    WalkWindow& w = Window();
    if (!g_recorded) {
        if (!w.SkirtAtRest() || !w.StartRecordingTheWalk())
            return false;
        while (Library::Instance().GetMotionController().IsRecording())
            w.scene->OnTimerTick();
        g_recorded = true;
    }
    w.scene->SetTimerActive(false);
    w.scene->RewindMotion();
    auto* play = w.window->findChild<QAction*>(QStringLiteral("action_MotionStart"));
    if (play == nullptr)
        return false;
    play->setChecked(false);
    play->trigger();
    QApplication::processEvents();
    return Library::Instance().GetMotionController().IsPlaying();
}

void StopPlayback()
{
    auto* play = Window().window->findChild<QAction*>(QStringLiteral("action_MotionStart"));
    if (play != nullptr && play->isChecked())
        play->trigger();
}

enum class FrameKind { kPlayback, kRepaint, kFullRepaint };

void RunFrames(benchmark::State& state, FrameKind kind, BenchStageClock* stages = nullptr)
{
    const bool step = kind == FrameKind::kPlayback;
    WalkWindow& w = Window();
    // The window keeps still casters' shadows again whichever way the run ends.
    const std::unique_ptr<QtView3D, void (*)(QtView3D*)> keeps(w.scene, [](QtView3D* scene) {
        scene->SetKeepsStillShadows(true);
        scene->SetKeepsShadowOfSameCasters(true);
    });
    w.scene->SetKeepsStillShadows(kind != FrameKind::kFullRepaint);
    w.scene->SetKeepsShadowOfSameCasters(kind != FrameKind::kFullRepaint);
    const std::unique_ptr<QtView3D, void (*)(QtView3D*)> probed(w.scene, [](QtView3D* scene) {
        scene->SetFrameProbe(nullptr);
    });
    w.scene->SetFrameProbe(stages);
    std::vector<double> frames;
    std::vector<double> actions;
    std::vector<double> paints;
    std::vector<double> cpu;
    for (auto _ : state) {
        if (!RewoundPlayback()) {
            state.SkipWithError("no recorded walk to play");
            return;
        }
        AnimationController& motion = Library::Instance().GetMotionController();
        QtView3D* scene = w.scene;
        const auto paintCount = [scene] { return scene->GetPaintCount(); };
        double sum = 0.0;
        for (int k = 0; k < kMostPlaybackFrames && motion.GetCurrentTime() < motion.GetEndTime(); ++k) {
            const double cpuBefore = BenchProcessCpuMilliseconds();
            const auto timed = BenchTimeToNextFrame(*w.View3D(), paintCount, [&] {
                if (stages != nullptr)
                    stages->Start();
                if (step)
                    scene->OnTimerTick();
                else
                    scene->RequestRedraw();
            });
            if (!timed) {
                state.SkipWithError("the window never repainted");
                StopPlayback();
                return;
            }
            if (stages != nullptr)
                stages->Shown(BenchClock::now());
            const double ms = timed->actionMs + timed->frameMs;
            frames.push_back(ms);
            actions.push_back(timed->actionMs);
            paints.push_back(timed->frameMs);
            cpu.push_back(BenchProcessCpuMilliseconds() - cpuBefore);
            sum += ms;
            // A paint alone leaves the playback where it is: the frames of
            // the recording's first part are painted again and again.
            if (!step && k + 1 >= kMostPlaybackFrames / 4)
                break;
        }
        state.SetIterationTime(sum / 1000.0);
        StopPlayback();
    }
    state.counters["median_ms"] = BenchMedian(frames);
    state.counters["tick_ms"] = BenchMedian(actions);
    state.counters["paint_ms"] = BenchMedian(paints);
    state.counters["cpu_ms"] = BenchMedian(cpu);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["width"] = w.scene->GetViewportWidth();
    state.counters["height"] = w.scene->GetViewportHeight();
    if (stages != nullptr)
        stages->Report(state);
}

void RunStageFrames(benchmark::State& state, FrameKind kind)
{
    BenchStageClock stages;
    RunFrames(state, kind, &stages);
}

void BM_PlaybackFrame(benchmark::State& state)
{
    RunFrames(state, FrameKind::kPlayback);
}
BENCHMARK(BM_PlaybackFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_OnePaint(benchmark::State& state)
{
    RunFrames(state, FrameKind::kRepaint);
}
BENCHMARK(BM_OnePaint)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_OneFullPaint(benchmark::State& state)
{
    RunFrames(state, FrameKind::kFullRepaint);
}
BENCHMARK(BM_OneFullPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_PlaybackFrameStages(benchmark::State& state)
{
    RunStageFrames(state, FrameKind::kPlayback);
}
BENCHMARK(BM_PlaybackFrameStages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_OnePaintStages(benchmark::State& state)
{
    RunStageFrames(state, FrameKind::kRepaint);
}
BENCHMARK(BM_OnePaintStages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_OneFullPaintStages(benchmark::State& state)
{
    RunStageFrames(state, FrameKind::kFullRepaint);
}
BENCHMARK(BM_OneFullPaintStages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The played frames from the rewound recording, each painted as the
// playback paints it; the screen once each of a few has reached it.
void BM_PlayedFramePictures(benchmark::State& state, const QString& prefix)
{
    constexpr std::array<int, 5> kFramesAt = {1, 10, 25, 50, 75};
    WalkWindow& w = Window();
    int written = 0;
    for (auto _ : state) {
        if (!RewoundPlayback()) {
            state.SkipWithError("no recorded walk to play");
            return;
        }
        QtView3D* scene = w.scene;
        const auto paintCount = [scene] { return scene->GetPaintCount(); };
        int frame = 0;
        for (const int at : kFramesAt) {
            for (; frame < at; ++frame) {
                if (!BenchTimeToNextFrame(*w.View3D(), paintCount, [scene] { scene->OnTimerTick(); })) {
                    state.SkipWithError("the window never repainted");
                    StopPlayback();
                    return;
                }
            }
            const QString path = prefix + QStringLiteral("-played-%1.png").arg(at);
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            if (screen.isNull() || !screen.save(path, "PNG")) {
                state.SkipWithError("could not write a picture");
                StopPlayback();
                return;
            }
            ++written;
        }
        StopPlayback();
    }
    state.counters["pictures"] = written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* prefix = std::getenv("TANDREL_WALK_PICTURES"); prefix != nullptr && *prefix != '\0') {
        benchmark::RegisterBenchmark("BM_PlayedFramePictures", BM_PlayedFramePictures,
                                     QString::fromLocal8Bit(prefix))
            ->Iterations(1);
    }
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window) {
            StopPlayback();
            if (Library::Instance().GetMotionController().IsRecording())
                g_window->scene->SetRecording(false);
            ReleaseBenchGarment(*g_window->scene, *g_window->editor);
        }
        g_window.reset();
    });
}
