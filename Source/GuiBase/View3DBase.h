#pragma once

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

private:
    bool m_timerActive = false;
};

}  // namespace Tandrel
