/*
 * Ties a straight edge to two entries in a segment's boundary point list. Positions are read
 * through the entries at each call, so the edge follows points that move, while adjacency compares
 * the two point pointers stored at construction. Group queries and insertion first resolve the
 * entries to an index range, which renumbers the segment's list, and then compare group roots over
 * that range.
 */
#include "PatternEditor/Model/SegmentEdge.h"

#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/UBP.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <cfloat>

namespace Tandrel {

namespace {

vec2 EntryPosition(const UBPOnSegment* entry) { return entry != nullptr ? entry->GetPosition() : vec2(); }

UBP* StoredPoint(const UBPOnSegment* entry) { return entry != nullptr ? entry->GetUBPPointer() : nullptr; }

}  // namespace

SegmentEdge::SegmentEdge(UBPOnSegment* startEntry, UBPOnSegment* endEntry, Segment* segment, int32_t edgeIndex,
                         int32_t previousIndex, int32_t nextIndex, bool onPatternOrHole)
    : Edge(EntryPosition(startEntry), EntryPosition(endEntry), edgeIndex, onPatternOrHole),
      m_pSegment(segment),
      m_pStartEntry(startEntry),
      m_pEndEntry(endEntry),
      m_pStartPoint(StoredPoint(startEntry)),
      m_pEndPoint(StoredPoint(endEntry)),
      m_PreviousEdgeIndex(previousIndex),
      m_NextEdgeIndex(nextIndex)
{
}

void SegmentEdge::GetStart(vec2& out) const { out = EntryPosition(m_pStartEntry); }

void SegmentEdge::GetEnd(vec2& out) const { out = EntryPosition(m_pEndEntry); }

void SegmentEdge::UpdateBounds(float margin)
{
    SetBounds(EntryPosition(m_pStartEntry), EntryPosition(m_pEndEntry), margin);
}

bool SegmentEdge::IsAdjacentTo(const SegmentEdge& other) const
{
    const bool sameOrder = m_pStartPoint == other.m_pStartPoint && m_pEndPoint == other.m_pEndPoint;
    const bool oppositeOrder = m_pStartPoint == other.m_pEndPoint && m_pEndPoint == other.m_pStartPoint;
    // Edges over the same two points, in either direction, coincide and do not count as
    // neighbours: A-B is adjacent to B-C, but not to A-B or B-A.
    if (sameOrder || oppositeOrder)
        return false;
    // Without the null test, two edges that each lack an end entry would match on null and pass as
    // neighbours.
    const auto isOtherPoint = [&](const UBP* point) {
        return point != nullptr && (point == other.m_pStartPoint || point == other.m_pEndPoint);
    };
    return isOtherPoint(m_pStartPoint) || isOtherPoint(m_pEndPoint);
}

void SegmentEdge::GetJointPoint(vec2& out, const SegmentEdge& other) const
{
    const bool startShared = m_pStartPoint == other.m_pStartPoint || m_pStartPoint == other.m_pEndPoint;
    // The end is taken without a test, so the result is a shared point only for edges that satisfy
    // IsAdjacentTo.
    const UBP* point = startShared ? m_pStartPoint : m_pEndPoint;
    out = point != nullptr ? point->GetPosition() : vec2();
}

bool SegmentEdge::GetEntryRange(int32_t& first, int32_t& last) const
{
    if (m_pSegment == nullptr || m_pStartEntry == nullptr || m_pEndEntry == nullptr)
        return false;
    UBPOnSegmentList& entries = m_pSegment->m_BoundaryPoints;
    // Insertions shift the entries behind them, so the indices are brought up to date before they
    // are read.
    entries.Renumber();
    first = m_pStartEntry->GetIndex();
    last = m_pEndEntry->GetIndex();
    // Checks that the slot really holds this entry; an index alone says nothing about an entry
    // that has left the list.
    const auto holds = [&](int32_t index, const UBPOnSegment* entry) {
        return index >= 0 && static_cast<size_t>(index) < entries.size() &&
               entries[static_cast<size_t>(index)] == entry;
    };
    // The order test lets callers loop from first to last, both included.
    return holds(first, m_pStartEntry) && holds(last, m_pEndEntry) && first <= last;
}

bool SegmentEdge::ContainsUBP(const UBP* ubp) const
{
    int32_t first = 0;
    int32_t last = 0;
    if (ubp == nullptr || !GetEntryRange(first, last))
        return false;
    // Merged points share a root, so another member of the same group matches too.
    const UBP* root = ubp->FindRoot();
    for (int32_t k = first; k <= last; ++k)
        if (m_pSegment->m_BoundaryPoints[static_cast<size_t>(k)]->GetUBP() == root)
            return true;
    return false;
}

bool SegmentEdge::SharesUBPWith(const SegmentEdge& other) const
{
    int32_t first = 0;
    int32_t last = 0;
    int32_t otherFirst = 0;
    int32_t otherLast = 0;
    if (!GetEntryRange(first, last) || !other.GetEntryRange(otherFirst, otherLast))
        return false;
    for (int32_t a = first; a <= last; ++a) {
        const UBP* root = m_pSegment->m_BoundaryPoints[static_cast<size_t>(a)]->GetUBP();
        for (int32_t b = otherFirst; b <= otherLast; ++b)
            if (root != nullptr && other.m_pSegment->m_BoundaryPoints[static_cast<size_t>(b)]->GetUBP() == root)
                return true;
    }
    return false;
}

UBP* SegmentEdge::FindNearbyUBP(const vec2& point, float tolerance) const
{
    if (m_pSegment == nullptr)
        return nullptr;
    UBP* found = nullptr;
    float best = FLT_MAX;
    for (const UBPOnSegment* entry : m_pSegment->m_BoundaryPoints) {
        const float distance = Distance(entry->GetPosition(), point);
        // The strict comparison keeps the earlier of two equally near entries: distances 0.3, 0.2
        // and 0.2 with tolerance 0.25 give the second entry.
        if (distance <= tolerance && distance < best) {
            best = distance;
            found = entry->GetUBP();
        }
    }
    return found;
}

void SegmentEdge::InsertUBP(UBP* ubp)
{
    int32_t first = 0;
    int32_t last = 0;
    if (ubp == nullptr || !GetEntryRange(first, last))
        return;
    const UBP* root = ubp->FindRoot();
    // Keeps one entry per group within the range: a point whose root is already present leaves the
    // list unchanged.
    for (int32_t k = first; k <= last; ++k)
        if (m_pSegment->m_BoundaryPoints[static_cast<size_t>(k)]->GetUBP() == root)
            return;
    m_pSegment->m_BoundaryPoints.InsertNearest(ubp, first, last);
}

float ComputeAverageSegmentEdgeExtent(std::vector<SegmentEdge>& edges, float& out, float margin)
{
    out = UpdateBoundsAndAverageExtent(edges, margin);
    return out;
}

}  // namespace Tandrel
