/*
 * Links a pattern piece to the render shape that shows its cloth in 3D. The piece holds only the
 * shape's id, and the methods resolve it through the element registry when they need it, so a
 * shape that has gone shows up as null. Selection and mesh rebuilding also require the cloth
 * controller to show render shapes, while draw mode, draw option and visibility are passed on
 * whenever the lookup succeeds.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include <algorithm>

namespace Tandrel {

// An id that finds no element, or one of another type, gives null, so callers test the result.
MatShape* Pattern::GetRenderShape() const
{
    return dynamic_cast<MatShape*>(ElementRegistry::Lookup(static_cast<uint32_t>(GetMatShapeId())));
}

MatMesh* Pattern::GetMatMesh(uint32_t faceSide)
{
    MatShape* shape = GetRenderShape();
    return shape != nullptr ? shape->GetMatMesh(faceSide) : nullptr;
}

// The shape's back-face culling flag stands for thickness. GetCurrentVertexPositions reads the
// same flag to tell whether the positions hold a front and a back layer.
bool Pattern::HasThickRenderShape() const
{
    const MatShape* renderShape = GetRenderShape();
    return renderShape != nullptr && renderShape->GetShape() != nullptr &&
           renderShape->GetShape()->IsBackFaceCulled();
}

void Pattern::SelectRenderShape()
{
    if (!IsInClothController() || !m_pClothController->HasShownRenderShapes())
        return;
    MatShape* renderShape = GetRenderShape();
    if (trAssert(renderShape != nullptr, kPatternSource, __LINE__))
        renderShape->Select();
}

// Unlike selecting, this also needs the controller to know the piece: a negative pattern index
// ends it before the shape is looked up.
void Pattern::UnselectRenderShape()
{
    if (!IsInClothController() || m_pClothController->FindPatternIndex(this) < 0 ||
        !m_pClothController->HasShownRenderShapes())
        return;
    // The piece is no longer selected here, so its render meshes do not
    // hand the unselection back to it.
    MatShape* renderShape = GetRenderShape();
    if (trAssert(renderShape != nullptr, kPatternSource, __LINE__))
        renderShape->Unselect();
}

// Returns a view, not a copy, so it must not outlive the positions it points into. The result is
// empty when there is no render shape or its shape is not a ClothShape.
std::span<const vec3> Pattern::GetCurrentVertexPositions(bool back) const
{
    const MatShape* renderShape = GetRenderShape();
    const auto* cloth = renderShape != nullptr ? dynamic_cast<const ClothShape*>(renderShape->GetShape()) : nullptr;
    if (cloth == nullptr)
        return {};
    // Without culling there is a single layer, and both values of back give the piece's own
    // positions.
    if (!cloth->IsBackFaceCulled())
        return GetPositions3D();
    // The front layer holds the mesh vertices and the boundary vertices of
    // the internal shapes that are not holes; the back layer follows.
    const std::span<const vec3> layers = cloth->GetPositions();
    // With 100 mesh vertices and one internal shape of 20 boundary vertices that is not a hole,
    // backStart becomes 120: the front is 0 to 119 and the back starts at 120.
    size_t backStart = GetMeshVertexCount();
    for (const Shape2D* shape : GetInternalShapes()) {
        if (shape != nullptr && !shape->IsHole())
            backStart += static_cast<size_t>(std::max(shape->CountBoundaryMeshVertices(), 0));
    }
    if (!back)
        return layers.first(std::min(backStart, layers.size()));
    // A shape built for another layout holds no back layer where we look.
    if (backStart >= layers.size())
        return {};
    return layers.subspan(backStart);
}

void Pattern::BuildRenderMeshes(uint32_t /*faceSide*/)
{
    // Render shapes exist only while the cloth shows them.
    if (!IsInClothController() || !m_pClothController->HasShownRenderShapes())
        return;
    MatShape* renderShape = GetRenderShape();
    if (!trAssert(renderShape != nullptr, kPatternSource, __LINE__))
        return;
    const bool hasUVs = !m_TextureCoordinates.empty();
    // Side indices are built once, and only if a third mesh exists to take them.
    const std::vector<uint32_t> side = hasUVs && renderShape->GetMeshCount() > 2 ? BuildSideFaceIndices()
                                                                                   : std::vector<uint32_t>();
    for (size_t face = 0; face < renderShape->GetMeshCount(); ++face) {
        MatMesh* mesh = renderShape->GetMeshAt(face);
        if (!trAssert(mesh != nullptr && mesh->GetIndexedMesh() != nullptr, kPatternSource, __LINE__))
            continue;
        // The reset comes before the test for texture coordinates, so a piece without any still
        // loses its former channels.
        mesh->ResetTextureChannels();
        if (!hasUVs)
            continue;
        const std::vector<uint32_t>& indices = face == 2 ? side : GetTriangleIndices();
        // A side index list that differs in length from the mesh's own does not fit it, so that
        // face is left with its channels reset.
        if (face == 2 && !trAssert(indices.size() == mesh->GetIndexedMesh()->GetIndexCount(), kPatternSource, __LINE__))
            continue;
        // The back face is wound the other way round.
        const int32_t layout = face == 1 ? 5 : static_cast<int32_t>(face);
        // Front and back share the piece's triangle list at three indices a triangle: 200
        // triangles give a count of 600.
        const auto count = static_cast<uint32_t>(face == 2 ? indices.size() : 3u * GetTriangleCount());
        mesh->UpdateVertices(count, m_TextureCoordinates, indices, static_cast<uint32_t>(face), layout);
    }
}

void Pattern::UpdateRenderDrawMode()
{
    if (MatShape* shape = GetRenderShape())
        shape->SetMeshDrawMode(GetMeshDrawMode());
}

void Pattern::UpdateRenderDrawOption()
{
    if (MatShape* shape = GetRenderShape())
        shape->SetMeshDrawOption(m_Strengthened);
}

// Follows the element to its mesh for side 0 and on to the indexed mesh; a missing link anywhere
// gives an empty string.
QString GetRenderPrimitiveName(Element* element)
{
    const MatMesh* mesh = element != nullptr ? element->GetMatMesh(0) : nullptr;
    const IndexedMesh* primitives = mesh != nullptr ? mesh->GetIndexedMesh() : nullptr;
    return primitives != nullptr ? primitives->GetPrimitiveName() : QString();
}

// The flag is stored even when no render shape exists. The state then goes to the piece's shape,
// the fabric shapes inside it and the topstitches of both the piece and its internal shapes; ids
// that resolve to nothing are passed over.
void Pattern::SetShownIn3D(bool shown)
{
    m_ShownIn3D = shown;
    if (MatShape* renderShape = GetRenderShape())
        renderShape->SetVisible(shown);
    for (Shape2D* inner : m_InternalShapes) {
        auto* fabricShape = dynamic_cast<FabricShape2D*>(inner);
        if (fabricShape == nullptr || fabricShape->GetMatShapeId() == 0)
            continue;
        if (auto* innerShape =
                dynamic_cast<MatShape*>(ElementRegistry::Lookup(static_cast<uint32_t>(fabricShape->GetMatShapeId()))))
            innerShape->SetVisible(shown);
    }
    // The topstitches lie on the piece: they show and hide with it.
    const auto showStitches = [shown](const OuterLineStitchShape2DList& stitches) {
        for (const OuterLineStitchShape2D* stitch : stitches) {
            // Id 0 means the stitch has no render shape, so the registry is not asked.
            const uint32_t id = stitch != nullptr ? stitch->GetRenderShapeId() : 0;
            if (auto* stitchShape = id != 0 ? dynamic_cast<MatShape*>(ElementRegistry::Lookup(id)) : nullptr)
                stitchShape->SetVisible(shown);
        }
    };
    showStitches(GetOuterLineStitches());
    for (const Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr)
            showStitches(inner->GetOuterLineStitches());
    }
}

}  // namespace Tandrel
