/*
 * Tests convexity by the sign of the cross products at successive corners, and containment by the
 * side of each edge on which a point lies. The containment test runs the convexity test first, as
 * its side rule holds for convex outlines only.
 */
#include "PatternEditor/Model/ConvexPolygon.h"

#include "Math/Geometry.h"

namespace Tandrel {

namespace {

constexpr float kOnEdgeTolerance = 0.001f;

}  // namespace

bool IsConvexPolygon(std::span<const vec2> polygon)
{
    const size_t n = polygon.size();
    if (n < 2)
        return false;
    float first = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const vec2& a = polygon[i];
        const vec2& b = polygon[(i + 1) % n];
        const vec2& c = polygon[(i + 2) % n];
        const float turn = Cross(b - a, c - b);
        if (turn == 0.0f)
            continue;
        if (first == 0.0f)
            first = turn;
        else if ((turn > 0.0f) != (first > 0.0f))
            return false;
    }
    return first != 0.0f;
}

bool IsPointInConvexPolygon(std::span<const vec2> polygon, const vec2& point)
{
    if (!IsConvexPolygon(polygon))
        return false;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        // Points near an edge are accepted before the side test, where rounding could put them on
        // either side.
        if (DistancePointToSegment2D(polygon[i], polygon[(i + 1) % n], point) <= kOnEdgeTolerance)
            return true;
    }
    bool left = false;
    bool right = false;
    for (size_t i = 0; i < n; ++i) {
        const vec2& a = polygon[i];
        const float side = Cross(polygon[(i + 1) % n] - a, point - a);
        left = left || side > 0.0f;
        right = right || side < 0.0f;
    }
    // Inside, all sides agree, whichever way the polygon winds. For the unit square, (2, 0.5) is
    // left of the bottom edge but right of the right edge, so it is outside.
    return left != right;
}

}  // namespace Tandrel
