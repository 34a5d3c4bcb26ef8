#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Tandrel {

class ClothController;

// The order of the running simulation's steps and their timing: the draping
// start-up (folding ticks, then draping ticks, after which the seams are
// marked sewn), whole recording frames, and the document's frames whose
// solver steps may run over several ticks. The window's frame timer hands it
// slices of time in which frames run back to back; the caller paints the
// newest state between slices, so the steps and their order do not depend
// on how often it paints.
class SimulationRunner {
public:
    using Clock = std::chrono::steady_clock;

    SimulationRunner() = default;
    SimulationRunner(const SimulationRunner&) = delete;
    SimulationRunner& operator=(const SimulationRunner&) = delete;
    // A start-up cut short by its owner's end must not leave its progress open.
    ~SimulationRunner();

    // A tick runs no more of a frame's solver steps than fit in this many
    // seconds (one step at least); the frame's other steps run in the ticks
    // after it, so the window answers input between them.
    static constexpr double kFrameBudgetSeconds = 1.0 / 30.0;

    // One tick of the cloth: built when missing; the start-up while active
    // seams wait to be sewn (or folds to be applied); otherwise a whole
    // recording frame of count steps of dt, or as many of the document's
    // frame steps as fit the frame budget. Whether the avatar's motion ended
    // in a recording frame comes back.
    bool Tick(ClothController& cloth, uint32_t count, float dt, bool recording);

    // Runs frame() back to back as long as another one would still end
    // within seconds of start, judged by the framesRun frames since start
    // (one frame at least when there were none); frame() returns false when
    // no frame ran (the simulation stopped). The frames run since start,
    // framesRun included, come back.
    uint32_t RunSlice(Clock::time_point start, uint32_t framesRun, double seconds,
                      const std::function<bool()>& frame);

    // Ends a running start-up at the step boundary it stands on: the cloth's
    // active seams are marked sewn. The steps left of a frame are dropped.
    void Stop(ClothController& cloth);
    // Drops the steps left of the current frame.
    void DropFrameSteps() { m_frameStepsLeft = 0; }
    // Closes a running start-up's progress; the start-up itself runs on.
    void CloseStartUpProgress() const;

    bool IsStartUpRunning() const { return m_startUpRunning; }
    uint32_t GetStartUpTick() const { return m_startUpTick; }
    // The percent the last start-up tick showed.
    uint32_t GetStartUpPercent() const { return m_startUpPercent; }
    void SetFrameBudget(double seconds) { m_frameBudget = seconds; }
    // Solver steps of the current frame still to run.
    uint32_t GetFrameStepsLeft() const { return m_frameStepsLeft; }
    // Ticks that ran solver steps since the runner was made.
    uint64_t GetTicksRun() const { return m_ticksRun; }

private:
    void RunStartUpTick(ClothController& cloth);
    void RunFrameSteps(uint32_t count, float dt);

    bool m_startUpRunning = false;
    uint32_t m_startUpTick = 0;
    uint32_t m_foldingTicks = 0;
    uint32_t m_startUpPercent = 0;
    double m_frameBudget = kFrameBudgetSeconds;
    uint32_t m_frameStepsLeft = 0;
    float m_frameStepTime = 0.0f;
    uint64_t m_ticksRun = 0;
};

}  // namespace Tandrel
