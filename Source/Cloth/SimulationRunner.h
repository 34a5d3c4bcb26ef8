#pragma once

#include "Ingredient/Cloth/ClothSimulation.h"

#include <cstdint>
#include <functional>

namespace Tandrel {

class ClothController;
class Library;

// The order of the running simulation's steps and their timing: the draping
// start-up (folding ticks, then draping ticks, after which the seams are
// marked sewn), whole recording frames, and the document's frames; the
// start-up's and the frames' solver steps may run over several ticks. The window's frame timer hands it
// slices of time in which frames run back to back; the caller paints the
// newest state between slices, so the steps and their order do not depend
// on how often it paints. It runs the library's cloth.
class SimulationRunner : public ClothSimulation {
public:
    SimulationRunner() = default;
    // A start-up cut short by its owner's end must not leave its progress open.
    ~SimulationRunner() override;

    // count steps of dt of the library's whole scene, in the order each
    // step takes: the avatar's motion, the skins, the colliders, the wind
    // and the cloth. Whether the avatar's motion ran out comes back in
    // motionEnded.
    static void StepScene(Library& library, uint32_t count, float dt, bool& motionEnded);

    bool Tick(uint32_t count, float dt, bool recording) override;
    uint32_t RunSlice(Clock::time_point start, uint32_t framesRun, double seconds,
                      const std::function<bool()>& frame) override;
    void Stop() override;
    void DropFrameSteps() override { m_frameStepsLeft = 0; }
    void FollowCloth(const GarmentCloth* cloth) override;
    void CloseStartUpProgress() const override;

    bool IsStartUpRunning() const override { return m_startUpRunning; }
    uint32_t GetStartUpTick() const override { return m_startUpTick; }
    uint32_t GetStartUpPercent() const override { return m_startUpPercent; }
    void SetFrameBudget(double seconds) override { m_frameBudget = seconds; }
    void SetStepCutting(bool cut) override { m_cutSteps = cut; }
    bool IsStepCutting() const override { return m_cutSteps; }
    void SetStepHandOff(bool on) override { m_handOffSteps = on; }
    uint32_t GetFrameStepsLeft() const override { return m_frameStepsLeft; }
    bool IsStartUpTickUnderway() const override { return m_startUpTickUnderway; }
    uint64_t GetTicksRun() const override { return m_ticksRun; }
    uint64_t GetFramesRun() const override { return m_framesRun; }

private:
    // Readies the running cloth's collision state for the steps that follow.
    static void PrepareScene(Library& library);
    // A step of the scene falls in three: what moves before the cloth (the
    // avatar's motion, the skins, the colliders, the wind), the cloth's
    // solver step, which may run over several ticks, and what follows it.
    // Whether the avatar's motion ran out comes back.
    static bool BeginSceneStep(Library& library, float dt);
    static void EndSceneStep(Library& library);
    // The deadline of a tick that began now: its frame budget where steps
    // may be cut, none otherwise.
    Clock::time_point TickDeadline(Clock::time_point start) const;
    // One tick of the start-up: its steps run to the deadline, and the tick
    // ends (its progress shown, its frame counted) with the last of them.
    void RunStartUpTick(ClothController& cloth, Clock::time_point deadline);
    void EndStartUpTick();
    void RunFrameSteps(ClothController& cloth, uint32_t count, float dt);
    // Runs the frame's current step up to the deadline; true when it ended.
    bool RunFrameStep(ClothController& cloth, Clock::time_point deadline);

    // The cloth the start-up and the frame run on.
    uint32_t m_clothId = 0;
    bool m_startUpRunning = false;
    uint32_t m_startUpTick = 0;
    uint32_t m_foldingTicks = 0;
    uint32_t m_startUpPercent = 0;
    // A start-up tick whose steps the deadline cut: the ticks after it run
    // them on before the next start-up tick begins.
    bool m_startUpTickUnderway = false;
    const char* m_startUpText = nullptr;
    double m_frameBudget = kFrameBudgetSeconds;
    bool m_cutSteps = false;
    bool m_handOffSteps = false;
    uint32_t m_frameStepsLeft = 0;
    float m_frameStepTime = 0.0f;
    uint64_t m_ticksRun = 0;
    uint64_t m_framesRun = 0;
};

}  // namespace Tandrel
