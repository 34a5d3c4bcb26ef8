// The edge grid: which buckets an edge's box is entered into, and the
// set-up the pattern editor's searches use.
#include "PatternEditor/Model/EdgeVoxel.h"
#include "PatternEditor/Model/LineEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Tandrel {
namespace {

// How often the index appears in the bucket of the cell.
size_t EdgeVoxelCountInCell(const EdgeVoxel& grid, int32_t x, int32_t y, uint32_t index)
{
    const auto bucket = grid.GetCellBucket2D(x, y);
    return static_cast<size_t>(std::count(bucket.begin(), bucket.end(), index));
}

uint32_t EdgeVoxelBucketOf(const EdgeVoxel& grid, int32_t x, int32_t y)
{
    return (33u * static_cast<uint32_t>(x) + static_cast<uint32_t>(y) + 5859909u) % grid.GetTableSize();
}

TEST(EdgeVoxel, BoxesEnterEveryCellTheyCover)
{
    struct Case {
        vec2 min;
        vec2 max;
        int32_t cellsX;
        int32_t cellsY;
    };
    const Case cases[] = {
        {vec2(10.5f, 10.5f), vec2(11.0f, 11.0f), 1, 1},
        {vec2(10.5f, 10.5f), vec2(32.5f, 21.5f), 3, 2},
    };
    for (const Case& c : cases) {
        EdgeVoxel grid;
        grid.Init(1000, 10);
        grid.SetCellSize(10.0f);
        const std::vector<vec2> minima{vec2(0.5f, 0.5f), c.min};
        const std::vector<vec2> maxima{vec2(1.0f, 1.0f), c.max};
        grid.BuildFromBoxes(minima, maxima);
        EXPECT_EQ(grid.GetKind(), Voxel::kEdges);
        // The lowest box starts in cell 0, so the origin lies one cell below.
        EXPECT_EQ(grid.GetOrigin()[0], -1);
        EXPECT_EQ(grid.GetOrigin()[1], -1);
        size_t entered = 0;
        for (int32_t x = 0; x < 6; ++x)
            for (int32_t y = 0; y < 6; ++y)
                entered += EdgeVoxelCountInCell(grid, x, y, 1);
        EXPECT_EQ(entered, static_cast<size_t>(c.cellsX * c.cellsY));
        // The first cell of the box holds it, in the bucket the hash names.
        const std::array<int32_t, 2> cell = grid.GetCell2D(c.min);
        const auto bucket = grid.GetBucket(EdgeVoxelBucketOf(grid, cell[0], cell[1]));
        EXPECT_NE(std::find(bucket.begin(), bucket.end(), 1u), bucket.end());
    }
}

TEST(EdgeVoxel, AnEmptyBuildEmptiesTheBucketsAndNoTableOnlySetsTheKind)
{
    EdgeVoxel grid;
    grid.Init(20, 10);
    grid.SetCellSize(10.0f);
    const std::vector<vec2> minima{vec2(5, 5)};
    const std::vector<vec2> maxima{vec2(6, 6)};
    grid.BuildFromBoxes(minima, maxima);
    const std::array<int32_t, 2> cell = grid.GetCell2D(vec2(5, 5));
    ASSERT_EQ(EdgeVoxelCountInCell(grid, cell[0], cell[1], 0), 1u);
    grid.BuildFromBoxes({}, {});
    for (uint32_t b = 0; b < grid.GetTableSize(); ++b)
        EXPECT_TRUE(grid.GetBucket(b).empty());

    EdgeVoxel empty;
    empty.SetKind(Voxel::kPoints);
    empty.BuildFromBoxes(minima, maxima);
    EXPECT_EQ(empty.GetKind(), Voxel::kEdges);
    EXPECT_EQ(empty.GetTableSize(), 0u);
    EXPECT_TRUE(empty.GetPointBucket(vec2(5, 5)).empty());
}

TEST(EdgeVoxel, EdgeSetUpGrowsBoxesAndTakesTheirMeanExtentAsCellSize)
{
    std::vector<LineEdge> edges;
    edges.emplace_back(nullptr, nullptr, nullptr, 0.0f, 1.0f, true, true, nullptr, 0, 0, mat3(), false);
    edges.emplace_back(nullptr, nullptr, nullptr, 0.0f, 1.0f, true, true, nullptr, 0, 1, mat3(), false);
    edges[0].m_Start = vec2(0, 0);
    edges[0].m_End = vec2(10, 0);
    edges[1].m_Start = vec2(20, 20);
    edges[1].m_End = vec2(20, 40);
    EdgeVoxel grid;
    grid.SetUpForEdges(edges);
    const float grow = 0.50001f + 1e-5f;
    EXPECT_FLOAT_EQ(edges[0].m_Bounds[0], -grow);
    EXPECT_FLOAT_EQ(edges[0].m_Bounds[3], grow);
    EXPECT_FLOAT_EQ(grid.GetCellSize(), ((10 + 2 * grow + 2 * grow) + (20 + 2 * grow + 2 * grow)) / 2.0f);
    EXPECT_EQ(grid.GetTableSize(), NearestPrime(4));
    EXPECT_EQ(grid.GetGrowthStep(), 10u);
    // A point finds the edge whose grown box holds it in its own cell.
    const auto bucket = grid.GetPointBucket(vec2(5.0f, 0.4f));
    EXPECT_NE(std::find(bucket.begin(), bucket.end(), 0u), bucket.end());
}

}  // namespace
}  // namespace Tandrel
