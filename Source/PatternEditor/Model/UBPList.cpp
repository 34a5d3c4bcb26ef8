/*
 * Creates boundary points numbered by their slot and looks up an existing point near a position,
 * so that a caller can reuse it.
 */
#include "PatternEditor/Model/UBPList.h"

#include "PatternEditor/Model/UBPOnSegmentList.h"

#include <cfloat>

namespace Tandrel {

UBP* UBPList::Create(const vec2& position, Shape2D* shape)
{
    auto* ubp = new UBP(position, shape);
    // The size is read before push_back, so the first point gets index 0 and the third gets 2.
    ubp->SetIndex(static_cast<int32_t>(size()));
    push_back(ubp);
    return ubp;
}

UBP* UBPList::FindNearest(const UBPOnSegmentList& candidates, UBP*& found, const vec2& position,
                          float tolerance) const
{
    found = nullptr;
    UBP* result = nullptr;
    float best = FLT_MAX;
    for (const UBPOnSegment* entry : candidates) {
        const float d = (entry->GetPosition() - position).Length();
        if (d <= tolerance && d < best) {
            result = entry->GetUBP();
            // found is the entry's own point, while the result is its root; the two differ once
            // the point has been merged.
            found = entry->GetUBPPointer();
            best = d;
        }
    }
    // A candidate within the tolerance wins even over a nearer point of the list: with tolerance
    // 0.5, a candidate at 0.4 beats a list root at 0.1.
    if (result != nullptr)
        return result;
    for (UBP* ubp : *this) {
        if (ubp == nullptr || ubp->m_pParent != ubp)
            continue;
        const float d = (ubp->m_Position - position).Length();
        if (d <= tolerance && d < best) {
            result = ubp;
            found = ubp;
            best = d;
        }
    }
    return result;
}

}  // namespace Tandrel
