#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

#include "Cloth/Solver/ShortLock.h"

namespace Tandrel {

// The storage of a mesh's per-step record lists: one pool that every thread
// draws from and returns to. Lists keep their capacity from step to step,
// so the pool is asked only when a list outgrows everything it held before.
// While contact spreads over the cloth, though, the whole team grows lists
// at once, some hundred thousand blocks over the first steps of a fold, so
// the locks are short spinning ones (ShortLock), one per size class. A pool per thread instead
// would keep the storage a list gave back on one thread from the list that
// grows on another.
//
// Blocks come in size classes a half power of two apart, and a class hands
// back what its lists gave up. When no block is free the pool cuts one from
// its newest slab, and a new slab holds as much as the pool has taken
// already: while contact spreads over the cloth the lists keep growing for
// many steps, and a pool that doubles has room for the growth of the steps
// ahead instead of asking the heap again for each. The part of a slab not
// yet cut is never touched, so that room costs no resident memory.
class RecordPool : public std::pmr::memory_resource {
public:
    RecordPool() = default;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    ~RecordPool() override;

    // Bytes the pool has taken from the heap for its slabs.
    std::size_t GetSlabBytes() const;
    // A slab of at least this many bytes when the pool holds fewer: its
    // lists then grow without asking the heap. What is not cut from it is
    // never touched.
    void Reserve(std::size_t bytes);

    // The size class of a request and the block size of a class; requests
    // beyond the largest class go to the heap directly.
    static constexpr int kClassCount = 40;
    static int ClassOf(std::size_t bytes);
    static std::size_t BlockSize(int sizeClass);
    // How many elements of the given size fill the block that a request
    // for count of them gets: a list reserved to that many uses its whole
    // block.
    static std::size_t FillingCount(std::size_t count, std::size_t elementSize);
    // The most blocks of one class that a member of a team keeps for
    // itself out of the others' reach.
    static constexpr std::size_t kMostKeptBlocks = 16;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    struct FreeBlock {
        FreeBlock* m_Next;
    };
    // Called with m_SlabLock held.
    void* Cut(std::size_t size);
    void AddSlab(std::size_t least);
    // Takes the class's lock.
    void Free(void* p, int sizeClass);

    // Each size class has its own lock and list of free blocks, on a line
    // of its own, so members growing lists of different sizes do not wait
    // on one another; the slab has another. A thread never takes the slab's
    // lock while it holds a class's.
    struct alignas(64) SizeClass {
        ShortLock m_Lock;
        FreeBlock* m_Free = nullptr;
    };
    // Apart from the pool, which stays of plain alignment wherever it is
    // embedded.
    std::unique_ptr<std::array<SizeClass, kClassCount>> m_Classes
        = std::make_unique<std::array<SizeClass, kClassCount>>();
    // Inside a parallel team each member also keeps a few blocks of each
    // small class for itself, reached without a lock: a list that grows
    // gives back its old block and most often wants one of the same class
    // soon after. A member takes blocks from a class's list, or cuts them
    // from the slab when the list is empty, and gives them back several at
    // a time, so a team growing its lists meets on the locks a handful of
    // times instead of for every block. The blocks a member keeps are
    // bounded, and so is what the other members cannot reach.
    static constexpr int kCachedClasses = 12;
    static constexpr std::size_t kCachedBlocks = kMostKeptBlocks;
    static constexpr std::size_t kCacheBatch = kCachedBlocks / 2;
    static constexpr std::size_t kCachingMembers = 64;
    struct alignas(64) MemberCache {
        std::array<std::array<void*, kCachedBlocks>, kCachedClasses> m_Blocks{};
        std::array<std::uint8_t, kCachedClasses> m_Counts{};
    };
    // The cache of the calling member, or null outside a team.
    MemberCache* CallersCache();
    std::unique_ptr<std::array<MemberCache, kCachingMembers>> m_MemberCaches
        = std::make_unique<std::array<MemberCache, kCachingMembers>>();
    mutable ShortLock m_SlabLock;
    std::vector<std::byte*> m_Slabs;
    std::byte* m_Next = nullptr;
    std::byte* m_End = nullptr;
    std::size_t m_SlabBytes = 0;
};

}  // namespace Tandrel
