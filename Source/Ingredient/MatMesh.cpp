#include "Ingredient/MatMesh.h"

#include "Ingredient/Library.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Common/TRAssert.h"

#include <GL/glew.h>

#include <algorithm>

namespace Tandrel {

MatMesh::MatMesh(MatShape& owner, IndexedMesh* mesh, Material* material) : m_owner(&owner), m_mesh(mesh)
{
    SetType(kElementTypeMatMesh);
    SetName(QStringLiteral("Mesh"));
    SetMaterial(material);
}

MatMesh::~MatMesh()
{
    if (m_material != nullptr)
        m_material->MinusRefer();
}

void MatMesh::SetMaterial(Material* material)
{
    if (material == nullptr)
        material = Library::Instance().GetRootMaterial();
    if (material == m_material)
        return;
    if (material != nullptr)
        material->PlusRefer();
    if (m_material != nullptr)
        m_material->MinusRefer();
    m_material = material;
}

bool MatMesh::DrawsInPass(uint32_t pass, int32_t drawMode, bool useTextures, bool needsBlending)
{
    const bool translucent = drawMode == 1 || (useTextures && needsBlending);
    if (pass == 1)
        return translucent;
    if (pass == 2)
        return !translucent;
    return true;
}

bool MatMesh::IsInvisible() const
{
    return m_material != nullptr && m_material->GetTransparencyMode() == Material::kOpacity &&
           m_material->GetOpacity() <= 0.0f;
}

void MatMesh::Draw(uint32_t pass, uint32_t, bool useTextures, glShader* shader)
{
    if (!m_visible || m_mesh == nullptr || m_material == nullptr || IsInvisible())
        return;
    if (!DrawsInPass(pass, m_drawMode, useTextures, m_material->NeedsBlending()))
        return;
    glLoadName(GetId());
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    m_material->Apply(m_drawMode, m_highlight, useTextures, shader);
    m_mesh->Draw(useTextures ? std::span<const int32_t>(m_textureChannels) : std::span<const int32_t>());
    glPopAttrib();
}

void MatMesh::ResetTextureChannels()
{
    m_textureChannels.clear();
    if (!trAssert(m_material != nullptr, __FILE__, __LINE__))
        return;
    m_textureChannels.assign(m_material->GetTextureList().size(), 0);
}

void MatMesh::SetTexture(Texture* texture)
{
    if (m_material == nullptr || texture == nullptr)
        return;
    if (m_material->GetTexture(texture->GetKind()) != nullptr) {
        m_material->SetTexture(texture);
        return;
    }
    if (m_mesh == nullptr || m_mesh->GetTexCoordSetCount() == 0)
        return;
    m_material->AddTexture(texture);
    m_textureChannels.push_back(0);
    Library::Instance().AddTextureChannelToMeshes(texture, 0);
}

void MatMesh::AddTextureChannel(const Texture* texture, int32_t channel)
{
    if (m_material == nullptr)
        return;
    const std::vector<Texture*>& textures = m_material->GetTextureList();
    if (m_textureChannels.size() == textures.size())
        return;
    if (std::find(textures.begin(), textures.end(), texture) != textures.end())
        m_textureChannels.push_back(channel);
    trAssert(m_textureChannels.size() == textures.size(), __FILE__, __LINE__);
}

void MatMesh::RemoveTexture(int32_t kind)
{
    if (m_material == nullptr ||
        !trAssert(m_textureChannels.size() == m_material->GetTextureList().size(), __FILE__, __LINE__))
        return;
    if (const Texture* texture = m_material->GetTexture(kind))
        Library::Instance().RemoveTextureChannelFromMeshes(kind, texture);
    m_material->RemoveTextures(kind);
}

void MatMesh::RemoveTextureChannel(int32_t kind, const Texture* texture)
{
    if (m_material == nullptr)
        return;
    const std::vector<Texture*>& textures = m_material->GetTextureList();
    if (!trAssert(m_textureChannels.size() == textures.size(), __FILE__, __LINE__))
        return;
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i] == texture && textures[i]->GetKind() == kind) {
            m_textureChannels.erase(m_textureChannels.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace Tandrel
