#pragma once

#include "Math/vec2.h"

#include <span>

namespace Tandrel {

// Whether the polygon turns one way only: some turn of consecutive edges
// (wrapping around) is not zero and none has the opposite sign of the first
// non-zero one. False for fewer than two points and for collinear points.
bool IsConvexPolygon(std::span<const vec2> polygon);

// Whether the point lies in the convex polygon or within 0.001 of one of its
// edges. A polygon that is not convex contains nothing.
bool IsPointInConvexPolygon(std::span<const vec2> polygon, const vec2& point);

}  // namespace Tandrel
