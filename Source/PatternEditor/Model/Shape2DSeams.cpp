// Automatic seams inside one pattern: a two-point segment whose ends are
// shared with another outline of the pattern is sewn to the straight stretch
// of that outline between the same two points. The removal of selected
// outline stitches lives here too.
#include "PatternEditor/Model/BoundaryPointUseMap.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/UBP.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Tandrel {

void Shape2D::CollectBoundaryPointUses(BoundaryPointUseMap& uses, BoundaryPointOwnerMap& owners) const
{
    for (Segment* segment : m_Segments) {
        for (UBPOnSegment* entry : segment->m_BoundaryPoints) {
            uses[entry->GetUBP()].push_back(entry);
            owners[entry] = segment;
        }
    }
}

void Shape2D::FindSharedBoundarySeams(BoundaryPointUseMap& uses, BoundaryPointOwnerMap& owners,
                                      SeamLinePairList& out)
{
    const size_t n = m_Segments.size();
    const bool closed = !m_Lines.empty() && m_Lines.IsClosed();
    for (size_t a = 0; a < n; ++a) {
        Segment* segment = m_Segments[a];
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        if (points.size() > 2 || points.size() < 2 || segment->m_pLine == nullptr)
            continue;
        const UBPOnSegment* first = points.front();
        const UBPOnSegment* last = points.back();
        const UBPOnSegment* before = nullptr;
        if (a > 0)
            before = m_Segments[a - 1]->m_BoundaryPoints.empty() ? nullptr : m_Segments[a - 1]->m_BoundaryPoints.back();
        else if (closed && !m_Segments[n - 1]->m_BoundaryPoints.empty())
            before = m_Segments[n - 1]->m_BoundaryPoints.back();
        const UBPOnSegment* after = nullptr;
        if (a + 1 < n)
            after = m_Segments[a + 1]->m_BoundaryPoints.empty() ? nullptr : m_Segments[a + 1]->m_BoundaryPoints.front();
        else if (closed && !m_Segments[0]->m_BoundaryPoints.empty())
            after = m_Segments[0]->m_BoundaryPoints.front();

        UBP* firstRoot = first->GetUBP();
        UBP* lastRoot = last->GetUBP();
        const std::vector<UBPOnSegment*> A = uses[firstRoot];
        const std::vector<UBPOnSegment*> B = uses[lastRoot];
        std::set<UBP*> visited;
        for (UBPOnSegment* x : A) {
            if (x == before || x == first || visited.count(x->GetUBP()) != 0)
                continue;
            const auto sxIt = owners.find(x);
            if (sxIt == owners.end())
                continue;
            const Segment* sx = sxIt->second;
            for (UBPOnSegment* y : B) {
                if (visited.count(x->GetUBP()) != 0)
                    break;
                if (y == after || y == last || visited.count(y->GetUBP()) != 0)
                    continue;
                const auto syIt = owners.find(y);
                if (syIt == owners.end())
                    continue;
                const Segment* sy = syIt->second;
                if (sy->m_pShape != sx->m_pShape || sx->m_pShape == nullptr || sx->m_pLine == nullptr ||
                    sy->m_pLine == nullptr)
                    continue;
                const bool forward = ChooseSpanDirection(first->GetParameter(), last->GetParameter(), sx->m_pShape,
                                                         x->GetParameter(), y->GetParameter());
                SeamLine side1;
                side1.Set(this, 0.0f, 0.0f, 0.0f, segment->m_pLine, segment->m_pLine, 0.0f, 1.0f, true);
                side1.m_Generated = true;
                side1.SetStoredStart(first->GetParameter());
                side1.SetStoredEnd(last->GetParameter());
                SeamLine side2;
                side2.Set(sx->m_pShape, 0.0f, 0.0f, 0.0f, sx->m_pLine, sy->m_pLine, 0.0f, 1.0f, forward);
                side2.m_Generated = true;
                side2.SetStoredStart(x->GetParameter());
                side2.SetStoredEnd(y->GetParameter());
                if (side1.IsValid(true) && side2.IsValid(true) && firstRoot->CanSewSpan(lastRoot, side1, side2)) {
                    out.push_back(new SeamLinePair(side1, side2));
                    visited.insert(x->GetUBP());
                    visited.insert(y->GetUBP());
                }
            }
        }
    }
}

bool Shape2D::ChooseSpanDirection(float ownStart, float ownEnd, const Shape2D* other, float otherStart,
                                  float otherEnd) const
{
    if (other == nullptr)
        return false;
    const float l = m_Lines.GetDirectedDistance(ownStart, ownEnd, true, true);
    const float e = other->m_Lines.GetDirectedDistance(otherStart, otherEnd, true, true);
    const float f = other->m_Lines.GetDirectedDistance(otherStart, otherEnd, false, true);
    return e >= 0.0f && (f < 0.0f || std::fabs(l - f) > std::fabs(l - e));
}

// ---- Outline stitch removal ---------------------------------------------------------------------

bool Shape2D::HasSelectedOutlineStitch() const
{
    return std::any_of(m_OuterLineStitches.begin(), m_OuterLineStitches.end(),
                       [](const OuterLineStitchShape2D* stitch) { return stitch != nullptr && stitch->IsSelected(); });
}

void Shape2D::RemoveSelectedOutlineStitches(std::vector<Shape2D*>& touched,
                                            std::vector<OuterLineStitchShape2DList>& saved)
{
    if (!HasSelectedOutlineStitch())
        return;
    touched.push_back(this);
    saved.push_back(m_OuterLineStitches);
    // The current list owns nothing, so erasing only forgets the stitches.
    std::erase_if(m_OuterLineStitches,
                  [](const OuterLineStitchShape2D* stitch) { return stitch != nullptr && stitch->IsSelected(); });
}

}  // namespace Tandrel
