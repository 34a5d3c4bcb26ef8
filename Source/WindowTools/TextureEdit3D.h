#pragma once

#include "Ingredient/Element.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>

namespace Tandrel {

class Shape2D;

// The handle that places a fabric texture on the draped cloth (element
// type 33): a ring of radius 90 pixels that turns the texture, eight points
// on it that scale it and dashed lines that move it, drawn in window space
// at the window position of its centre and turned with the texture's u axis.
class TextureEdit3D : public Element {
public:
    // Handle names: the eight scale points clockwise from the top, the ring
    // and the move lines.
    static constexpr int32_t kTopPoint = 300000018;
    static constexpr int32_t kTopRightPoint = 300000019;
    static constexpr int32_t kRightPoint = 300000020;
    static constexpr int32_t kBottomRightPoint = 300000021;
    static constexpr int32_t kBottomPoint = 300000022;
    static constexpr int32_t kBottomLeftPoint = 300000023;
    static constexpr int32_t kLeftPoint = 300000024;
    static constexpr int32_t kTopLeftPoint = 300000025;
    static constexpr int32_t kRing = 300000027;
    static constexpr int32_t kMoveLines = 300000028;
    static constexpr float kRadius = 90.0f;

    TextureEdit3D();

    static bool IsScalePoint(int32_t name) { return name >= kTopPoint && name <= kTopLeftPoint; }

    // Stores the placement; the handle's angle follows the u axis on screen
    // (turned half round when the texture side faces away).
    void Place(const vec3& centre, const vec3& axisU, const vec3& axisV, float facing);
    void SetTarget(Shape2D* target) { m_target = target; }
    Shape2D* GetTarget() const { return m_target; }
    void SetTriangle(int32_t triangle) { m_triangle = triangle; }
    int32_t GetTriangle() const { return m_triangle; }
    void SetCentre(const vec3& centre) { m_centre = centre; }
    const vec3& GetCentre() const { return m_centre; }
    void SetAxes(const vec3& u, const vec3& v)
    {
        m_axisU = u;
        m_axisV = v;
    }
    const vec3& GetAxisU() const { return m_axisU; }
    const vec3& GetAxisV() const { return m_axisV; }
    float GetFacing() const { return m_facing; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float degrees) { m_angle = degrees; }
    float GetStartAngle() const { return m_startAngle; }
    void SetStartAngle(float degrees) { m_startAngle = degrees; }
    float GetStartMouseAngle() const { return m_startMouseAngle; }
    void SetStartMouseAngle(float degrees) { m_startMouseAngle = degrees; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }

    // The handle in window space; in pick mode each part under its name,
    // into an 8 x 8 pick region around GL window point (x, y).
    void Draw(bool pick, int32_t x, int32_t y) const;
    // The scale factors of a scale point dragged to GL window point m.
    void DragScale(int32_t handle, const vec2& m, const vec3& centre);
    // The sizing cursor (5 to 8) of a scale point at the handle's angle.
    int32_t CursorForHandle(int32_t handle) const;
    // Degrees of the direction from a to b after both went through the
    // camera's world-to-window mapping as points of the z = 0 plane.
    static float AngleBetween(const vec2& a, const vec2& b);

private:
    float m_radius = kRadius;
    std::array<vec3, 8> m_handlePoints;
    float m_angle = 0.0f;
    float m_startAngle = 0.0f;
    vec3 m_axisU;
    vec3 m_axisV;
    float m_facing = 0.0f;
    int32_t m_triangle = -1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_displayScaleX = 1.0f;
    float m_displayScaleY = 1.0f;
    float m_startMouseAngle = 0.0f;
    Shape2D* m_target = nullptr;
    vec3 m_centre;
};

}  // namespace Tandrel
