#pragma once

#include "Cloth/ClothControllerDisplayState.h"
#include "Cloth/Solver/BendingWing.h"
#include "Ingredient/Controller.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/mat4.h"
#include "Ingredient/vec3.h"

#include <set>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

class Mesh;
class Pattern;
class Pin;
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

    // --- pins ---
public:
    // A cloth vertex: (the pattern's position in the list, its mesh vertex).
    using VertexKey = std::pair<int32_t, int32_t>;

    // Every selected pin of every pattern, the pattern's own and then its
    // outline lines', appended.
    void GetSelectedPins(std::vector<Element*>& out) const;
    // Every pin with that group id, pattern by pattern: its own pins, then
    // its outline lines' pins.
    void FindPinsById(int32_t pinId, std::vector<Pin*>& out) const;
    // Pins the listed vertices of active patterns that are not pinned yet.
    virtual void CreatePins(const std::set<VertexKey>& vertices, bool recordUndo);
    // Removes the pins at the listed vertices and frees them.
    virtual void RemovePins(const std::set<VertexKey>& vertices);
    virtual void TranslateVertices(const vec3& offset, const std::set<VertexKey>& vertices);
    virtual void RotateVertices(const mat4& rotation, const vec3& pivot, const std::set<VertexKey>& vertices);
    // The hovered cloth vertex under the 3D cursor; -1 for none.
    VertexKey GetHoveredVertex() const { return m_hoveredVertex; }
    void SetHoveredVertex(const VertexKey& vertex) { m_hoveredVertex = vertex; }
    // The vertex the 3D pick grabbed; the drag that follows moves it.
    VertexKey GetPickedVertex() const { return m_pickedVertex; }
    void SetPickedVertex(const VertexKey& vertex) { m_pickedVertex = vertex; }

private:
    VertexKey m_hoveredVertex{-1, -1};
    VertexKey m_pickedVertex{-1, -1};
    // --- end pins ---

    // --- fold rendering ---
public:
    // Recomputes the cloth's fold drawing from the internal shapes' flags.
    virtual void UpdateFoldRendering() {}
    // --- end fold rendering ---
};

}  // namespace Tandrel
