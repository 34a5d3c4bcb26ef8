/*
 * Exercises the edits that change a shape's outline: adding points, splitting lines, deleting
 * points, unfolding, dropping stitches and attaching notches. The tests build small outlines, pick
 * or select elements, run an edit and compare the shape's current lists with what the edit handed
 * back. Two rules recur: neighbouring lines share the very same end point object, and an element
 * that leaves the outline lives on in the shape's stores. New points and lines come back through
 * lists or pointers that the test holds.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Core/MathExpect.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Tandrel;

namespace {

// A place on the line from its start towards its end, in the shape's frame.
vec2 Shape2DEditAlong(const Line& line, float distance)
{
    // The direction is scaled to length one first, so the distance counts in shape units and not
    // as a fraction: 3 on a side of length 10 is the place at 0.3. Tests can name a place this way
    // without knowing which way the side runs.
    const vec2 a = line.m_pStartPoint->m_Position;
    const vec2 b = line.m_pEndPoint->m_Position;
    return a + (b - a).Normalized() * distance;
}

// Compares point objects, not positions: two lines that merely touch at equal coordinates do not
// count as chained. With `closed` set the list must hold at least one line, because the last and
// first elements are read.
bool Shape2DEditIsChained(const Shape2D& shape, bool closed)
{
    const LineList& lines = shape.GetLines();
    // Written as i + 1 < size() because size() - 1 would wrap around to a huge number on an empty
    // list.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i]->m_pEndPoint != lines[i + 1]->m_pStartPoint)
            return false;
    }
    return !closed || lines.back()->m_pEndPoint == lines.front()->m_pStartPoint;
}

}  // namespace

TEST(Shape2DEdit, AddingAPointRefusesPlacesOnAnEndAndMakesASplineOtherwise)
{
    // The limit is exclusive: a place exactly 0.5 from the start still counts as on the end, 0.6
    // does not.
    const struct {
        float distance;
        bool added;
    } cases[] = {{0.5f, false}, {0.6f, true}, {5.0f, true}};
    for (const auto& c : cases) {
        // A fresh shape for each case, since a successful add turns the line into a spline and
        // would change what the next case starts from.
        Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
        Line* line = shape.GetLines()[0];
        shape.SetPickedLine(line);
        shape.SetPickedPosition(Shape2DEditAlong(*line, c.distance));
        Point* created = nullptr;
        std::unique_ptr<Point> owned;
        EXPECT_EQ(shape.AddPointOnPickedLine(created), c.added) << c.distance;
        // The edit hands back a raw pointer, so it is wrapped only after the call; on a refusal it
        // is null and the reset does nothing.
        owned.reset(created);
        if (!c.added) {
            EXPECT_EQ(created, nullptr);
            EXPECT_EQ(line->m_CurveType, kCurveStraight);
            continue;
        }
        // A straight line has no place for an inner point, so the add changes its type, and the
        // new point becomes its single control point.
        EXPECT_EQ(line->m_CurveType, kCurveSpline);
        ASSERT_EQ(line->m_ControlPointList.size(), 1u);
        EXPECT_EQ(line->m_ControlPointList[0], created);
        EXPECT_TRUE(created->m_Selected);
        // The caller (here the test) owns the new point.
        line->m_ControlPointList.clear();
    }
}

TEST(Shape2DEdit, AddingToASplineInsertsInItsKnotIntervalAndRefusesNearAControlPoint)
{
    const std::vector<vec2> positions = {vec2(0, 0), vec2(10, 5), vec2(20, 0), vec2(30, 5), vec2(40, 0)};
    // Kind 0 marks an end and kind 2 a spline control point, so five positions give one line with
    // three control points.
    Shape2D shape(positions, {0, 2, 2, 2, 0}, nullptr, false, false);
    ASSERT_EQ(shape.GetLines().size(), 1u);
    Line* spline = shape.GetLines()[0];
    ASSERT_EQ(spline->m_ControlPointList.size(), 3u);
    const Point* second = spline->m_ControlPointList[1];
    shape.SetPickedLine(spline);

    Point* created = nullptr;
    // 0.3 away from an existing control point is too close. The later count of four also shows
    // that this refused attempt inserted nothing.
    shape.SetPickedPosition(second->m_Position + vec2(0.3f, 0.0f));
    EXPECT_FALSE(shape.AddPointOnPickedLine(created));

    // Halfway between the second and third control point, on the curve.
    vec2 place;
    // The second control point sits at the middle of the curve, parameter 0.5, so 0.62 lies just
    // beyond it. The new point must therefore land at index 2, between the old second and third,
    // and not at the end of the list.
    spline->Evaluate(place, 0.62f);
    shape.SetPickedPosition(place);
    ASSERT_TRUE(shape.AddPointOnPickedLine(created));
    std::unique_ptr<Point> owned(created);
    ASSERT_EQ(spline->m_ControlPointList.size(), 4u);
    EXPECT_EQ(spline->m_ControlPointList[1], second);
    EXPECT_EQ(spline->m_ControlPointList[2], created);
    // `owned` is declared after `shape` and so frees the point first. Taking it out of the list
    // here keeps the line from holding a dangling pointer when the shape is destroyed.
    spline->m_ControlPointList.erase(spline->m_ControlPointList.begin() + 2);
}

TEST(Shape2DEdit, SplittingAStraightLineAtTwoPlacesMakesThreeLinesAfterItsStart)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 30), nullptr, true, false);
    Line* line = shape.GetLines()[1];
    Point* start = line->m_pStartPoint;
    shape.SetPickedLine(line);
    shape.GetSplitPositions() = {Shape2DEditAlong(*line, 10.0f), Shape2DEditAlong(*line, 20.0f)};
    EXPECT_TRUE(shape.CanSplitPickedLine());

    // Both lists own what the edit creates, while the shape's outline refers to the same objects.
    PointList points(true);
    LineList lines;
    lines.SetOwnsElements(true);
    shape.ReplacePickedLine(points, lines, true);

    ASSERT_EQ(points.size(), 2u);
    ASSERT_EQ(lines.size(), 3u);
    const PointList& outline = shape.GetPoints();
    // Four corners plus two split points make six. The old end of the line moves from index 2 to
    // index 4.
    ASSERT_EQ(outline.size(), 6u);
    EXPECT_EQ(outline[1], start);
    EXPECT_EQ(outline[2], points[0]);
    EXPECT_EQ(outline[3], points[1]);
    for (const Line* piece : lines)
        EXPECT_EQ(piece->m_CurveType, kCurveStraight);
    // One line of four goes and three pieces come in its place: 4 - 1 + 3 = 6, with the pieces at
    // indices 1 to 3.
    EXPECT_EQ(shape.GetLines().size(), 6u);
    EXPECT_EQ(shape.GetLines()[1], lines[0]);
    EXPECT_EQ(shape.GetLines()[3], lines[2]);
    EXPECT_TRUE(Shape2DEditIsChained(shape, true));
    // The replaced line is only dropped: its owner still holds it.
    EXPECT_NE(std::find(shape.GetLineStore().begin(), shape.GetLineStore().end(), line),
              shape.GetLineStore().end());
}

TEST(Shape2DEdit, SplitPositionsOnAnEndAreRefused)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 30), nullptr, true, false);
    Line* line = shape.GetLines()[0];
    shape.SetPickedLine(line);
    shape.SetPickedPosition(Shape2DEditAlong(*line, 0.5f));
    EXPECT_FALSE(shape.CanSplitPickedLine());
    // One bad place refuses the whole set: 10 is well inside the side of 30, but 29.6 leaves only
    // 0.4 to the end.
    shape.GetSplitPositions() = {Shape2DEditAlong(*line, 10.0f), Shape2DEditAlong(*line, 29.6f)};
    EXPECT_FALSE(shape.CanSplitPickedLine());
}

TEST(Shape2DEdit, SplitPiecesFollowTheCurveType)
{
    struct Case {
        const char* what;
        std::vector<vec2> positions;
        std::vector<int32_t> kinds;
        int32_t pieceType;
    };
    // Only the quadratic curve hands its type on to its pieces; the arc and the Bezier curve fall
    // apart into straight lines between their ends and the split point.
    const Case cases[] = {
        {"quadratic", {vec2(0, 0), vec2(20, 20), vec2(40, 0)}, {0, 1, 0}, kCurveQuadratic},
        {"arc", {vec2(0, 0), vec2(20, 20), vec2(40, 0)}, {0, 4, 0}, kCurveStraight},
        {"bezier", {vec2(0, 0), vec2(10, 20), vec2(30, 20), vec2(40, 0)}, {0, 3, 3, 0}, kCurveStraight},
    };
    for (const Case& c : cases) {
        Shape2D shape(c.positions, c.kinds, nullptr, false, false);
        ASSERT_EQ(shape.GetLines().size(), 1u) << c.what;
        Line& line = *shape.GetLines()[0];
        vec2 middle;
        line.Evaluate(middle, 0.5f);
        PointList splits(true);
        // The split point belongs to `splits`, and both pieces refer to it. `pieces` is declared
        // later and so is destroyed before the point is freed.
        splits.push_back(new Point(middle, false, 0));
        LineList pieces;
        pieces.SetOwnsElements(true);
        // The result is the number of pieces, one more than the number of split points.
        EXPECT_EQ(shape.SplitLineAtPoints(line, splits, pieces), 2u) << c.what;
        ASSERT_EQ(pieces.size(), 2u);
        for (const Line* piece : pieces)
            EXPECT_EQ(piece->m_CurveType, c.pieceType) << c.what;
        EXPECT_EQ(pieces[0]->m_pEndPoint, splits[0]);
        EXPECT_EQ(pieces[1]->m_pStartPoint, splits[0]);
        if (c.pieceType == kCurveQuadratic) {
            // The pieces' control points lie on the tangent through the split point.
            const vec2 a = pieces[0]->m_ControlPointList[0]->m_Position;
            // For a quadratic Bezier curve through these three points the middle is (20, 10), and
            // halving it gives the control points (10, 10) and (30, 10). All three share one
            // height, and that relation still holds if the shape shifts its points to another
            // origin.
            const vec2 b = pieces[1]->m_ControlPointList[0]->m_Position;
            EXPECT_NEAR(a.y, b.y, 1e-3f) << c.what;
            EXPECT_NEAR(a.y, middle.y, 1e-3f) << c.what;
        }
    }
}

// The type claims a curve but the control point list is empty, so reading its first element would
// go out of range. The split has to look at the list and not only at the type.
TEST(Shape2DEdit, AQuadraticWithoutItsControlPointSplitsIntoStraightPieces)
{
    Shape2D shape({vec2(0, 0), vec2(40, 0)}, nullptr, false, false);
    Line& line = *shape.GetLines()[0];
    line.m_CurveType = kCurveQuadratic;  // as an old file leaves it
    PointList splits(true);
    splits.push_back(new Point(vec2(0, 0), false, 0));
    splits.push_back(new Point(vec2(10, 0), false, 0));
    LineList pieces;
    pieces.SetOwnsElements(true);
    EXPECT_EQ(shape.SplitLineAtPoints(line, splits, pieces), 3u);
    ASSERT_EQ(pieces.size(), 3u);
    for (const Line* piece : pieces)
        EXPECT_EQ(piece->m_CurveType, kCurveStraight);
}

// A spline stays a spline when split, unlike an arc or a Bezier curve. Of three control points the
// second falls on the split at 0.5, which leaves the first for one piece and the third for the
// other.
TEST(Shape2DEdit, SplittingASplineKeepsOnlyTheControlPointsInsideEachPiece)
{
    const std::vector<vec2> positions = {vec2(0, 0), vec2(10, 5), vec2(20, 0), vec2(30, 5), vec2(40, 0)};
    Shape2D shape(positions, {0, 2, 2, 2, 0}, nullptr, false, false);
    Line& spline = *shape.GetLines()[0];
    vec2 split;
    spline.Evaluate(split, 0.5f);
    PointList splits(true);
    splits.push_back(new Point(split, false, 0));
    LineList pieces;
    pieces.SetOwnsElements(true);
    shape.SplitLineAtPoints(spline, splits, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    // The middle control point lies on the split point and goes.
    EXPECT_EQ(pieces[0]->m_ControlPointList.size(), 1u);
    EXPECT_EQ(pieces[1]->m_ControlPointList.size(), 1u);
    EXPECT_EQ(pieces[0]->m_CurveType, kCurveSpline);
}

TEST(Shape2DEdit, DeletingOneCornerOfASquareClosesTheGapWithOneLine)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    Point* corner = shape.GetPoints()[2];
    Line* before = shape.GetLines()[1];
    Line* after = shape.GetLines()[2];
    corner->m_Selected = true;

    std::unique_ptr<LineList> created;
    ASSERT_TRUE(shape.DeleteSelectedPoints(created));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(shape.GetPoints().size(), 3u);
    ASSERT_EQ(created->size(), 1u);
    EXPECT_EQ(shape.GetLines().size(), 3u);
    // The bridging line from old point 1 to old point 3 takes the place of the first line removed,
    // which keeps the list in outline order.
    EXPECT_EQ(shape.GetLines()[1], (*created)[0]);
    EXPECT_TRUE(Shape2DEditIsChained(shape, true));
    // The dropped elements live on in the shape's stores.
    EXPECT_EQ(before->m_pEndPoint, corner);
    EXPECT_EQ(after->m_pStartPoint, corner);
    EXPECT_EQ(std::find(shape.GetPoints().begin(), shape.GetPoints().end(), corner), shape.GetPoints().end());
}

// Deleting one corner of a closed square leaves three points and is accepted; two would leave only
// two points. The refusal must come before anything changes, so the result pointer is still null
// and both lists keep four elements.
TEST(Shape2DEdit, DeletingRefusesWhenTooFewPointsWouldRemain)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    shape.GetPoints()[0]->m_Selected = true;
    shape.GetPoints()[1]->m_Selected = true;
    std::unique_ptr<LineList> created;
    EXPECT_FALSE(shape.DeleteSelectedPoints(created));
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(shape.GetPoints().size(), 4u);
    EXPECT_EQ(shape.GetLines().size(), 4u);
}

TEST(Shape2DEdit, AGapWithNoNeighbouringLineGetsItsLineAtTheEnd)
{
    // Only the line P2-P3 is left: no line ends at P0 and none starts at
    // P1, so the gap P0-P1 has no place next to a line.
    Shape2D shape({vec2(0, 0), vec2(10, 0), vec2(20, 0), vec2(30, 10), vec2(0, 10)}, nullptr, false, false);
    LineList& lines = shape.GetLines();
    Line* kept = lines[2];
    // No point is selected in this test, so the call has nothing to delete and only fills the gaps
    // made here.
    lines.assign({kept});
    std::unique_ptr<LineList> created;
    ASSERT_TRUE(shape.DeleteSelectedPoints(created));
    // The missing lines are P0-P1, P1-P2 and P3-P4. With the kept one that makes four, the full
    // count for five points in an open outline.
    ASSERT_EQ(created->size(), 3u);
    ASSERT_EQ(shape.GetLines().size(), 4u);
    EXPECT_EQ(shape.GetLines()[0], kept);
    const Line* gap = (*created)[0];
    EXPECT_EQ(gap->m_pStartPoint, shape.GetPoints()[0]);
    EXPECT_EQ(gap->m_pEndPoint, shape.GetPoints()[1]);
    EXPECT_NE(std::find(shape.GetLines().begin(), shape.GetLines().end(), gap), shape.GetLines().end());
}

TEST(Shape2DEdit, DeletingACornerJoinsItsTwoLinesIntoOneSpline)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    Point* corner = shape.GetPoints()[0];
    // Corner 0 is the wrap-around case: the line arriving there is the last in the list and the
    // one leaving is the first. `removed` must list them in running order, arriving before
    // leaving, and not by index.
    Line* first = shape.GetLines()[3];
    Line* second = shape.GetLines()[0];
    LineList created;
    created.SetOwnsElements(true);
    LineList removed;
    ASSERT_TRUE(shape.DeleteCornerPoint(corner, created, removed));
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], first);
    EXPECT_EQ(removed[1], second);
    EXPECT_EQ(created[0]->m_CurveType, kCurveSpline);
    ASSERT_EQ(created[0]->m_ControlPointList.size(), 1u);
    // The corner leaves the outline, but its place stays as the control point of the new spline.
    EXPECT_EQ(created[0]->m_ControlPointList[0]->m_Position, corner->m_Position);
    EXPECT_EQ(shape.GetPoints().size(), 3u);
    EXPECT_EQ(shape.GetLines().size(), 3u);
    EXPECT_TRUE(Shape2DEditIsChained(shape, true));

    // The first point of an open outline has just one line, so there is no pair to join. Neither
    // refusal may touch the lists, and `created` still holds the one line from before.
    Shape2D open({vec2(0, 0), vec2(10, 0), vec2(20, 0)}, nullptr, false, false);
    EXPECT_FALSE(open.DeleteCornerPoint(open.GetPoints()[0], created, removed));
    EXPECT_FALSE(open.DeleteCornerPoint(nullptr, created, removed));
    EXPECT_EQ(created.size(), 1u);
}

TEST(Shape2DEdit, UnfoldingATriangleMirrorsItsThirdPointBetweenTheAxisEnds)
{
    Shape2D shape({vec2(0, 0), vec2(10, 0), vec2(5, 8)}, nullptr, true, false);
    Line* axis = shape.GetLines()[0];
    Point* axisStart = axis->m_pStartPoint;
    Point* axisEnd = axis->m_pEndPoint;
    ShapeOutlineState record;
    ASSERT_TRUE(shape.UnfoldOnLine(record, axis));

    // The axis line disappears and two lines through the mirrored apex replace it: 3 - 1 + 2 = 4
    // lines. The outline now runs axis start, image, axis end, apex.
    ASSERT_EQ(shape.GetPoints().size(), 4u);
    ASSERT_EQ(record.createdPoints->size(), 1u);
    EXPECT_EQ(record.createdLines->size(), 2u);
    EXPECT_EQ(shape.GetPoints()[0], axisStart);
    EXPECT_EQ(shape.GetPoints()[1], (*record.createdPoints)[0]);
    EXPECT_EQ(shape.GetPoints()[2], axisEnd);
    EXPECT_EQ(shape.GetLines().size(), 4u);
    EXPECT_TRUE(Shape2DEditIsChained(shape, true));
    // The record holds three lines, the count from before the edit, while the shape already has
    // four.
    EXPECT_EQ(record.lines.size(), 3u);
    // The mirror image lies as far below the axis as the apex lies above it.
    const vec2 apex = shape.GetPoints()[3]->m_Position;
    const vec2 image = shape.GetPoints()[1]->m_Position;
    // Heights are measured from the axis, so the check does not depend on where the shape's frame
    // has its origin.
    const float axisY = axisStart->m_Position.y;
    EXPECT_NEAR(apex.y - axisY, axisY - image.y, 1e-4f);
    EXPECT_NEAR(apex.x, image.x, 1e-4f);
}

// The check for a closed outline must come before the first write to the record, whose pointers
// are still null afterwards.
TEST(Shape2DEdit, UnfoldingAnOpenOutlineIsRefusedAndLeavesTheRecordAlone)
{
    Shape2D shape({vec2(0, 0), vec2(10, 0), vec2(5, 8)}, nullptr, false, false);
    ShapeOutlineState record;
    EXPECT_FALSE(shape.UnfoldOnLine(record, shape.GetLines()[0]));
    EXPECT_EQ(record.shape, nullptr);
    EXPECT_EQ(record.createdPoints, nullptr);
    EXPECT_EQ(shape.GetPoints().size(), 3u);
}

TEST(Shape2DEdit, OutlineStitchesWhoseLinesLeftTheOutlineAreDropped)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    const auto addStitch = [&](Line* start, Line* end) {
        auto* stitch = new OuterLineStitchShape2D();
        stitch->GetSpan().m_pStartLine = start;
        stitch->GetSpan().m_pEndLine = end;
        // A stitch goes into the store as well as the current list, the same split between kept
        // and current elements that points and lines have.
        shape.GetOuterLineStitchStore().push_back(stitch);
        shape.GetOuterLineStitches().push_back(stitch);
        return stitch;
    };
    LineList& lines = shape.GetLines();
    OuterLineStitchShape2D* kept = addStitch(lines[0], lines[1]);
    addStitch(lines[1], lines[2]);
    addStitch(lines[2], lines[0]);
    // Takes the line out of the current list only. The object stays in the store, so the stitches
    // can still be compared by their line pointers. Two of the three name this line, one as its
    // end and one as its start, and either is enough to drop a stitch.
    lines.erase(lines.begin() + 2);
    shape.RemoveDetachedOutlineStitches();
    ASSERT_EQ(shape.GetOuterLineStitches().size(), 1u);
    EXPECT_EQ(shape.GetOuterLineStitches()[0], kept);
}

TEST(Shape2DEdit, NotchesGoToTheNearestLineAndTheEarlierOfATie)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    const LineList& lines = shape.GetLines();
    const vec2 corner = lines[1]->m_pStartPoint->m_Position;  // shared by lines 0 and 1
    const vec2 onFirst = Shape2DEditAlong(*lines[0], 3.0f);
    Shape2D::AttachNotchPoints(&shape, {corner, onFirst}, lines);
    ASSERT_EQ(lines[0]->m_NotchPoints.size(), 2u);
    EXPECT_TRUE(lines[1]->m_NotchPoints.empty());
    EXPECT_NEAR(lines[0]->m_NotchPoints[0].m_T, 1.0f, 1e-5f);
    EXPECT_NEAR(lines[0]->m_NotchPoints[1].m_T, 0.3f, 1e-4f);
}
