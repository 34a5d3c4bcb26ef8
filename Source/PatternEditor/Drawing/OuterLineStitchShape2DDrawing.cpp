// An outline topstitch in the 2D window, and the material and texture
// coordinates of its render mesh.
#include <GL/glew.h>

#include "Ingredient/MatMesh.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

namespace Tandrel {
namespace {

constexpr uint32_t kFrontFace = 0;

}  // namespace

void OuterLineStitchShape2D::Draw2D(bool textured, bool draw)
{
    // The name is loaded even when nothing is to be drawn. It matters only in GL selection mode,
    // where later hits are reported under it.
    glLoadName(GetId());
    if (!draw)
        return;
    // The quads need a front face material. The span is drawn afterwards in either case, so it
    // lies over them.
    if (textured && GetFaceMaterialOrNull(kFrontFace) != nullptr) {
        BeginTexturedDraw(true);
        DrawStitchQuads2D(true);
        EndTexturedDraw(true);
    }
    DrawSpan2D(false, true);
}

void OuterLineStitchShape2D::SetRenderMaterial(Texture* texture)
{
    if (texture == nullptr)
        return;
    // The mesh takes the texture if there is one, and the face material only stands in for it.
    if (MatMesh* mesh = StitchShape2D::GetMatMesh(0))
        mesh->SetTexture(texture);
    else if (FaceMaterial* front = GetFaceMaterialOrNull(kFrontFace))
        front->SetTexture(texture);
    // Coordinates are updated before the render buffers so that the buffers are refreshed from the
    // new values.
    UpdateTextureCoordinates(0);
    StitchShape2D::UpdateRenderBuffers(0);
}

void OuterLineStitchShape2D::SetStitchSpace(const QString& imagePath, float space, float length, float thickness)
{
    MatMesh* mesh = StitchShape2D::GetMatMesh(0);
    Material* material = mesh != nullptr ? mesh->GetMeshMaterial() : GetFaceMaterialOrNull(kFrontFace);
    if (material != nullptr)
        material->SetStitchSpace(imagePath, space, length, thickness);
}

Material* OuterLineStitchShape2D::GetFrontMaterial()
{
    // Here the face material comes first and the mesh material second, the reverse of
    // SetStitchSpace. The result is null when there is neither.
    if (FaceMaterial* front = GetFaceMaterialOrNull(kFrontFace))
        return front;
    MatMesh* mesh = StitchShape2D::GetMatMesh(0);
    return mesh != nullptr ? mesh->GetMeshMaterial() : nullptr;
}

}  // namespace Tandrel
