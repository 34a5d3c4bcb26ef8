/*
 * Builds and clears the boundary points of a piece and marks internal segments that lie off its
 * cloth. The outline and the internal shapes share the one store m_BoundaryPoints. The exclusion
 * test reads the points of each segment, so they must have been built before it runs.
 */
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Segment.h"

namespace Tandrel {
namespace {

// Marks the representatives of the segment's boundary points.
void SetRepresentativesMarked(const Segment& segment, bool marked)
{
    for (const UBPOnSegment* entry : segment.m_BoundaryPoints) {
        if (entry == nullptr)
            continue;
        if (UBP* root = entry->GetUBP())
            root->SetMarked(marked);
    }
}

}  // namespace

void Pattern::ClearBoundaryPoints()
{
    m_BoundaryPoints.Clear(false);
    ClearSegmentBoundaryPoints();
    for (Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr)
            inner->ClearSegmentBoundaryPoints();
    }
}

bool Pattern::BuildBoundaryPoints()
{
    ClearBoundaryPoints();
    bool ok = CreateSegmentBoundaryPoints(m_BoundaryPoints);
    for (Shape2D* inner : m_InternalShapes) {
        // The call stands before "&& ok", so a failure in one shape does not keep the later ones
        // from being built.
        if (inner != nullptr)
            ok = inner->CreateSegmentBoundaryPoints(m_BoundaryPoints) && ok;
    }
    return ok;
}

void Pattern::RebuildLineSegmentLists()
{
    AttachSegmentsToLines();
    for (Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr)
            inner->AttachSegmentsToLines();
    }
}

// All marking is finished before any mark is taken off. If the two were mixed, a later excluded
// segment could mark an outline point again.
void Pattern::MarkExcludedInternalSegments()
{
    for (Shape2D* inner : m_InternalShapes) {
        if (inner == nullptr || inner->IsHole())
            continue;
        for (Segment* segment : inner->GetSegments()) {
            if (segment == nullptr)
                continue;
            bool excluded = IsPathOutside(segment->m_BoundaryPoints);
            for (size_t h = 0; !excluded && h < m_InternalShapes.size(); ++h) {
                const Shape2D* hole = m_InternalShapes[h];
                if (hole != nullptr && hole->IsHole() && !hole->IsPathOutside(segment->m_BoundaryPoints))
                    excluded = true;
            }
            if (excluded) {
                // The segment stays excluded even where its end points lose their mark below; the
                // mesh input leaves out such segments.
                segment->m_Excluded = true;
                SetRepresentativesMarked(*segment, true);
            }
        }
    }
    // Where an excluded line meets the outline or a hole, the point still
    // belongs to that outline.
    for (Segment* segment : GetSegments()) {
        if (segment != nullptr)
            SetRepresentativesMarked(*segment, false);
    }
    for (Shape2D* hole : m_InternalShapes) {
        if (hole == nullptr || !hole->IsHole())
            continue;
        for (Segment* segment : hole->GetSegments()) {
            if (segment != nullptr)
                SetRepresentativesMarked(*segment, false);
        }
    }
}

}  // namespace Tandrel
