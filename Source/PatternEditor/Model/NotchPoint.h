#pragma once

#include "Math/vec2.h"

namespace Tandrel {

class Line;

// A notch on an outline line: the line and a local parameter on it. Lines
// hold their notches by value; each notch points back at its line.
struct NotchPoint {
    NotchPoint(Line* line, float t) : m_pLine(line), m_T(t) {}

    // The line's point at t; (0, 0) without a line.
    void GetPosition(vec2& out) const;
    // The unit normal of the line at the notch, for the tick drawn there:
    // perpendicular to the way from the line's reference point to the
    // position. Nothing is written without a line.
    void GetNormal(const vec2& position, vec2& out) const;
    // A red tick across the line at the notch, halfLength to either side;
    // nothing without a line.
    void Draw(float halfLength) const;

    Line* m_pLine = nullptr;
    float m_T = 0.0f;
};

}  // namespace Tandrel
