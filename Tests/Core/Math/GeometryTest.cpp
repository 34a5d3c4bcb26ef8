/*
 * Checks the 2D and 3D geometry helpers against small cases whose answers can be worked out by
 * hand. Most tests walk a table of inputs and expected results, and the remaining checks pin down
 * single edge cases. Much of the weight lies on the limits: which edges count as inside, what
 * degenerate input returns, and whether outputs are left alone on failure. Several output
 * variables start with values no correct result would have, so that a result that was never
 * written shows up.
 */
#include "Core/MathExpect.h"
#include "Math/Geometry.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace Tandrel;
using Tandrel::Test::Near;

// Counter-clockwise, with y pointing up, so the "top" edge is the one at y = 1.
const std::vector<vec2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct PolygonCase {
    vec2 p;
    bool inside;
};

// The half-open crossing rule puts points on the left and top edges outside
// and points on the right and bottom edges inside.
TEST(Geometry, PointInPolygonUsesHalfOpenCrossings)
{
    // A ray towards smaller x reproduces these results. From (1, 0.5) it crosses the left edge
    // only, one crossing, so the point is inside; from (0, 0.5) it has no edge strictly to its
    // left. At y = 1 no edge has an end above the point, so the whole top edge is outside.
    // Polygons that share an edge therefore do not both claim a point on it.
    const PolygonCase cases[] = {
        {{0.5f, 0.5f}, true},  {{0.5f, 1.0f}, false}, {{0.0f, 0.5f}, false}, {{1.0f, 0.5f}, true},
        {{0.5f, 0.0f}, true},  {{1.5f, 0.5f}, false}, {{-0.5f, 0.5f}, false}, {{0.5f, 2.0f}, false},
        {{1.0f, 1.0f}, false}, {{0.0f, 0.0f}, false},
    };
    for (const PolygonCase& c : cases)
        EXPECT_EQ(PointInPolygon2D(kUnitSquare, c.p), c.inside) << c.p.x << ", " << c.p.y;

    // An empty outline contains nothing and must not be indexed.
    EXPECT_FALSE(PointInPolygon2D({}, vec2(0, 0)));

    // Even-odd: the notch of a U shape is outside.
    const std::vector<vec2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    // At height 2 the vertical edges lie at x = 0, 1, 2 and 3. To the left of 0.5, 1.5 and 2.5
    // there are one, two and three of them, and an odd count means inside.
    EXPECT_TRUE(PointInPolygon2D(u, vec2(0.5f, 2)));
    EXPECT_FALSE(PointInPolygon2D(u, vec2(1.5f, 2)));
    EXPECT_TRUE(PointInPolygon2D(u, vec2(2.5f, 2)));
}

// An edge counts when one end is above the point, the other is at its height or below, and the
// crossing lies to the left. A vertex shared by two edges is thus not counted twice on the way up.
// A horizontal edge has both ends on the same side and never counts.
TEST(Geometry, RayCrossesEdgeCountsAnEndAtPointHeightAsBelow)
{
    EXPECT_TRUE(RayCrossesEdge2D(vec2(0, 0), vec2(0, 2), vec2(1, 0)));
    EXPECT_FALSE(RayCrossesEdge2D(vec2(0, 0), vec2(0, 2), vec2(1, 2)));
    EXPECT_FALSE(RayCrossesEdge2D(vec2(0, 0), vec2(0, 2), vec2(-1, 1)));  // edge right of p
    EXPECT_FALSE(RayCrossesEdge2D(vec2(-5, 1), vec2(5, 1), vec2(0, 1)));  // horizontal
}

// The value t is the position along the segment, 0 at a and 1 at b, after clamping.
struct ClosestCase {
    vec2 a, b, p;
    vec2 expected;
    float t;
};

TEST(Geometry, ClosestPointOnSegmentClampsToTheEnds)
{
    // In the last row p - a is (2, 0) and b - a is (2, 2), so t = 4 / 8 = 0.5. For the zero-length
    // rows the point is the same whatever t is, but t still depends on the side of p: 1 for x = 5
    // and 0 for x = -5.
    const ClosestCase cases[] = {
        {{0, 0}, {10, 0}, {4, 3}, {4, 0}, 0.4f},
        {{0, 0}, {10, 0}, {-4, 3}, {0, 0}, 0.0f},
        {{0, 0}, {10, 0}, {14, -3}, {10, 0}, 1.0f},
        {{0, 0}, {0, 0}, {5, 3}, {0, 0}, 1.0f},
        {{0, 0}, {0, 0}, {-5, 3}, {0, 0}, 0.0f},
        {{0, 0}, {0, 0}, {0, 3}, {0, 0}, 0.0f},  // 0 / 0: reported as the start
        {{2, 2}, {4, 4}, {4, 2}, {3, 3}, 0.5f},
    };
    for (const ClosestCase& c : cases) {
        float t = -1.0f;
        EXPECT_TRUE(Near(ClosestPointOnSegment2D(c.a, c.b, c.p, t), c.expected)) << c.p.x << ", " << c.p.y;
        EXPECT_FLOAT_EQ(t, c.t) << c.p.x << ", " << c.p.y;
    }
    // The foot at x = 13 lies past the end, so the distance runs from (10, 0): a 3-4-5 triangle.
    EXPECT_FLOAT_EQ(DistancePointToSegment2D(vec2(0, 0), vec2(10, 0), vec2(13, 4)), 5.0f);
}

TEST(Geometry, ProjectPointOnLineNormalisesTheDirection)
{
    // The offset (3, 6) along the unit direction (0, 1) is 6, giving (1, 7). With the raw
    // direction (0, 5) the length would enter twice and y would become 151.
    EXPECT_TRUE(Near(ProjectPointOnLine2D(vec2(1, 1), vec2(0, 5), vec2(4, 7)), vec2(1, 7)));
    // A degenerate direction falls back to the x axis.
    EXPECT_TRUE(Near(ProjectPointOnLine2D(vec2(1, 1), vec2(0, 0), vec2(4, 7)), vec2(4, 1)));
}

// The result is the smallest distance from an end of one segment to the other segment. In the
// crossing case that is (5, -1) to the x axis, 1 and not 0, so a caller that needs 0 for crossing
// segments has to test for the intersection itself.
TEST(Geometry, DistanceSegmentToSegmentIgnoresCrossings)
{
    EXPECT_FLOAT_EQ(DistanceSegmentToSegment2D(vec2(0, 0), vec2(10, 0), vec2(3, 2), vec2(7, 5)), 2.0f);
    // The segments cross, yet the result is the nearest end distance.
    EXPECT_FLOAT_EQ(DistanceSegmentToSegment2D(vec2(0, 0), vec2(10, 0), vec2(5, -1), vec2(5, 3)), 1.0f);
}

// "lines" is the expected result for the infinite lines through a, b and c, d; "segments" also
// requires the crossing to lie within both.
struct IntersectCase {
    vec2 a, b, c, d;
    bool lines;
    bool segments;
    vec2 point;
};

TEST(Geometry, LineAndSegmentIntersections)
{
    // The 1.001 row shows that a segment end has no slack of a thousandth. The row ending at y =
    // -0.25 crosses only at parameter 2 of the second line. In the short row the cross product is
    // 0.002 * 0.002 = 4e-6; the limit is absolute, so small segments are treated as parallel
    // whatever their angle.
    const IntersectCase cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, true, {1, 0}},             // touching ends
        {{0, 0}, {1, 0}, {1.001f, -1}, {1.001f, 1}, true, false, {1.001f, 0}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, {}},               // parallel
        {{0, 0}, {1, 0}, {5, 0}, {6, 0}, false, false, {}},               // collinear
        {{0, 0}, {1, 0}, {0.5f, -0.5f}, {0.5f, -0.25f}, true, false, {0.5f, 0}},
        // Crossing at a right angle but so short that the cross product stays below 1e-5.
        {{0, 0}, {0.002f, 0}, {0.001f, -0.001f}, {0.001f, 0.001f}, false, false, {}},
    };
    for (const IntersectCase& c : cases) {
        vec2 point(-7, -7);
        EXPECT_EQ(IntersectLines2D(c.a, c.b, c.c, c.d, point), c.lines) << c.c.x << ", " << c.c.y;
        if (c.lines) {
            EXPECT_TRUE(Near(point, c.point)) << c.c.x << ", " << c.c.y;
        }
        vec2 segmentPoint(-7, -7);
        EXPECT_EQ(IntersectSegments2D(c.a, c.b, c.c, c.d, segmentPoint), c.segments) << c.c.x << ", " << c.c.y;
        // On failure the output must keep its old value exactly, hence the marker (-7, -7) and an
        // equality check without tolerance.
        EXPECT_EQ(segmentPoint, c.segments ? c.point : vec2(-7, -7));
    }

    float s = 0.0f;
    float t = 0.0f;
    ASSERT_TRUE(SegmentsIntersect2D(vec2(0, 0), vec2(1, 0), vec2(1, 0), vec2(1, 1), s, t));
    // The shared point is the end of the first segment and the start of the second. Both limits, 0
    // and 1, belong to the segment.
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    ASSERT_TRUE(IntersectLineParameters2D(vec2(0, 0), vec2(4, 0), vec2(1, -2), vec2(1, 2), s, t));
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);
}

struct CurvatureCase {
    vec2 a, b, c;
    float expected;
};

// The magnitude is one over the radius of the circle through the three points. The points (0, 0),
// (1, 1), (2, 0) lie on a circle of radius 1; doubled in size the radius is 2 and the value halves
// to -0.5. Collinear or coinciding points give 0 instead of a division by zero.
TEST(Geometry, SignedCurvatureIsNegativeForClockwiseTurns)
{
    const CurvatureCase cases[] = {
        {{0, 0}, {1, 1}, {2, 0}, -1.0f},
        {{0, 0}, {1, -1}, {2, 0}, 1.0f},
        {{0, 0}, {2, 2}, {4, 0}, -0.5f},
        {{0, 0}, {1, 0}, {2, 0}, 0.0f},
        {{0, 0}, {0, 0}, {2, 0}, 0.0f},
        {{0, 0}, {1, 1}, {1, 1}, 0.0f},
    };
    for (const CurvatureCase& c : cases)
        EXPECT_NEAR(SignedCurvature2D(c.a, c.b, c.c), c.expected, 1e-5f) << c.b.x << ", " << c.b.y;
}

// The weights come in the order p0, p1, p2.
TEST(Geometry, BarycentricCoordinates)
{
    const vec2 p0(1, 1);
    const vec2 p1(5, 1);
    const vec2 p2(2, 4);
    vec3 w;
    ASSERT_TRUE(Barycentric2D(p0, p1, p2, p1, w));
    EXPECT_TRUE(Near(w, vec3(0, 1, 0)));
    ASSERT_TRUE(Barycentric2D(p0, p1, p2, p0, w));
    EXPECT_TRUE(Near(w, vec3(1, 0, 0)));

    const vec2 inside = p0 * 0.2f + p1 * 0.3f + p2 * 0.5f;
    ASSERT_TRUE(Barycentric2D(p0, p1, p2, inside, w));
    EXPECT_TRUE(Near(w, vec3(0.2f, 0.3f, 0.5f)));

    // A point outside still returns true. The return value only says that the triangle is usable;
    // being inside has to be read from the signs, here about -0.25, 2.58 and -1.33.
    ASSERT_TRUE(Barycentric2D(p0, p1, p2, vec2(10, -3), w));
    EXPECT_TRUE(w.x < 0 || w.y < 0 || w.z < 0);

    const vec3 untouched(9, 9, 9);
    // One check after both calls is enough, since a write by either would change the marker.
    w = untouched;
    EXPECT_FALSE(Barycentric2D(p0, p0, p2, p1, w));                     // zero edge
    EXPECT_FALSE(Barycentric2D(p0, vec2(2, 1), vec2(3, 1), p1, w));     // collinear
    EXPECT_EQ(w, untouched);
}

// The normal is the direction turned clockwise: (dx, dy) becomes (dy, -dx), then unit length. A
// zero-length segment yields (1, 0), so callers still get a unit vector.
TEST(Geometry, SegmentNormalPointsOutOfCounterClockwisePolygons)
{
    EXPECT_TRUE(Near(SegmentNormal2D(vec2(0, 0), vec2(2, 0)), vec2(0, -1)));
    EXPECT_TRUE(Near(SegmentNormal2D(vec2(1, 0), vec2(1, 3)), vec2(1, 0)));
    EXPECT_EQ(SegmentNormal2D(vec2(4, 4), vec2(4, 4)), vec2(1, 0));
}

TEST(Geometry, ClosestLineParameters)
{
    float s = 0.0f;
    float t = 0.0f;
    // The nearest points are (3, 0, 0) and (3, 0, 5), reached at s = 3 and after two steps up from
    // y = -2.
    ClosestLineParameters3D(vec3(0, 0, 0), vec3(1, 0, 0), vec3(3, -2, 5), vec3(0, 1, 0), s, t);
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(t, 2.0f);

    // Opposite directions count as parallel too. FLT_MAX in both parameters is the only signal, so
    // it must be checked before a point is computed from them.
    ClosestLineParameters3D(vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(-1, 0, 0), s, t);
    EXPECT_EQ(s, FLT_MAX);
    EXPECT_EQ(t, FLT_MAX);

    EXPECT_FLOAT_EQ(DistancePointToLine3D(vec3(4, 3, 0), vec3(0, 0, 0), vec3(1, 0, 0), s), 3.0f);
    EXPECT_FLOAT_EQ(s, 4.0f);
}

struct LineSegmentCase {
    vec3 b0, b1;
    float distance, s, t;
};

// Here s is measured along the line and t is the fraction of the segment from b0 to b1. When the
// crossing falls outside the segment, t is clamped and s belongs to that end: for b0 = (2, 1, 3)
// the distance is sqrt(1 + 9), about 3.162.
TEST(Geometry, DistanceLineToSegment)
{
    // The line is the x axis.
    const LineSegmentCase cases[] = {
        {{2, -1, 3}, {2, 1, 3}, 3.0f, 2.0f, 0.5f},    // crossing over the line
        {{2, 1, 3}, {2, 5, 3}, 3.16227766f, 2.0f, 0.0f},  // closest point before b0
        {{2, -5, 3}, {2, -1, 3}, 3.16227766f, 2.0f, 1.0f},  // beyond b1
        {{0, 2, 0}, {5, 2, 0}, 2.0f, 5.0f, 1.0f},     // parallel: measured from b1
        {{7, 0, 4}, {7, 0, 4}, 4.0f, 7.0f, 0.0f},     // zero-length segment
    };
    for (const LineSegmentCase& c : cases) {
        float s = -1.0f;
        float t = -1.0f;
        EXPECT_NEAR(DistanceLineToSegment3D(vec3(0, 0, 0), vec3(1, 0, 0), c.b0, c.b1, s, t), c.distance, 1e-5f)
            << c.b0.y;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.b0.y;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.b0.y;
    }
}

TEST(Geometry, PointInTriangle3DProjectsIntoThePlane)
{
    const vec3 p0(0, 0, 0);
    const vec3 p1(2, 0, 0);
    const vec3 p2(0, 2, 0);
    float s = -1.0f;
    float t = -1.0f;
    // Height above the plane is ignored, so z = 10 still counts. The edges are 2 long, which turns
    // 0.5 into 0.25.
    EXPECT_TRUE(PointInTriangle3D(p0, p1, p2, vec3(0.5f, 0.5f, 10), s, t));
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_TRUE(PointInTriangle3D(p0, p1, p2, p1, s, t));
    // Unlike the ray test, this one has no slack: s = -0.0005 fails here, and so does s + t =
    // 1.005 in the next check.
    EXPECT_FALSE(PointInTriangle3D(p0, p1, p2, vec3(-0.001f, 0.5f, 0), s, t));
    EXPECT_FALSE(PointInTriangle3D(p0, p1, p2, vec3(1.01f, 1.0f, 0), s, t));
    // Every ordered comparison with NaN is false, so a test written as "reject if s < 0" would let
    // this point through. The condition has to be one that accepts.
    EXPECT_FALSE(PointInTriangle3D(p0, p1, p2, vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0), s, t));
    EXPECT_FALSE(PointInTriangle3D(p0, p0, p2, vec3(0, 0, 0), s, t));
}

struct RayCase {
    float x, y;  // where the ray pierces the triangle's plane
    bool hit;
};

TEST(Geometry, IntersectRayTriangleAllowsOneHundredthOfSlack)
{
    const vec3 p0(0, 0, 0);
    const vec3 p1(1, 0, 0);
    const vec3 p2(0, 1, 0);
    // The legs have length 1, so s and t equal x and y. The slack applies to all three edges:
    // -0.005 passes and -0.02 fails, and on the slanted edge a sum of 1.005 passes and 1.02 fails.
    const RayCase cases[] = {
        {0.25f, 0.25f, true}, {-0.005f, 0.5f, true}, {-0.02f, 0.5f, false},
        {0.5f, -0.005f, true}, {0.5f, -0.02f, false}, {0.505f, 0.5f, true}, {0.52f, 0.5f, false},
    };
    for (const RayCase& c : cases) {
        float s = -1.0f;
        float t = -1.0f;
        float distance = -1.0f;
        const bool hit = IntersectRayTriangle(p0, p1, p2, vec3(c.x, c.y, 5), vec3(0, 0, -1), s, t, distance);
        EXPECT_EQ(hit, c.hit) << c.x << ", " << c.y;
        if (hit && c.hit) {
            EXPECT_NEAR(s, c.x, 1e-6f);
            EXPECT_NEAR(t, c.y, 1e-6f);
            EXPECT_NEAR(distance, 5.0f, 1e-6f);
        }
    }

    float s = 0.0f;
    float t = 0.0f;
    float distance = 0.0f;
    // Behind the origin, parallel to the plane, and too small an area.
    EXPECT_FALSE(IntersectRayTriangle(p0, p1, p2, vec3(0.2f, 0.2f, 5), vec3(0, 0, 1), s, t, distance));
    EXPECT_FALSE(IntersectRayTriangle(p0, p1, p2, vec3(0.2f, 0.2f, 5), vec3(1, 0, 0), s, t, distance));
    // The edge cross product is 0.1 * 0.09 = 0.009 here and 0.011 in the accepted case below, so
    // the limit lies between the two. Tiny triangles cannot be hit even by a ray through their
    // middle.
    EXPECT_FALSE(IntersectRayTriangle(p0, vec3(0.1f, 0, 0), vec3(0, 0.09f, 0), vec3(0.01f, 0.01f, 5),
                                      vec3(0, 0, -1), s, t, distance));
    EXPECT_TRUE(IntersectRayTriangle(p0, vec3(0.1f, 0, 0), vec3(0, 0.11f, 0), vec3(0.01f, 0.01f, 5),
                                     vec3(0, 0, -1), s, t, distance));
    // The distance is in units of the direction's length.
    ASSERT_TRUE(IntersectRayTriangle(p0, p1, p2, vec3(0.2f, 0.2f, 5), vec3(0, 0, -2), s, t, distance));
    // The ray needs 2.5 steps of length 2 to cover 5 units. Distances compare across rays only if
    // their directions have the same length.
    EXPECT_FLOAT_EQ(distance, 2.5f);
}

TEST(Geometry, IntersectRayMeshTriangleChecksItsIndices)
{
    const std::vector<vec3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}};
    // Triangle 0 uses vertices 3, 1 and 2 and lies beyond the line x + y = 1, so the ray at (0.2,
    // 0.2) misses it with valid indices. Triangle 1 is hit, and triangle 2 names vertex 9 of only
    // four.
    const std::vector<uint32_t> indices = {3, 1, 2, 0, 1, 2, 0, 1, 9};
    float s = 0.0f;
    float t = 0.0f;
    float distance = 0.0f;
    const vec3 origin(0.2f, 0.2f, 1);
    const vec3 down(0, 0, -1);
    EXPECT_FALSE(IntersectRayMeshTriangle(vertices, indices, 0, origin, down, s, t, distance));
    ASSERT_TRUE(IntersectRayMeshTriangle(vertices, indices, 1, origin, down, s, t, distance));
    EXPECT_NEAR(s, 0.2f, 1e-6f);
    EXPECT_NEAR(t, 0.2f, 1e-6f);
    EXPECT_FALSE(IntersectRayMeshTriangle(vertices, indices, 2, origin, down, s, t, distance));  // vertex 9
    EXPECT_FALSE(IntersectRayMeshTriangle(vertices, indices, 3, origin, down, s, t, distance));  // past the end
    // In 32 bits, three times this number plus 3 wraps round to 0, which would pass a plain check
    // against the list size.
    EXPECT_FALSE(IntersectRayMeshTriangle(vertices, indices, 0xFFFFFFFFu, origin, down, s, t, distance));
}

}  // namespace
