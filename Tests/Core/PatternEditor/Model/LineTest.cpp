/*
 * Checks how a Line is built, copied, mirrored, imported, selected and made elastic. Two ideas run
 * through the tests. A line refers to end points it does not own, and it keeps its control points
 * in two lists: a working list that describes the present curve and an owning list that keeps
 * dropped points alive. Elastic settings are stored on the line and also written to a spring array
 * shared between lines, where the shorter target wins, so the order of reset and set calls
 * matters. The import tests go through LineList, which builds one line for each run of an outline.
 */
#include "PatternEditor/Model/Line.h"

#include "Cloth/Solver/DeforTandrelSpring.h"
#include "Ingredient/Transformer2D.h"
#include "Core/LineTestSupport.h"
#include "Core/MathExpect.h"
#include "PatternEditor/Model/LineList.h"
#include "Common/PacxRecords.h"

#include <algorithm>
#include <cfloat>
#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Corners;
using Tandrel::Test::Near;

namespace {

// Compares addresses, not positions: the ownership tests ask whether this very object is in the
// list.
bool Contains(const PointList& list, const Point* point)
{
    return std::find(list.begin(), list.end(), point) != list.end();
}

}  // namespace

TEST(Line, DefaultsMatchAFreshLine)
{
    const Line line;
    EXPECT_EQ(line.m_CurveType, kCurveStraight);
    EXPECT_FLOAT_EQ(line.m_ElasticRatio, 0.8f);
    EXPECT_FLOAT_EQ(line.m_ElasticStrength, 1.0e6f);
    EXPECT_FALSE(line.m_Elastic);
    EXPECT_EQ(line.m_GID, 0u);
    EXPECT_EQ(line.m_LinkId, 0u);
    EXPECT_EQ(line.m_OwnerId, 0u);
    EXPECT_FALSE(line.m_HasLinkId);
    EXPECT_TRUE(line.m_ControlPointList.empty());
    // The owning list deletes its points and the working list does not. If both owned, a control
    // point held by the two lists would be deleted twice.
    EXPECT_TRUE(line.m_OwnedControlPointList.OwnsElements());
    EXPECT_FALSE(line.m_ControlPointList.OwnsElements());
}

TEST(Line, ConstructorsOfEveryCurveType)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    // The constructor without control points marks the link id as present. The one that takes
    // positions leaves the mark off, as the loop below checks, although it is given a link id too.
    const Line straight(c[0], c[1], true, 5, 6);
    EXPECT_TRUE(straight.m_HasLinkId);
    EXPECT_TRUE(straight.m_Selected);
    EXPECT_EQ(straight.m_GID, 5u);
    EXPECT_TRUE(straight.m_Samples.empty());

    const struct {
        int32_t type;
        std::vector<vec2> controls;
    } curves[] = {
        {kCurveQuadratic, {vec2(50.0f, 40.0f)}},
        {kCurveSpline, {vec2(30.0f, 20.0f), vec2(70.0f, -20.0f)}},
        {kCurveBezier, {vec2(30.0f, 40.0f), vec2(70.0f, 40.0f)}},
        {kCurveArc, {vec2(50.0f, 30.0f)}},
    };
    for (const auto& curve : curves) {
        const Line line(c[0], c[1], curve.controls, curve.type, false, 1, 2, 3);
        EXPECT_FALSE(line.m_HasLinkId) << curve.type;
        EXPECT_EQ(line.m_OwnerId, 3u);
        ASSERT_EQ(line.m_ControlPointList.size(), curve.controls.size()) << curve.type;
        // Control points carry the curve type of their line as their kind.
        EXPECT_EQ(line.m_ControlPointList[0]->m_Kind, curve.type);
        EXPECT_GE(line.m_Samples.size(), 2u) << curve.type;
        EXPECT_EQ(line.m_OwnedControlPointList.size(), curve.controls.size());
    }
    // No positions: straight whatever the type asked for.
    const Line none(c[0], c[1], {}, kCurveSpline, false, 0, 0, 0);
    EXPECT_EQ(none.m_CurveType, kCurveStraight);
}

TEST(Line, PointRunTakesTheInnerPointsAndClosesAtPointZero)
{
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 5.0f), vec2(20.0f, 0.0f), vec2(10.0f, -10.0f)});
    // Gives one inner point a size position, so that the closing run below can show that sizes
    // travel with the copied points.
    c[2]->m_SizePositions = {vec2(21.0f, 0.0f)};
    // Points 0 and 2 are the ends and point 1 between them becomes the control point.
    const Line inside(c.points, 0, 2, kCurveQuadratic, false, 0, 0, 0);
    EXPECT_EQ(inside.m_pEndPoint, c[2]);
    ASSERT_EQ(inside.m_ControlPointList.size(), 1u);
    EXPECT_TRUE(Near(inside.m_ControlPointList[0]->m_Position, vec2(10.0f, 5.0f)));

    // A last index of 0 runs to the end of the list and ends at the first point.
    const Line closing(c.points, 1, 0, kCurveSpline, false, 0, 0, 0);
    EXPECT_EQ(closing.m_pStartPoint, c[1]);
    EXPECT_EQ(closing.m_pEndPoint, c[0]);
    // From point 1 to the end of the list leaves points 2 and 3 as the inner ones.
    ASSERT_EQ(closing.m_ControlPointList.size(), 2u);
    EXPECT_NE(closing.m_ControlPointList[0], c[2]);  // copies, with their sizes
    EXPECT_EQ(closing.m_ControlPointList[0]->m_SizePositions.size(), 1u);

    // Neighbouring indices leave no inner point. In the straight case the owner id 6 is not taken
    // over and stays 0.
    const Line straight(c.points, 2, 3, kCurveStraight, true, 4, 5, 6);
    EXPECT_TRUE(straight.m_HasLinkId);
    EXPECT_EQ(straight.m_OwnerId, 0u);
}

TEST(Line, CurveChangesKeepDroppedControlPointsOwned)
{
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f)});
    Line line(c[0], c[1], {vec2(5.0f, 5.0f)}, kCurveQuadratic, false, 0, 0, 0);
    // Kept before ClearCurve, which empties the working list and with it the usual way to reach
    // the point.
    Point* control = line.m_ControlPointList[0];
    line.ClearCurve();
    EXPECT_EQ(line.m_CurveType, kCurveStraight);
    EXPECT_TRUE(line.m_ControlPointList.empty());
    EXPECT_TRUE(line.m_Samples.empty());
    // Still alive and owned: the undo of the change restores it.
    EXPECT_TRUE(Contains(line.m_OwnedControlPointList, control));
    // Hands the line a point it already owns, as an undo does. The curve and its samples come back
    // from the same object.
    line.MakeQuadratic(control);
    EXPECT_EQ(line.m_CurveType, kCurveQuadratic);
    EXPECT_FALSE(line.m_Samples.empty());

    // A point handed in is not taken over.
    Point outside(vec2(5.0f, -5.0f), false);
    line.MakeQuadratic(&outside);
    EXPECT_FALSE(Contains(line.m_OwnedControlPointList, &outside));
    // The point is declared after the line and so is destroyed first. Clearing the curve keeps the
    // line from holding a pointer to it by then.
    line.ClearCurve();  // the line is destroyed without touching &outside
}

TEST(Line, AssignmentDeepCopiesControlPointsPinsAndNotches)
{
    Corners c({vec2(0.0f, 0.0f), vec2(30.0f, 0.0f)});
    // Counts through the curve types as consecutive integers, so a type added between straight and
    // arc is covered as well and needs a fitting number of controls below.
    for (int type = kCurveStraight; type <= kCurveArc; ++type) {
        std::vector<vec2> controls;
        if (type == kCurveSpline || type == kCurveBezier)
            controls = {vec2(10.0f, 8.0f), vec2(20.0f, 8.0f)};
        else if (type != kCurveStraight)
            controls = {vec2(15.0f, 9.0f)};
        Line source(c[0], c[1], controls, type, true, 7, 8, 9);
        source.m_PinList.push_back(new Pin(0.5f, 3, 11, 12));
        // The pin is allocated by the test and must also go into the owning list, which frees it
        // with the line.
        source.m_OwnedPinList.push_back(source.m_PinList[0]);
        source.m_NotchPoints.emplace_back(&source, 0.25f);
        // This index list and the link flag are set so that the checks below can tell a field that
        // is not copied from one that was at its default anyway.
        source.m_MeshVertexIndices = {1, 2};
        source.m_HasLinkId = true;

        Line copy;
        copy = source;
        EXPECT_EQ(copy.m_CurveType, type);
        EXPECT_EQ(copy.m_GID, 7u);
        EXPECT_EQ(copy.m_LinkId, 8u);
        EXPECT_FALSE(copy.m_HasLinkId);  // ties to the shape are not copied
        EXPECT_EQ(copy.m_OwnerId, 0u);
        EXPECT_TRUE(copy.m_MeshVertexIndices.empty());
        ASSERT_EQ(copy.m_ControlPointList.size(), controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_NE(copy.m_ControlPointList[i], source.m_ControlPointList[i]);
            EXPECT_TRUE(Contains(copy.m_OwnedControlPointList, copy.m_ControlPointList[i]));
        }
        ASSERT_EQ(copy.m_PinList.size(), 1u);
        EXPECT_NE(copy.m_PinList[0], source.m_PinList[0]);
        // The copied pin is an object with an id of its own, while the pin id 11 it was created
        // with is carried over.
        EXPECT_NE(copy.m_PinList[0]->GetId(), source.m_PinList[0]->GetId());
        EXPECT_EQ(copy.m_PinList[0]->m_PinId, 11);
        ASSERT_EQ(copy.m_NotchPoints.size(), 1u);
        // The notch holds a pointer to its line. Copied as it is, it would still point to the
        // source and dangle once the source is gone.
        EXPECT_EQ(copy.m_NotchPoints[0].m_pLine, &copy);
        EXPECT_FLOAT_EQ(copy.m_NotchPoints[0].m_T, 0.25f);
        // Assigning again replaces the working lists without freeing what
        // the copy owned before (destruction frees all of it).
        copy = source;
        // The count must not double: the second assignment replaces the working list instead of
        // adding to it.
        EXPECT_EQ(copy.m_ControlPointList.size(), controls.size());
    }
}

TEST(Line, MirroredCopyReversesControlPointsAndTakesTheLinkIdAsGid)
{
    Transformer2D shape;
    // World x is local x plus 5. The axis is given in world space and the points are local, so
    // mirroring has to go to world space and back.
    shape.SetLocalMatrix(mat3::Translation2D(5.0f, 0.0f));
    Corners c({vec2(0.0f, 0.0f), vec2(0.0f, 30.0f), vec2(-10.0f, 0.0f), vec2(-10.0f, 30.0f)});
    // The first control point has local x 3, world 8, mirrored -8, local -13. The second has local
    // x 4 and ends at -14.
    Line source(c[0], c[1], {vec2(3.0f, 10.0f), vec2(4.0f, 20.0f)}, kCurveSpline, true, 1, 2, 0);
    source.m_Elastic = true;
    source.m_ElasticRatio = 0.7f;
    // The axis is the world line x = 0, that is local x = -5.
    const Line mirrored(shape, source, c[3], c[2], vec2(0.0f, 0.0f), vec2(0.0f, 1.0f), 42);
    // The copy takes the source's link id 2 as its own id and the id passed in, 42, as its link.
    EXPECT_EQ(mirrored.m_GID, 2u);
    EXPECT_EQ(mirrored.m_LinkId, 42u);
    EXPECT_TRUE(mirrored.m_HasLinkId);
    EXPECT_TRUE(mirrored.m_Elastic);
    EXPECT_FLOAT_EQ(mirrored.m_ElasticRatio, 0.7f);
    // The copy starts at c[3], the image of the source's end (0, 30), and so runs backwards.
    // Control points left in the old order would make the spline cross itself.
    ASSERT_EQ(mirrored.m_ControlPointList.size(), 2u);
    // World x 9 mirrors to -9, local -14; in reverse order.
    EXPECT_TRUE(Near(mirrored.m_ControlPointList[0]->m_Position, vec2(-14.0f, 20.0f)));
    EXPECT_TRUE(Near(mirrored.m_ControlPointList[1]->m_Position, vec2(-13.0f, 10.0f)));
    EXPECT_EQ(mirrored.m_ControlPointList[0]->m_Kind, 2);
    EXPECT_FALSE(mirrored.m_Samples.empty());
}

TEST(Line, ImportedRunsBuildTheirLinesAndMarkTheCurvePoints)
{
    // A closed outline: a straight run (one entry), a quadratic run (start and
    // control point) and a spline run (start and two control points).
    const auto entry = [](float x, float y) { return PacxPointRecord{{vec2(x + 1.0f, y)}, vec2(x, y)}; };
    // An entry list holds the start of its run and the control points, but not the end. The end is
    // the first entry of the next run, and the last run wraps round to the first.
    std::vector<PacxLineRecord> runs(3);
    runs[0] = {11, kCurveStraight, {entry(0, 0)}};
    runs[1] = {12, kCurveQuadratic, {entry(10, 0), entry(15, 5)}};
    runs[2] = {13, kCurveSpline, {entry(20, 0), entry(15, 10), entry(5, 10)}};
    PointList points(true);
    // The points must follow the entries of all runs in order, because lines are matched to them
    // by position: the runs start at points 0, 1 and 3.
    for (const auto& run : runs) {
        for (const auto& e : run.m_Points)
            points.push_back(new Point(e.m_Position, false));
    }
    LineList lines(&points);
    // The list deletes its lines. It is declared after the points and so goes first, while the
    // points they refer to still exist.
    lines.SetOwnsElements(true);
    ASSERT_TRUE(lines.BuildFromOutlineRecords(runs, points, true, 99));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->m_pStartPoint, points[0]);
    EXPECT_EQ(lines[0]->m_pEndPoint, points[1]);
    EXPECT_EQ(lines[1]->m_pEndPoint, points[3]);
    EXPECT_EQ(lines[2]->m_pEndPoint, points[0]);  // closes at the first point
    EXPECT_EQ(lines[2]->m_GID, 13u);
    EXPECT_EQ(lines[2]->m_OwnerId, 99u);
    EXPECT_FALSE(lines[2]->m_HasLinkId);
    ASSERT_EQ(lines[2]->m_ControlPointList.size(), 2u);
    EXPECT_EQ(lines[2]->m_ControlPointList[1]->m_SizePositions.size(), 1u);
    // The shape drops the points marked as curve points afterwards.
    const int64_t kinds[] = {0, 0, 1, 0, 2, 2};
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i]->m_Kind, kinds[i]) << i;
}

TEST(Line, ImportedRunsThatDoNotFitThePointsAreRefused)
{
    PointList points(true);
    points.push_back(new Point(vec2(), false));
    points.push_back(new Point(vec2(1.0f, 0.0f), false));
    std::vector<PacxLineRecord> runs(1);
    // Four entries against two points: the run would reach past the end of the list, so the build
    // has to return false.
    runs[0] = {1, kCurveSpline, {{{}, vec2()}, {{}, vec2(0.5f, 1.0f)}, {{}, vec2(0.7f, 1.0f)}, {{}, vec2()}}};
    LineList lines(&points);
    lines.SetOwnsElements(true);
    EXPECT_FALSE(lines.BuildFromOutlineRecords(runs, points, true, 0));
}

TEST(Line, SelectionStateOperations)
{
    Corners c({vec2(0.0f, 0.0f), vec2(10.0f, 0.0f)});
    Line quadratic(c[0], c[1], {vec2(5.0f, 5.0f)}, kCurveQuadratic, true, 0, 0, 0);
    // Selects an end point on purpose: it is shared with other lines, so Unselect must leave it
    // alone, and HasSelection still reports true because of it.
    c[0]->m_Selected = true;
    quadratic.m_ControlPointMode = true;
    quadratic.Unselect();
    EXPECT_FALSE(quadratic.m_Selected);
    EXPECT_FALSE(quadratic.m_ControlPointMode);
    EXPECT_TRUE(c[0]->m_Selected);  // end points keep their state
    EXPECT_TRUE(quadratic.HasSelection());
    EXPECT_TRUE(quadratic.IsSelectedOrEndSelected());
    c[0]->m_Selected = false;
    EXPECT_FALSE(quadratic.HasSelection());

    quadratic.Select();
    // A quadratic curve has a single control point, so the selection can move to it without a
    // choice. The spline below has two, and neither gets selected.
    quadratic.MoveSelectionToControlPoint();
    EXPECT_TRUE(quadratic.m_ControlPointMode);
    EXPECT_FALSE(quadratic.m_Selected);
    EXPECT_TRUE(quadratic.HasSelectedControlPoint());

    quadratic.m_ControlPointPicked = true;
    // Removing the only control point leaves nothing to bend the line, so it turns straight and
    // the picked flag is cleared with it.
    quadratic.RemoveSelectedControlPoint();
    EXPECT_EQ(quadratic.m_CurveType, kCurveStraight);
    EXPECT_FALSE(quadratic.m_ControlPointPicked);
    EXPECT_FALSE(quadratic.HasSelectedControlPoint());

    Line spline(c[0], c[1], {vec2(3.0f, 1.0f), vec2(6.0f, 1.0f)}, kCurveSpline, true, 0, 0, 0);
    spline.MoveSelectionToControlPoint();
    EXPECT_FALSE(spline.HasSelectedControlPoint());  // only the mode changes
    spline.m_ControlPointList[1]->m_Selected = true;
    const Point* kept = spline.m_ControlPointList[0];
    spline.RemoveSelectedControlPoint();
    ASSERT_EQ(spline.m_ControlPointList.size(), 1u);
    EXPECT_EQ(spline.m_ControlPointList[0], kept);
    // A spline still works with one control point, so the type stays.
    EXPECT_EQ(spline.m_CurveType, kCurveSpline);
}

TEST(Line, ElasticRatioKeepsTheShorterTargetOfSharedSprings)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    // All three edges in use, 0-1, 1-2 and 2-3, are 10 long, so the ratios alone decide which
    // target is shorter.
    const std::vector<vec2> mesh = {vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), vec2(20.0f, 0.0f), vec2(20.0f, 10.0f)};
    std::vector<DeforTandrelSpring> springs(2);
    Line a(c[0], c[1], false, 0, 0);
    Line b(c[1], c[0], false, 0, 0);
    a.m_MeshVertexIndices = {0, 1, 2};
    // Entry i is the spring of the edge from mesh vertex i to i + 1 of the line.
    a.m_SpringIndices = {0, 1};
    b.m_MeshVertexIndices = {2, 3};
    b.m_SpringIndices = {1};  // spring 1 shared, edges of equal length 10
    a.SetElastic(true, &springs);
    b.SetElastic(true, &springs);
    EXPECT_TRUE(springs[0].m_Elastic);
    // Reset both lines before setting either. The huge rest length makes any target count as
    // shorter, whereas a reset between the two set calls would wipe the first line's value on the
    // shared spring.
    a.ResetElasticSprings(springs);
    b.ResetElasticSprings(springs);
    EXPECT_FLOAT_EQ(springs[1].m_RestLength, FLT_MAX);

    a.SetElasticRatio(mesh, 0.8f, &springs);
    // On spring 1 the target is 10 x 0.6 = 6 against 10 x 0.8 = 8 from line a, so line b wins. The
    // rest length stays the plain edge length 10, with the ratio stored beside it.
    b.SetElasticRatio(mesh, 0.6f, &springs);
    EXPECT_FLOAT_EQ(springs[1].m_ElasticRatio, 0.6f);
    EXPECT_FLOAT_EQ(springs[1].m_RestLength, 10.0f);
    EXPECT_FLOAT_EQ(springs[0].m_ElasticRatio, 0.8f);

    // Strength reaches only the springs whose target this line sets.
    a.SetElasticStrength(mesh, 5.0e6f, &springs);
    EXPECT_FLOAT_EQ(springs[0].m_ElasticStrength, 5.0e6f);
    EXPECT_FLOAT_EQ(springs[1].m_ElasticStrength, 1.0e6f);

    // A longer target changes nothing until the springs are reset.
    a.SetElasticRatio(mesh, 0.9f, &springs);
    EXPECT_FLOAT_EQ(springs[0].m_ElasticRatio, 0.8f);
    EXPECT_FLOAT_EQ(springs[1].m_ElasticRatio, 0.6f);

    a.SetElastic(false, &springs);
    EXPECT_TRUE(springs[0].m_Elastic);  // clearing leaves the springs
    EXPECT_FALSE(a.IsElastic());
    EXPECT_FLOAT_EQ(a.GetElasticLength(mat3()), 90.0f);
}

TEST(Line, ElasticSettersStoreWithoutSpringsAndSkipIndicesOutsideTheArrays)
{
    Corners c({vec2(0.0f, 0.0f), vec2(100.0f, 0.0f)});
    Line line(c[0], c[1], false, 0, 0);
    EXPECT_FLOAT_EQ(line.GetElasticLength(mat3()), 80.0f);
    // Without springs the mesh is not needed either, so an empty one is accepted and the ratio is
    // just stored.
    line.SetElasticRatio({}, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(line.GetElasticRatio(), 0.5f);

    std::vector<DeforTandrelSpring> springs(1);
    line.m_MeshVertexIndices = {0, 7};  // vertex 7 does not exist
    line.m_SpringIndices = {0, 3};      // spring 3 neither
    line.SetElastic(true, &springs);
    // The edge of spring 0 ends at the missing vertex 7, so it has no length and the spring keeps
    // its default ratio 0.8.
    line.SetElasticRatio({vec2(), vec2(1.0f, 0.0f)}, 0.4f, &springs);
    line.SetElasticStrength({vec2(), vec2(1.0f, 0.0f)}, 2.0f, &springs);
    EXPECT_FLOAT_EQ(springs[0].m_ElasticRatio, 0.8f);
    // Reset needs no vertex positions. It reaches spring 0 in spite of the missing vertex and
    // skips just index 3.
    line.ResetElasticSprings(springs);
    EXPECT_FLOAT_EQ(springs[0].m_ElasticRatio, 1.0f);
}
