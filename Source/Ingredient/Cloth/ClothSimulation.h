#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Tandrel {

class GarmentCloth;

// The running simulation's steps as the 3D view drives them: one tick of the
// garment's cloth at a time, slices of ticks in the frame timer's time, and
// stopping. The cloth layer's runner is the one implementation (the cloth
// driver makes it), so that the view need not know the cloth controller;
// the runner owns the order of the steps and their timing.
class ClothSimulation {
public:
    using Clock = std::chrono::steady_clock;

    // A tick runs no more of a frame's solver steps than fit in this many
    // seconds (one step at least); the frame's other steps run in the ticks
    // after it, so the window answers input between them. Where steps may be
    // cut, a tick also ends inside a step, between its phases or its solve's
    // iterations (one of those at least a tick), and the ticks after it run
    // on where it stopped.
    static constexpr double kFrameBudgetSeconds = 1.0 / 30.0;

    ClothSimulation() = default;
    ClothSimulation(const ClothSimulation&) = delete;
    ClothSimulation& operator=(const ClothSimulation&) = delete;
    virtual ~ClothSimulation() = default;

    // One tick of the library's cloth, which must exist: built when missing;
    // a tick of the start-up while active seams wait to be sewn (or folds to
    // be applied), whose steps a tick that may cut steps cuts as it cuts the
    // document's; otherwise a whole recording frame of count steps of dt, or
    // as many of the document's frame steps as fit the frame budget. Whether
    // the avatar's motion ended in a recording frame comes back.
    virtual bool Tick(uint32_t count, float dt, bool recording) = 0;

    // Runs frame() back to back as long as another one would still end
    // within seconds of start, judged by the framesRun frames since start
    // (one frame at least when there were none); frame() returns false when
    // no frame ran (the simulation stopped). The frames run since start,
    // framesRun included, come back.
    virtual uint32_t RunSlice(Clock::time_point start, uint32_t framesRun, double seconds,
                              const std::function<bool()>& frame) = 0;

    // Ends a running start-up at the step boundary it stands on: the cloth's
    // active seams are marked sewn. The steps left of a frame are dropped.
    virtual void Stop() = 0;
    // Drops the steps left of the current frame.
    virtual void DropFrameSteps() = 0;
    // The document's cloth now, null without one. A start-up and a frame
    // belong to the cloth they began on: when that cloth is gone (another
    // garment opened, the cloth removed), the start-up ends without sewing
    // anything, its progress closes, and the frame's steps left are dropped.
    // The frame tick tells it before each tick.
    virtual void FollowCloth(const GarmentCloth* cloth) = 0;
    // Closes a running start-up's progress; the start-up itself runs on.
    virtual void CloseStartUpProgress() const = 0;

    virtual bool IsStartUpRunning() const = 0;
    virtual uint32_t GetStartUpTick() const = 0;
    // The percent the last start-up tick showed.
    virtual uint32_t GetStartUpPercent() const = 0;
    virtual void SetFrameBudget(double seconds) = 0;
    // Whether a tick may end inside a solver step: the frame timer's slices
    // do, so that input is answered within a long step.
    virtual void SetStepCutting(bool cut) = 0;
    virtual bool IsStepCutting() const = 0;
    // Whether a tick hands the solver part of the step it begins or goes on
    // with to the cloth's worker, beside the caller's paint, instead of
    // running it (GarmentCloth::IsStepBeside).
    virtual void SetStepHandOff(bool on) = 0;
    // Solver steps of the current frame still to run.
    virtual uint32_t GetFrameStepsLeft() const = 0;
    // Whether a tick of the draping start-up has begun and not yet ended:
    // its steps may all have run while its end waits for the next tick.
    virtual bool IsStartUpTickUnderway() const = 0;
    // Ticks that ran solver steps since the runner was made.
    virtual uint64_t GetTicksRun() const = 0;
    // Frames whose steps all ran since the runner was made: every tick of a
    // recording, and each tick of the start-up and each of the document's
    // frames once its last step ended. A tick may end a step it did not
    // begin.
    virtual uint64_t GetFramesRun() const = 0;
};

}  // namespace Tandrel
