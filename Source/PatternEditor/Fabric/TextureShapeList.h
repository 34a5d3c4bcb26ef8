/*
 * Gives texture shapes a pointer list that leaves them to someone else unless ownership is asked
 * for.
 */
#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Fabric/TextureShape.h"

namespace Tandrel {

// A pattern's texture shapes in order.
class TextureShapeList : public ElementVector<TextureShape*> {
public:
    explicit TextureShapeList(bool ownsElements = false) : ElementVector<TextureShape*>(ownsElements) {}
    // Copying is disabled because two owning lists would delete the same shapes.
    TextureShapeList(const TextureShapeList&) = delete;
    TextureShapeList& operator=(const TextureShapeList&) = delete;
    ~TextureShapeList() override;
};

}  // namespace Tandrel
