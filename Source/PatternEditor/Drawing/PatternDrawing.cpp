// A pattern piece in the 2D window: its fill, mesh, outline and pins, the
// cells around mesh vertices, and the side-face index list of its render mesh.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "Common/InterfaceColors.h"
#include "Ingredient/Camera.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/DummyShape2DList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/NotchPoint.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/PrintTextureList.h"
#include "PatternEditor/Model/Pattern.h"
#include "Ingredient/Texture.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Tandrel {
vec4 Pattern::GetFlatFillColour(bool highlight) const
{
    if (IsLocked())
        return vec4(0.5764706f, 0.6313726f, 0.6f, 0.58f);
    if (highlight && m_pClothController != nullptr && GetModificationMode() <= 6)
        return vec4(0.0f, 0.0f, 0.3f, 0.2f);
    return vec4(0.3f, 0.0f, 0.0f, 0.2f);
}

vec3 Pattern::GetMeshLineColour(int32_t mode)
{
    if (mode == 9)
        return vec3(0.643f, 0.808f, 0.69f);
    if (mode == 10)
        return vec3(0.851f, 0.804f, 0.824f);
    return vec3(0.4f, 0.4f, 0.4f);
}

void Pattern::Draw2D(int32_t flags, bool highlight, int32_t mode, const Camera* camera)
{
    if (!IsVisible())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    Fabric* fabric = GetFabric();
    Texture* texture = (flags & kDrawTexture) != 0 && fabric != nullptr ? fabric->GetFaceTexture(0) : nullptr;
    if (texture != nullptr) {
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        glPolygonMode(GL_FRONT, GL_FILL);
        texture->Bind(0, nullptr);
    } else {
        glDisable(GL_TEXTURE_2D);
        const vec4 fill = GetFlatFillColour(highlight);
        glColor4f(fill.x, fill.y, fill.z, fill.w);
    }

    const uint32_t triangles = GetTriangleCount();
    const bool hasMesh = triangles != 0 && m_Indices.size() >= 3u * triangles && !m_Positions.empty() &&
                         *std::max_element(m_Indices.begin(), m_Indices.begin() + 3u * triangles) < m_Positions.size();
    // Texture coordinates go along only when there is one for every vertex.
    const bool hasUVs = m_TextureCoordinates.size() >= m_Positions.size();
    const auto drawTriangles = [&](bool withUVs) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(vec2), m_Positions.data());
        if (withUVs) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(vec2), m_TextureCoordinates.data());
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3u * triangles), GL_UNSIGNED_INT, m_Indices.data());
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    };
    if (hasMesh) {
        drawTriangles(hasUVs);
    } else if (texture != nullptr) {
        // Without a mesh the picture covers the bounding rectangle.
        const BoundingRectangle& box = GetBoundingRectangle();
        const std::array<vec2, 4> corners = {box.m_Min, vec2(box.m_Max.x, box.m_Min.y), box.m_Max,
                                             vec2(box.m_Min.x, box.m_Max.y)};
        glBegin(GL_QUADS);
        for (size_t k = 0; k < corners.size(); ++k) {
            glTexCoord2f(m_CornerTextureCoordinates[k].x, m_CornerTextureCoordinates[k].y);
            glVertex2f(corners[k].x, corners[k].y);
        }
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
    if (hasMesh && (flags & kDrawMesh) != 0) {
        const vec3 lines = GetMeshLineColour(mode);
        glPolygonMode(GL_FRONT, GL_LINE);
        glLineWidth(1.0f);
        glColor3f(lines.x, lines.y, lines.z);
        drawTriangles(false);
        glPolygonMode(GL_FRONT, GL_FILL);
    }
    if (!m_PrintTextures.empty())
        m_PrintTextures.DrawImages((flags & kDrawTexture) != 0);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const mat3& local = GetLocalMatrix();
    const GLfloat four[16] = {local.m[0], local.m[1], 0, 0, local.m[3], local.m[4], 0, 0,
                              0,          0,          1, 0, local.m[6], local.m[7], 0, 1};
    glMultMatrixf(four);
    if ((flags & 0x40) != 0)
        m_DummyShapes.DrawAll(6);
    m_PrintTextures.DrawHighlightingSelectedFabric(mode);
    m_InternalShapes.DrawAll(mode, flags);
    if ((flags & kDrawNotches) != 0) {
        // Ticks keep their screen size; without a camera a unit is a pixel.
        const float half = camera != nullptr ? camera->PixelsToWorldLength(10) : 10.0f;
        for (const Line* line : GetLines()) {
            for (const NotchPoint& notch : line->m_NotchPoints)
                notch.Draw(half);
        }
    }
    glPopMatrix();

    if (fabric != nullptr && fabric->IsSelected())
        Draw(8, flags, vec3(1.0f, 0.0f, 0.5f));
    else
        Draw(mode, flags, vec3(0.0f, 0.0f, 0.0f));
    if ((flags & kDrawGrainLine) != 0 && IsInClothController())
        m_GrainLine.Draw(IsSelected());

    glPushMatrix();
    glMultMatrixf(four);
    glColor3f(PinColor[0], PinColor[1], PinColor[2]);
    glBegin(GL_POINTS);
    for (const Pin* pin : m_Pins)
        EmitVertex(pin->m_Position);
    for (const Line* line : GetLines()) {
        for (const Pin* pin : line->m_PinList) {
            vec2 at;
            line->Evaluate(at, pin->m_LineParameter);
            EmitVertex(at);
        }
    }
    glEnd();
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void Pattern::DrawPickedMeshPoint() const
{
    if (!Shape2D::IsSelected() || m_PickedTriangle < 0 || static_cast<uint32_t>(m_PickedTriangle) >= GetTriangleCount())
        return;
    const size_t base = 3u * static_cast<size_t>(m_PickedTriangle);
    if (base + 2 >= m_Indices.size())
        return;
    const std::array<uint32_t, 3> corners = {m_Indices[base], m_Indices[base + 1], m_Indices[base + 2]};
    for (const uint32_t corner : corners) {
        if (corner >= m_Positions.size())
            return;
    }
    const vec2& p0 = m_Positions[corners[0]];
    const vec2 at = p0 + (m_Positions[corners[1]] - p0) * m_PickedWeightS + (m_Positions[corners[2]] - p0) * m_PickedWeightT;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(7.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_POINTS);
    EmitVertex(at);
    glEnd();
    glPopAttrib();
}

template <class Point>
std::vector<Point> Pattern::CollectVertexCells(std::span<const Point> points, uint32_t vertex) const
{
    std::vector<Point> cells;
    if (vertex >= m_VertexTriangles.size() || vertex >= points.size())
        return cells;
    size_t skipped = 0;
    // The vertex triangles are those of the cloth mesh.
    const std::vector<uint32_t>& meshCorners = GetTriangleIndices();
    for (const uint32_t triangle : m_VertexTriangles[vertex]) {
        const size_t base = 3u * static_cast<size_t>(triangle);
        if (base + 2 >= meshCorners.size())
            continue;
        const std::array<uint32_t, 3> corners = {meshCorners[base], meshCorners[base + 1], meshCorners[base + 2]};
        std::array<uint32_t, 2> others{};
        size_t count = 0;
        bool inRange = true;
        for (const uint32_t corner : corners) {
            inRange = inRange && corner < points.size();
            if (corner != vertex && count < 3) {
                if (count < 2)
                    others[count] = corner;
                ++count;
            }
        }
        // A mesh with a repeated corner (curved pieces from OBJ files) has
        // triangles without two other corners: they get no cell.
        if (count != 2 || !inRange) {
            ++skipped;
            continue;
        }
        const Point& v = points[vertex];
        const Point& d = points[others[0]];
        const Point& e = points[others[1]];
        const Point c = (v + d + e) * 0.33333334f;
        const Point md = (v + d) * 0.5f;
        const Point me = (v + e) * 0.5f;
        if (corners[1] == vertex)
            cells.insert(cells.end(), {v, me, c, md});
        else
            cells.insert(cells.end(), {v, md, c, me});
    }
    if (skipped != 0)
        std::fprintf(stderr, "Pattern: %zu triangles at vertex %u repeat a corner and have no vertex cell.\n", skipped,
                     vertex);
    return cells;
}

template std::vector<vec3> Pattern::CollectVertexCells<vec3>(std::span<const vec3>, uint32_t) const;

void Pattern::DrawVertexCell(const std::vector<vec3>& points, uint32_t vertex, bool) const
{
    for (const vec3& p : CollectVertexCells<vec3>(points, vertex))
        EmitVertex(p);
}

void Pattern::DrawVertexCell2D(const std::vector<vec2>& points, uint32_t vertex, bool) const
{
    for (const vec2& p : CollectVertexCells<vec2>(points, vertex))
        EmitVertex(p);
}

std::vector<uint32_t> Pattern::BuildSideFaceIndices() const
{
    std::vector<uint32_t> indices;
    const auto addLines = [&indices](const LineList& lines) {
        for (const Line* line : lines) {
            const std::vector<uint32_t>& chain = line->m_MeshVertexIndices;
            for (size_t i = 0; i + 1 < chain.size(); ++i) {
                const uint32_t a = chain[i];
                const uint32_t b = chain[i + 1];
                indices.insert(indices.end(), {a, a, b, a, b, b});
            }
        }
    };
    addLines(GetLines());
    for (const Shape2D* shape : m_InternalShapes) {
        if (shape != nullptr && shape->IsHole())
            addLines(shape->GetLines());
    }
    return indices;
}

void Pattern::Paint2D(QPainter& painter, int32_t mode)
{
    if (IsVisible())
        PaintOutline(painter, mode);
}

void DummyShape2DList::DrawAll(int32_t mode)
{
    for (DummyShape2D* shape : *this) {
        if (shape != nullptr)
            shape->Draw(mode, 1, vec3(0.0f, 0.0f, 0.0f));
    }
}

void PrintTextureList::DrawHighlightingSelectedFabric(int32_t mode)
{
    for (PrintTexture* print : *this) {
        if (print == nullptr)
            continue;
        const Fabric* fabric = print->GetFabric();
        if (mode == 1)
            print->Draw(1, Shape2D::kDrawPoints, vec3(0.0f, 0.0f, 0.0f));
        else if (fabric != nullptr && fabric->IsSelected())
            print->Draw(mode, Shape2D::kDrawCallerColour, vec3(1.0f, 0.0f, 0.5f));
        else
            print->Draw(mode, 0, vec3(0.0f, 0.0f, 0.0f));
    }
}

void PatternList::DrawAll2D(int32_t flags, bool highlight, int32_t mode, const Camera* camera) const
{
    for (Pattern* pattern : *this) {
        if (pattern != nullptr)
            pattern->Draw2D(flags, highlight, mode, camera);
    }
}

void PatternList::PaintAll(QPainter& painter, int32_t mode) const
{
    for (Pattern* pattern : *this) {
        if (pattern != nullptr)
            pattern->Paint2D(painter, mode);
    }
}

}  // namespace Tandrel
