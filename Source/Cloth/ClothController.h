#pragma once

#include "Avatar/Arrangement.h"
#include "Cloth/Solver/BendingWing.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/SolverStepWorker.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/PatternList.h"
#include "Math/mat4.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/SubLayer.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

class BinaryReader;
class Camera;
class ClothShape;
class FabricShape2D;
class Line;
class Material;
class MatShape;
class Mesh;
class Mesh2D;
class Pattern;
class PatternEditor;
class PrintTexture;
class SeamLineStitchShape2DPairList;
class Shape2D;
class StitchShape2D;
class Pin;
template <typename T>
class ElementVector;
using PinList = ElementVector<Pin*>;
class Texture;
class Transformer3D;
class UnReFunction;

// The controller that turns the garment's active and frozen patterns and
// its seams into one solver cloth (element type 8): it is the solver cloth
// itself, steps it, writes it back into the patterns and keeps the display
// switches in its ClothControllerDisplayState part. It references the
// patterns and seam line pairs of the pattern editor (raising their counts)
// and owns its textures and solver arrays.
//
// Edits of patterns, seams or activation never patch the cloth: they free
// it (InvalidateCloth) and the next tick builds it again from the patterns'
// 3D points.
class ClothController : public GarmentCloth, public DeforTandrel {
public:
    using VertexRef = GarmentCloth::VertexRef;
    using VertexRefSet = GarmentCloth::VertexRefSet;
    // How the cloth-shape record is built: the shapes' record unless a test
    // counts them with a builder of its own; an empty builder puts the
    // record back.
    using ClothShapeRecordBuilder =
        std::function<UnReFunction*(PatternEditor* editor, PatternList& patterns, SeamLinePairList& pairs)>;
    // Ticks of the folding and draping start-up.
    static constexpr uint32_t kFoldingTicks = 10;
    static constexpr uint32_t kDrapingTicks = 40;

    // An empty controller, not running.
    ClothController();
    // From the pattern editor's patterns, seams and sub-layers; the cloth is
    // built later, when it is first needed.
    ClothController(const PatternList& patterns, const SeamLinePairList& pairs, const std::vector<SubLayer>& subLayers,
                    const std::vector<Mesh*>& colliders, const ClothControllerDisplayState& state);
    ClothController(const ClothController&) = delete;
    ClothController& operator=(const ClothController&) = delete;
    // Lets the patterns and pairs go and deletes the textures and the
    // render transformer it still holds.
    ~ClothController() override;

    static void SetClothShapeRecordBuilder(ClothShapeRecordBuilder builder);

    // ---- Lifecycle ------------------------------------------------------------------

    // Type, name, empty lists and maps, no pick, not running.
    void InitDefaults();
    void SetupFromPatterns(const PatternList& patterns, const SeamLinePairList& pairs,
                           const std::vector<SubLayer>& subLayers, const std::vector<Mesh*>& colliders,
                           const ClothControllerDisplayState& state);
    // Appends patterns, pairs (counts raised) and sub-layer copies.
    void AppendGarment(const PatternList& patterns, const SeamLinePairList& pairs,
                       const std::vector<SubLayer>& subLayers);
    // Lets every pattern and pair go and empties every list and map.
    void ReleaseContents();

    // Whether the solver cloth exists: positions and both maps.
    bool IsClothBuilt() const override;
    // The solver cloth (this controller) while built; null otherwise.
    Mesh* GetSolverMesh() override;
    PatternList& GetPatterns() override { return m_patterns; }
    const PatternList& GetPatterns() const override { return m_patterns; }
    SeamLinePairList& GetSeamLinePairs() override { return m_seamLinePairs; }
    const std::vector<SubLayer>& GetSubLayers() const { return m_subLayers; }
    Texture* GetClothTexture() const { return m_textures[0]; }

    // The node that holds the cloth's render shapes; null when not built. The
    // controller owns it until someone takes it with SetRenderTransformer.
    Transformer3D* GetRenderTransformer() const override { return m_renderTransformer; }
    void SetRenderTransformer(Transformer3D* node) { m_renderTransformer = node; }

    // Clears the cloth vertex selection and the picking state.
    virtual void ClearSelection();
    // The cloth unselected (as the scene's unselect walk reaches its
    // controllers) lets go of its vertex selection and pick as well.
    void Unselect() override;
    // Rebuilds the render transformer when there is one.
    void RefreshRenderTransformer() override;

    // The solver cloth's bending hinges (seam and fold hinges included);
    // empty while no cloth is built.
    std::span<BendingWing> GetFoldConstraints() override;

    // ---- Building the cloth (patterns and seams into one solver cloth) -----------------

    // Nothing when no pattern is active or frozen.
    void BuildCloth();
    void EnsureClothBuilt() override;
    // Refills every seam line pair's paired mesh point lists from its sides'
    // covered segments; a pair whose sides do not match keeps empty lists.
    void RebuildSeamVertexLists();
    // Sizes the linked-vertex sets and links collapsed triangles and sewn
    // seams; with rebuildLocalLinks the patterns' edge tables are rebuilt.
    void LinkSewnVertices(bool rebuildLocalLinks);
    void LinkVertices(const VertexRef& a, const VertexRef& b);
    // A member of the key's group on a pattern that does not move, or
    // pinned; false when none.
    bool FindAnchorVertex(const VertexRef& key, VertexRef& anchor) const;
    // Every linked group takes one 3D point: its anchor's, else the mean.
    void AlignLinkedVertexPositions();
    // One hinge per neighbouring triangle pair of every active pattern, then
    // one per segment of every welded seam.
    std::vector<BendingWing> BuildBendingWings();
    void FillBendingWing(BendingWing& wing, const VertexRef& triangle1, const VertexRef& triangle2,
                         const VertexRef& a1, const VertexRef& b1, const VertexRef& a2, const VertexRef& b2) const;
    void ApplyCurvedPatternFolds();
    // Lines learn their springs, which rest at the flat segment lengths.
    void BindLineSprings();
    // Internal lines learn the hinges across them and give them their fold.
    void BindInternalLineFolds();
    // Flat positions (x, y, 1) and grain angles per flat vertex, and the flat
    // corners of every solver triangle; the caller sizes the arrays.
    void CollectFlatLayout(std::span<vec3> flatPositions, std::span<uint32_t> flatTriangles,
                           std::span<float> grainAngles) const;
    // The number of flat vertices of the current maps.
    uint32_t CountFlatVertices() const;
    void UpdateBendingDirections() override;
    void ApplySubLayers();
    void SetSubLayers(const std::vector<SubLayer>& subLayers) override;

    // ---- Stepping and the draping start-up ----------------------------------------------

    // One solver step while running; false when not running (the time step
    // and properties are stored all the same); true without a cloth.
    bool Step(float dt, DeforTandrelProperties* properties) override;
    // One solver step as Step makes it, cut at the deadline: the step
    // begins when none is underway and runs on in the next calls; its end
    // writes the positions back as Step does. True when no step is left
    // underway. Whatever steps the cloth otherwise finishes the step first.
    bool RunClothStep(float dt, const DeforTandrelProperties* properties, DeforTandrel::StepClock::time_point deadline);
    bool IsClothStepUnderway() const override { return m_stepBeside || DeforTandrel::IsStepUnderway(); }
    // Ends a step left underway. Nothing may change the cloth inside a step:
    // the hand's edits (holds, drags, pins) call it before they touch the
    // patterns' points or the solver, so that they reach the next step
    // whole instead of being mixed into this one or overwritten by its end.
    void FinishClothStep() override;
    // While on, the steps that AdvanceClothStep would run on this thread go
    // to the worker instead, as IsStepBeside tells.
    void SetStepHandOff(bool on) { m_handOffSteps = on; }
    // While on, a step's end leaves the render shapes as they are, for a
    // batch of steps of which only the last is shown; switched off, they
    // follow the steps that ended meanwhile.
    void HoldRenderShapes(bool hold);
    bool IsStepBeside() const override { return m_stepBeside; }
    void JoinSolverStep() override;
    void StopSolverStepBeside() override;
    // Called once when the underway step ends, by whichever call ends it;
    // dropped with the step when the cloth is emptied under it.
    void SetStepEndAction(std::function<void()> action) { m_stepEndAction = std::move(action); }
    // count solver steps of the mode, running or not.
    void RunSteps(int32_t mode, uint32_t count, float dt, const DeforTandrelProperties* properties);
    // The same steps cut at the deadline: the first call readies them as
    // RunSteps does, each step's end writes the positions back, and a call
    // that the deadline cut leaves the rest to the next calls, whose
    // arguments then count for nothing. True when none of them is left.
    // Whatever finishes the cloth's step underway counts it as one of them.
    virtual bool RunStartUpSteps(int32_t mode, uint32_t count, float dt, const DeforTandrelProperties* properties,
                                 DeforTandrel::StepClock::time_point deadline);
    // Runs on the steps RunStartUpSteps left, to the deadline; true when
    // none is left.
    bool RunStartUpStepsLeft(DeforTandrel::StepClock::time_point deadline);
    // Forgets the steps left of the last RunStartUpSteps; the step underway
    // is left as it is.
    void DropStartUpSteps() { m_startUpStepsLeft = 0; }
    // Prepares the collision state of the cloth and its colliders.
    virtual void PrepareSimulation(bool restart);
    // Solver positions into the 3D points of the active and frozen patterns.
    void WriteBackPositions(PatternList& patterns);
    void ResetMotion() override;
    // The mesh vertex count of every pattern of the list.
    std::uint32_t GetVertexCount() const override;
    uint32_t CountPatternVertices() const override;
    uint32_t CountPatternTriangles() const override;
    std::uint32_t GetTriangleCount() const override { return DeforTandrel::GetTriangleCount(); }
    // While the step runs beside, its times as they stood when it was handed off.
    const std::array<double, 5>& GetPhaseTimes() const override
    {
        return m_stepBeside ? m_phaseTimesAtHandOff : DeforTandrel::GetPhaseTimes();
    }
    void SetActive(bool active) override;
    void RecordClothShapeUndo() override;
    bool PatternHasFold(int32_t index) const;
    virtual bool HasFold() const;
    virtual bool HasUnsimulatedFold() const;
    // An active seam is not sewn yet, or an active, never simulated pattern
    // carries a fold.
    virtual bool NeedsDrapingStartUp() const;
    virtual void PrepareFolding();
    virtual void RestoreActivation();
    bool HasSavedActivation() const { return !m_savedPatternActive.empty(); }
    void CollectSelectedPatterns(std::vector<Element*>& out) const override;
    static int32_t NextPinId();
    void DetachSolverVertex(int32_t patternIndex, int32_t vertex);
    void SetPatternVertexPosition(int32_t patternIndex, int32_t vertex, const vec3& position);
    // The pressure, strain and fit maps rebuild the cloth at once; the maps
    // themselves are drawn by the overlay.
    void UpdateMapDisplay();
    // Stores the mode; with a render transformer the shapes follow it.
    void SetDisplayMode(int32_t mode) override;
    // The fit map's region lists, 0 tight and 1 too tight to wear: how many
    // regions and which fraction of the cloth's area they cover; 0 for any
    // other list.
    uint32_t GetFitSpotCount(int32_t list) const override;
    float GetFitAreaFraction(int32_t list) const override;

    // ---- Invalidation, sewing and activation -------------------------------------------

    void InvalidateCloth() override;
    virtual void MarkActiveSeamsSewn();
    void UnsewAllSeams() override;
    void UnsewSelectedSeams();
    void UnsewSeamsWithOneSideSelected();
    void RefreshActivation();
    void SetSelectedPatternsActive(bool activate, std::vector<Pattern*>& changed, std::vector<bool>& oldActive,
                                   std::vector<bool>& oldFrozen);
    // The seams of the selected patterns follow their activation: switched
    // on where the other side is active or frozen, off wherever a side is a
    // selected pattern; the pairs that changed are appended.
    void SetSelectedPatternsSeamsActive(bool active, std::vector<SeamLinePair*>& changedPairs);
    void SetSelectedPatternsFrozen(std::vector<Pattern*>& changed, std::vector<bool>& oldActive,
                                   std::vector<bool>& oldFrozen, std::vector<SeamLinePair*>& changedPairs, bool freeze);

    // ---- Pins and held vertices ---------------------------------------------------------

    bool IsVertexHeld(const VertexRef& r, bool held, bool pinned, bool inactive) const;
    bool IsVertexPinned(const VertexRef& r) const;
    Pin* FindPin(const VertexRef& r, bool searchLinked) const;
    bool FindPinnedLinkedVertex(const VertexRef& r, VertexRef& member) const;
    void FilterVerticesByPinned(bool keepPinned, VertexRefSet& vertices) const;
    void CollectSelectedVertices(VertexRefSet& out, bool onlyPinned) const;
    void ReleaseHeldVertices();
    void UpdateFixedVertices() override;
    void UpdatePinnedVertexFlags() override;
    void ApplyPinsToSolver();
    void AttachPinToCollider(const VertexRef& r, const Pin& pin);
    void FixPinnedVertex(const VertexRef& r);
    // Detaches the pins on that collider, renumbers the later ones and takes
    // it out of the solver; nothing when it is not a collider. Both end the
    // step underway first.
    void RemoveCollider(Mesh* collider) override;
    void AddCollider(Mesh* collider) override;
    using DeforTandrel::GetColliders;
    std::vector<Mesh*>& GetColliders() override { return DeforTandrel::GetColliders(); }
    std::vector<DeforTandrelSpring>& GetSpringArray() override { return DeforTandrel::GetSpringArray(); }
    void RefreshElasticSprings(bool reset) override;
    // The solver vertex of a pattern vertex; -1 when it has none.
    int32_t GetSolverVertex(const VertexRef& r) const;

    // --- pattern placement ---
public:
    // The pattern's position in the controller's list; -1 when absent or null.
    int32_t FindPatternIndex(const Pattern* pattern) const override;
    // Every solver particle of the pattern at that list position whose
    // position differs from the pattern's 3D point takes it and loses its
    // motion (released when asked). With updateNormals, while the
    // simulation is stopped, the solver's face and vertex normals around
    // every particle of the pattern follow. Nothing while no cloth is built.
    void PushPatternPositions(int32_t position, bool release, bool updateNormals) override;
    // Whether the render transformer exists and carries render shapes.
    bool HasShownRenderShapes() const override;
    // The render shapes follow the patterns' 3D points (every pattern of
    // the cloth); nothing unless the render transformer carries shapes.
    virtual void UpdateRenderShapes();
    // UpdateRenderShapes when the render transformer carries render shapes.
    void UpdateRenderShapesIfShown() override;
    // The render meshes follow the patterns' visual thickness; nothing
    // without a render transformer.
    void UpdateRenderThickness() override;
    // --- end pattern placement ---

private:
    // Lowers the counts of the listed patterns and pairs and empties both
    // lists and maps.
    void LetGoOfContents();
    // Appends to the list and raises the count, which LetGoOfContents lowers.
    void Take(Pattern* pattern);
    void Take(SeamLinePair* pair);
    bool HasActiveOrFrozenPattern() const;
    // The pattern at the index; null when the index names none.
    Pattern* PatternAt(int32_t index) const;
    // The pattern that owns a seam side; null when it belongs to none.
    static Pattern* SidePattern(const SeamLine& side);
    // A mesh the cloth can take: every array as long as the vertex count and
    // every corner naming a vertex. A piece from a damaged file may fail this.
    static bool HasUsableMesh(const Pattern& pattern);
    // Whether the pair's sides give equally long paired lists whose vertices
    // lie inside their patterns' usable meshes.
    static bool HasUsablePairedLists(const SeamLinePair& pair);
    // The pattern vertex's flag array entry; 0 when absent.
    static uint8_t FlagOf(const std::vector<uint8_t>& flags, int32_t vertex);
    // The same test on each member of r's linked group.
    template <class Test>
    bool AnyLinkedMember(const VertexRef& r, Test&& test) const;
    void BuildSeamStrips(std::vector<VertexRef>& stripTriangles, std::vector<VertexRef>& stripVertices) const;
    bool IsEligibleSeam(const SeamLinePair& pair) const;
    // The seam segments k of a pair whose span edges exist in both patterns.
    template <class Visit>
    void ForEachSeamSegment(const SeamLinePair& pair, Visit&& visit) const;
    void ReleaseTextures();
    // The solver runs with the scene's thread count, whatever set the
    // process-wide count since.
    void ApplySceneThreadCount();

    PatternList m_patterns;
    SeamLinePairList m_seamLinePairs;
    // What this controller raised the counts of.
    std::vector<Pattern*> m_heldPatterns;
    std::vector<SeamLinePair*> m_heldPairs;
    std::vector<SubLayer> m_subLayers;
    // The last surface pick.
    float m_pickWeights[2] = {0.0f, 0.0f};
    VertexRef m_pickedVertex{-1, -1};
    VertexRef m_pickedTriangle{-1, -1};
    Transformer3D* m_renderTransformer = nullptr;
    // The cloth texture and the edge, seam and stitch normal maps.
    Texture* m_textures[4] = {nullptr, nullptr, nullptr, nullptr};
    std::map<VertexRef, int32_t> m_representativeNumbering;
    std::vector<bool> m_savedPatternActive;
    std::vector<bool> m_savedPatternFrozen;
    std::vector<bool> m_savedSeamActive;
    std::vector<float> m_mapValues;
    std::vector<std::set<uint32_t>> m_fitRegions[2];
    int32_t m_mapSpots[2] = {-1, -1};
    int32_t m_shownRegionList = -1;
    float m_areaFractions[2] = {0.0f, 0.0f};
    // The cloth's collision state, its colliders' and the first contacts
    // are ready for the current cloth.
    bool m_simulationPrepared = false;
    // The element ids of the pieces a build left out, and whether a build
    // gave no cloth: each is reported once, not on every tick that tries
    // the build again.
    std::set<uint32_t> m_reportedIncompletePieces;
    bool m_reportedNoCloth = false;
    std::function<void()> m_stepEndAction;
    // Whether steps go to the worker, and whether one is there now: the
    // solver's arrays are the worker's from the hand-off to the join.
    bool m_handOffSteps = false;
    bool m_stepBeside = false;
    // Whether the render shapes are held, and whether a step ended since.
    bool m_renderShapesHeld = false;
    bool m_renderShapesBehind = false;
    // Asks the worker to leave the step at its next phase or solve
    // iteration.
    std::atomic<bool> m_stopStepBeside = false;
    std::array<double, 5> m_phaseTimesAtHandOff{};
    mutable SolverStepWorker m_stepWorker;
    // The steps of the last RunStartUpSteps still to run, their mode and
    // time step.
    uint32_t m_startUpStepsLeft = 0;
    int32_t m_startUpStepMode = DeforTandrel::kStepNormal;
    float m_startUpStepTime = 0.0f;
    // What RunSteps does before its steps: the step underway finished, the
    // properties, the scene's team, the collision state ready, the time step.
    void ReadySteps(float dt, const DeforTandrelProperties* properties);
    // Runs the step underway, or begins one of this mode, up to the
    // deadline; true when it ended (a step that cannot begin ends at once).
    bool AdvanceClothStep(int32_t mode, DeforTandrel::StepClock::time_point deadline);
    // What follows a step: the patterns draped, the positions written back,
    // the render shapes and maps, a start-up step counted, the step's end
    // action.
    void EndClothStep();
    // Waits for the step beside to leave the solver's arrays, without ending
    // it; the join ends it.
    void WaitForSolverStep() const;
    // The step beside back on this thread, as the worker left it.
    void TakeStepBack();
    // --- pins ---
public:
    // Every selected pin of every pattern, the pattern's own and then its
    // outline lines', appended.
    void GetSelectedPins(std::vector<Element*>& out) const override;
    // Every pin with that group id, pattern by pattern: its own pins, then
    // its outline lines' pins.
    void FindPinsById(int32_t pinId, std::vector<Pin*>& out) const override;
    // Pins the listed vertices of active patterns that are not pinned yet,
    // all with the pin id counter's current value (the counter stays).
    void CreatePins(const VertexRefSet& vertices, bool recordUndo) override;
    // Removes the pins at the listed vertices and frees them.
    void RemovePins(const VertexRefSet& vertices) override;
    void TranslateVertices(const vec3& offset, const VertexRefSet& vertices) override;
    void RotateVertices(const mat4& rotation, const vec3& pivot, const VertexRefSet& vertices) override;
    // The hovered cloth vertex under the 3D cursor; -1 for none.
    VertexRef GetHoveredVertex() const override { return m_hoveredVertex; }
    void SetHoveredVertex(const VertexRef& vertex) { m_hoveredVertex = vertex; }
    // The vertex the 3D pick grabbed; the drag that follows moves it.
    VertexRef GetPickedVertex() const { return m_pickedVertex; }
    void SetPickedVertex(const VertexRef& vertex) override { m_pickedVertex = vertex; }

private:
    VertexRef m_hoveredVertex{-1, -1};
    // --- end pins ---

    // --- undo replays ---
public:
    // The element moves of the controller stay reachable next to these.
    using Controller::Translate;
    using Controller::Rotate;
    // Invalidates the cloth and refreshes the draw mode of every inactive
    // and frozen pattern; with resetPrepared the next run prepares the
    // simulation again.
    void RefreshPatternActivation(bool resetPrepared) override;
    // Writes positions[j] into the 3D points of patterns[j], in list order,
    // and stops at the first pattern whose vertex count differs from
    // counts[j]; nothing when a pattern of the list is not in the
    // controller. Returns how many patterns were written. Only a complete
    // write refreshes the render shapes and the solver normals.
    size_t RestorePatternPositions(const std::vector<Pattern*>& patterns, const std::vector<uint32_t>& counts,
                                   const std::vector<std::vector<vec3>>& positions) override;
    // RestorePatternPositions, and each written pattern also takes its
    // Draped flag, placement matrix and arrangement back.
    size_t RestorePatternStates(const std::vector<Pattern*>& patterns, const std::vector<uint32_t>& counts,
                                const std::vector<std::vector<vec3>>& positions, const std::vector<bool>& draped,
                                const std::vector<mat4>& matrices, const std::vector<Arrangement>& arrangements) override;
    // Moves the selected cloth vertices (vertex mode; the picked vertex when
    // none is selected and it is not pinned) or the selected patterns.
    void Translate(const vec3& offset, bool verticesOnly);
    // Turns the selected cloth vertices (vertex mode) or the selected
    // patterns by the angle (radians) about the axis through the centre.
    void Rotate(const vec3& axis, float angle, const vec3& centre, bool verticesOnly);
    // The mean of the patterns' centres; the origin without patterns.
    vec3 GetPosition() const override;
    // Projects the vertex's 3D point onto every collider but the ground,
    // moves it onto the nearest hit (lifted by half the pattern's
    // thickness) and attaches its solver vertex there. False when an index
    // is negative, there is no collider or nothing was hit.
    bool AttachToNearestCollider(const VertexRef& r, int32_t& colliderIndex, int32_t& triangle, vec3& barycentric);
    // --- end undo replays ---

    // --- fold rendering ---
public:
    // Recomputes the cloth's fold drawing from the internal shapes' flags.
    void UpdateFoldRendering() override;
    // --- end fold rendering ---

    // --- seam-line display ---
public:
    // The edge bands along the pieces' outlines on the cloth (on by
    // default); switching them on brings the render shapes and the seam
    // strips up to date.
    void SetSeamLinesShown(bool shown);
    // The edge normal map the bands are drawn with.
    Texture* GetEdgeNormalMap() const override { return m_textures[1]; }
    // --- end seam-line display ---

    // --- recorded playback ---
public:
    using InteractiveMesh::EndSetVertices;
    // The vertices of a frame recorded per welded vertex (the files before
    // the per-pattern layout): the representative numbering's count, which
    // is what ApplyAnimationFrame reads such a frame by.
    uint32_t GetWeldedVertexCount() override;
    InteractiveMesh* GetPlaybackMesh() override { return this; }
    const InteractiveMesh* GetPlaybackMesh() const override { return this; }
    // After a played frame: the solver forgets its motion and the render
    // shapes show the new positions.
    void EndSetVertices() override;
    // --- end recorded playback ---

    // --- roll-up and vertex selection ---
public:
    // Each selected cloth vertex is turned by the angle (radians) about the
    // axis through the pivot, then mirrored through the plane through the
    // pivot with that normal; the solver takes the new points. With a half
    // turn about an axis lying in the plane this flips the selection over,
    // and a second roll-up puts it back.
    virtual void RollUpPartialCloth(const vec3& axis, float angle, const vec3& planeNormal, const vec3& pivot);
    // Selects exactly the listed vertices on top of (or, with clearFirst,
    // instead of) the current vertex and pin selection; the last pair
    // becomes the picked vertex. Pairs naming no vertex of the cloth are
    // skipped.
    void SelectVertices(const VertexRefSet& vertices, bool clearFirst);
    // --- end roll-up and vertex selection ---

    // --- 3D tools ---
    // Bodies in ClothControllerTools.cpp, but TogglePins, which shares the
    // pin record helper of ClothController.cpp.
public:
    // The 3D point of a cloth vertex; false for a pair that names none.
    bool GetClothVertexPosition(const VertexRef& r, vec3& out) const;
    // The picked surface point: pattern index, triangle and the weights of
    // the triangle's second and third corners; a negative index clears it.
    void SetPickedTriangle(int32_t patternIndex, int32_t triangle, float u, float v) override;
    VertexRef GetPickedTriangle() const { return m_pickedTriangle; }
    bool HasHitTriangle() const { return m_pickedTriangle.first >= 0 && m_pickedTriangle.second >= 0; }
    // The surface point of the picked triangle; false, with (0, 0, 0), when
    // no triangle is picked.
    bool GetHitPoint(vec3& out) const;
    // Holding fixes the vertex in the solver while it is dragged; the
    // release is ReleaseHeldVertices.
    virtual void HoldVertex(const VertexRef& r);
    virtual void HoldSelectedVertices();
    virtual bool HasSelectedVertices() const;
    // Outside the cloth-vertex modes a vertex counts as selected with its
    // pattern.
    virtual bool IsVertexSelected(const VertexRef& r) const;
    // Selects the vertex and makes it the picked vertex.
    virtual void SelectVertex(const VertexRef& r);
    virtual void UnselectVertex(const VertexRef& r);
    // Window positions of the vertices of every active pattern whose render
    // shape is shown, one list per pattern in list order; the others empty.
    virtual void ProjectVertices(std::vector<std::vector<vec2>>& out, const Camera& camera) const;
    // Pins the unpinned vertices and unpins the pinned ones of active
    // patterns, with one pin-list record.
    virtual void TogglePins(const VertexRefSet& vertices);
    // The wireframe of the editable patterns over the cloth.
    virtual void DrawMeshOverlay();
    // The pins of the shown patterns as points, each named by its id.
    virtual void DrawPins(bool pick);
    // Every shown pattern's render shape, positions only; with names, each
    // under its list index.
    virtual void DrawPatternsForPicking(bool withNames);
    // The controller pattern with that render mesh; null for none.
    Pattern* FindPatternByMatMesh(const Element* mesh) const override;
    // The print texture of a controller pattern with that render mesh.
    PrintTexture* FindPrintTextureOfMesh(const Element* mesh) const override;
    // The pattern a picked render mesh belongs to (its own or through a
    // print texture), and the shape whose mesh it is.
    Pattern* FindPatternOfPickedMesh(const Element* mesh) const;
    FabricShape2D* FindShapeOfPickedMesh(const Element* mesh) const;
    // --- end 3D tools ---

    // --- render shapes ---
public:
    // Builds every render shape of the cloth anew under the "Render
    // Transformer" (made on first use) and lets the old ones go; with
    // withFolds the internal lines' fold rendering is applied. Returns the
    // render transformer; placing it in the scene is the caller's.
    Transformer3D* RebuildRenderTransformer(bool withFolds) override;
    // The render shape of one pattern with its print-texture and topstitch
    // overlays, attached to the render transformer; null (with a stderr
    // line) for a pattern without fabric or mesh, and null before the
    // render transformer exists.
    MatShape* BuildPatternRenderShape(Pattern& pattern);
    void BuildPrintTextureRenderShapes(Pattern& pattern);
    void BuildStitchRenderShapes(Pattern& pattern);
    void BuildSeamStitchRenderShapes(SeamLineStitchShape2DPairList& elements);
    // The shape of an overlay whose vertices are bound to triangles of the
    // pattern at that list position; null when the mesh has no vertices or
    // its bindings do not fit the pattern.
    ClothShape* BuildOverlayShape(Mesh2D& mesh, int32_t side, int32_t patternIndex);
    // Null for a null shape; otherwise the shape's print-overlay render
    // shape, registered and attached.
    MatShape* CreateOverlayMatShape(ClothShape* shape, int32_t side, Material* material, int32_t patternIndex);
    // Front and back groups take the fold-side copies of the vertices along
    // folded internal lines (or the shared vertices where the internal
    // shape's fold rendering is off).
    void ApplyFoldRendering();
    // Whether the shape's inside lies on the right of the line's direction
    // as the shape is placed. False, with a stderr line, for a line too short
    // to tell (no probe up to 0.1 separates inside from outside).
    static bool IsInteriorRightOfLine(const Shape2D& shape, uint32_t line);
    // UpdateRenderShapes for the listed patterns only; the render-updated
    // marks end up on exactly these.
    void UpdateRenderShapes(const std::vector<Pattern*>& patterns);
    // The back-face culling of every render shape (the thick display), then
    // an update.
    void SetShapesThick(bool thick);

private:
    // Render shapes of this cloth that nothing holds any more leave the
    // document's lists and are freed, with their geometry.
    void PurgeDetachedRenderShapes();
    void ComputeThickOffsets(const Pattern& pattern, std::vector<float>& offsets) const;
    void ApplyOverlayOffsets(uint32_t shapeId, float thickness) const;
    void UpdateSeamThicknessSprings();
    void UpdateBoundShape(uint32_t shapeId, int32_t side);
    // Kept between updates so that the thick pass allocates nothing per step.
    std::vector<vec3> m_thickNormals;
    // --- end render shapes ---

    // --- maps ---
public:
    bool IsMapDisplayMode() const { return IsMapMode(GetDisplayMode()); }
    // The largest map value of the solver triangle's vertices; 0 when the
    // values or the triangle do not exist.
    float GetTriangleMapValue(uint32_t triangle) const;
    const std::vector<float>& GetMapValues() const { return m_mapValues; }
    // The fit regions over 20 kPa (list 0) and 100 kPa (list 1); each a set
    // of solver triangles.
    const std::vector<std::set<uint32_t>>& GetFitRegions(int32_t list) const;
    // Green at the minimum, yellow at a third of the range, red at the
    // maximum and above.
    static vec3 MapColour(float value, float minimum, float maximum);
    // The label of a value of that map kind: percent for the strain, the
    // document's pressure unit otherwise.
    static QString MapLabel(int32_t kind, float value);
    // The patches of triangles whose largest vertex value lies above the
    // threshold, joined where they share an edge or a vertex; each a set of
    // triangles, in order of their first triangle.
    using TrianglesAtVertex = std::function<std::span<const uint32_t>(uint32_t vertex)>;
    static std::vector<std::set<uint32_t>> FindRegionsAbove(std::span<const uint32_t> corners,
                                                            const TrianglesAtVertex& trianglesAt,
                                                            std::span<const float> values, float threshold);

private:
    void ComputeMapValues(int32_t kind);
    void ComputeFitRegions(size_t list, float threshold);
    // --- end maps ---

    // --- overlay ---
public:
    // The per-frame overlay over the render shapes: map colours and label,
    // fit regions, seam springs, contact points, pins, seam lines, cartoon
    // outlines, pattern outlines and names, selected vertices. mode is the
    // cartoon switch, flag whether a GLSL program is in use.
    void DrawSimulation(int mode, const mat4& matrix, int flag) override;
    // The picked surface point on its pattern's 3D points; false with
    // (0, 0, 0) when nothing is picked or the pick names nothing.
    bool GetPickedSurfacePosition(vec3& out) const;
    void SetPickedSurface(int32_t pattern, int32_t triangle, float u, float v);
    void DrawPins(const PatternList& patterns) const;
    void DrawVertexSelectionOverlay() const;
    void DrawSeamLineStrips() const;
    // The shown seams of the cloth along the cloth (in their own colour
    // while active), for the 3D sewing tools.
    void DrawShownSeamLines(int32_t mode) const;
    // Every seam of the pattern editor along the cloth, in its own colour.
    void DrawEditorSeamLines(int32_t mode) const;
    // The pin's marker and point colours (RGBA) by its pattern's state.
    struct PinColours {
        float marker[4];
        float point[4];
    };
    static PinColours GetPinColours(const Pattern& pattern, const Pin& pin);

private:
    void DrawMaps() const;
    void DrawSeamSprings() const;
    void DrawContactPoints() const;
    void DrawCartoonOutlines(const mat4& camera) const;
    // Each piece's outline over its render shape: the selected pieces', or
    // with sewing on every internal shape's.
    void DrawPatternOutlines(bool editingPatterns, bool sewing) const;
    // --- end overlay ---

    // --- garment files ---
public:
    // The body sizes a garment file may carry (mm), and how many make a
    // usable avatar size.
    static constexpr size_t kBodySizeCount = 25;
    // The controller of a garment file: the common construction, then
    // SetupFromGarmentFile; sectionRead tells the loader whether to keep
    // it.
    ClothController(FILE* file, int32_t version, const std::vector<Mesh*>& colliders, const PatternList& patterns,
                    const SeamLinePairList& pairs, const std::vector<SubLayer>& subLayers,
                    const DeforTandrelProperties& properties, const ClothControllerDisplayState& state,
                    bool applyBodySizes, bool& bodySizesMissing, bool& sectionRead);
    // Reads the controller's section of a garment file from the file's
    // current position and leaves the file just past it. Files older than
    // version 200 carry the old solver cloth, which only gives the patterns
    // their 3D points; from version 65 a block of avatar body sizes may
    // follow. bodySizesMissing is set when sizes should be applied but the
    // avatar has no body-size data or the file fewer than 25 sizes. False
    // when the section is damaged: then neither the patterns, the pairs nor
    // the avatar have been touched and the file position is undefined; the
    // loader refuses the file.
    bool SetupFromGarmentFile(FILE* file, int32_t version, const std::vector<Mesh*>& colliders,
                              const PatternList& patterns, const SeamLinePairList& pairs,
                              const std::vector<SubLayer>& subLayers, const DeforTandrelProperties& properties,
                              const ClothControllerDisplayState& state, bool applyBodySizes,
                              bool& bodySizesMissing);
    // The same from the section's bytes; reader ends just past the section.
    bool SetupFromGarmentSection(BinaryReader& reader, int32_t version, const std::vector<Mesh*>& colliders,
                                 const PatternList& patterns, const SeamLinePairList& pairs,
                                 const std::vector<SubLayer>& subLayers, const DeforTandrelProperties& properties,
                                 const ClothControllerDisplayState& state, bool applyBodySizes,
                                 bool& bodySizesMissing);
    // The body-size block: nothing before version 65, else a flag byte and,
    // when it is set, a count and the sizes, stored in centimetres up to
    // version 92 and given back in millimetres. False when the block is
    // cut short or its count exceeds the bytes left.
    static bool ReadBodySizes(BinaryReader& reader, int32_t version, std::vector<float>& sizes);
    // Every pattern vertex takes the position of the solver vertex its file
    // named; an index that names none leaves the vertex where it is.
    void CopySolverPositionsToPatterns(std::span<const vec3> solverPositions);

private:
    // The cloth texture and the three normal maps, from the data tree.
    void CreateTextures();
    // --- end garment files ---

    // --- draped cloth tools ---
public:
    // Pattern vertex -> output index of the welded numbering.
    using RepresentativeMap = GarmentCloth::RepresentativeMap;
    // The key the pick reads: held, a pick only marks the point.
    static constexpr int kPickWithoutHoldKey = 87;

    // Every pattern's positions into the solver (released), then the
    // cloth's normals; nothing while no cloth is built.
    void SyncAllPatternsToSolver();

    // A pick on a render mesh: the picked point and vertex, and the holds the
    // interaction mode asks for. A mesh of no pattern of this cloth picks
    // nothing.
    void OnClothPicked(const Element* renderMesh, int32_t triangle, float u, float v, int32_t renderVertex);
    // The pick as the pattern's own render mesh reports it, with the
    // pattern vertex nearest the point.
    void TakeClothPick(int32_t patternIndex, int32_t triangle, float u, float v, int32_t vertex) override;

private:
    // The holds a pick makes in the current interaction mode.
    void HoldForPick();

public:
    // The list index of the pattern with that render mesh (front, or any
    // face of a thick shape); -1 for none.
    int32_t FindPatternIndexByMatMesh(const Element* mesh) const;
    int32_t FindPatternIndexByMatShape(const MatShape* shape) const;
    Pattern* FindPatternByMatShape(const MatShape* shape) const;
    // The first triangle of the pattern in a cloth-wide numbering; -1 when
    // it is not listed.
    int32_t GetPatternTriangleOffset(const Pattern* pattern) const;
    // The pattern point (the 2D window's coordinates) of the shape's
    // pattern that the draped cloth shows under the view point (pixels, y
    // down) of the camera. False, with (0, 0), without a shape or when the
    // pick ray misses the pattern.
    bool GetPatternPointAt(vec2& out, const vec2& viewPoint, const Camera& camera, const Shape2D* shape) const;
    // The triangles of the editable patterns as lines over the cloth, in
    // the cloth tools' colour.
    void DrawEditOverlay();

    // Places the vertex on the nearest triangle of a collider other than
    // the ground, lifted by half its pattern's simulation thickness, and
    // binds its solver vertex there. False when an index is negative or no
    // collider offers a triangle.
    bool AttachVertexToNearestCollider(const VertexRef& r, int32_t& colliderIndex, int32_t& triangle,
                                       vec3& barycentric);
    // The first unattached pin on the vertex rides the avatar from now on.
    void AttachPinToAvatar(const VertexRef& r);
    // The first attached pin on the vertex lets go; the vertex stays fixed.
    void DetachPinFromAvatar(const VertexRef& r);
    // The vertices of every pin of the pattern.
    void CollectPinVertices(int32_t patternIndex, std::set<int32_t>& out) const;

    // One pin at the vertex of an active pattern with the current pin id;
    // false when the pattern is not active. Records nothing.
    bool CreatePin(const VertexRef& r, Pattern*& pattern, Line*& line, Pin*& pin, PinList& listBefore);
    // Takes the first pin on the vertex out; false when it carries none.
    bool RemovePin(const VertexRef& r, Pattern*& pattern, Line*& line, PinList& listBefore);
    // For every pattern named in the set, the vertices of all its pins.
    void CollectPinVerticesOfSelection(const VertexRefSet& vertices, std::vector<std::set<int32_t>>& out) const;
    // Every pin of every (selected) pattern, with one record.
    void RemoveAllPins(bool onlySelected);
    // The batches of the tools; an empty set does nothing. A new group
    // moves the pin id counter on before the pins are made.
    void PinVertices(bool newGroup, const VertexRefSet& vertices);
    void TogglePinnedVertices(const VertexRefSet& vertices);
    void UnpinVertices(const VertexRefSet& vertices);

    // The pins carrying the pin id, of one pattern or of all.
    void CollectPatternPinsInGroup(int32_t patternIndex, int32_t pinId, std::vector<Element*>& out) const;
    void CollectPinsInGroup(int32_t pinId, std::vector<Element*>& out) const;
    void AttachSelectedPinsToAvatar();
    void AttachAllPinsToAvatar();
    void DetachSelectedPinsFromAvatar();
    void DetachAllPinsFromAvatar();

    // Strengthens (or not) the selected patterns whose flag differs and
    // lists them.
    void SetSelectedPatternsStrengthened(bool value, PatternList& changed);
    // The next (or previous) region of fit list 0 or 1, wrapping; the eye
    // looks at its centre from 1000 mm along its mean normal. False when
    // there is no cloth or no region.
    bool StepFitRegion(int32_t list, bool forward, vec3& eye, vec3& target);
    // Per pattern, the topstitch sides of the seams that lie on it.
    void CollectSeamStitchShapes(std::vector<std::vector<StitchShape2D*>>& out);

    // The welded numbering of every pattern vertex: sewn, active seams join
    // vertices into one output index.
    void BuildRepresentativeVertexMap(RepresentativeMap& out, bool showProgress);
    // The largest index of that numbering plus one (1 when empty).
    uint32_t GetRepresentativeVertexCount();
    // The numbering of the listed patterns for export; with weld every
    // seam between them joins its vertices, whatever its state, and each
    // group is represented by its smallest pair (flag 1).
    void BuildExportVertexMap(const PatternList& patterns, RepresentativeMap& out,
                              std::map<VertexRef, uint8_t>& representative, bool weld) override;
    // Area-weighted vertex normals of the listed patterns, shared across
    // welded vertices; one array per pattern of the cloth, unlisted ones
    // zero. out must be empty.
    void ComputeExportNormals(const PatternList& patterns, std::vector<std::vector<vec3>>& out) override;
    // The patterns whose render shapes are listed, in list order.
    void CollectPatternsOfShapes(const std::vector<MatShape*>& shapes, PatternList& out) const override;
    // Patterns take a + t (b - a) of a recorded frame: per cloth vertex
    // (every pattern's vertices in turn) or per welded index. A per-vertex
    // frame shorter than the cloth is refused, changing nothing.
    bool ApplyAnimationFrame(bool perClothVertex, uint32_t frameVertexCount, const vec3* a, const vec3* b,
                             float t) override;
    // The controller's own selection, then its selected pins: one snapshot
    // per pin group, in ascending id order.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;
    void CollectSelectedPinStates(std::vector<ElementSelectionState>& out) const;
    // --- end draped cloth tools ---
};


}  // namespace Tandrel
