#include "Support/GLTestFixture.h"

#include <GL/glu.h>
#include <cstring>

namespace {

class GLContext : public Tandrel::Test::GLTestFixture {};

// The fixed-function pipeline and GLSL must both be available: the renderer
// draws in immediate mode and shades with GLSL programs.
TEST_F(GLContext, CompatibilityProfileRunsImmediateModeAndShaders)
{
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_TRUE(GLEW_VERSION_1_3);
    EXPECT_TRUE(GLEW_VERSION_2_0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    EXPECT_NE(shader, 0u);
    glDeleteShader(shader);
}

}  // namespace
