#pragma once

#include "Ingredient/SuperVector.h"
#include "Math/vec2.h"
#include "PatternEditor/Model/UBP.h"

namespace Tandrel {

class Shape2D;
class UBPOnSegmentList;

// A pattern's boundary points in creation order; owning by default.
class UBPList : public SuperVector<UBP*> {
public:
    explicit UBPList(bool ownsElements = true) : SuperVector<UBP*>(ownsElements) {}

    // A new point, indexed by its position, appended and returned.
    UBP* Create(const vec2& position, Shape2D* shape);
    // The candidates first (their roots), then every root of this list; the
    // nearest within the tolerance (inclusive), or null.
    UBP* FindNearest(const UBPOnSegmentList& candidates, UBP*& found, const vec2& position, float tolerance) const;
};

}  // namespace Tandrel
