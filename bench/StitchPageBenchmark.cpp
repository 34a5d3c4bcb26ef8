// The topstitch page in the shown main window with the stitch tools on:
// one refresh over 1, 50 and 500 selected outline topstitches, with the
// general and with the silk size lists (target under 16 ms at 50). Run
// under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "PropertyPage/StitchPropertyWidget.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/StitchOptionTables.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include <QApplication>
#include <QStackedLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kStitchSwitch = 22;

// The stitch page is built only with its switch on, before the window is.
struct StitchSwitchOn {
    StitchSwitchOn() { TandrelLoom::SwitchedOnForTests() = {kStitchSwitch}; }
};

// One shown main window and a piece whose outline carries the stitches;
// made on the first run and kept.
struct StitchPageWindow : StitchSwitchOn, BenchMainWindow {
    StitchPageWindow()
        : piece(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 80), vec2(0, 80)})
    {
        TandrelLoom::SwitchedOnForTests().clear();
        Library::Instance().LoadStitchPresets();
    }
    ~StitchPageWindow() { window->ChangePropertyWidget({}, false); }

    // The page over count stitches, shown as a pick shows it.
    StitchPropertyWidget* Show(size_t count, bool silk)
    {
        const OuterLineStitchShape2D source;
        while (stitches.size() < count)
            stitches.push_back(std::make_unique<OuterLineStitchShape2D>(&piece, source, false));
        selection.clear();
        for (size_t i = 0; i < count; ++i) {
            stitches[i]->SetThreadIndex(silk ? StitchOptionTables::kThreadSilk : 0);
            // Every other one differs, so the rows show the mixed state.
            stitches[i]->m_Thickness = i % 2 == 0 ? 0.3f : 0.6f;
            selection.push_back(stitches[i].get());
        }
        window->ChangePropertyWidget(selection, false);
        QApplication::processEvents();
        return qobject_cast<StitchPropertyWidget*>(window->GetPropertyStack()->currentWidget());
    }

    Pattern piece;
    std::vector<std::unique_ptr<OuterLineStitchShape2D>> stitches;
    std::vector<Element*> selection;
};
std::unique_ptr<StitchPageWindow> g_stitchWindow;

void BM_StitchPageRefresh(benchmark::State& state)
{
    if (!g_stitchWindow)
        g_stitchWindow = std::make_unique<StitchPageWindow>();
    StitchPropertyWidget* page = g_stitchWindow->Show(size_t(state.range(0)), state.range(1) != 0);
    if (page == nullptr) {
        state.SkipWithError("the stitch page was not chosen");
        return;
    }
    const std::vector<Element*> selection = g_stitchWindow->selection;
    for (auto _ : state)
        page->UpdateFromSelection(selection);
    QApplication::processEvents();
}
BENCHMARK(BM_StitchPageRefresh)
    ->ArgNames({"stitches", "silk"})
    ->ArgsProduct({{1, 50, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_stitchWindow.reset(); });
}
