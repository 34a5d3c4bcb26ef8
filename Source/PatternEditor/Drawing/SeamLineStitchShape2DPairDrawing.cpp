// A seam topstitch in the 2D window and on its render meshes.
#include <GL/glew.h>

#include "Ingredient/MatMesh.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"

namespace Tandrel {

// Loads the pick name before testing draw, so a call with draw false still replaces the top of the
// GL name stack and then draws nothing. Spans go down first and the textured quads over them, with
// a single BeginTexturedDraw and EndTexturedDraw around all the sides.
void SeamLineStitchShape2DPair::Draw2D(bool textured, bool draw, bool picking)
{
    glLoadName(GetId());
    if (!draw)
        return;
    for (const SeamStitchSide& side : m_Sides)
        side.DrawSpan2D(picking, true);
    if (!textured || GetFaceMaterialOrNull(0) == nullptr)
        return;
    BeginTexturedDraw(true);
    for (const SeamStitchSide& side : m_Sides)
        side.DrawStitchQuads2D(true);
    EndTexturedDraw(true);
}

void SeamLineStitchShape2DPair::UpdateRenderBuffers(uint32_t channel)
{
    for (SeamStitchSide& side : m_Sides)
        side.UpdateRenderBuffers(channel);
}

// Each side reaches its own mesh and material, so the settings are written once per side. A side
// that has no mesh yet, or a mesh without a material, is skipped and does not pick the values up
// later from here.
void SeamLineStitchShape2DPair::SetStitchSpace(const QString& imagePath, float space, float length, float thickness)
{
    for (SeamStitchSide& side : m_Sides) {
        MatMesh* mesh = side.GetMatMesh(0);
        if (mesh != nullptr && mesh->GetMeshMaterial() != nullptr)
            mesh->GetMeshMaterial()->SetStitchSpace(imagePath, space, length, thickness);
    }
}

Material* SeamLineStitchShape2DPair::GetFrontMaterial() { return GetFaceMaterialOrNull(0); }

// Null entries are skipped, and picking is passed as false.
void SeamLineStitchShape2DPairList::Draw2D(bool textured, bool draw)
{
    for (SeamLineStitchShape2DPair* pair : *this) {
        if (pair != nullptr)
            pair->Draw2D(textured, draw, false);
    }
}

}  // namespace Tandrel
