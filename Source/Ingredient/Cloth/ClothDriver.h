#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {

class ClothSimulation;
class GarmentCloth;
class Library;
class Mesh;
class PatternEditor;
class PatternList;
class SceneGraph;
class SeamLinePairList;
class SubLayer;

// A garment file's cloth section as the garment open reads it: where it
// starts, what the new cloth collides with and how its render shapes are
// built; whether the avatar lacked the body sizes the section asked to
// apply comes back.
struct GarmentClothSection {
    FILE* file = nullptr;
    int32_t version = 0;
    std::vector<Mesh*> colliders;
    bool rebuildWithReset = true;
    bool sizesMissing = false;
};

// What the layers below the cloth ask of it: building the garment's cloth
// from the patterns (or from a garment file's cloth section), registering
// it in the library and placing it in the scene, and running the simulation.
// The cloth layer gives the one driver (Instance is defined there), so the
// pattern editor, the scene graph and the library call it without
// including the cloth controller.
class ClothDriver {
public:
    static ClothDriver& Instance();

    ClothDriver() = default;
    ClothDriver(const ClothDriver&) = delete;
    ClothDriver& operator=(const ClothDriver&) = delete;
    virtual ~ClothDriver() = default;

    // A runner of the simulation's steps for one view.
    virtual std::unique_ptr<ClothSimulation> CreateSimulation() const = 0;
    // count steps of dt of the library's whole scene: the avatar's motion,
    // the skins, the colliders, the wind and the cloth, in that order.
    // Whether the avatar's motion ran out comes back in motionEnded.
    virtual void Simulate(Library& library, uint32_t count, float dt, bool& motionEnded) = 0;

    // Builds a new cloth from the editor's patterns in place of the
    // library's current one, registered and placed under the scene's root;
    // without an editor or patterns the current cloth is only removed. The
    // new cloth comes back, null for none.
    virtual GarmentCloth* BuildFromPatterns(PatternEditor* editor, SceneGraph& scene) = 0;

    // Reads a cloth section for the listed patterns aside and drops it:
    // false when it is damaged.
    virtual bool ProbeGarmentCloth(FILE* file, int32_t version, const PatternList& patterns,
                                   const SeamLinePairList& seams, const std::vector<SubLayer>& subLayers) = 0;
    // Reads the section into the library's current cloth, which takes the
    // added patterns, seams and sub-layers.
    virtual bool MergeGarmentCloth(GarmentClothSection& section, const PatternList& patterns,
                                   const SeamLinePairList& seams, const std::vector<SubLayer>& subLayers,
                                   SceneGraph& scene) = 0;
    // Reads the section into a new cloth of the editor's patterns in place
    // of the library's current one; without patterns the section is only
    // passed over.
    virtual bool ReplaceGarmentCloth(GarmentClothSection& section, PatternEditor& editor, SceneGraph& scene) = 0;
};

}  // namespace Tandrel
