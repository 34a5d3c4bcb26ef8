/*
 * Puts selections back, swaps shape outlines with a record's stored copy and keeps the main
 * window's scene tree in step for the 2D undo records. The selection helpers build on one another:
 * states are restored first, and the element then looked up is passed on to the tree. Tree calls
 * go through the main frame lookup and do nothing without a window. The outline exchange is
 * symmetric, so one call serves both undo and redo.
 */
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"

namespace Tandrel {

Element* FirstElementOf(const std::vector<ElementSelectionState>& states)
{
    // Only the first state is tried: when its element is gone the result is null, even if later
    // states still have theirs.
    return states.empty() ? nullptr : states.front().handle.Get();
}

Element* RestoreSelectionStates(const std::vector<ElementSelectionState>& states)
{
    Library::Instance().UnselectAll();
    for (const ElementSelectionState& state : states)
        state.Restore();
    return FirstElementOf(states);
}

MainFrameBase* CurrentMainFrame()
{
    return Library::Instance().GetMainFrame();
}

void SelectInSceneTree(Element* element)
{
    if (MainFrameBase* frame = CurrentMainFrame())
        frame->SelectInSceneTree(element);
}

void RebuildSceneTree(Element* current)
{
    if (MainFrameBase* frame = CurrentMainFrame())
        frame->RebuildSceneTree(current);
}

void RestoreSelectionInSceneTree(Editor2D* editor, const std::vector<ElementSelectionState>& states)
{
    RestoreSelectionStates(states);
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    // Looked up again: restoring may not bring back the first element.
    SelectInSceneTree(FirstElementOf(states));
}

void RestoreSelectionAndRebuildTree(const std::vector<ElementSelectionState>& states)
{
    // The argument is evaluated first, so the selection is back before the tree is rebuilt around
    // it.
    RebuildSceneTree(RestoreSelectionStates(states));
}

void ExchangeOutline(ShapeOutlineState& state)
{
    if (state.shape == nullptr)
        return;
    // The three lists change together before the geometry update, which would otherwise sample a
    // mix of old and new outline. A second call swaps them back.
    ExchangeLists(state.shape->GetPoints(), state.points);
    ExchangeLists(state.shape->GetLines(), state.lines);
    ExchangeLists(state.shape->GetOuterLineStitches(), state.outlineStitches);
    state.shape->UpdateGeometry(true);
}

void ReleaseCreatedLines(ShapeOutlineState& state, bool applied)
{
    if (!state.createdLines)
        return;
    // While the edit is applied the shape still uses these lines, and deleting them would leave it
    // with dangling pointers. Undone, or with no shape, the record is their last holder.
    if (applied && state.shape != nullptr)
        HandOverToStore(state.shape->GetLineStore(), *state.createdLines);
    else
        state.createdLines->Clear(true);
}

void MarkSeamSides(const SeamLinePair& seam, int level, bool raise)
{
    for (Shape2D* shape : {seam.m_SideA.m_pShape, seam.m_SideB.m_pShape}) {
        // With raise, a pending 5 stays 5 when the level is 3; without it the 5 becomes 3. A seam
        // with both sides on one shape just sets the same value twice.
        if (shape != nullptr)
            shape->m_pendingUpdateLevel = raise ? std::max(shape->m_pendingUpdateLevel, level) : level;
    }
}

void SelectSeamsInSceneTree(const SeamLinePairList& seams)
{
    MainFrameBase* frame = CurrentMainFrame();
    if (frame == nullptr || seams.empty())
        return;
    frame->SelectElementsInSceneTree(std::vector<Element*>(seams.begin(), seams.end()), false);
}

void NotifyFirstShape(const std::vector<ShapePointLine>& snapshot)
{
    if (!snapshot.empty())
        SelectInSceneTree(snapshot.front().m_pShape);
}

// The level comes back even for a null shape, so a record can mark and report it in one
// expression.
int MarkShapeLevel(Shape2D* shape, int level)
{
    if (shape != nullptr)
        shape->m_pendingUpdateLevel = level;
    return level;
}

}  // namespace Tandrel
