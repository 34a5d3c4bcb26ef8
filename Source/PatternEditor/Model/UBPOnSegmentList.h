#pragma once

#include "Ingredient/SuperVector.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <cstdint>

namespace Tandrel {

// A segment's boundary points in order along it; owning.
class UBPOnSegmentList : public SuperVector<UBPOnSegment*> {
public:
    UBPOnSegmentList() : SuperVector<UBPOnSegment*>(true) {}
    UBPOnSegmentList(const UBPOnSegmentList&) = delete;
    UBPOnSegmentList& operator=(const UBPOnSegmentList&) = delete;

    void Renumber();
    UBPOnSegment* Append(UBP* ubp, bool flag);
    // The entry a in [start, end) whose piece to a + 1 passes nearest the
    // point; end when the range is empty or end exceeds the list.
    int32_t FindNearestSubSegment(const UBP* ubp, int32_t start, int32_t end) const;
    // A joint entry for the point after the nearest piece; its position.
    int32_t InsertNearest(UBP* ubp, int32_t start, int32_t end);
};

}  // namespace Tandrel
