/*
 * Keeps a list of seam pairs and runs the work that spans several of them: picking, snapping span
 * ends, dividing a long seam, and reading or writing the seam section. Much of it goes through
 * ForEachSide, which skips null entries and visits side A of a pair before side B, so hits and
 * snap targets come out in list order. Picking keeps its result in the list's pick members and in
 * the m_Picked flag of the sides, and the next pick depends on both. Pairs join through AddPair,
 * which also registers them with the library and takes a reference. Reading calls it only once the
 * whole section has been read.
 */
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include "Common/MessageBox.h"
#include "Common/PromptSink.h"
#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Files/GarmentStreamVersions.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>

namespace Tandrel {
namespace {

// The smallest binary seam record: two spans with their index counts and
// the fold values.
constexpr uint64_t kMinimumSeamBytes = 80;

// One side found under the pointer. The pointers refer into a pair of the list and own nothing;
// code is the non-zero result of the side's HitTest.
struct SeamHit {
    SeamLinePair* pair;
    SeamLine* side;
    int32_t code;
};

// Returns false in every case, so a reader can report and fail in one statement. The exact reason
// goes to stderr only; the user sees a general message.
bool RefuseSection(const char* what)
{
    std::fprintf(stderr, "Seam section: %s; the section is damaged.\n", what);
    ShowInformationMessage(
        QCoreApplication::translate("SeamLinePair", "Failed to load - the seam section of the file is damaged."));
    return false;
}

// The visitor cannot end the walk, so searches collect their result with "found || test", which
// skips further tests after the first match. The list is const but its pairs are not, which lets
// const methods hand out sides that can be changed.
template <class Visit>
void ForEachSide(const SeamLinePairList& list, bool skipLast, Visit&& visit)
{
    // skipLast leaves out the last entry, so a list of 3 visits entries 0 and 1. The test for an
    // empty list keeps size() - 1 from wrapping round to a huge count.
    const size_t count = skipLast && !list.empty() ? list.size() - 1 : list.size();
    for (size_t i = 0; i < count; ++i) {
        SeamLinePair* pair = list[i];
        if (pair == nullptr)
            continue;
        visit(*pair, pair->m_SideA);
        visit(*pair, pair->m_SideB);
    }
}

// The two vectors run in parallel: parameters[i] is a position on lines[i]. Always add to both, or
// later snap targets pair up with the wrong line.
void AddSpanEnds(const ParametricLine& span, std::vector<Line*>& lines, std::vector<float>& parameters)
{
    lines.push_back(span.m_pStartLine);
    parameters.push_back(span.m_StartT);
    lines.push_back(span.m_pEndLine);
    parameters.push_back(span.m_EndT);
}

}  // namespace

// Nothing here looks for duplicates: a pair added twice is listed twice and holds two references.
void SeamLinePairList::AddPair(SeamLinePair* pair)
{
    if (pair == nullptr)
        return;
    push_back(pair);
    Library::Instance().AddSeamLinePair(pair);
    pair->PlusRefer();
}

// Appends to out without clearing it. The plain push_back neither registers the pairs with the
// library nor takes a reference, so out must not outlive them.
void SeamLinePairList::CollectPairsBetween(const std::vector<Pattern*>& patterns, SeamLinePairList& out) const
{
    for (SeamLinePair* pair : *this) {
        if (pair != nullptr && pair->ConnectsPatternsIn(patterns))
            out.push_back(pair);
    }
}

// ---- Tests ------------------------------------------------------------------------------

bool SeamLinePairList::AreAllValid(bool checkLengths) const
{
    // all_of would be true for an empty list, but a list without seams counts as not valid. A null
    // entry also makes the result false.
    if (empty())
        return false;
    return std::all_of(begin(), end(),
                       [checkLengths](const SeamLinePair* pair) { return pair != nullptr && pair->IsValid(false, checkLengths); });
}

bool SeamLinePairList::OverlapsSpan(const ParametricLine* span, bool skipLast) const
{
    bool found = false;
    ForEachSide(*this, skipLast, [&](SeamLinePair&, SeamLine& side) { found = found || side.Overlaps(span, false); });
    return found;
}

bool SeamLinePairList::OverlapsLine(const Shape2D* shape, const Line* line, bool skipLast) const
{
    bool found = false;
    ForEachSide(*this, skipLast, [&](SeamLinePair&, SeamLine& side) { found = found || side.CoversLine(shape, line); });
    return found;
}

// The first valid side B on the shape decides, in list order. On false, direction keeps the
// caller's value.
bool SeamLinePairList::FindSideBDirectionOnShape(const Shape2D* shape, bool& direction, bool skipLast) const
{
    const size_t count = skipLast && !empty() ? size() - 1 : size();
    for (size_t i = 0; i < count; ++i) {
        const SeamLinePair* pair = (*this)[i];
        if (pair != nullptr && pair->m_SideB.m_pShape == shape && pair->m_SideB.IsValid(false)) {
            direction = pair->m_SideB.m_Direction;
            return true;
        }
    }
    return false;
}

// Reads the stored m_Invalid marks, such as those DivideSeamLineByLengths sets, and measures
// nothing again.
bool SeamLinePairList::HasInvalidSide() const
{
    bool found = false;
    ForEachSide(*this, false, [&](SeamLinePair&, SeamLine& side) { found = found || side.m_Invalid; });
    return found;
}

// ---- Picking ----------------------------------------------------------------------------

void SeamLinePairList::MarkHitPairs(const Shape2D* shape, const vec2& point, float parameter, float tolerance)
{
    // Clears the old marks in a pass of their own, hidden seams included. Clearing during the hit
    // pass could wipe a mark set by side A when side B of the same pair misses.
    for (SeamLinePair* pair : *this) {
        if (pair != nullptr)
            pair->m_Hit = false;
    }
    ForEachSide(*this, false, [&](SeamLinePair& pair, SeamLine& side) {
        if (pair.m_SeamLineShown && side.m_pShape == shape && side.HitTest(point, parameter, tolerance, false) != 0)
            pair.m_Hit = true;
    });
}

bool SeamLinePairList::PickSeamLine(const Shape2D* shape, const vec2& point, float parameter, float tolerance,
                                    float screenX, float screenY)
{
    // The old pick is saved before the reset because overlapping hits are settled in its favour
    // further down.
    SeamLinePair* previousPair = m_pPickedPair;
    SeamLine* previousSide = m_pPickedSide;
    m_pPickedPair = nullptr;
    m_pPickedSide = nullptr;
    m_PickedHit = 0;

    std::vector<SeamHit> hits;
    ForEachSide(*this, false, [&](SeamLinePair& pair, SeamLine& side) {
        if (side.m_pShape != shape)
            return;
        const int32_t code = side.HitTest(point, parameter, tolerance, false);
        if (code != 0 && pair.m_SeamLineShown)
            hits.push_back({&pair, &side, code});
    });
    if (hits.empty())
        return false;
    if (hits.size() == 1) {
        // The flag of the previous side is left as it was; those of all other sides are cleared.
        ClearPickedExcept(previousSide);
        m_pPickedPair = hits[0].pair;
        m_pPickedSide = hits[0].side;
        m_PickedHit = hits[0].code;
        return true;
    }
    // With several hits, a previous side that is still hit and still marked stays the pick, so
    // picking again at the same place does not prompt again. ClearPickedExcept spares that side's
    // flag, which is why the test after it still works.
    if (previousPair != nullptr && previousSide != nullptr) {
        for (const SeamHit& hit : hits) {
            ClearPickedExcept(previousSide);
            if (hit.side == previousSide && previousSide->m_Picked) {
                m_pPickedPair = previousPair;
                m_pPickedSide = previousSide;
                m_PickedHit = hit.code;
                return true;
            }
        }
    }
    // Overlapping sides: the user tells them apart by their seams' names and
    // their colours. A seam with both sides hit is offered twice.
    QStringList names;
    std::vector<float> swatches;
    for (const SeamHit& hit : hits) {
        names.push_back(hit.pair->GetName());
        // Three floats per entry: the colour of name i lies at 3i to 3i + 2, so names and swatches
        // must grow together.
        swatches.insert(swatches.end(), {hit.side->m_Color.x, hit.side->m_Color.y, hit.side->m_Color.z});
    }
    const int chosen =
        GetPromptSink().ChooseSeamLine(static_cast<int>(screenX), static_cast<int>(screenY), names, swatches);
    if (chosen < 0 || chosen >= names.size())
        return false;
    // The entry stands for its name: every side of a seam of that name is
    // marked, and the last of them is the pick.
    const QString chosenName = names[chosen];
    // Hits keep the visiting order, so when both sides of the chosen seam are hit, both are marked
    // and side B ends up as the pick.
    for (const SeamHit& hit : hits) {
        if (hit.pair->GetName() != chosenName)
            continue;
        m_pPickedPair = hit.pair;
        m_pPickedSide = hit.side;
        m_PickedHit = hit.code;
        hit.side->m_Picked = true;
    }
    return m_pPickedPair != nullptr;
}

// A null keep clears the mark on every side.
void SeamLinePairList::ClearPickedExcept(const SeamLine* keep)
{
    ForEachSide(*this, false, [keep](SeamLinePair&, SeamLine& side) {
        if (&side != keep)
            side.m_Picked = false;
    });
}

bool SeamLinePairList::CollectSeamLinesInRect(const vec2& cornerA, const vec2& cornerB,
                                              std::vector<SeamLine*>& out) const
{
    out.clear();
    // The corners may come in any order; lo and hi sort each axis separately. Corners (5, 1) and
    // (2, 4) give lo (2, 1) and hi (5, 4).
    const vec2 lo(std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y));
    const vec2 hi(std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y));
    ForEachSide(*this, false, [&](SeamLinePair& pair, SeamLine& side) {
        if (pair.m_SeamLineShown && side.IsInsideRect(lo, hi))
            out.push_back(&side);
    });
    return !out.empty();
}

// ---- Span ends --------------------------------------------------------------------------

void SeamLinePairList::MoveSpanEnd(ParametricLine& span, const LineList& lines, const Line& line, float& t,
                                   float tolerance, bool isStart) const
{
    std::vector<Line*> snapLines;
    std::vector<float> snapParameters;
    ForEachSide(*this, false, [&](SeamLinePair&, SeamLine& side) {
        // The span offers only its opposite end as a target. Its moving end would otherwise find
        // itself at distance zero and never move to another target.
        if (&side == &span) {
            snapLines.push_back(isStart ? span.m_pEndLine : span.m_pStartLine);
            snapParameters.push_back(isStart ? span.m_EndT : span.m_StartT);
        } else if (side.m_pShape == span.m_pShape) {
            AddSpanEnds(side, snapLines, snapParameters);
        }
    });
    lines.SnapLineParameter(snapLines, snapParameters, line, t, tolerance, true);
}

void SeamLinePairList::MoveSpanEnds(ParametricLine& span, float tolerance) const
{
    if (span.m_pShape == nullptr || span.m_pStartLine == nullptr || span.m_pEndLine == nullptr)
        return;
    const LineList& lines = span.m_pShape->GetLines();
    // The start goes first, and t refers to the span's own field, so the second call sees the
    // start's new position. The ends are normalized only after both have moved.
    MoveSpanEnd(span, lines, *span.m_pStartLine, span.m_StartT, tolerance, true);
    MoveSpanEnd(span, lines, *span.m_pEndLine, span.m_EndT, tolerance, false);
    span.NormalizeEnds();
}

void SeamLinePairList::MoveAllSpanEnds(float tolerance)
{
    // Sides move one after another, so a later side snaps to the already moved ends of earlier
    // ones; the result depends on list order.
    ForEachSide(*this, false, [this, tolerance](SeamLinePair&, SeamLine& side) { MoveSpanEnds(side, tolerance); });
}

// Lays side A of each seam along seamLine, one after the other, in proportion to the lengths of
// the sides B. The entries of seams must not be null.
void SeamLinePairList::DivideSeamLineByLengths(const std::vector<SeamLinePair*>& seams,
                                               const SeamLinePairList& allSeams, const SeamLine& seamLine,
                                               bool excludeLast, float tolerance)
{
    if (seams.size() < 2)
        return;
    // The index of the last seam that takes part. At least two seams are present here, so even
    // with excludeLast it cannot fall below 0.
    const size_t last = seams.size() - (excludeLast ? 2 : 1);
    std::vector<float> fractions(last + 1);
    float total = 0.0f;
    for (size_t j = 0; j <= last; ++j) {
        total += seams[j]->m_SideB.GetLength(false);
        fractions[j] = total;
    }
    // Sides B of no length give no proportions: the seams stay as they are.
    if (!(total > 0.0f))
        return;
    // Turns running sums into end positions along seamLine: sides B of 10, 30 and 60 sum to 10, 40
    // and 100, giving 0.1, 0.4 and 1.
    for (float& f : fractions)
        f /= total;
    fractions[last] = 1.0f;
    Shape2D* shape = seamLine.m_pShape;
    if (!trAssert(shape != nullptr, "Source/PatternEditor/SeamLinePair", AssertionCode::SeamDividedWithoutShape))
        return;
    std::vector<Line*> snapLines;
    std::vector<float> snapParameters;
    AddSpanEnds(seamLine, snapLines, snapParameters);
    ForEachSide(allSeams, false, [&](SeamLinePair&, SeamLine& side) {
        if (side.m_pShape == shape)
            AddSpanEnds(side, snapLines, snapParameters);
    });
    // Must be read before the loop, whose first Set call overwrites this side.
    const bool wholeFirst = seams[0]->m_SideA.IsWholeOutline(false);
    const LineList& lines = shape->GetLines();
    float s = seamLine.GetStartParameter(false);
    for (size_t j = 0; j <= last; ++j) {
        const float e = seamLine.GetParameterAt(fractions[j], false);
        float startT = 0.0f;
        float endT = 0.0f;
        Line* startLine = lines.FindLineAtParameter(s, startT);
        Line* endLine = lines.FindLineAtParameter(e, endT);
        // Only the cuts between seams snap; the start of the first seam and the end of the last
        // stay at the ends of seamLine. A tolerance of 0 turns snapping off.
        if (startLine != nullptr && j > 0 && tolerance != 0.0f)
            lines.SnapLineParameter(snapLines, snapParameters, *startLine, startT, tolerance, false);
        if (endLine != nullptr && j < last && tolerance != 0.0f)
            lines.SnapLineParameter(snapLines, snapParameters, *endLine, endT, tolerance, false);
        SeamLinePair& seam = *seams[j];
        const vec3 color = seam.m_SideB.m_Color;
        seam.m_SideA.Set(shape, color.x, color.y, color.z, startLine, endLine, startT, endT, seamLine.m_Direction);
        const float length = seam.m_SideA.GetLength(false);
        // When a piece is as long as the whole outline, the loop mark is dropped, except on the
        // first seam if its side A covered the whole outline before the division.
        if (lines.GetTotalLength() == length && !(j == 0 && wholeFirst))
            seam.m_SideA.m_WholeLoop = false;
        // Both sides share one verdict, which also replaces an earlier mark. With tolerance 2, a
        // side of 1.5 makes the pair invalid and one of 2 does not.
        const bool tooShort = tolerance > length;
        seam.m_SideA.m_Invalid = tooShort;
        seam.m_SideB.m_Invalid = tooShort;
        // The next seam starts from the cut before snapping, so both neighbours snap from the same
        // value.
        s = e;
    }
}

// ---- Stitch images ----------------------------------------------------------------------

void SeamLinePairList::CollectStitchTextureImages(std::set<Image*>& images) const
{
    for (const SeamLinePair* pair : *this) {
        if (pair == nullptr)
            continue;
        // Seams may share an image; the set keeps it once.
        for (const SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch != nullptr)
                stitch->CollectTextureImages(images);
        }
    }
}

void SeamLinePairList::CollectStitchImageFiles(QStringList& paths) const
{
    for (const SeamLinePair* pair : *this) {
        if (pair == nullptr)
            continue;
        for (const SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch != nullptr)
                stitch->AddImageVariantPaths(paths);
        }
    }
}

// ---- Records ----------------------------------------------------------------------------

bool SeamLinePairList::Write(FILE* file) const
{
    uint32_t count = 0;
    // Null entries are neither counted nor written, so the count matches the records that follow:
    // three entries with one null give 2.
    for (const SeamLinePair* pair : *this)
        count += pair != nullptr ? 1 : 0;
    bool ok = WriteI32(file, static_cast<int32_t>(count));
    for (const SeamLinePair* pair : *this)
        ok = ok && (pair == nullptr || pair->Write(file));
    return ok;
}

bool SeamLinePairList::Read(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset,
                            int32_t hingeOffset, const QString& filePath)
{
    const bool binary = version >= kFirstBinaryRecordsVersion;
    int32_t count = -1;
    if (binary) {
        // The negative test has to come before the cast to uint64_t, which would turn -1 into an
        // enormous count.
        if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumSeamBytes))
            return RefuseSection("the seam count exceeds the stream");
    } else {
        const ScopedCNumericLocale cLocale;
        if (std::fscanf(file, " SeamLinePairCount %d", &count) != 1 || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), 20))
            return RefuseSection("the seam count line is damaged");
    }
    // Seams stay here until the whole section has been read. A damaged record therefore frees
    // those already read and leaves the list as it was.
    std::vector<std::unique_ptr<SeamLinePair>> seams;
    for (int32_t i = 0; i < count; ++i) {
        if (!binary) {
            const ScopedCNumericLocale cLocale;
            int number = 0;
            if (std::fscanf(file, " SeamLinePair[%d]", &number) != 1)
                return RefuseSection("a seam heading is damaged");
            SkipLineEnd(file);
        }
        auto seam = std::make_unique<SeamLinePair>();
        if (!seam->Read(file, version, container, shapeIndexOffset, hingeOffset, filePath))
            return RefuseSection("a seam record is damaged");
        seams.push_back(std::move(seam));
    }
    // Ownership leaves the unique_ptr here, and AddPair takes the list's reference. Seams are
    // appended after those already in the list.
    for (std::unique_ptr<SeamLinePair>& seam : seams)
        AddPair(seam.release());
    if (binary)
        m_ReadFromBinary = true;
    return true;
}

}  // namespace Tandrel

namespace Tandrel {

void SeamLinePairList::RebuildDetailedSeamLines()
{
    // Without a scene shader the sides keep the bands they have, since ReplaceDetailedSeamLines
    // would drop them first.
    if (Library::Instance().GetSceneShader() == nullptr)
        return;
    for (SeamLinePair* pair : *this) {
        if (pair != nullptr)
            pair->ReplaceDetailedSeamLines();
    }
}

}  // namespace Tandrel
