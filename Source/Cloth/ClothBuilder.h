#pragma once

#include "Ingredient/Cloth/ClothDriver.h"

namespace Tandrel {

class ClothController;
class Transformer3D;

// The cloth layer's driver: builds the garment's cloth controller from the
// pattern editor's patterns or from a garment file's cloth section,
// registers it in the library and places it and its render shapes under the
// scene's root; makes the simulation runners and steps the scene through
// them.
class ClothBuilder : public ClothDriver {
public:
    std::unique_ptr<ClothSimulation> CreateSimulation() const override;
    void Simulate(Library& library, uint32_t count, float dt, bool& motionEnded) override;

    GarmentCloth* BuildFromPatterns(PatternEditor* editor, SceneGraph& scene) override;

    bool ProbeGarmentCloth(FILE* file, int32_t version, const PatternList& patterns, const SeamLinePairList& seams,
                           const std::vector<SubLayer>& subLayers) override;
    bool MergeGarmentCloth(GarmentClothSection& section, const PatternList& patterns, const SeamLinePairList& seams,
                           const std::vector<SubLayer>& subLayers, SceneGraph& scene) override;
    bool ReplaceGarmentCloth(GarmentClothSection& section, PatternEditor& editor, SceneGraph& scene) override;

private:
    // Registers a new cloth and places it under the scene's root.
    static void Register(ClothController& cloth, Transformer3D& root, bool rebuildWithFolds);
    // The root takes the cloth's render node when it has no parent yet.
    static void PlaceRenderShapes(ClothController& cloth, Transformer3D& root);
    // Reads a cloth section for the listed patterns and drops what it read,
    // so that the file stands after it: false when it is damaged.
    static bool PassOver(FILE* file, int32_t version, const PatternList& patterns, const SeamLinePairList& seams,
                         const std::vector<SubLayer>& subLayers, bool& sizesMissing);
};

}  // namespace Tandrel
