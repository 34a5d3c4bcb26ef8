#include "Cloth/Solver/CoreAvailability.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Cloth/Solver/TeamBarrier.h"
#include "Core/SelfCollisionScenes.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <initializer_list>
#include <span>
#include <omp.h>
#include <thread>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::QuietProperties;
using Tandrel::Test::ThreadCount;

namespace {

// Each member writes its mark of a round, meets the others, and checks
// that every mark of the round is written; a second barrier keeps the
// next round's writes away from the check. One member is late in some
// rounds, as a member is whose core the system gave to another program,
// so the early members both spin and sleep.
TEST(SolverTeamBarrier, NoMemberLeavesARoundBeforeAllHaveArrived)
{
    constexpr int kMembers = 4;
    constexpr int kRounds = 300;
    TeamBarrier barrier;
    barrier.Reset(kMembers);
    std::vector<std::atomic<int>> marks(kMembers);
    std::atomic<int> failures{0};
    const auto member = [&](int index) {
        for (int round = 1; round <= kRounds; ++round) {
            if (index == round % kMembers && round % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            marks[static_cast<std::size_t>(index)].store(round, std::memory_order_relaxed);
            barrier.Wait();
            for (const std::atomic<int>& mark : marks) {
                if (mark.load(std::memory_order_relaxed) != round)
                    failures.fetch_add(1);
            }
            barrier.Wait();
        }
    };
    std::vector<std::thread> threads;
    for (int index = 0; index < kMembers; ++index)
        threads.emplace_back(member, index);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(SolverTeamBarrier, ALoneMemberNeverWaits)
{
    TeamBarrier barrier;
    for (const int members : {0, 1, -3}) {
        barrier.Reset(members);
        EXPECT_EQ(barrier.GetMembers(), 1);
        barrier.Wait();
        barrier.Wait();
    }
}

TEST(SolverCoreAvailability, TeamShrinksWithTheOtherProgramsLoad)
{
    struct Case {
        int m_Wanted;
        double m_OthersBusy;
        int m_Allowed;
        double m_Quota;
        int m_Team;
    };
    const Case cases[] = {
        {4, 0.0, 8, 0.0, 4},    // a quiet machine gives every wanted thread
        {8, 0.3, 8, 0.0, 8},    // a desktop's background tasks round away
        {8, 4.0, 8, 0.0, 4},    // a 4-thread build leaves 4 cores
        {8, 3.4, 8, 0.0, 5},    // the free cores round to the nearest
        {4, 8.0, 8, 0.0, 1},    // a CPU-bound load on every core: one thread
        {4, 40.0, 8, 0.0, 1},   // never fewer than one
        {1, 0.0, 8, 0.0, 1},    // one wanted, one given
        {0, 0.0, 8, 0.0, 1},    // a team has at least one thread
        {4, -1.0, 8, 0.0, 4},   // unknown load: every wanted thread
        {8, -1.0, 3, 0.0, 3},   // ... but no more than the cores allowed
        {4, 0.0, 0, 0.0, 4},    // unknown core count: every wanted thread
        {8, 0.0, 2, 0.0, 2},    // a process pinned to two cores
        {8, 0.0, 8, 2.0, 2},    // a quota of two cores
        {8, 0.0, 8, 2.5, 3},    // half a core of quota rounds up
        {8, 1.0, 8, 0.25, 1},   // a quota below one core still runs one
        {4, 5.0, 8, 3.0, 3},    // the quota, not the free cores, limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Wanted << " wanted, " << c.m_OthersBusy << " others, " << c.m_Allowed
                                        << " cores, quota " << c.m_Quota);
        EXPECT_EQ(CoreAvailability::TeamFromLoad(c.m_Wanted, c.m_OthersBusy, c.m_Allowed, c.m_Quota), c.m_Team);
    }
}

// Six busy programs on cores 0 and 1 and a cloth allowed on cores 2 to 5:
// the load of cores the process may not use does not shrink its team, the
// load on the cores it may use does.
TEST(SolverCoreAvailability, CountsOnlyTheCoresTheProcessMayUse)
{
    const char* before = "cpu  900 0 300 2400 0 0 0 0 0 0\n"
                         "cpu0 100 0 50 400 0 0 0 0 0 0\n"
                         "cpu1 100 0 50 400 0 0 0 0 0 0\n"
                         "cpu2 100 0 50 400 0 0 0 0 0 0\n"
                         "cpu3 100 0 50 400 0 0 0 0 0 0\n"
                         "cpu4 100 0 50 400 0 0 0 0 0 0\n"
                         "cpu5 100 0 50 400 0 0 0 0 0 0\n"
                         "intr 12345 1 2 3\n";
    // 20 ticks later: cores 0 and 1 were busy all the time (guest time is
    // part of user time and must not count twice), the others idle or
    // waiting for the disk.
    const char* after = "cpu  940 0 300 2480 0 0 0 0 0 0\n"
                        "cpu0 115 0 55 400 0 0 0 0 10 0\n"
                        "cpu1 110 2 58 400 0 0 0 0 0 0\n"
                        "cpu2 100 0 50 420 0 0 0 0 0 0\n"
                        "cpu3 100 0 50 415 5 0 0 0 0 0\n"
                        "cpu4 100 0 50 420 0 0 0 0 0 0\n"
                        "cpu5 100 0 50 420 0 0 0 0 0 0\n"
                        "intr 12399 1 2 3\n";
    const auto mask = [](std::initializer_list<int> cores) {
        CoreAvailability::CoreMask bits(16, 0);
        for (const int core : cores)
            bits[static_cast<std::size_t>(core) / 64] |= std::uint64_t{1} << (core % 64);
        return bits;
    };
    struct Case {
        CoreAvailability::CoreMask m_Mask;
        int m_Cores;
        double m_Busy;
        int m_Team;
    };
    const Case cases[] = {
        {mask({2, 3, 4, 5}), 4, 0.0, 4},
        {mask({0, 1, 2, 3, 4, 5}), 6, 2.0, 4},
        {mask({0, 1, 2, 3}), 4, 2.0, 2},
        {mask({1}), 1, 1.0, 1},
        {mask({7, 70}), 0, -1.0, 4},  // cores the counters do not list
    };
    for (const Case& c : cases) {
        const CoreAvailability::CoreTicks first = CoreAvailability::CountCoreTicks(before, c.m_Mask);
        const CoreAvailability::CoreTicks second = CoreAvailability::CountCoreTicks(after, c.m_Mask);
        EXPECT_EQ(second.m_Cores, c.m_Cores);
        const double busy = CoreAvailability::BusyCores(first, second);
        EXPECT_NEAR(busy, c.m_Busy, 1e-9);
        EXPECT_EQ(CoreAvailability::TeamFromLoad(4, busy, c.m_Cores, 0.0), c.m_Team);
    }
    // A line cut off where the read stopped counts for nothing.
    EXPECT_EQ(CoreAvailability::CountCoreTicks("cpu0 1 2 3 4 0 0 0 0\ncpu1 1 2", mask({0, 1})).m_Cores, 1);
}

TEST(SolverCoreAvailability, ReadsTheControlGroupsQuota)
{
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromCpuMax("max 100000\n"), 0.0);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromCpuMax("250000 100000\n"), 2.5);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromCpuMax("50000 100000"), 0.5);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromCpuMax("garbage"), 0.0);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromCpuMax(""), 0.0);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromQuotaAndPeriod("-1\n", "100000\n"), 0.0);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromQuotaAndPeriod("400000\n", "100000\n"), 4.0);
    EXPECT_DOUBLE_EQ(CoreAvailability::QuotaFromQuotaAndPeriod("400000", "0"), 0.0);
}

TEST(SolverCoreAvailability, TeamStaysWithinTheWantedThreads)
{
    CoreAvailability cores;
    for (int step = 0; step < 5; ++step) {
        const int team = cores.TeamFor(3);
        EXPECT_GE(team, 1);
        EXPECT_LE(team, 3);
    }
    EXPECT_EQ(cores.TeamFor(1), 1);
}

// A cloth that may not follow the machine's load solves on every thread it
// was set up for; one that follows it never takes more.
TEST(SolverCoreAvailability, StepTeamFollowsTheSwitch)
{
    ThreadCount count(3);
    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        DeforTandrel cloth;
        ASSERT_TRUE(
            ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(6, 10.0f, vec3()), QuietProperties()));
        EXPECT_FALSE(cloth.GetTeamFollowsLoad()) << "a drape must not depend on the machine's load unless asked";
        cloth.SetTeamFollowsLoad(follows);
        cloth.Step(2);
        if (follows) {
            EXPECT_GE(cloth.GetLastTeam(), 1);
            EXPECT_LE(cloth.GetLastTeam(), 3);
        } else {
            EXPECT_EQ(cloth.GetLastTeam(), 3);
        }
        // The caller's own team size is back as it was.
        EXPECT_EQ(omp_get_max_threads(), 3);
    }
}

// A step that runs on fewer threads than the cloth was set up for, as on a
// busy machine, must still add every force: the buffers of the threads
// that sit out hold nothing, and those of a larger team before were
// emptied by its own pass.
TEST(SolverCoreAvailability, AStepOnFewerThreadsKeepsEveryForce)
{
    const auto run = [](std::initializer_list<int> teams) {
        ThreadCount count(4);
        DeforTandrel cloth;
        EXPECT_TRUE(
            ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(12, 10.0f, vec3()), QuietProperties()));
        cloth.FixVertex(0);
        for (const int team : teams) {
            omp_set_num_threads(team);
            for (int step = 0; step < 4; ++step)
                cloth.Step(2);
            EXPECT_EQ(cloth.GetLastTeam(), team);
        }
        return std::vector<vec3>(cloth.GetPositions().begin(), cloth.GetPositions().end());
    };
    const std::vector<vec3> fixed = run({4, 4, 4});
    const std::vector<vec3> varied = run({4, 1, 4});
    ASSERT_EQ(varied.size(), fixed.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < fixed.size(); ++i)
        largest = std::max(largest, (varied[i] - fixed[i]).Length());
    // Only the order of summation differs; a lost or doubled buffer moves
    // the cloth by whole millimetres.
    EXPECT_LT(largest, 1e-3f);
    EXPECT_GT((fixed.back() - ClothScenes::MakeHangingGrid(12, 10.0f, vec3()).m_Positions.back()).Length(), 1.0f)
        << "the cloth must have moved";
}

// A half-metre square of 32 x 32 vertices after the given steps on a team
// of the given size: dropped on a 150 mm sphere (collider contacts), or
// folded onto itself on the ground with the proximity and self-collision
// phases on. The spacing, the fold's gap and the sphere's triangles are
// those of a garment's cloth; a larger square only repeats the same
// contacts, and even the team of eight gets over a hundred vertices each.
constexpr int kDrapeSide = 32;
constexpr float kDrapeWidth = 500.0f;
constexpr float kSphereRadius = 150.0f;
// How far above the sphere's top the square starts.
constexpr float kDropHeight = 25.0f;

std::vector<vec3> DrapeOnTeam(bool fold, int team, int steps)
{
    ThreadCount count(team);
    constexpr float kSpacing = kDrapeWidth / (kDrapeSide - 1);
    DeforTandrelProperties properties;
    for (bool* phase : {&properties.m_ProximityVertexTriangle, &properties.m_ProximityEdgeEdge,
                        &properties.m_IntersectionResolution, &properties.m_SelfCollisionTriangleVertex,
                        &properties.m_SelfCollisionEdgeEdge})
        *phase = fold;
    properties.m_GroundCollision = true;
    properties.m_GroundHeight = fold ? 0.0f : -2.0f * kSphereRadius;
    SkinMesh sphere;
    GroundTriangle ground;
    std::vector<Mesh*> colliders = {&ground};
    if (!fold) {
        const ClothScenes::SphereMesh mesh = ClothScenes::MakeSphere(vec3(), kSphereRadius, 32, 16);
        EXPECT_TRUE(sphere.Init(mesh.m_Positions, mesh.m_Triangles));
        sphere.PrepareCollision(true);
        colliders.insert(colliders.begin(), &sphere);
    }
    const float half = 0.5f * kDrapeWidth;
    const vec3 corner(-half, fold ? 1.5f : kSphereRadius + kDropHeight, half);
    const ClothScenes::ClothMesh mesh = fold
                                            ? SelfCollisionScenes::MakeFoldedSquare(kDrapeSide, kSpacing, corner, 20.0f)
                                            : ClothScenes::MakeHorizontalGrid(kDrapeSide, kSpacing, corner);
    DeforTandrel cloth;
    EXPECT_TRUE(ClothScenes::SetupCloth(cloth, mesh, properties, colliders));
    cloth.PrepareCollision(true);
    cloth.PrepareContacts();
    for (int step = 0; step < steps; ++step)
        cloth.Step(2);
    EXPECT_EQ(cloth.GetLastTeam(), team);
    return {cloth.GetPositions().begin(), cloth.GetPositions().end()};
}

// The collider contacts of the square dropped on the sphere, step by step:
// the team places the vertices whose places read no other vertex's, and
// the first member then those that take a sphere vertex's frame anew, in
// order, from the corners a walk in order would meet; the walk itself is
// one thread's. Every place, velocity and attachment must be the walk's.
struct ContactSteps {
    std::vector<std::uint32_t> m_Bits;
    std::size_t m_Solid = 0;
    std::size_t m_NewFrames = 0;
};

ContactSteps SphereContactsOnTeam(int team)
{
    ThreadCount count(team);
    constexpr float kSpacing = kDrapeWidth / (kDrapeSide - 1);
    DeforTandrelProperties properties;
    properties.m_GroundCollision = true;
    properties.m_GroundHeight = -2.0f * kSphereRadius;
    // The sphere's vertices against the cloth's triangles as well.
    properties.m_AvatarVertexTriangle = true;
    SkinMesh sphere;
    GroundTriangle ground;
    const ClothScenes::SphereMesh mesh = ClothScenes::MakeSphere(vec3(), kSphereRadius, 32, 16);
    EXPECT_TRUE(sphere.Init(mesh.m_Positions, mesh.m_Triangles));
    sphere.PrepareCollision(true);
    const float half = 0.5f * kDrapeWidth;
    const std::vector<Mesh*> colliders = {&sphere, &ground};
    DeforTandrel cloth;
    EXPECT_TRUE(ClothScenes::SetupCloth(
        cloth, ClothScenes::MakeHorizontalGrid(kDrapeSide, kSpacing, vec3(-half, kSphereRadius + kDropHeight, half)),
        properties, colliders));
    cloth.PrepareCollision(true);
    cloth.PrepareContacts();
    ContactSteps steps;
    const auto add = [&steps](const auto& value) {
        std::array<std::uint32_t, sizeof(value) / sizeof(std::uint32_t)> words;
        std::memcpy(words.data(), &value, sizeof(value));
        steps.m_Bits.insert(steps.m_Bits.end(), words.begin(), words.end());
    };
    std::vector<std::uint32_t> frames(cloth.GetSolverVertices().size(), UINT32_MAX);
    for (int step = 0; step < 8; ++step) {
        cloth.Step(2);
        const std::span<const DeforTandrelVertex> vertices = cloth.GetSolverVertices();
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const DeforTandrelVertex& vertex = vertices[i];
            const bool attached = vertex.m_AttachedCollider != nullptr;
            steps.m_Solid += attached && vertex.m_Solid ? 1 : 0;
            const std::uint32_t frame = attached && !vertex.m_Solid ? vertex.m_ColliderElement : UINT32_MAX;
            steps.m_NewFrames += frame != UINT32_MAX && frame != frames[i] ? 1 : 0;
            frames[i] = frame;
            add(cloth.GetPositions()[i]);
            add(cloth.GetVelocities()[i]);
            add(cloth.GetConstraintDirections()[i]);
            add(cloth.GetConstraintKinds()[i]);
            add(vertex.m_LocalOffset);
            add(vertex.m_LocalDirection);
            add(frame);
        }
    }
    return steps;
}

TEST(SolverTeamContacts, EveryTeamPlacesTheVerticesAsTheWalkInOrderDoes)
{
    const ContactSteps alone = SphereContactsOnTeam(1);
    // Both kinds of contact occur, and vertices take new frames.
    EXPECT_GT(alone.m_Solid, 50u);
    EXPECT_GT(alone.m_NewFrames, 100u);
    for (const int team : {2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        const ContactSteps shared = SphereContactsOnTeam(team);
        ASSERT_EQ(shared.m_Bits.size(), alone.m_Bits.size());
        std::size_t differing = 0;
        for (std::size_t k = 0; k < alone.m_Bits.size(); ++k)
            differing += shared.m_Bits[k] != alone.m_Bits[k] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}

// A designer expects the same file to drape the same way whatever the
// machine: every team gives the same bits, contacts and folds included. The
// two scenes run apart, each a case of its own.
class SolverTeamDrape : public testing::TestWithParam<bool> {};

TEST_P(SolverTeamDrape, EveryTeamGivesTheSameBits)
{
    const bool fold = GetParam();
    // The upper half of the fold lands within two steps and lies on the
    // lower one from then on; the square meets the sphere in its third step.
    // A dozen steps on the fold and a score on the sphere take every team
    // through those contacts again and again: self-collisions answered in
    // another order, or a contact search whose threads share one buffer,
    // already move every vertex by then (tried on purpose); more steps only
    // repeat the same passes.
    const int steps = fold ? 15 : 30;
    const std::vector<vec3> alone = DrapeOnTeam(fold, 1, steps);
    ASSERT_EQ(alone.size(), std::size_t{kDrapeSide} * kDrapeSide);
    // A corner of the upper half of the fold starts 21.5 mm up; a corner of
    // the square above the sphere must have fallen past the sphere's top.
    EXPECT_LT(alone[kDrapeSide - 1].y, fold ? 15.0f : kSphereRadius) << "the cloth must have fallen";
    for (const int team : {2, 3, 4, 8}) {
        const std::vector<vec3> shared = DrapeOnTeam(fold, team, steps);
        ASSERT_EQ(shared.size(), alone.size());
        std::size_t differing = 0;
        float largest = 0.0f;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            if (std::memcmp(&alone[i], &shared[i], sizeof(vec3)) != 0) {
                ++differing;
                largest = std::max(largest, (alone[i] - shared[i]).Length());
            }
        }
        EXPECT_EQ(differing, 0u) << "team " << team << ": largest difference " << largest << " mm";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SolverTeamDrape, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "FoldedSquare" : "SquareOnASphere";
                         });

// The velocity filter of a square folded to within reach of itself, its
// halves closing on each other, on a fresh cloth: what the filter's walk
// reads besides the records is the team's work, and the walk must leave the
// velocities and verdicts of one thread on every team.
struct FilteredFold {
    std::vector<vec3> m_Velocities;
    std::vector<bool> m_Handled;
    std::size_t m_EdgePairs = 0;
};

// The square folded to within reach of itself, its halves closing on each
// other, on a fresh cloth.
void SetUpClosingFold(DeforTandrel& cloth)
{
    constexpr int kSide = 24;
    constexpr float kSpacing = 10.0f;
    // Well within the proximity reach of the two layers.
    constexpr float kGap = 1.0f;
    DeforTandrelProperties properties = QuietProperties();
    properties.m_ProximityVertexTriangle = true;
    properties.m_ProximityEdgeEdge = true;
    EXPECT_TRUE(ClothScenes::SetupCloth(cloth, SelfCollisionScenes::MakeFoldedSquare(kSide, kSpacing, vec3(), kGap),
                                        properties));
    cloth.PrepareCollision(true);
    const std::span<vec3> velocities = cloth.GetVelocities();
    const std::span<const vec3> positions = cloth.GetPositions();
    for (std::size_t i = 0; i < velocities.size(); ++i) {
        // The upper layer falls and the lower one rises, each vertex with a
        // slide of its own, so that friction and the order of the records
        // both count.
        const float k = static_cast<float>(i);
        const float closing = positions[i].y > 0.5f * kGap ? -100.0f : 60.0f;
        velocities[i] = vec3(20.0f * std::sin(k), closing + 10.0f * std::cos(0.7f * k), 15.0f * std::sin(1.3f * k));
    }
}

FilteredFold FilterFoldOnTeam(int team)
{
    ThreadCount count(team);
    DeforTandrel cloth;
    SetUpClosingFold(cloth);
    const std::span<vec3> velocities = cloth.GetVelocities();
    cloth.DetectProximities();
    cloth.FilterProximityVelocities();
    FilteredFold filtered;
    filtered.m_Velocities.assign(velocities.begin(), velocities.end());
    for (const InteractiveVertex& vertex : cloth.GetVertexRecords()) {
        for (const VertexTriangleProximity& record : vertex.m_Proximities)
            filtered.m_Handled.push_back(record.m_Handled);
    }
    for (const InteractiveEdge& edge : cloth.GetEdgeRecords()) {
        filtered.m_EdgePairs += edge.m_Proximities.size();
        for (const EdgeEdgeProximity& record : edge.m_Proximities)
            filtered.m_Handled.push_back(record.m_Handled);
    }
    return filtered;
}

TEST(SolverTeamFilter, EveryTeamFiltersAsOneThreadDoes)
{
    const FilteredFold alone = FilterFoldOnTeam(1);
    // Edge pairs that close and pairs that do not: both verdicts occur.
    ASSERT_GT(alone.m_EdgePairs, 100u);
    ASSERT_NE(std::count(alone.m_Handled.begin(), alone.m_Handled.end(), false), 0);
    ASSERT_NE(std::count(alone.m_Handled.begin(), alone.m_Handled.end(), true), 0);
    for (const int team : {2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        const FilteredFold shared = FilterFoldOnTeam(team);
        ASSERT_EQ(shared.m_Velocities.size(), alone.m_Velocities.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < alone.m_Velocities.size(); ++i)
            differing += std::memcmp(&alone.m_Velocities[i], &shared.m_Velocities[i], sizeof(vec3)) != 0 ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(shared.m_Handled, alone.m_Handled);
    }
}

// The step's assembly of the same fold: each share of the avoidance forces
// walks only the elements the velocity filter listed as having records,
// and must add the forces of a walk over every element of the share, which
// it makes when the lists are not this step's.
std::vector<vec3> AssembleFoldOnTeam(int team, bool listed)
{
    ThreadCount count(team);
    DeforTandrel cloth;
    SetUpClosingFold(cloth);
    cloth.DetectProximities();
    std::size_t records = 0;
    for (const InteractiveVertex& vertex : cloth.GetVertexRecords())
        records += vertex.m_Proximities.size();
    for (const InteractiveEdge& edge : cloth.GetEdgeRecords())
        records += edge.m_Proximities.size();
    EXPECT_GT(records, 200u) << "the halves must reach each other";
    cloth.FilterProximityVelocities();
    // Searched again, the records are the same but no longer listed.
    if (!listed)
        cloth.DetectProximities();
    cloth.SeedSolveAndComputeForces(true);
    cloth.AssembleImplicitSystem();
    const std::span<const vec3> forces = cloth.GetRightHandSide();
    return {forces.begin(), forces.end()};
}

TEST(SolverTeamAvoidance, ListedElementsGiveTheForcesOfEveryElement)
{
    const std::vector<vec3> alone = AssembleFoldOnTeam(1, false);
    ASSERT_EQ(alone.size(), 24u * 24u);
    for (const int team : {1, 2, 3, 4, 8}) {
        for (const bool listed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "team " << team << (listed ? ", listed" : ", every element"));
            const std::vector<vec3> forces = AssembleFoldOnTeam(team, listed);
            ASSERT_EQ(forces.size(), alone.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < alone.size(); ++i)
                differing += std::memcmp(&alone[i], &forces[i], sizeof(vec3)) != 0 ? 1 : 0;
            EXPECT_EQ(differing, 0u);
        }
    }
}

// The same fold's repulsion in the step's assembly, against the walk of one
// thread over every element without shares (the single-step path): the
// shares of the avoidance forces must together add each record's force
// once. A share dropped or added twice drops or doubles its records on
// every team alike, one thread's among them, which the comparisons of the
// teams with one thread cannot see.
std::vector<vec3> AssembledRightHandSide(int team, bool proximities)
{
    ThreadCount count(team);
    DeforTandrel cloth;
    SetUpClosingFold(cloth);
    if (proximities)
        cloth.DetectProximities();
    cloth.SeedSolveAndComputeForces(true);
    cloth.AssembleImplicitSystem();
    const std::span<const vec3> forces = cloth.GetRightHandSide();
    return {forces.begin(), forces.end()};
}

TEST(SolverTeamAvoidance, TheSharesAddEveryRecordsForceOnce)
{
    std::vector<vec3> repulsion;
    {
        ThreadCount count(1);
        DeforTandrel cloth;
        SetUpClosingFold(cloth);
        cloth.DetectProximities();
        cloth.SeedSolveAndComputeForces(true);
        const std::span<const vec3> forces = cloth.GetRightHandSide();
        const std::vector<vec3> before(forces.begin(), forces.end());
        cloth.AddAvoidanceForces();
        for (std::size_t i = 0; i < forces.size(); ++i)
            repulsion.push_back(forces[i] - before[i]);
    }
    float largest = 0.0f;
    std::size_t pushed = 0;
    for (const vec3& f : repulsion) {
        largest = std::max(largest, f.Length());
        pushed += f.Length() > 0.0f ? 1 : 0;
    }
    // Both halves of the fold take repulsion, over most of their area.
    ASSERT_GT(pushed, 200u);
    // The assembly scales the forces by the step; the shares sum in another
    // order than the single walk, so the sums agree to rounding only.
    const float dt = DeforTandrelProperties().m_TimeStep;
    const float scale = 4.0f / 9.0f * dt * dt;
    const float tolerance = 1e-4f * largest;
    for (const int team : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        const std::vector<vec3> with = AssembledRightHandSide(team, true);
        const std::vector<vec3> without = AssembledRightHandSide(team, false);
        ASSERT_EQ(with.size(), repulsion.size());
        ASSERT_EQ(without.size(), repulsion.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < repulsion.size(); ++i) {
            const vec3 added = (with[i] - without[i]) / scale;
            differing += (added - repulsion[i]).Length() > tolerance ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// The contact springs of the same fold. The members that walk the records
// hand each pull to the member that owns its pair, and the owners must make
// the springs of one thread, each block summed in the same order: on the
// even split of the vertices of a first assembly and on the split that the
// springs of the last one give; and whether the velocity filter listed the
// elements with records for the assembly's walks or not.
using SpringBits = std::vector<std::array<std::uint32_t, 13>>;

std::array<SpringBits, 2> ContactSpringsOnTeam(int team, bool filtered)
{
    ThreadCount count(team);
    DeforTandrel cloth;
    SetUpClosingFold(cloth);
    std::array<SpringBits, 2> assemblies;
    for (SpringBits& bits : assemblies) {
        cloth.DetectProximities();
        if (filtered)
            cloth.FilterProximityVelocities();
        cloth.SeedSolveAndComputeForces(true);
        cloth.AssembleImplicitSystem();
        const std::span<const DeforTandrelSpring> springs = cloth.GetContactSprings();
        for (std::size_t c = 0; c < springs.size(); ++c) {
            const DeforTandrelSpring& spring = springs[c];
            const mat3 block = cloth.GetStiffnessBlock(cloth.GetSprings().size() + c);
            std::array<std::uint32_t, 13>& row = bits.emplace_back();
            row[0] = spring.m_VertexA;
            row[1] = spring.m_VertexB;
            row[2] = std::bit_cast<std::uint32_t>(spring.m_Stiffness);
            row[3] = std::bit_cast<std::uint32_t>(spring.m_RestLength);
            for (int k = 0; k < 9; ++k)
                row[4 + static_cast<std::size_t>(k)] = std::bit_cast<std::uint32_t>(block.m[k]);
        }
    }
    return assemblies;
}

TEST(SolverTeamAvoidance, EveryTeamMakesTheContactSpringsOfOneThread)
{
    for (const bool filtered : {true, false}) {
        const std::array<SpringBits, 2> alone = ContactSpringsOnTeam(1, filtered);
        for (const SpringBits& bits : alone) {
            // Enough springs that every member of the largest team owns some;
            // most join pairs whose pulls weigh nothing (edges that meet at an
            // end), hundreds carry blocks.
            ASSERT_GT(bits.size(), 1000u);
            const auto carriesBlock = [](const auto& row) {
                const float diagonal = std::bit_cast<float>(row[4]) + std::bit_cast<float>(row[8])
                    + std::bit_cast<float>(row[12]);
                return diagonal > 0.0f;
            };
            const std::size_t pulled = static_cast<std::size_t>(std::count_if(bits.begin(), bits.end(), carriesBlock));
            EXPECT_GT(pulled, 200u);
        }
        for (const int team : {2, 3, 4, 8}) {
            const std::array<SpringBits, 2> shared = ContactSpringsOnTeam(team, filtered);
            for (std::size_t assembly = 0; assembly < alone.size(); ++assembly) {
                SCOPED_TRACE(testing::Message() << (filtered ? "filtered" : "unfiltered") << ", team " << team
                                                << ", assembly " << assembly);
                ASSERT_EQ(shared[assembly].size(), alone[assembly].size());
                std::size_t differing = 0;
                for (std::size_t c = 0; c < alone[assembly].size(); ++c)
                    differing += shared[assembly][c] != alone[assembly][c] ? 1 : 0;
                EXPECT_EQ(differing, 0u);
            }
        }
    }
}

// The spring, triangle and hinge terms of the same fold, made by whichever
// members the velocity filter's walk leaves idle, must be those the
// assembly makes on its own when the filter did not run before it: every
// share once, in any order among the shares, on every team (one thread
// leaves them to the assembly).
struct ElasticTerms {
    std::vector<vec3> m_Forces;
    std::vector<mat3> m_Blocks;
};

std::array<ElasticTerms, 2> ElasticTermsOnTeam(int team)
{
    ThreadCount count(team);
    DeforTandrel cloth;
    SetUpClosingFold(cloth);
    cloth.DetectProximities();
    cloth.FilterProximityVelocities();
    std::array<ElasticTerms, 2> terms;
    // The first assembly takes the terms the filter's team made; the
    // second, of the same velocities and records, makes its own.
    for (ElasticTerms& made : terms) {
        cloth.SeedSolveAndComputeForces(true);
        cloth.AssembleImplicitSystem();
        const std::span<const vec3> forces = cloth.GetRightHandSide();
        made.m_Forces.assign(forces.begin(), forces.end());
        for (std::size_t s = 0; s < cloth.GetSprings().size(); ++s)
            made.m_Blocks.push_back(cloth.GetStiffnessBlock(s));
    }
    return terms;
}

std::size_t DifferingTerms(const ElasticTerms& a, const ElasticTerms& b)
{
    EXPECT_EQ(a.m_Forces.size(), b.m_Forces.size());
    EXPECT_EQ(a.m_Blocks.size(), b.m_Blocks.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < std::min(a.m_Forces.size(), b.m_Forces.size()); ++i)
        differing += std::memcmp(&a.m_Forces[i], &b.m_Forces[i], sizeof(vec3)) != 0 ? 1 : 0;
    for (std::size_t s = 0; s < std::min(a.m_Blocks.size(), b.m_Blocks.size()); ++s)
        differing += std::memcmp(&a.m_Blocks[s], &b.m_Blocks[s], sizeof(mat3)) != 0 ? 1 : 0;
    return differing;
}

TEST(SolverTeamFilter, TheTeamBesideTheWalkMakesTheAssemblysElasticTerms)
{
    const std::array<ElasticTerms, 2> alone = ElasticTermsOnTeam(1);
    // Every edge of the mesh carries a block of its triangles and hinges.
    const mat3 zero = mat3::Zero();
    const auto carried = std::count_if(alone[1].m_Blocks.begin(), alone[1].m_Blocks.end(), [&](const mat3& block) {
        return std::memcmp(&block, &zero, sizeof(mat3)) != 0;
    });
    EXPECT_EQ(carried, 2 * 23 * 24 + 23 * 23);
    for (const int team : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        const std::array<ElasticTerms, 2> shared = ElasticTermsOnTeam(team);
        EXPECT_EQ(DifferingTerms(shared[0], alone[1]), 0u) << "made beside the walk";
        EXPECT_EQ(DifferingTerms(shared[1], alone[1]), 0u) << "made by the assembly";
    }
}

// A desktop program that has stepped its cloth and waits for the designer
// must leave the cores to the others: no team member keeps spinning.
TEST(SolverTeamBarrier, AnIdleClothUsesNoProcessor)
{
    ThreadCount count(4);
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(24, 10.0f, vec3()), QuietProperties()));
    cloth.FixVertex(0);
    for (int step = 0; step < 3; ++step)
        cloth.Step(2);
    const auto processorTime = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto before = processorTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto used = processorTime() - before;
    // Four spinning members would use about 1.2 s of processor time.
    EXPECT_LT(used, std::chrono::milliseconds(60));
}

}  // namespace
