/*
 * Checks three things about the points on outlines: when two may merge into one group, how a point
 * is found by position or slotted into a segment's entries, and how the ends of a seam reach the
 * points they join. The first two tests make points by hand through a UBPList, while the last lets
 * PreparationScene build them from real shapes. A merge is judged by its root: FindRoot names the
 * point that stands for the group, and GetIndex then answers with the root's index.
 */
#include "PatternEditor/Model/UBP.h"

#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/UBPList.h"
#include "PatternEditor/Model/UBPOnSegmentList.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

TEST(UBP, MergeRulesFollowPatternsHolesAndConnections)
{
    PreparationScene scene;
    Pattern& a = scene.AddPattern({vec2(0, 0), vec2(10, 0), vec2(10, 10)});
    Pattern& b = scene.AddPattern({vec2(20, 0), vec2(30, 0), vec2(30, 10)});
    Shape2D& inner = scene.AddInternal(a, {vec2(2, 2), vec2(5, 2), vec2(5, 5)}, true, false);
    UBPList points;
    UBP* onA = points.Create(vec2(1, 1), &a);
    UBP* onA2 = points.Create(vec2(2, 1), &a);
    UBP* onB = points.Create(vec2(1, 1), &b);
    UBP* onInner = points.Create(vec2(1, 1), &inner);
    // Own indices count creations from 0 and survive merging, whereas GetIndex further down gives
    // 0 once onA is the root.
    EXPECT_EQ(onInner->GetOwnIndex(), 3);

    EXPECT_TRUE(onA->Merge(onA));
    EXPECT_FALSE(onA->Merge(onB));  // two patterns
    EXPECT_EQ(onB->FindRoot(), onB);

    // Both directions are linked by hand, and this connection alone makes the merge of two points
    // on the same pattern fail.
    onA->m_pNext = onA2;
    onA2->m_pPrevious = onA;
    EXPECT_TRUE(onA->IsConnectedTo(onA2));
    EXPECT_FALSE(onA2->Merge(onA));  // neighbours along one outline

    // The pattern point represents the group and flags it.
    EXPECT_FALSE(onInner->GetOnPatternOrHole());
    EXPECT_TRUE(onInner->Merge(onA));
    EXPECT_EQ(onInner->FindRoot(), onA);
    EXPECT_TRUE(onInner->GetOnPatternOrHole());
    EXPECT_TRUE(onA->m_Joint);
    EXPECT_TRUE(onInner->m_Merged && onA->m_Merged);
    EXPECT_EQ(onInner->GetIndex(), 0);
    EXPECT_EQ(onA->m_Members.count(onInner), 1u);
    // The merged group is now connected to onA2 through its member onA.
    EXPECT_TRUE(onInner->IsConnectedTo(onA2));
}

TEST(UBP, NearestSearchesAndInsertion)
{
    UBPList points;
    UBP* p0 = points.Create(vec2(0, 0), nullptr);
    UBP* p1 = points.Create(vec2(10, 0), nullptr);
    UBP* p2 = points.Create(vec2(20, 0), nullptr);
    UBPOnSegmentList entries;
    entries.Append(p0, false);
    entries.Append(p1, false);
    entries.Append(p2, false);

    UBP* found = nullptr;
    // A candidate exactly at the tolerance counts.
    EXPECT_EQ(points.FindNearest(entries, found, vec2(10, 2), 2.0f), p1);
    EXPECT_EQ(found, p1);
    EXPECT_EQ(points.FindNearest(entries, found, vec2(10, 3), 2.0f), nullptr);
    // A miss also clears the out pointer, which still held p1 from the search before.
    EXPECT_EQ(found, nullptr);
    UBPOnSegmentList none;
    EXPECT_EQ(points.FindNearest(none, found, vec2(19, 0), 2.0f), p2);  // roots of the list

    UBP* q = points.Create(vec2(15, 1), nullptr);
    // q is 1 away from the stretch p1-p2 but about 5.1 from p0-p1, so the answer is 1, the entry
    // where the nearer stretch starts. An empty range such as 2 to 2 gives back its start.
    EXPECT_EQ(entries.FindNearestSubSegment(q, 0, 2), 1);
    EXPECT_EQ(entries.FindNearestSubSegment(q, 2, 2), 2);
    // The new entry goes behind the start of the nearest stretch: 1 + 1 = 2, which moves p2 to
    // place 3.
    EXPECT_EQ(entries.InsertNearest(q, 0, 2), 2);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2]->GetUBPPointer(), q);
    EXPECT_TRUE(entries[2]->GetFlag());
    EXPECT_TRUE(q->m_Joint);
    entries.Renumber();
    EXPECT_EQ(entries[3]->GetIndex(), 3);
}

TEST(UBP, SeamEndsFindTheirSegmentPointsAndMerge)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)});
    Shape2D& inner = scene.AddInternal(pattern, {vec2(3, 3), vec2(6, 3)}, false, false);
    // Must be set before the points are built: it puts one at (5, 0), inside the line. Without it
    // a seam end at 0.5 would find nothing, as the one at 0.3 below does.
    pattern.GetLines()[0]->m_SeamPointParameters = {0.5f};
    ASSERT_TRUE(scene.BuildBoundaryPoints(pattern));

    VirtualSeamPointPair pair;
    pair.m_A.Set(&pattern, pattern.GetLines()[0], 0.5f);
    pair.m_B.Set(&inner, inner.GetLines()[0], 0.0f);
    UBP* a = pair.m_A.FindUBP();
    UBP* b = pair.m_B.FindUBP();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(a->m_Position.x, 5.0f, 1e-4f);
    pair.Connect();
    EXPECT_EQ(b->FindRoot(), a);

    // A seam end between segment ends (within 1e-7 counts) finds nothing.
    VirtualSeamPoint off;
    off.Set(&pattern, pattern.GetLines()[0], 0.3f);
    EXPECT_EQ(off.FindUBP(), nullptr);
    VirtualSeamPoint none;
    EXPECT_EQ(none.FindUBP(), nullptr);
}
