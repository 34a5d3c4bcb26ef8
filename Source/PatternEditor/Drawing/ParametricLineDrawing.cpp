// Immediate-mode drawing of a span in the 2D window: the outline part it
// covers and a marker at each end, under the shape's world matrix.
#include <GL/glew.h>

#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

namespace {

// The shape's 2D affine matrix as a GL 4x4 column-major matrix.
void MultiplyShapeMatrix(const Shape2D& shape)
{
    mat3 w;
    shape.GetWorldMatrix(w);
    const GLfloat m[16] = {w[0], w[1], 0.0f, 0.0f, w[3], w[4], 0.0f, 0.0f,
                           0.0f, 0.0f, 1.0f, 0.0f, w[6], w[7], 0.0f, 1.0f};
    glMultMatrixf(m);
}

void DrawMarker(const vec2& position, float size, const vec3& colour, float alpha)
{
    glPointSize(size);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    glBegin(GL_POINTS);
    glVertex2f(position.x, position.y);
    glEnd();
}

// Saves what the drawing changes and puts the shape's frame in place.
class ScopedSpanDrawState {
public:
    explicit ScopedSpanDrawState(const Shape2D& shape)
    {
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        MultiplyShapeMatrix(shape);
    }
    ScopedSpanDrawState(const ScopedSpanDrawState&) = delete;
    ScopedSpanDrawState& operator=(const ScopedSpanDrawState&) = delete;
    ~ScopedSpanDrawState()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
};

}  // namespace

void ParametricLine::DrawOutlineWalk() const
{
    const LineList& lines = m_pShape->GetLines();
    if (IsWholeOutline(false)) {
        for (const Line* line : lines)
            if (line != nullptr)
                line->DrawSpan(0.0f, 1.0f);
        return;
    }
    const int32_t n = static_cast<int32_t>(lines.size());
    int32_t index = m_pShape->GetLineIndex(m_pStartLine);
    if (index < 0 || m_pShape->GetLineIndex(m_pEndLine) < 0)
        return;
    float h = m_StartT;
    // The walk may pass its start line twice (a span that wraps round the
    // outline back onto it), never more.
    for (int32_t step = 0; step <= n; ++step) {
        const Line* line = lines[static_cast<size_t>(index)];
        const bool reachesEnd = line == m_pEndLine && (m_Direction ? h <= m_EndT : h >= m_EndT);
        const float m = reachesEnd ? m_EndT : (m_Direction ? 1.0f : 0.0f);
        if (line != nullptr)
            line->DrawSpan(h, m);
        if (reachesEnd)
            return;
        index = m_Direction ? (index + 1) % n : (index + n - 1) % n;
        h = m_Direction ? 0.0f : 1.0f;
    }
}

void ParametricLine::Draw(float startPointSize, float endPointSize, const vec3& startColor, const vec3& endColor,
                          float lineWidth, const vec3& lineColor, float alpha) const
{
    if (m_pShape == nullptr)
        return;
    if (!IsValid(false)) {
        if (m_pStartLine == nullptr)
            return;
        ScopedSpanDrawState state(*m_pShape);
        DrawMarker(GetStartPoint(), 6.0f, startColor, 1.0f);
        return;
    }
    ScopedSpanDrawState state(*m_pShape);
    glLineWidth(lineWidth);
    glColor4f(lineColor.x, lineColor.y, lineColor.z, alpha);
    glBegin(GL_LINES);
    DrawOutlineWalk();
    glEnd();
    DrawMarker(GetStartPoint(), startPointSize, startColor, alpha);
    DrawMarker(GetEndPoint(), endPointSize, endColor, alpha);
}

void ParametricLine::DrawUniform(float startPointSize, float endPointSize, const vec3& startColor, float lineWidth,
                                 const vec3& lineColor, float alpha) const
{
    Draw(startPointSize, endPointSize, startColor, startColor, lineWidth, lineColor, alpha);
}

}  // namespace Tandrel
