#pragma once

#include "Ingredient/Element.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// The grain direction of a pattern (element type 34): a double-ended arrow
// through the centre of the pattern's bounding rectangle, as long as the
// rectangle is high, turned by the grain angle plus the pattern's world
// rotation. The pattern's bounding-rectangle update keeps it current.
class GrainLine : public Element {
public:
    GrainLine();
    GrainLine(const GrainLine& other);
    GrainLine& operator=(const GrainLine& other);
    ~GrainLine() override;

    // The angle (degrees, relative to the pattern), then the geometry.
    void SetAngle(float extraAngle, float angle);
    void SetCenter(const vec2& centre) { m_Centre = centre; }
    void SetLength(float length) { m_Length = length; }
    float GetLength() const { return m_Length; }
    float GetAngle() const { return m_Angle; }
    const vec2& GetCenter() const { return m_Centre; }
    // The shaft and barbs for the current length, centre and angle plus the
    // extra angle (degrees).
    void UpdateGeometry(float extraAngle);

    // The arrow in red, over a wide green underlay while the grain-line tool
    // is active and the pattern is not the selected one. Leaves the GL state
    // as it found it.
    void Draw(bool patternSelected) const;
    // The shaft and both barbs as three segments in one colour and width.
    void DrawSegments(const vec3& colour, float width) const;

    bool m_Visible = true;
    int32_t m_Reserved = 0;
    float m_Length = 0.0f;
    float m_Angle = 0.0f;
    vec3 m_Start;
    vec3 m_End;
    vec3 m_Barb1;
    vec3 m_Barb2;
    vec2 m_Centre;
    bool m_Mirrored = false;

private:
    void CopyMembers(const GrainLine& other);
};

}  // namespace Tandrel
