// The release of the pattern window: committed moves, turns and scales with
// their records, clicks that record nothing, cancelled invalid drags, the
// shapes the host hands over, and the context-menu codes.
#include "Ingredient/Library/Library.h"
#include "Common/PromptSink.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReRotation.h"
#include "PatternEditor/Undo/UnReScaling.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UnReTranslation.h"
#include "Core/PatternMouseGarment.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternMouseGarment;
using Tandrel::Test::PatternWindowDriver;

// The default of 1e-2 absorbs the rounding of the way through window pixels; turned shapes and
// Shift drags get a wider one where they are checked.
bool MouseReleaseNear(const vec2& a, const vec2& b, float tolerance = 1e-2f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The record's history line.
std::string MouseReleaseHistoryLine(const UnReFunction& record)
{
    // Print writes to a C stream, so the text takes the way through a temporary file. If none can
    // be made the result is empty, and the caller's search for the mode then fails.
    FILE* file = std::tmpfile();
    if (file == nullptr)
        return {};
    record.Print(file);
    // Back to the start, since after Print the stream stands behind the text.
    std::rewind(file);
    std::string text;
    // An int holds both the byte values and EOF; a char could take a byte for the end.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

// The stored point is in the shape's own coordinates. Going through the world matrix gives the
// right place whether a drag changed the points or the matrix. After PlaceSquare(0, 0, 100) corner
// 0 is (0, 0), corner 1 is (100, 0) and corner 2 is (100, 100).
vec2 MouseReleaseWorldCorner(const Shape2D& shape, size_t index)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world.TransformPoint2D(shape.GetPoints()[index]->m_Position);
}

TEST(PatternEditorMouseRelease, ClickWithoutMovementRecordsNothingMore)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.driver.Press(garment.At(50, 50));
    // The press has made its own selection record by now; the count is taken here so that the
    // release is measured alone.
    const size_t afterPress = garment.StackSize();
    EXPECT_EQ(garment.driver.Release(garment.At(50, 50)), PatternEditor::kMenuNone);
    EXPECT_EQ(garment.StackSize(), afterPress);
    EXPECT_TRUE(square.IsSelected());
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 0), vec2(0, 0)));
}

TEST(PatternEditorMouseRelease, DragMovesThePatternAsOneTranslation)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.driver.Drag(garment.At(50, 50), garment.At(80, 30));
    // From (50, 50) to (80, 30) is a move by (30, -20), which corner 0 shows directly because it
    // began at (0, 0).
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 0), vec2(30, -20)));
    ASSERT_NE(garment.TopAs<UnReTranslation>(), nullptr);
    garment.editor.Undo();
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 0), vec2(0, 0)));
}

TEST(PatternEditorMouseRelease, ShiftDragKeepsToTheAxes)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.driver.Drag(garment.At(50, 50), garment.At(90, 53), PatternWindowDriver::kShift);
    // The raw move is (40, 3). Shift keeps the larger part and drops the 3.
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 0), vec2(40, 0), 0.05f));
}

TEST(PatternEditorMouseRelease, MoveModeOfTheRecordFollowsTheTool)
{
    struct Case {
        int32_t mode;
        int32_t moveMode;
    };
    for (const Case& c : {Case{PatternEditor::ModeEditCurvePoint, 2}, Case{PatternEditor::ModeChangeToCurve, 1},
                          Case{PatternEditor::ModeEditPattern, 0}}) {
        PatternMouseGarment garment;
        garment.PlaceSquare(0, 0, 100);
        garment.editor.SetEditMode(c.mode);
        // A corner point: picked and selected by the press in every tool.
        garment.editor.SetEditMode(PatternEditor::ModeEditPattern);
        // The corner is selected in the edit tool first, and the tool under test is set again
        // afterwards; the record then takes its mode from the tool of the drag.
        garment.driver.Click(garment.At(100, 100));
        garment.editor.SetEditMode(c.mode);
        if (c.mode == PatternEditor::ModeChangeToCurve) {
            // The change-to-curve tool drags what the press selected.
            garment.driver.Drag(garment.At(100, 50), garment.At(120, 50));
        } else {
            garment.driver.Drag(garment.At(100, 100), garment.At(110, 110));
        }
        const auto* record = garment.TopAs<UnReTranslation>();
        ASSERT_NE(record, nullptr) << c.mode;
        // The mode is read from the printed line, so a change to the text of the record breaks
        // this check as well.
        EXPECT_NE(MouseReleaseHistoryLine(*record).find("TPLMode: " + std::to_string(c.moveMode)), std::string::npos)
            << c.mode << ": " << MouseReleaseHistoryLine(*record);
    }
}

TEST(PatternEditorMouseRelease, QuarterTurnOnTheRotationHandleRecordsNinetyDegreesAboutTheCentre)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeTransformShape);
    garment.driver.Click(garment.At(50, 50));
    ASSERT_TRUE(square.IsSelected());
    std::vector<Shape2D*> selected{&square};
    // Fills the selection box from the square, because the handle positions below are worked out
    // from that box and the camera.
    garment.editor.GetSelectionBounds().SetFromShapes(selected);
    const auto handles = garment.editor.GetSelectionBounds().GetHandlePositions(&garment.editor.GetCamera());
    const vec2 handle = handles[BoundingRectangle::kRotationHandle];
    const vec2 centre(50, 50);
    // Measured from the centre so that it can be turned. With y upwards, turning (x, y) by 90
    // degrees gives (-y, x): an arm of (0, 60) becomes (-60, 0).
    const vec2 arm = handle - centre;
    // A quarter turn counter-clockwise about the box centre.
    const vec2 to = centre + vec2(-arm.y, arm.x);
    garment.driver.Drag(garment.At(handle.x, handle.y), garment.At(to.x, to.y));
    ASSERT_NE(garment.TopAs<UnReRotation>(), nullptr);
    // A quarter turn counter-clockwise about the centre takes (0, 0) to (100, 0).
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 0), vec2(100, 0), 0.1f))
        << MouseReleaseWorldCorner(square, 0).x << ", " << MouseReleaseWorldCorner(square, 0).y;
    // Corner 1 is at (50, -50) from the centre, turns to (50, 50) and so ends at (100, 100). With
    // both corners checked, a plain shift cannot pass.
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 1), vec2(100, 100), 0.1f));
    garment.editor.Undo();
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 0), vec2(0, 0), 0.1f));
}

TEST(PatternEditorMouseRelease, SideHandleDragScalesThePatternInOneStep)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeTransformShape);
    garment.driver.Click(garment.At(50, 50));
    std::vector<Shape2D*> selected{&square};
    garment.editor.GetSelectionBounds().SetFromShapes(selected);
    const auto handles = garment.editor.GetSelectionBounds().GetHandlePositions(&garment.editor.GetCamera());
    // The handle in the middle of the right side.
    vec2 side = handles[0];
    // Looks at the handles before the rotation handle. One further right by more than 1 wins;
    // among those level in x the one closest to y = 50 wins. The right corners are 50 away from
    // that height, so the middle handle is left.
    for (size_t i = 0; i < BoundingRectangle::kRotationHandle; ++i) {
        if (handles[i].x > side.x + 1.0f || (std::fabs(handles[i].x - side.x) <= 1.0f &&
                                             std::fabs(handles[i].y - 50.0f) < std::fabs(side.y - 50.0f)))
            side = handles[i];
    }
    const size_t records = garment.StackSize();
    // Pulling the side out by 100 doubles the width of 100, and the height must not follow.
    garment.driver.Drag(garment.At(side.x, side.y), garment.At(side.x + 100, side.y));
    EXPECT_EQ(garment.StackSize(), records + 1);
    EXPECT_NE(garment.TopAs<UnReScaling>(), nullptr);
    const float width = MouseReleaseWorldCorner(square, 1).x - MouseReleaseWorldCorner(square, 0).x;
    const float height = MouseReleaseWorldCorner(square, 2).y - MouseReleaseWorldCorner(square, 1).y;
    EXPECT_NEAR(width, 200.0f, 1.0f);
    EXPECT_NEAR(height, 100.0f, 1e-2f);
    garment.editor.Undo();
    EXPECT_NEAR(MouseReleaseWorldCorner(square, 1).x - MouseReleaseWorldCorner(square, 0).x, 100.0f, 1e-2f);
}

TEST(PatternEditorMouseRelease, InvalidDraggedPatternCancelsWithoutARecord)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    // Drag one corner across the opposite line: the outline crosses itself.
    garment.driver.Click(garment.At(100, 100));
    // Taken after the click, so its selection record is not counted as one of the drag's.
    const size_t records = garment.StackSize();
    // The side from (100, -50) to the corner (0, 100) would then cut the bottom line at about x =
    // 67, so the outline is invalid.
    garment.driver.Drag(garment.At(100, 100), garment.At(100, -50));
    EXPECT_EQ(garment.StackSize(), records);
    EXPECT_TRUE(MouseReleaseNear(MouseReleaseWorldCorner(square, 2), vec2(100, 100)));
    // The user is told, although nothing is recorded and the corner is put back.
    EXPECT_FALSE(garment.messages.Messages().empty());
}

TEST(PatternEditorMouseRelease, InnerShapeOutsideEveryPatternIsRefused)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    // Called directly with a finished shape, so no drag is needed. The square from 290 to 310 lies
    // off the pattern.
    garment.editor.CreateDrawnInnerShape(vec2(300, 300), Tandrel::Test::Square(290, 290, 20), {}, false);
    EXPECT_EQ(garment.MessageCount(QStringLiteral("Inner shape shoud be inside of pattern.")), 1u);
    EXPECT_EQ(garment.StackSize(), 0u);
    // Inside it becomes an internal shape in one step.
    garment.editor.CreateDrawnInnerShape(vec2(40, 40), Tandrel::Test::Square(40, 40, 20), {}, false);
    EXPECT_EQ(garment.StackSize(), 1u);
    EXPECT_EQ(garment.editor.GetPatterns()[0]->GetInternalShapes().size(), 1u);
}

TEST(PatternEditorMouseRelease, RectangleDragBecomesAPatternThroughTheHost)
{
    PatternMouseGarment garment;
    garment.editor.SetEditMode(PatternEditor::ModeCreateRectangle);
    // The drag spans 80 by 60, and its release turns the drawn corners into a pattern as one undo
    // step.
    garment.driver.Drag(garment.At(-100, -100), garment.At(-20, -40));
    ASSERT_EQ(garment.editor.GetPatterns().size(), 1u);
    EXPECT_EQ(garment.StackSize(), 1u);
    // A click without extent makes nothing.
    garment.driver.Click(garment.At(200, 200));
    EXPECT_EQ(garment.editor.GetPatterns().size(), 1u);
}

TEST(PatternEditorMouseRelease, ContextClicksReturnTheirMenus)
{
    struct Case {
        int32_t mode;
        float x;
        float y;
        int32_t code;
    };
    // Edit pattern: a point, a line, the inside, empty space; the drawing
    // and grain tools always give the background menu.
    for (const Case& c : {Case{PatternEditor::ModeEditPattern, 100, 100, PatternEditor::kMenuPoint},
                          Case{PatternEditor::ModeEditPattern, 50, 0, PatternEditor::kMenuLine},
                          Case{PatternEditor::ModeEditPattern, 50, 50, PatternEditor::kMenuPattern},
                          Case{PatternEditor::ModeEditPattern, 300, 300, PatternEditor::kMenuView},
                          Case{PatternEditor::ModeChangeToCurve, 50, 0, PatternEditor::kMenuNone},
                          Case{PatternEditor::ModeEditTexture, 50, 50, PatternEditor::kMenuPattern},
                          Case{PatternEditor::ModeEditGrainLine, 50, 50, PatternEditor::kMenuView},
                          Case{PatternEditor::ModeCreatePolygon, 50, 50, PatternEditor::kMenuView}}) {
        // A new garment for each case keeps the selection left by one click from reaching the
        // next.
        PatternMouseGarment garment;
        garment.PlaceSquare(0, 0, 100);
        garment.editor.SetEditMode(c.mode);
        // Click returns what its release returned, which is the code of the menu to open.
        EXPECT_EQ(garment.driver.Click(garment.At(c.x, c.y), 0, PatternWindowDriver::kRight), c.code)
            << "mode " << c.mode << " at " << c.x << ", " << c.y;
    }
}

TEST(PatternEditorMouseRelease, SeamToolContextClickTellsASeamFromAPlainLine)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.PlaceSquare(200, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    garment.driver.Click(garment.At(101, 30));
    garment.driver.Click(garment.At(199, 30));
    ASSERT_EQ(garment.editor.GetSeamLinePairs().size(), 1u);
    garment.editor.SetEditMode(PatternEditor::ModeEditSewing);
    // On the sewn right line of the first square, on its unsewn top line,
    // and on empty space.
    EXPECT_EQ(garment.driver.Click(garment.At(100, 50), 0, PatternWindowDriver::kRight), PatternEditor::kMenuSeam);
    // The seam menu's commands act on the selected seams: the seam under the
    // click is one of them.
    EXPECT_TRUE(garment.editor.GetSeamLinePairs()[0]->IsSelected());
    // The top line has no seam, so the code differs though a line was hit; the next check wants a
    // shape to stay picked.
    EXPECT_EQ(garment.driver.Click(garment.At(50, 100), 0, PatternWindowDriver::kRight),
              PatternEditor::kMenuConnectedSeams);
    EXPECT_NE(garment.editor.GetPickedShape(), nullptr);
    EXPECT_EQ(garment.driver.Click(garment.At(150, 300), 0, PatternWindowDriver::kRight), PatternEditor::kMenuView);
}

// Declines the seam choice and keeps where it was offered.
class SeamMenuPlace : public PromptSink {
public:
    // Installed while it lives and cleared at the end. The test makes it just before the click
    // that needs it, so the sewing clicks go without this sink.
    SeamMenuPlace() { SetPromptSink(this); }
    ~SeamMenuPlace() override { SetPromptSink(nullptr); }
    SeamMenuPlace(const SeamMenuPlace&) = delete;
    SeamMenuPlace& operator=(const SeamMenuPlace&) = delete;
    // A negative index declines, so the place offered is noted and no seam is chosen.
    int ChooseSeamLine(int x, int y, const QStringList&, const std::vector<float>&) override
    {
        offeredAt.emplace_back(x, y);
        return -1;
    }
    std::vector<std::pair<int, int>> offeredAt;
};

TEST(PatternEditorMouseRelease, ASeamToolContextClickOnOverlappingSeamsOffersTheMenuAtThePointer)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.PlaceSquare(200, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    garment.driver.Click(garment.At(101, 30));
    garment.driver.Click(garment.At(199, 30));
    ASSERT_EQ(garment.editor.GetSeamLinePairs().size(), 1u);
    // Refers to the seam object and not to the slot in the list, so the push_back below cannot
    // leave it dangling.
    const SeamLinePair& seam = *garment.editor.GetSeamLinePairs()[0];
    // Built from the same two sides, so both seams lie on one line and the click alone cannot tell
    // them apart, which is when the choice is offered.
    SeamLinePair twin(seam.m_SideA, seam.m_SideB);
    garment.editor.GetSeamLinePairs().push_back(&twin);
    garment.editor.SetEditMode(PatternEditor::ModeEditSewing);

    SeamMenuPlace menu;
    const vec2 pixel = garment.At(100, 50);
    // The pointer's pixel is not the pattern point's millimetres.
    ASSERT_NE(std::make_pair(static_cast<int>(pixel.x), static_cast<int>(pixel.y)), std::make_pair(100, 50));
    garment.driver.Click(pixel, 0, PatternWindowDriver::kRight);
    ASSERT_FALSE(menu.offeredAt.empty());
    EXPECT_EQ(menu.offeredAt.back(), std::make_pair(static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
    // The list holds the address of a local; it has to be out again before twin is destroyed and
    // the garment goes.
    garment.editor.GetSeamLinePairs().pop_back();
}

TEST(PatternEditorMouseRelease, SeamEndDragShortensTheSeamInOneStep)
{
    PatternMouseGarment garment;
    garment.PlaceSquare(0, 0, 100);
    garment.PlaceSquare(200, 0, 100);
    garment.editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    garment.driver.Click(garment.At(101, 30));
    garment.driver.Click(garment.At(199, 30));
    ASSERT_EQ(garment.editor.GetSeamLinePairs().size(), 1u);
    const SeamLinePair& seam = *garment.editor.GetSeamLinePairs()[0];
    const float before = seam.m_SideA.GetLength(false);
    const size_t records = garment.StackSize();
    garment.editor.SetEditMode(PatternEditor::ModeEditSewing);
    // The upper end of the first square's side, pulled 30 down the line.
    garment.driver.Drag(garment.At(100, 99), garment.At(100, 69));
    EXPECT_EQ(garment.driver.cursor, 22);
    // From y = 99 to y = 69 is 30 along the side, so the seam loses just that. The press was 1
    // below the end of the side and still takes hold of the seam's end.
    EXPECT_NEAR(seam.m_SideA.GetLength(false), before - 30.0f, 0.5f);
    EXPECT_EQ(garment.StackSize(), records + 1);
    garment.editor.Undo();
    EXPECT_NEAR(seam.m_SideA.GetLength(false), before, 1e-3f);
}

TEST(PatternEditorMouseRelease, ContextClickOnEmptySpaceUnselectsWithOneRecord)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    garment.driver.Click(garment.At(50, 50));
    // Counts the selecting click, so the one more expected below is the unselecting by the context
    // click.
    const size_t records = garment.StackSize();
    EXPECT_EQ(garment.driver.Click(garment.At(300, 300), 0, PatternWindowDriver::kRight), PatternEditor::kMenuView);
    EXPECT_FALSE(square.IsSelected());
    EXPECT_EQ(garment.StackSize(), records + 1);
    EXPECT_NE(garment.TopAs<UnReSelection>(), nullptr);
}

TEST(PatternEditorMouseRelease, TheTextureAndGrainToolBandsTakeEveryPieceTheyMeet)
{
    struct Case {
        int32_t mode;
        vec2 from;
        vec2 to;
        bool taken;
    };
    // The square spans 0 to 100; each band starts off it. The first two
    // cross it between its corners, the third holds one corner.
    for (const Case& c : {Case{PatternEditor::ModeEditTexture, vec2(-20, 40), vec2(120, 60), true},
                          Case{PatternEditor::ModeEditGrainLine, vec2(-20, 40), vec2(120, 60), true},
                          Case{PatternEditor::ModeEditTexture, vec2(130, 130), vec2(90, 90), true},
                          Case{PatternEditor::ModeEditTexture, vec2(-20, 120), vec2(120, 140), false},
                          Case{PatternEditor::ModeEditGrainLine, vec2(-40, -20), vec2(-20, 120), false}}) {
        SCOPED_TRACE(c.mode);
        PatternMouseGarment garment;
        Pattern& square = garment.PlaceSquare(0, 0, 100);
        garment.editor.SetEditMode(c.mode);
        const size_t records = garment.StackSize();
        // The bands start outside the square because a press on it would pick it instead of
        // opening a band. In the third case the band covers 90 to 130 and holds just the corner
        // (100, 100).
        garment.driver.Drag(garment.At(c.from.x, c.from.y), garment.At(c.to.x, c.to.y));
        // The fourth band stays above the square, with y from 120 up, and the fifth left of it,
        // with x up to -20, so neither meets it.
        EXPECT_EQ(square.IsSelected(), c.taken);
        // A band that takes nothing changes no selection and leaves no record.
        EXPECT_EQ(garment.StackSize(), records + (c.taken ? 1u : 0u));
    }
}

}  // namespace
}  // namespace Tandrel
