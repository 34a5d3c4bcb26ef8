// The edge band of a piece's outline or hole, drawn on the cloth.
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

void Shape2D::DrawSeamLines(glShader* shader, int32_t drawMode, Texture* normalMap, bool useTextures, bool highlight)
{
    const Pattern* pattern = FindOwningPattern(this);
    if (!m_HasNormalMapSeam || m_pNormalMapSeam == nullptr || pattern == nullptr || !pattern->IsActive())
        return;
    const Fabric* fabric = pattern->GetFabric();
    FaceMaterial* front = fabric != nullptr ? fabric->GetFaceMaterialOrNull(0) : nullptr;
    if (front == nullptr)
        return;
    // A fabric without a back face of its own shows its front on both sides.
    FaceMaterial* back = fabric->GetFaceMaterialOrNull(1);
    if (back == nullptr)
        back = front;
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    // The thick display carries a back layer of its own; otherwise the two
    // sides of one band take the two materials.
    const bool separateBackLayer =
        cloth != nullptr && cloth->GetDisplayMode() == ClothControllerDisplayState::kModeThick;
    m_pNormalMapSeam->Draw(shader, drawMode, front->GetTexture(Texture::kBaseColor),
                           back->GetTexture(Texture::kBaseColor), normalMap, front, back, useTextures, highlight,
                           separateBackLayer);
}

}  // namespace Tandrel
