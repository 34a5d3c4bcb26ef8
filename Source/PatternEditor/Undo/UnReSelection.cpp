/*
 * Undoes and redoes a change of selection by replaying one of two stored lists of element states.
 * Nothing is exchanged apart from the sync flag, so both lists stay as they were built. The
 * constructor expects the new selection to be in place already and just shows it in 3D and in the
 * object browser.
 */
#include "PatternEditor/Undo/UnReSelection.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"

#include <utility>

namespace Tandrel {

namespace {

void ShowFirstInBrowser(const std::vector<ElementSelectionState>& states)
{
    // An empty list passes null to the browser. Without a main frame nothing is shown.
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SelectInObjectBrowser(states.empty() ? nullptr : states.front().handle.Get());
}

}  // namespace

UnReSelection::UnReSelection(Editor2D* editor, std::vector<ElementSelectionState> before,
                             std::vector<ElementSelectionState> after)
    : UnReFunctionCloth(editor), m_before(std::move(before)), m_after(std::move(after))
{
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ShowFirstInBrowser(m_after);
}

void UnReSelection::RestoreSelection(Editor2D* editor, const std::vector<ElementSelectionState>& states)
{
    // Clearing first matters because the states cover just the listed elements; others would
    // otherwise stay selected.
    Library::Instance().UnselectAll();
    for (const ElementSelectionState& state : states)
        state.Restore();
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ShowFirstInBrowser(states);
}

void UnReSelection::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    RestoreSelection(editor, m_before);
}

void UnReSelection::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    RestoreSelection(editor, m_after);
}

}  // namespace Tandrel
