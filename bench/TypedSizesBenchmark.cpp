// The typed sizes of the 2D tools in the shown main window, from a keystroke
// to the repainted pattern window: the transform dialog's percentage with
// 200 patterns selected, and the split of a 5 m line into segments just over
// the shortest the editor takes (0.56 and 0.57 mm, some 8900 pieces; 0.55 mm
// itself puts the first split point within the end tolerance and is refused).
// Target under 50 ms per keystroke. Run under an X server
// (xvfb-run).
#include <GL/glew.h>

#include "BenchAppSettings.h"
#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "Dialog/DialogEditScale.h"
#include "Dialog/DialogSetLineLength.h"
#include "ViewHost/QtView2D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"

#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/EditorGarment.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace Tandrel;

namespace {

constexpr int kSelectedPatterns = 200;
constexpr float kSplitLineLength = 5000.0f;
// The transform box's first handle is a corner: both axes, locked.
constexpr int32_t kCornerHandleIndex = 0;

struct ShownMainWindow : BenchMainWindow {
    ShownMainWindow()
    {
        // The pieces stay in 2D: the benchmark times the pattern window.
        Editor()->SetSyncOn(false);
    }
    PatternEditor* Editor() const { return window->GetView2DWidget()->GetScene()->GetEditor(); }
    // What the user sees after the keystroke: the pattern window painted.
    void Repaint() const { window->GetView2DWidget()->repaint(); }
    void Clear() const
    {
        Editor()->StartOverOperation();
        Editor()->ClearAll();
        Test::ReleaseEditorRecords(*Editor());
    }
};
std::unique_ptr<ShownMainWindow> g_window;

ShownMainWindow& Window()
{
    if (!g_window)
        g_window = std::make_unique<ShownMainWindow>();
    return *g_window;
}

void ReportPerKeystroke(benchmark::State& state, double totalMs, int64_t keystrokes)
{
    state.counters["ms_per_keystroke"] = keystrokes > 0 ? totalMs / static_cast<double>(keystrokes) : 0.0;
    state.SetItemsProcessed(keystrokes);
}

void BM_TransformPercentKeystroke200Patterns(benchmark::State& state)
{
    ShownMainWindow& shown = Window();
    PatternEditor* editor = shown.Editor();
    shown.Clear();
    // Twenty by ten squares of 100 mm, 20 mm apart.
    for (int i = 0; i < kSelectedPatterns; ++i) {
        const float x = static_cast<float>(i % 20) * 120.0f;
        const float y = static_cast<float>(i / 20) * 120.0f;
        editor->CreateDrawnPattern({vec2(x, y), vec2(x + 100, y), vec2(x + 100, y + 100), vec2(x, y + 100)},
                                   {0, 0, 0, 0});
    }
    editor->SetEditMode(PatternEditor::ModeTransformShape);
    Library::Instance().UnselectAll();
    for (Pattern* pattern : editor->CollectPatterns())
        pattern->Select();
    editor->SetPickedHandle(kCornerHandleIndex);
    const float percent[] = {100.0f, 100.0f};
    const float dimensions[] = {2380.0f, 1180.0f};
    {
        DialogEditScale dialog(shown.window->GetPatternDock(), editor, percent, dimensions, false);
        dialog.show();
        QApplication::processEvents();
        const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_1, Qt::Key_5};
        int64_t keystrokes = 0;
        double totalMs = 0.0;
        for (auto _ : state) {
            // A new value typed over the selected one, each keystroke previewed.
            dialog.per_Width->selectAll();
            const int first = (keystrokes / 2) % 2 == 0 ? 0 : 2;
            for (int k = 0; k < 2; ++k) {
                const auto start = std::chrono::steady_clock::now();
                QTest::keyClick(dialog.per_Width, digits[first + k]);
                shown.Repaint();
                totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                ++keystrokes;
            }
        }
        ReportPerKeystroke(state, totalMs, keystrokes);
    }
    shown.Clear();
}
BENCHMARK(BM_TransformPercentKeystroke200Patterns)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SplitFiveMetreLineIntoHalfMillimetreSegments(benchmark::State& state)
{
    ShownMainWindow& shown = Window();
    PatternEditor* editor = shown.Editor();
    shown.Clear();
    editor->CreateDrawnPattern(
        {vec2(0, 0), vec2(kSplitLineLength, 0), vec2(kSplitLineLength, 1000), vec2(0, 1000)}, {0, 0, 0, 0});
    // The tool first: choosing it starts any operation over.
    editor->SetEditMode(PatternEditor::ModeAddPoint);
    Pattern* piece = editor->CollectPatterns().at(0);
    mat3 world;
    piece->GetWorldMatrix(world);
    for (Line* line : piece->GetLines()) {
        vec2 middle;
        line->Evaluate(middle, 0.5f);
        if (std::fabs(world.TransformPoint2D(middle).y) < 1e-3f)
            piece->SetPickedLine(line);
    }
    editor->SetPickedShape(piece);
    {
        DialogSetLineLength dialog(shown.window->GetPatternDock(), editor, kSplitLineLength / 2,
                                   kSplitLineLength / 2);
        dialog.show();
        dialog.radioSplitLength->click();
        QApplication::processEvents();
        int64_t keystrokes = 0;
        double totalMs = 0.0;
        for (auto _ : state) {
            // The last digit typed anew: 0.56 and 0.57 mm by turns.
            const double segment = keystrokes % 2 == 0 ? 0.56 : 0.57;
            const auto start = std::chrono::steady_clock::now();
            dialog.lengthOfLine_SpinBox->setValue(segment);
            shown.Repaint();
            totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ++keystrokes;
        }
        state.counters["pieces"] = static_cast<double>(piece->GetSplitPositions().size() + 1);
        ReportPerKeystroke(state, totalMs, keystrokes);
    }
    shown.Clear();
}
BENCHMARK(BM_SplitFiveMetreLineIntoHalfMillimetreSegments)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        if (g_window)
            g_window->Clear();
        g_window.reset();
    });
}
