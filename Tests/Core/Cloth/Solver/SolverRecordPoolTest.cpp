#include "Cloth/Solver/RecordList.h"
#include "Cloth/Solver/RecordPool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <omp.h>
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

// Each member of a team grows, gives back and grows again lists of its own
// while the others do the same, through the sizes members keep for
// themselves and beyond. Two lists in one block would overwrite each
// other's records.
TEST(SolverRecordPool, MembersGrowingListsAtOnceNeverShareABlock)
{
    constexpr int kMembers = 4;
    constexpr std::size_t kLists = 1200;
    constexpr std::uint32_t kRounds = 6;
    RecordPool pool;
    std::vector<RecordList<std::uint32_t>> lists;
    lists.reserve(kLists);
    for (std::size_t k = 0; k < kLists; ++k)
        lists.emplace_back(&pool);
    const auto mark = [](std::size_t list, std::uint32_t round, std::uint32_t j) {
        return static_cast<std::uint32_t>(list) * 100000u + round * 1000u + j;
    };
    const auto length = [](std::size_t list, std::uint32_t round) {
        return static_cast<std::uint32_t>(1 + (list * 7 + round * 13) % 300);
    };
    std::atomic<int> wrong{0};
    int members = 0;
#pragma omp parallel num_threads(kMembers)
    {
        const std::size_t member = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t team = static_cast<std::size_t>(omp_get_num_threads());
#pragma omp masked
        members = static_cast<int>(team);
        for (std::uint32_t round = 0; round < kRounds; ++round) {
            for (std::size_t k = member; k < kLists; k += team) {
                RecordList<std::uint32_t>& list = lists[k];
                list.clear();
                if ((k + round) % 3 == 0)
                    list.shrink_to_fit();
                for (std::uint32_t j = 0; j < length(k, round); ++j)
                    list.push_back(mark(k, round, j));
            }
#pragma omp barrier
            // Read by the next member, once every member has written.
            for (std::size_t k = (member + 1) % team; k < kLists; k += team) {
                const RecordList<std::uint32_t>& list = lists[k];
                bool intact = list.size() == length(k, round);
                for (std::uint32_t j = 0; intact && j < list.size(); ++j)
                    intact = list[j] == mark(k, round, j);
                if (!intact)
                    wrong.fetch_add(1);
            }
#pragma omp barrier
        }
    }
    if (members < 2)
        GTEST_SKIP() << "no team of two or more threads";
    EXPECT_EQ(wrong.load(), 0);
}

// What one member gives back beyond the few it keeps for itself reaches
// the others.
TEST(SolverRecordPool, BlocksAMemberGivesBackServeTheOthers)
{
    constexpr std::size_t kBlocks = 300;
    constexpr std::size_t kBytes = 40;
    RecordPool pool;
    std::vector<void*> given(kBlocks, nullptr);
    std::vector<void*> taken(kBlocks, nullptr);
    int members = 0;
#pragma omp parallel num_threads(2)
    {
#pragma omp masked
        {
            members = omp_get_num_threads();
            for (void*& p : given)
                p = pool.allocate(kBytes, alignof(std::uint32_t));
            for (void* p : given)
                pool.deallocate(p, kBytes, alignof(std::uint32_t));
        }
#pragma omp barrier
        if (omp_get_thread_num() == 1) {
            for (void*& p : taken)
                p = pool.allocate(kBytes, alignof(std::uint32_t));
        }
    }
    if (members < 2)
        GTEST_SKIP() << "no team of two threads";
    const std::set<void*> back(given.begin(), given.end());
    std::size_t reused = 0;
    for (void* p : taken)
        reused += back.count(p);
    EXPECT_GE(reused, kBlocks - RecordPool::kMostKeptBlocks);
}
