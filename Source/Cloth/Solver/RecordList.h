#pragma once

#include <memory>
#include <memory_resource>
#include <vector>

namespace Tandrel {

// The per-element lists that the searches refill every step (contacts,
// proximities, crossings, contact springs). A mesh draws their storage from
// a pool of its own, so that a list that grows after another has shrunk
// reuses that storage instead of asking the heap: after the first steps a
// step allocates nothing. Lists made elsewhere use the heap as usual.
template <class T>
using RecordList = std::pmr::vector<T>;

// Moves the list's records into storage from the pool, unless the list
// draws from it already.
template <class T>
void BindToPool(RecordList<T>& list, std::pmr::memory_resource* pool)
{
    if (list.get_allocator().resource() == pool)
        return;
    RecordList<T> bound(list.begin(), list.end(), pool);
    std::destroy_at(&list);
    std::construct_at(&list, std::move(bound));
}

}  // namespace Tandrel
