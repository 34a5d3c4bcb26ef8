#pragma once

#include "Cloth/Solver/Voxel.h"
#include "Ingredient/vec2.h"

#include <vector>

namespace Tandrel {

// A grid of 2D edges given by their boxes: each edge's index (its position
// in the list) is entered into every cell its box covers.
class EdgeVoxel : public Voxel {
public:
    // Replaces the content; nothing when the table is empty. The two lists
    // hold one box corner per edge.
    void AddEdgeBoxes(const std::vector<vec2>& minima, const std::vector<vec2>& maxima);
};

}  // namespace Tandrel
