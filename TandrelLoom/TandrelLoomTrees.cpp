// The core's calls into the object browser: rebuilds of its trees and its
// fabric list, and the model's selection pushed into them.
#include "TandrelLoom.h"

#include "Dialog/FabricListWidget.h"
#include "SelectTreeCtrl.h"

#include "Avatar/Avatar.h"
#include "Avatar/Arrangement.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"

namespace {

// Only the pointers are copied, so the vector holds no longer than the avatar's measures
// themselves. The copy turns whatever container GetMeasures gives into the plain vector that
// FillMeasureTree is handed.
std::vector<Tandrel::Measure*> AvatarMeasures()
{
    const auto& measures = Tandrel::Library::Instance().GetAvatar().GetMeasures();
    return std::vector<Tandrel::Measure*>(measures.begin(), measures.end());
}

}  // namespace

// Does nothing while m_pFabricList is null, so callers need no test of their own. The tree calls
// below guard their pointers in the same way.
void TandrelLoom::RebuildFabricList()
{
    if (m_pFabricList)
        m_pFabricList->Rebuild();
}

Tandrel::Fabric* TandrelLoom::GetFabricAt(int row)
{
    return m_pFabricList ? m_pFabricList->GetFabricAt(row) : nullptr;
}

// Answers -1 without a list, so a caller has to test the row before indexing with it.
int TandrelLoom::GetFabricRow(Tandrel::Fabric* fabric)
{
    return m_pFabricList ? m_pFabricList->GetFabricRow(fabric) : -1;
}

void TandrelLoom::UpdateFabricListStates()
{
    if (m_pFabricList)
        m_pFabricList->UpdateStates();
}

void TandrelLoom::RebuildBoardTree(Tandrel::Element* select, const std::vector<Tandrel::Pan*>& boards)
{
    if (m_pBoardTree)
        m_pBoardTree->FillBoardTree(boards, select);
}

void TandrelLoom::RebuildPlacementTree(const std::vector<Tandrel::Arrangement*>& points)
{
    if (m_pPlacementTree)
        m_pPlacementTree->FillPlacementTree(points, nullptr);
}

void TandrelLoom::DeleteSelectedPlacements()
{
    if (m_pPlacementTree)
        m_pPlacementTree->OnDelete();
}

void TandrelLoom::DeleteSelectedBoards()
{
    if (m_pBoardTree)
        m_pBoardTree->OnDeletePan();
}

void TandrelLoom::RebuildSceneTree(Tandrel::Element* current)
{
    if (!m_pSceneTree)
        return;
    // The tree is filled before the selection is pushed, so that the item for the current element
    // exists by then.
    m_pSceneTree->FillSceneTree(&Tandrel::Library::Instance().GetSceneRoot(), current);
    SelectInObjectBrowser(current);
}

void TandrelLoom::SelectInSceneTree(Tandrel::Element* element)
{
    // Without a tree the list is empty, yet the call is still made, so the properties and the view
    // are refreshed either way.
    ShowPropertiesAndRedraw(m_pSceneTree ? m_pSceneTree->SyncSelection(element) : std::vector<Tandrel::Element*>());
}

void TandrelLoom::SelectElementsInSceneTree(const std::vector<Tandrel::Element*>& elements, bool showProperties)
{
    // A copy: the undo record that passes its list may be replaced while
    // the page is shown.
    const std::vector<Tandrel::Element*> list = elements;
    if (m_pSceneTree)
        m_pSceneTree->UpdateSeamLineItems(list);
    if (showProperties)
        ShowPropertiesAndRedraw(list);
}

void TandrelLoom::RebuildMeasureTree(Tandrel::Measure* measure)
{
    if (!m_pMeasureTree)
        return;
    m_pMeasureTree->FillMeasureTree(AvatarMeasures(), measure);
    SelectInObjectBrowser(measure);
}

// Refills the whole tree rather than touching single items. With several measures selected the
// first becomes the current one; with none, null is passed on.
void TandrelLoom::UpdateMeasureTree()
{
    std::vector<Tandrel::Measure*> selected;
    Tandrel::Library::Instance().GetAvatar().GetSelectedMeasures(selected);
    RebuildMeasureTree(selected.empty() ? nullptr : selected.front());
}

void TandrelLoom::SelectElementsInMeasureTree(const std::vector<Tandrel::Measure*>& measures)
{
    // A vector of Measure pointers does not convert to one of Element pointers, so the range
    // constructor converts them one by one. That needs the full Measure type, not a forward
    // declaration.
    const std::vector<Tandrel::Element*> list(measures.begin(), measures.end());
    if (m_pMeasureTree)
        m_pMeasureTree->UpdateMeasureItems(measures);
    ShowPropertiesAndRedraw(list);
}
