#pragma once

#include <cstdint>

namespace Tandrel {

class AvatarWindowAction;

// The core's side of the 3D window: redraw requests, the frame timer switch
// and the current mouse tool. The window host derives from it; this base
// draws nothing and has no timer of its own, it only remembers the switch.
class View3DBase {
public:
    View3DBase() = default;
    View3DBase(const View3DBase&) = delete;
    View3DBase& operator=(const View3DBase&) = delete;
    virtual ~View3DBase();

    // Asks for a repaint of the whole 3D view.
    virtual void RequestRedraw();

    // Whether the frame timer runs; starting or stopping it.
    virtual bool IsTimerActive() const;
    virtual void SetTimerActive(bool active);

    // The current mouse tool of the 3D window; null when none is set.
    virtual AvatarWindowAction* GetCurrentAction() const;

    // --- simulation tick ---
    // One tick of the running simulation: the cloth is built when missing;
    // while active seams wait to be sewn (or folds to be applied) the
    // draping start-up runs, F folding ticks then 40 draping ticks, after
    // which the seams are marked sewn; otherwise the document simulates.
    virtual void SimulationTick();
    // Switching the cloth simulation on or off; off during a start-up ends
    // it: activation restored, active seams marked sewn.
    void SetSimulationOn(bool on);
    bool IsStartUpRunning() const { return m_startUpRunning; }
    uint32_t GetStartUpTick() const { return m_startUpTick; }
    // The percent the last start-up tick showed.
    uint32_t GetStartUpPercent() const { return m_startUpPercent; }
    // --- end simulation tick ---

private:
    void BeginStartUpProgress();
    void EndStartUpProgress();

    bool m_timerActive = false;
    bool m_startUpRunning = false;
    uint32_t m_startUpTick = 0;
    uint32_t m_foldingTicks = 0;
    uint32_t m_startUpPercent = 0;
};

}  // namespace Tandrel
