#pragma once

#include <algorithm>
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
    void Reserve(std::size_t buckets, std::size_t members, bool wide);
    bool AnyCountWrapped(std::size_t members) const;

    // One member's part of a fill with counts of the given width: counting
    // gives the starts of the buckets and every member's first slot in each
    // of them; false, on every member alike, when a count wrapped.
    template <class Count, class EntriesOf, class MakeRoom>
    bool CountEntries(Count* counts, std::size_t elements, std::size_t buckets, std::span<std::uint32_t> starts,
                      EntriesOf& entriesOf, MakeRoom& makeRoom);
    template <class EntriesOf, class Place>
    void PlaceEntries(std::size_t elements, std::size_t buckets, EntriesOf& entriesOf, Place& place);

    // Narrow counts are tried first: they halve the rows every member
    // clears and counts into, which on eight threads and a large table cost
    // more than the counting itself. Wide ones take over only for a member
    // with more than 65,535 entries in one bucket.
    std::vector<std::uint16_t> m_NarrowCounts;
    std::vector<std::uint32_t> m_WideCounts;
    // Each member's next slot in every bucket, in a row that only that
    // member writes. The members place their entries at random buckets: a
    // slot taken there from the starts and the other members' counts, lines
    // other cores wrote last, cost a fetch from another core's cache at each
    // entry. The row is made from them in order, where those fetches stream.
    std::vector<std::uint32_t> m_Slots;
    std::vector<std::uint32_t> m_RunTotals;
    std::vector<std::uint8_t> m_Wrapped;
};

template <class Count, class EntriesOf, class MakeRoom>
bool TeamCounts::CountEntries(Count* const counts, std::size_t elements, std::size_t buckets,
                              std::span<std::uint32_t> starts, EntriesOf& entriesOf, MakeRoom& makeRoom)
{
    const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
    const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
    Count* const mine = counts + self * buckets;
    const std::size_t elementFirst = elements * self / members;
    const std::size_t elementLast = elements * (self + 1) / members;
    std::fill(mine, mine + buckets, Count{0});
    bool wrapped = false;
    for (std::size_t i = elementFirst; i < elementLast; ++i)
        entriesOf(i, [mine, &wrapped](std::size_t bucket) { wrapped |= ++mine[bucket] == 0; });
    m_Wrapped[self] = wrapped ? 1 : 0;
#pragma omp barrier
    if (AnyCountWrapped(members))
        return false;
    // Each member places a run of buckets after the runs before it, and
    // gives every member its first slot in each of them.
    const std::size_t bucketFirst = buckets * self / members;
    const std::size_t bucketLast = buckets * (self + 1) / members;
    std::uint32_t run = 0;
    for (std::size_t k = 0; k < members; ++k) {
        const Count* const theirs = counts + k * buckets;
        for (std::size_t b = bucketFirst; b < bucketLast; ++b)
            run += theirs[b];
    }
    m_RunTotals[self] = run;
#pragma omp barrier
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < self; ++k)
        next += m_RunTotals[k];
#pragma omp masked
    {
        std::uint32_t total = 0;
        for (std::size_t k = 0; k < members; ++k)
            total += m_RunTotals[k];
        makeRoom(static_cast<std::size_t>(total));
    }
    for (std::size_t b = bucketFirst; b < bucketLast; ++b) {
        starts[b] = next;
        for (std::size_t k = 0; k < members; ++k)
            next += counts[k * buckets + b];
    }
    if (self + 1 == members)
        starts[buckets] = next;
#pragma omp barrier
    // Each member's own first slots, read in order from the starts and the
    // counts of the members before it.
    std::uint32_t* const placeAt = m_Slots.data() + self * buckets;
    std::copy(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(buckets), placeAt);
    for (std::size_t k = 0; k < self; ++k) {
        const Count* const theirs = counts + k * buckets;
        for (std::size_t b = 0; b < buckets; ++b)
            placeAt[b] += theirs[b];
    }
    return true;
}

template <class EntriesOf, class Place>
void TeamCounts::PlaceEntries(std::size_t elements, std::size_t buckets, EntriesOf& entriesOf, Place& place)
{
    const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
    const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
    std::uint32_t* const placeAt = m_Slots.data() + self * buckets;
    for (std::size_t i = elements * self / members; i < elements * (self + 1) / members; ++i)
        entriesOf(i, [&](std::size_t bucket) { place(i, bucket, placeAt[bucket]++); });
#pragma omp barrier
}

template <class EntriesOf, class MakeRoom, class Place>
void TeamCounts::Fill(std::size_t elements, std::size_t buckets, std::span<std::uint32_t> starts,
                      EntriesOf&& entriesOf, MakeRoom&& makeRoom, Place&& place)
{
    const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
#pragma omp masked
    Reserve(buckets, members, false);
#pragma omp barrier
    if (!CountEntries(m_NarrowCounts.data(), elements, buckets, starts, entriesOf, makeRoom)) {
#pragma omp masked
        Reserve(buckets, members, true);
#pragma omp barrier
        CountEntries(m_WideCounts.data(), elements, buckets, starts, entriesOf, makeRoom);
    }
    PlaceEntries(elements, buckets, entriesOf, place);
}

}  // namespace Tandrel
