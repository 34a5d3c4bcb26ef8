// Seam validation: the segment sets that give both sides of every seam the
// same mesh points, and the checks that refuse a seam sewn onto itself.
#include "Common/MessageBox.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Sewing/SegmentSet.h"
#include "PatternEditor/Model/UBP.h"
#include "PatternEditor/Model/UBPOnSegment.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// Boundaries of the two sides closer than this fraction of the point
// spacing (and never closer than the floor) share a set without a cut.
constexpr float kAlignSpacingFactor = 0.3f;
// The floor matters on fine meshes: a spacing of 0.2 would give a tolerance of 0.06, which is
// raised to 0.1, while a spacing of 5 gives 1.5.
constexpr float kMinimumAlignTolerance = 0.1f;
// Span ends within this distance of other span ends snap onto them.
constexpr float kSpanEndSnapDistance = 0.55f;

QString TranslateSeamText(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// Both placeholders are filled by one arg call, so a seam name that itself contains "%1" is not
// substituted a second time.
QString SeamOverlapText(const SeamLinePair& pair)
{
    return TranslateSeamText("Seam is overlapped.") +
           QStringLiteral(" %1 %2 ").arg(TranslateSeamText("Seam Name:"), pair.GetName());
}

// A drawing or a file can leave the outline segments in a state the
// alignment cannot work with; the check then gives up instead of asserting.
void ReportBrokenSegments(const char* what) { std::fprintf(stderr, "Seam check: %s.\n", what); }

// A set merged into another keeps its segments listed, and they point at the
// set that took them: that set stands for it from then on.
SegmentSet* CurrentSet(SegmentSet* set)
{
    // An empty set has no segment to ask for its owner, so it stands for itself; null passes
    // through.
    if (set == nullptr || set->m_Segments.empty())
        return set;
    // Only the first segment is asked, which relies on all segments of a set naming the same
    // owner.
    SegmentSet* owner = (*set->m_Segments.begin())->m_pSegmentSet;
    return owner != nullptr ? owner : set;
}

// The sets of the side's covered segments in seam order; false when no
// segment starts where the side starts.
bool CollectSideSets(SeamLine& side, bool useStored, std::vector<SegmentSet*>& out)
{
    // The list is emptied first, so callers can reuse a vector. On false it may hold only the sets
    // found before the failure and must not be used.
    out.clear();
    if (!side.UpdateSegments(useStored))
        return false;
    for (const Segment* segment : side.m_CoveredSegments) {
        if (segment == nullptr || segment->m_pSegmentSet == nullptr)
            return false;
        out.push_back(segment->m_pSegmentSet);
    }
    return !out.empty();
}

// A side split at every boundary point holds a set per mesh point: sorted,
// the comparison stays near linear where pair by pair it took seconds.
bool ShareSet(const std::vector<SegmentSet*>& a, const std::vector<SegmentSet*>& b)
{
    // The sets of b are resolved before sorting, because a merge can make two different stored
    // pointers stand for one set. std::less gives a total order on pointers, which the plain
    // operator does not promise.
    std::vector<SegmentSet*> current;
    current.reserve(b.size());
    for (SegmentSet* y : b)
        current.push_back(CurrentSet(y));
    std::sort(current.begin(), current.end(), std::less<>());
    return std::any_of(a.begin(), a.end(), [&current](SegmentSet* x) {
        return std::binary_search(current.begin(), current.end(), CurrentSet(x), std::less<>());
    });
}

bool HasSegmentOfPattern(const SegmentSet& set, const Pattern* pattern)
{
    return std::any_of(set.m_Segments.begin(), set.m_Segments.end(),
                       [pattern](const Segment* segment) { return segment->m_pPattern == pattern; });
}

// The boundary entry at the seam-start end of a segment, or at its far end.
UBPOnSegment* SeamStartEntry(const Segment& segment, bool alongOutline)
{
    // The end is picked by direction: a side that runs along the outline starts at the front
    // entry, one that runs against it starts at the back entry.
    const UBPOnSegmentList& points = segment.m_BoundaryPoints;
    if (points.empty())
        return nullptr;
    return alongOutline ? points.front() : points.back();
}

UBPOnSegment* SeamFarEntry(const Segment& segment, bool alongOutline)
{
    // Flipping the flag turns the start lookup into the far-end lookup. With a single entry both
    // give that same entry.
    return SeamStartEntry(segment, !alongOutline);
}

bool RepeatsBoundaryPoint(const Segment& segment)
{
    // Entries are compared by the UBP they resolve to, since distinct entries can share one after
    // points are joined. Only neighbours count: A, B, B is a repeat, A, B, A is not.
    const UBPOnSegmentList& points = segment.m_BoundaryPoints;
    for (size_t k = 0; k + 1 < points.size(); ++k)
        if (points[k]->GetUBP() == points[k + 1]->GetUBP())
            return true;
    return false;
}

// Everything of one side that the alignment walk reads.
struct SideBoundaries {
    // The four vectors run in parallel: index k describes covered segment k. The sets are gathered
    // before any cut or merge of this pair, so they have to be read through CurrentSet.
    std::vector<SegmentSet*> sets;
    std::vector<float> starts;  // seam parameter where each covered segment starts
    std::vector<bool> joints;   // the point there is a joint
    std::vector<bool> own;      // the point there carries its own flag
};

// kDisabled drops one pair and lets the check go on, kOverlapped refuses or drops it depending on
// the caller, and kBroken ends the whole check.
enum class PairOutcome { kAligned, kDisabled, kOverlapped, kBroken };

// Splits and merges the editor's segment sets until both sides of one seam
// correspond segment by segment. Sets merged away leave the editor's list
// but stay alive until the whole check is over: the sides still name them.
class SeamAligner {
public:
    // m_Listed is a snapshot of the editor's list at this moment. Pieces cut off later are not in
    // it, which is how Retire tells them from the editor's own sets.
    SeamAligner(SegmentSetList& sets, bool useStored)
        : m_Sets(sets), m_UseStored(useStored), m_Listed(sets.begin(), sets.end())
    {
    }
    // A copy would edit the same editor list again in its own destructor, so copying is ruled out.
    SeamAligner(const SeamAligner&) = delete;
    SeamAligner& operator=(const SeamAligner&) = delete;
    // The sets merged away leave the editor's list here, in one pass: one
    // search and erase per merge grew with the square of the mesh points of a
    // side split at every one of them.
    ~SeamAligner();

    // One aligner has to serve all pairs of a check, because the merges of one pair decide what
    // the next pair finds in its sets.
    PairOutcome Align(SeamLinePair& pair, const SeamLinePairList& third, bool isPrimary);

private:
    // A merge finishes the current segment of both sides; a split finishes only the segment of the
    // side that was not cut.
    enum class Step { kMerge, kSplitA, kSplitB };

    bool CollectGroups(SeamLinePair& pair, const SeamLinePairList& third, bool isPrimary, SideBoundaries& a,
                       SideBoundaries& b, bool& overlapped);
    PairOutcome CollectBoundaries(SeamLinePair& pair, SideBoundaries& a, SideBoundaries& b);
    PairOutcome Walk(SeamLinePair& pair, const SideBoundaries& a, const SideBoundaries& b);
    // Cuts the set of `cutSide`'s segment at the other side's boundary and
    // hands the later piece to the other side's set.
    PairOutcome Split(SeamLine& cutSide, Segment& cutSegment, SegmentSet& cutSet, float cutStart, float at,
                      float cut, bool newPoint, const Segment& otherSegment, const SeamLine& otherSide,
                      SegmentSet& otherSet, bool keepDirections);
    bool JoinBoundaryPoints(const Segment& a, const Segment& b, bool sameDirection);
    void Retire(SegmentSet* set);

    SegmentSetList& m_Sets;
    const bool m_UseStored;
    // Set for each pair by Align, and read by the boundary collection, the walk and the split, so
    // it has to be right before any of them runs.
    bool m_Automatic = false;
    // The editor's sets not yet merged away, and those that were.
    std::unordered_set<const SegmentSet*> m_Listed;
    std::unordered_set<const SegmentSet*> m_Leaving;
    std::vector<std::unique_ptr<SegmentSet>> m_Retired;
};

SeamAligner::~SeamAligner()
{
    // This body runs before the members are destroyed, so the pointers are out of the editor's
    // list before m_Retired frees the sets behind them.
    if (!m_Leaving.empty())
        std::erase_if(m_Sets, [this](const SegmentSet* set) { return m_Leaving.contains(set); });
}

bool SeamAligner::CollectGroups(SeamLinePair& pair, const SeamLinePairList& third, bool isPrimary,
                                SideBoundaries& a, SideBoundaries& b, bool& overlapped)
{
    overlapped = false;
    // The first group of each side is the side itself. If either side cannot name its sets there
    // is nothing to compare, and the pair gets disabled.
    if (!CollectSideSets(pair.m_SideA, m_UseStored, a.sets) || !CollectSideSets(pair.m_SideB, m_UseStored, b.sets))
        return false;
    std::vector<std::vector<SegmentSet*>> groupA{a.sets};
    std::vector<std::vector<SegmentSet*>> groupB{b.sets};
    if (isPrimary) {
        // Pairs made where outline lines coincide sew whatever lies on a
        // side to the line beside it: that line counts as part of the side.
        for (SeamLinePair* t : third) {
            // The pair itself has to be skipped: its side A lies within side A, so side B's sets
            // would join group A and be found again in group B, making the seam overlap itself.
            if (t == nullptr || t == &pair || !t->IsValid(m_UseStored, true))
                continue;
            // Either side of a third pair may lie on the seam, so each is tried as the inner one
            // and its partner's sets are added to the group.
            for (const auto& [mine, other] : {std::pair{&t->m_SideA, &t->m_SideB}, std::pair{&t->m_SideB, &t->m_SideA}}) {
                std::vector<SegmentSet*> sets;
                if (mine->LiesWithin(&pair.m_SideA) && CollectSideSets(*other, m_UseStored, sets))
                    groupA.push_back(sets);
                if (mine->LiesWithin(&pair.m_SideB) && CollectSideSets(*other, m_UseStored, sets))
                    groupB.push_back(sets);
            }
        }
    }
    // Sets are compared after merging, so seams aligned earlier count too: once A is sewn to C and
    // C to B, all three share a set and a new seam from A to B is overlapped.
    for (const auto& x : groupA)
        for (const auto& y : groupB)
            if (ShareSet(x, y))
                overlapped = true;
    return true;
}

// Fills the boundary arrays in one of three ways: fractions for a hand-made seam on fresh
// segments, parameters carried by the entries for stored points, or point matching for a generated
// pair. kAligned here only means the arrays are usable.
PairOutcome SeamAligner::CollectBoundaries(SeamLinePair& pair, SideBoundaries& a, SideBoundaries& b)
{
    SeamLine& sideA = pair.m_SideA;
    SeamLine& sideB = pair.m_SideB;
    if (!m_Automatic && !m_UseStored) {
        if (!sideA.CollectSegmentStartFractions(a.starts, false) || !sideB.CollectSegmentStartFractions(b.starts, false))
            return PairOutcome::kDisabled;
        // Joints play no part when fresh segments are aligned, but the arrays must still have the
        // right length to pass the size check below.
        a.joints.assign(a.starts.size(), false);
        b.joints.assign(b.starts.size(), false);
    } else if (!m_Automatic) {
        // Entries are reset to -1 across every segment of the sets involved, not just the two
        // sides, so that a parameter left by another seam cannot be mistaken for one of this seam.
        for (const auto* sets : {&a.sets, &b.sets})
            for (SegmentSet* set : *sets)
                for (Segment* segment : CurrentSet(set)->m_Segments)
                    for (UBPOnSegment* entry : segment->m_BoundaryPoints)
                        entry->m_SeamParameter = -1.0f;
        // The order matters: side A gets its parameters first, side B takes them over, both fill
        // in their joints, and only then are starts and flags read. The chain stops at the first
        // step that fails.
        if (!sideA.AssignSeamParameters(false) || !sideA.TransferSeamParameters(sideB) ||
            !sideA.InterpolateJointParameters() || !sideB.InterpolateJointParameters() ||
            !sideA.CollectSegmentStartParameters(a.starts, true) || !sideB.CollectSegmentStartParameters(b.starts, true) ||
            !sideA.CollectSegmentStartFlags(a.joints, a.own, true) || !sideB.CollectSegmentStartFlags(b.joints, b.own, true))
            return PairOutcome::kDisabled;
    } else {
        // A boundary point of a pattern outline inside the span of an
        // internal line would tie the outline into the seam.
        const Pattern* pattern = sideA.GetPattern();
        const bool onOwnPattern = std::any_of(a.sets.begin(), a.sets.end(), [pattern](SegmentSet* set) {
            return HasSegmentOfPattern(*CurrentSet(set), pattern);
        });
        if (onOwnPattern) {
            // The last set is left out because its far end is the end of the seam, not a point
            // inside the span. With three segments the far ends of the first two are tested.
            for (size_t k = 0; k + 1 < b.sets.size(); ++k) {
                for (const Segment* segment : CurrentSet(b.sets[k])->m_Segments) {
                    const UBPOnSegment* far = SeamFarEntry(*segment, sideB.m_Direction);
                    const UBP* point = far != nullptr ? far->GetUBP() : nullptr;
                    if (point != nullptr && point->IsOnPatternOrHole())
                        return PairOutcome::kDisabled;
                }
            }
        }
        // Coordinates from an earlier pair are dropped on both sides before matching, since Split
        // later reads the coordinates found on the points.
        sideA.ClearSeamCoordinates();
        sideB.ClearSeamCoordinates();
        if (!sideA.MatchBoundaryPoints(sideB, a.joints, b.joints, a.starts, b.starts))
            return PairOutcome::kDisabled;
    }
    // Only the stored mode fills these flags; in the other modes they are padded with false, and
    // flags already present keep their value.
    a.own.resize(a.starts.size(), false);
    b.own.resize(b.starts.size(), false);
    if (a.starts.empty() || b.starts.empty()) {
        ReportBrokenSegments("a seam side has no segment boundaries");
        return PairOutcome::kBroken;
    }
    // The walk reads segments, starts, joints and flags with one index, so a length mismatch would
    // make it read past an end.
    if (a.starts.size() != sideA.m_CoveredSegments.size() || b.starts.size() != sideB.m_CoveredSegments.size() ||
        a.joints.size() != a.starts.size() || b.joints.size() != b.starts.size() || a.own.size() != a.starts.size() ||
        b.own.size() != b.starts.size()) {
        ReportBrokenSegments("the segment boundaries of a seam side do not match its segments");
        return PairOutcome::kBroken;
    }
    return PairOutcome::kAligned;
}

PairOutcome SeamAligner::Align(SeamLinePair& pair, const SeamLinePairList& third, bool isPrimary)
{
    SideBoundaries a;
    SideBoundaries b;
    bool overlapped = false;
    if (!CollectGroups(pair, third, isPrimary, a, b, overlapped))
        return PairOutcome::kDisabled;
    // Overlap is decided before any cut or merge for this pair, so a refused seam leaves the
    // segment sets as they were.
    if (overlapped)
        return PairOutcome::kOverlapped;
    // Side A alone decides whether the pair counts as generated.
    m_Automatic = pair.m_SideA.m_Generated;
    const PairOutcome collected = CollectBoundaries(pair, a, b);
    if (collected != PairOutcome::kAligned)
        return collected;
    return Walk(pair, a, b);
}

// Works from the seam's end back to its start. With starts 0, 0.5 on A and 0, 0.3, 0.7 on B, and
// no two close enough to merge, A is cut at 0.7, B at 0.5, A at 0.3, and the first pieces merge at
// 0, giving four matching pieces.
PairOutcome SeamAligner::Walk(SeamLinePair& pair, const SideBoundaries& a, const SideBoundaries& b)
{
    SeamLine& sideA = pair.m_SideA;
    SeamLine& sideB = pair.m_SideB;
    const float lengthA = sideA.GetLength(m_UseStored);
    const float lengthB = sideB.GetLength(m_UseStored);
    const bool sidesAlike = sideA.m_Direction == sideB.m_Direction;
    const std::vector<float>& ta = a.starts;
    const std::vector<float>& tb = b.starts;
    auto i = static_cast<std::ptrdiff_t>(ta.size()) - 1;
    auto j = static_cast<std::ptrdiff_t>(tb.size()) - 1;
    // The end of the part not yet matched. It begins at the seam's end and moves down to each
    // boundary that has been settled.
    float cut = 1.0f;
    while (i >= 0 && j >= 0) {
        // Segments left over once the cut has reached 0 have no length, and splitting one would
        // divide by zero. The negated test catches NaN as well.
        if (!(cut > 0.0f)) {
            ReportBrokenSegments("the alignment of a seam ran past its start");
            return PairOutcome::kBroken;
        }
        const auto ui = static_cast<size_t>(i);
        const auto uj = static_cast<size_t>(j);
        Segment* segA = sideA.m_CoveredSegments[ui];
        Segment* segB = sideB.m_CoveredSegments[uj];
        // Looked up afresh in each round, because an earlier round may have merged away the set
        // noted for this segment.
        SegmentSet* setA = CurrentSet(a.sets[ui]);
        SegmentSet* setB = CurrentSet(b.sets[uj]);
        if (!m_UseStored) {
            setA->UnifyDivisionCounts();
            setB->UnifyDivisionCounts();
        }
        // The smallest spacing over all segments in both sets counts, not just that of the two
        // sides, because every segment in a set shares its division.
        float spacing = std::numeric_limits<float>::max();
        for (const SegmentSet* set : {setA, setB}) {
            for (const Segment* segment : set->m_Segments) {
                if (m_UseStored && segment->m_BoundaryPoints.size() < 2) {
                    ReportBrokenSegments("a sewn segment has fewer than two boundary points");
                    return PairOutcome::kBroken;
                }
                spacing = std::min(spacing, segment->GetMinimumSpacing(m_UseStored));
            }
        }
        const float tolerance = std::max(kMinimumAlignTolerance, kAlignSpacingFactor * spacing);
        // The gap is a fraction of the seam, so it is scaled by each length. A gap of 0.02 is 2 on
        // a side of length 100 and 1 on one of 50; with a tolerance of 1.5 the shorter side alone
        // makes it close.
        const float gap = std::fabs(ta[ui] - tb[uj]);
        const bool close = tolerance > lengthA * gap || tolerance > lengthB * gap;
        // An earlier boundary that does not exist cannot be in the way.
        const bool earlierBBefore = j == 0 || tb[uj - 1] < ta[ui];
        // Stops a boundary from merging past a nearer one. With starts 0.48 and 0.5 on A and 0.45
        // on B, 0.5 is cut into B, which leaves 0.48 to be tried against 0.45 next.
        const bool earlierABefore = i == 0 || ta[ui - 1] < tb[uj];
        // The first segment speaks for its whole set, so both sets must list at least one segment
        // here.
        const bool equalCounts = (*setA->m_Segments.begin())->m_BoundaryPoints.size() ==
                                 (*setB->m_Segments.begin())->m_BoundaryPoints.size();
        // Equal starts fall through to a merge in both modes. With stored points, so do unequal
        // starts whose later boundary is not a joint.
        Step step = Step::kMerge;
        if (!m_UseStored) {
            // The side whose segment starts earlier reaches further back and is the one to cut. A
            // start of exactly 0 cannot absorb a later boundary: with A at 0 and B at 0.001,
            // merging would use up A and leave B's first segment without a partner.
            if (tb[uj] > ta[ui])
                step = close && ta[ui] != 0.0f && earlierBBefore ? Step::kMerge : Step::kSplitA;
            else if (ta[ui] > tb[uj])
                step = close && tb[uj] != 0.0f && earlierABefore ? Step::kMerge : Step::kSplitB;
        } else if (tb[uj] > ta[ui] && b.joints[uj]) {
            // Stored points are already placed, so two joints merge only if they are also close,
            // have equal point counts and agree on carrying their own flag.
            const bool keep = a.joints[ui] && close && ta[ui] != 0.0f && earlierBBefore && equalCounts &&
                              a.own[ui] == b.own[uj];
            step = keep ? Step::kMerge : Step::kSplitA;
        } else if (ta[ui] > tb[uj] && a.joints[ui]) {
            const bool keep = b.joints[uj] && close && tb[uj] != 0.0f && earlierABefore && equalCounts &&
                              a.own[ui] == b.own[uj];
            step = keep ? Step::kMerge : Step::kSplitB;
        }
        // Two reversals cancel out: the directions are kept when sides and segments both agree or
        // both differ, and flipped when only one of them differs.
        const bool keepDirections = sidesAlike == (segA->m_Direction == segB->m_Direction);

        if (step == Step::kSplitA) {
            const PairOutcome outcome = Split(sideA, *segA, *setA, ta[ui], tb[uj], cut, b.own[uj] || m_Automatic,
                                              *segB, sideB, *setB, keepDirections);
            if (outcome != PairOutcome::kAligned)
                return outcome;
            // Only B moves on. A's segment keeps its start and now ends at the new cut, to be
            // matched with B's previous segment.
            cut = tb[uj];
            --j;
            continue;
        }
        if (step == Step::kSplitB) {
            const PairOutcome outcome = Split(sideB, *segB, *setB, tb[uj], ta[ui], cut, a.own[ui] || m_Automatic,
                                              *segA, sideA, *setA, keepDirections);
            if (outcome != PairOutcome::kAligned)
                return outcome;
            cut = ta[ui];
            --i;
            continue;
        }

        // Merging a set with itself would also retire it while its segments still use it.
        if (setA == setB) {
            ReportBrokenSegments("a segment set would be merged with itself");
            return PairOutcome::kBroken;
        }
        // Within one pattern the boundary points themselves become shared, and this has to happen
        // before the sets merge.
        if (m_Automatic && segA->m_pPattern == segB->m_pPattern && !segA->m_BoundaryPoints.empty() &&
            !JoinBoundaryPoints(*segA, *segB, sidesAlike))
            return PairOutcome::kBroken;
        SegmentSet::Merge(*setA, *setB, keepDirections);
        // Set A survives. Set B is retired only after its segments have been taken over, and later
        // lookups of B lead to A.
        Retire(setB);
        if (m_UseStored && (RepeatsBoundaryPoint(*segA) || RepeatsBoundaryPoint(*segB))) {
            ReportBrokenSegments("a sewn segment repeats a boundary point");
            return PairOutcome::kBroken;
        }
        // The later of two merged starts ends the next pieces: after merging 0.50 with 0.51 the
        // cut is 0.51, so the remaining length stays positive on both sides.
        cut = std::max(ta[ui], tb[uj]);
        --i;
        --j;
    }
    return PairOutcome::kAligned;
}

PairOutcome SeamAligner::Split(SeamLine& cutSide, Segment& cutSegment, SegmentSet& cutSet, float cutStart, float at,
                               float cut, bool newPoint, const Segment& otherSegment, const SeamLine& otherSide,
                               SegmentSet& otherSet, bool keepDirections)
{
    // The boundary is turned into a fraction of what is left of the segment: cutting at 0.7 a
    // piece from 0.5 to 1 gives 0.2 / 0.5 = 0.4.
    const float fraction = (at - cutStart) / (cut - cutStart);
    // Both ends are excluded, since a cut there would leave an empty piece. A zero-length segment
    // yields NaN or infinity and fails the test too.
    if (!(fraction > 0.0f && fraction < 1.0f)) {
        ReportBrokenSegments("a seam boundary falls outside the segment it should cut");
        return PairOutcome::kDisabled;
    }
    std::vector<float> parameters;
    for (const UBPOnSegment* entry : cutSegment.m_BoundaryPoints) {
        const UBP* root = entry->GetUBP();
        // Generated seams keep the coordinate on the shared point, others on the entry. A point
        // without a root gets -1, the same mark as an unassigned parameter.
        parameters.push_back(m_Automatic ? (root != nullptr ? root->m_SeamCoordinate : -1.0f) : entry->m_SeamParameter);
    }
    // For a generated seam the point the other side already has at this boundary is handed to the
    // cut.
    UBP* shared = nullptr;
    if (m_Automatic) {
        if (UBPOnSegment* entry = SeamStartEntry(otherSegment, otherSide.m_Direction))
            shared = entry->GetUBP();
    }
    // The piece is owned here and goes away on return, after its segments have passed to the other
    // set. The earlier part stays in cutSet for the next round.
    std::unique_ptr<SegmentSet> piece(cutSet.SplitAt(fraction, at, cutSide.m_Direction == cutSegment.m_Direction,
                                                     m_UseStored, newPoint, cutSegment.m_Direction, parameters,
                                                     shared));
    if (piece == nullptr)
        return PairOutcome::kDisabled;
    SegmentSet::Merge(otherSet, *piece, keepDirections);
    return PairOutcome::kAligned;
}

bool SeamAligner::JoinBoundaryPoints(const Segment& a, const Segment& b, bool sameDirection)
{
    const UBPOnSegmentList& pointsA = a.m_BoundaryPoints;
    const UBPOnSegmentList& pointsB = b.m_BoundaryPoints;
    // Points are joined one to one, so unequal counts would leave some without a partner.
    if (pointsA.size() != pointsB.size()) {
        ReportBrokenSegments("generated seam sides hold unequal boundary points");
        return false;
    }
    const size_t n = pointsA.size();
    for (size_t k = 0; k < n; ++k) {
        UBP* p = pointsA[k]->GetUBP();
        // When the sides run opposite ways the second list is read backwards: with four points,
        // index 0 meets index 3.
        UBP* q = pointsB[sameDirection ? k : n - 1 - k]->GetUBP();
        // Two points that both lie on an outline or hole are left separate, and a pair already
        // sharing one point needs no joining.
        if (p == nullptr || q == nullptr || p == q || (p->IsOnPatternOrHole() && q->IsOnPatternOrHole()))
            continue;
        // If just one of the two lies on an outline or hole, it is the argument and the other
        // point joins it. If neither does, q joins p.
        if (q->IsOnPatternOrHole())
            p->UnionWith(q);
        else
            q->UnionWith(p);
    }
    return true;
}

void SeamAligner::Retire(SegmentSet* set)
{
    // A set that is not in the editor's list, or was retired before, is ignored, so no set can be
    // owned twice by m_Retired.
    if (m_Listed.erase(set) == 0)
        return;
    m_Leaving.insert(set);
    // Ownership is taken only from a list that owns its sets; otherwise freeing them here would
    // conflict with their real owner.
    if (m_Sets.OwnsElements())
        m_Retired.emplace_back(set);
}

// The pairs that coincident outline lines of the pattern and its internal
// shapes make, appended.
void CollectJunctionSeamPairs(Pattern& pattern, SeamLinePairList& out)
{
    std::vector<SeamLinePair*> made;
    for (Line* line : pattern.GetLines())
        if (line != nullptr)
            line->BuildSeamPairsFromVirtualPoints(made);
    for (Shape2D* inner : pattern.GetInternalShapes())
        if (inner != nullptr)
            for (Line* line : inner->GetLines())
                if (line != nullptr)
                    line->BuildSeamPairsFromVirtualPoints(made);
    out.insert(out.end(), made.begin(), made.end());
}

// Both sides of a valid pair cover the same number of segments, pairwise in
// one set.
bool SidesCorrespond(SeamLinePair& pair)
{
    // The covered segments are collected again, because alignment may have cut segments since the
    // lists were last built.
    if (!pair.m_SideA.UpdateSegments(false) || !pair.m_SideB.UpdateSegments(false))
        return false;
    const std::vector<Segment*>& a = pair.m_SideA.m_CoveredSegments;
    const std::vector<Segment*>& b = pair.m_SideB.m_CoveredSegments;
    if (a.size() != b.size())
        return false;
    // Segments are compared by position, which works because both lists follow the seam's
    // direction.
    for (size_t k = 0; k < a.size(); ++k)
        if (CurrentSet(a[k]->m_pSegmentSet) != CurrentSet(b[k]->m_pSegmentSet))
            return false;
    return true;
}

void ForEachShapeOf(Pattern& pattern, const std::function<void(Shape2D&)>& operation)
{
    // The pattern is a shape itself and is handled before its internal shapes.
    operation(pattern);
    for (Shape2D* inner : pattern.GetInternalShapes())
        if (inner != nullptr)
            operation(*inner);
}

}  // namespace

// Expects work to begin with the entries of primary in the same order, followed by the third
// pairs. The aligner lives until return, so merged sets leave the editor's list on every way out.
PatternEditor::SeamCheckResult PatternEditor::RunSeamCheck(SeamLinePairList& work, const SeamLinePairList& primary,
                                                           const SeamLinePairList& third, bool report,
                                                           bool useStored)
{
    // Each pattern sets its own point counts first; then sewn segments in a set are brought to a
    // common count, which must come second or it would be overwritten.
    if (!useStored) {
        for (Pattern* pattern : m_Patterns)
            if (pattern != nullptr)
                pattern->UpdateSegmentPointCounts();
        for (SegmentSet* set : m_SegmentSets)
            if (set != nullptr && !set->m_Segments.empty())
                set->UnifyDivisionCounts();
    }

    // A pair that another pair's side holds entirely is aligned after it.
    std::vector<SeamLinePair*> order;
    std::vector<SeamLinePair*> heldBack;
    for (SeamLinePair* p : primary) {
        if (p == nullptr)
            continue;
        const bool inside = std::any_of(primary.begin(), primary.end(), [p](const SeamLinePair* q) {
            return q != nullptr && q != p &&
                   ((p->m_SideA.LiesWithin(&q->m_SideA) && p->m_SideB.LiesWithin(&q->m_SideA)) ||
                    (p->m_SideA.LiesWithin(&q->m_SideB) && p->m_SideB.LiesWithin(&q->m_SideB)));
        });
        (inside ? heldBack : order).push_back(p);
    }
    order.insert(order.end(), heldBack.begin(), heldBack.end());
    // Held-back pairs still count as primary. Null entries were dropped, so this can be smaller
    // than primary.size().
    const size_t primaryCount = order.size();
    // Starts after the primary entries, nulls included, because they take up the same places in
    // work.
    for (size_t k = primary.size(); k < work.size(); ++k)
        if (work[k] != nullptr)
            order.push_back(work[k]);

    SeamAligner aligner(m_SegmentSets, useStored);
    for (size_t n = 0; n < order.size(); ++n) {
        SeamLinePair& pair = *order[n];
        if (!pair.IsValid(useStored, true))
            continue;
        const bool isPrimary = n < primaryCount;
        switch (aligner.Align(pair, third, isPrimary)) {
        case PairOutcome::kAligned:
            break;
        case PairOutcome::kOverlapped:
            // Only a primary seam is reported to the user. An overlapping third pair, or any
            // overlap when not reporting, just disables the pair and the check continues.
            if (report && isPrimary) {
                ShowInformationMessage(SeamOverlapText(pair));
                return SeamCheckResult::kRefused;
            }
            pair.m_Disabled = true;
            break;
        case PairOutcome::kDisabled:
            pair.m_Disabled = true;
            break;
        case PairOutcome::kBroken:
            return SeamCheckResult::kBroken;
        }
    }

    // Only the preparing run ties the segments to their lines, and each outline's order is
    // verified before its segments are bound.
    if (!report && !useStored) {
        for (Pattern* pattern : m_Patterns) {
            if (pattern == nullptr)
                continue;
            if (!pattern->AreSegmentsOrdered()) {
                ReportBrokenSegments("the segments of an outline are out of order");
                return SeamCheckResult::kBroken;
            }
            if (!pattern->BindSegmentsToLines())
                return SeamCheckResult::kBroken;
            ForEachShapeOf(*pattern, [](Shape2D& shape) { shape.AttachSegmentsToLines(); });
        }
    }
    return SeamCheckResult::kPassed;
}

bool PatternEditor::CheckSeams(SeamLinePairList& work, const SeamLinePairList& primary, const SeamLinePairList& third,
                               bool report, bool useStored)
{
    return RunSeamCheck(work, primary, third, report, useStored) == SeamCheckResult::kPassed;
}

// Each stage is finished for all patterns before the next starts, since seams and sets can span
// patterns. On false the segment sets have not been rebuilt.
bool PatternEditor::RebuildSeamSegments(SeamLinePairList& pairs, SeamLinePairList& third)
{
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->UpdateLineTransforms(true);
    if (!FindLineJunctions(pairs))
        return false;
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->CollectSegmentBreakParameters();
    // The old sets go before the patterns fill the list again.
    m_SegmentSets.Clear(true);
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->RebuildSegments(m_SegmentSets);
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            CollectJunctionSeamPairs(*pattern, third);
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->ClearLineSegmentData();
    return true;
}

// Returns true when the seams must be refused, the reverse of CheckSeams and PrepareSeams. The
// span ends of the given pairs are moved even if the seams are then refused.
bool PatternEditor::CheckSeamOverlap(SeamLinePairList& pairs)
{
    pairs.MoveAllSpanEnds(kSpanEndSnapDistance);
    SeamLinePairList third(true);
    // The sets only serve this check; the segments must not keep pointing
    // at them once they are gone.
    const auto forgetSets = [this]() {
        m_SegmentSets.Clear(true);
        for (Pattern* pattern : m_Patterns)
            if (pattern != nullptr)
                ForEachShapeOf(*pattern, [](Shape2D& shape) {
                    for (Segment* segment : shape.GetSegments())
                        segment->m_pSegmentSet = nullptr;
                });
    };
    const auto refuseBroken = [&forgetSets]() {
        forgetSets();
        ShowInformationMessage(TranslateSeamText("Abnormal seam connection."));
        return true;
    };
    if (!RebuildSeamSegments(pairs, third))
        return refuseBroken();

    SeamLinePairList work;
    // The given pairs come first and the third pairs after them, the order RunSeamCheck relies on.
    work.assign(pairs.begin(), pairs.end());
    work.insert(work.end(), third.begin(), third.end());
    switch (RunSeamCheck(work, pairs, third, true, false)) {
    case SeamCheckResult::kPassed:
        break;
    case SeamCheckResult::kRefused:
        // The overlap message has already been shown by the check, so only the cleanup is left.
        forgetSets();
        return true;
    case SeamCheckResult::kBroken:
        return refuseBroken();
    }
    // Passing the walk is not enough: each pair still valid must also match segment by segment,
    // and a mismatch is reported as an overlap of that seam.
    for (SeamLinePair* pair : work) {
        if (pair == nullptr || !pair->IsValid(false, true) || SidesCorrespond(*pair))
            continue;
        forgetSets();
        ShowInformationMessage(SeamOverlapText(*pair));
        return true;
    }
    forgetSets();
    return false;
}

// Unlike the overlap check, this keeps the aligned sets in the editor when it succeeds, and fills
// third and work for the caller.
bool PatternEditor::PrepareSeams(SeamLinePairList& third, SeamLinePairList& work)
{
    if (!RebuildSeamSegments(m_SeamLinePairs, third))
        return false;
    work.assign(m_SeamLinePairs.begin(), m_SeamLinePairs.end());
    work.insert(work.end(), third.begin(), third.end());
    // Runs without reporting, so an overlapped seam is disabled and skipped instead of stopping
    // the preparation.
    if (RunSeamCheck(work, m_SeamLinePairs, third, false, false) != SeamCheckResult::kPassed)
        return false;
    for (SeamLinePair* pair : work) {
        if (pair == nullptr)
            continue;
        if (!pair->IsValid(false, true)) {
            // An invalid pair may still list segments from an earlier update; clearing them makes
            // it cover nothing.
            pair->m_SideA.m_CoveredSegments.clear();
            pair->m_SideB.m_CoveredSegments.clear();
            continue;
        }
        if (!SidesCorrespond(*pair)) {
            ReportBrokenSegments("the two sides of a checked seam do not correspond");
            return false;
        }
    }
    return true;
}

}  // namespace Tandrel
