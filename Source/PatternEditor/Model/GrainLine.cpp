/*
 * Computes and draws the grain arrow of a pattern. The setters for length and centre only store
 * their value; UpdateGeometry turns length, centre, angle and mirror flag into the points that
 * drawing reads, so it has to run after such a change. SetAngle does both at once.
 */
#include <GL/glew.h>

#include "PatternEditor/Model/GrainLine.h"

#include "Ingredient/Library/Library.h"

#include <cmath>
#include <utility>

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
    // The derived points are copied with their inputs, so a copy can be drawn without an update.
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

void GrainLine::UpdateGeometry(float extraAngle)
{
    // Length 100 at angle 0 around the origin gives half 40, barb 12 and offset 6: the shaft runs
    // from (0, 40) to (0, -40), the barbs end at (-6, 28) and (6, -28).
    const float half = 0.4f * m_Length;
    const float barb = 0.3f * half;
    const float offset = 0.5f * barb;
    const float a = (m_Angle + extraAngle) * 3.1415927f / 180.0f;
    const float cosine = std::cos(a);
    const float sine = std::sin(a);
    // Here u runs across the shaft and v along it; both are rotated before the centre is added.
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

namespace {

// The edit mode of the pattern editor's grain-line tool.
constexpr int32_t kGrainLineEditMode = 36;

}  // namespace

void GrainLine::DrawSegments(const vec3& colour, float width) const
{
    glColor4f(colour.x, colour.y, colour.z, 1.0f);
    glLineWidth(width);
    glBegin(GL_LINES);
    for (const auto& [from, to] : {std::pair{m_Start, m_End}, std::pair{m_Start, m_Barb1}, std::pair{m_End, m_Barb2}}) {
        glVertex3f(from.x, from.y, from.z);
        glVertex3f(to.x, to.y, to.z);
    }
    glEnd();
}

void GrainLine::Draw(bool patternSelected) const
{
    if (!m_Visible)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    Library& library = Library::Instance();
    // The wide green pass comes first so that the thin red lines are drawn over its middle.
    if (!patternSelected && library.FindPatternEditor() != nullptr && library.GetEditMode2D() == kGrainLineEditMode)
        DrawSegments(vec3(0.0f, 1.0f, 0.0f), 3.0f);
    DrawSegments(vec3(1.0f, 0.0f, 0.0f), 1.0f);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel
