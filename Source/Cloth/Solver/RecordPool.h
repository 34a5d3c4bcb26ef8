#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <mutex>
#include <vector>

namespace Tandrel {

// The storage of a mesh's per-step record lists: one pool that every thread
// draws from and returns to. Lists keep their capacity from step to step,
// so the pool is asked only when a list outgrows everything it held before;
// the lock is then uncontended. A pool per thread instead would keep the
// storage a list gave back on one thread from the list that grows on
// another.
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

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    struct FreeBlock {
        FreeBlock* m_Next;
    };
    void* Cut(std::size_t size);
    void AddSlab(std::size_t least);
    void Free(void* p, int sizeClass);

    mutable std::mutex m_Mutex;
    std::array<FreeBlock*, kClassCount> m_Free{};
    std::vector<std::byte*> m_Slabs;
    std::byte* m_Next = nullptr;
    std::byte* m_End = nullptr;
    std::size_t m_SlabBytes = 0;
};

}  // namespace Tandrel
