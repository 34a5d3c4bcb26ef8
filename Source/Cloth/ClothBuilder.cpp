/*
 * Carries out the cloth driver's work: it turns the editor's patterns, or the cloth section of a
 * garment file, into a controller and hangs it in the library and the scene. Building and
 * replacing both take the old controller out first and end in Register, while merging keeps the
 * present controller and extends it. File reads work on an open FILE whose position moves on, so a
 * section that yields no cloth is still read through a temporary controller. The library singleton
 * is the shared state behind these paths.
 */
#include "Cloth/ClothBuilder.h"

#include "Cloth/ClothController.h"
#include "Cloth/SimulationRunner.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <optional>

namespace Tandrel {

ClothDriver& ClothDriver::Instance()
{
    // Constructed on the first call and shared from then on; callers see it only through the
    // ClothDriver interface.
    static ClothBuilder builder;
    return builder;
}

std::unique_ptr<ClothSimulation> ClothBuilder::CreateSimulation() const
{
    return std::make_unique<SimulationRunner>();
}

void ClothBuilder::Simulate(Library& library, uint32_t count, float dt, bool& motionEnded)
{
    SimulationRunner::StepScene(library, count, dt, motionEnded);
}

void ClothBuilder::PlaceRenderShapes(ClothController& cloth, Transformer3D& root)
{
    Transformer3D* node = cloth.GetRenderTransformer();
    // A node that already has a parent stays where it is, so the call after a merge does not add
    // the same node a second time.
    if (node == nullptr || node->GetParent() != nullptr)
        return;
    // The root's AddChild links the node, then refreshes its children and
    // world matrix.
    root.AddChild(node);
}

void ClothBuilder::Register(ClothController& cloth, Transformer3D& root, bool rebuildWithFolds)
{
    Library::Instance().AddController(&cloth);
    root.AttachController(&cloth);
    // The render node is made on the first rebuild. Placing it before this line would find null
    // and leave a new cloth without shapes in the scene.
    cloth.RebuildRenderTransformer(rebuildWithFolds);
    PlaceRenderShapes(cloth, root);
}

// The old cloth is removed even when there is nothing to build: a null editor or an empty pattern
// list gives null and leaves no cloth registered.
GarmentCloth* ClothBuilder::BuildFromPatterns(PatternEditor* editor, SceneGraph& scene)
{
    if (editor != nullptr)
        editor->ReindexChildren();
    Library& library = Library::Instance();
    ClothController* old = library.GetClothController();
    // Copied by value before the old controller is removed, so the list does not depend on that
    // controller's lifetime. Without an old cloth the scene supplies the colliders.
    const std::vector<Mesh*> colliders = old != nullptr ? old->GetColliders() : scene.CollectColliders();
    library.RemoveController(old);
    // The editor's lists, not the document's registry: patterns and seams
    // that only undo records still hold are no part of the cloth.
    if (editor == nullptr || editor->GetPatterns().empty())
        return nullptr;
    auto* cloth = new ClothController(editor->GetPatterns(), editor->GetSeamLinePairs(), editor->GetSubLayers(),
                                      colliders, library.GetKeptClothDisplayState());
    Register(*cloth, *scene.GetRoot(), true);
    return cloth;
}

bool ClothBuilder::ProbeGarmentCloth(FILE* file, int32_t version, const PatternList& patterns,
                                     const SeamLinePairList& seams, const std::vector<SubLayer>& subLayers)
{
    // Needed only as an argument: PassOver reads with the applying of body sizes switched off, and
    // a probe reports nothing but whether the section could be read.
    bool sizesMissing = false;
    return PassOver(file, version, patterns, seams, subLayers, sizesMissing);
}

bool ClothBuilder::PassOver(FILE* file, int32_t version, const PatternList& patterns, const SeamLinePairList& seams,
                            const std::vector<SubLayer>& subLayers, bool& sizesMissing)
{
    // Only a controller reads the section, so one is made and dropped.
    Library& library = Library::Instance();
    // Its destructor releases the patterns and pairs it counted and clears the back pointers that
    // still name it, so nothing points at this stack object after the return.
    ClothController throwaway;
    return throwaway.SetupFromGarmentFile(file, version, {}, patterns, seams, subLayers,
                                          library.GetSimulationProperties().GetProperties(),
                                          library.GetKeptClothDisplayState(), false, sizesMissing);
}

bool ClothBuilder::MergeGarmentCloth(GarmentClothSection& section, const PatternList& patterns,
                                     const SeamLinePairList& seams, const std::vector<SubLayer>& subLayers,
                                     SceneGraph& scene)
{
    Library& library = Library::Instance();
    ClothController* existing = library.GetClothController();
    if (existing == nullptr)
        return false;
    // The section is read into a controller of its own for the added
    // patterns' 3D points; the existing cloth then takes the patterns.
    ClothController addition;
    // The kept cloth is passed as the display state, so the added section is read with the
    // switches the garment already shows.
    const bool ok = addition.SetupFromGarmentFile(section.file, section.version, section.colliders, patterns, seams,
                                                  subLayers, library.GetSimulationProperties().GetProperties(),
                                                  *existing, false, section.sizesMissing);
    existing->AppendGarment(patterns, seams, subLayers);
    // AppendGarment leaves the back pointers alone. They must name the kept cloth before addition
    // is destroyed, whose destructor then skips patterns that no longer point at it.
    for (Pattern* pattern : patterns)
        pattern->SetClothController(existing);
    existing->RebuildRenderTransformer(section.rebuildWithReset);
    PlaceRenderShapes(*existing, *scene.GetRoot());
    return ok;
}

bool ClothBuilder::ReplaceGarmentCloth(GarmentClothSection& section, PatternEditor& editor, SceneGraph& scene)
{
    Library& library = Library::Instance();
    library.RemoveController(library.GetClothController());
    const ClothControllerDisplayState& kept = library.GetKeptClothDisplayState();
    const DeforTandrelProperties& properties = library.GetSimulationProperties().GetProperties();
    if (editor.GetPatterns().empty()) {
        // No cloth to build; its section is passed over.
        return PassOver(section.file, section.version, PatternList(), SeamLinePairList(), {}, section.sizesMissing);
    }
    auto* cloth = new ClothController(editor.GetPatterns(), editor.GetSeamLinePairs(), editor.GetSubLayers(),
                                      section.colliders, kept);
    // The one read here that applies the file's body sizes to the avatar; the merge and the
    // pass-over both hand in false.
    const bool ok = cloth->SetupFromGarmentFile(section.file, section.version, section.colliders, editor.GetPatterns(),
                                                editor.GetSeamLinePairs(), editor.GetSubLayers(), properties, kept,
                                                true, section.sizesMissing);
    Register(*cloth, *scene.GetRoot(), section.rebuildWithReset);
    // Outside a map display mode the optional is empty and the map kind chosen earlier stays.
    if (const std::optional<int32_t> kind = ClothControllerDisplayState::MapKindOf(kept.GetDisplayMode()))
        library.GetMapDisplaySettings().m_mapKind = *kind;
    return ok;
}

}  // namespace Tandrel
