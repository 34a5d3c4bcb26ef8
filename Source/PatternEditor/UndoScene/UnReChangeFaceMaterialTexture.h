#pragma once

#include "Math/vec2.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class FabricShape2D;
class FaceMaterial;
class Texture;

// A picture put into one texture slot of fabric face materials. Undo puts
// the former texture of that slot back (or empties exactly that slot), redo
// the new one; for the base colour the face materials' texture sizes are
// exchanged as well, so an unused face sized to the picture gets its size
// back. The shapes showing the face materials are fitted to the picture
// and keep their former texture offsets and angles for the undo.
//
// The caller has put the texture in and hands over one count on each former
// texture that is not null and one count per target on the new texture.
class UnReChangeFaceMaterialTexture : public UnReFunctionCloth {
public:
    UnReChangeFaceMaterialTexture(Editor2D* editor, const std::vector<FaceMaterial*>& targets,
                                  const std::vector<FaceMaterial*>& matching, const std::vector<Texture*>& previous,
                                  const std::vector<Texture*>& added, int kind, uint32_t faceSide);
    ~UnReChangeFaceMaterialTexture() override;
    UnReChangeFaceMaterialTexture(const UnReChangeFaceMaterialTexture&) = delete;
    UnReChangeFaceMaterialTexture& operator=(const UnReChangeFaceMaterialTexture&) = delete;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    void SwapState(Editor2D* editor, bool undo) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    // The shapes that show some of the face materials, with their texture
    // placements on the other side of the edit.
    struct ShapePlacements {
        std::vector<FabricShape2D*> shapes;
        std::vector<vec2> offsets;
        std::vector<float> angles;
    };

    // A face no pattern shows takes the size of its picture.
    void SizeUnusedToImage(const std::vector<FaceMaterial*>& materials) const;
    static void ExchangeSizes(const std::vector<FaceMaterial*>& materials, std::vector<vec2>& sizes);
    static ShapePlacements CapturePlacements(const std::vector<FaceMaterial*>& materials);
    // Each shape's face takes the new picture, fitted to it for the base colour.
    void FitShapes(const ShapePlacements& placements) const;
    void ExchangePlacements(ShapePlacements& placements) const;
    void RefreshFabrics() const;

    uint32_t m_faceSide = 0;
    int m_kind = 0;
    std::vector<FaceMaterial*> m_targets;
    std::vector<FaceMaterial*> m_matching;
    std::vector<Texture*> m_previous;
    std::vector<Texture*> m_added;
    std::vector<vec2> m_targetSizes;
    std::vector<vec2> m_matchingSizes;
    ShapePlacements m_targetPlacements;
    ShapePlacements m_matchingPlacements;
};

}  // namespace Tandrel
