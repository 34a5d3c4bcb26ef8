// Snapping in the pattern window against a large target outline (2k and 20k
// edges): the snap offset of a moving outline alone, and one whole drag step
// of a pattern with snapping on (preview moved, moving edges collected, the
// offset with its refinement, preview moved again).
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Tandrel;

namespace {

constexpr float kTargetRadius = 400.0f;
constexpr float kMovingRadius = 50.0f;
constexpr int kMovingPoints = 100;

std::vector<vec2> RoundOutline(const vec2& centre, float radius, int count)
{
    std::vector<vec2> points;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        points.push_back(centre + vec2(std::cos(a), std::sin(a)) * radius);
    }
    return points;
}

// A target piece of that many outline edges and a small round piece just
// outside its right side, in an editor under the scene root.
class SnapScene {
public:
    explicit SnapScene(int targetEdges)
    {
        m_editor.GetCamera().SetViewportRect(0, 0, 1600, 1000);
        m_editor.GetCamera().SetOrthoWidth(800.0f);
        m_target = new Pattern(RoundOutline(vec2(0, 0), kTargetRadius, targetEdges));
        const vec2 movingCentre(kTargetRadius + kMovingRadius + 3.0f, 0.0f);
        m_moving = new Pattern(RoundOutline(movingCentre, kMovingRadius, kMovingPoints));
        for (Pattern* pattern : {m_target, m_moving}) {
            pattern->UpdateGeometry(true);
            m_editor.AddChild(pattern);
            m_editor.GetPatterns().push_back(pattern);
        }
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        m_editor.SetSnappingActive(true);
        m_editor.BuildSnapTarget(m_target, true);
    }
    ~SnapScene()
    {
        m_editor.StartOverOperation();
        Library::Instance().UnselectAll();
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        for (Pattern* pattern : m_editor.GetPatterns()) {
            m_editor.RemoveChild(pattern);
            delete pattern;
        }
        m_editor.GetPatterns().clear();
    }
    SnapScene(const SnapScene&) = delete;
    SnapScene& operator=(const SnapScene&) = delete;

    PatternEditor m_editor;
    Pattern* m_target = nullptr;
    Pattern* m_moving = nullptr;
};

void BM_ComputeSnapOffset(benchmark::State& state)
{
    SnapScene scene(static_cast<int>(state.range(0)));
    int32_t edgeIndex = 0;
    scene.m_moving->CollectOutlineEdges(scene.m_editor.GetSnapMovingEdges(), true, edgeIndex);
    for (LineEdge& edge : scene.m_editor.GetSnapMovingEdges())
        edge.m_Kind = 4;
    for (auto _ : state) {
        vec2 offset;
        scene.m_editor.ComputeSnapOffset(offset, 0, 0, vec2(), true);
        benchmark::DoNotOptimize(offset);
    }
    state.counters["moving_edges"] = static_cast<double>(scene.m_editor.GetSnapMovingEdges().size());
}
BENCHMARK(BM_ComputeSnapOffset)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_DragStep(benchmark::State& state)
{
    SnapScene scene(static_cast<int>(state.range(0)));
    PatternEditor& editor = scene.m_editor;
    Library& library = Library::Instance();
    library.SetCurrentModifierKeys(0);
    library.SetCurrentMouseButtons(1);
    scene.m_moving->ApplyPickSelection(false, false);
    editor.SetPickedShape(scene.m_moving);
    editor.ResumeDragAt(vec2(kTargetRadius + kMovingRadius + 3.0f, 0));
    editor.RefreshPatterns();
    // The grid the press would have built over the target piece.
    editor.BuildSnapTarget(scene.m_target, true);
    float x = 0.0f;
    for (auto _ : state) {
        // Back and forth over the target's outline, snapping on the way.
        x = x > 4.0f ? 0.0f : x + 0.25f;
        int32_t cursor = 0;
        const vec2 pointer = editor.GetPressPosition() - vec2(x, 0.0f);
        benchmark::DoNotOptimize(editor.OnMouseMove(500, pointer, vec2(-0.25f, 0.0f), true, cursor));
    }
    library.SetCurrentMouseButtons(0);
}
BENCHMARK(BM_DragStep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
