// The object browser's fabric list in the shown main window: one rebuild of
// the rows over 10, 100 and 500 fabrics, and one plain click on a row with
// 50 patterns of 200 points in the 2D window (target under 50 ms at 500
// fabrics). Each step includes the events it leaves for Qt (rows deleted,
// layouts, paints). Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchPieceWindow.h"
#include "BenchWindowMain.h"
#include "Dialog/FabricItemWidget.h"
#include "Dialog/FabricListWidget.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/Pattern.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPatterns = 50;
constexpr int kPatternPoints = 200;
constexpr int kWarmUpClicks = 4;

// Fabrics added to a new garment as the list's ADD adds them, and the
// pieces spread over them.
struct FabricListWindow : BenchPieceWindow {
    // count listed fabrics as rows, the new garment's own first.
    bool Make(int count, bool withPieces)
    {
        if (!StartGarment())
            return false;
        Library& library = Library::Instance();
        std::vector<Fabric*> added;
        for (int i = 1; i < count; ++i)
            added.push_back(new Fabric(QStringLiteral("Fabric %1").arg(i)));
        library.AddFabrics(added);
        library.UnselectAll();
        made.clear();
        for (Fabric* fabric : library.GetFabricList())
            made.push_back(fabric);
        for (int i = 0; withPieces && i < kPatterns; ++i)
            AddRoundPiece(i, kPatternPoints)->SetFabric(made[size_t(i) % made.size()]);
        window->RebuildFabricList();
        QApplication::processEvents();
        return window->GetFabricList() != nullptr && window->GetFabricList()->GetRowCount() == count;
    }

    std::vector<Fabric*> made;
};
std::unique_ptr<FabricListWindow> g_fabricWindow;

FabricListWindow* Window(benchmark::State& state, bool withPieces)
{
    if (!g_fabricWindow)
        g_fabricWindow = std::make_unique<FabricListWindow>();
    if (!g_fabricWindow->Make(int(state.range(0)), withPieces)) {
        state.SkipWithError("the fabric list did not show the fabrics");
        return nullptr;
    }
    return g_fabricWindow.get();
}

void BM_FabricListRebuild(benchmark::State& state)
{
    FabricListWindow* window = Window(state, false);
    if (window == nullptr)
        return;
    FabricListWidget* list = window->window->GetFabricList();
    for (auto _ : state) {
        list->Rebuild();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FabricListRebuild)->ArgName("fabrics")->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_FabricRowClick(benchmark::State& state)
{
    FabricListWindow* window = Window(state, true);
    if (window == nullptr)
        return;
    FabricListWidget* list = window->window->GetFabricList();
    // Two rows in turn, so that every click changes the selection.
    int row = 0;
    const auto click = [list, &row] {
        row = 1 - row;
        QTest::mouseClick(list->GetRow(row), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QApplication::processEvents();
    };
    // The first clicks after the list is built also lay out and polish the
    // pages they show for the first time; a designer's clicks come later.
    for (int i = 0; i < kWarmUpClicks; ++i)
        click();
    for (auto _ : state)
        click();
    if (!window->made[size_t(row)]->IsSelected())
        state.SkipWithError("the click did not select the row's fabric");
}
BENCHMARK(BM_FabricRowClick)->ArgName("fabrics")->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_fabricWindow.reset(); });
}
