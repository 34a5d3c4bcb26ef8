// The cloth preparation's segments of an outline: break parameters, segments,
// boundary points along them, normalisation and splitting, and what the
// triangulation and the mesh take from them.
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/UBPList.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Tandrel {

namespace {

// Points closer than this along a segment cannot become separate mesh vertices.
constexpr float kMinimumBoundaryPointSpacing = 1e-5f;

// Runs the operation on a pattern's internal shapes after the pattern itself.
template <typename Shape, typename Operation>
void ForEachInternalShape(Shape* shape, Operation operation)
{
    // AsPattern gives null for a shape that is not a pattern, so the loop is skipped and the
    // recursion of the methods below ends there. Null entries in the list are passed over.
    if (auto* pattern = shape->AsPattern())
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                operation(*inner);
}

// Runs the operation on the internal shapes and returns whether it succeeded on all of them. A
// shape without internal shapes gives true.
template <typename Shape, typename Operation>
bool AllInternalShapes(Shape* shape, Operation operation)
{
    bool ok = true;
    // The call stands to the left of && so that it runs even after an earlier shape has failed.
    // With the operands swapped, the first failure would leave the remaining internal shapes
    // unprocessed.
    ForEachInternalShape(shape, [&](auto& inner) { ok = operation(inner) && ok; });
    return ok;
}

// Gives the shape itself when it is a pattern, otherwise its direct parent if that is one. The
// result is null for a shape whose parent is no pattern, and it goes into new segments as it is.
Pattern* OwnerPattern(Shape2D* shape)
{
    if (Pattern* pattern = shape->AsPattern())
        return pattern;
    return dynamic_cast<Pattern*>(shape->GetParent());
}

// A segment's division points, most: far beyond any outline at any particle
// distance a garment is made with. A damaged length or particle distance
// gives counts up to the largest int, whose points the boundary could not hold.
constexpr int32_t kMostDivisionPoints = 1 << 16;

// Prints the reason and returns false, so that a caller can report and leave in one return
// statement.
bool Refuse(const char* message)
{
    std::fprintf(stderr, "Cloth preparation: %s\n", message);
    return false;
}

// Pieces of the segment list at the joints inside segments; false when a
// piece would repeat a point or hold fewer than two.
bool SplitAtJoints(Shape2D& shape, SegmentList& segments)
{
    if (segments.empty())
        return true;
    // The loop runs from 1 to size - 2: a joint on the first or last entry already lies on a
    // segment border and needs no split. Lists of fewer than three entries have no inner joint.
    const auto hasInnerJoint = [](const Segment* segment) {
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        for (size_t k = 1; k + 1 < points.size(); ++k)
            if (points[k]->IsUBPJoint())
                return true;
        return false;
    };
    if (std::none_of(segments.begin(), segments.end(), hasInnerJoint))
        return true;

    // The pieces are built apart from the list and owned here, so a refusal half way frees them
    // and the shape keeps its old segments.
    std::vector<std::unique_ptr<Segment>> pieces;
    Pattern* owner = OwnerPattern(&shape);
    for (Segment* old : segments) {
        UBPOnSegmentList& points = old->m_BoundaryPoints;
        points.Renumber();
        std::vector<size_t> joints;
        for (size_t k = 1; k + 1 < points.size(); ++k)
            if (points[k]->IsUBPJoint())
                joints.push_back(k);
        // A segment without an inner joint is copied as well, because the old list is cleared as a
        // whole at the end and the new one is filled from the pieces alone.
        if (joints.empty()) {
            auto copy = std::make_unique<Segment>(*old);
            for (const UBPOnSegment* entry : points)
                copy->m_BoundaryPoints.push_back(new UBPOnSegment(*entry));
            pieces.push_back(std::move(copy));
            continue;
        }
        // The parameter range is shared out evenly among the pieces, wherever the joints lie along
        // it. A segment from 0.2 to 0.8 with two joints has a step of 0.2 and gives 0.2 to 0.4,
        // 0.4 to 0.6 and 0.6 to 0.8.
        const float step = (old->m_EndParameter - old->m_StartParameter) / static_cast<float>(joints.size() + 1);
        for (size_t p = 0; p <= joints.size(); ++p) {
            // Index range of the piece, both ends included. Nine points with joints at 3 and 5
            // give 0 to 3, 3 to 5 and 5 to 8, so a joint closes one piece and opens the next, with
            // an entry of its own in both.
            const size_t lo = p == 0 ? 0 : joints[p - 1];
            const size_t hi = p == joints.size() ? points.size() - 1 : joints[p];
            const float start = old->m_StartParameter + static_cast<float>(p) * step;
            // The last piece takes the old end value itself instead of a sum of steps. Rounding
            // could otherwise shift it, and BindSegmentsToLines compares segment ends with line
            // ends exactly.
            const float end = p == joints.size() ? old->m_EndParameter : start + step;
            // Fails when the step is too small to change the float it is added to. The negated
            // form also refuses NaN parameters.
            if (!(start < end))
                return Refuse("a segment is too short to split at its joints.");
            auto piece = std::make_unique<Segment>(start, end, old->m_pLine, old->m_Direction, owner, &shape);
            for (size_t k = lo; k <= hi; ++k) {
                UBPOnSegmentList& target = piece->m_BoundaryPoints;
                // Compares what GetUBP returns, not the entries, so two entries whose points have
                // been merged count as a repeat.
                if (!target.empty() && target.back()->GetUBP() == points[k]->GetUBP())
                    return Refuse("a segment repeats a boundary point at a joint.");
                target.push_back(new UBPOnSegment(*points[k]));
            }
            if (piece->m_BoundaryPoints.size() < 2)
                return Refuse("a piece of a split segment has fewer than two boundary points.");
            pieces.push_back(std::move(piece));
        }
    }
    // At least one segment had an inner joint when this point is reached, and such a segment gives
    // two pieces or more, so the pieces must outnumber the old segments.
    if (pieces.size() <= segments.size())
        return Refuse("a segment with a joint did not split.");
    // The old segments go only after every check has passed. Pointers to them held elsewhere, such
    // as the segment lists of the lines, must be renewed after a split.
    segments.Clear(true);
    for (auto& piece : pieces)
        segments.push_back(piece.release());
    return true;
}

}  // namespace

// Gathers the outline parameters at which RebuildSegments cuts: the starts of the lines, the end
// of the last line, 1 and the seam points. Lines from 0 to 0.4 and 0.4 to 1 with a seam point at
// outline parameter 0.7 give 0, 0.4, 0.7 and 1.
void Shape2D::CollectSegmentBreakParameters()
{
    if (m_Lines.empty())
        return;
    m_SegmentParameters.clear();
    for (const Line* line : m_Lines)
        m_SegmentParameters.insert(line->m_OutlineStart);
    m_SegmentParameters.insert(m_Lines.back()->m_OutlineEnd);
    m_SegmentParameters.insert(1.0f);
    // Seam points are stored relative to their line, so they are converted to outline parameters
    // before they join the other breaks.
    for (const Line* line : m_Lines)
        for (const float t : line->m_SeamPointParameters)
            m_SegmentParameters.insert(line->ToOutlineParameter(t));
    ForEachInternalShape(this, [](Shape2D& inner) { inner.CollectSegmentBreakParameters(); });
}

// Makes one segment between each two neighbouring break parameters, so n parameters give n - 1
// segments. CollectSegmentBreakParameters has to run first: without parameters the old segments
// stay and the internal shapes are not visited.
void Shape2D::RebuildSegments(SegmentSetList& sets)
{
    if (m_SegmentParameters.empty())
        return;
    m_Segments.Clear(true);
    const std::vector<float> v(m_SegmentParameters.begin(), m_SegmentParameters.end());
    Pattern* owner = OwnerPattern(this);
    // The segments start with a null line. BindSegmentsToLines has to fill it in before
    // CreateSegmentBoundaryPoints, which refuses segments without one.
    for (size_t i = 0; i + 1 < v.size(); ++i)
        m_Segments.push_back(new Segment(v[i], v[i + 1], nullptr, true, owner, this));
    // Every new segment gets a set of its own. The sets are appended, so those already in the
    // list, for instance from the outer outline, stay in front.
    for (Segment* segment : m_Segments)
        sets.push_back(new SegmentSet(segment));
    ForEachInternalShape(this, [&sets](Shape2D& inner) { inner.RebuildSegments(sets); });
}

void Shape2D::ClearSegments()
{
    m_Segments.Clear(true);
    ForEachInternalShape(this, [](Shape2D& inner) { inner.ClearSegments(); });
}

void Shape2D::ClearLineSegmentData()
{
    m_Lines.ClearSeamData();
    ForEachInternalShape(this, [](Shape2D& inner) { inner.ClearLineSegmentData(); });
}

// Walks lines and segments side by side in outline order and gives each segment the line whose
// range holds it. With lines from 0 to 0.4 and 0.4 to 1, the segment from 0 to 0.4 goes to the
// first line, and those from 0.4 to 0.7 and 0.7 to 1 go to the second.
bool Shape2D::BindSegmentsToLines()
{
    size_t k = 0;
    for (Line* line : m_Lines) {
        while (k < m_Segments.size()) {
            Segment* segment = m_Segments[k];
            if (!(segment->m_EndParameter > segment->m_StartParameter))
                return Refuse("a segment ends before it starts.");
            if (segment->m_StartParameter < line->m_OutlineStart || segment->m_EndParameter > line->m_OutlineEnd)
                return Refuse("a segment lies outside the range of its line.");
            segment->m_pLine = line;
            ++k;
            // Exact comparison of floats works here because the breaks were copied from the lines.
            // It needs the end of a line to equal the start of the next bit for bit; otherwise a
            // segment falls outside its line and is refused.
            if (segment->m_EndParameter == 1.0f || segment->m_EndParameter == line->m_OutlineEnd)
                break;
        }
    }
    if (k != m_Segments.size())
        return Refuse("some segments lie on no line.");
    return AllInternalShapes(this, [](Shape2D& inner) { return inner.BindSegmentsToLines(); });
}

// Checks that each segment has a positive extent and that the starts rise strictly along the list.
// An empty list counts as ordered.
bool Shape2D::AreSegmentsOrdered() const
{
    for (size_t i = 0; i < m_Segments.size(); ++i) {
        const Segment* segment = m_Segments[i];
        if (segment->m_StartParameter >= segment->m_EndParameter)
            return false;
        if (i > 0 && m_Segments[i - 1]->m_StartParameter >= segment->m_StartParameter)
            return false;
    }
    return true;
}

// Works on this shape alone, unlike ClearSegments, so internal shapes need a call of their own.
void Shape2D::ClearSegmentBoundaryPoints()
{
    for (Segment* segment : m_Segments)
        segment->m_BoundaryPoints.Clear(true);
}

// Creates the boundary points in world coordinates and appends them to the shared list.
// Neighbouring segments hold the same point where they meet. Three segments with two division
// points each give nine points on a closed outline and ten on an open one. Internal shapes are not
// visited.
bool Shape2D::CreateSegmentBoundaryPoints(UBPList& points)
{
    if (m_Segments.empty())
        return true;
    if (std::any_of(m_Segments.begin(), m_Segments.end(), [](const Segment* s) { return s->m_pLine == nullptr; }))
        return Refuse("boundary points asked for segments that lie on no line.");
    // Both checks come before the first Create, so these refusals leave the shared list as it was.
    if (std::any_of(m_Segments.begin(), m_Segments.end(),
                    [](const Segment* s) { return s->m_DivisionCount > kMostDivisionPoints; }))
        return Refuse("a segment asks for more division points than an outline can hold.");
    const mat3 world = GetWorld2D();
    // The list may already hold points of other shapes. Counting and linking start from here so
    // that those points keep their neighbours.
    const size_t base = points.size();
    const auto at = [&](const Segment* segment, float x) {
        vec2 p;
        segment->m_pLine->EvaluateAtOutlineParameter(p, x);
        return world.TransformPoint2D(p);
    };
    UBP* first = nullptr;
    UBP* end = nullptr;
    for (size_t i = 0; i < m_Segments.size(); ++i) {
        Segment* segment = m_Segments[i];
        if (i == 0) {
            first = points.Create(at(segment, segment->m_StartParameter), this);
            segment->m_BoundaryPoints.Append(first, false);
        } else {
            // Takes over the end point made for the previous segment instead of creating a second
            // one at the same place, which would leave the outline unconnected there.
            segment->m_BoundaryPoints.Append(end, false);
        }
        const int32_t count = std::max(segment->m_DivisionCount, 0);
        for (int32_t j = 0; j < count; ++j) {
            // Spreads the points evenly between the ends, which are left out: a count of 3 gives
            // the fractions 0.25, 0.5 and 0.75. A negative count has been raised to 0 and gives
            // none.
            const float f = static_cast<float>(j + 1) / static_cast<float>(count + 1);
            const float x = segment->m_StartParameter + f * (segment->m_EndParameter - segment->m_StartParameter);
            segment->m_BoundaryPoints.Append(points.Create(at(segment, x), this), false);
        }
        // The end of the last segment waits until after the loop, because a closed outline returns
        // to its first point there while an open one needs a new point.
        if (i + 1 < m_Segments.size()) {
            end = points.Create(at(segment, segment->m_EndParameter), this);
            segment->m_BoundaryPoints.Append(end, false);
        }
    }
    const bool closed = m_Lines.IsClosed();
    Segment* last = m_Segments.back();
    if (closed)
        last->m_BoundaryPoints.Append(first, false);
    else
        last->m_BoundaryPoints.Append(points.Create(at(last, last->m_EndParameter), this), false);

    const size_t created = points.size() - base;
    // A closed outline of one segment without division points has just its first point, which
    // cannot form an edge.
    if (created < 2)
        return Refuse("an outline gives fewer than two boundary points.");
    // Points were created in the order of the outline, so neighbours in the list are neighbours on
    // the outline. The links across both ends are set for a closed outline alone.
    for (size_t i = base; i < points.size(); ++i) {
        if (i + 1 < points.size())
            points[i]->m_pNext = points[i + 1];
        if (i > base)
            points[i]->m_pPrevious = points[i - 1];
    }
    if (closed) {
        points[base]->m_pPrevious = points.back();
        points.back()->m_pNext = points[base];
    }
    return true;
}

// Rebuilds the lists of the lines from the line pointers in the segments. The lists are cleared
// first so that a repeated call adds nothing twice and drops segments that a split has replaced.
void Shape2D::AttachSegmentsToLines()
{
    for (Line* line : m_Lines)
        line->m_Segments.clear();
    for (Segment* segment : m_Segments)
        if (segment->m_pLine != nullptr)
            segment->m_pLine->m_Segments.push_back(segment);
}

// Drops empty segments, then removes repeated neighbours, then splits at joints. The split comes
// last because SplitAtJoints refuses a piece that repeats a point.
bool Shape2D::NormalizeSegments()
{
    if (m_Segments.empty())
        return true;
    // Drop segments without extent. A two-point segment whose ends merged is
    // given back its first point; when that cannot separate the ends (both are
    // one point, or the first represents the second) the segment goes.
    for (size_t i = 0; i < m_Segments.size();) {
        Segment* segment = m_Segments[i];
        UBPOnSegmentList& points = segment->m_BoundaryPoints;
        if (points.size() < 2) {
            m_Segments.Remove(segment);
            continue;
        }
        if (points.size() == 2 && points[0]->GetUBP() == points[1]->GetUBP()) {
            UBP* own = points[0]->GetUBPPointer();
            // Making the point its own parent undoes its merge. If A and B were both merged into
            // C, A now differs from C and the segment stays. If B was merged into A, both still
            // give A and the segment is removed.
            own->m_pParent = own;
            if (points[0]->GetUBP() == points[1]->GetUBP()) {
                m_Segments.Remove(segment);
                continue;
            }
        }
        // The index moves on only when the segment stays; after a removal the next one has slid
        // into this place.
        ++i;
    }
    for (Segment* segment : m_Segments) {
        UBPOnSegmentList& points = segment->m_BoundaryPoints;
        const UBP* previous = nullptr;
        for (size_t k = 0; k < points.size();) {
            UBPOnSegment* entry = points[k];
            if (k > 0 && entry->GetUBP() == previous) {
                // The remaining entry keeps its flag only if both entries had it set.
                points[k - 1]->SetFlag(points[k - 1]->GetFlag() && entry->GetFlag());
                points.Remove(entry);
                continue;
            }
            previous = entry->GetUBP();
            ++k;
        }
        // A segment of three or more points that all merged into one gets here with a single entry
        // and is refused, whereas the first loop quietly drops a two-point segment.
        if (points.size() < 2)
            return Refuse("a segment keeps fewer than two boundary points after merging.");
    }
    if (!SplitAtJoints(*this, m_Segments))
        return false;
    return AllInternalShapes(this, [](Shape2D& inner) { return inner.NormalizeSegments(); });
}

bool Shape2D::SplitSegmentsAtJoints()
{
    if (m_Segments.empty())
        return true;
    if (!SplitAtJoints(*this, m_Segments))
        return false;
    return AllInternalShapes(this, [](Shape2D& inner) { return inner.SplitSegmentsAtJoints(); });
}

// Checks without changing anything. Only neighbours within a segment are compared, so a closed
// outline of a single segment may begin and end on the same point.
bool Shape2D::ValidateSegments() const
{
    for (const Segment* segment : m_Segments) {
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        if (points.size() < 2)
            return false;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            if (points[k]->GetUBP() == points[k + 1]->GetUBP())
                return Refuse("a segment repeats a boundary point.");
            if ((points[k]->GetPosition() - points[k + 1]->GetPosition()).Length() < kMinimumBoundaryPointSpacing)
                return Refuse("two boundary points of a segment lie closer than 1e-5.");
        }
    }
    return AllInternalShapes(this, [](const Shape2D& inner) { return inner.ValidateSegments(); });
}

// Adds up the straight distances between neighbouring boundary points and stores the sum with the
// lines. ComputeBoundaryPointParameters divides by it, so this must run first and again after
// points have moved.
void Shape2D::ComputeSegmentLength()
{
    float sum = 0.0f;
    for (const Segment* segment : m_Segments) {
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        for (size_t k = 0; k + 1 < points.size(); ++k)
            sum += (points[k + 1]->GetPosition() - points[k]->GetPosition()).Length();
    }
    m_Lines.SetSegmentLength(sum);
    ForEachInternalShape(this, [](Shape2D& inner) { inner.ComputeSegmentLength(); });
}

// Gives each boundary point its share of the length run so far. With a length of 10 and a first
// segment whose points lie at 0, 1 and 4, the parameters are 0, 0.1 and 0.4, and the next segment
// starts at 0.4. The distances are added in the order ComputeSegmentLength uses, so the last point
// comes out at 1.
bool Shape2D::ComputeBoundaryPointParameters()
{
    if (m_Segments.empty())
        return true;
    const float a = m_Lines.GetSegmentLength();
    if (!(a > 0.0f))
        return Refuse("an outline has no length along its boundary points.");
    float sum = 0.0f;
    for (Segment* segment : m_Segments) {
        UBPOnSegmentList& points = segment->m_BoundaryPoints;
        if (points.size() < 2)
            return Refuse("a segment has fewer than two boundary points.");
        points[0]->SetParameter(sum / a);
        for (size_t k = 1; k < points.size(); ++k) {
            sum += (points[k]->GetPosition() - points[k - 1]->GetPosition()).Length();
            points[k]->SetParameter(sum / a);
        }
    }
    // The full range is right for a line that holds the whole outline, and it also supplies the
    // start of the first line and the end of the last.
    for (Line* line : m_Lines) {
        line->m_SegmentRangeStart = 0.0f;
        line->m_SegmentRangeEnd = 1.0f;
    }
    const size_t n = m_Segments.size();
    for (size_t j = 0; j < n; ++j) {
        const size_t next = (j + 1) % n;
        Line* line = m_Segments[j]->m_pLine;
        Line* nextLine = m_Segments[next]->m_pLine;
        if (line == nextLine || line == nullptr || nextLine == nullptr)
            continue;
        const float b = m_Segments[j]->GetEndParameter(true);
        line->m_SegmentRangeEnd = b;
        // At the wrap from the last segment to the first, the start of the first line must stay 0;
        // writing the end value there would give it 1.
        if (next != 0)
            nextLine->m_SegmentRangeStart = b;
    }
    return AllInternalShapes(this, [](Shape2D& inner) { return inner.ComputeBoundaryPointParameters(); });
}

// Adds to the count without resetting it, so one counter can serve several shapes. A segment of n
// points has n - 1 edges, and excluded segments add none, as in AppendBoundaryEdges.
bool Shape2D::CountSegmentEdges(uint32_t& count) const
{
    for (const Segment* segment : m_Segments) {
        if (segment->m_Excluded)
            continue;
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        for (size_t k = 0; k + 1 < points.size(); ++k)
            if (points[k]->GetUBP() == points[k + 1]->GetUBP())
                return Refuse("a segment repeats a boundary point.");
        // The size is unsigned, so subtracting 1 from an empty list would wrap around to a huge
        // count.
        if (points.size() >= 2)
            count += static_cast<uint32_t>(points.size() - 1);
    }
    return true;
}

// Appends the edges as flat index pairs, two entries per edge and one marker: points 7, 8 and 9
// give 7, 8, 8, 9 and two markers. The edges of a shape share one marker, negative for a hole, so
// the caller's marker has to be other than 0 for the sign to tell them apart.
bool Shape2D::AppendBoundaryEdges(uint32_t& edgeCount, std::vector<int32_t>& edgePairs,
                                  std::vector<int32_t>& edgeMarkers, int32_t& marker, bool rebuildVertexIndices)
{
    for (const Segment* segment : m_Segments) {
        if (segment->m_Excluded)
            continue;
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            edgePairs.push_back(points[k]->GetUBPIndex());
            edgePairs.push_back(points[k + 1]->GetUBPIndex());
            edgeMarkers.push_back(m_Hole ? -marker : marker);
            ++edgeCount;
        }
    }
    // UpdateLineVertexIndices reads these indices. Excluded segments are left with an empty list
    // so that no indices from an earlier mesh remain.
    if (rebuildVertexIndices) {
        for (Segment* segment : m_Segments) {
            segment->m_MeshIndices.clear();
            if (segment->m_Excluded)
                continue;
            for (const UBPOnSegment* entry : segment->m_BoundaryPoints)
                segment->m_MeshIndices.push_back(entry->GetUBPIndex());
        }
    }
    ++marker;
    return true;
}

// Shares the mesh vertices out to the lines by walking the segments once. The flag chooses between
// ranges in outline parameters and ranges by boundary length; the latter need
// ComputeBoundaryPointParameters first. Without segments the lines just end up with empty lists.
bool Shape2D::UpdateLineVertexIndices(bool useBoundaryPoints)
{
    if (m_Lines.empty())
        return true;
    for (Line* line : m_Lines) {
        line->m_MeshVertexIndices.clear();
        line->m_MeshVertexFlags.clear();
    }
    size_t first = 0;
    size_t i = 0;
    const size_t n = m_Segments.size();
    for (size_t lineIndex = 0; lineIndex < m_Lines.size(); ++lineIndex) {
        Line* line = m_Lines[lineIndex];
        if (n > 0 && i >= n)
            return Refuse("the segments end before the last line.");
        const float rangeStart = useBoundaryPoints ? line->m_SegmentRangeStart : line->m_OutlineStart;
        const float rangeEnd = useBoundaryPoints ? line->m_SegmentRangeEnd : line->m_OutlineEnd;
        for (; i < n; ++i) {
            const Segment* segment = m_Segments[i];
            if (useBoundaryPoints && segment->m_BoundaryPoints.size() < 2)
                return Refuse("a segment has fewer than two boundary points.");
            const float a = segment->GetStartParameter(useBoundaryPoints);
            const float b = segment->GetEndParameter(useBoundaryPoints);
            // Ordering the two values lets a segment whose parameters run backwards pass the range
            // test as well.
            const float lo = std::min(a, b);
            const float hi = std::max(a, b);
            if (!(hi > lo))
                return Refuse("a segment ends before it starts.");
            // The first segment outside the range ends this line and is looked at again for the
            // next. The line must have taken at least one segment by then; excluded ones count.
            if (!(lo >= rangeStart && hi <= rangeEnd)) {
                if (!(first < i))
                    return Refuse("a line holds no segment.");
                first = i;
                break;
            }
            if (segment->m_Excluded)
                continue;
            for (size_t k = 0; k < segment->m_MeshIndices.size(); ++k) {
                const auto index = static_cast<uint32_t>(segment->m_MeshIndices[k]);
                // A segment begins on the vertex that ended the one before it, so 3, 4, 5 and 5,
                // 6, 7 give 3, 4, 5, 6, 7. If the previous segment was excluded, its last vertex
                // was never added; the 5 is then added here with a false flag.
                if (k == 0 && i != first) {
                    if (!m_Segments[i - 1]->m_Excluded)
                        continue;
                    line->m_MeshVertexIndices.push_back(index);
                    line->m_MeshVertexFlags.push_back(false);
                    continue;
                }
                line->m_MeshVertexIndices.push_back(index);
                line->m_MeshVertexFlags.push_back(true);
            }
        }
    }
    return true;
}

}  // namespace Tandrel
