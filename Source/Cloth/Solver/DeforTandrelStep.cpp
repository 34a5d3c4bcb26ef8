#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/ImplicitStepTerms.h"
#include "Cloth/Solver/TeamBarrier.h"
#include "Math/Angles.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <omp.h>
#include <span>

namespace Tandrel {

namespace {

// The single-precision 3/4 the implicit system uses.
constexpr float kThreeQuarters = 0.75f;
constexpr float kMinimumSpringLength = 0.000001f;
constexpr float kMinimumTriangleArea = 0.000001f;
constexpr float kMinimumStretch = 0.000001f;
constexpr float kSeamStretchLimit = 20.0f;
constexpr float kSeamStiffnessFactor = 2.5f;
constexpr float kWrongSideSeamStretch = 0.3f;
// How many times the iteration count a cloth's free part may measure
// across (in vertices, as a square) before its counted solves skip the
// probe with the diagonal blocks; for the solves by residual, how many
// times the probe's budget.
constexpr double kDiagonalReachFactor = 4.0;
constexpr double kResidualDiagonalReach = 2.0;
constexpr double kResidualFloor = 0.0000001;
constexpr std::int32_t kMaximumIteration = 1000;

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

// Lowers the team size of the calling thread's parallel passes for the
// length of a scope.
class TeamSizeScope {
public:
    explicit TeamSizeScope(int team)
        : m_Previous(omp_get_max_threads())
    {
        omp_set_num_threads(team);
    }
    ~TeamSizeScope() { omp_set_num_threads(m_Previous); }
    TeamSizeScope(const TeamSizeScope&) = delete;
    TeamSizeScope& operator=(const TeamSizeScope&) = delete;

private:
    int m_Previous;
};

// The contiguous share [first, last) of the range [begin, end) that a
// thread of the team takes. Neighbouring elements share vertices, so a
// thread then reads and scatters within its own part of the cloth.
struct Share {
    std::size_t first;
    std::size_t last;
};

Share ThreadShare(int thread, int team, std::size_t begin, std::size_t end)
{
    const std::size_t members = static_cast<std::size_t>(team);
    const std::size_t chunk = (end - begin + members - 1) / members;
    const std::size_t first = std::min(end, begin + chunk * static_cast<std::size_t>(thread));
    return {first, std::min(end, first + chunk)};
}

// target += s a aᵀ
void AddDiagonal(mat3& target, float s)
{
    target.m[0] += s;
    target.m[4] += s;
    target.m[8] += s;
}

void AddScaled(mat3& target, const mat3& m, float s)
{
    for (int i = 0; i < 9; ++i)
        target.m[i] += s * m.m[i];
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

bool DeforTandrel::HasElasticTipLink() const
{
    // Asked on every step, of the whole spring array: the team shares it out.
    const std::int64_t count = static_cast<std::int64_t>(m_Springs.size());
    bool found = false;
#pragma omp parallel for schedule(static) reduction(|| : found) num_threads(TeamSize())
    for (std::int64_t s = 0; s < count; ++s)
        found = found || (m_Springs[s].m_Type == DeforTandrelSpring::kTipLink && m_Springs[s].m_Elastic);
    return found;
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
    // D Δ for D = c u uᵀ and Δ = (d_prev_a − d_prev_b) × (−1 / (2 dt)).
    const vec3 delta = (m_PreviousDisplacements[a] - m_PreviousDisplacements[b]) * (-1.0f / (2.0f * m_TimeStep));
    const vec3 force = (coefficient * Dot(unit, delta)) * unit;
    forces[a] -= force;
    forces[b] += force;
}

bool DeforTandrel::ElasticSpringsMoved() const
{
    // The slots list the elastic mesh-edge springs in increasing order
    // exactly when each entry is an elastic mesh-edge spring above the one
    // before and there are as many entries as such springs. Asked on every
    // step, so the team counts.
    const std::int64_t edgeSprings =
        static_cast<std::int64_t>(std::min<std::size_t>(m_MeshEdgeSpringCount, m_Springs.size()));
    const std::span<const std::uint32_t> slotted = m_SlottedElasticSprings;
    const std::int64_t entries = static_cast<std::int64_t>(slotted.size());
    std::int64_t elastic = 0;
    bool listed = true;
#pragma omp parallel num_threads(TeamSize())
    {
#pragma omp for schedule(static) reduction(+ : elastic) nowait
        for (std::int64_t s = 0; s < edgeSprings; ++s)
            elastic += m_Springs[s].m_Elastic ? 1 : 0;
#pragma omp for schedule(static) reduction(&& : listed) nowait
        for (std::int64_t k = 0; k < entries; ++k) {
            const std::int64_t s = slotted[k];
            listed = listed && s < edgeSprings && m_Springs[s].m_Elastic && (k == 0 || slotted[k - 1] < slotted[k]);
        }
    }
    return !(listed && elastic == entries);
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
    m_OtherSpringStarts.resize(n + 1);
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
        [&](std::size_t total) {
            // Room to spare, so that spreading contact does not reallocate
            // at every step: for both ends of every contact spring there is
            // room for, made as soon as that room is.
            const std::size_t room = 2 * (springCount - first + m_ContactSprings.capacity());
            if (total > m_OtherSpringEnds.capacity() || room > m_OtherSpringEnds.capacity())
                m_OtherSpringEnds.reserve(std::max(total + total / 4, room));
            m_OtherSpringEnds.resize(total);
        },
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
        UpdateConstraintTargets();
        ComputeForces(m_StepMode != kStepWithoutGravity);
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
    case StepPhase::kSelfCollision:
        m_PositionsBeforeSelfResponse.assign(m_Positions.begin(), m_Positions.end());
        if (m_SelfCollisionTriangleVertex || m_SelfCollisionEdgeEdge) {
            for (std::int32_t pass = 0; pass < m_SelfCollisionIterationCount; ++pass) {
                DetectSelfCollisions();
                MarkIgnoredCollisions();
                RespondSelfCollisions();
            }
        }
        if (m_IntersectionRelaxation)
            RelaxIntersections();
        KeepMovedVerticesOutsideColliders();
        m_PhaseTimes[kPhaseSelfCollision] += m_Timer.Lap();
        m_StartPositions = m_Positions;
        ComputeNormals();
        m_StepPhase = StepPhase::kNone;
        return true;
    }
    return true;
}

bool DeforTandrel::ComputeForces(bool withGravity)
{
    const std::size_t n = GetMeshVertexCount();
    if (m_RightHandSide.size() != n || m_MassBlocks.size() != n || m_Masses.size() != n)
        return false;
    const float dt = m_TimeStep;
    const vec3 gravity = withGravity ? m_Gravity : vec3();
    const WindProperties& wind = m_Wind;
    const float airDamping = m_AirDamping;
    const std::int64_t count = m_SimulatedCount;
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < count; ++i) {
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
                strength = wind.m_CurrentStrength
                    / (1.0f + wind.m_Attenuation * 0.001f * std::fabs(Dot(unit, direction)));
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
    // Pressure pushes every corner with the whole triangle's force.
    const auto pressed = [this](std::uint32_t t) { return m_Triangles[t].m_Pressure != 0.0f; };
    for (const std::uint32_t t : ListElementsWhere(m_ClothTriangleCount, pressed)) {
        const DeforTandrelTriangle& triangle = m_Triangles[t];
        const vec3 force = (triangle.m_RestArea * triangle.m_Pressure) * m_FaceNormals[t];
        for (int k = 0; k < 3; ++k)
            m_RightHandSide[GetCorner(t, k)] += force;
    }
    return true;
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
                const std::uint32_t spring = triangle.m_Springs[k];
                if (spring >= m_MeshEdgeSpringCount)
                    continue;
                mat3& block = ShareBlock(share, spring);
                AddScaled(block, jacobian, beta * pairWeights[k]);
                AddOuter(block, unit, kTwoThirds * dt * pairWeights[k] * gamma);
                const DeforTandrelSpring& ends = m_Springs[spring];
                DampPreviousMotion(forces, ends.m_VertexA, ends.m_VertexB, unit, pairWeights[k] * gamma);
            }
        }
    }
}

void DeforTandrel::AssembleHinges(std::size_t share)
{
    const float dt = m_TimeStep;
    std::vector<vec3>& forces = m_ShareForces[share];
    const auto addBlocks = [&](std::uint32_t spring, const vec3& normal, float stiffness, float damping) {
        if (spring >= m_MeshEdgeSpringCount)
            return;
        AddOuter(ShareBlock(share, spring), normal, stiffness);
        const DeforTandrelSpring& ends = m_Springs[spring];
        DampPreviousMotion(forces, ends.m_VertexA, ends.m_VertexB, normal, damping);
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
        addBlocks(hinge.m_Springs[0], n1, kappa * coefficient[6], damping * coefficient[6]);
        addBlocks(hinge.m_Springs[1], n1, kappa * coefficient[7], damping * coefficient[7]);
        addBlocks(hinge.m_Springs[2], n1, kappa * coefficient[8], damping * coefficient[8]);
        addBlocks(hinge.m_Springs[2], n2, kappa * coefficient[9], damping * coefficient[9]);
        addBlocks(hinge.m_Springs[3], n2, kappa * coefficient[10], damping * coefficient[10]);
        addBlocks(hinge.m_Springs[4], n2, kappa * coefficient[11], damping * coefficient[11]);
    }
}

void DeforTandrel::AssembleImplicitSystem()
{
    const std::size_t n = GetMeshVertexCount();
    if (m_RightHandSide.size() != n || m_Preconditioner.size() != n || m_ThreadSetCount < 1)
        return;
    ClearContactSprings(false);
    // The tip links carry blocks while one of them is elastic; a line made
    // elastic or plain since the last step changes their part.
    m_TipLinksCarryStiffness = HasElasticTipLink();
    LayOutSpringBlocks();
    // A line made elastic or plain since moves springs into or out of the
    // slots.
    if (ElasticSpringsMoved())
        AllocateBlockBuffers();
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
        forEachShare([&](std::size_t share) { AssembleSpringForces(share); });
        // Share 0 of the triangles writes the springs themselves, once every
        // block was cleared.
#pragma omp barrier
        forEachShare([&](std::size_t share) { AssembleTriangles(share); });
#pragma omp barrier
        forEachShare([&](std::size_t share) { AssembleHinges(share); });
#pragma omp barrier
        const std::int64_t slots = static_cast<std::int64_t>(m_SharedSprings.size());
#pragma omp for schedule(static)
        for (std::int64_t slot = 0; slot < slots; ++slot)
            CollectShareBlocks(static_cast<std::uint32_t>(slot));
        // The avoidance forces; the damping of the previous motion went
        // with the blocks.
        if (avoidance)
            forEachShare([&](std::size_t share) { GatherAvoidanceForces(share); });
        // The whole team makes the contact springs; the intersection forces,
        // which write the shared force vector, are added on one thread while
        // the others wait.
        if (avoidance)
            AddAvoidanceSprings(thread, team);
#pragma omp barrier
#pragma omp single
        {
            intersectionsPushed = m_IntersectionResolution && ApplyIntersectionForces(1);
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

void DeforTandrel::MultiplySystem(std::span<const vec3> x)
{
    const std::size_t n = GetMeshVertexCount();
    if (x.size() < n || m_Q.size() != n || m_ThreadSetCount < 1)
        return;
    // Each vertex gathers its product from its springs in the order of its
    // rows, on any number of threads.
    EnsureProductRows();
    const std::int64_t ns = std::min<std::int64_t>(m_SimulatedCount, static_cast<std::int64_t>(m_ProductStarts.size()) - 1);
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < ns; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(i);
        if (!IsExcluded(v))
            m_Q[i] = m_MassBlocks[i] * x[i] + GatherSpringProduct(v, x);
    }
}

bool DeforTandrel::EnsureMultilevel()
{
    const std::size_t ns = std::min<std::size_t>(m_SimulatedCount, m_VertexRecords.size());
    const std::array<std::size_t, 3> shape = {ns, m_Springs.size(), m_MeshEdgeSpringCount};
    if (m_Multilevel.IsBuilt() && shape == m_MultilevelShape)
        return true;
    if (m_MultilevelShape == shape)
        return false;  // built for this cloth before and found nothing to group
    m_MultilevelShape = shape;
    // The graph of the springs that stay: mesh edges, seams and elastic
    // springs, each at both ends.
    const std::size_t tipBegin = m_MeshEdgeSpringCount;
    const std::size_t tipEnd = std::min(m_Springs.size(), tipBegin + m_Hinges.size());
    const auto joins = [&](std::size_t s) {
        const DeforTandrelSpring& spring = m_Springs[s];
        return (s < tipBegin || s >= tipEnd) && spring.m_VertexA != spring.m_VertexB && spring.m_VertexA < ns
            && spring.m_VertexB < ns;
    };
    std::vector<std::uint32_t> starts(ns + 1, 0);
    for (std::size_t s = 0; s < m_Springs.size(); ++s) {
        if (joins(s)) {
            ++starts[m_Springs[s].m_VertexA + 1];
            ++starts[m_Springs[s].m_VertexB + 1];
        }
    }
    for (std::size_t v = 0; v < ns; ++v)
        starts[v + 1] += starts[v];
    std::vector<std::uint32_t> neighbours(starts[ns]);
    std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
    for (std::size_t s = 0; s < m_Springs.size(); ++s) {
        if (joins(s)) {
            const DeforTandrelSpring& spring = m_Springs[s];
            neighbours[fill[spring.m_VertexA]++] = spring.m_VertexB;
            neighbours[fill[spring.m_VertexB]++] = spring.m_VertexA;
        }
    }
    m_Multilevel.Build(ns, starts, neighbours);
    m_SweepBlocks.assign(m_Multilevel.IsBuilt() ? ns : 0, mat3());
    return m_Multilevel.IsBuilt();
}

void DeforTandrel::AssembleMultilevel(int thread, int team, TeamBarrier& barrier)
{
    // Block (g, h) of the first level sums S_i A_ij S_j over the vertices i
    // of group g and j of group h, S the filter of a vertex: nothing of an
    // excluded vertex, the constraint plane of a sliding one. A spring
    // whose groups are not neighbours (a contact between layers) is left
    // out: the level stays positive definite, only a little less close.
    const std::size_t ns = m_Multilevel.GetFineCount();
    const std::span<const std::uint32_t> groups = m_Multilevel.GetFineGroups();
    const std::span<const std::uint32_t> memberStarts = m_Multilevel.GetMemberStarts();
    const std::span<const std::uint32_t> members = m_Multilevel.GetMembers();
    const std::span<const std::uint32_t> rowStarts = m_Multilevel.GetRowStarts();
    const std::span<const std::uint32_t> columns = m_Multilevel.GetColumns();
    const std::span<mat3> diagonal = m_Multilevel.GetDiagonal();
    const std::span<mat3> offDiagonal = m_Multilevel.GetOffDiagonal();
    const std::size_t count = m_Multilevel.GetBlockCount(0);
    const auto filterOf = [&](std::uint32_t v) {
        mat3 filter;
        if (m_ConstraintKinds[v] == kSliding)
            AddOuter(filter, m_ConstraintDirections[v], -1.0f);
        return filter;
    };
    const Share range = ThreadShare(thread, team, 0, count);
    for (std::size_t g = range.first; g < range.last; ++g) {
        mat3 block = mat3::Zero();
        const std::uint32_t rowBegin = rowStarts[g];
        const std::uint32_t rowEnd = rowStarts[g + 1];
        const std::span<const std::uint32_t> row = columns.subspan(rowBegin, rowEnd - rowBegin);
        for (std::uint32_t k = rowBegin; k < rowEnd; ++k)
            offDiagonal[k] = mat3::Zero();
        for (std::uint32_t k = memberStarts[g]; k < memberStarts[g + 1]; ++k) {
            const std::uint32_t i = members[k];
            if (IsExcluded(i))
                continue;
            const bool sliding = m_ConstraintKinds[i] == kSliding;
            const mat3 filterI = filterOf(i);
            mat3 own = m_MassBlocks[i];
            // The vertex's own sweep block: its whole diagonal block and the
            // sizes of its couplings.
            mat3 whole = m_MassBlocks[i];
            float rowSize = 0.0f;
            ForEachProductEntry(i, [&](const mat3& stiffness, std::uint32_t j) {
                AddMatrix(whole, stiffness);
                if (j >= ns || IsExcluded(j)) {
                    AddMatrix(own, stiffness);
                    return;
                }
                rowSize += MultilevelPreconditioner::BlockSize(stiffness);
                const std::uint32_t h = groups[j];
                const auto at = std::lower_bound(row.begin(), row.end(), h);
                const bool neighbour = at != row.end() && *at == h;
                if (h != g && !neighbour)
                    return;
                AddMatrix(own, stiffness);
                mat3 coupling = stiffness;
                if (sliding)
                    coupling = filterI * coupling;
                if (m_ConstraintKinds[j] == kSliding)
                    coupling = coupling * filterOf(j);
                if (h == g)
                    AddScaled(block, coupling, -1.0f);
                else
                    AddScaled(offDiagonal[rowBegin + static_cast<std::uint32_t>(at - row.begin())], coupling, -1.0f);
            });
            AddMatrix(block, sliding ? filterI * own * filterI : own);
            m_SweepBlocks[i] = MultilevelPreconditioner::SweepBlock(whole, rowSize);
        }
        diagonal[g] = block;
    }
    if (team > 1)
        barrier.Wait();
    m_Multilevel.FinishAssembly(thread, team, barrier);
}

std::int32_t DeforTandrel::SolvePCG(std::int32_t iterationCount, float residualRatio, std::int32_t byResidual)
{
    if (!BeginSolve(iterationCount, residualRatio, byResidual))
        return 0;
    ContinueSolve(StepClock::time_point::max());
    return m_LastIterationCount;
}

bool DeforTandrel::BeginSolve(std::int32_t iterationCount, float residualRatio, std::int32_t byResidual)
{
    m_Solve = SolveProgress();
    const std::size_t n = GetMeshVertexCount();
    m_LastIterationCount = 0;
    m_LastResidualRatio = 0.0;
    m_LastSolveStop = SolveStop::kNone;
    const std::int64_t ns = m_SimulatedCount;
    const std::size_t chunkCount = (static_cast<std::size_t>(ns) + kSolveChunk - 1) / kSolveChunk;
    if (m_Solution.size() != n || m_R.size() != n || m_ThreadSetCount < 1 || m_ChunkSums.size() < 2 * chunkCount)
        return false;
    BuildProductRows();
    if (m_ProductStarts.size() != static_cast<std::size_t>(ns) + 1)
        return false;
    // Counted solves start with the diagonal blocks alone: on a small or a
    // well-held cloth they converge within the count at a third of the
    // cycle's cost. When the first iterations show that they will not, the
    // multilevel cycle goes on from where they got, within the same count;
    // unless layers of the cloth touch in many places: the coarse levels
    // leave contacts between layers out and would help little. The levels
    // are made with the cloth's first solve, whether it needs them or not,
    // so that no later step has to allocate them.
    if (m_PreconditionerKind == kMultilevel)
        EnsureMultilevel();
    const bool layered = m_ContactSprings.size() * kLayeredContacts > static_cast<std::size_t>(ns);
    const bool cycle = m_PreconditionerKind == kMultilevel && !(layered && byResidual == 0);
    // The diagonal blocks carry a correction one ring of neighbours per
    // iteration. A free part several times the count across cannot converge
    // on them within the count: its solves start with the cycle, and the
    // probe's iterations go to it. On the 65k sphere this brings the drape
    // three times closer to that of converged solves in the same count.
    const auto kinds = std::span<const std::int32_t>(m_ConstraintKinds)
                           .first(std::min(static_cast<std::size_t>(ns), m_ConstraintKinds.size()));
    const auto freeVertices =
        std::count_if(kinds.begin(), kinds.end(), [](std::int32_t kind) { return (kind & kExcludedBit) == 0; });
    const double reach = kDiagonalReachFactor * static_cast<double>(std::max(iterationCount, 1));
    const bool wide = static_cast<double>(freeVertices) > reach * reach;
    const double budgetReach = kResidualDiagonalReach * static_cast<double>(kResidualProbeBudget);
    const bool wideForBudget = static_cast<double>(freeVertices) > budgetReach * budgetReach;
    // A solve that stops by its residual starts with the diagonal blocks,
    // which reach the ratio at a third of the cycle's cost per iteration
    // whenever the system is well held (a small cloth, a short step), and
    // goes on with the cycle as soon as the probe shows that they will not
    // within kResidualProbeBudget; unless the free part measures more than
    // twice the budget across, which they cannot cross within it.
    const bool probe = cycle && (byResidual == 1 ? !wideForBudget : byResidual == 0 && !wide);
    const bool direct = cycle && !probe && EnsureMultilevel() && m_Multilevel.GetFineCount() == static_cast<std::size_t>(ns);
    m_Solve.m_Stage = SolveStage::kFirstPass;
    m_Solve.m_Direct = direct;
    m_Solve.m_Pass = MakePass(direct, iterationCount, residualRatio, byResidual, probe ? kProbeIterations : 0);
    return true;
}

DeforTandrel::PassProgress DeforTandrel::MakePass(bool multilevel, std::int32_t iterationCount, float residualRatio,
                                                  std::int32_t byResidual, std::int32_t probe)
{
    PassProgress pass;
    pass.m_Multilevel = multilevel;
    pass.m_IterationCount = iterationCount;
    pass.m_ResidualRatio = residualRatio;
    pass.m_ByResidual = byResidual;
    pass.m_Probe = probe;
    return pass;
}

DeforTandrel::SolveResult DeforTandrel::PassResult(const PassProgress& pass)
{
    SolveResult result;
    result.m_First = pass.m_Solvable ? pass.m_Start : -1.0;
    result.m_FinalDelta = pass.m_Delta;
    result.m_Iterations = pass.m_Iterations;
    result.m_SwitchToMultilevel =
        pass.m_SwitchToMultilevel && (pass.m_ByResidual == 1 || pass.m_Iterations < pass.m_IterationCount);
    return result;
}

bool DeforTandrel::ContinueSolve(StepClock::time_point deadline)
{
    SolveProgress& solve = m_Solve;
    const auto finish = [&] {
        m_LastIterationCount = solve.m_Iterations;
        m_LastResidualRatio = solve.m_Ratio;
        m_LastSolveStop = solve.m_Pass.m_Stop;
        solve = SolveProgress();
        return true;
    };
    // The next pass starts in the next slice once the time is up.
    const auto next = [&](SolveStage stage, PassProgress pass) {
        solve.m_Stage = stage;
        solve.m_Pass = pass;
        return StepClock::now() < deadline && ContinueSolve(deadline);
    };
    if (solve.m_Stage == SolveStage::kNone)
        return true;
    if (!ContinuePass(solve.m_Pass, deadline))
        return false;
    const PassProgress& pass = solve.m_Pass;
    const SolveResult result = PassResult(pass);
    if (solve.m_Stage == SolveStage::kCyclePass) {
        if (result.m_First > 0.0) {
            solve.m_Iterations += result.m_Iterations;
            solve.m_Ratio *= result.m_FinalDelta / result.m_First;
        }
        return finish();
    }
    if (!(result.m_First >= 0.0) && solve.m_Stage == SolveStage::kFirstPass && solve.m_Direct)
        return next(SolveStage::kDiagonalPass,
                    MakePass(false, pass.m_IterationCount, pass.m_ResidualRatio, pass.m_ByResidual, 0));
    if (!(result.m_First >= 0.0)) {
        solve = SolveProgress();
        m_LastSolveStop = SolveStop::kUnsolvable;
        return true;
    }
    solve.m_Iterations = result.m_Iterations;
    solve.m_Ratio = result.m_First > 0.0 ? result.m_FinalDelta / result.m_First : 0.0;
    if (!result.m_SwitchToMultilevel)
        return finish();
    // A cloth with nothing to group goes on as it began. The cycle stops
    // where the whole solve reaches its ratio, and the probe has made the
    // least iterations already.
    const bool levels = EnsureMultilevel() && m_Multilevel.GetFineCount() == static_cast<std::size_t>(m_SimulatedCount);
    PassProgress cyclePass = MakePass(levels, pass.m_IterationCount - result.m_Iterations,
                                      pass.m_ByResidual == 1 && solve.m_Ratio > 0.0
                                          ? static_cast<float>(pass.m_ResidualRatio / solve.m_Ratio)
                                          : pass.m_ResidualRatio,
                                      pass.m_ByResidual, 0);
    cyclePass.m_LeastIterations = std::max(0, kLeastResidualIterations - result.m_Iterations);
    return next(SolveStage::kCyclePass, cyclePass);
}

bool DeforTandrel::ContinuePass(PassProgress& pass, StepClock::time_point deadline)
{
    if (pass.m_Ended)
        return true;
    const std::size_t n = GetMeshVertexCount();
    const std::int64_t ns = m_SimulatedCount;
    const std::size_t chunkCount = (static_cast<std::size_t>(ns) + kSolveChunk - 1) / kSolveChunk;
    const std::int64_t count = static_cast<std::int64_t>(n);
    const auto solved = [this, ns](std::int64_t i) {
        return i < ns && !IsExcluded(static_cast<std::uint32_t>(i));
    };
    const bool multilevel = pass.m_Multilevel;
    const std::int32_t iterationCount = pass.m_IterationCount;
    const float residualRatio = pass.m_ResidualRatio;
    const std::int32_t byResidual = pass.m_ByResidual;
    const std::int32_t probe = pass.m_Probe;
    const std::int32_t leastIterations = pass.m_LeastIterations;
    const bool fresh = !pass.m_Begun;
    if (fresh) {
        MultiplySystem(m_Solution);
#pragma omp parallel for schedule(static) num_threads(TeamSize())
        for (std::int64_t i = ns; i < count; ++i) {
            m_R[i] = vec3();
            m_P[i] = vec3();
            m_Z[i] = vec3();
        }
    }
    // Between slices the pass is held by the scalars its iterations carry;
    // thread 0 reads the clock, and the others learn its verdict behind the
    // barrier of the iteration's last pass, so the whole team stops after
    // the same iteration.
    const bool timed = deadline != StepClock::time_point::max();
    std::atomic<bool> timeUp = false;
    const PassProgress held = pass;
    PassProgress reached = pass;

    // The whole solve runs in one parallel region with three barriers per
    // iteration, and more for the multilevel cycle. Each vertex gathers its
    // product from its springs (every spring is thus applied at both ends),
    // so no pass waits for scattered sums and no per-thread buffer has to be
    // added up and cleared. A pass works on chunks of vertices: each thread
    // takes its own run of chunks first, then helps with the runs of those
    // still busy, so a member that was slowed down or lost its core holds
    // the others back less. Every thread adds the chunks' partial sums in
    // chunk order, so all threads hold the same δ, α and β and take the same
    // decisions without a serial section, whoever took which chunk, and the
    // solve gives the same bits on any team. The two halves of the
    // partial-sum array alternate, so no thread overwrites sums another is
    // still adding. The barriers spin only briefly before they sleep: on a
    // busy desktop a member may lose its core at any pass.
    TeamBarrier barrier;
#pragma omp parallel num_threads(TeamSize())
    {
        const int thread = omp_get_thread_num();
        const int team = omp_get_num_threads();
        const Share ownChunks = ThreadShare(thread, team, 0, chunkCount);
        // Sets this thread's cursor of a set back to the start of its run.
        const auto setBack = [&](int set) {
            ChunkCursor& cursor = m_ChunkCursors[static_cast<std::size_t>(set * team + thread)];
            cursor.m_Next.store(static_cast<std::uint32_t>(ownChunks.first), std::memory_order_relaxed);
            cursor.m_End = static_cast<std::uint32_t>(ownChunks.last);
        };
        setBack(0);
        setBack(1);
#pragma omp single
        barrier.Reset(team);
        double* curvatureSums = m_ChunkSums.data();
        double* residualSums = m_ChunkSums.data() + chunkCount;
        const auto sum = [chunkCount](const double* sums) {
            double total = 0.0;
            for (std::size_t c = 0; c < chunkCount; ++c)
                total += sums[c];
            return total;
        };
        // A pass takes the thread's own chunks first, then what is left of
        // the others'. The cursors of the pass before are set back for the
        // pass after next: the barrier between ended every use of them.
        int pass = 0;
        const auto forEachChunk = [&](auto&& body) {
            ChunkCursor* cursors = m_ChunkCursors.get() + (pass % 2) * team;
            setBack((pass + 1) % 2);
            ++pass;
            for (int k = 0; k < team; ++k) {
                ChunkCursor& cursor = cursors[(thread + k) % team];
                for (;;) {
                    const std::uint32_t chunk = cursor.m_Next.fetch_add(1, std::memory_order_relaxed);
                    if (chunk >= cursor.m_End)
                        break;
                    const std::size_t begin = chunk * kSolveChunk;
                    body(chunk, begin, std::min(begin + kSolveChunk, static_cast<std::size_t>(ns)));
                }
            }
        };
        // Every solved vertex of the pass, with its chunk's partial sum.
        const auto forEachSolved = [&](double* sums, auto&& body) {
            forEachChunk([&](std::size_t chunk, std::size_t begin, std::size_t end) {
                double partial = 0.0;
                for (std::size_t k = begin; k < end; ++k) {
                    if (solved(static_cast<std::int64_t>(k)))
                        partial += body(k, static_cast<std::uint32_t>(k));
                }
                if (sums != nullptr)
                    sums[chunk] = partial;
            });
            barrier.Wait();
        };
        // m_Q = r - S A z: what the cycle's sweeps leave of the residual.
        const auto leftOver = [&] {
            forEachChunk([&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) {
                    const std::uint32_t v = static_cast<std::uint32_t>(k);
                    m_Q[k] = solved(static_cast<std::int64_t>(k))
                        ? m_R[k] - Filter(v, m_MassBlocks[k] * m_Z[k] + GatherSpringProduct(v, m_Z))
                        : vec3();
                }
            });
            barrier.Wait();
        };
        // z = B r and the chunks' sums of r·z. The multilevel cycle is
        // symmetric: a damped sweep of the diagonal blocks (which the pass
        // that updates r makes: presmooth), the coarse levels' correction of
        // what is left, the same sweep again.
        const auto smooth = [&](std::size_t k, std::uint32_t v, const vec3& r) {
            return Filter(v, m_SweepBlocks[k] * r);
        };
        const auto presmooth = [&](std::size_t k, std::uint32_t v) { m_Z[k] = smooth(k, v, m_R[k]); };
        const auto precondition = [&](double* sums) {
            leftOver();
            const std::span<vec3> coarseResidual = m_Multilevel.GetResidual();
            const std::span<const std::uint32_t> memberStarts = m_Multilevel.GetMemberStarts();
            const std::span<const std::uint32_t> members = m_Multilevel.GetMembers();
            const Share groups = ThreadShare(thread, team, 0, coarseResidual.size());
            for (std::size_t g = groups.first; g < groups.last; ++g) {
                vec3 total;
                for (std::uint32_t k = memberStarts[g]; k < memberStarts[g + 1]; ++k)
                    total += m_Q[members[k]];
                coarseResidual[g] = total;
            }
            barrier.Wait();
            m_Multilevel.Cycle(thread, team, barrier);
            const std::span<const vec3> correction = m_Multilevel.GetSolution();
            const std::span<const std::uint32_t> fineGroups = m_Multilevel.GetFineGroups();
            forEachSolved(nullptr, [&](std::size_t k, std::uint32_t v) {
                m_Z[k] += Filter(v, correction[fineGroups[k]]);
                return 0.0;
            });
            leftOver();
            forEachSolved(sums, [&](std::size_t k, std::uint32_t v) {
                m_Z[k] += smooth(k, v, m_Q[k]);
                return static_cast<double>(Dot(m_R[k], m_Z[k]));
            });
        };

        double start = held.m_Start;
        double delta = held.m_Delta;
        double probeDelta = held.m_ProbeDelta;
        float beta = held.m_Beta;
        std::int32_t iterations = held.m_Iterations;
        // The first residual; vertices left out of the solve stay zero.
        if (fresh) {
            forEachChunk([&](std::size_t chunk, std::size_t begin, std::size_t end) {
                double partial = 0.0;
                for (std::size_t k = begin; k < end; ++k) {
                    const std::uint32_t v = static_cast<std::uint32_t>(k);
                    if (!solved(static_cast<std::int64_t>(k))) {
                        m_R[k] = vec3();
                        m_P[k] = vec3();
                        m_Z[k] = vec3();
                        continue;
                    }
                    m_R[k] = Filter(v, m_RightHandSide[k] - m_Q[k]);
                    if (multilevel) {
                        presmooth(k, v);
                    } else {
                        m_Z[k] = Filter(v, m_Preconditioner[k] * m_R[k]);
                        m_P[k] = m_Z[k];
                        partial += Dot(m_R[k], m_Z[k]);
                    }
                }
                residualSums[chunk] = partial;
            });
            barrier.Wait();
            if (multilevel) {
                AssembleMultilevel(thread, team, barrier);
                precondition(residualSums);
                forEachSolved(nullptr, [&](std::size_t k, std::uint32_t) {
                    m_P[k] = m_Z[k];
                    return 0.0;
                });
            }
            start = sum(residualSums);
            delta = start;
            probeDelta = start;
        }
        // A negative or undefined first residual means the system cannot be
        // solved from here: the initial guess stays.
        const bool solvable = start * kResidualFloor <= start;
        bool paused = false;
        // What ends the loop unless a test inside it breaks off first.
        SolveStop stop = SolveStop::kLimit;
        std::int32_t i = iterations;
        for (; solvable && delta >= kResidualFloor && i <= kMaximumIteration; ++i) {
            if (byResidual == 0) {
                if (i + 1 > iterationCount) {
                    stop = SolveStop::kCount;
                    break;
                }
            } else if (byResidual == 1) {
                if (delta < start * residualRatio && i >= leastIterations) {
                    stop = SolveStop::kResidual;
                    break;
                }
            } else {
                stop = SolveStop::kCount;
                break;
            }
            if (i > 0) {
                forEachSolved(nullptr, [&](std::size_t k, std::uint32_t v) {
                    m_P[k] = Filter(v, m_Z[k] + beta * m_P[k]);
                    return 0.0;
                });
            }
            // q = A p, filtered, and p·q.
            forEachSolved(curvatureSums, [&](std::size_t k, std::uint32_t v) {
                m_Q[k] = Filter(v, m_MassBlocks[k] * m_P[k] + GatherSpringProduct(v, m_P));
                return static_cast<double>(Dot(m_P[k], m_Q[k]));
            });
            const double curvature = sum(curvatureSums);
            // The system is positive definite; a search direction without
            // curvature only comes from broken input and would turn the
            // solution into NaN.
            if (!(curvature > 0.0) || !std::isfinite(curvature)) {
                stop = SolveStop::kBreakdown;
                break;
            }
            const float alpha = static_cast<float>(delta / curvature);
            if (timed && thread == 0)
                timeUp.store(StepClock::now() >= deadline, std::memory_order_relaxed);
            if (multilevel) {
                forEachSolved(nullptr, [&](std::size_t k, std::uint32_t v) {
                    m_Solution[k] += alpha * m_P[k];
                    m_R[k] -= alpha * m_Q[k];
                    presmooth(k, v);
                    return 0.0;
                });
                precondition(residualSums);
            } else {
                forEachSolved(residualSums, [&](std::size_t k, std::uint32_t v) {
                    m_Solution[k] += alpha * m_P[k];
                    m_R[k] -= alpha * m_Q[k];
                    m_Z[k] = Filter(v, m_Preconditioner[k] * m_R[k]);
                    return static_cast<double>(Dot(m_R[k], m_Z[k]));
                });
            }
            const double next = sum(residualSums);
            // Rounding may leave the cycle short of positive on a residual
            // that is already tiny; the solve stands where it got.
            if (multilevel && !(next > 0.0)) {
                stop = SolveStop::kBreakdown;
                break;
            }
            beta = static_cast<float>(next / delta);
            delta = next;
            ++iterations;
            if (delta < start * kResidualFloor) {
                stop = SolveStop::kRelativeFloor;
                break;
            }
            // Every probe iterations, the last ones' rate carried to the end
            // of the count: a solve that will not reach a hundredth of the
            // converged ratio so hands over to the cycle while it still has
            // most of the count left. A solve by its residual checks on
            // until the end of its budget, since CG slows down after its
            // first iterations.
            if (probe > 0 && iterations % probe == 0 && start > 0.0
                && (byResidual == 1 ? iterations < kResidualProbeBudget : iterations <= 2 * probe)) {
                const double rate = delta / probeDelta;
                const bool residual = byResidual == 1;
                const double left =
                    static_cast<double>((residual ? kResidualProbeBudget : iterationCount) - iterations) / probe;
                const double promised = residual ? residualRatio * kResidualProbeMargin : kHandOverRatio;
                if (!(delta / start * std::pow(rate, left) <= promised)) {
                    if (thread == 0)
                        reached.m_SwitchToMultilevel = true;
                    break;
                }
                probeDelta = delta;
            }
            if (timed && timeUp.load(std::memory_order_relaxed)) {
                paused = true;
                break;
            }
        }
        if (!solvable)
            stop = SolveStop::kUnsolvable;
        else if (stop == SolveStop::kLimit && delta < kResidualFloor && i <= kMaximumIteration)
            stop = SolveStop::kFloor;
        if (thread == 0) {
            reached.m_Stop = stop;
            reached.m_Begun = true;
            reached.m_Ended = !paused;
            reached.m_Solvable = solvable;
            reached.m_Start = start;
            reached.m_Delta = delta;
            reached.m_ProbeDelta = probeDelta;
            reached.m_Beta = beta;
            reached.m_Iterations = iterations;
        }
    }
    pass = reached;
    return pass.m_Ended;
}

void DeforTandrel::UpdatePositions()
{
    const float dt = m_TimeStep;
    const std::int64_t ns = std::min<std::int64_t>(m_SimulatedCount, static_cast<std::int64_t>(m_Solution.size()));
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < ns; ++i) {
        m_Positions[i] = m_StartPositions[i] + m_Solution[i];
        m_Velocities[i] = (1.5f * m_Solution[i] - 0.5f * m_PreviousDisplacements[i]) / dt;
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
