#pragma once

#include "Math/vec3.h"

namespace Tandrel {

// The turns a rotation record replays: one turn about an axis through the
// pivot, or two turns about two axes (a free gizmo rotation). A redo turns in
// order; an undo turns back the last turn first. The avatar's and the
// cloth's rotation records both replay them.
class GizmoTurns {
public:
    // One turn (radians).
    GizmoTurns(const vec3& axis, float angle, const vec3& pivot)
        : m_axis1(axis), m_axis2(axis), m_pivot(pivot), m_angle1(angle), m_angle2(angle)
    {
    }
    // A turn about axis 1, then one about axis 2.
    GizmoTurns(const vec3& axis1, const vec3& axis2, float angle1, float angle2, const vec3& pivot)
        : m_axis1(axis1), m_axis2(axis2), m_pivot(pivot), m_angle1(angle1), m_angle2(angle2), m_two(true)
    {
    }

    const vec3& GetPivot() const { return m_pivot; }

    // Calls turn(axis, angle) for each turn of the direction; a turn that
    // returns false ends the replay, and so does the result.
    template <typename Turn>
    bool Replay(bool undo, Turn&& turn) const
    {
        if (undo)
            return m_two ? turn(m_axis2, -m_angle2) && turn(m_axis1, -m_angle1) : turn(m_axis1, -m_angle1);
        return turn(m_axis1, m_angle1) && (!m_two || turn(m_axis2, m_angle2));
    }

private:
    vec3 m_axis1;
    vec3 m_axis2;
    vec3 m_pivot;
    float m_angle1 = 0.0f;
    float m_angle2 = 0.0f;
    bool m_two = false;
};

}  // namespace Tandrel
