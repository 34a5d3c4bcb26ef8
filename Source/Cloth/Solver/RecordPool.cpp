#include "Cloth/Solver/RecordPool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

namespace Tandrel {

namespace {

// Every block starts on this boundary, enough for any record a list holds;
// a list that asks for more goes to the heap.
constexpr std::size_t kBlockAlignment = 16;
constexpr std::size_t kSlabAlignment = 64;
constexpr std::size_t kSmallestSlab = std::size_t{64} << 10;

std::byte* AlignUp(std::byte* p, std::size_t alignment)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + ((alignment - address % alignment) % alignment);
}

}  // namespace

RecordPool::~RecordPool()
{
    for (std::size_t k = 0; k < m_Slabs.size(); ++k)
        ::operator delete(m_Slabs[k], std::align_val_t{kSlabAlignment});
}

std::size_t RecordPool::GetSlabBytes() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SlabBytes;
}

std::size_t RecordPool::BlockSize(int sizeClass)
{
    // 16, 24, 32, 48, 64, 96, ...
    const std::size_t base = sizeClass % 2 == 0 ? 16 : 24;
    return base << (sizeClass / 2);
}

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

std::size_t RecordPool::FillingCount(std::size_t count, std::size_t elementSize)
{
    const int sizeClass = ClassOf(count * elementSize);
    if (sizeClass >= kClassCount)
        return count;
    return BlockSize(sizeClass) / elementSize;
}

void RecordPool::Reserve(std::size_t bytes)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_SlabBytes < bytes)
        AddSlab(bytes - m_SlabBytes);
}

void* RecordPool::do_allocate(std::size_t bytes, std::size_t alignment)
{
    const int sizeClass = ClassOf(bytes);
    if (alignment > kBlockAlignment || sizeClass >= kClassCount)
        return ::operator new(bytes, std::align_val_t{std::max(alignment, kBlockAlignment)});
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (FreeBlock* block = m_Free[static_cast<std::size_t>(sizeClass)]) {
        m_Free[static_cast<std::size_t>(sizeClass)] = block->m_Next;
        return block;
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
    const std::lock_guard<std::mutex> lock(m_Mutex);
    Free(p, sizeClass);
}

void* RecordPool::Cut(std::size_t size)
{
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
    std::size_t size = std::max({least, m_SlabBytes, kSmallestSlab});
    size = (size + 4095) / 4096 * 4096;
    m_Slabs.reserve(m_Slabs.size() + 1);
    auto* slab = static_cast<std::byte*>(::operator new(size, std::align_val_t{kSlabAlignment}));
    m_Slabs.push_back(slab);
    m_SlabBytes += size;
    m_Next = slab;
    m_End = slab + size;
}

void RecordPool::Free(void* p, int sizeClass)
{
    m_Free[static_cast<std::size_t>(sizeClass)] = ::new (p) FreeBlock{m_Free[static_cast<std::size_t>(sizeClass)]};
}

}  // namespace Tandrel
