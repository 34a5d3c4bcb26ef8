#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"

namespace Tandrel {

void View3DBase::ChooseClothDisplayMode(int32_t mode, bool fromView)
{
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    if (cloth == nullptr || (fromView && library.IsInteractionMode13To16()))
        return;
    // Only the thick mode has another render layout; every other switch
    // keeps the shapes.
    if ((mode == ClothController::kModeThick) != (cloth->GetDisplayMode() == ClothController::kModeThick)) {
        SetClothDisplayMode(mode, cloth);
        if (cloth == nullptr)
            return;
    }
    if (ClothController::IsMapMode(mode))
        library.GetMapDisplaySettings().m_mapKind = mode - ClothController::kModeStressMap;
    cloth->SetDisplayMode(mode);
    RequestRedraw();
}

void View3DBase::SwitchClothSelectionView(bool entering)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr)
        return;
    const int32_t mode = cloth->GetDisplayMode();
    if (entering) {
        if (mode == ClothController::kModeSelection)
            return;
        cloth->SetSavedDisplayMode(mode);
        if (mode == ClothController::kModeThick) {
            SetClothDisplayMode(ClothController::kModeSelection, cloth);
            if (cloth == nullptr)
                return;
        }
        if (cloth->GetDisplayMode() != ClothController::kModeSelection)
            cloth->SetDisplayMode(ClothController::kModeSelection);
    } else {
        if (mode != ClothController::kModeSelection)
            return;
        const int32_t saved = cloth->GetSavedDisplayMode();
        if (saved == ClothController::kModeThick) {
            SetClothDisplayMode(ClothController::kModeThick, cloth);
            if (cloth == nullptr)
                return;
        }
        cloth->SetDisplayMode(saved);
    }
    RequestRedraw();
}

}  // namespace Tandrel
