/*
 * Holds overlapping seam sides as unordered pairs; Add first asks Contains, a linear scan that
 * accepts a pair in either order.
 */
#include "PatternEditor/Sewing/SeamOverlapList.h"

#include <algorithm>

namespace Tandrel {

bool SeamOverlapList::Add(SeamLine* first, SeamLine* second)
{
    // Null sides are refused too, so both pointers of an added pair are set.
    if (first == nullptr || second == nullptr || first == second || Contains(first, second))
        return false;
    m_Overlaps.push_back({first, second});
    return true;
}

bool SeamOverlapList::Contains(const SeamLine* first, const SeamLine* second) const
{
    return std::any_of(m_Overlaps.begin(), m_Overlaps.end(), [first, second](const SeamOverlap& overlap) {
        return (overlap.m_pFirst == first && overlap.m_pSecond == second) ||
               (overlap.m_pFirst == second && overlap.m_pSecond == first);
    });
}

}  // namespace Tandrel
