#pragma once

#include "Ingredient/MatMesh.h"
#include "Ingredient/SceneObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {

class Shape;

// A render shape: the drawable meshes of a pattern, avatar part or prop,
// attached to a 3D node (element type 22). It holds one count on its Shape
// and owns one MatMesh per primitive list of it.
class MatShape : public SceneObject {
public:
    MatShape()
    {
        SetType(kElementTypeMatShape);
        SetName(QStringLiteral("Shape"));
    }
    // One mesh per primitive list of the shape, each with the root material.
    explicit MatShape(Shape& shape);
    MatShape(const MatShape&) = delete;
    MatShape& operator=(const MatShape&) = delete;
    ~MatShape() override;

    // The geometry; null for a shape built without one.
    Shape* GetShape() const { return m_shape; }
    size_t GetMeshCount() const { return m_meshes.size(); }
    // The one mesh of a one-mesh shape whatever the index; otherwise the
    // mesh at the index; null past the end or without meshes.
    MatMesh* GetMatMesh(uint32_t index) override;
    // The mesh at the index; null past the end.
    MatMesh* GetMeshAt(size_t index) const { return index < m_meshes.size() ? m_meshes[index].get() : nullptr; }

    // The shape and every mesh.
    void Select() override;
    void Unselect() override;

    // Every mesh's draw mode; returns the number of meshes.
    size_t SetMeshDrawMode(int32_t mode);
    // Every mesh's second draw option (the highlight).
    void SetMeshDrawOption(bool option);

    // GL_FILL at construction; 0 draws nothing.
    uint32_t GetPolygonMode() const { return m_polygonMode; }
    void SetPolygonMode(uint32_t mode) { m_polygonMode = mode; }
    bool GetUseTextures() const { return m_useTextures; }
    void SetUseTextures(bool use) { m_useTextures = use; }
    // The meshes that belong in the render pass, over the shape's vertex
    // arrays; a controller-driven shape is already in world space.
    void Draw(uint32_t pass, glShader* shader) override;

private:
    uint32_t m_polygonMode = 0x1B02;  // GL_FILL
    bool m_useTextures = true;
    Shape* m_shape = nullptr;
    std::vector<std::unique_ptr<MatMesh>> m_meshes;
};

}  // namespace Tandrel
