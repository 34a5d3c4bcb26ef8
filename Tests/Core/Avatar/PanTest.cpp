#include "Avatar/Pan.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Tandrel;

namespace {

constexpr float kPanPi = std::numbers::pi_v<float>;

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(PanTest, CrossSectionIsAClosedFiftyGonFromTheTop)
{
    Pan pan;
    const std::vector<vec2>& points = pan.GetCrossSection();
    ASSERT_EQ(points.size(), 51u);
    EXPECT_NEAR(points.front().x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(points.front().y, 50.0f);
    EXPECT_EQ(points.back(), vec2(0.0f, 50.0f));
    EXPECT_NEAR(pan.GetPerimeter(), 313.95f, 0.01f);

    pan.SetRadiusX(100.0f);
    pan.SetRadiusY(100.0f);
    EXPECT_NEAR(pan.GetPerimeter(), 627.9f, 0.01f);
}

TEST(PanTest, WorkingCopyChangesWithoutTouchingItsSource)
{
    Pan source;
    source.SetName(QStringLiteral("Torso"));
    source.SetHeight(1500.0f);
    source.SetLocalMatrix(mat4::Translation(vec3(0, 900, 0)));
    Pan copy(source);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Torso"));
    EXPECT_NE(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.GetLocalMatrix(), source.GetLocalMatrix());
    EXPECT_EQ(copy.GetHeight(), 1500.0f);
    copy.SetRadiusX(80.0f);
    EXPECT_EQ(source.GetRadiusX(), 50.0f);
    EXPECT_NEAR(source.GetPerimeter(), 313.95f, 0.01f);
    EXPECT_GT(copy.GetPerimeter(), source.GetPerimeter());
}

TEST(PanTest, FractionsAndBoardCoordinates)
{
    Pan pan;
    pan.SetHeight(800.0f);
    const float perimeter = pan.GetPerimeter();
    EXPECT_EQ(pan.ToBoardCoordinates(0.25f, 0.5f), vec2(0.25f * perimeter, 400.0f));
    EXPECT_NEAR(pan.ToPerimeterFraction(perimeter + 5.0f), 5.0f / perimeter, 1e-6f);
    EXPECT_NEAR(pan.ToPerimeterFraction(3.0f * perimeter + 5.0f), 5.0f / perimeter, 1e-5f);
    EXPECT_NEAR(pan.ToPerimeterFraction(-5.0f), -5.0f / perimeter, 1e-6f);
    EXPECT_FLOAT_EQ(pan.ToHeightFraction(200.0f), 0.25f);
}

TEST(PanTest, ArcPositionsRunAroundTheSurface)
{
    Pan pan;
    pan.SetLocalMatrix(mat4::Translation(vec3(5, 100, 0)));
    const float perimeter = pan.GetPerimeter();
    // u = 0 and u = L both name the top of the ellipse.
    ExpectNear(pan.WrapPoint(vec2(0, 20), 0, 0), vec3(5, 120, 50));
    ExpectNear(pan.WrapPoint(vec2(perimeter, 20), 0, 0), vec3(5, 120, 50));
    // Opposite signs go to opposite sides of it.
    const vec3 plus = pan.WrapPoint(vec2(10, 0), 0, 0);
    const vec3 minus = pan.WrapPoint(vec2(-10, 0), 0, 0);
    EXPECT_NEAR(plus.x - 5.0f, -(minus.x - 5.0f), 1e-3f);
    EXPECT_NEAR(plus.z, minus.z, 1e-3f);
    EXPECT_GT(plus.x, 5.0f);
    // Several perimeters away the point repeats.
    ExpectNear(pan.WrapPoint(vec2(3 * perimeter + 10, 0), 0, 0), plus, 1e-2f);
}

TEST(PanTest, TuckSinksTowardsTheAxisByTenPerPerimeter)
{
    Pan pan;
    const float perimeter = pan.GetPerimeter();
    const vec3 surface = pan.WrapPoint(vec2(0, 0), 0, 0);
    for (const int32_t mode : {1, 2}) {
        const vec3 tucked = pan.WrapPoint(vec2(0, 0), mode, -perimeter / 2.0f);
        ExpectNear(tucked, surface - vec3(0, 0, 5));
    }
    ExpectNear(pan.WrapPoint(vec2(0, 0), 1, 0), surface);
}

TEST(PanTest, FrameAtFacesOutwardWithTheBoardAxisUp)
{
    Pan pan;
    pan.SetLocalMatrix(mat4::Translation(vec3(0, 1000, 0)));
    // A quarter perimeter clockwise from the top is the +x side.
    const mat4 frame = pan.FrameAt(vec2(0.25f * pan.GetPerimeter(), 30));
    ExpectNear(frame.GetTranslation(), vec3(50.0f * std::cos(kPanPi / 50.0f), 1030, 0));
    ExpectNear(frame.TransformDirection(vec3(1, 0, 0)), vec3(0, 0, -1));
    ExpectNear(frame.TransformDirection(vec3(0, 1, 0)), vec3(0, 1, 0));
    ExpectNear(frame.TransformDirection(vec3(0, 0, 1)), vec3(1, 0, 0));
}

TEST(PanTest, ABoardWithoutPerimeterGivesTheOrigin)
{
    Pan pan;
    pan.SetLocalMatrix(mat4::Translation(vec3(7, 7, 7)));
    pan.SetRadiusX(0.0f);
    pan.SetRadiusY(0.0f);
    EXPECT_EQ(pan.GetPerimeter(), 0.0f);
    EXPECT_EQ(pan.WrapPoint(vec2(10, 10), 1, 0), vec3());
    EXPECT_EQ(pan.ToPerimeterFraction(10.0f), 0.0f);
    const mat4 frame = pan.FrameAt(vec2(10, 10));
    EXPECT_TRUE(std::isfinite(frame.m[0]) && std::isfinite(frame.m[12]));
}

TEST(ArrangementTest, ResetRestoresTheDefaultsAndCopyPlacementTakesOnlyThePlacement)
{
    Arrangement a;
    EXPECT_EQ(a.GetType(), kElementTypeArrangement);
    EXPECT_EQ(a.GetName(), QStringLiteral("Arrangement Point"));
    EXPECT_EQ(a.GetArrangementType(), Library::Instance().GetArrangementType());

    Arrangement point;
    point.SetName(QStringLiteral("Front"));
    point.SetPanName(QStringLiteral("Torso"));
    point.SetArrangementType(0);
    point.SetPositionX(0.25f);
    point.SetPositionY(0.5f);
    point.SetOffset(10.0f);
    point.SetOrientation(90.0f);
    point.SetUpDownReversed(true);
    point.SetLeftRightReversed(true);
    point.SetSpiralType(Arrangement::kSpiralUp);
    point.SetShown(false);

    a.SetArrangementType(1);
    a.CopyPlacement(point);
    EXPECT_EQ(a.GetName(), QStringLiteral("Front"));
    EXPECT_EQ(a.GetPanName(), QStringLiteral("Torso"));
    EXPECT_EQ(a.GetPositionX(), 0.25f);
    EXPECT_EQ(a.GetPositionY(), 0.5f);
    EXPECT_EQ(a.GetOffset(), 10.0f);
    EXPECT_EQ(a.GetArrangementType(), 1);
    EXPECT_EQ(a.GetOrientation(), 0.0f);
    EXPECT_FALSE(a.IsUpDownReversed());
    EXPECT_FALSE(a.IsLeftRightReversed());
    EXPECT_EQ(a.GetSpiralType(), Arrangement::kSpiralEven);
    EXPECT_TRUE(a.IsShown());

    point.Reset();
    EXPECT_EQ(point.GetName(), QStringLiteral("Arrangement Point"));
    EXPECT_TRUE(point.GetPanName().isEmpty());
    EXPECT_EQ(point.GetArrangementType(), Library::Instance().GetArrangementType());
    EXPECT_EQ(point.GetPositionX(), 0.0f);
    EXPECT_EQ(point.GetOffset(), 0.0f);
    EXPECT_EQ(point.GetOrientation(), 0.0f);
    EXPECT_FALSE(point.IsUpDownReversed());
    EXPECT_FALSE(point.IsLeftRightReversed());
    EXPECT_EQ(point.GetSpiralType(), Arrangement::kSpiralEven);
    EXPECT_TRUE(point.IsShown());
}

TEST(AvatarTest, BoundingBoxCenterJoinsTheSkinsBoxes)
{
    Avatar avatar;
    vec3 centre(1, 1, 1);
    avatar.GetBoundingBoxCenter(centre);
    EXPECT_EQ(centre, vec3());  // nothing loaded

    Transformer3D root;
    Transformer3D limb;
    root.AddChild(&limb);
    SkinController body;
    SkinController arm;
    body.SetBoundingBox(vec3(0, 0, 0), vec3(100, 1800, 300));
    arm.SetBoundingBox(vec3(-300, 1000, 100), vec3(-100, 1500, 200));
    root.AttachController(&body);
    limb.AttachController(&arm);
    avatar.SetRoot(&root);

    avatar.GetBoundingBoxCenter(centre);
    EXPECT_EQ(centre, vec3(-100, 900, 150));

    root.DetachController(&body);
    avatar.GetBoundingBoxCenter(centre);
    EXPECT_EQ(centre, vec3(-200, 1250, 150));

    limb.DetachController(&arm);
    root.RemoveChild(&limb);
    avatar.SetRoot(nullptr);
}
