#pragma once

#include "Math/mat3.h"
#include "Math/vec3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class TeamBarrier;

// The coarse levels of a multilevel preconditioner for the cloth's linear
// system. Block Jacobi damps the jagged part of an error quickly but moves
// a smooth sag across a fine cloth by one vertex per iteration; each coarse
// level sees the cloth in groups of neighbouring vertices, so a few
// iterations carry a correction across the whole cloth.
//
// Its structure follows the springs that do not change from step to step:
// the first level groups each vertex with its unclaimed neighbours, each
// further level groups the groups the same way, down to a few dozen blocks.
// The owner fills the first level's blocks from its filtered system for
// each solve (the Galerkin product of the system with the grouping), and
// the levels below add up theirs from it. One cycle then gives an
// approximate solution of the first level for a right-hand side: a damped
// block-Jacobi sweep, the correction of the level below, another sweep; the
// last level is solved exactly when it is small. Every block gathers its
// own sums in a fixed order, so a cycle gives the same bits on any team.
class MultilevelPreconditioner {
public:
    // The sweeps are block Jacobi on the diagonal blocks each enlarged by
    // the sizes of its row's other blocks (l1 Jacobi): a sweep then never
    // amplifies an error, however stiff a seam or a contact makes a row,
    // and the cycle stays positive definite.
    static mat3 SweepBlock(mat3 diagonal, float rowSize);
    // The size of a block: its Frobenius norm.
    static float BlockSize(const mat3& block);
    // Levels with fewer blocks than this run on one thread of the team while
    // the others wait. A 16k cloth's first level has some 1,800 blocks, and
    // its sweeps on one thread take longer than the barriers of sharing
    // them out.
    static constexpr std::size_t kParallelBlocks = 1024;

    // Groups the fine graph: count vertices, the neighbours of vertex v at
    // neighbours[starts[v]] to neighbours[starts[v + 1]]. No level is made
    // for fewer than two vertices.
    void Build(std::size_t count, std::span<const std::uint32_t> starts, std::span<const std::uint32_t> neighbours);
    void Clear();
    bool IsBuilt() const { return !m_Levels.empty(); }
    std::size_t GetFineCount() const { return m_FineCount; }
    std::size_t GetLevelCount() const { return m_Levels.size(); }
    std::size_t GetBlockCount(std::size_t level) const { return m_Levels[level].m_Count; }

    // The first level's block of each fine vertex, and each block's fine
    // vertices (starts and members, in index order).
    std::span<const std::uint32_t> GetFineGroups() const { return m_FineGroups; }
    std::span<const std::uint32_t> GetMemberStarts() const { return m_Levels.front().m_MemberStarts; }
    std::span<const std::uint32_t> GetMembers() const { return m_Levels.front().m_Members; }
    // The first level's rows: the neighbours of block b at columns[starts[b]]
    // to columns[starts[b + 1]] in increasing order, with their blocks in
    // the off-diagonal array at the same places.
    std::span<const std::uint32_t> GetRowStarts() const { return m_Levels.front().m_RowStarts; }
    std::span<const std::uint32_t> GetColumns() const { return m_Levels.front().m_Columns; }
    std::span<mat3> GetDiagonal() { return m_Levels.front().m_Diagonal; }
    std::span<mat3> GetOffDiagonal() { return m_Levels.front().m_OffDiagonal; }
    // The first level's right-hand side (restricted residual) and solution.
    std::span<vec3> GetResidual() { return m_Levels.front().m_Residual; }
    std::span<const vec3> GetSolution() const { return m_Levels.front().m_Solution; }

    // Called by every member of the team, after the first level's blocks
    // were filled: the levels below add up their blocks, and every level
    // makes its sweep blocks; the last one is factored when it is small.
    void FinishAssembly(int thread, int team, TeamBarrier& barrier);
    // Called by every member of the team: the first level's solution for
    // its residual.
    void Cycle(int thread, int team, TeamBarrier& barrier);

private:
    struct Level {
        std::size_t m_Count = 0;
        // Per block, the finer level's blocks it groups (index order).
        std::vector<std::uint32_t> m_MemberStarts;
        std::vector<std::uint32_t> m_Members;
        // This level's block of each block of the finer level (the first
        // level keeps these for the fine vertices in m_FineGroups).
        std::vector<std::uint32_t> m_Groups;
        std::vector<std::uint32_t> m_RowStarts;
        std::vector<std::uint32_t> m_Columns;
        std::vector<mat3> m_Diagonal;
        std::vector<mat3> m_OffDiagonal;
        // The inverses of the sweep blocks.
        std::vector<mat3> m_InverseDiagonal;
        std::vector<vec3> m_Residual;
        std::vector<vec3> m_Solution;
        std::vector<vec3> m_Work;
    };
    // Groups a level's graph into the next level's blocks and rows.
    static void Group(std::size_t count, std::span<const std::uint32_t> starts,
                      std::span<const std::uint32_t> neighbours, Level& next);
    void CycleLevel(std::size_t level, int thread, int team, TeamBarrier& barrier);
    // Makes the blocks of rows [first, last) and their mirror images the
    // symmetric part of the two.
    static void Symmetrise(Level& level, std::size_t first, std::size_t last);
    void Factor();
    void SolveFactored(std::span<const vec3> rhs, std::span<vec3> solution) const;
    // this level's work = residual - A solution, for blocks [first, last).
    void Residual(const Level& level, std::size_t first, std::size_t last, std::span<vec3> out) const;

    std::size_t m_FineCount = 0;
    std::vector<std::uint32_t> m_FineGroups;
    std::vector<Level> m_Levels;
    // The last level's matrix, factored (lower triangle, row by row), when
    // it is small enough; empty otherwise.
    std::vector<double> m_Factor;
    std::size_t m_FactorSize = 0;
    // The solves' intermediate values, kept for the next solve.
    mutable std::vector<double> m_FactorWork;
};

}  // namespace Tandrel
