/*
 * Checks SegmentEdge, a stretch between two entries of a segment's boundary-point list. The points
 * live in a Points object, the segments' entries refer to them, and an edge is built from two
 * entries plus the segment. UnionWith joins points into a group, after which end positions and
 * membership queries follow the group and not the single point. Points is declared first in the
 * tests so that it outlives the segments that refer to it.
 */
#include "PatternEditor/Model/SegmentEdge.h"

#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/UBP.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Boundary points owned by the test and segments whose entries refer to them.
struct Points {
    // Each point has its own heap allocation, so the returned pointer stays valid when the vector
    // grows.
    UBP* Add(const vec2& p)
    {
        owned.push_back(std::make_unique<UBP>(p, nullptr));
        return owned.back().get();
    }
    std::vector<std::unique_ptr<UBP>> owned;
};

// The edge between entries a and b of the segment.
SegmentEdge EdgeOf(Segment& segment, size_t a, size_t b, int32_t index)
{
    // Both entries must be in the list before this call, because the edge takes the entries
    // themselves and not their positions.
    return SegmentEdge(segment.m_BoundaryPoints[a], segment.m_BoundaryPoints[b], &segment, index, -1, -1, false);
}

}  // namespace

TEST(SegmentEdge, AdjacentWhenExactlyOnePointIsShared)
{
    Points points;
    UBP* a = points.Add(vec2(0, 0));
    UBP* b = points.Add(vec2(1, 0));
    UBP* c = points.Add(vec2(2, 0));
    UBP* d = points.Add(vec2(3, 0));
    Segment s;
    for (UBP* p : {a, b, c})
        s.m_BoundaryPoints.Append(p, false);
    // Lists a and b again through entries of its own, so edges from the two segments can match
    // only by point and not by entry.
    Segment reversed;
    for (UBP* p : {b, a, d})
        reversed.m_BoundaryPoints.Append(p, false);

    const SegmentEdge ab = EdgeOf(s, 0, 1, 0);
    const SegmentEdge bc = EdgeOf(s, 1, 2, 1);
    const SegmentEdge ba = EdgeOf(reversed, 0, 1, 2);
    const SegmentEdge ad = EdgeOf(reversed, 1, 2, 3);
    // An edge shares both of its points with itself, which is one too many.
    EXPECT_FALSE(ab.IsAdjacentTo(ab));
    EXPECT_FALSE(ab.IsAdjacentTo(ba));  // same points, opposite order
    EXPECT_TRUE(ab.IsAdjacentTo(bc));
    EXPECT_TRUE(ab.IsAdjacentTo(ad));
    EXPECT_FALSE(bc.IsAdjacentTo(ad));  // nothing shared

    // The joint is the one common point: b at (1, 0) for ab and bc, a at (0, 0) for ab and ad.
    vec2 joint;
    ab.GetJointPoint(joint, bc);
    EXPECT_EQ(joint, vec2(1, 0));
    ab.GetJointPoint(joint, ad);
    EXPECT_EQ(joint, vec2(0, 0));
}

TEST(SegmentEdge, EndsAndBoundsFollowTheMergedPoints)
{
    Points points;
    UBP* a = points.Add(vec2(0, 0));
    UBP* b = points.Add(vec2(2, 1));
    UBP* elsewhere = points.Add(vec2(4, 4));
    Segment s;
    s.m_BoundaryPoints.Append(a, false);
    s.m_BoundaryPoints.Append(b, false);
    std::vector<SegmentEdge> edges = {EdgeOf(s, 0, 1, 0)};
    EXPECT_EQ(edges[0].m_Start, vec2(0, 0));
    EXPECT_EQ(edges[0].m_End, vec2(2, 1));
    EXPECT_EQ(edges[0].m_pEndPoint, b);

    // b joins the group of a point elsewhere: the edge now ends there.
    b->UnionWith(elsewhere);
    vec2 end;
    edges[0].GetEnd(end);
    EXPECT_EQ(end, vec2(4, 4));
    float out = 0.0f;
    // The box from (0, 0) to (4, 4) grows by 5.00001 on each side. Width plus height is then 4 + 4
    // + 4 * 5.00001 = 28.00004, and with a single edge that is also the average.
    EXPECT_NEAR(ComputeAverageSegmentEdgeExtent(edges, out, 5.0f), 8.0f + 4 * (5.0f + 1e-5f), 1e-4f);
    EXPECT_FLOAT_EQ(edges[0].m_Bounds[2], 4.0f + 5.0f + 1e-5f);
    std::vector<SegmentEdge> none;
    // An empty list gives zero and not a division by its size.
    EXPECT_EQ(ComputeAverageSegmentEdgeExtent(none, out, 5.0f), 0.0f);
}

TEST(SegmentEdge, GroupQueriesLookOnlyInsideTheEdgeRange)
{
    Points points;
    UBP* p0 = points.Add(vec2(0, 0));
    UBP* p1 = points.Add(vec2(1, 0));
    UBP* p2 = points.Add(vec2(2, 0));
    UBP* p3 = points.Add(vec2(3, 0));
    UBP* twinOfP1 = points.Add(vec2(1, 0));
    Segment s;
    for (UBP* p : {p0, p1, p2, p3})
        s.m_BoundaryPoints.Append(p, false);
    Segment other;
    other.m_BoundaryPoints.Append(twinOfP1, false);
    other.m_BoundaryPoints.Append(points.Add(vec2(1, 5)), false);
    twinOfP1->UnionWith(p1);

    const SegmentEdge first = EdgeOf(s, 0, 1, 0);
    const SegmentEdge last = EdgeOf(s, 2, 3, 1);
    const SegmentEdge otherEdge = EdgeOf(other, 0, 1, 2);
    EXPECT_TRUE(first.ContainsUBP(twinOfP1));  // by group
    // This edge spans entries 2 and 3, while p1 sits at entry 1.
    EXPECT_FALSE(last.ContainsUBP(p1));
    EXPECT_TRUE(first.SharesUBPWith(otherEdge));
    EXPECT_FALSE(last.SharesUBPWith(otherEdge));

    // The whole segment is searched, and the tolerance is inclusive.
    EXPECT_EQ(first.FindNearbyUBP(vec2(3, 0.5f), 0.5f), p3);
    // The distance to p3 is exactly 0.5, so the smaller tolerance misses it.
    EXPECT_EQ(first.FindNearbyUBP(vec2(3, 0.5f), 0.49f), nullptr);
    // From x = 1.1, p1 is 0.1 away and p2 0.9, so p1 wins; p0 is 1.1 away.
    EXPECT_EQ(first.FindNearbyUBP(vec2(1.1f, 0), 1.0f), p1);  // the nearest of three in reach
}

TEST(SegmentEdge, InsertingAPointAddsItOnceInsideTheRange)
{
    Points points;
    UBP* p0 = points.Add(vec2(0, 0));
    UBP* p1 = points.Add(vec2(4, 0));
    UBP* p2 = points.Add(vec2(8, 0));
    UBP* cut = points.Add(vec2(6, 0.1f));
    Segment s;
    for (UBP* p : {p0, p1, p2})
        s.m_BoundaryPoints.Append(p, false);
    SegmentEdge second = EdgeOf(s, 1, 2, 1);
    second.InsertUBP(cut);
    ASSERT_EQ(s.m_BoundaryPoints.size(), 4u);
    // The cut at x = 6 lies between p1 at 4 and p2 at 8, so its entry goes to index 2, ahead of
    // the edge's end entry.
    EXPECT_EQ(s.m_BoundaryPoints[2]->GetUBPPointer(), cut);
    EXPECT_TRUE(s.m_BoundaryPoints[2]->GetFlag());
    EXPECT_TRUE(cut->m_Joint);
    // Its group is in the range now: a second insertion changes nothing.
    second.InsertUBP(cut);
    EXPECT_EQ(s.m_BoundaryPoints.size(), 4u);
    EXPECT_TRUE(second.ContainsUBP(cut));
    // The edge holds its end by entry pointer, so it still ends at p2 although that entry moved
    // from index 2 to 3.
    EXPECT_EQ(second.m_pEndEntry, s.m_BoundaryPoints[3]);
}
