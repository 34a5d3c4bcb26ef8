// The seam commands of the pattern window's menus: reversing seams, showing
// and hiding seam lines and seams, activating and deactivating seams, and
// the queries the connected-seams menu asks.
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReActivatePatternAndSeamLine.h"
#include "PatternEditor/Undo/Seam/UnReReverseSeamLine.h"
#include "PatternEditor/Undo/Seam/UnReShowHideSeam.h"
#include "PatternEditor/Undo/Seam/UnReShowHideSeamLine.h"

#include <algorithm>
#include <functional>

namespace Tandrel {
namespace {

// Either side is enough, so a seam that joins a pattern to itself still counts as one pair. The
// comparison is with the owner that FindOwningPattern returns, not with the side's own shape. A
// null pattern matches nothing, so the commands for the picked pattern change nothing and push no
// undo step when nothing is picked.
bool IsConnectedTo(const SeamLinePair& pair, const Shape2D* pattern)
{
    if (pattern == nullptr)
        return false;
    for (const SeamLine* side : {&pair.m_SideA, &pair.m_SideB})
        if (side->m_pShape != nullptr && FindOwningPattern(side->m_pShape) == pattern)
            return true;
    return false;
}

// Sets the switch on every considered pair whose switch differs and lists
// those pairs.
SeamLinePairList ChangeSwitch(const SeamLinePairList& pairs, const std::function<bool(const SeamLinePair&)>& considered,
                              const std::function<bool&(SeamLinePair&)>& value, bool target)
{
    SeamLinePairList changed;
    for (SeamLinePair* pair : pairs) {
        // Pairs already at the target are left out, so the result holds just the pairs that really
        // flipped. With three selected pairs shown, hidden and shown, a target of false lists the
        // first and third; the second must not reappear when the step is undone.
        if (pair == nullptr || !considered(*pair) || value(*pair) == target)
            continue;
        value(*pair) = target;
        changed.push_back(pair);
    }
    return changed;
}

// These accessors return references so that ChangeSwitch can both compare and assign through the
// same function.
bool& SeamLineShown(SeamLinePair& pair) { return pair.m_SeamLineShown; }
bool& SeamShown(SeamLinePair& pair) { return pair.m_SeamShown; }
bool& Active(SeamLinePair& pair) { return pair.m_Active; }

bool IsSelectedPair(const SeamLinePair& pair) { return pair.IsSelected(); }
bool AnyPair(const SeamLinePair& /*pair*/) { return true; }

}  // namespace

void PatternEditor::ReverseSelectedSeamLines()
{
    SeamLinePairList changed;
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr || !pair->IsSelected())
            continue;
        // Only side A is turned, because what matters is its direction relative to side B; turning
        // both would leave that relation as it was.
        pair->m_SideA.Reverse();
        changed.push_back(pair);
    }
    if (!changed.empty())
        PushUndo(new UnReReverseSeamLine(this, changed));
}

void PatternEditor::ShowSelectedSeamLines(bool show)
{
    const SeamLinePairList changed = ChangeSwitch(m_SeamLinePairs, IsSelectedPair, SeamLineShown, show);
    if (!changed.empty())
        PushUndo(new UnReShowHideSeamLine(this, changed));
}

void PatternEditor::ShowSelectedSeams(bool show)
{
    const SeamLinePairList changed = ChangeSwitch(m_SeamLinePairs, IsSelectedPair, SeamShown, show);
    if (!changed.empty())
        PushUndo(new UnReShowHideSeam(this, changed));
}

void PatternEditor::ShowSeamLinesOfPickedPattern(bool show)
{
    const Shape2D* picked = m_PickedShape;
    // An unselected pair is changed too here, since the only test is whether one of its sides
    // belongs to the picked pattern.
    const SeamLinePairList changed =
        ChangeSwitch(m_SeamLinePairs, [picked](const SeamLinePair& pair) { return IsConnectedTo(pair, picked); },
                     SeamLineShown, show);
    if (!changed.empty())
        PushUndo(new UnReShowHideSeamLine(this, changed));
}

void PatternEditor::ShowAllSeamLines()
{
    const SeamLinePairList changed = ChangeSwitch(m_SeamLinePairs, AnyPair, SeamLineShown, true);
    if (!changed.empty())
        PushUndo(new UnReShowHideSeamLine(this, changed));
}

void PatternEditor::ActivateSelectedSeamLines(bool active)
{
    const SeamLinePairList changed =
        ChangeSwitch(m_SeamLinePairs, IsSelectedPair, Active, active);
    // Only the seam list is filled in; the other lists stay empty because this command touches
    // nothing but pairs.
    if (!changed.empty())
        PushUndo(new UnReActivatePatternAndSeamLine(this, {}, {}, changed, {}, {}));
}

void PatternEditor::ActivateSeamLinesOfPickedPattern(bool active)
{
    const Shape2D* picked = m_PickedShape;
    const SeamLinePairList changed =
        ChangeSwitch(m_SeamLinePairs, [picked](const SeamLinePair& pair) { return IsConnectedTo(pair, picked); },
                     Active, active);
    if (!changed.empty())
        PushUndo(new UnReActivatePatternAndSeamLine(this, {}, {}, changed, {}, {}));
}

void PatternEditor::ActivateAllSeamLines()
{
    const SeamLinePairList changed =
        ChangeSwitch(m_SeamLinePairs, AnyPair, Active, true);
    if (!changed.empty())
        PushUndo(new UnReActivatePatternAndSeamLine(this, {}, {}, changed, {}, {}));
}

// A picked pattern without seams gives true here and in AreConnectedSeamsAllInactive, as no pair
// contradicts either. With one active and one inactive seam both give false.
bool PatternEditor::AreConnectedSeamsAllActive() const
{
    // Without this test a missing pick would give true, since IsConnectedTo rejects every pair for
    // a null pattern.
    if (m_PickedShape == nullptr)
        return false;
    return std::none_of(m_SeamLinePairs.begin(), m_SeamLinePairs.end(), [this](const SeamLinePair* pair) {
        return pair != nullptr && IsConnectedTo(*pair, m_PickedShape) && !pair->IsActive();
    });
}

bool PatternEditor::AreConnectedSeamsAllInactive() const
{
    if (m_PickedShape == nullptr)
        return false;
    return std::none_of(m_SeamLinePairs.begin(), m_SeamLinePairs.end(), [this](const SeamLinePair* pair) {
        return pair != nullptr && IsConnectedTo(*pair, m_PickedShape) && pair->IsActive();
    });
}

// List order decides: if the first connected pair is hidden and the second shown, the answer is
// false. It is also false when nothing is picked or connected.
bool PatternEditor::IsFirstConnectedSeamLineShown() const
{
    for (const SeamLinePair* pair : m_SeamLinePairs)
        if (pair != nullptr && IsConnectedTo(*pair, m_PickedShape))
            return pair->IsSeamLineShown();
    return false;
}

}  // namespace Tandrel
