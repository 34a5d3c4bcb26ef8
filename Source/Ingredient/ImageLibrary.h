#pragma once

#include "Ingredient/ElementVector.h"
#include "Ingredient/Image.h"

namespace Tandrel {

// The document's pictures, shared by path.
class ImageLibrary : public ElementVector<Image*> {
public:
    explicit ImageLibrary(bool ownsElements = false) : ElementVector<Image*>(ownsElements) {}
};

}  // namespace Tandrel
