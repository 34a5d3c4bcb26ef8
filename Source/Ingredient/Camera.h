#pragma once

#include "Ingredient/Transformer3D.h"
#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"

#include <cstdint>

namespace Tandrel {

// A viewpoint of the 3D scene (element type 14), a node of the scene tree.
// Its local matrix is the view matrix (world to camera).
class Camera : public Transformer3D {
public:
    // Projection modes.
    enum Mode : int32_t {
        kPerspective = 0,
        kOrthoByWidth = 1,   // orthographic, sized by the half width
        kOrthoByHeight = 2,  // orthographic, sized by the half height
        kFrustum = 3,        // explicit frustum
    };

    Camera() { SetTypeAndName(kElementTypeCamera, QStringLiteral("Camera")); }

    int32_t GetMode() const { return m_mode; }
    int32_t GetViewportX() const { return m_viewportX; }
    int32_t GetViewportY() const { return m_viewportY; }
    int32_t GetViewportWidth() const { return m_viewportWidth; }
    int32_t GetViewportHeight() const { return m_viewportHeight; }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }

    // Stores the viewport and re-derives the half sizes of the view for the
    // mode; no GL call (the window sets the GL viewport itself).
    void SetViewportRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Orthographic by width: the half height follows the viewport's aspect.
    void SetOrthoWidth(float halfWidth);
    // Orthographic by height: the half width follows the viewport's aspect.
    void SetOrthoHeight(float halfHeight);

    // The world length of that many pixels in an orthographic window:
    // pixels x 2 x half width / viewport width.
    float PixelsToWorldLength(uint32_t pixels) const;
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

private:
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
};

}  // namespace Tandrel
