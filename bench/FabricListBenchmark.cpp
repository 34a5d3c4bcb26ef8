// The object browser's fabric list in the shown main window: one rebuild of
// the rows over 10, 100 and 500 fabrics, and one plain click on a row with
// 50 patterns of 200 points in the 2D window (target under 50 ms at 500
// fabrics). Each step includes the events it leaves for Qt (rows deleted,
// layouts, paints). Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "Dialog/FabricItemWidget.h"
#include "Dialog/FabricListWidget.h"

#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/Pattern.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPatterns = 50;
constexpr int kPatternPoints = 200;
constexpr float kPieceRadius = 100.0f;
constexpr float kPieceSpacing = 250.0f;

// One shown main window; its fabrics and pieces are those of the last run,
// added to a new garment as the list's ADD adds fabrics.
struct FabricListWindow : BenchMainWindow {
    ~FabricListWindow()
    {
        window->ChangePropertyWidget({}, false);
        if (PatternEditor* editor = Editor())
            editor->ClearAll();
    }

    PatternEditor* Editor() const
    {
        View2DBase* view = window->GetView2D();
        return view != nullptr ? view->m_Editor : nullptr;
    }

    // count listed fabrics as rows (the new garment's own first), and the
    // pieces spread over them.
    bool Make(int count, bool withPieces)
    {
        PatternEditor* editor = Editor();
        if (editor == nullptr)
            return false;
        window->ChangePropertyWidget({}, false);
        editor->ClearAll();
        Library& library = Library::Instance();
        std::vector<Fabric*> added;
        for (int i = 1; i < count; ++i)
            added.push_back(new Fabric(QStringLiteral("Fabric %1").arg(i)));
        library.AddFabrics(added);
        library.UnselectAll();
        made.clear();
        for (Fabric* fabric : library.GetFabricList())
            made.push_back(fabric);
        for (int i = 0; withPieces && i < kPatterns; ++i) {
            std::vector<vec2> outline;
            const vec2 centre(float(i % 10) * kPieceSpacing, float(i / 10) * kPieceSpacing);
            for (int p = 0; p < kPatternPoints; ++p) {
                const float angle = 2.0f * std::numbers::pi_v<float> * float(p) / float(kPatternPoints);
                outline.push_back(centre + vec2(std::cos(angle), std::sin(angle)) * kPieceRadius);
            }
            auto* piece = new Pattern(outline);
            editor->GetPatterns().AddPattern(piece, editor);
            editor->m_RetiredPatterns.push_back(piece);
            piece->SetFabric(made[size_t(i) % made.size()]);
        }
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
    for (auto _ : state) {
        row = 1 - row;
        QTest::mouseClick(list->GetRow(row), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QApplication::processEvents();
    }
    if (!window->made[size_t(row)]->IsSelected())
        state.SkipWithError("the click did not select the row's fabric");
}
BENCHMARK(BM_FabricRowClick)->ArgName("fabrics")->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_fabricWindow.reset(); });
}
