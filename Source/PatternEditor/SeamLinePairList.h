#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/SeamLinePair.h"

namespace Tandrel {

// The seams of a garment.
class SeamLinePairList : public ElementVector<SeamLinePair*> {
public:
    explicit SeamLinePairList(bool ownsElements = false) : ElementVector<SeamLinePair*>(ownsElements) {}

    // Set while every pair's paired mesh point lists and spring indices are
    // current for the cloth controller that holds the list.
    bool m_PairsCurrent = false;
};

}  // namespace Tandrel
