#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/ImplicitStepTerms.h"
#include "Cloth/Solver/StepShares.h"
#include "Cloth/Solver/TeamBarrier.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <omp.h>
#include <span>

// The linear solve of the implicit step: the system's product, the
// multilevel preconditioner and the conjugate gradient passes, which a
// step may run in slices.
namespace Tandrel {

namespace {

// How many times the iteration count a cloth's free part may measure
// across (in vertices, as a square) before its counted solves skip the
// probe with the diagonal blocks; for the solves by residual, how many
// times the probe's budget.
constexpr double kDiagonalReachFactor = 4.0;
constexpr double kResidualDiagonalReach = 2.0;
constexpr double kResidualFloor = 0.0000001;
constexpr std::int32_t kMaximumIteration = 1000;

}  // namespace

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
    if (m_Solution.size() != n || m_R.size() != n || m_NextP.size() != n || m_ThreadSetCount < 1
        || m_ChunkSums.size() < 2 * chunkCount)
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
            m_NextP[i] = vec3();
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
                        m_NextP[k] = vec3();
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
        // The absolute floor of r·z is in the system's own units: at a
        // short step the right-hand side shrinks with dt² and r·z starts
        // near the floor, so a solve by its residual that stopped there
        // would end far short of its ratio. It goes on while anything is
        // left of r·z, within the iteration cap; counted solves keep the
        // floor.
        const auto aboveFloor = [byResidual](double value) {
            return byResidual == 1 ? value > 0.0 : value >= kResidualFloor;
        };
        std::int32_t i = iterations;
        for (; solvable && aboveFloor(delta) && i <= kMaximumIteration; ++i) {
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
            // p = z + β p, q = A p, filtered, and p·q in one pass: the
            // iterations alternate between two direction vectors, and each
            // vertex makes the new direction of its neighbours from their
            // last one as it multiplies, so that no barrier waits for the
            // new direction to be whole. The sums are the same in every
            // bit as the direction's own pass would give.
            std::vector<vec3>& direction = i % 2 == 0 ? m_P : m_NextP;
            if (i > 0) {
                const std::vector<vec3>& last = i % 2 == 0 ? m_NextP : m_P;
                const auto next = [&](std::uint32_t j) {
                    return solved(static_cast<std::int64_t>(j)) ? Filter(j, m_Z[j] + beta * last[j]) : last[j];
                };
                forEachSolved(curvatureSums, [&](std::size_t k, std::uint32_t v) {
                    const vec3 here = next(v);
                    vec3 gathered;
                    ForEachProductEntry(v, [&](const mat3& stiffness, std::uint32_t other) {
                        gathered += stiffness * (here - next(other));
                    });
                    direction[k] = here;
                    m_Q[k] = Filter(v, m_MassBlocks[k] * here + gathered);
                    return static_cast<double>(Dot(here, m_Q[k]));
                });
            } else {
                forEachSolved(curvatureSums, [&](std::size_t k, std::uint32_t v) {
                    m_Q[k] = Filter(v, m_MassBlocks[k] * m_P[k] + GatherSpringProduct(v, m_P));
                    return static_cast<double>(Dot(m_P[k], m_Q[k]));
                });
            }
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
                    m_Solution[k] += alpha * direction[k];
                    m_R[k] -= alpha * m_Q[k];
                    presmooth(k, v);
                    return 0.0;
                });
                precondition(residualSums);
            } else {
                forEachSolved(residualSums, [&](std::size_t k, std::uint32_t v) {
                    m_Solution[k] += alpha * direction[k];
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
        else if (stop == SolveStop::kLimit && !aboveFloor(delta) && i <= kMaximumIteration)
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


}  // namespace Tandrel
