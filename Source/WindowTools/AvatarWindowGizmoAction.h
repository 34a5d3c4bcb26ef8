#pragma once

#include "WindowTools/AvatarWindowPickingAction.h"
#include "WindowTools/Gizmo.h"

namespace Tandrel {

// The picking tool that moves, turns and scales the picked object with a
// gizmo: a click without movement on a movable object shows it, hovering a
// handle makes it active, a select drag on it drives the gizmo, and the
// release records the whole move as one undo record.
class AvatarWindowGizmoAction : public AvatarWindowPickingAction {
public:
    AvatarWindowGizmoAction(Camera* camera, Transformer3D* sceneRoot, int32_t gizmoMode);

    // The world, screen, local and scale commands pass 0, 1, 2 and 3.
    void SetGizmoMode(int32_t mode) { m_gizmo.SetMode(mode); }
    Gizmo& GetGizmo() { return m_gizmo; }
    bool IsHandleShown() const { return m_handleShown; }
    // The active handle goes; with the flag the target too.
    void RefreshGizmo(bool clearTarget);
    bool CanMoveTarget() const;
    // The cursor kind of a handle name.
    static int32_t CursorForHandle(int32_t handle);

    void Draw() override;
    void ShowHandle(bool show) override;
    bool OnMousePress(const vec2& scenePos, const vec2& screenPos, bool doubleClick, bool shift, bool control,
                      int32_t& cursor) override;
    bool OnMouseMove(const vec2& scenePos, bool shift, bool control, int32_t& cursor) override;
    bool OnMouseRelease(const vec2& scenePos, const vec2& screenPos, int32_t& cursor) override;
    bool OnKeyPress(QKeyEvent& event) override;

    void SetPickedPoint(const vec3& point) override;
    void SetPickedElementId(uint32_t id) override;
    void ClearPick() override;
    void AnchorPick() override;

    void PushClothRotationUndo(const vec2& mouse, Element* element);
    void PushObjectRotationUndo(const vec2& mouse, Element* element);

protected:
    void DrawHandlesForPick(int32_t flag, int32_t x, int32_t y) override;
    Element* TakeHandleName(uint32_t name, int32_t x, int32_t y) override;

    Gizmo m_gizmo;
    bool m_handleShown = false;

private:
    // The angle (or the two angles of the free ring) from the press to the
    // mouse for the active ring.
    void RotationAngles(const vec2& mouse, float& first, float& second) const;
};

}  // namespace Tandrel
