#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Tandrel {

// The standard allocator, except that a vector's resize leaves the new
// elements unwritten: for arrays the team sizes on one thread and then
// fills member by member, where writing every element first kept the rest
// of the team waiting. Every element below the new size must be written
// before it is read; copies and values passed to resize are written as
// usual. Only for types that need no constructor or destructor to run.
template <class T>
class NoFillAllocator : public std::allocator<T> {
public:
    using value_type = T;

    NoFillAllocator() noexcept = default;
    template <class U>
    NoFillAllocator(const NoFillAllocator<U>&) noexcept
    {
    }

    template <class U>
    void construct(U*) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

template <class T, class U>
bool operator==(const NoFillAllocator<T>&, const NoFillAllocator<U>&) noexcept
{
    return true;
}

}  // namespace Tandrel
