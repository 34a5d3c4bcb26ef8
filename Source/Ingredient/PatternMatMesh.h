#pragma once

#include "Ingredient/MatMesh.h"

namespace Tandrel {

// The 3D render mesh of a pattern piece of the cloth. Its programs are told
// that no normal map applies, and that no seam line is being drawn once the
// mesh is done.
class PatternMatMesh : public MatMesh {
public:
    PatternMatMesh(MatShape& owner, IndexedMesh* mesh, Material* material) : MatMesh(owner, mesh, material) {}

    void Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader) override;
};

}  // namespace Tandrel
