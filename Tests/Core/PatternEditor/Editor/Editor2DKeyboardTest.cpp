/*
 * Drives the pattern editor with key presses and releases and compares three things: the preview
 * clones, the real pattern and the undo stack. An arrow press moves only the clones; the release
 * commits the summed offset to the pattern as one undo record, or drops it. Shift and Control
 * constrain a running drag while they are held and add guide lines, again touching only the
 * preview. The drag tests share a fixture that sets the selection, pick and pointer state directly
 * instead of sending mouse events.
 */
#include "Core/Editor2DSurfaceScene.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Undo/UnReTranslation.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::Editor2DSurfaceScene;

constexpr int kEditor2DKeyLeft = Editor2D::kKeyLeft;
constexpr int kEditor2DKeyUp = Editor2D::kKeyUp;
constexpr int kEditor2DKeyRight = Editor2D::kKeyRight;
constexpr int kEditor2DKeyDown = Editor2D::kKeyDown;

// The preview clone of the shape (the first clone of that element type
// whose first point lies where the shape's does when nothing moved).
Shape2D* Editor2DKeyboardClone(PatternEditor& editor, size_t index)
{
    // The index is a position in the editor's preview list; past its end the result is nullptr, so
    // callers assert the list size or the pointer before they dereference it.
    return index < editor.GetPreviewShapes().size() ? editor.GetPreviewShapes()[index] : nullptr;
}

int Editor2DKeyboardTranslations(const PatternEditor& editor)
{
    // Other kinds of undo record add nothing, so a count of 1 together with a stack size of 1
    // shows that the single step is a translation.
    int count = 0;
    for (const UnReFunction* record : editor.GetUndoStack())
        count += dynamic_cast<const UnReTranslation*>(record) != nullptr ? 1 : 0;
    return count;
}

TEST(Editor2DKeyboardTest, ArrowKeysNudgeThePreviewAndTheReleaseCommitsOneStep)
{
    Editor2DSurfaceScene scene;
    scene.second->Select();
    // Three rights, one left and one up sum to (20, 10) at the default step of 10, which takes the
    // corner from (200, 0) to (220, 10).
    for (int key : {kEditor2DKeyRight, kEditor2DKeyRight, kEditor2DKeyUp, kEditor2DKeyLeft, kEditor2DKeyRight})
        scene.editor.OnKeyPress(key);
    ASSERT_TRUE(scene.editor.IsNudgeActive());
    ASSERT_EQ(scene.editor.GetPreviewShapes().size(), 1u);
    // This clone is read only before the release, which empties the preview list.
    const Shape2D* clone = Editor2DKeyboardClone(scene.editor, 0);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 0), vec2(220, 10)));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 0), vec2(200, 0)))
        << "the pattern itself waits for the release";
    EXPECT_TRUE(scene.editor.GetUndoStack().empty());

    // Releasing one arrow key commits the whole nudge, including the steps made with the other
    // arrows.
    scene.editor.OnKeyRelease(kEditor2DKeyRight);
    EXPECT_EQ(Editor2DKeyboardTranslations(scene.editor), 1);
    EXPECT_EQ(scene.editor.GetUndoStack().size(), 1u) << "one step for the whole nudge";
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 0), vec2(220, 10)));
    EXPECT_FALSE(scene.editor.IsNudgeActive());
    EXPECT_TRUE(scene.editor.GetPreviewShapes().empty());

    // One undo takes back all five key steps together, and one redo brings them back.
    scene.editor.Undo();
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 0), vec2(200, 0)));
    scene.editor.Redo();
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 0), vec2(220, 10)));
}

TEST(Editor2DKeyboardTest, TheNudgeStepIsTheArrowKeyStep)
{
    Editor2DSurfaceScene scene;
    scene.editor.SetArrowKeyStep(2.5f);
    scene.second->Select();
    // World y grows upwards, so Down subtracts the step and the corner ends at y = -2.5.
    scene.editor.OnKeyPress(kEditor2DKeyDown);
    scene.editor.OnKeyRelease(kEditor2DKeyDown);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 0), vec2(200, -2.5f)));
}

TEST(Editor2DKeyboardTest, PartlySelectedShapesNudgeTheirSelectedPointsOnly)
{
    Editor2DSurfaceScene scene;
    // Selecting a single point rather than the whole shape makes the nudge deform the square:
    // corner 2 moves while its neighbours stay.
    scene.second->GetPoints()[2]->m_Selected = true;
    for (int key : {kEditor2DKeyRight, kEditor2DKeyRight, kEditor2DKeyUp, kEditor2DKeyDown})
        scene.editor.OnKeyPress(key);
    ASSERT_EQ(scene.editor.GetPreviewShapes().size(), 1u);
    const Shape2D* clone = Editor2DKeyboardClone(scene.editor, 0);
    // Up then Down cancel; the two steps right stay (not only the last key's step).
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 2), vec2(320, 100)));
    // Corner 0 is not selected, so it stays put even in the clone.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 0), vec2(200, 0)));

    scene.editor.OnKeyRelease(kEditor2DKeyDown);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 2), vec2(320, 100)));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 1), vec2(300, 0)));
    scene.editor.Undo();
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 2), vec2(300, 100)));
}

// The offset adds up over the presses, so opposite steps cancel and the clone returns to its start
// while the nudge is still open.
TEST(Editor2DKeyboardTest, UpThenDownBringsThePreviewBack)
{
    Editor2DSurfaceScene scene;
    scene.second->Select();
    scene.editor.OnKeyPress(kEditor2DKeyUp);
    scene.editor.OnKeyPress(kEditor2DKeyDown);
    const Shape2D* clone = Editor2DKeyboardClone(scene.editor, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 0), vec2(200, 0)));
}

TEST(Editor2DKeyboardTest, ArrowKeysLeaveLockedOrUnselectedShapesAlone)
{
    // The first pass has nothing selected, the second a selected but locked shape. In both the
    // press must not open a nudge, which leaves the release nothing to commit.
    for (const bool lockIt : {false, true}) {
        Editor2DSurfaceScene scene;
        if (lockIt) {
            scene.second->Select();
            scene.second->SetLocked(true);
        }
        scene.editor.OnKeyPress(kEditor2DKeyLeft);
        EXPECT_FALSE(scene.editor.IsNudgeActive()) << lockIt;
        EXPECT_TRUE(scene.editor.GetPreviewShapes().empty()) << lockIt;
        scene.editor.OnKeyRelease(kEditor2DKeyLeft);
        EXPECT_TRUE(scene.editor.GetUndoStack().empty()) << lockIt;
        EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 0), vec2(200, 0)));
    }
}

TEST(Editor2DKeyboardTest, AnInternalShapeAloneIsPreviewedAndNudgedWithoutItsPattern)
{
    Editor2DSurfaceScene scene;
    scene.inner->Select();
    // Builds the preview without a key press, so that its contents can be checked before anything
    // moves.
    scene.editor.RefreshPatterns();
    ASSERT_EQ(scene.editor.GetPreviewShapes().size(), 1u) << "only the internal shape is previewed";
    EXPECT_EQ(scene.editor.GetPreviewPatterns().size(), 1u) << "inside one clone of its pattern";
    EXPECT_EQ(scene.editor.GetPreviewShapes()[0]->GetType(), scene.inner->GetType());
    // Ends the operation under preview, so that the key press below starts a nudge of its own.
    scene.editor.StartOverOperation();

    scene.editor.OnKeyPress(kEditor2DKeyUp);
    scene.editor.OnKeyRelease(kEditor2DKeyUp);
    EXPECT_EQ(Editor2DKeyboardTranslations(scene.editor), 1);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.inner, 0), vec2(40, 50)));
    // The enclosing pattern's outline must not follow its internal shape.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.first, 0), vec2(0, 0)));
    scene.editor.Undo();
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.inner, 0), vec2(40, 40)));
}

TEST(Editor2DKeyboardTest, ANudgeThatWouldBreakThePatternIsDropped)
{
    Editor2DSurfaceScene scene;
    // The internal square, made a hole, pushed out through the pattern's outline.
    scene.inner->SetHole(true);
    scene.inner->Select();
    // Five steps of 10 would take the hole's first corner from x = 40 to x = 90. The presses
    // themselves only move the preview; the check that rejects the result takes effect at the
    // release.
    for (int i = 0; i < 5; ++i)
        scene.editor.OnKeyPress(kEditor2DKeyRight);
    scene.editor.OnKeyRelease(kEditor2DKeyRight);
    EXPECT_TRUE(scene.editor.GetUndoStack().empty());
    // A rejected nudge leaves the shape where it was, adds no undo record and still ends the
    // nudge, so the next key press starts afresh.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.inner, 0), vec2(40, 40)));
    EXPECT_FALSE(scene.editor.IsNudgeActive());
    EXPECT_FALSE(scene.messages.Messages().empty()) << "the pattern says why";
}

// A drag of the second square's top right corner in mode 7, the pointer
// at (340, 108): Shift keeps it on the nearest axis through the corner,
// Control on the nearest of its two edges.
struct Editor2DKeyboardDrag {
    Editor2DSurfaceScene scene;
    // Points into the second shape held by the scene above; not owned here.
    Point* corner = nullptr;

    Editor2DKeyboardDrag()
    {
        corner = scene.second->GetPoints()[2];
        // Only this point is selected, so the drag moves one corner and leaves the rest of the
        // square in place.
        corner->m_Selected = true;
        scene.second->SetPickedPoint(corner);
        scene.second->SetPickedPosition(corner->m_Position);
        scene.editor.SetEditMode(PatternEditor::ModeEditPattern);
        scene.editor.SetPickedShape(scene.second);
        // The selection has to be set before this call, because the preview is built from what is
        // selected.
        scene.editor.RefreshPatterns();
        // The press lies exactly on the corner, so the free drag offset is (340, 108) - (300, 100)
        // = (40, 8).
        scene.editor.SetPressPosition(vec2(300, 100));
        scene.editor.SetMousePosition(vec2(340, 108));
    }
    // Reads the first clone without a check, so the preview must not be empty when this is called.
    vec2 PreviewCorner() const { return Editor2DSurfaceScene::WorldCorner(*scene.editor.GetPreviewShapes()[0], 2); }
};

TEST(Editor2DKeyboardTest, ShiftHeldDuringADragKeepsThePreviewOnAnAxis)
{
    Editor2DKeyboardDrag drag;
    ASSERT_TRUE(drag.scene.editor.CanDragPickedShape());
    // The offset (40, 8) lies nearest the horizontal axis through the corner, so its y part is
    // dropped.
    drag.scene.editor.OnKeyPress(Editor2D::kKeyShift);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.PreviewCorner(), vec2(340, 100)));
    // Guide lines take two points each, so 8 points are four lines.
    EXPECT_EQ(drag.scene.editor.GetGuideLines().size(), 8u);

    // The release applies the free offset again at once, without waiting for a mouse move.
    drag.scene.editor.OnKeyRelease(Editor2D::kKeyShift);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.PreviewCorner(), vec2(340, 108))) << "back under the pointer";
    EXPECT_TRUE(drag.scene.editor.GetGuideLines().empty());
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*drag.scene.second, 2), vec2(300, 100)))
        << "only the preview moves";
}

TEST(Editor2DKeyboardTest, ShiftWithoutAPickedPointOrLineHoldsTheAxesThroughOneZero)
{
    Editor2DKeyboardDrag drag;
    // The corner stays selected and the shape stays picked, so the drag is still allowed; only the
    // point that the axes would run through is gone.
    drag.scene.second->SetPickedPoint(nullptr);
    ASSERT_TRUE(drag.scene.editor.CanDragPickedShape());
    drag.scene.editor.OnKeyPress(Editor2D::kKeyShift);
    const std::vector<vec2>& guides = drag.scene.editor.GetGuideLines();
    ASSERT_EQ(guides.size(), 8u);
    // The axes run through (1, 0), not through the middle of the square.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(guides[0], vec2(10001, 0)));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(guides[2], vec2(1, 10000)));
    // The pointer (340, 108) lies nearest the x axis: the preview goes 339 along it.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.PreviewCorner(), vec2(639, 100)));
}

TEST(Editor2DKeyboardTest, ControlHeldDuringADragKeepsThePreviewOnAnEdge)
{
    Editor2DKeyboardDrag drag;
    // The pointer is 3 away from the right edge (x = 300) and 40 from the top edge (y = 100), so
    // the right edge wins and only the -40 along it is kept.
    drag.scene.editor.SetMousePosition(vec2(303, 60));
    drag.scene.editor.OnKeyPress(Editor2D::kKeyControl);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.PreviewCorner(), vec2(300, 60))) << "along the right edge";
    EXPECT_EQ(drag.scene.editor.GetGuideLines().size(), 4u) << "one line per edge at the corner";

    drag.scene.editor.OnKeyRelease(Editor2D::kKeyControl);
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.PreviewCorner(), vec2(303, 60)));
    EXPECT_TRUE(drag.scene.editor.GetGuideLines().empty());
}

TEST(Editor2DKeyboardTest, TheEdgeConstraintRoundsToTheGridAndNeedsAPick)
{
    Editor2DKeyboardDrag drag;
    drag.scene.editor.SetGridActive(true);
    drag.scene.editor.SetMousePosition(vec2(303, 63));
    // The result is an offset from the corner, not a position. Along the right edge the pointer is
    // 37 below the corner, which the grid of 10 turns into 40.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.scene.editor.ConstrainToShapeEdges(), vec2(0, -40)));
    drag.scene.second->SetPickedPoint(nullptr);
    // With no picked point there are no edges to follow, and the result is the fixed offset (1, 0)
    // rather than zero.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(drag.scene.editor.ConstrainToShapeEdges(), vec2(1, 0)));
}

TEST(Editor2DKeyboardTest, ControlMarksCurvePointsWhileDrawing)
{
    Editor2DSurfaceScene scene;
    // In a drawing mode Control no longer constrains to edges; it sets a flag that lasts only as
    // long as the key is down.
    scene.editor.SetEditMode(PatternEditor::ModeCreateInnerPolygon);
    scene.editor.OnKeyPress(Editor2D::kKeyControl);
    EXPECT_TRUE(scene.editor.IsCurvePointKeyHeld());
    scene.editor.OnKeyRelease(Editor2D::kKeyControl);
    EXPECT_FALSE(scene.editor.IsCurvePointKeyHeld());
}

TEST(Editor2DKeyboardTest, ReleasingShiftClearsTheGuidesOnlyWhereTheyWereDrawn)
{
    struct Case {
        int mode;
        bool drawnPoint;
        bool cleared;
    };
    // Modes 7, 14 and 19 clear the guides with no drawn point, mode 3 only once a point has been
    // drawn, and mode 8 keeps them.
    for (const Case& c : {Case{7, false, true}, Case{14, false, true}, Case{19, false, true},
                          Case{3, true, true}, Case{3, false, false}, Case{8, false, false}}) {
        Editor2DSurfaceScene scene;
        scene.editor.SetEditMode(c.mode);
        if (c.drawnPoint)
            scene.editor.SetDrawnPoints({vec2(20, 20)});
        // Guides are planted by hand, so the test depends on the release alone and not on a Shift
        // press having drawn them.
        scene.editor.SetGuideLines({vec2(0, 0), vec2(1, 1)});
        scene.editor.OnKeyRelease(Editor2D::kKeyShift);
        EXPECT_EQ(scene.editor.GetGuideLines().empty(), c.cleared) << c.mode;
    }
}

TEST(Editor2DKeyboardTest, ThePointDragOffsetIsHowFarTheSelectedPointWent)
{
    Editor2DKeyboardDrag drag;
    vec2 offset;
    // The offset comes from comparing the clone with the original point: it is (12, -4) although
    // the pointer set up by the fixture is (40, 8) away.
    drag.scene.editor.TransformPreview(0, 0, vec2(12, -4));
    ASSERT_TRUE(drag.scene.editor.GetPointDragOffset(offset));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(offset, vec2(12, -4)));
    drag.scene.editor.StartOverOperation();
    // Once the operation is reset there is nothing to compare, so the call reports failure and the
    // offset must not be used.
    EXPECT_FALSE(drag.scene.editor.GetPointDragOffset(offset));
}

TEST(Editor2DKeyboardTest, ThePreviewTurnsAndScalesAboutTheAnchorOfTheClones)
{
    Editor2DSurfaceScene scene;
    scene.second->Select();
    scene.editor.RefreshPatterns();
    // Code 1 rotates, taking the angle in degrees from x. Relative to the centre, (-50, -50) turns
    // counterclockwise into (50, -50), which is (300, 0).
    scene.editor.TransformPreview(1, 0, vec2(90, 0));
    const Shape2D* clone = scene.editor.GetPreviewShapes()[0];
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 0), vec2(300, 0)))
        << "a quarter turn about the centre (250, 50)";
    // Scale handle 5 keeps (min x, min y): doubling from the corner (200, 0).
    scene.editor.TransformPreview(5, 0, vec2(2, 2));
    // Transforms do not stack: the scale starts from the untransformed square. On top of the
    // quarter turn, corner 2 would have ended at (200, 200) instead.
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 2), vec2(400, 200)));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*clone, 0), vec2(200, 0)));
    EXPECT_TRUE(Editor2DSurfaceScene::Near(Editor2DSurfaceScene::WorldCorner(*scene.second, 2), vec2(300, 100)));
}

}  // namespace
}  // namespace Tandrel
