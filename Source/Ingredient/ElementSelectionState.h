#pragma once

#include "Ingredient/ElementHandle.h"

#include <set>
#include <vector>

namespace Tandrel {

class Element;
class Shape2D;

// How one element was selected, taken by value so that an undo record can
// restore it later without keeping the element alive. For anything but a
// shape only the handle is filled.
struct ElementSelectionState {
    explicit ElementSelectionState(Element* element) : handle(element) {}
    // A shape's bits: one per outline point, one per outline line, one list
    // per curved line (in line order) with a bit per control point, and for
    // a pattern its selected 3D vertices.
    ElementSelectionState(Shape2D* shape, std::vector<bool> points, std::vector<bool> lines,
                          std::vector<std::vector<bool>> controlPoints, std::set<int> vertices);

    // Sets the stored flags on the element again; a gone element is skipped.
    // Other elements' selection is left alone: callers unselect all first.
    // Bits are applied as far as the shape's current lists reach.
    void Restore() const;

    ElementHandle handle;
    std::vector<bool> pointBits;
    std::vector<bool> lineBits;
    std::vector<std::vector<bool>> controlPointBits;
    std::set<int> selectedVertices;
};

}  // namespace Tandrel
