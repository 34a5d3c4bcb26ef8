// Build and query costs of the solver's broad phase (voxel grid) and edge
// numbering (edge hash) on flat cloth meshes of 10k, 100k and 1M triangles.
#include "Cloth/Solver/HashTable.h"
#include "Cloth/Solver/InteractiveTriangle.h"
#include "Cloth/Solver/Voxel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Tandrel;

namespace {

// A rows x columns grid of 1 mm quads, two triangles each, in the x-z plane
// with a gentle wave in y so that boxes have some height.
struct ClothSheet {
    std::vector<vec3> positions;
    // Index triples into positions: three entries make one triangle, so corners.size() / 3 is the
    // triangle count.
    std::vector<std::uint32_t> corners;
};

ClothSheet MakeSheet(std::int64_t triangleCount)
{
    const std::uint32_t rows = triangleCount >= 1000000 ? 500 : (triangleCount >= 100000 ? 250 : 50);
    // The sheet has exactly triangleCount triangles only if that number divides evenly by 2 *
    // rows, since the division truncates. The registered sizes do: 10000 gives 50 x 100 quads,
    // 100000 gives 250 x 200 and 1000000 gives 500 x 1000.
    const std::uint32_t columns = static_cast<std::uint32_t>(triangleCount / (2 * rows));
    ClothSheet sheet;
    sheet.positions.reserve(static_cast<std::size_t>(rows + 1) * (columns + 1));
    for (std::uint32_t r = 0; r <= rows; ++r) {
        for (std::uint32_t c = 0; c <= columns; ++c)
            sheet.positions.emplace_back(static_cast<float>(c), 0.1f * static_cast<float>((r + c) % 7),
                                         static_cast<float>(r));
    }
    const std::uint32_t stride = columns + 1;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            // Both triangles of a quad share the diagonal between a + 1 and a + stride and run
            // along it in opposite directions, so they face the same way. With 100 columns, r = 1
            // and c = 2 give a = 103 and the triangles 103, 104, 204 and 204, 104, 205.
            const std::uint32_t a = r * stride + c;
            sheet.corners.insert(sheet.corners.end(), {a, a + 1, a + stride, a + stride, a + 1, a + stride + 1});
        }
    }
    return sheet;
}

// Triangle records with the static proximity boxes (thickness 1.5 plus
// 0.02 margin) and the grid's cell size, twice the mean box extent.
std::vector<InteractiveTriangle> MakeTriangleBoxes(const ClothSheet& sheet, float& cellSize)
{
    std::vector<InteractiveTriangle> triangles(sheet.corners.size() / 3);
    // Summed in double because a million boxes add up to about 11 million, where a float can only
    // advance in steps of 1.
    double extent = 0.0;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        vec3 min = sheet.positions[sheet.corners[3 * t]];
        vec3 max = min;
        for (int k = 1; k < 3; ++k) {
            const vec3& p = sheet.positions[sheet.corners[3 * t + k]];
            for (int axis = 0; axis < 3; ++axis) {
                min[axis] = std::min(min[axis], p[axis]);
                max[axis] = std::max(max[axis], p[axis]);
            }
        }
        const float margin = 1.5f + 0.02f;
        triangles[t].m_BoxMin = min - vec3(margin, margin, margin);
        triangles[t].m_BoxMax = max + vec3(margin, margin, margin);
        const vec3 size = triangles[t].m_BoxMax - triangles[t].m_BoxMin;
        extent += size.x + size.y + size.z;
    }
    // extent holds three sides per box, so dividing by 3 * count yields the mean side. Boxes here
    // measure 4.04 in x and z and about 3.2 in y on average, which puts the cell size near 7.5.
    // The count is the divisor, so the sheet needs at least one triangle.
    cellSize = static_cast<float>(2.0 * extent / (3.0 * static_cast<double>(triangles.size())));
    return triangles;
}

void BM_VoxelBuildTriangles(benchmark::State& state)
{
    const ClothSheet sheet = MakeSheet(state.range(0));
    float cellSize = 1.0f;
    const std::vector<InteractiveTriangle> triangles = MakeTriangleBoxes(sheet, cellSize);
    Voxel grid;
    grid.Init(static_cast<std::int32_t>(2 * triangles.size()), 20);
    grid.SetCellSize(cellSize);
    // Init and SetCellSize stay outside the loop, so the timing covers refilling one existing
    // grid.
    for (auto _ : state) {
        grid.BuildTriangles(triangles);
        benchmark::DoNotOptimize(grid.GetBucket(0).data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(triangles.size()));
}

// One broad-phase sweep: every triangle visits the candidates of its box.
void BM_VoxelQueryAllTriangles(benchmark::State& state)
{
    const ClothSheet sheet = MakeSheet(state.range(0));
    float cellSize = 1.0f;
    const std::vector<InteractiveTriangle> triangles = MakeTriangleBoxes(sheet, cellSize);
    Voxel grid;
    grid.Init(static_cast<std::int32_t>(2 * triangles.size()), 20);
    grid.SetCellSize(cellSize);
    grid.BuildTriangles(triangles);
    // Adds up the visited indices instead of counting them, so the result depends on what each
    // callback receives. Unsigned arithmetic wraps, so a long run may overflow without harm.
    std::uint64_t candidates = 0;
    for (auto _ : state) {
        for (const InteractiveTriangle& triangle : triangles)
            grid.ForEachCandidate3D(triangle.m_BoxMin, triangle.m_BoxMax,
                                    [&candidates](std::uint32_t index) { candidates += index; });
        benchmark::DoNotOptimize(candidates);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(triangles.size()));
}

void BM_HashTableBuildFromTriangles(benchmark::State& state)
{
    const ClothSheet sheet = MakeSheet(state.range(0));
    for (auto _ : state) {
        // A new table per iteration puts its construction and destruction inside the timing,
        // unlike the grid above, which is reused.
        HashTable table;
        table.BuildFromTriangles(sheet.corners);
        benchmark::DoNotOptimize(table.GetBucketCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_VoxelBuildTriangles)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelQueryAllTriangles)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashTableBuildFromTriangles)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
