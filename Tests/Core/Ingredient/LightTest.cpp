#include "Ingredient/Light.h"

#include "Core/MathExpect.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

constexpr Light::Color kLightTestGrey{0.5f, 0.5f, 0.5f, 1.0f};

Light LightTestMake(const vec4& position)
{
    return Light(position, kLightTestGrey, kLightTestGrey, kLightTestGrey, false, false);
}

::testing::AssertionResult LightTestFrameIsOrthonormal(const mat4& m, const vec3& direction)
{
    const vec3 a(m[0], m[1], m[2]);
    const vec3 b(m[4], m[5], m[6]);
    const vec3 d(m[8], m[9], m[10]);
    if (!Tandrel::Test::Near(d, direction, 1e-5f))
        return ::testing::AssertionFailure() << "third column is not the direction";
    for (const float dot : {Dot(a, b), Dot(b, d), Dot(a, d)}) {
        if (std::fabs(dot) > 1e-5f)
            return ::testing::AssertionFailure() << "columns not orthogonal: " << dot;
    }
    for (const vec3& v : {a, b, d}) {
        if (std::fabs(v.Length() - 1.0f) > 1e-5f)
            return ::testing::AssertionFailure() << "column not of unit length";
    }
    if (!Tandrel::Test::Near(Cross(a, b), d, 1e-5f))
        return ::testing::AssertionFailure() << "frame is not right-handed";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Light, DirectionalFramesAreOrthonormalAroundTheDirection)
{
    struct Case {
        vec4 position;
        vec3 direction;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},   // no direction: along x
        {{-5.0f, 0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, // along x: built from y
        {{0.0f, 3.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{1.0f, 2.0f, -2.0f, 0.0f}, {1.0f / 3.0f, 2.0f / 3.0f, -2.0f / 3.0f}},
    };
    for (const Case& c : cases) {
        const Light light = LightTestMake(c.position);
        EXPECT_TRUE(light.IsDirectional());
        EXPECT_TRUE(LightTestFrameIsOrthonormal(light.GetLocalMatrix(), c.direction)) << c.direction.x;
        EXPECT_TRUE(Tandrel::Test::Near(light.GetPosition(), c.position.Xyz()));
        const vec4 gl = light.GetGLPosition();
        EXPECT_TRUE(Tandrel::Test::Near(gl.Xyz(), c.direction, 1e-5f));
        EXPECT_EQ(gl.w, 0.0f);
        EXPECT_EQ(light.GetTypeText(), QStringLiteral("Directional Light"));
    }
    EXPECT_EQ(LightTestMake({0.0f, 7.0f, 0.0f, 0.0f}).GetPositionText(), QStringLiteral("0.0, 1.0, 0.0"));
}

TEST(Light, AnyNonZeroWMakesAPointLight)
{
    const Light light = LightTestMake({10.0f, 20.0f, 30.0f, 0.5f});
    EXPECT_FALSE(light.IsDirectional());
    const vec4 gl = light.GetGLPosition();
    EXPECT_TRUE(Tandrel::Test::Near(gl.Xyz(), vec3(10.0f, 20.0f, 30.0f)));
    EXPECT_EQ(gl.w, 1.0f);
    EXPECT_EQ(light.GetTypeText(), QStringLiteral("Point Light"));
    EXPECT_EQ(light.GetPositionText(), QStringLiteral("10.0, 20.0, 30.0"));
    EXPECT_EQ(light.GetType(), 13);
    EXPECT_EQ(light.GetName(), QStringLiteral("Light"));
}

TEST(Light, ColoursStoreOpaqueAndReadInBytes)
{
    Light light = LightTestMake({0.0f, 1.0f, 0.0f, 0.0f});
    light.SetDiffuseColor(QColor(255, 51, 0, 10));
    EXPECT_FLOAT_EQ(light.GetDiffuse()[0], 1.0f);
    EXPECT_FLOAT_EQ(light.GetDiffuse()[1], 0.2f);
    EXPECT_FLOAT_EQ(light.GetDiffuse()[3], 1.0f);
    EXPECT_EQ(light.GetDiffuseColor(), QColor(255, 51, 0, 255));
    light.SetAmbientColor(QColor(0, 0, 255, 0));
    EXPECT_EQ(light.GetAmbientColor().alpha(), 255);
}

TEST(Light, TurningKeepsThePosition)
{
    Light light = LightTestMake({100.0f, 200.0f, 300.0f, 0.0f});
    light.Rotate(vec3(0.0f, 1.0f, 0.0f), 3.1415927f / 2.0f, vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Tandrel::Test::Near(light.GetPosition(), vec3(100.0f, 200.0f, 300.0f), 1e-3f));
    // The direction turned a quarter about y: (x, y, z) -> (z, y, -x).
    const vec3 before = vec3(100.0f, 200.0f, 300.0f).Normalized();
    EXPECT_TRUE(Tandrel::Test::Near(light.GetGLPosition().Xyz(), vec3(before.z, before.y, -before.x), 1e-5f));
}
