#include "Support/GLTestFixture.h"

#include "Common/DrawingHelpers.h"
#include "Ingredient/Library/Library.h"

#include <GL/glu.h>

namespace Tandrel {
namespace {

class LibraryReleaseGL : public Test::GLTestFixture {};

// With the window's context current, the release frees the GL names it owns
// and forgets them, so the second release at exit has nothing left to free;
// the shared shape drawing, which drew with them, lets them go too.
TEST_F(LibraryReleaseGL, TheSphereListIsDeletedAndForgotten)
{
    GLUquadric* const sharedBefore = GetSharedQuadric();
    const GLuint sharedListBefore = GetUnitSphereList();
    Library library;
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    glNewList(list, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(glIsList(list));
    library.SetSphereDisplayList(list);
    GLUquadric* const quadric = gluNewQuadric();
    library.SetQuadric(quadric);
    EXPECT_EQ(GetSharedQuadric(), quadric);
    EXPECT_EQ(GetUnitSphereList(), list);

    library.ReleaseAll();
    EXPECT_FALSE(glIsList(list));
    EXPECT_EQ(library.GetSphereDisplayList(), 0u);
    EXPECT_EQ(library.GetQuadric(), nullptr);
    EXPECT_EQ(GetSharedQuadric(), nullptr);
    EXPECT_EQ(GetUnitSphereList(), 0u);

    // A list made later under the same name survives the second release.
    const GLuint again = glGenLists(1);
    glNewList(again, GL_COMPILE);
    glEndList();
    library.ReleaseAll();
    EXPECT_TRUE(glIsList(again));
    glDeleteLists(again, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    SetSharedQuadric(sharedBefore);
    SetUnitSphereList(sharedListBefore);
}

// A second document's release leaves the shared drawing with the resources
// another one handed over later.
TEST_F(LibraryReleaseGL, AReleaseTakesBackOnlyItsOwnSharedResources)
{
    GLUquadric* const sharedBefore = GetSharedQuadric();
    Library first;
    Library second;
    first.SetQuadric(gluNewQuadric());
    GLUquadric* const later = gluNewQuadric();
    second.SetQuadric(later);
    first.ReleaseAll();
    EXPECT_EQ(GetSharedQuadric(), later);
    second.ReleaseAll();
    EXPECT_EQ(GetSharedQuadric(), nullptr);
    SetSharedQuadric(sharedBefore);
}

}  // namespace
}  // namespace Tandrel
