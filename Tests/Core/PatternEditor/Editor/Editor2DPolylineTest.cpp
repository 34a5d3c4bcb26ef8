/*
 * Drives the polyline tool of a PatternEditor by simulated presses and checks what they leave
 * behind. A press adds a drawn point until one lands on the first or the last point; that one
 * turns the drawn points into an internal shape of the scene's pattern, closed or open, and
 * empties the list. The finished shape arrives as one undo step, or not at all when the pattern
 * refuses it. The last two tests set the drawn points directly, because they check snapping and
 * drawing, not presses.
 */
#include "Core/Editor2DSurfaceScene.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Line.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::Editor2DSurfaceScene;

// Presses of the polyline tool in the inner-polygon mode, each at the point
// as the base press leaves it.
void Editor2DPolylinePress(PatternEditor& editor, const vec2& point)
{
    editor.SetPressPosition(point);
    editor.SetMousePosition(point);
    editor.AddPolylinePoint(point);
}

// The mode is set in the constructor body, when scene and its editor already exist, so a test can
// press at once.
struct Editor2DPolylineScene {
    Editor2DSurfaceScene scene;
    Editor2DPolylineScene() { scene.editor.SetEditMode(PatternEditor::ModeCreateInnerPolygon); }
    PatternEditor& Editor() { return scene.editor; }
};

TEST(Editor2DPolylineTest, TheFirstPointMustLieInsideAPattern)
{
    Editor2DPolylineScene polyline;
    // (150, 50) lies outside the pattern: the press is answered by a message and leaves no point,
    // so the one at (10, 10) is a first press again and is taken.
    Editor2DPolylinePress(polyline.Editor(), vec2(150, 50));
    EXPECT_TRUE(polyline.Editor().GetDrawnPoints().empty());
    ASSERT_EQ(polyline.scene.messages.Messages().size(), 1u);
    EXPECT_EQ(polyline.scene.messages.Messages()[0].text, QStringLiteral("Please click inside of Pattern."));

    Editor2DPolylinePress(polyline.Editor(), vec2(10, 10));
    EXPECT_EQ(polyline.Editor().GetDrawnPoints().size(), 1u);
}

TEST(Editor2DPolylineTest, PointsTakeTheCurveKindWhileControlIsHeldExceptTheFirst)
{
    Editor2DPolylineScene polyline;
    // The key is already down at the first press, yet that point keeps kind 0; the second gets
    // kind 2 and the third, after the key is released, 0 again.
    polyline.Editor().SetCurvePointKeyHeld(true);
    Editor2DPolylinePress(polyline.Editor(), vec2(10, 10));
    Editor2DPolylinePress(polyline.Editor(), vec2(30, 10));
    polyline.Editor().SetCurvePointKeyHeld(false);
    Editor2DPolylinePress(polyline.Editor(), vec2(30, 30));
    EXPECT_EQ(polyline.Editor().GetDrawnPointKinds(), (std::vector<int32_t>{0, 2, 0}));
}

TEST(Editor2DPolylineTest, APressOnTheOnlyPointAddsNothing)
{
    Editor2DPolylineScene polyline;
    Editor2DPolylinePress(polyline.Editor(), vec2(10, 10));
    // 1 mm per pixel: the tolerance is 4 mm here.
    Editor2DPolylinePress(polyline.Editor(), vec2(12, 10));
    EXPECT_EQ(polyline.Editor().GetDrawnPoints().size(), 1u);
    // The press at x = 12 was 2 mm from the only point, within the tolerance; x = 15 is 5 mm away
    // and becomes a second point.
    Editor2DPolylinePress(polyline.Editor(), vec2(15, 10));
    EXPECT_EQ(polyline.Editor().GetDrawnPoints().size(), 2u);
}

TEST(Editor2DPolylineTest, APressOnTheFirstPointClosesTheShapeAsOneStep)
{
    Editor2DPolylineScene polyline;
    PatternEditor& editor = polyline.Editor();
    // (11, 11) is about 1.4 mm from (10, 10), so the fourth press closes the shape and adds no
    // corner: three points remain.
    for (const vec2& p : {vec2(10, 10), vec2(30, 10), vec2(30, 30), vec2(11, 11)})
        Editor2DPolylinePress(editor, p);
    EXPECT_TRUE(editor.GetDrawnPoints().empty());
    // The pattern has one internal shape from the start, so the new one is at index 1.
    ASSERT_EQ(polyline.scene.first->GetInternalShapes().size(), 2u);
    Shape2D* added = polyline.scene.first->GetInternalShapes()[1];
    EXPECT_TRUE(added->GetLines().IsClosed());
    EXPECT_EQ(added->GetPoints().size(), 3u);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*added, 1), vec2(30, 10)));
    EXPECT_EQ(editor.GetUndoStack().size(), 1u);

    editor.Undo();
    EXPECT_EQ(polyline.scene.first->GetInternalShapes().size(), 1u);
}

TEST(Editor2DPolylineTest, APressOnTheLastPointFinishesAnOpenLine)
{
    Editor2DPolylineScene polyline;
    PatternEditor& editor = polyline.Editor();
    Editor2DPolylinePress(editor, vec2(10, 10));
    editor.SetCurvePointKeyHeld(true);
    Editor2DPolylinePress(editor, vec2(20, 25));
    // The curve key is still held here, yet (30, 10) must become the end point of the last line.
    // The next press, 1 mm away from it, finishes the line.
    Editor2DPolylinePress(editor, vec2(30, 10));
    Editor2DPolylinePress(editor, vec2(30, 11));
    ASSERT_EQ(polyline.scene.first->GetInternalShapes().size(), 2u);
    Shape2D* added = polyline.scene.first->GetInternalShapes()[1];
    EXPECT_FALSE(added->GetLines().IsClosed());
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*added, 0), vec2(10, 10)));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::World(*added, *added->GetLines().back()->m_pEndPoint),
                                           vec2(30, 10)))
        << "the last point is a corner the line ends at";
    EXPECT_TRUE(editor.GetDrawnPoints().empty());
}

TEST(Editor2DPolylineTest, AShapeThePatternCannotTakeIsNotAdded)
{
    Editor2DPolylineScene polyline;
    PatternEditor& editor = polyline.Editor();
    // The third point lies 0.05 mm off the line before it: too close.
    for (const vec2& p : {vec2(10, 10), vec2(50, 10), vec2(30, 10.05f), vec2(10.5f, 10.5f)})
        Editor2DPolylinePress(editor, p);
    // The fourth press, 0.7 mm from (10, 10), tried to close the shape. The refusal leaves the one
    // old shape, no undo record and no drawn points.
    EXPECT_EQ(polyline.scene.first->GetInternalShapes().size(), 1u);
    EXPECT_TRUE(editor.GetUndoStack().empty());
    EXPECT_TRUE(editor.GetDrawnPoints().empty());
    EXPECT_FALSE(polyline.scene.messages.Messages().empty()) << "the pattern says why";
}

TEST(Editor2DPolylineTest, ThePointerSnapsToTheEndsOfThePolyline)
{
    Editor2DPolylineScene polyline;
    PatternEditor& editor = polyline.Editor();
    EXPECT_FALSE(editor.SnapPointerToPolylineEnds(false));
    editor.SetDrawnPoints({vec2(10, 10), vec2(50, 10), vec2(50, 50)});
    struct Case {
        vec2 pointer;
        bool constrain;
        vec2 expected;
    };
    // The first two pointers are 2.8 mm from an end and snap to it. Constrained, the pointer is
    // held to a direction from the last point (50, 50): (80, 53) is 30 across and 3 up, so it goes
    // level to y = 50; (61, 62) is 11 and 12 away, so it goes to the diagonal at 11.5 each.
    for (const Case& c : {Case{vec2(12, 12), false, vec2(10, 10)}, Case{vec2(48, 52), false, vec2(50, 50)},
                          Case{vec2(30, 30), false, vec2(30, 30)}, Case{vec2(80, 53), true, vec2(80, 50)},
                          Case{vec2(61, 62), true, vec2(61.5f, 61.5f)}}) {
        // Snapping rewrites the pointer, so it is set anew for each case. The call returns true
        // even when no end is near and the pointer stays, as at (30, 30).
        editor.SetMousePosition(c.pointer);
        EXPECT_TRUE(editor.SnapPointerToPolylineEnds(c.constrain));
        EXPECT_TRUE(Editor2DSurfaceScene::Near(editor.GetMousePosition(), c.expected))
            << c.pointer.x << "," << c.pointer.y << " -> " << editor.GetMousePosition().x << "," << editor.GetMousePosition().y;
    }
}

TEST(Editor2DPolylineTest, DrawingWithoutAContextDoesNothing)
{
    Editor2DPolylineScene polyline;
    // A drawn point and an active rubber band give both draw calls something to draw, so it is not
    // an empty state that makes them do nothing.
    polyline.Editor().SetDrawnPoints({vec2(10, 10)});
    polyline.Editor().SetRubberBandActive(true);
    polyline.Editor().DrawPolylineInProgress();
    polyline.Editor().DrawRubberBand();
    EXPECT_EQ(polyline.scene.messages.AssertionCount(), 0);
}

}  // namespace
}  // namespace Tandrel
