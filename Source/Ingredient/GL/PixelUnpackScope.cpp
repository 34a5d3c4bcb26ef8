#include "Ingredient/GL/PixelUnpackScope.h"

namespace Tandrel {

PixelUnpackScope::PixelUnpackScope(GLint alignment)
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The buffer binding is not part of the pixel-store attributes. Before
    // GLEW is set up, none of our code can have bound a buffer, and the
    // binding can be neither read nor changed.
    if (glBindBuffer != nullptr) {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &m_UnpackBuffer);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

PixelUnpackScope::~PixelUnpackScope()
{
    glPopClientAttrib();
    if (m_UnpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(m_UnpackBuffer));
}

}  // namespace Tandrel
