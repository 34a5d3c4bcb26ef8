/*
 * Draws a seam pair with fixed-function OpenGL: stippled lines linking the two sides, then the
 * sides themselves. Draw2D saves the GL state around both steps, because DrawConnectionLines
 * changes stipple, line width and colour without restoring them. SideColor picks the colour for
 * both, so links and sides follow the same mode.
 */
#include <GL/glew.h>

#include "Ingredient/mat3.h"
#include "PatternEditor/SeamLinePair.h"
#include "PatternEditor/Shape2D.h"

namespace Tandrel {
namespace {

const vec3 kCheckInvalidColor(1.0f, 0.0f, 0.0f);
const vec3 kCheckValidColor(0.7254902f, 1.0f, 0.0f);
// Unscaled on purpose: the GL clamps it, and inactive seams show white.
const vec3 kInactiveColor(182.0f, 182.0f, 182.0f);
const vec3 kEndMarkerColor(0.1f, 0.5f, 0.7f);

// Mode 2 shows validity and overrides both the side's own colour and the inactive one.
vec3 SideColor(const SeamLine& side, int32_t mode, bool useOwnColor)
{
    if (mode == 2)
        return side.m_Invalid ? kCheckInvalidColor : kCheckValidColor;
    return useOwnColor ? side.m_Color : kInactiveColor;
}

// Dereferences the shape, so callers check HasEnds first. Fraction 0 is the span's start and 1 its
// end.
vec2 WorldPointAt(const SeamLine& side, float fraction)
{
    vec2 point;
    side.EvaluateAt(point, fraction);
    mat3 world;
    side.m_pShape->GetWorldMatrix(world);
    return world.TransformPoint2D(point);
}

bool HasEnds(const SeamLine& side)
{
    return side.m_pShape != nullptr && side.m_pStartLine != nullptr && side.m_pEndLine != nullptr;
}

}  // namespace

void SeamLinePair::DrawConnectionLines(int32_t mode, bool force) const
{
    const bool selected = IsSelected();
    if (!force && !m_Hit && !selected)
        return;
    glEnable(GL_LINE_STIPPLE);
    // The alternating pattern with factor 4 gives dashes and gaps of four pixels each.
    glLineStipple(4, 0xAAAA);
    glLineWidth(selected ? 3.0f : 1.0f);
    const vec3 color = SideColor(m_SideA, mode, m_Active);
    glColor4f(color.x, color.y, color.z, 1.0f);
    if (!HasEnds(m_SideA) || !HasEnds(m_SideB))
        return;
    // GL_LINES joins consecutive pairs, so this order links start to start and end to end.
    const vec2 points[4] = {WorldPointAt(m_SideA, 0.0f), WorldPointAt(m_SideB, 0.0f), WorldPointAt(m_SideA, 1.0f),
                            WorldPointAt(m_SideB, 1.0f)};
    glBegin(GL_LINES);
    for (const vec2& p : points)
        glVertex2f(p.x, p.y);
    glEnd();
}

void SeamLinePair::Draw2D(int32_t mode, bool showLength, bool force) const
{
    if (!m_SeamLineShown)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    DrawConnectionLines(mode, force);
    // Lengths are labelled by the side drawing of the seam tools.
    (void)showLength;
    // The links leave stippling on, and without this the sides would be dashed too.
    glDisable(GL_LINE_STIPPLE);
    const float alpha = mode == 0 ? 0.6f : 1.0f;
    for (const SeamLine* side : {&m_SideA, &m_SideB}) {
        if (side->m_pShape == nullptr || side->m_pShape->IsLocked())
            continue;
        const int32_t highlight = side->m_SelectionState;
        // State 1 enlarges the first size to 8, state 2 the second, and state 3 both while also
        // raising the width from 2 to 4.
        side->Draw(highlight == 1 || highlight == 3 ? 8.0f : 6.0f, highlight == 2 || highlight == 3 ? 8.0f : 6.0f,
                   kEndMarkerColor, kEndMarkerColor, highlight == 3 ? 4.0f : 2.0f, SideColor(*side, mode, m_Active),
                   alpha);
    }
    glPopAttrib();
}

}  // namespace Tandrel
