#include "Ingredient/MatShape.h"

#include "Ingredient/Shape.h"

namespace Tandrel {

MatShape::MatShape(Shape& shape) : m_shape(&shape)
{
    SetType(kElementTypeMatShape);
    SetName(QStringLiteral("Shape"));
    shape.PlusRefer();
    for (size_t i = 0; i < shape.GetMeshCount(); ++i)
        m_meshes.push_back(std::make_unique<MatMesh>(*this, shape.GetMesh(i), nullptr));
}

MatShape::~MatShape()
{
    m_meshes.clear();
    if (m_shape != nullptr)
        m_shape->MinusRefer();
}

MatMesh* MatShape::GetMatMesh(uint32_t index)
{
    if (m_meshes.size() == 1)
        return m_meshes.front().get();
    return index < m_meshes.size() ? m_meshes[index].get() : nullptr;
}

void MatShape::Select()
{
    SceneObject::Select();
    for (const auto& mesh : m_meshes)
        mesh->Select();
}

void MatShape::Unselect()
{
    SceneObject::Unselect();
    for (const auto& mesh : m_meshes)
        mesh->Unselect();
}

size_t MatShape::SetMeshDrawMode(int32_t mode)
{
    for (const auto& mesh : m_meshes)
        mesh->SetDrawMode(mode);
    return m_meshes.size();
}

void MatShape::SetMeshDrawOption(bool option)
{
    for (const auto& mesh : m_meshes)
        mesh->SetHighlighted(option);
}

}  // namespace Tandrel
