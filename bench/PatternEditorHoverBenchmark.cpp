// The pattern window's per-event editor work at garment size (50 patterns of
// 200 outline points): the hover pick under the pointer (PickAt: clear the
// marks, pick, choose the cursor, highlight), and the pair of selection
// snapshots with their comparison that every selecting edit makes.
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "Ingredient/SelectionStatesEqual.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPatternCount = 50;
constexpr int kPointsPerPattern = 200;
constexpr float kPatternRadius = 50.0f;
constexpr float kPatternSpacing = 120.0f;

// A regular polygon of corner points around the centre.
std::vector<vec2> RoundOutline(const vec2& centre)
{
    std::vector<vec2> points;
    for (int i = 0; i < kPointsPerPattern; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kPointsPerPattern);
        points.push_back(centre + vec2(std::cos(a), std::sin(a)) * kPatternRadius);
    }
    return points;
}

// The editor with its garment, hung under the scene root as the window does.
class HoverScene {
public:
    HoverScene()
    {
        m_editor.GetCamera().SetViewportRect(0, 0, 1600, 1000);
        m_editor.GetCamera().SetOrthoWidth(800.0f);
        for (int p = 0; p < kPatternCount; ++p) {
            const vec2 centre(static_cast<float>(p % 10) * kPatternSpacing, static_cast<float>(p / 10) * kPatternSpacing);
            auto* pattern = new Pattern(RoundOutline(centre));
            m_editor.AddChild(pattern);
            m_editor.GetPatterns().push_back(pattern);
            // Every other pattern half selected, for the snapshots.
            if (p % 2 == 0) {
                for (int i = 0; i < kPointsPerPattern / 2; ++i)
                    pattern->GetPoints()[static_cast<size_t>(i)]->m_Selected = true;
            }
        }
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
    }
    ~HoverScene()
    {
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        for (Pattern* pattern : m_editor.GetPatterns()) {
            m_editor.RemoveChild(pattern);
            delete pattern;
        }
        m_editor.GetPatterns().clear();
    }
    HoverScene(const HoverScene&) = delete;
    HoverScene& operator=(const HoverScene&) = delete;

    PatternEditor m_editor;
};

void BM_HoverPick(benchmark::State& state)
{
    HoverScene scene;
    // On an outline point of the last pattern (the first asked), between
    // patterns, and inside one.
    const std::vector<vec2> pointers = {vec2(9 * kPatternSpacing + kPatternRadius, 4 * kPatternSpacing),
                                        vec2(kPatternSpacing / 2, kPatternSpacing / 2), vec2(0, 0)};
    size_t i = 0;
    for (auto _ : state) {
        int32_t cursor = 0;
        scene.m_editor.PickAt(pointers[i % pointers.size()], cursor, false);
        benchmark::DoNotOptimize(cursor);
        ++i;
    }
}
BENCHMARK(BM_HoverPick)->Unit(benchmark::kMicrosecond);

void BM_SelectionSnapshot(benchmark::State& state)
{
    HoverScene scene;
    Library& library = Library::Instance();
    for (auto _ : state) {
        std::vector<ElementSelectionState> before;
        library.CollectSelectionStates(before);
        std::vector<ElementSelectionState> after;
        library.CollectSelectionStates(after);
        bool equal = SelectionStatesEqual(before, after);
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(BM_SelectionSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
