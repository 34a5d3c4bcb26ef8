/*
 * Switches face materials between their former and their reset values, one entry per fabric and
 * face. Fabrics, faces, stored values and optional sizes are parallel vectors, and SwapState
 * refills the last two in the same order while it consumes their old contents. Front faces are
 * exchanged both ways; other faces are switched on and filled by undo, and just switched off by
 * redo. Each run ends with a refresh of the fabrics and the selection of that side.
 */
#include "PatternEditor/UndoScene/UnReResetMaterial.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"

#include <utility>

namespace Tandrel {

UnReResetMaterial::UnReResetMaterial(Editor2D* editor, const std::vector<Fabric*>& fabrics,
                                     const std::vector<uint32_t>& faces, std::vector<std::unique_ptr<Material>> stored,
                                     std::vector<ElementSelectionState> before, std::vector<ElementSelectionState> after,
                                     std::vector<vec2> sizes)
    : UnReFabricSelection(editor, std::move(before), std::move(after)),
      m_fabrics(fabrics),
      m_stored(std::move(stored)),
      m_faces(faces),
      m_sizes(std::move(sizes))
{
    // One face and one value copy per fabric entry, or the record changes nothing.
    if (!trAssert(m_faces.size() == m_fabrics.size() && m_stored.size() == m_fabrics.size(), __FILE__, __LINE__)) {
        m_fabrics.clear();
        m_faces.clear();
        m_stored.clear();
    }
    // Sizes are optional as a whole: two sizes for three fabrics count as none, since an index
    // could not be trusted to match.
    if (m_sizes.size() != m_fabrics.size())
        m_sizes.clear();
    RefreshFabrics();
}

// The value copies give back their texture counts; the purge takes what
// nobody holds any more.
UnReResetMaterial::~UnReResetMaterial()
{
    // Members are destroyed only after the destructor's body, so without this clear the copies
    // would still hold their textures while the purge runs.
    m_stored.clear();
    Library::Instance().DeleteUnreferencedTextures();
}

void UnReResetMaterial::SwapState(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    // The incoming values move to locals so that m_stored and m_sizes can be rebuilt from index 0
    // in the loop.
    std::vector<std::unique_ptr<Material>> values = std::move(m_stored);
    m_stored.clear();
    std::vector<vec2> sizes = std::move(m_sizes);
    m_sizes.clear();
    for (size_t i = 0; i < m_fabrics.size(); ++i) {
        Fabric* fabric = m_fabrics[i];
        const uint32_t face = m_faces[i];
        const bool front = face == Fabric::kFront;
        // Must come before GetMaterial, so that the material fetched is that of the face in use.
        if (undo && !front)
            fabric->SetFaceUsed(true, face);
        Material* material = fabric->GetMaterial(face);
        auto* faceMaterial = dynamic_cast<FaceMaterial*>(material);
        // Captured before the values are overwritten or the face is switched off. For a back face,
        // redo stores the former values here, and the next undo finds them in values[i].
        m_stored.push_back(std::make_unique<Material>(*material));
        // An entry without a FaceMaterial still pushes a placeholder, which keeps the sizes
        // aligned with the fabrics.
        if (!sizes.empty())
            m_sizes.push_back(faceMaterial != nullptr ? faceMaterial->GetTextureSize() : vec2());
        if (undo || front) {
            material->CopyFrom(*values[i]);
            if (faceMaterial != nullptr && !sizes.empty())
                faceMaterial->SetTextureSize(sizes[i]);
        } else {
            fabric->SetFaceUsed(false, face);
        }
        fabric->UpdateThumbnail();
    }
    RefreshFabrics();
    RestoreSelection(undo, true);
}

void UnReResetMaterial::RefreshFabrics() const
{
    // The patterns' render meshes must not keep a face material switched off.
    for (Fabric* fabric : m_fabrics) {
        fabric->UpdateUsers(false);
        fabric->UpdateThumbnail();
    }
    Library::Instance().RedrawViews();
}

}  // namespace Tandrel
