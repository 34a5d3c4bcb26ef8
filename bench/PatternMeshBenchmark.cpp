// The particle mesh of one pattern piece: outline preparation, validation
// and triangulation at the particle distance, reported as triangles per
// second. Strips whose width follows the distance keep the triangle count
// proportional to the boundary point count, so the cost per triangle shows
// whether meshing stays linear.
#include "Ingredient/ElementType.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SegmentSetList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// A piece under a pattern-editor node, prepared for meshing at its distance.
class MeshScene {
public:
    MeshScene(float width, float height, float distance)
    {
        m_Root.SetType(kElementTypePatternEditor);
        m_Pattern = std::make_unique<Pattern>();
        m_Pattern->InitFromPositions({vec2(0, 0), vec2(width, 0), vec2(width, height), vec2(0, height)}, nullptr,
                                     true, false);
        m_Pattern->SetType(kElementTypePattern);
        m_Root.AddChild(m_Pattern.get());
        m_Pattern->SetMeshResolution(distance);
    }
    MeshScene(const MeshScene&) = delete;
    MeshScene& operator=(const MeshScene&) = delete;
    ~MeshScene() { m_Root.RemoveChild(m_Pattern.get()); }

    // Validation, segments with their division counts, boundary points, mesh;
    // the seconds of each stage are added up.
    bool Mesh()
    {
        Pattern& pattern = *m_Pattern;
        auto last = std::chrono::steady_clock::now();
        const auto lap = [&last](double& seconds) {
            const auto now = std::chrono::steady_clock::now();
            seconds += std::chrono::duration<double>(now - last).count();
            last = now;
        };
        if (!pattern.Validate(false))
            return false;
        lap(m_ValidationSeconds);
        pattern.UpdateGeometry(false);
        pattern.CollectSegmentBreakParameters();
        m_Sets.Clear(true);
        pattern.RebuildSegments(m_Sets);
        if (!pattern.BindSegmentsToLines())
            return false;
        pattern.UpdateSegmentPointCounts();
        if (!pattern.BuildBoundaryPoints())
            return false;
        pattern.RebuildLineSegmentLists();
        if (!pattern.NormalizeSegments())
            return false;
        pattern.ComputeSegmentLength();
        if (!pattern.ComputeBoundaryPointParameters())
            return false;
        pattern.MarkExcludedInternalSegments();
        lap(m_PreparationSeconds);
        const bool meshed = pattern.GenerateMesh(false, false);
        lap(m_MeshSeconds);
        return meshed;
    }

    const Pattern& GetPattern() const { return *m_Pattern; }
    double m_ValidationSeconds = 0.0;
    double m_PreparationSeconds = 0.0;
    double m_MeshSeconds = 0.0;

private:
    Transformer m_Root;
    std::unique_ptr<Pattern> m_Pattern;
    SegmentSetList m_Sets;
};

void Report(benchmark::State& state, const MeshScene& scene)
{
    const auto triangles = static_cast<double>(scene.GetPattern().GetTriangleCount());
    state.counters["triangles"] = triangles;
    state.counters["boundary_points"] = static_cast<double>(scene.GetPattern().GetBoundaryPoints().size());
    state.counters["triangles_per_second"] =
        benchmark::Counter(triangles * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["validate_ms"] = scene.m_ValidationSeconds * perRun;
    state.counters["prepare_ms"] = scene.m_PreparationSeconds * perRun;
    state.counters["mesh_ms"] = scene.m_MeshSeconds * perRun;
}

// range(0): boundary points; range(1): particle distance in mm.
void BM_MeshStrip(benchmark::State& state)
{
    const auto points = static_cast<float>(state.range(0));
    const auto distance = static_cast<float>(state.range(1));
    const float width = 20.0f * distance;
    const float length = points * distance / 2.0f - width;
    MeshScene scene(width, length, distance);
    for (auto _ : state) {
        if (!scene.Mesh()) {
            state.SkipWithError("the strip did not mesh");
            return;
        }
    }
    Report(state, scene);
}
BENCHMARK(BM_MeshStrip)
    ->ArgsProduct({{200, 2000, 20000}, {20, 10, 5}})
    ->Unit(benchmark::kMillisecond);

// The target case: a 1,000 x 1,000 mm piece at 10 mm.
void BM_MeshSquareMetreAt10mm(benchmark::State& state)
{
    MeshScene scene(1000.0f, 1000.0f, 10.0f);
    for (auto _ : state) {
        if (!scene.Mesh()) {
            state.SkipWithError("the piece did not mesh");
            return;
        }
    }
    Report(state, scene);
}
BENCHMARK(BM_MeshSquareMetreAt10mm)->Unit(benchmark::kMillisecond);

}  // namespace
