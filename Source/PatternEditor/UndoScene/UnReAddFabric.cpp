#include "PatternEditor/UndoScene/UnReAddFabric.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

namespace Tandrel {

UnReAddFabric::UnReAddFabric(Editor2D* editor, const ElementVector<Fabric*>& listBefore,
                             const std::vector<Fabric*>& added, std::vector<ElementSelectionState> before,
                             std::vector<ElementSelectionState> after)
    : UnReFabricSelection(editor, std::move(before), std::move(after)),
      m_list(listBefore.begin(), listBefore.end()),
      m_listOwnsElements(listBefore.OwnsElements()),
      m_added(added)
{
    for (Fabric* fabric : m_added) {
        fabric->PlusRefer();
        fabric->UpdateThumbnail();
    }
    ShowFirstSelected(false);
    Library::Instance().RefreshFabricList();
}

UnReAddFabric::~UnReAddFabric()
{
    // While applied the fabrics are listed in the document and stay there
    // (a garment reset drops the record, not the fabrics); undone, nothing
    // lists them any more and the purge may take them.
    for (Fabric* fabric : m_added) {
        if (IsApplied())
            fabric->MinusRefer();
        else
            Library::Instance().ReleaseFabric(fabric);
    }
}

void UnReAddFabric::SwapState(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    ExchangeFabricList(m_list, m_listOwnsElements);
    Library& library = Library::Instance();
    library.RedrawViews();
    RestoreSelection(undo, true);
    library.RefreshFabricList();
}

}  // namespace Tandrel
