#pragma once

#include "Math/vec3.h"

namespace Tandrel {

// Closest points of the segments P0-P1 and Q0-Q1 as fractions s (on P) and
// t (on Q). False when the segments are nearly parallel (absolute cosine
// above 0.99999), either is shorter than 0.1 mm, or the closest points of
// the two lines fall outside a segment.
bool ClosestSegmentParameters3D(const vec3& p0, const vec3& p1, const vec3& q0, const vec3& q1, float& s, float& t);
// As above, and the unit direction from the point on Q to the point on P
// with the distance between them.
bool ClosestSegmentPoints3D(const vec3& p0, const vec3& p1, const vec3& q0, const vec3& q1, float& s, float& t,
                            vec3& direction, float& distance);

// The line, barycentric and edge-coordinate helpers the collision code also
// uses are the maths library's (Math/Geometry.h).

}  // namespace Tandrel
