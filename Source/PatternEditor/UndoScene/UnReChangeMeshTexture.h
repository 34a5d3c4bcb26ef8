#pragma once

#include "Ingredient/ElementHandle.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {

class MatMesh;
class Material;

// A texture slot of render-mesh materials changed (a map removed, for
// instance): the materials' values and textures, and the texture-coordinate
// set each mesh drawing them gives to each texture. Undo and redo are one
// exchange of what the record keeps with what the materials and meshes hold;
// the textures themselves are shared, so undo brings back the very texture
// that was taken. Materials and meshes are reached through handles: one
// deleted since is left out.
class UnReChangeMeshTexture : public UnReFunctionCloth {
public:
    // before: one value copy per material (sharing its textures) taken
    // before the change; channelsBefore: each mesh's channels from then.
    UnReChangeMeshTexture(Editor2D* editor, const std::vector<Material*>& materials,
                          std::vector<std::unique_ptr<Material>> before, const std::vector<MatMesh*>& meshes,
                          std::vector<std::vector<int32_t>> channelsBefore);
    ~UnReChangeMeshTexture() override;
    UnReChangeMeshTexture(const UnReChangeMeshTexture&) = delete;
    UnReChangeMeshTexture& operator=(const UnReChangeMeshTexture&) = delete;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<ElementHandle> m_materials;
    std::vector<std::unique_ptr<Material>> m_values;
    std::vector<ElementHandle> m_meshes;
    std::vector<std::vector<int32_t>> m_channels;
};

}  // namespace Tandrel
