/*
 * Runs Shape2D's selection calls on small outlines and reads back which points, lines, control
 * points, stitches and children end up selected, collected or highlighted. Many tests set
 * m_Selected or call Select() on a part directly and then question the shape, so the selection
 * state lives in the parts themselves. The two click tests put their shapes under one editor,
 * because selecting in one shape may have to clear the other. The rectangle tests pass a camera
 * that makes pixels equal to world units. Children made by the helper stay owned by the test, and
 * the parent gets a raw pointer.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Ingredient/Camera.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// The caller must hold the result for as long as the parent is used. The child is attached before
// the box update so that the parent's box can take it in.
std::unique_ptr<Shape2D> NewChild(Shape2D& parent, const std::vector<vec2>& outline)
{
    auto child = std::make_unique<Shape2D>(outline, &parent, true, false);
    parent.AddChildShape(child.get());
    parent.UpdateBoundingRectangle(true);
    return child;
}

// An outline stitch the shape owns, in its current list.
OuterLineStitchShape2D* AddStitch(Shape2D& shape)
{
    // The pointer goes into both lists: the store keeps the stitch owned, and the current list
    // makes it one of the shape's outline stitches. No test deletes it.
    auto* stitch = new OuterLineStitchShape2D();
    shape.GetOuterLineStitchStore().push_back(stitch);
    shape.GetOuterLineStitches().push_back(stitch);
    return stitch;
}

}  // namespace

TEST(Shape2DSelection, SelectionLeavesTooFewPointsCountsWhatADeletionWouldKeep)
{
    // The expected values follow from the points left over: a closed outline needs three, an open
    // one two, and hidden points lower the closed minimum to two. A selected line takes both its
    // end points with it.
    struct Case {
        const char* what;
        std::vector<vec2> outline;
        bool closed;
        bool pointsHidden;
        std::vector<int> selectedPoints;
        std::vector<int> selectedLines;
        bool tooFew;
    };
    const std::vector<vec2> line3 = {vec2(0, 0), vec2(10, 0), vec2(20, 5)};
    const std::vector<vec2> line4 = {vec2(0, 0), vec2(10, 0), vec2(20, 5), vec2(30, 0)};
    const std::vector<vec2> pair = {vec2(0, 0), vec2(10, 0)};
    const Case cases[] = {
        {"closed square, two adjacent points", Square(0, 0, 10), true, false, {0, 1}, {}, true},
        {"closed square, one point", Square(0, 0, 10), true, false, {2}, {}, false},
        {"closed square, one line", Square(0, 0, 10), true, false, {}, {3}, true},
        {"open, three points, the second line", line3, false, false, {}, {1}, true},
        {"open, four points, the middle line", line4, false, false, {}, {1}, false},
        {"open, four points, a line and a point", line4, false, false, {3}, {0}, true},
        {"closed pair of lines, nothing selected", pair, true, false, {}, {}, true},
        {"closed pair of lines with hidden points", pair, true, true, {}, {}, false},
        {"hidden points, one point selected", pair, true, true, {1}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new shape per case keeps selection flags and rewritten point indices from leaking into
        // the next one.
        Shape2D shape(c.outline, nullptr, c.closed, false);
        shape.SetPointsHidden(c.pointsHidden);
        for (const int i : c.selectedPoints)
            shape.GetPoints()[i]->m_Selected = true;
        for (const int i : c.selectedLines)
            shape.GetLines()[i]->Select();
        EXPECT_EQ(shape.SelectionLeavesTooFewPoints(), c.tooFew);
    }
}

// The question has a side effect that callers can use: it rewrites m_Index. A kept point holds its
// own index, and a removed one gets the point count, here 4, which no real point can have.
TEST(Shape2DSelection, SelectionLeavesTooFewPointsMarksTheRemovedPoints)
{
    Shape2D shape(Square(0, 0, 10), nullptr, false, false);
    shape.GetLines()[1]->Select();
    EXPECT_FALSE(shape.SelectionLeavesTooFewPoints());
    const PointList& points = shape.GetPoints();
    EXPECT_EQ(points[0]->m_Index, 0u);
    EXPECT_EQ(points[1]->m_Index, 4u);
    EXPECT_EQ(points[2]->m_Index, 4u);
    EXPECT_EQ(points[3]->m_Index, 3u);
}

// Only the parent's own outline is selected, so the recursive check fails on the unselected child
// until the child is locked and drops out of the count.
TEST(Shape2DSelection, ALockedChildDoesNotKeepTheShapeFromBeingEntirelySelected)
{
    Shape2D parent(Square(0, 0, 40), nullptr, true, false);
    const auto child = NewChild(parent, Square(10, 10, 10));
    parent.SelectAllPointsAndLines();
    EXPECT_FALSE(parent.IsEntirelySelected(true));
    child->SetLocked(true);
    EXPECT_TRUE(parent.IsEntirelySelected(true));
}

TEST(Shape2DSelection, ClickingASelectedPartKeepsTheSelectionAndAnUnselectedOneReplacesIt)
{
    // Declared before the shapes, so it outlives them while they are attached to it.
    Tandrel::Test::ScopedPatternEditor editor;
    Shape2D a(Square(0, 0, 10), nullptr, true, false);
    Shape2D b(Square(50, 0, 10), nullptr, true, false);
    editor.Get().AddChildShape(&a);
    editor.Get().AddChildShape(&b);

    a.GetPoints()[0]->m_Selected = true;
    b.SelectAllPointsAndLines();
    // The two flags are toggle and whole shape. Point 1 of b is already selected, so this plain
    // click changes nothing, neither in b nor in a.
    b.SelectPointsAndLines({b.GetPoints()[1]}, {}, false, false);
    EXPECT_TRUE(a.GetPoints()[0]->m_Selected);
    EXPECT_TRUE(b.IsEntirelySelected(false));

    // Point 2 of a is unselected, so the click replaces the selection everywhere: b is emptied and
    // point 0 of a is dropped.
    a.SelectPointsAndLines({a.GetPoints()[2]}, {a.GetLines()[2]}, false, false);
    EXPECT_FALSE(b.HasSelection());
    EXPECT_FALSE(a.GetPoints()[0]->m_Selected);
    EXPECT_TRUE(a.GetPoints()[2]->m_Selected);
    EXPECT_TRUE(a.GetLines()[2]->m_Selected);

    // Toggling flips each given part and leaves the rest alone.
    a.SelectPointsAndLines({a.GetPoints()[2], a.GetPoints()[3]}, {a.GetLines()[2]}, true, false);
    EXPECT_FALSE(a.GetPoints()[2]->m_Selected);
    EXPECT_TRUE(a.GetPoints()[3]->m_Selected);
    EXPECT_FALSE(a.GetLines()[2]->m_Selected);
}

// With the last flag set, one given point stands for the whole outline. The toggle flag then
// decides whether the selection in other shapes survives.
TEST(Shape2DSelection, WholeShapeSelectsTheOutlineAndClearsOthersOnlyWithoutToggle)
{
    Tandrel::Test::ScopedPatternEditor editor;
    Shape2D a(Square(0, 0, 10), nullptr, true, false);
    Shape2D b(Square(50, 0, 10), nullptr, true, false);
    editor.Get().AddChildShape(&a);
    editor.Get().AddChildShape(&b);

    b.GetPoints()[0]->m_Selected = true;
    a.SelectPointsAndLines({a.GetPoints()[0]}, {}, true, true);
    EXPECT_TRUE(a.IsEntirelySelected(false));
    EXPECT_TRUE(b.GetPoints()[0]->m_Selected);

    // Without toggle, the shape selected in the first half loses its selection although it is not
    // named in the call.
    b.SelectPointsAndLines({b.GetPoints()[0]}, {}, false, true);
    EXPECT_FALSE(a.HasSelection());
    EXPECT_TRUE(b.IsEntirelySelected(false));
}

TEST(Shape2DSelection, ADragRectangleCollectsWhatLiesInside)
{
    // The square spans (0, 0) to (40, 40); six pixels are six world units.
    struct Case {
        const char* what;
        vec2 a;
        vec2 b;
        bool wholeOnly;
        bool result;
        size_t points;
        size_t lines;
    };
    // Covering 6 to 34 on both axes takes the whole shape, with the corners given in either order;
    // starting at x = 7 misses that and touches no outline part. From x = -1 to 20, points 0 and 3
    // and the left line fit inside, while the top and bottom lines only cross and are left out.
    // With the border at x = 0 the two points are lost but the line still counts.
    const Case cases[] = {
        {"covers the box less six a side", vec2(34, 34), vec2(6, 6), false, true, 4, 4},
        {"one unit short of that", vec2(7, 6), vec2(34, 34), false, false, 0, 0},
        {"over the left edge", vec2(-1, -1), vec2(20, 50), false, true, 2, 1},
        {"points on its border are outside", vec2(0, -1), vec2(20, 50), false, true, 0, 1},
        {"over the left edge, whole only", vec2(-1, -1), vec2(20, 50), true, false, 0, 0},
    };
    const auto camera = NewPixelCamera();
    Shape2D shape(Square(0, 0, 40), nullptr, true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New lists per case, so the sizes below count this call's finds alone.
        PointList points;
        LineList lines;
        EXPECT_EQ(shape.SelectInRectangle(c.a, c.b, points, lines, c.wholeOnly, camera.get()), c.result);
        EXPECT_EQ(points.size(), c.points);
        EXPECT_EQ(lines.size(), c.lines);
    }
    PointList points;
    LineList lines;
    ASSERT_TRUE(shape.SelectInRectangle(vec2(-1, -1), vec2(20, 50), points, lines, false, camera.get()));
    EXPECT_EQ(points[0], shape.GetPoints()[0]);
    EXPECT_EQ(points[1], shape.GetPoints()[3]);
    EXPECT_EQ(lines[0], shape.GetLines()[3]);
}

// The same rectangle holds just two of the four points. For an arrow that is enough to return all
// four, with no lines.
TEST(Shape2DSelection, AnArrowIsTakenWholeByAnyPointAndHiddenSketchPointsReportNothing)
{
    const auto camera = NewPixelCamera();
    Shape2D arrow(Square(0, 0, 40), nullptr, false, false);
    arrow.SetArrow(true);
    PointList points;
    LineList lines;
    EXPECT_TRUE(arrow.SelectInRectangle(vec2(-1, -1), vec2(20, 50), points, lines, false, camera.get()));
    EXPECT_EQ(points.size(), 4u);
    EXPECT_TRUE(lines.empty());

    Shape2D sketch(Square(0, 0, 40), nullptr, true, false);
    sketch.SetSketchPointsHidden(true);
    // The list still holds the arrow's points, which would spoil the count below.
    points.clear();
    EXPECT_FALSE(sketch.SelectInRectangle(vec2(-1, -1), vec2(20, 50), points, lines, false, camera.get()));
    // The result is false although the two points were still collected, so a caller must go by the
    // return value and not by the list being empty.
    EXPECT_EQ(points.size(), 2u);
}

TEST(Shape2DSelection, PointInConvexQuadIsStrict)
{
    const vec2 corners[4] = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
    // Each normal points outward from the edge that starts at the corner with the same index. A
    // point is inside when its offset from each corner, dotted with that normal, is negative.
    const vec2 normals[4] = {vec2(0, -1), vec2(1, 0), vec2(0, 1), vec2(-1, 0)};
    EXPECT_TRUE(IsPointInConvexQuad(normals, corners, vec2(5, 5)));
    // For the left edge, (0, 5) minus (0, 10) dotted with (-1, 0) is 0. A point on an edge is
    // therefore outside.
    EXPECT_FALSE(IsPointInConvexQuad(normals, corners, vec2(0, 5)));
    EXPECT_FALSE(IsPointInConvexQuad(normals, corners, vec2(5, 10)));
    EXPECT_FALSE(IsPointInConvexQuad(normals, corners, vec2(11, 5)));
}

TEST(Shape2DSelection, SelectionStatesCaptureTheBitsOfEveryShapeWithASelection)
{
    Shape2D shape({vec2(0, 0), vec2(10, 5), vec2(13, 5), vec2(30, 0), vec2(30, 20)}, {0, 2, 2, 0, 0}, nullptr, true,
                  false);
    const auto child = NewChild(shape, Square(10, 10, 5));
    std::vector<ElementSelectionState> states;
    shape.CollectSelectionStates(states);
    EXPECT_TRUE(states.empty());

    Line* curve = shape.GetLines()[0];
    ASSERT_TRUE(curve->IsCurve());
    curve->m_ControlPointList[1]->m_Selected = true;
    child->GetLines()[2]->Select();
    OuterLineStitchShape2D* stitch = AddStitch(shape);
    stitch->Select();
    shape.CollectSelectionStates(states);
    ASSERT_EQ(states.size(), 3u);
    // The order is the shape, then its selected stitch, then the child. The handles let each
    // record be matched to its element.
    EXPECT_EQ(states[0].handle.Get(), &shape);
    // The selected control point shows up in controlPointBits alone; the outline's point and line
    // bits stay clear.
    EXPECT_EQ(states[0].pointBits, std::vector<bool>({false, false, false}));
    EXPECT_EQ(states[0].lineBits, std::vector<bool>({false, false, false}));
    ASSERT_EQ(states[0].controlPointBits.size(), 1u);  // one entry per curve line
    EXPECT_EQ(states[0].controlPointBits[0], std::vector<bool>({false, true}));
    EXPECT_EQ(states[1].handle.Get(), stitch);
    EXPECT_TRUE(states[1].pointBits.empty());
    EXPECT_EQ(states[2].handle.Get(), child.get());
    EXPECT_EQ(states[2].lineBits, std::vector<bool>({false, false, true, false}));
}

// Selected 3D vertices are enough to get a pattern recorded even when no point or line is
// selected. The record still carries one bit for each of the four outline points.
TEST(Shape2DSelection, APatternIsRecordedForItsSelectedVerticesAlone)
{
    Pattern pattern(Square(0, 0, 10));
    std::vector<ElementSelectionState> states;
    pattern.CollectSelectionStates(states);
    EXPECT_TRUE(states.empty());
    pattern.GetSelected3DVertices() = {3, 7};
    pattern.CollectSelectionStates(states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].selectedVertices, std::set<int>({3, 7}));
    EXPECT_EQ(states[0].pointBits.size(), 4u);
}

TEST(Shape2DSelection, CollectSelectedTakesTheShapeOrElseItsSelectedStitches)
{
    Shape2D parent(Square(0, 0, 40), nullptr, true, false);
    const auto child = NewChild(parent, Square(10, 10, 10));
    OuterLineStitchShape2D* first = AddStitch(parent);
    OuterLineStitchShape2D* second = AddStitch(parent);
    second->Select();
    child->GetPoints()[0]->m_Selected = true;

    std::vector<Element*> selected;
    parent.CollectSelected(selected);
    // The parent has no selected point or line, so its selected stitch stands in for it. The child
    // is taken whole for a single selected point.
    EXPECT_EQ(selected, std::vector<Element*>({second, child.get()}));

    parent.GetPoints()[0]->m_Selected = true;
    selected.clear();
    parent.CollectSelected(selected);
    // Now the parent itself is taken, and its stitch is left out although it is still selected.
    EXPECT_EQ(selected, std::vector<Element*>({&parent, child.get()}));

    parent.SelectOutlineStitches();
    EXPECT_TRUE(first->IsSelected());
    parent.Unselect();
    // Unselecting reaches the stitches and the children as well as the parent's own outline.
    EXPECT_FALSE(parent.HasSelectedOutlineStitch());
    EXPECT_FALSE(child->HasSelection());
}

TEST(Shape2DSelection, HighlightingGoesDownTheChildren)
{
    Shape2D parent({vec2(0, 0), vec2(10, 5), vec2(30, 0), vec2(30, 30)}, {0, 1, 0, 0}, nullptr, true, false);
    const auto child = NewChild(parent, Square(10, 10, 5));
    parent.HighlightAll();
    EXPECT_TRUE(parent.IsMarked());
    EXPECT_TRUE(child->IsMarked());
    EXPECT_TRUE(parent.GetLines()[0]->m_ControlPointHighlighted);
    EXPECT_TRUE(parent.GetLines()[0]->m_ControlPointList[0]->m_Highlighted);
    EXPECT_TRUE(child->GetPoints()[3]->m_Highlighted);

    parent.ClearHighlight();
    EXPECT_FALSE(child->IsMarked());
    EXPECT_FALSE(child->GetPoints()[3]->m_Highlighted);
    EXPECT_FALSE(parent.GetLines()[0]->m_ControlPointList[0]->m_Highlighted);
    EXPECT_FALSE(parent.GetLines()[1]->m_Highlighted);

    // Marking highlights the selected points and lines only.
    parent.GetPoints()[1]->m_Selected = true;
    child->GetLines()[1]->Select();
    parent.MarkSelectedParts();
    EXPECT_TRUE(parent.GetPoints()[1]->m_Highlighted);
    EXPECT_FALSE(parent.GetPoints()[0]->m_Highlighted);
    EXPECT_TRUE(child->GetLines()[1]->m_Highlighted);
    EXPECT_FALSE(child->GetLines()[0]->m_Highlighted);
    // Highlighting parts this way leaves the shape's own mark unset, unlike HighlightAll.
    EXPECT_FALSE(parent.IsMarked());
}
