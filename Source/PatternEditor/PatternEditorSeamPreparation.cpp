// The seam preparation of the cloth preparation pass: line junctions,
// segments and segment sets, and the alignment of both sides of every seam
// segment by segment. Seams that cannot be aligned are disabled.
#include "Common/MessageBox.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternEditor.h"
#include "PatternEditor/SeamLinePair.h"
#include "PatternEditor/Segment.h"
#include "PatternEditor/SegmentSet.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Tandrel {

namespace {

// Keeps a null entry for a missing segment or set, so that index k here stays index k in
// m_CoveredSegments.
std::vector<SegmentSet*> CollectSets(const SeamLine& side)
{
    std::vector<SegmentSet*> sets;
    for (const Segment* segment : side.m_CoveredSegments)
        sets.push_back(segment != nullptr ? segment->m_pSegmentSet : nullptr);
    return sets;
}

bool SharesSet(const std::vector<SegmentSet*>& a, const std::vector<SegmentSet*>& b)
{
    return std::any_of(a.begin(), a.end(),
                       [&b](const SegmentSet* set) { return std::find(b.begin(), b.end(), set) != b.end(); });
}

// The first segment stands for the whole set; a null or empty set counts 0 points.
size_t PointCountOf(const SegmentSet* set)
{
    return set == nullptr || set->m_Segments.empty() ? 0 : (*set->m_Segments.begin())->m_BoundaryPoints.size();
}

bool Refuse(const char* message)
{
    std::fprintf(stderr, "Cloth preparation: %s\n", message);
    return false;
}

}  // namespace

// Works through the pairs in list order and merges the segment sets that face each other across a
// seam, so a later pair sees the sets as earlier pairs left them. A pair whose sides share a set
// or cannot be matched is disabled and the pass goes on. False comes back only for a reported
// overlap, or when the closing check of the patterns fails.
bool PatternEditor::CheckSeams(SeamLinePairList& work, SeamLinePairList& primary, SeamLinePairList& /*third*/,
                               bool report, bool useStored)
{
    if (!useStored)
        UpdateSegmentPointCounts();
    for (SeamLinePair* pair : work) {
        if (pair == nullptr || !pair->IsValid(useStored, true))
            continue;
        SeamLine& a = pair->m_SideA;
        SeamLine& b = pair->m_SideB;
        // If side A fails, side B is not updated, so the covered segments of B mean nothing unless
        // covered is true.
        const bool covered = a.UpdateSegments(useStored) && b.UpdateSegments(useStored);
        const std::vector<SegmentSet*> setsA = CollectSets(a);
        const std::vector<SegmentSet*> setsB = CollectSets(b);
        const bool isPrimary = std::find(primary.begin(), primary.end(), pair) != primary.end();
        if (covered && SharesSet(setsA, setsB)) {
            // Only a pair from the primary list is reported, and the report ends the pass at once;
            // the merges done for earlier pairs stay.
            if (report && isPrimary) {
                ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Seam is overlapped.") +
                                       QString(" %1 %2 ").arg(QCoreApplication::translate("PatternEditor", "Seam Name:"),
                                                              pair->GetName()));
                return false;
            }
            pair->m_Disabled = true;
            continue;
        }
        // Without splitting, only sides that fall into equally many segments
        // of matching point counts can be aligned.
        bool alignable = covered && !setsA.empty() && setsA.size() == setsB.size();
        // Sets are compared position by position: sides with 12 and 8 points against 12 and 8
        // align, while 12 and 8 against 8 and 12 do not.
        for (size_t k = 0; alignable && k < setsA.size(); ++k)
            alignable = setsA[k] != nullptr && setsB[k] != nullptr && PointCountOf(setsA[k]) == PointCountOf(setsB[k]);
        if (!alignable) {
            pair->m_Disabled = true;
            continue;
        }
        for (size_t k = 0; k < setsA.size(); ++k) {
            // The sets are read again from the segments, since an earlier turn of this loop may
            // have deleted a set that setsA or setsB still points to.
            SegmentSet* target = a.m_CoveredSegments[k]->m_pSegmentSet;
            SegmentSet* source = b.m_CoveredSegments[k]->m_pSegmentSet;
            if (target == source)
                continue;
            // Two reversals cancel out. If both the sides and their segments differ in direction,
            // the test is false == false and the sets run the same way; if only one of the two
            // differs, they run opposite ways.
            const bool sameDirection = (a.m_Direction == b.m_Direction) ==
                                       (a.m_CoveredSegments[k]->m_Direction == b.m_CoveredSegments[k]->m_Direction);
            SegmentSet::Merge(*target, *source, sameDirection);
            // The source leaves the editor's list before it is deleted, so the list never holds a
            // dead pointer.
            std::erase(m_SegmentSets, source);
            delete source;
        }
    }
    if (!report && !useStored) {
        for (Pattern* pattern : m_Patterns) {
            if (pattern == nullptr)
                continue;
            if (!pattern->AreSegmentsOrdered())
                return Refuse("a pattern's segments are out of order.");
            if (!pattern->BindSegmentsToLines())
                return false;
        }
    }
    return true;
}

// Rebuilds the segments from the seam ends, gathers all pairs in work and aligns them through
// CheckSeams. The order matters: junctions feed the break parameters, these feed the segments, and
// the alignment needs the segments of all patterns. Both lists are appended to, not cleared, so
// what the caller left in them takes part too.
bool PatternEditor::PrepareSeams(SeamLinePairList& third, SeamLinePairList& work)
{
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->UpdateLineTransforms(true);
    if (!FindLineJunctions(m_SeamLinePairs))
        return false;
    // The old sets go before the loop below fills the list again, pattern by pattern.
    m_SegmentSets.Clear(true);
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        pattern->CollectSegmentBreakParameters();
        pattern->RebuildSegments(m_SegmentSets);
    }
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        std::vector<SeamLinePair*> made;
        const auto collect = [&made](Shape2D& shape) {
            for (Line* line : shape.GetLines())
                if (line != nullptr)
                    line->BuildSeamPairsFromVirtualPoints(made);
        };
        collect(*pattern);
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                collect(*inner);
        third.insert(third.end(), made.begin(), made.end());
        // Runs after the pairs were built from the lines, as the last step for this pattern.
        pattern->ClearLineSegmentData();
    }
    work.insert(work.end(), m_SeamLinePairs.begin(), m_SeamLinePairs.end());
    work.insert(work.end(), third.begin(), third.end());
    if (!CheckSeams(work, m_SeamLinePairs, third, false, false))
        return false;
    for (SeamLinePair* pair : work) {
        if (pair == nullptr)
            continue;
        // A pair that is not valid takes no part in the final check and is left without covered
        // segments.
        if (!pair->IsValid(false, true)) {
            pair->m_SideA.m_CoveredSegments.clear();
            pair->m_SideB.m_CoveredSegments.clear();
            continue;
        }
        const bool covered = pair->m_SideA.UpdateSegments(false) && pair->m_SideB.UpdateSegments(false);
        const std::vector<SegmentSet*> a = CollectSets(pair->m_SideA);
        // Compares set pointers, not contents: after the merging, both sides must name the same
        // sets in the same order.
        if (!covered || a != CollectSets(pair->m_SideB))
            return Refuse("the two sides of a seam do not correspond segment by segment.");
    }
    return true;
}

}  // namespace Tandrel
