// Free sewing: each side of a seam is a span between two clicks on one
// outline, following the outline between them, snapped to line ends and to
// the ends of other seams.
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// Typed lengths snap the new end onto committed span ends within this.
constexpr float kTypedEndSnapDistance = 0.55f;
// Pointer positions of many-to-one second sides snap onto span ends within this.
constexpr float kManyToOneSnapDistance = 0.55f;

// The end of the span falls back onto its start: nothing is spanned yet.
void CollapseEndOntoStart(SeamLine& side)
{
    side.m_pEndLine = side.m_pStartLine;
    side.m_EndT = side.m_StartT;
    side.m_WholeLoop = false;
}

// The start of a free side at the pointer, spanning nothing yet.
void StartFreeSide(SeamLine& side, Shape2D* shape, Line* line, float t, const vec3& colour)
{
    side.Set(shape, colour.x, colour.y, colour.z, line, line, t, t, true);
    side.m_WholeLoop = false;
}

void AppendSpanEnds(const SeamLine& side, std::vector<Line*>& lines, std::vector<float>& parameters)
{
    if (side.m_pStartLine != nullptr) {
        lines.push_back(side.m_pStartLine);
        parameters.push_back(side.m_StartT);
    }
    if (side.m_pEndLine != nullptr) {
        lines.push_back(side.m_pEndLine);
        parameters.push_back(side.m_EndT);
    }
}

}  // namespace

SeamLine* PatternEditor::CurrentFreeSeamLine()
{
    if (m_PendingSeamLinePairs.empty())
        return nullptr;
    SeamLinePair* last = m_PendingSeamLinePairs.back();
    return m_SewingStep == 0 ? &last->m_SideA : &last->m_SideB;
}

void PatternEditor::MarkLastPendingPair()
{
    if (m_PendingSeamLinePairs.empty())
        return;
    SeamLinePair* last = m_PendingSeamLinePairs.back();
    const bool marked = !last->IsValid(false, true) || m_PendingSeamLinePairs.OverlapsSpan(&last->m_SideB, true);
    last->m_SideA.m_Invalid = marked;
    last->m_SideB.m_Invalid = marked;
}

Shape2D* PatternEditor::PickFreeSewingShape(const vec2& point)
{
    if (m_DrawnPoints.size() % 2 == 0)
        return PickSewingShape(point);
    // While the end is placed, only the start's outline can take it.
    const SeamLine* current = CurrentFreeSeamLine();
    Shape2D* owner = current != nullptr ? current->m_pShape : nullptr;
    return owner != nullptr && owner->PickNearestLine(point, SewingPickTolerance(), &m_Camera) ? owner : nullptr;
}

void PatternEditor::HoverFreeSewing(const vec2& point, bool manyToOne)
{
    if (m_PendingSeamLinePairs.empty())
        m_PendingSeamLinePairs.push_back(new SeamLinePair());
    m_HoveredShape = PickFreeSewingShape(point);
    UpdateFreeSeamLine(SewingSnapTolerance(), manyToOne);
}

bool PatternEditor::PressFreeSewing(const vec2& point, bool manyToOne)
{
    m_HoveredShape = PickFreeSewingShape(point);
    if (m_HoveredShape == nullptr || !m_HoveredShape->IsEditableShape())
        return false;
    UpdateFreeSeamLine(SewingSnapTolerance(), manyToOne);
    m_DrawnPoints.push_back(point);
    return AdvanceFreeSewing(manyToOne);
}

void PatternEditor::UpdateFreeSeamLine(float snapTolerance, bool manyToOne)
{
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    const bool placingEnd = m_DrawnPoints.size() % 2 == 1;
    const auto step = static_cast<size_t>(std::max(m_SewingStep, 0));
    Shape2D* shape = m_HoveredShape;
    if (shape == nullptr || shape->GetPickedLine() == nullptr || !shape->IsEditableShape()) {
        SeamLine* current = CurrentFreeSeamLine();
        if (current == nullptr)
            return;
        if (placingEnd) {
            CollapseEndOntoStart(*current);
        } else if (pending.size() >= step) {
            current->Reset();
            current->m_Color = vec3(0.0f, 0.0f, 0.0f);
            current->m_StartT = current->m_EndT = 0.0f;
            current->m_Direction = true;
        }
        return;
    }

    // Snap targets: the ends of the committed seams on this outline, then
    // the ends of the pending sides, without the side being placed.
    std::vector<Line*> snapLines;
    std::vector<float> snapParameters;
    for (const SeamLinePair* pair : m_SeamLinePairs)
        if (pair != nullptr)
            for (const SeamLine* side : {&pair->m_SideA, &pair->m_SideB})
                if (side->m_pShape == shape)
                    AppendSpanEnds(*side, snapLines, snapParameters);
    for (const SeamLinePair* pair : pending)
        for (const SeamLine* side : {&pair->m_SideA, &pair->m_SideB})
            AppendSpanEnds(*side, snapLines, snapParameters);
    const size_t own = std::min<size_t>(placingEnd ? 1 : 2, snapLines.size());
    snapLines.resize(snapLines.size() - own);
    snapParameters.resize(snapParameters.size() - own);
    Line* line = shape->GetPickedLine();
    float t = shape->GetPickedParameter();
    shape->GetLines().SnapLineParameter(snapLines, snapParameters, *line, t, snapTolerance, true);

    if (pending.empty())
        pending.push_back(new SeamLinePair());
    if (step >= 2 && pending.size() < step)
        pending.push_back(new SeamLinePair());

    SeamLine side = *CurrentFreeSeamLine();
    const vec3 colour = SeamColor(static_cast<int32_t>(pending.size()) + m_SeamCounter - 1);
    if (!placingEnd) {
        m_SeamDirectionSet = false;
        StartFreeSide(side, shape, line, t, colour);
    } else if (shape == side.m_pShape) {
        side.m_Color = colour;
        side.SetEnd(false, line, t);
        const LineList& lines = shape->GetLines();
        const float start = side.GetStartParameter(false);
        const float end = side.GetEndParameter(false);
        if (lines.IsClosed()) {
            // The first move away from the start decides the way round; a
            // later crossing back does not turn the seam.
            const float distance = lines.GetSignedOutlineDistance(start, end);
            if (!m_SeamDirectionSet && distance != 0.0f) {
                side.m_Direction = distance > 0.0f;
                m_SeamDirectionSet = true;
            }
        } else {
            side.m_Direction = start <= end;
        }
    } else {
        CollapseEndOntoStart(side);
    }

    if (step < 2) {
        *CurrentFreeSeamLine() = side;
        return;
    }
    if (!manyToOne)
        return;
    SeamLine combined;
    const bool haveCombined = BuildCombinedFirstSide(combined, true);
    pending.back()->m_SideB = side;
    if (haveCombined && pending.size() >= 2)
        SeamLinePairList::DivideSeamLineByLengths(pending, m_SeamLinePairs, combined, false, kManyToOneSnapDistance);
    MarkLastPendingPair();
}

bool PatternEditor::AdvanceFreeSewing(bool manyToOne)
{
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    const size_t clicks = m_DrawnPoints.size();
    if (pending.empty())
        return false;
    if (clicks <= 1)
        return true;
    if (clicks == 2) {
        SeamLine& first = pending.front()->m_SideA;
        if (m_IsDoubleClick)
            first.m_WholeLoop = true;
        if (!first.IsValid(false)) {
            RefuseAbnormalSewing();
            return false;
        }
        ++m_SewingStep;
        m_HoveredShape = nullptr;
        return true;
    }
    if (clicks == 3) {
        const SeamLine& first = pending.front()->m_SideA;
        const SeamLine& second = pending.front()->m_SideB;
        if (second.m_pShape == first.m_pShape &&
            first.ContainsParameter(second.GetStartParameter(false), false, false)) {
            RefuseAbnormalSewing();
            return false;
        }
        return true;
    }
    if (!manyToOne) {
        SeamLine& second = pending.front()->m_SideB;
        if (m_IsDoubleClick)
            second.m_WholeLoop = true;
        if (!second.IsValid(false) || !AreAllPendingPairsValid(true)) {
            RefuseAbnormalSewing();
            return false;
        }
        CommitPendingPairs();
        return true;
    }
    if (clicks % 2 == 0) {
        SeamLine& second = pending.back()->m_SideB;
        if (m_IsDoubleClick) {
            second.m_WholeLoop = true;
            if (second.IsWholeOutline(false))
                second.m_Invalid = false;
        }
        DivideCombinedFirstSide(false, 0.0f, false);
        if (!AreAllPendingPairsValid(false) || IsAnyPendingPairMarked()) {
            if (pending.size() <= 1) {
                RefuseAbnormalSewing();
                return false;
            }
            // The user may place that second side again.
            DropLastPendingPair();
            return false;
        }
        m_HoveredShape = nullptr;
        ++m_SewingStep;
        return true;
    }
    // The start of a further second side.
    const auto step = static_cast<size_t>(std::max(m_SewingStep, 0));
    Shape2D* shape = m_HoveredShape;
    if (pending.size() < step && shape != nullptr && shape->GetPickedLine() != nullptr) {
        pending.push_back(new SeamLinePair());
        m_SeamDirectionSet = false;
        StartFreeSide(pending.back()->m_SideB, shape, shape->GetPickedLine(), shape->GetPickedParameter(),
                      SeamColor(static_cast<int32_t>(pending.size()) + m_SeamCounter - 1));
        DivideCombinedFirstSide(false, kManyToOneSnapDistance, true);
        MarkLastPendingPair();
    }
    return true;
}

bool PatternEditor::SetFreeSeamLineLength(const vec2& point, float length, bool manyToOne)
{
    // The typed length is a share of the outline: without an outline length
    // there is nothing to measure it against.
    if (m_PickedShape == nullptr || m_PendingSeamLinePairs.empty() || !std::isfinite(length))
        return false;
    const float total = m_PickedShape->GetLines().GetTotalLength();
    if (!(total > 0.0f) || !std::isfinite(total))
        return false;
    SeamLinePairList& pending = m_PendingSeamLinePairs;
    SeamLine& side = pending.size() < 2 ? (m_SewingStep == 0 ? pending.front()->m_SideA : pending.front()->m_SideB)
                                        : pending.back()->m_SideB;
    float f = std::clamp(length / total, 0.0f, 1.0f);
    f -= side.GetLength(false) / total;
    side.MoveEnds(false, true, side.m_Direction ? f : -f);
    m_DrawnPoints.push_back(point);
    m_SeamLinePairs.MoveSpanEnds(side, kTypedEndSnapDistance);
    return AdvanceFreeSewing(manyToOne);
}

}  // namespace Tandrel
