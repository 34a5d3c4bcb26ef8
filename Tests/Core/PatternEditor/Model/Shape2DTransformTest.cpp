/*
 * Checks how a Shape2D is moved, either by its placement or by its points. Moving, rotating or
 * scaling the whole shape must leave the stored local positions alone, while TransformPoints,
 * MoveSelection, CopyPointPositionsFrom and ApplyGradedSize rewrite the positions themselves. The
 * tests therefore copy positions before a change and compare them afterwards, and turn to world
 * coordinates or the bounding rectangle where placement counts. MoveSelection acts on selection
 * flags set beforehand, and its mode number decides which selected parts react.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Core/MathExpect.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

// Returns copies, so a list taken before a change keeps the old values. It holds the outline's end
// points; the control points of splines are read from their lines instead.
std::vector<vec2> LocalPositions(const Shape2D& shape)
{
    std::vector<vec2> out;
    for (const Point* point : shape.GetPoints())
        out.push_back(point->m_Position);
    return out;
}

vec2 World(const Shape2D& shape, const vec2& local)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world.TransformPoint2D(local);
}

// An open outline: a straight line from (0, 0) to (100, 0), then a spline to
// (200, 0) whose three control points lie on the chord at parameters 0.25,
// 0.5 and 0.75, then a straight line up to (200, 100).
std::unique_ptr<Shape2D> NewPath()
{
    // The type list runs beside the positions: 0 marks an end point, 2 a spline control point. The
    // seven entries give four end points, indices 0 to 3 in GetPoints(), and three lines, with the
    // spline at index 1.
    return std::make_unique<Shape2D>(
        std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(125, 0), vec2(150, 0), vec2(175, 0), vec2(200, 0),
                          vec2(200, 100)},
        std::vector<int32_t>{0, 0, 2, 2, 2, 0, 0}, nullptr, false, false);
}

}  // namespace

TEST(Shape2DTransform, WholeShapeTransformsChangeOnlyThePlacement)
{
    Shape2D shape({vec2(0, 0), vec2(20, 0), vec2(20, 10), vec2(0, 10)}, nullptr, true, false);
    const std::vector<vec2> before = LocalPositions(shape);

    // The centre is (10, 5), so corner (0, 0) lies at (-10, -5) from it. A quarter turn takes (x,
    // y) to (-y, x), here (5, -10), which puts the corner at (15, -5).
    shape.Rotate2D(90.0f, shape.GetBoundingRectangle().GetCenter());
    EXPECT_EQ(LocalPositions(shape), before);
    EXPECT_TRUE(Near(World(shape, before[0]), vec2(15, -5), 1e-4f));
    EXPECT_TRUE(Near(shape.GetBoundingRectangle().m_Min, vec2(5, -5), 1e-4f));

    shape.Move(vec2(100, 0));
    EXPECT_EQ(LocalPositions(shape), before);
    EXPECT_TRUE(Near(shape.GetBoundingRectangle().m_Min, vec2(105, -5), 1e-4f));

    // The scale works along the world axes although the shape is already rotated: the box is 10
    // wide and 20 high, and doubling x about its lower left corner makes it 20 by 20, hence the
    // outline length of 80.
    shape.Scale2D(vec2(2, 1), vec2(105, -5), true);
    EXPECT_TRUE(Near(shape.GetBoundingRectangle().m_Max, vec2(125, 15), 1e-4f));
    EXPECT_NEAR(shape.GetLines().GetTotalLength(), 80.0f, 1e-3f);

    // Under a parent the offset is still a world offset.
    Transformer2D parent;
    parent.SetLocalMatrix(mat3::Translation2D(0, 0));
    mat3 scaled;
    scaled[0] = 3.0f;
    scaled[4] = 3.0f;
    parent.SetLocalMatrix(scaled);
    parent.AddChild(&shape);
    // Read after AddChild, so the check concerns Move alone. If the offset were taken in the
    // parent's scaled space, the origin would move by 18 instead of 6.
    const vec2 origin = shape.GetWorldOrigin();
    shape.Move(vec2(6, 0));
    EXPECT_TRUE(Near(shape.GetWorldOrigin(), origin + vec2(6, 0), 1e-3f));
    // The parent is declared after the shape and so is destroyed first; the child is detached
    // before that.
    parent.RemoveChild(&shape);
}

TEST(Shape2DTransform, TransformPointsMovesEveryPointSizeAndControlPoint)
{
    auto shape = NewPath();
    // Size positions are filled in by hand here, so that there is an entry for the transform to
    // carry along.
    shape->GetPoints()[0]->m_SizePositions = {vec2(1, 1)};
    const vec2 control = shape->GetLines()[1]->m_ControlPointList[0]->m_Position;
    const vec2 size = shape->GetPoints()[0]->m_SizePositions[0];
    shape->TransformPoints(mat3::Translation2D(0, 7));
    EXPECT_TRUE(Near(shape->GetLines()[1]->m_ControlPointList[0]->m_Position, control + vec2(0, 7)));
    EXPECT_TRUE(Near(shape->GetPoints()[0]->m_SizePositions[0], size + vec2(0, 7)));
}

TEST(Shape2DTransform, ModeZeroMovesSelectedLinesAndDragsControlPointsAlong)
{
    auto shape = NewPath();
    const std::vector<vec2> before = LocalPositions(*shape);
    // A reference into the line, so later reads see the moved control points; the list in before
    // is a copy and stays as it was.
    const PointList& controls = shape->GetLines()[1]->m_ControlPointList;
    const float base = controls[0]->m_Position.y;
    // The selected first line moves both its ends once, although the spline
    // starts at its end point too; the spline itself is not selected.
    shape->GetLines()[0]->Select();
    shape->MoveSelection(vec2(0, 10), 0, true);
    // A shared end point that was moved once per line would end 20 up instead of 10.
    std::vector<vec2> after = LocalPositions(*shape);
    EXPECT_TRUE(Near(after[0], before[0] + vec2(0, 10)));
    EXPECT_TRUE(Near(after[1], before[1] + vec2(0, 10)));
    EXPECT_TRUE(Near(after[2], before[2]));
    // Moving the spline's start through the selected neighbouring line leaves the control points
    // where they were. The case below, with the point itself selected, does drag them.
    EXPECT_FLOAT_EQ(controls[0]->m_Position.y, base);

    // Only the start point of a fresh spline: its control points follow by
    // the tent, about 0.75, 0.5 and 0.25 of the offset; the end point stays.
    auto fresh = NewPath();
    // The fresh path is built from the same data, so before and base hold for it as well.
    const PointList& freshControls = fresh->GetLines()[1]->m_ControlPointList;
    fresh->GetPoints()[1]->m_Selected = true;
    fresh->MoveSelection(vec2(0, 10), 0, true);
    after = LocalPositions(*fresh);
    EXPECT_TRUE(Near(after[1], before[1] + vec2(0, 10)));
    EXPECT_TRUE(Near(after[2], before[2]));
    const float weights[] = {0.75f, 0.5f, 0.25f};
    // A control point at parameter t takes 1 - t of the offset: 0.25 gives 7.5, 0.5 gives 5 and
    // 0.75 gives 2.5.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(freshControls[i]->m_Position.y - base, 10.0f * weights[i], 1e-3f) << i;
}

TEST(Shape2DTransform, ModeOneMovesTheSelectedCurveAroundTheGrabbedPlace)
{
    auto shape = NewPath();
    Line* spline = shape->GetLines()[1];
    const std::vector<vec2> before = LocalPositions(*shape);
    const float base = spline->m_ControlPointList[0]->m_Position.y;
    spline->Select();
    vec2 grabbed;
    spline->Evaluate(grabbed, 0.5f);
    // Mode 1 weighs the offset around the picked position, so it has to be set before the move.
    shape->SetPickedPosition(grabbed);
    shape->MoveSelection(vec2(0, 8), 1, true);
    // The pull is full at the grabbed parameter 0.5 and falls off evenly towards both ends, so the
    // control points at 0.25 and 0.75 get half of 8.
    EXPECT_NEAR(spline->m_ControlPointList[1]->m_Position.y - base, 8.0f, 0.05f);
    EXPECT_NEAR(spline->m_ControlPointList[0]->m_Position.y - base, 4.0f, 0.05f);
    EXPECT_NEAR(spline->m_ControlPointList[2]->m_Position.y - base, 4.0f, 0.05f);
    EXPECT_EQ(LocalPositions(*shape), before);  // mode 1 moves no end point
}

TEST(Shape2DTransform, ModeTwoMovesOnlyTheFirstSelectedControlPoint)
{
    auto shape = NewPath();
    const PointList& controls = shape->GetLines()[1]->m_ControlPointList;
    controls[1]->m_Selected = true;
    controls[2]->m_Selected = true;
    const vec2 second = controls[1]->m_Position;
    const vec2 third = controls[2]->m_Position;
    const std::vector<vec2> before = LocalPositions(*shape);
    shape->MoveSelection(vec2(5, 5), 2, true);
    EXPECT_TRUE(Near(controls[1]->m_Position, second + vec2(5, 5)));
    EXPECT_TRUE(Near(controls[2]->m_Position, third));
    EXPECT_EQ(LocalPositions(*shape), before);

    // With a selected end point, that point moves and no control point does.
    shape->GetPoints()[3]->m_Selected = true;
    // Both control points are still selected here, so this shows that a selected end point takes
    // precedence over them.
    shape->MoveSelection(vec2(0, 1), 2, true);
    EXPECT_TRUE(Near(shape->GetPoints()[3]->m_Position, before[3] + vec2(0, 1)));
    EXPECT_TRUE(Near(controls[1]->m_Position, second + vec2(5, 5)));
    // The bounds follow the edited point with no update call in between: y goes from 100 to 101.
    EXPECT_TRUE(Near(shape->GetBoundingRectangle().m_Max, vec2(200, 101), 1e-3f));

    shape->MoveSelection(vec2(9, 9), 5, true);  // unknown mode: nothing
    EXPECT_TRUE(Near(shape->GetPoints()[3]->m_Position, before[3] + vec2(0, 1)));
}

TEST(Shape2DTransform, CopyingPositionsBetweenDifferentOutlinesTakesTheCommonPart)
{
    auto target = NewPath();
    Shape2D source({vec2(0, 50), vec2(100, 50), vec2(150, 70), vec2(200, 50)}, {0, 0, 2, 0}, nullptr, false, false);
    ASSERT_LT(source.GetPoints().size(), target->GetPoints().size());
    // Source has three end points and one control point, target four and three. Entries are paired
    // by index, so the spline's first control point takes the position of the source's sole one.
    target->CopyPointPositionsFrom(source);
    for (size_t i = 0; i < source.GetPoints().size(); ++i)
        EXPECT_EQ(target->GetPoints()[i]->m_Position, source.GetPoints()[i]->m_Position) << i;
    EXPECT_EQ(target->GetLines()[1]->m_ControlPointList[0]->m_Position,
              source.GetLines()[1]->m_ControlPointList[0]->m_Position);

    // The other way round, the smaller shape takes what it has room for.
    target->GetPoints()[2]->m_Position = vec2(7, 7);
    source.CopyPointPositionsFrom(*target);
    EXPECT_EQ(source.GetPoints()[2]->m_Position, vec2(7, 7));
    EXPECT_EQ(source.GetLines().back()->m_OutlineEnd, 1.0f);
}

TEST(Shape2DTransform, GradedSizeMovesOnlyPointsThatHaveIt)
{
    auto shape = NewPath();
    shape->GetPoints()[0]->m_SizePositions = {vec2(), vec2(), vec2(-1, -1)};
    shape->GetPoints()[1]->m_SizePositions = {vec2(), vec2()};
    shape->GetLines()[1]->m_ControlPointList[0]->m_SizePositions = {vec2(), vec2(), vec2(3, 3)};
    const vec2 kept = shape->GetPoints()[1]->m_Position;
    // The argument is an index into m_SizePositions. Point 1 has two entries, so index 2 does not
    // exist there and it stays put; where the entry exists it replaces the position outright and
    // is not added to it.
    shape->ApplyGradedSize(2);
    EXPECT_EQ(shape->GetPoints()[0]->m_Position, vec2(-1, -1));
    EXPECT_EQ(shape->GetPoints()[1]->m_Position, kept);
    EXPECT_EQ(shape->GetLines()[1]->m_ControlPointList[0]->m_Position, vec2(3, 3));
}
