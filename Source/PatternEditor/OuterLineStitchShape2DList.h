#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/OuterLineStitchShape2D.h"

namespace Tandrel {

// The outline topstitches of a shape.
class OuterLineStitchShape2DList : public ElementVector<OuterLineStitchShape2D*> {
public:
    explicit OuterLineStitchShape2DList(bool ownsElements = false)
        : ElementVector<OuterLineStitchShape2D*>(ownsElements)
    {
    }
};

}  // namespace Tandrel
