// Topstitch geometry: the rebuild of a whole-outline stitch (path, offset,
// quads, repeats) on curved outlines of growing sample counts, and the
// cutting of its quads along a pattern mesh of growing triangle counts. The
// time per sample and per triangle shows whether both stay linear.
#include "Cloth/Solver/Voxel.h"
#include "Ingredient/mat3.h"
#include "PatternEditor/Mesh2D.h"
#include "PatternEditor/OuterLineStitchShape2D.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternMeshClipper.h"
#include "PatternEditor/Shape2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// An ellipse-like pattern piece of that many samples (a stitch keeps only
// what lies inside a piece).
std::unique_ptr<Shape2D> CurvedOutline(int samples)
{
    std::vector<vec2> points;
    for (int i = 0; i < samples; ++i) {
        const double a = 2.0 * M_PI * i / samples;
        points.emplace_back(static_cast<float>(300.0 * std::cos(a)), static_cast<float>(200.0 * std::sin(a)));
    }
    return std::make_unique<Pattern>(points);
}

std::unique_ptr<OuterLineStitchShape2D> WholeOutlineStitch(Shape2D& shape)
{
    auto stitch = std::make_unique<OuterLineStitchShape2D>();
    stitch->m_Offset = 5.0f;
    stitch->m_Thickness = 0.3f;
    const LineList& lines = shape.GetLines();
    stitch->Set(&shape, lines.front(), lines.back(), 0.0f, 1.0f, true);
    return stitch;
}

void BM_RebuildWholeOutlineStitch(benchmark::State& state)
{
    const std::unique_ptr<Shape2D> shape = CurvedOutline(static_cast<int>(state.range(0)));
    const std::unique_ptr<OuterLineStitchShape2D> stitch = WholeOutlineStitch(*shape);
    for (auto _ : state) {
        stitch->Rebuild();
        benchmark::DoNotOptimize(stitch->GetSegments().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildWholeOutlineStitch)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// A grid of w x h squares, two triangles each, over the rectangle.
class GridMesh : public Mesh2D {
public:
    GridMesh(int w, int h, float width, float height)
    {
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                m_Positions.emplace_back(width * x / w, height * y / h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto v = static_cast<uint32_t>(y * (w + 1) + x);
                const auto up = v + static_cast<uint32_t>(w + 1);
                m_Indices.insert(m_Indices.end(), {v, v + 1, up + 1, v, up + 1, up});
            }
        }
        m_VertexCount = static_cast<uint32_t>(m_Positions.size());
        m_TriangleCount = static_cast<uint32_t>(m_Indices.size() / 3);
    }
};

void BM_ClipWholeOutlineStitch(benchmark::State& state)
{
    // 2 x columns x rows triangles over 600 x 400: 12,000 at 60 columns.
    const int columns = static_cast<int>(state.range(0));
    const GridMesh mesh(columns, columns * 5 / 3, 600.0f, 400.0f);
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> boxes;
    Voxel grid;
    mesh.BuildTriangleVoxel(positions, boxes, grid);
    Pattern shape(std::vector<vec2>{vec2(0, 0), vec2(600, 0), vec2(600, 400), vec2(0, 400)});
    const std::unique_ptr<OuterLineStitchShape2D> stitch = WholeOutlineStitch(shape);
    stitch->m_Thickness = 3.0f;
    stitch->Rebuild();
    if (stitch->GetSegments().empty()) {
        state.SkipWithError("the stitch kept no quads to cut");
        return;
    }
    mat3 world;
    shape.GetWorldMatrix(world);
    for (auto _ : state) {
        PatternMeshClipper clipper(positions, boxes, grid, PatternMeshClipper::HostWord::kCornerVertex);
        std::vector<vec2> quad;
        for (size_t j = 0; j < stitch->GetSegments().size(); ++j) {
            quad.clear();
            for (const vec2& corner : stitch->GetSegments()[j].m_Corners)
                quad.push_back(world.TransformPoint2D(corner));
            clipper.ClipPolygon(quad, static_cast<uint32_t>(j));
        }
        benchmark::DoNotOptimize(clipper.GetPositions().data());
    }
    state.counters["triangles"] = static_cast<double>(mesh.GetTriangleCount());
}
BENCHMARK(BM_ClipWholeOutlineStitch)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace
