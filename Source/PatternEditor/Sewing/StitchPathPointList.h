#pragma once

#include "PatternEditor/Sewing/StitchPathRecords.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Tandrel {

// The points of a stitch path. Points closer than 1e-5 are one point: a
// position near a listed point gives the first such point in list order.
// A hash of small cells finds it without walking the list.
class StitchPathPointList {
public:
    static constexpr float kSamePointDistance = 1e-5f;

    // The first listed point within 1e-5 of the position, or a new point
    // appended at the end.
    uint32_t FindOrAdd(const vec2& position);
    void Clear();

    size_t size() const { return m_Points.size(); }
    bool empty() const { return m_Points.empty(); }
    StitchPathPoint& operator[](size_t index) { return m_Points[index]; }
    const StitchPathPoint& operator[](size_t index) const { return m_Points[index]; }
    const vec2& PositionOf(uint32_t index) const { return m_Points[index].m_Position; }
    // Moves every point; the look-up follows the new positions.
    template <typename Map>
    void TransformAll(Map map)
    {
        for (StitchPathPoint& point : m_Points)
            point.m_Position = map(point.m_Position);
        Rehash();
    }

private:
    static int64_t CellOf(float value);
    static uint64_t KeyOf(int64_t x, int64_t y);
    void Rehash();

    std::vector<StitchPathPoint> m_Points;
    std::unordered_multimap<uint64_t, uint32_t> m_Cells;
};

}  // namespace Tandrel
