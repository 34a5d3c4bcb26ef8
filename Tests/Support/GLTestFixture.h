#pragma once

#include <GL/glew.h>

#include <gtest/gtest.h>

namespace Tandrel::Test {

// Makes one compatibility-profile GL context current for the whole test
// program (immediate mode, GLU and GLSL all work in it) and initialises GLEW.
// Tests that need GL derive their fixture from this one.
class GLTestFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // True when a context exists; SetUp skips the test otherwise.
    static bool HasContext();
};

}  // namespace Tandrel::Test
