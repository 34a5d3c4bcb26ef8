// One repaint of the pattern window with 40 patterns of 200 outline points
// each and their line-length labels on. Run under an X server (xvfb-run)
// for a GL context; the labels need the label font beside the program.
#include "BenchGLContext.h"
#include "HeapPad.h"

#include "Ingredient/Library/Library.h"
#include "Avatar/Pan.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 900;
constexpr int kPatternCount = 40;
constexpr int kPointsPerPattern = 200;

// A wavy closed outline of kPointsPerPattern corners round (cx, cy).
std::vector<vec2> WavyOutline(float cx, float cy)
{
    std::vector<vec2> points;
    for (int i = 0; i < kPointsPerPattern; ++i) {
        const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kPointsPerPattern;
        const float r = 80.0f + 6.0f * std::sin(8.0f * t);
        points.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return points;
}

// The benchmark scene: 40 patterns in an editor zoomed to show them all,
// line lengths on.
class PatternWindowScene {
public:
    PatternWindowScene()
    {
        editor.SetShowLineLength(true);
        for (int i = 0; i < kPatternCount; ++i) {
            const float x = 200.0f * static_cast<float>(i % 8);
            const float y = 200.0f * static_cast<float>(i / 8);
            m_Patterns.push_back(std::make_unique<Pattern>(WavyOutline(x, y)));
            m_Patterns.back()->UpdateGeometry(true);
            editor.AddChild(m_Patterns.back().get());
            editor.GetPatterns().push_back(m_Patterns.back().get());
        }
        editor.ZoomToAllPatterns();
    }
    ~PatternWindowScene()
    {
        editor.GetPatterns().clear();
        for (auto& pattern : m_Patterns)
            editor.RemoveChild(pattern.get());
    }
    PatternWindowScene(const PatternWindowScene&) = delete;
    PatternWindowScene& operator=(const PatternWindowScene&) = delete;

    PatternEditor editor;

private:
    std::vector<std::unique_ptr<Pattern>> m_Patterns;
};

bool ReadyToDraw(benchmark::State& state)
{
    if (!BenchGLContext::Ready(kWindowWidth, kWindowHeight)) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return false;
    }
    // Once for the process, as the window does at its first paint.
    static const bool graphicsReady = [] {
        Library::Instance().InitializeGraphics();
        Library::Instance().SetRenderEnabled(true);
        return true;
    }();
    return graphicsReady;
}

// Repaints of a still window, as after an expose or a hover, or while the
// view pans a pixel each time: then every label lands on other pixels, so
// nothing drawn before can be kept.
void Repaint(benchmark::State& state, bool panning)
{
    PatternWindowScene scene;
    int step = 0;
    for (auto _ : state) {
        if (panning) {
            const float pixel = (step++ % 2 == 0) ? 1.0f : -1.0f;
            scene.editor.GetCamera().Pan(kWindowWidth, kWindowHeight, vec2(pixel, 0.0f));
        }
        scene.editor.Draw(kWindowWidth, kWindowHeight);
        glFinish();
    }
}

void BM_DrawPatternWindow(benchmark::State& state)
{
    if (!ReadyToDraw(state))
        return;
    Repaint(state, false);
    state.counters["labels"] = Library::Instance().GetText10() != nullptr ? 1 : 0;
}
BENCHMARK(BM_DrawPatternWindow)->Unit(benchmark::kMillisecond);

void BM_DrawPatternWindowPanning(benchmark::State& state)
{
    if (!ReadyToDraw(state))
        return;
    Repaint(state, true);
}
BENCHMARK(BM_DrawPatternWindowPanning)->Unit(benchmark::kMillisecond);

// Both repaints with the C library's heap padding given in bytes (0: the
// library's default); one padding per process (HeapPad.h).
void BM_DrawPatternWindowHeapPad(benchmark::State& state)
{
    if (!HeapPad::Apply(state, state.range(0)) || !ReadyToDraw(state))
        return;
    Repaint(state, state.range(1) != 0);
}
BENCHMARK(BM_DrawPatternWindowHeapPad)
    ->ArgNames({"pad", "panning"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({8 << 20, 0})
    ->Args({8 << 20, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
