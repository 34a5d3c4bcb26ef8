// How long a click on the main window's first menu takes to show the menu
// while a garment of about 10,000 particles simulates on the default avatar
// in the program's own frame timer: from the moment the click reaches the
// event queue to the menu's first paint (target under 200 ms). The click
// comes from another thread at a random moment, as a click from the window
// system does, so it meets the frame loop wherever it happens to be.
// Reports the median, the 90th and 95th percentiles and the largest wait, the
// particle count, the solver steps of the slowest frame, and the median
// length of one solver step with the threads it ran on, and the 3D window's
// size. Run under an X server of the user's size
// (xvfb-run -s "-screen 0 1920x1200x24"). The click is posted to Qt's queue
// and the wait ends at the menu's paint event, not at its pixels on the
// screen: the X server's round trips and the flush of the menu's picture
// come on top.
#include <GL/glew.h>

#include "BenchAppSettings.h"
#include "BenchMainWindow.h"
#include "BenchReleaseGarment.h"
#include "BenchWindowMain.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

using namespace Tandrel;

namespace {

constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
// A front and a back panel of 0.9 x 1.3 m at the program's default particle
// distance of 20 mm: about 10,000 particles.
constexpr float kPanelWidth = 900.0f;
constexpr float kPanelHeight = 1300.0f;
constexpr int kGiveUpMs = 5000;
// The clicks come within this long after the last menu closed.
constexpr int kLargestClickDelayMs = 150;

// Ends the waiting loop when the menu paints for the first time.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QEventLoop& loop) : m_loop(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted.exchange(true)) {
            at = std::chrono::steady_clock::now();
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        }
        return false;
    }
    std::atomic<bool> painted = false;
    std::chrono::steady_clock::time_point at;

private:
    QEventLoop& m_loop;
};

// The shown main window with the avatar and the simulating garment, made on
// the first run and kept: the document's cloth belongs to this window.
struct SimulatingWindow : BenchMainWindow {
    SimulatingWindow()
    {
        // The window as the program opens it on this screen: the 3D window's
        // paint, which a click waits for, costs with its size.
        frame->setGeometry(QGuiApplication::primaryScreen()->geometry());
        QApplication::processEvents();
        Library& library = Library::Instance();
        scene = window->GetView3DWidget()->GetScene();
        // The first tick sets the scene up as the program's start does.
        scene->OnTimerTick();
        if (!library.GetAvatar().IsLoaded())
            scene->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true);
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
        editor->ClearAll();
        const float w = kPanelWidth;
        const float h = kPanelHeight;
        editor->CreateDrawnPattern({vec2(-w - 20, 0), vec2(-20, 0), vec2(-20, h), vec2(-w - 20, h)}, {0, 0, 0, 0});
        editor->CreateDrawnPattern({vec2(20, 0), vec2(w + 20, 0), vec2(w + 20, h), vec2(20, h)}, {0, 0, 0, 0});
        library.Synchronize(true, false);
        QApplication::processEvents();
        if (QAction* play = window->findChild<QAction*>(QStringLiteral("action_SimStop"))) {
            play->setChecked(false);
            play->trigger();
        }
        // The program's own frame timer drives the simulation from here.
        scene->CreateTimer();
    }
    ClothController* Cloth() const { return Library::Instance().GetClothController(); }

    QtView3D* scene = nullptr;
    PatternEditor* editor = nullptr;
};
std::unique_ptr<SimulatingWindow> g_window;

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

void BM_MenuOpensWhileSimulating(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<SimulatingWindow>();
    ClothController* cloth = g_window->Cloth();
    if (cloth == nullptr || !cloth->IsActive()) {
        state.SkipWithError("no simulating cloth");
        return;
    }
    QMenuBar* bar = g_window->frame->findChild<QMenuBar*>();
    QAction* first = bar != nullptr && !bar->actions().isEmpty() ? bar->actions().front() : nullptr;
    QMenu* menu = first != nullptr ? first->menu() : nullptr;
    if (menu == nullptr) {
        state.SkipWithError("no menu");
        return;
    }
    // The draping start-up ends before anything is measured.
    QElapsedTimer startUp;
    startUp.start();
    while (g_window->scene->IsStartUpRunning() && startUp.elapsed() < 10 * kGiveUpMs)
        RunEventLoop(50);
    RunEventLoop(300);

    const QPointF local(bar->actionGeometry(first).center());
    const QPointF global(bar->mapToGlobal(local));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(0, kLargestClickDelayMs);
    std::vector<double> waits;
    // The solver's share of a frame: the phases of its last step, and the
    // threads the step ran on.
    std::vector<double> steps;
    std::vector<double> teams;
    for (auto _ : state) {
        QEventLoop loop;
        FirstPaint paint(loop);
        menu->installEventFilter(&paint);
        std::chrono::steady_clock::time_point sent;
        const int delayMs = delay(random);
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            sent = std::chrono::steady_clock::now();
            QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        QTimer::singleShot(kGiveUpMs + kLargestClickDelayMs, &loop, &QEventLoop::quit);
        loop.exec();
        user.join();
        menu->removeEventFilter(&paint);
        if (!paint.painted) {
            state.SkipWithError("the menu never showed");
            break;
        }
        const double seconds = std::chrono::duration<double>(paint.at - sent).count();
        state.SetIterationTime(seconds);
        waits.push_back(seconds * 1000.0);
        const std::array<double, 5>& phases = cloth->GetPhaseTimes();
        steps.push_back(std::accumulate(phases.begin(), phases.end(), 0.0) * 1000.0);
        teams.push_back(static_cast<double>(cloth->GetLastTeam()));
        menu->hide();
        RunEventLoop(50);
    }
    state.counters["median_ms"] = Percentile(waits, 0.5);
    state.counters["p90_ms"] = Percentile(waits, 0.9);
    state.counters["p95_ms"] = Percentile(waits, 0.95);
    state.counters["max_ms"] = Percentile(waits, 1.0);
    state.counters["step_ms"] = Percentile(steps, 0.5);
    state.counters["team"] = Percentile(teams, 0.5);
    state.counters["particles"] = static_cast<double>(cloth->GetSimulatedVertexCount());
    state.counters["width"] = g_window->scene->GetViewportWidth();
    state.counters["height"] = g_window->scene->GetViewportHeight();
    state.counters["steps_per_frame"] =
        static_cast<double>(Library::Instance().GetSimulationProperties().GetSubstepCount());
}
BENCHMARK(BM_MenuOpensWhileSimulating)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(25);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window)
            ReleaseBenchGarment(*g_window->scene, *g_window->editor);
        g_window.reset();
    });
}
