// A step cut into slices of the caller's time ends bit for bit as the step
// run whole: the same phases and solve iterations in the same order.
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Core/SelfCollisionScenes.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::ThreadCount;

namespace {

constexpr int kSlicedSide = 24;
constexpr float kSlicedWidth = 400.0f;
constexpr float kSlicedSphereRadius = 120.0f;

struct SlicedSolve {
    const char* m_Name;
    bool m_Fold;
    // 0: a counted solve (with its probe and the cycle after it), 1: until
    // the residual ratio.
    std::int32_t m_FinishCondition;
    DeforTandrel::Preconditioner m_Preconditioner;
    std::int32_t m_Team;
};

// What a drape leaves: the positions, the last solve's iterations, and how
// many times a slice ended inside a solve.
struct SlicedDrape {
    std::vector<vec3> m_Positions;
    std::vector<std::int32_t> m_Iterations;
    int m_CutsInSolve = 0;
    int m_Slices = 0;
};

// run(cloth) makes one step; the scene is a square dropped on a sphere, or a
// folded square on the ground with every contact phase on.
SlicedDrape SlicedDrapeWith(const SlicedSolve& scene, int steps, const std::function<void(DeforTandrel&, SlicedDrape&)>& run)
{
    ThreadCount count(scene.m_Team);
    constexpr float kSpacing = kSlicedWidth / (kSlicedSide - 1);
    DeforTandrelProperties properties;
    for (bool* phase : {&properties.m_ProximityVertexTriangle, &properties.m_ProximityEdgeEdge,
                        &properties.m_IntersectionResolution, &properties.m_SelfCollisionTriangleVertex,
                        &properties.m_SelfCollisionEdgeEdge})
        *phase = scene.m_Fold;
    properties.m_GroundCollision = true;
    properties.m_GroundHeight = scene.m_Fold ? 0.0f : -2.0f * kSlicedSphereRadius;
    properties.m_CgFinishCondition = scene.m_FinishCondition;
    SkinMesh sphere;
    GroundTriangle ground;
    std::vector<Mesh*> colliders = {&ground};
    if (!scene.m_Fold) {
        const ClothScenes::SphereMesh mesh = ClothScenes::MakeSphere(vec3(), kSlicedSphereRadius, 32, 16);
        EXPECT_TRUE(sphere.Init(mesh.m_Positions, mesh.m_Triangles));
        sphere.PrepareCollision(true);
        colliders.insert(colliders.begin(), &sphere);
    }
    const float half = 0.5f * kSlicedWidth;
    const vec3 corner(-half, scene.m_Fold ? 1.5f : kSlicedSphereRadius + 20.0f, half);
    const ClothScenes::ClothMesh mesh = scene.m_Fold
                                            ? SelfCollisionScenes::MakeFoldedSquare(kSlicedSide, kSpacing, corner, 20.0f)
                                            : ClothScenes::MakeHorizontalGrid(kSlicedSide, kSpacing, corner);
    DeforTandrel cloth;
    EXPECT_TRUE(ClothScenes::SetupCloth(cloth, mesh, properties, colliders));
    cloth.SetPreconditionerKind(scene.m_Preconditioner);
    cloth.PrepareCollision(true);
    cloth.PrepareContacts();
    SlicedDrape drape;
    for (int step = 0; step < steps; ++step) {
        run(cloth, drape);
        EXPECT_FALSE(cloth.IsStepUnderway());
        drape.m_Iterations.push_back(cloth.GetLastIterationCount());
    }
    drape.m_Positions.assign(cloth.GetPositions().begin(), cloth.GetPositions().end());
    return drape;
}

// Slices that end once their deadline has passed, until the step ends.
void SlicedStepIn(DeforTandrel& cloth, SlicedDrape& drape, std::chrono::microseconds slice)
{
    if (!cloth.BeginStep(DeforTandrel::kStepNormal))
        return;
    for (;;) {
        ++drape.m_Slices;
        if (cloth.AdvanceStep(DeforTandrel::StepClock::now() + slice))
            return;
        if (cloth.IsSolveUnderway())
            ++drape.m_CutsInSolve;
    }
}

std::size_t SlicedDifferingPositions(const std::vector<vec3>& a, const std::vector<vec3>& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differing += std::memcmp(&a[i], &b[i], sizeof(vec3)) != 0 ? 1 : 0;
    return differing;
}

class SolverSlicedStep : public testing::TestWithParam<SlicedSolve> {};

// A slice already over when it starts runs the least a slice can: one
// phase, or one iteration of the solve. Cut there, and in slices of a tenth
// of a millisecond, and finished by FinishStep after the first phases, the
// drape keeps every bit and every solve its iteration count.
TEST_P(SolverSlicedStep, CutStepsEndBitForBitAsWholeSteps)
{
    const SlicedSolve& scene = GetParam();
    constexpr int kSteps = 12;
    const SlicedDrape whole = SlicedDrapeWith(scene, kSteps, [](DeforTandrel& cloth, SlicedDrape&) {
        cloth.Step(DeforTandrel::kStepNormal);
    });
    ASSERT_EQ(whole.m_Positions.size(), std::size_t{kSlicedSide} * kSlicedSide);

    const SlicedDrape everywhere = SlicedDrapeWith(scene, kSteps, [](DeforTandrel& cloth, SlicedDrape& drape) {
        SlicedStepIn(cloth, drape, std::chrono::microseconds(-1000));
    });
    // Six phases, and the solve's iterations one by one.
    EXPECT_GE(everywhere.m_Slices, kSteps * 6);
    EXPECT_GT(everywhere.m_CutsInSolve, kSteps) << "the solves must have been cut between iterations";
    EXPECT_EQ(SlicedDifferingPositions(whole.m_Positions, everywhere.m_Positions), 0u);
    EXPECT_EQ(everywhere.m_Iterations, whole.m_Iterations);

    const SlicedDrape timed = SlicedDrapeWith(scene, kSteps, [](DeforTandrel& cloth, SlicedDrape& drape) {
        SlicedStepIn(cloth, drape, std::chrono::microseconds(100));
    });
    EXPECT_EQ(SlicedDifferingPositions(whole.m_Positions, timed.m_Positions), 0u);
    EXPECT_EQ(timed.m_Iterations, whole.m_Iterations);

    // Finished by whatever needs the cloth whole, halfway through.
    const SlicedDrape finished = SlicedDrapeWith(scene, kSteps, [](DeforTandrel& cloth, SlicedDrape&) {
        if (!cloth.BeginStep(DeforTandrel::kStepNormal))
            return;
        const auto past = DeforTandrel::StepClock::now() - std::chrono::seconds(1);
        for (int slice = 0; slice < 5 && !cloth.AdvanceStep(past); ++slice) {
        }
        cloth.FinishStep();
    });
    EXPECT_EQ(SlicedDifferingPositions(whole.m_Positions, finished.m_Positions), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Solves, SolverSlicedStep,
    testing::Values(SlicedSolve{"CountedOnASphere", false, 0, DeforTandrel::kMultilevel, 1},
                    SlicedSolve{"CountedOnASphereTeamOfThree", false, 0, DeforTandrel::kMultilevel, 3},
                    SlicedSolve{"ByResidualOnASphere", false, 1, DeforTandrel::kMultilevel, 2},
                    SlicedSolve{"DiagonalBlocksOnASphere", false, 0, DeforTandrel::kBlockJacobi, 2},
                    SlicedSolve{"FoldedSquareWithContacts", true, 0, DeforTandrel::kMultilevel, 2}),
    [](const testing::TestParamInfo<SlicedSolve>& info) { return std::string(info.param.m_Name); });

// Emptying the cloth drops a step cut short; a step begun on the new cloth
// runs as usual.
TEST(SolverSlicedStepDrop, EmptyingTheClothDropsTheStep)
{
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(8, 10.0f, vec3()),
                                        Tandrel::Test::QuietProperties()));
    ASSERT_TRUE(cloth.BeginStep(DeforTandrel::kStepNormal));
    EXPECT_FALSE(cloth.AdvanceStep(DeforTandrel::StepClock::now() - std::chrono::seconds(1)));
    EXPECT_TRUE(cloth.IsStepUnderway());
    cloth.Reset();
    EXPECT_FALSE(cloth.IsStepUnderway());
    EXPECT_TRUE(cloth.AdvanceStep(DeforTandrel::StepClock::now()));
    EXPECT_FALSE(cloth.BeginStep(DeforTandrel::kStepNormal)) << "an empty cloth has no step";
}

}  // namespace
