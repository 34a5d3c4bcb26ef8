/*
 * Handles a stretch of a shape's outline between two parameters: its length, its evenly spaced
 * division points and the boundary points along it. Several methods take a flag that chooses
 * between the stored start and end and the boundary points, of which there must then be at least
 * two. Geometry comes from the line or shape the segment points to. A getter whose check fails
 * asserts and then returns a fallback, so callers should expect 0, -1 or false.
 */
#include "PatternEditor/Model/Segment.h"

#include "Common/TRAssert.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tandrel {
namespace {

constexpr const char* kSegmentSource = "Source/PatternEditor/Segment";

}  // namespace

Segment::Segment(float start, float end, bool direction, Pattern* pattern, Shape2D* shape, SegmentSet*,
                 bool skipRange, bool excluded, float density)
    : m_Direction(direction), m_pPattern(pattern), m_pShape(shape), m_Excluded(excluded)
{
    trAssert(start < end, kSegmentSource, AssertionCode::SegmentRangeIncreases);
    // The given range has been checked by now but is not stored, and no division count is worked
    // out.
    if (skipRange)
        return;
    m_StartParameter = start;
    m_EndParameter = end;
    // Must follow the two assignments, because GetLength reads the stored range. The range 0.25 to
    // 0.5 of an outline 800 long has length 200, and a density of 0.125 then gives 25 divisions.
    // Without a shape both length and count are 0.
    m_DivisionCount = DivisionCountOf(static_cast<double>(GetLength(false)) * static_cast<double>(density));
}

int32_t Segment::DivisionCountOf(double count)
{
    // NaN, infinity, zero and negative counts give 0. The cap keeps the value within int32_t, as a
    // cast from beyond that range is undefined. Fractions are dropped, so 7.9 gives 7.
    return std::isfinite(count) && count > 0.0
               ? static_cast<int32_t>(std::min(count, static_cast<double>(std::numeric_limits<int32_t>::max())))
               : 0;
}

Segment::Segment(float start, float end, Line* line, bool direction, Pattern* pattern, Shape2D* shape)
    : m_StartParameter(start), m_EndParameter(end), m_Direction(direction), m_pLine(line), m_pPattern(pattern),
      m_pShape(shape)
{
    trAssert(start < end, kSegmentSource, AssertionCode::SegmentOnLineRangeIncreases);
}

// The copy points to the same line, pattern and shape as the other segment; none of them is
// cloned.
Segment::Segment(const Segment& other)
    : m_StartParameter(other.m_StartParameter), m_EndParameter(other.m_EndParameter),
      m_Direction(other.m_Direction), m_pLine(other.m_pLine), m_pPattern(other.m_pPattern), m_pShape(other.m_pShape)
{
    trAssert(m_StartParameter < m_EndParameter, kSegmentSource, AssertionCode::SegmentCopyRangeIncreases);
}

Segment::~Segment() = default;

float Segment::GetStartParameter(bool useBoundaryPoints) const
{
    if (!useBoundaryPoints)
        return m_StartParameter;
    if (!trAssert(m_BoundaryPoints.size() >= 2, kSegmentSource, AssertionCode::SegmentStartOfTwoPoints))
        return m_StartParameter;
    return m_BoundaryPoints.front()->GetParameter();
}

float Segment::GetEndParameter(bool useBoundaryPoints) const
{
    if (!useBoundaryPoints)
        return m_EndParameter;
    if (!trAssert(m_BoundaryPoints.size() >= 2, kSegmentSource, AssertionCode::SegmentEndOfTwoPoints))
        return m_EndParameter;
    return m_BoundaryPoints.back()->GetParameter();
}

void Segment::SetStartParameter(float value, bool useBoundaryPoints)
{
    // With useBoundaryPoints the call changes nothing, since the getter then takes its value from
    // the first boundary point.
    if (!useBoundaryPoints)
        m_StartParameter = value;
}

void Segment::SetEndParameter(float value, bool useBoundaryPoints)
{
    if (!useBoundaryPoints)
        m_EndParameter = value;
}

float Segment::GetLength(bool useStored) const
{
    if (!trAssert(m_pShape != nullptr, kSegmentSource, AssertionCode::SegmentLengthWithoutShape))
        return 0.0f;
    const LineList& lines = m_pShape->GetLines();
    if (useStored)
        return lines.GetOutlineDistance(m_StartParameter, m_EndParameter, false);
    mat3 world;
    m_pShape->GetWorldMatrix(world);
    // Takes the range's share of the total length under the shape's world transform, counting the
    // whole outline as a range of 1.
    return std::fabs(m_EndParameter - m_StartParameter) * lines.GetTotalLength(world);
}

float Segment::GetMinimumSpacing(bool useBoundaryPoints) const
{
    // Division points cut the range into one more gap than their number: length 200 with 3 points
    // gives 50.
    if (!useBoundaryPoints)
        return GetLength(true) / (static_cast<float>(m_DivisionCount) + 1.0f);
    if (!trAssert(m_BoundaryPoints.size() >= 2, kSegmentSource, AssertionCode::SegmentSpacingOfTwoPoints))
        return 0.0f;
    // Measures straight distances between neighbouring boundary points, not distances along the
    // outline.
    float spacing = std::numeric_limits<float>::max();
    for (size_t k = 0; k + 1 < m_BoundaryPoints.size(); ++k)
        spacing = std::min(spacing, Distance(m_BoundaryPoints[k]->GetPosition(), m_BoundaryPoints[k + 1]->GetPosition()));
    return spacing;
}

bool Segment::GetDivisionPoint(vec2& out, int32_t i) const
{
    if (!trAssert(m_DivisionCount != 0, kSegmentSource, AssertionCode::SegmentDivisionWithoutCount))
        return false;
    // Counts i from 0 and leaves out both ends of the range. With 3 divisions from 0.2 to 0.6, i =
    // 0 gives a quarter of the way, 0.3, and i = 2 gives 0.5.
    const float f = static_cast<float>(i + 1) / static_cast<float>(m_DivisionCount + 1);
    const float lo = std::min(m_StartParameter, m_EndParameter);
    const float hi = std::max(m_StartParameter, m_EndParameter);
    const float x = lo + f * (hi - lo);
    if (m_pLine != nullptr) {
        m_pLine->EvaluateAtOutlineParameter(out, x);
        return true;
    }
    // Segments cut from the boundary points have no line of their own.
    if (m_pShape == nullptr || m_pShape->GetLines().empty())
        return false;
    m_pShape->GetLines().EvaluateAtOutlineParameter(out, x);
    return true;
}

int32_t Segment::GetMeshIndex(size_t i) const
{
    // -1 stands for an index past the end and also for a range that does not increase.
    if (!trAssert(i < m_MeshIndices.size(), kSegmentSource, AssertionCode::SegmentMeshIndexInRange)
        || !trAssert(m_EndParameter > m_StartParameter, kSegmentSource, AssertionCode::SegmentMeshIndexRangeIncreases))
        return -1;
    return m_MeshIndices[i];
}

bool Segment::GetPointAtParameter(vec2& out, float x) const
{
    const UBPOnSegment* first = nullptr;
    const UBPOnSegment* second = nullptr;
    for (size_t k = 0; k + 1 < m_BoundaryPoints.size(); ++k) {
        const UBPOnSegment* a = m_BoundaryPoints[k];
        const UBPOnSegment* b = m_BoundaryPoints[k + 1];
        const float p = std::min(a->GetParameter(), b->GetParameter());
        const float q = std::max(a->GetParameter(), b->GetParameter());
        // Neighbours may run up or down in parameter; first becomes the one with the lower value.
        // The loop does not stop at a match, so an x on a point shared by two pairs uses the later
        // pair.
        if (x >= p && x <= q) {
            first = a->GetParameter() <= b->GetParameter() ? a : b;
            second = first == a ? b : a;
        }
    }
    if (!trAssert(first != nullptr, kSegmentSource, AssertionCode::SegmentPointBracketed))
        return false;
    const float p = first->GetParameter();
    const float q = second->GetParameter();
    // Between parameters 0.2 and 0.6, x = 0.3 gives 0.25, a quarter of the way from first to
    // second. Equal parameters would divide by zero, so they give first's position.
    const float f = q > p ? (x - p) / (q - p) : 0.0f;
    const vec2 from = first->GetPosition();
    out = from + f * (second->GetPosition() - from);
    return true;
}

}  // namespace Tandrel
