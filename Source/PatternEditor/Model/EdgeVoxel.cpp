/*
 * Files 2D edges in a bucketed grid by their boxes. The set-up clears the grid, sizes the table,
 * refreshes the boxes and takes the cell size from them; the build then fixes the origin and
 * enters each index under the cells its box covers. Boxes that change later need another build.
 */
#include "PatternEditor/Model/EdgeVoxel.h"

#include "PatternEditor/Model/Edge.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/SegmentEdge.h"

#include <algorithm>
#include <cfloat>

namespace Tandrel {

template <class BoxOf>
void EdgeVoxel::BuildEdgeBoxes(std::uint32_t count, BoxOf&& boxOf)
{
    SetKind(kEdges);
    if (GetTableSize() == 0)
        return;
    ResetBucketCounts();
    if (count == 0)
        return;
    vec2 lowest(FLT_MAX, FLT_MAX);
    vec2 min;
    vec2 max;
    for (std::uint32_t i = 0; i < count; ++i) {
        boxOf(i, min, max);
        lowest.x = std::min(lowest.x, min.x);
        lowest.y = std::min(lowest.y, min.y);
    }
    // The origin comes from the lowest box corner and has to be set before any box is turned into
    // cells.
    SetOrigin(OriginFor(lowest.x), OriginFor(lowest.y), 0);
    // Boxes are fetched again here instead of being stored, so boxOf must give the same box for an
    // index in both passes.
    FillBuckets([&](auto&& add) {
        for (std::uint32_t i = 0; i < count; ++i) {
            boxOf(i, min, max);
            ForEachBucket2D(min, max, [&](std::uint32_t bucket) { add(i, bucket); });
        }
    });
}

namespace {

template <class EdgeType>
auto EdgeBoxes(std::span<const EdgeType> edges)
{
    // The span is captured by value, but the edges it views must outlive the returned callable.
    return [edges](std::uint32_t i, vec2& min, vec2& max) {
        const float* bounds = edges[i].m_Bounds;
        min = vec2(bounds[0], bounds[1]);
        max = vec2(bounds[2], bounds[3]);
    };
}

}  // namespace

void EdgeVoxel::BuildFromSegmentEdges(std::span<const SegmentEdge> edges)
{
    BuildEdgeBoxes(static_cast<std::uint32_t>(edges.size()), EdgeBoxes(edges));
}

void EdgeVoxel::BuildFromLineEdges(std::span<const LineEdge> edges)
{
    BuildEdgeBoxes(static_cast<std::uint32_t>(edges.size()), EdgeBoxes(edges));
}

void EdgeVoxel::BuildFromBoxes(std::span<const vec2> minima, std::span<const vec2> maxima)
{
    const auto count = static_cast<std::uint32_t>(std::min(minima.size(), maxima.size()));
    BuildEdgeBoxes(count, [&](std::uint32_t i, vec2& min, vec2& max) {
        min = minima[i];
        max = maxima[i];
    });
}

template <class EdgeType>
void EdgeVoxel::SetUp(std::vector<EdgeType>& edges)
{
    Clear();
    // Doubling happens in size_t and is capped at the int32 maximum, so the cast cannot turn
    // negative; 300 edges ask for 600.
    Init(static_cast<std::int32_t>(std::min<size_t>(2 * edges.size(), 0x7fffffff)), kEdgeGrowthStep);
    SetCellSize(UpdateBoundsAndAverageExtent(edges, kEdgeMargin));
}

void EdgeVoxel::SetUpForEdges(std::vector<SegmentEdge>& edges)
{
    SetUp(edges);
    BuildFromSegmentEdges(edges);
}

void EdgeVoxel::SetUpForEdges(std::vector<LineEdge>& edges)
{
    SetUp(edges);
    BuildFromLineEdges(edges);
}

std::span<const std::uint32_t> EdgeVoxel::GetPointBucket(const vec2& point) const
{
    const std::array<std::int32_t, 2> cell = GetCell2D(point);
    return GetCellBucket2D(cell[0], cell[1]);
}

}  // namespace Tandrel
