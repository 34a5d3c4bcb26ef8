// The pattern page and the shape page in the shown main window: one refresh
// over 1, 10 and 100 selected patterns whose outlines have 10, 1,000 and
// 5,000 selected lines in all (target under 16 ms at 100 patterns and 5,000
// lines). Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchPieceWindow.h"
#include "BenchWindowMain.h"
#include "PropertyPage/PatternPropertyWidget.h"
#include "PropertyPage/ShapePropertyWidget.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

#include <QApplication>
#include <QStackedLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kShapePageIndex = 2;

struct PatternPageWindow : BenchPieceWindow {
    // count pieces, round outlines of as many points as share the lines
    // between them, and that many of their lines selected; every other
    // piece differs in its values, so the rows show the mixed state.
    bool Make(int count, int selectedLines)
    {
        if (!StartGarment())
            return false;
        window->RebuildFabricList();
        Library::Instance().UnselectAll();
        selection.clear();
        const int points = std::max(4, (selectedLines + count - 1) / count);
        int left = selectedLines;
        for (int i = 0; i < count; ++i) {
            Pattern* piece = AddRoundPiece(i, points);
            piece->SetLayer(i % 2);
            piece->SetMeshResolution(i % 2 == 0 ? 10.0f : 20.0f);
            for (Line* line : piece->GetLines()) {
                line->m_Selected = left > 0;
                left -= line->m_Selected ? 1 : 0;
            }
            piece->SetSelectedLinesElastic(i % 2 == 0);
            piece->Select();
            selection.push_back(piece);
        }
        return true;
    }

    std::vector<Element*> selection;
};
std::unique_ptr<PatternPageWindow> g_patternWindow;

PatternPageWindow* Window(benchmark::State& state)
{
    if (!g_patternWindow)
        g_patternWindow = std::make_unique<PatternPageWindow>();
    if (!g_patternWindow->Make(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the main window has no 2D window");
        return nullptr;
    }
    return g_patternWindow.get();
}

void BM_PatternPageRefresh(benchmark::State& state)
{
    PatternPageWindow* window = Window(state);
    if (window == nullptr)
        return;
    // As a pick in the 2D window shows the page.
    window->window->ChangePropertyWidget(window->selection, false);
    QApplication::processEvents();
    auto* page = qobject_cast<PatternPropertyWidget*>(window->window->GetPropertyStack()->currentWidget());
    if (page == nullptr) {
        state.SkipWithError("the pattern page was not chosen");
        return;
    }
    for (auto _ : state)
        page->UpdateFromSelection(window->selection);
    QApplication::processEvents();
}

void BM_ShapePageRefresh(benchmark::State& state)
{
    PatternPageWindow* window = Window(state);
    if (window == nullptr)
        return;
    // No selection chooses the shape page: it is shown where it stands.
    QStackedLayout* stack = window->window->GetPropertyStack();
    auto* page = qobject_cast<ShapePropertyWidget*>(stack->widget(kShapePageIndex));
    if (page == nullptr) {
        state.SkipWithError("the shape page is missing");
        return;
    }
    stack->setCurrentIndex(kShapePageIndex);
    page->UpdateFromSelection(window->selection);
    QApplication::processEvents();
    for (auto _ : state)
        page->UpdateFromSelection(window->selection);
    QApplication::processEvents();
}

BENCHMARK(BM_PatternPageRefresh)
    ->ArgNames({"patterns", "lines"})
    ->ArgsProduct({{1, 10, 100}, {10, 1000, 5000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapePageRefresh)
    ->ArgNames({"patterns", "lines"})
    ->ArgsProduct({{1, 10, 100}, {10, 1000, 5000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_patternWindow.reset(); });
}
