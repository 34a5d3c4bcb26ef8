/*
 * Checks that the OpenGL 1.3 query answers true while the fixture's context is current.
 */
#include "Support/GLTestFixture.h"

#include "Common/Utility.h"

namespace Tandrel {
namespace {

class UtilityGLTest : public Test::GLTestFixture {};

TEST_F(UtilityGLTest, CurrentContextOffersOpenGL13)
{
    EXPECT_TRUE(IsOpenGL13Supported());
}

}  // namespace
}  // namespace Tandrel
