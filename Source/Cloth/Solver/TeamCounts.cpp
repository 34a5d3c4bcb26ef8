#include "Cloth/Solver/TeamCounts.h"

namespace Tandrel {

void TeamCounts::Reserve(std::size_t buckets, std::size_t members)
{
    if (m_Counts.size() < buckets * members)
        m_Counts.resize(buckets * members);
    if (m_RunTotals.size() < members)
        m_RunTotals.resize(members);
}

}  // namespace Tandrel
