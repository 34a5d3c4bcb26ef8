#pragma once

#include "Cloth/ClothControllerDisplayState.h"
#include "Cloth/Solver/BendingWing.h"
#include "Ingredient/Controller.h"
#include "Ingredient/PatternList.h"

#include <span>
#include <vector>

namespace Tandrel {

class Mesh;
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
};

}  // namespace Tandrel
