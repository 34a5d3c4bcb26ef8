// Topstitch geometry: the rebuild of a whole-outline stitch (path, offset,
// quads, repeats) on curved outlines of growing sample counts, the cutting
// of its quads along a pattern mesh of growing triangle counts, and the
// per-frame move of the stitch-relief bands of a garment with the cloth.
// The time per sample, per triangle and per band vertex shows whether each
// stays linear.
#include "Cloth/Solver/Voxel.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Math/mat3.h"
#include "PatternEditor/Sewing/DetailedParametricLine.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/PatternMeshClipper.h"
#include "PatternEditor/Model/Shape2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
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

// One piece of a garment: a w x h rectangle meshed as a grid at the
// particle distance, draped (its 3D points bent over a cylinder), shown by a
// render shape, with a whole-outline stitch that carries one band.
class GarmentPiece {
public:
    GarmentPiece(float width, float height, float distance, float shift)
        : m_Pattern(std::vector<vec2>{vec2(shift, 0), vec2(shift + width, 0), vec2(shift + width, height),
                                      vec2(shift, height)})
    {
        const auto columns = static_cast<int>(width / distance);
        const auto rows = static_cast<int>(height / distance);
        const GridMesh grid(columns, rows, width, height);
        for (const vec2& p : grid.m_Positions) {
            m_Pattern.m_Positions.emplace_back(p.x + shift, p.y);
            const float angle = p.x / width * 3.0f;
            m_Pattern.GetPositions3D().emplace_back(300.0f * std::sin(angle), p.y, 300.0f * std::cos(angle));
        }
        m_Pattern.m_Indices = grid.m_Indices;
        m_Pattern.m_VertexCount = grid.m_VertexCount;
        m_Pattern.m_TriangleCount = grid.m_TriangleCount;
        ClothShape::Geometry geometry;
        geometry.m_positions = m_Pattern.GetPositions3D();
        geometry.m_lists = {m_Pattern.m_Indices};
        m_ClothShape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                                    std::span<const std::pair<int32_t, int32_t>>(), &m_Pattern);
        m_RenderShape = std::make_unique<MatShape>(*m_ClothShape);
        m_Pattern.SetMatShapeId(static_cast<int32_t>(m_RenderShape->GetId()));

        m_Stitch = WholeOutlineStitch(m_Pattern).release();
        m_Pattern.GetOuterLineStitchStore().push_back(m_Stitch);
        m_Pattern.GetOuterLineStitches().push_back(m_Stitch);
        m_Stitch->SetRenderShapeId(m_StitchRenderShape.GetId());
        m_Stitch->ReplaceDetailedLines();
        m_Stitch->Rebuild();
    }
    GarmentPiece(const GarmentPiece&) = delete;
    GarmentPiece& operator=(const GarmentPiece&) = delete;
    ~GarmentPiece()
    {
        m_Stitch->SetRenderShapeId(0);
        m_Pattern.SetMatShapeId(0);
    }

    Pattern& GetPattern() { return m_Pattern; }
    size_t GetBandVertexCount() const
    {
        size_t count = 0;
        for (const auto& band : m_Stitch->GetDetailedLines())
            count += band->GetVertexCount();
        return count;
    }

private:
    Pattern m_Pattern;
    std::unique_ptr<ClothShape> m_ClothShape;
    std::unique_ptr<MatShape> m_RenderShape;
    Shape m_StitchShape;
    MatShape m_StitchRenderShape{m_StitchShape};
    OuterLineStitchShape2D* m_Stitch = nullptr;
};

void BM_UpdateGarmentStitchBands(benchmark::State& state)
{
    // Pieces of 400 x 600 at 10 mm, side by side.
    const auto pieceCount = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<GarmentPiece>> pieces;
    size_t bandVertices = 0;
    for (int i = 0; i < pieceCount; ++i) {
        pieces.push_back(std::make_unique<GarmentPiece>(400.0f, 600.0f, 10.0f, 500.0f * static_cast<float>(i)));
        bandVertices += pieces.back()->GetBandVertexCount();
    }
    if (bandVertices == 0) {
        state.SkipWithError("the stitches laid no band vertices");
        return;
    }
    for (auto _ : state) {
        for (const std::unique_ptr<GarmentPiece>& piece : pieces)
            piece->GetPattern().UpdateDetailedStitchLines();
        benchmark::ClobberMemory();
    }
    state.counters["band vertices"] = static_cast<double>(bandVertices);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bandVertices));
}
BENCHMARK(BM_UpdateGarmentStitchBands)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
