#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/vec3.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Tandrel {

class Pattern;

// The render geometry behind a render shape (element type 21): per-vertex
// positions and normals, and the primitive lists that draw them. The shape
// owns its primitive lists.
class Shape : public Element {
public:
    Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    ~Shape() override;

    // Three floats per vertex; null when the shape has none.
    float* GetPositionData();
    const float* GetPositionData() const;
    float* GetNormalData();
    std::span<const vec3> GetPositions() const { return m_positions; }
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_positions.size()); }
    void ReplacePositions(std::vector<vec3> positions) { m_positions = std::move(positions); }
    void ReplaceNormals(std::vector<vec3> normals) { m_normals = std::move(normals); }

    // Appends a primitive list of that GL mode.
    IndexedMesh& AddMesh(uint32_t mode);
    size_t GetMeshCount() const { return m_meshes.size(); }
    // Null past the end.
    IndexedMesh* GetMesh(size_t index) const { return index < m_meshes.size() ? m_meshes[index].get() : nullptr; }

    // Whether back faces are culled when the shape is drawn filled (the
    // thick cloth display).
    virtual bool IsBackFaceCulled() const { return false; }
    // The pattern piece the shape shows; null for any other shape.
    virtual Pattern* GetSourcePattern() const { return nullptr; }

private:
    std::vector<vec3> m_positions;
    std::vector<vec3> m_normals;
    std::vector<std::unique_ptr<IndexedMesh>> m_meshes;
};

}  // namespace Tandrel
