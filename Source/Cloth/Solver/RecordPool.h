#pragma once

#include <cstddef>
#include <memory_resource>
#include <mutex>

namespace Tandrel {

// The storage of a mesh's per-step record lists: one pool that every thread
// draws from and returns to. Lists keep their capacity from step to step,
// so the pool is asked only when a list outgrows everything it held before;
// the lock is then uncontended. A pool per thread instead would keep the
// storage a list gave back on one thread from the list that grows on
// another, and grow while contact spreads over the cloth.
class RecordPool : public std::pmr::memory_resource {
public:
    RecordPool() = default;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Pool.allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Pool.deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex m_Mutex;
    std::pmr::unsynchronized_pool_resource m_Pool;
};

}  // namespace Tandrel
