#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/ImplicitStepTerms.h"
#include "Cloth/Solver/StepShares.h"
#include "Cloth/Solver/TeamBarrier.h"
#include "Cloth/Solver/TeamSizeScope.h"
#include "Math/Angles.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <omp.h>
#include <span>
#include <utility>

namespace Tandrel {

namespace {

// The single-precision 3/4 the implicit system uses.
constexpr float kThreeQuarters = 0.75f;
// A contact whose collider surface turned by more than about ten degrees
// within the step: its start-of-step plane no longer follows the surface.
constexpr float kTurnedContactCosine = 0.985f;
constexpr float kMinimumSpringLength = 0.000001f;
constexpr float kMinimumTriangleArea = 0.000001f;
constexpr float kMinimumStretch = 0.000001f;
constexpr float kSeamStretchLimit = 20.0f;
constexpr float kSeamStiffnessFactor = 2.5f;
constexpr float kWrongSideSeamStretch = 0.3f;
// Threads that run out of work wait a millisecond for the next pass, then
// sleep. The cores are shared with the rest of the desktop, and a thread
// that spins for a peer the system has descheduled burns the very core that
// peer waits for, so no thread spins long; but the passes of a step follow
// one another within a millisecond, and a team that slept between them
// pays a wake-up at each. A cloth left alone after its step uses no core.
void UsePassiveWaiting()
{
#ifdef KMP_VERSION_MAJOR
    kmp_set_blocktime(1);
#endif
}

// The velocity at the end of a step that changed a position by change,
// after a step that changed it by previousChange.
vec3 EndOfStepVelocity(const vec3& change, const vec3& previousChange, float dt)
{
    return (1.5f * change - 0.5f * previousChange) / dt;
}

// target += s a aᵀ
void AddDiagonal(mat3& target, float s)
{
    target.m[0] += s;
    target.m[4] += s;
    target.m[8] += s;
}


}  // namespace

std::size_t DeforTandrel::FirstStiffOtherSpring() const
{
    return std::min<std::size_t>(m_Springs.size(),
                                 m_MeshEdgeSpringCount + (m_TipLinksCarryStiffness ? 0 : m_Hinges.size()));
}

std::size_t DeforTandrel::ContactBlockBase() const
{
    const std::size_t springCount = m_Springs.size();
    return std::min<std::size_t>(m_MeshEdgeSpringCount, springCount) + (springCount - FirstStiffOtherSpring());
}

std::uint32_t DeforTandrel::BlockOf(std::size_t spring) const
{
    const std::size_t springCount = m_Springs.size();
    const std::size_t edgeSprings = std::min<std::size_t>(m_MeshEdgeSpringCount, springCount);
    if (spring < edgeSprings)
        return static_cast<std::uint32_t>(spring);
    if (spring >= springCount)
        return static_cast<std::uint32_t>(ContactBlockBase() + (spring - springCount));
    const std::size_t first = FirstStiffOtherSpring();
    return spring < first ? kNoSpring : static_cast<std::uint32_t>(edgeSprings + (spring - first));
}

mat3 DeforTandrel::GetStiffnessBlock(std::size_t spring) const
{
    const std::uint32_t block = BlockOf(spring);
    return block < m_StiffnessBlocks.size() + m_ContactBlocks.size() ? BlockAt(block) : mat3::Zero();
}

void DeforTandrel::LayOutSpringBlocks()
{
    const std::size_t base = ContactBlockBase();
    m_StiffnessBlocks.resize(base, mat3::Zero());
    MatchContactBlockRoom();
    m_ContactBlocks.resize(m_ContactSprings.size(), mat3::Zero());
}

void DeforTandrel::MatchContactBlockRoom()
{
    const std::size_t room = m_ContactSprings.capacity();
    if (m_ContactBlocks.capacity() >= room)
        return;
    if (m_ContactBlocks.empty())
        m_ContactBlocks = {};
    m_ContactBlocks.reserve(room);
}

int DeforTandrel::TeamSize() const
{
    return std::clamp(omp_get_max_threads(), 1, std::max(m_ThreadSetCount, 1));
}

DeforTandrel::ElementShare DeforTandrel::ElementShareOf(std::size_t share, std::size_t shares, std::size_t count)
{
    const Share range = ThreadShare(static_cast<int>(share), static_cast<int>(shares), 0, count);
    return {range.first, range.last};
}

mat3& DeforTandrel::ShareBlock(std::size_t share, std::uint32_t spring)
{
    const std::uint32_t slot = m_SharedSlots[spring];
    if (share == 0 || slot == kNoSpring)
        return m_StiffnessBlocks[spring];
    // The slots cover what the shares reached when they were made; the
    // springs of the triangles and hinges do not change after set-up.
    assert(slot < m_ShareBlocks[share - 1].size());
    return m_ShareBlocks[share - 1][slot];
}

void DeforTandrel::CollectShareBlocks(std::uint32_t slot)
{
    mat3& stiffness = m_StiffnessBlocks[m_SharedSprings[slot]];
    for (std::vector<mat3>& buffer : m_ShareBlocks) {
        AddMatrix(stiffness, buffer[slot]);
        buffer[slot] = mat3::Zero();
    }
}

void DeforTandrel::DampPreviousMotion(std::vector<vec3>& forces, std::uint32_t a, std::uint32_t b, const vec3& unit,
                                      float coefficient) const
{
    DampMotion(forces, a, b, PreviousMotion(a, b), unit, coefficient);
}

vec3 DeforTandrel::PreviousMotion(std::uint32_t a, std::uint32_t b) const
{
    // Δ = (d_prev_a − d_prev_b) × (−1 / (2 dt)).
    return (m_PreviousDisplacements[a] - m_PreviousDisplacements[b]) * (-1.0f / (2.0f * m_TimeStep));
}

void DeforTandrel::DampMotion(std::vector<vec3>& forces, std::uint32_t a, std::uint32_t b, const vec3& motion,
                              const vec3& unit, float coefficient)
{
    // D Δ for D = c u uᵀ.
    const vec3 force = (coefficient * Dot(unit, motion)) * unit;
    forces[a] -= force;
    forces[b] += force;
}

DeforTandrel::SpringTerms DeforTandrel::ShareSpringTerms(std::size_t share, std::uint32_t spring)
{
    if (spring >= m_MeshEdgeSpringCount)
        return {};
    const DeforTandrelSpring& ends = m_Springs[spring];
    return {&ShareBlock(share, spring), ends.m_VertexA, ends.m_VertexB, PreviousMotion(ends.m_VertexA, ends.m_VertexB)};
}

DeforTandrel::ElasticSprings DeforTandrel::ScanElasticSprings() const
{
    // The slots list the elastic mesh-edge springs in increasing order
    // exactly when each entry is an elastic mesh-edge spring above the one
    // before and there are as many entries as such springs. Asked on every
    // step, of the whole spring array: the team shares out one pass over it.
    const std::int64_t count = static_cast<std::int64_t>(m_Springs.size());
    const std::int64_t edgeSprings =
        static_cast<std::int64_t>(std::min<std::size_t>(m_MeshEdgeSpringCount, m_Springs.size()));
    const std::span<const std::uint32_t> slotted = m_SlottedElasticSprings;
    const std::int64_t entries = static_cast<std::int64_t>(slotted.size());
    std::int64_t elastic = 0;
    bool tipLink = false;
    bool listed = true;
#pragma omp parallel num_threads(TeamSize())
    {
#pragma omp for schedule(static) reduction(+ : elastic) reduction(|| : tipLink) nowait
        for (std::int64_t s = 0; s < count; ++s) {
            const DeforTandrelSpring& spring = m_Springs[s];
            if (s < edgeSprings)
                elastic += spring.m_Elastic ? 1 : 0;
            tipLink = tipLink || (spring.m_Type == DeforTandrelSpring::kTipLink && spring.m_Elastic);
        }
#pragma omp for schedule(static) reduction(&& : listed) nowait
        for (std::int64_t k = 0; k < entries; ++k) {
            const std::int64_t s = slotted[k];
            listed = listed && s < edgeSprings && m_Springs[s].m_Elastic && (k == 0 || slotted[k - 1] < slotted[k]);
        }
    }
    return {tipLink, !(listed && elastic == entries)};
}

vec3 DeforTandrel::CollectShareForces(std::size_t vertex)
{
    vec3 sum;
    for (std::vector<vec3>& buffer : m_ShareForces) {
        sum += buffer[vertex];
        buffer[vertex] = vec3();
    }
    return sum;
}

void DeforTandrel::BuildOtherSpringRows()
{
    const std::size_t n = GetMeshVertexCount();
    const std::size_t springCount = m_Springs.size();
    const std::size_t first = FirstStiffOtherSpring();
    // The other springs from the first stiff one, then the contact springs,
    // numbered on after the springs.
    const std::int64_t others = static_cast<std::int64_t>(springCount - first + m_ContactSprings.size());
    const auto springAt = [&](std::int64_t k, std::uint32_t& index) -> const DeforTandrelSpring& {
        const std::size_t s = first + static_cast<std::size_t>(k);
        index = static_cast<std::uint32_t>(s);
        return s < springCount ? m_Springs[s] : m_ContactSprings[s - springCount];
    };
    const auto joins = [n](const DeforTandrelSpring& spring) {
        return spring.m_VertexA != spring.m_VertexB && spring.m_VertexA < n && spring.m_VertexB < n;
    };
    // Room to spare, so that spreading contact does not reallocate at every
    // step: for both ends of every contact spring there is room for, made
    // as soon as that room is.
    const auto makeRoom = [&](std::size_t total) {
        const std::size_t room = 2 * (springCount - first + m_ContactSprings.capacity());
        if (total > m_OtherSpringEnds.capacity() || room > m_OtherSpringEnds.capacity())
            m_OtherSpringEnds.reserve(std::max(total + total / 4, room));
        m_OtherSpringEnds.resize(total);
    };
    m_OtherSpringStarts.resize(n + 1);
    if (others == 0) {
        // Every row is empty, as on a cloth without seams or contact: the
        // team need not meet at each step to count nothing.
        std::fill(m_OtherSpringStarts.begin(), m_OtherSpringStarts.end(), 0);
        makeRoom(0);
        return;
    }
    // Each row lists its springs in spring order on any team.
#pragma omp parallel num_threads(TeamSize())
    m_TeamCounts.Fill(
        static_cast<std::size_t>(others), n, m_OtherSpringStarts,
        [&](std::size_t k, auto&& add) {
            std::uint32_t index = 0;
            const DeforTandrelSpring& spring = springAt(static_cast<std::int64_t>(k), index);
            if (!joins(spring))
                return;
            add(spring.m_VertexA);
            add(spring.m_VertexB);
        },
        makeRoom,
        [&](std::size_t k, std::size_t vertex, std::uint32_t slot) {
            std::uint32_t index = 0;
            const DeforTandrelSpring& spring = springAt(static_cast<std::int64_t>(k), index);
            const std::uint32_t other = vertex == spring.m_VertexA ? spring.m_VertexB : spring.m_VertexA;
            m_OtherSpringEnds[slot] = {BlockOf(index), other};
        });
}

void DeforTandrel::EnsureProductRows()
{
    if (!m_ProductRowsCurrent)
        BuildProductRows();
}

void DeforTandrel::BuildProductRows()
{
    if (!m_OtherSpringRowsFresh)
        BuildOtherSpringRows();
    m_OtherSpringRowsFresh = false;
    m_ProductRowsCurrent = true;
    const std::size_t ns = std::min<std::size_t>(m_SimulatedCount, m_VertexRecords.size());
    const std::size_t edgeSprings = std::min<std::size_t>(m_MeshEdgeSpringCount, m_Springs.size());
    // The mesh-edge spring of an incident edge, kNoSpring when the edge has
    // none or its spring does not end at the vertex.
    const auto edgeSpring = [&](std::uint32_t vertex, std::uint32_t edge) {
        const std::uint32_t s = edge < m_EdgeSprings.size() ? m_EdgeSprings[edge] : kNoSpring;
        if (s >= edgeSprings)
            return kNoSpring;
        const DeforTandrelSpring& spring = m_Springs[s];
        return (spring.m_VertexA == vertex) != (spring.m_VertexB == vertex) ? s : kNoSpring;
    };
    const std::int64_t count = static_cast<std::int64_t>(ns);
    m_ProductStarts.assign(ns + 1, 0);
#pragma omp parallel num_threads(TeamSize())
    {
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            const std::uint32_t v = static_cast<std::uint32_t>(i);
            std::uint32_t entries = 0;
            for (const std::uint32_t e : m_VertexRecords[v].m_IncidentEdges)
                entries += edgeSpring(v, e) != kNoSpring ? 1 : 0;
            m_ProductStarts[v + 1] = entries;
        }
#pragma omp masked
        {
            for (std::size_t v = 0; v < ns; ++v)
                m_ProductStarts[v + 1] += m_ProductStarts[v];
            const std::size_t total = m_ProductStarts[ns];
            if (total > m_ProductEntries.capacity())
                m_ProductEntries.reserve(total + total / 8);
            m_ProductEntries.resize(total);
        }
#pragma omp barrier
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            const std::uint32_t v = static_cast<std::uint32_t>(i);
            SpringEnd* entry = m_ProductEntries.data() + m_ProductStarts[v];
            for (const std::uint32_t e : m_VertexRecords[v].m_IncidentEdges) {
                const std::uint32_t s = edgeSpring(v, e);
                if (s != kNoSpring) {
                    const DeforTandrelSpring& spring = m_Springs[s];
                    *entry++ = {s, spring.m_VertexA == v ? spring.m_VertexB : spring.m_VertexA};
                }
            }
        }
    }
}

vec3 DeforTandrel::GatherSpringProduct(std::uint32_t vertex, std::span<const vec3> x) const
{
    // A spring adds K (x_a − x_b) at a and its negation at b, that is
    // K (x_vertex − x_other) at either end.
    vec3 sum;
    const vec3& here = x[vertex];
    ForEachProductEntry(vertex, [&](const mat3& stiffness, std::uint32_t other) { sum += stiffness * (here - x[other]); });
    return sum;
}

void DeforTandrel::Step(std::int32_t mode)
{
    if (BeginStep(mode))
        FinishStep();
}

bool DeforTandrel::BeginStep(std::int32_t mode)
{
    // A step cut short is finished first: its phases belong to it.
    FinishStep();
    m_ElasticTermsMade = false;
    const std::size_t n = GetMeshVertexCount();
    if (n == 0)
        return false;
    // A time step that is not a positive number would divide by zero; such
    // a step does nothing, like a step of an empty cloth.
    if (!(m_TimeStep > 0.0f) || !std::isfinite(1.0f / (m_TimeStep * m_TimeStep)))
        return false;
    if (m_Solution.size() != n || m_ConstraintKinds.size() != n)
        return false;
    if (m_ThreadSetCount < 1)
        AllocateThreadBuffers();
    // Every pass of the step meets its team at barriers; a member that
    // loses its core to another program holds all the others there, and on
    // a busy machine a step on several threads ends slower than on one.
    // Asked to, the step therefore runs on the cores the other programs
    // leave. The team stays for the whole step, however it is sliced.
    const int wanted = std::min(omp_get_max_threads(), m_ThreadSetCount);
    m_LastTeam = m_TeamFollowsLoad ? m_Cores.TeamFor(wanted) : std::max(wanted, 1);
    m_StepMode = mode;
    m_StepVertexCount = n;
    m_StepPhase = StepPhase::kProximity;
    m_PhaseTimes.fill(0.0);
    return true;
}

void DeforTandrel::DropStep()
{
    m_StepPhase = StepPhase::kNone;
    m_ElasticTermsMade = false;
    m_Solve = SolveProgress();
}

bool DeforTandrel::AdvanceStep(StepClock::time_point deadline)
{
    if (!IsStepUnderway())
        return true;
    // A cloth emptied or rebuilt under the step has nothing left of it.
    if (GetMeshVertexCount() != m_StepVertexCount || m_Solution.size() != m_StepVertexCount) {
        DropStep();
        return true;
    }
    UsePassiveWaiting();
    const TeamSizeScope teamSize(m_LastTeam);
    // The time between slices is no phase's.
    m_Timer.Lap();
    bool first = true;
    while (IsStepUnderway()) {
        const auto phase = static_cast<std::size_t>(m_StepPhase);
        const StepClock::time_point begun = StepClock::now();
        // A phase cannot be cut: one that would run past the deadline waits
        // for the next call, unless nothing else ran in this one.
        if (!first && m_StepPhase != StepPhase::kSolve && begun + m_LastPhaseDurations[phase] > deadline)
            return false;
        first = false;
        if (!RunStepPhase(deadline))
            return false;
        m_LastPhaseDurations[phase] = StepClock::now() - begun;
        if (IsStepUnderway() && StepClock::now() >= deadline)
            return false;
    }
    return true;
}

bool DeforTandrel::RunStepPhase(StepClock::time_point deadline)
{
    switch (m_StepPhase) {
    case StepPhase::kNone:
        return true;
    case StepPhase::kProximity: {
        const bool proximity = m_ProximityVertexTriangle || m_ProximityEdgeEdge;
        if (proximity || m_IntersectionResolution)
            DetectProximities();
        if (proximity)
            FilterProximityVelocities();
        MarkSqueezedVertices();
        m_PhaseTimes[kPhaseProximity] += m_Timer.Lap();
        m_StepPhase = StepPhase::kForces;
        return true;
    }
    case StepPhase::kForces: {
        SeedSolveAndComputeForces(m_StepMode != kStepWithoutGravity);
        AssembleImplicitSystem();
        m_PhaseTimes[kPhaseForces] += m_Timer.Lap();
        m_LastIterationCount = 0;
        m_LastResidualRatio = 0.0;
        m_LastSolveStop = SolveStop::kNone;
        const bool counted = m_CgFinishCondition == 0;
        const bool solve = counted ? BeginSolve(m_CgIterationCount, 0.0f, 0)
                                   : BeginSolve(0, m_CgResidual, m_CgFinishCondition);
        m_StepPhase = solve ? StepPhase::kSolve : StepPhase::kIntegration;
        return true;
    }
    case StepPhase::kSolve: {
        const bool ended = ContinueSolve(deadline);
        m_PhaseTimes[kPhaseIntegration] += m_Timer.Lap();
        if (!ended)
            return false;
        m_StepPhase = StepPhase::kIntegration;
        return true;
    }
    case StepPhase::kIntegration: {
        UpdatePositions();
        UpdateContactStates();
        const std::int64_t count = static_cast<std::int64_t>(m_StepVertexCount);
#pragma omp parallel for schedule(static) num_threads(TeamSize())
        for (std::int64_t i = 0; i < count; ++i) {
            m_PreviousVelocities[i] = m_Velocities[i];
            m_PreviousDisplacements[i] = m_Solution[i];
        }
        m_PhaseTimes[kPhaseIntegration] += m_Timer.Lap();
        m_StepPhase = StepPhase::kColliders;
        return true;
    }
    case StepPhase::kColliders:
        DetectColliderContacts();
        m_PhaseTimes[kPhaseColliders] += m_Timer.Lap();
        m_StepPhase = StepPhase::kSelfCollision;
        return true;
    case StepPhase::kSelfCollision: {
        // Only these passes move vertices here.
        const bool responds = m_SelfCollisionTriangleVertex || m_SelfCollisionEdgeEdge || m_IntersectionRelaxation;
        if (responds)
            m_PositionsBeforeSelfResponse.assign(m_Positions.begin(), m_Positions.end());
        if (m_SelfCollisionTriangleVertex || m_SelfCollisionEdgeEdge) {
            for (std::int32_t pass = 0; pass < m_SelfCollisionIterationCount; ++pass) {
                DetectSelfCollisions();
                const bool found = FoundSelfCollisionWithinStep();
                MarkIgnoredCollisions();
                RespondSelfCollisions();
                // A pass that met nothing moved nothing, so every further
                // pass would search the same positions and meet nothing.
                if (!found)
                    break;
            }
        }
        if (m_IntersectionRelaxation)
            RelaxIntersections();
        if (responds)
            KeepMovedVerticesOutsideColliders();
        m_PhaseTimes[kPhaseSelfCollision] += m_Timer.Lap();
        m_StartPositions = m_Positions;
        ComputeNormals();
        m_StepPhase = StepPhase::kNone;
        return true;
    }
    }
    return true;
}

bool DeforTandrel::HasForceArrays() const
{
    const std::size_t n = GetMeshVertexCount();
    return m_RightHandSide.size() == n && m_MassBlocks.size() == n && m_Masses.size() == n;
}

bool DeforTandrel::ComputeForces(bool withGravity)
{
    if (!HasForceArrays())
        return false;
    const float dt = m_TimeStep;
    const vec3 gravity = withGravity ? m_Gravity : vec3();
    const std::int64_t count = m_SimulatedCount;
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < count; ++i)
        ComputeVertexForce(static_cast<std::size_t>(i), gravity, dt);
    AddPressureForces();
    return true;
}

void DeforTandrel::SeedSolveAndComputeForces(bool withGravity)
{
    const bool forces = HasForceArrays();
    const float dt = m_TimeStep;
    const vec3 gravity = withGravity ? m_Gravity : vec3();
    const std::int64_t seeded = static_cast<std::int64_t>(SeededVertexCount());
    const std::int64_t simulated = forces ? static_cast<std::int64_t>(m_SimulatedCount) : 0;
    const std::int64_t count = std::max(seeded, simulated);
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t vertex = static_cast<std::size_t>(i);
        if (i < seeded)
            SeedVertexSolution(vertex, dt);
        if (i < simulated)
            ComputeVertexForce(vertex, gravity, dt);
    }
    if (forces)
        AddPressureForces();
}

void DeforTandrel::ComputeVertexForce(std::size_t i, const vec3& gravity, float dt)
{
    const WindProperties& wind = m_Wind;
    const float airDamping = m_AirDamping;
    const float m = m_Masses[i];
    const vec3& normal = m_VertexNormals[i];
    const vec3& v = m_Velocities[i];
    vec3 b = m * gravity;
    if (wind.m_Active) {
        const vec3 u = m_Positions[i] - wind.m_Position;
        vec3 unit = u;
        const float distance = unit.Normalize();
        vec3 direction;
        float strength = 0.0f;
        if (wind.m_Directional) {
            direction = wind.m_CurrentDirection;
            strength = wind.m_CurrentStrength / (1.0f + wind.m_Attenuation * 0.001f * std::fabs(Dot(unit, direction)));
        } else {
            direction = unit;
            strength = wind.m_CurrentStrength / (1.0f + wind.m_Attenuation * 0.001f * distance);
        }
        b += strength * Dot(direction, normal) * normal;
    }
    b -= (airDamping * m * Dot(v, normal)) * normal;
    mat3 massBlock = mat3::Zero();
    AddDiagonal(massBlock, m);
    AddOuter(massBlock, normal, kTwoThirds * dt * m * airDamping);
    m_MassBlocks[i] = massBlock;
    b += (kThreeQuarters / (dt * dt) * m) * m_PreviousDisplacements[i];
    b += (0.5f / dt * m) * (4.0f * v - m_PreviousVelocities[i]);
    m_RightHandSide[i] = b;
}

void DeforTandrel::AddPressureForces()
{
    const auto pressed = [this](std::uint32_t t) { return m_Triangles[t].m_Pressure != 0.0f; };
    for (const std::uint32_t t : ListElementsWhere(m_ClothTriangleCount, pressed)) {
        const DeforTandrelTriangle& triangle = m_Triangles[t];
        const vec3 force = (triangle.m_RestArea * triangle.m_Pressure) * m_FaceNormals[t];
        for (int k = 0; k < 3; ++k)
            m_RightHandSide[GetCorner(t, k)] += force;
    }
}

void DeforTandrel::AssembleSpringForces(std::size_t share)
{
    // Every block starts from zero; seams and elastic springs get their
    // force and blocks here, from the start-of-step positions.
    const float dt = m_TimeStep;
    std::vector<vec3>& forces = m_ShareForces[share];
    const ElementShare range = ElementShareOf(share, kShares, m_Springs.size());
    for (std::size_t s = range.m_First; s < range.m_Last; ++s) {
        const DeforTandrelSpring& spring = m_Springs[s];
        // A tip link without blocks is neither elastic nor a seam.
        const std::uint32_t block = BlockOf(s);
        if (block == kNoSpring)
            continue;
        mat3& stiffness = m_StiffnessBlocks[block];
        stiffness = mat3::Zero();
        const bool seam = spring.m_Type == DeforTandrelSpring::kSeamFirst
            || spring.m_Type == DeforTandrelSpring::kSeamSecond;
        if (!seam && !spring.m_Elastic)
            continue;
        const std::uint32_t a = spring.m_VertexA;
        const std::uint32_t b = spring.m_VertexB;
        vec3 unit = m_StartPositions[a] - m_StartPositions[b];
        float h = unit.Normalize();
        if (h < kMinimumSpringLength)
            continue;
        float restLength = spring.m_RestLength;
        float k = spring.m_Stiffness;
        if (spring.m_Elastic) {
            restLength = spring.m_ElasticRatio * spring.m_RestLength;
            k = spring.m_ElasticStrength;
        } else {
            const std::vector<std::uint32_t>& incidentA = m_VertexRecords[a].m_IncidentTriangles;
            const std::vector<std::uint32_t>& incidentB = m_VertexRecords[b].m_IncidentTriangles;
            if (!incidentA.empty() && !incidentB.empty()) {
                k = kSeamStiffnessFactor
                    * (m_Triangles[incidentA.front()].m_StretchWeft + m_Triangles[incidentB.front()].m_StretchWeft);
            }
        }
        float w = h - restLength;
        if (seam)
            w = std::clamp(w, -kSeamStretchLimit, kSeamStretchLimit);
        if (spring.m_Type == DeforTandrelSpring::kSeamSecond && m_LayerBasedCollision) {
            // A seam between sub-layers whose ends lie on the wrong sides
            // pulls them over with a fixed stretch.
            bool firstUpper = false;
            vec3 side;
            if (GetLayerSideVertexVertex(a, b, firstUpper, side)
                && (firstUpper ? Dot(side, unit) > 0.0f : Dot(side, unit) < 0.0f)) {
                w = kWrongSideSeamStretch * (m_VertexRecords[a].m_Thickness + m_VertexRecords[b].m_Thickness);
                restLength = 1.0f;
                h = 2.0f;
            }
        }
        forces[a] -= k * w * unit;
        forces[b] += k * w * unit;
        mat3 jacobian = mat3::Zero();
        if (w < 0.0f) {
            AddOuter(jacobian, unit, 1.0f);
        } else {
            AddOuter(jacobian, unit, restLength / h);
            AddDiagonal(jacobian, 1.0f - restLength / h);
        }
        AddScaled(stiffness, jacobian, kFourNinths * dt * dt * k);
        AddOuter(stiffness, unit, kTwoThirds * dt * k * spring.m_Damping);
        DampPreviousMotion(forces, a, b, unit, k * spring.m_Damping);
    }
}

void DeforTandrel::AssembleTriangles(std::size_t share)
{
    const float dt = m_TimeStep;
    std::vector<vec3>& forces = m_ShareForces[share];
    const ElementShare range = ElementShareOf(share, kShares, m_ClothTriangleCount);
    for (std::uint32_t t = static_cast<std::uint32_t>(range.m_First); t < range.m_Last; ++t) {
        const DeforTandrelTriangle& triangle = m_Triangles[t];
        const float area = triangle.m_RestArea;
        if (area < kMinimumTriangleArea)
            continue;
        const std::array<std::uint32_t, 3> corners = {GetCorner(t, 0), GetCorner(t, 1), GetCorner(t, 2)};
        const std::array<vec3, 3> x = {m_StartPositions[corners[0]], m_StartPositions[corners[1]],
                                       m_StartPositions[corners[2]]};
        const std::array<float, 4>& m = triangle.m_InverseRest;
        const std::array<SpringTerms, 3> springs = {ShareSpringTerms(share, triangle.m_Springs[0]),
                                                    ShareSpringTerms(share, triangle.m_Springs[1]),
                                                    ShareSpringTerms(share, triangle.m_Springs[2])};
        const float weft = triangle.m_ShrinkageWeft;
        const float warp = triangle.m_ShrinkageWarp;
        const float diagonal = std::sqrt(weft * weft + warp * warp);
        struct Direction {
            float stiffness;
            float restLength;
            float w1;
            float w2;
        };
        const std::array<Direction, 4> directions = {{
            {triangle.m_StretchWeft, weft, m[0], m[1]},
            {triangle.m_StretchWarp, warp, m[2], m[3]},
            {triangle.m_Shear, diagonal, m[0] + m[2], m[1] + m[3]},
            {triangle.m_Shear, diagonal, m[0] - m[2], m[1] - m[3]},
        }};
        for (const Direction& direction : directions) {
            const std::array<float, 3> w = {-direction.w1 - direction.w2, direction.w1, direction.w2};
            const vec3 f = w[0] * x[0] + w[1] * x[1] + w[2] * x[2];
            const float l = f.Length();
            if (l < kMinimumStretch)
                continue;
            const float restLength = direction.restLength;
            const float a = 1.0f - restLength / l;
            float s = direction.stiffness;
            if (l <= restLength * triangle.m_BucklingRatio) {
                const float ratio = l / restLength;
                s = std::sqrt(1.0f - ratio * ratio) * triangle.m_BendingWeft / area;
            }
            const float force = s * area * a;
            for (int c = 0; c < 3; ++c)
                forces[corners[c]] -= (force * w[c]) * f;
            const vec3 unit = f / l;
            mat3 jacobian = mat3::Zero();
            if (l < restLength) {
                AddOuter(jacobian, unit, 1.0f);
            } else {
                AddOuter(jacobian, unit, restLength / l);
                AddDiagonal(jacobian, a);
            }
            const float beta = kFourNinths * dt * dt * area * s;
            const float gamma = s * area * triangle.m_InternalDamping;
            const std::array<float, 3> pairWeights = {-w[0] * w[1], -w[1] * w[2], -w[0] * w[2]};
            for (int k = 0; k < 3; ++k) {
                const SpringTerms& terms = springs[k];
                if (terms.m_Block == nullptr)
                    continue;
                AddScaled(*terms.m_Block, jacobian, beta * pairWeights[k]);
                AddOuter(*terms.m_Block, unit, kTwoThirds * dt * pairWeights[k] * gamma);
                DampMotion(forces, terms.m_VertexA, terms.m_VertexB, terms.m_PreviousMotion, unit,
                           pairWeights[k] * gamma);
            }
        }
    }
}

void DeforTandrel::AssembleHinges(std::size_t share)
{
    const float dt = m_TimeStep;
    std::vector<vec3>& forces = m_ShareForces[share];
    const auto addBlocks = [&](const SpringTerms& terms, const vec3& normal, float stiffness, float damping) {
        if (terms.m_Block == nullptr)
            return;
        AddOuter(*terms.m_Block, normal, stiffness);
        DampMotion(forces, terms.m_VertexA, terms.m_VertexB, terms.m_PreviousMotion, normal, damping);
    };
    const ElementShare range = ElementShareOf(share, kShares, m_Hinges.size());
    for (std::size_t w = range.m_First; w < range.m_Last; ++w) {
        const BendingWing& hinge = m_Hinges[w];
        const DeforTandrelTriangle& t1 = m_Triangles[hinge.m_Triangle1];
        const DeforTandrelTriangle& t2 = m_Triangles[hinge.m_Triangle2];
        const float blend = hinge.m_WeftWarpBlend;
        float kb = ((t1.m_BendingWarp + t2.m_BendingWarp) * (1.0f - blend)
                    + (t1.m_BendingWeft + t2.m_BendingWeft) * blend)
            * hinge.m_FoldStrength * 0.5f;
        const vec3 n1 = m_FaceNormals[hinge.m_Triangle1];
        const vec3 n2 = hinge.m_Flip ? -m_FaceNormals[hinge.m_Triangle2] : m_FaceNormals[hinge.m_Triangle2];
        const float c = 1.0f - Dot(n1, n2);
        float s = c < 0.0f ? 0.0f : std::sqrt(c / 2.0f);
        if (Dot(m_StartPositions[hinge.m_Hinge2] - m_StartPositions[hinge.m_Hinge1], Cross(n1, n2)) < 0.0f)
            s = -s;
        const float target = hinge.m_FoldTarget;
        float delta = s - target;
        if (std::fabs(delta) > 1.0f - (t1.m_BucklingRatio + t2.m_BucklingRatio) / 2.0f)
            kb *= (t1.m_BucklingStiffness + t2.m_BucklingStiffness) / 2.0f;
        if (target < -0.9f && s > 0.9f)
            delta = s - target + 2.0f;
        else if (target > 0.9f && s < -0.9f)
            delta = s - target - 2.0f;
        const float phi = delta * kPi * kb;
        const std::array<float, 13>& coefficient = hinge.m_Coefficients;
        forces[hinge.m_Tip1] += phi * coefficient[0] * n1;
        forces[hinge.m_Tip2] += phi * coefficient[1] * n2;
        forces[hinge.m_Hinge1] += phi * (coefficient[2] * n1 + coefficient[3] * n2);
        forces[hinge.m_Hinge2] += phi * (coefficient[4] * n1 + coefficient[5] * n2);
        const float mu = (t1.m_InternalDamping + t2.m_InternalDamping) / 2.0f;
        const float kappa = (kTwoThirds * dt * mu + kFourNinths * dt * dt) * kb;
        const float damping = mu * kb;
        // The hinge edge takes a term from each wing.
        const SpringTerms hingeEdge = ShareSpringTerms(share, hinge.m_Springs[2]);
        addBlocks(ShareSpringTerms(share, hinge.m_Springs[0]), n1, kappa * coefficient[6], damping * coefficient[6]);
        addBlocks(ShareSpringTerms(share, hinge.m_Springs[1]), n1, kappa * coefficient[7], damping * coefficient[7]);
        addBlocks(hingeEdge, n1, kappa * coefficient[8], damping * coefficient[8]);
        addBlocks(hingeEdge, n2, kappa * coefficient[9], damping * coefficient[9]);
        addBlocks(ShareSpringTerms(share, hinge.m_Springs[3]), n2, kappa * coefficient[10], damping * coefficient[10]);
        addBlocks(ShareSpringTerms(share, hinge.m_Springs[4]), n2, kappa * coefficient[11], damping * coefficient[11]);
    }
}

void DeforTandrel::AssembleImplicitSystem()
{
    const std::size_t n = GetMeshVertexCount();
    const bool elasticMade = std::exchange(m_ElasticTermsMade, false);
    if (m_RightHandSide.size() != n || m_Preconditioner.size() != n || m_ThreadSetCount < 1)
        return;
    ClearContactSprings(false);
    if (!elasticMade)
        LayOutElasticBlocks();
    LayOutSpringBlocks();
    const bool avoidance = m_ProximityVertexTriangle || m_ProximityEdgeEdge;
    const float dt = m_TimeStep;
    const float scale = kFourNinths * dt * dt;
    m_ProductRowsCurrent = false;
    bool intersectionsPushed = false;
#pragma omp parallel num_threads(TeamSize())
    {
        const int thread = omp_get_thread_num();
        const int team = omp_get_num_threads();
        // Each thread takes the shares of its number, the same shares in
        // every pass, so that a share's elements stay in one core's cache.
        const auto forEachShare = [&](auto&& body) {
            for (std::size_t share = static_cast<std::size_t>(thread); share < kShares;
                 share += static_cast<std::size_t>(team))
                body(share);
        };
        EmptyOwnedSpringLists(thread, team);
        // The whole team takes the same branch.
        if (!elasticMade) {
            forEachShare([&](std::size_t share) { AssembleSpringForces(share); });
            // Share 0 of the triangles writes the springs themselves, once
            // every block was cleared.
#pragma omp barrier
            forEachShare([&](std::size_t share) { AssembleTriangles(share); });
#pragma omp barrier
            forEachShare([&](std::size_t share) { AssembleHinges(share); });
#pragma omp barrier
        }
        const std::int64_t slots = static_cast<std::int64_t>(m_SharedSprings.size());
#pragma omp for schedule(static)
        for (std::int64_t slot = 0; slot < slots; ++slot)
            CollectShareBlocks(static_cast<std::uint32_t>(slot));
        // The avoidance forces; the damping of the previous motion went
        // with the blocks.
        if (avoidance)
            forEachShare([&](std::size_t share) { GatherAvoidanceForces(share, team); });
        // The whole team makes the contact springs; the intersection forces,
        // which write the shared force vector, are added on one thread while
        // the others wait.
        if (avoidance)
            AddAvoidanceSprings(thread, team);
#pragma omp barrier
        // The whole team asks the same, so it either waits for the single
        // thread or none does.
        if (m_IntersectionResolution) {
#pragma omp single
            {
                intersectionsPushed = ApplyIntersectionForces(1);
            }
        }
        if (intersectionsPushed)
            AgeIntersections();
        const std::int64_t count = static_cast<std::int64_t>(n);
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            const vec3 force = CollectShareForces(static_cast<std::size_t>(i));
            if (i < static_cast<std::int64_t>(m_SimulatedCount))
                m_RightHandSide[i] = (m_RightHandSide[i] + force) * scale;
        }
    }
    AssemblePreconditioner();
}

void DeforTandrel::LayOutElasticBlocks()
{
    // The tip links carry blocks while one of them is elastic; a line made
    // elastic or plain since the last step changes their part, and moves
    // springs into or out of the slots.
    const ElasticSprings elastic = ScanElasticSprings();
    m_TipLinksCarryStiffness = elastic.m_TipLink;
    m_StiffnessBlocks.resize(ContactBlockBase(), mat3::Zero());
    if (elastic.m_SlotsStale)
        AllocateBlockBuffers();
}

void DeforTandrel::AssemblePreconditioner()
{
    // Mesh-edge springs reach each vertex through its edges and the other
    // stiff springs through its rows, which list them in spring order, so
    // each vertex sums its blocks alone and in the order of the springs.
    BuildOtherSpringRows();
    const std::int64_t ns = std::min<std::int64_t>(m_SimulatedCount, static_cast<std::int64_t>(m_VertexRecords.size()));
    const std::size_t springCount = m_Springs.size();
    const bool rows = m_OtherSpringStarts.size() > static_cast<std::size_t>(ns);
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < ns; ++i) {
        mat3 block = m_MassBlocks[i];
        for (const std::uint32_t e : m_VertexRecords[i].m_IncidentEdges) {
            const std::uint32_t s = e < m_EdgeSprings.size() ? m_EdgeSprings[e] : kNoSpring;
            if (s < springCount && BlockOf(s) != kNoSpring)
                AddMatrix(block, m_StiffnessBlocks[BlockOf(s)]);
        }
        if (rows) {
            const SpringEnd* entry = m_OtherSpringEnds.data() + m_OtherSpringStarts[i];
            const SpringEnd* const last = m_OtherSpringEnds.data() + m_OtherSpringStarts[i + 1];
            for (; entry != last; ++entry) {
                AddMatrix(block, BlockAt(entry->m_Spring));
            }
        }
        m_Preconditioner[i] = block.Inverse();
    }
    m_OtherSpringRowsFresh = true;
}

void DeforTandrel::UpdatePositions()
{
    const float dt = m_TimeStep;
    const std::int64_t ns = std::min<std::int64_t>(m_SimulatedCount, static_cast<std::int64_t>(m_Solution.size()));
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < ns; ++i) {
        m_Positions[i] = m_StartPositions[i] + m_Solution[i];
        m_Velocities[i] = EndOfStepVelocity(m_Solution[i], m_PreviousDisplacements[i], dt);
    }
}

void DeforTandrel::ComputeConstraintForces()
{
    EnsureProductRows();
    const std::int64_t ns = std::min<std::int64_t>(m_SimulatedCount, static_cast<std::int64_t>(m_ProductStarts.size()) - 1);
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < ns; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(i);
        m_Q[i] = m_RightHandSide[i] - m_MassBlocks[i] * m_Solution[i] - GatherSpringProduct(v, m_Solution);
    }
}

bool DeforTandrel::ContactTurnedWithinTheStep(std::size_t i) const
{
    const DeforTandrelVertex& vertex = m_Vertices[i];
    const Mesh* collider = vertex.m_AttachedCollider;
    if (collider == nullptr || !vertex.m_Solid)
        return false;
    const RecordList<VertexSolidTriangleCollision>& contacts = m_VertexRecords[i].m_Contacts;
    if (contacts.empty() || contacts.front().m_Triangle >= collider->GetFaceNormals().size())
        return false;
    const std::uint32_t triangle = contacts.front().m_Triangle;
    return Dot(collider->GetStartFaceNormal(triangle), collider->GetFaceNormals()[triangle]) < kTurnedContactCosine;
}

void DeforTandrel::HoldOnATurnedContact(std::size_t i)
{
    // The solve let the vertex slide in the plane its contact had at the
    // step's start. That plane moves with the collider but does not turn
    // with it: where the surface turned within the step, as a leg swung
    // within one frame turns it, the plane cuts into the body, and friction
    // holds the vertex on its contact instead; from now on only its target
    // moves it, and no collider pass looks at it. Elsewhere the vertex keeps
    // its slide: pulled back to its contact each time it starts to stick, a
    // skirt that the hips hold by friction works its way down them, whether
    // the body stands or walks.
    if (!ContactTurnedWithinTheStep(i) || !PlaceOnConstraintTarget(i))
        return;
    m_Solution[i] = m_Positions[i] - m_StartPositions[i];
    m_Velocities[i] = EndOfStepVelocity(m_Solution[i], m_PreviousDisplacements[i], m_TimeStep);
}

void DeforTandrel::UpdateContactStates()
{
    const std::size_t n = GetMeshVertexCount();
    if (m_Q.size() != n || m_ThreadSetCount < 1)
        return;
    ComputeConstraintForces();
    const std::int64_t ns = m_SimulatedCount;
#pragma omp parallel num_threads(TeamSize())
    {
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < ns; ++i) {
            std::int32_t& kind = m_ConstraintKinds[i];
            if (kind == kFixed || kind == kFree)
                continue;
            const vec3& c = m_ConstraintDirections[i];
            const Mesh* collider = m_Vertices[i].m_AttachedCollider;
            const float staticFriction = collider ? collider->GetStaticFriction() : kDefaultStaticFriction;
            const float kineticFriction = collider ? collider->GetKineticFriction() : kDefaultKineticFriction;
            const vec3& b = m_RightHandSide[i];
            const float tangential = (b - Dot(b, c) * c).Length();
            const float normalForce = Dot(m_Q[i], c);
            if (kind & kExcludedBit) {
                if (tangential > -normalForce * staticFriction)
                    kind = kSliding;
            } else if (kind == kSliding) {
                const std::vector<std::uint32_t>& incident = m_VertexRecords[i].m_IncidentTriangles;
                if (normalForce > 0.0f) {
                    kind = kFree;
                    m_Vertices[i].m_AttachedCollider = nullptr;
                } else if (!incident.empty()
                           && tangential
                               < -normalForce * (m_Triangles[incident.front()].m_Friction + kineticFriction) / 2.0f) {
                    kind = kSticking;
                    HoldOnATurnedContact(static_cast<std::size_t>(i));
                }
            }
        }
        const std::int64_t triangles = m_ClothTriangleCount;
#pragma omp for schedule(static)
        for (std::int64_t t = 0; t < triangles; ++t) {
            DeforTandrelTriangle& triangle = m_Triangles[t];
            if (!triangle.m_AllCornersConstrained)
                continue;
            const std::uint32_t i = static_cast<std::uint32_t>(t);
            for (int k = 0; k < 3; ++k) {
                if (m_ConstraintKinds[GetCorner(i, k)] == kFree)
                    triangle.m_AllCornersConstrained = false;
            }
        }
    }
}

void DeforTandrel::StoreDisplacement()
{
    const std::size_t n = std::min(m_Solution.size(), m_Positions.size());
    for (std::size_t i = 0; i < n; ++i)
        m_Solution[i] = m_Positions[i] - m_StartPositions[i];
}

void DeforTandrel::ApplyDisplacement()
{
    const std::size_t n = std::min(m_Solution.size(), m_Positions.size());
    for (std::size_t i = 0; i < n; ++i)
        m_Positions[i] = m_StartPositions[i] + m_Solution[i];
}

}  // namespace Tandrel
