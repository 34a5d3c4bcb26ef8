#include "Cloth/Solver/TeamCounts.h"

#include <algorithm>
#include <omp.h>

namespace Tandrel {

namespace {

// A team that follows the machine's load grows and shrinks from step to
// step: the counts get room for a member on every core when they first
// grow, which a smaller team never touches.
template <class Count>
void Grow(std::vector<Count>& counts, std::size_t buckets, std::size_t members)
{
    const std::size_t needed = buckets * members;
    if (counts.size() >= needed)
        return;
    const std::size_t cores = static_cast<std::size_t>(std::max(omp_get_num_procs(), 1));
    if (counts.capacity() < needed)
        counts.reserve(buckets * std::max(members, cores));
    counts.resize(needed);
}

}  // namespace

void TeamCounts::Reserve(std::size_t buckets, std::size_t members, bool wide)
{
    if (wide)
        Grow(m_WideCounts, buckets, members);
    else
        Grow(m_NarrowCounts, buckets, members);
    Grow(m_Slots, buckets, members);
    if (m_RunTotals.size() < members)
        m_RunTotals.resize(members);
    if (m_Wrapped.size() < members)
        m_Wrapped.resize(members);
}

bool TeamCounts::AnyCountWrapped(std::size_t members) const
{
    const auto first = m_Wrapped.begin();
    return std::any_of(first, first + static_cast<std::ptrdiff_t>(members), [](std::uint8_t flag) { return flag != 0; });
}

}  // namespace Tandrel
