/*
 * Exercises an ordered chain of lines over a shared point list: each line's share of the outline
 * parameter from 0 to 1, distances along it, snapping, neighbours, polygon output, selection,
 * copying and mesh lookups. A small fixture builds the points, joins them with lines, then
 * computes the outline ranges, so each test starts from ranges that match the geometry. Tests that
 * later bend a line by hand refresh its samples themselves, and the ranges too where distances
 * matter. An assertion recorder created before the calls under test counts precondition failures,
 * so degenerate input can be told apart from misuse.
 */
#include "PatternEditor/Model/LineList.h"

#include "Core/MathExpect.h"
#include "Core/ModelTestSupport.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

// An owning outline of straight lines through the corners, closed on request.
struct Outline {
    // Needs at least one corner, since n is unsigned and n - 1 would wrap for an empty open
    // outline. One corner with closed set gives a single line from the point back to itself,
    // because (0 + 1) % 1 is 0; several tests use this as a loop.
    Outline(std::initializer_list<vec2> corners, bool closed) : lines(&points)
    {
        for (const vec2& p : corners)
            points.push_back(new Point(p, false));
        lines.SetOwnsElements(true);
        const size_t n = points.size();
        const size_t count = closed ? n : n - 1;
        for (size_t i = 0; i < count; ++i)
            lines.push_back(new Line(points[i], points[(i + 1) % n], false, static_cast<uint32_t>(i), 0));
        lines.RenumberLines();
        points.RenumberPoints();
        // Runs last because the ranges come from the lengths of lines already in the list. The
        // identity matrix leaves lengths in pattern units.
        lines.UpdateOutlineParameters(mat3());
    }
    // Declared before the lines, which take its address in the constructor; members are destroyed
    // in reverse, so the lines go before the points they refer to.
    PointList points{true};
    LineList lines;
};

}  // namespace

TEST(LineList, RangesFollowTheLineLengthsAndTheLastEndsAtOne)
{
    // The lengths are 10, 20 and 30, in all 60, so the ranges are 0 to 1/6, 1/6 to 1/2 and 1/2 to
    // 1. The last end is compared exactly because a rounded sum must not leave it short of 1.
    Outline o({vec2(0, 0), vec2(10, 0), vec2(10, 20), vec2(40, 20)}, false);
    EXPECT_FLOAT_EQ(o.lines.GetTotalLength(), 60.0f);
    EXPECT_EQ(o.lines[0]->m_OutlineStart, 0.0f);
    EXPECT_FLOAT_EQ(o.lines[0]->m_OutlineEnd, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(o.lines[1]->m_OutlineStart, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(o.lines[1]->m_OutlineEnd, 0.5f);
    EXPECT_EQ(o.lines[2]->m_OutlineEnd, 1.0f);

    float t = -1.0f;
    // A parameter on the border of two ranges goes to the earlier line at its end, not to the next
    // line at its start.
    EXPECT_EQ(o.lines.FindLineAtParameter(o.lines[0]->m_OutlineEnd, t), o.lines[0]);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(o.lines.FindLineAtParameter(0.0f, t), o.lines[0]);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(o.lines.FindLineAtParameter(1.0f, t), o.lines[2]);
    EXPECT_EQ(t, 1.0f);
    vec2 out;
    // 0.75 is halfway through the last range of 0.5 to 1, hence halfway from (10, 20) to (40, 20).
    o.lines.EvaluateAtOutlineParameter(out, 0.75f);
    EXPECT_TRUE(Near(out, vec2(25.0f, 20.0f)));

    // Under a transform the lengths are world lengths.
    mat3 scale;
    // Doubles x alone: the lengths become 20, 20 and 60, so the first line now ends at 20 / 100.
    scale[0] = 2.0f;
    o.lines.UpdateOutlineParameters(scale);
    EXPECT_FLOAT_EQ(o.lines.GetTotalLength(), 100.0f);
    EXPECT_FLOAT_EQ(o.lines[0]->m_OutlineEnd, 0.2f);
}

TEST(LineList, OutlineOfNoLengthSharesItsParameterEqually)
{
    Tandrel::Test::AssertionRecorder recorder;
    Outline o({vec2(3, 3), vec2(3, 3), vec2(3, 3)}, true);
    EXPECT_EQ(o.lines.GetTotalLength(), 0.0f);
    EXPECT_EQ(o.lines[0]->m_OutlineStart, 0.0f);
    EXPECT_FLOAT_EQ(o.lines[1]->m_OutlineStart, 1.0f / 3.0f);
    EXPECT_EQ(o.lines[2]->m_OutlineEnd, 1.0f);
    float t = -1.0f;
    EXPECT_EQ(o.lines.FindLineAtParameter(0.5f, t), o.lines[1]);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(LineList, LineOfNoLengthGetsARangeOfNoLength)
{
    Tandrel::Test::AssertionRecorder recorder;
    Outline o({vec2(0, 0), vec2(0, 0), vec2(10, 0)}, false);
    EXPECT_EQ(o.lines[0]->m_OutlineStart, o.lines[0]->m_OutlineEnd);
    float t = -1.0f;
    EXPECT_EQ(o.lines.FindLineAtParameter(0.0f, t), o.lines[0]);
    EXPECT_EQ(t, 0.0f);  // not 0 / 0
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

// The lookup reports the violation yet still answers with the end of the last line, so callers get
// a usable result. The recorder's count adds up over the test: the second assertion comes from
// asking an empty list whether it is closed.
TEST(LineList, ParameterBeyondTheOutlineIsAPreconditionViolation)
{
    Tandrel::Test::AssertionRecorder recorder;
    Outline o({vec2(0, 0), vec2(10, 0)}, false);
    float t = 0.0f;
    EXPECT_EQ(o.lines.FindLineAtParameter(1.5f, t), o.lines[0]);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    LineList empty;
    EXPECT_FALSE(empty.IsClosed());
    EXPECT_EQ(recorder.AssertionCount(), 2);
}

TEST(LineList, DistancesAlongClosedAndOpenOutlines)
{
    // Both outlines are 100 mm long, so a parameter difference of 0.01 is 1 mm and the expected
    // distances read as percentages.
    Outline closed({vec2(0, 0), vec2(25, 0), vec2(25, 25), vec2(0, 25)}, true);
    Outline open({vec2(0, 0), vec2(50, 0), vec2(100, 0)}, false);
    ASSERT_FLOAT_EQ(closed.lines.GetTotalLength(), 100.0f);
    ASSERT_FLOAT_EQ(open.lines.GetTotalLength(), 100.0f);

    // From 0.9 to 0.1 a closed outline goes the shorter way through the seam at 1, which is +0.2;
    // an open one has no such way and gives 0.1 - 0.9 = -0.8.
    EXPECT_NEAR(closed.lines.GetParameterDelta(0.9f, 0.1f), 0.2f, 1e-6f);
    EXPECT_NEAR(open.lines.GetParameterDelta(0.9f, 0.1f), -0.8f, 1e-6f);
    EXPECT_NEAR(closed.lines.GetSignedOutlineDistance(0.1f, 0.9f), -20.0f, 1e-4f);

    // A directed distance of -1 means that the target cannot be reached in that direction, which
    // happens on the open outline when the way would lead past an end. On the closed one the same
    // way wraps round.
    const struct {
        float a;
        float b;
        bool forward;
        float closedDistance;
        float openDistance;
    } cases[] = {
        {0.9f, 0.1f, true, 20.0f, -1.0f},
        {0.9f, 0.1f, false, 80.0f, 80.0f},
        {0.1f, 0.9f, true, 80.0f, 80.0f},
        {1.0f, 0.25f, true, 25.0f, -1.0f},   // 1 is the start again
        {0.75f, 0.0f, true, 25.0f, -1.0f},   // and 0 the end
        {0.0f, 0.75f, false, 25.0f, -1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(closed.lines.GetDirectedDistance(c.a, c.b, c.forward, false), c.closedDistance, 1e-3f)
            << c.a << " " << c.b << " " << c.forward;
        EXPECT_NEAR(open.lines.GetDirectedDistance(c.a, c.b, c.forward, false), c.openDistance, 1e-3f)
            << c.a << " " << c.b << " " << c.forward;
    }
    // Sets a second length beside the real 100 mm; the last argument of the calls below chooses
    // it. The directed distance wraps, 0.2 x 200 = 40, whereas the outline distance takes the
    // plain difference, 0.8 x 200 = 160 or 0.8 x 100 = 80.
    closed.lines.SetSegmentLength(200.0f);
    EXPECT_NEAR(closed.lines.GetDirectedDistance(0.9f, 0.1f, true, true), 40.0f, 1e-3f);
    EXPECT_NEAR(closed.lines.GetOutlineDistance(0.9f, 0.1f, true), 160.0f, 1e-3f);
    EXPECT_NEAR(closed.lines.GetOutlineDistance(0.9f, 0.1f, false), 80.0f, 1e-3f);
    EXPECT_NEAR(closed.lines.GetDistanceBetween(*closed.lines[0], 0.0f, *closed.lines[3], 0.0f), -25.0f, 1e-4f);
}

TEST(LineList, SnappingPrefersTheGroupAskedFirst)
{
    // A 100 mm square; line 0 runs from 0 to 25 mm of the outline.
    Outline o({vec2(0, 0), vec2(25, 0), vec2(25, 25), vec2(0, 25)}, true);
    const Line& line = *o.lines[0];
    const std::vector<Line*> snapLines = {o.lines[1], o.lines[0]};
    const std::vector<float> snapParameters = {0.5f, 0.16f};  // 4 mm along line 0
    const struct {
        float t;
        bool endsFirst;
        float expected;
    } cases[] = {
        {0.12f, true, 0.0f},    // 3 mm from the start; the end comes first
        {0.12f, false, 0.16f},  // 1 mm from the snap position
        {0.40f, true, 0.40f},   // 6 mm from the snap position, 10 from the start
        {0.98f, true, 1.0f},
    };
    for (const auto& c : cases) {
        float t = c.t;
        o.lines.SnapLineParameter(snapLines, snapParameters, line, t, 5.0f, c.endsFirst);
        EXPECT_FLOAT_EQ(t, c.expected) << c.t << " " << c.endsFirst;
    }
    // On a closed loop of one line both ends are the same place: the start,
    // examined first, wins; the distance is taken the shorter way round.
    Outline loop({vec2(0, 0)}, true);
    // The curve is assembled by hand: the type and control point first, then the samples, then the
    // ranges, as each step reads the one before. The line runs out to x = 50 and back, about 100
    // mm, so 0.99 is roughly 1 mm from the shared point.
    loop.lines[0]->m_pEndPoint = loop.points[0];
    loop.lines[0]->m_CurveType = kCurveQuadratic;
    loop.lines[0]->m_ControlPointList.push_back(new Point(vec2(100, 0), false));
    loop.lines[0]->m_OwnedControlPointList.push_back(loop.lines[0]->m_ControlPointList[0]);
    loop.lines[0]->UpdateSamples();
    loop.lines.UpdateOutlineParameters(mat3());
    float t = 0.99f;
    loop.lines.SnapLineParameter({}, {}, *loop.lines[0], t, 5.0f, true);
    EXPECT_EQ(t, 0.0f);
}

// Neighbours wrap round on a closed outline and are null past the ends of an open one, also for an
// index out of range. A closed outline of one line counts as having no neighbours, and a search by
// its start point finds nothing although the line does start there.
TEST(LineList, NavigationOnClosedOpenAndSingleLineOutlines)
{
    Outline closed({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, true);
    EXPECT_TRUE(closed.lines.IsClosed());
    EXPECT_EQ(closed.lines.GetPreviousLine(0), closed.lines[2]);
    EXPECT_EQ(closed.lines.GetNextLine(2), closed.lines[0]);
    EXPECT_EQ(closed.lines.FindLineStartingAt(closed.points[1]), closed.lines[1]);
    EXPECT_EQ(closed.lines.FindLineEndingAt(closed.points[0]), closed.lines[2]);

    Outline open({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, false);
    EXPECT_FALSE(open.lines.IsClosed());
    EXPECT_EQ(open.lines.GetPreviousLine(0), nullptr);
    EXPECT_EQ(open.lines.GetNextLine(1), nullptr);
    EXPECT_EQ(open.lines.GetNextLine(0), open.lines[1]);
    EXPECT_EQ(open.lines.GetNextLine(9), nullptr);

    Outline single({vec2(0, 0)}, true);
    ASSERT_EQ(single.lines.size(), 1u);
    EXPECT_TRUE(single.lines.IsClosed());
    EXPECT_EQ(single.lines.GetPreviousLine(0), nullptr);
    EXPECT_EQ(single.lines.GetNextLine(0), nullptr);
    EXPECT_EQ(single.lines.FindLineStartingAt(single.points[0]), nullptr);
}

// Each line contributes its points without its last, which the next line supplies. An open outline
// adds its final end, so three lines also give 4 points. The vector is reused between calls, so
// the sizes show that filling replaces old content.
TEST(LineList, PolygonOfTheOutline)
{
    Outline closed({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, true);
    std::vector<QPointF> polygon;
    closed.lines.FillPolygon(polygon);
    EXPECT_EQ(polygon.size(), 4u);
    EXPECT_EQ(closed.lines.CountPolygonPoints(), 4u);

    Outline open({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, false);
    open.lines.FillPolygon(polygon);
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_EQ(polygon.back(), QPointF(0.0, 10.0));

    // A curve gives all its samples but the last.
    Line* first = closed.lines[0];
    first->m_CurveType = kCurveQuadratic;
    first->m_ControlPointList.push_back(new Point(vec2(5.0f, -5.0f), false));
    first->m_OwnedControlPointList.push_back(first->m_ControlPointList[0]);
    first->UpdateSamples();
    closed.lines.FillPolygon(polygon);
    // Three straight sides give one point each. The separate count has to follow the same rule, or
    // a buffer sized by it would not fit the polygon.
    EXPECT_EQ(polygon.size(), 3u + first->m_Samples.size() - 1);
    EXPECT_EQ(closed.lines.CountPolygonPoints(), polygon.size());
}

TEST(LineList, ShortLinesAndSelection)
{
    Outline o({vec2(0, 0), vec2(0.05f, 0), vec2(10, 0)}, false);
    uint32_t index = 9;
    EXPECT_TRUE(o.lines.FindShortLine(index));
    EXPECT_EQ(index, 0u);

    // A closed outline of one curve is a whole loop, not a short line.
    Outline loop({vec2(0, 0)}, true);
    EXPECT_TRUE(loop.lines.FindShortLine(index));  // one straight line: its ends coincide
    loop.lines[0]->m_CurveType = kCurveSpline;
    EXPECT_FALSE(loop.lines.FindShortLine(index));

    EXPECT_FALSE(o.lines.AreAllSelected());
    o.lines.SelectAll();
    EXPECT_TRUE(o.lines.AreAllSelected());
    EXPECT_EQ(o.lines.CountSelected(), 2u);
    LineList selected;
    o.lines[0]->Unselect();
    // Collects pointers to lines that the outline still owns, so the collecting list must not own
    // them, or they would be deleted twice.
    selected.CollectSelected(o.lines);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], o.lines[1]);
    EXPECT_FALSE(selected.OwnsElements());
    // An empty list answers false, so nothing selected is not mistaken for all selected.
    EXPECT_FALSE(LineList().AreAllSelected());
}

TEST(LineList, NearestLinePrefersTheEarlierOfEqualLines)
{
    Outline o({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, true);
    vec2 nearest;
    float t = 0.0f;
    // (5, 5) is 5 mm from every side.
    EXPECT_EQ(o.lines.FindNearestLine(vec2(5, 5), nearest, t), o.lines[0]);
    EXPECT_TRUE(Near(nearest, vec2(5, 0)));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(o.lines.FindNearestLine(vec2(11, 4), nearest, t), o.lines[1]);
    EXPECT_EQ(LineList().FindNearestLine(vec2(), nearest, t), nullptr);

    EXPECT_EQ(o.lines.FindNearestControlPointLine(vec2()), nullptr);
    o.lines[2]->m_CurveType = kCurveQuadratic;
    o.lines[2]->m_ControlPointList.push_back(new Point(vec2(5.0f, 12.0f), false));
    o.lines[2]->m_OwnedControlPointList.push_back(o.lines[2]->m_ControlPointList[0]);
    // The picked mark on a line steers the search and is used up by it: the call clears the mark,
    // so a later search does not meet a stale one.
    o.lines[2]->m_ControlPointPicked = true;
    EXPECT_EQ(o.lines.FindNearestControlPointLine(vec2()), o.lines[2]);
    EXPECT_FALSE(o.lines[2]->m_ControlPointPicked);
}

TEST(LineList, CopyRebindsEndPointsByIndex)
{
    Outline source({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, true);
    PointList points;
    points.CopyFrom(source.points);
    points.SetOwnsElements(true);
    LineList copy(nullptr);
    copy.SetOwnsElements(true);
    copy.CopyFrom(source.lines, &points);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy.GetPointList(), &points);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy[i], source.lines[i]);
        EXPECT_EQ(copy[i]->m_pStartPoint, points[i]);
        EXPECT_EQ(copy[i]->m_pEndPoint, points[(i + 1) % 3]);
    }
    EXPECT_TRUE(copy.IsClosed());
}

TEST(LineList, MeshVertexChainsAndCornerMiters)
{
    Outline o({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, true);
    const std::vector<vec2> mesh = {vec2(0, 0), vec2(5, 0), vec2(10, 0), vec2(10, 10)};
    // The index chains overlap at the corners: 0 1 2, then 2 3, then 3 0. Each flag belongs to the
    // vertex at the same place in its line's chain.
    o.lines[0]->m_MeshVertexIndices = {0, 1, 2};
    o.lines[0]->m_MeshVertexFlags = {false, true, false};
    o.lines[1]->m_MeshVertexIndices = {2, 3};
    o.lines[1]->m_MeshVertexFlags = {false, false};
    o.lines[2]->m_MeshVertexIndices = {3, 0};
    o.lines[2]->m_MeshVertexFlags = {false, true};

    std::vector<vec2> chain;
    o.lines.CollectMeshVertexPositions(mesh, chain);
    ASSERT_EQ(chain.size(), 4u);  // each shared vertex once, the closing one dropped
    EXPECT_EQ(chain[3], vec2(10, 10));

    // The question concerns the edge that leaves the given place, so it is the flag of the
    // following vertex that decides. At the last place of a line the following vertex is the
    // second one of the next line, since the first is the shared corner.
    EXPECT_FALSE(o.lines.IsMeshVertexFree(0, 0));  // vertex 1 is flagged
    EXPECT_TRUE(o.lines.IsMeshVertexFree(0, 1));
    EXPECT_TRUE(o.lines.IsMeshVertexFree(0, 2));   // next line's second vertex
    EXPECT_FALSE(o.lines.IsMeshVertexFree(1, 1));  // line 2's second vertex is flagged

    vec2 miter;
    vec2 along;
    vec2 expectedMiter;
    vec2 expectedAlong;
    // At the end of the last line the next line is line 0.
    const bool result = o.lines.GetCornerMiter(2, true, true, mesh, miter, along);
    vec2 n0;
    vec2 n2;
    o.lines[2]->GetLastMeshEdgeNormal(n2, mesh);
    o.lines[0]->GetFirstMeshEdgeNormal(n0, mesh);
    // Rebuilds the expected miter by hand: the edge vector leads from the corner at vertex 0 back
    // to vertex 3, and the direction is the sum of the normals of the two edges that meet there.
    const bool expected = Line::ComputeMiter(mesh[3] - mesh[0], n2 + n0, true, expectedMiter, expectedAlong);
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(Near(miter, expectedMiter));
    EXPECT_TRUE(Near(along, expectedAlong));
}

TEST(LineList, ControlPointXmlListsEveryLinesControlPoints)
{
    Outline o({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, false);
    for (Line* line : o.lines) {
        line->m_CurveType = kCurveSpline;
        line->m_ControlPointList.push_back(new Point(vec2(1.0f, 2.0f), false));
        line->m_OwnedControlPointList.push_back(line->m_ControlPointList[0]);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    // The list writes bare Point elements, so the caller has to open and close the element around
    // them.
    writer.writeStartElement(QStringLiteral("PointList"));
    o.lines.WriteControlPointsXml(writer);
    writer.writeEndElement();
    EXPECT_EQ(QString::fromUtf8(bytes),
              QStringLiteral("<PointList><Point X=\"1\" Y=\"2\"/><Point X=\"1\" Y=\"2\"/></PointList>"));
}

TEST(LineList, ClosedTestOfAnEmptyListReportsItsFixedPlace)
{
    Tandrel::Test::AssertionRecorder recorder;
    const LineList empty;
    EXPECT_FALSE(empty.IsClosed());
    // Comparing with lists of one element also fails if a second assertion is raised.
    EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/PatternEditor/Line")});
    EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{565});
}
