/*
 * Checks Segment, a parameter range on a shape's outline, and SegmentSet, which gives its segments
 * a common division count and cuts them together. Parameters are fractions of the outline length,
 * so 0.25 on a square of side 100 means 100 units. Entries for boundary points can supply the
 * range in place of the stored parameters, and a boolean argument chooses between the two. Split
 * tests first put heap-allocated segments into the shape's list, because SplitAt looks them up
 * there and inserts the new pieces beside them. The final test compares the source and number that
 * each broken precondition reports.
 */
#include "PatternEditor/Model/Segment.h"

#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SegmentSet.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tandrel;

namespace {

// A square of side 100: the outline is 400 long, each side a quarter of it.
std::vector<vec2> Square(float side)
{
    // The first side runs along the x axis, so parameters 0 to 0.25 on a closed square map
    // straight to x from 0 to side.
    return {vec2(0, 0), vec2(side, 0), vec2(side, side), vec2(0, side)};
}

// Appends a boundary-point entry at outline parameter x.
UBP* AddEntry(Segment& segment, UBPList& points, const vec2& position, float x)
{
    UBP* point = points.Create(position, segment.m_pShape);
    // The entry goes to the end of the list and nothing here sorts it, so callers must add points
    // in rising parameter order.
    segment.m_BoundaryPoints.Append(point, false)->SetParameter(x);
    segment.m_BoundaryPoints.Renumber();
    return point;
}

}  // namespace

TEST(Segment, LengthsAndDivisionCountFromDensity)
{
    Shape2D shape(Square(100), nullptr, true, false);
    shape.UpdateGeometry(false);
    // A quarter of the 400 long outline is 100, and a density of 0.1 turns that into 10 division
    // points.
    Segment segment(0.25f, 0.5f, true, nullptr, &shape, nullptr, false, false, 0.1f);
    EXPECT_NEAR(segment.GetLength(false), 100.0f, 1e-3f);
    EXPECT_EQ(segment.m_DivisionCount, 10);
    // Ten points inside the range leave eleven gaps, hence 100 / 11, about 9.09.
    EXPECT_NEAR(segment.GetMinimumSpacing(false), 100.0f / 11.0f, 1e-3f);

    // With the range taken from the boundary points the parameters stay whole.
    Segment skipped(0.25f, 0.5f, true, nullptr, &shape, nullptr, true, true, 0.1f);
    // The 0.25 and 0.5 passed in are not stored, and the density yields no count either.
    EXPECT_EQ(skipped.m_StartParameter, 0.0f);
    EXPECT_EQ(skipped.m_EndParameter, 1.0f);
    EXPECT_EQ(skipped.m_DivisionCount, 0);
    EXPECT_TRUE(skipped.m_Excluded);
}

TEST(Segment, DivisionPointsSplitTheRangeEvenly)
{
    Shape2D shape(Square(100), nullptr, true, false);
    shape.UpdateGeometry(false);
    Segment segment(0.0f, 0.25f, shape.GetLines()[0], true, nullptr, &shape);
    struct Case {
        int32_t count;
        int32_t index;
        float x;
    };
    // Point i of n lies at (i + 1) / (n + 1) of the range, so the ends are not division points.
    // For n = 3 and i = 2 that is 3/4 of 100, or 75.
    for (const Case& c : {Case{1, 0, 50.0f}, Case{3, 0, 25.0f}, Case{3, 1, 50.0f}, Case{3, 2, 75.0f}}) {
        segment.m_DivisionCount = c.count;
        vec2 local;
        ASSERT_TRUE(segment.GetDivisionPoint(local, c.index));
        // The line answers in its shape's own frame.
        mat3 world;
        shape.GetWorldMatrix(world);
        const vec2 p = world.TransformPoint2D(local);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.count << " " << c.index;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    }
}

TEST(Segment, PointAtParameterInterpolatesBetweenBoundaryPoints)
{
    Shape2D shape(Square(100), nullptr, true, false);
    UBPList points;
    // There is no line here, so positions can come from the boundary-point entries added below.
    Segment segment(0.0f, 0.25f, nullptr, true, nullptr, &shape);
    AddEntry(segment, points, vec2(0, 0), 0.0f);
    AddEntry(segment, points, vec2(40, 0), 0.1f);
    AddEntry(segment, points, vec2(100, 0), 0.25f);
    vec2 p;
    ASSERT_TRUE(segment.GetPointAtParameter(p, 0.1f));
    EXPECT_NEAR(p.x, 40.0f, 1e-4f);
    // 0.175 is halfway between the entries at 0.1 and 0.25, so x is halfway between 40 and 100.
    ASSERT_TRUE(segment.GetPointAtParameter(p, 0.175f));
    EXPECT_NEAR(p.x, 70.0f, 1e-3f);
    EXPECT_FLOAT_EQ(segment.GetStartParameter(true), 0.0f);
    EXPECT_FLOAT_EQ(segment.GetEndParameter(true), 0.25f);
    // The gaps between the entries are 40 and 60, and the smaller one counts.
    EXPECT_NEAR(segment.GetMinimumSpacing(true), 40.0f, 1e-4f);

    // Setting parameters is ignored while the boundary points give them.
    segment.SetEndParameter(0.2f, true);
    EXPECT_FLOAT_EQ(segment.m_EndParameter, 0.25f);
    segment.SetEndParameter(0.2f, false);
    EXPECT_FLOAT_EQ(segment.m_EndParameter, 0.2f);
}

TEST(Segment, CopyTakesTheRangeButNoPointsOrCounts)
{
    Shape2D shape(Square(100), nullptr, true, false);
    UBPList points;
    Segment segment(0.0f, 0.25f, shape.GetLines()[0], false, nullptr, &shape);
    // The values set from here on differ from a fresh segment's, so the zeros and empty lists in
    // the copy show what copying leaves out.
    segment.m_DivisionCount = 7;
    segment.m_Excluded = true;
    segment.m_MeshIndices = {1, 2};
    AddEntry(segment, points, vec2(0, 0), 0.0f);
    const Segment copy(segment);
    EXPECT_FLOAT_EQ(copy.m_EndParameter, 0.25f);
    EXPECT_FALSE(copy.m_Direction);
    // The line is shared by pointer, not duplicated.
    EXPECT_EQ(copy.m_pLine, shape.GetLines()[0]);
    EXPECT_TRUE(copy.m_BoundaryPoints.empty());
    EXPECT_TRUE(copy.m_MeshIndices.empty());
    EXPECT_EQ(copy.m_DivisionCount, 0);
    EXPECT_FALSE(copy.m_Excluded);
}

TEST(SegmentSet, UnifiedCountNeverPutsPointsCloserThanOneMillimetre)
{
    struct Case {
        float side;  // the outline is four sides long
        float aEnd;
        float bStart;
        float bEnd;
        int32_t countA;
        int32_t countB;
        int32_t expected;
    };
    // Lengths 10 and 50 (10 / 21 < 1): int(10). Lengths 100 and 300: the larger count.
    for (const Case& c : {Case{25.0f, 0.1f, 0.2f, 0.7f, 4, 20, 10}, Case{100.0f, 0.25f, 0.25f, 1.0f, 9, 29, 29}}) {
        // The shorter segment decides. In the first case 20 points would make 21 gaps of about
        // 0.48 on a length of 10, so the count falls to 10. In the second, 29 points make 30 gaps
        // of 3.33 on a length of 100, and the larger count stands for both.
        Shape2D shape(Square(c.side), nullptr, true, false);
        Segment a(0.0f, c.aEnd, nullptr, true, nullptr, &shape);
        Segment b(c.bStart, c.bEnd, nullptr, true, nullptr, &shape);
        a.m_DivisionCount = c.countA;
        b.m_DivisionCount = c.countB;
        SegmentSet set(&a);
        set.m_Segments.insert(&b);
        set.UnifyDivisionCounts();
        EXPECT_EQ(a.m_DivisionCount, c.expected);
        EXPECT_EQ(b.m_DivisionCount, c.expected);
    }
}

TEST(SegmentSet, MergeMovesSegmentsAndFlipsTheirDirection)
{
    Shape2D shape(Square(100), nullptr, true, false);
    Segment a(0.0f, 0.5f, nullptr, true, nullptr, &shape);
    Segment b(0.5f, 1.0f, nullptr, true, nullptr, &shape);
    SegmentSet target(&a);
    SegmentSet source(&b);
    SegmentSet::Merge(target, source, false);
    EXPECT_EQ(target.m_Segments.size(), 2u);
    // The source still lists the segments after the merge, although b's own link now names the
    // target.
    EXPECT_EQ(source.m_Segments, target.m_Segments);
    EXPECT_EQ(b.m_pSegmentSet, &target);
    // The last argument of Merge was false, which reverses the moved segment; the one already in
    // the target keeps its direction.
    EXPECT_FALSE(b.m_Direction);
    EXPECT_TRUE(a.m_Direction);

    SegmentSetList mine;
    SegmentSetList theirs;
    auto* shared = new SegmentSet(nullptr);
    mine.push_back(shared);
    mine.push_back(new SegmentSet(nullptr));
    EXPECT_FALSE(mine.SharesSetWith(theirs));
    // Both lists hold the shared set, but just one may delete it. Without this call the set would
    // be freed twice.
    theirs.SetOwnsElements(false);
    theirs.push_back(shared);
    EXPECT_TRUE(mine.SharesSetWith(theirs));
}

TEST(SegmentSet, SplitCutsEverySegmentAtTheSameRelativePlace)
{
    Shape2D shape(Square(100), nullptr, true, false);
    auto* first = new Segment(0.0f, 0.5f, nullptr, true, nullptr, &shape);
    // This segment runs backwards, so relative places on it count from its end parameter 1.0 down
    // to 0.5.
    auto* second = new Segment(0.5f, 1.0f, nullptr, false, nullptr, &shape);
    first->m_DivisionCount = 20;
    second->m_DivisionCount = 20;
    shape.GetSegments().push_back(first);
    shape.GetSegments().push_back(second);
    SegmentSet set(first);
    set.m_Segments.insert(second);
    // The link from the segment back to its set is made by hand after the plain insertion.
    second->m_pSegmentSet = &set;

    SegmentSet* later = set.SplitAt(0.25f, 0.0f, true, false, false, true, {}, nullptr);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(later->m_Segments.size(), 2u);
    // The first is cut a quarter from its start, the second a quarter from its end.
    EXPECT_FLOAT_EQ(first->m_EndParameter, 0.125f);
    // A quarter of the 0.5 wide range is 0.125. Counted forwards from 0 it gives 0.125 for the
    // first segment, counted backwards from 1.0 it gives 0.875 here. The original object keeps the
    // part on its starting side, 0.875 to 1.
    EXPECT_FLOAT_EQ(second->m_StartParameter, 0.875f);
    const SegmentList& list = shape.GetSegments();
    ASSERT_EQ(list.size(), 4u);
    // The list stays in rising parameter order: the new piece follows the forward segment but
    // comes before the backward one.
    EXPECT_EQ(list[0], first);
    EXPECT_FLOAT_EQ(list[1]->m_StartParameter, 0.125f);
    EXPECT_FLOAT_EQ(list[1]->m_EndParameter, 0.5f);
    EXPECT_FLOAT_EQ(list[2]->m_StartParameter, 0.5f);
    EXPECT_FLOAT_EQ(list[2]->m_EndParameter, 0.875f);
    EXPECT_EQ(list[3], second);
    EXPECT_EQ(list[1]->m_pSegmentSet, later);
    // The density stays: 20 points on 200 mm become 5 and 15.
    EXPECT_EQ(first->m_DivisionCount, 5);
    EXPECT_EQ(list[1]->m_DivisionCount, 15);
    // The caller receives the new set and has to delete it.
    delete later;
}

TEST(SegmentSet, SplitWithANewBoundaryPointSharesTheEntryAtTheCut)
{
    Pattern pattern(Square(100));
    auto* line = new Shape2D({vec2(10, 50), vec2(90, 50)}, nullptr, false, false);
    auto* segment = new Segment(0.0f, 1.0f, nullptr, true, &pattern, line);
    line->GetSegments().push_back(segment);
    AddEntry(*segment, pattern.GetBoundaryPoints(), vec2(10, 50), 0.0f);
    AddEntry(*segment, pattern.GetBoundaryPoints(), vec2(90, 50), 1.0f);
    SegmentSet set(segment);

    SegmentSet* later = set.SplitAt(0.25f, 0.25f, true, true, true, true, {0.0f, 1.0f}, nullptr);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(later->m_Segments.size(), 1u);
    const Segment* piece = *later->m_Segments.begin();
    ASSERT_EQ(segment->m_BoundaryPoints.size(), 2u);
    ASSERT_EQ(piece->m_BoundaryPoints.size(), 2u);
    // The end entry of the first piece and the start entry of the second refer to one point, so
    // moving it moves both pieces.
    EXPECT_EQ(segment->m_BoundaryPoints[1]->GetUBP(), piece->m_BoundaryPoints[0]->GetUBP());
    const vec2 cut = piece->m_BoundaryPoints[0]->GetPosition();
    // A quarter of 80 is 20, and the line starts at x = 10.
    EXPECT_NEAR(cut.x, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(piece->m_BoundaryPoints[0]->m_SeamParameter, 0.25f);
    // Four entries need just three points: the two old ends and the shared cut.
    EXPECT_EQ(pattern.GetBoundaryPoints().size(), 3u);
    EXPECT_EQ(line->GetSegments().size(), 2u);
    delete later;
    delete line;
}

TEST(SegmentSet, RefusedSplitLeavesEverySegmentUncut)
{
    // The shared point lies on the pattern's outline: a new point there
    // would join the outline to itself, so the split is refused, whichever
    // segment of the set comes first.
    Pattern pattern(Square(100));
    auto* line = new Shape2D({vec2(10, 50), vec2(90, 50)}, nullptr, false, false);
    auto* inner = new Segment(0.0f, 1.0f, nullptr, true, &pattern, line);
    // The pattern is passed twice, as the pattern and as the shape, so this segment lies on the
    // outline itself.
    auto* outer = new Segment(0.0f, 0.25f, nullptr, true, &pattern, &pattern);
    line->GetSegments().push_back(inner);
    pattern.GetSegments().push_back(outer);
    UBPList& points = pattern.GetBoundaryPoints();
    AddEntry(*inner, points, vec2(10, 50), 0.0f);
    AddEntry(*inner, points, vec2(90, 50), 1.0f);
    UBP* corner = AddEntry(*outer, points, vec2(0, 0), 0.0f);
    AddEntry(*outer, points, vec2(100, 0), 0.25f);
    SegmentSet set(inner);
    set.m_Segments.insert(outer);

    // The inner segment could be cut by itself, so the refusal has to be settled before either
    // segment changes. The checks below would catch a half-done split: an extra segment, entry or
    // point.
    EXPECT_EQ(set.SplitAt(0.5f, 0.5f, true, true, true, true, {0.0f, 1.0f}, corner), nullptr);
    EXPECT_EQ(line->GetSegments().size(), 1u);
    EXPECT_EQ(pattern.GetSegments().size(), 1u);
    EXPECT_EQ(inner->m_BoundaryPoints.size(), 2u);
    EXPECT_EQ(outer->m_BoundaryPoints.size(), 2u);
    EXPECT_EQ(points.size(), 4u);
    EXPECT_EQ(set.m_Segments.size(), 2u);
    delete line;
}

TEST(Segment, BrokenPreconditionsReportTheirFixedPlaces)
{
    Shape2D shape(Square(100), nullptr, true, false);
    shape.UpdateGeometry(false);
    const QString segmentSource = QStringLiteral("Source/PatternEditor/Segment");
    const QString setSource = QStringLiteral("Source/PatternEditor/SegmentSet");
    // A segment of the shape without boundary points, divisions or mesh
    // indices, and one whose range was turned round after it was made.
    const auto plain = [&shape] { return Segment(0.25f, 0.5f, nullptr, true, nullptr, &shape); };
    // A constructor given 0.75 to 0.5 would report by itself and hide the report under test, so
    // the start is moved past the end afterwards.
    const auto turn = [](Segment& segment) { segment.m_StartParameter = 0.75f; };
    const struct {
        const char* what;
        std::function<void()> run;
        QString source;
        int place;
    } cases[] = {
        {"range of a new segment", [&] { Segment(0.5f, 0.25f, true, nullptr, &shape, nullptr, true, false, 1.0f); },
         segmentSource, 43},
        {"range of a segment on a line", [&] { Segment(0.5f, 0.25f, nullptr, true, nullptr, &shape); }, segmentSource,
         68},
        {"range of a copy",
         [&] {
             Segment segment = plain();
             turn(segment);
             const Segment copy(segment);
         },
         segmentSource, 83},
        {"spacing of no points", [&] { plain().GetMinimumSpacing(true); }, segmentSource, 101},
        {"division point of no divisions", [&] { vec2 p; plain().GetDivisionPoint(p, 0); }, segmentSource, 132},
        {"mesh index of no indices", [&] { plain().GetMeshIndex(0); }, segmentSource, 154},
        {"mesh index of a turned range",
         [&] {
             Segment segment = plain();
             turn(segment);
             // One index is needed to get past the check for an empty list, so that the turned
             // range is what gets reported.
             segment.m_MeshIndices = {3};
             segment.GetMeshIndex(0);
         },
         segmentSource, 156},
        {"length without shape", [] { Segment().GetLength(false); }, segmentSource, 168},
        {"start of no points", [&] { plain().GetStartParameter(true); }, segmentSource, 179},
        {"end of no points", [&] { plain().GetEndParameter(true); }, segmentSource, 196},
        {"point between no points", [&] { vec2 p; plain().GetPointAtParameter(p, 0.3f); }, segmentSource, 234},
        {"unified count of no segments", [] { SegmentSet(nullptr).UnifyDivisionCounts(); }, setSource, 46},
        {"set merged into itself",
         [&] {
             Segment segment = plain();
             SegmentSet set(&segment);
             SegmentSet::Merge(set, set, true);
         },
         setSource, 391},
        {"split of a segment its shape does not list",
         [&] {
             // plain() does not add the segment to the shape's list, which is the condition this
             // case needs.
             Segment segment = plain();
             SegmentSet set(&segment);
             set.SplitAt(0.5f, 0.5f, true, false, false, true, {}, nullptr);
         },
         setSource, 341},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, made before the run, keeps reports from earlier cases out
        // of the comparison.
        Tandrel::Test::AssertionRecorder recorder;
        c.run();
        // Comparing with one-element vectors also demands exactly one report: none fails, and so
        // does a second one raised as the call goes on.
        EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{c.source});
        EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{c.place});
    }
}
