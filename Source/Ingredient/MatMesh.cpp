#include "Ingredient/MatMesh.h"

#include "Ingredient/Library.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Material.h"

#include <GL/glew.h>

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

}  // namespace Tandrel
