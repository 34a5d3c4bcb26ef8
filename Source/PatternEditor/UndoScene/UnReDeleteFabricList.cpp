#include "PatternEditor/UndoScene/UnReDeleteFabricList.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

namespace Tandrel {

UnReDeleteFabricList::UnReDeleteFabricList(Editor2D* editor, const std::vector<Fabric*>& fabrics,
                                           const std::vector<bool>& wasActive,
                                           std::vector<ElementSelectionState> before,
                                           std::vector<ElementSelectionState> after)
    : UnReFabricSelection(editor, std::move(before), std::move(after)), m_fabrics(fabrics), m_wasActive(wasActive)
{
    // Without one flag per fabric the record changes nothing.
    if (!trAssert(m_fabrics.size() == m_wasActive.size(), __FILE__, __LINE__)) {
        m_fabrics.clear();
        m_wasActive.clear();
    }
    for (Fabric* fabric : m_fabrics)
        fabric->PlusRefer();
    Library& library = Library::Instance();
    library.RefreshFabricList();
    if (MainFrameBase* frame = library.GetMainFrame())
        frame->SelectInObjectBrowser(nullptr);
}

UnReDeleteFabricList::~UnReDeleteFabricList()
{
    // Only the count is given back: a purge here could delete fabrics other
    // records or shapes still name without a count of their own.
    for (Fabric* fabric : m_fabrics)
        fabric->MinusRefer();
}

void UnReDeleteFabricList::SwapState(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_fabrics.size(); ++i) {
        if (undo)
            m_fabrics[i]->SetActive(m_wasActive[i]);
        else
            m_fabrics[i]->Deactivate();
    }
    Library::Instance().RedrawViews();
    RestoreSelection(undo, true);
    Library::Instance().RefreshFabricList();
}

}  // namespace Tandrel
