/*
 * Checks what a single line answers about itself: mapping between outline and local parameters,
 * evaluation, length, nearest point, bounds, ray crossings, intersections, mesh chains, miters and
 * notches. Curves answer through stored samples and their parameters, while straight lines work
 * from their two end points. Much of the file covers the cases between the two, such as a curve
 * with no samples or with one. Lines refer to point objects held by the corner fixture, and
 * sharing such an object, not merely a position, is what makes two lines joined.
 */
#include "PatternEditor/Model/Line.h"

#include "Math/Geometry.h"
#include "Core/LineTestSupport.h"
#include "Core/MathExpect.h"
#include "Core/ModelTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Corners;
using Tandrel::Test::Near;

namespace {

// Sets the x and y entries of the diagonal and leaves the rest of the identity, so lengths grow by
// exactly s in each direction.
mat3 Scale2(float s)
{
    mat3 m;
    m[0] = s;
    m[4] = s;
    return m;
}

// A curve with samples and parameters, as a shape's geometry chain leaves it.
void Prepare(Line& line)
{
    // The samples come first, as the parameters are assigned to the samples present at that
    // moment.
    line.UpdateSamples();
    line.UpdateSampleParameters(mat3());
}

}  // namespace

TEST(LineQueries, ParameterMappingKeepsTheRangeEndsExact)
{
    Line line;
    line.m_OutlineStart = 0.1f;
    line.m_OutlineEnd = 0.7f;
    EXPECT_EQ(line.ToOutlineParameter(0.0f), 0.1f);
    EXPECT_EQ(line.ToOutlineParameter(1.0f), 0.7f);
    EXPECT_FLOAT_EQ(line.ToOutlineParameter(0.5f), 0.4f);
    EXPECT_EQ(line.ToLocalParameter(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(line.ToLocalParameter(0.4f), 0.5f);

    // A line of no length owns a range of no length: its start, no NaN.
    Tandrel::Test::AssertionRecorder recorder;
    line.m_OutlineStart = 0.5f;
    line.m_OutlineEnd = 0.5f;
    EXPECT_EQ(line.ToLocalParameter(0.5f), 0.0f);
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(LineQueries, EvaluationOfStraightLinesAndCurves)
{
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f)});
    const Line straight(c[0], c[1], false, 0, 0);
    vec2 out;
    straight.Evaluate(out, 0.5f);
    EXPECT_TRUE(Near(out, vec2(5.0f, 0.0f)));

    Line curve(c[0], c[1], {vec2(5.0f, 5.0f)}, kCurveQuadratic, false, 0, 0, 0);
    Prepare(curve);
    curve.Evaluate(out, 0.0f);
    EXPECT_EQ(out, c[0]->m_Position);
    curve.Evaluate(out, 1.0f);
    EXPECT_EQ(out, c[1]->m_Position);
    curve.Evaluate(out, 0.5f);
    // The true curve passes (5, 2.5), half the height of its control point. The wide tolerance is
    // there because evaluation interpolates between samples.
    EXPECT_TRUE(Near(out, vec2(5.0f, 2.5f), 0.05f));
    EXPECT_EQ(curve.FindSampleSegment(1.0f), curve.m_Samples.size() - 1);  // a sample, not a segment
    EXPECT_EQ(curve.FindSampleSegment(-2.0f), 0u);

    // Extrapolation along the last segment.
    vec2 past;
    // Parameters above 1 are not clamped here, unlike the lookup along the mesh further down.
    curve.Evaluate(past, 1.1f);
    EXPECT_GT(past.x, 10.0f);

    // One sample: the chord.
    curve.m_Samples.resize(1);
    curve.m_SampleParameters.resize(1);
    curve.Evaluate(out, 0.5f);
    EXPECT_TRUE(Near(out, vec2(5.0f, 0.0f)));
}

// An arc through three points in one line has no circle, so no samples are made. Each query then
// has to treat the line as straight without raising an assertion: a quarter of the way is (2.5,
// 0), and the point nearest to (7, 3) lies at 0.7.
TEST(LineQueries, CurveWithoutSamplesStandsForItsChord)
{
    Tandrel::Test::AssertionRecorder recorder;
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f)});
    // A control point on the chord: the arc has no samples.
    const Line arc(c[0], c[1], {vec2(5.0f, 0.0f)}, kCurveArc, false, 0, 0, 0);
    ASSERT_TRUE(arc.m_Samples.empty());
    vec2 out;
    arc.Evaluate(out, 0.25f);
    EXPECT_TRUE(Near(out, vec2(2.5f, 0.0f)));
    vec2 nearest;
    float t = -1.0f;
    EXPECT_TRUE(arc.FindNearestPoint(vec2(7.0f, 3.0f), nearest, t));
    EXPECT_FLOAT_EQ(t, 0.7f);
    vec2 reference;
    arc.GetReferencePoint(0.5f, reference);
    EXPECT_EQ(reference, c[0]->m_Position);
    // Inside tests count its chord as an edge.
    Corners v({vec2(0.0f, 0.0f), vec2(0.0f, 10.0f)});
    const Line upright(v[0], v[1], {vec2(0.0f, 5.0f)}, kCurveArc, false, 0, 0, 0);
    // The ray runs towards negative x: from x = 5 it meets the line at x = 0, from x = -5 it leads
    // away from it.
    EXPECT_EQ(upright.CountRayCrossings(vec2(5.0f, 5.0f)), 1u);
    EXPECT_EQ(upright.CountRayCrossings(vec2(-5.0f, 5.0f)), 0u);
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(LineQueries, LengthUnderATransform)
{
    Corners c({vec2(0.0f, 0.0f), vec2(30.0f, 40.0f)});
    const Line straight(c[0], c[1], false, 0, 0);
    EXPECT_FLOAT_EQ(straight.GetLength(mat3()), 50.0f);
    EXPECT_FLOAT_EQ(straight.GetLength(Scale2(2.0f)), 100.0f);

    // The control point coincides with the end point, which leaves the spline without samples.
    Line spline(c[0], c[1], {vec2(30.0f, 40.0f)}, kCurveSpline, false, 0, 0, 0);
    ASSERT_TRUE(spline.m_Samples.empty());
    EXPECT_FLOAT_EQ(spline.GetLength(mat3()), 50.0f);  // the chord

    Line quadratic(c[0], c[1], {vec2(0.0f, 40.0f)}, kCurveQuadratic, false, 0, 0, 0);
    const float length = quadratic.GetLength(mat3());
    EXPECT_GT(length, 50.0f);
    // The transform is applied to the samples before measuring, so a uniform scale of 2 doubles
    // the length.
    EXPECT_FLOAT_EQ(quadratic.GetLength(Scale2(2.0f)), 2.0f * length);
    // A single sample gives length 0, in contrast to no samples at all, where the chord is
    // measured.
    quadratic.m_Samples.resize(1);
    EXPECT_EQ(quadratic.GetLength(mat3()), 0.0f);
}

TEST(LineQueries, NearestPointAndControlPointParameters)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    Line spline(c[0], c[1], {vec2(25.0f, 20.0f), vec2(75.0f, 20.0f)}, kCurveSpline, false, 0, 0, 0);
    // The parameter lookups below need sample parameters as well as samples.
    Prepare(spline);
    vec2 nearest;
    float t = 0.0f;
    ASSERT_TRUE(spline.FindNearestPoint(vec2(25.0f, 20.0f), nearest, t));
    EXPECT_TRUE(Near(nearest, vec2(25.0f, 20.0f), 1e-3f));  // the curve passes its knots
    // This point lies before the start, so the result is held to the start exactly, with no
    // extrapolation.
    ASSERT_TRUE(spline.FindNearestPoint(vec2(-5.0f, -5.0f), nearest, t));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(nearest, c[0]->m_Position);
    const float first = spline.GetControlPointParameter(0);
    const float second = spline.GetControlPointParameter(1);
    EXPECT_GT(first, 0.1f);
    EXPECT_LT(first, second);
    // The control points at x = 25 and 75 mirror each other about the middle, so their parameters
    // have to add up to 1.
    EXPECT_NEAR(first + second, 1.0f, 1e-3f);  // symmetric curve

    uint32_t index = 99;
    // The index is the place a new control point would take among the two present: 0 before the
    // first, 1 between them, 2 after the last.
    spline.FindSplineInsertIndex(vec2(50.0f, 30.0f), index);
    EXPECT_EQ(index, 1u);
    spline.FindSplineInsertIndex(vec2(1.0f, 0.0f), index);
    EXPECT_EQ(index, 0u);
    spline.FindSplineInsertIndex(vec2(99.0f, 0.0f), index);
    EXPECT_EQ(index, 2u);

    std::vector<vec2> handles;
    spline.CollectHandlePoints(handles);
    EXPECT_EQ(handles.size(), 2u);
    Line quadratic(c[0], c[1], {vec2(50.0f, 50.0f)}, kCurveQuadratic, false, 0, 0, 0);
    Prepare(quadratic);
    // Cleared so that the second count stands for the quadratic curve alone: 3 points from one
    // control point, where the spline gave 2 from two.
    handles.clear();
    quadratic.CollectHandlePoints(handles);
    EXPECT_EQ(handles.size(), 3u);
}

TEST(LineQueries, ShapeQueries)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    // A quadratic curve rises to half the height of its control point here, so this one bulges by
    // 0.05 mm and the next by 5 mm.
    Line gentle(c[0], c[1], {vec2(50.0f, 0.1f)}, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_TRUE(gentle.IsNearlyStraight());
    Line bent(c[0], c[1], {vec2(50.0f, 10.0f)}, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_FALSE(bent.IsNearlyStraight());

    // The box of a spline covers its control points, not the overshoot of its samples.
    Line spline(c[0], c[1], {vec2(30.0f, 40.0f), vec2(70.0f, -40.0f)}, kCurveSpline, false, 0, 0, 0);
    vec2 min;
    vec2 max;
    spline.GetBounds(min, max, mat3(), vec2(), vec2(), false, false);
    EXPECT_TRUE(Near(min, vec2(0.0f, -40.0f)));
    EXPECT_TRUE(Near(max, vec2(100.0f, 40.0f)));
    // With both flags set, the two given points replace the line's own and the control points drop
    // out. After the move by (1, 1) they are (6, 7) and (0, 3), which span the expected box.
    spline.GetBounds(min, max, mat3::Translation2D(1.0f, 1.0f), vec2(5.0f, 6.0f), vec2(-1.0f, 2.0f), true, true);
    EXPECT_TRUE(Near(min, vec2(0.0f, 3.0f)));
    EXPECT_TRUE(Near(max, vec2(6.0f, 7.0f)));

    // A curve crossing the horizontal ray twice.
    Line arch(c[0], c[1], {vec2(50.0f, 100.0f)}, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_EQ(arch.CountRayCrossings(vec2(200.0f, 10.0f)), 2u);
    // The arch peaks at y = 50, so a ray at 80 passes above it even though the control point is at
    // 100.
    EXPECT_EQ(arch.CountRayCrossings(vec2(200.0f, 80.0f)), 0u);

    vec2 reference;
    const Line straight(c[0], c[1], false, 0, 0);
    // The reference point is an end of the line away from the queried position: at 0 that is the
    // end point, at 0.5 and 1 the start.
    straight.GetReferencePoint(0.0f, reference);
    EXPECT_EQ(reference, c[1]->m_Position);
    straight.GetReferencePoint(0.5f, reference);
    EXPECT_EQ(reference, c[0]->m_Position);
    straight.GetReferencePoint(1.0f, reference);
    EXPECT_EQ(reference, c[0]->m_Position);

    EXPECT_TRUE(straight.IsNearEndPoint(mat3(), 0.005f));
    EXPECT_FALSE(straight.IsNearEndPoint(mat3(), 0.5f));
    EXPECT_FALSE(straight.IsNearEndPoint(mat3(), 0.006f));
    // Measured after the transform: a line shrunk to 1 mm is near its ends everywhere.
    EXPECT_TRUE(straight.IsNearEndPoint(Scale2(0.01f), 0.5f));
}

// The exemption for joined lines rests on a shared point object. The line from (5, 0) merely
// touches the first one, so it counts, and so does the collinear line that the second matrix moves
// down onto it.
TEST(LineQueries, IntersectionsLeaveSharedEndsOut)
{
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), vec2(5.0f, 0.0f), vec2(5.0f, 5.0f), vec2(5.0f, -5.0f),
               vec2(20.0f, 5.0f)});
    const mat3 id;
    // Overlapping but sharing an end point: no intersection.
    const Line a(c[0], c[1], false, 0, 0);
    const Line overlap(c[0], c[2], false, 0, 0);
    EXPECT_FALSE(a.IntersectsLine(overlap, id, id));
    // Crossing chords.
    const Line cross(c[3], c[4], false, 0, 0);
    EXPECT_TRUE(a.IntersectsLine(cross, id, id));
    // Touching counts.
    const Line touch(c[2], c[3], false, 0, 0);
    EXPECT_TRUE(a.IntersectsLine(touch, id, id));
    // Apart, until the other line is moved onto this one.
    const Line apart(c[3], c[5], false, 0, 0);
    EXPECT_FALSE(a.IntersectsLine(apart, id, id));
    EXPECT_TRUE(a.IntersectsLine(apart, id, mat3::Translation2D(0.0f, -5.0f)));

    // Two curves joined at an end point: the meeting segments do not count,
    // a crossing further on does.
    Line up(c[0], c[1], {vec2(5.0f, 10.0f)}, kCurveQuadratic, false, 0, 0, 0);
    Line down(c[1], c[5], {vec2(15.0f, -10.0f)}, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_FALSE(up.IntersectsLine(down, id, id));
    Line loop(c[1], c[0], {vec2(5.0f, -10.0f)}, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_FALSE(up.IntersectsLine(loop, id, id));
    // Shares both ends with the first curve but also crosses it near (2.9, 4.1), away from the
    // segments that meet at the ends.
    Line back(c[1], c[0], {vec2(-5.0f, 10.0f)}, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_TRUE(up.IntersectsLine(back, id, id));
    EXPECT_TRUE(up.SharesEndPointWith(back));
    // A line is not regarded as joined to itself.
    EXPECT_FALSE(up.SharesEndPointWith(up));
}

// Lines a hundred thousandth of a millimetre apart touch; twice that, they
// do not, whichever way the gap runs.
TEST(LineQueries, IntersectionsCountTouchesWithinTheTolerance)
{
    struct Case {
        const char* what;
        vec2 start;
        vec2 end;
        bool meets;
    };
    // The gaps are 0.000005 and 0.00002, either side of the limit. Near 10, neighbouring floats
    // are about 0.000001 apart, so the smaller gap survives rounding.
    const Case cases[] = {
        {"end just past the other's end", vec2(10.000005f, 0.0f), vec2(20.0f, 5.0f), true},
        {"end further past the other's end", vec2(10.00002f, 0.0f), vec2(20.0f, 5.0f), false},
        {"parallel just above", vec2(0.0f, 0.000005f), vec2(10.0f, 0.000005f), true},
        {"parallel further above", vec2(0.0f, 0.00002f), vec2(10.0f, 0.00002f), false},
        {"end just below the middle", vec2(5.0f, -0.000005f), vec2(5.0f, -5.0f), true},
    };
    const mat3 id;
    for (const Case& c : cases) {
        // Four separate points, so the exemption for shared ends cannot hide a touch. Each pair is
        // asked both ways because the answer must not depend on which line does the asking.
        Corners corners({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), c.start, c.end});
        const Line a(corners[0], corners[1], false, 0, 0);
        const Line b(corners[2], corners[3], false, 0, 0);
        EXPECT_EQ(a.IntersectsLine(b, id, id), c.meets) << c.what;
        EXPECT_EQ(b.IntersectsLine(a, id, id), c.meets) << c.what;
    }
}

TEST(LineQueries, MeshChainLookups)
{
    Line line;
    const std::vector<vec2> mesh = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(30, 10)};
    // The chain skips mesh vertex 2, so places in the chain and mesh indices differ: its second
    // edge joins vertices 1 and 3.
    line.m_MeshVertexIndices = {0, 1, 3};
    line.m_MeshVertexParameters = {0.0f, 0.25f, 1.0f};
    vec2 out;
    // Half of the first range, 0 to 0.25, gives half of the edge from (0, 0) to (10, 0).
    line.EvaluateOnMesh(out, 0.125f, mesh);
    EXPECT_TRUE(Near(out, vec2(5.0f, 0.0f)));
    line.EvaluateOnMesh(out, 1.5f, mesh);
    EXPECT_TRUE(Near(out, vec2(30.0f, 10.0f)));
    EXPECT_EQ(line.FindMeshSegment(0.5f), 1u);
    // As with samples, the parameter 1 yields the last vertex's place, which starts no edge;
    // passing such a place on to the edge lookup is a violation, as the end of this test shows.
    EXPECT_EQ(line.FindMeshSegment(1.0f), 2u);
    uint32_t a = 0;
    uint32_t b = 0;
    line.GetMeshEdgeVertices(1, a, b);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 3u);

    vec2 normal;
    line.GetFirstMeshEdgeNormal(normal, mesh);
    EXPECT_TRUE(Near(normal, SegmentNormal2D(vec2(0, 0), vec2(10, 0))));
    line.GetLastMeshEdgeNormal(normal, mesh);
    EXPECT_TRUE(Near(normal, SegmentNormal2D(vec2(10, 0), vec2(30, 10))));

    Tandrel::Test::AssertionRecorder recorder;
    line.GetMeshEdgeVertices(2, a, b);  // past the last edge
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

// The miter follows the second vector, and its length grows as that vector turns towards the edge,
// up to the cap of 2.
TEST(LineQueries, MiterIsCappedAndFiniteForParallelDirections)
{
    vec2 miter;
    vec2 along;
    // Perpendicular: the unit direction itself, nothing along the edge.
    EXPECT_FALSE(Line::ComputeMiter(vec2(1.0f, 0.0f), vec2(0.0f, 3.0f), true, miter, along));
    EXPECT_TRUE(Near(miter, vec2(0.0f, 1.0f)));
    EXPECT_TRUE(Near(along, vec2(0.0f, 0.0f)));

    // Nearly parallel: capped at length 2.
    Line::ComputeMiter(vec2(1.0f, 0.0f), vec2(1.0f, 0.01f), true, miter, along);
    EXPECT_NEAR(miter.Length(), 2.0f, 1e-5f);

    // Parallel and opposite: no division by a zero sine, the cap along s.
    for (const vec2& s : {vec2(2.0f, 0.0f), vec2(-2.0f, 0.0f), vec2(0.6f, 0.8f)}) {
        // Pairs the negative direction with an edge pointing the opposite way and the others with
        // themselves, so the sine is 0 in each round.
        const vec2 d = s.x < 0.0f ? vec2(1.0f, 0.0f) : s;
        Line::ComputeMiter(d, s, true, miter, along);
        EXPECT_TRUE(std::isfinite(miter.x) && std::isfinite(miter.y)) << s.x;
        EXPECT_TRUE(Near(miter, s.Normalized() * 2.0f)) << s.x;
        EXPECT_TRUE(std::isfinite(along.x) && std::isfinite(along.y)) << s.x;
    }
    // The flag chooses which side of the corner is measured.
    EXPECT_TRUE(Line::ComputeMiter(vec2(1.0f, 0.0f), vec2(-1.0f, 0.1f), true, miter, along));
    EXPECT_FALSE(Line::ComputeMiter(vec2(1.0f, 0.0f), vec2(-1.0f, 0.1f), false, miter, along));
}

TEST(LineQueries, NotchPositionsFollowTheLine)
{
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f)});
    Line line(c[0], c[1], false, 0, 0);
    // The first notch keeps a pointer to this line, so the line must stay in place while it is
    // used. The second has no line; it still yields a position, the origin, which keeps positions
    // and notches matched by index.
    line.m_NotchPoints.emplace_back(&line, 0.3f);
    line.m_NotchPoints.emplace_back(nullptr, 0.3f);
    std::vector<vec2> positions;
    line.CollectNotchPositions(positions);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_TRUE(Near(positions[0], vec2(3.0f, 0.0f)));
    EXPECT_TRUE(Near(positions[1], vec2(0.0f, 0.0f)));
    // Starts at a value no unit normal could have, which proves that the first call writes it; the
    // second call then leaves that result standing.
    vec2 normal(7.0f, 7.0f);
    line.m_NotchPoints[0].GetNormal(positions[0], normal);
    EXPECT_TRUE(Near(normal, vec2(0.0f, 1.0f)));
    line.m_NotchPoints[1].GetNormal(positions[0], normal);
    EXPECT_TRUE(Near(normal, vec2(0.0f, 1.0f)));  // untouched without a line
}
