/*
 * Tests the steps of stitch geometry on small shapes whose answers can be worked out by hand:
 * convexity and containment, clipping polygons against a triangle grid, texture coordinates, the
 * path along an outline span and the merging of path points. The clipper tests share a fixture
 * holding the grid of a square cut along its diagonal. In the path tests a stitch gets its span
 * through Set, and BuildPath then fills a list of edges and a list of points. Edges name their
 * points by index, so they mean something only together with the point list filled in the same
 * call.
 */
#include "Cloth/Solver/Voxel.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/ConvexPolygon.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/PatternMeshClipper.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchShape2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A bare mesh to build the triangle grid from.
class StitchGeometryMesh : public Mesh2D {
public:
    // Fills the inherited mesh fields directly. Three indices make a triangle, so the six used by
    // the clipper fixture give two.
    StitchGeometryMesh(const std::vector<vec2>& positions, const std::vector<uint32_t>& indices)
    {
        m_Positions = positions;
        m_VertexCount = static_cast<uint32_t>(positions.size());
        m_Indices = indices;
        m_TriangleCount = static_cast<uint32_t>(indices.size() / 3);
    }
};

// The stitch with its quads and strip open to the test.
class StitchGeometryProbe : public StitchShape2D {
public:
    using StitchShape2D::m_Segments;
    using StitchShape2D::m_VertexSegments;
};

std::unique_ptr<Shape2D> StitchGeometrySquare(float size)
{
    return std::make_unique<Shape2D>(
        std::vector<vec2>{vec2(0, 0), vec2(size, 0), vec2(size, size), vec2(0, size)}, nullptr, true, false);
}

TEST(StitchGeometry, ConvexPolygonTests)
{
    const std::vector<vec2> square = {vec2(0, 0), vec2(2, 0), vec2(2, 2), vec2(0, 2)};
    const std::vector<vec2> clockwise = {vec2(0, 0), vec2(0, 2), vec2(2, 2), vec2(2, 0)};
    const std::vector<vec2> dart = {vec2(0, 0), vec2(2, 1), vec2(4, 0), vec2(2, 3)};
    const std::vector<vec2> line = {vec2(0, 0), vec2(1, 0), vec2(2, 0)};
    // Winding doesn't matter, only that the corners all turn the same way. The dart turns right at
    // its notch (2, 1) and left at (4, 0), so it fails. The three points in a row never turn, and
    // they fail as well.
    EXPECT_TRUE(IsConvexPolygon(square));
    EXPECT_TRUE(IsConvexPolygon(clockwise));
    EXPECT_FALSE(IsConvexPolygon(dart));
    EXPECT_FALSE(IsConvexPolygon(line));
    EXPECT_FALSE(IsConvexPolygon(std::vector<vec2>{vec2(1, 1)}));

    struct Case {
        vec2 point;
        bool inside;
    };
    // Points a little outside still count: 0.0005 beyond the side x = 2 is accepted and 0.01 is
    // not. A corner counts as inside.
    const Case cases[] = {
        {vec2(1, 1), true}, {vec2(2.0005f, 1), true}, {vec2(2.01f, 1), false}, {vec2(-1, -1), false},
        {vec2(0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(IsPointInConvexPolygon(square, c.point), c.inside);
        EXPECT_EQ(IsPointInConvexPolygon(clockwise, c.point), c.inside);
    }
    // The point lies within the dart, between its notch (2, 1) and its tip (2, 3), but the answer
    // is false for a polygon that isn't convex.
    EXPECT_FALSE(IsPointInConvexPolygon(dart, vec2(2, 2)));
}

class StitchClipperTest : public ::testing::Test {
protected:
    // Two triangles covering the square (0,0)-(10,10).
    void SetUp() override
    {
        // The triangles meet on the diagonal from (0, 0) to (10, 10): the first lies below it, the
        // second above. The mesh ends with this method, and the tests work only from the three
        // members filled here.
        const StitchGeometryMesh mesh({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, {0, 1, 2, 0, 2, 3});
        mesh.BuildTriangleVoxel(m_positions, m_boxes, m_grid);
    }

    std::vector<vec2> m_positions;
    std::vector<TriangleBox2D> m_boxes;
    Voxel m_grid;
};

TEST_F(StitchClipperTest, TriangleInsideTheQuadIsCopiedWithUnitWeights)
{
    PatternMeshClipper clipper(m_positions, m_boxes, m_grid, PatternMeshClipper::HostWord::kCornerVertex);
    // Reaches one unit past the square on every side, so no quad edge cuts the triangle and its
    // corners can be compared exactly.
    const std::vector<vec2> quad = {vec2(-1, -1), vec2(11, -1), vec2(11, 11), vec2(-1, 11)};
    clipper.ClipTriangle(quad, m_boxes[0], 7);
    ASSERT_EQ(clipper.GetPositions().size(), 3u);
    // Copied vertex k sits on corner k, so its weight there is 1 and the other two are 0.
    const float unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (size_t k = 0; k < 3; ++k) {
        const MeshVertexBinding& b = clipper.GetBindings()[k];
        EXPECT_EQ(clipper.GetPositions()[k], m_positions[m_boxes[0].m_Corners[k]]);
        EXPECT_EQ(b.m_HostVertex, m_boxes[0].m_Corners[k]);
        EXPECT_EQ(b.m_WA, unit[k][0]);
        EXPECT_EQ(b.m_WB, unit[k][1]);
        EXPECT_EQ(b.m_WC, unit[k][2]);
    }
    // The 7 passed to ClipTriangle comes back as the source of each vertex it made.
    EXPECT_EQ(clipper.GetSources(), (std::vector<uint32_t>{7, 7, 7}));
}

TEST_F(StitchClipperTest, QuadInsideOneTriangleGivesTwoFanTriangles)
{
    PatternMeshClipper clipper(m_positions, m_boxes, m_grid, PatternMeshClipper::HostWord::kTriangleIndex);
    // Lies in triangle (0, 1, 2) only, below the diagonal.
    const std::vector<vec2> quad = {vec2(6, 1), vec2(8, 1), vec2(8, 3), vec2(6, 3)};
    clipper.ClipPolygon(quad, 0);
    // The whole quad survives and is split into two triangles; corners aren't shared, hence six
    // vertices and not four.
    ASSERT_EQ(clipper.GetPositions().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const MeshVertexBinding& b = clipper.GetBindings()[i];
        // With kTriangleIndex this field holds the number of the triangle, whereas with
        // kCornerVertex it holds a mesh vertex.
        EXPECT_EQ(b.m_HostVertex, m_boxes[0].m_Triangle);
        // The weights place the vertex where it is.
        const vec2 placed = m_positions[b.m_A] * b.m_WA + m_positions[b.m_B] * b.m_WB + m_positions[b.m_C] * b.m_WC;
        EXPECT_NEAR(placed.x, clipper.GetPositions()[i].x, 1e-4f);
        EXPECT_NEAR(placed.y, clipper.GetPositions()[i].y, 1e-4f);
    }
}

TEST_F(StitchClipperTest, QuadAcrossBothTrianglesIsCoveredExactly)
{
    PatternMeshClipper clipper(m_positions, m_boxes, m_grid, PatternMeshClipper::HostWord::kCornerVertex);
    // The diagonal enters at (2, 2) and leaves at (4, 4). It cuts off the triangle (2, 2), (4, 4),
    // (2, 4) with area 2 and leaves 10 below, together the 6 x 2 = 12 of the quad.
    const std::vector<vec2> quad = {vec2(2, 2), vec2(8, 2), vec2(8, 4), vec2(2, 4)};
    clipper.ClipPolygon(quad, 0);
    const std::vector<vec2>& p = clipper.GetPositions();
    ASSERT_EQ(p.size() % 3, 0u);
    // A gap between the pieces would make the sum too small and an overlap too large. The absolute
    // value keeps pieces of opposite winding from cancelling out.
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); i += 3)
        area += std::abs(Cross(p[i + 1] - p[i], p[i + 2] - p[i])) * 0.5f;
    EXPECT_NEAR(area, 12.0f, 1e-3f);
}

TEST(StitchGeometry, StripCoordinatesFollowTheQuadCorners)
{
    std::unique_ptr<Shape2D> shape = StitchGeometrySquare(10.0f);
    StitchGeometryProbe stitch;
    stitch.Set(shape.get(), shape->GetLines()[0], shape->GetLines()[0], 0.0f, 1.0f, true);
    StitchSegment segment;
    segment.m_Corners = {vec2(0, 0), vec2(0, 2), vec2(4, 2), vec2(4, 0)};
    // Over this quad u is x / 2 and v is 1 - y / 2, so the point (2, 1) must get (1, 0.5) and the
    // corner (4, 2) must get (2, 0).
    segment.m_TextureCoordinates = {vec2(0, 1), vec2(0, 0), vec2(2, 0), vec2(2, 1)};
    stitch.m_Segments.push_back(segment);
    // The strip lies in the 2D window's frame, the quads in the shape's own.
    mat3 world;
    shape->GetWorldMatrix(world);
    for (const vec2& p : {vec2(0, 0), vec2(4, 2), vec2(2, 1), vec2(9, 9)})
        stitch.m_Positions.push_back(world.TransformPoint2D(p));
    // All four points are assigned to the one quad, including (9, 9), which lies outside it.
    stitch.m_VertexSegments = {0, 0, 0, 0};
    stitch.ComputeStripTextureCoordinates();
    ASSERT_EQ(stitch.m_TextureCoordinates.size(), 4u);
    EXPECT_EQ(stitch.m_TextureCoordinates[0], vec2(0, 1));
    EXPECT_NEAR(stitch.m_TextureCoordinates[1].x, 2.0f, 1e-5f);
    EXPECT_NEAR(stitch.m_TextureCoordinates[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(stitch.m_TextureCoordinates[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(stitch.m_TextureCoordinates[2].y, 0.5f, 1e-5f);
    // Outside both halves of its quad: (0, 0), never left undefined.
    EXPECT_EQ(stitch.m_TextureCoordinates[3], vec2(0, 0));
}

TEST(StitchGeometry, PathAlongTheSpan)
{
    std::unique_ptr<Shape2D> shape = StitchGeometrySquare(100.0f);
    const LineList& lines = shape->GetLines();
    ASSERT_EQ(lines.size(), 4u);
    struct Case {
        const char* name;
        int start;
        int end;
        float startT;
        float endT;
        bool along;
        std::vector<vec2> path;  // from-points, then the last to-point
    };
    const Case cases[] = {
        {"whole outline from a corner", 0, 3, 0.0f, 1.0f, true,
         {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100), vec2(0, 0)}},
        {"whole outline from the middle visits the start line twice", 0, 0, 0.5f, 0.5f, true,
         {vec2(50, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100), vec2(0, 0), vec2(50, 0)}},
        {"part of two lines", 0, 1, 0.5f, 0.5f, true, {vec2(50, 0), vec2(100, 0), vec2(100, 50)}},
        {"against the outline", 1, 0, 0.5f, 0.5f, false, {vec2(100, 50), vec2(100, 0), vec2(50, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StitchGeometryProbe stitch;
        stitch.Set(shape.get(), lines[static_cast<size_t>(c.start)], lines[static_cast<size_t>(c.end)], c.startT, c.endT,
                   c.along);
        std::vector<StitchPathEdge> edges;
        StitchPathPointList points;
        stitch.BuildPath(edges, points);
        // A path of n edges has n + 1 points, as the expected list holds each starting point and
        // then the final end.
        ASSERT_EQ(edges.size() + 1, c.path.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            const vec2& from = points.PositionOf(edges[i].m_From);
            EXPECT_NEAR(from.x, c.path[i].x, 1e-3f);
            EXPECT_NEAR(from.y, c.path[i].y, 1e-3f);
            // Consecutive edges share their point.
            if (i > 0)
                EXPECT_EQ(edges[i].m_From, edges[i - 1].m_To);
        }
        const vec2& last = points.PositionOf(edges.back().m_To);
        EXPECT_NEAR(last.x, c.path.back().x, 1e-3f);
        EXPECT_NEAR(last.y, c.path.back().y, 1e-3f);
    }
}

TEST(StitchGeometry, InsideSideOfThePath)
{
    std::unique_ptr<Shape2D> shape = StitchGeometrySquare(100.0f);
    const LineList& lines = shape->GetLines();
    StitchGeometryProbe stitch;
    stitch.Set(shape.get(), lines[0], lines[0], 0.0f, 1.0f, true);
    std::vector<StitchPathEdge> edges;
    StitchPathPointList points;
    stitch.BuildPath(edges, points);
    // Counter-clockwise: the inside lies on the left.
    EXPECT_FALSE(stitch.IsInsideOnRight(edges, points));
    // The same line is now walked from (100, 0) to (0, 0), so the inside, above it, changes to the
    // right.
    stitch.Set(shape.get(), lines[0], lines[0], 1.0f, 0.0f, false);
    // Both lists are emptied together, because edges left from the first path would name points of
    // the old list.
    edges.clear();
    points.Clear();
    stitch.BuildPath(edges, points);
    EXPECT_TRUE(stitch.IsInsideOnRight(edges, points));
}

TEST(StitchGeometry, PathPointsWithinTheMergeDistanceAreOne)
{
    StitchPathPointList points;
    const uint32_t a = points.FindOrAdd(vec2(1, 1));
    // Points 4e-6 apart merge and points 1.5e-5 apart don't. The fourth point is 7.5e-6 from both
    // listed points, within reach of either.
    const uint32_t b = points.FindOrAdd(vec2(1.0f + 4e-6f, 1.0f));
    const uint32_t c = points.FindOrAdd(vec2(1.0f + 1.5e-5f, 1.0f));
    // Near two listed points: the first in list order wins.
    const uint32_t d = points.FindOrAdd(vec2(1.0f + 0.75e-5f, 1.0f));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(d, a);
    EXPECT_EQ(points.size(), 2u);
    // The second point added nothing, so this one has index 1, and a point's stored index equals
    // its place in the list.
    EXPECT_EQ(points[c].m_Index, c);
}

TEST(StitchGeometry, PathPointsMergeAcrossLookupCellBorders)
{
    // Pairs 6e-6 apart on either side of a 1e-3 lookup cell border, along
    // x, y and both; the second of each pair is the first.
    const float borders[] = {0.002f, -0.003f, 10.001f};
    // The offsets are at most 6e-6 long, and half of each falls on either side of the border. A
    // lookup that searched only the point's own cell would miss the partner.
    const vec2 offsets[] = {vec2(6e-6f, 0.0f), vec2(0.0f, 6e-6f), vec2(4e-6f, 4e-6f), vec2(-4e-6f, 4e-6f)};
    for (const float border : borders) {
        for (const vec2& offset : offsets) {
            SCOPED_TRACE(testing::Message() << border << " " << offset.x << "," << offset.y);
            StitchPathPointList points;
            const vec2 first = vec2(border, border) - offset * 0.5f;
            const uint32_t a = points.FindOrAdd(first);
            EXPECT_EQ(points.FindOrAdd(first + offset), a);
            // Three times the offset is at least 1.6e-5 away, beyond the merge distance, so a new
            // point is due even though the cells are neighbours.
            EXPECT_NE(points.FindOrAdd(first + offset * 3.0f), a);
        }
    }
}

}  // namespace
}  // namespace Tandrel
