/*
 * Checks the geometric questions a Shape2D answers about its outline: whether a point, path or
 * other shape lies inside it, whether lines come too close, and which lines meet at a point. The
 * later tests cover what the mesher needs, namely vertex counts, triangulation input and a point
 * known to be inside. Plain shapes are enough for the first group, while the preparation scene
 * supplies patterns with internal shapes and boundary points for the second. Points are written in
 * world coordinates and converted before an inside test.
 */
#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/BoundaryVertexRecord.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

const std::vector<vec2> kQueriesSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// Local coordinates of a world point of the shape.
vec2 ToLocal(const Shape2D& shape, const vec2& world)
{
    // IsPointInside expects local coordinates, so passing a world point straight in would test the
    // wrong place whenever the shape's origin is not the world's.
    mat3 inverse;
    shape.GetInverseWorldMatrix(inverse);
    return inverse.TransformPoint2D(world);
}

}  // namespace

TEST(Shape2DQueries, EvenOddInsideTestCountsVerticesTwiceOrNever)
{
    const Shape2D diamond({vec2(0, -5), vec2(5, 0), vec2(0, 5), vec2(-5, 0)}, nullptr, true, false);
    const Shape2D square(kQueriesSquare, nullptr, true, false);
    const Shape2D open(kQueriesSquare, nullptr, false, false);
    struct Case {
        const Shape2D* shape;
        vec2 world;
        bool inside;
    };
    // The ray runs towards negative x. From (0, 0) it meets only the vertex (-5, 0), which must
    // leave an odd count; from (10, 0) it meets both side vertices, which together must leave an
    // even one. The square's bottom edge lies along the ray from (20, 0) and must not upset the
    // count either.
    const Case cases[] = {
        {&diamond, vec2(10, 0), false},   // the ray passes both side vertices
        {&diamond, vec2(0, 0), true},     // the ray passes the left vertex only
        {&diamond, vec2(0, 4.9f), true},
        {&diamond, vec2(4, 4), false},
        {&square, vec2(20, 0), false},    // level with the bottom edge
        {&square, vec2(5, 5), true},
        {&square, vec2(5, 10.5f), false},
        {&open, vec2(5, 5), false},       // an open outline has no inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape->IsPointInside(ToLocal(*c.shape, c.world)), c.inside) << c.world.x << ", " << c.world.y;
}

TEST(Shape2DQueries, OutsideIntersectingAndTouchingShapes)
{
    const Shape2D square(kQueriesSquare, nullptr, true, false);
    const Shape2D inside({vec2(2, 2), vec2(4, 2), vec2(4, 4)}, nullptr, true, false);
    const Shape2D enclosing({vec2(-5, -5), vec2(20, -5), vec2(20, 20), vec2(-5, 20)}, nullptr, true, false);
    const Shape2D crossing({vec2(5, 5), vec2(15, 5), vec2(15, 15)}, nullptr, true, false);
    const Shape2D neighbour({vec2(10, 0), vec2(20, 0), vec2(20, 10), vec2(10, 10)}, nullptr, true, false);
    const Shape2D apart({vec2(11, 0), vec2(20, 0), vec2(20, 10), vec2(11, 10)}, nullptr, true, false);
    EXPECT_FALSE(square.IsShapeOutside(inside));
    // The larger square surrounds this one and still counts as outside it, so a true result does
    // not mean the two areas are apart.
    EXPECT_TRUE(square.IsShapeOutside(enclosing));
    EXPECT_FALSE(square.IsShapeOutside(crossing));
    // The triangle starts inside at (5, 5) and its first edge leaves through (10, 5), so it is
    // neither outside nor contained.
    EXPECT_TRUE(square.OutlinesIntersect(crossing));
    EXPECT_TRUE(square.IsShapeOutside(apart));
    EXPECT_TRUE(square.TouchesShape(neighbour));
    EXPECT_FALSE(square.TouchesShape(apart));
}

TEST(Shape2DQueries, TooCloseAndFoldBackOutlines)
{
    const Shape2D square(kQueriesSquare, nullptr, true, false);
    EXPECT_FALSE(square.HasTooCloseLinesOrPoints());
    EXPECT_FALSE(square.HasFoldBack());
    // A to B, then B to C, with A within 0.1 of B-C.
    const Shape2D sliver({vec2(5, 0.05f), vec2(0, 0), vec2(10, 0)}, nullptr, true, false);
    EXPECT_TRUE(sliver.HasTooCloseLinesOrPoints());
    EXPECT_TRUE(sliver.HasFoldBack());
    // Points 0 and 2 are not neighbours, but they lie only about 0.07 apart, 0.05 along each axis,
    // which is enough to count as too close.
    const Shape2D twoStarts({vec2(0, 0), vec2(10, 0), vec2(0.05f, 0.05f), vec2(0, 10)}, nullptr, true, false);
    EXPECT_TRUE(twoStarts.HasTooCloseLinesOrPoints());
}

TEST(Shape2DQueries, DirectionsLeavingAPoint)
{
    const Shape2D square(kQueriesSquare, nullptr, true, false);
    std::vector<Line*> lines;
    std::vector<vec2> directions;
    square.CollectLineDirectionsAtPoint(square.GetLines()[1]->m_pStartPoint, lines, directions);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], square.GetLines()[0]);
    EXPECT_EQ(directions[0].x, 10.0f);
    EXPECT_EQ(directions[1].y, 10.0f);
    lines.clear();
    directions.clear();
    square.CollectLineDirectionsAtLine(square.GetLines()[0], lines, directions);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(directions.size(), 2u + 4u);  // the lines already listed get a direction again
}

TEST(Shape2DQueries, BoundaryMeshVertexCount)
{
    Shape2D triangle({vec2(0, 0), vec2(10, 0), vec2(0, 10)}, nullptr, true, false);
    triangle.GetLines()[0]->m_MeshVertexIndices = {0, 1};
    triangle.GetLines()[1]->m_MeshVertexIndices = {1, 2};
    triangle.GetLines()[2]->m_MeshVertexIndices = {2, 0};
    // A vertex shared by consecutive lines counts once, so three lists of two give 3. In the
    // second case the last list ends on 6 instead of 0, so the ring does not close on a shared
    // vertex: 7 entries less 2 shared ones give 5.
    EXPECT_EQ(triangle.CountBoundaryMeshVertices(), 3);
    triangle.GetLines()[2]->m_MeshVertexIndices = {2, 5, 6};
    EXPECT_EQ(triangle.CountBoundaryMeshVertices(), 5);
    const Shape2D empty;
    EXPECT_EQ(empty.CountBoundaryMeshVertices(), 0);
}

TEST(Shape2DQueries, TriangulationInputMatchesItsCounts)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern({vec2(0, 0), vec2(20, 0), vec2(20, 20), vec2(0, 20)});
    scene.AddInternal(pattern, {vec2(5, 5), vec2(10, 5), vec2(10, 10)}, true, true);
    scene.AddInternal(pattern, {vec2(12, 12), vec2(15, 15)}, false, false);
    for (const bool holesOnly : {false, true}) {
        uint32_t n = 0;
        uint32_t m = 0;
        pattern.CountBoundaryVerticesAndEdges(n, m, holesOnly);
        std::vector<double> points;
        std::vector<int32_t> segments;
        std::vector<BoundaryVertexRecord> records;
        // Starting at -1 makes the final value the index of the last outline: 2 for the pattern,
        // the hole and the open line, and 1 when the open line is left out.
        int32_t boundary = -1;
        pattern.AppendTriangulationInput(points, segments, records, boundary, holesOnly);
        EXPECT_EQ(points.size(), 2u * n) << holesOnly;
        EXPECT_EQ(segments.size(), 2u * m) << holesOnly;
        EXPECT_EQ(records.size(), n);
        EXPECT_EQ(boundary, holesOnly ? 1 : 2);
        // The pattern's ring closes on its first point; the hole's on its own.
        EXPECT_EQ(segments[7], 0);
        EXPECT_EQ(records[3].nextPointIndex, 0);
        EXPECT_EQ(segments[13], 4);
        EXPECT_TRUE(records[0].corner);
        EXPECT_EQ(points[2], 20.0);  // world coordinates
    }
}

TEST(Shape2DQueries, InsidePointOfSquareLShapeAndRing)
{
    PreparationScene scene;
    Pattern& square = scene.AddPattern(kQueriesSquare);
    Pattern& ell = scene.AddPattern({vec2(0, 0), vec2(6, 0), vec2(6, 1), vec2(1, 1), vec2(1, 6), vec2(0, 6)});
    Pattern& ring = scene.AddPattern(kQueriesSquare);
    Shape2D& hole = scene.AddInternal(ring, {vec2(1, 1), vec2(9, 1), vec2(9, 9), vec2(1, 9)}, true, true);
    for (Pattern* pattern : {&square, &ell, &ring}) {
        // The start value lies outside all three shapes, so a call that reports success without
        // writing a point would fail the check below.
        vec2 p(-100, -100);
        ASSERT_TRUE(pattern->ComputeInsidePointFromOutline(p));
        EXPECT_TRUE(pattern->IsPointInside(ToLocal(*pattern, p)));
    }
    vec2 p;
    ASSERT_TRUE(ring.ComputeInsidePointFromOutline(p));
    // The ring's centre (5, 5) falls in the hole, so the point has to come from the band one unit
    // wide around it.
    EXPECT_FALSE(hole.IsPointInside(ToLocal(hole, p)));

    // Three points on one straight line enclose no area. The call must fail and leave the caller's
    // value as it was.
    Pattern& flat = scene.AddPattern({vec2(0, 0), vec2(5, 0), vec2(10, 0)});
    vec2 untouched(3, 3);
    EXPECT_FALSE(flat.ComputeInsidePointFromOutline(untouched));
    EXPECT_EQ(untouched.x, 3.0f);
}

TEST(Shape2DQueries, InsidePointFromBoundaryPointsAndPathsOutside)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kQueriesSquare);
    Shape2D& inside = scene.AddInternal(pattern, {vec2(2, 2), vec2(5, 2), vec2(5, 5), vec2(2, 5)}, true, false);
    Shape2D& outside = scene.AddInternal(pattern, {vec2(20, 2), vec2(25, 2), vec2(25, 5)}, true, false);
    // The path checks read the boundary points stored on the segments, so these have to be built
    // and normalized first.
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));
    ASSERT_TRUE(scene.Normalize(pattern));

    EXPECT_FALSE(pattern.IsPathOutside(inside.GetSegments()[0]->m_BoundaryPoints));
    EXPECT_TRUE(pattern.IsPathOutside(outside.GetSegments()[0]->m_BoundaryPoints));
    // An empty path counts as outside.
    EXPECT_TRUE(pattern.IsPathOutside({}));
    // The pattern's own two-point segment is outside itself.
    EXPECT_TRUE(pattern.IsPathOutside(pattern.GetSegments()[1]->m_BoundaryPoints));

    for (UBP* ubp : scene.m_Points)
        ubp->m_InUse = true;
    vec2 p;
    ASSERT_TRUE(inside.ComputeInsidePointFromBoundaryPoints(scene.m_Points, p));
    EXPECT_TRUE(inside.IsPointInside(ToLocal(inside, p)));
    // The same points with the flag cleared give no result, so only points in use contribute to
    // the search.
    for (UBP* ubp : scene.m_Points)
        ubp->m_InUse = false;
    EXPECT_FALSE(inside.ComputeInsidePointFromBoundaryPoints(scene.m_Points, p));
}
