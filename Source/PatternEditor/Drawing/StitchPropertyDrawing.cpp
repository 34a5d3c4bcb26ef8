// The GL state around a stitch drawn with its stitch texture in the pattern
// window.
#include <GL/glew.h>

#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/StitchProperty.h"

namespace Tandrel {

// Pushes state that EndTexturedDraw pops. Both test the same two conditions, so the draw argument
// and the front material must not change between the calls, or the attribute stack gets out of
// balance.
void StitchProperty::BeginTexturedDraw(bool draw)
{
    FaceMaterial* front = GetFaceMaterialOrNull(0);
    if (!draw || front == nullptr)
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT |
                 GL_LIGHTING_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Full white in all three terms keeps the light from tinting the stitch.
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    // Applied after the push, so changes to the saved groups end with the pop. The null shader
    // means no shader is passed for this draw.
    front->Apply(0, false, true, nullptr);
}

void StitchProperty::EndTexturedDraw(bool draw)
{
    if (!draw || GetFaceMaterialOrNull(0) == nullptr)
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPopAttrib();
}

}  // namespace Tandrel
