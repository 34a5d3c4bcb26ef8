#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// A triangle shape behind a render shape (element type 21).
class Shape : public Element {
public:
    Shape()
    {
        SetType(kElementTypeShape);
        SetName(QStringLiteral("Shape"));
    }
};

}  // namespace Tandrel
