/*
 * Rebuilds the grid from per-edge boxes, placing its origin by the lowest corner and then entering
 * each edge's index into the buckets its box covers.
 */
#include "PatternEditor/EdgeVoxel.h"

#include <algorithm>
#include <cstdint>

namespace Tandrel {

void EdgeVoxel::AddEdgeBoxes(const std::vector<vec2>& minima, const std::vector<vec2>& maxima)
{
    SetKind(kEdges);
    // Surplus entries of the longer list are ignored: 5 minima with 3 maxima enter 3 boxes.
    const size_t count = std::min(minima.size(), maxima.size());
    if (GetTableSize() == 0 || count == 0)
        return;
    vec2 lowest = minima[0];
    for (size_t i = 0; i < count; ++i) {
        lowest.x = std::min(lowest.x, minima[i].x);
        lowest.y = std::min(lowest.y, minima[i].y);
    }
    ResetBucketCounts();
    SetOrigin(OriginFor(lowest.x), OriginFor(lowest.y), 0);
    FillBuckets([&](auto&& add) {
        for (size_t i = 0; i < count; ++i)
            ForEachBucket2D(minima[i], maxima[i], [&](std::uint32_t bucket) { add(static_cast<std::uint32_t>(i), bucket); });
    });
}

}  // namespace Tandrel
