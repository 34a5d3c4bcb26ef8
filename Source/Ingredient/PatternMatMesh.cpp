#include "Ingredient/PatternMatMesh.h"

#include "Ingredient/glShader.h"

namespace Tandrel {

void PatternMatMesh::Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader)
{
    if (shader != nullptr)
        shader->SetUniformInt("bUseNormal", 0);
    MatMesh::Draw(pass, polygonMode, useTextures, shader);
    if (shader != nullptr) {
        shader->SetUniformInt("bSeamLine", 0);
        shader->SetUniformInt("bUseNormal", 0);
    }
}

}  // namespace Tandrel
