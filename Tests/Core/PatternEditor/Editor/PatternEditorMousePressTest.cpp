// The press and move of the pattern window's tools, driven with synthetic
// window events: cursors, drawing tools and their refusals, and the undo
// records the selection tools leave.
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Undo/UnReChangeToCurve.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "Core/PatternMouseGarment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternMouseGarment;
using Tandrel::Test::PatternWindowDriver;

// The tests count messages by these texts, so both follow the editor's wording.
const QString kMousePressOutside = QStringLiteral("Please click inside of Pattern.");
const QString kMousePressTooShort = QStringLiteral("A too short line can be generated.");

// Compares each axis by itself, so the tolerance is a square and not a circle. Points that went
// through window pixels and back are compared with the wider 1e-2.
bool MousePressNear(const vec2& a, const vec2& b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

TEST(PatternEditorMousePress, DriverMapsPixelsWithYFromTheTop)
{
    PatternMouseGarment garment;
    const vec2 origin = garment.driver.ToPattern(500, 500);
    // Pixel rows count downwards, so row 400 lies above row 500. With the driver's default view
    // one pixel is one unit, which gives the 100.
    const vec2 up = garment.driver.ToPattern(500, 400);
    EXPECT_NEAR(up.y - origin.y, 100.0f, 1e-2f);
    EXPECT_TRUE(MousePressNear(garment.driver.ToWindow(vec2(30, 40)), garment.At(30, 40)));
    EXPECT_TRUE(MousePressNear(garment.driver.ToPattern(garment.At(30, 40).x, garment.At(30, 40).y), vec2(30, 40),
                               1e-2f));
}

TEST(PatternEditorMousePress, HoverReportsTheCursorOfEachTool)
{
    struct Case {
        int32_t mode;
        int32_t cursor;
    };
    for (const Case& c : {Case{0, 14}, Case{3, 15}, Case{1, 16}, Case{4, 17}, Case{8, 18}, Case{5, 20}, Case{6, 21},
                          Case{9, 22}, Case{2, 24}, Case{15, 26}, Case{16, 27}, Case{13, 28}}) {
        PatternMouseGarment garment;
        garment.PlaceSquare(0, 0, 100);
        garment.editor.SetEditMode(c.mode);
        // No expected code is -1, so a move that sets no cursor at all is caught.
        garment.driver.cursor = -1;
        // The square covers 0 to 100 and the pointer is at (300, 300), so each code is the tool's
        // cursor away from any shape.
        garment.driver.Move(garment.At(300, 300), 0, 0);
        EXPECT_EQ(garment.driver.cursor, c.cursor) << "mode " << c.mode;
    }
}

TEST(PatternEditorMousePress, HoverInTheTextureAndGrainToolsNeedsAnOwner)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    // Nothing picked: the texture tools have no box to follow and ask for
    // no redraw, but show their own cursor.
    for (int32_t mode : {PatternEditor::ModeEditTexture, PatternEditor::ModeEditGrainLine}) {
        garment.editor.SetEditMode(mode);
        garment.driver.cursor = -1;
        // Move returns whether a redraw is wanted; without an owner there is nothing to update,
        // although the pointer is over the square.
        EXPECT_FALSE(garment.driver.Move(garment.At(50, 50), 0, 0));
        EXPECT_EQ(garment.driver.cursor, mode == PatternEditor::ModeEditTexture ? 23 : 35);
    }
    // In the grain tool over a pattern owner the grain cursor shows.
    garment.editor.SetEditMode(PatternEditor::ModeEditGrainLine);
    // The click makes the square the owner, after which the same kind of hover asks for a redraw.
    garment.driver.Click(garment.At(50, 50));
    garment.driver.cursor = -1;
    EXPECT_TRUE(garment.driver.Move(garment.At(10, 90), 0, 0));
    EXPECT_TRUE(garment.driver.cursor == 35 || garment.driver.cursor == 10);
}

TEST(PatternEditorMousePress, DartDragShapesTheInscribedDiamond)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeCreateDart);
    garment.driver.Press(garment.At(20, 30));
    // The second move has to start again from the press point. If the shapes added up, the points
    // would not come out as the diamond of the last box.
    garment.driver.Move(garment.At(40, 50));
    garment.driver.Move(garment.At(60, 70));
    const std::vector<vec2>& d = garment.editor.GetDrawnPoints();
    ASSERT_EQ(d.size(), 4u);
    // The box from (20, 30) to (60, 70) has its centre at (40, 50), and the points are the middles
    // of its sides in the order bottom, left, top, right.
    const vec2 expected[] = {vec2(40, 30), vec2(20, 50), vec2(40, 70), vec2(60, 50)};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(MousePressNear(d[i], expected[i], 1e-2f)) << i << ": " << d[i].x << ", " << d[i].y;
}

TEST(PatternEditorMousePress, RectangleDragKeepsTheFourCornersAxisParallel)
{
    PatternMouseGarment garment;
    garment.editor.SetEditMode(PatternEditor::ModeCreateRectangle);
    garment.driver.Press(garment.At(-100, -50));
    garment.driver.Move(garment.At(-20, 10));
    const std::vector<vec2>& r = garment.editor.GetDrawnPoints();
    ASSERT_EQ(r.size(), 4u);
    // The pointer's corner is r[2], and its neighbours mix the two ends of the drag: r[1] has the
    // start's x and the pointer's y, r[3] the reverse.
    EXPECT_TRUE(MousePressNear(r[1], vec2(-100, 10), 1e-2f));
    EXPECT_TRUE(MousePressNear(r[2], vec2(-20, 10), 1e-2f));
    EXPECT_TRUE(MousePressNear(r[3], vec2(-20, -50), 1e-2f));
}

TEST(PatternEditorMousePress, PanAndZoomDragsNeverReachTheTool)
{
    struct Case {
        int32_t keys;
        int32_t buttons;
        int32_t cursor;
    };
    for (const Case& c : {Case{0, PatternWindowDriver::kMiddle, 1},
                          Case{PatternWindowDriver::kAlt, PatternWindowDriver::kRight, 2}}) {
        PatternMouseGarment garment;
        garment.editor.SetEditMode(PatternEditor::ModeCreateDart);
        garment.PlaceSquare(0, 0, 100);
        // A dart is left unfinished, so that a pan or zoom which reached the tool would reshape
        // it.
        garment.driver.Press(garment.At(20, 30));
        garment.driver.Move(garment.At(40, 50));
        // A copy and not a reference: the getter gives the live list, which would then be compared
        // with itself.
        const std::vector<vec2> before = garment.editor.GetDrawnPoints();
        EXPECT_TRUE(garment.driver.Move(garment.At(90, 90), c.keys, c.buttons));
        EXPECT_EQ(garment.driver.cursor, c.cursor);
        EXPECT_EQ(garment.editor.GetDrawnPoints().size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(MousePressNear(garment.editor.GetDrawnPoints()[i], before[i]));
    }
}

TEST(PatternEditorMousePress, PasteWithAnEmptyClipboardKeepsThePastePosition)
{
    PatternMouseGarment garment;
    garment.editor.SetEditMode(PatternEditor::ModePaste);
    // Unlike anything the move to (100, 100) would give, so a change would show.
    garment.editor.SetPastePosition(vec2(7, 8));
    garment.driver.Move(garment.At(100, 100), 0, 0);
    EXPECT_TRUE(MousePressNear(garment.editor.GetPastePosition(), vec2(7, 8)));
}

TEST(PatternEditorMousePress, PastePreviewPutsTheClipboardCentreUnderThePointer)
{
    PatternMouseGarment garment;
    garment.editor.GetClipboardPatterns().push_back(new Pattern(Tandrel::Test::Square(0, 0, 20)));
    garment.editor.SetEditMode(PatternEditor::ModePaste);
    garment.driver.Move(garment.At(110, 60), 0, 0);
    // The clipboard square has its centre at (10, 10). Putting that under (110, 60) shifts the
    // shapes by (100, 50), which is the paste position.
    EXPECT_TRUE(MousePressNear(garment.editor.GetPastePosition(), vec2(100, 50), 1e-2f));
    // With Shift only along the guide directions through the centre.
    garment.driver.Move(garment.At(110, 12), PatternWindowDriver::kShift, 0);
    // The pointer is (100, 2) away from the centre, which is nearest to horizontal, so the 2 is
    // dropped.
    EXPECT_TRUE(MousePressNear(garment.editor.GetPastePosition(), vec2(100, 0), 1e-2f));
}

// ---- Polygon tool ----

TEST(PatternEditorMousePress, PolygonClickOnTheFirstOfTwoPointsAddsAThird)
{
    PatternMouseGarment garment;
    garment.editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    garment.driver.Click(garment.At(0, 0));
    garment.driver.Click(garment.At(100, 0));
    // Two points enclose no area, so hitting the first one does not close the outline; the click
    // counts as an ordinary third point at the same place.
    garment.driver.Click(garment.At(0, 0));
    EXPECT_EQ(garment.editor.GetDrawnPoints().size(), 3u);
    EXPECT_EQ(garment.driver.cursor, 14);
    EXPECT_TRUE(garment.editor.GetPatterns().empty());
}

TEST(PatternEditorMousePress, PolygonClosesIntoOnePatternStep)
{
    PatternMouseGarment garment;
    garment.editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    for (const vec2 p : {vec2(0, 0), vec2(100, 0), vec2(100, 80), vec2(0, 80)})
        garment.driver.Click(garment.At(p.x, p.y));
    // Counted after the four corners, so the step added below is the closing alone, whatever the
    // clicks before it recorded.
    const size_t records = garment.StackSize();
    // Within the tolerance of the first point: closes; the press adds no point.
    garment.driver.Click(garment.At(0.3f, 0.2f));
    ASSERT_EQ(garment.editor.GetPatterns().size(), 1u);
    EXPECT_EQ(garment.editor.GetPatterns()[0]->GetPoints().size(), 4u);
    EXPECT_EQ(garment.StackSize(), records + 1);
    EXPECT_TRUE(garment.editor.GetDrawnPoints().empty());
}

TEST(PatternEditorMousePress, PolygonIgnoresAClickNearTheLastPointEvenNearTheFirst)
{
    PatternMouseGarment garment;
    // Zoomed far in: the tolerance stays 0.55.
    garment.editor.GetCamera().SetOrthoWidth(5.0f);
    garment.editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    // The fourth point is about 0.73 from the first, outside the 0.55, so it is added and does not
    // close the outline.
    for (const vec2 p : {vec2(0, 0), vec2(2, 0), vec2(2, 2), vec2(0.2f, 0.7f)})
        garment.driver.Click(garment.At(p.x, p.y));
    ASSERT_EQ(garment.editor.GetDrawnPoints().size(), 4u);
    // Near the last point (0.2, 0.7) and the first (0, 0): ignored.
    garment.driver.Click(garment.At(0.1f, 0.35f));
    // The click was about 0.36 from both points, so it could pass either test; the last point has
    // to win.
    EXPECT_EQ(garment.editor.GetDrawnPoints().size(), 4u);
    EXPECT_TRUE(garment.editor.GetPatterns().empty());
    // 0.5 from the last point is still within the smallest tolerance.
    garment.driver.Click(garment.At(0.2f, 1.2f));
    EXPECT_EQ(garment.editor.GetDrawnPoints().size(), 4u);
    // Near the first point only: the outline closes.
    garment.driver.Click(garment.At(0.1f, -0.1f));
    // The click was about 0.14 from the first point and 0.81 from the last, so only the closing
    // test applies.
    EXPECT_EQ(garment.editor.GetPatterns().size(), 1u);
}

TEST(PatternEditorMousePress, PolygonControlMakesCurvePointsButNeverTheFirst)
{
    PatternMouseGarment garment;
    garment.editor.SetEditMode(PatternEditor::ModeCreatePolygon);
    // The key state is told to the editor as well as sent with each click, so both ways of seeing
    // Control agree.
    garment.editor.SetCurvePointKeyHeld(true);
    for (const vec2 p : {vec2(0, 0), vec2(100, 0), vec2(100, 80)})
        garment.driver.Click(garment.At(p.x, p.y), PatternWindowDriver::kControl);
    // Kind 0 is the plain point and 2 the curve point: the outline starts at a plain one even with
    // Control held.
    EXPECT_EQ(garment.editor.GetDrawnPointKinds(), (std::vector<int32_t>{0, 2, 2}));
}

// ---- Tools that must start inside a pattern ----

TEST(PatternEditorMousePress, InsideToolsRefuseAPressOutsideEveryPattern)
{
    for (int32_t mode : {PatternEditor::ModeCreateDart, PatternEditor::ModeCreateInnerRectangle,
                         PatternEditor::ModeCreateInnerCircle}) {
        PatternMouseGarment garment;
        garment.PlaceSquare(0, 0, 100);
        garment.editor.SetEditMode(mode);
        garment.driver.Press(garment.At(300, 300));
        EXPECT_EQ(garment.MessageCount(kMousePressOutside), 1u) << mode;
        EXPECT_TRUE(garment.editor.GetDrawnPoints().empty()) << mode;
        // The refused press is still released, so the next press begins a gesture of its own and
        // not in the middle of this one.
        garment.driver.Release(garment.At(300, 300));
        // Inside, the same press starts the shape.
        garment.driver.Press(garment.At(50, 50));
        EXPECT_FALSE(garment.editor.GetDrawnPoints().empty()) << mode;
        EXPECT_EQ(garment.MessageCount(kMousePressOutside), 1u) << mode;
    }
}

TEST(PatternEditorMousePress, RectangleAndCircleStartAnywhere)
{
    for (int32_t mode : {PatternEditor::ModeCreateRectangle, PatternEditor::ModeCreateCircle}) {
        PatternMouseGarment garment;
        garment.editor.SetEditMode(mode);
        garment.driver.Press(garment.At(300, 300));
        // The rectangle holds all four corners from the press on, while the circle begins with a
        // single point. No pattern is placed here, and neither tool complains.
        EXPECT_EQ(garment.editor.GetDrawnPoints().size(), mode == PatternEditor::ModeCreateRectangle ? 4u : 1u);
        EXPECT_TRUE(garment.messages.Messages().empty());
    }
}

// ---- Point insertion ----

TEST(PatternEditorMousePress, AddPointInsertsOnlyAwayFromPointsAndOnSplittableLines)
{
    PatternMouseGarment garment;
    // Zoomed in: the smallest tolerance, 0.55, holds.
    garment.editor.GetCamera().SetOrthoWidth(10.0f);
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeAddPoint);
    // 0.4 from the corner is within the 0.55, so the click counts as the corner itself and no
    // point is put beside it.
    garment.driver.Click(garment.At(0.4f, 0.0f));
    EXPECT_EQ(square.GetPoints().size(), 4u);
    EXPECT_EQ(garment.driver.cursor, 18);
    // Halfway along the line a point is inserted.
    garment.editor.GetCamera().SetOrthoWidth(500.0f);
    garment.driver.Click(garment.At(50, 0));
    EXPECT_EQ(square.GetPoints().size(), 5u);
    // One record for two clicks: the click by the corner left none.
    EXPECT_EQ(garment.StackSize(), 1u);
    EXPECT_EQ(garment.MessageCount(kMousePressTooShort), 0u);
    // A cubic Bezier line is not split: the user is told.
    auto* top = dynamic_cast<Shape2D*>(
        garment.editor.Pick(vec2(50, 100), 1.0f, false, Shape2D::kPickLines, &garment.editor.GetCamera()));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->GetPickedLine(), nullptr);
    // Set on the line directly, which leaves no undo record, so the count below stays at the one
    // insertion.
    top->GetPickedLine()->m_CurveType = kCurveBezier;
    garment.driver.Click(garment.At(50, 100));
    EXPECT_EQ(garment.MessageCount(kMousePressTooShort), 1u);
    EXPECT_EQ(square.GetPoints().size(), 5u);
    EXPECT_EQ(garment.StackSize(), 1u);
}

// ---- Selection tools ----

TEST(PatternEditorMousePress, PressOnEmptySpaceRecordsOnlyARealSelectionChange)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    // Nothing was selected, so clearing the selection changes nothing and leaves no record.
    garment.driver.Click(garment.At(300, 300));
    EXPECT_EQ(garment.StackSize(), 0u);
    EXPECT_TRUE(garment.editor.IsRubberBandActive() || garment.editor.GetPickedShape() == nullptr);

    garment.driver.Click(garment.At(50, 50));
    ASSERT_TRUE(square.IsSelected());
    const size_t records = garment.StackSize();
    EXPECT_EQ(records, 1u);
    EXPECT_NE(garment.TopAs<UnReSelection>(), nullptr);

    // The checks that follow come before the release, while the rubber band is still active.
    garment.driver.Press(garment.At(300, 300));
    EXPECT_FALSE(square.IsSelected());
    EXPECT_TRUE(garment.editor.IsRubberBandActive());
    EXPECT_EQ(garment.driver.cursor, 13);
    EXPECT_EQ(garment.StackSize(), records + 1);
    EXPECT_NE(garment.TopAs<UnReSelection>(), nullptr);
    garment.driver.Release(garment.At(300, 300));
}

TEST(PatternEditorMousePress, ShiftPressOnEmptySpaceKeepsTheSelection)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.driver.Click(garment.At(50, 50));
    const size_t records = garment.StackSize();
    // With Shift the press still starts a band but does not clear the selection, so there is no
    // change to record.
    garment.driver.Press(garment.At(300, 300), PatternWindowDriver::kShift);
    EXPECT_TRUE(square.IsSelected());
    EXPECT_TRUE(garment.editor.IsRubberBandActive());
    EXPECT_EQ(garment.StackSize(), records);
    garment.driver.Release(garment.At(300, 300), PatternWindowDriver::kShift);
}

TEST(PatternEditorMousePress, ChangeToCurveRecordsAStraightLineEvenWithAnUnchangedSelection)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeChangeToCurve);
    Line* bottom = square.GetLines()[0];
    garment.driver.Click(garment.At(50, 0));
    EXPECT_EQ(garment.driver.cursor, 19);
    // The press also picks the line, yet the stack holds the curve change alone, as one step to
    // undo.
    ASSERT_EQ(garment.StackSize(), 1u);
    EXPECT_NE(garment.TopAs<UnReChangeToCurve>(), nullptr);
    EXPECT_NE(bottom->m_CurveType, kCurveStraight);
    // Pressing the curve again only selects it: no second curve record.
    garment.driver.Click(garment.At(50, 0));
    EXPECT_EQ(garment.TopAs<UnReChangeToCurve>() != nullptr ? garment.StackSize() : 1u, 1u);
}

TEST(PatternEditorMousePress, CurvePointToolAddsNothingOnACubicBezier)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    Line* bottom = square.GetLines()[0];
    // Changed past the undo stack, so the stack is still empty when the click comes.
    bottom->m_CurveType = kCurveBezier;
    garment.editor.SetEditMode(PatternEditor::ModeEditCurvePoint);
    garment.driver.Click(garment.At(50, 0));
    EXPECT_EQ(garment.StackSize(), 0u);
    EXPECT_EQ(garment.driver.cursor, 25);
}

TEST(PatternEditorMousePress, SegmentSewingThroughTheWindowSewsOneSeam)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.PlaceSquare(200, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    // The squares cover x from 0 to 100 and from 200 to 300. Pointing at 101 and 199 is 1 outside
    // the facing sides, close enough to pick them.
    garment.driver.Move(garment.At(101, 30), 0, 0);
    EXPECT_EQ(garment.driver.cursor, 20);
    garment.driver.Click(garment.At(101, 30));
    // The first click just chooses one side; the pair is made when the second side is clicked.
    EXPECT_TRUE(garment.editor.GetSeamLinePairs().empty());
    garment.driver.Move(garment.At(199, 30), 0, 0);
    garment.driver.Click(garment.At(199, 30));
    ASSERT_EQ(garment.editor.GetSeamLinePairs().size(), 1u);
    // Nothing was recorded for the first click, so one undo removes the whole seam.
    EXPECT_EQ(garment.StackSize(), 1u);
    garment.editor.Undo();
    EXPECT_TRUE(garment.editor.GetSeamLinePairs().empty());
}

TEST(PatternEditorMousePress, DoubleClickIsAPressThenAFlaggedPress)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    // The point lies on the bottom line, so a single press would find the line; the flagged second
    // press widens that to the pattern.
    garment.driver.DoubleClick(garment.At(50, 0));
    EXPECT_TRUE(garment.editor.IsDoubleClick());
    // The double-click selects the whole outline.
    EXPECT_TRUE(square.IsSelected());
}

}  // namespace
}  // namespace Tandrel
