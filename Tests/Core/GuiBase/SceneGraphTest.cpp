/*
 * Checks parts of SceneGraph that need no GL context: what a new scene holds, the viewport for a
 * fixed aspect, and the choice of the shadow light. Each test builds its own scene, and the lights
 * made by the helper are handed to it through AddLight.
 */
#include "GuiBase/SceneGraph.h"

#include "Common/ProductInfo.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Light.h"
#include "Ingredient/Transformer3D.h"
#include "Core/MathExpect.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

constexpr Light::Color kSceneGraphTestGrey{0.5f, 0.5f, 0.5f, 1.0f};

Light* SceneGraphTestLight(bool castsShadow)
{
    return new Light(vec4(0.0f, 4000.0f, 1000.0f, 0.0f), kSceneGraphTestGrey, kSceneGraphTestGrey,
                     kSceneGraphTestGrey, false, castsShadow);
}

}  // namespace

TEST(SceneGraph, BuildsTheRootAndTheMainCameraWithoutGL)
{
    {
        QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
        // Stored values in this group could sway the camera settings checked below. The block
        // closes before the scene is built, so the QSettings destructor has written the removal by
        // then.
        settings.remove(QStringLiteral("Etc"));
    }
    const SceneGraph scene;
    ASSERT_NE(scene.GetRoot(), nullptr);
    EXPECT_EQ(scene.GetRoot()->GetName(), QStringLiteral("3D Simulation"));
    ASSERT_NE(scene.GetCamera(), nullptr);
    EXPECT_EQ(scene.GetCamera()->GetParent(), scene.GetRoot());
    EXPECT_TRUE(Tandrel::Test::Near(scene.GetCamera()->GetPosition(), vec3(0.0f, 920.0f, 3000.0f), 1e-2f));
    EXPECT_TRUE(Tandrel::Test::Near(scene.GetCamera()->GetViewDirection(), vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(Tandrel::Test::Near(scene.GetCamera()->GetOffsetSettings(), vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Tandrel::Test::Near(scene.GetCamera()->GetAngleSettings(), vec3(0.0f, 0.0f, 0.0f)));
}

TEST(SceneGraph, FixedAspectCentresItsViewport)
{
    SceneGraph scene;
    using Viewport = std::array<int, 4>;
    EXPECT_EQ(scene.ComputeViewport(1000, 600), (Viewport{0, 0, 1000, 600}));
    scene.SetFixedAspect(true);
    scene.SetFixedAspectSize(800, 600);
    struct Case {
        int width;
        int height;
        Viewport expected;
    };
    // The largest 4:3 area that fits is centred. For 1000 x 600 the height allows 800 columns, and
    // the 200 left over give x = 100. In 401 x 300 one column is left over, and its half rounds
    // down to 0.
    const Case cases[] = {
        {1000, 600, {100, 0, 800, 600}},
        {800, 800, {0, 100, 800, 600}},
        {800, 600, {0, 0, 800, 600}},
        {401, 300, {0, 0, 400, 300}},  // 300.75 rows do not fit: pillarboxed
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.ComputeViewport(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST(SceneGraph, TheFirstShadowCastingLightCasts)
{
    SceneGraph scene;
    EXPECT_EQ(scene.FindShadowLight(), nullptr);
    Light* plain = SceneGraphTestLight(false);
    Light* first = SceneGraphTestLight(true);
    Light* second = SceneGraphTestLight(true);
    scene.AddLight(plain);
    scene.AddLight(first);
    scene.AddLight(second);
    scene.AddLight(nullptr);
    EXPECT_EQ(scene.FindShadowLight(), first);
    // Disabling takes a light out of the search but not out of ShowLights: this one is still
    // expected to be visible at the end.
    first->SetEnabled(false);
    EXPECT_EQ(scene.FindShadowLight(), second);

    scene.ShowLights(false);
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    scene.ShowLights(true);
    EXPECT_TRUE(first->IsVisible());
}
