// How long a drape takes in the program as a user meets it, next to the same
// drape with nothing painted: the shared hand-drawn garment (two panels sewn
// at both sides) on the default avatar, from Play to the cloth at rest.
//   BM_Drape/0  the solver's ticks back to back, the frame timer stopped, no
//               paint: the time the solver itself needs;
//   BM_Drape/1  the shown main window at the screen's size, driven by its
//               own frame timer, until it has run as many frames (a tick
//               may run part of a frame's steps only).
// The cloth is at rest when the draping start-up is over and no vertex moves
// faster than the drape checks' rest speed, or after 10 s of drape when it
// never is (at_rest says which). Reports the frames (the window's
// last slice may run a few past the unpainted run's), the particles and the
// 3D window's paints with its size. Run under an X server of 1920x1200
// (xvfb-run -s "-screen 0 1920x1200x24"), pinned with taskset to compare
// cores.
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchReleaseGarment.h"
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
#include "Support/EditorGarment.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Tandrel;

namespace {

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
constexpr const char* kGarment = TANDREL_BENCH_FIXTURES "/two-panels-sewn.zpac";
// Ticks after the start-up (10 s of the drape) before a drape that has not
// settled counts as done.
constexpr uint64_t kMostFrames = 300;

struct DrapeWindow : BenchMainWindow {
    DrapeWindow()
    {
        // The window as the program opens it on this screen.
        frame->setGeometry(QGuiApplication::primaryScreen()->geometry());
        QApplication::processEvents();
        scene = window->GetView3DWidget()->GetScene();
        scene->OnTimerTick();
        if (!Library::Instance().GetAvatar().IsLoaded())
            scene->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true);
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
    }

    // The garment loaded afresh and Play pressed, as the user does.
    bool Play()
    {
        scene->SetTimerActive(false);
        scene->SetSimulationOn(false, false);
        editor->ClearAll();
        if (!window->LoadGarment(QString::fromUtf8(kGarment), false, false, false, false))
            return false;
        Library::Instance().SetApplicationMode(1);
        if (!editor->PrepareForSimulation(true, false))
            return false;
        scene->CreateClothFromPatterns(editor);
        QApplication::processEvents();
        QAction* play = window->findChild<QAction*>(QStringLiteral("action_SimStop"));
        if (play == nullptr)
            return false;
        play->setChecked(false);
        play->trigger();
        return Cloth() != nullptr && Cloth()->IsActive();
    }

    ClothController* Cloth() const { return Library::Instance().GetClothController(); }

    bool AtRest() const
    {
        const ClothController* cloth = Cloth();
        if (cloth == nullptr || !cloth->IsClothBuilt() || scene->IsStartUpRunning() || cloth->NeedsDrapingStartUp())
            return false;
        const auto velocities = cloth->GetVelocities();
        return std::all_of(velocities.begin(), velocities.end(),
                           [](const vec3& v) { return v.Length() < DrapeChecks::kRestSpeed; });
    }

    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
};
std::unique_ptr<DrapeWindow> g_window;
// The unpainted run's frames, for the window's run.
uint64_t g_restFrames = 0;

void BM_Drape(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<DrapeWindow>();
    DrapeWindow& w = *g_window;
    const bool inWindow = state.range(0) != 0;
    if (inWindow && g_restFrames == 0) {
        state.SkipWithError("run BM_Drape/0 first");
        return;
    }
    uint64_t frames = 0;
    int paints = 0;
    bool atRest = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.Play()) {
            state.SkipWithError("the garment did not load and play");
            return;
        }
        const uint64_t first = w.scene->GetSimulationFramesRun();
        const int paintsBefore = w.scene->GetPaintCount();
        state.ResumeTiming();
        const auto ran = [&] { return w.scene->GetSimulationFramesRun() - first; };
        if (!inWindow) {
            uint64_t afterStartUp = 0;
            while ((!w.AtRest() || w.scene->GetFrameStepsLeft() > 0) && afterStartUp < kMostFrames) {
                const uint64_t before = ran();
                w.scene->SimulationTick();
                if (!w.scene->IsStartUpRunning())
                    afterStartUp += ran() - before;
            }
            g_restFrames = ran();
        } else {
            QEventLoop loop;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
                if (ran() >= g_restFrames)
                    loop.quit();
            });
            watch.start(0);
            w.scene->CreateTimer();
            loop.exec();
            w.scene->SetTimerActive(false);
        }
        state.PauseTiming();
        frames = ran();
        atRest = w.AtRest();
        paints = w.scene->GetPaintCount() - paintsBefore;
        w.scene->SetSimulationOn(false, false);
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["particles"] = static_cast<double>(w.Cloth() != nullptr ? w.Cloth()->GetSimulatedVertexCount() : 0);
    state.counters["paints"] = paints;
    state.counters["at_rest"] = atRest ? 1.0 : 0.0;
    state.counters["width"] = w.scene->GetViewportWidth();
    state.counters["height"] = w.scene->GetViewportHeight();
}
BENCHMARK(BM_Drape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window)
            ReleaseBenchGarment(*g_window->scene, *g_window->editor);
        g_window.reset();
    });
}
