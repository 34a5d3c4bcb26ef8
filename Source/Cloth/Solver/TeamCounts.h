#pragma once

#include <cstddef>
#include <cstdint>
#include <omp.h>
#include <span>
#include <vector>

namespace Tandrel {

// A counting sort of entries into buckets, spread over the team of a
// parallel region without atomic steps or a sort afterwards. Each member
// counts the entries of its own run of elements apart from the others; the
// runs follow the element order, so a member's entries of a bucket land
// after those of the members before it and every bucket holds its entries
// in element order, as one thread would have entered them. Counting apart
// also keeps the members off each other's cache lines, which shared
// counters scattered over a hash table are not.
//
// The counts of all members live here and keep their storage from fill to
// fill; one TeamCounts serves the fills of an owner one after the other.
// Storage grows on the first member only: the C library keeps what a thread
// frees for that thread's own later requests, so storage regrown on
// whichever member came first stayed resident in the heaps of threads that
// would never allocate again.
class TeamCounts {
public:
    // Called by every member of the team, inside its parallel region, with
    // the same arguments:
    //   entriesOf(i, add) calls add(bucket) for each entry of element i, in
    //     the same order on both of its calls, with bucket below buckets;
    //   starts has buckets + 1 places and receives where each bucket
    //     begins, starts[buckets] being the total;
    //   makeRoom(total) runs on the team's first member, the thread that
//     opened the region, before any entry is placed;
    //   place(i, bucket, slot) stores the entry of element i in bucket at
    //     slot.
    template <class EntriesOf, class MakeRoom, class Place>
    void Fill(std::size_t elements, std::size_t buckets, std::span<std::uint32_t> starts, EntriesOf&& entriesOf,
              MakeRoom&& makeRoom, Place&& place);

private:
    void Reserve(std::size_t buckets, std::size_t members);

    std::vector<std::uint32_t> m_Counts;
    std::vector<std::uint32_t> m_RunTotals;
};

template <class EntriesOf, class MakeRoom, class Place>
void TeamCounts::Fill(std::size_t elements, std::size_t buckets, std::span<std::uint32_t> starts,
                      EntriesOf&& entriesOf, MakeRoom&& makeRoom, Place&& place)
{
    const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
    const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
#pragma omp masked
    Reserve(buckets, members);
#pragma omp barrier
    std::uint32_t* const counts = m_Counts.data();
    std::uint32_t* const mine = counts + self * buckets;
    const std::size_t elementFirst = elements * self / members;
    const std::size_t elementLast = elements * (self + 1) / members;
    for (std::size_t b = 0; b < buckets; ++b)
        mine[b] = 0;
    for (std::size_t i = elementFirst; i < elementLast; ++i)
        entriesOf(i, [mine](std::size_t bucket) { ++mine[bucket]; });
#pragma omp barrier
    // Each member places a run of buckets after the runs before it, and
    // turns every member's count of them into where that member's entries
    // of the bucket begin.
    const std::size_t bucketFirst = buckets * self / members;
    const std::size_t bucketLast = buckets * (self + 1) / members;
    std::uint32_t run = 0;
    for (std::size_t k = 0; k < members; ++k) {
        const std::uint32_t* const theirs = counts + k * buckets;
        for (std::size_t b = bucketFirst; b < bucketLast; ++b)
            run += theirs[b];
    }
    m_RunTotals[self] = run;
#pragma omp barrier
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < self; ++k)
        next += m_RunTotals[k];
    for (std::size_t b = bucketFirst; b < bucketLast; ++b) {
        starts[b] = next;
        for (std::size_t k = 0; k < members; ++k) {
            std::uint32_t& count = counts[k * buckets + b];
            const std::uint32_t entries = count;
            count = next;
            next += entries;
        }
    }
    if (self + 1 == members)
        starts[buckets] = next;
#pragma omp barrier
#pragma omp masked
    makeRoom(static_cast<std::size_t>(starts[buckets]));
#pragma omp barrier
    for (std::size_t i = elementFirst; i < elementLast; ++i)
        entriesOf(i, [&](std::size_t bucket) { place(i, bucket, mine[bucket]++); });
#pragma omp barrier
}

}  // namespace Tandrel
