/*
 * Checks the geometry of the editor's selection box: growing it over points and shapes,
 * hit-testing its frame and handles, and turning a handle drag into scale factors and a fixed
 * anchor. Hit tests go through a camera because their margins are in pixels; a one-to-one camera
 * lets the tests write those margins directly as world coordinates. The scale and anchor tests
 * need no camera and run through tables of transform codes.
 */
#include "PatternEditor/Editor/BoundingRectangle.h"

#include "Ingredient/Camera.h"
#include "Core/MathExpect.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

// One pixel is one world unit.
std::unique_ptr<Camera> NewPixelCamera()
{
    auto camera = std::make_unique<Camera>();
    camera->SetViewportRect(0, 0, 100, 100);
    // The 50 counts as half the visible width, so 100 units span the 100 pixel viewport.
    camera->SetOrthoWidth(50.0f);
    return camera;
}

BoundingRectangle Box(const vec2& min, const vec2& max)
{
    BoundingRectangle box;
    box.m_Min = min;
    box.m_Max = max;
    return box;
}

}  // namespace

TEST(BoundingRectangle, StartsWithNoHandleAndEmptiesToInvertedCorners)
{
    BoundingRectangle box;
    EXPECT_EQ(box.m_ActiveHandle, -1);
    EXPECT_EQ(box.m_HoverHandle, -1);
    box.SetEmpty();
    EXPECT_EQ(box.m_Max, vec2(-FLT_MAX, -FLT_MAX));
    // The inverted corners make the first point win both comparisons, so the box collapses onto it
    // without a special case for empty.
    box.Extend(vec2(3, 4));
    EXPECT_EQ(box.m_Min, vec2(3, 4));
    EXPECT_EQ(box.m_Max, vec2(3, 4));
}

TEST(BoundingRectangle, HitTestIncludesTheFrameAndTheRotationHandle)
{
    const auto camera = NewPixelCamera();
    const BoundingRectangle box = Box(vec2(0, 0), vec2(100, 50));
    EXPECT_TRUE(box.HitTest(vec2(-26, 0), camera.get()));  // exactly 26 pixels out
    EXPECT_FALSE(box.HitTest(vec2(-26.5f, 0), camera.get()));
    // The extra 30 pixels for the rotation handle count above the box only: y = 106 still hits,
    // while below the box y = -27 already misses.
    EXPECT_TRUE(box.HitTest(vec2(50, 50 + 26 + 30), camera.get()));
    EXPECT_FALSE(box.HitTest(vec2(50, -27), camera.get()));
}

TEST(BoundingRectangle, HandlesAreHitWithinSixPixelsInOrder)
{
    const auto camera = NewPixelCamera();
    BoundingRectangle box = Box(vec2(0, 0), vec2(100, 50));
    const auto handles = box.GetHandlePositions(camera.get());
    // Corner and edge handles sit 20 pixels outside the box; the rotation handle, index 8, sits 50
    // above the top edge, at the middle of its width.
    EXPECT_EQ(handles[0], vec2(-20, -20));
    EXPECT_EQ(handles[4], vec2(120, 70));
    EXPECT_EQ(handles[7], vec2(-20, 25));
    EXPECT_EQ(handles[8], vec2(50, 100));
    // An offset of 5.5 on both axes is about 7.8 away in a straight line yet still hits, so the 6
    // pixel limit applies to each axis separately.
    for (int32_t k = 0; k < BoundingRectangle::kHandleCount; ++k)
        EXPECT_EQ(box.PickHandle(handles[static_cast<size_t>(k)] + vec2(5.5f, -5.5f), camera.get()), k) << k;
    // Exactly 6 pixels away is not a hit.
    EXPECT_EQ(box.PickHandle(handles[2] + vec2(6, 0), camera.get()), -1);
    EXPECT_EQ(box.m_HoverHandle, -1);

}

TEST(BoundingRectangle, HandleScalesByTransformCode)
{
    // Sides of 10 and 20 give different factors per axis: for MinMax, x gives 1 + 2/10 = 1.2 and y
    // gives 1 + 2/20 = 1.1, and the corner takes the larger for both axes.
    const BoundingRectangle box = Box(vec2(0, 0), vec2(10, 20));
    const struct {
        int32_t code;
        vec2 d;
        vec2 scale;
    } cases[] = {
        {kTransformScaleMinMin, vec2(1, 1), vec2(0.95f, 0.95f)},  // the larger of 0.9 and 0.95
        {kTransformScaleMaxMin, vec2(1, -2), vec2(1.1f, 1.1f)},
        {kTransformScaleMinMax, vec2(-2, 2), vec2(1.2f, 1.2f)},
        {kTransformScaleMaxMax, vec2(-1, -4), vec2(0.9f, 0.9f)},
        {kTransformScaleMinX, vec2(2, 5), vec2(0.8f, 1.0f)},
        {kTransformScaleMaxX, vec2(2, 5), vec2(1.2f, 1.0f)},
        {kTransformScaleMinY, vec2(2, 5), vec2(1.0f, 0.75f)},
        {kTransformScaleMaxY, vec2(2, 5), vec2(1.0f, 1.25f)},
        {kTransformMove, vec2(2, 5), vec2(0.8f, 1.0f)},  // codes without a scale of their own act as 6
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(box.ComputeHandleScale(c.code, c.d), c.scale)) << c.code;

    // No extent along an axis: factor 1 instead of a division by nothing.
    const BoundingRectangle flat = Box(vec2(0, 0), vec2(0, 20));
    // The y factor alone would be 1 - 3/20 = 0.85; the empty x axis contributes 1, which is the
    // larger and wins.
    EXPECT_EQ(flat.ComputeHandleScale(kTransformScaleMaxMin, vec2(3, 3)), vec2(1, 1));
    EXPECT_EQ(flat.ComputeHandleScale(kTransformScaleMaxX, vec2(3, 3)), vec2(1, 1));
    const BoundingRectangle thin = Box(vec2(0, 0), vec2(20, 0));
    EXPECT_EQ(thin.ComputeHandleScale(kTransformScaleMaxY, vec2(3, 3)), vec2(1, 1));
}

TEST(BoundingRectangle, AnchorPointsByCode)
{
    const vec2 a(1, 2);
    const vec2 b(5, 8);
    // Codes 2 to 9 return corners, even where two codes share one; 1 and 10 give the centre, (1 +
    // 5) / 2 and (2 + 8) / 2, and 0 and 11 the origin.
    const struct {
        int32_t code;
        vec2 anchor;
    } cases[] = {
        {0, vec2(0, 0)}, {1, vec2(3, 5)}, {2, vec2(5, 8)}, {3, vec2(1, 8)}, {4, vec2(5, 2)}, {5, vec2(1, 2)},
        {6, vec2(5, 8)}, {7, vec2(1, 8)}, {8, vec2(1, 8)}, {9, vec2(1, 2)}, {10, vec2(3, 5)}, {11, vec2(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBoxAnchorPoint(c.code, a, b), c.anchor) << c.code;
}

TEST(BoundingRectangle, BoxOverShapes)
{
    Shape2D left({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, nullptr, true, false);
    Shape2D right({vec2(40, -5), vec2(50, 0), vec2(45, 3)}, nullptr, true, false);
    BoundingRectangle group;
    // A value unrelated to the shapes, so that SetFromShapes overwriting it would show.
    group.m_OwnMin = vec2(7, 7);
    group.SetFromShapes({&left, &right});
    EXPECT_EQ(group.m_Min, vec2(0, -5));
    EXPECT_EQ(group.m_Max, vec2(50, 10));
    EXPECT_EQ(group.m_OwnMin, vec2(7, 7));
    EXPECT_EQ(group.GetCenter(), vec2(25, 2.5f));
}
