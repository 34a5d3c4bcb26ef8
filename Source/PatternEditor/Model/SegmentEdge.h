#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/Edge.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Segment;
class UBP;
class UBPOnSegment;

// The straight piece of a segment between two of its consecutive boundary
// points. Its ends follow the boundary points: a merge that moves a group
// moves the edge with it. The entries and points belong to the segment.
class SegmentEdge : public Edge {
public:
    SegmentEdge(UBPOnSegment* startEntry, UBPOnSegment* endEntry, Segment* segment, int32_t edgeIndex,
                int32_t previousIndex, int32_t nextIndex, bool onPatternOrHole);

    // The current positions of the two entries' points.
    void GetStart(vec2& out) const override;
    void GetEnd(vec2& out) const override;
    void UpdateBounds(float margin) override;

    // The edges share exactly one of their two stored points.
    bool IsAdjacentTo(const SegmentEdge& other) const;
    // Position of the stored point this edge shares with the other (its start
    // when that is one of the other's points, else its end).
    void GetJointPoint(vec2& out, const SegmentEdge& other) const;
    // Whether an entry of this edge's range belongs to the point's group.
    bool ContainsUBP(const UBP* ubp) const;
    bool SharesUBPWith(const SegmentEdge& other) const;
    // The group of the segment's entry nearest the point within the
    // tolerance (inclusive), over the whole segment; null when none.
    UBP* FindNearbyUBP(const vec2& point, float tolerance) const;
    // Adds the point inside this edge's range unless its group is there already.
    void InsertUBP(UBP* ubp);

    Segment* m_pSegment = nullptr;
    UBPOnSegment* m_pStartEntry = nullptr;
    UBPOnSegment* m_pEndEntry = nullptr;
    UBP* m_pStartPoint = nullptr;
    UBP* m_pEndPoint = nullptr;
    int32_t m_PreviousEdgeIndex = -1;
    int32_t m_NextEdgeIndex = -1;

private:
    // The segment's list renumbered, then the entry indices of this edge's
    // range; false when an entry is no longer in the segment.
    bool GetEntryRange(int32_t& first, int32_t& last) const;
};

// Updates every edge's bounds with the margin and returns (also in out) the
// mean of their extents; 0 for no edges.
float ComputeAverageSegmentEdgeExtent(std::vector<SegmentEdge>& edges, float& out, float margin);

}  // namespace Tandrel
