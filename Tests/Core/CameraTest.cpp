/*
 * Checks the camera's projection arithmetic on plain numbers: a viewport and a half extent go in,
 * and world lengths or window positions come out. Each test sets up its own camera, so no state
 * passes between them.
 */
#include "Ingredient/Camera.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Near;

TEST(Camera, PixelsToWorldLengthScalesByTheOrthographicHalfWidth)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 800, 600);
    camera.SetOrthoWidth(200.0f);
    // 800 pixels span 400 world units.
    EXPECT_FLOAT_EQ(camera.PixelsToWorldLength(4), 2.0f);
    EXPECT_FLOAT_EQ(camera.PixelsToWorldLength(0), 0.0f);
    EXPECT_FLOAT_EQ(camera.GetHalfHeight(), 150.0f);
}

TEST(Camera, ViewportFollowsTheModeWithoutAGLContext)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 1000, 500);
    // Perspective: half height tan(20 degrees) x near 10, half width twice that.
    EXPECT_NEAR(camera.GetHalfHeight(), std::tan(20.0f * 3.1415927f / 180.0f) * 10.0f, 1e-5f);
    EXPECT_NEAR(camera.GetHalfWidth(), 2.0f * camera.GetHalfHeight(), 1e-5f);

    camera.SetOrthoHeight(100.0f);
    // The half height survives the new viewport and the half width follows its aspect ratio: 100 x
    // 300 / 100 = 300.
    camera.SetViewportRect(0, 0, 300, 100);
    EXPECT_FLOAT_EQ(camera.GetHalfWidth(), 300.0f);
}

TEST(Camera, WorldToWindowMapsThePatternPlaneIntoViewportPixels)
{
    Camera camera;
    camera.SetViewportRect(10, 20, 200, 100);
    camera.SetOrthoWidth(100.0f);  // half height 50
    vec2 window;
    camera.WorldToWindow(window, vec2(0.0f, 0.0f));
    // The world origin lands in the viewport's centre, offset included: 10 + 200 / 2 = 110 and 20
    // + 100 / 2 = 70.
    EXPECT_TRUE(Near(window, vec2(110.0f, 70.0f)));
    camera.WorldToWindow(window, vec2(100.0f, -50.0f));
    EXPECT_TRUE(Near(window, vec2(210.0f, 20.0f)));
    // The view matrix moves the world before the projection.
    camera.SetLocalMatrix(mat4::Translation(vec3(-50.0f, 0.0f, -100.0f)));
    camera.WorldToWindow(window, vec2(50.0f, 0.0f));
    EXPECT_TRUE(Near(window, vec2(110.0f, 70.0f)));
}
