#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/vec2.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Fabric;
class FabricShape2D;

// Fabric textures moved, turned, scaled or flipped on some shapes. One entry
// per shape and textured face side: the shape's texture offset and angle and
// the face's texture size from before the edit. Undo and redo exchange them
// with the live placement.
class UnReTransformTexture : public UnReFunctionCloth {
public:
    UnReTransformTexture(Editor2D* editor, const std::vector<FabricShape2D*>& shapes, const std::vector<vec2>& offsets,
                         const std::vector<vec2>& sizes, const std::vector<float>& angles,
                         const std::vector<uint32_t>& faces);
    ~UnReTransformTexture() override;
    UnReTransformTexture(const UnReTransformTexture&) = delete;
    UnReTransformTexture& operator=(const UnReTransformTexture&) = delete;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // The shape of the entry while it lives; null once it is gone.
    FabricShape2D* LiveShape(size_t entry) const;
    void ExchangeOffsetsAndAngles();
    void ExchangeSizes();

    std::vector<FabricShape2D*> m_shapes;
    std::vector<ElementHandle> m_handles;
    std::vector<uint32_t> m_faces;
    // Each shape's fabric once. A document fabric is held with one count so
    // that no purge takes a fabric whose sizes the record puts back. A print
    // texture's own fabric goes with its shape, so it is not counted (its
    // death would report the count as a fault) and is reached by handle.
    std::vector<Fabric*> m_fabrics;
    std::vector<ElementHandle> m_fabricHandles;
    std::vector<bool> m_fabricCounted;
    std::vector<vec2> m_offsets;
    std::vector<vec2> m_sizes;
    std::vector<float> m_angles;
};

}  // namespace Tandrel
