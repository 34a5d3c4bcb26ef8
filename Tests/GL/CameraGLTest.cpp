/*
 * Applies a camera's projection or viewport to a live GL context, reads the state back and checks
 * the numbers GL really holds. The plane distances are recovered from the matrix by inverting the
 * glOrtho or glFrustum formulas.
 */
#include <GL/glew.h>

#include "Ingredient/Camera.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Tandrel;

namespace {

class CameraGLTest : public Tandrel::Test::GLTestFixture {
protected:
    static std::array<float, 16> Projection()
    {
        std::array<float, 16> m{};
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        // Reading the matrix works in any mode; this leaves model-view current for what follows.
        glMatrixMode(GL_MODELVIEW);
        return m;
    }
};

// The near and far planes a GL projection matrix was built with.
std::array<float, 2> CameraGLNearFar(const std::array<float, 16>& m, bool orthographic)
{
    // With near -1 and far 100000, m[10] is -2/100001 and m[14] is -99999/100001, so the first
    // quotient gives -1 and the second 100000.
    if (orthographic)
        return {(m[14] + 1.0f) / m[10], (m[14] - 1.0f) / m[10]};
    return {m[14] / (m[10] - 1.0f), m[14] / (m[10] + 1.0f)};
}

}  // namespace

TEST_F(CameraGLTest, OrthographicViewsUseMinusOneAsTheirNearPlane)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 400, 200);
    camera.SetOrthoWidth(300.0f);
    camera.ApplyProjection(false, false, true);
    const std::array<float, 16> m = Projection();
    const std::array<float, 2> planes = CameraGLNearFar(m, true);
    // Since m[14] is close to -1, its rounding of about 6e-8 divided by an m[10] of about 2e-5 can
    // shift the result by some 0.003.
    EXPECT_NEAR(planes[0], -1.0f, 1e-2f);
    EXPECT_NEAR(planes[1], 100000.0f, 50.0f);
    // Element 0 is 2 / (right - left), so the width of 300 is half the visible span; the half
    // height is 300 * 200 / 400 = 150.
    EXPECT_NEAR(m[0], 1.0f / 300.0f, 1e-7f);
    EXPECT_NEAR(m[5], 1.0f / 150.0f, 1e-7f);
}

TEST_F(CameraGLTest, TheLeftEyeFrustumLeansTowardPlusX)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 800, 600);
    camera.ApplyProjection(false, false, true);
    const std::array<float, 16> mono = Projection();
    EXPECT_FLOAT_EQ(mono[8], 0.0f);
    const std::array<float, 2> planes = CameraGLNearFar(mono, false);
    EXPECT_NEAR(planes[0], 10.0f, 1e-3f);

    camera.ApplyProjection(true, true, true);
    const std::array<float, 16> left = Projection();
    camera.ApplyProjection(true, false, true);
    const std::array<float, 16> right = Projection();
    // glFrustum puts (r + l) / (r - l) in element 8: positive when the
    // frustum is shifted toward +x.
    EXPECT_GT(left[8], 0.0f);
    EXPECT_FLOAT_EQ(right[8], -left[8]);
    // The eyes differ by a sideways shift only, so the vertical scale matches the mono view.
    EXPECT_NEAR(left[5], mono[5], 1e-5f);
}

TEST_F(CameraGLTest, SetViewportReachesGL)
{
    Camera camera;
    camera.SetViewport(100, 0, 800, 600);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{100, 0, 800, 600}));
}
