// The simulation settings page in the shown main window: one refresh of
// its 21 rows, and one edit from the field to its undo record (target
// under 2 ms each). Also the mixed test of a bound editor over 1,000
// objects, reported. Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "PropertyGrid/TRSubPropertyItemT.h"
#include "PropertyPage/SimulationPropertyWidget.h"
#include "TRWidget/TRDoubleSpinbox.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QStackedLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// One shown main window with the simulation page chosen; made on the first
// run and kept, since the benchmark library runs each function more than once.
struct PageWindow : BenchMainWindow {
    PageWindow()
    {
        window->ChangePropertyWidget({&Library::Instance().GetSimulationProperties()}, false);
        page = qobject_cast<SimulationPropertyWidget*>(window->GetPropertyStack()->currentWidget());
        QApplication::processEvents();
    }
    TRDoubleSpinbox* Field(const QString& caption) const
    {
        for (TRDoubleSpinbox* field : page->findChildren<TRDoubleSpinbox*>()) {
            if (field->label->text() == caption)
                return field;
        }
        return nullptr;
    }

    SimulationPropertyWidget* page = nullptr;
};
std::unique_ptr<PageWindow> g_window;

PageWindow* Window(benchmark::State& state)
{
    if (!g_window)
        g_window = std::make_unique<PageWindow>();
    if (g_window->page == nullptr) {
        state.SkipWithError("the simulation page was not chosen");
        return nullptr;
    }
    return g_window.get();
}

void BM_SimulationPageRefresh(benchmark::State& state)
{
    PageWindow* window = Window(state);
    if (window == nullptr)
        return;
    const std::vector<Element*> selection{&Library::Instance().GetSimulationProperties()};
    for (auto _ : state)
        window->page->UpdateFromSelection(selection);
    QApplication::processEvents();
}
BENCHMARK(BM_SimulationPageRefresh)->Unit(benchmark::kMicrosecond);

// A value committed in "Air Damping": written to the settings, one record
// pushed, both views asked to redraw.
void BM_SimulationPageEditToRecord(benchmark::State& state)
{
    PageWindow* window = Window(state);
    if (window == nullptr)
        return;
    TRDoubleSpinbox* damping = window->Field(QStringLiteral("Air Damping"));
    if (damping == nullptr) {
        state.SkipWithError("no \"Air Damping\" row");
        return;
    }
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    const size_t recordsBefore = editor->GetUndoStack().size();
    double value = 1.0;
    for (auto _ : state) {
        value = value == 1.0 ? 1.5 : 1.0;
        damping->doubleSpinBox->setValue(value);
    }
    state.counters["records"] = static_cast<double>(editor->GetUndoStack().size() - recordsBefore);
    QApplication::processEvents();
}
BENCHMARK(BM_SimulationPageEditToRecord)->Unit(benchmark::kMicrosecond);

// 1,000 settings objects with one value: the whole list is read.
void BM_IsMixedOver1000Objects(benchmark::State& state)
{
    std::vector<std::unique_ptr<SimulationProperties>> objects;
    std::vector<Element*> list;
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(std::make_unique<SimulationProperties>());
        list.push_back(objects.back().get());
    }
    TRSubPropertyItemT editor;
    editor.SetObjects(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.IsMixed<SimulationProperties, float>(&SimulationProperties::GetAirDamping));
}
BENCHMARK(BM_IsMixedOver1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
