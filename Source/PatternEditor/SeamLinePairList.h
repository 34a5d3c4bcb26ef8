#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/SeamLinePair.h"

namespace Tandrel {

// The seams of a garment.
class SeamLinePairList : public ElementVector<SeamLinePair*> {
public:
    explicit SeamLinePairList(bool ownsElements = false) : ElementVector<SeamLinePair*>(ownsElements) {}
};

}  // namespace Tandrel
