// Lines on the draped cloth in the 3D window: strips through the cloth
// vertices that lie on them, end markers and length labels.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/Text.h"
#include "PatternEditor/Drawing/DrawingColours.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {
namespace {

// One unit toward the viewer of the scene camera; no lift without a
// camera.
vec3 TowardViewer()
{
    const Camera* camera = Library::Instance().FindCamera();
    return camera != nullptr ? -camera->GetViewDirection() : vec3();
}

// The chain's vertex at position i, or null when it lies outside vertices.
const vec3* ChainVertex(std::span<const vec3> vertices, uint32_t offset, uint32_t meshVertex)
{
    const uint64_t at = static_cast<uint64_t>(offset) + meshVertex;
    return at < vertices.size() ? &vertices[static_cast<size_t>(at)] : nullptr;
}

}  // namespace

void Line::Draw3D(std::span<const vec3> vertices, uint32_t offset, bool drawEnds, bool towardViewer,
                  bool highlight) const
{
    if (m_MeshVertexIndices.empty())
        return;
    // A chain from another mesh than the one given draws nothing rather than
    // reading past the vertices.
    for (const uint32_t m : m_MeshVertexIndices) {
        if (ChainVertex(vertices, offset, m) == nullptr)
            return;
    }
    if (highlight)
        glColor4f(1.0f, 0.0f, 0.5f, 1.0f);
    else if (m_Selected)
        glColor3f(DrawingColours::kSelectionYellow.x, DrawingColours::kSelectionYellow.y,
                  DrawingColours::kSelectionYellow.z);
    else
        glColor4f(0.7f, 0.7f, 0.39f, 1.0f);

    const vec3 lift = towardViewer ? TowardViewer() : vec3();
    glBegin(GL_LINE_STRIP);
    for (const uint32_t m : m_MeshVertexIndices) {
        const vec3 p = *ChainVertex(vertices, offset, m) + lift;
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();

    if (!drawEnds)
        return;
    glColor3f(0.9529412f, 0.25490198f, 1.0f);
    for (const uint32_t m : {m_MeshVertexIndices.front(), m_MeshVertexIndices.back()}) {
        const vec3& p = *ChainVertex(vertices, offset, m);
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        DrawSphere(5.0f, 10, 10, false);
        glPopMatrix();
    }
}

void Line::DrawLengthLabel3D(std::span<const vec3> vertices, uint32_t offset, const mat3& transform) const
{
    const size_t n = m_MeshVertexIndices.size();
    if (n < 2)
        return;
    const Text* text = Library::Instance().GetText12();
    if (text == nullptr)
        return;
    vec3 at;
    if (n % 2 == 0) {
        const vec3* a = ChainVertex(vertices, offset, m_MeshVertexIndices[n / 2 - 1]);
        const vec3* b = ChainVertex(vertices, offset, m_MeshVertexIndices[n / 2]);
        if (a == nullptr || b == nullptr)
            return;
        at = (*a + *b) * 0.5f;
    } else {
        const vec3* middle = ChainVertex(vertices, offset, m_MeshVertexIndices[(n - 1) / 2]);
        if (middle == nullptr)
            return;
        at = *middle;
    }
    text->DrawAt3D(at.x, at.y, at.z, Shape2D::FormatLengthLabel(GetLength(transform)).toUtf8().constData());
}

void Shape2D::DrawOutlineLines3D(std::span<const vec3> vertices, uint32_t offset, bool drawEnds, bool towardViewer,
                                 bool highlight) const
{
    for (const Line* line : m_Lines) {
        if (line != nullptr)
            line->Draw3D(vertices, offset, drawEnds, towardViewer, highlight);
    }
}

}  // namespace Tandrel
