#pragma once

#include "Ingredient/Transformer2D.h"

namespace Tandrel {

// A shape of the pattern plane (element type 17).
class Shape2D : public Transformer2D {
public:
    Shape2D() { Initialize(kElementTypeShape2D, QStringLiteral("Shape2D")); }
};

}  // namespace Tandrel
