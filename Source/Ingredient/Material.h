#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// A render material (element type 35).
class Material : public Element {
public:
    Material()
    {
        SetType(kElementTypeMaterial);
        SetName(QStringLiteral("Material"));
    }
};

}  // namespace Tandrel
