#pragma once

#include "Cloth/Solver/BendingWing.h"
#include "Cloth/Solver/CoreAvailability.h"
#include "Cloth/Solver/DeforTandrelEdge.h"
#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Cloth/Solver/DeforTandrelSpring.h"
#include "Cloth/Solver/DeforTandrelTriangle.h"
#include "Cloth/Solver/DeforTandrelVertex.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/Intersection.h"
#include "Cloth/Solver/MultilevelPreconditioner.h"
#include "Cloth/Solver/NoFillAllocator.h"
#include "Cloth/Solver/TriangleEdgeIntersection.h"
#include "Cloth/Solver/RecordList.h"
#include "Math/PerformanceTimer.h"
#include "Math/mat3.h"
#include "Math/vec3.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

class TeamBarrier;

// The particle cloth. Its triangles resist stretch and shear along the
// weft, the warp and both diagonals of the fabric, its hinges resist
// bending, and seams are springs. A step is an implicit second-order
// backward difference linearised at the start of the step; the linear
// system lives as 3x3 blocks on the springs and is solved by a filtered,
// preconditioned conjugate gradient: block Jacobi, or block Jacobi handing
// over to a multilevel cycle when it converges too slowly. Vertex
// constraints hold pinned vertices and keep the cloth on the colliders it
// touches. A step gives the same bits on any number of threads.
//
// Vertices 0 to ns - 1 are simulated; later ones are fixed points.
// Triangles 0 to nt - 1 belong to the cloth. Units: mm, s, g.
class DeforTandrel : public DeforTandrelProperties, public InteractiveMesh {
public:
    // The contact springs of a step: sized on one thread, written by the
    // members that own them.
    using ContactSpringArray = std::vector<DeforTandrelSpring, NoFillAllocator<DeforTandrelSpring>>;

    // Constraint kinds of a vertex. A kind with the excluded bit is left
    // out of the linear solve.
    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kSliding = 1;
    static constexpr std::int32_t kSticking = 4;
    static constexpr std::int32_t kFixed = 12;
    static constexpr std::int32_t kExcludedBit = 4;
    // The index of no spring: the edge of a cloth triangle that touches a
    // fixed point has none.
    static constexpr std::uint32_t kNoSpring = 0xFFFFFFFFu;
    // The preconditioner of the solve: the diagonal blocks of the system
    // alone, or those as the finest level of a multilevel cycle, which
    // carries a correction across a large cloth within the same iterations.
    enum Preconditioner { kBlockJacobi = 0, kMultilevel = 1 };
    // Phase times of a step, in the order the phases run.
    enum Phase { kPhaseProximity = 0, kPhaseForces, kPhaseIntegration, kPhaseColliders, kPhaseSelfCollision };

    // Pattern index -> (other pattern index, flag).
    using SubLayerMap = std::map<std::int32_t, std::pair<std::int32_t, bool>>;
    // (pattern index, triangle index) -> solver triangle.
    using TriangleMap = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;

    DeforTandrel();
    ~DeforTandrel() override;

    // Stops every vertex: x0 = x, no velocity or history; every kind but
    // fixed becomes free without attachment.
    virtual void ResetMotion();
    // Stamp buffers, then one force buffer and one block buffer set per
    // thread (omp_get_max_threads); run again when the thread count
    // changes.
    void AllocateThreadBuffers() override;
    // Sizes the triangle, vertex and edge grids for the current mesh.
    void PrepareCollision(bool force) override;

    // ---- Set-up -----------------------------------------------------------
    void ResetPointers();
    void ClearArrays();
    void InitDefaults();
    // Empties the cloth: mesh, interactive state, own arrays and settings.
    void Reset();
    void SetProperties(const DeforTandrelProperties& properties);
    // Builds the cloth from n = positions.size() vertices, of which the
    // first simulatedCount are cloth, and triangles (three corners each),
    // of which the first clothTriangleCount belong to the cloth. The rest
    // shape is the flat layout: restPositions and restTriangles (rest
    // numbering; rest point i is vertex i for i < simulatedCount) with a
    // grain angle in degrees per rest point; without restPositions the
    // current positions serve. hinges: vertex, triangle, fold and flip
    // fields filled; the cloth keeps them. Seam pairs: two vertices each,
    // with one rest length per pair; the first group becomes springs of
    // type 3, the second of type 5. False, with the cloth left empty and a
    // line on stderr, when the input does not describe a cloth.
    bool SetupCloth(std::uint32_t simulatedCount, std::span<const vec3> positions,
                    std::span<const vec3> restPositions, std::uint32_t clothTriangleCount,
                    std::span<const std::uint32_t> triangles, std::span<const std::uint32_t> restTriangles,
                    std::span<const float> grainAngles, std::vector<BendingWing> hinges,
                    std::span<const std::uint32_t> seam1Pairs, std::span<const float> seam1RestLengths,
                    std::span<const std::uint32_t> seam2Pairs, std::span<const float> seam2RestLengths,
                    std::span<Mesh* const> colliders, const DeforTandrelProperties& properties);
    void AllocateAccumulators();
    void AllocateWorkArrays();
    void AllocateBlockBuffers();
    // Each triangle gives density x 0.33333334 x rest area to each corner;
    // a vertex left below 0.00001 g weighs 1 g.
    void ComputeMasses();
    // Masses scaled by 1e9, 1e13 or 1e17 for sliding, sticking and fixed
    // vertices.
    void ComputeWeightedMasses();
    void UpdateBendingDirections(std::span<const vec3> restPositions, std::span<const std::uint32_t> restTriangles,
                                 std::span<const float> grainAngles);

    // Per-pattern values pushed into the listed solver triangles.
    void SetDensity(std::span<const std::uint32_t> triangles, float value);
    void SetStretchWeft(std::span<const std::uint32_t> triangles, float value);
    void SetStretchWarp(std::span<const std::uint32_t> triangles, float value);
    void SetShear(std::span<const std::uint32_t> triangles, float value);
    void SetBendingWeft(std::span<const std::uint32_t> triangles, float value);
    void SetBendingWarp(std::span<const std::uint32_t> triangles, float value);
    // A ratio of 1 or more is stored as 0.999.
    void SetBucklingRatio(std::span<const std::uint32_t> triangles, float value);
    void SetInternalDamping(std::span<const std::uint32_t> triangles, float value);
    void SetFriction(std::span<const std::uint32_t> triangles, float value);
    void SetBucklingStiffness(std::span<const std::uint32_t> triangles, float value);
    void SetShrinkageWeft(std::span<const std::uint32_t> triangles, float value);
    void SetShrinkageWarp(std::span<const std::uint32_t> triangles, float value);
    void SetPressure(std::span<const std::uint32_t> triangles, float value);

    void SetSubLayers(const SubLayerMap& layerMap, std::span<const std::uint32_t> trianglesPerPattern,
                      const TriangleMap& triangleMap);
    // Signed sin(θ / 2) of the hinge's current fold.
    float GetWingFold(std::uint32_t hinge) const;
    // Hinges between two listed triangles take their current fold as rest.
    void SetFoldTargetsFromShape(std::span<const std::uint32_t> triangles);
    // The triangle's spring joining u and v, else its first spring.
    std::uint32_t FindTriangleSpring(std::uint32_t triangle, std::uint32_t u, std::uint32_t v) const;
    // Room for at least 5000 more contact springs, and for half as many
    // again as it holds (in whole steps of 5000), when the array is full.
    void GrowSpringArray();
    // On an empty array: when the last assembly made nearly as many contact
    // springs as there is room for, the room grows now by the same steps, in
    // fresh storage. Growing a full array copies it and holds both copies
    // for a moment, the very moment the cloth needs most memory.
    void ReserveSpringArray(std::size_t lastCount);

    // ---- Constraints and colliders ------------------------------------------
    void FixVertex(std::uint32_t vertex);
    void StopVertex(std::uint32_t vertex);
    void FreeVertex(std::uint32_t vertex);
    // Pins the vertex onto a point of a collider triangle.
    void AttachVertexToCollider(Mesh* collider, std::int32_t vertex, std::uint32_t triangle, const vec3& weights);
    void DetachVertex(std::uint32_t vertex);
    void ReleaseFixedVertices();
    void AddCollider(Mesh* collider);
    // Drops every contact and attachment with the collider, then every
    // occurrence of it in the list.
    void RemoveCollider(Mesh* collider);
    void ResetVertexMotion(std::uint32_t vertex, bool release);
    // Puts attached vertices on their targets and seeds the solve.
    void UpdateConstraintTargets();
    // Where the vertex's attachment holds it now, with the constraint
    // direction there; false when it follows no collider or its record is
    // gone, and then nothing is written.
    bool PlaceOnConstraintTarget(std::size_t vertex);
    // Whether the collider's surface at the vertex's contact turned further
    // within the step than the solve's contact plane can follow.
    bool ContactTurnedWithinTheStep(std::size_t vertex) const;
    // A vertex that starts to stick: held on its contact where the collider
    // turned there within the step.
    void HoldOnATurnedContact(std::size_t vertex);
    // Where the ray origin + s direction passes closest to the edge at
    // parameter t (mm from its first vertex); true when s >= -0.1 and t lies
    // on the edge within 0.1.
    bool HitEdgeWithRay(std::uint32_t edge, const vec3& origin, const vec3& direction, float& s, float& t) const;

    // ---- Time step ------------------------------------------------------------
    // The two variants of a step: without gravity for the folding start-up,
    // and the normal step of the simulation and the draping start-up. The
    // numbers are those the cloth's callers have always passed.
    enum StepMode : std::int32_t {
        kStepWithoutGravity = 0,
        kStepNormal = 2,
    };
    // Nothing happens without vertices or time step.
    void Step(std::int32_t mode);
    // A step may also run in slices of the caller's time: BeginStep starts
    // it (false when it would do nothing), AdvanceStep runs its phases in
    // order until the deadline has passed (one phase, or one iteration of
    // the solve, at least; a later phase that took longer in the last step
    // than the time left is not begun) and says whether the step ended,
    // FinishStep runs what is left. The phases and the solve's iterations run in the same
    // order and on the same team however the step is cut, so a sliced step
    // ends bit for bit as Step does. Nothing else may change the cloth while
    // a step is underway; emptying the cloth drops it.
    using StepClock = std::chrono::steady_clock;
    enum class StepPhase : std::int32_t {
        kNone,
        kProximity,
        kForces,
        kSolve,
        kIntegration,
        kColliders,
        kSelfCollision,
    };
    bool BeginStep(std::int32_t mode);
    bool AdvanceStep(StepClock::time_point deadline);
    void FinishStep() { AdvanceStep(StepClock::time_point::max()); }
    bool IsStepUnderway() const { return m_StepPhase != StepPhase::kNone; }
    StepPhase GetStepPhase() const { return m_StepPhase; }
    // Whether the underway step stands inside its solve, past its first
    // iteration.
    bool IsSolveUnderway() const { return m_Solve.m_Stage != SolveStage::kNone && m_Solve.m_Pass.m_Begun; }
    void DropStep();
    bool ComputeForces(bool withGravity);
    // UpdateConstraintTargets then ComputeForces, in one pass over the
    // vertices: each vertex's forces read only its own new place.
    void SeedSolveAndComputeForces(bool withGravity);
    void AssembleImplicitSystem();
    // q = A x for the simulated vertices outside the excluded kinds.
    void MultiplySystem(std::span<const vec3> x);
    // byResidual: 0 stops after iterationCount iterations, 1 when the
    // residual fell below residualRatio of the first one (after at least
    // ten). Returns the number of iterations made.
    std::int32_t SolvePCG(std::int32_t iterationCount, float residualRatio, std::int32_t byResidual);
    void UpdatePositions();
    void UpdateContactStates();
    void StoreDisplacement();
    void ApplyDisplacement();

    // ---- Collider contacts ----------------------------------------------------
    void PrepareContacts();
    void DetectColliderContacts();
    void UpdateContactLists();
    void ApplyColliderContacts();

    // ---- Access -----------------------------------------------------------------
    std::uint32_t GetSimulatedVertexCount() const { return m_SimulatedCount; }
    std::uint32_t GetClothTriangleCount() const { return m_ClothTriangleCount; }
    std::uint32_t GetMeshEdgeSpringCount() const { return m_MeshEdgeSpringCount; }
    std::span<DeforTandrelTriangle> GetSolverTriangles() { return m_Triangles; }
    std::span<const DeforTandrelTriangle> GetSolverTriangles() const { return m_Triangles; }
    std::span<DeforTandrelVertex> GetSolverVertices() { return m_Vertices; }
    std::span<const DeforTandrelVertex> GetSolverVertices() const { return m_Vertices; }
    std::span<DeforTandrelSpring> GetSprings() { return m_Springs; }
    std::span<const DeforTandrelSpring> GetSprings() const { return m_Springs; }
    std::span<BendingWing> GetHinges() { return m_Hinges; }
    std::span<const BendingWing> GetHinges() const { return m_Hinges; }
    std::span<std::int32_t> GetConstraintKinds() { return m_ConstraintKinds; }
    std::span<const std::int32_t> GetConstraintKinds() const { return m_ConstraintKinds; }
    std::span<vec3> GetConstraintDirections() { return m_ConstraintDirections; }
    std::span<const vec3> GetConstraintDirections() const { return m_ConstraintDirections; }
    const std::vector<Mesh*>& GetColliders() const { return m_Colliders; }
    std::vector<Mesh*>& GetColliders() { return m_Colliders; }
    // The spring records themselves, for the line edits that change
    // springs in place.
    std::vector<DeforTandrelSpring>& GetSpringArray() { return m_Springs; }
    std::span<const float> GetMasses() const { return m_Masses; }
    std::span<const float> GetWeightedMasses() const { return m_WeightedMasses; }
    std::span<vec3> GetPreviousDisplacements() { return m_PreviousDisplacements; }
    std::span<const vec3> GetPreviousDisplacements() const { return m_PreviousDisplacements; }
    std::span<vec3> GetPreviousVelocities() { return m_PreviousVelocities; }
    std::span<const vec3> GetPreviousVelocities() const { return m_PreviousVelocities; }
    // The position change of the last solve (the initial guess before it).
    std::span<vec3> GetSolution() { return m_Solution; }
    std::span<const vec3> GetSolution() const { return m_Solution; }
    std::span<vec3> GetRightHandSide() { return m_RightHandSide; }
    std::span<const vec3> GetRightHandSide() const { return m_RightHandSide; }
    std::span<const vec3> GetProduct() const { return m_Q; }
    std::span<const mat3> GetMassBlocks() const { return m_MassBlocks; }
    std::span<const mat3> GetPreconditioner() const { return m_Preconditioner; }
    std::span<const DeforTandrelSpring> GetContactSprings() const { return m_ContactSprings; }
    std::size_t GetContactSpringCapacity() const { return m_ContactSprings.capacity(); }
    ContactSpringArray& GetContactSpringArray() { return m_ContactSprings; }
    const SubLayerMap& GetSubLayerMap() const { return m_SubLayers; }
    std::int32_t GetThreadSetCount() const { return m_ThreadSetCount; }
    // Whether the implicit solve of a step runs on fewer threads than the
    // cloth was set up for while other programs keep the cores busy. Off by
    // default: the team then never depends on the machine's load, so a
    // drape repeats exactly from run to run.
    void SetTeamFollowsLoad(bool follows) { m_TeamFollowsLoad = follows; }
    bool GetTeamFollowsLoad() const { return m_TeamFollowsLoad; }
    void SetPreconditionerKind(Preconditioner preconditioner) { m_PreconditionerKind = preconditioner; }
    Preconditioner GetPreconditionerKind() const { return m_PreconditionerKind; }
    // The stiffness block of the last assembly of a spring, numbered as in
    // the product rows: the springs, then the contact springs. Zero for a
    // tip link while none is elastic: those carry no blocks.
    mat3 GetStiffnessBlock(std::size_t spring) const;
    // The threads the implicit solve of the last step ran on.
    std::int32_t GetLastTeam() const { return m_LastTeam; }
    // Seconds of the phases P, F, I, O and S of the last step.
    const std::array<double, 5>& GetPhaseTimes() const { return m_PhaseTimes; }
    std::int32_t GetLastIterationCount() const { return m_LastIterationCount; }
    // Residual r·z at the end of the last solve over its first value (0
    // when the first was 0).
    double GetLastResidualRatio() const { return m_LastResidualRatio; }
    // What ended the last solve: its iteration count, its residual ratio,
    // a residual r·z below the absolute floor (1e-7 for a counted solve,
    // none left for one by residual) or below 1e-7 of the first, the limit of 1001 iterations, a search direction without
    // curvature, a first residual that cannot be solved from; none when no
    // solve ran.
    enum class SolveStop : std::int32_t {
        kNone,
        kCount,
        kResidual,
        kFloor,
        kRelativeFloor,
        kLimit,
        kBreakdown,
        kUnsolvable,
    };
    SolveStop GetLastSolveStop() const { return m_LastSolveStop; }

    // --- self-collision response ---
    // Proximity pairs of the start of the step, their paths and regions.
    void DetectProximities();
    // Removes the approaching part of every proximity pair's relative
    // velocity and damps its sliding part by the fabrics' friction. Beside
    // its walk, which runs on one thread, the rest of the team makes the
    // step's spring, triangle and hinge terms: they read nothing the filter
    // or the vertex forces change, and the assembly that follows keeps them.
    void FilterProximityVelocities();
    // Repulsion forces and contact springs of the proximity pairs, into the
    // right-hand side. The assembly of a step spreads both over its threads
    // (GatherAvoidanceForces, AddAvoidanceSprings).
    void AddAvoidanceForces();
    // Creates the contact spring of the pair (a, b) or adds to it: a block
    // of stiffness dt² 4/9 weight along direction (and friction times that
    // across it unless normalOnly).
    void AddContactSpring(std::uint32_t a, std::uint32_t b, float weight, const vec3& direction, float restLength,
                          bool normalOnly, float friction);
    // block += (kn - kt) n nᵀ + kt I
    static void AddSpringBlock(mat3& block, const vec3& n, float kn, float kt);
    // Sub-layer side of two elements: true when a sub-layer pair of their
    // patterns applies; firstUpper tells whether the first element belongs
    // to the upper pattern, direction points from the upper element towards
    // the side where the lower one belongs.
    bool GetLayerSideVertexTriangle(std::uint32_t vertex, std::uint32_t triangle, bool& firstUpper,
                                    vec3& direction) const;
    bool GetLayerSideEdgeEdge(std::uint32_t edge, std::uint32_t other, bool& firstUpper, vec3& direction) const;
    bool GetLayerSideEdgeTriangle(std::uint32_t edge, std::uint32_t triangle, bool& firstUpper,
                                  vec3& direction) const;
    bool GetLayerSideVertexVertex(std::uint32_t vertex, std::uint32_t other, bool& firstUpper,
                                  vec3& direction) const;
    // Normal of an element for the side decisions: the vertex normal; for an
    // edge the normalised sum of its vertex normals; the face normal.
    vec3 GetEdgeNormal(std::uint32_t edge) const;
    // One continuous search pass over the moves of the step.
    void DetectSelfCollisions();
    // Whether the last search pass found an element that meets another
    // within the step.
    bool FoundSelfCollisionWithinStep() const;
    // Moves the colliding elements of the last pass back to the time of
    // impact, separates them and keeps their sliding motion.
    void RespondSelfCollisions();
    // Vertices held between colliders pushing from opposite sides, and the
    // intersection paths that cannot be resolved because of them.
    void MarkSqueezedVertices();
    // Forces and contact springs that push crossing elements back: mode 1
    // inside the assembly, mode 0 after the solve (already scaled).
    void ResolveIntersections(std::int32_t mode);
    // The two halves of ResolveIntersections: the pushes, false (and nothing
    // done) without a force vector; then each triangle's count of steps
    // crossed, shared out over the team when called by every member of one.
    bool ApplyIntersectionForces(std::int32_t mode);
    void AgeIntersections();
    // --- end self-collision response ---

private:
    // The next chunk of a thread's run of the solve and where the run ends;
    // threads that finish early take chunks from the others' runs.
    struct alignas(64) ChunkCursor {
        std::atomic<std::uint32_t> m_Next{0};
        std::uint32_t m_End = 0;
    };

    bool CheckInput(std::uint32_t simulatedCount, std::span<const vec3> positions,
                    std::span<const vec3> restPositions, std::span<const std::uint32_t> triangles,
                    std::span<const std::uint32_t> restTriangles, std::span<const BendingWing> hinges,
                    std::span<const std::uint32_t> seam1Pairs, std::span<const float> seam1RestLengths,
                    std::span<const std::uint32_t> seam2Pairs, std::span<const float> seam2RestLengths) const;
    void Build(std::span<const vec3> restPositions, std::span<const std::uint32_t> restTriangles,
               std::span<const float> grainAngles, std::span<const std::uint32_t> seam1Pairs,
               std::span<const float> seam1RestLengths, std::span<const std::uint32_t> seam2Pairs,
               std::span<const float> seam2RestLengths);
    void BuildHinge(std::uint32_t hinge, std::span<const vec3> rest, std::span<const std::uint32_t> restTriangles,
                    std::span<const float> grainAngles);
    // The local edge k (corners k and k + 1) of the triangle joining u and
    // v, or -1.
    std::int32_t FindLocalEdge(std::uint32_t triangle, std::uint32_t u, std::uint32_t v) const;
    template <class Setter>
    void SetTriangleValues(std::span<const std::uint32_t> triangles, Setter&& set);

    // The vertices UpdateConstraintTargets places.
    std::size_t SeededVertexCount() const;
    // The vertex's part of UpdateConstraintTargets: its place on its target
    // and its start of the solve.
    void SeedVertexSolution(std::size_t vertex, float dt);
    // Whether ComputeForces has the arrays it writes.
    bool HasForceArrays() const;
    // The vertex's part of ComputeForces: its external forces into the
    // right-hand side and its mass block.
    void ComputeVertexForce(std::size_t vertex, const vec3& gravity, float dt);
    // Pressure pushes every corner with the whole triangle's force.
    void AddPressureForces();

    bool IsExcluded(std::uint32_t vertex) const { return (m_ConstraintKinds[vertex] & kExcludedBit) != 0; }
    // Removes the component along the constraint direction of a sliding
    // vertex.
    vec3 Filter(std::uint32_t vertex, const vec3& u) const
    {
        if (m_ConstraintKinds[vertex] != kSliding)
            return u;
        const vec3& c = m_ConstraintDirections[vertex];
        return u - Dot(u, c) * c;
    }
    // Where a share of the triangles and hinges adds its stiffness block for
    // a mesh-edge spring: share 0 into the spring's own, which holds zero or
    // its elastic block then, the others into their buffers, which are added
    // after it in share order.
    mat3& ShareBlock(std::size_t share, std::uint32_t spring);
    // The damping of the previous motion for one damping term c u uᵀ of the
    // spring (a, b), added to the share's forces where the term is made: the
    // damping blocks need not be kept until all terms are summed.
    void DampPreviousMotion(std::vector<vec3>& forces, std::uint32_t a, std::uint32_t b, const vec3& unit,
                            float coefficient) const;
    // What every term a triangle or hinge adds to one of its mesh-edge
    // springs reads: the block its share adds to, the spring's ends and
    // their previous relative motion. A triangle adds four terms to each of
    // its springs, and stores into the forces and blocks keep the compiler
    // from reusing any of this across terms, so it is looked up once.
    struct SpringTerms {
        mat3* m_Block = nullptr;
        std::uint32_t m_VertexA = 0;
        std::uint32_t m_VertexB = 0;
        vec3 m_PreviousMotion;
    };
    // m_Block stays null for a spring that is not a mesh-edge one.
    SpringTerms ShareSpringTerms(std::size_t share, std::uint32_t spring);
    vec3 PreviousMotion(std::uint32_t a, std::uint32_t b) const;
    static void DampMotion(std::vector<vec3>& forces, std::uint32_t a, std::uint32_t b, const vec3& motion,
                           const vec3& unit, float coefficient);
    // The contiguous share [m_First, m_Last) of count elements that share
    // number share of shares takes.
    struct ElementShare {
        std::size_t m_First = 0;
        std::size_t m_Last = 0;
    };
    static ElementShare ElementShareOf(std::size_t share, std::size_t shares, std::size_t count);
    // The assembly scatters forces and blocks from its elements in a fixed
    // number of shares, each into buffers of its own that are added in share
    // order; so a drape does not depend on how many threads made it.
    static constexpr std::size_t kShares = 8;
    // Adds the share force buffers at the vertex (share 0 first) and clears
    // them there.
    vec3 CollectShareForces(std::size_t vertex);
    // q = b - A y into m_Q.
    void ComputeConstraintForces();
    // Zeroes the blocks of one share of the springs and gives the seams and
    // elastic springs among them their forces and blocks.
    void AssembleSpringForces(std::size_t share);
    // One share of the triangles or hinges, forces into the share's buffer.
    void AssembleTriangles(std::size_t share);
    void AssembleHinges(std::size_t share);
    // Adds the share buffers to the springs (share order) and clears them.
    void CollectShareBlocks(std::uint32_t slot);
    void AssemblePreconditioner();
    // The product rows of the solve, built when the system changed since.
    void EnsureProductRows();
    // Threads of a parallel pass: the caller's team size, at most the
    // thread count of the buffers.
    int TeamSize() const;
    void RefreshSweptBounds();
    void ApplyTriangleContacts();
    void ApplyVertexContacts();
    // Places a vertex that has a collider contact, or lets it go; the
    // normal of the triangle of a contact on a new collider frame reads its
    // corners' places through cornerPlace(corner). With deferNewFrames, a
    // vertex that takes a new frame is left unplaced, attached, and false
    // returned.
    template <class CornerPlace>
    bool PlaceInContact(std::size_t i, bool deferNewFrames, CornerPlace&& cornerPlace);
    template <class CornerPlace>
    void PlaceOnNewFrame(std::size_t i, CornerPlace&& cornerPlace);
    // The velocity and local offset of a vertex placed on its frame.
    void FinishFramePlace(std::size_t i, const vec3& tangent, const vec3& frameNormal, const vec3& binormal);
    // Per vertex, whether it or one of its triangles has a collider
    // contact this step, and whether its placing waits for the walk in
    // order.
    enum ContactMark : std::uint8_t { kUntouched = 0, kTouched = 1, kDeferred = 2 };
    std::vector<std::uint8_t> m_VertexInContact;
    // Where the team found the vertices it placed, for the normals of the
    // vertices placed after them in order.
    std::vector<vec3> m_PlacedFrom;
    // The cloth-on-cloth response rewinds a vertex towards its place at the
    // start of the step; where a moving body has since taken that place, it
    // would leave the vertex inside the body, where no later step finds it.
    // The vertices that response moved are tested against the colliders
    // again and put back on the surface they ended behind.
    void KeepMovedVerticesOutsideColliders();
    // The positions before the cloth-on-cloth response, to tell which
    // vertices it moved.
    std::vector<vec3> m_PositionsBeforeSelfResponse;
    // The cloth triangle's normal at fraction f of the step, turned to the
    // side of the collider vertex normal.
    vec3 OrientedTriangleNormal(std::uint32_t triangle, float f, const Mesh& collider, std::uint32_t colliderVertex) const;
    template <class CornerPlace>
    vec3 OrientedTriangleNormal(std::uint32_t triangle, float f, const Mesh& collider, std::uint32_t colliderVertex,
                                CornerPlace&& cornerPlace) const;

    std::vector<DeforTandrelTriangle> m_Triangles;
    std::vector<DeforTandrelVertex> m_Vertices;
    std::vector<DeforTandrelEdge> m_Edges;
    std::vector<BendingWing> m_Hinges;
    std::vector<DeforTandrelSpring> m_Springs;
    std::vector<std::int32_t> m_ConstraintKinds;
    std::vector<Mesh*> m_Colliders;
    std::vector<vec3> m_PreviousDisplacements;
    std::vector<vec3> m_PreviousVelocities;
    PerformanceTimer m_Timer;
    std::array<double, 5> m_PhaseTimes = {0.0, 0.0, 0.0, 0.0, 0.0};
    std::vector<float> m_Masses;
    std::vector<vec3> m_ConstraintDirections;
    std::vector<RecordList<std::uint32_t>> m_VertexContactSprings;
    SubLayerMap m_SubLayers;
    std::int32_t m_ThreadSetCount = -1;
    CoreAvailability m_Cores;
    bool m_TeamFollowsLoad = false;
    std::int32_t m_LastTeam = 0;
    std::vector<vec3> m_RightHandSide;
    std::vector<float> m_WeightedMasses;
    ContactSpringArray m_ContactSprings;
    // The per-step stiffness blocks of the implicit system, by columns,
    // apart from the springs: the tip links carry none unless one is
    // elastic, and the rows of the product read the blocks where they lie.
    // Those of the mesh-edge springs, then of the other springs from the
    // first stiff one; those of the contact springs, numbered on after them.
    // The contact blocks grow with the contact springs and, like them, into
    // fresh storage while empty. No damping block is kept: each damping term
    // acts on the previous motion where it is made.
    std::vector<mat3> m_StiffnessBlocks;
    std::vector<mat3, NoFillAllocator<mat3>> m_ContactBlocks;
    const mat3& BlockAt(std::uint32_t block) const
    {
        const std::size_t springBlocks = m_StiffnessBlocks.size();
        return block < springBlocks ? m_StiffnessBlocks[block] : m_ContactBlocks[block - springBlocks];
    }
    // The first spring after the mesh edges that carries blocks.
    std::size_t FirstStiffOtherSpring() const;
    // Where the contact springs' stiffness blocks begin.
    std::size_t ContactBlockBase() const;
    // The block of a spring (contact springs numbered on after the springs),
    // kNoSpring for a tip link that carries none.
    std::uint32_t BlockOf(std::size_t spring) const;
    // Sizes the blocks for the springs and contact springs there are, after
    // the tip links' part changed.
    void LayOutSpringBlocks();
    // Room for the blocks of as many contact springs as their array has
    // room for, so that they grow together.
    void MatchContactBlockRoom();
    std::vector<mat3> m_MassBlocks;
    std::vector<mat3> m_Preconditioner;
    std::vector<vec3> m_Z;
    std::vector<vec3> m_P;
    // The search direction of every other iteration: an iteration makes
    // its direction from the last one's while it multiplies it.
    std::vector<vec3> m_NextP;
    std::vector<vec3> m_Q;
    std::vector<vec3> m_R;
    std::vector<vec3> m_Solution;
    // Per share; kept zero between the phases that use them.
    std::vector<std::vector<vec3>> m_ShareForces;
    // Only the triangles and hinges scatter blocks, and they reach mesh-edge
    // springs alone. A spring that one share reaches takes its block in
    // place, in the order of that share, as it would from a buffer of its
    // own; so does a spring of share 0 that is elastic. The others, where
    // shares meet (neighbouring elements share springs) or elastic, have a
    // slot in a buffer per share after the first, added after share 0 in
    // share order. Per mesh-edge spring its slot (kNoSpring: none); the
    // spring of each slot; per share after the first its buffer, kept zero
    // between assemblies; the elastic springs the slots were made for.
    std::vector<std::uint32_t> m_SharedSlots;
    std::vector<std::uint32_t> m_SharedSprings;
    std::vector<std::vector<mat3>> m_ShareBlocks;
    std::vector<std::uint32_t> m_SlottedElasticSprings;
    // Whether a tip link is elastic, and whether the elastic mesh-edge
    // springs differ from those the slots were made for.
    struct ElasticSprings {
        bool m_TipLink = false;
        bool m_SlotsStale = false;
    };
    ElasticSprings ScanElasticSprings() const;
    // Which springs carry blocks this step, with the share slots of the
    // elastic ones: what the spring, triangle and hinge shares write into.
    void LayOutElasticBlocks();
    // Whether the spring, triangle and hinge terms of the underway step
    // were made beside the velocity filter's walk.
    bool m_ElasticTermsMade = false;
    // The conjugate gradient works on chunks of vertices. Their partial sums
    // (two halves, used in turn) are added in chunk order, so the sums do
    // not depend on which thread took a chunk. Two sets of cursors per
    // thread, used by turns of the solve's passes.
    static constexpr std::size_t kSolveChunk = 128;
    std::vector<double> m_ChunkSums;
    std::unique_ptr<ChunkCursor[]> m_ChunkCursors;

    std::uint32_t m_SimulatedCount = 0;
    std::uint32_t m_ClothTriangleCount = 0;
    std::uint32_t m_MeshEdgeSpringCount = 0;
    // The spring of every interactive-mesh edge, kNoSpring when it has none.
    std::vector<std::uint32_t> m_EdgeSprings;
    // Per vertex, the stiff springs that are not mesh edges (tip links that
    // carry stiffness, seams, elastic and contact springs), in spring order:
    // where each vertex's ends begin (one more entry than vertices) and the
    // ends, each the spring's stiffness block and the other end.
    struct SpringEnd {
        std::uint32_t m_Spring = 0;
        std::uint32_t m_Other = 0;
    };
    std::vector<std::uint32_t> m_OtherSpringStarts;
    std::vector<SpringEnd> m_OtherSpringEnds;
    void BuildOtherSpringRows();
    // The preconditioner's assembly builds the rows above; they serve the
    // solve that follows unless a contact spring changed in between.
    bool m_OtherSpringRowsFresh = false;
    // The rows of the spring part of the system for the solve, rebuilt
    // before each: per simulated vertex its mesh-edge springs as the
    // stiffness block and the other end; its other springs follow in the
    // rows above. Every spring appears at both ends, so each thread gathers
    // the product of its own vertices, reading its rows in order and blocks
    // that lie side by side.
    std::vector<std::uint32_t> m_ProductStarts;
    std::vector<SpringEnd> m_ProductEntries;
    // visit(stiffness block, other end) for the simulated vertex's mesh-edge
    // springs, then its other springs.
    template <class Visit>
    void ForEachProductEntry(std::uint32_t vertex, Visit&& visit) const
    {
        const SpringEnd* entry = m_ProductEntries.data() + m_ProductStarts[vertex];
        for (const SpringEnd* last = m_ProductEntries.data() + m_ProductStarts[vertex + 1]; entry != last; ++entry)
            visit(m_StiffnessBlocks[entry->m_Spring], entry->m_Other);
        entry = m_OtherSpringEnds.data() + m_OtherSpringStarts[vertex];
        for (const SpringEnd* last = m_OtherSpringEnds.data() + m_OtherSpringStarts[vertex + 1]; entry != last; ++entry)
            visit(BlockAt(entry->m_Spring), entry->m_Other);
    }
    void BuildProductRows();
    bool m_ProductRowsCurrent = false;
    // Σ K (x_vertex − x_other) over the rows of a simulated vertex.
    vec3 GatherSpringProduct(std::uint32_t vertex, std::span<const vec3> x) const;

    // --- self-collision response ---
    // One element of a sub-layer side query.
    struct LayerQuery {
        // Its incident triangles (vertices and edges), whose sub-layer
        // patterns are its own.
        std::span<const std::uint32_t> m_Incident;
        // A triangle element: its own pattern is its only one; -1 otherwise.
        std::int32_t m_Triangle = -1;
        vec3 m_Normal;
        // A pattern counts only when one of the incident triangles has it.
        bool m_NeedsIncidence = true;
        // The query says nothing for normals at a steep angle.
        bool m_AngleTest = true;
    };
    enum SideVerdict { kUndecided, kRightSide, kWrongSide };

    LayerQuery VertexQuery(std::uint32_t vertex, bool needsIncidence, bool angleTest) const;
    LayerQuery EdgeQuery(std::uint32_t edge) const;
    LayerQuery TriangleQuery(std::uint32_t triangle) const;
    bool FindLayerSide(const LayerQuery& first, const LayerQuery& second, bool& firstUpper, vec3& direction) const;
    bool HasPatternTriangle(std::span<const std::uint32_t> incident, std::uint32_t pattern) const;
    float FirstTriangleFriction(std::span<const std::uint32_t> incident) const;
    // Layer numbers compare as unsigned values.
    static bool IsLowerLayer(std::int32_t first, std::int32_t second);
    // Which side a proximity pair lies on: by its sub-layer pair, else (when
    // the layers differ) by the normal of the first element when it is the
    // lower one or of the second when the first is higher.
    static SideVerdict JudgeSide(bool layerPair, bool firstUpper, const vec3& layerDirection, bool layersDiffer,
                                 bool firstLower, const vec3& firstNormal, const vec3& secondNormal, const vec3& n);
    static void Repulsion(SideVerdict verdict, bool side, const vec3& n, float thickness, float distance,
                          float stiffness, vec3& direction, float& magnitude);
    // Empties the contact springs and, unless a team empties them with
    // EmptyOwnedSpringLists before it makes the new springs, the vertex
    // lists that refer to them.
    void ClearContactSprings(bool lists = true);
    // Called by every member of the team: empties the spring lists of the
    // vertices whose contact springs the member makes, so that the lists
    // stay in its own cache.
    void EmptyOwnedSpringLists(int thread, int team);
    void ReleasePushedContacts();
    void RespondVertexTriangleCollisions();
    void RespondEdgeEdgeCollisions();
    // The post-step intersection relaxation of the step.
    void RelaxIntersections();
    // The crossing record a path names; null when the path names none.
    const TriangleEdgeIntersection* FindCrossing(const Intersection& crossing) const;
    // --- end self-collision response ---
    bool m_TipLinksCarryStiffness = false;
    // --- multilevel preconditioner ---
    Preconditioner m_PreconditionerKind = kMultilevel;
    MultilevelPreconditioner m_Multilevel;
    // The inverses of the finest level's sweep blocks.
    std::vector<mat3> m_SweepBlocks;
    // What the levels were built for: the simulated vertices and the
    // springs; other counts rebuild them.
    std::array<std::size_t, 3> m_MultilevelShape = {0, 0, 0};
    // Groups the cloth along the springs that join simulated vertices
    // (contact springs and tip links aside) when it changed.
    bool EnsureMultilevel();
    // What one pass of the conjugate gradient left: the first and the last
    // residual (the first negative when the system could not be solved from
    // the guess), its iterations, and whether the diagonal blocks alone
    // were found too slow after probe iterations (0: no probe).
    struct SolveResult {
        double m_First = -1.0;
        double m_FinalDelta = 0.0;
        std::int32_t m_Iterations = 0;
        bool m_SwitchToMultilevel = false;
    };
    // Where a pass of the conjugate gradient stands between the slices of a
    // step: what it was asked, and the scalars its iterations carry (the
    // vectors stay in m_R, m_P or m_NextP, m_Z and m_Solution).
    struct PassProgress {
        bool m_Multilevel = false;
        std::int32_t m_IterationCount = 0;
        float m_ResidualRatio = 0.0f;
        std::int32_t m_ByResidual = 0;
        std::int32_t m_Probe = 0;
        bool m_Begun = false;
        bool m_Ended = false;
        bool m_Solvable = false;
        double m_Start = 0.0;
        double m_Delta = 0.0;
        double m_ProbeDelta = 0.0;
        float m_Beta = 0.0f;
        std::int32_t m_Iterations = 0;
        bool m_SwitchToMultilevel = false;
        SolveStop m_Stop = SolveStop::kNone;
        // Iterations before the residual may stop the pass: ten for a
        // solve, fewer for the cycle that takes over from the probe.
        std::int32_t m_LeastIterations = kLeastResidualIterations;
    };
    // The passes a solve may make: the first, the first again on the
    // diagonal blocks when the cycle could not start, the cycle after a
    // probe that would not converge.
    enum class SolveStage { kNone, kFirstPass, kDiagonalPass, kCyclePass };
    struct SolveProgress {
        SolveStage m_Stage = SolveStage::kNone;
        bool m_Direct = false;
        PassProgress m_Pass;
        std::int32_t m_Iterations = 0;
        double m_Ratio = 0.0;
        SolveStop m_Stop = SolveStop::kNone;
    };
    SolveProgress m_Solve;
    // Sets the solve up; false when there is nothing to solve.
    bool BeginSolve(std::int32_t iterationCount, float residualRatio, std::int32_t byResidual);
    // Runs the solve's passes until the deadline has passed (an iteration
    // at least); true when it ended.
    bool ContinueSolve(StepClock::time_point deadline);
    // A pass up to the deadline; true when it ended.
    bool ContinuePass(PassProgress& pass, StepClock::time_point deadline);
    static PassProgress MakePass(bool multilevel, std::int32_t iterationCount, float residualRatio,
                                 std::int32_t byResidual, std::int32_t probe);
    static SolveResult PassResult(const PassProgress& pass);
    // Runs the current phase of the underway step; false when its time ran
    // out within it.
    bool RunStepPhase(StepClock::time_point deadline);
    StepPhase m_StepPhase = StepPhase::kNone;
    // How long each phase ran the last time it ran whole within one call,
    // by StepPhase; the solve's iterations are cut at the deadline instead.
    std::array<StepClock::duration, 7> m_LastPhaseDurations{};
    std::int32_t m_StepMode = kStepNormal;
    std::size_t m_StepVertexCount = 0;
    static constexpr std::int32_t kProbeIterations = 10;
    // A solve that stops by its residual makes at least this many
    // iterations.
    static constexpr std::int32_t kLeastResidualIterations = 10;
    // The iterations within which the diagonal blocks must promise to reach
    // a solve's residual ratio, or the cycle takes over: about where the
    // cycle's three times dearer iterations, a third as many, cost as much.
    static constexpr std::int32_t kResidualProbeBudget = 80;
    // The probe's rate is that of the first iterations, which CG makes
    // faster than the later ones: the diagonal blocks go on only when that
    // rate promises this fraction of the ratio within the budget.
    static constexpr double kResidualProbeMargin = 0.01;
    static constexpr double kHandOverRatio = 1e-6;
    // Layers touch in many places with a contact spring per this many
    // vertices.
    static constexpr std::size_t kLayeredContacts = 20;
    // Called by every member of the solve's team: the first level's blocks,
    // the filtered system grouped, then the levels below.
    void AssembleMultilevel(int thread, int team, TeamBarrier& barrier);
    // --- end multilevel preconditioner ---
    std::int32_t m_LastIterationCount = 0;
    double m_LastResidualRatio = 0.0;
    SolveStop m_LastSolveStop = SolveStop::kNone;

    // --- parallel avoidance ---
    // force(vertex, f) adds the repulsion force of every active proximity
    // record of the vertices and edges that vertices(body) and edges(body)
    // hand to body in order, each record noting which way it pushes.
    // Records belong to one element each, so threads with disjoint elements
    // write disjoint records.
    template <class VertexWalk, class EdgeWalk, class Force>
    void ApplyAvoidanceForces(VertexWalk&& vertices, EdgeWalk&& edges, Force&& force);
    // One share of the avoidance forces, into the share's force buffer, on
    // a member of a team of the given size.
    void GatherAvoidanceForces(std::size_t share, int team);
    // Called by every member of the team: lists, in index order, the
    // vertices and the edges that have proximity records, so that the walks
    // of the contact springs visit only those.
    void ListProximityElements(int thread, int team);
    // A proximity record of a vertex or an edge: the element, and the
    // record's place in the element's list.
    struct RecordRef {
        std::uint32_t m_Element = 0;
        std::uint32_t m_Record = 0;
    };
    // The records with pulls of a step, handed from the thread that walked
    // them to each thread that owns one of their springs: per kind (vertex
    // records, edge records), walking thread and owning thread. They keep
    // their storage from step to step and draw from the record pool, which
    // takes back what a list outgrew.
    std::vector<RecordList<RecordRef>> m_AvoidanceRecords;
    // pull(a, b, weight, direction, restLength, friction) for each contact
    // spring pull of one active proximity record for which owned(a, b)
    // holds. The element has incident triangles.
    template <class Owned, class Pull>
    void VertexRecordPulls(std::uint32_t vertex, const VertexTriangleProximity& record, Owned&& owned,
                           Pull&& pull) const;
    template <class Owned, class Pull>
    void EdgeRecordPulls(std::uint32_t edge, const EdgeEdgeProximity& record, Owned&& owned, Pull&& pull) const;
    // Called by every member of the team (or alone with team 1), after the
    // contact springs were cleared: the contact springs of the proximity
    // records whose forces were applied. Every spring block sums its pulls
    // in the order of the serial walk, and the springs lie by their lower
    // vertex, so neither depends on the team.
    void AddAvoidanceSprings(int thread, int team);
    // The buffer of m_AvoidanceRecords for a kind, walking and owning
    // thread.
    RecordList<RecordRef>& RecordBuffer(int kind, std::size_t walker, std::size_t owner);
    // Where each thread's contact springs begin, and the end.
    std::vector<std::size_t> m_ContactSpringStarts;
    // Per thread, a row of the first vertex each member of the team owns
    // the contact springs of, and the vertex count after the last.
    std::vector<std::size_t> m_ContactOwnerStarts;
    // The vertices and edges with proximity records, and per thread where
    // its part of each list begins (and the ends).
    std::vector<std::uint32_t> m_ProximityVertices;
    std::vector<std::uint32_t> m_ProximityEdges;
    // For the proximity velocity filter: the friction of each triangle and
    // of each vertex's first incident and each edge's first adjacent
    // triangle (0 without one).
    std::vector<float> m_TriangleFrictions;
    std::vector<float> m_VertexFrictions;
    std::vector<float> m_EdgeFrictions;
    // For the same walk: the ends of each edge, or kUnfilteredEdge for an
    // edge without adjacent triangles. The edge records are large and were
    // last written on other cores; the walk would wait on one for every
    // partner edge it meets.
    static constexpr std::array<std::uint32_t, 2> kUnfilteredEdge = {UINT32_MAX, UINT32_MAX};
    std::vector<std::array<std::uint32_t, 2>> m_FilterEdgeEnds;
    std::vector<std::array<std::size_t, 2>> m_ProximityListStarts;
    // The team that listed the current proximity records, or 0 when the
    // records changed since.
    std::size_t m_ProximityListTeam = 0;
    // The contact spring array grows by this many springs at a time.
    static constexpr std::size_t kContactSpringStep = 5000;
    // The room a cloth that makes contact springs gets for them, per vertex
    // and per edge.
    static constexpr std::size_t kContactSpringsPerElement = 2;
    // The lower vertex of every 64th part of the last step's contact
    // springs, which lie by lower vertex: contact stays where it was from
    // one step to the next, so these split the next step's springs among
    // the team in even shares. Without springs the split is by vertex.
    static constexpr std::size_t kContactSpreadParts = 64;
    std::array<std::uint32_t, kContactSpreadParts> m_ContactSpread{};
    bool m_ContactSpreadKnown = false;
    // Where the contact springs of owner k of a team begin: the vertex the
    // spread gives, within the n vertices.
    std::size_t ContactOwnerStart(std::size_t owner, std::size_t members, std::size_t n) const;

    // --- old garment files ---
public:
    // Reads the solver block of a garment file older than version 200 (text
    // below version 50, binary from it): the interactive mesh, constraint
    // kinds and the triangle, hinge and spring records. Contacts are not
    // restored; fixed vertices stay fixed. The work arrays are not made:
    // AllocateAccumulators must run before such a cloth is stepped. False,
    // with the cloth left empty and a line on stderr, when the block is cut
    // short, a count exceeds what the bytes left can hold or an index names
    // nothing.
    bool Load(BinaryReader& reader, std::uint32_t version, std::span<Mesh* const> colliders,
              const DeforTandrelProperties& properties);

private:
    bool ReadOldRecords(BinaryReader& reader, std::uint32_t version);
    // The mesh-edge springs of a loaded block: the leading springs of the
    // mesh-edge type, each the spring of the edge joining its ends.
    void RebuildEdgeSprings();
    bool HasConsistentOldRecords() const;
    // --- end old garment files ---
};

}  // namespace Tandrel
