#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>
#include <span>

// Plane and space geometry shared by pattern editing, seams, picking, the
// 3D tools and the cloth solver. Each operation carries its own absolute tolerances; picking and
// snapping succeed or fail by them, so they are part of the behaviour.
// Out parameters are written only when the operation reports success,
// unless stated otherwise.
namespace Tandrel {

// ---- Plane ----------------------------------------------------------------

// Whether edge a-b crosses the horizontal line through p strictly left of p.
// An end exactly at p's height counts as below it.
bool RayCrossesEdge2D(const vec2& a, const vec2& b, const vec2& p);

// Even-odd rule over the implicitly closed polygon; empty gives false.
bool PointInPolygon2D(std::span<const vec2> polygon, const vec2& p);

// Point of segment a-b closest to p; t (always written) in [0, 1].
vec2 ClosestPointOnSegment2D(const vec2& a, const vec2& b, const vec2& p, float& t);

// Foot of p on the line through a along d (d need not be unit).
vec2 ProjectPointOnLine2D(const vec2& a, const vec2& d, const vec2& p);

float DistancePointToSegment2D(const vec2& a, const vec2& b, const vec2& p);

// Smallest end-point-to-segment distance; crossing segments are not
// detected and do not give 0.
float DistanceSegmentToSegment2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d);

// False for parallel (or too short) lines; else a + s(b - a) = c + t(d - c).
bool IntersectLineParameters2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, float& s, float& t);
bool IntersectLines2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, vec2& point);

// Lines meet with s and t both in [-1e-5, 1.00001]: touching ends count.
// s and t are written whenever the lines are not parallel.
bool SegmentsIntersect2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, float& s, float& t);
bool IntersectSegments2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, vec2& point);

// +-1 / radius of the circle through a, b, c; negative for a clockwise
// turn; 0 for coincident or collinear points.
float SignedCurvature2D(const vec2& a, const vec2& b, const vec2& c);

// (1 - u - v, u, v) with x = (1 - u - v)p0 + u p1 + v p2. False for a
// degenerate triangle; points outside still succeed.
bool Barycentric2D(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& x, vec3& coordinates);

// Unit normal (b.y - a.y, a.x - b.x): outward for counter-clockwise
// polygons; (1, 0) for a degenerate segment.
vec2 SegmentNormal2D(const vec2& a, const vec2& b);

// Whether the boxes (lowest and highest corners) overlap; touching boxes do,
// and so does a box with a NaN corner, which no comparison can set apart.
inline bool BoxesOverlap2D(const vec2& minA, const vec2& maxA, const vec2& minB, const vec2& maxB)
{
    return !(minA.x > maxB.x || minB.x > maxA.x || minA.y > maxB.y || minB.y > maxA.y);
}

// ---- Space ----------------------------------------------------------------

// Whether the boxes (lowest and highest corners) overlap; touching boxes do.
// Written out axis by axis: the collision passes ask it for every pair of
// boxes, and in the sanitizer build each indexed access stayed a call.
inline bool BoxesOverlap3D(const vec3& minA, const vec3& maxA, const vec3& minB, const vec3& maxB)
{
    const bool apart = minA.x > maxB.x || minB.x > maxA.x || minA.y > maxB.y || minB.y > maxA.y ||
                       minA.z > maxB.z || minB.z > maxA.z;
    return !apart;
}

// Coordinates (s, t) of offset along the edges e1 and e2, solved in their
// plane (offset = s e1 + t e2 after projection). False when an edge is
// shorter than 1e-6 or the two are too close to parallel (1 - cos² below
// 1e-4), or for NaN input.
bool EdgeCoordinates3D(const vec3& e1, const vec3& e2, const vec3& offset, float& s, float& t);

// Parameters of the closest points a + s da and b + t db of two lines with
// unit directions; both FLT_MAX when the lines are parallel.
void ClosestLineParameters3D(const vec3& a, const vec3& da, const vec3& b, const vec3& db, float& s, float& t);

// Distance from p to the line through a along unit da; s = (p - a) . da.
float DistancePointToLine3D(const vec3& p, const vec3& a, const vec3& da, float& s);

// Distance between the line through a along unit da and segment b0-b1;
// s along the line, t in [0, 1] along the segment (both always written).
float DistanceLineToSegment3D(const vec3& a, const vec3& da, const vec3& b0, const vec3& b1, float& s, float& t);

// Whether x, projected into the triangle's plane, lies inside (no
// tolerance); x ~ p0 + s(p1 - p0) + t(p2 - p0).
bool PointInTriangle3D(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& x, float& s, float& t);

// Ray against triangle with 0.01 of slack on the edges; hit point
// o + distance * dir = p0 + s(p1 - p0) + t(p2 - p0).
bool IntersectRayTriangle(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& origin, const vec3& dir,
                          float& s, float& t, float& distance);

// IntersectRayTriangle on triangle k of an indexed mesh (indices 3k, 3k + 1,
// 3k + 2). A triangle or vertex index out of range gives false.
bool IntersectRayMeshTriangle(std::span<const vec3> vertices, std::span<const uint32_t> indices, uint32_t k,
                              const vec3& origin, const vec3& dir, float& s, float& t, float& distance);

}  // namespace Tandrel
