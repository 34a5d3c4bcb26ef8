#include "Support/GLTestFixture.h"

#include "Ingredient/Library/Library.h"

#include <GL/glu.h>

namespace Tandrel {
namespace {

class LibraryReleaseGL : public Test::GLTestFixture {};

// With the window's context current, the release frees the GL names it owns
// and forgets them, so the second release at exit has nothing left to free.
TEST_F(LibraryReleaseGL, TheSphereListIsDeletedAndForgotten)
{
    Library library;
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    glNewList(list, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(glIsList(list));
    library.SetSphereDisplayList(list);
    library.SetQuadric(gluNewQuadric());

    library.ReleaseAll();
    EXPECT_FALSE(glIsList(list));
    EXPECT_EQ(library.GetSphereDisplayList(), 0u);
    EXPECT_EQ(library.GetQuadric(), nullptr);

    // A list made later under the same name survives the second release.
    const GLuint again = glGenLists(1);
    glNewList(again, GL_COMPILE);
    glEndList();
    library.ReleaseAll();
    EXPECT_TRUE(glIsList(again));
    glDeleteLists(again, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace Tandrel
