/*
 * Starts a seam group from one segment, linking both ways; a null segment leaves it empty.
 */
#include "PatternEditor/SegmentSet.h"

#include "PatternEditor/Segment.h"

namespace Tandrel {

SegmentSet::SegmentSet(Segment* segment)
{
    if (segment == nullptr)
        return;
    m_Segments.insert(segment);
    segment->m_pSegmentSet = this;
}

SegmentSet::~SegmentSet() = default;

}  // namespace Tandrel
