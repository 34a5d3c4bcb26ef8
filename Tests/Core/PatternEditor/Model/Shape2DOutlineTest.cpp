/*
 * Tests how a list of positions with point types becomes a shape's points and lines, and how a
 * mirrored copy is made from an existing shape. Type 0 makes an outline point; the other known
 * types make control points of the line between two such points. Positions are stored relative to
 * a centre kept in the local matrix, so several tests go back to world coordinates before they
 * compare. Damaged input must still give a shape whose lines end at its own points.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Core/MathExpect.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/Pattern.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

// Undoes the centring: the stored points are relative to the shape's own frame, so only the world
// matrix makes them comparable with the positions passed in.
std::vector<vec2> OutlineWorldPositions(const Shape2D& shape)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    std::vector<vec2> out;
    for (const Point* point : shape.GetPoints())
        out.push_back(world.TransformPoint2D(point->m_Position));
    return out;
}

// The stores own the elements and the current lists refer to them. Right after a build each store
// has to begin with the same objects in the same order; it may be longer.
bool StoresHoldTheOutline(Shape2D& shape)
{
    const auto holds = [](const auto& current, const auto& store) {
        // The size test also keeps store[i] within range in the loop below.
        if (!store.OwnsElements() || store.size() < current.size())
            return false;
        for (size_t i = 0; i < current.size(); ++i) {
            if (store[i] != current[i])
                return false;
        }
        return true;
    };
    return holds(shape.GetPoints(), shape.GetPointStore()) && holds(shape.GetLines(), shape.GetLineStore());
}

}  // namespace

TEST(Shape2DOutline, SquareOfCornersIsCentredOnItsBox)
{
    const std::vector<vec2> positions = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
    // A closed outline of four corners has four lines, the closing one included, so it takes four
    // line ids and four link ids.
    Shape2D shape(positions, {0, 0, 0, 0}, nullptr, true, false, {1, 2, 3, 4}, {5, 6, 7, 8});
    EXPECT_EQ(shape.GetType(), kElementTypeShape2D);
    ASSERT_EQ(shape.GetLines().size(), 4u);
    EXPECT_EQ(shape.GetLines()[3]->m_pStartPoint, shape.GetPoints()[3]);
    EXPECT_EQ(shape.GetLines()[3]->m_pEndPoint, shape.GetPoints()[0]);
    // Ids are handed out in line order: the third line gets the third id, 3, and the third link
    // id, 7.
    EXPECT_EQ(shape.GetLines()[2]->m_GID, 3u);
    EXPECT_EQ(shape.GetLines()[2]->m_LinkId, 7u);
    EXPECT_TRUE(shape.GetLines().IsClosed());

    // Elements 6 and 7 hold the translation. The box from (0, 0) to (10, 10) has its centre at (5,
    // 5), and each point is stored minus that centre, so (10, 0) becomes (5, -5).
    EXPECT_EQ(shape.GetLocalMatrix()[6], 5.0f);
    EXPECT_EQ(shape.GetLocalMatrix()[7], 5.0f);
    const vec2 expected[] = {vec2(-5, -5), vec2(5, -5), vec2(5, 5), vec2(-5, 5)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(shape.GetPoints()[i]->m_Position, expected[i])) << i;
        EXPECT_EQ(shape.GetPoints()[i]->m_Index, i);
    }
    EXPECT_TRUE(StoresHoldTheOutline(shape));
    EXPECT_TRUE(Near(shape.GetColor(), vec3(0.55f, 0.2f, 0.2f)));
    // The bounding rectangle is in the coordinates passed in, not in the centred ones.
    EXPECT_TRUE(Near(shape.GetBoundingRectangle().m_Min, vec2(0, 0)));
    EXPECT_TRUE(Near(shape.GetBoundingRectangle().m_Max, vec2(10, 10)));
    EXPECT_FLOAT_EQ(shape.GetLines().GetTotalLength(), 40.0f);
}

TEST(Shape2DOutline, CurvePointsBecomeControlPointsAndLeaveThePointList)
{
    const std::vector<vec2> positions = {vec2(0, 0), vec2(10, 10), vec2(20, 10), vec2(30, 0), vec2(40, 0)};
    Shape2D shape(positions, {0, 2, 2, 0, 0}, nullptr, false, false, {1, 2}, {0, 0});
    // Positions 0, 3 and 4 have type 0 and stay as points; the two between them move into the
    // first line. That leaves two lines, and so two ids.
    ASSERT_EQ(shape.GetPoints().size(), 3u);
    ASSERT_EQ(shape.GetLines().size(), 2u);
    const Line* spline = shape.GetLines()[0];
    EXPECT_EQ(spline->m_CurveType, kCurveSpline);
    EXPECT_EQ(spline->m_pStartPoint, shape.GetPoints()[0]);
    EXPECT_EQ(spline->m_pEndPoint, shape.GetPoints()[1]);
    ASSERT_EQ(spline->m_ControlPointList.size(), 2u);
    // Control points are stored relative to the centre as well, so the translation is added back
    // before comparing.
    const vec2 offset(shape.GetLocalMatrix()[6], shape.GetLocalMatrix()[7]);
    EXPECT_TRUE(Near(spline->m_ControlPointList[0]->m_Position + offset, vec2(10, 10)));
    EXPECT_EQ(shape.GetLines()[1]->m_CurveType, kCurveStraight);
    EXPECT_EQ(shape.GetLines()[1]->m_pEndPoint, shape.GetPoints()[2]);
    EXPECT_FALSE(shape.GetLines().IsClosed());
    EXPECT_FALSE(spline->m_Samples.empty());
    // The two lists run in parallel, one parameter for each sample, and must not differ in length.
    EXPECT_EQ(spline->m_SampleParameters.size(), spline->m_Samples.size());
}

TEST(Shape2DOutline, ClosedOutlineEndingOnACurveClosesAtTheFirstPoint)
{
    const std::vector<vec2> positions = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 15)};
    // The last position is a control point with no point after it. Because the outline is closed,
    // the curve from (10, 10) bends by (0, 15) and ends at the first point, with no extra point
    // made.
    Shape2D shape(positions, {0, 0, 0, 1}, nullptr, true, false, {1, 2, 3}, {});
    ASSERT_EQ(shape.GetLines().size(), 3u);
    const Line* last = shape.GetLines()[2];
    EXPECT_EQ(last->m_CurveType, kCurveQuadratic);
    EXPECT_EQ(last->m_pEndPoint, shape.GetPoints()[0]);
    EXPECT_EQ(shape.GetPoints().size(), 3u);
    EXPECT_TRUE(shape.GetLines().IsClosed());
}

TEST(Shape2DOutline, ParentSetsThePlacement)
{
    Transformer2D parent;
    parent.SetLocalMatrix(mat3::Translation2D(100.0f, 50.0f));
    const std::vector<vec2> positions = {vec2(100, 50), vec2(110, 50), vec2(110, 60)};
    // The positions are world coordinates. The parent's offset of (100, 50) has to be taken out
    // while building, or it would count twice once the shape is a child.
    Shape2D shape(positions, {0, 0, 0}, &parent, true, true, {1, 2, 3}, {});
    EXPECT_TRUE(shape.IsHole());
    EXPECT_TRUE(Near(shape.GetColor(), vec3(0.2f, 0.2f, 0.55f)));
    parent.AddChild(&shape);
    const std::vector<vec2> world = OutlineWorldPositions(shape);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_TRUE(Near(world[i], positions[i])) << i;
    // The shape is destroyed before the parent, which must not be left with a pointer to it.
    parent.RemoveChild(&shape);
}

TEST(Shape2DOutline, DamagedImportsAreReportedAndStillBuildAConsistentShape)
{
    // Bad data is reported by the return value alone; an assertion is not raised for it, as the
    // count after the loop shows.
    Tandrel::Test::AssertionRecorder recorder;
    const std::vector<vec2> five = {vec2(0, 0), vec2(10, 5), vec2(20, 5), vec2(30, 0), vec2(40, 0)};
    const struct {
        const char* name;
        std::vector<vec2> positions;
        std::vector<int32_t> types;
        bool closed;
        std::vector<uint32_t> gids;
        // Expected lines after repair. An unknown or negative type counts as a corner, so five
        // open points still give 4 lines and five closed ones 5. Two quadratic points in a row
        // cannot share a line: one of them becomes an end, which gives 4 and not 3. With three
        // types for five positions only three positions are used.
        size_t lines;
    } cases[] = {
        {"unknown point type", five, {0, 9, 0, 0, 0}, false, {1, 2, 3}, 4},
        {"negative point type", five, {0, 0, -1, 0, 0}, true, {1, 2, 3, 4}, 5},
        {"open outline ending on a curve point", five, {0, 0, 0, 2, 2}, false, {1, 2, 3}, 3},
        {"open outline starting on a curve point", five, {2, 0, 0, 0, 0}, false, {1, 2, 3, 4}, 4},
        {"two quadratic points in a row", five, {0, 1, 1, 0, 0}, true, {1, 2, 3, 4}, 4},
        {"too many line ids", five, {0, 0, 0, 0, 0}, false, {1, 2, 3, 4, 5}, 4},
        {"fewer types than positions", five, {0, 0, 0}, true, {1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        // The method is called directly because a constructor could not return the result. False
        // means that the input was repaired, not that nothing was built.
        Shape2D shape;
        EXPECT_FALSE(shape.InitFromOutline(c.positions, c.types, nullptr, c.closed, false, c.gids, {}, false))
            << c.name;
        EXPECT_EQ(shape.GetLines().size(), c.lines) << c.name;
        // Every line ends at a point of the shape.
        for (const Line* line : shape.GetLines()) {
            // Membership in the current list is checked by pointer, so a line end that belongs to
            // no outline point would be found.
            const auto& points = shape.GetPoints();
            EXPECT_NE(std::find(points.begin(), points.end(), line->m_pStartPoint), points.end()) << c.name;
            EXPECT_NE(std::find(points.begin(), points.end(), line->m_pEndPoint), points.end()) << c.name;
        }
    }
    EXPECT_EQ(recorder.AssertionCount(), 0);

    // The open outline that ends on curve points keeps its last point and
    // ends its curve there.
    Shape2D shape;
    // Of the two trailing curve points (30, 0) stays a control point, and (40, 0) is turned into
    // the end of the line. Hence one control point and not two.
    shape.InitFromOutline(five, {0, 0, 0, 2, 2}, nullptr, false, false, {1, 2, 3}, {}, false);
    const Line* last = shape.GetLines().back();
    EXPECT_EQ(last->m_CurveType, kCurveSpline);
    EXPECT_EQ(last->m_pEndPoint, shape.GetPoints().back());
    EXPECT_EQ(last->m_ControlPointList.size(), 1u);
}

TEST(Shape2DOutline, RebuildingWithKeepReleasesTheOldOutline)
{
    Shape2D shape;
    shape.SetName(QStringLiteral("kept"));
    shape.SetFoldStrengthValue(3.0f);
    shape.InitFromOutline({vec2(0, 0), vec2(10, 0), vec2(5, 5)}, {0, 0, 0}, nullptr, true, false, {1, 2, 3}, {},
                          false);
    // Set again after the first build, which was not asked to keep anything, so that the checks
    // below depend on the second build alone.
    shape.SetName(QStringLiteral("kept"));
    shape.SetFoldStrengthValue(3.0f);
    ASSERT_TRUE(shape.InitFromOutline({vec2(0, 0), vec2(20, 0), vec2(20, 20), vec2(0, 20)}, {0, 0, 0, 0}, nullptr,
                                      true, false, {1, 2, 3, 4}, {}, true));
    EXPECT_EQ(shape.GetLines().size(), 4u);
    EXPECT_EQ(shape.GetName(), QStringLiteral("kept"));
    EXPECT_FLOAT_EQ(shape.GetFoldStrength(), 3.0f);
    // Four and not 3 + 4 = 7: a rebuild empties the stores, whereas an edit leaves dropped
    // elements in them.
    EXPECT_EQ(shape.GetPointStore().size(), 4u);
}

TEST(Shape2DOutline, PointsWithKindsBuildCurvesOfTheirKind)
{
    const std::vector<vec2> positions = {vec2(0, 0), vec2(5, 8), vec2(10, 0), vec2(15, 8), vec2(20, 8), vec2(25, 0)};
    // Type 4 takes one control point and type 3 takes two, so six positions give three points and
    // two lines. No ids are passed, and the lines then have id 0.
    Shape2D shape(positions, {0, 4, 0, 3, 3, 0}, nullptr, false, false);
    ASSERT_EQ(shape.GetLines().size(), 2u);
    EXPECT_EQ(shape.GetLines()[0]->m_CurveType, kCurveArc);
    EXPECT_EQ(shape.GetLines()[1]->m_CurveType, kCurveBezier);
    EXPECT_EQ(shape.GetLines()[1]->m_ControlPointList.size(), 2u);
    EXPECT_EQ(shape.GetLines()[1]->m_GID, 0u);
    EXPECT_EQ(shape.GetPoints().size(), 3u);

    Shape2D plain({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, nullptr, false, false);
    EXPECT_EQ(plain.GetLines().size(), 2u);
    EXPECT_TRUE(StoresHoldTheOutline(plain));

    Shape2D sized;
    // The outer list goes by point and the inner lists may differ in length: point 0 gets one size
    // position, point 1 gets two.
    sized.InitFromPointsWithSizePositions({vec2(0, 0), vec2(10, 0)}, {0, 0}, nullptr, false, false,
                                          {{vec2(1, 1)}, {vec2(2, 2), vec2(3, 3)}});
    EXPECT_EQ(sized.GetPoints()[1]->m_SizePositions.size(), 2u);
}

TEST(Shape2DOutline, MirroredShapeRunsTheOtherWayAndCarriesTheLineValues)
{
    Pattern pattern;
    Shape2D* source = new Shape2D({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(5, 12)}, {0, 0, 0, 1}, nullptr, true,
                                  false, {1, 2, 3}, {21, 22, 23});
    source->SetGID(77);
    source->GetPoints()[1]->m_SizePositions = {vec2(3, 0)};
    source->GetLines()[1]->m_Elastic = true;
    source->GetLines()[1]->m_ElasticRatio = 0.6f;
    pattern.AddChild(source);
    pattern.GetInternalShapes().push_back(source);

    // Across the world axis x = 100.
    Shape2D mirrored(*source, vec2(100, 0), vec2(100, 1), nullptr);
    ASSERT_EQ(mirrored.GetLines().size(), 3u);
    EXPECT_EQ(mirrored.GetMirrorSourceId(), 77u);
    // The copy's line ids are the link ids of the source, 21 and not 1, so a linked line can be
    // found by the id its partner already carries.
    EXPECT_EQ(mirrored.GetLines()[0]->m_GID, 21u);
    EXPECT_TRUE(mirrored.GetLines()[1]->IsElastic());
    EXPECT_FLOAT_EQ(mirrored.GetLines()[1]->GetElasticRatio(), 0.6f);
    EXPECT_EQ(mirrored.GetLines()[2]->m_CurveType, kCurveQuadratic);
    const std::vector<vec2> world = OutlineWorldPositions(mirrored);
    const std::vector<vec2> sourceWorld = OutlineWorldPositions(*source);
    // Mirroring across x = 100 takes x to 200 - x, so 10 becomes 190. Point i of the copy matches
    // point i of the source; with the order kept, it is the reflection that turns the running
    // direction round.
    for (size_t i = 0; i < world.size(); ++i)
        EXPECT_TRUE(Near(world[i], vec2(200.0f - sourceWorld[i].x, sourceWorld[i].y))) << i;
    EXPECT_TRUE(mirrored.GetLines().IsClosed());

    // The pattern lives on after the source is deleted, so both of its references to the source go
    // first.
    pattern.GetInternalShapes().clear();
    pattern.RemoveChild(source);
    delete source;

    // Without an owning pattern the line values have nowhere to come from.
    Tandrel::Test::AssertionRecorder recorder;
    Shape2D loose({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, nullptr, true, false);
    Shape2D mirrorOfLoose(loose, vec2(0, 0), vec2(0, 1), nullptr);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(mirrorOfLoose.GetLines().size(), 3u);
}
