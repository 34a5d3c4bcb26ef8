/*
 * Checks the vector types at the edges of their rules: normalising around the 1e-5 length limit
 * and with NaN, the sign of cross products and signed angles, and the references returned by
 * setters. The normalise tests run tables that pair an input with the expected vector and returned
 * length. Normalize changes its vector in place, so each row is copied first.
 */
#include "Core/MathExpect.h"

#include <cmath>
#include <limits>

namespace {

using namespace Tandrel;
using Tandrel::Test::Near;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Vec2NormalizeCase {
    vec2 input;
    vec2 expected;
    float length;
};

// The 2D rule falls back at lengths of 1e-5 and below.
TEST(Vec2, NormalizeDividesAboveThresholdAndFallsBackToXAxis)
{
    // Normalize returns the length it measured even when it falls back: (0, 1e-5) turns into (1,
    // 0) yet still reports 1e-5. Inputs along y tell the two outcomes apart; (1e-5, 0) gives the x
    // axis either way.
    const Vec2NormalizeCase cases[] = {
        {{3.0f, 4.0f}, {0.6f, 0.8f}, 5.0f},
        {{0.0f, -2.0f}, {0.0f, -1.0f}, 2.0f},
        {{0.0f, 1.1e-5f}, {0.0f, 1.0f}, 1.1e-5f},
        {{0.0f, 1e-5f}, {1.0f, 0.0f}, 1e-5f},
        {{1e-5f, 0.0f}, {1.0f, 0.0f}, 1e-5f},
        {{0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},
    };
    for (const Vec2NormalizeCase& c : cases) {
        vec2 v = c.input;
        EXPECT_FLOAT_EQ(v.Normalize(), c.length) << c.input.x << ", " << c.input.y;
        EXPECT_TRUE(Near(v, c.expected)) << c.input.x << ", " << c.input.y;
    }

    vec2 nan(kNaN, 1.0f);
    // The NaN length reaches the caller, while the vector itself becomes a finite unit axis.
    EXPECT_TRUE(std::isnan(nan.Normalize()));
    EXPECT_EQ(nan, vec2(1.0f, 0.0f));
}

struct Vec3NormalizeCase {
    vec3 input;
    vec3 expected;
    float length;
};

// The 3D rule still divides at exactly 1e-5 and falls back only below.
TEST(Vec3, NormalizeDividesFromThresholdAndFallsBackToXAxis)
{
    const Vec3NormalizeCase cases[] = {
        {{0.0f, 3.0f, 4.0f}, {0.0f, 0.6f, 0.8f}, 5.0f},
        {{1e-5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1e-5f},
        {{0.0f, 1e-5f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1e-5f},
        {{0.0f, 0.0f, -1e-5f}, {0.0f, 0.0f, -1.0f}, 1e-5f},
        {{0.0f, 9e-6f, 0.0f}, {1.0f, 0.0f, 0.0f}, 9e-6f},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Vec3NormalizeCase& c : cases) {
        vec3 v = c.input;
        EXPECT_FLOAT_EQ(v.Normalize(), c.length) << c.input.x << ", " << c.input.y << ", " << c.input.z;
        EXPECT_TRUE(Near(v, c.expected)) << c.input.x << ", " << c.input.y << ", " << c.input.z;
    }

    vec3 nan(0.0f, kNaN, 0.0f);
    EXPECT_TRUE(std::isnan(nan.Normalize()));
    EXPECT_EQ(nan, vec3(1.0f, 0.0f, 0.0f));

    const vec3 original(0.0f, 0.0f, 2.0f);
    EXPECT_EQ(original.Normalized(), vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(original, vec3(0.0f, 0.0f, 2.0f));
}

TEST(Vec3, CrossProductIsRightHanded)
{
    EXPECT_EQ(Cross(vec3(1, 0, 0), vec3(0, 1, 0)), vec3(0, 0, 1));
    EXPECT_EQ(Cross(vec3(0, 1, 0), vec3(0, 0, 1)), vec3(1, 0, 0));
    EXPECT_EQ(Cross(vec3(0, 1, 0), vec3(1, 0, 0)), vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(Cross(vec2(1, 0), vec2(0, 1)), 1.0f);
}

TEST(Vec3, SignedAngleNormalisesInPlaceAndIsNegativeAlongTheAxis)
{
    vec3 a(2.0f, 0.0f, 0.0f);
    vec3 b(0.0f, 3.0f, 0.0f);
    // a x b points along +z, the same way as the axis, so the quarter turn is reported as -pi/2;
    // the opposite axis below flips the sign.
    EXPECT_NEAR(vec3::SignedAngle(a, b, vec3(0, 0, 1)), -1.5707964f, 1e-6f);
    // The call wrote the unit vectors back into its arguments, so the next call starts from these.
    EXPECT_EQ(a, vec3(1, 0, 0));
    EXPECT_EQ(b, vec3(0, 1, 0));
    EXPECT_NEAR(vec3::SignedAngle(a, b, vec3(0, 0, -1)), 1.5707964f, 1e-6f);

    // Parallel vectors give a zero triple product, which counts as negative.
    vec3 c(1, 0, 0);
    vec3 d(5, 0, 0);
    EXPECT_FLOAT_EQ(vec3::SignedAngle(c, d, vec3(0, 0, 1)), -0.0f);
}

TEST(Vec4, SetAndAssignReturnTheVector)
{
    vec4 v;
    vec4& r = v.Set(1, 2, 3, 4);
    EXPECT_EQ(&r, &v);
    EXPECT_EQ(v, vec4(1, 2, 3, 4));

    vec4 w;
    EXPECT_EQ(&w.Assign(v), &w);
    EXPECT_EQ(w, v);
    EXPECT_EQ(w.Xyz(), vec3(1, 2, 3));
}

}  // namespace
