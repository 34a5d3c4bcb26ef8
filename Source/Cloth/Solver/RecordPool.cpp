/*
 * Hands out blocks in a fixed ladder of sizes, cut from slabs that are kept until the pool is
 * destroyed. A request is rounded up to a size class and served from the calling member's cache if
 * it has one, then from the class's shared free list, then from fresh slab space; returned blocks
 * go back to the cache or the free list. Requests too large or too strictly aligned use the heap
 * instead. The slab lock may be held while a class lock is taken, never the reverse.
 */
#include "Cloth/Solver/RecordPool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>
#include <omp.h>

namespace Tandrel {

namespace {

// Every block starts on this boundary, enough for any record a list holds;
// a list that asks for more goes to the heap.
constexpr std::size_t kBlockAlignment = 16;
constexpr std::size_t kSlabAlignment = 64;
constexpr std::size_t kSmallestSlab = std::size_t{64} << 10;

std::byte* AlignUp(std::byte* p, std::size_t alignment)
{
    // The outer modulo turns a full step into none: with alignment 16, address 40 moves to 48, but
    // 48 stays.
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + ((alignment - address % alignment) % alignment);
}

}  // namespace

// Free lists and caches point into the slabs, so no list may still use a block of the pool here.
RecordPool::~RecordPool()
{
    for (std::size_t k = 0; k < m_Slabs.size(); ++k)
        ::operator delete(m_Slabs[k], std::align_val_t{kSlabAlignment});
}

std::size_t RecordPool::GetSlabBytes() const
{
    const std::lock_guard<ShortLock> lock(m_SlabLock);
    return m_SlabBytes;
}

std::size_t RecordPool::BlockSize(int sizeClass)
{
    // 16, 24, 32, 48, 64, 96, ...
    const std::size_t base = sizeClass % 2 == 0 ? 16 : 24;
    return base << (sizeClass / 2);
}

// For 100 bytes the search starts at class 4 (64), passes 96 and stops at class 6 (128). A result
// of kClassCount means that no class is large enough, and callers then leave the pool out.
int RecordPool::ClassOf(std::size_t bytes)
{
    if (bytes <= BlockSize(0))
        return 0;
    // Two classes per power of two: start just below the request's.
    int sizeClass = std::max(0, 2 * (static_cast<int>(std::bit_width(bytes - 1)) - 4) - 2);
    while (sizeClass < kClassCount && BlockSize(sizeClass) < bytes)
        ++sizeClass;
    return sizeClass;
}

// Raises a count to what its block holds anyway: 3 elements of 12 bytes need 36, get a block of
// 48, and so 4 fit.
std::size_t RecordPool::FillingCount(std::size_t count, std::size_t elementSize)
{
    const int sizeClass = ClassOf(count * elementSize);
    if (sizeClass >= kClassCount)
        return count;
    return BlockSize(sizeClass) / elementSize;
}

// Counts all slab bytes, in use or not: with 64 KiB held, a call for 100 KiB adds a slab of 64.
void RecordPool::Reserve(std::size_t bytes)
{
    const std::lock_guard<ShortLock> lock(m_SlabLock);
    if (m_SlabBytes < bytes)
        AddSlab(bytes - m_SlabBytes);
}

RecordPool::MemberCache* RecordPool::CallersCache()
{
    // Outside a parallel region every thread has number 0, so unrelated threads would share one
    // cache, which no lock guards.
    if (!omp_in_parallel())
        return nullptr;
    const int member = omp_get_thread_num();
    if (member < 0 || static_cast<std::size_t>(member) >= kCachingMembers)
        return nullptr;
    return &(*m_MemberCaches)[static_cast<std::size_t>(member)];
}

void* RecordPool::do_allocate(std::size_t bytes, std::size_t alignment)
{
    const int sizeClass = ClassOf(bytes);
    // do_deallocate repeats this test with the same size and alignment; a block carries no mark of
    // its origin, so the two must agree.
    if (alignment > kBlockAlignment || sizeClass >= kClassCount)
        return ::operator new(bytes, std::align_val_t{std::max(alignment, kBlockAlignment)});
    const std::size_t index = static_cast<std::size_t>(sizeClass);
    SizeClass& blocks = (*m_Classes)[index];
    MemberCache* cache = sizeClass < kCachedClasses ? CallersCache() : nullptr;
    if (cache != nullptr) {
        std::uint8_t& count = cache->m_Counts[index];
        if (count == 0) {
            const std::lock_guard<ShortLock> lock(blocks.m_Lock);
            for (; count < kCacheBatch && blocks.m_Free != nullptr; ++count) {
                cache->m_Blocks[index][count] = blocks.m_Free;
                blocks.m_Free = blocks.m_Free->m_Next;
            }
        }
        if (count > 0)
            return cache->m_Blocks[index][--count];
    } else {
        const std::lock_guard<ShortLock> lock(blocks.m_Lock);
        if (FreeBlock* block = blocks.m_Free) {
            blocks.m_Free = block->m_Next;
            return block;
        }
    }
    const std::lock_guard<ShortLock> lock(m_SlabLock);
    // No list gave a block of this class back: the lists are growing, and
    // the other members' with them. A member cuts a batch for itself under
    // the same hold of the slab's lock, on which the whole team met for
    // every block.
    if (cache != nullptr) {
        // The count is 0 here. One block less than a batch is stored, as the last one goes to the
        // caller.
        std::uint8_t& count = cache->m_Counts[index];
        for (; count + 1 < kCacheBatch; ++count)
            cache->m_Blocks[index][count] = Cut(BlockSize(sizeClass));
    }
    return Cut(BlockSize(sizeClass));
}

void RecordPool::do_deallocate(void* p, std::size_t bytes, std::size_t alignment)
{
    const int sizeClass = ClassOf(bytes);
    if (alignment > kBlockAlignment || sizeClass >= kClassCount) {
        ::operator delete(p, std::align_val_t{std::max(alignment, kBlockAlignment)});
        return;
    }
    const std::size_t index = static_cast<std::size_t>(sizeClass);
    MemberCache* cache = sizeClass < kCachedClasses ? CallersCache() : nullptr;
    if (cache == nullptr) {
        Free(p, sizeClass);
        return;
    }
    std::uint8_t& count = cache->m_Counts[index];
    if (count == kCachedBlocks) {
        // The older half goes back, linked before the lock is taken.
        std::array<void*, kCachedBlocks>& kept = cache->m_Blocks[index];
        FreeBlock* const last = ::new (kept[kCacheBatch - 1]) FreeBlock{nullptr};
        FreeBlock* first = last;
        for (std::size_t k = kCacheBatch - 1; k-- > 0;)
            first = ::new (kept[k]) FreeBlock{first};
        std::copy(kept.begin() + kCacheBatch, kept.end(), kept.begin());
        count = static_cast<std::uint8_t>(kCachedBlocks - kCacheBatch);
        SizeClass& blocks = (*m_Classes)[index];
        const std::lock_guard<ShortLock> lock(blocks.m_Lock);
        // Other members may change the head until the lock is held, so the tail is joined only
        // now.
        last->m_Next = blocks.m_Free;
        blocks.m_Free = first;
    }
    cache->m_Blocks[index][count++] = p;
}

// The caller must hold m_SlabLock, which guards m_Next and m_End.
void* RecordPool::Cut(std::size_t size)
{
    // Slab sizes are multiples of 4096, so m_End lies on a block boundary and rounding up never
    // passes it; the unsigned difference below cannot wrap.
    std::byte* start = m_Next == nullptr ? nullptr : AlignUp(m_Next, kBlockAlignment);
    if (start == nullptr || static_cast<std::size_t>(m_End - start) < size) {
        AddSlab(size);
        start = m_Next;
    }
    m_Next = start + size;
    return start;
}

void RecordPool::AddSlab(std::size_t least)
{
    // What is left of the old slab goes to the free lists in the largest
    // blocks it holds.
    if (m_Next != nullptr) {
        for (int sizeClass = kClassCount - 1; sizeClass >= 0; --sizeClass) {
            const std::size_t size = BlockSize(sizeClass);
            for (std::byte* start = AlignUp(m_Next, kBlockAlignment);
                 start < m_End && static_cast<std::size_t>(m_End - start) >= size;
                 start = AlignUp(m_Next, kBlockAlignment)) {
                Free(start, sizeClass);
                m_Next = start + size;
            }
        }
    }
    // Each slab is at least as large as all earlier ones together (64 KiB, 64, 128, ...), which
    // keeps their number small.
    std::size_t size = std::max({least, m_SlabBytes, kSmallestSlab});
    size = (size + 4095) / 4096 * 4096;
    // Making room first means push_back cannot throw and lose the new slab.
    m_Slabs.reserve(m_Slabs.size() + 1);
    auto* slab = static_cast<std::byte*>(::operator new(size, std::align_val_t{kSlabAlignment}));
    m_Slabs.push_back(slab);
    m_SlabBytes += size;
    m_Next = slab;
    m_End = slab + size;
}

void RecordPool::Free(void* p, int sizeClass)
{
    SizeClass& blocks = (*m_Classes)[static_cast<std::size_t>(sizeClass)];
    const std::lock_guard<ShortLock> lock(blocks.m_Lock);
    blocks.m_Free = ::new (p) FreeBlock{blocks.m_Free};
}

}  // namespace Tandrel
