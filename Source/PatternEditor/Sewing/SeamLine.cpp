/*
 * Places a seam side on a shape's outline, finds the segments it covers and gives their boundary
 * points values from 0 to 1 by which two sides can be matched. UpdateSegments fills
 * m_CoveredSegments in seam order; the matching methods read that list, so it has to be current
 * before they run. AssignSeamParameters numbers one side, TransferSeamParameters copies the
 * numbers to the other, and InterpolateJointParameters fills in flagged points.
 * MatchBoundaryPoints works on the UBP groups instead, after ClearSeamCoordinates has reset them.
 */
#include "PatternEditor/Sewing/SeamLine.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include "PatternEditor/Model/UBP.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Tandrel {

SeamLine::~SeamLine() = default;

void SeamLine::Reset()
{
    ParametricLine::Reset();
    m_Invalid = false;
    m_Generated = false;
    m_Picked = false;
}

void SeamLine::Set(Shape2D* shape, float r, float g, float b, Line* startLine, Line* endLine, float startT,
                   float endT, bool direction)
{
    Reset();
    ParametricLine::Init(shape, startLine, endLine, startT, endT, direction);
    m_Color = vec3(r, g, b);
}

// The old list is dropped first, so a failed walk leaves the seam covering nothing rather than
// holding segments of an earlier outline.
bool SeamLine::UpdateSegments(bool useStored)
{
    m_CoveredSegments.clear();
    return WalkSegments(useStored, m_CoveredSegments);
}

// Looks for the segment that starts at the low end of the span, which is the seam's end when it
// runs against the outline. The comparison is exact, so the seam's end must hold the very value of
// the segment. No match gives size(); a missing shape gives 0, so callers have to test the shape
// themselves.
size_t SeamLine::FindStartSegment(bool useStored) const
{
    if (m_pShape == nullptr)
        return 0;
    const SegmentList& segments = m_pShape->GetSegments();
    const float first = m_Direction ? GetStartParameter(useStored) : GetEndParameter(useStored);
    for (size_t k = 0; k < segments.size(); ++k) {
        if (segments[k]->GetStartParameter(useStored) == first)
            return k;
    }
    return segments.size();
}

// Goes once round the closed outline from the start segment and keeps the segments whose whole
// range lies in the span. With five segments and a start of 3 the order is 3, 4, 0, 1, 2, which
// lets a seam run across the outline's zero point. On failure out is left as it was.
bool SeamLine::WalkSegments(bool useStored, std::vector<Segment*>& out) const
{
    if (m_pShape == nullptr)
        return false;
    const SegmentList& segments = m_pShape->GetSegments();
    const size_t start = FindStartSegment(useStored);
    if (start == segments.size())
        return false;
    std::vector<Segment*> covered;
    for (size_t n = 0; n < segments.size(); ++n) {
        Segment* segment = segments[(start + n) % segments.size()];
        if (ContainsRange(segment->GetStartParameter(useStored), segment->GetEndParameter(useStored), useStored))
            covered.push_back(segment);
    }
    // Against the outline the seam meets its segments in reverse.
    if (m_Direction)
        out.insert(out.end(), covered.begin(), covered.end());
    else
        out.insert(out.begin(), covered.rbegin(), covered.rend());
    return true;
}

// Counts j in seam order. Against the outline a segment with four mesh indices maps j = 0 to 3 and
// j = 3 to 0. A position outside the covered segments or their indices gives -1.
int32_t SeamLine::GetSegmentVertexIndex(size_t k, size_t j) const
{
    if (k >= m_CoveredSegments.size() || m_CoveredSegments[k] == nullptr)
        return -1;
    const Segment& segment = *m_CoveredSegments[k];
    const size_t n = segment.m_MeshIndices.size();
    if (j >= n)
        return -1;
    return segment.GetMeshIndex(m_Direction ? j : n - 1 - j);
}

// The seam is reset before the copy, so on failure its former placement is gone. The colour
// follows only once the placement has succeeded.
bool SeamLine::CopyRemapped(const PatternList& oldPatterns, const SeamLine& source, const PatternList& newPatterns)
{
    Reset();
    if (!InitFromPatternCopy(oldPatterns, source, newPatterns))
        return false;
    m_Color = source.m_Color;
    return true;
}

bool SeamLine::CopyRemappedByShape(const Shape2DList& oldShapes, const SeamLine& source, const Shape2DList& newShapes)
{
    Reset();
    // Both lists must have entries and be of one length before the shape copy may use them
    // together.
    if (!trAssert(!oldShapes.empty() && oldShapes.size() == newShapes.size(), "Source/PatternEditor/SeamLine",
                  AssertionCode::SeamLineShapeListsOfOneLength))
        return false;
    if (!InitFromShapeCopy(oldShapes, source, newShapes))
        return false;
    m_Color = source.m_Color;
    return true;
}

bool SeamLine::CoversLine(const Shape2D* shape, const Line* line) const
{
    if (line == nullptr || shape == nullptr || m_pShape != shape || !IsValid(false))
        return false;
    const float start = line->ToOutlineParameter(0.0f);
    const float end = line->ToOutlineParameter(1.0f);
    return ContainsParameter(start, false, false) || ContainsParameter(end, false, false) ||
           ContainsParameter((start + end) * 0.5f, false, false);
}

// Here all three samples must hit. The middle one rejects a span that holds both ends but goes the
// other way round: for a seam from 0.1 to 0.9 and another from 0.8 over zero to 0.2, both ends are
// inside but 0.5 is not.
bool SeamLine::LiesWithin(const ParametricLine* other) const
{
    if (other == nullptr || other->m_pShape != m_pShape)
        return false;
    const float start = GetStartParameter(false);
    const float end = GetEndParameter(false);
    return other->ContainsParameter(start, true, false) && other->ContainsParameter(end, true, false) &&
           other->ContainsParameter((start + end) * 0.5f, true, false);
}

// Adds this seam to the bookkeeping list of each line that has an end in the span. Existing
// entries are not looked for, so each call adds another one. The lists hold plain pointers to this
// seam.
void SeamLine::RegisterWithLines()
{
    if (m_pShape == nullptr)
        return;
    for (Line* line : m_pShape->GetLines()) {
        if (line == nullptr)
            continue;
        if (ContainsParameter(line->ToOutlineParameter(0.0f), true, false) ||
            ContainsParameter(line->ToOutlineParameter(1.0f), true, false))
            line->m_SeamBookkeepingList.push_back(this);
    }
}

// ---- Records ----------------------------------------------------------------------------

namespace {

// Records from version 50 on hold the mesh point indices in binary, versions 32 to 49 hold them as
// text, and older ones have none.
constexpr uint32_t kFirstBinarySeamLine = 50;
constexpr uint32_t kFirstTextMeshPoints = 32;

}  // namespace

// The order and widths here must match the binary branch of Read: the base record, an i32 count,
// then one i32 for each index.
bool SeamLine::Write(FILE* file) const
{
    bool ok = ParametricLine::Write(file) && WriteI32(file, static_cast<int32_t>(m_MeshPointIndices.size()));
    for (int32_t index : m_MeshPointIndices)
        ok = ok && WriteI32(file, index);
    return ok;
}

bool SeamLine::Read(FILE* file, uint32_t version, Transformer* container, uint32_t indexOffset)
{
    Reset();
    if (!ParametricLine::Read(file, version, container, indexOffset))
        return false;
    // Indices are gathered here and reach the member only when the whole list has been read, so a
    // record cut short adds none of them.
    std::vector<int32_t> indices;
    if (version >= kFirstBinarySeamLine) {
        int32_t count = 0;
        // Four bytes for each index: a count of 3 needs at least 12 more bytes.
        if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), 4))
            return false;
        indices.resize(static_cast<size_t>(count));
        for (int32_t& index : indices) {
            if (!ReadI32(file, index))
                return false;
        }
    } else if (version >= kFirstTextMeshPoints) {
        const ScopedCNumericLocale cLocale;
        // The literal text in the scan format below does not skip white space, so the rest of the
        // previous line must be consumed first.
        SkipLineEnd(file);
        int count = -1;
        // In text an index takes at least two bytes, a digit and its separator.
        if (std::fscanf(file, "MeshPointCount: %d", &count) != 1 || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), 2))
            return false;
        indices.resize(static_cast<size_t>(count));
        for (int32_t& index : indices) {
            if (std::fscanf(file, "%d ", &index) != 1)
                return false;
        }
    }
    m_MeshPointIndices.insert(m_MeshPointIndices.end(), indices.begin(), indices.end());
    return true;
}

// ---- Side matching ------------------------------------------------------------------------

namespace {

// A seam drawn out of step with its outline's segments can reach these
// checks; the sewing preparation then skips the seam instead of stopping.
bool SeamLineCheck(bool condition, const char* what)
{
    if (!condition)
        std::fprintf(stderr, "Seam side skipped: %s.\n", what);
    return condition;
}

// A segment's boundary points in seam order.
std::vector<UBPOnSegment*> SeamOrderPoints(const Segment& segment, bool along)
{
    // Works on a copy, so reversing it leaves the segment's own outline order alone.
    std::vector<UBPOnSegment*> points(segment.m_BoundaryPoints.begin(), segment.m_BoundaryPoints.end());
    if (!along)
        std::reverse(points.begin(), points.end());
    return points;
}

// Every segment's points but its last in seam order, then the last point of
// the last segment: each boundary point once.
std::vector<UBPOnSegment*> SeamOrderDistinctPoints(const std::vector<Segment*>& segments, bool along)
{
    // Neighbouring segments each hold a point of their own where they meet. For segments a, b, c
    // and c2, d the result is a, b, c2, d: the meeting place is represented by the following
    // segment's point.
    std::vector<UBPOnSegment*> out;
    for (const Segment* segment : segments) {
        const std::vector<UBPOnSegment*> points = SeamOrderPoints(*segment, along);
        if (!points.empty())
            out.insert(out.end(), points.begin(), points.end() - 1);
    }
    if (!segments.empty()) {
        const std::vector<UBPOnSegment*> last = SeamOrderPoints(*segments.back(), along);
        if (!last.empty())
            out.push_back(last.back());
    }
    return out;
}

}  // namespace

// Follows seam order, not outline order. The first covered segment has no predecessor, even when
// the seam runs round the whole outline.
Segment* SeamLine::GetPreviousSegment(const Segment* segment) const
{
    const auto it = std::find(m_CoveredSegments.begin(), m_CoveredSegments.end(), segment);
    if (it == m_CoveredSegments.end() || it == m_CoveredSegments.begin())
        return nullptr;
    return *(it - 1);
}

// Makes the same exact comparison as FindStartSegment on the stored parameters, but accepts only a
// segment with at least two boundary points.
bool SeamLine::HasSegmentAtStart() const
{
    if (m_pShape == nullptr)
        return false;
    const float first = m_Direction ? GetStartParameter(true) : GetEndParameter(true);
    for (const Segment* segment : m_pShape->GetSegments()) {
        if (segment->m_BoundaryPoints.size() >= 2 && segment->GetStartParameter(true) == first)
            return true;
    }
    return false;
}

// Replaces the stored ends with the exact values of the outer covered segments, because the start
// search compares without tolerance. Needs a current m_CoveredSegments. The ends are already
// changed when the last check fails.
bool SeamLine::SnapStoredEndsToSegments()
{
    if (!SeamLineCheck(!m_CoveredSegments.empty(), "the seam covers no segment"))
        return false;
    const Segment* first = m_CoveredSegments.front();
    const Segment* last = m_CoveredSegments.back();
    if (!SeamLineCheck(first->m_BoundaryPoints.size() >= 2 && last->m_BoundaryPoints.size() >= 2,
                       "a covered segment has no boundary points"))
        return false;
    // Against the outline each segment is entered at its high end. If the seam covers 0.5 to 0.75
    // and then 0.25 to 0.5, its start becomes 0.75 and its end 0.25.
    SetStoredStart(m_Direction ? first->GetStartParameter(true) : first->GetEndParameter(true));
    SetStoredEnd(m_Direction ? last->GetEndParameter(true) : last->GetStartParameter(true));
    return SeamLineCheck(HasSegmentAtStart(), "no segment starts where the seam starts");
}

// Gives one line for each covered segment, so a line divided into several segments appears several
// times. Walks the outline itself and does not depend on m_CoveredSegments. After a failure out
// may hold the lines found so far.
bool SeamLine::CollectCoveredLines(std::vector<Line*>& out, bool useStored) const
{
    out.clear();
    std::vector<Segment*> segments;
    if (!SeamLineCheck(WalkSegments(useStored, segments), "no segment starts where the seam starts"))
        return false;
    for (const Segment* segment : segments) {
        if (!SeamLineCheck(segment->m_pLine != nullptr, "a covered segment has no line"))
            return false;
        out.push_back(segment->m_pLine);
    }
    return SeamLineCheck(!out.empty(), "the seam covers no segment");
}

// Gives each segment's start as a fraction of the seam's length and appends to out without
// clearing it. For a seam along the outline from 0.75 over zero to 0.25 the span is 0.5, and a
// segment starting at 0 lies 0.25 in, giving 0.5.
bool SeamLine::CollectSegmentStartFractions(std::vector<float>& out, bool useStored) const
{
    std::vector<Segment*> segments;
    if (!SeamLineCheck(WalkSegments(useStored, segments), "no segment starts where the seam starts"))
        return false;
    const float span = GetSpanFraction(useStored);
    if (!SeamLineCheck(span > 0.0f, "the seam has no length"))
        return false;
    const float origin = m_Direction ? GetStartParameter(useStored) : GetEndParameter(useStored);
    std::vector<float> fractions;
    fractions.reserve(segments.size());
    for (const Segment* segment : segments) {
        if (m_Direction) {
            fractions.push_back(WrapSpan(origin, segment->GetStartParameter(useStored), true) / span);
        } else {
            // Seam order runs from the span's high end down, so the segment
            // ending at the low end begins the seam.
            const float g = WrapSpan(origin, segment->GetEndParameter(useStored), true) / span;
            // Turns the distance from the low end into one from the seam's start. For a seam from
            // 0.75 down to 0.25, the segment ending at 0.75 has g = 1 and gives 0, and the one
            // ending at 0.5 has g = 0.5 and gives 0.5. On a full turn the first segment's end
            // wraps to g = 0 and must also give 0.
            fractions.push_back(g == 0.0f ? 0.0f : 1.0f - g);
        }
    }
    out.insert(out.end(), fractions.begin(), fractions.end());
    return true;
}

// Either measures the starts afresh on the outline, or reads the values held by the boundary
// points. The second way needs current covered segments and parameters already assigned, and
// leaves out segments without points.
bool SeamLine::CollectSegmentStartParameters(std::vector<float>& out, bool useSeamParameters) const
{
    out.clear();
    if (!useSeamParameters)
        return CollectSegmentStartFractions(out, false) && SeamLineCheck(!out.empty(), "the seam covers no segment");
    for (const Segment* segment : m_CoveredSegments) {
        const std::vector<UBPOnSegment*> points = SeamOrderPoints(*segment, m_Direction);
        if (!points.empty())
            out.push_back(points.front()->m_SeamParameter);
    }
    return SeamLineCheck(!out.empty(), "the seam covers no segment");
}

// The two lists are filled together and stay parallel. A segment without boundary points adds to
// neither, so an index here need not be an index into the covered segments.
bool SeamLine::CollectSegmentStartFlags(std::vector<bool>& jointFlags, std::vector<bool>& ownFlags,
                                        bool useStored) const
{
    jointFlags.clear();
    ownFlags.clear();
    std::vector<Segment*> segments;
    if (!SeamLineCheck(WalkSegments(useStored, segments), "no segment starts where the seam starts"))
        return false;
    for (const Segment* segment : segments) {
        if (!SeamLineCheck(segment->m_pLine != nullptr, "a covered segment has no line"))
            return false;
        const std::vector<UBPOnSegment*> points = SeamOrderPoints(*segment, m_Direction);
        if (points.empty())
            continue;
        jointFlags.push_back(points.front()->IsUBPJoint());
        ownFlags.push_back(points.front()->GetFlag());
    }
    return SeamLineCheck(!ownFlags.empty(), "the seam covers no segment");
}

bool SeamLine::AssignSeamParameters(bool includeJoints)
{
    if (!SeamLineCheck(!m_CoveredSegments.empty(), "the seam covers no segment"))
        return false;
    const float span = GetSpanFraction(true);
    if (!SeamLineCheck(span > 0.0f, "the seam has no length"))
        return false;
    const float origin = GetStartParameter(true);
    for (Segment* segment : m_CoveredSegments) {
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        bool any = false;
        float previous = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            UBPOnSegment* point = points[i];
            // Without includeJoints the flagged points keep their old value, which
            // InterpolateJointParameters can replace later.
            if (point->GetFlag() && !includeJoints)
                continue;
            float d = WrapSpan(origin, point->GetParameter(), m_Direction) / span;
            // Zero away from the seam's start is the wrapped end of a run
            // round the whole closed outline.
            const bool first = m_Direction ? i == 0 : i + 1 == points.size();
            if (d == 0.0f && !first) {
                const bool last = m_Direction ? i + 1 == points.size() : i == 0;
                if (!SeamLineCheck(last, "the seam wraps inside a segment"))
                    return false;
                d = 1.0f;
            }
            point->m_SeamParameter = d;
            // The loop runs in outline order, so the values must rise along the outline and fall
            // against it. Equal neighbours are refused too.
            if (any && !SeamLineCheck(m_Direction ? d > previous : d < previous, "boundary points out of order"))
                return false;
            any = true;
            previous = d;
        }
    }
    return true;
}

// Pairs the unflagged points of both sides by position in seam order and copies the values across.
// Needs this side numbered from 0. All checks come before the first write, so a refusal leaves the
// other side unchanged.
bool SeamLine::TransferSeamParameters(SeamLine& other) const
{
    const auto listInner = [](const SeamLine& side) {
        std::vector<UBPOnSegment*> out;
        for (const Segment* segment : side.m_CoveredSegments) {
            const std::vector<UBPOnSegment*> points = SeamOrderPoints(*segment, side.m_Direction);
            // The last point of each segment is left out, since the next segment's first point
            // stands for the same place. The ends left out are filled in further down.
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                if (!points[i]->GetFlag())
                    out.push_back(points[i]);
            }
        }
        return out;
    };
    const std::vector<UBPOnSegment*> mine = listInner(*this);
    const std::vector<UBPOnSegment*> theirs = listInner(other);
    if (!SeamLineCheck(mine.size() == theirs.size(), "the two sides have unequal division lists") ||
        !SeamLineCheck(!mine.empty() && mine.front()->m_SeamParameter == 0.0f, "the seam does not start at 0"))
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        theirs[i]->m_SeamParameter = mine[i]->m_SeamParameter;

    // Where two segments meet, the end of one takes the start of the next.
    std::vector<Segment*>& segments = other.m_CoveredSegments;
    for (size_t k = 0; k + 1 < segments.size(); ++k) {
        const std::vector<UBPOnSegment*> here = SeamOrderPoints(*segments[k], other.m_Direction);
        const std::vector<UBPOnSegment*> next = SeamOrderPoints(*segments[k + 1], other.m_Direction);
        if (here.empty() || next.empty())
            continue;
        // -1 marks a point without a value. Only such an end is filled, so one that already has a
        // value keeps it.
        if (here.back()->m_SeamParameter == -1.0f && next.front()->m_SeamParameter >= 0.0f)
            here.back()->m_SeamParameter = next.front()->m_SeamParameter;
    }
    // The seam's last point was in neither list. With values 0, 0.4, 1 on this side, only 0 and
    // 0.4 are copied and the closing 1 is set here.
    if (!segments.empty()) {
        const std::vector<UBPOnSegment*> last = SeamOrderPoints(*segments.back(), other.m_Direction);
        if (!last.empty())
            last.back()->m_SeamParameter = 1.0f;
    }
    return true;
}

// Places each flagged point between its nearest unflagged neighbours in proportion to the length
// along the boundary points. The unflagged points must have their values by now, and the seam has
// to begin and end with one.
bool SeamLine::InterpolateJointParameters()
{
    std::vector<UBPOnSegment*> points;
    for (const Segment* segment : m_CoveredSegments) {
        const std::vector<UBPOnSegment*> run = SeamOrderPoints(*segment, m_Direction);
        points.insert(points.end(), run.begin(), run.end());
    }
    if (!SeamLineCheck(!points.empty(), "the seam covers no boundary point"))
        return false;
    const auto arc = [&points](size_t from, size_t to) {
        float length = 0.0f;
        for (size_t i = from; i < to; ++i)
            length += (points[i + 1]->GetPosition() - points[i]->GetPosition()).Length();
        return length;
    };
    std::optional<size_t> anchor;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i]->GetFlag()) {
            anchor = i;
            continue;
        }
        // In a run of several flagged points the anchor stays at the last unflagged one, so each
        // is measured against the same two neighbours.
        size_t next = i + 1;
        while (next < points.size() && points[next]->GetFlag())
            ++next;
        if (!SeamLineCheck(anchor.has_value() && next < points.size(), "a joint lies at the seam's end"))
            return false;
        const float a = arc(*anchor, i);
        const float b = arc(i, next);
        // With the anchor at 0.2, the next point at 0.6, a = 1 and b = 3, r is 0.25 and the joint
        // gets 0.75 * 0.2 + 0.25 * 0.6 = 0.3.
        const float r = a / (a + b);
        // When all the points coincide, 0 / 0 gives NaN, which fails both comparisons and is
        // refused here as well.
        if (!SeamLineCheck(r > 0.0f && r < 1.0f, "a joint coincides with its neighbour"))
            return false;
        const float value =
            (1.0f - r) * points[*anchor]->m_SeamParameter + r * points[next]->m_SeamParameter;
        if (!SeamLineCheck(i == 0 || value >= points[i - 1]->m_SeamParameter, "joints out of order"))
            return false;
        points[i]->m_SeamParameter = value;
    }
    return SeamLineCheck(points.front()->m_SeamParameter == 0.0f && points.back()->m_SeamParameter == 1.0f,
                         "the seam does not run from 0 to 1");
}

// Joins the groups of both sides pair by pair in seam order. The lists must be equally long, which
// is tested before the first merge. Merges already made stay in place when the result is false.
bool SeamLine::MergeBoundaryPoints(SeamLine& other)
{
    const std::vector<UBPOnSegment*> mine = SeamOrderDistinctPoints(m_CoveredSegments, m_Direction);
    const std::vector<UBPOnSegment*> theirs = SeamOrderDistinctPoints(other.m_CoveredSegments, other.m_Direction);
    if (!SeamLineCheck(mine.size() == theirs.size(), "the two sides have unequal boundary point lists") ||
        mine.empty())
        return false;
    bool firstMerged = false;
    bool lastMerged = false;
    for (size_t i = 0; i < mine.size(); ++i) {
        UBP* a = mine[i]->GetUBP();
        UBP* b = theirs[i]->GetUBP();
        // A pair that does not merge does not stop the loop; only the first and last pairs decide
        // the result.
        const bool merged = a != nullptr && b != nullptr && a->Merge(b);
        if (i == 0)
            firstMerged = merged;
        if (i + 1 == mine.size())
            lastMerged = merged;
    }
    return firstMerged && lastMerged;
}

// -1 means not yet placed. MatchBoundaryPoints recognises a side's own groups by it, so both sides
// have to be cleared beforehand, or values from an earlier match would pass for shared places.
void SeamLine::ClearSeamCoordinates()
{
    for (const Segment* segment : m_CoveredSegments) {
        for (const UBPOnSegment* point : segment->m_BoundaryPoints) {
            if (UBP* root = point != nullptr ? point->GetUBP() : nullptr)
                root->m_SeamCoordinate = -1.0f;
        }
    }
}

namespace {

// The groups of a side's boundary points in seam order, each once; empty
// when a point has no group.
std::vector<UBP*> SeamOrderRoots(const std::vector<Segment*>& segments, bool along)
{
    std::vector<UBP*> roots;
    for (const UBPOnSegment* point : SeamOrderDistinctPoints(segments, along)) {
        UBP* root = point != nullptr ? point->GetUBP() : nullptr;
        // One point without a group empties the whole list, which the size check in
        // MatchBoundaryPoints then refuses.
        if (root == nullptr)
            return {};
        roots.push_back(root);
    }
    return roots;
}

float PolylineLength(const std::vector<UBP*>& roots, size_t from, size_t to)
{
    float length = 0.0f;
    for (size_t i = from; i < to; ++i)
        length += (roots[i + 1]->GetPosition() - roots[i]->GetPosition()).Length();
    return length;
}

// Each group but the last: whether the other list lacks it, and its
// coordinate; consecutive groups must differ and move on.
bool AppendMatchEntries(const std::vector<UBP*>& roots, const std::vector<UBP*>& other, std::vector<bool>& flags,
                        std::vector<float>& coordinates)
{
    // For groups p, q, r at 0, 0.4 and 1 and another list of p, r, the flags are false, true and
    // the coordinates 0, 0.4. Entries added before a failure stay in the lists.
    for (size_t i = 0; i + 1 < roots.size(); ++i) {
        if (!SeamLineCheck(roots[i + 1] != roots[i] && roots[i + 1]->m_SeamCoordinate != roots[i]->m_SeamCoordinate,
                           "two boundary points of a generated seam coincide"))
            return false;
        flags.push_back(std::find(other.begin(), other.end(), roots[i]) == other.end());
        coordinates.push_back(roots[i]->m_SeamCoordinate);
    }
    return true;
}

}  // namespace

bool SeamLine::MatchBoundaryPoints(SeamLine& other, std::vector<bool>& flagsA, std::vector<bool>& flagsB,
                                   std::vector<float>& coordinatesA, std::vector<float>& coordinatesB)
{
    const std::vector<UBP*> a = SeamOrderRoots(m_CoveredSegments, m_Direction);
    const std::vector<UBP*> b = SeamOrderRoots(other.m_CoveredSegments, other.m_Direction);
    if (!SeamLineCheck(a.size() >= 2 && b.size() >= 2 && a.front() == b.front() && a.back() == b.back(),
                       "the sides of a generated seam do not share their ends"))
        return false;
    const float total = PolylineLength(a, 0, a.size() - 1);
    if (!SeamLineCheck(total > 0.0f && std::isfinite(total), "a generated seam has no length"))
        return false;
    float length = 0.0f;
    for (size_t k = 0; k < a.size(); ++k) {
        if (k > 0)
            length += (a[k]->GetPosition() - a[k - 1]->GetPosition()).Length();
        // The coordinate lives on the group, so writing it here also places every group that B
        // shares with A.
        a[k]->m_SeamCoordinate = length / total;
    }
    // The ends are set outright so that they are exactly 0 and 1 whatever the division rounds to.
    a.front()->m_SeamCoordinate = 0.0f;
    a.back()->m_SeamCoordinate = 1.0f;

    // B's own groups lie between shared ones, placed by B's arc length.
    size_t anchor = 0;
    // B's first and last groups are shared with A and so already placed. Each run of unplaced
    // groups therefore has a placed one on both sides.
    for (size_t k = 1; k < b.size(); ++k) {
        if (b[k]->m_SeamCoordinate == -1.0f)
            continue;
        const float span = PolylineLength(b, anchor, k);
        for (size_t j = anchor + 1; j < k; ++j) {
            // A run without length takes the anchor's coordinate instead of dividing by zero;
            // AppendMatchEntries then refuses the equal neighbours.
            const float r = span > 0.0f ? PolylineLength(b, anchor, j) / span : 0.0f;
            b[j]->m_SeamCoordinate = (1.0f - r) * b[anchor]->m_SeamCoordinate + r * b[k]->m_SeamCoordinate;
        }
        anchor = k;
    }
    return AppendMatchEntries(a, b, flagsA, coordinatesA) && AppendMatchEntries(b, a, flagsB, coordinatesB);
}

}  // namespace Tandrel
