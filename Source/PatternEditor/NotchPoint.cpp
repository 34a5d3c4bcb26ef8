/*
 * Derives a notch's position and normal from its line and the parameter m_T.
 */
#include "PatternEditor/NotchPoint.h"

#include "PatternEditor/Line.h"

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
    // A quarter turn of the direction from the reference point: (1, 0) becomes (0, 1).
    out = vec2(-d.y, d.x);
}

}  // namespace Tandrel
