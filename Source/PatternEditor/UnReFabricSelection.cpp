#include "PatternEditor/UnReFabricSelection.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library.h"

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

}  // namespace Tandrel
