// The cloth preparation of one pattern with 2,000 outline points and a few
// internal shapes: each stage's time is reported as a counter.
#include "Ingredient/ElementType.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/BoundaryPointUseMap.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/UBPList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kOutlinePoints = 2000;

// The points run at even angles from angle zero and stop one step short of the full turn, so the
// first point isn't repeated at the end: a count of 4 with radius 40 gives offsets of (40, 0), (0,
// 40), (-40, 0) and (0, -40), up to rounding.
std::vector<vec2> Circle(int count, float radius, const vec2& centre)
{
    std::vector<vec2> out;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        out.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return out;
}

class Stopwatch {
public:
    // Gives the time since the previous lap, or since construction for the first. One clock
    // reading both ends this lap and starts the next, so no time is lost between stages.
    double Lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_Last).count();
        m_Last = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point m_Last = std::chrono::steady_clock::now();
};

// The set-up stays outside the timed loop, and the same pattern goes through every iteration.
// Destroying the lists at an iteration's end falls into no lap, so the counters add up to slightly
// less than the measured time.
void BM_ClothPreparationStages(benchmark::State& state)
{
    Transformer root;
    root.SetType(kElementTypePatternEditor);
    Pattern pattern;
    pattern.InitFromPositions(Circle(kOutlinePoints, 500.0f, vec2(0, 0)), nullptr, true, false);
    pattern.SetType(kElementTypePattern);
    root.AddChild(&pattern);
    std::vector<std::unique_ptr<Shape2D>> inner;
    // The centres lie at x = -200, -70, 60 and 190; with radius 40 the circles stay 50 apart and
    // well inside the outline's radius of 500.
    for (int k = 0; k < 4; ++k) {
        inner.push_back(std::make_unique<Shape2D>(Circle(50, 40.0f, vec2(-200.0f + 130.0f * k, 0)), &pattern, true,
                                                  k % 2 == 0));
        // The pattern gets raw pointers in two places, while inner keeps the ownership.
        pattern.AddChild(inner.back().get());
        pattern.GetInternalShapes().push_back(inner.back().get());
    }

    double segments = 0, points = 0, normalize = 0, edges = 0, insidePoint = 0, seams = 0;
    for (auto _ : state) {
        Stopwatch watch;
        SegmentSetList sets;
        // Updating the geometry counts towards the segments stage.
        pattern.UpdateGeometry(false);
        for (auto& shape : inner)
            shape->UpdateGeometry(false);
        // The pattern still carries the previous iteration's segments, so they are cleared before
        // the rebuild.
        pattern.ClearLineSegmentData();
        pattern.CollectSegmentBreakParameters();
        pattern.RebuildSegments(sets);
        // Once a step fails, the later steps chained to ok are skipped, but the unchained calls
        // still run.
        bool ok = pattern.BindSegmentsToLines();
        segments += watch.Lap();

        // The outline and the inner shapes add to one shared list.
        UBPList ubps;
        pattern.ClearSegmentBoundaryPoints();
        ok = ok && pattern.CreateSegmentBoundaryPoints(ubps);
        for (auto& shape : inner) {
            shape->ClearSegmentBoundaryPoints();
            ok = ok && shape->CreateSegmentBoundaryPoints(ubps);
        }
        pattern.AttachSegmentsToLines();
        points += watch.Lap();

        ok = ok && pattern.NormalizeSegments();
        pattern.ComputeSegmentLength();
        ok = ok && pattern.ComputeBoundaryPointParameters();
        normalize += watch.Lap();

        BoundaryPointUseMap uses;
        BoundaryPointOwnerMap owners;
        pattern.CollectBoundaryPointUses(uses, owners);
        SeamLinePairList found(true);
        pattern.FindSharedBoundarySeams(uses, owners, found);
        seams += watch.Lap();

        uint32_t count = 0;
        ok = ok && pattern.CountSegmentEdges(count);
        std::vector<int32_t> pairs;
        std::vector<int32_t> markers;
        // Room for two indices an edge: 10 edges reserve 20 entries.
        pairs.reserve(2 * count);
        uint32_t edgeCount = 0;
        int32_t marker = 1;
        pattern.AppendBoundaryEdges(edgeCount, pairs, markers, marker, true);
        ok = ok && pattern.UpdateLineVertexIndices(true);
        edges += watch.Lap();

        vec2 inside;
        ok = ok && pattern.ComputeInsidePointFromOutline(inside);
        insidePoint += watch.Lap();
        if (!ok)
            state.SkipWithError("the preparation failed");
        benchmark::DoNotOptimize(inside);
    }
    // The sums cover all iterations and are divided by their number: 120 ms over 40 iterations
    // shows as 3.
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["segments_ms"] = benchmark::Counter(segments, average);
    state.counters["boundary_points_ms"] = benchmark::Counter(points, average);
    state.counters["normalize_ms"] = benchmark::Counter(normalize, average);
    state.counters["auto_seams_ms"] = benchmark::Counter(seams, average);
    state.counters["edges_and_indices_ms"] = benchmark::Counter(edges, average);
    state.counters["inside_point_ms"] = benchmark::Counter(insidePoint, average);

    // The shapes are destroyed before the pattern, and the pattern before the root, so both links
    // are undone first, lest a parent keep pointers to dead children.
    for (auto& shape : inner)
        pattern.RemoveChild(shape.get());
    pattern.GetInternalShapes().clear();
    root.RemoveChild(&pattern);
}

}  // namespace

BENCHMARK(BM_ClothPreparationStages)->Unit(benchmark::kMillisecond);
