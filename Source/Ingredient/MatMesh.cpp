#include "Ingredient/MatMesh.h"

#include "Ingredient/Library.h"
#include "Ingredient/Material.h"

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

}  // namespace Tandrel
