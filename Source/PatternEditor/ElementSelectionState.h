#pragma once

#include "Ingredient/ElementHandle.h"

#include <set>
#include <vector>

namespace Tandrel {

class Element;

// How one element was selected, taken by value so that an undo record can
// restore it later without keeping the element alive. For anything but a
// shape only the handle is filled.
struct ElementSelectionState {
    explicit ElementSelectionState(Element* element) : handle(element) {}

    ElementHandle handle;
    std::vector<bool> pointBits;
    std::vector<bool> lineBits;
    std::vector<std::vector<bool>> controlPointBits;
    std::set<int> selectedVertices;
};

}  // namespace Tandrel
