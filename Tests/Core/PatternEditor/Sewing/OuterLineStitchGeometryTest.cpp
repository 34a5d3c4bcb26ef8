#include "Math/Geometry.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A pattern piece of these corners; a hole stands alone.
std::unique_ptr<Shape2D> OutlineGeometryShape(const std::vector<vec2>& corners, bool hole = false)
{
    if (hole)
        return std::make_unique<Shape2D>(corners, nullptr, true, hole);
    return std::make_unique<Pattern>(corners);
}

// The stitch's path as its chain of points, first to last, in the editor
// frame (a rebuilt stitch keeps its path in its shape's frame).
std::vector<vec2> OutlineGeometryChain(const OuterLineStitchShape2D& stitch)
{
    mat3 world;
    stitch.GetShape()->GetWorldMatrix(world);
    std::vector<vec2> chain;
    for (const StitchPathEdge& edge : stitch.GetPathEdges())
        chain.push_back(world.TransformPoint2D(stitch.GetPathPoints().PositionOf(edge.m_From)));
    if (!stitch.GetPathEdges().empty())
        chain.push_back(world.TransformPoint2D(stitch.GetPathPoints().PositionOf(stitch.GetPathEdges().back().m_To)));
    return chain;
}

void ExpectNear(const vec2& actual, const vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(OuterLineStitchGeometry, WholeOutlineOfASquareIsOffsetInward)
{
    std::unique_ptr<Shape2D> square = OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 5.0f;
    stitch.Set(square.get(), square->GetLines()[0], square->GetLines()[3], 0.0f, 1.0f, true);
    stitch.Rebuild();
    const std::vector<vec2> chain = OutlineGeometryChain(stitch);
    ASSERT_EQ(chain.size(), 5u);
    const vec2 expected[] = {vec2(5, 5), vec2(95, 5), vec2(95, 95), vec2(5, 95), vec2(5, 5)};
    for (size_t i = 0; i < chain.size(); ++i)
        ExpectNear(chain[i], expected[i]);
    // Closed: the last edge ends where the first starts.
    EXPECT_EQ(stitch.GetPathEdges().back().m_To, stitch.GetPathEdges().front().m_From);
    // Every edge is stitched, and its normal points into the square.
    for (const StitchPathEdge& edge : stitch.GetPathEdges()) {
        mat3 world;
        square->GetWorldMatrix(world);
        const vec2 mid = world.TransformPoint2D(
            (stitch.GetPathPoints().PositionOf(edge.m_From) + stitch.GetPathPoints().PositionOf(edge.m_To)) * 0.5f);
        EXPECT_LT(Distance(mid + edge.m_Normal, vec2(50, 50)), Distance(mid, vec2(50, 50)));
    }
    // One quad (or its pieces) per edge, all with whole repeats per run.
    EXPECT_FALSE(stitch.GetSegments().empty());
}

TEST(OuterLineStitchGeometry, CurvedCornersGetEightArcEdges)
{
    std::unique_ptr<Shape2D> square = OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 5.0f;
    stitch.m_Thickness = 4.0f;
    stitch.m_CurvedCorner = true;
    stitch.Set(square.get(), square->GetLines()[0], square->GetLines()[3], 0.0f, 1.0f, true);
    stitch.Rebuild();
    ASSERT_EQ(stitch.GetPathEdges().size(), 4u + 4u * 8u);
    // The arcs keep to the rounded corner: a right angle of radius 4 has
    // tangents of 4, so no point comes nearer than 4 / sqrt(2) to the old corner.
    const std::vector<vec2> chain = OutlineGeometryChain(stitch);
    for (const vec2& p : chain)
        EXPECT_GT(Distance(p, vec2(95, 5)), 4.0f * std::sqrt(2.0f) - 4.0f - 1e-3f);
    // The straight edges lost the tangent length at each end.
    float longest = 0.0f;
    for (const StitchPathEdge& edge : stitch.GetPathEdges())
        longest = std::max(longest, Distance(stitch.GetPathPoints().PositionOf(edge.m_From),
                                             stitch.GetPathPoints().PositionOf(edge.m_To)));
    EXPECT_NEAR(longest, 90.0f - 2.0f * 4.0f, 1e-3f);
}

TEST(OuterLineStitchGeometry, ShallowTurnsStaySharpAndTangentsStayShort)
{
    // 5 degrees at (100, 0); a short second edge at (110, 0.87).
    const float rise = 100.0f * std::tan(5.0f * static_cast<float>(M_PI) / 180.0f);
    std::unique_ptr<Shape2D> shape =
        OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(200, rise), vec2(200, 100), vec2(0, 100)});
    OuterLineStitchShape2D shallow;
    shallow.m_Offset = 0.0f;
    shallow.m_Thickness = 2.0f;
    shallow.m_CurvedCorner = true;
    shallow.Set(shape.get(), shape->GetLines()[0], shape->GetLines()[1], 0.0f, 1.0f, true);
    shallow.Rebuild();
    EXPECT_EQ(shallow.GetPathEdges().size(), 2u);

    // A sharp turn between a long edge and one of 3: the tangent is cut to 2.7.
    std::unique_ptr<Shape2D> notch = OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 3), vec2(0, 100)});
    OuterLineStitchShape2D turn;
    turn.m_Offset = 0.0f;
    turn.m_Thickness = 50.0f;
    turn.m_CurvedCorner = true;
    turn.Set(notch.get(), notch->GetLines()[0], notch->GetLines()[1], 0.0f, 1.0f, true);
    turn.Rebuild();
    ASSERT_EQ(turn.GetPathEdges().size(), 10u);
    mat3 world;
    notch->GetWorldMatrix(world);
    const vec2 arcStart = world.TransformPoint2D(turn.GetPathPoints().PositionOf(turn.GetPathEdges().front().m_To));
    EXPECT_NEAR(Distance(arcStart, vec2(100, 0)), 0.9f * 3.0f, 1e-3f);
}

TEST(OuterLineStitchGeometry, LongQuadsSplitIntoTenWidthPieces)
{
    std::unique_ptr<Shape2D> shape = OutlineGeometryShape({vec2(0, 0), vec2(35, 0), vec2(35, 35), vec2(0, 35)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 0.0f;
    stitch.m_Thickness = 1.0f;
    stitch.Set(shape.get(), shape->GetLines()[0], shape->GetLines()[0], 0.0f, 1.0f, true);
    stitch.Rebuild();
    const std::vector<StitchSegment>& segments = stitch.GetSegments();
    ASSERT_EQ(segments.size(), 4u);
    const float lengths[] = {10.0f, 10.0f, 10.0f, 5.0f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Distance(segments[i].m_Corners[0], segments[i].m_Corners[3]), lengths[i], 1e-3f);
}

TEST(OuterLineStitchGeometry, RunsHoldWholeRepeats)
{
    struct Case {
        float period;  // the one quad of 24 holds 24 / period repeats
        float lastU;
    };
    // 2.4 repeats stretch to 2, 2.5 to 3, 0.4 to none; a period of no
    // length gives no repeats instead of dividing by zero.
    const Case cases[] = {{10.0f, 2.0f}, {9.6f, 3.0f}, {60.0f, 0.0f}, {0.0f, 0.0f}};
    std::unique_ptr<Shape2D> shape = OutlineGeometryShape({vec2(0, 0), vec2(24, 0), vec2(24, 24), vec2(0, 24)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        OuterLineStitchShape2D stitch;
        stitch.m_Offset = 0.0f;
        stitch.m_Thickness = 6.0f;
        stitch.m_Period = c.period;
        stitch.Set(shape.get(), shape->GetLines()[0], shape->GetLines()[0], 0.0f, 1.0f, true);
        stitch.Rebuild();
        ASSERT_EQ(stitch.GetSegments().size(), 1u);
        const std::vector<vec2>& uv = stitch.GetSegments()[0].m_TextureCoordinates;
        ASSERT_EQ(uv.size(), 4u);
        EXPECT_NEAR(uv[3].x, c.lastU, 1e-5f);
        EXPECT_NEAR(uv[2].x, c.lastU, 1e-5f);
        EXPECT_EQ(uv[0].x, 0.0f);
    }
}

TEST(OuterLineStitchGeometry, ASharpTurnEndsTheRunWithTheQuadThatEndsThere)
{
    // Two sides of a square: each quad of 24 holds 4 repeats of 6.
    std::unique_ptr<Shape2D> shape = OutlineGeometryShape({vec2(0, 0), vec2(24, 0), vec2(24, 24), vec2(0, 24)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 0.0f;
    stitch.m_Thickness = 6.0f;
    stitch.m_Period = 6.0f;
    stitch.Set(shape.get(), shape->GetLines()[0], shape->GetLines()[1], 0.0f, 1.0f, true);
    stitch.Rebuild();
    const std::vector<StitchSegment>& segments = stitch.GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(segments[0].m_RunEnd);
    // The quad after the corner starts a run of its own: both hold 0 to 4.
    for (size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<vec2>& uv = segments[i].m_TextureCoordinates;
        ASSERT_EQ(uv.size(), 4u);
        EXPECT_NEAR(uv[0].x, 0.0f, 1e-4f);
        EXPECT_NEAR(uv[3].x, 4.0f, 1e-4f);
    }
}

TEST(OuterLineStitchGeometry, ZeroThicknessBuildsWithoutSplitting)
{
    std::unique_ptr<Shape2D> shape = OutlineGeometryShape({vec2(0, 0), vec2(24, 0), vec2(24, 24), vec2(0, 24)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 0.0f;
    stitch.m_Thickness = 0.0f;
    stitch.Set(shape.get(), shape->GetLines()[0], shape->GetLines()[0], 0.0f, 1.0f, true);
    stitch.Rebuild();
    EXPECT_EQ(stitch.GetSegments().size(), 1u);
}

TEST(OuterLineStitchGeometry, FlipStaysOffOnHoles)
{
    std::unique_ptr<Shape2D> hole =
        OutlineGeometryShape({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, true);
    OuterLineStitchShape2D stitch;
    stitch.Set(hole.get(), hole->GetLines()[0], hole->GetLines()[3], 0.0f, 1.0f, true);
    stitch.SetFlip(true);
    EXPECT_FALSE(stitch.IsFlip());
    EXPECT_FALSE(stitch.CanFlip());
}

TEST(OuterLineStitchGeometry, ValidPointsKeepInsideAndClearOfTheSpan)
{
    std::unique_ptr<Shape2D> square = OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 5.0f;
    // The bottom line only: the other lines set no clearance.
    stitch.Set(square.get(), square->GetLines()[0], square->GetLines()[0], 0.0f, 1.0f, true);
    struct Case {
        vec2 point;
        bool valid;
    };
    const Case cases[] = {
        {vec2(50, 5), true},     // at the offset
        {vec2(50, 4.95f), true}, // within the 0.1 slack
        {vec2(50, 4.8f), false}, // too close to the span
        {vec2(2, 50), true},     // close to a line outside the span
        {vec2(50, -5), false},   // outside the pattern
        {vec2(150, 50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(stitch.IsValidOffsetPoint(c.point), c.valid);
    }

    // A shape outside any pattern has no valid points.
    std::unique_ptr<Shape2D> loose =
        std::make_unique<Shape2D>(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, nullptr, true, false);
    OuterLineStitchShape2D looseStitch;
    looseStitch.m_Offset = 1.0f;
    looseStitch.Set(loose.get(), loose->GetLines()[0], loose->GetLines()[0], 0.0f, 1.0f, true);
    EXPECT_FALSE(looseStitch.IsValidOffsetPoint(vec2(5, 5)));
}

TEST(OuterLineStitchGeometry, OpenStitchLosesEndEdgesTooCloseToTheSpan)
{
    // The span turns the corner at (0, 0): the last 4 of the left side and
    // the whole bottom. The left side's offset edge (5,4)-(5,0) and the
    // bridge to (0,5) lie closer than the offset to the bottom line, so
    // both go; the bottom's offset edge keeps valid points and stays.
    std::unique_ptr<Shape2D> square = OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 5.0f;
    stitch.Set(square.get(), square->GetLines()[3], square->GetLines()[0], 0.96f, 1.0f, true);
    stitch.Rebuild();
    const std::vector<vec2> chain = OutlineGeometryChain(stitch);
    ASSERT_EQ(chain.size(), 2u);
    ExpectNear(chain[0], vec2(0, 5));
    ExpectNear(chain[1], vec2(100, 5));
}

TEST(OuterLineStitchGeometry, EndsReachTheNeighbouringLinesAtCorners)
{
    // Slanted neighbours: the offset of the right side stops at y = 10 and
    // y = 100 but meets the neighbouring lines at y = 9.5 and y = 100.5.
    std::unique_ptr<Shape2D> piece = OutlineGeometryShape({vec2(0, 0), vec2(100, 10), vec2(100, 100), vec2(0, 110)});
    struct Case {
        bool extendStart;
        bool extendEnd;
        vec2 first;
        vec2 last;
    };
    const Case cases[] = {
        {false, false, vec2(95, 10), vec2(95, 100)},
        {true, false, vec2(95, 9.5f), vec2(95, 100)},
        {false, true, vec2(95, 10), vec2(95, 100.5f)},
        {true, true, vec2(95, 9.5f), vec2(95, 100.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extendStart << c.extendEnd);
        OuterLineStitchShape2D stitch;
        stitch.m_Offset = 5.0f;
        stitch.SetExtendStartValue(c.extendStart);
        stitch.SetExtendEndValue(c.extendEnd);
        stitch.Set(piece.get(), piece->GetLines()[1], piece->GetLines()[1], 0.0f, 1.0f, true);
        stitch.Rebuild();
        const std::vector<vec2> chain = OutlineGeometryChain(stitch);
        ASSERT_GE(chain.size(), 2u);
        ExpectNear(chain.front(), c.first);
        ExpectNear(chain.back(), c.last);
        EXPECT_EQ(stitch.GetStartExtensionDirection().Length() > 0.5f, c.extendStart);
        EXPECT_EQ(stitch.GetEndExtensionDirection().Length() > 0.5f, c.extendEnd);
    }

    // A whole outline is never prolonged.
    OuterLineStitchShape2D whole;
    whole.m_Offset = 5.0f;
    whole.SetExtendStartValue(true);
    whole.SetExtendEndValue(true);
    whole.Set(piece.get(), piece->GetLines()[0], piece->GetLines()[3], 0.0f, 1.0f, true);
    whole.Rebuild();
    EXPECT_EQ(whole.GetStartExtensionDirection().Length(), 0.0f);
    EXPECT_EQ(whole.GetEndExtensionDirection().Length(), 0.0f);
}

TEST(OuterLineStitchGeometry, ExtendedEndsGetSquareQuadEndsAndWedges)
{
    // The right side of the slanted piece, offset 5, strip 1 wide: the
    // start is cut along the bottom line (slope 0.1), the end along the top
    // line (slope -0.1). Each slanted end becomes a square quad end at the
    // corner that lies farther in, and a wedge covers the rest.
    std::unique_ptr<Shape2D> piece = OutlineGeometryShape({vec2(0, 0), vec2(100, 10), vec2(100, 100), vec2(0, 110)});
    mat3 world;
    piece->GetWorldMatrix(world);
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 5.0f;
    stitch.m_Thickness = 1.0f;
    stitch.m_Period = 2.0f;
    stitch.SetExtendStartValue(true);
    stitch.SetExtendEndValue(true);
    stitch.Set(piece.get(), piece->GetLines()[1], piece->GetLines()[1], 0.0f, 1.0f, true);
    stitch.Rebuild();
    const std::vector<StitchSegment>& segments = stitch.GetSegments();
    ASSERT_GE(segments.size(), 4u);
    const auto corners = [&world](const StitchSegment& segment) {
        std::vector<vec2> out;
        for (const vec2& c : segment.m_Corners)
            out.push_back(world.TransformPoint2D(c));
        return out;
    };
    struct Expected {
        size_t index;
        bool cornerPiece;
        int32_t cornerSide;
        std::vector<vec2> corners;
    };
    const size_t last = segments.size() - 1;
    const Expected expected[] = {
        {0, true, 1, {vec2(94.5f, 9.45f), vec2(94.5f, 9.45f), vec2(95.5f, 9.55f), vec2(94.5f, 9.55f)}},
        {1, false, -1, {vec2(94.5f, 9.55f), vec2(95.5f, 9.55f)}},
        {last - 1, false, -1, {vec2(95.5f, 100.45f), vec2(94.5f, 100.45f)}},
        {last, true, 2, {vec2(94.5f, 100.45f), vec2(95.5f, 100.45f), vec2(95.5f, 100.45f), vec2(94.5f, 100.55f)}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        const StitchSegment& segment = segments[e.index];
        EXPECT_EQ(segment.m_CornerPiece, e.cornerPiece);
        EXPECT_EQ(segment.m_CornerSide, e.cornerSide);
        const std::vector<vec2> actual = corners(segment);
        ASSERT_EQ(actual.size(), 4u);
        // Main quads: their square end (the first two corners, or the last two).
        const size_t offset = !e.cornerPiece && e.index == last - 1 ? 2 : 0;
        for (size_t k = 0; k < e.corners.size(); ++k)
            ExpectNear(actual[k + offset], e.corners[k]);
    }
    // Every piece between the wedges is a plain quad.
    for (size_t i = 1; i < last; ++i)
        EXPECT_FALSE(segments[i].m_CornerPiece);

    // Without extension the quad ends stay square to the edge, no wedge.
    OuterLineStitchShape2D plain;
    plain.m_Offset = 5.0f;
    plain.m_Thickness = 1.0f;
    plain.Set(piece.get(), piece->GetLines()[1], piece->GetLines()[1], 0.0f, 1.0f, true);
    plain.Rebuild();
    for (const StitchSegment& segment : plain.GetSegments())
        EXPECT_FALSE(segment.m_CornerPiece);
    ASSERT_FALSE(plain.GetSegments().empty());
    ExpectNear(corners(plain.GetSegments().front())[0], vec2(94.5f, 10.0f));
}

TEST(OuterLineStitchGeometry, OverlapsAtANarrowTongueAreCutOut)
{
    // A tongue 8 wide rises from y = 50: offset by 5, the corner edges at
    // its foot run (54,45)-(49,45) and (51,45)-(46,45) and overlap. The
    // path is cut at (51,45) and (49,45), and the doubled stretch between
    // them is dropped while both sides of it stay.
    std::unique_ptr<Shape2D> piece =
        OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 50), vec2(54, 50), vec2(54, 100), vec2(46, 100),
                              vec2(46, 50), vec2(0, 50)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 5.0f;
    stitch.Set(piece.get(), piece->GetLines()[0], piece->GetLines()[7], 0.0f, 1.0f, true);
    stitch.Rebuild();
    mat3 world;
    piece->GetWorldMatrix(world);
    bool cutAt51 = false;
    bool cutAt49 = false;
    for (const StitchPathEdge& edge : stitch.GetPathEdges()) {
        const vec2 a = world.TransformPoint2D(stitch.GetPathPoints().PositionOf(edge.m_From));
        const vec2 b = world.TransformPoint2D(stitch.GetPathPoints().PositionOf(edge.m_To));
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << " - " << b.x << ", " << b.y);
        EXPECT_GT(DistancePointToSegment2D(a, b, vec2(50, 45)), 0.5f);
        for (const vec2& p : {a, b}) {
            cutAt51 = cutAt51 || Distance(p, vec2(51, 45)) < 1e-3f;
            cutAt49 = cutAt49 || Distance(p, vec2(49, 45)) < 1e-3f;
        }
    }
    EXPECT_TRUE(cutAt51);
    EXPECT_TRUE(cutAt49);
}

TEST(OuterLineStitchGeometry, SplitEdgesFollowTheirPositionsInOrder)
{
    std::unique_ptr<Shape2D> square = OutlineGeometryShape({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    OuterLineStitchShape2D stitch;
    stitch.m_Offset = 0.0f;
    stitch.Set(square.get(), square->GetLines()[0], square->GetLines()[0], 0.0f, 1.0f, true);
    std::vector<StitchPathEdge> edges;
    StitchPathPointList points;
    stitch.BuildPath(edges, points);
    stitch.BuildOffsetPath(edges, points, 0.0f);
    ASSERT_EQ(stitch.GetPathEdges().size(), 1u);
    // Out of order, one repeated, one at the edge's start.
    const std::vector<vec2> splits = {vec2(70, 0), vec2(20, 0), vec2(70, 0), vec2(0, 0)};
    auto& edgeList = const_cast<StitchShape2D::PathEdgeList&>(stitch.GetPathEdges());
    EXPECT_EQ(stitch.SplitPathEdge(splits, edgeList.begin()), edgeList.end());
    // Not rebuilt: the path is still in the editor frame.
    std::vector<vec2> chain;
    for (const StitchPathEdge& edge : stitch.GetPathEdges())
        chain.push_back(stitch.GetPathPoints().PositionOf(edge.m_From));
    chain.push_back(stitch.GetPathPoints().PositionOf(stitch.GetPathEdges().back().m_To));
    ASSERT_EQ(chain.size(), 4u);
    const vec2 expected[] = {vec2(0, 0), vec2(20, 0), vec2(70, 0), vec2(100, 0)};
    for (size_t i = 0; i < 4; ++i)
        ExpectNear(chain[i], expected[i]);
    for (const StitchPathEdge& edge : stitch.GetPathEdges())
        EXPECT_EQ(edge.m_Normal.Length() > 0.5f, true);
    EXPECT_TRUE(stitch.GetPathPoints()[stitch.GetPathEdges().front().m_To].m_Crossing);
}

}  // namespace
}  // namespace Tandrel
