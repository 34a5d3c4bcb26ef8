// Evaluation and the geometric questions asked of a single line.
#include "PatternEditor/Model/Line.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// Distance under which a place on the line counts as lying at a point. IsNearEndPoint and
// IsNearAnyPoint both compare after applying their transform, so the value is in transformed
// units.
constexpr float kPointTolerance = 0.55f;

vec2 Lerp(const vec2& a, const vec2& b, float u) { return a * (1.0f - u) + b * u; }

// The fraction of the way from a to b at which value lies; 0 when a and b coincide.
float Fraction(float value, float a, float b)
{
    // The result is not clamped: value 5 between 2 and 4 gives 1.5. The zero test is there for the
    // division, since neighbouring samples may share a parameter.
    const float span = b - a;
    return span != 0.0f ? (value - a) / span : 0.0f;
}

// Segments closer than this touch.
constexpr float kTouchDistance = 1e-5f;

// Whether segments p-q and r-s touch or properly cross.
bool SegmentsMeet(const vec2& p, const vec2& q, const vec2& r, const vec2& s)
{
    if (DistanceSegmentToSegment2D(p, q, r, s) < kTouchDistance)
        return true;
    // Unit directions make each cross product a signed distance from the other segment's line. A
    // product is negative when the two end points lie on opposite sides, and both products must be
    // negative for a proper crossing; one alone only says that a segment crosses the other's
    // infinite extension.
    const vec2 dA = (q - p).Normalized();
    const vec2 dB = (s - r).Normalized();
    return Cross(dA, r - p) * Cross(dA, s - p) < -1e-5f && Cross(dB, p - r) * Cross(dB, q - r) < -1e-5f;
}

// The box around a run of points, grown by the touch distance: segments
// whose boxes are apart can neither touch nor cross.
struct TouchBox {
    // The box starts inverted, so that the first point sets both corners. The growth comes after
    // the loop, once for the whole box and not once per point.
    vec2 low{FLT_MAX, FLT_MAX};
    vec2 high{-FLT_MAX, -FLT_MAX};

    static TouchBox Around(const vec2* points, size_t count)
    {
        TouchBox box;
        for (size_t i = 0; i < count; ++i) {
            box.low = vec2(std::min(box.low.x, points[i].x), std::min(box.low.y, points[i].y));
            box.high = vec2(std::max(box.high.x, points[i].x), std::max(box.high.y, points[i].y));
        }
        box.low = box.low - vec2(kTouchDistance, kTouchDistance);
        box.high = box.high + vec2(kTouchDistance, kTouchDistance);
        return box;
    }

    // A box with a NaN corner is never apart: its segments get the full test.
    bool IsApartFrom(const TouchBox& other) const { return !BoxesOverlap2D(low, high, other.low, other.high); }
};

}  // namespace

// ---- Parameters ------------------------------------------------------------

float Line::ToOutlineParameter(float t) const
{
    // Maps the line's own 0 to 1 onto the range it owns in the outline: with a range of 0.25 to
    // 0.75, t of 0.5 gives 0.5. The ends are returned as stored, so that lines which store the
    // same boundary value get it back without rounding.
    trAssert(m_OutlineEnd >= m_OutlineStart, kLineSource, __LINE__);
    if (t == 0.0f)
        return m_OutlineStart;
    if (t == 1.0f)
        return m_OutlineEnd;
    return (1.0f - t) * m_OutlineStart + t * m_OutlineEnd;
}

// Inverse of ToOutlineParameter: with a range of 0.25 to 0.75, x of 0.375 gives 0.25. x must lie
// within the line's range.
float Line::ToLocalParameter(float x) const
{
    trAssert(m_OutlineStart <= x && x <= m_OutlineEnd, kLineSource, __LINE__);
    // A line of no length owns a range of no length; its start stands for it.
    return Fraction(x, m_OutlineStart, m_OutlineEnd);
}

void Line::EvaluateAtOutlineParameter(vec2& out, float x) const { Evaluate(out, ToLocalParameter(x)); }

// Finds the pair of samples around t and blends them by how far t lies between their parameters.
// With parameters 0, 0.4 and 1, t of 0.7 falls in segment 1 at u = 0.5, halfway between samples 1
// and 2. Without usable samples the chord is blended instead. When an end point is missing, out
// keeps the caller's value.
void Line::Evaluate(vec2& out, float t) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return;
    if (UsesChord() || m_Samples.size() == 1 || !trAssert(HasSampleParameters(), kLineSource, __LINE__)) {
        out = Lerp(m_pStartPoint->m_Position, m_pEndPoint->m_Position, t);
        return;
    }
    uint32_t i = FindSampleSegment(t);
    const auto last = static_cast<uint32_t>(m_Samples.size() - 1);
    // For t of 1 or more the search returns the last sample, which starts no segment. Stepping
    // back keeps i + 1 in range, and t of 1 then gives u = 1, the last sample itself.
    if (i >= last)
        i = last - 1;
    const float u = Fraction(t, m_SampleParameters[i], m_SampleParameters[i + 1]);
    out = Lerp(m_Samples[i].m_Position, m_Samples[i + 1].m_Position, u);
}

// Returns the index of the sample that starts the segment holding t, or the last sample's index
// once t reaches 1. Callers that read sample i + 1 must allow for that last case.
uint32_t Line::FindSampleSegment(float t) const
{
    if (!trAssert(m_CurveType != kCurveStraight && !m_Samples.empty() && HasSampleParameters(), kLineSource, __LINE__))
        return 0;
    const auto last = static_cast<uint32_t>(m_Samples.size() - 1);
    if (t >= 1.0f)
        return last;
    if (t <= 0.0f)
        return 0;
    for (uint32_t i = 0; i < last; ++i) {
        // The strict comparison gives a t that lies on a sample to the segment after it: with
        // parameters 0, 0.4 and 1, t of 0.4 returns 1. It also passes over segments whose two
        // parameters are equal.
        if (t < m_SampleParameters[i + 1])
            return i;
    }
    // Reached when no parameter exceeds t, which takes a parameter list that does not end at 1 or
    // a t that is not a number.
    trAssert(false, kLineSource, __LINE__);
    return last;
}

// True when the chain has at least one edge and each of its indices exists in meshPositions, the
// conditions that EvaluateOnMesh otherwise asserts.
bool Line::MeshChainFits(const std::vector<vec2>& meshPositions) const
{
    return m_MeshVertexIndices.size() >= 2 &&
           std::all_of(m_MeshVertexIndices.begin(), m_MeshVertexIndices.end(),
                       [&](uint32_t v) { return v < meshPositions.size(); });
}

// Counterpart of Evaluate that follows the mesh chain and its own parameters instead of the
// samples. Unlike Evaluate it clamps t to the chain's ends. On a failed check out keeps the
// caller's value.
void Line::EvaluateOnMesh(vec2& out, float t, const std::vector<vec2>& meshPositions) const
{
    const size_t count = m_MeshVertexIndices.size();
    if (!trAssert(count >= 2 && m_MeshVertexParameters.size() == count, kLineSource, __LINE__))
        return;
    // The whole chain is checked, not just the two vertices about to be used, so one bad index
    // refuses the call for every t.
    for (const uint32_t index : m_MeshVertexIndices) {
        if (!trAssert(index < meshPositions.size(), kLineSource, __LINE__))
            return;
    }
    if (t <= 0.0f) {
        out = meshPositions[m_MeshVertexIndices.front()];
        return;
    }
    if (t >= 1.0f) {
        out = meshPositions[m_MeshVertexIndices.back()];
        return;
    }
    uint32_t i = FindMeshSegment(t);
    if (i > count - 2)
        i = static_cast<uint32_t>(count - 2);
    // The search picks the first parameter above t, so an edge between coinciding vertices is
    // normally skipped. Its fallback to the last edge makes no such promise, hence the test before
    // the division.
    const float step = m_MeshVertexParameters[i + 1] - m_MeshVertexParameters[i];
    if (!trAssert(step != 0.0f, kLineSource, __LINE__))
        return;
    const float u = (t - m_MeshVertexParameters[i]) / step;
    out = Lerp(meshPositions[m_MeshVertexIndices[i]], meshPositions[m_MeshVertexIndices[i + 1]], u);
}

// For t of 1 or more this returns the last vertex's position in the chain, which starts no edge;
// EvaluateOnMesh limits the result to count - 2 before reading the vertex after it.
uint32_t Line::FindMeshSegment(float t) const
{
    const size_t count = m_MeshVertexParameters.size();
    if (!trAssert(!m_MeshVertexIndices.empty() && count >= 2, kLineSource, __LINE__))
        return 0;
    if (t <= 0.0f)
        return 0;
    if (t >= 1.0f)
        return static_cast<uint32_t>(m_MeshVertexIndices.size() - 1);
    for (size_t j = 0; j + 1 < count; ++j) {
        if (t < m_MeshVertexParameters[j + 1])
            return static_cast<uint32_t>(j);
    }
    trAssert(false, kLineSource, __LINE__);
    return static_cast<uint32_t>(count - 2);
}

// Edge i joins chain entries i and i + 1, so a chain of four vertices has edges 0 to 2. When i is
// out of range, a and b are left as they were.
void Line::GetMeshEdgeVertices(uint32_t i, uint32_t& a, uint32_t& b) const
{
    if (!trAssert(size_t(i) + 1 < m_MeshVertexIndices.size(), kLineSource, __LINE__))
        return;
    a = m_MeshVertexIndices[i];
    b = m_MeshVertexIndices[i + 1];
}

// ---- Nearest points ----------------------------------------------------------

bool Line::FindNearestPoint(const vec2& p, vec2& nearest, float& t) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return false;
    // A lone sample forms no segment to measure against, so there is no answer here, whereas
    // Evaluate falls back to the chord for the same line.
    if (!UsesChord() && m_Samples.size() == 1)
        return false;
    if (UsesChord() || !trAssert(HasSampleParameters(), kLineSource, __LINE__)) {
        nearest = ClosestPointOnSegment2D(m_pStartPoint->m_Position, m_pEndPoint->m_Position, p, t);
        return true;
    }
    // Each segment between neighbouring samples offers its closest point, and the nearest one
    // wins; on a tie the strict comparison keeps the earlier segment.
    float best = FLT_MAX;
    for (size_t k = 0; k + 1 < m_Samples.size(); ++k) {
        float u = 0.0f;
        const vec2 candidate = ClosestPointOnSegment2D(m_Samples[k].m_Position, m_Samples[k + 1].m_Position, p, u);
        const float distance = Distance(candidate, p);
        if (distance < best) {
            best = distance;
            nearest = candidate;
            // u is a fraction of this one segment and must be carried over to the line's
            // parameter: u of 0.25 on a segment from 0.4 to 0.8 gives t = 0.5.
            t = (1.0f - u) * m_SampleParameters[k] + u * m_SampleParameters[k + 1];
        }
    }
    return true;
}

// A control point need not lie on the curve, so its parameter is that of the curve's nearest
// point. It stays 0 when FindNearestPoint finds no answer.
float Line::GetControlPointParameter(uint32_t i) const
{
    if (!trAssert(i < m_ControlPointList.size(), kLineSource, __LINE__))
        return 0.0f;
    vec2 nearest;
    float t = 0.0f;
    FindNearestPoint(m_ControlPointList[i]->m_Position, nearest, t);
    return t;
}

// Returns a position within the mesh chain, not a vertex index of the mesh. The target is the
// sample that starts the segment holding t, without blending, so the result moves in steps from
// sample to sample.
uint32_t Line::FindNearestMeshVertex(float t, const std::vector<vec2>& meshPositions, const mat3& transform) const
{
    if (!trAssert(!m_MeshVertexIndices.empty(), kLineSource, __LINE__))
        return 0;
    const uint32_t sample = FindSampleSegment(t);
    // Also covers a line without samples, for which the search returns 0.
    if (sample >= m_Samples.size())
        return 0;
    const vec2 target = transform.TransformPoint2D(m_Samples[sample].m_Position);
    uint32_t best = 0;
    float bestDistance = FLT_MAX;
    for (size_t j = 0; j < m_MeshVertexIndices.size(); ++j) {
        const uint32_t vertex = m_MeshVertexIndices[j];
        // Chain entries beyond the given positions are passed over. If none can be used, the
        // result is 0, the same as for a match at the first entry.
        if (vertex >= meshPositions.size())
            continue;
        const float distance = Distance(meshPositions[vertex], target);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint32_t>(j);
        }
    }
    return best;
}

// Both sides of the comparison go through the transform, so a scale in it changes how much of the
// line counts as near.
bool Line::IsNearEndPoint(const mat3& transform, float t) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return false;
    vec2 at;
    Evaluate(at, t);
    const vec2 p = transform.TransformPoint2D(at);
    return Distance(p, transform.TransformPoint2D(m_pStartPoint->m_Position)) < kPointTolerance
           || Distance(p, transform.TransformPoint2D(m_pEndPoint->m_Position)) < kPointTolerance;
}

// Same test as IsNearEndPoint, widened to the points that GetPointAt supplies. One of them within
// tolerance is enough.
bool Line::IsNearAnyPoint(const mat3& transform, float t) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return false;
    vec2 at;
    Evaluate(at, t);
    const vec2 p = transform.TransformPoint2D(at);
    for (uint32_t i = 0; i < GetCurvePointCount(); ++i) {
        if (Distance(p, transform.TransformPoint2D(GetPointAt(i)->m_Position)) < kPointTolerance)
            return true;
    }
    return false;
}

void Line::GetReferencePoint(float t, vec2& out) const
{
    out = vec2();
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return;
    if (UsesChord()) {
        out = t <= 0.0f ? m_pEndPoint->m_Position : m_pStartPoint->m_Position;
        return;
    }
    if (!trAssert(HasSampleParameters(), kLineSource, __LINE__))
        return;
    if (t <= 0.0f) {
        out = m_Samples.front().m_Position;
        return;
    }
    if (t >= 1.0f) {
        out = m_Samples.back().m_Position;
        return;
    }
    // Takes the first sample strictly past t without blending: with parameters 0, 0.4 and 1, t of
    // 0.4 gives the sample at 1.
    for (size_t i = 0; i < m_Samples.size(); ++i) {
        if (m_SampleParameters[i] > t) {
            out = m_Samples[i].m_Position;
            return;
        }
    }
}

// Places p among the control points by comparing parameters along the curve. With control points
// at 0.3 and 0.7, a p nearest to t = 0.5 gives index 1, between the two; t = 0.2 gives 0, ahead of
// both. For other curve types index is left untouched.
void Line::FindSplineInsertIndex(const vec2& p, uint32_t& index) const
{
    if (m_CurveType != kCurveSpline)
        return;
    index = 0;
    vec2 nearest;
    float t = 0.0f;
    FindNearestPoint(p, nearest, t);
    std::vector<float> knots;
    knots.push_back(0.0f);
    for (uint32_t i = 0; i < m_ControlPointList.size(); ++i)
        knots.push_back(GetControlPointParameter(i));
    knots.push_back(1.0f);
    // The loop runs to the end, so the last knot below t decides even if the control points'
    // parameters are not in ascending order.
    for (size_t k = 0; k < knots.size(); ++k) {
        if (t > knots[k])
            index = static_cast<uint32_t>(k);
    }
}

// Appends to out without clearing it. A spline offers its control points, the other curve types
// three places on the curve itself, and a straight line nothing.
void Line::CollectHandlePoints(std::vector<vec2>& out) const
{
    if (m_CurveType == kCurveStraight)
        return;
    if (m_CurveType == kCurveSpline) {
        for (const Point* point : m_ControlPointList)
            out.push_back(point->m_Position);
        return;
    }
    for (const float t : {0.25f, 0.5f, 0.75f}) {
        vec2 at;
        Evaluate(at, t);
        out.push_back(at);
    }
}

void Line::CollectNotchPositions(std::vector<vec2>& out) const
{
    for (const NotchPoint& notch : m_NotchPoints) {
        vec2 position;
        notch.GetPosition(position);
        out.push_back(position);
    }
}

// ---- Length and shape ----------------------------------------------------------

float Line::GetLength(const mat3& transform) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return 0.0f;
    if (UsesChord()) {
        return Distance(transform.TransformPoint2D(m_pStartPoint->m_Position),
                        transform.TransformPoint2D(m_pEndPoint->m_Position));
    }
    // UpdateSampleParameters divides its running sum by this result, so both must measure the same
    // pieces under the same transform. Fewer than two samples give 0.
    float length = 0.0f;
    for (size_t j = 0; j + 1 < m_Samples.size(); ++j) {
        length += Distance(transform.TransformPoint2D(m_Samples[j].m_Position),
                           transform.TransformPoint2D(m_Samples[j + 1].m_Position));
    }
    return length;
}

// Every sample must lie within 0.1 of the chord, in the line's own space. The distance is to the
// segment and not to its endless extension, so a curve that runs out past an end point is not
// straight either. A line without both end points counts as straight.
bool Line::IsNearlyStraight() const
{
    if (UsesChord() || m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return true;
    const vec2 a = m_pStartPoint->m_Position;
    const vec2 b = m_pEndPoint->m_Position;
    return std::none_of(m_Samples.begin(), m_Samples.end(),
                        [&](const Point& sample) { return DistancePointToSegment2D(a, b, sample.m_Position) > 0.1f; });
}

void Line::GetBounds(vec2& min, vec2& max, const mat3& transform, const vec2& a, const vec2& b, bool useGivenPoints,
                     bool swap) const
{
    // Starting inverted lets the first point set both corners. If no point is added, min stays
    // greater than max, which callers can use to recognise an empty box.
    min = vec2(FLT_MAX, FLT_MAX);
    max = vec2(-FLT_MAX, -FLT_MAX);
    const auto extend = [&](const vec2& local) {
        const vec2 p = transform.TransformPoint2D(local);
        min = vec2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = vec2(std::max(max.x, p.x), std::max(max.y, p.y));
    };
    if (useGivenPoints) {
        extend(swap ? a : b);
        extend(swap ? b : a);
        return;
    }
    // The box encloses the points that define the line, not its samples, so it is no tight fit
    // around the drawn curve.
    for (uint32_t i = 0; i < GetCurvePointCount(); ++i) {
        if (const Point* point = GetPointAt(i))
            extend(point->m_Position);
    }
}

// Replaces the contents of out. The chord case reads both end points unchecked, so callers must
// rule out missing ones first. A curve may yield fewer than two positions.
void Line::CollectPolyline(std::vector<vec2>& out, const mat3& transform) const
{
    out.clear();
    if (UsesChord()) {
        out.push_back(transform.TransformPoint2D(m_pStartPoint->m_Position));
        out.push_back(transform.TransformPoint2D(m_pEndPoint->m_Position));
        return;
    }
    for (const Point& sample : m_Samples)
        out.push_back(transform.TransformPoint2D(sample.m_Position));
}

// The box is given in the space that transform leads to. A vertex on its border counts as inside.
bool Line::MeetsBox(const vec2& min, const vec2& max, const mat3& transform) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return false;
    const auto inside = [&min, &max](const vec2& p) {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    };
    // The corners run around the box, so side k joins corner k to the next one, and the modulo
    // closes side 3 back to corner 0.
    const vec2 corners[4] = {min, vec2(max.x, min.y), max, vec2(min.x, max.y)};
    std::vector<vec2> polyline;
    CollectPolyline(polyline, transform);
    for (size_t k = 0; k < polyline.size(); ++k) {
        if (inside(polyline[k]))
            return true;
        if (k + 1 == polyline.size())
            break;
        // A piece that passes through the box without a sample in it
        // crosses one of its sides.
        for (size_t side = 0; side < 4; ++side) {
            float s = 0.0f;
            float t = 0.0f;
            if (SegmentsIntersect2D(polyline[k], polyline[k + 1], corners[side], corners[(side + 1) % 4], s, t))
                return true;
        }
    }
    return false;
}

// Works in the line's own space, without a transform. The count of a single open line says little;
// summed over a closed outline, an odd total means that p is inside.
uint32_t Line::CountRayCrossings(const vec2& p) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr)
        return 0;
    std::vector<vec2> polyline;
    CollectPolyline(polyline, mat3::Identity());
    uint32_t count = 0;
    for (size_t k = 0; k + 1 < polyline.size(); ++k) {
        if (RayCrossesEdge2D(polyline[k], polyline[k + 1], p))
            ++count;
    }
    return count;
}

// Compares the point objects, not their positions: two separate points at the same place are not
// shared.
bool Line::SharesEndPointWith(const Line& other) const
{
    if (&other == this)
        return false;
    return m_pStartPoint == other.m_pStartPoint || m_pStartPoint == other.m_pEndPoint
           || m_pEndPoint == other.m_pStartPoint || m_pEndPoint == other.m_pEndPoint;
}

bool Line::IntersectsLine(const Line& other, const mat3& transform, const mat3& otherTransform) const
{
    if (m_pStartPoint == nullptr || m_pEndPoint == nullptr || other.m_pStartPoint == nullptr
        || other.m_pEndPoint == nullptr)
        return false;
    // The first letter stands for this line's end, the second for the other's. These flags later
    // excuse the one pair of segments that joins at each shared point.
    const bool ss = m_pStartPoint == other.m_pStartPoint;
    const bool se = m_pStartPoint == other.m_pEndPoint;
    const bool es = m_pEndPoint == other.m_pStartPoint;
    const bool ee = m_pEndPoint == other.m_pEndPoint;
    // Two chords with a common end point are taken to meet just there. Curves go on to the full
    // test, because they can meet again further along.
    if (UsesChord() && other.UsesChord() && (ss || se || es || ee))
        return false;

    std::vector<vec2> mine;
    std::vector<vec2> theirs;
    CollectPolyline(mine, transform);
    other.CollectPolyline(theirs, otherTransform);
    // Besides needing a segment on each side, the subtraction of 2 below would wrap around on a
    // shorter list.
    if (mine.size() < 2 || theirs.size() < 2)
        return false;
    // A damaged file's lines can be sampled into thousands of segments each:
    // the pairs whose boxes are apart are passed over before any distance.
    const TouchBox theirBox = TouchBox::Around(theirs.data(), theirs.size());
    if (TouchBox::Around(mine.data(), mine.size()).IsApartFrom(theirBox))
        return false;
    // Index of the last segment: five positions make segments 0 to 3. The test for shared ends
    // relies on the polylines running from start point to end point, so that segment 0 touches the
    // start and this one the end.
    const size_t lastMine = mine.size() - 2;
    const size_t lastTheirs = theirs.size() - 2;
    // Built once up front, since each of these boxes is compared with many segments of this line.
    std::vector<TouchBox> theirSegments(lastTheirs + 1);
    for (size_t j = 0; j <= lastTheirs; ++j)
        theirSegments[j] = TouchBox::Around(&theirs[j], 2);
    for (size_t i = 0; i <= lastMine; ++i) {
        const TouchBox segment = TouchBox::Around(&mine[i], 2);
        if (segment.IsApartFrom(theirBox))
            continue;
        for (size_t j = 0; j <= lastTheirs; ++j) {
            if (segment.IsApartFrom(theirSegments[j]))
                continue;
            // Segments that meet at a shared end point touch by construction.
            if ((ss && i == 0 && j == 0) || (se && i == 0 && j == lastTheirs) || (es && i == lastMine && j == 0)
                || (ee && i == lastMine && j == lastTheirs))
                continue;
            if (SegmentsMeet(mine[i], mine[i + 1], theirs[j], theirs[j + 1]))
                return true;
        }
    }
    return false;
}

// ---- Mesh chain normals and corner miter ------------------------------------------

void Line::GetFirstMeshEdgeNormal(vec2& out, const std::vector<vec2>& meshPositions) const
{
    // The normal's side follows the order of the chain, so reversing the chain would flip it. On a
    // failed check out is left as it was.
    const auto& chain = m_MeshVertexIndices;
    if (!trAssert(chain.size() >= 2 && chain[0] < meshPositions.size() && chain[1] < meshPositions.size(), kLineSource,
                  __LINE__))
        return;
    out = SegmentNormal2D(meshPositions[chain[0]], meshPositions[chain[1]]);
}

void Line::GetLastMeshEdgeNormal(vec2& out, const std::vector<vec2>& meshPositions) const
{
    const auto& chain = m_MeshVertexIndices;
    const size_t n = chain.size();
    // The size test must come first: with fewer than two entries, n - 2 would wrap around.
    if (!trAssert(n >= 2 && chain[n - 2] < meshPositions.size() && chain[n - 1] < meshPositions.size(), kLineSource,
                  __LINE__))
        return;
    out = SegmentNormal2D(meshPositions[chain[n - 2]], meshPositions[chain[n - 1]]);
}

// The miter runs along s with length 1 / sin of the angle between s and d, capped at 2. At 45
// degrees it is 1.414 long and its share along d is 1; the doubled angle is 90, so the result is
// false with flag set and, from 270, true without it. At 20 degrees the length would be 2.92 and
// is cut to 2.
bool Line::ComputeMiter(vec2 d, vec2 s, bool flag, vec2& miter, vec2& along)
{
    d.Normalize();
    s.Normalize();
    // Rounding can carry the dot product of unit vectors past 1.
    const float cosine = std::clamp(Dot(s, d), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    constexpr float kMaxLength = 2.0f;
    if (std::fabs(sine) < 1e-6f) {
        // Parallel directions have no finite miter: the cap stands.
        miter = s * kMaxLength;
    } else {
        miter = s / sine;
        if (miter.Length() > kMaxLength)
            miter = miter.Normalized() * kMaxLength;
    }
    // The miter's projection onto d, taken after the cap so that the two results match. It points
    // against d when the angle exceeds 90 degrees.
    along = d * Dot(d, miter);
    float degrees = angle * 180.0f / 3.1415927f * 2.0f;
    if (!flag)
        degrees = 360.0f - degrees;
    return degrees > 180.0f;
}

}  // namespace Tandrel
