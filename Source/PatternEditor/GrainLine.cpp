/*
 * Holds a grain line as a centre, length and angle, and derives its four drawn points from them:
 * two ends and one barb tip at each end. Setting the angle rebuilds those points at once, while
 * copying takes them over as they stand, without recomputing.
 */
#include "PatternEditor/GrainLine.h"

#include <cmath>

namespace Tandrel {

GrainLine::GrainLine() { SetType(kElementTypeGrainLine); }

GrainLine::GrainLine(const GrainLine& other) : Element(other) { CopyMembers(other); }

GrainLine& GrainLine::operator=(const GrainLine& other)
{
    if (this == &other)
        return *this;
    Element::Assign(other);
    CopyMembers(other);
    return *this;
}

void GrainLine::CopyMembers(const GrainLine& other)
{
    m_Visible = other.m_Visible;
    m_Reserved = other.m_Reserved;
    m_Length = other.m_Length;
    m_Angle = other.m_Angle;
    m_Start = other.m_Start;
    m_End = other.m_End;
    m_Barb1 = other.m_Barb1;
    m_Barb2 = other.m_Barb2;
    m_Centre = other.m_Centre;
    m_Mirrored = other.m_Mirrored;
}

GrainLine::~GrainLine() = default;

void GrainLine::SetAngle(float extraAngle, float angle)
{
    m_Angle = angle;
    UpdateGeometry(extraAngle);
}

// With m_Length 100, half is 40, barb 12 and offset 6. Before rotation the ends are (0, 40) and
// (0, -40), and the barb tips (-6, 28) and (6, -28), so the arrow has one barb at each end, on
// opposite sides.
void GrainLine::UpdateGeometry(float extraAngle)
{
    const float half = 0.4f * m_Length;
    const float barb = 0.3f * half;
    const float offset = 0.5f * barb;
    // Both angles are in degrees; extraAngle turns only this result and is not stored.
    const float a = (m_Angle + extraAngle) * 3.1415927f / 180.0f;
    const float cosine = std::cos(a);
    const float sine = std::sin(a);
    const auto place = [&](float u, float v) {
        const float x = u * cosine - v * sine;
        const float y = u * sine + v * cosine;
        // Mirrored: the figure is reflected left-right about the centre.
        if (m_Mirrored)
            return vec3(-(-m_Centre.x + x), m_Centre.y + y, 0.0f);
        return vec3(m_Centre.x + x, m_Centre.y + y, 0.0f);
    };
    m_Start = place(0.0f, half);
    m_End = place(0.0f, -half);
    m_Barb1 = place(-offset, half - barb);
    m_Barb2 = place(offset, barb - half);
}

}  // namespace Tandrel
