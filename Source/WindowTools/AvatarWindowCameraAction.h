#pragma once

#include "Common/CursorKind.h"
#include "WindowTools/AvatarWindowAction.h"
#include "Math/mat4.h"

namespace Tandrel {

class Camera;

// Root of every 3D tool: the view-control bindings orbit, pan and dolly the
// main camera. A derived tool calls these handlers first and acts only when
// the camera left the event unhandled.
class AvatarWindowCameraAction : public AvatarWindowAction {
public:
    // Cursor kinds the camera reports.
    static constexpr int32_t kCursorDefault = Tandrel::kCursorDefault;
    static constexpr int32_t kCursorPan = Tandrel::kCursorPan;
    static constexpr int32_t kCursorZoom = Tandrel::kCursorZoom;
    static constexpr int32_t kCursorRotate = kCursorRotateView;
    static constexpr int32_t kCursorMove = kCursorMoveAll;
    // Radians of orbit per pixel of drag.
    static constexpr float kOrbitRadiansPerPixel = -0.007f;

    explicit AvatarWindowCameraAction(Camera* camera) : m_camera(camera) {}

    bool OnMousePress(const vec2& scenePos, const vec2& screenPos, bool doubleClick, bool shift, bool control,
                      int32_t& cursor) override;
    bool OnMouseMove(const vec2& scenePos, bool shift, bool control, int32_t& cursor) override;
    bool OnMouseRelease(const vec2& scenePos, const vec2& screenPos, int32_t& cursor) override;
    bool OnKeyPress(QKeyEvent& event) override;
    bool OnKeyRelease(QKeyEvent& event) override;

    // Copies the Library's Shift and Control bits unless a select click is
    // in progress; false.
    bool StoreModifierKeys();

    // The dispatch's bookkeeping.
    void BeginEvent(bool shift, bool control)
    {
        m_handled = false;
        m_shift = shift;
        m_control = control;
    }
    void ClearHandled()
    {
        m_handled = false;
        m_movedCamera = false;
    }
    void SetPressPosition(const vec2& p) { m_pressPos = p; }
    void SetLastPosition(const vec2& p) { m_lastPos = p; }

    Camera* GetCamera() const { return m_camera; }
    bool IsHandled() const { return m_handled; }
    // The last move turned, panned or zoomed the camera and did nothing else.
    bool MovedCameraOnly() const { return m_handled && m_movedCamera; }
    bool IsShift() const { return m_shift; }
    bool IsControl() const { return m_control; }
    const vec2& GetPressPosition() const { return m_pressPos; }
    const vec2& GetLastPosition() const { return m_lastPos; }

protected:
    // A drag shorter than this still counts as a click.
    static constexpr float kClickTolerance = 0.1f;
    // A select click with none of the navigation bindings: the drag of the
    // tools' own gestures.
    static bool IsPlainSelectDrag();
    void SetHandled() { m_handled = true; }

    bool m_handled = false;
    bool m_movedCamera = false;
    bool m_shift = false;
    bool m_control = false;
    Camera* m_camera = nullptr;
    vec2 m_pressPos;
    vec2 m_lastPos;
    mat4 m_pressMatrix;
    bool m_orbitLockSet = false;
    bool m_panLockSet = false;
    bool m_lockHorizontal = false;

private:
    void Orbit(const vec2& p);
    // The angle that lands target degrees on a multiple of 45 when it lies
    // within 5 degrees of one; 0 otherwise.
    static float SnapDegrees(float target);
};

}  // namespace Tandrel
