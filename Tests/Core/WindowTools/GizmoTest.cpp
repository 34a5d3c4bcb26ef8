/*
 * Drives a gizmo with window points and checks the factor, axis and angle that reach a recording
 * element, then checks two tables of cursors. The fixture ties one camera, one gizmo and one
 * target together; the gizmo knows the target by its id, and a handle is picked before any drag.
 * Both drag calls take the new point first and the previous point second.
 */
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "WindowTools/Gizmo.h"
#include "WindowTools/TextureEdit3D.h"
#include "Ingredient/Camera.h"
#include "Math/mat3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Tandrel {
namespace {

// A selected element that records the last scale and turn it was given.
class GizmoTestTarget : public Element {
public:
    GizmoTestTarget() { Select(); }
    void Scale(float factor, const mat3&, int mode) override
    {
        lastFactor = factor;
        lastAxis = mode;
    }
    void Rotate(const vec3& axis, float angle, const vec3&) override
    {
        lastRotationAxis = axis;
        lastAngle = angle;
    }

    float lastFactor = 0.0f;
    // No test expects axis -1, so a drag that never reaches Scale cannot pass by chance.
    int lastAxis = -1;
    vec3 lastRotationAxis;
    float lastAngle = 0.0f;
};

class GizmoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_camera.SetViewportRect(0, 0, 400, 300);
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
        m_gizmo.SetCamera(&m_camera);
        m_gizmo.SetTarget(m_target.GetId());
    }

    Camera m_camera;
    Gizmo m_gizmo;
    GizmoTestTarget m_target;
};

TEST_F(GizmoTest, TenPixelStepsScaleByOnePercent)
{
    m_gizmo.PickHandle(Gizmo::kScaleX, 0, 0);
    m_gizmo.DragScale(vec2(110.0f, 100.0f), vec2(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(m_target.lastFactor, 1.01f);
    EXPECT_EQ(m_target.lastAxis, 0);
    // Upwards is a negative window step, which grows the uniform scale.
    m_gizmo.PickHandle(Gizmo::kScaleUniform, 0, 0);
    m_gizmo.DragScale(vec2(100.0f, 90.0f), vec2(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(m_target.lastFactor, 1.01f);
    // The factor is 1.01 after both drags, so the change of axis from 0 to 3 is what shows that
    // the second one arrived.
    EXPECT_EQ(m_target.lastAxis, 3);
}

TEST_F(GizmoTest, ScreenModeZRingQuarterTurnAboutTheCentre)
{
    // The pivot projects onto the viewport's centre (200, 150).
    m_gizmo.SetMode(Gizmo::kScreen);
    m_gizmo.PickHandle(Gizmo::kRingZ, 0, 0);
    // Seen from the centre, the previous point lies 100 pixels to the right and the new one 100
    // pixels above: a quarter turn counterclockwise, which counts as positive. Swapping the two
    // points below gives the same angle with a minus sign.
    m_gizmo.DragRotate(vec2(200.0f, 50.0f), vec2(300.0f, 150.0f), vec3(0.0f, 0.0f, 0.0f), false);
    EXPECT_NEAR(m_target.lastAngle, std::numbers::pi_v<float> / 2.0f, 1e-4f);
    m_gizmo.DragRotate(vec2(300.0f, 150.0f), vec2(200.0f, 50.0f), vec3(0.0f, 0.0f, 0.0f), false);
    EXPECT_NEAR(m_target.lastAngle, -std::numbers::pi_v<float> / 2.0f, 1e-4f);
}

TEST_F(GizmoTest, WorldRingSeenEdgeOnUsesTheEdgeOnRule)
{
    m_gizmo.SetMode(Gizmo::kWorld);
    // Looking down -z: the x ring's axis lies in the view plane.
    m_gizmo.PickHandle(Gizmo::kRingX, 200, 150);
    // The x axis is at right angles to the view direction, so this ring shows as a line; the z
    // ring below faces the camera and is turned in the ordinary way.
    EXPECT_TRUE(m_gizmo.IsEdgeOnRing());
    m_gizmo.PickHandle(Gizmo::kRingZ, 200, 150);
    EXPECT_FALSE(m_gizmo.IsEdgeOnRing());
    // Screen mode never uses it.
    m_gizmo.SetMode(Gizmo::kScreen);
    m_gizmo.PickHandle(Gizmo::kRingX, 200, 150);
    EXPECT_FALSE(m_gizmo.IsEdgeOnRing());
}

TEST(GizmoCursor, HandleCursorTable)
{
    struct Row {
        int32_t handle;
        int32_t cursor;
    };
    const Row rows[] = {{Gizmo::kHandleNone, 0}, {Gizmo::kRingX, 3},   {Gizmo::kRingFree, 3},
                        {Gizmo::kAxisX, 8},      {Gizmo::kAxisY, 6},   {Gizmo::kAxisZ, 6},
                        {Gizmo::kPlaneXY, 9},    {Gizmo::kPlaneXZ, 9}, {Gizmo::kScaleX, 8},
                        {Gizmo::kScaleY, 6},     {Gizmo::kScaleZ, 6},  {Gizmo::kScaleUniform, 5}};
    for (const Row& row : rows)
        EXPECT_EQ(AvatarWindowGizmoAction::CursorForHandle(row.handle), row.cursor) << row.handle;
}

TEST(TextureEdit3DCursor, ScalePointCursorsTurnWithTheHandle)
{
    TextureEdit3D handle;
    struct Row {
        float angle;
        int32_t point;
        int32_t cursor;
    };
    // The handle's angle adds to the point's own direction, and the sum goes to the nearest eighth
    // of a turn. The left point at 340 degrees lies at 180 + 340 - 360 = 160, nearer to 180 than
    // to 135, so it gets the level cursor 8.
    const Row rows[] = {
        {0.0f, TextureEdit3D::kRightPoint, 8},    {45.0f, TextureEdit3D::kRightPoint, 5},
        {0.0f, TextureEdit3D::kTopPoint, 6},      {0.0f, TextureEdit3D::kTopRightPoint, 5},
        {0.0f, TextureEdit3D::kBottomRightPoint, 7}, {90.0f, TextureEdit3D::kTopPoint, 8},
        {-45.0f, TextureEdit3D::kRightPoint, 7},  {340.0f, TextureEdit3D::kLeftPoint, 8},
    };
    for (const Row& row : rows) {
        handle.SetAngle(row.angle);
        EXPECT_EQ(handle.CursorForHandle(row.point), row.cursor) << row.angle << " " << row.point;
    }
}

}  // namespace
}  // namespace Tandrel
