#include "Cloth/Solver/RecordList.h"
#include "Cloth/Solver/RecordPool.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace {

bool AlignedTo(const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

}  // namespace

TEST(SolverRecordPool, SizeClassesAreHalfPowersOfTwo)
{
    struct Case {
        std::size_t bytes;
        std::size_t block;
    };
    const Case cases[] = {{0, 16},   {1, 16},   {16, 16},  {17, 24},   {24, 24},    {25, 32},
                          {33, 48},  {49, 64},  {65, 96},  {100, 128}, {129, 192},  {144, 192},
                          {193, 256}, {4000, 4096}, {4097, 6144}, {100000, 131072}};
    for (const Case& c : cases) {
        const int sizeClass = RecordPool::ClassOf(c.bytes);
        ASSERT_LT(sizeClass, RecordPool::kClassCount) << c.bytes;
        EXPECT_EQ(RecordPool::BlockSize(sizeClass), c.block) << c.bytes;
    }
    // Classes grow strictly, so each request has exactly one smallest fit.
    for (int k = 1; k < RecordPool::kClassCount; ++k)
        EXPECT_LT(RecordPool::BlockSize(k - 1), RecordPool::BlockSize(k));
}

TEST(SolverRecordPool, AListReservedToTheFillingCountUsesItsWholeBlock)
{
    struct Case {
        std::size_t count;
        std::size_t elementSize;
        std::size_t filling;
    };
    // 36 bytes take a 48-byte block, 72 a 96-byte one, 160 a 192-byte one,
    // 280 a 384-byte one.
    const Case cases[] = {{1, 36, 1}, {2, 36, 2}, {3, 36, 3}, {1, 32, 1}, {3, 32, 3}, {5, 32, 6}, {7, 40, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordPool::FillingCount(c.count, c.elementSize), c.filling) << c.count << " x " << c.elementSize;
    // Beyond the largest class the heap serves the request as it stands.
    const std::size_t huge = RecordPool::BlockSize(RecordPool::kClassCount - 1) / 4 + 1;
    EXPECT_EQ(RecordPool::FillingCount(huge, 4), huge);
}

TEST(SolverRecordPool, AGivenBackBlockServesTheNextRequestOfItsClass)
{
    RecordPool pool;
    void* first = pool.allocate(40, alignof(float));
    void* other = pool.allocate(100, alignof(float));
    pool.deallocate(first, 40, alignof(float));
    // 36 bytes share the 48-byte class of 40; 100 bytes do not.
    EXPECT_EQ(pool.allocate(36, alignof(float)), first);
    EXPECT_NE(pool.allocate(40, alignof(float)), first);
    pool.deallocate(other, 100, alignof(float));
    EXPECT_NE(pool.allocate(40, alignof(float)), other);
    EXPECT_EQ(pool.allocate(128, alignof(float)), other);
}

TEST(SolverRecordPool, BlocksDoNotOverlapAndKeepTheirAlignment)
{
    RecordPool pool;
    std::set<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    std::vector<std::pair<void*, std::size_t>> held;
    for (std::size_t k = 0; k < 3000; ++k) {
        const std::size_t bytes = 8 + (k * 37) % 700;
        void* p = pool.allocate(bytes, 16);
        ASSERT_TRUE(AlignedTo(p, 16)) << k;
        const auto begin = reinterpret_cast<std::uintptr_t>(p);
        const auto next = spans.lower_bound({begin, 0});
        if (next != spans.end())
            EXPECT_LE(begin + bytes, next->first) << k;
        if (next != spans.begin())
            EXPECT_LE(std::prev(next)->second, begin) << k;
        spans.insert({begin, begin + bytes});
        held.emplace_back(p, bytes);
    }
    for (const auto& [p, bytes] : held)
        pool.deallocate(p, bytes, 16);
    // Over-aligned and very large requests bypass the classes.
    void* wide = pool.allocate(256, 64);
    EXPECT_TRUE(AlignedTo(wide, 64));
    pool.deallocate(wide, 256, 64);
    const std::size_t huge = RecordPool::BlockSize(RecordPool::kClassCount - 1) + 1;
    const std::size_t before = pool.GetSlabBytes();
    void* big = pool.allocate(huge, 16);
    EXPECT_EQ(pool.GetSlabBytes(), before);
    pool.deallocate(big, huge, 16);
}

// Lists that keep growing for many steps, as while contact spreads, must
// not send the pool to the heap for every few lists: each slab holds as
// much as the pool has taken already.
TEST(SolverRecordPool, SlabsGrowWithThePool)
{
    RecordPool pool;
    std::vector<RecordList<std::uint32_t>> lists;
    lists.reserve(20000);
    std::size_t slabBytes = 0;
    int slabs = 0;
    for (std::size_t k = 0; k < 20000; ++k) {
        lists.emplace_back(&pool);
        lists.back().assign(40 + k % 200, static_cast<std::uint32_t>(k));
        if (pool.GetSlabBytes() != slabBytes) {
            slabBytes = pool.GetSlabBytes();
            ++slabs;
        }
    }
    EXPECT_GT(slabBytes, std::size_t{20000} * 40 * 4);
    // Slabs of a fixed 64 KiB would take about 170.
    EXPECT_LT(slabs, 60) << slabBytes;
    // A list that grows hands its old block back; a later list takes it.
    for (std::size_t k = 0; k < lists.size(); k += 2) {
        lists[k].clear();
        lists[k].shrink_to_fit();
    }
    for (std::size_t k = 0; k < lists.size(); k += 2)
        lists[k].assign(40 + k % 200, 7u);
    EXPECT_EQ(pool.GetSlabBytes(), slabBytes);
}
