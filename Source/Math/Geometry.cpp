/*
 * Answers containment, closest-point, distance and crossing questions for points, lines, segments,
 * polygons and triangles, keeping no state between calls. Plane distances build on
 * ClosestPointOnSegment2D and plane crossings on IntersectLineParameters2D. The triangle functions
 * share EdgeCoordinates, which solves for two edge parameters that callers then use directly or
 * check against their own limits.
 */
#include "Math/Geometry.h"

#include <cfloat>
#include <cmath>

namespace Tandrel {

namespace {

// Window for segment parameters: ends that touch count as meeting.
constexpr float kSegmentMin = -1e-5f;
// The slack is in parameter units, so it grows with the segment: on one 1000 units long, a meeting
// point up to about 0.01 units past an end still counts.
constexpr float kSegmentMax = 1.00001f;

bool InSegmentWindow(float v) { return v >= kSegmentMin && v <= kSegmentMax; }

// Solves x - p0 = s e1 + t e2 in the plane of the two edges through their
// unit directions. Shared by the barycentric, point-in-triangle and ray
// tests, which differ only in what they do with (s, t).
template <typename V>
bool EdgeCoordinates(const V& e1, const V& e2, const V& offset, float& s, float& t)
{
    const float l1 = e1.Length();
    const float l2 = e2.Length();
    // Written so that a NaN fails too.
    if (!(l1 >= 1e-6f && l2 >= 1e-6f))
        return false;
    const V u1 = e1 / l1;
    const V u2 = e2 / l2;
    // With unit directions, a1 = s' + t'c and a2 = s'c + t', where s' and t' are lengths along the
    // edges. Eliminating one leaves the factor 1 - c*c, the squared sine of the angle between
    // them. The dot products drop any part of offset outside the plane.
    const float c = Dot(u1, u2);
    const float den = 1.0f - c * c;
    if (!(std::fabs(den) >= 1e-4f))
        return false;
    const float a1 = Dot(u1, offset);
    const float a2 = Dot(u2, offset);
    // Dividing by l1 and l2 turns lengths into fractions of each edge. For e1 = (2, 0), e2 = (0,
    // 4) and offset (1, 1), c is 0, a1 and a2 are 1, and the result is s = 0.5, t = 0.25.
    s = (a1 - a2 * c) / den / l1;
    t = (a2 - a1 * c) / den / l2;
    return true;
}

}  // namespace

// ---- Plane ----------------------------------------------------------------

bool RayCrossesEdge2D(const vec2& a, const vec2& b, const vec2& p)
{
    const float ya = a.y - p.y;
    const float yb = b.y - p.y;
    if (ya == yb)
        return false;
    // Counting height 0 as below makes the test half-open: where a polygon passes upwards through
    // a vertex at p's height, only one of the two edges counts, so the parity stays right.
    if (ya <= 0.0f && yb <= 0.0f)
        return false;
    if (ya > 0.0f && yb > 0.0f)
        return false;
    // The ends now lie on different sides, so yb - ya cannot be 0. For a = (0, 0), b = (4, 4), p =
    // (3, 1): ya = -1, yb = 3, x = 1, and 3 > 1 counts as a crossing.
    const float x = a.x - ya / (yb - ya) * (b.x - a.x);
    return p.x > x;
}

bool PointInPolygon2D(std::span<const vec2> polygon, const vec2& p)
{
    const size_t n = polygon.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        if (RayCrossesEdge2D(polygon[i], polygon[(i + 1) % n], p))
            inside = !inside;
    }
    return inside;
}

vec2 ClosestPointOnSegment2D(const vec2& a, const vec2& b, const vec2& p, float& t)
{
    vec2 u = b - a;
    const float length = u.Normalize();
    // h is a length along the unit direction, so it is compared with length and not with 1. For a
    // = (0, 0), b = (4, 0), p = (1, 3), h is 1, t is 0.25 and the point is (1, 0).
    const float h = Dot(p - a, u);
    if (h < 0.0f) {
        t = 0.0f;
        return a;
    }
    if (h > length) {
        t = 1.0f;
        return b;
    }
    // A zero-length segment with h = 0 would give 0 / 0: report its start.
    t = length > 0.0f ? h / length : 0.0f;
    return a + u * h;
}

vec2 ProjectPointOnLine2D(const vec2& a, const vec2& d, const vec2& p)
{
    const vec2 u = d.Normalized();
    return a + u * Dot(p - a, u);
}

float DistancePointToSegment2D(const vec2& a, const vec2& b, const vec2& p)
{
    float t = 0.0f;
    return Distance(p, ClosestPointOnSegment2D(a, b, p, t));
}

float DistanceSegmentToSegment2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d)
{
    return std::fmin(std::fmin(DistancePointToSegment2D(a, b, c), DistancePointToSegment2D(a, b, d)),
                     std::fmin(DistancePointToSegment2D(c, d, a), DistancePointToSegment2D(c, d, b)));
}

bool IntersectLineParameters2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, float& s, float& t)
{
    const vec2 d1 = b - a;
    const vec2 d2 = d - c;
    // The sine of the angle between the lines decides parallelism...
    if (std::fabs(Cross(d1.Normalized(), d2.Normalized())) < 1e-5f)
        return false;
    // ...and very short lines, whose unnormalised cross stays tiny, count too.
    const float w = Cross(d1, d2);
    if (std::fabs(w) < 1e-5f)
        return false;
    const vec2 o = c - a;
    // Crossing a + s d1 = c + t d2 with d2 removes t, and crossing it with d1 removes s. Lines (0,
    // 0)-(4, 0) and (1, -1)-(1, 3) give w = 16 and s = t = 0.25, the point (1, 0).
    s = Cross(o, d2) / w;
    t = Cross(o, d1) / w;
    return true;
}

bool IntersectLines2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, vec2& point)
{
    float s = 0.0f;
    float t = 0.0f;
    if (!IntersectLineParameters2D(a, b, c, d, s, t))
        return false;
    point = a + (b - a) * s;
    return true;
}

bool SegmentsIntersect2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, float& s, float& t)
{
    return IntersectLineParameters2D(a, b, c, d, s, t) && InSegmentWindow(s) && InSegmentWindow(t);
}

bool IntersectSegments2D(const vec2& a, const vec2& b, const vec2& c, const vec2& d, vec2& point)
{
    float s = 0.0f;
    float t = 0.0f;
    if (!SegmentsIntersect2D(a, b, c, d, s, t))
        return false;
    point = a + (b - a) * s;
    return true;
}

float SignedCurvature2D(const vec2& a, const vec2& b, const vec2& c)
{
    vec2 u1 = b - a;
    vec2 u2 = c - b;
    if (u1.Normalize() < 1e-5f || u2.Normalize() < 1e-5f)
        return 0.0f;
    // The circle's centre is where the perpendicular bisectors of a-b and b-c meet.
    const vec2 m1 = (a + b) * 0.5f;
    const vec2 m2 = (b + c) * 0.5f;
    const vec2 n1(-u1.y, u1.x);
    const vec2 n2(-u2.y, u2.x);
    float s = 0.0f;
    float t = 0.0f;
    if (!IntersectLineParameters2D(m1, m1 + n1, m2, m2 + n2, s, t))
        return 0.0f;
    // n1 has unit length, so s is the signed distance from m1 to the centre. Points (1, 0), (0,
    // 1), (-1, 0) give centre (0, 0), radius 1 and, turning counter-clockwise, the result +1.
    const vec2 centre = m1 + n1 * s;
    const float radius = Distance(a, centre);
    const float sign = Cross(b - a, c - b) < 0.0f ? -1.0f : 1.0f;
    return sign / radius;
}

bool Barycentric2D(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& x, vec3& coordinates)
{
    float u = 0.0f;
    float v = 0.0f;
    if (!EdgeCoordinates(p1 - p0, p2 - p0, x - p0, u, v))
        return false;
    coordinates = vec3(1.0f - u - v, u, v);
    return true;
}

vec2 SegmentNormal2D(const vec2& a, const vec2& b) { return vec2(b.y - a.y, a.x - b.x).Normalized(); }

// ---- Space ----------------------------------------------------------------

bool EdgeCoordinates3D(const vec3& e1, const vec3& e2, const vec3& offset, float& s, float& t)
{
    return EdgeCoordinates(e1, e2, offset, s, t);
}

void ClosestLineParameters3D(const vec3& a, const vec3& da, const vec3& b, const vec3& db, float& s, float& t)
{
    const float c = Dot(da, db);
    if (std::fabs(c) > 0.99999f) {
        s = FLT_MAX;
        t = FLT_MAX;
        return;
    }
    const vec3 r = b - a;
    const float ra = Dot(da, r);
    const float rb = Dot(db, r);
    const float den = 1.0f - c * c;
    s = (ra - c * rb) / den;
    t = (c * ra - rb) / den;
}

float DistancePointToLine3D(const vec3& p, const vec3& a, const vec3& da, float& s)
{
    s = Dot(p - a, da);
    return Distance(p, a + da * s);
}

float DistanceLineToSegment3D(const vec3& a, const vec3& da, const vec3& b0, const vec3& b1, float& s, float& t)
{
    vec3 u = b1 - b0;
    const float length = u.Normalize();
    if (length >= 1e-5f) {
        float lineS = 0.0f;
        float segmentT = 0.0f;
        // u is a unit vector, so segmentT is a length along the segment. When it falls outside,
        // lineS no longer matches the nearest point, and the end point is projected onto the line
        // instead. A negative value falls through to the b0 case at the bottom, as does a segment
        // too short to have a direction.
        ClosestLineParameters3D(a, da, b0, u, lineS, segmentT);
        // Parallel lines report FLT_MAX and land here too.
        if (segmentT >= 0.0f && segmentT > length) {
            t = 1.0f;
            return DistancePointToLine3D(b1, a, da, s);
        }
        if (segmentT >= 0.0f) {
            s = lineS;
            t = segmentT / length;
            return Distance(a + da * lineS, b0 + (b1 - b0) * t);
        }
    }
    t = 0.0f;
    s = Dot(b0 - a, da);
    return Distance(b0, a + da * s);
}

bool PointInTriangle3D(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& x, float& s, float& t)
{
    float u = 0.0f;
    float v = 0.0f;
    if (!EdgeCoordinates(p1 - p0, p2 - p0, x - p0, u, v))
        return false;
    // Written so that a NaN fails too.
    if (!(u >= 0.0f && v >= 0.0f && u + v <= 1.0f))
        return false;
    s = u;
    t = v;
    return true;
}

bool IntersectRayTriangle(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& origin, const vec3& dir,
                          float& s, float& t, float& distance)
{
    const vec3 e1 = p1 - p0;
    const vec3 e2 = p2 - p0;
    vec3 n = Cross(e1, e2);
    // The cross product's length is twice the triangle's area, so triangles with an area below
    // 0.005 are never hit.
    const float area = n.Length();
    if (!(area >= 0.01f))
        return false;
    n /= area;

    const float l = Dot(n, dir);
    // A ray nearly parallel to the plane has no usable hit. Either sign of l passes, so a triangle
    // can be hit from both sides.
    if (l >= -1e-5f && l <= 1e-5f)
        return false;
    const float hitDistance = Dot(n, p0 - origin) / l;
    if (hitDistance < 0.0f)
        return false;

    float u = 0.0f;
    float v = 0.0f;
    if (!EdgeCoordinates(e1, e2, origin + dir * hitDistance - p0, u, v))
        return false;
    // Written so that a NaN fails too.
    if (!(u >= -0.01f && v >= -0.01f && u + v <= 1.01f))
        return false;
    s = u;
    t = v;
    distance = hitDistance;
    return true;
}

bool IntersectRayMeshTriangle(std::span<const vec3> vertices, std::span<const uint32_t> indices, uint32_t k,
                              const vec3& origin, const vec3& dir, float& s, float& t, float& distance)
{
    // Widening before the multiplication keeps a large k from wrapping at 32 bits where size_t is
    // wider.
    const size_t first = static_cast<size_t>(k) * 3;
    if (first + 2 >= indices.size())
        return false;
    const uint32_t i0 = indices[first];
    const uint32_t i1 = indices[first + 1];
    const uint32_t i2 = indices[first + 2];
    if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size())
        return false;
    return IntersectRayTriangle(vertices[i0], vertices[i1], vertices[i2], origin, dir, s, t, distance);
}

}  // namespace Tandrel
