#pragma once

#include "Ingredient/Element.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

class Camera;

// The transform manipulator of the 3D tools (element type 33): rotation
// rings, translation arrows and planes and scale handles, drawn in window
// space at the window position of the picked point so its size on screen
// stays the same. Its handles carry GL names from kHandleNone up, above
// every element id. A grabbed handle turns each mouse step into a move,
// turn or scale of the target element (or of the cloth's held vertices
// when there is no target).
class Gizmo : public Element {
public:
    enum Mode : int32_t { kWorld = 0, kScreen = 1, kLocal = 2, kScale = 3 };
    static constexpr int32_t kHandleNone = 300000001;
    static constexpr int32_t kRingX = 300000002;
    static constexpr int32_t kRingY = 300000003;
    static constexpr int32_t kRingZ = 300000004;
    static constexpr int32_t kRingFree = 300000005;
    static constexpr int32_t kAxisX = 300000006;
    static constexpr int32_t kAxisY = 300000007;
    static constexpr int32_t kAxisZ = 300000008;
    static constexpr int32_t kPlaneXY = 300000009;
    static constexpr int32_t kPlaneYZ = 300000010;
    static constexpr int32_t kPlaneXZ = 300000011;
    static constexpr int32_t kScaleX = 300000012;
    static constexpr int32_t kScaleY = 300000013;
    static constexpr int32_t kScaleZ = 300000014;
    static constexpr int32_t kScaleUniform = 300000015;
    // Radians of turn per pixel of the screen-mode rings.
    static constexpr float kRadiansPerPixel = 0.007f;

    Gizmo();

    // Type 33, screen mode, enabled, no handle, camera or target.
    void Initialize();
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void SetCamera(Camera* camera) { m_camera = camera; }
    void SetTarget(uint32_t id) { m_targetId = id; }
    uint32_t GetTargetId() const { return m_targetId; }
    void ClearTarget() { m_targetId = 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetScreenPosition(const vec2& p) { m_screenPos = p; }
    const vec2& GetScreenPosition() const { return m_screenPos; }
    bool IsScreenMode() const { return m_mode == kScreen; }
    bool IsLocalMode() const { return m_mode == kLocal; }
    int32_t GetActiveHandle() const { return m_activeHandle; }
    bool HasActiveHandle() const { return m_activeHandle != kHandleNone; }
    void ResetHandle() { m_activeHandle = kHandleNone; }
    bool IsHandle(int32_t name) const { return m_activeHandle == name; }
    bool IsRotationHandle() const { return m_activeHandle >= kRingX && m_activeHandle <= kRingFree; }
    bool IsTranslationHandle() const { return m_activeHandle >= kAxisX && m_activeHandle <= kPlaneXZ; }
    bool IsScaleHandle() const { return m_activeHandle >= kScaleX && m_activeHandle <= kScaleUniform; }
    bool IsEdgeOnRing() const { return m_edgeOnRing; }

    // Draws the gizmo at its window position; in pick mode every handle
    // under its name, into an 8 x 8 pick region around window point (x, y).
    void Draw(bool pick, int32_t x, int32_t y);
    // The name becomes the active handle; a world or local ring seen nearly
    // edge-on from GL window point (x, y) switches to the edge-on rule.
    void PickHandle(int32_t name, int32_t x, int32_t y);

    // One mouse step (window pixels, y down) on the active handle. The
    // flag moves cloth vertices instead of whole patterns; a translation
    // also moves the pivot.
    void DragTranslate(const vec2& current, const vec2& previous, vec3& pivot, bool vertexMode);
    void DragRotate(const vec2& current, const vec2& previous, const vec3& pivot, bool vertexMode);
    void DragScale(const vec2& current, const vec2& previous);

    // The signed turn from the press to the mouse about the axis through
    // the centre: on the ring's plane, as the drag length when the axis
    // lies nearly in the view plane, or as the angle at the centre's
    // window position.
    float PlaneAngle(const vec2& mouse, const vec2& press, const vec3& centre, const vec3& axis) const;
    float EdgeOnAngle(const vec2& mouse, const vec2& press, const vec3& centre, const vec3& axis) const;
    float ScreenAngle(const vec2& mouse, const vec2& press, const vec3& centre) const;

    // The rotation axis of the active ring in the current mode.
    vec3 RingAxis(int32_t handle) const;

private:
    Element* GetTarget() const;
    // The ray through a window point (y down) from the eye.
    void MakeRay(const vec2& p, vec3& origin, vec3& direction) const;
    vec3 NearPoint(const vec2& p) const;
    bool IsShownFor(const Element* target) const;
    void DrawWorldOrLocal(bool pick);
    void DrawScreen(bool pick);
    void DrawScaleHandles(bool pick);
    void BeginHandle(bool pick, int32_t name, const float colour[4]) const;

    int32_t m_mode = kScreen;
    bool m_enabled = true;
    vec2 m_screenPos;
    int32_t m_activeHandle = kHandleNone;
    Camera* m_camera = nullptr;
    uint32_t m_targetId = 0;
    bool m_edgeOnRing = false;
};

}  // namespace Tandrel
