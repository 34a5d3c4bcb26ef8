/*
 * Sets only the blend factors; GL_BLEND itself must be enabled separately.
 */
#include "Ingredient/GL/TranslucentBlend.h"

namespace Tandrel {

void BlendTranslucent(GLenum source, GLenum destination)
{
    glBlendFuncSeparate(source, destination, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace Tandrel
