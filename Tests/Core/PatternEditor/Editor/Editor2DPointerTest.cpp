/*
 * Checks the base mouse handlers that run before a tool's own handling: they sort a press, move or
 * release by the held keys and buttons, and return whether they have dealt with it. Panning,
 * zooming and popup presses are consumed, while select clicks and drags are passed on with their
 * positions already snapped or constrained. Keys and buttons are not handler arguments; Hold sets
 * them beforehand, so it has to be called before the handler it is meant for. Cursor outputs start
 * at -1 in many tests to show when a handler leaves them alone.
 */
#include "Core/Editor2DSurfaceScene.h"
#include "Ingredient/ViewControlSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::Editor2DSurfaceScene;

constexpr int32_t kPointerLeft = ViewControlSettings::kLeftButton;
constexpr int32_t kPointerRight = ViewControlSettings::kRightButton;
constexpr int32_t kPointerMiddle = ViewControlSettings::kMiddleButton;
constexpr int32_t kPointerAlt = ViewControlSettings::kAltMask;
constexpr int32_t kPointerShift = ViewControlSettings::kShiftMask;
constexpr int32_t kPointerCtrl = ViewControlSettings::kCtrlMask;

// One move of the base handler, its outputs gathered.
struct PointerMove {
    bool consumed = false;
    // Stays at -1 if the handler does not ask for a cursor change.
    int32_t cursor = -1;
    bool firstMove = false;
    int32_t cursorKind = -1;
    // Goes in as the caller's movement and comes back as the handler left it.
    vec2 delta;
};

// The y value is the pointer's row used by zoom drags, while the point is the position used by
// select drags. The delta goes in as well as out: panning reads it, and select drags overwrite it.
PointerMove PointerMoveTo(PatternEditor& editor, int32_t y, const vec2& point, bool dragging, vec2 delta = vec2())
{
    PointerMove move;
    move.delta = delta;
    move.consumed = editor.OnMouseMoveBase(y, point, dragging, move.cursor, move.firstMove, move.cursorKind, move.delta);
    return move;
}

TEST(Editor2DPointerTest, EachBindingPressIsTakenByTheBaseExceptTheSelectClick)
{
    struct Case {
        int32_t keys;
        int32_t buttons;
        bool consumed;
        int32_t cursor;
        bool held;
    };
    // Select click, popup, panning, zoom with nothing selected, and an
    // unbound press (Alt with the left button).
    for (const Case& c : {Case{0, kPointerLeft, false, -1, true}, Case{0, kPointerRight, true, -1, true},
                          Case{0, kPointerMiddle, true, 1, true}, Case{kPointerAlt, kPointerRight, true, 2, false},
                          Case{kPointerAlt, kPointerLeft, true, -1, false}}) {
        Editor2DSurfaceScene scene;
        Editor2DSurfaceScene::Hold(c.keys, c.buttons);
        int32_t cursor = -1;
        EXPECT_EQ(scene.editor.OnMousePressBase(40, vec2(12, 34), cursor, true), c.consumed) << c.buttons;
        EXPECT_EQ(cursor, c.cursor) << c.keys << " " << c.buttons;
        const bool select = c.buttons == kPointerLeft && c.keys == 0;
        EXPECT_EQ(scene.editor.IsDragInProgress(), c.held) << c.keys << " " << c.buttons;
        // Each case passes true for the double click, but only the select click records it.
        EXPECT_EQ(scene.editor.IsDoubleClick(), select);
        if (select) {
            EXPECT_TRUE(Editor2DSurfaceScene::Near(scene.editor.GetPressPosition(), vec2(12, 34)));
            EXPECT_TRUE(Editor2DSurfaceScene::Near(scene.editor.GetMousePosition(), vec2(12, 34)));
        }
    }
}

TEST(Editor2DPointerTest, APopupPressPicksTheShapeUnderThePointer)
{
    Editor2DSurfaceScene scene;
    Editor2DSurfaceScene::Hold(0, kPointerRight);
    int32_t cursor = 0;
    // The point lies 1 above the bottom edge of the second square, which runs from (200, 0) to
    // (300, 0), close enough to pick the shape.
    scene.editor.OnMousePressBase(0, vec2(250, 1), cursor, false);
    EXPECT_EQ(scene.editor.GetPickedShape(), scene.second);

    scene.editor.SetEditMode(PatternEditor::ModeEditTexture);
    // Clears the pick left by the first press, which would otherwise hide whether the second press
    // picks anything.
    scene.editor.SetPickedShape(nullptr);
    scene.editor.OnMousePressBase(0, vec2(250, 1), cursor, false);
    EXPECT_EQ(scene.editor.GetPickedShape(), nullptr) << "the texture tool picks on its own";
}

TEST(Editor2DPointerTest, AZoomPressKeepsTheCursorWhileSomethingIsSelected)
{
    Editor2DSurfaceScene scene;
    scene.second->Select();
    Editor2DSurfaceScene::Hold(kPointerAlt, kPointerRight);
    int32_t cursor = -1;
    EXPECT_TRUE(scene.editor.OnMousePressBase(40, vec2(), cursor, false));
    // The press is still consumed, but the cursor keeps its -1: with a selection this binding does
    // not start a zoom.
    EXPECT_EQ(cursor, -1);

    const float halfWidth = scene.editor.GetCamera().GetHalfWidth();
    // Moving from row 40 to row 10 would zoom in if nothing were selected; here the move is
    // swallowed and the camera stays as it was.
    const PointerMove move = PointerMoveTo(scene.editor, 10, vec2(), false);
    EXPECT_TRUE(move.consumed);
    EXPECT_EQ(move.cursor, -1);
    EXPECT_FLOAT_EQ(scene.editor.GetCamera().GetHalfWidth(), halfWidth);
}

TEST(Editor2DPointerTest, AZoomDragZoomsWithNothingSelected)
{
    Editor2DSurfaceScene scene;
    Editor2DSurfaceScene::Hold(kPointerAlt, kPointerRight);
    int32_t cursor = -1;
    scene.editor.OnMousePressBase(400, vec2(), cursor, false);
    const float halfWidth = scene.editor.GetCamera().GetHalfWidth();
    // Rows grow downwards, so going from 400 to 300 is an upward drag; a smaller half width means
    // a closer view.
    const PointerMove up = PointerMoveTo(scene.editor, 300, vec2(), false);
    EXPECT_TRUE(up.consumed);
    EXPECT_EQ(up.cursor, 2);
    EXPECT_LT(scene.editor.GetCamera().GetHalfWidth(), halfWidth) << "dragging upwards zooms in";
    // The reference row follows the pointer, so the next move is measured from 300 and not from
    // the press at 400.
    EXPECT_EQ(scene.editor.GetZoomDragY(), 300);
}

TEST(Editor2DPointerTest, APanDragMovesTheCameraAgainstThePointer)
{
    Editor2DSurfaceScene scene;
    Editor2DSurfaceScene::Hold(0, kPointerMiddle);
    const vec3 before = scene.editor.GetCamera().GetPosition();
    // Panning needs no press beforehand: the held middle button and the dragging flag are enough.
    // The distance comes from the delta, as the point stays at its default.
    const PointerMove move = PointerMoveTo(scene.editor, 0, vec2(), true, vec2(5, -3));
    EXPECT_TRUE(move.consumed);
    EXPECT_EQ(move.cursor, 1);
    const vec3 after = scene.editor.GetCamera().GetPosition();
    // The camera moves by the negated delta, so the drawing appears to follow the pointer: (5, -3)
    // shifts it by (-5, 3).
    EXPECT_NEAR(after.x - before.x, -5.0f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, 3.0f, 1e-4f);

    int32_t cursor = -1;
    int32_t kind = -1;
    vec2 dragDelta;
    EXPECT_TRUE(scene.editor.OnMouseReleaseBase(cursor, kind, dragDelta));
    // Ending the pan sets the cursor back to 0, and the base consumes the release.
    EXPECT_EQ(cursor, 0);
}

TEST(Editor2DPointerTest, MovesReportTheFirstMoveOfADragOnceAndTheToolsCursorKind)
{
    struct Case {
        int mode;
        int32_t kind;
    };
    for (const Case& c : {Case{14, 2}, Case{10, 1}, Case{7, 0}}) {
        Editor2DSurfaceScene scene;
        scene.editor.SetEditMode(c.mode);
        Editor2DSurfaceScene::Hold(0, kPointerLeft);
        int32_t cursor = 0;
        scene.editor.OnMousePressBase(0, vec2(10, 10), cursor, false);
        // A move without dragging must not use up the first-move report, which the next move still
        // has to deliver.
        const PointerMove hover = PointerMoveTo(scene.editor, 0, vec2(11, 10), false);
        EXPECT_FALSE(hover.consumed);
        EXPECT_FALSE(hover.firstMove);
        const PointerMove first = PointerMoveTo(scene.editor, 0, vec2(15, 12), true);
        const PointerMove second = PointerMoveTo(scene.editor, 0, vec2(18, 12), true);
        EXPECT_TRUE(first.firstMove) << c.mode;
        EXPECT_FALSE(second.firstMove) << c.mode;
        EXPECT_EQ(first.cursorKind, c.kind);
        // The delta runs from the previous position, (18, 12) - (15, 12) = (3, 0), replacing the
        // zero passed in.
        EXPECT_TRUE(Editor2DSurfaceScene::Near(second.delta, vec2(3, 0)));

        int32_t kind = -1;
        vec2 dragDelta;
        EXPECT_FALSE(scene.editor.OnMouseReleaseBase(cursor, kind, dragDelta));
        EXPECT_EQ(kind, c.kind);
        // At the release the distance is measured from the press instead: (18, 12) - (10, 10) =
        // (8, 2).
        EXPECT_TRUE(Editor2DSurfaceScene::Near(dragDelta, vec2(8, 2)));
        EXPECT_FALSE(scene.editor.IsDragInProgress());
    }
}

TEST(Editor2DPointerTest, PolylinePressesSnapToTheGridAndShiftKeepsThemOnAnAxis)
{
    struct Case {
        bool grid;
        int32_t keys;
        vec2 press;
        vec2 expected;
    };
    // The last drawn point is (20, 20).
    for (const Case& c : {Case{true, 0, vec2(34, 26), vec2(30, 30)}, Case{false, 0, vec2(34, 26), vec2(34, 26)},
                          Case{false, kPointerShift, vec2(60, 23), vec2(60, 20)},
                          Case{false, kPointerShift, vec2(41, 39), vec2(40, 40)},
                          Case{true, kPointerShift, vec2(63, 22), vec2(60, 20)}}) {
        Editor2DSurfaceScene scene;
        scene.editor.SetEditMode(PatternEditor::ModeCreateInnerPolygon);
        scene.editor.SetGridActive(c.grid);
        scene.editor.SetDrawnPoints({vec2(20, 20)});
        Editor2DSurfaceScene::Hold(c.keys, kPointerLeft);
        int32_t cursor = 0;
        EXPECT_FALSE(scene.editor.OnMousePressBase(0, c.press, cursor, false));
        EXPECT_TRUE(Editor2DSurfaceScene::Near(scene.editor.GetPressPosition(), c.expected))
            << c.press.x << "," << c.press.y << " -> " << scene.editor.GetPressPosition().x << ","
            << scene.editor.GetPressPosition().y;
    }
}

TEST(Editor2DPointerTest, DragsSnapToTheGridOnlyWhenUnconstrained)
{
    struct Case {
        int32_t keys;
        bool snapped;
    };
    // With Shift or Control held the raw pointer position is kept, since the constraint and not
    // the grid then decides where the drag goes.
    for (const Case& c : {Case{0, true}, Case{kPointerShift, false}, Case{kPointerCtrl, false}}) {
        Editor2DSurfaceScene scene;
        scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
        scene.editor.SetGridActive(true);
        // Snapping needs a picked shape with only some of its points selected, in addition to the
        // active grid.
        scene.second->GetPoints()[2]->m_Selected = true;
        scene.editor.SetPickedShape(scene.second);
        scene.editor.RefreshPatterns();
        Editor2DSurfaceScene::Hold(c.keys, kPointerLeft);
        PointerMoveTo(scene.editor, 0, vec2(303, 104), true);
        EXPECT_EQ(Editor2DSurfaceScene::Near(scene.editor.GetMousePosition(), vec2(300, 100)), c.snapped) << c.keys;
    }
    // Without a partly selected picked shape there is nothing to drag.
    Editor2DSurfaceScene scene;
    scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
    scene.editor.SetGridActive(true);
    Editor2DSurfaceScene::Hold(0, kPointerLeft);
    PointerMoveTo(scene.editor, 0, vec2(303, 104), true);
    // The grid is on and no key is held, yet the position stays raw because no shape is picked.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(scene.editor.GetMousePosition(), vec2(303, 104)));
}

TEST(Editor2DPointerTest, APopupReleaseDuringASelectDragIsTakenByTheBase)
{
    Editor2DSurfaceScene scene;
    Editor2DSurfaceScene::Hold(0, kPointerLeft);
    int32_t cursor = 0;
    scene.editor.OnMousePressBase(0, vec2(10, 10), cursor, false);
    // Replaces the left button with the right one, so the release is read as a popup release while
    // the select drag is still open.
    Editor2DSurfaceScene::Hold(0, kPointerRight);
    int32_t kind = -1;
    vec2 dragDelta;
    cursor = -1;
    EXPECT_TRUE(scene.editor.OnMouseReleaseBase(cursor, kind, dragDelta));
    // The base consumes this release and resets the cursor, so the owner does not get to handle it
    // as a popup.
    EXPECT_EQ(cursor, 0);

    // A plain popup release goes on to the owner.
    Editor2DSurfaceScene fresh;
    Editor2DSurfaceScene::Hold(0, kPointerRight);
    // With no select drag running, the same release is passed on instead of being consumed.
    EXPECT_FALSE(fresh.editor.OnMouseReleaseBase(cursor, kind, dragDelta));
}

}  // namespace
}  // namespace Tandrel
