#pragma once

#include "Ingredient/SuperVector.h"
#include "PatternEditor/Sewing/SegmentSet.h"

#include <algorithm>

namespace Tandrel {

// Segment sets of a preparation; the list deletes its sets, never their segments.
class SegmentSetList : public SuperVector<SegmentSet*> {
public:
    SegmentSetList() : SuperVector<SegmentSet*>(true) {}
    SegmentSetList(const SegmentSetList&) = delete;
    SegmentSetList& operator=(const SegmentSetList&) = delete;

    // Some set of this list is also in the other.
    bool SharesSetWith(const SegmentSetList& other) const
    {
        return std::any_of(begin(), end(), [&other](const SegmentSet* set) {
            return std::find(other.begin(), other.end(), set) != other.end();
        });
    }
};

}  // namespace Tandrel
