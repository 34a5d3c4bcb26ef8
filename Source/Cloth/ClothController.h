#pragma once

#include "Cloth/ClothControllerDisplayState.h"
#include "Cloth/Solver/BendingWing.h"
#include "Ingredient/Controller.h"
#include "Ingredient/PatternList.h"

#include <span>
#include <vector>

namespace Tandrel {

class Mesh;
class Pattern;
class Transformer3D;

// The controller that turns the garment's patterns and seams into one solver
// cloth, steps it and draws it (element type 8). Its display switches are its
// ClothControllerDisplayState part.
class ClothController : public Controller, public ClothControllerDisplayState {
public:
    ClothController();
    ClothController(const ClothController&) = delete;
    ClothController& operator=(const ClothController&) = delete;
    // Deletes the render transformer it still holds.
    ~ClothController() override;

    // Whether the solver cloth (cloth data, mesh and index tables) exists.
    virtual bool IsClothBuilt() const;
    // The solver cloth's mesh; null while the cloth is not built.
    virtual Mesh* GetSolverMesh();
    // The surfaces the cloth collides with (not owned).
    std::vector<Mesh*>& GetColliders() { return m_colliders; }
    // The patterns that make up the solver cloth, in cloth order (not owned).
    PatternList& GetPatterns() { return m_patterns; }

    // The node that holds the cloth's render shapes; null when not built. The
    // controller owns it until someone takes it with SetRenderTransformer.
    Transformer3D* GetRenderTransformer() const { return m_renderTransformer; }
    void SetRenderTransformer(Transformer3D* node) { m_renderTransformer = node; }

    // Prepares the solver once per run.
    virtual void PrepareSimulation(bool restart);
    // Clears the cloth vertex selection and the picking state.
    virtual void ClearSelection();
    // Rebuilds the render transformer when there is one.
    virtual void RefreshRenderTransformer();

private:
    std::vector<Mesh*> m_colliders;
    PatternList m_patterns;
    Transformer3D* m_renderTransformer = nullptr;

    // --- fold constraints ---
public:
    // The solver cloth's fold (bending) constraints, indexed by the shapes'
    // fold constraint indices: each holds its target fold (the shapes'
    // sine-coded angle) and its strength. Empty while no cloth is built.
    virtual std::span<BendingWing> GetFoldConstraints() { return {}; }
    // --- end fold constraints ---

    // --- pattern placement ---
public:
    // The pattern's position in the controller's list; -1 when absent or null.
    int32_t FindPatternIndex(const Pattern* pattern) const;
    // Every solver particle of the pattern at that list position whose
    // position differs from the pattern's 3D point takes it and loses its
    // motion; with resetCollisions their collision records are reset too.
    // Nothing while no cloth is built.
    virtual void PushPatternPositions(int32_t position, bool release, bool resetCollisions);
    // Whether the render transformer exists and carries render shapes.
    bool HasShownRenderShapes() const;
    // Copies the solver positions and normals into the render shapes.
    virtual void UpdateRenderShapes() {}
    // UpdateRenderShapes when the render transformer carries render shapes.
    virtual void UpdateRenderShapesIfShown();
    // The render meshes follow the patterns' visual thickness; nothing
    // without a render transformer.
    virtual void UpdateRenderThickness();
    // --- end pattern placement ---
};

}  // namespace Tandrel
