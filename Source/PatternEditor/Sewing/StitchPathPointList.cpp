#include "PatternEditor/Sewing/StitchPathPointList.h"

#include <cmath>
#include <limits>

namespace Tandrel {
namespace {

// Much larger than the merge distance, so a point's neighbours lie in its
// own cell or the eight around it.
constexpr float kCellSize = 1e-3f;

}  // namespace

int64_t StitchPathPointList::CellOf(float value)
{
    if (!std::isfinite(value))
        return std::numeric_limits<int32_t>::min();
    const double cell = std::floor(static_cast<double>(value) / kCellSize);
    // Far-away cells share the edge cells; the distance test decides.
    constexpr double kLimit = 1e15;
    return static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, cell)));
}

uint64_t StitchPathPointList::KeyOf(int64_t x, int64_t y)
{
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ull);
}

uint32_t StitchPathPointList::FindOrAdd(const vec2& position)
{
    const int64_t cx = CellOf(position.x);
    const int64_t cy = CellOf(position.y);
    // Only the cells within the merge distance (with room for rounding) can
    // hold a match: mostly the point's own cell alone.
    const auto reach = [](float value, float sign) {
        return CellOf(static_cast<float>(static_cast<double>(value) + sign * 2.0 * kSamePointDistance));
    };
    const int64_t x0 = reach(position.x, -1.0f) < cx ? cx - 1 : cx;
    const int64_t x1 = reach(position.x, 1.0f) > cx ? cx + 1 : cx;
    const int64_t y0 = reach(position.y, -1.0f) < cy ? cy - 1 : cy;
    const int64_t y1 = reach(position.y, 1.0f) > cy ? cy + 1 : cy;
    uint32_t best = std::numeric_limits<uint32_t>::max();
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            const auto range = m_Cells.equal_range(KeyOf(x, y));
            for (auto it = range.first; it != range.second; ++it) {
                const uint32_t index = it->second;
                if (index < best && (m_Points[index].m_Position - position).Length() < kSamePointDistance)
                    best = index;
            }
        }
    }
    if (best != std::numeric_limits<uint32_t>::max())
        return best;
    const auto index = static_cast<uint32_t>(m_Points.size());
    m_Points.push_back({position, false, index});
    m_Cells.emplace(KeyOf(cx, cy), index);
    return index;
}

void StitchPathPointList::Clear()
{
    m_Points.clear();
    m_Cells.clear();
}

void StitchPathPointList::Rehash()
{
    m_Cells.clear();
    for (const StitchPathPoint& point : m_Points)
        m_Cells.emplace(KeyOf(CellOf(point.m_Position.x), CellOf(point.m_Position.y)), point.m_Index);
}

}  // namespace Tandrel
