#pragma once

#include "Math/vec2.h"

#include <cstdint>

class QKeyEvent;

namespace Tandrel {

// A mouse tool of the 3D window. The view hands every press, move and
// release to its one current tool through the Dispatch functions, which also
// keep the bookkeeping the camera-derived tools share. Positions are window
// pixels with y growing downwards; each handler returns whether the view
// must be redrawn and may overwrite the view's cursor kind.
class AvatarWindowAction {
public:
    AvatarWindowAction() = default;
    AvatarWindowAction(const AvatarWindowAction&) = delete;
    AvatarWindowAction& operator=(const AvatarWindowAction&) = delete;
    virtual ~AvatarWindowAction() = default;

    // The tool's overlay over the 3D scene.
    virtual void Draw() {}

    // Shows or hides the tool's manipulator again after a 2D selection.
    virtual void ShowHandle(bool /*show*/) {}
    // Forgets what the tool has picked.
    virtual void ResetPick() {}

    virtual bool OnMousePress(const vec2& /*scenePos*/, const vec2& /*screenPos*/, bool /*doubleClick*/,
                              bool /*shift*/, bool /*control*/, int32_t& /*cursor*/)
    {
        return false;
    }
    virtual bool OnMouseMove(const vec2& /*scenePos*/, bool /*shift*/, bool /*control*/, int32_t& /*cursor*/)
    {
        return false;
    }
    virtual bool OnMouseRelease(const vec2& /*scenePos*/, const vec2& /*screenPos*/, int32_t& /*cursor*/)
    {
        return false;
    }
    virtual bool OnKeyPress(QKeyEvent& /*event*/) { return false; }
    virtual bool OnKeyRelease(QKeyEvent& /*event*/) { return false; }
    // The cursor kind of the tool for the modifiers held now, for a tool
    // whose cursor follows them; whether it changed.
    virtual bool RefreshCursor(int32_t& /*cursor*/) { return false; }

    static bool DispatchMousePress(AvatarWindowAction& tool, const vec2& scenePos, const vec2& screenPos,
                                   bool doubleClick, bool shift, bool control, int32_t& cursor);
    static bool DispatchMouseMove(AvatarWindowAction& tool, const vec2& scenePos, bool shift, bool control,
                                  int32_t& cursor);
    static bool DispatchMouseRelease(AvatarWindowAction& tool, const vec2& scenePos, const vec2& screenPos,
                                     int32_t& cursor);
};

}  // namespace Tandrel
