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

// The plane and space helpers of the collision code. The model's geometry
// module has functions of the same meaning, but the solver library links
// only the maths types, so it keeps its own copies here.
namespace SolverGeometry {

// Parameters of the closest points a + s da and b + t db of two lines with
// unit directions; both the largest float when the lines are parallel
// (absolute cosine above 0.99999).
void ClosestLineParameters(const vec3& a, const vec3& da, const vec3& b, const vec3& db, float& s, float& t);

// Weights (u, v) of corners b and c for the projection of p into the
// triangle's plane. False, writing nothing, for a degenerate triangle or a
// point outside the triangle.
bool Barycentric(const vec3& a, const vec3& b, const vec3& c, const vec3& p, float& u, float& v);

// Coordinates (s, t) of offset along the edges e1 and e2, solved in their
// plane (offset = s e1 + t e2 after projection). False when an edge is
// shorter than 1e-6 or the two are too close to parallel (1 - cos² below
// 1e-4).
bool EdgeCoordinates(const vec3& e1, const vec3& e2, const vec3& offset, float& s, float& t);

}  // namespace SolverGeometry

}  // namespace Tandrel
