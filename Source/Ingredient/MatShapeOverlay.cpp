#include "Common/DrawingHelpers.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"

#include <GL/glew.h>

namespace Tandrel {

void MatShape::DrawSimulation(int, const mat4&, int)
{
    if (!IsVisible() || m_shape == nullptr)
        return;
    const bool worldSpace = PushWorldSpaceMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT);
    glDisable(GL_LIGHTING);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(-2.5f, -10.0f);
    glLineWidth(2.0f);
    glPointSize(4.0f);
    for (const auto& mesh : m_meshes)
        mesh->DrawSimulation();
    glPopAttrib();
    if (worldSpace)
        glPopMatrix();
}

void MatMesh::DrawSimulation()
{
    if (!m_visible || m_pickedTriangle < 0 || !IsSelected())
        return;
    const Library& library = Library::Instance();
    // The texture tool keeps its own handles on the cloth.
    if (library.GetToolKind3D() == kInteractionEditTexture || library.IsInteractionMode13To16())
        return;
    // A mesh without geometry has nothing the pick could have hit.
    if (m_mesh == nullptr || m_mesh->GetOwner().GetPositions().empty() || m_mesh->GetIndexCount() == 0)
        return;
    // The cloth may have moved since the pick: the ball stays on the picked
    // spot of the cloth, not where the click met it.
    const vec3 at = CurrentPickedPoint();
    glPushMatrix();
    glTranslatef(at.x, at.y, at.z);
    glColor3f(0.0f, 0.0f, 0.8f);
    DrawSphere(5.0f, 10, 10, true);
    glPopMatrix();
}

}  // namespace Tandrel
