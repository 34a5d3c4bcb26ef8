// Sampling of the curve types into the polylines through which lines are
// measured, evaluated and drawn.
#include "PatternEditor/Model/Line.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Common/Units.h"
#include "Math/Angles.h"
#include "Math/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {
namespace {

// Arcs get one sample per 2 mm of arc length up to this count; beyond it the
// samples spread out evenly.
constexpr uint32_t kMaxArcSamples = 4000;
// An arc whose radius exceeds its longest side this many times is as good
// as straight; sampling it would follow a circle far away from the line.
constexpr float kStraightArcRatio = 1.0e4f;

// The weights add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. The curve starts at s and ends
// at e, while c only pulls it.
vec2 QuadraticPoint(const vec2& s, const vec2& c, const vec2& e, float t)
{
    const float u = 1.0f - t;
    return s * (u * u) + c * (2.0f * t * u) + e * (t * t);
}

// At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125; t of 0 gives q0 and t of 1 gives q3.
vec2 CubicPoint(const vec2& q0, const vec2& q1, const vec2& q2, const vec2& q3, float t)
{
    const float u = 1.0f - t;
    return q0 * (u * u * u) + q1 * (3.0f * t * u * u) + q2 * (3.0f * t * t * u) + q3 * (t * t * t);
}

// d is the chord to the piece's end, not the end position: t of 0 gives p and t of 1 gives p + d.
// At t = 0.5 the result is p + d / 2 + (tangent - endTangent) / 8.
vec2 HermitePoint(const vec2& p, const vec2& d, const vec2& tangent, const vec2& endTangent, float t)
{
    return p + d * ((3.0f - 2.0f * t) * t * t) + tangent * ((t - 1.0f) * (t - 1.0f) * t)
           + endTangent * (t * t * (t - 1.0f));
}

}  // namespace

// Chooses how many samples a span gets, from four points along it. The result lies between 2 and
// 30; callers divide by the count less one, so it must not drop below 2.
uint32_t Line::GetSampleCount(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3)
{
    if (Distance(p3, p0) < 1.0f)
        return 2;
    // Absolute values keep the two bends of an S-shaped span from cancelling each other out and
    // passing for flat.
    const float k1 = std::fabs(SignedCurvature2D(p0, p1, p2));
    const float k2 = std::fabs(SignedCurvature2D(p1, p2, p3));
    const float k = (k2 + k1) * 0.5f;
    const float length = Distance(p1, p0) + Distance(p2, p1) + Distance(p3, p2);
    // Nearly flat spans go by length alone, one sample per 50 units: a length of 400 gives 8. Both
    // negated comparisons also catch values that are not numbers, which must not reach the cast.
    if (!(k >= 1e-4f)) {
        const float n = length / 50.0f;
        if (n > 30.0f)
            return 30;
        if (!(n >= 2.0f))
            return 2;
        return static_cast<uint32_t>(n);
    }
    // The span as an arc of radius u turning by v: the area between the arc
    // and m equal chords must fall to 0.1.
    const float u = 1.0f / k;
    const float v = length * k;
    // Area of the circular sector less that of the m equal triangles inscribed in it. It shrinks
    // as m grows, which is what allows the bisection below.
    const auto areaLeft = [&](int m) {
        const float fm = static_cast<float>(m);
        return v * 0.5f * u * u - std::sin(v / fm) * (fm * 0.5f) * u * u;
    };
    // Halves the interval until lo and hi are neighbours. For a length of 10 and a mean curvature
    // of 0.1, so u = 10 and v = 1, the area left is about 0.103 at 9 and 0.083 at 10; the search
    // ends with lo = 9 and returns 10.
    int lo = 1;
    int hi = 30;
    while (hi - lo >= 2) {
        const int mid = (lo + hi) / 2;
        if (areaLeft(mid) > 0.1f)
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<uint32_t>(lo + 1);
}

// Rebuilds the positions for the line's curve type. It does not compute parameters for the new
// samples, so UpdateSampleParameters has to run afterwards before the curve is evaluated by
// parameter.
void Line::UpdateSamples()
{
    switch (m_CurveType) {
    case kCurveStraight:
        return;
    case kCurveQuadratic:
        SampleQuadratic();
        return;
    case kCurveSpline:
        SampleSplineCurve();
        return;
    case kCurveBezier:
        SampleBezier();
        return;
    case kCurveArc:
        SampleArc();
        return;
    default:
        // A type no operation makes: no curve to follow, the chord stands.
        m_Samples.clear();
        m_SampleParameters.clear();
        return;
    }
}

// The samples are evenly spaced in the formula's t, not in distance along the curve;
// UpdateSampleParameters makes up for that later. The count comes from four probes at thirds of
// the curve.
void Line::SampleQuadratic()
{
    if (m_ControlPointList.empty() || m_pStartPoint == nullptr || m_pEndPoint == nullptr) {
        m_Samples.clear();
        return;
    }
    const vec2 s = m_pStartPoint->m_Position;
    const vec2 c = m_ControlPointList.front()->m_Position;
    const vec2 e = m_pEndPoint->m_Position;
    const uint32_t count = GetSampleCount(QuadraticPoint(s, c, e, 0.0f), QuadraticPoint(s, c, e, 1.0f / 3.0f),
                                          QuadraticPoint(s, c, e, 2.0f / 3.0f), QuadraticPoint(s, c, e, 1.0f));
    m_Samples.clear();
    m_Samples.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A count of 5 gives t of 0, 0.25, 0.5, 0.75 and 1, so the first and last samples fall on
        // the end points.
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        m_Samples[i].m_Position = QuadraticPoint(s, c, e, t);
    }
}

// Splits the points into cubic pieces of four, where neighbours share a point: seven points make
// two pieces, 0 to 3 and 3 to 6. All pieces go into one list of samples.
void Line::SampleBezier()
{
    const uint32_t n = GetCurvePointCount();
    if ((n < 4 && n % 3 != 0) || m_pStartPoint == nullptr || m_pEndPoint == nullptr) {
        m_Samples.clear();
        m_SampleParameters.clear();
        return;
    }
    m_SampleParameters.clear();
    m_Samples.clear();
    m_Samples.emplace_back(m_pStartPoint->m_Position, false);
    // The wrap-around closes the curve when the number of points is a multiple of three: with six
    // points, the second piece runs from point 3 through 4 and 5 back to point 0.
    const auto at = [&](uint32_t i) { return GetPointAt(i % n)->m_Position; };
    for (uint32_t piece = 0; piece < n / 3; ++piece) {
        const uint32_t q = 3 * piece;
        const vec2 q0 = at(q);
        const vec2 q1 = at(q + 1);
        const vec2 q2 = at(q + 2);
        const vec2 q3 = at(q + 3);
        vec2 probe[4];
        for (int j = 0; j < 4; ++j)
            probe[j] = CubicPoint(q0, q1, q2, q3, static_cast<float>(j) * 0.33333334f);
        const uint32_t count = GetSampleCount(probe[0], probe[1], probe[2], probe[3]);
        // Each piece starts where the previous one ended.
        for (uint32_t j = 1; j < count; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(count - 1);
            m_Samples.emplace_back(CubicPoint(q0, q1, q2, q3, t), false);
        }
    }
}

void Line::SampleSplineCurve()
{
    std::vector<vec2> knots;
    if (m_pStartPoint != nullptr && m_pEndPoint != nullptr) {
        // Knots that coincide with the one before them would give a chord of
        // no length and a tangent system that divides by it; they add nothing
        // to the curve. This also leaves out an end point that repeats the
        // last control point.
        for (uint32_t i = 0; i < GetCurvePointCount(); ++i) {
            const vec2 knot = GetPointAt(i)->m_Position;
            // Compares with the last knot kept, and exactly. Knots that repeat an earlier,
            // non-neighbouring position stay, so a curve may return to where it has been.
            if (knots.empty() || knot != knots.back())
                knots.push_back(knot);
        }
    }
    // The tangent system needs three knots. With fewer there is no bend to follow, and the line is
    // left without samples.
    if (knots.size() > 2) {
        std::vector<Point> samples;
        SampleSpline(knots, samples);
        m_Samples = std::move(samples);
        return;
    }
    m_Samples.clear();
    m_SampleParameters.clear();
}

// Finds the tangents of a spline through all knots. Each piece runs over its own 0 to 1, so a knot
// has one tangent for the piece that leaves it and a rescaled one for the piece that arrives.
// Neighbouring knots must differ, as chord lengths are divided by each other. With fewer than
// three knots all outputs are empty.
void Line::ComputeSplineTangents(const std::vector<vec2>& knots, std::vector<vec2>& chords,
                                 std::vector<vec2>& tangents, std::vector<vec2>& endTangents)
{
    const size_t n = knots.size();
    chords.clear();
    tangents.clear();
    endTangents.clear();
    if (!trAssert(n >= 3, kLineSource, __LINE__))
        return;

    std::vector<float> lengths(n - 1);
    chords.resize(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        chords[k] = knots[k + 1] - knots[k];
        // Squaring in double keeps long chords from overflowing and very short ones from vanishing
        // to a length of 0.
        const double x = chords[k].x;
        const double y = chords[k].y;
        lengths[k] = static_cast<float>(std::sqrt(x * x + y * y));
    }
    // Ratio of each chord's length to the next one's. The last chord has no successor and keeps 1,
    // which leaves the final tangent unscaled.
    std::vector<float> r(n - 1, 1.0f);
    for (size_t k = 0; k + 2 < n; ++k)
        r[k] = lengths[k] / lengths[k + 1];

    // Tridiagonal rows: natural ends, equal second derivatives inside.
    std::vector<float> a(n, 0.0f);
    std::vector<float> b(n, 0.0f);
    std::vector<float> c(n, 0.0f);
    std::vector<vec2> rhs(n);
    // A zero second derivative at the start of the first piece gives 2 * tangent + endTangent = 3
    // * chord; r[0] expresses that end tangent through the next knot's tangent.
    b[0] = 2.0f;
    c[0] = r[0];
    rhs[0] = chords[0] * 3.0f;
    for (size_t k = 1; k + 1 < n; ++k) {
        // The squared ratio brings the second derivatives of the two neighbouring pieces to the
        // same scale. With equal chords rp is 1, and the row becomes 1, 4, 1 against three times
        // the sum of both chords.
        const float rp = r[k - 1];
        a[k] = 1.0f;
        b[k] = 2.0f * rp * (1.0f + rp);
        c[k] = rp * rp * r[k];
        rhs[k] = (chords[k] * (rp * rp) + chords[k - 1]) * 3.0f;
    }
    a[n - 1] = 1.0f;
    b[n - 1] = 2.0f * r[n - 2];
    rhs[n - 1] = chords[n - 2] * 3.0f;

    tangents.resize(n);
    // First guess: each row solved as if its neighbours' tangents were zero.
    for (size_t k = 0; k < n; ++k)
        tangents[k] = rhs[k] / b[k];
    // A fixed number of Jacobi sweeps: every row from the previous sweep only.
    std::vector<vec2> next(n);
    // The result is an approximation, so another number of sweeps would slightly shift the shape
    // of splines.
    for (int sweep = 0; sweep < 10; ++sweep) {
        for (size_t k = 0; k < n; ++k) {
            vec2 value = rhs[k];
            if (k > 0)
                value -= tangents[k - 1] * a[k];
            if (k + 1 < n)
                value -= tangents[k + 1] * c[k];
            next[k] = value / b[k];
        }
        // The new values become the input of the next sweep. The old buffer can be reused as it
        // is, because each sweep writes every entry.
        tangents.swap(next);
    }
    endTangents.resize(n - 1);
    // The tangent that arrives at a knot has the direction of the one that leaves it, scaled by
    // the ratio of the chords, so the curve passes the knot without a corner.
    for (size_t k = 0; k + 1 < n; ++k)
        endTangents[k] = tangents[k + 1] * r[k];
}

void Line::SampleSpline(const std::vector<vec2>& knots, std::vector<Point>& samples)
{
    samples.clear();
    std::vector<vec2> chords;
    std::vector<vec2> tangents;
    std::vector<vec2> endTangents;
    ComputeSplineTangents(knots, chords, tangents, endTangents);
    // No chords means that there were too few knots; samples then stays empty.
    if (chords.empty())
        return;
    samples.emplace_back(knots[0], false);
    for (size_t k = 0; k < chords.size(); ++k) {
        vec2 probe[4];
        for (int j = 0; j < 4; ++j)
            probe[j] = HermitePoint(knots[k], chords[k], tangents[k], endTangents[k], static_cast<float>(j) / 3.0f);
        const uint32_t count = GetSampleCount(probe[0], probe[1], probe[2], probe[3]);
        // Starts at 1 because the joint is already in the list as the previous piece's last
        // sample. Pieces with counts of 5 and 3 give 1 + 4 + 2 = 7 samples.
        for (uint32_t j = 1; j < count; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(count - 1);
            samples.emplace_back(HermitePoint(knots[k], chords[k], tangents[k], endTangents[k], t), false);
        }
    }
}

// Follows the circle through the start point, the control point and the end point. Where no
// sensible circle exists, m_Samples is left empty.
void Line::SampleArc()
{
    m_Samples.clear();
    if (m_ControlPointList.empty() || m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return;
    const vec2 s = m_pStartPoint->m_Position;
    const vec2 c = m_ControlPointList.front()->m_Position;
    const vec2 e = m_pEndPoint->m_Position;

    // Twice the signed area of the triangle formed by the three points. Near zero they lie on one
    // line and have no circle; the negated test also turns away a value that is not a number.
    const float det = (c.y - e.y) * (c.x - s.x) - (c.x - e.x) * (c.y - s.y);
    if (!(std::fabs(det) >= 1e-5f))
        return;
    // The centre is equally far from all three points, which gives two linear equations, solved
    // here by determinants. For (1, 0), (0, 1) and (-1, 0) both a and w are 0, so the centre is
    // the origin and the radius 1.
    const float a = (c.LengthSquared() - e.LengthSquared()) * 0.5f;
    const float w = (c.LengthSquared() - s.LengthSquared()) * 0.5f;
    const float v = 1.0f / det;
    const vec2 centre(a * (-v * (c.y - s.y)) + w * (v * (c.y - e.y)), a * (v * (c.x - s.x)) + w * (-v * (c.x - e.x)));
    const float radius = Distance(c, centre);
    const float longestSide = std::max({Distance(s, e), Distance(s, c), Distance(c, e)});
    if (!std::isfinite(radius) || radius > kStraightArcRatio * longestSide)
        return;

    const vec2 toStart = (s - centre).Normalized();
    const vec2 toEnd = (e - centre).Normalized();
    const vec2 toControl = (c - centre).Normalized();
    const float angleStart = GetAngleDegrees(toStart.x, toStart.y);
    const float angleEnd = GetAngleDegrees(toEnd.x, toEnd.y);
    const float angleControl = GetAngleDegrees(toControl.x, toControl.y);

    const vec3 legIn = vec3(c.x - s.x, c.y - s.y, 1.0f).Normalized();
    const vec3 legOut = vec3(e.x - c.x, e.y - c.y, 1.0f).Normalized();
    // The sign tells which way the path turns at the control point; a left turn is
    // counter-clockwise. The third components and the normalising change only the size of the
    // value, not its sign.
    const bool counterClockwise = legIn.x * legOut.y - legIn.y * legOut.x >= 0.0f;

    // The plain difference is the sweep only if the control point's angle lies between the others
    // in the direction of travel. Otherwise the arc passes the jump in the angle scale:
    // counter-clockwise through 350, 10 and 30, the difference is 320 and the sweep 40.
    const float difference = std::fabs(angleStart - angleEnd);
    float sweep = 360.0f - difference;
    if (counterClockwise) {
        if (angleStart < angleControl && angleControl < angleEnd)
            sweep = difference;
    } else if (angleStart >= angleControl && angleControl >= angleEnd) {
        sweep = difference;
    }

    const float arcLength = sweep * kPi / 180.0f * radius;
    const float wanted = arcLength * 0.5f;
    // The limit is tested before the cast, since a float too large for the integer type has no
    // defined conversion. A radius of 100 over 90 degrees is 157 long and gets 78 steps; an arc
    // shorter than 2 gets none and no samples.
    const uint32_t count = wanted >= static_cast<float>(kMaxArcSamples) ? kMaxArcSamples
                                                                         : static_cast<uint32_t>(wanted);
    if (count == 0)
        return;
    const float step = sweep / static_cast<float>(count) * kPi / 180.0f;
    m_Samples.reserve(count + 1);
    for (uint32_t i = 0; i < count; ++i) {
        // Each direction is turned afresh from toStart by the full angle, so rounding does not
        // build up along the arc.
        const float angle = static_cast<float>(i) * step;
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        vec2 direction = counterClockwise
                             ? vec2(toStart.x * cosine - toStart.y * sine, toStart.x * sine + toStart.y * cosine)
                             : vec2(toStart.x * cosine + toStart.y * sine, toStart.y * cosine - toStart.x * sine);
        direction.Normalize();
        m_Samples.emplace_back(centre + direction * radius, false);
    }
    // The end point itself closes the list, so that the polyline meets it without rounding. The
    // loop stops one step short of it.
    m_Samples.emplace_back(e, false);
}

void Line::UpdateSampleParameters(const mat3& transform)
{
    if (m_Samples.empty())
        return;
    const size_t count = m_Samples.size();
    const float length = GetLength(transform);
    m_SampleParameters.assign(count, 0.0f);
    // A length of zero, or one that is not finite, cannot serve as a divisor and takes the even
    // spread instead.
    if (length > 0.0f && std::isfinite(length)) {
        float sum = 0.0f;
        for (size_t j = 0; j + 1 < count; ++j) {
            sum += Distance(transform.TransformPoint2D(m_Samples[j + 1].m_Position),
                            transform.TransformPoint2D(m_Samples[j].m_Position));
            m_SampleParameters[j + 1] = sum / length;
        }
    } else if (count > 1) {
        // A curve of no length: the samples spread evenly over the parameter.
        for (size_t j = 1; j < count; ++j)
            m_SampleParameters[j] = static_cast<float>(j) / static_cast<float>(count - 1);
    }
    // Rounding may leave the last share just under 1. FindSampleSegment needs it to be 1, or a t
    // slightly below 1 would find no segment.
    m_SampleParameters.front() = 0.0f;
    m_SampleParameters.back() = 1.0f;
}

// Does for the mesh chain what UpdateSampleParameters does for the samples, with distances in
// three dimensions. The old values are cleared first, so after a bad index none remain and
// EvaluateOnMesh refuses to work. A single vertex gets the parameter 0.
void Line::UpdateMeshVertexParameters(const std::vector<vec3>& positions)
{
    m_MeshVertexParameters.clear();
    const size_t count = m_MeshVertexIndices.size();
    if (count == 0)
        return;
    for (const uint32_t index : m_MeshVertexIndices) {
        if (!trAssert(index < positions.size(), kLineSource, __LINE__))
            return;
    }
    std::vector<float> steps(count - 1);
    float total = 0.0f;
    for (size_t j = 0; j + 1 < count; ++j) {
        steps[j] = Distance(positions[m_MeshVertexIndices[j]], positions[m_MeshVertexIndices[j + 1]]);
        total += steps[j];
    }
    m_MeshVertexParameters.push_back(0.0f);
    float sum = 0.0f;
    const bool hasLength = total > 0.0f && std::isfinite(total);
    for (size_t j = 0; j + 1 < count; ++j) {
        // Adds the same steps in the same order as total did, so the last quotient comes out as 1,
        // the end value that FindMeshSegment counts on.
        sum += steps[j];
        // A chain of no length spreads its vertices evenly.
        m_MeshVertexParameters.push_back(hasLength ? sum / total
                                                   : static_cast<float>(j + 1) / static_cast<float>(count - 1));
    }
}

void MarkPolylineVerticesToDrop(const std::vector<vec2>& points, std::vector<bool>& flags)
{
    constexpr float kSpacing = 0.55f;
    flags.clear();
    const size_t n = points.size();
    if (n == 0)
        return;
    flags.push_back(false);
    if (n == 1)
        return;
    float s = 0.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The verdict reached in this pass is for vertex i + 1, whose flag is the next to be
        // appended.
        s += Distance(points[i + 1], points[i]);
        if (s < kSpacing) {
            flags.push_back(true);
            continue;
        }
        // The last vertex kept before i.
        size_t j = 0;
        for (size_t k = i; k-- > 0;) {
            if (!flags[k]) {
                j = k;
                break;
            }
        }
        const float back = Distance(points[j], points[i]);
        if (back < kSpacing && j != 0) {
            s += back;
            flags.push_back(true);
        } else {
            s = 0.0f;
            flags.push_back(false);
        }
    }
    // The last vertex stays; the vertices too close before it go instead.
    if (flags[n - 1]) {
        // Walks back from the end and drops vertices until the spacing is covered. With vertices
        // at 0, 1 and 1.3, the last was marked for lying 0.3 after its neighbour; now it stays and
        // the one at 1 goes.
        flags[n - 1] = false;
        float t = 0.0f;
        for (size_t k = n - 1; k >= 1; --k) {
            t += Distance(points[k - 1], points[k]);
            if (!(t < kSpacing))
                break;
            flags[k - 1] = true;
        }
    }
}

void ThinPolyline(const std::vector<vec2>& points, std::vector<vec2>& out)
{
    // points and out must be different vectors, as this would otherwise empty the input. Runs of
    // fewer than three points are copied unchanged.
    out.clear();
    if (!trAssert(points.size() >= 3, kLineSource, AssertionCode::LineRunOfThree)) {
        out = points;
        return;
    }
    std::vector<bool> flags;
    MarkPolylineVerticesToDrop(points, flags);
    for (size_t i = 0; i < points.size(); ++i) {
        if (!flags[i])
            out.push_back(points[i]);
    }
}

}  // namespace Tandrel
