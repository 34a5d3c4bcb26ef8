/*
 * Places a notch on its line and draws it as a short tick. Draw evaluates the line at m_T, passes
 * that point to GetNormal and extends the tick to both sides along the result.
 */
#include <GL/glew.h>

#include "PatternEditor/Model/NotchPoint.h"

#include "PatternEditor/Model/Line.h"

namespace Tandrel {

void NotchPoint::GetPosition(vec2& out) const
{
    out = vec2();
    if (m_pLine != nullptr)
        m_pLine->Evaluate(out, m_T);
}

void NotchPoint::GetNormal(const vec2& position, vec2& out) const
{
    if (m_pLine == nullptr)
        return;
    vec2 reference;
    m_pLine->GetReferencePoint(m_T, reference);
    const vec2 d = (position - reference).Normalized();
    // A quarter turn: d = (1, 0) gives (0, 1), square to d.
    out = vec2(-d.y, d.x);
}

void NotchPoint::Draw(float halfLength) const
{
    if (m_pLine == nullptr)
        return;
    vec2 at;
    m_pLine->Evaluate(at, m_T);
    vec2 normal;
    GetNormal(at, normal);
    const vec2 from = at - normal * halfLength;
    const vec2 to = at + normal * halfLength;
    // Saved so that the width and colour set below do not carry over into later drawing.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glLineWidth(1.5f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    glVertex2f(from.x, from.y);
    glVertex2f(to.x, to.y);
    glEnd();
    glPopAttrib();
}

}  // namespace Tandrel
