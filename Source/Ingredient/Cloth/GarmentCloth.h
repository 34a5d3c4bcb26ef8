#pragma once

#include "Cloth/Solver/BendingWing.h"
#include "Ingredient/Cloth/ClothControllerDisplayState.h"
#include "Ingredient/Controller.h"
#include "Ingredient/PatternList.h"

#include <cstddef>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

class Arrangement;
class Element;
class InteractiveMesh;
class MatShape;
class Mesh;
class Pattern;
class Pin;
class PrintTexture;
class Texture;
struct DeforTandrelSpring;
struct mat4;
class SeamLinePairList;
class SubLayer;
class Transformer3D;
struct vec3;

// The garment's cloth as the scene, the avatar and the pattern model see it:
// the patterns it is built from, whether its solver cloth exists, how it is
// shown, and the few changes they make to it. The cloth controller is the
// one implementation; the library hands it out under this name, so that
// the layers below the cloth need not know the controller.
class GarmentCloth : public Controller, public ClothControllerDisplayState {
public:
    // (pattern index in the list, mesh vertex or triangle index).
    using VertexRef = std::pair<int32_t, int32_t>;
    using VertexRefSet = std::set<VertexRef>;
    // Pattern vertex -> output index of the welded numbering.
    using RepresentativeMap = std::map<VertexRef, int32_t>;

    GarmentCloth() = default;
    GarmentCloth(const GarmentCloth&) = delete;
    GarmentCloth& operator=(const GarmentCloth&) = delete;
    ~GarmentCloth() override = default;

    // The patterns and seams the cloth is built from, in the order of its
    // meshes.
    virtual PatternList& GetPatterns() = 0;
    virtual const PatternList& GetPatterns() const = 0;
    virtual SeamLinePairList& GetSeamLinePairs() = 0;
    // The pattern's position in the list; -1 when absent or null.
    virtual int32_t FindPatternIndex(const Pattern* pattern) const = 0;
    // The mesh vertex count of every pattern of the list.
    virtual std::uint32_t GetVertexCount() const = 0;
    // The solver cloth's triangles; 0 while no cloth is built.
    virtual std::uint32_t GetTriangleCount() const = 0;
    // The patterns' mesh vertices, listed or not.
    virtual uint32_t CountPatternVertices() const = 0;
    // The patterns' mesh triangles, the solver cloth built or not.
    virtual uint32_t CountPatternTriangles() const = 0;

    // Whether the solver cloth exists, and building it when it does not.
    virtual bool IsClothBuilt() const = 0;
    virtual void EnsureClothBuilt() = 0;
    // The simulation may leave a solver step half done between ticks;
    // whatever needs the cloth whole (undo, saving, pictures, removing the
    // cloth) finishes it first.
    virtual bool IsClothStepUnderway() const = 0;
    virtual void FinishClothStep() = 0;
    // A step the simulation handed off runs its solver part on a thread of
    // its own, beside the caller's paint, and stays underway. Until
    // JoinSolverStep (which ends it on the caller's thread as the tick that
    // ran its last phase would) or StopSolverStepBeside, nothing but the
    // paint may read the cloth; whatever edits it finishes the step first,
    // which joins.
    virtual bool IsStepBeside() const = 0;
    virtual void JoinSolverStep() = 0;
    // Takes the step beside back to the caller's thread at the solver's next
    // phase or solve iteration instead of at its end: the rest of it runs in
    // the next slices, as a step a slice's deadline cut does, and the step
    // ends (as JoinSolverStep would end it) there or here when the worker
    // had finished it.
    virtual void StopSolverStepBeside() = 0;
    // Frees the solver cloth; the next tick builds it from the patterns.
    virtual void InvalidateCloth() = 0;
    // The solver cloth while built; null otherwise.
    virtual Mesh* GetSolverMesh() = 0;
    // The solver cloth's bending hinges; empty while no cloth is built.
    virtual std::span<BendingWing> GetFoldConstraints() = 0;
    virtual void UpdateBendingDirections() = 0;
    // The render shapes follow the patterns' fold rendering switches.
    virtual void UpdateFoldRendering() = 0;
    virtual void SetSubLayers(const std::vector<SubLayer>& subLayers) = 0;
    virtual void UpdatePinnedVertexFlags() = 0;
    // The bodies the cloth collides with; a removed collider takes the pins
    // on it along. They change between two steps only: a step underway ends
    // first.
    virtual void AddCollider(Mesh* collider) = 0;
    virtual void RemoveCollider(Mesh* collider) = 0;
    virtual std::vector<Mesh*>& GetColliders() = 0;
    // The solver springs, which elastic line edits change in place.
    virtual std::vector<DeforTandrelSpring>& GetSpringArray() = 0;
    // The springs take the elastic values of the simulated patterns' lines
    // again; with reset, from their plain rest lengths, so that a line made
    // less elastic relaxes its springs too.
    virtual void RefreshElasticSprings(bool reset) = 0;
    // The solver forgets the particles' motion.
    virtual void ResetMotion() = 0;

    // The phases of a solver step, in the order they run: the proximity
    // and constraint preparation, the forces and assembly, the solve and
    // update, the collider contacts, the self-collision and relaxation.
    enum SolverPhase : std::size_t {
        kProximityPhase = 0,
        kForcesPhase,
        kSolvePhase,
        kCollidersPhase,
        kSelfCollisionPhase,
        kSolverPhaseCount
    };
    // The seconds the last step spent in each of the solver's phases,
    // indexed by SolverPhase.
    virtual const std::array<double, kSolverPhaseCount>& GetPhaseTimes() const = 0;

    // Stores the display mode; with a render transformer the shapes follow
    // it.
    virtual void SetDisplayMode(int32_t mode) = 0;
    // The fit map's region lists, 0 tight and 1 too tight to wear: how many
    // regions and which fraction of the cloth's area they cover; 0 for any
    // other list.
    virtual uint32_t GetFitSpotCount(int32_t list) const = 0;
    virtual float GetFitAreaFraction(int32_t list) const = 0;

    // The node that holds the cloth's render shapes; null when not built.
    virtual Transformer3D* GetRenderTransformer() const = 0;
    // Builds every render shape anew under the render transformer (made on
    // first use); with withFolds the internal lines' fold rendering is
    // applied. Placing the node in the scene is the caller's.
    virtual Transformer3D* RebuildRenderTransformer(bool withFolds) = 0;
    // The pattern with that render mesh, and the print texture whose render
    // mesh it is; null for none.
    virtual Pattern* FindPatternByMatMesh(const Element* mesh) const = 0;
    virtual PrintTexture* FindPrintTextureOfMesh(const Element* mesh) const = 0;
    virtual void RefreshRenderTransformer() = 0;
    virtual bool HasShownRenderShapes() const = 0;
    virtual void UpdateRenderShapesIfShown() = 0;
    virtual void UpdateRenderThickness() = 0;
    // The edge normal map the seam bands are drawn with.
    virtual Texture* GetEdgeNormalMap() const = 0;

    // Sewing and activation, as the arrangement and the undo records change them.
    virtual void CollectSelectedPatterns(std::vector<Element*>& out) const = 0;
    virtual void RecordClothShapeUndo() = 0;
    virtual void UnsewAllSeams() = 0;
    virtual void RefreshPatternActivation(bool resetPrepared) = 0;

    // The patterns' 3D points written into the solver particles, and back;
    // a stopped cloth's normals follow the edit when asked.
    virtual void PushPatternPositions(int32_t position, bool release, bool updateNormals) = 0;
    virtual size_t RestorePatternPositions(const std::vector<Pattern*>& patterns, const std::vector<uint32_t>& counts,
                                           const std::vector<std::vector<vec3>>& positions) = 0;
    // The positions, and each written pattern's draped flag, placement and
    // arrangement.
    virtual size_t RestorePatternStates(const std::vector<Pattern*>& patterns, const std::vector<uint32_t>& counts,
                                        const std::vector<std::vector<vec3>>& positions, const std::vector<bool>& draped,
                                        const std::vector<mat4>& matrices,
                                        const std::vector<Arrangement>& arrangements) = 0;

    // Export: the patterns whose render shapes are listed, in list order;
    // the listed patterns' welded numbering (with weld every seam between
    // them joins its vertices, each group represented by its smallest pair,
    // flag 1); their area-weighted vertex normals, one array per pattern of
    // the cloth (out must be empty).
    virtual void CollectPatternsOfShapes(const std::vector<MatShape*>& shapes, PatternList& out) const = 0;
    virtual void BuildExportVertexMap(const PatternList& patterns, RepresentativeMap& out,
                                      std::map<VertexRef, uint8_t>& representative, bool weld) = 0;
    virtual void ComputeExportNormals(const PatternList& patterns, std::vector<std::vector<vec3>>& out) = 0;

    // A recorded frame played back: the cloth's vertices between two frames.
    virtual bool ApplyAnimationFrame(bool perClothVertex, uint32_t frameVertexCount, const vec3* a, const vec3* b,
                                     float t) = 0;
    // The cloth as the mesh recorded frames play onto, built or not.
    virtual InteractiveMesh* GetPlaybackMesh() = 0;
    virtual const InteractiveMesh* GetPlaybackMesh() const = 0;
    // The vertex count of frames recorded per welded vertex.
    virtual uint32_t GetWeldedVertexCount() = 0;

    // Pins on cloth vertices, as the pattern's pin edits make them.
    virtual void CreatePins(const VertexRefSet& vertices, bool recordUndo) = 0;
    virtual void RemovePins(const VertexRefSet& vertices) = 0;
    virtual void GetSelectedPins(std::vector<Element*>& out) const = 0;
    virtual void FindPinsById(int32_t pinId, std::vector<Pin*>& out) const = 0;
    virtual void TranslateVertices(const vec3& offset, const VertexRefSet& vertices) = 0;
    virtual void RotateVertices(const mat4& rotation, const vec3& pivot, const VertexRefSet& vertices) = 0;
    virtual VertexRef GetHoveredVertex() const = 0;

    // The 3D pick: the vertex a drag moves and the picked surface point.
    virtual void SetPickedVertex(const VertexRef& vertex) = 0;
    virtual void SetPickedTriangle(int32_t patternIndex, int32_t triangle, float u, float v) = 0;
    // A point of the pattern at that list index picked in the 3D window:
    // its triangle, the weights of corners 1 and 2 and the vertex nearest
    // the point. The picked surface point and vertex, and the vertices the
    // pick holds.
    virtual void TakeClothPick(int32_t patternIndex, int32_t triangle, float u, float v, int32_t vertex) = 0;
};

}  // namespace Tandrel
