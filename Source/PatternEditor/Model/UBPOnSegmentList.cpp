/*
 * Keeps a segment's entries in order and finds the piece between two neighbouring entries that
 * lies nearest a point, which also decides where a new entry goes.
 */
#include "PatternEditor/Model/UBPOnSegmentList.h"

#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/UBP.h"

#include <cfloat>

namespace Tandrel {

// Append and InsertNearest do not number entries, so m_Index matches the order only after this has
// run.
void UBPOnSegmentList::Renumber()
{
    int32_t k = 0;
    for (UBPOnSegment* entry : *this)
        entry->m_Index = k++;
}

UBPOnSegment* UBPOnSegmentList::Append(UBP* ubp, bool flag)
{
    auto* entry = new UBPOnSegment(ubp, flag);
    push_back(entry);
    return entry;
}

int32_t UBPOnSegmentList::FindNearestSubSegment(const UBP* ubp, int32_t start, int32_t end) const
{
    if (!trAssert(end >= 0 && static_cast<size_t>(end) <= size(), "Source/PatternEditor/UBPOnSegmentList", __LINE__))
        return end;
    if (start >= end)
        return end;
    const vec2 p = ubp->GetPosition();
    int32_t best = end;
    float bestDistance = FLT_MAX;
    // A piece needs entry a + 1, so with four entries and end 4 the last piece tried is 2. On
    // equal distances the earlier piece stays.
    for (int32_t a = std::max(start, 0); a < end && static_cast<size_t>(a) + 1 < size(); ++a) {
        float t = 0.0f;
        const vec2 q = ClosestPointOnSegment2D((*this)[static_cast<size_t>(a)]->GetPosition(),
                                               (*this)[static_cast<size_t>(a) + 1]->GetPosition(), p, t);
        const float d = (p - q).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

int32_t UBPOnSegmentList::InsertNearest(UBP* ubp, int32_t start, int32_t end)
{
    // The search may return end, which can equal the size, so k is capped at the last entry. In an
    // empty list k becomes -1 and the entry goes to 0; nearest piece 1 gives position 2, between
    // its two ends.
    const int32_t k = std::min(FindNearestSubSegment(ubp, start, end), static_cast<int32_t>(size()) - 1);
    const auto at = static_cast<size_t>(std::max(k + 1, 0));
    insert(begin() + static_cast<std::ptrdiff_t>(at), new UBPOnSegment(ubp, true));
    return static_cast<int32_t>(at);
}

}  // namespace Tandrel
