/*
 * Resolves a seam end, stored as a line and a parameter on it, to the boundary point at the
 * matching segment end.
 */
#include "PatternEditor/Sewing/VirtualSeamPoint.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/UBP.h"

#include <cmath>
#include <cstdio>

namespace Tandrel {

void VirtualSeamPoint::Set(Shape2D* owner, Line* line, float t)
{
    m_pOwner = owner;
    m_pLine = line;
    m_T = t;
}

UBP* VirtualSeamPoint::FindUBP() const
{
    if (m_pLine == nullptr)
        return nullptr;
    const float x = m_pLine->ToOutlineParameter(m_T);
    // Segments without boundary points are passed over, so where two segments meet the neighbour
    // can still supply the point. If both have points, the first in the list wins.
    for (const Segment* segment : m_pLine->m_Segments) {
        const UBPOnSegmentList& points = segment->m_BoundaryPoints;
        if (points.empty())
            continue;
        if (std::fabs(segment->GetStartParameter(false) - x) < 1e-7f)
            return points.front()->GetUBPPointer();
        if (std::fabs(segment->GetEndParameter(false) - x) < 1e-7f)
            return points.back()->GetUBPPointer();
    }
    std::fprintf(stderr, "Cloth preparation: a seam end at %g lies on no segment end.\n", static_cast<double>(x));
    return nullptr;
}

}  // namespace Tandrel
