#include "Cloth/Solver/MultilevelPreconditioner.h"
#include "Cloth/Solver/ImplicitStepTerms.h"
#include "Cloth/Solver/TeamBarrier.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tandrel {

namespace {

constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();
// Grouping stops at this many blocks, or when a level shrinks by less than
// a sixth (loose pieces that have nothing left to join).
constexpr std::size_t kLastLevelBlocks = 32;
constexpr double kLeastShrink = 5.0 / 6.0;
constexpr std::size_t kMostLevels = 12;
// The last level is solved exactly up to this many blocks, else by sweeps.
constexpr std::size_t kFactoredBlocks = 64;
constexpr int kLastLevelSweeps = 4;
// Sweeps before and after each coarse correction on every level of groups
// (the vertices' own level makes one of each in the solve). A coarse group
// corrects a smooth error by one constant, which leaves a jagged rest at
// the group edges; one sweep of each takes too little of it away, and the
// solve carries it along. With two, the 65k drape's solves end about five
// times lower in the same 50 iterations, most of them at the solve's floor
// before the count: the levels of groups are small, so a cycle costs little
// more.
constexpr int kSmoothingSweeps = 2;
// A block of a group of vertices that all slide along one plane has no
// stiffness across it; a little of its mean stiffness there keeps its
// inverse finite, and nothing reaches that direction anyway.
constexpr float kRegularisation = 1e-4f;


struct IndexRange {
    std::size_t first;
    std::size_t last;
};

IndexRange Split(int member, int members, std::size_t count)
{
    const std::size_t m = static_cast<std::size_t>(members);
    const std::size_t chunk = (count + m - 1) / m;
    const std::size_t first = std::min(count, chunk * static_cast<std::size_t>(member));
    return {first, std::min(count, first + chunk)};
}

void Regularise(mat3& block)
{
    const float trace = block.m[0] + block.m[4] + block.m[8];
    const float extra = trace > 0.0f && std::isfinite(trace) ? kRegularisation * trace / 3.0f : 1.0f;
    block.m[0] += extra;
    block.m[4] += extra;
    block.m[8] += extra;
}

}  // namespace

float MultilevelPreconditioner::BlockSize(const mat3& block)
{
    float sum = 0.0f;
    for (const float value : block.m)
        sum += value * value;
    return std::sqrt(sum);
}

mat3 MultilevelPreconditioner::SweepBlock(mat3 diagonal, float rowSize)
{
    mat3 block;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            block(row, column) = 0.5f * (diagonal(row, column) + diagonal(column, row));
    }
    Regularise(block);
    for (int k = 0; k < 3; ++k)
        block(k, k) += rowSize;
    return block.Inverse();
}

void MultilevelPreconditioner::Clear()
{
    m_FineCount = 0;
    m_FineGroups = {};
    m_Levels = {};
    m_Factor = {};
    m_FactorSize = 0;
    m_FactorWork = {};
}

void MultilevelPreconditioner::Group(std::size_t count, std::span<const std::uint32_t> starts,
                                     std::span<const std::uint32_t> neighbours, Level& next)
{
    std::vector<std::uint32_t>& groups = next.m_Groups;
    groups.assign(count, kNoGroup);
    std::uint32_t made = 0;
    const auto around = [&](std::size_t v) { return neighbours.subspan(starts[v], starts[v + 1] - starts[v]); };
    // A vertex whose neighbours are all free takes them.
    for (std::size_t v = 0; v < count; ++v) {
        if (groups[v] != kNoGroup)
            continue;
        const auto others = around(v);
        if (std::any_of(others.begin(), others.end(), [&](std::uint32_t u) { return groups[u] != kNoGroup; }))
            continue;
        groups[v] = made;
        for (const std::uint32_t u : others)
            groups[u] = made;
        ++made;
    }
    // The others join the group of their first grouped neighbour, or stay
    // alone.
    for (std::size_t v = 0; v < count; ++v) {
        if (groups[v] != kNoGroup)
            continue;
        for (const std::uint32_t u : around(v)) {
            if (groups[u] != kNoGroup) {
                groups[v] = groups[u];
                break;
            }
        }
        if (groups[v] == kNoGroup)
            groups[v] = made++;
    }
    next.m_Count = made;
    next.m_MemberStarts.assign(made + 1, 0);
    for (const std::uint32_t g : groups)
        ++next.m_MemberStarts[g + 1];
    for (std::size_t g = 0; g < made; ++g)
        next.m_MemberStarts[g + 1] += next.m_MemberStarts[g];
    next.m_Members.resize(count);
    std::vector<std::uint32_t> fill(next.m_MemberStarts.begin(), next.m_MemberStarts.end() - 1);
    for (std::size_t v = 0; v < count; ++v)
        next.m_Members[fill[groups[v]]++] = static_cast<std::uint32_t>(v);
    // A group's neighbours are the groups its members' neighbours belong to.
    std::vector<std::uint32_t> seen(made, kNoGroup);
    next.m_RowStarts.assign(made + 1, 0);
    next.m_Columns.clear();
    for (std::uint32_t g = 0; g < made; ++g) {
        const std::size_t rowBegin = next.m_Columns.size();
        for (std::uint32_t k = next.m_MemberStarts[g]; k < next.m_MemberStarts[g + 1]; ++k) {
            for (const std::uint32_t u : around(next.m_Members[k])) {
                const std::uint32_t h = groups[u];
                if (h != g && seen[h] != g) {
                    seen[h] = g;
                    next.m_Columns.push_back(h);
                }
            }
        }
        std::sort(next.m_Columns.begin() + static_cast<std::ptrdiff_t>(rowBegin), next.m_Columns.end());
        next.m_RowStarts[g + 1] = static_cast<std::uint32_t>(next.m_Columns.size());
    }
}

void MultilevelPreconditioner::Build(std::size_t count, std::span<const std::uint32_t> starts,
                                     std::span<const std::uint32_t> neighbours)
{
    Clear();
    if (count < 2 || starts.size() != count + 1)
        return;
    Level first;
    Group(count, starts, neighbours, first);
    if (first.m_Count == count)
        return;
    m_FineCount = count;
    m_FineGroups = std::move(first.m_Groups);
    m_Levels.push_back(std::move(first));
    while (m_Levels.size() < kMostLevels && m_Levels.back().m_Count > kLastLevelBlocks) {
        const Level& last = m_Levels.back();
        Level next;
        Group(last.m_Count, last.m_RowStarts, last.m_Columns, next);
        if (static_cast<double>(next.m_Count) > kLeastShrink * static_cast<double>(last.m_Count))
            break;
        m_Levels.push_back(std::move(next));
    }
    for (Level& level : m_Levels) {
        level.m_Diagonal.assign(level.m_Count, mat3::Zero());
        level.m_InverseDiagonal.assign(level.m_Count, mat3());
        level.m_OffDiagonal.assign(level.m_Columns.size(), mat3::Zero());
        level.m_Residual.assign(level.m_Count, vec3());
        level.m_Solution.assign(level.m_Count, vec3());
        level.m_Work.assign(level.m_Count, vec3());
    }
    if (m_Levels.back().m_Count <= kFactoredBlocks) {
        m_FactorSize = 3 * m_Levels.back().m_Count;
        m_Factor.assign(m_FactorSize * m_FactorSize, 0.0);
        m_FactorWork.assign(m_FactorSize, 0.0);
    }
}

void MultilevelPreconditioner::Symmetrise(Level& level, std::size_t first, std::size_t last)
{
    // The bending blocks of the system are not symmetric; a cycle built on
    // them would not be either, and the conjugate gradient needs one that
    // is. Each pair of neighbours is taken by the lower of the two.
    const auto halve = [](mat3& a, const mat3& b) {
        for (int i = 0; i < 9; ++i)
            a.m[i] = 0.5f * (a.m[i] + b.m[i]);
    };
    for (std::size_t g = first; g < last; ++g) {
        halve(level.m_Diagonal[g], level.m_Diagonal[g].Transposed());
        for (std::uint32_t k = level.m_RowStarts[g]; k < level.m_RowStarts[g + 1]; ++k) {
            const std::uint32_t h = level.m_Columns[k];
            if (h < g)
                continue;
            const auto row = std::span<const std::uint32_t>(level.m_Columns)
                                 .subspan(level.m_RowStarts[h], level.m_RowStarts[h + 1] - level.m_RowStarts[h]);
            const auto at = std::lower_bound(row.begin(), row.end(), static_cast<std::uint32_t>(g));
            mat3& back = level.m_OffDiagonal[level.m_RowStarts[h] + static_cast<std::uint32_t>(at - row.begin())];
            halve(level.m_OffDiagonal[k], back.Transposed());
            back = level.m_OffDiagonal[k].Transposed();
        }
    }
}

void MultilevelPreconditioner::FinishAssembly(int thread, int team, TeamBarrier& barrier)
{
    const auto sync = [&] {
        if (team > 1)
            barrier.Wait();
    };
    {
        Level& first = m_Levels.front();
        const bool parallel = first.m_Count >= kParallelBlocks;
        if (parallel || thread == 0) {
            const IndexRange range = Split(parallel ? thread : 0, parallel ? team : 1, first.m_Count);
            Symmetrise(first, range.first, range.last);
        }
        sync();
    }
    for (std::size_t l = 1; l < m_Levels.size(); ++l) {
        const Level& finer = m_Levels[l - 1];
        Level& level = m_Levels[l];
        const bool parallel = level.m_Count >= kParallelBlocks;
        if (parallel || thread == 0) {
            const IndexRange range = Split(parallel ? thread : 0, parallel ? team : 1, level.m_Count);
            for (std::size_t g = range.first; g < range.last; ++g) {
                mat3 diagonal = mat3::Zero();
                const std::uint32_t rowBegin = level.m_RowStarts[g];
                const std::uint32_t rowEnd = level.m_RowStarts[g + 1];
                const auto columns = std::span<const std::uint32_t>(level.m_Columns).subspan(rowBegin, rowEnd - rowBegin);
                for (std::uint32_t k = rowBegin; k < rowEnd; ++k)
                    level.m_OffDiagonal[k] = mat3::Zero();
                for (std::uint32_t k = level.m_MemberStarts[g]; k < level.m_MemberStarts[g + 1]; ++k) {
                    const std::uint32_t m = level.m_Members[k];
                    AddMatrix(diagonal, finer.m_Diagonal[m]);
                    for (std::uint32_t e = finer.m_RowStarts[m]; e < finer.m_RowStarts[m + 1]; ++e) {
                        const std::uint32_t h = level.m_Groups[finer.m_Columns[e]];
                        if (h == g) {
                            AddMatrix(diagonal, finer.m_OffDiagonal[e]);
                            continue;
                        }
                        const auto at = std::lower_bound(columns.begin(), columns.end(), h);
                        AddMatrix(level.m_OffDiagonal[rowBegin + static_cast<std::uint32_t>(at - columns.begin())],
                                  finer.m_OffDiagonal[e]);
                    }
                }
                level.m_Diagonal[g] = diagonal;
            }
        }
        sync();
    }
    for (Level& level : m_Levels) {
        const bool parallel = level.m_Count >= kParallelBlocks;
        if (!parallel && thread != 0)
            continue;
        const IndexRange range = Split(parallel ? thread : 0, parallel ? team : 1, level.m_Count);
        for (std::size_t g = range.first; g < range.last; ++g) {
            float rowSize = 0.0f;
            for (std::uint32_t k = level.m_RowStarts[g]; k < level.m_RowStarts[g + 1]; ++k)
                rowSize += BlockSize(level.m_OffDiagonal[k]);
            level.m_InverseDiagonal[g] = SweepBlock(level.m_Diagonal[g], rowSize);
        }
    }
    if (thread == 0)
        Factor();
    sync();
}

void MultilevelPreconditioner::Factor()
{
    if (m_Factor.empty())
        return;
    const Level& level = m_Levels.back();
    const std::size_t size = 3 * level.m_Count;
    m_FactorSize = size;
    std::fill(m_Factor.begin(), m_Factor.end(), 0.0);
    const auto put = [&](std::size_t row, std::size_t column, const mat3& block) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m_Factor[(3 * row + r) * size + 3 * column + c] = block(r, c);
        }
    };
    for (std::size_t g = 0; g < level.m_Count; ++g) {
        mat3 diagonal = level.m_Diagonal[g];
        Regularise(diagonal);
        put(g, g, diagonal);
        for (std::uint32_t k = level.m_RowStarts[g]; k < level.m_RowStarts[g + 1]; ++k)
            put(g, level.m_Columns[k], level.m_OffDiagonal[k]);
    }
    // Cholesky, the lower triangle in place; the blocks of two groups are
    // each other's transposes up to rounding, and the lower ones serve.
    for (std::size_t j = 0; j < size; ++j) {
        double pivot = m_Factor[j * size + j];
        for (std::size_t k = 0; k < j; ++k)
            pivot -= m_Factor[j * size + k] * m_Factor[j * size + k];
        if (!(pivot > 0.0) || !std::isfinite(pivot)) {
            // Not positive: the sweeps take over for this solve.
            m_FactorSize = 0;
            return;
        }
        const double root = std::sqrt(pivot);
        m_Factor[j * size + j] = root;
        for (std::size_t i = j + 1; i < size; ++i) {
            double value = m_Factor[i * size + j];
            for (std::size_t k = 0; k < j; ++k)
                value -= m_Factor[i * size + k] * m_Factor[j * size + k];
            m_Factor[i * size + j] = value / root;
        }
    }
}

void MultilevelPreconditioner::SolveFactored(std::span<const vec3> rhs, std::span<vec3> solution) const
{
    const std::size_t size = m_FactorSize;
    std::vector<double>& y = m_FactorWork;
    for (std::size_t i = 0; i < size; ++i) {
        double value = rhs[i / 3][static_cast<int>(i % 3)];
        for (std::size_t k = 0; k < i; ++k)
            value -= m_Factor[i * size + k] * y[k];
        y[i] = value / m_Factor[i * size + i];
    }
    for (std::size_t i = size; i-- > 0;) {
        double value = y[i];
        for (std::size_t k = i + 1; k < size; ++k)
            value -= m_Factor[k * size + i] * y[k];
        y[i] = value / m_Factor[i * size + i];
    }
    for (std::size_t g = 0; g < size / 3; ++g)
        solution[g] = vec3(static_cast<float>(y[3 * g]), static_cast<float>(y[3 * g + 1]),
                           static_cast<float>(y[3 * g + 2]));
}

void MultilevelPreconditioner::Residual(const Level& level, std::size_t first, std::size_t last,
                                        std::span<vec3> out) const
{
    for (std::size_t g = first; g < last; ++g) {
        vec3 product = level.m_Diagonal[g] * level.m_Solution[g];
        for (std::uint32_t k = level.m_RowStarts[g]; k < level.m_RowStarts[g + 1]; ++k)
            product += level.m_OffDiagonal[k] * level.m_Solution[level.m_Columns[k]];
        out[g] = level.m_Residual[g] - product;
    }
}

void MultilevelPreconditioner::Cycle(int thread, int team, TeamBarrier& barrier)
{
    CycleLevel(0, thread, team, barrier);
    if (team > 1)
        barrier.Wait();
}

void MultilevelPreconditioner::CycleLevel(std::size_t l, int thread, int team, TeamBarrier& barrier)
{
    Level& level = m_Levels[l];
    const bool parallel = team > 1 && level.m_Count >= kParallelBlocks;
    // Small levels and all below them run on the first member alone.
    if (!parallel && thread != 0)
        return;
    const int self = parallel ? thread : 0;
    const int members = parallel ? team : 1;
    const auto sync = [&] {
        if (parallel)
            barrier.Wait();
    };
    const IndexRange range = Split(self, members, level.m_Count);
    const auto sweep = [&] {
        Residual(level, range.first, range.last, level.m_Work);
        sync();
        for (std::size_t g = range.first; g < range.last; ++g)
            level.m_Solution[g] += level.m_InverseDiagonal[g] * level.m_Work[g];
    };
    if (l + 1 == m_Levels.size() && m_FactorSize == 3 * level.m_Count) {
        SolveFactored(level.m_Residual, level.m_Solution);
        return;
    }
    // The first sweep starts from zero.
    for (std::size_t g = range.first; g < range.last; ++g)
        level.m_Solution[g] = level.m_InverseDiagonal[g] * level.m_Residual[g];
    sync();
    const bool last = l + 1 == m_Levels.size();
    for (int s = 1; s < (last ? kLastLevelSweeps : kSmoothingSweeps); ++s) {
        sweep();
        sync();
    }
    if (last)
        return;
    Residual(level, range.first, range.last, level.m_Work);
    sync();
    Level& coarse = m_Levels[l + 1];
    const IndexRange coarseRange = Split(self, members, coarse.m_Count);
    for (std::size_t g = coarseRange.first; g < coarseRange.last; ++g) {
        vec3 sum;
        for (std::uint32_t k = coarse.m_MemberStarts[g]; k < coarse.m_MemberStarts[g + 1]; ++k)
            sum += level.m_Work[coarse.m_Members[k]];
        coarse.m_Residual[g] = sum;
    }
    sync();
    CycleLevel(l + 1, thread, team, barrier);
    sync();
    for (std::size_t g = range.first; g < range.last; ++g)
        level.m_Solution[g] += coarse.m_Solution[coarse.m_Groups[g]];
    // As many sweeps after the correction as before it: the cycle stays
    // symmetric, as the conjugate gradient needs.
    for (int s = 0; s < kSmoothingSweeps; ++s) {
        sync();
        sweep();
    }
}

}  // namespace Tandrel
