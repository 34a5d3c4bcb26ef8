#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// Two pattern edges sewn together (element type 20).
class SeamLinePair : public Element {
public:
    SeamLinePair()
    {
        SetType(kElementTypeSeamLinePair);
        SetName(QStringLiteral("SeamLinePair"));
    }
};

}  // namespace Tandrel
