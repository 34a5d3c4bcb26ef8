// The main window's per-tick action refresh (the tool-bar refresh and the 3D
// overlay icons) with a garment loaded: mean and 99th percentile, target
// under 1 ms each, and the style re-polishes of the title bar's mode
// buttons at rest (target 0). Also the shortcut search over a store of 360
// empty shortcuts. Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchAppSettings.h"
#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "ViewHost/QtView2D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"

#include "Common/ProductInfo.h"
#include "Support/EditorGarment.h"
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

class StyleChangeCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
    int64_t count = 0;
};

// One shown main window with a garment synchronised into a cloth; made on
// the first run and kept, since the benchmark library runs the function
// more than once and the document's cloth belongs to the first window.
struct GarmentMainWindow : BenchMainWindow {
    GarmentMainWindow()
    {
        PatternEditor* editor = window->GetView2DWidget()->GetScene()->GetEditor();
        editor->CreateDrawnPattern({vec2(-520, 0), vec2(-20, 0), vec2(-20, 500), vec2(-520, 500)}, {0, 0, 0, 0});
        editor->CreateDrawnPattern({vec2(20, 0), vec2(520, 0), vec2(520, 500), vec2(20, 500)}, {0, 0, 0, 0});
        Library::Instance().Synchronize(true, false);
        window->UpdateToolBar();
        window->Update3DIcon();
        QApplication::processEvents();
    }
};
std::unique_ptr<GarmentMainWindow> g_window;

void BM_ToolBarRefreshPerTick(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<GarmentMainWindow>();
    TandrelLoom* window = g_window->window;
    TitleFrame* frame = g_window->frame.get();
    if (!Library::Instance().GetClothController()) {
        state.SkipWithError("no cloth");
        return;
    }

    StyleChangeCounter polishes;
    for (const char* name : {"SimulationButton", "AnimationButton"}) {
        if (auto* button = frame->findChild<QToolButton*>(QLatin1String(name)))
            button->installEventFilter(&polishes);
    }
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->UpdateToolBar();
        window->Update3DIcon();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    QApplication::processEvents();
    std::sort(micros.begin(), micros.end());
    double sum = 0.0;
    for (double value : micros)
        sum += value;
    state.counters["mean_us"] = micros.empty() ? 0.0 : sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros.empty() ? 0.0 : micros[micros.size() * 99 / 100];
    state.counters["repolishes"] = static_cast<double>(polishes.count);
    for (const char* name : {"SimulationButton", "AnimationButton"}) {
        if (auto* button = frame->findChild<QToolButton*>(QLatin1String(name)))
            button->removeEventFilter(&polishes);
    }
}
BENCHMARK(BM_ToolBarRefreshPerTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ShortcutInUseOver360EmptyShortcuts(benchmark::State& state)
{
    BenchPrivateSettings settings;
    {
        QSettings store(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("preference"));
        // Twelve menus of thirty actions, each with its empty shortcut and a check mark.
        for (int menu = 0; menu < 12; ++menu) {
            for (int action = 0; action < 30; ++action) {
                const QString name = QStringLiteral("menu%1/shortcuts/action%2").arg(menu).arg(action);
                store.setValue(name, QString());
                store.setValue(QStringLiteral("menu%1/check/action%2").arg(menu).arg(action), 0);
            }
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TandrelLoom::IsShortcutInUse(QStringLiteral("Ctrl+Shift+F12")));
}
BENCHMARK(BM_ShortcutInUseOver360EmptyShortcuts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window) {
            // The garment and its cloth go before the window that drew them.
            Library& library = Library::Instance();
            PatternEditor* editor = g_window->window->GetView2DWidget()->GetScene()->GetEditor();
            Test::ReleaseEditorRecords(*editor);
            library.RemoveController(library.GetClothController());
            Test::DeleteEditorGarment(*editor);
        }
        g_window.reset();
    });
}
