#include "PatternEditor/Model/LineEdge.h"

#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

const std::vector<vec2> kEdgeSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

mat3 WorldOf(const Shape2D& shape)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world;
}

// The edge of a straight outline line, as the shape's collection builds it.
LineEdge EdgeOfLine(Shape2D& shape, uint32_t i, int32_t edgeIndex)
{
    Line* line = shape.GetLines()[i];
    return LineEdge(&shape, line->m_pStartPoint, line->m_pEndPoint, 0.0f, 1.0f, true, true, &shape.GetLines(), i,
                    edgeIndex, WorldOf(shape), shape.IsPatternOrHole());
}

}  // namespace

TEST(Edge, BoundsGrowByTheMarginAndAHairAndAverageOverEdges)
{
    Edge edge(vec2(0, 0), vec2(2, 1), 0, false);
    edge.UpdateBounds(0.5f);
    EXPECT_FLOAT_EQ(edge.m_Bounds[0], -0.50001f);
    EXPECT_FLOAT_EQ(edge.m_Bounds[1], -0.50001f);
    EXPECT_FLOAT_EQ(edge.m_Bounds[2], 2.50001f);
    EXPECT_FLOAT_EQ(edge.m_Bounds[3], 1.50001f);
    EXPECT_EQ(edge.m_VisitMark, -1);

    PreparationScene scene;
    Pattern& pattern = scene.AddPattern({vec2(0, 0), vec2(4, 0), vec2(4, 2)});
    std::vector<LineEdge> edges = {EdgeOfLine(pattern, 0, 0), EdgeOfLine(pattern, 1, 1)};
    float out = -1.0f;
    // (4 + 2m) + 2m and 2m + (2 + 2m), m the grown margin.
    const float m = 0.5f + 1e-5f;
    EXPECT_NEAR(ComputeAverageEdgeExtent(edges, out, 0.5f), (4 + 4 * m + 2 + 4 * m) / 2, 1e-5f);
    EXPECT_EQ(out, ComputeAverageEdgeExtent(edges, out, 0.5f));

    // No edges give a usable cell size of zero, not NaN.
    std::vector<LineEdge> none;
    EXPECT_EQ(ComputeAverageEdgeExtent(none, out, 0.5f), 0.0f);
    EXPECT_EQ(out, 0.0f);
}

TEST(LineEdge, JunctionTestsFollowTheNeighbouringLines)
{
    PreparationScene scene;
    // Lines i run from corner i to corner i + 1.
    Pattern& a = scene.AddPattern({vec2(0, 0), vec2(10, 0), vec2(14, 8), vec2(5, 14), vec2(-4, 8)});
    Pattern& open = scene.AddPattern(kEdgeSquare, false);
    const mat3 world = WorldOf(a);
    const auto corner = [&](uint32_t i) {
        return world.TransformPoint2D(a.GetLines()[i % 5]->m_pStartPoint->m_Position);
    };
    const LineEdge e0 = EdgeOfLine(a, 0, 0);
    const LineEdge e1 = EdgeOfLine(a, 1, 1);
    const LineEdge e2 = EdgeOfLine(a, 2, 2);
    const LineEdge e3 = EdgeOfLine(a, 3, 3);
    EXPECT_TRUE(e0.IsAdjacentTo(e1));
    EXPECT_FALSE(e0.IsAdjacentTo(e2));

    // Line 1's start junction has the far ends corner 0 and corner 2, its
    // end junction corner 1 and corner 3.
    bool found = false;
    EXPECT_EQ(e1.GetFarEndBefore(true, found), corner(0));
    EXPECT_TRUE(found);
    EXPECT_EQ(e1.GetFarEndAfter(true, found), corner(2));
    EXPECT_TRUE(found);
    EXPECT_EQ(e1.GetFarEndBefore(false, found), corner(1));
    EXPECT_EQ(e1.GetFarEndAfter(false, found), corner(3));
    EXPECT_TRUE(e2.TouchesLineEnd(e1, true));   // line 2 starts at corner 2
    EXPECT_FALSE(e3.TouchesLineEnd(e1, true));  // corners 3 and 4
    EXPECT_TRUE(e3.TouchesLineEnd(e1, false));
    EXPECT_FALSE(e0.ShareFarEnds(false, e2, true));  // {0, 2} and {1, 3}
    EXPECT_TRUE(e0.ShareFarEnds(false, e3, true));   // {0, 2} and {2, 4}

    // Candidate q against the far ends of line 1's start junction.
    const vec2 p = corner(0) + vec2(1, 0);
    EXPECT_FALSE(e1.IsCloserThanFarEnds(true, p, p + vec2(1, 0)));   // the far end is as near
    EXPECT_TRUE(e1.IsCloserThanFarEnds(true, p, p + vec2(0.5f, 0)));
    EXPECT_FALSE(e1.IsCloserThanFarEnds(true, corner(2), corner(2) + vec2(0, 0.5f)));

    // An open outline's first line has no line before it: no far ends there.
    const LineEdge first = EdgeOfLine(open, 0, 0);
    EXPECT_EQ(first.GetFarEndBefore(true, found), vec2());
    EXPECT_FALSE(found);
    EXPECT_EQ(first.GetFarEndAfter(true, found), vec2());
    EXPECT_FALSE(found);
    EXPECT_TRUE(first.IsCloserThanFarEnds(true, vec2(0, 0), vec2(100, 100)));
    EXPECT_FALSE(EdgeOfLine(open, 1, 1).TouchesLineEnd(first, true));
}

TEST(LineEdge, JointOfATwoLineOutlineIsChosenByTheParameter)
{
    PreparationScene scene;
    // A closed outline of two lines: a straight chord and a quadratic back.
    auto& shape = scene.AddPattern({vec2(0, 0), vec2(10, 0)});
    ASSERT_EQ(shape.GetLines().size(), 2u);
    const LineEdge e0(&shape, shape.GetLines()[0]->m_pStartPoint, shape.GetLines()[0]->m_pEndPoint, 0.0f, 1.0f, true,
                      true, &shape.GetLines(), 0, 0, WorldOf(shape), true);
    const LineEdge e1(&shape, shape.GetLines()[1]->m_pStartPoint, shape.GetLines()[1]->m_pEndPoint, 0.0f, 1.0f, true,
                      true, &shape.GetLines(), 1, 1, WorldOf(shape), true);
    const mat3 world = WorldOf(shape);
    vec2 joint;
    e0.GetJointPoint(joint, e1, 0.1f);
    EXPECT_EQ(joint, world.TransformPoint2D(shape.GetLines()[0]->m_pStartPoint->m_Position));
    EXPECT_TRUE(e0.IsJointAtLineStart(e1, 0.1f));
    e0.GetJointPoint(joint, e1, 0.9f);
    EXPECT_EQ(joint, world.TransformPoint2D(shape.GetLines()[0]->m_pEndPoint->m_Position));
    EXPECT_FALSE(e0.IsJointAtLineStart(e1, 0.9f));

    // With more lines the shared end point decides.
    Pattern& square = scene.AddPattern(kEdgeSquare);
    const LineEdge s1 = EdgeOfLine(square, 1, 1);
    EdgeOfLine(square, 1, 1).GetJointPoint(joint, EdgeOfLine(square, 0, 0), 0.9f);
    EXPECT_EQ(joint, WorldOf(square).TransformPoint2D(square.GetLines()[1]->m_pStartPoint->m_Position));
    EXPECT_TRUE(s1.IsJointAtLineStart(EdgeOfLine(square, 0, 0), 0.9f));
    EXPECT_FALSE(s1.IsJointAtLineStart(EdgeOfLine(square, 2, 2), 0.1f));
}

TEST(LineEdge, NearnessToLineEndsAndSeamPointsAlongTheOutline)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kEdgeSquare);  // 40 long: line 0 covers [0, 0.25]
    pattern.GetLines()[0]->m_SeamPointParameters = {0.5f};
    const LineEdge edge = EdgeOfLine(pattern, 0, 0);

    EXPECT_TRUE(edge.IsNearLineEnd(true, 0.04f, 0.5f));  // 0.4 from the start
    EXPECT_FALSE(edge.IsNearLineEnd(true, 0.06f, 0.5f));
    EXPECT_TRUE(edge.IsNearLineEnd(false, 0.96f, 0.5f));
    EXPECT_FALSE(edge.IsNearLineEnd(false, 0.04f, 0.5f));
    EXPECT_TRUE(edge.IsNearLineVertex(0.52f, 0.3f));       // 0.2 from the seam point
    EXPECT_FALSE(edge.IsNearLineVertex(0.3f, 0.3f));

    float u = -1.0f;
    EXPECT_TRUE(edge.FindNearestLineVertex(0.45f, 1.0f, u));
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FALSE(edge.FindNearestLineVertex(0.3f, 1.0f, u));  // 2 from the seam point, 3 from the start
    EXPECT_FLOAT_EQ(u, 0.5f);
    pattern.GetLines()[0]->m_SeamPointParameters.clear();
    EXPECT_TRUE(edge.FindNearestLineVertex(0.5f, 5.0f, u));  // equally far: the end wins
    EXPECT_EQ(u, 1.0f);
    EXPECT_TRUE(edge.FindNearestLineVertex(0.02f, 5.0f, u));
    EXPECT_EQ(u, 0.0f);
}

TEST(LineEdge, NearbyPointNeedsADistanceStrictlyBelowTheTolerance)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kEdgeSquare);
    const LineEdge edge = EdgeOfLine(pattern, 0, 0);
    Point* start = pattern.GetLines()[0]->m_pStartPoint;
    const vec2 p = start->m_Position + vec2(0, 1);
    EXPECT_EQ(edge.FindNearbyPoint(p, 1.0f), nullptr);
    EXPECT_EQ(edge.FindNearbyPoint(p, 1.001f), start);

    // A crossing point counts only when no point of the line is near.
    Point crossing(pattern.GetLines()[0]->m_pStartPoint->m_Position + vec2(5, 0), false);
    pattern.GetLines()[0]->m_CrossingPoints.push_back(&crossing);
    EXPECT_EQ(edge.FindNearbyPoint(crossing.m_Position + vec2(0, 0.1f), 1.0f), &crossing);
    // The line's own points come first even when a crossing is nearer.
    EXPECT_EQ(edge.FindNearbyPoint(start->m_Position + vec2(4.9f, 0), 10.0f), start);
    pattern.GetLines()[0]->m_CrossingPoints.clear();
}

TEST(LineEdge, ReplacingAPointUpdatesEveryEdgeThatUsesIt)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kEdgeSquare);
    Line* l0 = pattern.GetLines()[0];
    Line* l3 = pattern.GetLines()[3];
    Point* old = l0->m_pStartPoint;  // shared by lines 3 and 0
    std::vector<LineEdge> edges = {EdgeOfLine(pattern, 0, 0), EdgeOfLine(pattern, 1, 1), EdgeOfLine(pattern, 2, 2),
                                   EdgeOfLine(pattern, 3, 3)};
    // A third user: a curve piece ending at the point, not at its line's end.
    edges.push_back(LineEdge(&pattern, edges[2].m_pStartPoint, old, 0.2f, 0.6f, false, false, &pattern.GetLines(), 2,
                             4, WorldOf(pattern), true));
    pattern.GetLines()[2]->m_CrossingPoints.push_back(old);
    old->m_EdgeIndices = {3, 4, 3, 99};  // a repeat and an index past the list are ignored

    Point replacement(vec2(-1, -1), false);
    edges[0].ReplacePoint(edges, &replacement, old);
    EXPECT_EQ(l0->m_pStartPoint, &replacement);
    EXPECT_EQ(edges[0].m_pStartPoint, &replacement);
    EXPECT_EQ(l3->m_pEndPoint, &replacement);
    EXPECT_EQ(edges[3].m_pEndPoint, &replacement);
    EXPECT_EQ(edges[4].m_pEndPoint, &replacement);
    EXPECT_EQ(pattern.GetLines()[2]->m_pEndPoint, l3->m_pStartPoint);  // not the line's own end: unchanged
    EXPECT_EQ(pattern.GetLines()[2]->m_CrossingPoints[0], &replacement);
    EXPECT_EQ(replacement.m_EdgeIndices, (std::vector<uint32_t>{0, 3, 4}));
    // World ends stay as built.
    EXPECT_EQ(edges[0].m_Start, WorldOf(pattern).TransformPoint2D(old->m_Position));

    // Put the outline back so the shape releases what it owns.
    pattern.GetLines()[2]->m_CrossingPoints.clear();
    l0->m_pStartPoint = old;
    l3->m_pEndPoint = old;
}

TEST(LineEdge, CrossingPointsStayOrderedAlongTheLine)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kEdgeSquare);
    Line* line = pattern.GetLines()[0];
    const vec2 s = line->m_pStartPoint->m_Position;
    Point at2(s + vec2(2, 0), false);
    Point at7(s + vec2(7, 0), false);
    Point at5(s + vec2(5, 0.01f), false);
    Point nearEnd(s + vec2(9.95f, 0), false);
    LineEdge edge = EdgeOfLine(pattern, 0, 0);
    edge.AddCrossingPoint(&at7, 0.1f);
    edge.AddCrossingPoint(&at2, 0.1f);
    edge.AddCrossingPoint(&at5, 0.1f);
    edge.AddCrossingPoint(&at5, 0.1f);       // already there
    edge.AddCrossingPoint(&nearEnd, 0.1f);   // within the tolerance of the end point
    ASSERT_EQ(line->m_CrossingPoints.size(), 3u);
    EXPECT_EQ(line->m_CrossingPoints[0], &at2);
    EXPECT_EQ(line->m_CrossingPoints[1], &at5);
    EXPECT_EQ(line->m_CrossingPoints[2], &at7);

    // A piece inside a curve does not test the line's end points.
    edge.m_StartFlag = edge.m_EndFlag = false;
    edge.AddCrossingPoint(&nearEnd, 0.1f);
    EXPECT_EQ(line->m_CrossingPoints.back(), &nearEnd);
    edge.AddSeamPointParameter(0.4f);
    EXPECT_EQ(line->m_SeamPointParameters, std::vector<float>{0.4f});
    line->m_CrossingPoints.clear();
}
