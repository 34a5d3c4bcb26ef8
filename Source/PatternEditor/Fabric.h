#pragma once

#include "Ingredient/Element.h"

#include <cstdint>

namespace Tandrel {

class Texture;

// A fabric: the faces and physical properties given to patterns (element type 31).
class Fabric : public Element {
public:
    Fabric()
    {
        SetType(kElementTypeFabric);
        SetName(QStringLiteral("Fabric"));
    }

    // The diffuse texture of a face (0 front, 1 back, 2 side); null when the
    // face shows none.
    virtual Texture* GetFaceTexture(uint32_t /*faceSide*/) { return nullptr; }
};

}  // namespace Tandrel
