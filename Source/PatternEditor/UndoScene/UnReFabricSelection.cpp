/*
 * Keeps two selection snapshots, one for each side of an edit, and offers derived records the
 * steps they combine: restoring a selection, refreshing the views and trading the fabric list.
 */
#include "PatternEditor/UndoScene/UnReFabricSelection.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <utility>

namespace Tandrel {

UnReFabricSelection::UnReFabricSelection(Editor2D* editor, std::vector<ElementSelectionState> before,
                                         std::vector<ElementSelectionState> after)
    : UnReFunctionCloth(editor), m_before(std::move(before)), m_after(std::move(after))
{
}

void UnReFabricSelection::RestoreSelection(bool undo, bool showProperties) const
{
    Library& library = Library::Instance();
    // Snapshots cover only the elements they name, so anything else still selected has to be
    // cleared first.
    library.UnselectAll();
    const std::vector<ElementSelectionState>& states = undo ? m_before : m_after;
    for (const ElementSelectionState& state : states)
        state.Restore();
    if (showProperties)
        ShowFirstSelected(undo);
}

void UnReFabricSelection::ShowFirstSelected(bool undo) const
{
    const std::vector<ElementSelectionState>& states = undo ? m_before : m_after;
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SelectInObjectBrowser(states.empty() ? nullptr : states.front().handle.Get());
}

void UnReFabricSelection::RefreshFabricViews()
{
    Library& library = Library::Instance();
    library.RedrawViews();
    library.RefreshFabricList();
}

// If the record holds A and the document A and B, the document ends with A and the record with A
// and B. The outgoing list is copied into a temporary first, because the record's list is then
// overwritten with the document's.
void UnReFabricSelection::ExchangeFabricList(std::vector<Fabric*>& list, bool& ownsElements)
{
    Library& library = Library::Instance();
    ElementVector<Fabric*> stored;
    stored.assign(list.begin(), list.end());
    stored.SetOwnsElements(ownsElements);
    ElementVector<Fabric*> current;
    library.CopyFabricList(current);
    list.assign(current.begin(), current.end());
    ownsElements = current.OwnsElements();
    // Neither temporary may delete a fabric when it goes.
    current.SetOwnsElements(false);
    library.SetFabricList(stored);
    // Cleared only after the call, so the Library is handed the list with its real owning flag.
    stored.SetOwnsElements(false);
}

}  // namespace Tandrel
