#pragma once

#include "Ingredient/Transformer3D.h"
#include "Math/mat4.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Tandrel {

// A viewpoint of the 3D scene (element type 14), a node of the scene tree.
// Its local matrix is the view matrix (world to camera); the pose (camera to
// world) is its rigid inverse: the eye is the pose's translation and the
// camera looks along the pose's -z axis with the pose's y axis up.
class Camera : public Transformer3D {
public:
    // Projection modes.
    enum Mode : int32_t {
        kPerspective = 0,
        kOrthoByWidth = 1,   // orthographic, sized by the half width
        kOrthoByHeight = 2,  // orthographic, sized by the half height
        kFrustum = 3,        // explicit frustum
    };

    // The preset views' tilt and height start at 0.
    Camera();
    // The main 3D camera: the preset views' height (axis positions' y) and
    // tilt in degrees (axis angles' x), then the front view at 3000.
    Camera(const vec3& axisPositions, const vec3& axisAngles);

    // Draws nothing.
    void Draw(uint32_t pass, glShader* shader) override;

    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetViewportX() const { return m_viewportX; }
    int32_t GetViewportY() const { return m_viewportY; }
    int32_t GetViewportWidth() const { return m_viewportWidth; }
    int32_t GetViewportHeight() const { return m_viewportHeight; }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    void SetNearFar(float nearDistance, float farDistance);
    void SetFrustum(float left, float right, float bottom, float top);
    // Left, right, bottom, top of the explicit frustum.
    std::array<float, 4> GetFrustum() const { return {m_frustumLeft, m_frustumRight, m_frustumBottom, m_frustumTop}; }
    float GetFocalDistance() const { return m_focalDistance; }
    float GetEyeSeparation() const { return m_eyeSeparation; }
    void SetStereo(float focalDistance, float eyeSeparation);
    const vec3& GetTarget() const { return m_target; }
    void SetTarget(const vec3& target) { m_target = target; }
    const vec3& GetOffsetSettings() const { return m_axisPositions; }
    const vec3& GetAngleSettings() const { return m_axisAngles; }

    // Stores the viewport and re-derives the half sizes of the view for the
    // mode; no GL call. A width or height below 1 counts as 1, so the sizes
    // stay finite while a window is collapsed.
    void SetViewportRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // SetViewportRect, then the GL viewport.
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    // Orthographic by width: the half height follows the viewport's aspect.
    void SetOrthoWidth(float halfWidth);
    // Orthographic by height: the half width follows the viewport's aspect.
    void SetOrthoHeight(float halfHeight);

    // The projection of the mode on the GL projection stack (selected and
    // reset first when loadIdentity is set). A stereo perspective shifts the
    // frustum toward the other eye so both eyes converge at the focal
    // distance.
    void ApplyProjection(bool stereo, bool leftEye, bool loadIdentity);
    // The stereo frustum's horizontal bounds (left, right) for one eye.
    vec2 GetStereoFrustumX(bool leftEye) const;
    // One transition step when asked and one runs, then the view matrix (or
    // the eye's) onto the current GL matrix.
    void ApplyViewMatrix(bool stereo, bool leftEye, bool advanceTransition);
    // The pose moved sideways by half the eye separation.
    mat4 GetEyePose(bool leftEye) const;
    mat4 GetPose() const { return GetLocalMatrix().InverseRigid(); }
    bool IsTransitionRunning() const { return m_transitionStepCount != 0; }

    // The world length of that many pixels in an orthographic window:
    // pixels x 2 x half width / viewport width.
    float PixelsToWorldLength(uint32_t pixels) const;
    // The world size of that many pixels at the depth of the point.
    float PixelSizeAtPoint(const vec3& point, float pixels) const;
    // Moves the point into camera space; for a perspective or frustum camera
    // projects it onto the near plane. False for a point not in front of the
    // near plane.
    bool ProjectToNearPlane(vec3& point) const;
    // -1 to 1 across the view on both axes.
    vec2 CameraToNormalized(const vec3& point) const;
    vec2 WorldToNormalized(const vec3& point) const;
    // GL window coordinates (pixels, y up) of a world point.
    vec2 WorldToWindow(const vec3& point) const;
    // The same for a point of the pattern plane (z = 0).
    void WorldToWindow(vec2& out, const vec2& point) const;
    // Window coordinates with y counted from the top.
    vec2 WorldToScreen(const vec3& point) const;
    vec2 WindowToNormalized(float wx, float wy) const;
    vec3 NormalizedToCamera(const vec2& n) const;
    // The point of the near plane (just beyond it) under n.
    vec3 NormalizedToWorld(const vec2& n) const;
    // The 2D windows' pattern coordinates under n.
    vec2 NormalizedToWorld2D(const vec2& n) const;
    vec3 NormalizedOffsetToWorld(const vec2& n) const;
    // A window point with y counted from the top onto the near plane.
    vec3 WindowToWorld(const vec2& windowPoint) const;
    vec3 CameraToWorldDirection(const vec3& v) const;
    // The eye.
    vec3 GetPosition() const override { return GetPose().GetTranslation(); }
    vec3 GetViewDirection() const;
    float DistanceTo(const vec3& point) const;

    // Navigation; each stores the new pose's inverse as the view matrix.
    void SetPosition(const vec3& eye);
    void MoveBy(const vec3& delta);
    // The pose's rotation about the unit axis; the eye stays.
    void SetOrientation(const vec3& axis, float radians);
    // Orbits the pose about the axis through the pivot.
    void RotateAround(float radians, const vec3& pivot, const vec3& axis);
    // Dolly along the view direction; positive brings the scene closer.
    void Zoom(float amount);
    // Moves the view so that a point at the target's depth follows the
    // cursor (pixel y grows downward).
    void Pan(int32_t width, int32_t height, const vec2& pixelDelta);
    void OrthoZoom(int16_t step);
    // Keeps the world point under the window point (y up) in place.
    void ZoomOrthoAt(int16_t step, const vec2& windowPoint);
    // Fits a box of that size into the orthographic view; gives h / w.
    float FitOrtho(float boxWidth, float boxHeight);
    void StartTransition(uint32_t stepCount, const vec3& eye, const vec3& centre, const vec3& up);
    void StartFocusTransition(const vec3& centre, const vec3& direction, float radius);

    // Preset views about the avatar's centre, else the cloth's position,
    // else the origin.
    void SetFrontView(float distance);
    void SetBackView(float distance);
    void SetLeftView(float distance);
    void SetRightView(float distance);
    void SetFrontRightView(float distance);
    void SetTopView();
    void SetBottomView();
    void SetHeightOffset(float value);
    void SetTiltAngle(float degrees);

    // The camera files: projection (.cmp) and pose (.cmt). The loaders
    // change the camera only when the whole record was read; false (with a
    // message shown) otherwise. The savers write aside and replace the file
    // only on success.
    bool SaveProjection(const QString& path) const;
    bool LoadProjection(const QString& path);
    bool SaveTransformation(const QString& path) const;
    bool LoadTransformation(const QString& path);

private:
    void InitDefaults();
    void SetPose(const mat4& pose) { SetLocalMatrix(pose.InverseRigid()); }
    void DeriveHalfSizes();
    // The target's depth along the view direction.
    float TargetDepth() const;
    vec3 FindPresetTarget();
    // Front view about the found target; gives the target.
    vec3 PlaceFrontView(float distance);
    void TurnAboutTarget(const vec3& target, float radians);
    void StepTransition();

    int32_t m_mode = kPerspective;
    int32_t m_viewportWidth = 100;
    int32_t m_viewportHeight = 100;
    int32_t m_viewportX = 0;
    int32_t m_viewportY = 0;
    float m_frustumLeft = 0.0f;
    float m_frustumRight = 0.0f;
    float m_frustumBottom = 0.0f;
    float m_frustumTop = 0.0f;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    float m_fieldOfView = 40.0f;
    float m_near = 10.0f;
    float m_far = 100000.0f;
    float m_focalDistance = 2000.0f;
    float m_eyeSeparation = 30.0f;
    uint32_t m_transitionStepCount = 0;
    uint32_t m_transitionStep = 0;
    mat4 m_transitionStart;
    mat4 m_transitionEnd;
    vec3 m_target{0.0f, 0.0f, 0.0f};
    vec3 m_axisAngles{0.0f, 0.0f, 0.0f};
    vec3 m_axisPositions{0.0f, 0.0f, 0.0f};

    // --- 3D tools ---
public:
    // Moves the eye along the view direction by exactly that distance;
    // positive brings the scene closer.
    void Dolly(float distance);
    // --- end 3D tools ---
};

}  // namespace Tandrel
