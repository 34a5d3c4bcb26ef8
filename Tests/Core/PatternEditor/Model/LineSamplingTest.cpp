/*
 * Checks how a Line turns its curve into m_Samples and how it spaces the parameters that go with
 * them. The tests build a line between two Corners points, where the constructor already fills the
 * samples, and compare these with values worked out in the test itself. UpdateSampleParameters and
 * UpdateMeshVertexParameters are separate steps, so a test calls them before it reads their lists.
 * Degenerate shapes run through the whole set: coincident knots, flat arcs and curves of no length
 * must give an empty or finite result. The polyline thinning at the end is a free function and
 * needs no Line.
 */
#include "PatternEditor/Model/Line.h"

#include "Core/LineTestSupport.h"
#include "Core/MathExpect.h"
#include "Core/ModelTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Corners;
using Tandrel::Test::Near;

namespace {

// The angle goes through a float pi, so the points are on the circle just to within rounding.
vec2 OnCircle(float radius, float degrees)
{
    const float a = degrees * 3.1415927f / 180.0f;
    return {radius * std::cos(a), radius * std::sin(a)};
}

// An empty list passes, so a test that relies on this result also has to check the number of
// samples.
bool AllFinite(const Line& line)
{
    for (const Point& sample : line.m_Samples) {
        if (!std::isfinite(sample.m_Position.x) || !std::isfinite(sample.m_Position.y))
            return false;
    }
    for (const float t : line.m_SampleParameters) {
        if (!std::isfinite(t))
            return false;
    }
    return true;
}

}  // namespace

TEST(LineSampling, SampleCountOfStraightAndShortSpans)
{
    // The counts fit length / 50, truncated and held to 2..30: 75 gives 1 and is raised to 2, 260
    // gives 5, 1499 gives 29, and 2000 gives 40 and is cut to 30.
    const struct {
        float length;
        uint32_t count;
    } cases[] = {{0.5f, 2}, {75.0f, 2}, {260.0f, 5}, {1499.0f, 29}, {2000.0f, 30}};
    for (const auto& c : cases) {
        // Inner points at the thirds keep all four on one line, so the span has no curvature and
        // its length alone decides the count.
        const float third = c.length / 3.0f;
        EXPECT_EQ(Line::GetSampleCount(vec2(0, 0), vec2(third, 0), vec2(2 * third, 0), vec2(c.length, 0)), c.count)
            << c.length;
    }
    // Ends closer than 1 whatever lies between: 2.
    EXPECT_EQ(Line::GetSampleCount(vec2(0, 0), vec2(50, 80), vec2(-50, 80), vec2(0.5f, 0)), 2u);
}

TEST(LineSampling, CurvedSpanGetsTheFewestChordsWithinTheArea)
{
    // Quarter circles: the count is the smallest m in 2..30 whose m chords
    // leave at most 0.1 square millimetres between chords and arc.
    for (const float radius : {10.0f, 40.0f, 1000.0f}) {
        const vec2 p[4] = {OnCircle(radius, 0), OnCircle(radius, 30), OnCircle(radius, 60), OnCircle(radius, 90)};
        const float k = 1.0f / radius;
        // The sum of three chords, not the arc length: 6 x sin(15 degrees) x radius, about 1.553 x
        // radius. The angle v below is therefore about 1.553 instead of pi / 2, and the expected
        // value must use the same approximation to agree.
        const float length = Distance(p[0], p[1]) + Distance(p[1], p[2]) + Distance(p[2], p[3]);
        const float v = length * k;
        // Stays at 30 when no m is fine enough. At radius 40 thirty chords still leave about 0.55,
        // so radii 40 and 1000 both end at the cap.
        uint32_t expected = 30;
        for (int m = 2; m <= 30; ++m) {
            // Sector area minus m triangles of area radius² / 2 x sin(v / m). At radius 10 this is
            // about 31.2 / m²: 17 chords leave 0.108, 18 leave 0.096, so 18 is expected.
            const float area = v * 0.5f * radius * radius - std::sin(v / float(m)) * (float(m) * 0.5f) * radius * radius;
            if (area <= 0.1f) {
                expected = static_cast<uint32_t>(m);
                break;
            }
        }
        EXPECT_EQ(Line::GetSampleCount(p[0], p[1], p[2], p[3]), expected) << radius;
    }
}

TEST(LineSampling, QuadraticSamplesRunExactlyFromStartToEnd)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    const Line line(c[0], c[1], {vec2(50.0f, 60.0f)}, kCurveQuadratic, false, 0, 0, 0);
    // The quadratic Bezier polynomial written out, so that the expected positions do not come from
    // Line itself.
    const auto at = [](float t) { return vec2(0, 0) * ((1 - t) * (1 - t)) + vec2(50, 60) * (2 * t * (1 - t)) + vec2(100, 0) * (t * t); };
    const uint32_t count = Line::GetSampleCount(at(0.0f), at(1.0f / 3.0f), at(2.0f / 3.0f), at(1.0f));
    ASSERT_EQ(line.m_Samples.size(), count);
    // The ends are compared exactly: a rounding difference here would leave a gap to the
    // neighbouring line that shares the point.
    EXPECT_EQ(line.m_Samples.front().m_Position, c[0]->m_Position);
    EXPECT_EQ(line.m_Samples.back().m_Position, c[1]->m_Position);
    // Samples are evenly spaced in t, not in length: sample i lies at i / (count - 1).
    EXPECT_TRUE(Near(line.m_Samples[1].m_Position, at(1.0f / float(count - 1)), 1e-3f));
}

TEST(LineSampling, BezierPiecesShareTheirJoint)
{
    Corners c({vec2(0.0f, 0.0f), vec2(90.0f, 0.0f)});
    const Line one(c[0], c[1], {vec2(20.0f, 50.0f), vec2(70.0f, 50.0f)}, kCurveBezier, false, 0, 0, 0);
    EXPECT_EQ(one.m_Samples.front().m_Position, c[0]->m_Position);
    EXPECT_EQ(one.m_Samples.back().m_Position, c[1]->m_Position);

    const vec2 joint(45.0f, 60.0f);
    // Five positions make two cubic pieces: two handles, the joint, then two handles again.
    const Line two(c[0], c[1], {vec2(10.0f, 40.0f), vec2(30.0f, 60.0f), joint, vec2(60.0f, 60.0f), vec2(80.0f, 40.0f)},
                   kCurveBezier, false, 0, 0, 0);
    int jointSamples = 0;
    for (size_t i = 0; i < two.m_Samples.size(); ++i) {
        if (two.m_Samples[i].m_Position == joint)
            ++jointSamples;
        // Equal neighbours would mean that both pieces had stored the joint, leaving a chord of no
        // length.
        if (i > 0) {
            EXPECT_NE(two.m_Samples[i].m_Position, two.m_Samples[i - 1].m_Position) << i;
        }
    }
    EXPECT_EQ(jointSamples, 1);
    EXPECT_EQ(two.m_Samples.back().m_Position, c[1]->m_Position);

    // Without control points there is no Bezier curve.
    Line none(c[0], c[1], {vec2(1.0f, 1.0f)}, kCurveBezier, false, 0, 0, 0);
    // The type stays Bezier while the working list is emptied, so UpdateSamples meets a curve type
    // with nothing to build from and has to drop the samples it made before.
    none.m_ControlPointList.clear();
    none.UpdateSamples();
    EXPECT_TRUE(none.m_Samples.empty());
}

TEST(LineSampling, SplinePassesThroughItsControlPoints)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    // A control point on the end point leaves two knots: no samples.
    const Line onEnd(c[0], c[1], {vec2(100.0f, 0.0f)}, kCurveSpline, false, 0, 0, 0);
    EXPECT_TRUE(onEnd.m_Samples.empty());

    const Line through(c[0], c[1], {vec2(40.0f, 30.0f)}, kCurveSpline, false, 0, 0, 0);
    // Stops the test here if the list is too short, because front() and back() on an empty vector
    // are undefined.
    ASSERT_GE(through.m_Samples.size(), 3u);
    EXPECT_EQ(through.m_Samples.front().m_Position, c[0]->m_Position);
    EXPECT_TRUE(Near(through.m_Samples.back().m_Position, c[1]->m_Position, 1e-4f));
    bool passes = false;
    // Some sample has to land on the control point itself. A curve that merely passes it between
    // two samples would fail.
    for (const Point& sample : through.m_Samples)
        passes = passes || Distance(sample.m_Position, vec2(40.0f, 30.0f)) < 1e-4f;
    EXPECT_TRUE(passes);
}

TEST(LineSampling, SplineKnotOnItsPredecessorGivesAFiniteCurve)
{
    // The first control point repeats the start and the third repeats the second, so both a
    // leading and an inner chord have no length. Three distinct knots remain: (0, 0), (50, 40) and
    // (100, 0).
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    // A chord of no length would divide the tangent system by zero.
    Line line(c[0], c[1], {vec2(0.0f, 0.0f), vec2(50.0f, 40.0f), vec2(50.0f, 40.0f)}, kCurveSpline, false, 0, 0, 0);
    ASSERT_GE(line.m_Samples.size(), 3u);
    line.UpdateSampleParameters(mat3());
    EXPECT_TRUE(AllFinite(line));
}

TEST(LineSampling, ArcSamplesOnePer2mmAndEndsExactly)
{
    Corners c({vec2(100.0f, 0.0f), vec2(-100.0f, 0.0f)});
    for (const float side : {1.0f, -1.0f}) {
        // Counter-clockwise over the top, clockwise under the bottom.
        const Line arc(c[0], c[1], {vec2(0.0f, 100.0f * side)}, kCurveArc, false, 0, 0, 0);
        ASSERT_EQ(arc.m_Samples.size(), 158u) << side;  // trunc(pi x 100 x 0.5) + the end point
        EXPECT_TRUE(Near(arc.m_Samples.front().m_Position, c[0]->m_Position, 1e-3f));
        EXPECT_EQ(arc.m_Samples.back().m_Position, c[1]->m_Position);
        // Sample 79 of 158 is about 90.6 degrees round, next to the top or bottom of the circle.
        // The sign of y shows which way the arc went.
        EXPECT_NEAR(arc.m_Samples[79].m_Position.y, 100.0f * side, 0.5f);
        for (const Point& sample : arc.m_Samples)
            EXPECT_NEAR(sample.m_Position.Length(), 100.0f, 1e-2f);
    }
    // A control point on the chord: no arc.
    const Line flat(c[0], c[1], {vec2(0.0f, 0.0f)}, kCurveArc, false, 0, 0, 0);
    EXPECT_TRUE(flat.m_Samples.empty());
}

TEST(LineSampling, NearlyStraightLongWayArcIsTakenAsStraight)
{
    // The three points lie almost on one line with the control point beyond
    // the end: the circle through them has a radius of about 1e7.
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    // Radius is the product of the sides over four times the triangle's area: 100 x 200 x 100 / (4
    // x 0.05) = 1e7.
    const Line arc(c[0], c[1], {vec2(200.0f, 0.001f)}, kCurveArc, false, 0, 0, 0);
    EXPECT_TRUE(arc.m_Samples.empty());
    // With no samples, Evaluate and GetLength have to fall back to the chord between the end
    // points.
    vec2 middle;
    arc.Evaluate(middle, 0.5f);
    EXPECT_TRUE(Near(middle, vec2(50.0f, 0.0f)));
    EXPECT_FLOAT_EQ(arc.GetLength(mat3()), 100.0f);
}

TEST(LineSampling, LongArcSampleCountIsCapped)
{
    // A radius of about 2000 going the long way round: 6283 samples at 2 mm.
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f)});
    const Line arc(c[0], c[1], {vec2(20.0f, 0.05f)}, kCurveArc, false, 0, 0, 0);
    // 4000 steps plus the exact end point. The cap must widen the steps, not cut the arc short,
    // which the check of the last sample confirms.
    EXPECT_EQ(arc.m_Samples.size(), 4001u);
    EXPECT_TRUE(AllFinite(arc));
    EXPECT_EQ(arc.m_Samples.back().m_Position, c[1]->m_Position);
}

TEST(LineSampling, SampleParametersStartAtZeroAndEndAtOne)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    Line line(c[0], c[1], {vec2(30.0f, 40.0f), vec2(70.0f, -40.0f)}, kCurveSpline, false, 0, 0, 0);
    // A translation changes no length, so the parameters must not depend on it.
    line.UpdateSampleParameters(mat3::Translation2D(3.0f, 7.0f));
    ASSERT_EQ(line.m_SampleParameters.size(), line.m_Samples.size());
    // Exact comparisons: a running sum divided by the total could otherwise end just beside 1.
    EXPECT_EQ(line.m_SampleParameters.front(), 0.0f);
    EXPECT_EQ(line.m_SampleParameters.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(line.m_SampleParameters.begin(), line.m_SampleParameters.end()));
}

TEST(LineSampling, CurveOfNoLengthGetsEvenlySpacedParameters)
{
    Corners c({vec2(5.0f, 5.0f), vec2(5.0f, 5.0f)});
    // Two Bezier pieces collapsed to one point: three samples.
    Line line(c[0], c[1], std::vector<vec2>(5, vec2(5.0f, 5.0f)), kCurveBezier, false, 0, 0, 0);
    // Each collapsed piece gets the minimum of two samples and they share the joint: 2 + 2 - 1 =
    // 3.
    ASSERT_EQ(line.m_Samples.size(), 3u);
    line.UpdateSampleParameters(mat3());
    ASSERT_EQ(line.m_SampleParameters.size(), 3u);
    EXPECT_EQ(line.m_SampleParameters[0], 0.0f);
    EXPECT_EQ(line.m_SampleParameters[1], 0.5f);
    EXPECT_EQ(line.m_SampleParameters[2], 1.0f);
    vec2 out;
    line.Evaluate(out, 0.3f);
    EXPECT_TRUE(Near(out, vec2(5.0f, 5.0f)));
}

TEST(LineSampling, MeshVertexParametersFollowThe3DLength)
{
    Line line;
    // The chain 0, 1, 2 has edges of length 3 and 1, so vertex 1 sits at 3 / 4 = 0.75. Vertex 3
    // repeats the place of vertex 2 and serves the chain of no length below.
    const std::vector<vec3> positions = {vec3(0, 0, 0), vec3(0, 0, 3), vec3(0, 1, 3), vec3(0, 1, 3)};
    line.m_MeshVertexIndices = {0, 1, 2};
    line.UpdateMeshVertexParameters(positions);
    ASSERT_EQ(line.m_MeshVertexParameters.size(), 3u);
    EXPECT_FLOAT_EQ(line.m_MeshVertexParameters[1], 0.75f);
    EXPECT_EQ(line.m_MeshVertexParameters[2], 1.0f);

    // A chain of no length spreads evenly instead of dividing by zero.
    line.m_MeshVertexIndices = {2, 3, 3};
    line.UpdateMeshVertexParameters(positions);
    ASSERT_EQ(line.m_MeshVertexParameters.size(), 3u);
    EXPECT_FLOAT_EQ(line.m_MeshVertexParameters[1], 0.5f);

    line.m_MeshVertexIndices.clear();
    line.UpdateMeshVertexParameters(positions);
    EXPECT_TRUE(line.m_MeshVertexParameters.empty());

    // The recorder has to exist before the call that asserts. Index 9 is outside the four
    // positions, and the result is an empty list, not one filled halfway.
    Tandrel::Test::AssertionRecorder recorder;
    line.m_MeshVertexIndices = {0, 9};
    line.UpdateMeshVertexParameters(positions);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_TRUE(line.m_MeshVertexParameters.empty());
}

TEST(LineSampling, PolylineThinningDropsVerticesCloserThanTheSpacing)
{
    const auto along = [](std::initializer_list<float> xs) {
        std::vector<vec2> points;
        for (float x : xs)
            points.emplace_back(x, 0.0f);
        return points;
    };
    // A true flag means the vertex is dropped. The first and last vertices stay in all cases: with
    // 2.3 too close to 2, it is the inner vertex 2 that goes.
    const struct {
        const char* name;
        std::vector<vec2> points;
        std::vector<bool> flags;
    } cases[] = {
        {"empty", {}, {}},
        {"one point", along({0}), {false}},
        {"five points 0.2 apart", along({0, 0.2f, 0.4f, 0.6f, 0.8f}), {false, true, true, true, false}},
        {"spaced widely", along({0, 1, 2, 3}), {false, false, false, false}},
        {"last one close", along({0, 1, 2, 2.3f}), {false, false, true, false}},
    };
    for (const auto& c : cases) {
        // Starts empty, so MarkPolylineVerticesToDrop has to size the list to the points as well
        // as fill it.
        std::vector<bool> flags;
        MarkPolylineVerticesToDrop(c.points, flags);
        EXPECT_EQ(flags, c.flags) << c.name;
    }
    std::vector<vec2> thinned;
    ThinPolyline(along({0, 0.2f, 0.4f, 0.6f, 0.8f}), thinned);
    ASSERT_EQ(thinned.size(), 2u);
    EXPECT_EQ(thinned[1], vec2(0.8f, 0.0f));
}
