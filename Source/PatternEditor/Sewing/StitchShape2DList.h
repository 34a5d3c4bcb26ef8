#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Sewing/StitchShape2D.h"

namespace Tandrel {

// A list of topstitch geometries, such as the seam stitch sides lying on
// one pattern.
class StitchShape2DList : public ElementVector<StitchShape2D*> {
public:
    explicit StitchShape2DList(bool ownsElements = false) : ElementVector<StitchShape2D*>(ownsElements) {}
};

}  // namespace Tandrel
