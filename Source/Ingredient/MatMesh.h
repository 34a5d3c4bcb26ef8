#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// One render mesh of a render shape (element type 23).
class MatMesh : public Element {
public:
    MatMesh()
    {
        SetType(kElementTypeMatMesh);
        SetName(QStringLiteral("Mesh"));
    }
};

}  // namespace Tandrel
