#include "Core/MathExpect.h"

#include <cmath>

namespace {

using namespace Tandrel;
using Tandrel::Test::Near;
using Tandrel::Test::SameRotation;

constexpr float kQuatPi = 3.14159265f;

quat AxisAngle(const vec3& axis, float angle)
{
    quat q;
    q.FromAxisAngle(axis, angle);
    return q;
}

TEST(Quat, FromMatrix3TakesTheLargestDiagonalBranch)
{
    // 180 degrees about y: trace -1, M(1,1) is the largest diagonal element.
    const mat3 halfTurnY = mat3::FromAxisAngle(kQuatPi, vec3(0, 1, 0));
    quat q(9, 9, 9, 9);
    q.FromMatrix3(halfTurnY);
    EXPECT_TRUE(Near(q, quat(0, 1, 0, 0), 1e-6f));

    q.FromMatrix3(mat3());
    EXPECT_EQ(q, quat(0, 0, 0, 1));

    q.FromMatrix3(mat3::FromAxisAngle(kQuatPi, vec3(1, 0, 0)));
    EXPECT_TRUE(Near(q, quat(1, 0, 0, 0), 1e-6f));
    q.FromMatrix3(mat3::FromAxisAngle(kQuatPi, vec3(0, 0, 1)));
    EXPECT_TRUE(Near(q, quat(0, 0, 1, 0), 1e-6f));
}

struct AxisAngleCase {
    vec3 axis;
    float angle;
};

// Axis-angle -> quaternion -> matrix -> quaternion, through both branches of
// FromMatrix3 and every choice of the largest diagonal element.
TEST(Quat, AxisAngleMatrixRoundTrips)
{
    const AxisAngleCase cases[] = {
        {{0, 0, 1}, 0.3f},
        {{1, 2, 3}, 1.0f},
        {{-1, 0.5f, 0.2f}, 2.0f},
        {{1, 0.1f, 0.1f}, 3.0f},
        {{0.1f, 1, 0.1f}, 3.0f},
        {{0.1f, 0.1f, 1}, 3.0f},
        {{1, 1, 1}, kQuatPi},
        {{0, 1, 0}, -2.5f},
        {{3, -4, 0}, 1e-3f},
    };
    for (const AxisAngleCase& c : cases) {
        const quat q = AxisAngle(c.axis, c.angle);
        EXPECT_NEAR(Dot(q, q), 1.0f, 1e-6f);
        const mat3 r = q.ToMatrix3();
        // The matrix agrees with the direct axis-angle matrix.
        EXPECT_TRUE(Near(r, mat3::FromAxisAngle(c.angle, c.axis.Normalized()), 2e-6f)) << c.angle;
        quat back(9, 9, 9, 9);
        back.FromMatrix3(r);
        EXPECT_TRUE(SameRotation(back, q, 2e-6f)) << c.angle;
    }
}

TEST(Quat, FromAxisAngleScalesANonUnitAxisAndIgnoresAZeroOne)
{
    const vec3 axis(0, 0, 4);
    const quat q = AxisAngle(axis, kQuatPi / 2);
    EXPECT_TRUE(Near(q, quat(0, 0, std::sin(kQuatPi / 4), std::cos(kQuatPi / 4))));
    EXPECT_EQ(axis, vec3(0, 0, 4));

    quat unchanged(0.1f, 0.2f, 0.3f, 0.4f);
    unchanged.FromAxisAngle(vec3(0, 0, 0), 1.0f);
    EXPECT_EQ(unchanged, quat(0.1f, 0.2f, 0.3f, 0.4f));

    // A tiny but non-zero axis still defines a direction.
    EXPECT_TRUE(SameRotation(AxisAngle(vec3(1e-20f, 0, 0), 1.0f), AxisAngle(vec3(1, 0, 0), 1.0f)));
}

TEST(Quat, SlerpEndpointsAndMidpoint)
{
    const quat identity;
    const quat quarter = AxisAngle(vec3(0, 0, 1), kQuatPi / 2);
    EXPECT_TRUE(Near(quat::Slerp(0.0f, identity, quarter), identity));
    EXPECT_TRUE(Near(quat::Slerp(1.0f, identity, quarter), quarter));
    EXPECT_TRUE(Near(quat::Slerp(0.5f, identity, quarter), AxisAngle(vec3(0, 0, 1), kQuatPi / 4)));
}

TEST(Quat, SlerpOfCloseQuaternionsReturnsTheFirst)
{
    const quat q = AxisAngle(vec3(1, 2, 3), 0.7f);
    for (float t : {0.0f, 0.25f, 1.0f, 2.0f})
        EXPECT_EQ(quat::Slerp(t, q, q), q) << t;
}

// No sign flip inside: with q1 negated the blend goes the long way round.
TEST(Quat, SlerpFollowsTheArcAsGiven)
{
    const quat identity;
    const quat quarter = AxisAngle(vec3(0, 0, 1), kQuatPi / 2);
    const quat longWay = quat::Slerp(0.5f, identity, -quarter);
    const vec3 turned = longWay.ToMatrix3() * vec3(1, 0, 0);
    // Half of the 270-degree path the other way: -135 degrees.
    EXPECT_TRUE(Near(turned, vec3(-std::sqrt(0.5f), -std::sqrt(0.5f), 0), 1e-5f));
}

}  // namespace
