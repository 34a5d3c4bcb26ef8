// The texture and grain-line box's hit tests, handle scaling and outline.
#include "Math/vec2.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/TextureEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// An editor whose window shows one world unit per pixel, with a box bound
// to it at the origin.
struct TextureEditFixture {
    PatternEditor editor;
    TextureEdit box;

    TextureEditFixture()
    {
        // The distances in the case names rest on this camera: a cursor at y = 85 is 5 px from the
        // top handle at y = 90.
        editor.GetCamera().SetViewportRect(0, 0, 100, 100);
        editor.GetCamera().SetOrthoWidth(50.0f);
        box.Init(&editor);
        box.Place(vec2(0.0f, 0.0f), 0.0f);
    }
};

// Degrees run counter-clockwise from the x axis: radius 90 at 45 degrees gives about (63.6, 63.6),
// the upper right diagonal handle.
vec2 TextureEditPolar(float radius, float degrees)
{
    const float a = degrees * 3.1415927f / 180.0f;
    return vec2(radius * std::cos(a), radius * std::sin(a));
}

TEST(TextureEdit, InitMakesAHiddenCircleWithHandlesClockwiseFromTheTop)
{
    TextureEditFixture fixture;
    EXPECT_FALSE(fixture.box.IsVisible());
    EXPECT_TRUE(fixture.box.ArePointsHidden());
    // Twenty circle points: four corners, the rest curve points of the
    // four lines between them.
    ASSERT_EQ(fixture.box.GetPoints().size(), 4u);
    ASSERT_EQ(fixture.box.GetLines().size(), 4u);
    // Twenty circle points less the four corners leave 16 curve points, summed over the lines.
    size_t controls = 0;
    for (const Line* line : fixture.box.GetLines())
        controls += line->m_ControlPointList.size();
    EXPECT_EQ(controls, 16u);
    EXPECT_EQ(fixture.box.GetPicked(), TextureEdit::kMove);
    // Handles are numbered in steps of 45 degrees: 0 top, 2 right, 4 bottom, 6 left, with the odd
    // ones on the diagonals. The scaling cases below rely on this order.
    const auto& handles = fixture.box.GetHandles();
    EXPECT_FLOAT_EQ(handles[0].y, 90.0f);
    EXPECT_FLOAT_EQ(handles[2].x, 90.0f);
    EXPECT_GT(handles[1].x, 0.0f);
    EXPECT_GT(handles[1].y, 0.0f);
    EXPECT_LT(handles[3].y, 0.0f);
    EXPECT_FLOAT_EQ(handles[6].x, -90.0f);
}

TEST(TextureEdit, HitTestFindsHandlesRingAndInside)
{
    // The two cases at 22.5 degrees lie midway between handles 0 and 1 or 1 and 2 in angle, some
    // 35 units from the nearest, so only the radius decides: 93 is still on the rotation ring and
    // 97 is past it.
    struct HitCase {
        const char* name;
        int mode;
        vec2 cursor;
        int32_t expected;
    };
    const HitCase cases[] = {
        {"5 px from the top handle, texture tool", 11, vec2(0.0f, 85.0f), 0},
        {"5 px from the top handle, grain-line tool", 36, vec2(0.0f, 85.0f), TextureEdit::kRotate},
        {"on the right handle", 11, vec2(90.0f, 0.0f), 2},
        {"on a diagonal handle", 11, TextureEditPolar(90.0f, 45.0f), 1},
        {"93 px out between handles", 11, TextureEditPolar(93.0f, 22.5f), TextureEdit::kRotate},
        {"97 px out between handles", 11, TextureEditPolar(97.0f, 22.5f), TextureEdit::kMove},
        {"inside the circle", 11, vec2(20.0f, 10.0f), TextureEdit::kMove},
    };
    for (const HitCase& hit : cases) {
        SCOPED_TRACE(hit.name);
        TextureEditFixture fixture;
        fixture.editor.SetMode(hit.mode);
        // PickHandle returns its result and also remembers it for GetPicked. A new fixture for
        // each case keeps an earlier pick from passing for the current one.
        EXPECT_EQ(fixture.box.PickHandle(hit.cursor), hit.expected);
        EXPECT_EQ(fixture.box.GetPicked(), hit.expected);
    }
}

TEST(TextureEdit, HitTestFollowsTheBoxRotationAndPosition)
{
    TextureEditFixture fixture;
    fixture.editor.SetMode(11);
    // Turned by 90 degrees, the top handle moves from (0, 90) to (-90, 0) around the centre, which
    // is (-80, -5) in the world. The cursor at (-78, -5) is 2 units from it.
    fixture.box.Place(vec2(10.0f, -5.0f), 90.0f);
    // The top handle turned a quarter to the left.
    EXPECT_EQ(fixture.box.PickHandle(vec2(10.0f - 88.0f, -5.0f)), 0);
    // The point is 25 units straight above the centre, so its direction is 90 degrees. The box's
    // own turn is not taken off, which would give 0.
    EXPECT_NEAR(fixture.box.GetAngleTo(vec2(10.0f, 20.0f)), 90.0f, 1e-3f);
}

TEST(TextureEdit, HandlesScaleAlongTheirAxisOrUniformly)
{
    // The expected scale is the cursor's distance along the handle's axis divided by the radius of
    // 90: the right handle at x = 135 gives 1.5 and its y of 40 has no effect. For the turned box,
    // (-45, 30) becomes (30, 45) in box axes, so y is 45 / 90 = 0.5. A diagonal handle applies one
    // factor to both axes.
    struct ScaleCase {
        const char* name;
        float angle;
        int32_t handle;
        vec2 cursor;
        vec2 scale;
    };
    const ScaleCase cases[] = {
        {"diagonal handle at 45 px", 0.0f, 1, TextureEditPolar(45.0f, 45.0f), vec2(0.5f, 0.5f)},
        {"top handle at its place", 0.0f, 0, vec2(0.0f, 90.0f), vec2(1.0f, 1.0f)},
        {"right handle stretched", 0.0f, 2, vec2(135.0f, 40.0f), vec2(1.5f, 1.0f)},
        {"top handle of a box turned 90 degrees", 90.0f, 0, vec2(-45.0f, 30.0f), vec2(1.0f, 0.5f)},
        {"handle dragged through the centre", 0.0f, 4, vec2(0.0f, 0.0f), vec2(1.0f, 0.0f)},
    };
    for (const ScaleCase& scale : cases) {
        SCOPED_TRACE(scale.name);
        TextureEditFixture fixture;
        fixture.box.Place(vec2(0.0f, 0.0f), scale.angle);
        // The new box starts at scale 1, so the axis that a side handle does not touch is expected
        // to stay 1.
        fixture.box.ScaleByHandle(scale.handle, scale.cursor);
        EXPECT_NEAR(fixture.box.GetScale().x, scale.scale.x, 1e-4f);
        EXPECT_NEAR(fixture.box.GetScale().y, scale.scale.y, 1e-4f);
    }
}

TEST(TextureEdit, FullArcHasSeventyFourPointsEndingWhereItStarts)
{
    const std::vector<vec2> points = MakeArcPoints2D(8.0f, 360.0f);
    // Both sizes checked here fit degrees / 5 + 2: 360 gives 72 + 2 = 74 and 90 gives 18 + 2 = 20.
    // The full arc repeats its start as its end, within rounding.
    ASSERT_EQ(points.size(), 74u);
    EXPECT_FLOAT_EQ(points.front().x, 8.0f);
    EXPECT_NEAR(points.back().x, 8.0f, 1e-4f);
    EXPECT_NEAR(points.back().y, 0.0f, 1e-4f);
    EXPECT_EQ(MakeArcPoints2D(8.0f, 90.0f).size(), 20u);
}

TEST(MakeCirclePoints, CountGrowsWithTheRadiusAndFourPointsAreCorners)
{
    struct CircleCase {
        float radius;
        size_t count;
    };
    // The radii sit on the steps of the point count: 4.99 still gives 12, while 5 itself already
    // gives 16 and 10 gives 20.
    for (const CircleCase circle : {CircleCase{4.99f, 12}, CircleCase{5.0f, 16}, CircleCase{10.0f, 20}}) {
        SCOPED_TRACE(circle.radius);
        // One entry is there beforehand, so the new points begin at index 1. Its kind of 5 is left
        // out of the corner count below, which starts at begin() + 1.
        std::vector<vec2> points{vec2(7.0f, 7.0f)};
        std::vector<int32_t> kinds{5};
        MakeCirclePoints(vec2(1.0f, 2.0f), circle.radius, points, kinds);
        ASSERT_EQ(points.size(), circle.count + 1) << "appended after what was there";
        ASSERT_EQ(kinds.size(), circle.count + 1);
        EXPECT_EQ(std::count(kinds.begin() + 1, kinds.end(), 0), 4);
        // The first new point is the top of the circle, straight above the centre (1, 2).
        EXPECT_NEAR(points[1].x, 1.0f, 1e-5f);
        EXPECT_NEAR(points[1].y, 2.0f + circle.radius, 1e-5f);
        // The second corner is the leftmost point: counter-clockwise.
        const size_t left = 1 + circle.count / 4;
        // Corners are a quarter of the count apart: with 12 points the second is at index 1 + 12 /
        // 4 = 4, after the top corner and two curve points.
        EXPECT_EQ(kinds[left], 0);
        EXPECT_NEAR(points[left].x, 1.0f - circle.radius, 1e-4f);
    }
}

}  // namespace
}  // namespace Tandrel
