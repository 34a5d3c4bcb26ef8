#include "PatternEditor/Undo/ListRecordRefresh.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"

namespace Tandrel::ListRecordRefresh {

void RestoreSelection(const std::vector<ElementSelectionState>& states)
{
    Library::Instance().UnselectAll();
    for (const ElementSelectionState& state : states)
        state.Restore();
}

void RebuildSceneTree(const std::vector<ElementSelectionState>& states)
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame == nullptr)
        return;
    frame->RebuildSceneTree(states.empty() ? nullptr : states.front().handle.Get());
}

void RebuildFabricList()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->RebuildFabricList();
}

void UpdateFabricListStates()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->UpdateFabricListStates();
}

void RedrawScene3D()
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (View3DBase* view = frame != nullptr ? frame->GetScene3D() : nullptr)
        view->RequestRedraw();
}

}  // namespace Tandrel::ListRecordRefresh
