#include "Ingredient/Camera.h"

#include <cmath>

namespace Tandrel {

void Camera::SetViewportRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_viewportX = x;
    m_viewportY = y;
    m_viewportWidth = width;
    m_viewportHeight = height;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    switch (m_mode) {
    case kPerspective:
        m_halfHeight = std::tan(m_fieldOfView / 2.0f * 3.1415927f / 180.0f) * m_near;
        m_halfWidth = w * m_halfHeight / h;
        break;
    case kOrthoByWidth:
        m_halfHeight = h * m_halfWidth / w;
        break;
    case kOrthoByHeight:
        m_halfWidth = w * m_halfHeight / h;
        break;
    default:
        break;
    }
}

void Camera::SetOrthoWidth(float halfWidth)
{
    m_mode = kOrthoByWidth;
    m_halfWidth = halfWidth;
    m_halfHeight = static_cast<float>(m_viewportHeight) * halfWidth / static_cast<float>(m_viewportWidth);
}

void Camera::SetOrthoHeight(float halfHeight)
{
    m_mode = kOrthoByHeight;
    m_halfHeight = halfHeight;
    m_halfWidth = static_cast<float>(m_viewportWidth) * halfHeight / static_cast<float>(m_viewportHeight);
}

float Camera::PixelsToWorldLength(uint32_t pixels) const
{
    return static_cast<float>(pixels) * 2.0f * m_halfWidth / static_cast<float>(m_viewportWidth);
}

bool Camera::ProjectToNearPlane(vec3& point) const
{
    point = GetLocalMatrix().TransformPoint(point);
    const bool inFront = point.z < -m_near;
    if (m_mode == kOrthoByWidth || m_mode == kOrthoByHeight) {
        point.z = -m_near;
        return inFront;
    }
    if (!inFront)
        return false;
    point.x = -point.x / point.z * m_near;
    point.y = -point.y / point.z * m_near;
    point.z = -m_near;
    return true;
}

vec2 Camera::CameraToNormalized(const vec3& point) const
{
    if (m_mode == kFrustum) {
        return {(point.x - (m_frustumLeft + m_frustumRight) / 2.0f) / ((m_frustumRight - m_frustumLeft) / 2.0f),
                (point.y - (m_frustumBottom + m_frustumTop) / 2.0f) / ((m_frustumTop - m_frustumBottom) / 2.0f)};
    }
    return {point.x / m_halfWidth, point.y / m_halfHeight};
}

vec2 Camera::WorldToNormalized(const vec3& point) const
{
    vec3 p = point;
    (void)ProjectToNearPlane(p);
    return CameraToNormalized(p);
}

vec2 Camera::WorldToWindow(const vec3& point) const
{
    const vec2 n = WorldToNormalized(point);
    return {(n.x * 0.5f + 0.5f) * static_cast<float>(m_viewportWidth) + static_cast<float>(m_viewportX),
            (n.y * 0.5f + 0.5f) * static_cast<float>(m_viewportHeight) + static_cast<float>(m_viewportY)};
}

void Camera::WorldToWindow(vec2& out, const vec2& point) const { out = WorldToWindow(vec3(point.x, point.y, 0.0f)); }

}  // namespace Tandrel
