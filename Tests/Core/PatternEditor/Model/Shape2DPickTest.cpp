/*
 * Exercises the mouse picking of Shape2D and Pattern: a cursor position and a tolerance go in, and
 * the hit shape comes back while the part that was hit stays recorded on that shape. The recorded
 * pick is the state the later steps share, so selection and highlighting are tested by picking
 * first and then applying the result. Small squares with simple coordinates let each expected
 * distance be checked by hand. The tests cover child order, locks, editor modes and display flags,
 * pick flags, control points and the separate nearest-line search.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Ingredient/Camera.h"
#include "Core/MathExpect.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <utility>

using namespace Tandrel;
using namespace Tandrel::Test;
using Tandrel::Test::Near;

namespace {

// Control points are not in this mask, so the tests that want them build their own flags.
constexpr int32_t kClick = Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickInterior;  // 21
constexpr float kTolerance = 4.0f;

// A shape built in the parent's frame and hung under it, with the boxes
// brought up to date.
template <typename Parent>
std::unique_ptr<Shape2D> NewChild(Parent& parent, const std::vector<vec2>& outline)
{
    // The caller owns the child and the parent is handed a raw pointer, so the result has to be
    // kept in a local for as long as the parent is picked.
    auto child = std::make_unique<Shape2D>(outline, &parent, true, false);
    parent.AddChildShape(child.get());
    parent.UpdateBoundingRectangle(true);
    return child;
}

class Shape2DPick : public ::testing::Test {
protected:
    // With this camera a tolerance of 4 works as 4 world units: a cursor 3 units below a line hits
    // it and one 4 units below misses.
    std::unique_ptr<Camera> m_camera = NewPixelCamera();
};

}  // namespace

// A point beats a line when both are in reach: (42, 1) is 2 units from the right edge and about
// 2.24 from the corner (40, 0), and corner 1 is reported. The tolerance itself is excluded, so a
// distance of exactly 4 is a miss. A whole-shape pick still needs a hit but records no part.
TEST_F(Shape2DPick, ClickAnswersWithThePartUnderTheCursor)
{
    // The square spans (0, 0) to (40, 40); the tolerance is 4 world units.
    struct Case {
        const char* what;
        vec2 point;
        int32_t flags;
        bool wholeShape;
        bool hit;
        int pointIndex;  // -1: no picked point
        int lineIndex;   // -1: no picked line
    };
    const Case cases[] = {
        {"interior", vec2(20, 20), kClick, false, true, -1, -1},
        {"near a corner", vec2(42, 1), kClick, false, true, 1, -1},
        {"near the bottom line", vec2(20, -3), kClick, false, true, -1, 0},
        {"exactly at the tolerance", vec2(20, -4), kClick, false, false, -1, -1},
        {"interior without the interior flag", vec2(20, 20), Shape2D::kPickLines, false, false, -1, -1},
        {"corner, whole shape", vec2(42, 1), kClick, true, true, -1, -1},
        {"far outside", vec2(300, 300), kClick, false, false, -1, -1},
    };
    Shape2D shape(Square(0, 0, 40), nullptr, true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One shape serves all the cases, so they also prove that a pick replaces the one before
        // it. Corner 1 is recorded by the second case and has to be gone in the third.
        Shape2D* picked = shape.Pick(c.point, kTolerance, c.wholeShape, c.flags, m_camera.get());
        EXPECT_EQ(picked, c.hit ? &shape : nullptr);
        EXPECT_EQ(shape.GetPickedPoint(), c.pointIndex < 0 ? nullptr : shape.GetPoints()[c.pointIndex]);
        EXPECT_EQ(shape.GetPickedLine(), c.lineIndex < 0 ? nullptr : shape.GetLines()[c.lineIndex]);
    }

    // The foot of the cursor on the bottom line is (10, 0), a quarter of the way along its 40
    // units, so the parameter is 0.25 and the split is 10 and 30. Measured from the square's
    // centre (20, 20), that foot is (-10, -20).
    ASSERT_TRUE(shape.Pick(vec2(10, -3), kTolerance, false, kClick, m_camera.get()));
    EXPECT_FLOAT_EQ(shape.GetPickedParameter(), 0.25f);
    EXPECT_FLOAT_EQ(shape.GetPickedLineDistance(), 3.0f);
    EXPECT_TRUE(Near(shape.GetPickedPosition(), vec2(-10, -20)));  // local: the square is centred on its origin
    float before = 0.0f;
    float after = 0.0f;
    shape.GetPickedLineSplitLengths(before, after);
    EXPECT_FLOAT_EQ(before, 10.0f);
    EXPECT_FLOAT_EQ(after, 30.0f);
}

TEST_F(Shape2DPick, AnOpenOutlineIsNeverHitByItsInterior)
{
    // The centre gives nothing because an open outline has no interior to hit, while (41, 20) is 1
    // unit from the right edge and is answered by that line.
    Shape2D open(Square(0, 0, 40), nullptr, false, false);
    EXPECT_EQ(open.Pick(vec2(20, 20), kTolerance, false, kClick, m_camera.get()), nullptr);
    EXPECT_EQ(open.Pick(vec2(41, 20), kTolerance, false, kClick, m_camera.get()), &open);
}

TEST_F(Shape2DPick, TheTopmostChildAnswersFirst)
{
    // The child added last is asked first. (15, 15) lies in both children and goes to the upper
    // one; (5.5, 20) is 4.5 units from the upper one's left edge, out of reach, and falls to the
    // lower one; (35, 5) is out of reach of both, so the parent's interior answers.
    Shape2D parent(Square(0, 0, 40), nullptr, true, false);
    const auto lower = NewChild(parent, Square(5, 5, 20));
    const auto upper = NewChild(parent, Square(10, 10, 20));
    EXPECT_EQ(parent.Pick(vec2(15, 15), kTolerance, false, kClick, m_camera.get()), upper.get());
    EXPECT_EQ(parent.Pick(vec2(5.5f, 20), kTolerance, false, kClick, m_camera.get()), lower.get());
    EXPECT_EQ(parent.Pick(vec2(35, 5), kTolerance, false, kClick, m_camera.get()), &parent);
}

TEST_F(Shape2DPick, ALockedPatternYieldsOnlyItsInternalShapesOutsideTheInnerShapeTools)
{
    // What a locked pattern answers depends on the editor's current mode, so the test needs an
    // editor whose mode it can set.
    Tandrel::Test::ScopedPatternEditor editor;
    Pattern pattern(Square(0, 0, 100));
    pattern.UpdateGeometry(false);
    const auto inner = NewChild(pattern, Square(40, 40, 20));
    pattern.SetLocked(true);

    EXPECT_EQ(pattern.Pick(vec2(50, 50), kTolerance, false, kClick, m_camera.get()), inner.get());
    // On its outline line: neither the line nor the interior answers.
    EXPECT_EQ(pattern.Pick(vec2(2, 20), kTolerance, false, kClick, m_camera.get()), nullptr);
    // The refused hit must not leave a picked line behind, or a later selection step would act on
    // it.
    EXPECT_EQ(pattern.GetPickedLine(), nullptr);
    EXPECT_EQ(pattern.Pick(vec2(20, 20), kTolerance, false, kClick, m_camera.get()), nullptr);
    for (const int mode : {2, 3, 4, 16}) {
        editor.Get().SetMode(mode);
        EXPECT_EQ(pattern.Pick(vec2(20, 20), kTolerance, false, kClick, m_camera.get()), &pattern) << mode;
    }
    // Going back to a mode outside the list makes the pattern refuse again, so the answer follows
    // the current mode and not the last successful pick.
    editor.Get().SetMode(7);
    EXPECT_EQ(pattern.Pick(vec2(20, 20), kTolerance, false, kClick, m_camera.get()), nullptr);
}

TEST_F(Shape2DPick, ALockedInternalShapeIsNeverReturnedNotEvenThroughItsChildren)
{
    Pattern pattern(Square(0, 0, 100));
    pattern.UpdateGeometry(false);
    const auto inner = NewChild(pattern, Square(20, 20, 60));
    const auto innermost = NewChild(*inner, Square(40, 40, 20));
    // NewChild made this call on the inner shape, its direct parent, so the pattern is brought up
    // to date separately now that there is a third level.
    pattern.UpdateBoundingRectangle(true);
    inner->SetLocked(true);

    // The point lies in all three shapes. The innermost one is not locked itself, but its locked
    // parent hides it, and the click falls through to the pattern. The same happens 1 unit from
    // the locked shape's own edge.
    EXPECT_EQ(pattern.Pick(vec2(50, 50), kTolerance, false, kClick, m_camera.get()), &pattern);
    EXPECT_EQ(pattern.Pick(vec2(21, 50), kTolerance, false, kClick, m_camera.get()), &pattern);
    inner->SetLocked(false);
    EXPECT_EQ(pattern.Pick(vec2(50, 50), kTolerance, false, kClick, m_camera.get()), innermost.get());
}

TEST_F(Shape2DPick, PrintTexturesAnswerOnlyByTheirInterior)
{
    Shape2D texture(Square(0, 0, 40), nullptr, true, false);
    texture.SetType(kElementTypePrintTexture);
    // On an ordinary shape this click picks corner 1, which is about 2.24 units away. Here it lies
    // outside the square and misses. The next click is inside and hits, yet the corner 2.8 units
    // away is still not recorded.
    EXPECT_EQ(texture.Pick(vec2(42, 1), kTolerance, false, kClick, m_camera.get()), nullptr);
    EXPECT_EQ(texture.GetPickedPoint(), nullptr);
    EXPECT_EQ(texture.Pick(vec2(38, 2), kTolerance, false, kClick, m_camera.get()), &texture);
    EXPECT_EQ(texture.GetPickedPoint(), nullptr);
}

TEST_F(Shape2DPick, OnlyTheNearestOutlinePointIsTried)
{
    // Stretched ten times along x: the outline point nearest in the shape's
    // own frame lies 5 world units away, the next one 3.
    Shape2D shape({vec2(0.5f, 0), vec2(0, 3), vec2(-2, -2)}, nullptr, true, false);
    // The positions are written back because a shape keeps its points relative to its own origin;
    // this makes the local coordinates exactly the listed ones, which the distances below rely on.
    shape.GetPoints()[0]->m_Position = vec2(0.5f, 0);
    shape.GetPoints()[1]->m_Position = vec2(0, 3);
    shape.GetPoints()[2]->m_Position = vec2(-2, -2);
    mat3 stretch;
    stretch[0] = 10.0f;
    shape.SetLocalMatrix(stretch);
    shape.UpdateGeometry(false);

    const mat3 world = stretch;
    const vec2 local(0, 0);
    // In local units point 0 is nearest at 0.5, against 3 and about 2.8 for the others. Stretched,
    // it lies at (5, 0), so a tolerance of 4 rejects it, and point 1 is not tried although it is 3
    // units away. With 5.5 point 0 passes.
    EXPECT_FALSE(shape.PickPointOrControlPoint(world, vec2(0, 0), local, kTolerance, false));
    EXPECT_EQ(shape.GetPickedPoint(), nullptr);
    EXPECT_TRUE(shape.PickPointOrControlPoint(world, vec2(0, 0), local, 5.5f, false));
    EXPECT_EQ(shape.GetPickedPoint(), shape.GetPoints()[0]);
}

TEST_F(Shape2DPick, TheFirstControlPointWithinTheToleranceWinsOverANearerOne)
{
    // An open spline from (0, 0) through (10, 5) and (13, 5) to (30, 0).
    Shape2D shape({vec2(0, 0), vec2(10, 5), vec2(13, 5), vec2(30, 0)}, {0, 2, 2, 0}, nullptr, false, false);
    // The two middle entries become control points of a single curve instead of outline points,
    // which the rest of the test depends on.
    ASSERT_EQ(shape.GetLines().size(), 1u);
    Line* curve = shape.GetLines()[0];
    ASSERT_EQ(curve->m_ControlPointList.size(), 2u);

    const int32_t controlPoints = Shape2D::kPickPoints | Shape2D::kPickControlPoints;
    // The cursor is 2.5 units from the first control point and 0.5 from the second. The search
    // stops at the first one inside the tolerance, so list order decides.
    EXPECT_EQ(shape.Pick(vec2(12.5f, 5), kTolerance, false, controlPoints, m_camera.get()), &shape);
    EXPECT_EQ(shape.GetPickedLine(), curve);
    EXPECT_EQ(shape.GetPickedPoint(), curve->m_ControlPointList[0]);
    EXPECT_TRUE(curve->m_ControlPointPicked);

    // Points alone never reach the control points.
    EXPECT_EQ(shape.Pick(vec2(12.5f, 5), kTolerance, false, Shape2D::kPickPoints, m_camera.get()), nullptr);
    // A miss clears the curve's control-point pick.
    EXPECT_EQ(shape.Pick(vec2(20, 20), kTolerance, false, controlPoints, m_camera.get()), nullptr);
    EXPECT_FALSE(curve->m_ControlPointPicked);
    EXPECT_EQ(shape.GetPickedLine(), nullptr);
}

TEST_F(Shape2DPick, PickNearestPrefersTheOwnLineOnATie)
{
    Shape2D parent(Square(0, 0, 40), nullptr, true, false);
    // The child's left edge lies on the parent's left edge.
    const auto child = NewChild(parent, Square(0, 10, 20));
    float distance = 0.0f;
    // Both left edges are 2 units away, and the parent's own line wins the tie.
    EXPECT_EQ(parent.PickNearest(vec2(-2, 15), kTolerance, distance, m_camera.get()), &parent);
    EXPECT_FLOAT_EQ(distance, 2.0f);
    // Nearer to the child's top edge than to any line of the parent.
    EXPECT_EQ(parent.PickNearest(vec2(10, 31), kTolerance, distance, m_camera.get()), child.get());
    EXPECT_FLOAT_EQ(distance, 1.0f);
    // Nothing near: the shape answers itself at FLT_MAX.
    EXPECT_EQ(parent.PickNearest(vec2(30, 20), kTolerance, distance, m_camera.get()), &parent);
    EXPECT_EQ(distance, FLT_MAX);
    // Far outside every box: the Alt form still measures the own lines.
    EXPECT_EQ(parent.PickNearestAlt(vec2(20, -200), 300.0f, distance, m_camera.get()), &parent);
    EXPECT_FLOAT_EQ(distance, 200.0f);
    // The bottom line is 200 units away, well inside the tolerance of 300, yet this form reports
    // no distance where the Alt form reports 200.
    EXPECT_EQ(parent.PickNearest(vec2(20, -200), 300.0f, distance, m_camera.get()), &parent);
    EXPECT_EQ(distance, FLT_MAX);

    // The child's left edge is also 2 units from the cursor, so the null result shows that a
    // locked plain shape withholds its children too. A locked Pattern behaves differently, as the
    // next test shows.
    parent.SetLocked(true);
    EXPECT_EQ(parent.PickNearest(vec2(-2, 15), kTolerance, distance, m_camera.get()), nullptr);
}

TEST_F(Shape2DPick, ALockedPatternOffersOnlyItsInternalShapesToTheNearestPick)
{
    Pattern pattern(Square(0, 0, 100));
    pattern.UpdateGeometry(false);
    const auto inner = NewChild(pattern, Square(40, 40, 20));
    pattern.SetLocked(true);
    float distance = 0.0f;
    // The pattern's left edge is 1 unit away but is not offered, and the result is null instead of
    // the pattern itself. The internal shape's left edge, also 1 unit away from the second cursor,
    // is.
    EXPECT_EQ(pattern.PickNearest(vec2(1, 50), kTolerance, distance, m_camera.get()), nullptr);
    EXPECT_EQ(distance, FLT_MAX);
    EXPECT_EQ(pattern.PickNearest(vec2(41, 50), kTolerance, distance, m_camera.get()), inner.get());
    EXPECT_FLOAT_EQ(distance, 1.0f);
}

TEST_F(Shape2DPick, AnInteriorClickSelectsTheWholeShapeAndItsChildren)
{
    Shape2D parent(Square(0, 0, 40), nullptr, true, false);
    const auto child = NewChild(parent, Square(10, 10, 10));
    // The selection step works from the pick stored here, so the test stops if it fails. The point
    // is outside the child, which is selected only because its parent is.
    ASSERT_EQ(parent.Pick(vec2(30, 30), kTolerance, false, kClick, m_camera.get()), &parent);
    parent.ApplyPickSelection(false, false);
    EXPECT_TRUE(parent.IsEntirelySelected(true));
    EXPECT_TRUE(child->IsEntirelySelected(false));
}

TEST_F(Shape2DPick, WithTheInnerShapeLockOnlyTheSelectAndTransformToolsSelectTheInternalShapesAlong)
{
    Tandrel::Test::ScopedPatternEditor editor;
    editor.Get().AddDisplayFlags(PatternEditor::kFlagInnerShapeLock);
    Pattern pattern(Square(0, 0, 100));
    pattern.UpdateGeometry(false);
    const auto inner = NewChild(pattern, Square(40, 40, 20));
    inner->SetLocked(true);
    // The display flag and the editor mode together decide whether the internal shape comes along,
    // and its own lock does not prevent it.
    for (const auto& [mode, along] : {std::pair{7, true}, {19, true}, {11, false}, {10, false}}) {
        editor.Get().SetMode(mode);
        ASSERT_EQ(pattern.Pick(vec2(20, 20), kTolerance, true, kClick, m_camera.get()), &pattern) << mode;
        pattern.ApplyPickSelection(false, false);
        EXPECT_TRUE(pattern.IsEntirelySelected(false)) << mode;
        EXPECT_EQ(inner->IsEntirelySelected(false), along) << mode;
        // Without this the internal shape selected under modes 7 and 19 would still be selected
        // when 11 and 10 are checked.
        pattern.Unselect();
    }
    // Without the lock every tool takes them along.
    editor.Get().RemoveDisplayFlags(PatternEditor::kFlagInnerShapeLock);
    // No new pick is made and the mode is still 10, which left the internal shape out a moment
    // ago. The removed flag is the one difference.
    pattern.ApplyPickSelection(false, false);
    EXPECT_TRUE(inner->IsEntirelySelected(false));
}

TEST_F(Shape2DPick, AClickOnALineSelectsThatLineOnly)
{
    Shape2D parent(Square(0, 0, 40), nullptr, true, false);
    const auto child = NewChild(parent, Square(10, 10, 10));
    ASSERT_EQ(parent.Pick(vec2(20, -2), kTolerance, false, kClick, m_camera.get()), &parent);
    parent.ApplyPickSelection(false, false);
    EXPECT_TRUE(parent.GetLines()[0]->m_Selected);
    EXPECT_FALSE(parent.GetLines()[1]->m_Selected);
    EXPECT_FALSE(parent.GetPoints()[0]->m_Selected);
    EXPECT_FALSE(child->HasSelection());

    // Toggling the same line again takes it out.
    parent.ApplyPickSelection(true, false);
    EXPECT_FALSE(parent.HasSelection());
}

TEST_F(Shape2DPick, SelectPickedSelectsAControlPointAndSwitchesItsCurve)
{
    Shape2D shape({vec2(0, 0), vec2(10, 5), vec2(30, 0)}, {0, 1, 0}, nullptr, false, false);
    Line* curve = shape.GetLines()[0];
    ASSERT_EQ(curve->m_CurveType, kCurveQuadratic);
    ASSERT_EQ(shape.Pick(vec2(10, 6), kTolerance, false, Shape2D::kPickPoints | Shape2D::kPickControlPoints,
                         m_camera.get()),
              &shape);
    // Highlighting has to come before SelectPicked, which clears the pick once it has used it. The
    // mark goes on the control point and on the curve's separate control-point flag, not on the
    // curve as a whole.
    shape.HighlightPicked();
    EXPECT_TRUE(curve->m_ControlPointList[0]->m_Highlighted);
    EXPECT_TRUE(curve->m_ControlPointHighlighted);
    EXPECT_FALSE(curve->m_Highlighted);

    shape.SelectPicked();
    EXPECT_TRUE(curve->m_ControlPointList[0]->m_Selected);
    EXPECT_TRUE(curve->m_ControlPointMode);
    EXPECT_EQ(shape.GetPickedLine(), nullptr);
}

TEST_F(Shape2DPick, HighlightPickedMarksWhatWasHit)
{
    Shape2D shape(Square(0, 0, 40), nullptr, true, false);
    ASSERT_TRUE(shape.Pick(vec2(20, -2), kTolerance, false, kClick, m_camera.get()));
    shape.HighlightPicked();
    EXPECT_TRUE(shape.GetLines()[0]->m_Highlighted);
    EXPECT_FALSE(shape.IsMarked());
    shape.ClearHighlight();

    ASSERT_TRUE(shape.Pick(vec2(20, 20), kTolerance, false, kClick, m_camera.get()));
    shape.HighlightPicked();
    EXPECT_TRUE(shape.IsMarked());
    EXPECT_TRUE(shape.GetPoints()[3]->m_Highlighted);
}

TEST_F(Shape2DPick, OnlyTheInnerPointsOfAnOpenPlainShapeAreInnerCorners)
{
    Shape2D open(Square(0, 0, 40), nullptr, false, false);
    Shape2D closed(Square(0, 0, 40), nullptr, true, false);
    EXPECT_FALSE(open.IsPickedPointInnerCorner());  // nothing picked
    for (size_t i = 0; i < 4; ++i) {
        open.SetPickedPoint(open.GetPoints()[i]);
        closed.SetPickedPoint(closed.GetPoints()[i]);
        EXPECT_EQ(open.IsPickedPointInnerCorner(), i == 1 || i == 2) << i;
        EXPECT_TRUE(closed.IsPickedPointInnerCorner()) << i;
    }
    // Point 3, an end of the open outline, is still picked from the last round. As a plain shape's
    // point it was refused; on a pattern it counts, until its kind is set to 2.
    open.SetType(kElementTypePattern);
    EXPECT_TRUE(open.IsPickedPointInnerCorner());
    open.GetPoints()[3]->m_Kind = 2;
    EXPECT_FALSE(open.IsPickedPointInnerCorner());
}

TEST_F(Shape2DPick, SplitLengthsWithoutAPickedLineAreMinusOne)
{
    Shape2D shape(Square(0, 0, 40), nullptr, true, false);
    float before = 0.0f;
    float after = 0.0f;
    shape.GetPickedLineSplitLengths(before, after);
    // Both outputs are overwritten with -1, a value no real length can have, so a missing pick
    // differs from a split at a line's very start.
    EXPECT_EQ(before, -1.0f);
    EXPECT_EQ(after, -1.0f);
}
