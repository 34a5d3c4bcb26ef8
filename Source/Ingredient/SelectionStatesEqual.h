#pragma once

#include "Ingredient/ElementSelectionState.h"

#include <vector>

namespace Tandrel {

// Whether two selection snapshots describe the same selection: the same
// elements in the same order with the same point, line, control-point and
// 3D-vertex bits. Bit sets of different lengths are different selections.
bool SelectionStatesEqual(const std::vector<ElementSelectionState>& a, const std::vector<ElementSelectionState>& b);

}  // namespace Tandrel
