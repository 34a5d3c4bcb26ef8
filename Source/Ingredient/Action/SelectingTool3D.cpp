/*
 * Turns a drag into a 2D region, either a box or a lasso, and finds the mesh vertices inside it. A
 * box is held as its anchor and the current point, which is all that drawing needs; CollectInside
 * first turns it into four corners so that one polygon test serves both kinds. The outline is
 * drawn from the same points with immediate-mode OpenGL.
 */
#include "Ingredient/Action/SelectingTool3D.h"

#include <GL/glew.h>

#include <algorithm>

namespace Tandrel {

// Even-odd rule: each edge crossed to the right of p flips the result. In the square from (0,0) to
// (4,4), the point (1,2) crosses just the edge at x = 4 and is inside. A level edge fails the
// first test, so the division never meets a zero divisor.
bool SelectingTool3D::Contains(const vec2& p) const
{
    bool inside = false;
    const size_t n = m_points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const vec2& a = m_points[i];
        const vec2& b = m_points[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void SelectingTool3D::GetBounds(vec2& min, vec2& max) const
{
    min = max = m_currentPoint;
    for (const vec2& p : m_points) {
        min = vec2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = vec2(std::max(max.x, p.x), std::max(max.y, p.y));
    }
}

// Anchor (5,1) and current point (2,4) become (2,1), (5,1), (5,4), (2,4), and the anchor is
// overwritten by the lower corner.
void SelectingTool3D::MakeBoxPolygon()
{
    if (m_kind != kBox || m_points.empty())
        return;
    const vec2 a = m_points.front();
    const vec2 lo(std::min(a.x, m_currentPoint.x), std::min(a.y, m_currentPoint.y));
    const vec2 hi(std::max(a.x, m_currentPoint.x), std::max(a.y, m_currentPoint.y));
    m_points = {lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)};
}

void SelectingTool3D::CollectInside(const std::vector<std::vector<vec2>>& positions, std::set<VertexRef>& out)
{
    MakeBoxPolygon();
    // Cleared before the size test, so a region of fewer than three points gives an empty result
    // and not the previous one.
    out.clear();
    if (m_points.size() < 3)
        return;
    vec2 lo = m_points.front();
    vec2 hi = lo;
    for (const vec2& p : m_points) {
        lo = vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    for (size_t pattern = 0; pattern < positions.size(); ++pattern) {
        const std::vector<vec2>& window = positions[pattern];
        for (size_t vertex = 0; vertex < window.size(); ++vertex) {
            const vec2& p = window[vertex];
            // The bounds reject most vertices before the polygon test.
            if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y || !Contains(p))
                continue;
            out.emplace(static_cast<int32_t>(pattern), static_cast<int32_t>(vertex));
        }
    }
}

void SelectingTool3D::DrawOutline() const
{
    if (m_points.empty())
        return;
    if (m_kind == kBox) {
        const vec2 a = m_points.front();
        const vec2 b = m_currentPoint;
        glBegin(GL_LINES);
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, a.y);
        glVertex2f(b.x, a.y);
        glVertex2f(b.x, b.y);
        glVertex2f(b.x, b.y);
        glVertex2f(a.x, b.y);
        glVertex2f(a.x, b.y);
        glVertex2f(a.x, a.y);
        glEnd();
        return;
    }
    glBegin(GL_LINE_LOOP);
    for (const vec2& p : m_points)
        glVertex2f(p.x, p.y);
    glEnd();
}

void SelectingTool3D::DrawStippled(const float colourA[3], const float colourB[3]) const
{
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_SMOOTH);
    // This pattern and the one below are complements, so the second colour fills the gaps of the
    // first; each bit spans four pixels.
    glLineStipple(4, 0xAAAA);
    glColor3fv(colourA);
    DrawOutline();
    glLineStipple(4, 0x5555);
    glColor3fv(colourB);
    DrawOutline();
    glPopAttrib();
}

}  // namespace Tandrel
