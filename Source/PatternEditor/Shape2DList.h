#pragma once

#include "Ingredient/ElementVector.h"
#include "Ingredient/vec2.h"

#include <cstdint>

namespace Tandrel {

class Shape2D;

// A pattern's internal shapes and holes, or a sketch's shapes.
class Shape2DList : public ElementVector<Shape2D*> {
public:
    explicit Shape2DList(bool ownsElements = false) : ElementVector<Shape2D*>(ownsElements) {}
    Shape2DList(const Shape2DList&) = delete;
    Shape2DList& operator=(const Shape2DList&) = delete;
    ~Shape2DList() override;

    // The first shape with that GID; null when none.
    Shape2D* FindByGid(uint32_t gid) const;
    // The anchor (by transform code) of the box over the world positions of
    // every outline point of every shape. An empty list gives the empty box's.
    vec2 GetAnchorPoint(int32_t code) const;
};

}  // namespace Tandrel
