/*
 * Checks the strength, gusts and orientation of WindController against numbers worked out by hand.
 * A test sets the public wind fields, calls Step, BuildFrame or a move, and reads back the current
 * strength, the direction or the frame. Turbulence is switched off or fed from a fixed random
 * source, so the strengths can be foretold.
 */
#include "Ingredient/WindController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Tandrel;

namespace {

// The matrix is stored column by column, four floats each: column 2 is read from elements 8, 9 and
// 10, and the fourth element is left out.
vec3 WindColumn(const mat4& m, int column)
{
    return {m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]};
}

void WindExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void WindExpectOrthonormal(const mat4& frame)
{
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(WindColumn(frame, a).Length(), 1.0f, 1e-5f) << a;
        // Starting at a + 1 visits the pairs 0-1, 0-2 and 1-2 once each.
        for (int b = a + 1; b < 3; ++b)
            EXPECT_NEAR(Dot(WindColumn(frame, a), WindColumn(frame, b)), 0.0f, 1e-5f) << a << b;
    }
}

TEST(WindController, StartsHiddenAsTheSceneWindSource)
{
    WindController wind;
    EXPECT_EQ(wind.GetType(), kElementTypeWindController);
    EXPECT_EQ(wind.GetName(), QStringLiteral("Wind Controller"));
    EXPECT_FALSE(wind.IsVisible());
    EXPECT_EQ(wind.GetTime(), 0.0f);
    EXPECT_EQ(wind.GetFrame().GetTranslation(), wind.m_Position);
    // Column 2 of the frame is the wind's direction.
    WindExpectNear(WindColumn(wind.GetFrame(), 2), wind.m_Direction);
    WindExpectOrthonormal(wind.GetFrame());
}

TEST(WindController, TurbulenceSpreadsTheStrengthOverTheRandomRange)
{
    struct Case {
        int random;
        float turbulence;
        float expected;
    };
    // At strength 1000 and turbulence 30, each random step away from 50 is worth 24: 0 gives 1000
    // - 1200 = -200, and 99 gives 1000 + 1176 = 2176. A random value of -1 must give the same as
    // 99, not -224.
    const Case cases[] = {{0, 30.0f, -200.0f}, {99, 30.0f, 2176.0f}, {50, 30.0f, 1000.0f},
                          {0, 0.0f, 1000.0f},  {99, 0.0f, 1000.0f},  {-1, 30.0f, 2176.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.random);
        WindController wind;
        wind.m_Strength = 1000.0f;
        wind.m_Turbulence = c.turbulence;
        wind.m_Direction = vec3(0, 0, 1);
        // The lambda holds a reference to c, which outlives this wind: both belong to the same
        // pass of the loop.
        wind.SetRandomSource([&c] { return c.random; });
        EXPECT_TRUE(wind.Step(0.01f, nullptr));
        EXPECT_NEAR(wind.m_CurrentStrength, c.expected, 1e-2f);
        EXPECT_EQ(wind.m_CurrentDirection, vec3(0, 0, 1));
    }
    // Exactly the strength without turbulence, whatever the generator says.
    WindController steady;
    steady.m_Turbulence = 0.0f;
    for (int i = 0; i < 5; ++i) {
        steady.Step(0.5f, nullptr);
        EXPECT_EQ(steady.m_CurrentStrength, steady.m_Strength);
    }
    EXPECT_FLOAT_EQ(steady.GetTime(), 2.5f);
}

TEST(WindController, GustsFollowTheTimeBeforeEachStep)
{
    WindController wind;
    wind.m_GustPeriod = 2.0f;
    wind.m_Turbulence = 0.0f;
    wind.m_Strength = 100.0f;
    EXPECT_FLOAT_EQ(wind.GetGustFactor(0.0f), 1.5f);
    EXPECT_NEAR(wind.GetGustFactor(1.0f), -0.5f, 1e-5f);
    EXPECT_NEAR(wind.GetGustFactor(4.0f), 1.5f, 1e-5f);
    // Step uses the time before it advances. The three steps see 0, 1 and 2 s, where the factors
    // are 1.5, -0.5 and 1.5, times the strength of 100.
    const float expected[] = {150.0f, -50.0f, 150.0f};
    for (float strength : expected) {
        wind.Step(1.0f, nullptr);
        EXPECT_NEAR(wind.m_CurrentStrength, strength, 1e-3f);
    }
    // Below 0.1 s the wind is steady.
    wind.m_GustPeriod = 0.05f;
    EXPECT_EQ(wind.GetGustFactor(0.3f), 1.0f);
}

TEST(WindController, FramesOfVerticalDirectionsAreOrthonormal)
{
    WindController wind;
    // Straight up and down are the special cases: a cross product with the y axis is zero there
    // and gives no sideways axis.
    wind.m_Direction = vec3(0, -1, 0);
    wind.BuildFrame();
    WindExpectNear(WindColumn(wind.GetFrame(), 0), vec3(1, 0, 0));
    WindExpectOrthonormal(wind.GetFrame());
    wind.m_Direction = vec3(0, 1, 0);
    wind.BuildFrame();
    WindExpectNear(WindColumn(wind.GetFrame(), 0), vec3(0, 0, 1));
    WindExpectOrthonormal(wind.GetFrame());
}

TEST(WindController, MovingAndTurningKeepPositionAndDirectionInStep)
{
    WindController wind;
    const vec3 start = wind.m_Position;
    wind.Translate(vec3(10, -20, 5));
    WindExpectNear(wind.m_Position, start + vec3(10, -20, 5));
    WindExpectNear(wind.GetPosition(), wind.m_Position);

    const vec3 before = wind.m_Position;
    // The pivot is 1000 away along x, yet the position must stay put: turning changes the
    // direction only.
    wind.Rotate(vec3(0, 1, 0), std::numbers::pi_v<float> / 2.0f, vec3(1000, 0, 0));
    WindExpectNear(wind.m_Position, before);
    // (1, 0, -1) / sqrt 2 turned a quarter about y.
    WindExpectNear(wind.m_Direction, vec3(-0.70710677f, 0.0f, -0.70710677f));
    EXPECT_NEAR(wind.m_Direction.Length(), 1.0f, 1e-5f);
    WindExpectOrthonormal(wind.GetFrame());
    // The input has length 2, but the expected result is the unit direction, so the length is not
    // carried through.
    WindExpectNear(wind.TransformDirection(vec3(0, 0, 2)), wind.m_Direction);
    EXPECT_EQ(wind.GetWorldMatrix(), wind.GetFrame());
}

}  // namespace
