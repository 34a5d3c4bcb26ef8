#pragma once

#include "Ingredient/MatMesh.h"

namespace Tandrel {

// The render mesh of a print texture laid over a pattern. Geometry passes
// leave it out: it lies on the pattern's own surface.
class PrintOverlayMatMesh : public MatMesh {
public:
    PrintOverlayMatMesh() = default;
    PrintOverlayMatMesh(MatShape& owner, IndexedMesh* mesh, Material* material) : MatMesh(owner, mesh, material) {}
};

}  // namespace Tandrel
