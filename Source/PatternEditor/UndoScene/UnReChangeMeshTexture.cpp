#include "PatternEditor/UndoScene/UnReChangeMeshTexture.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Material.h"

#include <utility>

namespace Tandrel {

UnReChangeMeshTexture::UnReChangeMeshTexture(Editor2D* editor, const std::vector<Material*>& materials,
                                             std::vector<std::unique_ptr<Material>> before,
                                             const std::vector<MatMesh*>& meshes,
                                             std::vector<std::vector<int32_t>> channelsBefore)
    : UnReFunctionCloth(editor), m_values(std::move(before)), m_channels(std::move(channelsBefore))
{
    m_refreshPanels = true;
    // One value copy per material and one channel list per mesh, or the
    // record changes nothing.
    if (!trAssert(m_values.size() == materials.size() && m_channels.size() == meshes.size(), __FILE__, __LINE__)) {
        m_values.clear();
        m_channels.clear();
        return;
    }
    for (Material* material : materials)
        m_materials.emplace_back(material);
    for (MatMesh* mesh : meshes)
        m_meshes.emplace_back(mesh);
}

// The copies give back their texture counts; the purge takes what nobody
// holds any more.
UnReChangeMeshTexture::~UnReChangeMeshTexture()
{
    m_values.clear();
    Library::Instance().DeleteUnreferencedTextures();
}

void UnReChangeMeshTexture::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_materials.size(); ++i) {
        auto* material = dynamic_cast<Material*>(m_materials[i].Get());
        if (material == nullptr)
            continue;
        // The copy shares the textures, so none of them drops to no count
        // between the two steps.
        auto current = std::make_unique<Material>(*material);
        material->CopyFrom(*m_values[i]);
        m_values[i] = std::move(current);
    }
    for (size_t i = 0; i < m_meshes.size(); ++i) {
        if (auto* mesh = dynamic_cast<MatMesh*>(m_meshes[i].Get()))
            std::swap(mesh->GetTextureChannels(), m_channels[i]);
    }
    Library::Instance().RedrawViews();
}

}  // namespace Tandrel
