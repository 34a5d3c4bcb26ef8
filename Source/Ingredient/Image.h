#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// One picture file loaded into a GL texture, shared by the textures that show it.
class Image : public Element {
public:
    Image() { SetName(QStringLiteral("Image")); }
};

}  // namespace Tandrel
