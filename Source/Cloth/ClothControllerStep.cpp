// Stepping the cloth, the state the draping start-up looks at, and the
// invalidation, sewing and activation edits that free the cloth.
#include "Cloth/ClothController.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <omp.h>
#include <utility>

namespace Tandrel {

// The controller hands the solver's phase times on as they stand.
static_assert(std::size_t{DeforTandrel::kPhaseProximity} == GarmentCloth::kProximityPhase
              && std::size_t{DeforTandrel::kPhaseForces} == GarmentCloth::kForcesPhase
              && std::size_t{DeforTandrel::kPhaseIntegration} == GarmentCloth::kSolvePhase
              && std::size_t{DeforTandrel::kPhaseColliders} == GarmentCloth::kCollidersPhase
              && std::size_t{DeforTandrel::kPhaseSelfCollision} == GarmentCloth::kSelfCollisionPhase);

// Thread buffers are sized for a thread count, so the cloth and every collider allocate theirs
// again whenever it changes. A count below 1, or the one already set, changes nothing.
void ClothController::ApplySceneThreadCount()
{
    const auto count = static_cast<int32_t>(Library::Instance().GetSimulationProperties().GetThreadCount());
    if (count < 1 || GetThreadSetCount() == count)
        return;
    omp_set_num_threads(count);
    AllocateThreadBuffers();
    for (Mesh* collider : GetColliders()) {
        if (collider != nullptr)
            collider->AllocateThreadBuffers();
    }
}

// ---- Stepping --------------------------------------------------------------------------------

bool ClothController::Step(float dt, DeforTandrelProperties* properties)
{
    // Without a built cloth there is nothing to step and the answer is true. False means the cloth
    // is built but the controller is inactive.
    if (!IsClothBuilt())
        return true;
    // A step cut short earlier is completed with its old properties before the new ones are set.
    FinishClothStep();
    if (properties != nullptr)
        SetProperties(*properties);
    m_TimeStep = dt;
    if (!IsActive())
        return false;
    DeforTandrel::Step(kStepNormal);
    EndClothStep();
    return true;
}

// Runs a step in slices: the caller repeats the call until it returns true. True also comes back
// when no cloth is built or the controller is inactive, so such a caller does not wait forever.
bool ClothController::RunClothStep(float dt, const DeforTandrelProperties* properties,
                                   DeforTandrel::StepClock::time_point deadline)
{
    // Properties and time step are taken only when a new step begins. Calls that go on with a step
    // ignore both, so one step never mixes two settings.
    if (!IsClothStepUnderway()) {
        if (!IsClothBuilt())
            return true;
        if (properties != nullptr)
            SetProperties(*properties);
        m_TimeStep = dt;
        if (!IsActive())
            return true;
    }
    return AdvanceClothStep(kStepNormal, deadline);
}

// True means the step has ended and EndClothStep has run; false means it is still underway, here
// or on the worker. The step ends by joining the worker or by advancing on this thread up to the
// deadline.
bool ClothController::AdvanceClothStep(int32_t mode, DeforTandrel::StepClock::time_point deadline)
{
    // A step the worker ran meanwhile ends here, as the step this call goes on with.
    if (m_stepBeside) {
        // Joining waits for the worker to finish the whole step, so the deadline does not hold on
        // this path.
        JoinSolverStep();
        return true;
    }
    // A step that does not begin is still closed by EndClothStep. That keeps the start-up count
    // falling; without it RunStartUpStepsLeft would loop on the same step.
    if (!DeforTandrel::IsStepUnderway() && !DeforTandrel::BeginStep(mode)) {
        EndClothStep();
        return true;
    }
    if (m_handOffSteps) {
        // The solver part alone: it reads and writes the solver's own arrays
        // only, and the colliders stand still until the join.
        m_phaseTimesAtHandOff = DeforTandrel::GetPhaseTimes();
        m_stepBeside = true;
        // A stop asked of an earlier step must not cut this one, so the flag is cleared before the
        // worker starts.
        m_stopStepBeside.store(false, std::memory_order_relaxed);
        m_stepWorker.Start([this] {
            // In short runs, so that a stop the paint's end asks for is met
            // within a phase or an iteration: the phases and iterations run
            // in the same order however the step is cut.
            constexpr auto kRun = std::chrono::milliseconds(1);
            while (!m_stopStepBeside.load(std::memory_order_relaxed) &&
                   !DeforTandrel::AdvanceStep(DeforTandrel::StepClock::now() + kRun)) {
            }
        });
        // The step now runs on the worker; the next call joins it and reports its end.
        return false;
    }
    if (!DeforTandrel::AdvanceStep(deadline))
        return false;
    EndClothStep();
    return true;
}

// Only waits: the step still counts as beside and any failure stays with the worker, so a join is
// still due afterwards.
void ClothController::WaitForSolverStep() const
{
    if (m_stepBeside)
        m_stepWorker.Wait();
}

// Completes a step on the worker. If that step failed, TakeStepBack throws and EndClothStep is not
// reached, so no half-made positions go to the patterns.
void ClothController::JoinSolverStep()
{
    if (!m_stepBeside)
        return;
    TakeStepBack();
    EndClothStep();
}

// Ends the worker's part early without dropping the step. What is left stays underway in the
// solver, for AdvanceClothStep or FinishClothStep to go on with.
void ClothController::StopSolverStepBeside()
{
    if (!m_stepBeside)
        return;
    m_stopStepBeside.store(true, std::memory_order_relaxed);
    TakeStepBack();
    // The worker may have completed the step before it saw the stop, and only then is the step
    // closed here.
    if (!DeforTandrel::IsStepUnderway())
        EndClothStep();
}

void ClothController::TakeStepBack()
{
    m_stepWorker.Wait();
    // Cleared before a failure is rethrown, so that after the exception nothing tries to join a
    // worker that has already stopped.
    m_stepBeside = false;
    // A step that failed on the worker fails here, as it would have on this
    // thread, and stays underway.
    if (std::exception_ptr failure = m_stepWorker.TakeFailure())
        std::rethrow_exception(failure);
}

// Leaves no step underway, whatever time that takes. Edits call it first so that they start from
// the patterns as a whole step left them.
void ClothController::FinishClothStep()
{
    if (m_stepBeside) {
        // The join alone is enough: while a step is beside, no stop is pending, so the worker runs
        // it to its end.
        JoinSolverStep();
        return;
    }
    if (!DeforTandrel::IsStepUnderway())
        return;
    DeforTandrel::FinishStep();
    EndClothStep();
}

// Closes every step that runs through the controller one at a time. Positions go to the patterns
// first, because the render shapes are built from the patterns' points and not from the solver.
void ClothController::EndClothStep()
{
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            pattern->SetDraped(true);
    }
    WriteBackPositions(m_patterns);
    // While shapes are held, this notes that a refresh is owed. Otherwise it clears the note,
    // since the refresh follows at once.
    m_renderShapesBehind = m_renderShapesHeld;
    if (!m_renderShapesHeld)
        UpdateRenderShapesIfShown();
    UpdateMapDisplay();
    // The test keeps ordinary steps, which run with the count at 0, from taking it below zero.
    if (m_startUpStepsLeft > 0)
        --m_startUpStepsLeft;
    // The action is taken out of the member before it runs, so it runs once and may itself set an
    // action for the next step.
    if (std::function<void()> action = std::exchange(m_stepEndAction, {}))
        action();
}

// However many steps end during a hold, the release makes one refresh, and none if no step ended.
void ClothController::HoldRenderShapes(bool hold)
{
    m_renderShapesHeld = hold;
    if (!hold && std::exchange(m_renderShapesBehind, false))
        UpdateRenderShapesIfShown();
}

// Shared preparation of RunSteps and RunStartUpSteps. The thread count is applied before any
// collision work, so that work already runs with the right buffers.
void ClothController::ReadySteps(float dt, const DeforTandrelProperties* properties)
{
    FinishClothStep();
    if (properties != nullptr)
        SetProperties(*properties);
    ApplySceneThreadCount();
    // Remembered before the flag is set below. The cloth's collision and contacts are prepared
    // once per built cloth, until InvalidateCloth clears the flag; colliders are prepared on every
    // call, with true only the first time.
    const bool prepared = m_simulationPrepared;
    if (!prepared)
        DeforTandrel::PrepareCollision(true);
    for (Mesh* collider : GetColliders()) {
        if (collider != nullptr)
            collider->PrepareCollision(!prepared);
    }
    if (!prepared)
        PrepareContacts();
    m_TimeStep = dt;
    m_simulationPrepared = true;
}

// Runs all steps in one call with no deadline. Patterns, shapes and map are brought up to date
// once after the last step, not after each; a count of 0 still does this.
void ClothController::RunSteps(int32_t mode, uint32_t count, float dt, const DeforTandrelProperties* properties)
{
    if (!IsClothBuilt())
        return;
    ReadySteps(dt, properties);
    for (uint32_t i = 0; i < count; ++i)
        DeforTandrel::Step(mode);
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            pattern->SetDraped(true);
    }
    WriteBackPositions(m_patterns);
    UpdateRenderShapesIfShown();
    UpdateMapDisplay();
}

// The sliced form of RunSteps, to be called again until it returns true. While steps are left,
// every argument but the deadline is ignored: mode, count and time step were stored by the call
// that began the run.
bool ClothController::RunStartUpSteps(int32_t mode, uint32_t count, float dt, const DeforTandrelProperties* properties,
                                      DeforTandrel::StepClock::time_point deadline)
{
    if (m_startUpStepsLeft == 0) {
        if (!IsClothBuilt())
            return true;
        ReadySteps(dt, properties);
        if (count == 0) {
            // No step, but the patterns show the cloth as RunSteps leaves them.
            EndClothStep();
            return true;
        }
        m_startUpStepsLeft = count;
        m_startUpStepMode = mode;
        m_startUpStepTime = dt;
    }
    return RunStartUpStepsLeft(deadline);
}

bool ClothController::RunStartUpStepsLeft(DeforTandrel::StepClock::time_point deadline)
{
    // Each step runs as DeforTandrel::Step runs it; its end counts it.
    while (m_startUpStepsLeft > 0) {
        // The time step is set again only as a step begins, because other calls may have changed
        // it since the last one; a step already underway keeps its own.
        if (!IsClothStepUnderway())
            m_TimeStep = m_startUpStepTime;
        // With 3 steps asked for and the deadline met during the second, this returns false with 2
        // left. The next call goes on inside that second step.
        if (!AdvanceClothStep(m_startUpStepMode, deadline))
            return false;
    }
    return true;
}

// Prepares collision without running a step. A restart forces the full preparation even when it
// was done before; otherwise only the colliders are prepared again, with false.
void ClothController::PrepareSimulation(bool restart)
{
    if (!IsClothBuilt())
        return;
    ApplySceneThreadCount();
    const bool fresh = !m_simulationPrepared || restart;
    if (fresh)
        DeforTandrel::PrepareCollision(true);
    for (Mesh* collider : GetColliders()) {
        if (collider != nullptr)
            collider->PrepareCollision(fresh);
    }
    if (fresh)
        PrepareContacts();
    m_simulationPrepared = true;
}

// Copies solver positions into the patterns that are active or frozen; the others keep the points
// they have. The map's keys index the list passed in, so map and list must belong together.
void ClothController::WriteBackPositions(PatternList& patterns)
{
    const std::span<const vec3> positions = GetPositions();
    // Whether each listed pattern follows the solver, looked up once.
    std::vector<Pattern*> targets(patterns.size(), nullptr);
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* pattern = patterns[i];
        if (pattern != nullptr && (pattern->IsActive() || pattern->IsFrozen()))
            targets[i] = pattern;
    }
    for (const auto& [key, v] : patterns.GetSolverVertexMap()) {
        // The key packs the pattern index into its low 32 bits and the vertex into its high 32
        // bits: 0x0000000700000002 is vertex 7 of pattern 2.
        const auto i = static_cast<size_t>(key & 0xFFFFFFFFu);
        const auto vertex = static_cast<size_t>(key >> 32);
        // Entries that no longer fit the list or the solver's positions are skipped, as are
        // negative solver indices.
        if (i >= targets.size() || targets[i] == nullptr || v < 0 || static_cast<size_t>(v) >= positions.size())
            continue;
        std::vector<vec3>& points = targets[i]->GetPositions3D();
        if (vertex < points.size())
            points[vertex] = positions[static_cast<size_t>(v)];
    }
}

void ClothController::ResetMotion()
{
    if (IsClothBuilt())
        DeforTandrel::ResetMotion();
}

// Counted from the patterns' meshes rather than the solver, so it does not depend on a built
// cloth.
std::uint32_t ClothController::GetVertexCount() const
{
    return CountPatternVertices();
}

namespace {

template <typename Count>
uint32_t SumOverPatterns(const PatternList& patterns, Count count)
{
    uint32_t sum = 0;
    for (const Pattern* pattern : patterns) {
        if (pattern != nullptr)
            sum += count(*pattern);
    }
    return sum;
}

}  // namespace

uint32_t ClothController::CountPatternVertices() const
{
    return SumOverPatterns(m_patterns, [](const Pattern& pattern) { return pattern.GetMeshVertexCount(); });
}

uint32_t ClothController::CountPatternTriangles() const
{
    return SumOverPatterns(m_patterns, [](const Pattern& pattern) { return pattern.GetTriangleCount(); });
}

// Switching on records the cloth shape for undo, and switching off puts back the activation that
// PrepareFolding saved. Asking for the present state does nothing, so no second undo record is
// made.
void ClothController::SetActive(bool active)
{
    if (IsActive() == active)
        return;
    Controller::SetActive(active);
    if (active)
        RecordClothShapeUndo();
    else
        RestoreActivation();
}

// ---- Start-up state ---------------------------------------------------------------------------

bool ClothController::PatternHasFold(int32_t index) const
{
    const Pattern* pattern = PatternAt(index);
    if (pattern == nullptr)
        return false;
    return std::any_of(pattern->GetInternalShapes().begin(), pattern->GetInternalShapes().end(),
                       [](const Shape2D* inner) {
                           // NaN counts as a fold: it is not 0.
                           return inner != nullptr && !(inner->GetFoldAngle() == 0.0f);
                       });
}

bool ClothController::HasFold() const
{
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        if (PatternHasFold(static_cast<int32_t>(i)))
            return true;
    }
    return false;
}

// Looks at inactive patterns as well, where NeedsDrapingStartUp counts only the folds of active
// ones.
bool ClothController::HasUnsimulatedFold() const
{
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern != nullptr && !pattern->IsDraped() && PatternHasFold(static_cast<int32_t>(i)))
            return true;
    }
    return false;
}

// Start-up is needed while an active seam is not yet sewn, or while an active pattern with a fold
// has not been draped.
bool ClothController::NeedsDrapingStartUp() const
{
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr)
            continue;
        // Unequal lists never come out of RebuildSeamVertexLists; such a
        // pair is left out of the cloth, so it cannot be waiting to be sewn.
        if (pair->m_SideA.m_MeshPointIndices.size() != pair->m_SideB.m_MeshPointIndices.size())
            continue;
        if (pair->IsActive() && !pair->IsSewn())
            return true;
    }
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern != nullptr && pattern->IsActive() && !pattern->IsDraped() && PatternHasFold(static_cast<int32_t>(i)))
            return true;
    }
    return false;
}

// Lets undraped folds close by themselves: other active patterns are frozen, and the seams of the
// folding ones are switched off. The saved flags are overwritten on each call, so
// RestoreActivation has to come between two calls.
void ClothController::PrepareFolding()
{
    m_savedPatternActive.clear();
    m_savedPatternFrozen.clear();
    m_savedSeamActive.clear();
    // Seam flags are saved before the pattern loop, which switches some of them off. A null pair
    // is saved as false, so that positions still match the list.
    for (const SeamLinePair* pair : m_seamLinePairs)
        m_savedSeamActive.push_back(pair != nullptr && pair->IsActive());
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        m_savedPatternActive.push_back(pattern != nullptr && pattern->IsActive());
        m_savedPatternFrozen.push_back(pattern != nullptr && pattern->IsFrozen());
        if (pattern == nullptr || !pattern->IsActive())
            continue;
        const bool fold = PatternHasFold(static_cast<int32_t>(i));
        // A draped pattern is frozen even if it has a fold, as that fold has already been
        // simulated.
        if (pattern->IsDraped() || !fold)
            pattern->SetFrozen(true);
        else
            SetSeamPairsActiveForPattern(pattern, false, m_seamLinePairs);
    }
    RefreshActivation();
}

// Saved flags are matched by position. If patterns or seams were added or removed since, the sizes
// differ and nothing is restored.
void ClothController::RestoreActivation()
{
    if (m_savedPatternActive.size() != m_patterns.size() || m_savedPatternFrozen.size() != m_patterns.size()
        || m_savedSeamActive.size() != m_seamLinePairs.size())
        return;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        pattern->SetActive(m_savedPatternActive[i]);
        // Set after the active flag, so the saved frozen state has the last word on the pattern.
        pattern->SetFrozen(m_savedPatternFrozen[i]);
    }
    RefreshActivation();
    // Seams come after all pattern changes, so that nothing done to the patterns here can override
    // the saved seam flags.
    for (size_t i = 0; i < m_seamLinePairs.size(); ++i) {
        if (SeamLinePair* pair = m_seamLinePairs[i])
            pair->SetActive(m_savedSeamActive[i]);
    }
    // Emptied so that a later call does not restore the same flags a second time.
    m_savedPatternActive.clear();
    m_savedPatternFrozen.clear();
    m_savedSeamActive.clear();
}

// ---- Small services ----------------------------------------------------------------------------

void ClothController::CollectSelectedPatterns(std::vector<Element*>& out) const
{
    m_patterns.CollectSelectedPatterns(out);
}

// The counter holds the last id given out: from 41 it goes to 42, and 42 is returned.
int32_t ClothController::NextPinId()
{
    Library& library = Library::Instance();
    library.SetPinIdCounter(library.GetPinIdCounter() + 1);
    return library.GetPinIdCounter();
}

// Does nothing for a vertex the solver does not have, or when no cloth is built.
void ClothController::DetachSolverVertex(int32_t patternIndex, int32_t vertex)
{
    const int32_t s = GetSolverVertex({patternIndex, vertex});
    if (s >= 0 && IsClothBuilt())
        DetachVertex(static_cast<uint32_t>(s));
}

// The pattern's own point is always written, even without a cloth. The solver is told only when
// the controller is active, the cloth is built and the vertex is in it.
void ClothController::SetPatternVertexPosition(int32_t patternIndex, int32_t vertex, const vec3& position)
{
    Pattern* pattern = PatternAt(patternIndex);
    if (pattern == nullptr || vertex < 0 || static_cast<size_t>(vertex) >= pattern->GetPositions3D().size())
        return;
    pattern->GetPositions3D()[static_cast<size_t>(vertex)] = position;
    const int32_t s = GetSolverVertex({patternIndex, vertex});
    if (IsActive() && s >= 0 && IsClothBuilt())
        ResetVertexMotion(static_cast<uint32_t>(s), true);
}

// ---- Invalidation, sewing and activation ---------------------------------------------------------

void ClothController::InvalidateCloth()
{
    // The step beside is dropped with the cloth, as a step cut short is.
    WaitForSolverStep();
    // The worker has stopped by now, so the solver's arrays may be reset. EndClothStep is left out
    // on purpose: the positions of the dropped step must not reach the patterns.
    m_stepBeside = false;
    (void)m_stepWorker.TakeFailure();
    // Reset restores the solver defaults; the collider list is the
    // controller's and outlives the cloth.
    const std::vector<Mesh*> colliders = GetColliders();
    // A step cut short is dropped with the cloth: the patterns hold the end
    // of the last whole step, which the rebuilt cloth starts from.
    std::function<void()> stepEnd = std::exchange(m_stepEndAction, {});
    // So are the start-up steps still to run on it.
    m_startUpStepsLeft = 0;
    Reset();
    GetColliders() = colliders;
    m_simulationPrepared = false;
    // The waiting action still runs although its step never ended, so whoever set it is not left
    // waiting. It runs after the reset and finds no step underway.
    if (stepEnd)
        stepEnd();
    // The maps name vertices of the dropped cloth and would lead to wrong ones in the next.
    m_patterns.ClearSolverMaps();
    for (Pattern* pattern : m_patterns) {
        // Each set is emptied but the list keeps its length, so it can still be indexed by vertex.
        if (pattern != nullptr)
            std::fill(pattern->GetLinkedVertices().begin(), pattern->GetLinkedVertices().end(), std::set<VertexRef>());
    }
    if (IsMapMode(GetDisplayMode()))
        UpdateMapDisplay();
}

// The cloth is dropped even if no flag changed, unlike in the selection edits below, which drop it
// only after a change.
void ClothController::MarkActiveSeamsSewn()
{
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair != nullptr && pair->IsActive())
            pair->SetSewn(true);
    }
    InvalidateCloth();
}

void ClothController::UnsewAllSeams()
{
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair != nullptr)
            pair->SetSewn(false);
    }
    InvalidateCloth();
}

namespace {

// Whether the pair is unsewn by a selection of its two patterns.
template <class Decide>
bool UnsewBySelection(SeamLinePairList& pairs, Decide&& decide)
{
    bool changed = false;
    for (SeamLinePair* pair : pairs) {
        if (pair == nullptr)
            continue;
        const Pattern* a = pair->m_SideA.GetPattern();
        const Pattern* b = pair->m_SideB.GetPattern();
        // Pairs that are already unsewn do not count as a change, so the cloth is not dropped for
        // them.
        if (a == nullptr || b == nullptr || !decide(a->IsSelected(), b->IsSelected()) || !pair->IsSewn())
            continue;
        pair->SetSewn(false);
        changed = true;
    }
    return changed;
}

}  // namespace

// One selected pattern is enough to unsew the seam.
void ClothController::UnsewSelectedSeams()
{
    if (UnsewBySelection(m_seamLinePairs, [](bool a, bool b) { return a || b; }))
        InvalidateCloth();
}

// A seam with both patterns selected stays sewn; only seams from the selection to the rest are
// opened.
void ClothController::UnsewSeamsWithOneSideSelected()
{
    if (UnsewBySelection(m_seamLinePairs, [](bool a, bool b) { return a != b; }))
        InvalidateCloth();
}

// Drops the cloth and then sets flags to the values they already hold. The point is to run the
// setters again after the solver maps have been cleared, so the order matters.
void ClothController::RefreshActivation()
{
    InvalidateCloth();
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        if (!pattern->IsActive())
            pattern->SetActive(false);
        if (pattern->IsFrozen())
            pattern->SetFrozen(true);
    }
}

namespace {

// Changes every selected pattern the edit would alter, keeping its state
// before for undo.
template <class Unchanged, class Change>
void ChangeSelectedPatterns(const PatternList& patterns, std::vector<Pattern*>& changed, std::vector<bool>& oldActive,
                            std::vector<bool>& oldFrozen, Unchanged&& unchanged, Change&& change)
{
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        trAssert(!(pattern->IsFrozen() && pattern->IsActive()), kClothControllerSource, __LINE__);
        if (!pattern->IsSelected() || unchanged(*pattern))
            continue;
        // The three lists grow together, so entry i of each belongs to the same pattern. The old
        // flags have to be read before the change is made, or undo would get the new state.
        changed.push_back(pattern);
        oldActive.push_back(pattern->IsActive());
        oldFrozen.push_back(pattern->IsFrozen());
        change(*pattern);
    }
}

}  // namespace

// Activating also unfreezes, because a pattern must not be active and frozen at once. The cloth is
// dropped even when no pattern changed.
void ClothController::SetSelectedPatternsActive(bool activate, std::vector<Pattern*>& changed,
                                                std::vector<bool>& oldActive, std::vector<bool>& oldFrozen)
{
    ChangeSelectedPatterns(
        m_patterns, changed, oldActive, oldFrozen, [activate](const Pattern& p) { return p.IsActive() == activate; },
        [activate](Pattern& p) {
            p.SetActive(activate);
            if (activate)
                p.SetFrozen(false);
        });
    RefreshActivation();
}

// Switches the seams of the selected patterns and lists the pairs that changed. A seam between two
// selected patterns is met twice, but the second time it already has the wanted state, so it is
// listed once.
void ClothController::SetSelectedPatternsSeamsActive(bool active, std::vector<SeamLinePair*>& changedPairs)
{
    const auto holds = [](const Pattern* p) { return p->IsActive() || p->IsFrozen(); };
    for (const Pattern* pattern : m_patterns) {
        if (pattern == nullptr || !pattern->IsSelected())
            continue;
        for (SeamLinePair* pair : m_seamLinePairs) {
            if (pair == nullptr || pair->IsActive() == active)
                continue;
            const Pattern* a = pair->m_SideA.GetPattern();
            const Pattern* b = pair->m_SideB.GetPattern();
            if (a == nullptr || b == nullptr || (a != pattern && b != pattern))
                continue;
            const Pattern* other = a == pattern ? b : a;
            // A seam is switched on only if the pattern across it is active or frozen. Switching
            // off has no such condition.
            if (active && !holds(other))
                continue;
            pair->SetActive(active);
            changedPairs.push_back(pair);
        }
    }
    RefreshActivation();
}

// Freezes or unfreezes the selected patterns and reports their old flags. Only freezing touches
// seams, so changedPairs stays as it was passed in when unfreezing.
void ClothController::SetSelectedPatternsFrozen(std::vector<Pattern*>& changed, std::vector<bool>& oldActive,
                                                std::vector<bool>& oldFrozen, std::vector<SeamLinePair*>& changedPairs,
                                                bool freeze)
{
    ChangeSelectedPatterns(
        m_patterns, changed, oldActive, oldFrozen, [freeze](const Pattern& p) { return p.IsFrozen() == freeze; },
        [freeze](Pattern& p) {
            // An unfrozen pattern goes back to being active rather than dropping out of the cloth.
            if (!freeze)
                p.SetActive(true);
            p.SetFrozen(freeze);
        });
    if (freeze) {
        // Runs after the patterns have changed, so those just frozen already count as holding. A
        // seam between two patterns frozen in this call is therefore switched on.
        for (SeamLinePair* pair : m_seamLinePairs) {
            if (pair == nullptr || pair->IsActive())
                continue;
            const Pattern* a = pair->m_SideA.GetPattern();
            const Pattern* b = pair->m_SideB.GetPattern();
            if (a == nullptr || b == nullptr)
                continue;
            const auto holds = [](const Pattern* p) { return p->IsActive() || p->IsFrozen(); };
            // One side must be selected and the other active or frozen; a seam to a pattern that
            // is neither stays off.
            if ((a->IsSelected() && holds(b)) || (b->IsSelected() && holds(a))) {
                changedPairs.push_back(pair);
                pair->SetActive(true);
            }
        }
    }
    RefreshActivation();
}

}  // namespace Tandrel
