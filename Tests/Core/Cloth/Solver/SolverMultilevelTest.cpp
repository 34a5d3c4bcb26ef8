#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/MultilevelPreconditioner.h"
#include "Cloth/Solver/TeamBarrier.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <omp.h>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::QuietProperties;
using Tandrel::Test::ThreadCount;

namespace {

struct Graph {
    std::vector<std::uint32_t> m_Starts;
    std::vector<std::uint32_t> m_Neighbours;
};

// A grid of side x side vertices joined to their four neighbours, plus
// loose vertices joined to nothing.
Graph GridGraph(int side, int loose)
{
    Graph graph;
    graph.m_Starts.push_back(0);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            for (const auto& [di, dj] : {std::pair(-1, 0), std::pair(1, 0), std::pair(0, -1), std::pair(0, 1)}) {
                if (i + di >= 0 && i + di < side && j + dj >= 0 && j + dj < side)
                    graph.m_Neighbours.push_back(static_cast<std::uint32_t>((j + dj) * side + i + di));
            }
            graph.m_Starts.push_back(static_cast<std::uint32_t>(graph.m_Neighbours.size()));
        }
    }
    for (int k = 0; k < loose; ++k)
        graph.m_Starts.push_back(static_cast<std::uint32_t>(graph.m_Neighbours.size()));
    return graph;
}

// A stiffness-like system on the first level's groups: uneven but
// symmetric couplings and a little mass on the diagonal.
void FillFirstLevel(MultilevelPreconditioner& levels)
{
    const std::size_t blocks = levels.GetBlockCount(0);
    const auto starts = levels.GetRowStarts();
    const auto columns = levels.GetColumns();
    const auto diagonal = levels.GetDiagonal();
    const auto offDiagonal = levels.GetOffDiagonal();
    for (std::uint32_t g = 0; g < blocks; ++g) {
        float rowSum = 0.0f;
        for (std::uint32_t k = starts[g]; k < starts[g + 1]; ++k) {
            const float weight = 1.0f + 0.3f * static_cast<float>((g + columns[k]) % 5);
            offDiagonal[k] = mat3::Zero();
            for (int axis = 0; axis < 3; ++axis)
                offDiagonal[k](axis, axis) = -weight * (1.0f + 0.5f * static_cast<float>(axis));
            rowSum += weight;
        }
        diagonal[g] = mat3::Zero();
        for (int axis = 0; axis < 3; ++axis)
            diagonal[g](axis, axis) = (rowSum + 0.01f) * (1.0f + 0.5f * static_cast<float>(axis));
        diagonal[g](0, 1) = diagonal[g](1, 0) = 0.1f * rowSum;
    }
}

vec3 FirstResidual(std::uint32_t g)
{
    return vec3(std::sin(0.37f * static_cast<float>(g)), 1.0f, std::cos(0.11f * static_cast<float>(g)));
}

// Every vertex lies in exactly one group, the group its members name; a
// group's rows list the other groups its members touch, in order, and
// neighbourhood goes both ways.
TEST(SolverMultilevel, GroupsPartitionTheCloth)
{
    const Graph graph = GridGraph(40, 3);
    const std::size_t count = graph.m_Starts.size() - 1;
    MultilevelPreconditioner levels;
    levels.Build(count, graph.m_Starts, graph.m_Neighbours);
    ASSERT_TRUE(levels.IsBuilt());
    ASSERT_GE(levels.GetLevelCount(), 2u) << "1,603 vertices need more than one level";
    const std::size_t blocks = levels.GetBlockCount(0);
    EXPECT_LT(blocks, count / 3) << "a vertex and its neighbours form a group";
    for (std::size_t l = 1; l < levels.GetLevelCount(); ++l)
        EXPECT_LT(levels.GetBlockCount(l), levels.GetBlockCount(l - 1));

    const auto groups = levels.GetFineGroups();
    const auto starts = levels.GetMemberStarts();
    const auto members = levels.GetMembers();
    ASSERT_EQ(groups.size(), count);
    std::vector<int> seen(count, 0);
    for (std::uint32_t g = 0; g < blocks; ++g) {
        for (std::uint32_t k = starts[g]; k < starts[g + 1]; ++k) {
            ++seen[members[k]];
            EXPECT_EQ(groups[members[k]], g);
        }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));

    const auto rows = levels.GetRowStarts();
    const auto columns = levels.GetColumns();
    const auto neighbours = [&](std::uint32_t g) {
        return std::vector<std::uint32_t>(columns.begin() + rows[g], columns.begin() + rows[g + 1]);
    };
    for (std::uint32_t g = 0; g < blocks; ++g) {
        const std::vector<std::uint32_t> row = neighbours(g);
        EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
        for (const std::uint32_t h : row) {
            EXPECT_NE(h, g);
            const std::vector<std::uint32_t> back = neighbours(h);
            EXPECT_TRUE(std::binary_search(back.begin(), back.end(), g)) << g << " and " << h;
        }
    }
    // The loose vertices stay alone, with no neighbours.
    for (std::size_t v = count - 3; v < count; ++v) {
        const std::uint32_t g = groups[v];
        EXPECT_EQ(starts[g + 1] - starts[g], 1u);
        EXPECT_TRUE(neighbours(g).empty());
    }
}

TEST(SolverMultilevel, NothingToGroupMakesNoLevel)
{
    MultilevelPreconditioner levels;
    const Graph single = GridGraph(1, 0);
    levels.Build(1, single.m_Starts, single.m_Neighbours);
    EXPECT_FALSE(levels.IsBuilt());
    const Graph loose = GridGraph(0, 5);
    levels.Build(5, loose.m_Starts, loose.m_Neighbours);
    EXPECT_FALSE(levels.IsBuilt()) << "loose vertices: every group would be one vertex";
}

// The conjugate gradient needs a symmetric positive preconditioner: one
// cycle C must give a·C(b) = b·C(a) and a·C(a) > 0. Sweeps before and after
// each coarse correction that do not mirror each other break this, and the
// solve then stalls or diverges without any error. A 40 x 40 grid gives two
// levels of sweeps above the factored one.
TEST(SolverMultilevel, CycleIsSymmetricAndPositive)
{
    const Graph grid = GridGraph(40, 0);
    MultilevelPreconditioner levels;
    levels.Build(40 * 40, grid.m_Starts, grid.m_Neighbours);
    ASSERT_TRUE(levels.IsBuilt());
    ASSERT_GE(levels.GetLevelCount(), 3u);
    FillFirstLevel(levels);
    const std::size_t blocks = levels.GetBlockCount(0);
    TeamBarrier barrier;
    levels.FinishAssembly(0, 1, barrier);
    const auto apply = [&](auto&& value) {
        const auto residual = levels.GetResidual();
        for (std::uint32_t g = 0; g < blocks; ++g)
            residual[g] = value(g);
        levels.Cycle(0, 1, barrier);
        return std::vector<vec3>(levels.GetSolution().begin(), levels.GetSolution().end());
    };
    const auto a = FirstResidual;
    const auto b = [](std::uint32_t g) {
        return vec3(static_cast<float>(g % 7) - 3.0f, std::sin(0.05f * static_cast<float>(g)), 0.5f);
    };
    const std::vector<vec3> ca = apply(a);
    const std::vector<vec3> cb = apply(b);
    double aCb = 0.0;
    double bCa = 0.0;
    double aCa = 0.0;
    double scale = 0.0;
    for (std::uint32_t g = 0; g < blocks; ++g) {
        aCb += Dot(a(g), cb[g]);
        bCa += Dot(b(g), ca[g]);
        aCa += Dot(a(g), ca[g]);
        scale += std::abs(Dot(a(g), cb[g])) + std::abs(Dot(b(g), ca[g]));
    }
    EXPECT_NEAR(aCb, bCa, 1e-4 * scale);
    EXPECT_GT(aCa, 0.0);
}

// A 4k square pinned at two corners sags across its whole width, the error
// block Jacobi moves by one vertex per iteration. In the default budget
// the multilevel solve gets far closer, and both reach the same solution
// when asked for it; with either, a sliding vertex keeps to its plane and
// a pinned one to its guess.
TEST(SolverMultilevel, ConvergesWhereBlockJacobiStalls)
{
    ThreadCount threads(2);
    const auto solve = [](DeforTandrel::Preconditioner kind, std::int32_t iterations, float ratio) {
        DeforTandrel cloth;
        EXPECT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(64, 10.0f, vec3()),
                                            QuietProperties()));
        cloth.SetPreconditionerKind(kind);
        cloth.FixVertex(0);
        cloth.FixVertex(63);
        cloth.GetConstraintKinds()[2080] = DeforTandrel::kSliding;
        cloth.GetConstraintDirections()[2080] = vec3(0, 1, 0);
        cloth.UpdateConstraintTargets();
        cloth.ComputeForces(true);
        cloth.AssembleImplicitSystem();
        cloth.SolvePCG(iterations, ratio, ratio > 0.0f ? 1 : 0);
        EXPECT_EQ(cloth.GetSolution()[0], vec3());
        EXPECT_EQ(cloth.GetSolution()[2080].y, 0.0f);
        return std::pair(cloth.GetLastResidualRatio(),
                         std::vector<vec3>(cloth.GetSolution().begin(), cloth.GetSolution().end()));
    };
    const auto [jacobi, jacobiSolution] = solve(DeforTandrel::kBlockJacobi, 50, 0.0f);
    const auto [multilevel, multilevelSolution] = solve(DeforTandrel::kMultilevel, 50, 0.0f);
    EXPECT_GT(jacobi, 1e-2);
    EXPECT_LT(multilevel, 0.1 * jacobi);

    // Solved down to the floor of the solve (a ten-millionth of the first
    // residual), both give the same position change.
    const auto [exactRatio, exact] = solve(DeforTandrel::kMultilevel, 0, 1e-9f);
    const auto [jacobiExactRatio, jacobiExact] = solve(DeforTandrel::kBlockJacobi, 0, 1e-9f);
    EXPECT_LT(exactRatio, 1e-6);
    float sag = 0.0f;
    float apart = 0.0f;
    float jacobiError = 0.0f;
    float multilevelError = 0.0f;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        sag = std::max(sag, exact[i].Length());
        apart = std::max(apart, (jacobiExact[i] - exact[i]).Length());
        jacobiError = std::max(jacobiError, (jacobiSolution[i] - exact[i]).Length());
        multilevelError = std::max(multilevelError, (multilevelSolution[i] - exact[i]).Length());
    }
    EXPECT_GT(sag, 1.0f) << "the cloth must move";
    EXPECT_LT(apart, 1e-3f * sag) << "block Jacobi stopped at " << jacobiExactRatio;
    EXPECT_LT(multilevelError, 0.2f * jacobiError);

    // Ten iterations on 4,094 free vertices, far more than ten across: the
    // diagonal blocks cannot carry a correction across the cloth within the
    // count, so the counted solve runs the cycle from its first iteration
    // instead of spending the whole count on probing them.
    const auto [jacobiShort, jacobiShortSolution] = solve(DeforTandrel::kBlockJacobi, 10, 0.0f);
    const auto [multilevelShort, multilevelShortSolution] = solve(DeforTandrel::kMultilevel, 10, 0.0f);
    EXPECT_LT(multilevelShort, 0.1 * jacobiShort);
}

// A solve that stops by its residual probes the diagonal blocks first. On
// the sagging square at the default step they cannot reach the ratio soon,
// and the cycle takes over where they got, stopping where the whole solve
// reaches the ratio; at a short step they reach it alone, and the solve is
// that of the diagonal blocks bit for bit.
TEST(SolverMultilevel, ResidualSolveHandsOverToTheCycleOnlyWhenTheDiagonalBlocksWouldNotConverge)
{
    ThreadCount threads(2);
    constexpr float kRatio = 1e-4f;
    struct Solved {
        std::int32_t m_Iterations = 0;
        double m_Ratio = 0.0;
        DeforTandrel::SolveStop m_Stop = DeforTandrel::SolveStop::kNone;
        std::vector<vec3> m_Solution;
    };
    const auto solve = [](DeforTandrel::Preconditioner kind, float timeStep) {
        DeforTandrelProperties properties = QuietProperties();
        properties.m_TimeStep = timeStep;
        DeforTandrel cloth;
        EXPECT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(64, 10.0f, vec3()), properties));
        cloth.SetPreconditionerKind(kind);
        cloth.FixVertex(0);
        cloth.FixVertex(63);
        cloth.UpdateConstraintTargets();
        cloth.ComputeForces(true);
        cloth.AssembleImplicitSystem();
        Solved solved;
        solved.m_Iterations = cloth.SolvePCG(0, kRatio, 1);
        solved.m_Ratio = cloth.GetLastResidualRatio();
        solved.m_Stop = cloth.GetLastSolveStop();
        solved.m_Solution.assign(cloth.GetSolution().begin(), cloth.GetSolution().end());
        return solved;
    };
    const Solved jacobi = solve(DeforTandrel::kBlockJacobi, 1.0f / 30.0f);
    const Solved multilevel = solve(DeforTandrel::kMultilevel, 1.0f / 30.0f);
    EXPECT_LT(jacobi.m_Ratio, kRatio);
    EXPECT_LT(multilevel.m_Ratio, kRatio);
    EXPECT_EQ(multilevel.m_Stop, DeforTandrel::SolveStop::kResidual);
    EXPECT_GT(jacobi.m_Iterations, 100);
    EXPECT_LT(multilevel.m_Iterations, jacobi.m_Iterations);
    // Not solved far past the ratio either: the cycle stops by the ratio
    // of the whole solve, not by one of its own.
    EXPECT_GT(multilevel.m_Ratio, 1e-3 * kRatio);

    const Solved shortJacobi = solve(DeforTandrel::kBlockJacobi, 1.0f / 300.0f);
    const Solved shortMultilevel = solve(DeforTandrel::kMultilevel, 1.0f / 300.0f);
    EXPECT_LT(shortJacobi.m_Ratio, kRatio);
    EXPECT_EQ(shortMultilevel.m_Iterations, shortJacobi.m_Iterations);
    EXPECT_EQ(shortMultilevel.m_Solution, shortJacobi.m_Solution);
}

}  // namespace

// A level of kParallelBlocks blocks or more is shared out among the team and
// the smaller ones below it run on its first member; each block sums in a
// fixed order either way, so the assembly of the levels and a cycle give the
// same bits on any team. A lost barrier or a block left to the wrong member
// shows as a difference, or as a member reading what another has not yet
// written. The first level of a 100 x 100 grid is large enough to be shared.
TEST(SolverMultilevel, ACycleGivesTheSameBitsOnEveryTeam)
{
    constexpr int kSide = 100;
    const Graph grid = GridGraph(kSide, 0);
    const auto cycle = [&grid](int team) {
        const ThreadCount threads(team);
        MultilevelPreconditioner levels;
        levels.Build(kSide * kSide, grid.m_Starts, grid.m_Neighbours);
        FillFirstLevel(levels);
        const std::size_t blocks = levels.GetBlockCount(0);
        TeamBarrier barrier;
        int members = 0;
#pragma omp parallel
        {
            const int thread = omp_get_thread_num();
            const int size = omp_get_num_threads();
#pragma omp single
            {
                barrier.Reset(size);
                members = size;
            }
            levels.FinishAssembly(thread, size, barrier);
#pragma omp single
            {
                for (std::uint32_t g = 0; g < blocks; ++g)
                    levels.GetResidual()[g] = FirstResidual(static_cast<std::uint32_t>(g));
            }
            levels.Cycle(thread, size, barrier);
        }
        EXPECT_EQ(members, team);
        EXPECT_GE(levels.GetBlockCount(0), MultilevelPreconditioner::kParallelBlocks);
        EXPECT_LT(levels.GetBlockCount(1), MultilevelPreconditioner::kParallelBlocks);
        return std::vector<vec3>(levels.GetSolution().begin(), levels.GetSolution().end());
    };
    const std::vector<vec3> alone = cycle(1);
    for (const int team : {2, 3, 4}) {
        SCOPED_TRACE(team);
        const std::vector<vec3> shared = cycle(team);
        ASSERT_EQ(shared.size(), alone.size());
        EXPECT_EQ(std::memcmp(shared.data(), alone.data(), alone.size() * sizeof(vec3)), 0);
    }
}
