#pragma once

#include "Math/vec3.h"

namespace Tandrel {

// Where the segment A-B crosses the triangle P0 P1 P2 whose plane normal is
// m: the crossing point is P0 + u (P1 - P0) + v (P2 - P0), at fraction t of
// the segment. False for no crossing and for the degenerate cases: a
// segment in (or parallel to) the plane, a crossing within 1e-5 of an end
// of the segment, a triangle edge shorter than 0.1 mm or two nearly
// collinear triangle edges.
bool IntersectSegmentTriangle(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& m, const vec3& a,
                              const vec3& b, float& u, float& v, float& t);

}  // namespace Tandrel
