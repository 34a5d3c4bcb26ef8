#pragma once

#include "Ingredient/Element.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class IndexedMesh;
class MatShape;
class Material;
class Texture;
class glShader;

// One render mesh of a render shape (element type 23): a primitive list of
// the shape's geometry drawn with its own material. It holds one count on
// its material.
class MatMesh : public Element {
public:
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

    // Whether a mesh of that draw mode and material blending is drawn in the
    // render pass: the translucent pass (1) takes draw mode 1 and blended
    // textured materials, the opaque pass (2) everything else, any other pass
    // (the shadow map) every mesh.
    static bool DrawsInPass(uint32_t pass, int32_t drawMode, bool useTextures, bool needsBlending);
    // A material wholly transparent by its opacity is never drawn nor named.
    bool IsInvisible() const;
    // The mesh in the pass, under its element id as GL name, with its
    // material; the owner has set the vertex arrays.
    virtual void Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader);
    // The texture-coordinate set of each texture unit, in the material's
    // texture order.
    std::vector<int32_t>& GetTextureChannels() { return m_textureChannels; }
    // One channel 0 per texture of the material.
    void ResetTextureChannels();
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

private:
    std::vector<int32_t> m_textureChannels;
    MatShape* m_owner = nullptr;
    IndexedMesh* m_mesh = nullptr;
    Material* m_material = nullptr;
    bool m_visible = true;
    int32_t m_drawMode = 0;
    bool m_highlight = false;
};

}  // namespace Tandrel
