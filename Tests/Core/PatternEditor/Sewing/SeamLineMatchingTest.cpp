/*
 * Checks how one side of a seam finds the outline segments under it and how two sides are matched
 * point by point. The tests build square pieces from a list of cuts, lay a side over them with
 * Set, and call UpdateSegments first, because the later steps work on m_CoveredSegments. From
 * there they follow two routes: existing points get seam parameters and are merged or
 * interpolated, or already joined points get shared seam coordinates. State passes through the
 * boundary points, whose groups are reached by FindRoot. Sides that don't fit are expected to
 * return false.
 */
#include "PatternEditor/Sewing/SeamLine.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/UBP.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace {

// The point at outline parameter t of the 100 x 100 square.
vec2 SeamMatchSquarePoint(float t)
{
    // The square's perimeter is 400, so t becomes an arc length and each quarter of t is one side.
    // For t = 0.6, s is 240, the third branch applies and the point is (60, 100).
    const float s = t * 400.0f;
    if (s <= 100.0f)
        return vec2(s, 0);
    if (s <= 200.0f)
        return vec2(100, s - 100.0f);
    if (s <= 300.0f)
        return vec2(300.0f - s, 100);
    return vec2(0, 400.0f - s);
}

// A 100 x 100 piece cut into segments at the outline parameters, one
// boundary point at each cut (free points, so that merges are allowed).
struct SeamMatchPiece {
    // The cuts must ascend, and no segment may span a corner, because a segment gets just one
    // line, chosen from its start. Every corner inside the cut range therefore has to be a cut
    // itself.
    explicit SeamMatchPiece(const std::vector<float>& cuts)
        : pattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)})
    {
        for (float t : cuts)
            points.push_back(std::make_unique<UBP>(SeamMatchSquarePoint(t), nullptr));
        // There is one segment fewer than there are cuts. When the cuts run from 0 to 1, the first
        // and last boundary points are two separate objects at the same corner (0, 0).
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            Line* line = pattern.GetLines()[static_cast<size_t>(cuts[k] * 4.0f)];
            auto* segment = new Segment(cuts[k], cuts[k + 1], line, true, &pattern, &pattern);
            // An inner cut gets two entries over one shared boundary point, one ending segment k
            // and one starting segment k + 1. A test that flags a point for both neighbours has to
            // flag both entries.
            for (size_t i : {k, k + 1}) {
                auto* entry = new UBPOnSegment(points[i].get(), false);
                entry->SetParameter(cuts[i]);
                segment->m_BoundaryPoints.push_back(entry);
            }
            // The numbers tell segment and position apart: index 32 can only be position 2 of
            // segment 3.
            segment->m_MeshIndices = {static_cast<int32_t>(10 * k), static_cast<int32_t>(10 * k + 1),
                                      static_cast<int32_t>(10 * k + 2)};
            pattern.GetSegments().push_back(segment);
        }
    }

    // A side round the whole outline starting and ending at outline
    // parameter x.
    SeamLine WholeLoopSide(float x, bool along)
    {
        SeamLine side;
        Line* first = pattern.GetLines()[1];
        side.Set(&pattern, 1, 0, 0, first, first, 0.0f, 0.0f, along);
        side.SetStoredStart(x);
        side.SetStoredEnd(x);
        return side;
    }

    // Segments are built with the address of this member and with raw pointers to the points
    // below, so a piece has to stay where it was constructed.
    Pattern pattern;
    std::vector<std::unique_ptr<UBP>> points;
};

// The values come in the segment's own list order, which is outline order. On a side running
// against the outline they therefore fall instead of rising.
std::vector<float> SeamMatchParameters(const Segment& segment)
{
    std::vector<float> out;
    for (const UBPOnSegment* point : segment.m_BoundaryPoints)
        out.push_back(point->m_SeamParameter);
    return out;
}

}  // namespace

TEST(SeamLineMatching, LineTouchingTheSpanAtOneEndIsNotCovered)
{
    SeamMatchPiece piece({0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    SeamLine side;
    Line* bottom = piece.pattern.GetLines()[0];
    side.Set(&piece.pattern, 1, 0, 0, bottom, bottom, 0.0f, 1.0f, true);
    EXPECT_TRUE(side.CoversLine(&piece.pattern, bottom));
    EXPECT_FALSE(side.CoversLine(&piece.pattern, piece.pattern.GetLines()[1]));
    EXPECT_FALSE(side.CoversLine(&piece.pattern, piece.pattern.GetLines()[3]));
    // Half of the line reaches inside.
    side.Set(&piece.pattern, 1, 0, 0, bottom, piece.pattern.GetLines()[1], 0.0f, 0.5f, true);
    EXPECT_TRUE(side.CoversLine(&piece.pattern, piece.pattern.GetLines()[1]));
}

TEST(SeamLineMatching, WholeClosedOutlineGivesItsWrappedEndOne)
{
    SeamMatchPiece piece({0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    // The seam starts at 0.25 and runs through segments 1, 2, 3 and then 0, so the covered list
    // begins with segment 1 and ends with segment 0.
    SeamLine side = piece.WholeLoopSide(0.25f, true);
    ASSERT_TRUE(side.UpdateSegments(true));
    ASSERT_EQ(side.m_CoveredSegments.size(), 4u);
    EXPECT_EQ(side.m_CoveredSegments.front(), piece.pattern.GetSegments()[1]);
    // The last segment in seam order ends where the seam started.
    piece.points.back()->m_Position = piece.points.front()->m_Position;
    side.m_CoveredSegments.back()->m_BoundaryPoints.back()->SetParameter(0.25f);
    side.m_CoveredSegments.back()->m_BoundaryPoints.front()->SetParameter(0.0f);
    // Outline parameter 0.25 is both the start and the end of this seam. Segment 1 must read it as
    // 0 and segment 0 as 1; a plain distance from the start would give 0 in both places.
    ASSERT_TRUE(side.AssignSeamParameters(true));
    EXPECT_EQ(SeamMatchParameters(*side.m_CoveredSegments[0]), (std::vector<float>{0.0f, 0.25f}));
    EXPECT_EQ(SeamMatchParameters(*side.m_CoveredSegments[3]), (std::vector<float>{0.75f, 1.0f}));
}

TEST(SeamLineMatching, AgainstTheOutlineSegmentsRunReversed)
{
    SeamMatchPiece piece({0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    SeamLine side = piece.WholeLoopSide(0.25f, false);
    ASSERT_TRUE(side.UpdateSegments(true));
    const SegmentList& segments = piece.pattern.GetSegments();
    // From 0.25 downwards the side first meets segment 0, then passes the corner at 0 and goes on
    // with 3, 2 and 1.
    ASSERT_EQ(side.m_CoveredSegments, (std::vector<Segment*>{segments[0], segments[3], segments[2], segments[1]}));
    // Position 0 of a segment against the outline is its last mesh vertex.
    EXPECT_EQ(side.GetSegmentVertexIndex(0, 0), 2);
    EXPECT_EQ(side.GetSegmentVertexIndex(0, 2), 0);
    // The first argument counts in seam order: entry 1 is segment 3 with mesh indices 30, 31 and
    // 32, read from the back. A segment or position past the end gives -1 instead of an
    // out-of-range read.
    EXPECT_EQ(side.GetSegmentVertexIndex(1, 0), 32);
    EXPECT_EQ(side.GetSegmentVertexIndex(4, 0), -1);
    EXPECT_EQ(side.GetSegmentVertexIndex(0, 3), -1);

    ASSERT_TRUE(side.AssignSeamParameters(true));
    EXPECT_EQ(SeamMatchParameters(*segments[0]), (std::vector<float>{0.25f, 0.0f}));
    // The wrapped end: the start of the segment after the seam's start.
    EXPECT_EQ(SeamMatchParameters(*segments[1]), (std::vector<float>{1.0f, 0.75f}));

    std::vector<float> starts;
    ASSERT_TRUE(side.CollectSegmentStartFractions(starts, true));
    // Only the starts are listed, in seam order, so they rise although the outline runs the other
    // way, and the wrapped end at 1 does not appear.
    EXPECT_EQ(starts, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

// A false result does not mean that nothing changed. When the first points are linked as
// neighbours they stay in separate groups, while the two pairs after them are still merged.
TEST(SeamLineMatching, MergeReportsFalseForNeighbouringFirstPointsYetMergesTheRest)
{
    for (bool neighbours : {false, true}) {
        // Both pieces are built anew in each round, since groups merged in the first round would
        // otherwise still be joined in the second.
        SeamMatchPiece one({0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f});
        SeamMatchPiece two({0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f});
        SeamLine a;
        SeamLine b;
        Line* bottomA = one.pattern.GetLines()[0];
        Line* bottomB = two.pattern.GetLines()[0];
        a.Set(&one.pattern, 1, 0, 0, bottomA, bottomA, 0.0f, 1.0f, true);
        b.Set(&two.pattern, 1, 0, 0, bottomB, bottomB, 0.0f, 1.0f, true);
        ASSERT_TRUE(a.UpdateSegments(false));
        ASSERT_TRUE(b.UpdateSegments(false));
        ASSERT_EQ(a.m_CoveredSegments.size(), 2u);
        // The link is set in one direction only, from piece one to piece two, and that is enough
        // for the pair to be refused.
        if (neighbours)
            one.points[0]->m_pNext = two.points[0].get();

        EXPECT_EQ(a.MergeBoundaryPoints(b), !neighbours) << neighbours;
        EXPECT_EQ(one.points[0]->FindRoot() == two.points[0]->FindRoot(), !neighbours);
        for (size_t i : {1, 2})
            EXPECT_EQ(one.points[i]->FindRoot(), two.points[i]->FindRoot()) << i;
    }
}

// The bottom of piece one holds two segments and that of piece two only one, so their points can't
// be paired. Merging and transferring must both return false, and the merge must leave the second
// points in separate groups.
TEST(SeamLineMatching, UnequalListsFailThePreparationNotTheProgram)
{
    SeamMatchPiece one({0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f});
    SeamMatchPiece two({0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    SeamLine a;
    SeamLine b;
    a.Set(&one.pattern, 1, 0, 0, one.pattern.GetLines()[0], one.pattern.GetLines()[0], 0.0f, 1.0f, true);
    b.Set(&two.pattern, 1, 0, 0, two.pattern.GetLines()[0], two.pattern.GetLines()[0], 0.0f, 1.0f, true);
    ASSERT_TRUE(a.UpdateSegments(false));
    ASSERT_TRUE(b.UpdateSegments(false));
    EXPECT_FALSE(a.MergeBoundaryPoints(b));
    EXPECT_NE(one.points[1]->FindRoot(), two.points[1]->FindRoot());
    // These are the outline values of the span given to Set: the bottom line from 0 to 1 is
    // outline 0 to 0.25.
    a.SetStoredStart(0.0f);
    a.SetStoredEnd(0.25f);
    ASSERT_TRUE(a.AssignSeamParameters(true));
    EXPECT_FALSE(a.TransferSeamParameters(b));

    // No segment where the seam starts.
    SeamLine off;
    // Halfway along the bottom is outline 0.125, and piece two has no cut there. The side gets no
    // segments, so collecting its lines afterwards has to fail as well.
    off.Set(&two.pattern, 1, 0, 0, two.pattern.GetLines()[0], two.pattern.GetLines()[0], 0.5f, 1.0f, true);
    EXPECT_FALSE(off.UpdateSegments(false));
    std::vector<Line*> lines;
    EXPECT_FALSE(off.CollectCoveredLines(lines, false));
}

TEST(SeamLineMatching, JointTakesItsPlaceByArcLength)
{
    // The bottom is cut at x = 0, 25 and 100, which makes two segments of unequal length. The
    // joint's share by length is 25 / 100 = 0.25, whereas counting points would give 0.5.
    SeamMatchPiece piece({0.0f, 0.0625f, 0.25f, 0.5f, 0.75f, 1.0f});
    SeamLine side;
    Line* bottom = piece.pattern.GetLines()[0];
    side.Set(&piece.pattern, 1, 0, 0, bottom, bottom, 0.0f, 1.0f, true);
    side.SetStoredStart(0.0f);
    side.SetStoredEnd(0.25f);
    ASSERT_TRUE(side.UpdateSegments(false));
    ASSERT_EQ(side.m_CoveredSegments.size(), 2u);
    // The joint is the end of one segment and the start of the next, so both entries for it are
    // flagged.
    side.m_CoveredSegments[0]->m_BoundaryPoints[1]->m_Flag = true;
    side.m_CoveredSegments[1]->m_BoundaryPoints[0]->m_Flag = true;
    ASSERT_TRUE(side.AssignSeamParameters(false));
    ASSERT_TRUE(side.InterpolateJointParameters());
    EXPECT_FLOAT_EQ(side.m_CoveredSegments[0]->m_BoundaryPoints[1]->m_SeamParameter, 0.25f);
    EXPECT_FLOAT_EQ(side.m_CoveredSegments[1]->m_BoundaryPoints[1]->m_SeamParameter, 1.0f);

    // A joint at the seam's end has no later point to take its value from.
    side.m_CoveredSegments[1]->m_BoundaryPoints[1]->m_Flag = true;
    EXPECT_FALSE(side.InterpolateJointParameters());
}

TEST(SeamLineMatching, CoveredLinesFlagsAndStoredEndsFollowTheSegments)
{
    SeamMatchPiece piece({0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f});
    SeamLine side;
    Line* bottom = piece.pattern.GetLines()[0];
    Line* right = piece.pattern.GetLines()[1];
    side.Set(&piece.pattern, 1, 0, 0, bottom, right, 0.0f, 1.0f, true);
    ASSERT_TRUE(side.UpdateSegments(false));
    // Only the start entry of the second segment is flagged, not the end entry of the first. The
    // flags expected below, false, true, false, are thus read at segment starts.
    piece.pattern.GetSegments()[1]->m_BoundaryPoints[0]->SetFlag(true);

    std::vector<Line*> lines;
    ASSERT_TRUE(side.CollectCoveredLines(lines, false));
    // One line is listed per segment without removing repeats, so the bottom, cut in two, appears
    // twice and the list stays parallel to the flags.
    EXPECT_EQ(lines, (std::vector<Line*>{bottom, bottom, right}));
    std::vector<bool> joints;
    std::vector<bool> own;
    ASSERT_TRUE(side.CollectSegmentStartFlags(joints, own, false));
    EXPECT_EQ(own, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(joints, own);

    ASSERT_TRUE(side.SnapStoredEndsToSegments());
    EXPECT_EQ(side.GetStartParameter(true), 0.0f);
    // The side covers two whole lines of four, so its snapped end is outline 0.5, the end of the
    // last covered segment.
    EXPECT_EQ(side.GetEndParameter(true), 0.5f);
    EXPECT_TRUE(side.HasSegmentAtStart());
    EXPECT_EQ(side.GetPreviousSegment(side.m_CoveredSegments[1]), side.m_CoveredSegments[0]);
    // The side is open, so its first segment has no predecessor and the lookup gives null rather
    // than wrapping to the last.
    EXPECT_EQ(side.GetPreviousSegment(side.m_CoveredSegments[0]), nullptr);

    SeamLine empty;
    EXPECT_FALSE(empty.SnapStoredEndsToSegments());
}

TEST(SeamLineMatching, GeneratedSidesShareOneCoordinateRangeByArcLength)
{
    // Side A along the bottom at x = 0, 50, 80, 100; side B at x = 0, 10,
    // 50, 100, sharing the groups at 0, 50 and 100 with A.
    SeamMatchPiece one({0.0f, 0.125f, 0.2f, 0.25f});
    SeamMatchPiece two({0.0f, 0.025f, 0.125f, 0.25f});
    // The indices differ because the sides are cut differently: the point at x = 50 is number 1 on
    // side A and number 2 on side B.
    for (const auto& [i, j] : {std::pair<size_t, size_t>{0, 0}, {1, 2}, {3, 3}})
        one.points[i]->UnionWith(two.points[j].get());
    SeamLine a;
    SeamLine b;
    a.Set(&one.pattern, 1, 0, 0, one.pattern.GetLines()[0], one.pattern.GetLines()[0], 0.0f, 1.0f, true);
    b.Set(&two.pattern, 1, 0, 0, two.pattern.GetLines()[0], two.pattern.GetLines()[0], 0.0f, 1.0f, true);
    ASSERT_TRUE(a.UpdateSegments(false));
    ASSERT_TRUE(b.UpdateSegments(false));
    // Coordinates left from an earlier preparation are cleared first.
    for (const auto& point : two.points)
        point->FindRoot()->m_SeamCoordinate = 0.9f;
    a.ClearSeamCoordinates();
    b.ClearSeamCoordinates();
    for (const auto& point : two.points)
        EXPECT_EQ(point->FindRoot()->m_SeamCoordinate, -1.0f);

    std::vector<bool> flagsA;
    std::vector<bool> flagsB;
    std::vector<float> coordinatesA;
    std::vector<float> coordinatesB;
    ASSERT_TRUE(a.MatchBoundaryPoints(b, flagsA, flagsB, coordinatesA, coordinatesB));
    // A flag is true where a segment starts at a point the other side lacks: x = 80 on side A and
    // x = 10 on side B.
    EXPECT_EQ(flagsA, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(flagsB, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(coordinatesA.size(), 3u);
    ASSERT_EQ(coordinatesB.size(), 3u);
    // Each value is the start's distance over the 100 long side, so 80 gives 0.8 and 10 gives 0.1.
    // The end is no segment start; its coordinate 1 is checked on the root instead.
    const float expectedA[] = {0.0f, 0.5f, 0.8f};
    const float expectedB[] = {0.0f, 0.1f, 0.5f};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(coordinatesA[k], expectedA[k]) << k;
        EXPECT_FLOAT_EQ(coordinatesB[k], expectedB[k]) << k;
    }
    EXPECT_EQ(one.points[3]->FindRoot()->m_SeamCoordinate, 1.0f);
}

TEST(SeamLineMatching, GeneratedSidesThatDoNotShareTheirEndsFailThePreparation)
{
    SeamMatchPiece one({0.0f, 0.125f, 0.25f});
    SeamMatchPiece two({0.0f, 0.125f, 0.25f});
    // Only the starts are joined. The end points at x = 100 stay in separate groups, so the two
    // sides have no common range to measure in.
    one.points[0]->UnionWith(two.points[0].get());
    SeamLine a;
    SeamLine b;
    a.Set(&one.pattern, 1, 0, 0, one.pattern.GetLines()[0], one.pattern.GetLines()[0], 0.0f, 1.0f, true);
    b.Set(&two.pattern, 1, 0, 0, two.pattern.GetLines()[0], two.pattern.GetLines()[0], 0.0f, 1.0f, true);
    ASSERT_TRUE(a.UpdateSegments(false));
    ASSERT_TRUE(b.UpdateSegments(false));
    std::vector<bool> flagsA;
    std::vector<bool> flagsB;
    std::vector<float> coordinatesA;
    std::vector<float> coordinatesB;
    // Capture has to begin before the call that reports, and GetCapturedStderr ends it. On failure
    // the output lists are expected to stay empty, so a caller finds no half-filled result.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(a.MatchBoundaryPoints(b, flagsA, flagsB, coordinatesA, coordinatesB));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("share their ends"), std::string::npos);
    EXPECT_TRUE(flagsA.empty());
    EXPECT_TRUE(coordinatesB.empty());
}
