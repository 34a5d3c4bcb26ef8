/*
 * Draws a pair of seam sides: the stippled lines that connect their ends in the pattern window and
 * on the cloth, the textured strip between them, and the sides themselves in 2D. Connection points
 * are ordered start A, start B, end A, end B, so that GL_LINES joins start to start and end to
 * end. The connection line methods leave line width and colour changed; in 2D, Draw2D saves and
 * restores the state around them.
 */
#include <GL/glew.h>

#include "Ingredient/Texture.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>

namespace Tandrel {
namespace {

vec3 SideColor(const SeamLine& side, int32_t mode, bool useOwnColor) { return side.GetDrawColor(mode, useOwnColor); }

// Needs m_pShape to be set; DrawConnectionLines tests HasEnds on both sides before it calls this.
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

// The cloth point of the side at local parameter t of one of its lines.
bool ClothEnd(const SeamLine& side, const Line* line, float t, vec3& out)
{
    const Pattern* pattern = side.GetPattern();
    return pattern != nullptr && line != nullptr &&
           SeamLine::PointOnCloth(*line, t, pattern->GetPositions3D(), out);
}

}  // namespace

void SeamLinePair::DrawConnectionLines3D(int32_t mode) const
{
    if (m_SideA.GetPattern() == nullptr || m_SideB.GetPattern() == nullptr)
        return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    vec3 points[4];
    // All four ends must lie on the cloth, or no line is drawn at all.
    const bool placed = ClothEnd(m_SideA, m_SideA.m_pStartLine, m_SideA.m_StartT, points[0]) &&
                        ClothEnd(m_SideB, m_SideB.m_pStartLine, m_SideB.m_StartT, points[1]) &&
                        ClothEnd(m_SideA, m_SideA.m_pEndLine, m_SideA.m_EndT, points[2]) &&
                        ClothEnd(m_SideB, m_SideB.m_pEndLine, m_SideB.m_EndT, points[3]);
    if (placed) {
        const vec3 color = SideColor(m_SideA, mode, m_Active);
        glColor4f(color.x, color.y, color.z, 1.0f);
        glLineWidth(1.0f);
        vec3 viewDirection;
        float depth = 0.0f;
        SeamLine::GetViewerFrame(viewDirection, depth);
        glBegin(GL_LINES);
        for (const vec3& p : points) {
            // One millimetre towards the viewer keeps the lines out of the cloth.
            const vec3 q = p - viewDirection;
            glVertex3f(q.x, q.y, q.z);
        }
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
}

// Draws from arrays filled beforehand and does nothing unless both sides have mesh points.
void SeamLinePair::DrawSeamStrip(Texture* texture) const
{
    if (m_SideA.m_MeshPointIndices.empty() || m_SideB.m_MeshPointIndices.empty())
        return;
    // Built along the side that lies on a pattern outline, at most as long
    // as the arrays.
    const size_t points = std::min({GetSeamStripPointCount(), m_StripVertices.size() / 6,
                                    m_StripTextureCoordinates.size() / 4, m_StripIndices.size() / 2});
    if (points == 0)
        return;
    glPushAttrib(GL_TEXTURE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT);
    // Array pointers and their enables are client state, which glPushAttrib does not save.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (texture != nullptr)
        texture->Bind(0, nullptr);
    // The current colour may be left over from earlier drawing; white does not tint a texture that
    // is modulated by it.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_StripVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_StripTextureCoordinates.data());
    glDrawElements(GL_QUAD_STRIP, static_cast<GLsizei>(points * 2), GL_UNSIGNED_INT, m_StripIndices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopClientAttrib();
    glPopAttrib();
}

// Unless forced, only a hit or selected seam shows its lines. Stippling is still on when this
// returns after that test, so the caller has to turn it off.
void SeamLinePair::DrawConnectionLines(int32_t mode, bool force) const
{
    const bool selected = IsSelected();
    if (!force && !m_Hit && !selected)
        return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glLineWidth(selected ? 3.0f : 1.0f);
    const vec3 color = SideColor(m_SideA, mode, m_Active);
    glColor4f(color.x, color.y, color.z, 1.0f);
    if (!HasEnds(m_SideA) || !HasEnds(m_SideB))
        return;
    const vec2 points[4] = {WorldPointAt(m_SideA, 0.0f), WorldPointAt(m_SideB, 0.0f), WorldPointAt(m_SideA, 1.0f),
                            WorldPointAt(m_SideB, 1.0f)};
    glBegin(GL_LINES);
    for (const vec2& p : points)
        glVertex2f(p.x, p.y);
    glEnd();
}

void SeamLinePair::Draw2D(int32_t mode, bool showLength, bool force, const Camera* camera) const
{
    if (!m_SeamLineShown)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    DrawConnectionLines(mode, force);
    // A selected seam always shows how long its sides are.
    const bool lengths = showLength || IsSelected();
    // Otherwise the sides would be drawn dashed. When no connection lines were drawn, this call
    // changes nothing the sides need.
    glDisable(GL_LINE_STIPPLE);
    for (const SeamLine* side : {&m_SideA, &m_SideB}) {
        // A side on a locked shape is left out, but the connection lines to it are still drawn.
        if (side->m_pShape != nullptr && !side->m_pShape->IsLocked())
            side->Draw(mode, lengths, m_Active, camera);
    }
    glPopAttrib();
}

}  // namespace Tandrel
