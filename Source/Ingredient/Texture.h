#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// One texture slot of a material.
class Texture : public Element {
public:
    Texture() { SetName(QStringLiteral("Texture")); }
};

}  // namespace Tandrel
