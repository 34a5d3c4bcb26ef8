#pragma once

#include "Ingredient/Element.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class IndexedMesh;
class MatShape;
class Material;
class Texture;
class Transformer3D;
class glShader;

// One render mesh of a render shape (element type 23): a primitive list of
// the shape's geometry drawn with its own material. It holds one count on
// its material.
class MatMesh : public Element {
public:
    // The scene's passes: translucent looks, opaque lit looks, the shadow map.
    static constexpr uint32_t kTranslucentPass = 1;
    static constexpr uint32_t kOpaquePass = 2;
    static constexpr uint32_t kShadowPass = 3;

    MatMesh()
    {
        SetType(kElementTypeMatMesh);
        SetName(QStringLiteral("Mesh"));
    }
    // The mesh that draws primitive list mesh of the owner's shape; a null
    // material means the document's root material.
    MatMesh(MatShape& owner, IndexedMesh* mesh, Material* material);
    MatMesh(const MatMesh&) = delete;
    MatMesh& operator=(const MatMesh&) = delete;
    ~MatMesh() override;

    // Replaces the material: the old one's count is given up, the new one's
    // taken. Null means the document's root material.
    void SetMaterial(Material* material);
    Material* GetMeshMaterial() const { return m_material; }
    // Every face of a render mesh shows its one material.
    Material* GetMaterial(uint32_t faceSide) override
    {
        (void)faceSide;
        return m_material;
    }

    MatShape* GetOwner() const { return m_owner; }
    // The primitive list it draws (owned by the shape); null when none.
    IndexedMesh* GetIndexedMesh() const { return m_mesh; }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Which render pass draws the mesh: 0 opaque, 1 transparent (a piece
    // outside the simulation), 3 frozen, 2 left out of geometry picking.
    int32_t GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(int32_t mode) { m_drawMode = mode; }
    // The second draw option: the material's highlight colours (a
    // strengthened piece).
    bool IsHighlighted() const { return m_highlight; }
    void SetHighlighted(bool highlight) { m_highlight = highlight; }

    // One texture-coordinate set (0) per texture of the material; the
    // mesh must have a material.
    void ResetTextureChannels();
    const std::vector<int32_t>& GetTextureChannels() const { return m_textureChannels; }
    // A render build's upload of one face: corner i of the first indexCount
    // indices takes the texture coordinate of vertex indices[i]. Draw modes
    // 0, 1, 2 and 4 keep the corner order, 5 swaps the second and third
    // corner of every triangle (reversed winding), and 3 keeps the order and
    // appends the swapped copy for the back layer. The per-corner values go
    // into the first texture-coordinate set of the primitive list when it
    // has one. False, with nothing changed, when an index names no vertex.
    bool UpdateVertices(uint32_t indexCount, std::span<const vec2> texCoords, std::span<const uint32_t> indices,
                        uint32_t faceSide, int32_t drawMode);
    // The last upload: the index list and one texture coordinate per corner.
    const std::vector<uint32_t>& GetUploadedIndices() const { return m_uploadedIndices; }
    const std::vector<vec2>& GetUploadedTexCoords() const { return m_uploadedTexCoords; }
    uint32_t GetUploadedFaceSide() const { return m_uploadedFaceSide; }
    int32_t GetUploadedDrawMode() const { return m_uploadedDrawMode; }

    // Intersects the ray with the mesh: a pattern's render mesh with the
    // pattern's draped triangles, any other with its triangle list. Keeps
    // the nearest hit's triangle, the weights of its second and third
    // corners, the point and the corner of the largest weight (ties go to
    // the later corner); -1 for a miss. True on a hit.
    bool PickRay(const vec3& origin, const vec3& direction);
    int32_t GetPickedTriangle() const { return m_pickedTriangle; }
    float GetPickWeightS() const { return m_pickWeights[0]; }
    float GetPickWeightT() const { return m_pickWeights[1]; }
    int32_t GetNearestVertex() const { return m_nearestVertex; }
    const vec3& GetPickedPoint() const { return m_pickedPoint; }
    // The picked spot on the triangle's corners as they stand now; the point
    // of the pick when the triangle is gone.
    vec3 CurrentPickedPoint() const;
    // Hands the hit to the cloth controller as the picked cloth point: the
    // pattern behind the mesh takes the triangle and weights, the
    // controller the nearest vertex. A thick display holds the pattern's
    // triangles twice; a back-layer hit counts as its front triangle.
    void ReportPick();
    // Whether a mesh of that draw mode and material blending is drawn in the
    // render pass: the translucent pass (1) takes draw mode 1 and blended
    // textured materials, the opaque pass (2) everything else, any other pass
    // (the shadow map) every mesh.
    static bool DrawsInPass(uint32_t pass, int32_t drawMode, bool useTextures, bool needsBlending);
    // A material wholly transparent by its opacity is never drawn nor named.
    bool IsInvisible() const;
    // Whether the lit program draws the whole list in the opaque pass, every
    // fragment with alpha 1, so that nothing behind it shows through.
    bool HidesWhatIsBehind(bool useTextures, const glShader& program) const;
    // Whether the shadow pass draws the whole list into the map: triangles
    // whose fragments the alpha test cannot throw away.
    bool CastsWholeShadow(bool useTextures) const;
    // Whether the shadow pass may keep what the mesh draws into the map
    // while its key stays the same: a triangle list of its shape's positions
    // whose fragments the alpha test cannot throw away, or no draw at all.
    bool CastsStillShadow(bool useTextures) const;
    // In the key phase of the shadow pass: what the mesh's depths in the map
    // depend on beyond its shape's positions and placement.
    void AppendShadowKey(bool useTextures) const;
    // The mesh in the pass, under its element id as GL name, with its
    // material; the owner has set the vertex arrays.
    virtual void Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader);
    // Positions only, for GL selection picking, named by the mesh's id; the
    // caller sets the vertex arrays. An invisible mesh draws nothing.
    virtual void DrawGeometry();
    // Positions only, under whatever selection name the caller loaded.
    void DrawPositions() const;
    // The texture-coordinate set of each texture unit, in the material's
    // texture order.
    std::vector<int32_t>& GetTextureChannels() { return m_textureChannels; }
    // Replaces the material's texture of the same kind, or, when the list
    // has texture coordinates, adds it and gives every mesh sharing the
    // material its channel.
    void SetTexture(Texture* texture);
    // Appends the channel when this mesh's material holds the texture and
    // lacks a channel for it.
    void AddTextureChannel(const Texture* texture, int32_t channel);
    // Removes the material's textures of the kind and, from every mesh
    // sharing the material, their channels.
    void RemoveTexture(int32_t kind);
    // Erases the channel that stands for the texture (of that kind).
    void RemoveTextureChannel(int32_t kind, const Texture* texture);
    // Erases the channels of every texture of the kind the material holds;
    // the material drops those textures next.
    void RemoveTextureChannels(int32_t kind);

    // A click on the mesh: with select, Ctrl or Shift unselects a selected
    // mesh and anything else selects it; then the ray test.
    void Pick3D(const vec3& point, const vec3& direction, bool select) override;
    // A plain mesh moves and turns its owner's node; a skin or the cloth
    // drives the positions of its other meshes, which stay where they are.
    void Translate(const vec3& delta) override;
    void Rotate(const vec3& axis, float angle, const vec3& pivot) override;
    // Neither a pattern's nor a print's mesh, nor one a controller drives.
    virtual bool IsTransformable() const;
    // The mean of every position of the shape (not only this list), placed
    // by the owner's node unless a controller stores them in world space.
    vec3 GetPosition() const override;
    // The largest distance of a stored position from their mean.
    float GetBoundingRadius() const override;
    // The property page's "Mesh Type" and "Element Count"; empty without a
    // primitive list.
    QString GetMeshTypeText() const;
    QString GetElementCountText() const;

protected:
    // The node that places the owner; null without one.
    Transformer3D* GetOwnerNode() const;
    // Ctrl or Shift is held, which turns a click on a selected mesh into
    // its unselection.
    static bool IsSelectionToggleHeld();
    // Visible, with a material that can be seen, and belonging in the pass.
    bool DrawsIn(uint32_t pass, bool useTextures) const;
    // Whether every fragment this draw gives has alpha 1, read from the GL
    // state the material's look was applied to.
    bool DrawsOpaqueFragments(uint32_t pass, bool useTextures, const glShader* shader) const;

    // Forgets the last ray hit.
    void ClearPick()
    {
        m_pickedTriangle = -1;
        m_nearestVertex = -1;
    }

private:
    MatShape* m_owner = nullptr;
    IndexedMesh* m_mesh = nullptr;
    Material* m_material = nullptr;
    bool m_visible = true;
    int32_t m_drawMode = 0;
    bool m_highlight = false;
    std::vector<int32_t> m_textureChannels;
    std::vector<uint32_t> m_uploadedIndices;
    std::vector<vec2> m_uploadedTexCoords;
    uint32_t m_uploadedFaceSide = 0;
    int32_t m_uploadedDrawMode = 0;
    int32_t m_pickedTriangle = -1;
    float m_pickWeights[2] = {0.0f, 0.0f};
    int32_t m_nearestVertex = -1;
    vec3 m_pickedPoint;
    // The triangle's corner indices and positions, from the pattern's draped
    // triangles for a pattern's render mesh; false when it has no such
    // triangle.
    bool ReadTriangleCorners(int64_t triangle, std::array<uint32_t, 3>& corners, std::array<vec3, 3>& points) const;

    // ---- Overlay of the last pick ----
public:
    // A dark blue ball of radius 5 at the picked point of a visible,
    // selected mesh, unless a cloth-vertex tool (13 to 16) or the print
    // tool (6) is at work. Nothing without a hit or without geometry.
    virtual void DrawSimulation();
};

}  // namespace Tandrel
