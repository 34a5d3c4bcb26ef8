#include "Ingredient/Shape.h"

#include "Ingredient/ElementType.h"

namespace Tandrel {

Shape::Shape()
{
    SetType(kElementTypeShape);
    SetName(QStringLiteral("Shape"));
}

Shape::~Shape() = default;

// vec3 is laid out as three consecutive floats (asserted with the type), so
// the vector's storage is the float stream GL takes.
float* Shape::GetPositionData()
{
    return m_positions.empty() ? nullptr : &m_positions.front().x;
}

const float* Shape::GetPositionData() const
{
    return m_positions.empty() ? nullptr : &m_positions.front().x;
}

float* Shape::GetNormalData()
{
    return m_normals.empty() ? nullptr : &m_normals.front().x;
}

IndexedMesh& Shape::AddMesh(uint32_t mode)
{
    m_meshes.push_back(std::make_unique<IndexedMesh>(*this, mode));
    return *m_meshes.back();
}

}  // namespace Tandrel
