#include "Ingredient/Camera.h"

#include "Core/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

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
    EXPECT_TRUE(Near(window, vec2(110.0f, 70.0f)));
    camera.WorldToWindow(window, vec2(100.0f, -50.0f));
    EXPECT_TRUE(Near(window, vec2(210.0f, 20.0f)));
    // The view matrix moves the world before the projection.
    camera.SetLocalMatrix(mat4::Translation(vec3(-50.0f, 0.0f, -100.0f)));
    camera.WorldToWindow(window, vec2(50.0f, 0.0f));
    EXPECT_TRUE(Near(window, vec2(110.0f, 70.0f)));
}

namespace {

// A perspective camera at the eye looking along -z with its target set.
void CameraTestLookDownZ(Camera& camera, const vec3& eye, const vec3& target)
{
    camera.SetViewportRect(0, 0, 800, 600);
    camera.SetPosition(eye);
    camera.SetTarget(target);
}

}  // namespace

TEST(Camera, ZoomAndPanStepByTheTargetDepth)
{
    struct Case {
        const char* name;
        vec3 target;
        float amount;
        float expectedMove;
    };
    const Case cases[] = {
        {"the minimum step toward a target 1500 away", {0.0f, 0.0f, 0.0f}, 1.0f, 10.0f},
        {"a proportional step toward a target 1500 away", {0.0f, 0.0f, 0.0f}, 20.0f, 20.0f},
        {"the minimum step backward", {0.0f, 0.0f, 0.0f}, -1.0f, -10.0f},
        {"exactly the amount with the target behind the near plane", {0.0f, 0.0f, 1600.0f}, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        Camera camera;
        CameraTestLookDownZ(camera, vec3(0.0f, 0.0f, 1500.0f), c.target);
        camera.Zoom(c.amount);
        EXPECT_TRUE(Near(camera.GetPosition(), vec3(0.0f, 0.0f, 1500.0f - c.expectedMove), 1e-3f)) << c.name;
    }

    // Behind the near plane a pan moves 4000 x dx / width whatever the depth.
    Camera behind;
    CameraTestLookDownZ(behind, vec3(0.0f, 0.0f, 1500.0f), vec3(0.0f, 0.0f, 1600.0f));
    behind.Pan(800, 600, vec2(10.0f, -30.0f));
    EXPECT_TRUE(Near(behind.GetPosition(), vec3(-50.0f, -200.0f, 1500.0f), 1e-3f));

    // In front, a point at the target's depth follows the cursor: the view
    // shifts by one pixel's worth of the target plane per pixel.
    Camera front;
    CameraTestLookDownZ(front, vec3(0.0f, 0.0f, 1500.0f), vec3(0.0f, 0.0f, 0.0f));
    const vec2 before = front.WorldToWindow(vec3(0.0f, 0.0f, 0.0f));
    front.Pan(800, 600, vec2(40.0f, 0.0f));
    const vec2 after = front.WorldToWindow(vec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(after.x - before.x, 40.0f, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST(Camera, OrthographicZoomStepsAndLimits)
{
    struct Case {
        float halfWidth;
        int16_t step;
        float expected;
    };
    const Case cases[] = {
        {300.0f, -120, 228.0f},    // in: 300 / 500 x -120 = -72
        {300.0f, 120, 420.0f},     // out of a narrow view: the fixed step
        {4990.0f, 120, 5000.0f},   // out of a wide view: capped
        {11.0f, -120, 10.0f},      // never below 10
        {1000.0f, 100, 1200.0f},   // out of a wide view: proportional
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.SetViewportRect(0, 0, 400, 200);
        camera.SetOrthoWidth(c.halfWidth);
        camera.OrthoZoom(c.step);
        EXPECT_FLOAT_EQ(camera.GetHalfWidth(), c.expected) << c.halfWidth << " " << c.step;
        EXPECT_FLOAT_EQ(camera.GetHalfHeight(), c.expected / 2.0f) << c.halfWidth << " " << c.step;
    }
}

TEST(Camera, ZoomOrthoAtKeepsThePointUnderTheCursor)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 400, 200);
    camera.SetOrthoWidth(300.0f);
    camera.SetPosition(vec3(25.0f, -40.0f, 100.0f));
    const vec2 cursor(310.0f, 40.0f);
    const vec2 n = camera.WindowToNormalized(cursor.x, cursor.y);
    const vec2 before = camera.NormalizedToWorld2D(n);
    camera.ZoomOrthoAt(-120, cursor);
    EXPECT_FLOAT_EQ(camera.GetHalfWidth(), 228.0f);
    EXPECT_TRUE(Near(camera.NormalizedToWorld2D(n), before, 1e-3f));
    EXPECT_FLOAT_EQ(camera.GetPosition().z, 100.0f);
}

TEST(Camera, TransitionLandsOnItsLastFrame)
{
    Camera camera;
    const vec3 eye(500.0f, 200.0f, 800.0f);
    const vec3 centre(0.0f, 100.0f, 0.0f);
    camera.StartTransition(30, eye, centre, vec3(0.0f, 1.0f, 0.0f));
    for (int frame = 1; frame < 30; ++frame) {
        camera.ApplyViewMatrix(false, false, true);
        ASSERT_TRUE(camera.IsTransitionRunning()) << frame;
    }
    camera.ApplyViewMatrix(false, false, true);
    EXPECT_FALSE(camera.IsTransitionRunning());
    EXPECT_TRUE(Near(camera.GetPosition(), eye, 1e-2f));
    EXPECT_TRUE(Near(camera.GetViewDirection(), (centre - eye).Normalized(), 1e-4f));
}

TEST(Camera, PresetViewsPlaceTheEyeAroundTheTarget)
{
    // No avatar and no cloth: the target is the origin.
    struct Case {
        const char* name;
        void (Camera::*view)(float);
        vec3 eye;
        vec3 direction;
    };
    const Case cases[] = {
        {"front", &Camera::SetFrontView, {0.0f, 0.0f, 3000.0f}, {0.0f, 0.0f, -1.0f}},
        {"back", &Camera::SetBackView, {0.0f, 0.0f, -3000.0f}, {0.0f, 0.0f, 1.0f}},
        {"left", &Camera::SetLeftView, {3000.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"right", &Camera::SetRightView, {-3000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Camera camera;
        (camera.*c.view)(3000.0f);
        EXPECT_TRUE(Near(camera.GetPosition(), c.eye, 0.05f)) << c.name;
        EXPECT_TRUE(Near(camera.GetViewDirection(), c.direction, 1e-4f)) << c.name;
    }

    // The preferences' height lifts the eye and the target; the tilt orbits
    // the eye about the lifted target (a negative quarter turn over it).
    Camera tilted(vec3(0.0f, 100.0f, 0.0f), vec3(-90.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Near(tilted.GetPosition(), vec3(0.0f, 3100.0f, 0.0f), 0.05f));
    EXPECT_TRUE(Near(tilted.GetViewDirection(), vec3(0.0f, -1.0f, 0.0f), 1e-4f));
}

TEST(Camera, StereoEyesSitApartAndConverge)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 800, 600);
    camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
    const vec2 left = camera.GetStereoFrustumX(true);
    const vec2 right = camera.GetStereoFrustumX(false);
    // The left eye's frustum is shifted toward +x, the right eye's toward -x.
    EXPECT_GT(left.x + left.y, 0.0f);
    EXPECT_FLOAT_EQ(left.x + left.y, -(right.x + right.y));
    EXPECT_TRUE(Near(camera.GetEyePose(true).GetTranslation(), vec3(-15.0f, 0.0f, 1000.0f)));
    EXPECT_TRUE(Near(camera.GetEyePose(false).GetTranslation(), vec3(15.0f, 0.0f, 1000.0f)));
}

TEST(Camera, DefaultsAndDegenerateViewportsStayFinite)
{
    Camera camera;
    EXPECT_TRUE(Near(camera.GetOffsetSettings(), vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(camera.GetAngleSettings(), vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(camera.GetName(), QStringLiteral("Camera"));
    camera.SetViewportRect(0, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(camera.GetHalfWidth()));
    EXPECT_TRUE(std::isfinite(camera.GetHalfHeight()));
    camera.SetOrthoWidth(50.0f);
    camera.SetViewportRect(0, 0, 300, 0);
    EXPECT_TRUE(std::isfinite(camera.GetHalfHeight()));

    // A point behind the near plane does not project.
    vec3 behind(0.0f, 0.0f, 5.0f);
    camera.SetMode(Camera::kPerspective);
    EXPECT_FALSE(camera.ProjectToNearPlane(behind));
}
