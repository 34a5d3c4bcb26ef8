#pragma once

#include "Ingredient/Element.h"
#include "PatternEditor/Material2D.h"
#include "PatternEditor/PatternPhysicalProperty.h"

#include <cstdint>

namespace Tandrel {

// A fabric: the faces and physical properties given to patterns (element type 31).
class Fabric : public Material2D, public PatternPhysicalProperty, public Element {
public:
    Fabric()
    {
        SetType(kElementTypeFabric);
        SetName(QStringLiteral("Fabric"));
    }

    // Renews the swatch of the fabric list after the front face changed.
    void UpdateThumbnail() {}
};

}  // namespace Tandrel
