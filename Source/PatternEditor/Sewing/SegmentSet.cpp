/*
 * Keeps segments together that share one division count and are cut at matching places, with each
 * member pointing back at a set. UnifyDivisionCounts levels the counts, Merge joins two sets, and
 * SplitAt cuts all members and returns the cut-off pieces as a new set. Members may run in
 * opposite directions, so m_Direction decides how a fraction or an entry index is read on each of
 * them. SplitAt works in two passes: the helpers and the first loop check and plan, and the second
 * loop changes segments, boundary points and shape lists.
 */
#include "PatternEditor/Sewing/SegmentSet.h"

#include "Common/TRAssert.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace Tandrel {
namespace {

constexpr const char* kSegmentSetSource = "Source/PatternEditor/SegmentSet";

// Everything a cut of one segment needs, worked out before any segment is
// touched, so that a refusal leaves the set and the shapes as they were.
struct PlannedCut {
    Segment* m_Segment = nullptr;
    float m_Start = 0.0f;
    float m_End = 0.0f;
    float m_Split = 0.0f;
    // Divisions per unit of length, taken before the cut because the segment's length changes with
    // it.
    float m_Density = 0.0f;
    // Entry index of the cut among the segment's boundary points.
    size_t m_Entry = 0;
};

// The first two values alone decide the direction; a list of fewer than two counts as not
// ascending.
bool IsAscending(const std::vector<float>& p)
{
    return p.size() >= 2 && p[1] > p[0];
}

// Later pairs must follow the direction of the first one, and equal neighbours fail: {0, 0.5, 0.3}
// and {0, 0.4, 0.4} are both refused.
bool IsStrictlyMonotonic(const std::vector<float>& p)
{
    const bool ascending = IsAscending(p);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        const bool ok = ascending ? p[k + 1] > p[k] : p[k + 1] < p[k];
        if (!trAssert(ok, kSegmentSetSource,
                      ascending ? AssertionCode::SegmentSplitParametersAscend
                                : AssertionCode::SegmentSplitParametersDescend))
            return false;
    }
    return true;
}

// The bounds may come in either order, which lets descending parameter lists use the same test;
// the bounds themselves do not count as between.
bool IsStrictlyBetween(float x, float a, float b)
{
    return (x > a && x < b) || (x < a && x > b);
}

// The entry index of the split before the direction rule; -1 when the
// seam parameter names no place.
int64_t FindSplitEntry(const std::vector<float>& p, float seamParameter, bool newBoundaryPoint)
{
    // Gives the index the new point would take once inserted: 0.6 in {0, 0.4, 1} gives 2. A value
    // outside the list or equal to an entry leaves 0, which SplitAt turns down in either
    // direction.
    if (newBoundaryPoint) {
        int64_t g = 0;
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            if (IsStrictlyBetween(seamParameter, p[k], p[k + 1]))
                g = static_cast<int64_t>(k) + 1;
        }
        return g;
    }
    // The comparison is exact, so the caller has to pass a value taken from the list, not one
    // computed again.
    const auto it = std::find(p.begin(), p.end(), seamParameter);
    if (!trAssert(it != p.end(), kSegmentSetSource, AssertionCode::SegmentSplitOnKnownParameter))
        return -1;
    return it - p.begin();
}

float DensityOf(const Segment& segment)
{
    const float length = segment.GetLength(false);
    return length > 0.0f ? static_cast<float>(segment.m_DivisionCount) / length : 0.0f;
}

}  // namespace

// A null segment makes an empty set, which is how SplitAt starts the set for its pieces.
SegmentSet::SegmentSet(Segment* segment)
{
    if (segment == nullptr)
        return;
    m_Segments.insert(segment);
    segment->m_pSegmentSet = this;
}

SegmentSet::~SegmentSet() = default;

bool SegmentSet::HasSegmentOnPatternOutline(const Pattern* pattern) const
{
    return std::any_of(m_Segments.begin(), m_Segments.end(), [pattern](const Segment* segment) {
        return segment->m_pPattern == pattern && segment->m_pShape != nullptr && segment->m_pShape->IsPatternOrHole();
    });
}

void SegmentSet::UnifyDivisionCounts()
{
    if (!trAssert(!m_Segments.empty(), kSegmentSetSource, AssertionCode::SegmentSetUnifyEmpty))
        return;
    // The largest count wins unless it is too dense for the shortest segment: with 40 divisions on
    // a length of 30, 30 / 41 is below 1 and the count drops to 30. A shortest length below 1 ends
    // at 0.
    uint32_t n = 0;
    float shortest = std::numeric_limits<float>::max();
    for (const Segment* segment : m_Segments) {
        n = std::max(n, static_cast<uint32_t>(segment->m_DivisionCount));
        shortest = std::min(shortest, segment->GetLength(false));
    }
    // Mesh points closer than 1 mm on the shortest segment make needles.
    if (shortest / (static_cast<float>(n) + 1.0f) < 1.0f)
        n = shortest > 0.0f ? static_cast<uint32_t>(shortest) : 0u;
    for (Segment* segment : m_Segments)
        segment->m_DivisionCount = static_cast<int32_t>(n);
}

// Without keepDirections the source segments are reversed as they move over; the target's own
// segments keep their direction.
void SegmentSet::Merge(SegmentSet& target, SegmentSet& source, bool keepDirections)
{
    if (!trAssert(&target != &source, kSegmentSetSource, AssertionCode::SegmentSetMergeDistinct))
        return;
    // Read before anything is inserted, while the first member is still one of the target's own.
    // The set that member points to may be another object than target, and the new members must
    // point to the same one.
    SegmentSet* owner = target.m_Segments.empty() ? &target : (*target.m_Segments.begin())->m_pSegmentSet;
    for (Segment* segment : source.m_Segments) {
        segment->m_pSegmentSet = owner;
        target.m_Segments.insert(segment);
        if (!keepDirections)
            segment->m_Direction = !segment->m_Direction;
    }
    // Both sets now list the same members, though the segments that came from source point to
    // owner.
    source.m_Segments = target.m_Segments;
    const Segment* previous = nullptr;
    // This check only reports: the merge is already done and a mismatch does not undo it.
    for (const Segment* segment : target.m_Segments) {
        if (previous != nullptr)
            trAssert(segment->m_BoundaryPoints.size() == previous->m_BoundaryPoints.size(), kSegmentSetSource,
                     AssertionCode::SegmentSetMergePointCounts);
        previous = segment;
    }
}

// Returns a new set that the caller takes over, or nullptr when a cut is refused, in which case
// nothing has been changed. The seam parameters matter only with useBoundaryPoints. An empty set
// gives an empty new set, not nullptr.
SegmentSet* SegmentSet::SplitAt(float fraction, float seamParameter, bool referenceDirection, bool useBoundaryPoints,
                                bool newBoundaryPoint, bool seamDirection, const std::vector<float>& seamParameters,
                                UBP* sharedPoint)
{
    const bool sharedOnOutline = sharedPoint != nullptr && sharedPoint->IsOnPatternOrHole();

    // Plan every cut first; nothing is changed until all of them are possible.
    std::vector<PlannedCut> cuts;
    for (Segment* g : m_Segments) {
        PlannedCut cut;
        cut.m_Segment = g;
        if (g->m_pShape == nullptr)
            return nullptr;
        // The segment's own start would fail in the same way.
        if (useBoundaryPoints && g->m_BoundaryPoints.size() < 2) {
            trAssert(false, "Source/PatternEditor/Segment", AssertionCode::SegmentStartOfTwoPoints);
            return nullptr;
        }
        cut.m_Start = g->GetStartParameter(useBoundaryPoints);
        cut.m_End = g->GetEndParameter(useBoundaryPoints);
        const bool along = g->m_Direction == referenceDirection;
        // The fraction is measured in referenceDirection. For a segment from 2 to 6 and a fraction
        // of 0.25 the split lies at 3, or at 5 when the segment runs the other way.
        cut.m_Split = cut.m_Start + (cut.m_End - cut.m_Start) * (along ? fraction : 1.0f - fraction);
        cut.m_Density = DensityOf(*g);
        // The second pass looks the segment up again and inserts next to it without checking, so
        // it has to be in the list.
        SegmentList& list = g->m_pShape->GetSegments();
        if (!trAssert(std::find(list.begin(), list.end(), g) != list.end(), kSegmentSetSource,
                      AssertionCode::SegmentSplitInShapeList))
            return nullptr;

        if (useBoundaryPoints) {
            if (!trAssert(seamParameters.size() >= 2, kSegmentSetSource, __LINE__))
                return nullptr;
            // A new point needs a single gap to fall into, which a strictly ordered list ensures;
            // a known point is simply looked up.
            if (newBoundaryPoint && !IsStrictlyMonotonic(seamParameters))
                return nullptr;
            int64_t g0 = FindSplitEntry(seamParameters, seamParameter, newBoundaryPoint);
            if (g0 < 0)
                return nullptr;
            const int64_t n = static_cast<int64_t>(g->m_BoundaryPoints.size());
            // Counts the entry from the other end for a segment that runs against the seam. With 5
            // points, known entry 1 becomes 3, and a new point at 1 becomes 4, between the old
            // entries 3 and 4.
            if (g->m_Direction != seamDirection)
                g0 = newBoundaryPoint ? n - g0 : n - g0 - 1;
            // The cut must fall strictly inside the segment's entries (after
            // the insertion of the new point when one is made).
            const int64_t last = newBoundaryPoint ? n : n - 1;
            const AssertionCode notFirst = newBoundaryPoint ? AssertionCode::SegmentSplitNewPointNotFirst
                                                            : AssertionCode::SegmentSplitKnownPointNotFirst;
            const AssertionCode notLast = newBoundaryPoint ? AssertionCode::SegmentSplitNewPointNotLast
                                                           : AssertionCode::SegmentSplitKnownPointNotLast;
            if (!trAssert(g0 > 0, kSegmentSetSource, notFirst) || !trAssert(g0 < last, kSegmentSetSource, notLast))
                return nullptr;
            cut.m_Entry = static_cast<size_t>(g0);
            if (newBoundaryPoint) {
                // A point shared with another pattern or hole outline would join two outlines.
                if (sharedOnOutline && g->m_pShape->IsPatternOrHole())
                    return nullptr;
                if (g->m_pPattern == nullptr)
                    return nullptr;
                // Tried here because the second pass ignores the result of the same call, when it
                // is too late to refuse.
                vec2 unused;
                if (!g->GetPointAtParameter(unused, cut.m_Split))
                    return nullptr;
            }
        }
        cuts.push_back(cut);
    }

    auto created = std::make_unique<SegmentSet>(nullptr);
    // With a shared point, segments of one pattern use one new point: the caller's for its own
    // pattern, and for other patterns one created at first need. Without it, each segment gets its
    // own.
    std::map<const Pattern*, UBP*> sharedPoints;
    if (sharedPoint != nullptr && sharedPoint->m_pShape != nullptr)
        sharedPoints[sharedPoint->m_pShape->GetPattern()] = sharedPoint;
    const bool ascending = IsAscending(seamParameters);

    const Segment* previous = nullptr;
    for (const PlannedCut& cut : cuts) {
        Segment* g = cut.m_Segment;
        const bool along = g->m_Direction == referenceDirection;
        // The piece is the part beyond the cut as seen in referenceDirection. In the example of 2
        // to 6 with fraction 0.25, it is 3 to 6 along and 2 to 5 against, so the old set keeps a
        // quarter on both.
        auto* piece = along ? new Segment(cut.m_Split, cut.m_End, g->m_Direction, g->m_pPattern, g->m_pShape,
                                          created.get(), useBoundaryPoints, g->m_Excluded, cut.m_Density)
                            : new Segment(cut.m_Start, cut.m_Split, g->m_Direction, g->m_pPattern, g->m_pShape,
                                          created.get(), useBoundaryPoints, g->m_Excluded, cut.m_Density);

        if (useBoundaryPoints) {
            piece->m_pLine = g->m_pLine;
            const size_t at = cut.m_Entry;
            if (newBoundaryPoint) {
                vec2 position;
                g->GetPointAtParameter(position, cut.m_Split);
                UBP* point = nullptr;
                if (sharedPoint != nullptr) {
                    UBP*& slot = sharedPoints[g->m_pPattern];
                    if (slot == nullptr)
                        slot = g->m_pPattern->GetBoundaryPoints().Create(position, g->m_pShape);
                    point = slot;
                } else {
                    point = g->m_pPattern->GetBoundaryPoints().Create(position, g->m_pShape);
                }
                point->m_Joint = true;
                point->SetMarked(g->m_Excluded);
                auto* entry = new UBPOnSegment(point, true);
                // The parameter is the place on this segment, while the seam parameter is the same
                // for all segments cut here.
                entry->SetParameter(cut.m_Split);
                entry->m_SeamParameter = seamParameter;
                UBPOnSegmentList& entries = g->m_BoundaryPoints;
                entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
                // Both neighbours exist because the plan admitted only entries strictly inside the
                // list. The new point counts as on the outline only when both of them do.
                const UBP* before = entries[at - 1]->GetUBP();
                const UBP* after = entries[at + 1]->GetUBP();
                point->SetOnPatternOrHole(before != nullptr && after != nullptr && before->GetOnPatternOrHole()
                                          && after->GetOnPatternOrHole());
            }
            UBPOnSegmentList& entries = g->m_BoundaryPoints;
            entries.Renumber();
            // Chosen apart from along, so the directions and the order of seamParameters have to
            // agree for the entries to match the piece's parameter range. With 5 entries and the
            // cut at 2, one segment gets entries 0 to 2 and the other 2 to 4.
            const bool laterHalfToPiece = ascending == (g->m_Direction == seamDirection);
            const size_t from = laterHalfToPiece ? at : 0;
            const size_t to = laterHalfToPiece ? entries.size() - 1 : at;
            for (size_t k = from; k <= to; ++k)
                piece->m_BoundaryPoints.push_back(new UBPOnSegment(*entries[k]));
            // The segment keeps the other half; the cut's entry stays in both.
            UBPOnSegmentList kept;
            for (size_t k = 0; k < entries.size(); ++k) {
                const bool keep = laterHalfToPiece ? k <= at : k >= at;
                if (keep) {
                    kept.push_back(entries[k]);
                    // Nulled so that clearing the old list cannot reach an entry that is being
                    // kept.
                    entries[k] = nullptr;
                }
            }
            entries.Clear(false);
            entries.assign(kept.begin(), kept.end());
            kept.clear();
            entries.Renumber();
            piece->m_BoundaryPoints.Renumber();
        }

        created->m_Segments.insert(piece);
        piece->m_pSegmentSet = created.get();
        SegmentList& list = g->m_pShape->GetSegments();
        // Searched anew because an earlier cut may have inserted a piece into the same shape's
        // list.
        const auto it = std::find(list.begin(), list.end(), g);
        // The piece goes after the segment when it has the upper parameter range and before it
        // when it has the lower, which keeps the list in parameter order.
        if (along) {
            list.insert(it + 1, piece);
            g->SetEndParameter(cut.m_Split, useBoundaryPoints);
        } else {
            list.insert(it, piece);
            g->SetStartParameter(cut.m_Split, useBoundaryPoints);
        }
        // Recounted after the end has moved, since the length must be that of the remaining half:
        // 8 divisions on 20 give a density of 0.4, so a remaining length of 10 asks for 4. With
        // boundary points the count stays as it was.
        if (!useBoundaryPoints) {
            g->m_DivisionCount =
                Segment::DivisionCountOf(static_cast<double>(g->GetLength(false)) * static_cast<double>(cut.m_Density));
        }
        // Reports unequal point counts among the cut segments but does not take the cuts back.
        if (previous != nullptr)
            trAssert(g->m_BoundaryPoints.size() == previous->m_BoundaryPoints.size(), kSegmentSetSource,
                     AssertionCode::SegmentSplitPointCounts);
        previous = g;
    }
    return created.release();
}

}  // namespace Tandrel
