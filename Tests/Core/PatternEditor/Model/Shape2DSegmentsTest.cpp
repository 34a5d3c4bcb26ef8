/*
 * Follows an outline through the preparation for meshing: its lines are cut into segments at
 * corners and seam ends, the segments are bound to lines, and boundary points are created, shared
 * and merged along them. Later steps split segments at joints, normalize and validate them, and
 * turn them into edges and per-line vertex lists. Each step reads what the one before left on the
 * segments, so the order of the calls matters. Some tests run the whole chain on a pattern, while
 * others set up segments and points by hand to reach one case.
 */
#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

const std::vector<vec2> kSegmentsSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// A segment on the shape's first line holding the given points in order.
Segment* AddSegment(Shape2D& shape, float start, float end, const std::vector<UBP*>& points)
{
    auto* segment = new Segment(start, end, shape.GetLines()[0], true, nullptr, &shape);
    for (UBP* ubp : points)
        segment->m_BoundaryPoints.Append(ubp, false);
    shape.GetSegments().push_back(segment);
    return segment;
}

std::vector<UBP*> Row(UBPList& list, Shape2D& shape, int count)
{
    // The points lie one unit apart at (0, 0), (1, 0) and so on, so no two coincide unless a test
    // moves or merges them. In a fresh list their indices are 0, 1, 2 and so on.
    std::vector<UBP*> out;
    for (int i = 0; i < count; ++i)
        out.push_back(list.Create(vec2(static_cast<float>(i), 0), &shape));
    return out;
}

}  // namespace

TEST(Shape2DSegments, BreakParametersCutEveryLineAndSeamEnds)
{
    PreparationScene scene;
    Pattern& triangle = scene.AddPattern({vec2(0, 0), vec2(30, 0), vec2(0, 40)});
    // Break parameters are shares of the outline's length, so the geometry has to be current
    // before they are collected.
    triangle.UpdateGeometry(false);
    triangle.CollectSegmentBreakParameters();
    const std::vector<float> breaks(triangle.GetSegmentParameters().begin(), triangle.GetSegmentParameters().end());
    ASSERT_EQ(breaks.size(), 4u);
    EXPECT_FLOAT_EQ(breaks[1], 0.25f);  // 30 of 120
    // The sides are 30, 50 and 40 long. The second corner comes after 80 of 120 units, and the
    // start and end of the outline make up the four breaks.
    EXPECT_NEAR(breaks[2], 0.6666667f, 1e-6f);
    SegmentSetList sets;
    triangle.RebuildSegments(sets);
    ASSERT_EQ(triangle.GetSegments().size(), 3u);
    EXPECT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]->m_Segments.count(triangle.GetSegments()[0]), 1u);
    EXPECT_EQ(triangle.GetSegments()[1]->m_pPattern, &triangle);
    ASSERT_TRUE(triangle.BindSegmentsToLines());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(triangle.GetSegments()[i]->m_pLine, triangle.GetLines()[i]);
    EXPECT_TRUE(triangle.AreSegmentsOrdered());

    // A seam end in the middle of the first line splits its run in two.
    triangle.GetLines()[0]->m_SeamPointParameters.push_back(0.5f);
    triangle.CollectSegmentBreakParameters();
    triangle.RebuildSegments(sets);
    ASSERT_EQ(triangle.GetSegments().size(), 4u);
    ASSERT_TRUE(triangle.BindSegmentsToLines());
    EXPECT_EQ(triangle.GetSegments()[1]->m_pLine, triangle.GetLines()[0]);
    EXPECT_FLOAT_EQ(triangle.GetSegments()[0]->m_EndParameter, 0.125f);

    // A segment outside its line's range fails instead of ending the program.
    triangle.GetSegments()[1]->m_EndParameter = 0.3f;
    EXPECT_FALSE(triangle.BindSegmentsToLines());
}

TEST(Shape2DSegments, OrderingCheck)
{
    Shape2D shape(kSegmentsSquare, nullptr, true, false);
    // An empty list counts as ordered. Two segments that both start at 0 do not, even though their
    // ends increase.
    EXPECT_TRUE(shape.AreSegmentsOrdered());
    AddSegment(shape, 0.0f, 0.1f, {});
    AddSegment(shape, 0.0f, 0.2f, {});
    EXPECT_FALSE(shape.AreSegmentsOrdered());
}

TEST(Shape2DSegments, BoundaryPointsDivideSegmentsAndChainAroundTheOutline)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSegmentsSquare);
    pattern.GetLines()[1]->m_SeamPointParameters.push_back(0.8f);  // outline parameter 0.45
    pattern.UpdateGeometry(false);
    pattern.CollectSegmentBreakParameters();
    pattern.RebuildSegments(scene.m_Sets);
    ASSERT_TRUE(pattern.BindSegmentsToLines());
    // The cuts lie at 0, 0.25, 0.45, 0.5, 0.75 and 1, which makes five segments.
    ASSERT_EQ(pattern.GetSegments().size(), 5u);
    Segment* second = pattern.GetSegments()[1];  // 0.25 to 0.45
    // One division puts a single inner point halfway along the segment, at outline parameter 0.35.
    second->m_DivisionCount = 1;
    ASSERT_TRUE(pattern.CreateSegmentBoundaryPoints(scene.m_Points));

    ASSERT_EQ(scene.m_Points.size(), 6u);  // five corners and seam ends, one inner point
    ASSERT_EQ(second->m_BoundaryPoints.size(), 3u);
    mat3 world;
    pattern.GetWorldMatrix(world);
    vec2 inner;
    // The line evaluates in the shape's local frame while boundary points are stored in world
    // coordinates, so the expected point is transformed before the comparison.
    pattern.GetLines()[1]->EvaluateAtOutlineParameter(inner, 0.35f);
    inner = world.TransformPoint2D(inner);
    EXPECT_NEAR(second->m_BoundaryPoints[1]->GetPosition().x, inner.x, 1e-4f);
    EXPECT_NEAR(second->m_BoundaryPoints[1]->GetPosition().y, inner.y, 1e-4f);
    // Consecutive segments share their end points; the last closes on the first.
    const SegmentList& segments = pattern.GetSegments();
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        EXPECT_EQ(segments[i]->m_BoundaryPoints.back()->GetUBPPointer(),
                  segments[i + 1]->m_BoundaryPoints.front()->GetUBPPointer());
    EXPECT_EQ(segments.back()->m_BoundaryPoints.back()->GetUBPPointer(), scene.m_Points[0]);
    // The modulo closes the ring: the last point's successor is the first one.
    for (size_t i = 0; i < scene.m_Points.size(); ++i)
        EXPECT_EQ(scene.m_Points[i]->m_pNext, scene.m_Points[(i + 1) % scene.m_Points.size()]);
    EXPECT_EQ(scene.m_Points[0]->m_pPrevious, scene.m_Points.back());

    pattern.AttachSegmentsToLines();
    EXPECT_EQ(pattern.GetLines()[1]->m_Segments.size(), 2u);

    // Open outlines end on a point of their own.
    Pattern& open = scene.AddPattern(kSegmentsSquare, false);
    open.UpdateGeometry(false);
    open.CollectSegmentBreakParameters();
    open.RebuildSegments(scene.m_Sets);
    ASSERT_TRUE(open.BindSegmentsToLines());
    // A separate list keeps the closed pattern's six points out of the count. Three lines give
    // four points, and the chain has a true start and end instead of closing.
    UBPList points;
    ASSERT_TRUE(open.CreateSegmentBoundaryPoints(points));
    EXPECT_EQ(points.size(), 4u);
    EXPECT_EQ(points.front()->m_pPrevious, nullptr);
    EXPECT_EQ(points.back()->m_pNext, nullptr);
}

TEST(Shape2DSegments, SplitAtInnerJointsOnly)
{
    Shape2D shape(kSegmentsSquare, nullptr, true, false);
    UBPList list;
    const std::vector<UBP*> p = Row(list, shape, 5);  // A B C D E
    AddSegment(shape, 0.0f, 0.24f, p);
    // The second and fourth of five points become joints. Each joint ends one piece and starts the
    // next, so it appears in both.
    shape.GetSegments()[0]->m_BoundaryPoints[1]->SetUBPJoint(true);
    shape.GetSegments()[0]->m_BoundaryPoints[3]->SetUBPJoint(true);
    ASSERT_TRUE(shape.SplitSegmentsAtJoints());
    const SegmentList& pieces = shape.GetSegments();
    ASSERT_EQ(pieces.size(), 3u);
    const std::vector<std::vector<UBP*>> expected = {{p[0], p[1]}, {p[1], p[2], p[3]}, {p[3], p[4]}};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(pieces[i]->m_BoundaryPoints.size(), expected[i].size());
        for (size_t k = 0; k < expected[i].size(); ++k)
            EXPECT_EQ(pieces[i]->m_BoundaryPoints[k]->GetUBPPointer(), expected[i][k]);
    }
    // The three pieces share the old range equally, 0.24 / 3 = 0.08 each, although the first holds
    // one of the four edges. The last piece keeps the old end exactly, which is why it is compared
    // without tolerance.
    EXPECT_FLOAT_EQ(pieces[0]->m_EndParameter, 0.08f);
    EXPECT_EQ(pieces[2]->m_EndParameter, 0.24f);

    // Joints at the ends of a segment do not split it.
    Shape2D other(kSegmentsSquare, nullptr, true, false);
    const std::vector<UBP*> q = Row(list, other, 3);
    AddSegment(other, 0.0f, 0.2f, q);
    q[0]->m_Joint = true;
    q[2]->m_Joint = true;
    ASSERT_TRUE(other.SplitSegmentsAtJoints());
    EXPECT_EQ(other.GetSegments().size(), 1u);
}

TEST(Shape2DSegments, NormalizeDropsEmptySegmentsAndRepeatsWithoutLooping)
{
    Shape2D shape(kSegmentsSquare, nullptr, true, false);
    UBPList list;
    const std::vector<UBP*> p = Row(list, shape, 4);  // A A' B and a lone point
    p[1]->m_pParent = p[0];                             // A' merged into A
    AddSegment(shape, 0.0f, 0.1f, {p[3]});               // one entry: dropped
    Segment* kept = AddSegment(shape, 0.1f, 0.2f, {p[0], p[1], p[2]});
    // The repeated entry is dropped and its flag is not lost: the surviving entry was true, the
    // dropped one false, and the result is false.
    kept->m_BoundaryPoints[0]->SetFlag(true);
    kept->m_BoundaryPoints[1]->m_Flag = false;
    // Both entries name one point: nothing can separate them, the segment goes.
    AddSegment(shape, 0.2f, 0.3f, {p[2], p[2]});
    ASSERT_TRUE(shape.NormalizeSegments());
    ASSERT_EQ(shape.GetSegments().size(), 1u);
    ASSERT_EQ(kept->m_BoundaryPoints.size(), 2u);
    EXPECT_EQ(kept->m_BoundaryPoints[0]->GetUBPPointer(), p[0]);
    EXPECT_EQ(kept->m_BoundaryPoints[1]->GetUBPPointer(), p[2]);
    EXPECT_FALSE(kept->m_BoundaryPoints[0]->GetFlag());

    // A two-entry segment whose first point was merged into the second is
    // separated by making the first its own root again.
    Shape2D again(kSegmentsSquare, nullptr, true, false);
    const std::vector<UBP*> r = Row(list, again, 2);
    // Both entries now resolve to the same root, which would leave a segment of no length.
    r[0]->m_pParent = r[1];
    AddSegment(again, 0.0f, 0.1f, {r[0], r[1]});
    ASSERT_TRUE(again.NormalizeSegments());
    EXPECT_EQ(again.GetSegments().size(), 1u);
    EXPECT_EQ(r[0]->FindRoot(), r[0]);

    // The first point represents the second: making it a root changes nothing.
    Shape2D stuck(kSegmentsSquare, nullptr, true, false);
    const std::vector<UBP*> s = Row(list, stuck, 2);
    s[1]->m_pParent = s[0];
    AddSegment(stuck, 0.0f, 0.1f, {s[0], s[1]});
    // Normalizing still reports success here, so a caller cannot take a true result to mean that
    // all segments survived.
    ASSERT_TRUE(stuck.NormalizeSegments());
    EXPECT_TRUE(stuck.GetSegments().empty());
}

TEST(Shape2DSegments, ValidationFailsOnDrawingsTheMeshCannotTake)
{
    Shape2D shape(kSegmentsSquare, nullptr, true, false);
    UBPList list;
    std::vector<UBP*> p = Row(list, shape, 3);
    AddSegment(shape, 0.0f, 0.1f, {p[0], p[1]});
    EXPECT_TRUE(shape.ValidateSegments());
    // The distance is about 1e-6. The first segment is valid by itself, so it is the new one that
    // makes the whole shape fail.
    p[2]->m_Position = vec2(1.000001f, 0);  // under 1e-5 from p[1]
    AddSegment(shape, 0.1f, 0.2f, {p[1], p[2]});
    EXPECT_FALSE(shape.ValidateSegments());
    // Clearing in between lets each fault be seen alone: first a segment with a single point, then
    // one whose two points share a root.
    shape.GetSegments().Clear(true);
    AddSegment(shape, 0.0f, 0.1f, {p[0]});
    EXPECT_FALSE(shape.ValidateSegments());
    shape.GetSegments().Clear(true);
    p[1]->m_pParent = p[0];
    AddSegment(shape, 0.0f, 0.1f, {p[0], p[1]});
    EXPECT_FALSE(shape.ValidateSegments());
    uint32_t count = 0;
    // Counting edges refuses the same merged pair instead of returning a number that includes an
    // edge of no length.
    EXPECT_FALSE(shape.CountSegmentEdges(count));
}

TEST(Shape2DSegments, BoundaryEdgesAndLineVertexIndices)
{
    Shape2D shape(kSegmentsSquare, nullptr, true, true);  // a hole
    UBPList list;
    const std::vector<UBP*> p = Row(list, shape, 4);
    AddSegment(shape, 0.0f, 0.1f, {p[0], p[1], p[2]});
    AddSegment(shape, 0.1f, 0.2f, {p[2], p[3]});
    uint32_t count = 0;
    ASSERT_TRUE(shape.CountSegmentEdges(count));
    // A segment has one edge fewer than it has points: 2 and 1 here, with the shared point p[2]
    // used by both.
    EXPECT_EQ(count, 3u);
    uint32_t edges = 0;
    std::vector<int32_t> pairs;
    std::vector<int32_t> markers;
    int32_t marker = 3;
    ASSERT_TRUE(shape.AppendBoundaryEdges(edges, pairs, markers, marker, true));
    EXPECT_EQ(edges, 3u);
    EXPECT_EQ(pairs, (std::vector<int32_t>{0, 1, 1, 2, 2, 3}));
    // A hole's edges carry the negated marker. The caller's marker rises by one for the whole
    // shape, not per edge, so the next shape gets a value of its own.
    EXPECT_EQ(markers, (std::vector<int32_t>{-3, -3, -3}));
    EXPECT_EQ(marker, 4);
    EXPECT_EQ(shape.GetSegments()[1]->m_MeshIndices, (std::vector<int32_t>{2, 3}));

    // Two segments of one line: the shared vertex once; after an excluded
    // segment the first vertex carries a false flag.
    Shape2D one({vec2(0, 0), vec2(10, 0)}, nullptr, false, false);
    ASSERT_EQ(one.GetLines().size(), 1u);
    AddSegment(one, 0.0f, 0.5f, {});
    AddSegment(one, 0.5f, 1.0f, {});
    one.GetSegments()[0]->m_MeshIndices = {4, 5, 6};
    one.GetSegments()[1]->m_MeshIndices = {6, 7};
    const Line* line = one.GetLines()[0];
    ASSERT_TRUE(one.UpdateLineVertexIndices(false));
    EXPECT_EQ(line->m_MeshVertexIndices, (std::vector<uint32_t>{4, 5, 6, 7}));
    EXPECT_EQ(line->m_MeshVertexFlags, (std::vector<bool>{true, true, true, true}));
    // Vertex 6 belongs to both segments. It stays in the list because the second segment needs it,
    // but its flag turns false; 4 and 5 disappear with the excluded segment.
    one.GetSegments()[0]->m_Excluded = true;
    ASSERT_TRUE(one.UpdateLineVertexIndices(false));
    EXPECT_EQ(line->m_MeshVertexIndices, (std::vector<uint32_t>{6, 7}));
    EXPECT_EQ(line->m_MeshVertexFlags, (std::vector<bool>{false, true}));

    // Without segments every line's lists are only emptied.
    one.GetSegments().Clear(true);
    ASSERT_TRUE(one.UpdateLineVertexIndices(false));
    EXPECT_TRUE(line->m_MeshVertexIndices.empty());

    // Segments that end before the last line fail.
    ASSERT_EQ(shape.GetLines().size(), 4u);
    EXPECT_FALSE(shape.UpdateLineVertexIndices(false));
}

TEST(Shape2DSegments, InternalShapeSharingAnEdgeMergesIntoThePatternAndMeshesOnce)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSegmentsSquare);
    // An internal line across the square from the bottom edge's middle to
    // the top edge's middle; seam ends there cut the pattern outline too.
    Shape2D& inner = scene.AddInternal(pattern, {vec2(5, 0), vec2(5, 10)}, false, false);
    // The two cuts fall at (5, 0) and (5, 10), where the internal line ends, so there are outline
    // points for its ends to merge into.
    pattern.GetLines()[0]->m_SeamPointParameters.push_back(0.5f);
    pattern.GetLines()[2]->m_SeamPointParameters.push_back(0.5f);
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));
    ASSERT_TRUE(scene.Normalize(pattern));
    // The internal line's ends are represented by the pattern's points.
    const Segment* line = inner.GetSegments()[0];
    EXPECT_EQ(line->m_BoundaryPoints.front()->GetUBP()->m_pShape, &pattern);
    EXPECT_EQ(line->m_BoundaryPoints.back()->GetUBP()->m_pShape, &pattern);
    EXPECT_TRUE(pattern.ValidateSegments());
    EXPECT_FLOAT_EQ(pattern.GetLines().GetSegmentLength(), 40.0f);
    EXPECT_FLOAT_EQ(pattern.GetLines()[1]->m_SegmentRangeStart, 0.25f);
    EXPECT_FLOAT_EQ(pattern.GetLines()[1]->m_SegmentRangeEnd, 0.5f);
    // The last point is also the outline's first, but as the end of the last segment it has to
    // read 1 and not 0.
    EXPECT_FLOAT_EQ(pattern.GetSegments().back()->m_BoundaryPoints.back()->GetParameter(), 1.0f);

    // The pattern's edges and the internal line's edge, by representative.
    uint32_t count = 0;
    ASSERT_TRUE(pattern.CountSegmentEdges(count));
    ASSERT_TRUE(inner.CountSegmentEdges(count));
    // The two cuts turn the pattern's four edges into six, and the internal line adds one. Both
    // calls add to the same counter.
    EXPECT_EQ(count, 7u);
    for (Segment* segment : pattern.GetSegments())
        segment->m_DivisionCount = 0;
    uint32_t edges = 0;
    std::vector<int32_t> pairs;
    std::vector<int32_t> markers;
    int32_t marker = 1;
    pattern.AppendBoundaryEdges(edges, pairs, markers, marker, true);
    // The pattern has to come first. Its six edges fill entries 0 to 11, so entry 12 is the
    // internal line's first point, which resolves to the pattern's point at (5, 0). The marker has
    // moved on from 1 to 2 by then.
    inner.AppendBoundaryEdges(edges, pairs, markers, marker, true);
    EXPECT_EQ(markers.back(), 2);
    EXPECT_EQ(pairs[12], pattern.GetSegments()[0]->m_BoundaryPoints.back()->GetUBPIndex());
    // The line lists are put together from the mesh indices on the segments, which
    // AppendBoundaryEdges has just filled in.
    ASSERT_TRUE(pattern.UpdateLineVertexIndices(true));
    EXPECT_EQ(pattern.GetLines()[0]->m_MeshVertexIndices.size(), 3u);
    // The four lines hold 3, 2, 3 and 2 vertices. Each of the four corners is listed twice, so 10
    // entries make 6 vertices.
    EXPECT_EQ(pattern.CountBoundaryMeshVertices(), 6);
}
