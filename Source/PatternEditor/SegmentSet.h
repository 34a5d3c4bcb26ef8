#pragma once

#include <set>

namespace Tandrel {

class Segment;

// Segments sewn to one another, directly or through a chain of seams; they
// all get the same number of points. The set does not own its segments.
class SegmentSet {
public:
    // The set of that one segment, which then points back at it.
    explicit SegmentSet(Segment* segment);
    SegmentSet(const SegmentSet&) = delete;
    SegmentSet& operator=(const SegmentSet&) = delete;
    virtual ~SegmentSet();

    std::set<Segment*> m_Segments;
};

}  // namespace Tandrel
