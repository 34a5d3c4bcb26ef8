/*
 * Carries a pattern piece's physical values to the solver mesh of its cloth and tracks which of
 * its mesh vertices count as one. The physical setters go through PushToSolver, which gets the
 * solver from FindSolverTarget, turns the piece's triangles into solver triangles and hands both
 * to a small lambda. When no solver can be reached nothing is sent, so ApplyToClothController
 * exists to send the stored values again. The triangle queries further down compare
 * representatives from GetMergedVertex, which are only as current as the merges made through
 * MergeVertices.
 */
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>
#include <span>

namespace Tandrel {

// ---- Reaching the solver -------------------------------------------------------------

void Pattern::TakeFabricPhysicalValues()
{
    // A piece that is still being gathered into a cloth, and does not name
    // it yet, gets its fabric's values when that cloth is built.
    if (m_pClothController != nullptr)
        ApplyFabricPhysicalProperties(nullptr);
}

// Returns the solver only when the whole chain is there: a cloth, an active or frozen piece, a
// mesh of the right type with positions, and a pattern list that has its solver maps and contains
// this piece. Null means there is nothing to update and is not an error. position is written only
// on success.
DeforTandrel* Pattern::FindSolverTarget(GarmentCloth* controller, int32_t& position) const
{
    // Without a controller passed in, the piece must already be part of a cloth. While the cloth
    // is being built, the passed controller stands in for that membership.
    if (controller == nullptr && !IsInClothController())
        return nullptr;
    // A controller handed in is the one building this piece's cloth.
    GarmentCloth* cloth = m_pClothController != nullptr ? m_pClothController : controller;
    if (cloth == nullptr || !(m_Active || m_Frozen))
        return nullptr;
    auto* solver = dynamic_cast<DeforTandrel*>(cloth->GetSolverMesh());
    const PatternList& patterns = cloth->GetPatterns();
    if (solver == nullptr || solver->GetPositions().empty() || !patterns.HasSolverMaps())
        return nullptr;
    const auto it = std::find(patterns.begin(), patterns.end(), this);
    if (it == patterns.end())
        return nullptr;
    // The piece's place in this cloth's list is half of each solver key; the local triangle number
    // is the other half.
    position = static_cast<int32_t>(it - patterns.begin());
    return solver;
}

// Translates local triangle numbers into solver ones. A negative index means the solver has no
// such triangle, so the result can be shorter than m_TriangleCount and its places do not match
// local numbers: 4 triangles mapping to 7, -1, 8 and 9 give 7, 8, 9.
std::vector<uint32_t> Pattern::CollectSolverTriangles(const GarmentCloth& controller, int32_t position) const
{
    const PatternList& patterns = const_cast<GarmentCloth&>(controller).GetPatterns();
    std::vector<uint32_t> triangles;
    triangles.reserve(m_TriangleCount);
    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        const int32_t s = patterns.GetSolverTriangleIndex(
            PatternList::MakeSolverKey(t, static_cast<uint32_t>(position)));
        if (s >= 0)
            triangles.push_back(static_cast<uint32_t>(s));
    }
    return triangles;
}

// The single way from a value to the solver's triangles. It is all or nothing: one index outside
// the solver's range drops the whole push. The span views a local vector, so push must not keep it
// after the call.
template <class Push>
void Pattern::PushToSolver(GarmentCloth* controller, Push&& push)
{
    int32_t position = -1;
    DeforTandrel* solver = FindSolverTarget(controller, position);
    if (solver == nullptr)
        return;
    // Has to repeat the choice made in FindSolverTarget, own controller first, because position is
    // only valid in that cloth's pattern list.
    GarmentCloth* cloth = m_pClothController != nullptr ? m_pClothController : controller;
    const std::vector<uint32_t> triangles = CollectSolverTriangles(*cloth, position);
    // The solver checks nothing: only triangles it has may be listed.
    const auto count = static_cast<uint32_t>(solver->GetSolverTriangles().size());
    // With 100 solver triangles, index 99 passes and index 100 stops the push.
    if (std::any_of(triangles.begin(), triangles.end(), [count](uint32_t s) { return s >= count; })) {
        std::fprintf(stderr, "Pattern values not sent: the solver cloth does not match the pattern list.\n");
        return;
    }
    push(*solver, std::span<const uint32_t>(triangles));
}

// Like the other single-value Apply methods, this sends the value without storing it in the piece.
// The next ApplyFabricPhysicalProperties that reaches the solver replaces it with the fabric's
// density.
void Pattern::ApplyDensity(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetDensity(t, value); });
}

void Pattern::ApplyStretchWeft(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetStretchWeft(t, value); });
}

void Pattern::ApplyStretchWarp(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetStretchWarp(t, value); });
}

void Pattern::ApplyShear(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetShear(t, value); });
}

void Pattern::ApplyBendingWeft(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetBendingWeft(t, value); });
}

void Pattern::ApplyBendingWarp(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetBendingWarp(t, value); });
}

void Pattern::ApplyBucklingRatio(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetBucklingRatio(t, value); });
}

void Pattern::ApplyInternalDamping(float value, GarmentCloth* controller)
{
    PushToSolver(controller,
                 [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetInternalDamping(t, value); });
}

void Pattern::ApplyFriction(float value, GarmentCloth* controller)
{
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetFriction(t, value); });
}

void Pattern::ApplyBucklingStiffness(float value, GarmentCloth* controller)
{
    PushToSolver(controller,
                 [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetBucklingStiffness(t, value); });
}

// Stores before sending, as the other Set methods that take a controller do. The value then
// survives a push that finds no solver, and ApplyToClothController can deliver it later.
void Pattern::SetShrinkageWeft(float value, GarmentCloth* controller)
{
    m_ShrinkageWeft = value;
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetShrinkageWeft(t, value); });
}

void Pattern::SetShrinkageWarp(float value, GarmentCloth* controller)
{
    m_ShrinkageWarp = value;
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetShrinkageWarp(t, value); });
}

void Pattern::SetLayer(int32_t value, GarmentCloth* controller)
{
    m_Layer = value;
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetLayer(t, value); });
}

void Pattern::SetSimulationThickness(float value, GarmentCloth* controller)
{
    m_SimulationThickness = value;
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetThickness(t, value); });
}

void Pattern::SetPressure(float value, GarmentCloth* controller)
{
    m_Pressure = value;
    PushToSolver(controller, [value](DeforTandrel& s, std::span<const uint32_t> t) { s.SetPressure(t, value); });
}

// Reads the fabric at the time of the call, so a later change to the fabric needs another call. A
// piece without a fabric sends nothing and the solver keeps what it has.
void Pattern::ApplyFabricPhysicalProperties(GarmentCloth* controller)
{
    const Fabric* fabric = GetFabric();
    if (fabric == nullptr)
        return;
    ApplyDensity(fabric->m_Density, controller);
    ApplyStretchWeft(fabric->m_StretchWeft, controller);
    ApplyStretchWarp(fabric->m_StretchWarp, controller);
    ApplyShear(fabric->m_Shear, controller);
    // A strengthened piece uses one fixed bending value in both directions. Without this choice,
    // sending the fabric values again would undo SetStrengthened.
    ApplyBendingWeft(m_Strengthened ? kStrengthenedBending : fabric->m_BendingWeft, controller);
    ApplyBendingWarp(m_Strengthened ? kStrengthenedBending : fabric->m_BendingWarp, controller);
    ApplyBucklingRatio(fabric->m_BucklingRatio, controller);
    ApplyInternalDamping(fabric->m_InternalDamping, controller);
    ApplyFriction(fabric->m_Friction, controller);
    ApplyBucklingStiffness(fabric->m_BucklingStiffness, controller);
}

// Sends the whole stored state. Handing each member to its own setter stores the same value again;
// what matters is the push that follows. controller is the cloth being built, or null for a piece
// that already belongs to one.
void Pattern::ApplyToClothController(GarmentCloth* controller)
{
    ApplyFabricPhysicalProperties(controller);
    SetShrinkageWeft(m_ShrinkageWeft, controller);
    SetShrinkageWarp(m_ShrinkageWarp, controller);
    SetSimulationThickness(m_SimulationThickness, controller);
    SetLayer(m_Layer, controller);
    SetActive(m_Active);
    SetFrozen(m_Frozen);
    SetPressure(m_Pressure, controller);
}

// The cast limits the assignment to the PatternDynamicsProperties base, so the rest of the piece
// stays as it is. As null is passed on, the values reach a solver only if the piece is already in
// a cloth.
void Pattern::SetDynamicsProperties(const PatternDynamicsProperties& values)
{
    static_cast<PatternDynamicsProperties&>(*this) = values;
    ApplyToClothController(nullptr);
}

// Only the two bending values are sent. The flag and the draw option change even when no solver or
// fabric is found.
void Pattern::SetStrengthened(bool strengthened)
{
    m_Strengthened = strengthened;
    UpdateRenderDrawOption();
    if (strengthened) {
        ApplyBendingWeft(kStrengthenedBending);
        ApplyBendingWarp(kStrengthenedBending);
        return;
    }
    const Fabric* fabric = GetFabric();
    // Going back to normal bending needs the fabric's values. With no fabric the method ends here
    // and the solver's bending stays unchanged.
    if (!trAssert(fabric != nullptr, kPatternSource, __LINE__))
        return;
    ApplyBendingWeft(fabric->m_BendingWeft);
    ApplyBendingWarp(fabric->m_BendingWarp);
}

// Gives the solver triangles of this piece a new rest frame under the current grain angle. Frozen
// pieces are turned away here, although FindSolverTarget would accept them.
void Pattern::UpdateSolverGrainDirection()
{
    if (m_pClothController == nullptr || !m_Active || m_Frozen || !IsInClothController())
        return;
    int32_t position = -1;
    DeforTandrel* solver = FindSolverTarget(m_pClothController, position);
    if (solver == nullptr)
        return;
    const float angle = m_GrainLine.GetAngle() + GetWorldAngle();
    const PatternList& patterns = m_pClothController->GetPatterns();
    std::span<DeforTandrelTriangle> triangles = solver->GetSolverTriangles();
    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        const int32_t s = patterns.GetSolverTriangleIndex(PatternList::MakeSolverKey(t, static_cast<uint32_t>(position)));
        // Unlike in PushToSolver, an index out of range skips only its own triangle, because each
        // frame is written separately.
        if (s < 0 || static_cast<size_t>(s) >= triangles.size())
            continue;
        const uint32_t a = FlatCorner(t, 0);
        const uint32_t b = FlatCorner(t, 1);
        const uint32_t c = FlatCorner(t, 2);
        if (a >= m_Positions.size() || b >= m_Positions.size() || c >= m_Positions.size())
            continue;
        // The rest shape is the flat piece, so z is 0 and the draped positions play no part.
        const auto flat = [this](uint32_t v) { return vec3(m_Positions[v].x, m_Positions[v].y, 0.0f); };
        triangles[static_cast<size_t>(s)].SetRestFrame(flat(a), flat(b), flat(c), angle);
    }
}

void Pattern::SetVisualThickness(float mm)
{
    m_VisualThickness = mm;
    // A piece of the cloth is bound to the global controller.
    if (m_pClothController != nullptr)
        m_pClothController->UpdateRenderThickness();
}

// ---- Merged and linked vertices ---------------------------------------------------------------

uint32_t Pattern::GetMergedVertex(uint32_t vertex) const
{
    // A vertex past the end of the table was never merged, so the table may be empty or shorter
    // than the mesh.
    if (vertex >= m_MergedVertices.size())
        return vertex;
    const std::set<uint32_t>& group = m_MergedVertices[vertex];
    // The number of entries tells the roles apart: none for an unmerged vertex, one for a vertex
    // that follows a representative, two or more for the representative itself. After 2 and 5
    // merge, entry 5 holds {2} and entry 2 holds {2, 5}, so both answer 2.
    if (group.size() != 1)
        return vertex;
    const uint32_t e = *group.begin();
    return e < vertex ? e : vertex;
}

// Joins two whole groups under the smaller representative and points each member straight at it,
// so GetMergedVertex needs one step. With 2 and 5 already merged, merging 5 and 9 compares 2 with
// 9, makes entry 2 {2, 5, 9} and entry 9 {2}.
void Pattern::MergeVertices(uint32_t a, uint32_t b)
{
    const uint32_t ra = GetMergedVertex(a);
    const uint32_t rb = GetMergedVertex(b);
    if (ra == rb)
        return;
    const uint32_t lo = std::min(ra, rb);
    const uint32_t hi = std::max(ra, rb);
    const size_t count = std::max<size_t>(GetMeshVertexCount(), static_cast<size_t>(hi) + 1);
    // Growing must come before the reference to the lower group is taken, since a resize can move
    // the sets.
    if (m_MergedVertices.size() < count)
        m_MergedVertices.resize(count);
    std::set<uint32_t>& group = m_MergedVertices[lo];
    const std::set<uint32_t> moved = m_MergedVertices[hi];
    group.insert(moved.begin(), moved.end());
    group.insert(hi);
    group.insert(lo);
    for (const uint32_t e : group) {
        // lo keeps the full set. Overwriting it would also change the set this loop is walking.
        if (e != lo)
            m_MergedVertices[e] = {lo};
    }
}

// Uses the single-entry rule of GetMergedVertex for vertices named by piece and number. The table
// is indexed by the number alone, so pair has to name a vertex of this piece.
Pattern::LinkedVertex Pattern::GetLinkedRepresentative(const LinkedVertex& pair) const
{
    const int32_t v = pair.second;
    if (v < 0 || static_cast<size_t>(v) >= m_LinkedVertices.size())
        return pair;
    const std::set<LinkedVertex>& links = m_LinkedVertices[static_cast<size_t>(v)];
    if (links.size() != 1)
        return pair;
    const LinkedVertex& other = *links.begin();
    return other < pair ? other : pair;
}

// Judges by numbering, not by shape: corners 4, 5 and 2 collapse once 5 is merged into 2, whatever
// the flat area.
bool Pattern::IsTriangleDegenerate(uint32_t triangle) const
{
    const uint32_t r0 = GetMergedVertex(Corner(triangle, 0));
    const uint32_t r1 = GetMergedVertex(Corner(triangle, 1));
    const uint32_t r2 = GetMergedVertex(Corner(triangle, 2));
    return r0 == r1 || r1 == r2 || r0 == r2;
}

// Comparing representatives makes triangles on both sides of a merged seam neighbours. Corners 2,
// 5, 9 and 9, 5, 11 give a = 5 and b = 9, in the order of t1. a may have been written even when
// the answer is false.
bool Pattern::FindSharedEdge(uint32_t t1, uint32_t t2, uint32_t& a, uint32_t& b) const
{
    int found = 0;
    for (int i = 0; i < 3 && found < 2; ++i) {
        const uint32_t ri = GetMergedVertex(Corner(t1, i));
        for (int j = 0; j < 3 && found < 2; ++j) {
            if (ri != GetMergedVertex(Corner(t2, j)))
                continue;
            (found == 0 ? a : b) = ri;
            ++found;
        }
    }
    return trAssert(found == 2, kPatternSource, __LINE__);
}

// a and b must already be representatives, as FindSharedEdge returns them, because only the
// triangle's corners are mapped here. An edge that is not in the triangle asserts and gives 0,
// which can also be a real vertex.
uint32_t Pattern::GetThirdVertex(uint32_t triangle, uint32_t a, uint32_t b) const
{
    const uint32_t r[3] = {GetMergedVertex(Corner(triangle, 0)), GetMergedVertex(Corner(triangle, 1)),
                           GetMergedVertex(Corner(triangle, 2))};
    const auto is = [a, b](uint32_t x, uint32_t y) { return (a == x && b == y) || (a == y && b == x); };
    if (is(r[0], r[1]))
        return r[2];
    if (is(r[1], r[2]))
        return r[0];
    if (is(r[0], r[2]))
        return r[1];
    trAssert(false, kPatternSource, __LINE__);
    return 0;
}

// Follows the triangle's corner order and wraps at the end: corners 2, 5, 9 give 9 after 5 and 2
// after 9. vertex may be a raw number. If it is no corner, the first corner's representative comes
// back without an assert.
uint32_t Pattern::GetNextVertex(uint32_t triangle, uint32_t vertex) const
{
    const uint32_t target = GetMergedVertex(vertex);
    for (int i = 0; i < 3; ++i) {
        if (GetMergedVertex(Corner(triangle, i)) == target)
            return GetMergedVertex(Corner(triangle, (i + 1) % 3));
    }
    return GetMergedVertex(Corner(triangle, 0));
}

// Files triangles under raw vertex numbers, so merged vertices keep separate lists.
void Pattern::BuildVertexTriangles()
{
    const uint32_t count = GetMeshVertexCount();
    m_VertexTriangles.assign(count, {});
    // The smaller count keeps the loop inside the index array if the two disagree; 10 indices hold
    // 3 whole triangles.
    const uint32_t triangles = std::min<uint32_t>(m_TriangleCount, static_cast<uint32_t>(GetTriangleIndices().size() / 3));
    for (uint32_t t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = Corner(t, k);
            if (v < count)
                m_VertexTriangles[v].push_back(t);
        }
    }
}

// Without mesh vertices the flags stay untouched. Otherwise UpdatePinnedVertices comes last, after
// the flags are cleared.
void Pattern::ResetVertexFlags(bool alsoTemporary)
{
    const uint32_t count = GetMeshVertexCount();
    if (count == 0)
        return;
    if (alsoTemporary)
        m_TemporarilyFixedVertices.assign(count, 0);
    m_VertexFlags.assign(count, 0);
    UpdatePinnedVertices();
}

}  // namespace Tandrel
