// A topstitch in the 2D window (its span, path and textured quads), its
// picking there, and the texture coordinates it hands its render mesh.
#include <GL/glew.h>

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "Ingredient/ElementRegistry.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/ConvexPolygon.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Sewing/StitchShape2D.h"

namespace Tandrel {
namespace {

// Puts the shape's frame in place and restores what the drawing changes.
class ScopedStitchFrame {
public:
    // The world matrix is multiplied onto the current modelview, so everything drawn while this
    // object lives is given in the shape's own coordinates. The shift in w[6] and w[7] goes to
    // elements 12 and 13 of the column-major matrix.
    explicit ScopedStitchFrame(const Shape2D& shape)
    {
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        mat3 w;
        shape.GetWorldMatrix(w);
        const GLfloat m[16] = {w[0], w[1], 0.0f, 0.0f, w[3], w[4], 0.0f, 0.0f,
                               0.0f, 0.0f, 1.0f, 0.0f, w[6], w[7], 0.0f, 1.0f};
        glMultMatrixf(m);
    }
    ScopedStitchFrame(const ScopedStitchFrame&) = delete;
    ScopedStitchFrame& operator=(const ScopedStitchFrame&) = delete;
    // The matrix mode is set again because the pop acts on the current mode, which the drawing in
    // between may have changed.
    ~ScopedStitchFrame()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
};

// Changes the point size and colour without restoring them, so it is called inside a
// ScopedStitchFrame. The size is set before glBegin, as GL does not accept it after.
void DrawPoint(const vec2& p, float size, float r, float g, float b, float a)
{
    glPointSize(size);
    glColor4f(r, g, b, a);
    glBegin(GL_POINTS);
    glVertex2f(p.x, p.y);
    glEnd();
}

// The texture coordinate must come first, because glVertex2f emits the vertex with the coordinate
// current at that moment.
void EmitCorner(const StitchSegment& segment, size_t k)
{
    const vec2& uv = segment.m_TextureCoordinates[k];
    glTexCoord2f(uv.x, uv.y);
    glVertex2f(segment.m_Corners[k].x, segment.m_Corners[k].y);
}

}  // namespace

// Finds the mesh anew by id on each call, so no pointer is held to a shape that may be gone. Id 0,
// an id that is not found or an element of another type all give null. The face side is ignored:
// both faces share mesh 0.
MatMesh* StitchShape2D::GetMatMesh(uint32_t /*faceSide*/)
{
    if (m_RenderShapeId == 0)
        return nullptr;
    auto* shape = dynamic_cast<MatShape*>(ElementRegistry::Lookup(m_RenderShapeId));
    return shape != nullptr ? shape->GetMeshAt(0) : nullptr;
}

// Hands the mesh three indices per triangle with the texture coordinates. Does nothing while there
// are no vertices or no mesh, and needs a garment cloth to know the display mode.
void StitchShape2D::UpdateRenderBuffers(uint32_t channel)
{
    if (m_VertexCount == 0)
        return;
    MatMesh* mesh = GetMatMesh(0);
    if (mesh == nullptr)
        return;
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (!trAssert(cloth != nullptr, kStitchShape2DSource, AssertionCode::StitchDrawnOnCloth))
        return;
    const StitchProperty* property = GetStitchProperty();
    // A stitch without a property is treated as lying on face 1.
    const int32_t face = property != nullptr ? property->GetFace() : 1;
    // The first argument is true for every display mode except the thick one.
    const int mode = MapSideToDrawMode(cloth->GetDisplayMode() != ClothControllerDisplayState::kModeThick, face);
    mesh->UpdateVertices(3u * m_TriangleCount, m_TextureCoordinates, m_Indices, channel, mode);
}

// The selection state is 0 for none, 1 for the start, 2 for the end and 3 for both. A marked end
// is drawn 8 wide where a plain one is 6, and state 3 also widens the span from 2 to 4.
void StitchShape2D::DrawSpan2D(bool picking, bool draw) const
{
    if (m_pShape == nullptr || !draw)
        return;
    const int32_t h = m_SelectionState;
    const bool startMarked = h == 1 || h == 3;
    const bool endMarked = h == 2 || h == 3;
    const float startSize = startMarked ? 8.0f : 6.0f;
    const float endSize = endMarked ? 8.0f : 6.0f;
    if (h == 0)
        Draw(startSize, endSize, vec3(0.1f, 0.5f, 0.7f), vec3(0.1f, 0.5f, 0.7f), 2.0f, vec3(1.0f, 0.0f, 0.0f), 0.6f);
    else
        Draw(startSize, endSize, vec3(1.0f, 0.588f, 0.0f), vec3(1.0f, 0.745f, 0.0f), h == 3 ? 4.0f : 2.0f,
             vec3(0.0f, 1.0f, 0.471f), 0.6f);
    // The path highlight is for the eye only, so it is left out when picking and when nothing is
    // selected.
    if (picking || h == 0 || m_PathEdges.empty() || m_PathPoints.size() == 0)
        return;
    ScopedStitchFrame frame(*m_pShape);
    glLineWidth(4.0f);
    glColor4f(0.745f, 1.0f, 0.51f, 0.7f);
    glBegin(GL_LINES);
    for (const StitchPathEdge& edge : m_PathEdges) {
        const vec2& a = m_PathPoints.PositionOf(edge.m_From);
        const vec2& b = m_PathPoints.PositionOf(edge.m_To);
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, b.y);
    }
    glEnd();
    DrawPoint(GetFirstPathPoint(), startSize, 1.0f, 0.588f, 0.0f, 0.7f);
    DrawPoint(GetLastPathPoint(), endSize, 1.0f, 0.745f, 0.0f, 0.7f);
}

// Emits only geometry and texture coordinates; the texture and lighting must already be set, as
// BeginTexturedDraw does. Segments without exactly four corners and four coordinates are skipped.
void StitchShape2D::DrawStitchQuads2D(bool textured) const
{
    if (m_pShape == nullptr || !textured)
        return;
    ScopedStitchFrame frame(*m_pShape);
    for (const StitchSegment& segment : m_Segments) {
        if (segment.m_Corners.size() != 4 || segment.m_TextureCoordinates.size() != 4)
            continue;
        // A run too short to carry a stitch has no texture across it.
        if (segment.m_TextureCoordinates[0].y == segment.m_TextureCoordinates[1].y)
            continue;
        // A corner piece is a triangle: the corner numbered m_CornerSide is left out, so a value
        // of 2 emits corners 0, 1 and 3.
        if (segment.m_CornerPiece) {
            glBegin(GL_TRIANGLES);
            for (size_t k = 0; k < 4; ++k) {
                if (static_cast<int32_t>(k) != segment.m_CornerSide)
                    EmitCorner(segment, k);
            }
            glEnd();
            continue;
        }
        glBegin(GL_QUADS);
        for (size_t k = 0; k < 4; ++k)
            EmitCorner(segment, k);
        glEnd();
    }
}

// Returns 1 for the start, 2 for the end, 3 for the body and 0 for a miss. The parameter and line
// are written only for 1 and 2, so a caller must not read them after 0 or 3.
int32_t StitchShape2D::PickPart(const vec2& point, float tolerance, float& parameter, Line*& line) const
{
    if (m_pShape == nullptr)
        return 0;
    mat3 inverse;
    m_pShape->GetInverseWorldMatrix(inverse);
    // Testing happens in the shape's coordinates, so the tolerance counts in those units too: with
    // the shape scaled by 2, a tolerance of 5 covers 10 units in the window.
    const vec2 q = inverse.TransformPoint2D(point);
    // The ends are tried before the body, which they touch and which would otherwise win. If both
    // ends are in reach, the start is taken.
    if (!m_PathEdges.empty()) {
        if (Distance(GetFirstPathPoint(), q) < tolerance) {
            parameter = m_StartT;
            line = m_pStartLine;
            return 1;
        }
        if (Distance(GetLastPathPoint(), q) < tolerance) {
            parameter = m_EndT;
            line = m_pEndLine;
            return 2;
        }
    }
    for (const StitchSegment& segment : m_Segments) {
        const std::vector<vec2>& c = segment.m_Corners;
        if (c.empty())
            continue;
        for (size_t k = 0; k < c.size(); ++k) {
            // The remainder closes the outline: with four corners, k = 3 joins corner 3 to corner
            // 0. This test catches points just outside an edge.
            if (DistancePointToSegment2D(c[k], c[(k + 1) % c.size()], q) < tolerance)
                return 3;
        }
        // Catches points further inside than the tolerance, which the edge test misses.
        if (IsPointInConvexPolygon(c, q))
            return 3;
    }
    return 0;
}

}  // namespace Tandrel
