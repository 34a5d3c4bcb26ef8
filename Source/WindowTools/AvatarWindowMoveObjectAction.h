#pragma once

#include "WindowTools/AvatarWindowGizmoAction.h"

namespace Tandrel {

// The 3D window's default tool: picking, dragging and the gizmo on whatever
// is picked, the cloth-selection cursor when idle, and the Q key that pins
// or unpins the selected cloth vertices.
class AvatarWindowMoveObjectAction : public AvatarWindowGizmoAction {
public:
    AvatarWindowMoveObjectAction(Camera* camera, Transformer3D* sceneRoot, int32_t gizmoMode)
        : AvatarWindowGizmoAction(camera, sceneRoot, gizmoMode)
    {
    }

    bool OnMousePress(const vec2& scenePos, const vec2& screenPos, bool doubleClick, bool shift, bool control,
                      int32_t& cursor) override;
    bool OnMouseMove(const vec2& scenePos, bool shift, bool control, int32_t& cursor) override;
    bool OnMouseRelease(const vec2& scenePos, const vec2& screenPos, int32_t& cursor) override;
    bool OnKeyPress(QKeyEvent& event) override;
    bool OnKeyRelease(QKeyEvent& event) override { return StoreModifierKeys(); }
};

}  // namespace Tandrel
