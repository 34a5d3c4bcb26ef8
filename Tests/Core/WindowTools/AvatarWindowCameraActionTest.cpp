/*
 * Drives the camera tool through the window's press, move and release dispatchers and checks where
 * the camera ends up. The fixture sets known bindings in the shared Library, and the held buttons
 * select orbit or zoom. Orbit is worked out from the view at the press, while zoom adds up from
 * move to move.
 */
#include "WindowTools/AvatarWindowCameraAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tandrel {
namespace {

constexpr int32_t kCameraToolRightButton = 2;
constexpr int32_t kCameraToolLeftAndRight = 3;

// Orbit on the right button, zoom on left and right, pan only with Alt on
// the middle button; the Library's bindings and mouse state come back
// after each test.
class CameraToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        // Settings, buttons and keys are copied before anything is changed, because TearDown
        // writes these copies back.
        m_savedSettings = *library.GetViewControlSettings();
        m_savedButtons = library.GetCurrentMouseButtons();
        m_savedKeys = library.GetCurrentModifierKeys();
        ViewControlSettings& s = *library.GetViewControlSettings();
        s.SetRotationKey1(0);
        s.SetRotationKey2(0);
        // Bindings are numbered differently from the held-button values: the right button is 1
        // here but 2 in SetCurrentMouseButtons.
        s.SetRotationMouse(1);
        s.SetZoomKey1(0);
        s.SetZoomKey2(0);
        s.SetZoomMouse(3);
        s.SetPanningKey1(2);
        s.SetPanningKey2(0);
        s.SetPanningMouse(2);
        s.SetPanningSubMouse(2);
        s.SetAxisMovementKey(3);
        s.SetZoomIncrement(1.0f);
        s.SetZoomDirection(0);
        library.SetCurrentModifierKeys(0);
        m_camera.SetViewportRect(0, 0, 400, 300);
        // The eye is 1000 units from the target along z, which EyeAzimuth() reports as 90 degrees.
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
        m_camera.SetTarget(vec3(0.0f, 0.0f, 0.0f));
    }

    void TearDown() override
    {
        Library& library = Library::Instance();
        *library.GetViewControlSettings() = m_savedSettings;
        library.SetCurrentMouseButtons(m_savedButtons);
        library.SetCurrentModifierKeys(m_savedKeys);
    }

    // The buttons go into the Library because the dispatcher is not passed them. They stay set
    // during the moves and the release, until the next Press or TearDown.
    void Press(const vec2& p, int32_t buttons, bool shift = false)
    {
        Library::Instance().SetCurrentMouseButtons(buttons);
        int32_t cursor = 0;
        AvatarWindowAction::DispatchMousePress(m_tool, p, p, false, shift, false, cursor);
    }
    void Move(const vec2& p, bool shift = false)
    {
        int32_t cursor = 0;
        AvatarWindowAction::DispatchMouseMove(m_tool, p, shift, false, cursor);
    }
    // Tells a drag from a click: true after the release means the tool used the gesture itself.
    bool ReleaseHandled(const vec2& p)
    {
        int32_t cursor = 0;
        AvatarWindowAction::DispatchMouseRelease(m_tool, p, p, cursor);
        return m_tool.IsHandled();
    }
    // Degrees of the eye about the y axis through the target.
    float EyeAzimuth() const
    {
        // Measures about the origin, so it is right only while the target stays there.
        const vec3 eye = m_camera.GetPosition();
        return std::atan2(eye.z, eye.x) * 180.0f / 3.14159265f;
    }

    ViewControlSettings m_savedSettings;
    int32_t m_savedButtons = 0;
    int32_t m_savedKeys = 0;
    Camera m_camera;
    // Keeps a pointer to m_camera, so it must be declared after it: the camera is then built first
    // and destroyed last.
    AvatarWindowCameraAction m_tool{&m_camera};
};

TEST_F(CameraToolTest, OrbitBackToThePressRestoresThePressViewExactly)
{
    const mat4 before = m_camera.GetLocalMatrix();
    Press(vec2(100.0f, 100.0f), kCameraToolRightButton);
    Move(vec2(170.0f, 40.0f));
    // Makes sure the first move really turned the camera; otherwise the comparison below would
    // pass with a tool that does nothing.
    EXPECT_NE(m_camera.GetLocalMatrix()[12], before[12]);
    Move(vec2(100.0f, 100.0f));
    // Compared exactly, without a tolerance. Adding up turns from move to move would leave
    // rounding errors, so the view has to be rebuilt from the one at the press.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_camera.GetLocalMatrix()[i], before[i]) << i;
}

TEST_F(CameraToolTest, OrbitTurnsMinusSevenThousandthsOfARadianPerPixel)
{
    Camera expected;
    expected.SetViewportRect(0, 0, 400, 300);
    expected.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
    expected.RotateAround(10.0f * -0.007f, vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    // The pitch axis is the camera's own x axis taken after the yaw, so the two turns cannot be
    // swapped. The drag of (10, 4) pixels gives -0.07 and then -0.028 radians.
    const vec3 axis = expected.CameraToWorldDirection(vec3(1.0f, 0.0f, 0.0f)).Normalized();
    expected.RotateAround(4.0f * -0.007f, vec3(0.0f, 0.0f, 0.0f), axis);

    Press(vec2(100.0f, 100.0f), kCameraToolRightButton);
    Move(vec2(110.0f, 104.0f));
    const vec3 eye = m_camera.GetPosition();
    const vec3 want = expected.GetPosition();
    EXPECT_NEAR(eye.x, want.x, 1e-2f);
    EXPECT_NEAR(eye.y, want.y, 1e-2f);
    EXPECT_NEAR(eye.z, want.z, 1e-2f);
}

TEST_F(CameraToolTest, ShiftLocksTheFirstDominantDirectionAndSnapsToFortyFiveDegrees)
{
    // The eye starts at 90 degrees of azimuth. A 10-pixel step would turn
    // it by 4 degrees: within 5 of 90, so it stays there.
    Press(vec2(100.0f, 100.0f), kCameraToolRightButton, true);
    // 10 pixels across against 3 down makes the horizontal direction dominant, which sets the lock
    // to yaw.
    Move(vec2(110.0f, 103.0f), true);
    EXPECT_NEAR(EyeAzimuth(), 90.0f, 1e-3f);
    EXPECT_NEAR(m_camera.GetPosition().y, 0.0f, 1e-3f);
    // Locked to yaw: the vertical motion does not pitch, and 8 degrees are
    // too far from 90 to snap.
    Move(vec2(120.0f, 180.0f), true);
    EXPECT_NEAR(m_camera.GetPosition().y, 0.0f, 1e-3f);
    // 20 pixels from the press are 0.14 radians, about 8.02 degrees. Counted from the previous
    // move it would be 4 degrees again and snap back to 90.
    EXPECT_NEAR(EyeAzimuth(), 90.0f + 20.0f * 0.007f * 180.0f / 3.14159265f, 1e-2f);
}

TEST_F(CameraToolTest, ZoomDolliesMinusTenPerPixelDownward)
{
    Press(vec2(100.0f, 100.0f), kCameraToolLeftAndRight);
    Move(vec2(100.0f, 103.0f));
    // 3 pixels down at 10 units each move the eye from 1000 to 1030.
    EXPECT_NEAR(m_camera.GetPosition().z, 1030.0f, 1e-3f);
    Library::Instance().GetViewControlSettings()->SetZoomDirection(1);
    Library::Instance().GetViewControlSettings()->SetZoomIncrement(2.0f);
    Move(vec2(100.0f, 104.0f));
    // Only the last pixel counts: 1 x 10 x the increment of 2 is 20, now in the opposite
    // direction, so 1030 becomes 1010. Measured from the press, 4 pixels would give a different
    // distance.
    EXPECT_NEAR(m_camera.GetPosition().z, 1010.0f, 1e-3f);
}

TEST_F(CameraToolTest, ADragEndingWithinATenthOfAPixelIsAClick)
{
    Press(vec2(100.0f, 100.0f), kCameraToolRightButton);
    Move(vec2(100.05f, 100.0f));
    // 0.05 pixels is under the limit, so the release is left unhandled although a move took place.
    EXPECT_FALSE(ReleaseHandled(vec2(100.05f, 100.0f)));
    // A new press starts the measurement again, so the earlier click has no effect on this drag of
    // 0.5 pixels.
    Press(vec2(100.0f, 100.0f), kCameraToolRightButton);
    Move(vec2(100.5f, 100.0f));
    EXPECT_TRUE(ReleaseHandled(vec2(100.5f, 100.0f)));
}

}  // namespace
}  // namespace Tandrel
