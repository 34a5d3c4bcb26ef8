// The preferences' passes over every menu action of the main window (about
// 300) with a populated store: "Restore the Default Shorcut Keys" with every
// row to restore, and the start-up pass that applies the stored shortcuts
// and check marks. Target under 200 ms each. Run under an X server
// (xvfb-run).
#include <GL/glew.h>

#include "BenchAppSettings.h"
#include "BenchWindowMain.h"
#include "Dialog/DialogPreference.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One main window on a store of the run's own, its preferences applied once
// so that the store holds every menu's shortcuts and check marks.
struct PreferenceWindow {
    PreferenceWindow()
    {
        frame = std::make_unique<TitleFrame>();
        window = new TandrelLoom(nullptr, frame.get(), &quit, QString());
        frame->m_pContentFrame->setLayout(new QVBoxLayout);
        frame->m_pContentFrame->layout()->addWidget(window);
        window->ReloadPreferences();
        QApplication::processEvents();
    }
    BenchPrivateSettings settings;
    BenchNoQuit quit;
    std::unique_ptr<TitleFrame> frame;
    TandrelLoom* window = nullptr;
};
std::unique_ptr<PreferenceWindow> g_window;

PreferenceWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<PreferenceWindow>();
    return *g_window;
}

void BM_RestoreDefaultShortcutKeys(benchmark::State& state)
{
    TandrelLoom* window = Window().window;
    DialogPreference dialog(window);
    const QList<QTreeWidgetItem*> rows = dialog.CollectLeafRows();
    for (auto _ : state) {
        // Every row shows another key, so that each one is restored and stored.
        state.PauseTiming();
        dialog.Shortcut->blockSignals(true);
        for (QTreeWidgetItem* row : rows)
            row->setText(1, QStringLiteral("F35"));
        dialog.Shortcut->blockSignals(false);
        state.ResumeTiming();
        dialog.OnSetDefaultShortcutKey();
    }
    state.counters["actions"] = static_cast<double>(window->CollectChildActions().size());
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_RestoreDefaultShortcutKeys)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartUpPreferencePass(benchmark::State& state)
{
    TandrelLoom* window = Window().window;
    for (auto _ : state)
        window->ReloadPreferences();
    state.counters["actions"] = static_cast<double>(window->CollectChildActions().size());
}
BENCHMARK(BM_StartUpPreferencePass)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
