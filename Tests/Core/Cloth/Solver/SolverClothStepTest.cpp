#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/ImplicitStepTerms.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Core/MathExpect.h"
#include "Core/SelfCollisionScenes.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <omp.h>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Near;
using Tandrel::Test::QuietProperties;
using Tandrel::Test::ThreadCount;

namespace {

constexpr float kDt = 1.0f / 30.0f;

// Runs the phases of a step up to the assembled system.
void Assemble(DeforTandrel& cloth, bool gravity)
{
    cloth.UpdateConstraintTargets();
    cloth.ComputeForces(gravity);
    cloth.AssembleImplicitSystem();
}

float MaxSpeed(const DeforTandrel& cloth)
{
    float speed = 0.0f;
    for (const vec3& v : cloth.GetVelocities())
        speed = std::max(speed, v.Length());
    return speed;
}

// Two separate triangles whose corners 1 and 3 are 35 mm apart, joined by a
// seam of rest length 0.
ClothScenes::ClothMesh TwoTriangles()
{
    ClothScenes::ClothMesh mesh;
    mesh.m_Positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0), vec3(45, 0, 0), vec3(55, 0, 0),
                        vec3(45, 10, 0)};
    mesh.m_RestPositions = mesh.m_Positions;
    mesh.m_Triangles = {0, 1, 2, 3, 4, 5};
    return mesh;
}

// A flat square of side x side vertices, spacing apart, set up lift above
// the ground plane at groundHeight, with the ground as its collider and its
// contacts prepared. The ground must outlive the cloth.
bool SetUpOverGround(DeforTandrel& cloth, GroundTriangle& ground, float groundHeight, int side, float spacing,
                     float lift)
{
    DeforTandrelProperties properties = QuietProperties();
    properties.m_GroundHeight = groundHeight;
    Mesh* colliders[] = {&ground};
    if (!ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(side, spacing, vec3(0, groundHeight + lift, 0)),
                                 properties, colliders))
        return false;
    cloth.PrepareContacts();
    return true;
}

// The ground at -40 mm and both proximity searches on.
DeforTandrelProperties FoldedSquareProperties()
{
    DeforTandrelProperties properties = QuietProperties();
    properties.m_GroundHeight = -40.0f;
    properties.m_ProximityVertexTriangle = true;
    properties.m_ProximityEdgeEdge = true;
    return properties;
}

// A folded square of 10 x 10 vertices, 2.5 mm between its layers, over the
// ground, with enough stretch and area that its layers' contact springs
// pull with weight; its collision and contacts prepared. The ground must
// outlive the cloth.
bool SetUpFoldedSquare(DeforTandrel& cloth, GroundTriangle& ground, const DeforTandrelProperties& properties)
{
    Mesh* colliders[] = {&ground};
    cloth.SetTeamFollowsLoad(false);
    const ClothScenes::ClothMesh mesh = SelfCollisionScenes::MakeFoldedSquare(10, 20.0f, vec3(0, -38.0f, 0), 2.5f);
    if (!ClothScenes::SetupCloth(cloth, mesh, properties, colliders))
        return false;
    for (DeforTandrelTriangle& triangle : cloth.GetSolverTriangles()) {
        triangle.m_StretchWeft = 40.0f;
        triangle.m_RestArea = 200.0f;
    }
    cloth.PrepareCollision(true);
    cloth.PrepareContacts();
    return true;
}

// The scenes run on two threads: the test machines may have few cores to
// spare, and spinning OpenMP workers on a busy machine slow a step by
// orders of magnitude.
class SolverClothStep : public ::testing::Test {
protected:
    ThreadCount m_Threads{2};
};

}  // namespace

TEST_F(SolverClothStep, ZeroSystemRunsNoIteration)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(4, 10.0f, vec3()), QuietProperties()));
    Assemble(cloth, true);
    std::fill(cloth.GetRightHandSide().begin(), cloth.GetRightHandSide().end(), vec3());
    std::fill(cloth.GetSolution().begin(), cloth.GetSolution().end(), vec3());
    EXPECT_EQ(cloth.SolvePCG(50, 0.0f, 0), 0);
    EXPECT_EQ(cloth.GetLastSolveStop(), DeforTandrel::SolveStop::kFloor);
    EXPECT_EQ(cloth.SolvePCG(50, 0.5f, 1), 0);
    EXPECT_EQ(cloth.GetLastSolveStop(), DeforTandrel::SolveStop::kFloor);
}

TEST_F(SolverClothStep, FinishConditions)
{
    DeforTandrelProperties properties = QuietProperties();
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(12, 20.0f, vec3()), properties));
    cloth.FixVertex(0);
    cloth.FixVertex(11);
    Assemble(cloth, true);
    const std::vector<vec3> guess(cloth.GetSolution().begin(), cloth.GetSolution().end());
    const auto restart = [&] { std::copy(guess.begin(), guess.end(), cloth.GetSolution().begin()); };

    using Stop = DeforTandrel::SolveStop;
    EXPECT_EQ(cloth.SolvePCG(7, 0.0f, 0), 7);
    EXPECT_EQ(cloth.GetLastSolveStop(), Stop::kCount);
    restart();
    // A residual ratio of 1 is met almost at once, but ten iterations come
    // first; then the first iteration below it stops the solve.
    const std::int32_t loose = cloth.SolvePCG(0, 1.0f, 1);
    EXPECT_GE(loose, 10);
    EXPECT_LT(loose, 30);
    EXPECT_EQ(cloth.GetLastSolveStop(), Stop::kResidual);
    restart();
    const std::int32_t many = cloth.SolvePCG(0, 1e-6f, 1);
    EXPECT_GT(many, 10);
    EXPECT_LE(many, 1001);
    EXPECT_LT(cloth.GetLastResidualRatio(), 1e-6);
    // Stopped by the ratio, or by r·z below 1e-7 of its first value where
    // one iteration passed both.
    EXPECT_TRUE(cloth.GetLastSolveStop() == Stop::kResidual || cloth.GetLastSolveStop() == Stop::kRelativeFloor);
    restart();
    EXPECT_EQ(cloth.SolvePCG(50, 0.0f, 3), 0);  // no such finish condition
    EXPECT_EQ(cloth.GetLastSolveStop(), Stop::kCount);
}

// The same system with its right-hand side scaled down, as a short step
// scales it: r·z starts below or near the counted solves' absolute floor of
// 1e-7. A solve by its residual still reaches its ratio and finds the same
// solution scaled down; a counted solve stops at the floor as before.
TEST_F(SolverClothStep, ASolveByResidualGoesOnBelowTheAbsoluteFloor)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(12, 20.0f, vec3()), QuietProperties()));
    cloth.FixVertex(0);
    cloth.FixVertex(11);
    Assemble(cloth, true);
    const std::vector<vec3> rightHandSide(cloth.GetRightHandSide().begin(), cloth.GetRightHandSide().end());
    const auto solveScaled = [&](float scale, std::int32_t byResidual) {
        for (std::size_t i = 0; i < rightHandSide.size(); ++i)
            cloth.GetRightHandSide()[i] = scale * rightHandSide[i];
        std::fill(cloth.GetSolution().begin(), cloth.GetSolution().end(), vec3());
        const std::int32_t iterations = cloth.SolvePCG(50, 1e-4f, byResidual);
        return std::make_pair(iterations, std::vector<vec3>(cloth.GetSolution().begin(), cloth.GetSolution().end()));
    };
    const auto [fullIterations, full] = solveScaled(1.0f, 1);
    ASSERT_LT(cloth.GetLastResidualRatio(), 1e-4);
    float largest = 0.0f;
    for (const vec3& y : full)
        largest = std::max(largest, y.Length());
    ASSERT_GT(largest, 0.0f);

    using Stop = DeforTandrel::SolveStop;
    // The first scale leaves r·z above the floor at the start only; at the
    // second it starts below it.
    for (const float scale : {1e-3f, 1e-5f}) {
        SCOPED_TRACE(scale);
        const auto [iterations, scaled] = solveScaled(scale, 1);
        EXPECT_GE(iterations, 10);
        EXPECT_LT(cloth.GetLastResidualRatio(), 1e-4);
        EXPECT_TRUE(cloth.GetLastSolveStop() == Stop::kResidual || cloth.GetLastSolveStop() == Stop::kRelativeFloor);
        float farthest = 0.0f;
        for (std::size_t i = 0; i < full.size(); ++i)
            farthest = std::max(farthest, (scaled[i] / scale - full[i]).Length());
        EXPECT_LT(farthest, 1e-2f * largest);

        solveScaled(scale, 0);
        EXPECT_EQ(cloth.GetLastSolveStop(), Stop::kFloor);
        EXPECT_GT(cloth.GetLastResidualRatio(), 1e-4);
    }
}

TEST_F(SolverClothStep, SeamSpringPullsWithAtMostTwentyMillimetres)
{
    const ClothScenes::ClothMesh mesh = TwoTriangles();
    const std::vector<std::uint32_t> seam = {1, 3};
    const std::vector<float> lengths = {0.0f};
    DeforTandrel cloth;
    ASSERT_TRUE(cloth.SetupCloth(6, mesh.m_Positions, mesh.m_RestPositions, 2, mesh.m_Triangles, mesh.m_Triangles, {},
                                 {}, seam, lengths, {}, {}, {}, QuietProperties()));
    Assemble(cloth, false);
    // Both ends have triangles: k = 2.5 x (100000 + 100000).
    const float k = 2.5f * 200000.0f;
    const float scale = 0.4444444f * kDt * kDt;
    EXPECT_TRUE(Near(cloth.GetRightHandSide()[1], vec3(k * 20.0f * scale, 0, 0), 1e-2f));
    EXPECT_TRUE(Near(cloth.GetRightHandSide()[3], vec3(-k * 20.0f * scale, 0, 0), 1e-2f));
    // Only rounding of the resting triangles pushes the other corners.
    EXPECT_TRUE(Near(cloth.GetRightHandSide()[0], vec3(), 1e-3f));
}

TEST_F(SolverClothStep, BuckledWeftTakesTheBendingStiffness)
{
    ClothScenes::ClothMesh mesh;
    mesh.m_RestPositions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0)};
    mesh.m_Positions = {vec3(0, 0, 0), vec3(7, 0, 0), vec3(0, 10, 0)};  // weft at 70 %
    mesh.m_Triangles = {0, 1, 2};
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, mesh, QuietProperties()));
    const std::uint32_t all[] = {0};
    cloth.SetShear(all, 0.0f);
    cloth.SetStretchWarp(all, 0.0f);
    Assemble(cloth, false);
    const float area = 50.0f;
    const float s = std::sqrt(1.0f - 0.49f) * 2000.0f / area;
    const float force = s * area * (1.0f - 1.0f / 0.7f);
    const float expected = -force * 0.1f * 0.7f * 0.4444444f * kDt * kDt;
    EXPECT_NEAR(cloth.GetRightHandSide()[1].x, expected, std::fabs(expected) * 1e-4f);
    EXPECT_NEAR(cloth.GetRightHandSide()[0].x, -expected, std::fabs(expected) * 1e-4f);
    EXPECT_NEAR(cloth.GetRightHandSide()[2].x, 0.0f, 1e-7f);
}

// A right triangle of legs 10 at rest, weft along x: the previous step's
// position changes enter the right-hand side through the damping blocks,
// D (d_prev_a - d_prev_b) (-1 / (2 dt)), and through the inertia,
// 0.75 / dt² m d_prev. Worked by hand for internal damping c, stretch sw and
// shear g (area 50): the weft term damps spring 0-1 with 50 c sw / 100 along
// x; the first diagonal damps 0-1 and 0-2 with 2 x 50 c g / 100 and 1-2 with
// -50 c g / 100 along (1, 1, 0) / √2; the second diagonal damps 1-2 with
// 50 c g / 100 along (1, -1, 0) / √2. A translation is not damped at all.
TEST_F(SolverClothStep, DampingOfThePreviousMotionActsOnStretchAlone)
{
    ClothScenes::ClothMesh mesh;
    mesh.m_Positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0)};
    mesh.m_RestPositions = mesh.m_Positions;
    mesh.m_Triangles = {0, 1, 2};
    constexpr float kDamping = 0.01f;
    const float c = 7.5f * kDamping;  // (1 / (2 dt)) x area / 100 x c for a 1 mm change
    const float sw = 100000.0f;
    const float g = 10000.0f;
    struct Case {
        const char* m_Name;
        std::array<vec3, 3> m_PreviousChanges;
        std::array<vec3, 3> m_Damping;
    };
    const Case cases[] = {
        {"corner 1 stretched along the weft",
         {vec3(), vec3(1, 0, 0), vec3()},
         {vec3(-c * (sw + g), -c * g, 0), vec3(c * (sw + g), 0, 0), vec3(0, c * g, 0)}},
        {"the whole triangle moved", {vec3(1, 0, 0), vec3(1, 0, 0), vec3(1, 0, 0)}, {vec3(), vec3(), vec3()}},
    };
    const float scale = 0.4444444f * kDt * kDt;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_Name);
        DeforTandrel cloth;
        ASSERT_TRUE(ClothScenes::SetupCloth(cloth, mesh, QuietProperties()));
        const std::uint32_t all[] = {0};
        cloth.SetInternalDamping(all, kDamping);
        Assemble(cloth, false);
        const std::vector<vec3> still(cloth.GetRightHandSide().begin(), cloth.GetRightHandSide().end());
        std::copy(test.m_PreviousChanges.begin(), test.m_PreviousChanges.end(),
                  cloth.GetPreviousDisplacements().begin());
        Assemble(cloth, false);
        for (std::uint32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const vec3 inertia = (0.75f / (kDt * kDt) * cloth.GetMasses()[i]) * test.m_PreviousChanges[i];
            const vec3 expected = (inertia + test.m_Damping[i]) * scale;
            EXPECT_TRUE(Near(cloth.GetRightHandSide()[i] - still[i], expected, 1e-4f * (sw + g) * c * scale));
        }
    }
}

TEST_F(SolverClothStep, ModeZeroDropsGravityOnly)
{
    DeforTandrelProperties properties = QuietProperties();
    properties.m_Wind.m_Active = true;
    properties.m_Wind.m_CurrentDirection = vec3(0, 1, 0);
    properties.m_Wind.m_CurrentStrength = 100.0f;
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3()), properties));
    ASSERT_TRUE(cloth.ComputeForces(false));
    // The wind blows along the up-facing normal: 100 per vertex, no gravity.
    EXPECT_TRUE(Near(cloth.GetRightHandSide()[4], vec3(0, 100, 0), 1e-3f));
    ASSERT_TRUE(cloth.ComputeForces(true));
    const float m = cloth.GetMasses()[4];
    EXPECT_TRUE(Near(cloth.GetRightHandSide()[4], vec3(0, 100 - 9800 * m, 0), 1e-3f));
}

TEST_F(SolverClothStep, InitialGuessesOfTheSolve)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(5, 10.0f, vec3()), QuietProperties()));
    cloth.FixVertex(0);
    const vec3 moved = cloth.GetPositions()[0] + vec3(3, 1, 0);
    cloth.GetPositions()[0] = moved;  // the user dragged the pin
    cloth.UpdateConstraintTargets();
    EXPECT_TRUE(Near(cloth.GetSolution()[0], vec3(3, 1, 0)));
    EXPECT_TRUE(Near(cloth.GetSolution()[7], vec3()));  // free at rest: no change

    cloth.Step(2);
    EXPECT_TRUE(Near(cloth.GetPositions()[0], moved));
    EXPECT_TRUE(Near(cloth.GetStartPositions()[0], moved));
    EXPECT_LT(cloth.GetPositions()[20].y, cloth.GetPositions()[0].y - 35.0f);
}

// The solve's passes hand out chunks of vertices to whichever thread is
// free. A chunk lost or taken twice leaves vertices unsolved or moves them
// twice; a team larger than the chunks of its share must still solve them
// all. Only the order of the sums outside the iteration differs.
// The solve's sums add per chunk of vertices in chunk order and every
// level of the multilevel cycle gathers per block, so any team gives the
// same bits.
TEST_F(SolverClothStep, SolveAgreesOnEveryTeam)
{
    for (const auto kind : {DeforTandrel::kBlockJacobi, DeforTandrel::kMultilevel}) {
        SCOPED_TRACE(kind == DeforTandrel::kBlockJacobi ? "block Jacobi" : "multilevel");
        const auto solve = [kind](int threads) {
            ThreadCount count(threads);
            DeforTandrel cloth;
            cloth.SetTeamFollowsLoad(false);
            cloth.SetPreconditionerKind(kind);
            // 1,600 vertices: thirteen chunks, the last one short.
            EXPECT_TRUE(
                ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(40, 5.0f, vec3()), QuietProperties()));
            cloth.FixVertex(0);
            cloth.FixVertex(39);
            Assemble(cloth, true);
            const std::int32_t iterations = cloth.SolvePCG(40, 0.0f, 0);
            EXPECT_GT(iterations, 0);
            if (kind == DeforTandrel::kBlockJacobi)
                EXPECT_EQ(iterations, 40);
            return std::vector<vec3>(cloth.GetSolution().begin(), cloth.GetSolution().end());
        };
        const std::vector<vec3> alone = solve(1);
        float largest = 0.0f;
        for (const vec3& x : alone)
            largest = std::max(largest, x.Length());
        EXPECT_GT(largest, 1.0f) << "the cloth must move";
        for (const int team : {3, 8, 16}) {
            const std::vector<vec3> shared = solve(team);
            ASSERT_EQ(shared.size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ(std::memcmp(&shared[i], &alone[i], sizeof(vec3)), 0) << "team " << team << ", vertex " << i;
        }
    }
}

TEST_F(SolverClothStep, SlidingVertexMovesOnlyInItsPlane)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(5, 10.0f, vec3()), QuietProperties()));
    cloth.FixVertex(0);
    cloth.FixVertex(4);
    cloth.GetConstraintKinds()[12] = DeforTandrel::kSliding;
    cloth.GetConstraintDirections()[12] = vec3(0, 1, 0);
    Assemble(cloth, true);
    cloth.SolvePCG(50, 0.0f, 0);
    EXPECT_EQ(cloth.GetSolution()[12].y, 0.0f);
    EXPECT_LT(cloth.GetSolution()[11].y, -0.01f);
    EXPECT_EQ(cloth.GetSolution()[4].y, 0.0f);
}

TEST_F(SolverClothStep, ContactStatesFollowTheConstraintForce)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3()), QuietProperties()));
    for (std::uint32_t i = 0; i < 9; ++i) {
        cloth.GetConstraintKinds()[i] = DeforTandrel::kSliding;
        cloth.GetConstraintDirections()[i] = vec3(0, 1, 0);
    }
    cloth.m_Gravity = vec3(0, 9800, 0);  // pulls the cloth off its support
    Assemble(cloth, true);
    cloth.SolvePCG(50, 0.0f, 0);
    cloth.UpdateContactStates();
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(cloth.GetConstraintKinds()[i], DeforTandrel::kFree) << i;

    // Pressed down without a tangential pull: every vertex sticks.
    for (std::uint32_t i = 0; i < 9; ++i)
        cloth.GetConstraintKinds()[i] = DeforTandrel::kSliding;
    cloth.m_Gravity = vec3(0, -9800, 0);
    Assemble(cloth, true);
    cloth.SolvePCG(50, 0.0f, 0);
    cloth.UpdateContactStates();
    EXPECT_EQ(cloth.GetConstraintKinds()[4], DeforTandrel::kSticking);

    // A strong sideways pull tears a sticking vertex loose again.
    cloth.m_Gravity = vec3(50000, -9800, 0);
    Assemble(cloth, true);
    cloth.SolvePCG(50, 0.0f, 0);
    cloth.UpdateContactStates();
    EXPECT_EQ(cloth.GetConstraintKinds()[4], DeforTandrel::kSliding);
}

// The ground, as if it had turned within the step: its normal at the
// step's start leans away from the one it has now.
class TurnedGround : public GroundTriangle {
public:
    vec3 GetStartFaceNormal(std::uint32_t) const override { return vec3(0.5f, 0.8660254f, 0.0f); }
};

// A vertex held on a collider may slide in the plane of its contact during
// the solve. When friction then holds it, it ends the solve where its
// contact holds it only where the collider turned within the step, since
// there the plane cuts into the body; on a collider that moved along
// without turning it keeps where it slid.
TEST_F(SolverClothStep, AVertexThatBeginsToStickEndsTheSolveOnItsContactWhereTheColliderTurned)
{
    struct Case {
        const char* name;
        bool turned;
    };
    for (const Case& c : {Case{"the ground turned within the step", true}, Case{"the ground moved along", false}}) {
        SCOPED_TRACE(c.name);
        GroundTriangle still;
        TurnedGround turned;
        GroundTriangle& ground = c.turned ? turned : still;
        DeforTandrel cloth;
        ASSERT_TRUE(SetUpOverGround(cloth, ground, -40.0f, 3, 10.0f, 0.0f));
        constexpr std::uint32_t kMiddle = 4;
        ASSERT_EQ(cloth.GetConstraintKinds()[kMiddle], DeforTandrel::kSliding);
        // The contact moved 2 mm along the ground: the springs pull the
        // vertex back over it in the solve.
        VertexSolidTriangleCollision& contact = cloth.GetVertexRecords()[kMiddle].m_Contacts.front();
        const vec3 start = cloth.GetStartPositions()[kMiddle];
        const vec3 moved = start + vec3(2.0f, 0.0f, 0.0f);
        contact.m_Weights = vec3(1.0f - moved.x + moved.z, moved.x, -moved.z);
        cloth.m_Gravity = vec3(0, -9800, 0);
        Assemble(cloth, true);
        const vec3 target = cloth.GetPositions()[kMiddle];
        ASSERT_TRUE(Near(target, moved + vec3(0.0f, cloth.GetVertexRecords()[kMiddle].m_Thickness, 0.0f)));
        cloth.SolvePCG(50, 0.0f, 0);
        cloth.UpdatePositions();
        const vec3 slid = cloth.GetPositions()[kMiddle];
        ASSERT_LT(slid.x, target.x - 0.01f) << "the solve did not slide it";
        cloth.UpdateContactStates();
        ASSERT_EQ(cloth.GetConstraintKinds()[kMiddle], DeforTandrel::kSticking);
        const vec3 end = c.turned ? target : slid;
        EXPECT_TRUE(Near(cloth.GetPositions()[kMiddle], end));
        EXPECT_TRUE(Near(cloth.GetSolution()[kMiddle], end - start));
    }
}

TEST_F(SolverClothStep, PinnedSquareComesToRest)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(10, 20.0f, vec3(0, 500, 0)),
                                        QuietProperties()));
    cloth.FixVertex(0);
    cloth.FixVertex(9);
    for (int step = 0; step < 150; ++step)
        cloth.Step(2);
    EXPECT_LT(MaxSpeed(cloth), 2.0f);  // mm/s
    const vec3 pinned = cloth.GetPositions()[0];
    EXPECT_TRUE(Near(pinned, vec3(0, 500, 0)));
    // The free corners hang below the pins.
    EXPECT_LT(cloth.GetPositions()[99].y, 500.0f - 170.0f);
    for (const vec3& p : cloth.GetPositions())
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (const double time : cloth.GetPhaseTimes())
        EXPECT_GE(time, 0.0);
}

TEST_F(SolverClothStep, SquareDroppedOnTheGroundRestsAtItsThickness)
{
    const float h = -40.0f;
    GroundTriangle ground;
    DeforTandrel cloth;
    ASSERT_TRUE(SetUpOverGround(cloth, ground, h, 8, 15.0f, 30.0f));
    for (int step = 0; step < 45; ++step)
        cloth.Step(2);
    const float thickness = cloth.GetVertexRecords()[0].m_Thickness;
    for (std::size_t i = 0; i < cloth.GetMeshVertexCount(); ++i) {
        EXPECT_NEAR(cloth.GetPositions()[i].y, h + thickness, 1e-3f) << i;
        EXPECT_GE(cloth.GetVelocities()[i].y, -1e-3f) << i;
        EXPECT_NE(cloth.GetConstraintKinds()[i], DeforTandrel::kFree) << i;
    }
}

TEST_F(SolverClothStep, SquareDrapesOverASphereWithoutEnteringIt)
{
    const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), 60.0f, 24, 12);
    SkinMesh skin;
    ASSERT_TRUE(skin.Init(sphere.m_Positions, sphere.m_Triangles));
    skin.PrepareCollision(true);
    GroundTriangle ground;
    DeforTandrelProperties properties = QuietProperties();
    properties.m_GroundHeight = -200.0f;
    Mesh* colliders[] = {&skin, &ground};
    DeforTandrel cloth;
    const int side = 12;
    const float spacing = 200.0f / static_cast<float>(side - 1);
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(side, spacing, vec3(-100, 80, 100)),
                                        properties, colliders));
    cloth.PrepareContacts();
    int contacts = 0;
    for (int step = 0; step < 45; ++step) {
        cloth.Step(2);
        contacts = static_cast<int>(std::count(cloth.GetConstraintKinds().begin(), cloth.GetConstraintKinds().end(),
                                               DeforTandrel::kSliding)
                                    + std::count(cloth.GetConstraintKinds().begin(),
                                                 cloth.GetConstraintKinds().end(), DeforTandrel::kSticking));
    }
    EXPECT_GT(contacts, 0);
    // The offset surface is convex: a point is inside exactly when it lies
    // behind every face.
    const auto offsets = skin.GetOffsetPositions();
    const auto normals = skin.GetFaceNormals();
    for (std::size_t i = 0; i < cloth.GetMeshVertexCount(); ++i) {
        const vec3 p = cloth.GetPositions()[i];
        float outside = -FLT_MAX;
        for (std::uint32_t t = 0; t < skin.GetTriangleCount(); ++t)
            outside = std::max(outside, Dot(p - offsets[skin.GetCorner(t, 0)], normals[t]));
        EXPECT_GE(outside, 0.0f) << "vertex " << i;
    }
    // The middle of the cloth lies on the top of the sphere.
    const vec3 middle = cloth.GetPositions()[(side / 2) * side + side / 2];
    EXPECT_GT(middle.y, 60.0f);
    EXPECT_LT(middle.y, 70.0f);
}

TEST_F(SolverClothStep, OneAndFourThreadsAgree)
{
    // Hanging from two pins without contacts, dropped flat on the ground,
    // and folded onto itself on the ground with the proximity phases on.
    // The per-thread buffers and reductions add in another order, so the
    // results agree to rounding, far below the cloth's motion of about
    // 150 mm. The contact springs of the first step come from the same
    // proximity records in the same order, so they agree exactly. Cloth
    // pressed on cloth turns rounding into other contacts within a few
    // steps, so the folded scene is compared after its first step, and
    // without the continuous self-collision response, which does so at
    // once.
    enum class Scene { kHanging, kGround, kFolded };
    struct Run {
        std::vector<vec3> m_Positions;
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::array<float, 9>>> m_FirstContactSprings;
    };
    const auto run = [](int threads, Scene scene) {
        ThreadCount count(threads);
        GroundTriangle ground;
        DeforTandrelProperties properties = QuietProperties();
        properties.m_GroundHeight = -40.0f;
        std::vector<Mesh*> colliders;
        if (scene != Scene::kHanging)
            colliders.push_back(&ground);
        ClothScenes::ClothMesh mesh = ClothScenes::MakeHangingGrid(10, 20.0f, vec3(0, 0, 0));
        if (scene == Scene::kGround)
            mesh = ClothScenes::MakeHorizontalGrid(10, 20.0f, vec3(0, -10, 0));
        if (scene == Scene::kFolded) {
            mesh = SelfCollisionScenes::MakeFoldedSquare(10, 20.0f, vec3(0, -38.0f, 0), 2.5f);
            properties.m_ProximityVertexTriangle = true;
            properties.m_ProximityEdgeEdge = true;
        }
        DeforTandrel cloth;
        // On the thread count asked for, however busy the test machine is.
        cloth.SetTeamFollowsLoad(false);
        EXPECT_TRUE(ClothScenes::SetupCloth(cloth, mesh, properties, colliders));
        if (scene == Scene::kHanging) {
            cloth.FixVertex(0);
            cloth.FixVertex(9);
        }
        if (scene == Scene::kFolded)
            cloth.PrepareCollision(true);
        cloth.PrepareContacts();
        Run result;
        const int steps = scene == Scene::kFolded ? 1 : 20;
        for (int step = 0; step < steps; ++step) {
            cloth.Step(2);
            if (step > 0)
                continue;
            const std::span<const DeforTandrelSpring> contacts = cloth.GetContactSprings();
            for (std::size_t c = 0; c < contacts.size(); ++c) {
                const mat3 stiffness = cloth.GetStiffnessBlock(cloth.GetSprings().size() + c);
                std::array<float, 9> block{};
                std::copy(std::begin(stiffness.m), std::end(stiffness.m), block.begin());
                result.m_FirstContactSprings.emplace_back(contacts[c].m_VertexA, contacts[c].m_VertexB, block);
            }
        }
        result.m_Positions.assign(cloth.GetPositions().begin(), cloth.GetPositions().end());
        return result;
    };
    for (const Scene scene : {Scene::kHanging, Scene::kGround, Scene::kFolded}) {
        SCOPED_TRACE(static_cast<int>(scene));
        const Run one = run(1, scene);
        const Run four = run(4, scene);
        if (scene == Scene::kFolded)
            EXPECT_GT(one.m_FirstContactSprings.size(), 50u);
        EXPECT_EQ(one.m_FirstContactSprings, four.m_FirstContactSprings);
        ASSERT_EQ(one.m_Positions.size(), four.m_Positions.size());
        for (std::size_t i = 0; i < one.m_Positions.size(); ++i)
            EXPECT_TRUE(Near(one.m_Positions[i], four.m_Positions[i], 0.005f)) << i;
    }
}

TEST_F(SolverClothStep, ContactSpringsOfAStepJoinEachPairOnceAndTakeLaterPulls)
{
    // Three threads split the vertices unevenly, so pairs across the split
    // are made by the thread of their lower vertex alone, and every block
    // sums its pulls as on one thread. A pull added after the step finds the
    // pair's spring instead of making a second one.
    using Record = std::tuple<std::uint32_t, std::uint32_t, float, float, std::array<float, 9>>;
    const auto step = [](int threads, DeforTandrel& cloth) {
        ThreadCount count(threads);
        GroundTriangle ground;
        EXPECT_TRUE(SetUpFoldedSquare(cloth, ground, FoldedSquareProperties()));
        cloth.Step(2);
        std::vector<Record> records;
        const std::span<const DeforTandrelSpring> contacts = cloth.GetContactSprings();
        for (std::size_t c = 0; c < contacts.size(); ++c) {
            const DeforTandrelSpring& spring = contacts[c];
            const mat3 stiffness = cloth.GetStiffnessBlock(cloth.GetSprings().size() + c);
            std::array<float, 9> block{};
            std::copy(std::begin(stiffness.m), std::end(stiffness.m), block.begin());
            records.emplace_back(spring.m_VertexA, spring.m_VertexB, spring.m_Stiffness, spring.m_RestLength, block);
        }
        return records;
    };
    DeforTandrel alone;
    DeforTandrel shared;
    const std::vector<Record> one = step(1, alone);
    const std::vector<Record> three = step(3, shared);
    ASSERT_GT(three.size(), 50u);
    EXPECT_EQ(one, three);
    // Edge pairs that meet at an end make springs without weight; the
    // others have pulled.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::size_t pulled = 0;
    for (const Record& record : three) {
        const auto& [a, b, weight, restLength, block] = record;
        EXPECT_LT(a, b);
        pulled += block[0] + block[4] + block[8] > 0.0f ? 1 : 0;
        pairs.emplace_back(a, b);
    }
    EXPECT_GT(pulled, 20u);
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end());
    for (const DeforTandrelSpring& spring : shared.GetContactSprings())
        EXPECT_EQ(spring.m_Type, DeforTandrelSpring::kContact);

    const std::size_t last = three.size() - 1;
    const DeforTandrelSpring before = shared.GetContactSprings()[last];
    const std::size_t lastBlock = shared.GetSprings().size() + last;
    const mat3 blockBefore = shared.GetStiffnessBlock(lastBlock);
    shared.AddContactSpring(before.m_VertexB, before.m_VertexA, 1.0f, vec3(0, 1, 0), 1.0f, true, 0.0f);
    ASSERT_EQ(shared.GetContactSprings().size(), three.size());
    EXPECT_GT(shared.GetStiffnessBlock(lastBlock).m[4], blockBefore.m[4]);
}

TEST_F(SolverClothStep, EachPreconditionerBlockInvertsItsVertexBlockWithContactSpringsAndOnceTheyAreGone)
{
    // The folded square's layers pull each other through contact springs,
    // which join the vertex blocks the preconditioner inverts; once the
    // pulls stop, no spring but the mesh edges is left, and no block may
    // keep what a contact spring gave it the step before.
    ThreadCount count(3);
    DeforTandrelProperties properties = FoldedSquareProperties();
    GroundTriangle ground;
    DeforTandrel cloth;
    ASSERT_TRUE(SetUpFoldedSquare(cloth, ground, properties));
    // Sums every block that reaches each vertex, in whatever order, and
    // counts the vertices a contact spring reached.
    const auto expectInverses = [&cloth]() {
        const std::size_t n = cloth.GetPositions().size();
        const std::span<const mat3> masses = cloth.GetMassBlocks();
        const std::span<const mat3> preconditioner = cloth.GetPreconditioner();
        EXPECT_EQ(preconditioner.size(), n);
        std::vector<mat3> blocks(masses.begin(), masses.end());
        std::vector<bool> contacted(n, false);
        const auto add = [&](const DeforTandrelSpring& spring, std::size_t block, bool contact) {
            if (spring.m_VertexA == spring.m_VertexB || spring.m_VertexA >= n || spring.m_VertexB >= n)
                return;
            const mat3 stiffness = cloth.GetStiffnessBlock(block);
            for (const std::uint32_t end : {spring.m_VertexA, spring.m_VertexB}) {
                AddMatrix(blocks[end], stiffness);
                contacted[end] = contacted[end] || contact;
            }
        };
        const std::span<const DeforTandrelSpring> springs = cloth.GetSprings();
        for (std::size_t s = 0; s < springs.size(); ++s)
            add(springs[s], s, false);
        const std::span<const DeforTandrelSpring> contacts = cloth.GetContactSprings();
        for (std::size_t c = 0; c < contacts.size(); ++c)
            add(contacts[c], springs.size() + c, true);
        std::size_t reached = 0;
        for (std::size_t i = 0; i < std::min(n, preconditioner.size()); ++i) {
            const mat3 expected = blocks[i].Inverse();
            float largest = 0.0f;
            for (const float value : expected.m)
                largest = std::max(largest, std::fabs(value));
            EXPECT_TRUE(Near(preconditioner[i], expected, 1e-4f * largest)) << "vertex " << i;
            reached += contacted[i] ? 1 : 0;
        }
        return reached;
    };
    cloth.Step(2);
    ASSERT_GT(cloth.GetContactSprings().size(), 20u);
    EXPECT_GT(expectInverses(), 20u);
    properties.m_ProximityVertexTriangle = false;
    properties.m_ProximityEdgeEdge = false;
    cloth.SetProperties(properties);
    cloth.Step(2);
    EXPECT_TRUE(cloth.GetContactSprings().empty());
    EXPECT_EQ(expectInverses(), 0u);
}

TEST_F(SolverClothStep, ASpringMadeElasticBetweenStepsDrawsItsEndsToItsRatioOnAnyTeam)
{
    // The blocks of an elastic spring are laid out apart from the others: a
    // tip link carries blocks only while one is elastic, and a mesh-edge
    // spring within one share of the assembly then takes its own. Made
    // elastic after the first step, the spring pulls its ends to half its
    // rest length within a few steps, to the same bits on one thread as on
    // four.
    struct Case {
        const char* m_Name;
        bool m_TipLink;
    };
    for (const Case& c : {Case{"mesh edge", false}, Case{"tip link", true}}) {
        SCOPED_TRACE(c.m_Name);
        std::vector<std::vector<vec3>> drapes;
        for (const int threads : {1, 4}) {
            ThreadCount count(threads);
            DeforTandrelProperties properties = QuietProperties();
            properties.m_GroundCollision = false;
            DeforTandrel cloth;
            cloth.SetTeamFollowsLoad(false);
            ASSERT_TRUE(
                ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(8, 10.0f, vec3()), properties));
            cloth.Step(0);
            const std::size_t s = c.m_TipLink ? cloth.GetMeshEdgeSpringCount() + cloth.GetHinges().size() / 2
                                              : cloth.GetMeshEdgeSpringCount() / 2;
            DeforTandrelSpring& spring = cloth.GetSprings()[s];
            ASSERT_EQ(spring.m_Type, c.m_TipLink ? DeforTandrelSpring::kTipLink : DeforTandrelSpring::kMeshEdge);
            spring.m_Elastic = true;
            spring.m_ElasticRatio = 0.5f;
            for (int step = 0; step < 10; ++step)
                cloth.Step(0);
            const std::span<const vec3> x = std::as_const(cloth).GetPositions();
            const float length = (x[spring.m_VertexA] - x[spring.m_VertexB]).Length();
            EXPECT_NEAR(length, 0.5f * spring.m_RestLength, 0.05f * spring.m_RestLength) << threads;
            drapes.emplace_back(x.begin(), x.end());
        }
        EXPECT_EQ(std::memcmp(drapes[0].data(), drapes[1].data(), drapes[0].size() * sizeof(vec3)), 0);
    }
}

TEST_F(SolverClothStep, AStepOnFewerThreadsThanItsBuffersTakesOverTheirShares)
{
    // The cloth sizes its buffers for four threads. Stepped from inside
    // another parallel region, its own regions may get fewer threads (one,
    // without nesting); the threads then take several shares of the
    // triangles and hinges, and the cloth moves as on four threads.
    const auto drop = [](bool nested) {
        ThreadCount count(4);
        GroundTriangle ground;
        DeforTandrelProperties properties = QuietProperties();
        properties.m_GroundHeight = -40.0f;
        Mesh* colliders[] = {&ground};
        DeforTandrel cloth;
        cloth.SetTeamFollowsLoad(false);
        EXPECT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(10, 20.0f, vec3(0, -10, 0)),
                                            properties, colliders));
        EXPECT_EQ(cloth.GetThreadSetCount(), 4);
        cloth.PrepareContacts();
        for (int step = 0; step < 10; ++step) {
            if (nested) {
#pragma omp parallel num_threads(1)
                cloth.Step(2);
            } else {
                cloth.Step(2);
            }
        }
        return std::vector<vec3>(cloth.GetPositions().begin(), cloth.GetPositions().end());
    };
    const std::vector<vec3> alone = drop(false);
    const std::vector<vec3> nested = drop(true);
    ASSERT_EQ(alone.size(), nested.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_TRUE(Near(alone[i], nested[i], 0.005f)) << i;
    // The cloth did fall.
    EXPECT_LT(alone[45].y, -20.0f);
}

TEST_F(SolverClothStep, NoTimeStepNoStep)
{
    DeforTandrelProperties properties = QuietProperties();
    properties.m_TimeStep = 0.0f;
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(4, 10.0f, vec3()), properties));
    const std::vector<vec3> before(cloth.GetPositions().begin(), cloth.GetPositions().end());
    cloth.Step(2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), cloth.GetPositions().begin()));
}
