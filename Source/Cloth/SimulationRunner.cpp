/*
 * Drives the garment simulation from timer ticks. Tick takes one of three paths: a tick of the
 * folding and draping start-up, a recorded frame run whole through StepScene, or the steps of an
 * ordinary frame, which may spread over later ticks. A scene step keeps one order: BeginSceneStep
 * moves the avatar, skins, colliders and wind, the cloth solver runs, then EndSceneStep settles
 * the change flags. A solver step cut at its deadline stays with the cloth controller, along with
 * an action that calls back into this object, so Stop, the destructor and a recorded frame finish
 * that step before going on.
 */
#include "Cloth/SimulationRunner.h"

#include "Avatar/ForEachSkinController.h"
#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace Tandrel {

namespace {

void BeginStartUpProgress()
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->Begin(false);
}

template <typename Function>
void ForEachCollider(ClothController& cloth, Function function)
{
    for (Mesh* collider : cloth.GetColliders()) {
        if (collider != nullptr)
            function(*collider);
    }
}

}  // namespace

void SimulationRunner::StepScene(Library& library, uint32_t count, float dt, bool& motionEnded)
{
    // Cleared once and then only ever set, so a motion that runs out in an early step is still
    // reported after the later ones.
    motionEnded = false;
    // A step left underway by the frame's slices ends before the next one
    // begins.
    if (ClothController* cloth = library.GetClothController())
        cloth->FinishClothStep();
    PrepareScene(library);
    // The frame shows where its last step leaves the cloth: the render
    // shapes follow once, after the steps.
    struct HeldShapesScope {
        Library& library;
        // Releases the hold however the function is left, and looks the controller up again
        // instead of keeping a pointer across the steps.
        ~HeldShapesScope()
        {
            if (ClothController* cloth = library.GetClothController())
                cloth->HoldRenderShapes(false);
        }
    } const heldShapes{library};
    for (uint32_t step = 0; step < count; ++step) {
        if (BeginSceneStep(library, dt))
            motionEnded = true;
        if (ClothController* cloth = library.GetClothController())
            cloth->HoldRenderShapes(true);
        library.StepControllers(kElementTypeClothController, dt);
        EndSceneStep(library);
    }
}

void SimulationRunner::PrepareScene(Library& library)
{
    ClothController* cloth = library.GetClothController();
    if (cloth != nullptr && cloth->IsClothBuilt() && cloth->IsActive())
        cloth->PrepareSimulation(false);
}

bool SimulationRunner::BeginSceneStep(Library& library, float dt)
{
    ClothController* cloth = library.GetClothController();
    AnimationController& motion = library.GetMotionController();
    ControllerLibrary& controllers = library.GetControllers();
    // A built but inactive cloth still gets its colliders' flags cleared and its targets marked;
    // saving and advancing collider states needs a running one.
    const bool clothReady = cloth != nullptr && cloth->IsClothBuilt();
    const bool clothRunning = clothReady && cloth->IsActive();

    if (clothReady) {
        // Cleared before anything moves, so the modified marks that EndSceneStep commits stem from
        // this step.
        ForEachCollider(*cloth, [](Mesh& mesh) { mesh.ClearModified(); });
        motion.MarkAnimatedTargets(dt);
    }

    // The articulated part goes first, because the skins are then asked whether their joints
    // changed; the deformable part follows at the time reached here.
    const bool moved = motion.StepTime(dt, AnimationController::kApplyArticulated);
    // The end is reported only for an active avatar animation that did not move; a scene without
    // one never reports it.
    const bool motionEnded = motion.HasAvatarAnimation() && motion.IsActive() && !moved;

    if (cloth != nullptr) {
        ForEachSkinController(controllers, [](SkinController& skin) { skin.MarkIfJointsChanged(); });
        // The previous state has to be saved before the deformable motion and the skin controllers
        // run, otherwise the start of this step's collider movement would be lost.
        if (clothRunning)
            ForEachCollider(*cloth, [](Mesh& mesh) { mesh.SavePreviousState(); });
    }

    motion.SetCurrentTime(AnimationController::kApplyDeformable, motion.GetCurrentTime(), dt);

    library.StepControllers(kElementTypeSkinController, dt);

    if (clothRunning)
        ForEachCollider(*cloth, [dt](Mesh& mesh) { mesh.Advance(dt); });

    library.StepControllers(kElementTypeWindController, dt);
    return motionEnded;
}

void SimulationRunner::EndSceneStep(Library& library)
{
    ClothController* cloth = library.GetClothController();
    if (cloth != nullptr && cloth->IsClothBuilt())
        ForEachCollider(*cloth, [](Mesh& mesh) { mesh.CommitModified(); });

    // Runs with or without a cloth, so joint changes seen in this step are not taken for new ones
    // in the next.
    ForEachSkinController(library.GetControllers(), [](SkinController& skin) {
        skin.ClearPendingUpdate();
        skin.ResetJointChangeFlags();
    });
}

SimulationRunner::~SimulationRunner()
{
    // The cloth's step-end action refers to this runner.
    if (ClothController* cloth = Library::Instance().GetClothController())
        cloth->FinishClothStep();
    CloseStartUpProgress();
}

void SimulationRunner::CloseStartUpProgress() const
{
    // Works only while the start-up flag is set and leaves that flag alone, so a caller that goes
    // on living closes the progress first and clears the flag afterwards.
    if (!m_startUpRunning)
        return;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->End();
}

bool SimulationRunner::Tick(uint32_t count, float dt, bool recording)
{
    ClothController* clothController = Library::Instance().GetClothController();
    if (!trAssert(clothController != nullptr, __FILE__, __LINE__))
        return false;
    ClothController& cloth = *clothController;
    // Comes before any start-up or frame state is read, since a change of cloth resets both.
    FollowCloth(&cloth);
    // The hand-off holds for this tick's steps only.
    struct HandOffScope {
        ClothController& cloth;
        ~HandOffScope() { cloth.SetStepHandOff(false); }
    } const handOff{cloth};
    cloth.SetStepHandOff(m_handOffSteps);
    if (!m_startUpRunning && cloth.NeedsDrapingStartUp()) {
        m_startUpRunning = true;
        m_startUpTick = 0;
        // Not the last start-up's end.
        m_startUpPercent = 0;
        m_startUpTickUnderway = false;
        cloth.DropStartUpSteps();
        BeginStartUpProgress();
    }
    ++m_ticksRun;
    if (m_startUpRunning) {
        // Frame steps do not carry over a start-up: the first tick after it opens a new frame with
        // its own count and dt.
        m_frameStepsLeft = 0;
        RunStartUpTick(cloth, TickDeadline(Clock::now()));
        return false;
    }
    if (recording) {
        // A recorded frame is taken whole: its key time follows at once.
        cloth.FinishClothStep();
        m_frameStepsLeft = 0;
        cloth.EnsureClothBuilt();
        bool motionEnded = false;
        StepScene(Library::Instance(), count, dt, motionEnded);
        ++m_framesRun;
        return motionEnded;
    }
    cloth.EnsureClothBuilt();
    RunFrameSteps(cloth, count, dt);
    return false;
}

uint32_t SimulationRunner::RunSlice(Clock::time_point start, uint32_t framesRun, double seconds,
                                    const std::function<bool()>& frame)
{
    // Another frame as long as the ones before say it would still fit.
    const auto fits = [&] {
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        // The mean frame time predicts the next one. With 3 frames in 12 ms and a 15 ms slice, 12
        // + 4 = 16 does not fit and the slice ends. With no frame counted yet one is always tried,
        // however short the slice.
        return framesRun == 0 || spent + spent / framesRun <= seconds;
    };
    while (fits() && frame())
        ++framesRun;
    return framesRun;
}

void SimulationRunner::Stop()
{
    ClothController* cloth = Library::Instance().GetClothController();
    // The simulation stops at a step's end.
    if (cloth != nullptr)
        cloth->FinishClothStep();
    m_frameStepsLeft = 0;
    if (cloth != nullptr)
        cloth->DropStartUpSteps();
    m_startUpTickUnderway = false;
    // A start-up stopped halfway still leaves its seams marked as sewn, as a completed one does.
    if (m_startUpRunning && cloth != nullptr)
        cloth->MarkActiveSeamsSewn();
    m_startUpRunning = false;
}

void SimulationRunner::FollowCloth(const GarmentCloth* cloth)
{
    // Id 0 stands for no cloth, which is also the initial value, so a first call with null changes
    // nothing.
    const uint32_t id = cloth != nullptr ? cloth->GetId() : 0;
    if (id == m_clothId)
        return;
    m_clothId = id;
    // Whatever ran belonged to the cloth that went; its end has run with it.
    CloseStartUpProgress();
    m_startUpRunning = false;
    m_startUpTickUnderway = false;
    m_frameStepsLeft = 0;
}

SimulationRunner::Clock::time_point SimulationRunner::TickDeadline(Clock::time_point start) const
{
    // Without cutting the deadline is never reached and each solver step runs to its end. With it,
    // a negative budget counts as zero, which puts the deadline at the tick's start.
    if (!m_cutSteps)
        return Clock::time_point::max();
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(m_frameBudget, 0.0)));
}

void SimulationRunner::RunFrameSteps(ClothController& cloth, uint32_t count, float dt)
{
    // A new frame opens only when the last has no steps left. Until then count and dt are ignored
    // and the open frame goes on with the step time it began with.
    if (m_frameStepsLeft == 0) {
        // A step no frame counts any more ends before the frame begins.
        cloth.FinishClothStep();
        m_frameStepsLeft = count;
        m_frameStepTime = dt;
    }
    const auto start = Clock::now();
    const auto deadline = TickDeadline(start);
    uint32_t run = 0;
    while (m_frameStepsLeft > 0) {
        // The step was cut by the deadline; it still counts as left, and the next tick resumes it.
        if (!RunFrameStep(cloth, deadline))
            return;
        ++run;
        // Another step as long as the ones before would still fit.
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        // Tested after a step, so a tick tries at least one. With 2 steps in 8 ms and a 10 ms
        // budget, 8 + 4 = 12 is too long, and the remaining steps wait for the next tick. This
        // limit applies even when steps are not cut.
        if (spent + spent / run > m_frameBudget)
            break;
    }
}

bool SimulationRunner::RunFrameStep(ClothController& cloth, Clock::time_point deadline)
{
    // The step's end, whoever ends it: the tick that runs its last phase, or
    // whatever needs the cloth whole before that.
    const auto end = [this] {
        EndSceneStep(Library::Instance());
        // The count may have been dropped to zero while the step was underway; the test keeps it
        // from wrapping and from counting a frame that was given up. A frame of 3 steps goes 3, 2,
        // 1, 0 and counts once, at the last.
        if (m_frameStepsLeft > 0 && --m_frameStepsLeft == 0)
            ++m_framesRun;
    };
    // A resumed step gets neither new properties nor another scene preparation. Its end is not
    // called here, because the action was handed to the cloth when the step was first cut.
    if (cloth.IsClothStepUnderway())
        return cloth.RunClothStep(m_frameStepTime, nullptr, deadline);
    Library& library = Library::Instance();
    PrepareScene(library);
    BeginSceneStep(library, m_frameStepTime);
    const DeforTandrelProperties properties = library.MakeClothStepProperties();
    if (!cloth.RunClothStep(m_frameStepTime, &properties, deadline)) {
        cloth.SetStepEndAction(end);
        return false;
    }
    end();
    return true;
}

void SimulationRunner::RunStartUpTick(ClothController& cloth, Clock::time_point deadline)
{
    if (m_startUpTickUnderway) {
        // Whatever finished the cloth's step meanwhile may have ended the
        // tick's last one.
        if (cloth.RunStartUpStepsLeft(deadline))
            EndStartUpTick();
        return;
    }
    // The folding length is settled at tick 0 and kept, so the total cannot shift during a
    // start-up. Without a fold it is 0 and draping begins at once.
    if (m_startUpTick == 0 && cloth.HasUnsimulatedFold()) {
        cloth.PrepareFolding();
        m_foldingTicks = ClothController::kFoldingTicks;
    } else if (m_startUpTick == 0) {
        m_foldingTicks = cloth.HasFold() ? ClothController::kFoldingTicks : 0;
    }
    const uint32_t total = m_foldingTicks + ClothController::kDrapingTicks;
    // The closing work takes a tick of its own after the last draping tick, and that tick is
    // counted as a frame too.
    if (m_startUpTick >= total) {
        cloth.MarkActiveSeamsSewn();
        CloseStartUpProgress();
        m_startUpRunning = false;
        ++m_framesRun;
        return;
    }
    const SimulationProperties& scene = Library::Instance().GetSimulationProperties();
    // The start-up steps run "Number of Simulation" steps whatever the
    // recording's step split.
    const uint32_t steps = scene.GetSubstepCount();
    DeforTandrelProperties properties = scene.GetProperties();
    // Set before the steps run, so that a cut leaves it standing and the next tick resumes these
    // steps instead of starting the same tick again.
    m_startUpTickUnderway = true;
    bool ended = false;
    if (m_startUpTick < m_foldingTicks) {
        cloth.EnsureClothBuilt();
        m_startUpText = "Folding";
        ended = cloth.RunStartUpSteps(DeforTandrel::kStepWithoutGravity, steps,
                                      scene.GetTimeStep() / static_cast<float>(steps), &properties, deadline);
    } else {
        // Only the first draping tick after a folding phase does this; it precedes the build check
        // below.
        if (m_startUpTick == m_foldingTicks && m_foldingTicks != 0)
            cloth.RestoreActivation();
        cloth.EnsureClothBuilt();
        // Changes the local copy alone; the scene's own damping stays as it was.
        properties.m_AirDamping = 10.0f;
        m_startUpText = "Draping";
        // A draping tick covers 0.01 in total whatever the scene's time step: 10 steps take 0.001
        // each.
        ended = cloth.RunStartUpSteps(DeforTandrel::kStepNormal, steps, 0.01f / static_cast<float>(steps), &properties,
                                      deadline);
    }
    if (ended)
        EndStartUpTick();
}

void SimulationRunner::EndStartUpTick()
{
    m_startUpTickUnderway = false;
    const uint32_t total = m_foldingTicks + ClothController::kDrapingTicks;
    // Uses the tick just finished, before it is advanced, so the value stays below 100: of 200
    // ticks, tick 50 gives 25 and the last, 199, gives 99. The total is at least 1, since a tick
    // only starts below it.
    m_startUpPercent = m_startUpTick * 100u / total;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("View3DBase", m_startUpText),
                              static_cast<int>(m_startUpPercent));
    ++m_startUpTick;
    ++m_framesRun;
}

}  // namespace Tandrel
