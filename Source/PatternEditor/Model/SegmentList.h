#pragma once

#include "Ingredient/SuperVector.h"
#include "PatternEditor/Model/Segment.h"

namespace Tandrel {

// The segments of one outline in outline order; the list owns them.
class SegmentList : public SuperVector<Segment*> {
public:
    SegmentList() : SuperVector<Segment*>(true) {}
};

}  // namespace Tandrel
