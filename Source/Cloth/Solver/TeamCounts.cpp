#include "Cloth/Solver/TeamCounts.h"

namespace Tandrel {

void TeamCounts::Reserve(std::size_t buckets, std::size_t members, bool wide)
{
    const std::size_t counts = buckets * members;
    if (wide && m_WideCounts.size() < counts)
        m_WideCounts.resize(counts);
    if (!wide && m_NarrowCounts.size() < counts)
        m_NarrowCounts.resize(counts);
    if (m_RunTotals.size() < members)
        m_RunTotals.resize(members);
    if (m_Flags.size() < kFlagSets * members)
        m_Flags.resize(kFlagSets * members);
}

bool TeamCounts::AnyFlag(FlagSet set, std::size_t members) const
{
    const auto first = m_Flags.begin() + static_cast<std::ptrdiff_t>(set * members);
    return std::any_of(first, first + static_cast<std::ptrdiff_t>(members), [](std::uint8_t flag) { return flag != 0; });
}

}  // namespace Tandrel
