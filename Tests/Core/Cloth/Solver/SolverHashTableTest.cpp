/*
 * Covers the table that maps an unordered pair of vertex numbers to a value and numbers the edges
 * of a triangle list. Records go in through Insert after a Resize, or through BuildFromTriangles,
 * which sizes the table itself. Find then copies the matching record out.
 */
#include "Cloth/Solver/HashTable.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace Tandrel;

TEST(SolverHashTable, FindsPairsInEitherOrder)
{
    HashTable table;
    table.Resize(7);
    EXPECT_TRUE(table.Insert(3, 5, 42));
    ElementInfo info;
    ASSERT_TRUE(table.Find(5, 3, info));
    // The record keeps the order it was inserted with, not the order of the query.
    EXPECT_EQ(info.m_VertexA, 3u);
    EXPECT_EQ(info.m_VertexB, 5u);
    EXPECT_EQ(info.m_Value, 42);
}

TEST(SolverHashTable, FirstInsertedRecordWinsAndAbsentPairsLeaveTheOutput)
{
    HashTable table;
    table.Resize(3);
    table.Insert(4, 9, 7);
    table.Insert(9, 4, 9);
    // Insert does not look for duplicates: both records are stored and counted, and Find returns
    // the older one.
    EXPECT_EQ(table.GetCount(), 2u);
    ElementInfo info;
    ASSERT_TRUE(table.Find(4, 9, info));
    EXPECT_EQ(info.m_Value, 7);

    ElementInfo untouched{11, 12, 13};
    EXPECT_FALSE(table.Find(1, 2, untouched));
    EXPECT_EQ(untouched.m_VertexA, 11u);
    EXPECT_EQ(untouched.m_VertexB, 12u);
    EXPECT_EQ(untouched.m_Value, 13);
}

TEST(SolverHashTable, BucketsFollowTheCellKey)
{
    EXPECT_EQ(HashTable::BucketOf(0, 1, 3), 1u);
    EXPECT_EQ(HashTable::BucketOf(1, 2, 3), 2u);
    EXPECT_EQ(HashTable::BucketOf(2, 0, 3), 2u);

    HashTable table;
    table.Resize(3);
    // The reversed pair (1, 0) must land in bucket 1, as (0, 1) does above, or Find could miss it.
    table.Insert(1, 0, 5);
    ASSERT_EQ(table.GetBucket(1).size(), 1u);
    EXPECT_TRUE(table.GetBucket(0).empty());
}

TEST(SolverHashTable, NumbersEdgesByFirstAppearance)
{
    HashTable table;
    const std::vector<std::uint32_t> corners = {0, 1, 2, 2, 1, 3};
    table.BuildFromTriangles(corners);
    EXPECT_EQ(table.GetBucketCount(), 6u);
    // Six corner pairs give five edges, because (2, 1) repeats (1, 2) and gets no new number.
    EXPECT_EQ(table.GetCount(), 5u);
    const std::uint32_t pairs[5][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}};
    for (std::int32_t number = 0; number < 5; ++number) {
        ElementInfo info;
        ASSERT_TRUE(table.Find(pairs[number][0], pairs[number][1], info));
        EXPECT_EQ(info.m_Value, number);
    }
}

TEST(SolverHashTable, DegenerateTriangleContributesASelfPair)
{
    HashTable table;
    const std::vector<std::uint32_t> corners = {4, 4, 6};
    table.BuildFromTriangles(corners);
    // The pairs are (4, 4), (4, 6) and (6, 4); the last repeats the second.
    EXPECT_EQ(table.GetCount(), 2u);
    ElementInfo info;
    ASSERT_TRUE(table.Find(4, 4, info));
    EXPECT_EQ(info.m_Value, 0);
}

TEST(SolverHashTable, TableWithoutBucketsHoldsNothing)
{
    HashTable table;
    EXPECT_FALSE(table.Insert(1, 2, 3));
    ElementInfo info;
    EXPECT_FALSE(table.Find(1, 2, info));
    EXPECT_EQ(table.GetCount(), 0u);

    table.Resize(5);
    table.Insert(1, 2, 3);
    table.Resize(0);
    EXPECT_EQ(table.GetCount(), 0u);
}
