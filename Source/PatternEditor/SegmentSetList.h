#pragma once

#include "Ingredient/SuperVector.h"
#include "PatternEditor/SegmentSet.h"

namespace Tandrel {

// Segment sets of a preparation; the list deletes its sets, never their segments.
class SegmentSetList : public SuperVector<SegmentSet*> {
public:
    SegmentSetList() : SuperVector<SegmentSet*>(true) {}
    SegmentSetList(const SegmentSetList&) = delete;
    SegmentSetList& operator=(const SegmentSetList&) = delete;
};

}  // namespace Tandrel
