#pragma once

#include <set>
#include <vector>

namespace Tandrel {

class Pattern;
class Segment;
class UBP;

// Segments sewn to one another, directly or through a chain of seams; they
// all get the same number of points. The set does not own its segments.
class SegmentSet {
public:
    // The set of that one segment, which then points back at it.
    explicit SegmentSet(Segment* segment);
    SegmentSet(const SegmentSet&) = delete;
    SegmentSet& operator=(const SegmentSet&) = delete;
    virtual ~SegmentSet();

    // Some segment of the pattern lies on its outline or on one of its holes.
    bool HasSegmentOnPatternOutline(const Pattern* pattern) const;
    // One division count for all: the largest, lowered to the shortest
    // segment's length when its points would come closer than 1 mm.
    void UnifyDivisionCounts();
    // Moves the source's segments into the target (flipping their direction
    // unless keepDirections); the source then holds the same segments and
    // the caller deletes it.
    static void Merge(SegmentSet& target, SegmentSet& source, bool keepDirections);
    // Cuts every segment of the set at the same relative place and returns a
    // new set holding the later pieces, which are also inserted into the
    // shapes' segment lists. Null, with nothing cut, when the cut is refused
    // (a new boundary point would join two pattern or hole outlines) or the
    // input does not allow it.
    //   fraction: where to cut, relative to the reference direction;
    //   seamParameter, seamParameters: the cut on the seam side and the seam
    //   parameters of the boundary points (strictly monotonic with
    //   newBoundaryPoint, else seamParameter must be one of them);
    //   sharedPoint: when given, the segments of one pattern share one new
    //   boundary point.
    SegmentSet* SplitAt(float fraction, float seamParameter, bool referenceDirection, bool useBoundaryPoints,
                        bool newBoundaryPoint, bool seamDirection, const std::vector<float>& seamParameters,
                        UBP* sharedPoint);

    std::set<Segment*> m_Segments;
};

}  // namespace Tandrel
