// Segment sewing and the commit of new seams: the pending pairs both sewing
// tools build, the many-to-one division of one first side, and the one undo
// step that appends the seams the seam check accepted.
#include "Common/InterfaceColors.h"
#include "Common/MessageBox.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QCoreApplication>
#include <algorithm>

namespace Tandrel {
namespace {

// Screen pixels of the sewing picks and of the end snapping; the snapping
// never goes below the editor's fixed end distance.
constexpr uint32_t kSewingPickPixels = 15;
constexpr uint32_t kSewingSnapPixels = 4;
constexpr float kMinimumSewingSnap = 0.55f;

// The whole line as a span, starting at the end nearer the pointer: a
// picked parameter below one half runs along the line.
void SetWholeLine(SeamLine& side, Shape2D* shape, Line* line, bool along, const vec3& colour)
{
    // A line picked at 0.2 runs from 0 to 1 with direction true; one picked at 0.8 runs from 1 to
    // 0 with direction false. Parameters and direction flag must agree.
    side.Set(shape, colour.x, colour.y, colour.z, line, line, along ? 0.0f : 1.0f, along ? 1.0f : 0.0f, along);
}

}  // namespace

vec3 PatternEditor::SeamColor(int32_t index)
{
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. Were the count 8, index -3 would give -3, then 5, and index 10 would
    // give 2.
    const int32_t entry = ((index % kSeamColorCount) + kSeamColorCount) % kSeamColorCount;
    const float* rgb = SeamColorPalette + entry * 3;
    return {rgb[0], rgb[1], rgb[2]};
}

float PatternEditor::SewingPickTolerance() const { return m_Camera.PixelsToWorldLength(kSewingPickPixels); }

float PatternEditor::SewingSnapTolerance() const
{
    // Zoomed in, four pixels may span only 0.2 and the result is 0.55; zoomed out, where they span
    // 2.0, it is 2.0.
    return std::max(kMinimumSewingSnap, m_Camera.PixelsToWorldLength(kSewingSnapPixels));
}

Shape2D* PatternEditor::PickSewingShape(const vec2& point)
{
    float distance = 0.0f;
    // The cast gives null when the nearest object is of another kind, so callers have a single
    // null test for both cases.
    return dynamic_cast<Shape2D*>(PickNearest(point, SewingPickTolerance(), distance, &m_Camera));
}

// Rejoins the first sides of the pending pairs into the one span they were divided from, from the
// first pair's start to the last pair's end. Shares of 0 to 0.3, 0.3 to 0.6 and 0.6 to 1 on one
// line give 0 to 1. The result is false while the end pair has no end line.
bool PatternEditor::BuildCombinedFirstSide(SeamLine& out, bool lastButOne) const
{
    const SeamLinePairList& pending = m_PendingSeamLinePairs;
    if (pending.empty())
        return false;
    const SeamLine& first = pending.front()->m_SideA;
    const SeamLinePair* end = pending.back();
    // On request, a last pair whose first side is not yet valid is passed over and the span ends
    // at the pair before it.
    if (lastButOne && pending.size() >= 2 && !end->m_SideA.IsValid(false))
        end = pending[pending.size() - 2];
    out.Set(first.m_pShape, 0.0f, 0.0f, 0.0f, first.m_pStartLine, end->m_SideA.m_pEndLine, first.m_StartT,
            end->m_SideA.m_EndT, first.m_Direction);
    return out.m_pShape != nullptr && out.m_pStartLine != nullptr && out.m_pEndLine != nullptr;
}

void PatternEditor::DivideCombinedFirstSide(bool excludeLast, float tolerance, bool lastButOne)
{
    SeamLine combined;
    // A single pair already holds the whole first side, so there is nothing to divide below two.
    if (m_PendingSeamLinePairs.size() >= 2 && BuildCombinedFirstSide(combined, lastButOne))
        SeamLinePairList::DivideSeamLineByLengths(m_PendingSeamLinePairs, m_SeamLinePairs, combined, excludeLast,
                                                  tolerance);
}

void PatternEditor::DropLastPendingPair()
{
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    if (pending.empty())
        return;
    // The division must run while the last pair is still listed, because the combined span ends on
    // it. With shares up to 0.3, 0.6 and 1, the first two pairs then divide 0 to 1 between them;
    // after removal the span would end at 0.6.
    DivideCombinedFirstSide(true, 0.0f, false);
    SeamLinePair* last = pending.back();
    pending.pop_back();
    delete last;
}

bool PatternEditor::AreAllPendingPairsValid(bool checkLengths) const
{
    const SeamLinePairList& pending = m_PendingSeamLinePairs;
    // An empty list is refused explicitly, as all_of would accept it and let a commit go ahead
    // with no seams.
    return !pending.empty() && std::all_of(pending.begin(), pending.end(), [checkLengths](const SeamLinePair* pair) {
        return pair != nullptr && pair->IsValid(false, checkLengths);
    });
}

bool PatternEditor::IsAnyPendingPairMarked() const
{
    return std::any_of(m_PendingSeamLinePairs.begin(), m_PendingSeamLinePairs.end(), [](const SeamLinePair* pair) {
        return pair != nullptr && (pair->m_SideA.m_Invalid || pair->m_SideB.m_Invalid);
    });
}

void PatternEditor::RefuseAbnormalSewing()
{
    ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Abnormal seam connection."));
    StartOverOperation();
}

// Expects pending pairs that have passed AreAllPendingPairsValid, since they are dereferenced
// untested. The editor receives copies, so StartOverOperation can discard the pending ones either
// way.
void PatternEditor::CommitPendingPairs()
{
    SeamLinePairList pairs;
    for (const SeamLinePair* pending : m_PendingSeamLinePairs) {
        auto* pair = new SeamLinePair(pending->m_SideA, pending->m_SideB);
        pair->Select();
        pairs.push_back(pair);
    }
    // After a refusal the copies still belong to this method and are freed; after success the
    // editor uses them and they must be left alone.
    if (!AddSeamLinePairs(pairs))
        pairs.Clear(true);
    StartOverOperation();
}

void PatternEditor::HoverSegmentSewing(const vec2& point, bool manyToOne)
{
    Shape2D* shape = PickSewingShape(point);
    m_HoveredShape = shape;
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    if (pending.empty())
        pending.push_back(new SeamLinePair());
    const auto step = static_cast<size_t>(std::max(m_SewingStep, 0));

    // With no usable line under the pointer, only the tentative part is taken back: everything
    // before the first press, side B after it, and later the pair not yet pressed.
    if (shape == nullptr || shape->GetPickedLine() == nullptr || !shape->IsEditableShape()) {
        if (step == 0)
            pending.Clear(true);
        else if (step == 1)
            pending.back()->m_SideB.Reset();
        else if (manyToOne && pending.size() == step)
            DropLastPendingPair();
        return;
    }

    Line* line = shape->GetPickedLine();
    const bool alongByPointer = shape->GetPickedParameter() < 0.5f;
    if (!manyToOne || step <= 1) {
        if (step <= 1) {
            SeamLine& side = step == 0 ? pending.front()->m_SideA : pending.front()->m_SideB;
            SetWholeLine(side, shape, line, alongByPointer, SeamColor(m_SeamCounter));
        }
        return;
    }

    // Many-to-one from the third click on: the last pair is still being
    // chosen while there are as many pairs as clicks.
    const bool lastUnfinished = pending.size() == step;
    bool knownDirection = true;
    // A direction found among the second sides on this shape takes precedence over the pointer.
    const bool directionFound = pending.FindSideBDirectionOnShape(shape, knownDirection, lastUnfinished);
    SeamLinePair* last = pending.back();
    const bool onLastA = last->m_SideA.CoversLine(shape, line);
    const bool onLastB = last->m_SideB.CoversLine(shape, line);
    if (!onLastA && !onLastB && !pending.OverlapsLine(shape, line, lastUnfinished)) {
        // Counts settled pairs only, so the colour stays the same while the pointer moves: at step
        // 2, one pair, or two with the last unfinished, both give 1.
        const auto n = static_cast<int32_t>(pending.size() - (lastUnfinished ? 1 : 0));
        SeamLine side;
        SetWholeLine(side, shape, line, directionFound ? knownDirection : alongByPointer,
                     SeamColor(n + m_SeamCounter));
        // The combined first side is taken before a new pair joins: its end
        // lies on the last pair that has a first side.
        SeamLine combined;
        const bool haveCombined = BuildCombinedFirstSide(combined, false);
        // A tentative pair from an earlier hover is reused, so hovering adds at most one pair per
        // press.
        if (pending.size() < step)
            pending.push_back(new SeamLinePair());
        pending.back()->m_SideB = side;
        if (haveCombined)
            SeamLinePairList::DivideSeamLineByLengths(pending, m_SeamLinePairs, combined, false,
                                                      SewingSnapTolerance());
    } else if (!onLastA && !onLastB && lastUnfinished) {
        // The line already serves another pair, so the tentative pair goes and its share returns
        // to the others.
        DropLastPendingPair();
    } else if (onLastB && !onLastA && !directionFound) {
        SetWholeLine(last->m_SideB, shape, line, alongByPointer, last->m_SideB.m_Color);
    }
}

void PatternEditor::PressSegmentSewing(bool manyToOne)
{
    if (m_HoveredShape == nullptr || !m_HoveredShape->IsEditableShape())
        return;
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    if (pending.empty())
        pending.push_back(new SeamLinePair());
    ++m_SewingStep;
    // Clearing the shape makes a second press do nothing until a hover has found a shape again.
    m_HoveredShape = nullptr;

    if (manyToOne) {
        // The second press completes the first pair, so a failure here leaves nothing worth
        // keeping and the operation restarts.
        if (m_SewingStep == 2) {
            if (!AreAllPendingPairsValid(true))
                StartOverOperation();
            return;
        }
        if (m_SewingStep < 3 || (AreAllPendingPairsValid(true) && !IsAnyPendingPairMarked()))
            return;
        // From the third press on, only the refused press is undone: step 3 returns to 2 and the
        // earlier pairs stay.
        DropLastPendingPair();
        --m_SewingStep;
        return;
    }
    if (m_SewingStep < 2)
        return;
    if (!AreAllPendingPairsValid(true)) {
        RefuseAbnormalSewing();
        return;
    }
    CommitPendingPairs();
}

void PatternEditor::FinishManyToOneSewing()
{
    if (m_SewingStep < 2)
        return;
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    const auto step = static_cast<size_t>(m_SewingStep);
    // As many pairs as presses means the last one was only hovered: at step 3 with three pairs,
    // the third is dropped and two are committed.
    const bool unfinished = pending.size() == step ||
                            (m_mode == ModeFreeSewing && !pending.empty() && !pending.back()->IsValid(false, true));
    if (unfinished)
        DropLastPendingPair();
    // Tested after the drop, since that changes the first sides of the remaining pairs and may
    // even empty the list.
    if (!AreAllPendingPairsValid(true) || IsAnyPendingPairMarked()) {
        StartOverOperation();
        return;
    }
    CommitPendingPairs();
}

bool PatternEditor::AddSeamLinePairs(SeamLinePairList& pairs)
{
    SeamLinePairList all(m_SeamLinePairs);
    // The combined list only borrows the pairs; as an owner it would free them when it goes out of
    // scope.
    all.SetOwnsElements(false);
    all.insert(all.end(), pairs.begin(), pairs.end());
    // The check comes before any change, so on false the editor's seams and counter are untouched
    // and the caller keeps the pairs.
    if (CheckSeamOverlap(all))
        return false;
    if (!pairs.empty())
        m_SeamLinePairs.SetCurrent(pairs.back(), &pairs.back()->m_SideB);
    // Three pairs added at counter 4 used colours 4, 5 and 6, so the next seam starts at 7.
    m_SeamCounter += static_cast<int32_t>(pairs.size());
    AddPatternsAndSeams({}, std::vector<SeamLinePair*>(pairs.begin(), pairs.end()), {}, {});
    return true;
}

// Sews from the start of each first line to the end of each last one, both running along. The new
// pair is only appended to the caller's list; a null shape or empty outline adds nothing and
// leaves the counter alone.
void PatternEditor::SewWholeOutlines(Shape2D* a, Shape2D* b, std::vector<SeamLinePair*>& out)
{
    if (a == nullptr || b == nullptr || a->GetLines().empty() || b->GetLines().empty())
        return;
    const vec3 colour = SeamColor(m_SeamCounter);
    SeamLine sideA;
    sideA.Set(a, colour.x, colour.y, colour.z, a->GetLines().front(), a->GetLines().back(), 0.0f, 1.0f, true);
    SeamLine sideB;
    sideB.Set(b, colour.x, colour.y, colour.z, b->GetLines().front(), b->GetLines().back(), 0.0f, 1.0f, true);
    ++m_SeamCounter;
    out.push_back(new SeamLinePair(sideA, sideB));
}

}  // namespace Tandrel
