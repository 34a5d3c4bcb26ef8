#pragma once

#include "Ingredient/ElementSelectionState.h"

#include <vector>

namespace Tandrel {

class Editor2D;

// The refreshes the list-replacing undo records share. Each does nothing
// without a main frame.
namespace ListRecordRefresh {

// Unselects the whole document, then restores the states in order.
void RestoreSelection(const std::vector<ElementSelectionState>& states);
// The scene tree with the element of the first state as the current one
// (none when the list is empty or that element is gone).
void RebuildSceneTree(const std::vector<ElementSelectionState>& states);
void RebuildFabricList();
void UpdateFabricListStates();
// Asks the 3D window to redraw.
void RedrawScene3D();

}  // namespace ListRecordRefresh

}  // namespace Tandrel
