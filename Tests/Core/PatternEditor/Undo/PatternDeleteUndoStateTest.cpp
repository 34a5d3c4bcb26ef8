/*
 * Checks what a pattern records for undo before its selected points are deleted.
 * CaptureDeleteUndoState fills two lists: a snapshot of the whole internal shape list when a shape
 * will vanish, or an outline state when the shape survives with fewer points. The fixture builds
 * the pattern, a test marks points as selected, and only then is the state captured, since the
 * selection decides which list gets an entry.
 */
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Undo/UndoPatternAndShape.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

// A pattern with three internal squares.
struct DeleteUndoPattern {
    Pattern pattern{Tandrel::Test::Square(0, 0, 100)};
    Shape2D* shapes[3] = {};

    DeleteUndoPattern()
    {
        for (int i = 0; i < 3; ++i) {
            shapes[i] = new Shape2D(Tandrel::Test::Square(10.0f + 30.0f * static_cast<float>(i), 10, 20), &pattern, true, false);
            pattern.AddChild(shapes[i]);
            pattern.GetInternalShapes().push_back(shapes[i]);
            pattern.GetAllInternalShapes().push_back(shapes[i]);
        }
    }
    // Sets the flag on the first count points in list order and leaves the lines' flags alone;
    // count must not exceed the shape's point count, 4 for these squares.
    void SelectPoints(Shape2D* shape, int count)
    {
        for (int i = 0; i < count; ++i)
            shape->GetPoints()[static_cast<size_t>(i)]->m_Selected = true;
    }
};

TEST(PatternDeleteUndoStateTest, StoresTheWholeListAndTheShapeTheDeletionRemoves)
{
    DeleteUndoPattern fixture;
    fixture.shapes[1]->SelectAllPointsAndLines();
    std::vector<UndoPatternAndShape> snapshots;
    std::vector<ShapeOutlineState> outlines;
    fixture.pattern.CaptureDeleteUndoState(snapshots, outlines);

    ASSERT_EQ(snapshots.size(), 1u);
    const UndoPatternAndShape& snapshot = snapshots[0];
    EXPECT_EQ(snapshot.pattern, &fixture.pattern);
    // The snapshot keeps the full list in its order, because Exchange swaps in a whole list rather
    // than reinserting one shape.
    EXPECT_EQ(snapshot.internalShapes,
              (std::vector<Shape2D*>{fixture.shapes[0], fixture.shapes[1], fixture.shapes[2]}));
    EXPECT_EQ(snapshot.removedInternalShapes, (std::vector<Shape2D*>{fixture.shapes[1]}));
    EXPECT_EQ(snapshot.lineNotches.size(), fixture.pattern.GetLines().size());
    EXPECT_TRUE(outlines.empty());

    // The deletion takes the shape out; the snapshot swaps the lists back and forth.
    fixture.pattern.RemoveConsumedInternalShapes();
    // The list size goes from 3 to 2 with the deletion, to 3 with the first Exchange and back to 2
    // with the second.
    ASSERT_EQ(fixture.pattern.GetInternalShapes().size(), 2u);
    snapshots[0].Exchange();
    EXPECT_EQ(fixture.pattern.GetInternalShapes().size(), 3u);
    snapshots[0].Exchange();
    EXPECT_EQ(fixture.pattern.GetInternalShapes().size(), 2u);
}

// With 4 points per square, selecting 2 leaves 2 and the shape is removed, while selecting 1
// leaves 3 and the shape stays.
TEST(PatternDeleteUndoStateTest, ATooSmallRemainderRemovesTheShapeAndALargerOneKeepsItsOutline)
{
    struct Remainder {
        int selectedPoints;
        bool removed;
    };
    for (const Remainder remainder : {Remainder{2, true}, Remainder{1, false}}) {
        SCOPED_TRACE(remainder.selectedPoints);
        DeleteUndoPattern fixture;
        fixture.SelectPoints(fixture.shapes[2], remainder.selectedPoints);
        std::vector<UndoPatternAndShape> snapshots;
        std::vector<ShapeOutlineState> outlines;
        fixture.pattern.CaptureDeleteUndoState(snapshots, outlines);
        if (remainder.removed) {
            ASSERT_EQ(snapshots.size(), 1u);
            EXPECT_EQ(snapshots[0].removedInternalShapes, (std::vector<Shape2D*>{fixture.shapes[2]}));
            EXPECT_TRUE(outlines.empty());
        } else {
            EXPECT_TRUE(snapshots.empty());
            ASSERT_EQ(outlines.size(), 1u);
            EXPECT_EQ(outlines[0].shape, fixture.shapes[2]);
            EXPECT_EQ(outlines[0].points.size(), 4u);
            EXPECT_EQ(outlines[0].lines.size(), 4u);
            // The points still belong to the live shape, so the saved list must not delete them.
            EXPECT_FALSE(outlines[0].points.OwnsElements());
            ASSERT_NE(outlines[0].createdLines, nullptr);
            EXPECT_TRUE(outlines[0].createdLines->empty());
        }
    }
}

TEST(PatternDeleteUndoStateTest, NothingSelectedAddsNothing)
{
    DeleteUndoPattern fixture;
    std::vector<UndoPatternAndShape> snapshots;
    std::vector<ShapeOutlineState> outlines;
    fixture.pattern.CaptureDeleteUndoState(snapshots, outlines);
    EXPECT_TRUE(snapshots.empty());
    EXPECT_TRUE(outlines.empty());
}

}  // namespace
}  // namespace Tandrel
