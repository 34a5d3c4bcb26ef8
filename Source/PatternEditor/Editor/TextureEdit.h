#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/Shape2D.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Tandrel {

class PatternEditor;

// The on-screen box of the texture and grain-line tools: a circle of fixed
// screen size with eight handles, a rotation ring, an angle and a scale.
// It answers hit tests in window pixels (through the editor's camera) and
// draws itself in window pixels over the 2D view.
class TextureEdit : public Shape2D {
public:
    // What a hit test found: 0 to 7 a handle (clockwise from the top; even
    // ones on the axes, odd ones diagonal), rotate, or move.
    static constexpr int32_t kRotate = 8;
    static constexpr int32_t kMove = 9;
    static constexpr float kRadius = 90.0f;

    TextureEdit();
    ~TextureEdit() override;

    // Binds the box to the editor and resets it: a hidden circle of radius
    // 90 with unrotated, unscaled handles and no point markers.
    void Init(PatternEditor* editor);
    // Puts the box's centre on the pattern-plane position with the angle.
    void Place(const vec2& position, float angle);
    // The part of the box under the cursor (pattern plane); also kept as
    // the picked part. In the grain-line mode every handle means rotate.
    int32_t PickHandle(const vec2& cursor);
    // The direction from the box centre to the cursor on screen, degrees
    // in [0, 360).
    float GetAngleTo(const vec2& cursor) const;
    // The handle's drag sets the scale: the vertical handles along the
    // box's y axis, the horizontal ones along its x axis, the diagonal ones
    // both; a cursor on a handle of the unscaled box gives 1.
    void ScaleByHandle(int32_t handle, const vec2& cursor);
    // Draws the box in window pixels; the secondary box is the reference
    // box of a drag. Nothing while hidden or without a pattern editor.
    void DrawBox(bool secondary);

    vec2 GetPosition2D() const;
    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }
    const vec2& GetScale() const { return m_scale; }
    void SetScale(const vec2& scale) { m_scale = scale; }
    int32_t GetPicked() const { return m_picked; }
    const std::array<vec2, 8>& GetHandles() const { return m_handles; }

private:
    // The box centre and a pattern-plane point in window pixels.
    vec2 ToWindow(const vec2& point) const;
    // The handle turned by the box angle (pixels, relative to the centre).
    vec2 RotatedHandle(int32_t index) const;

    PatternEditor* m_editor = nullptr;
    float m_radius = kRadius;
    std::array<vec2, 8> m_handles{};
    float m_angle = 0.0f;
    vec2 m_scale{1.0f, 1.0f};
    int32_t m_picked = kMove;
};

// The points of an arc of the radius about the origin from angle 0 over the
// sweep (degrees): 2 + trunc(sweep / 5) evenly spaced points, both ends
// included.
std::vector<vec2> MakeArcPoints2D(float radius, float sweep);
// One GL line strip through MakeArcPoints2D.
void DrawArc2D(float radius, float sweep);

}  // namespace Tandrel
