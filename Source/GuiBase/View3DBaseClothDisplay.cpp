/*
 * Switches how the garment is displayed, either to a mode chosen directly or into and out of the
 * selection display, whose predecessor is saved on the cloth. A move to or from the thick mode
 * goes through SetClothDisplayMode first; the final mode is then set on the cloth and a redraw
 * requested. Without a garment nothing happens.
 */
#include "GuiBase/View3DBase.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"

#include <optional>

namespace Tandrel {

void View3DBase::ChooseClothDisplayMode(int32_t mode, bool fromView)
{
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (cloth == nullptr || (fromView && library.IsInteractionMode13To16()))
        return;
    // Only the thick mode has another render layout; every other switch
    // keeps the shapes.
    if ((mode == GarmentCloth::kModeThick) != (cloth->GetDisplayMode() == GarmentCloth::kModeThick)) {
        SetClothDisplayMode(mode, cloth);
        // The call above was handed cloth, so the pointer is tested again before it is used below.
        if (cloth == nullptr)
            return;
    }
    // A mode with no map kind leaves the last map setting in place.
    if (const std::optional<int32_t> kind = GarmentCloth::MapKindOf(mode))
        library.GetMapDisplaySettings().m_mapKind = *kind;
    cloth->SetDisplayMode(mode);
    RequestRedraw();
}

void View3DBase::SwitchClothSelectionView(bool entering)
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr)
        return;
    const int32_t mode = cloth->GetDisplayMode();
    if (entering) {
        // A second entry must stop here, or the selection mode itself would be saved and leaving
        // could not bring back the earlier display.
        if (mode == GarmentCloth::kModeSelection)
            return;
        cloth->SetSavedDisplayMode(mode);
        if (mode == GarmentCloth::kModeThick) {
            SetClothDisplayMode(GarmentCloth::kModeSelection, cloth);
            if (cloth == nullptr)
                return;
        }
        if (cloth->GetDisplayMode() != GarmentCloth::kModeSelection)
            cloth->SetDisplayMode(GarmentCloth::kModeSelection);
    } else {
        if (mode != GarmentCloth::kModeSelection)
            return;
        const int32_t saved = cloth->GetSavedDisplayMode();
        if (saved == GarmentCloth::kModeThick) {
            SetClothDisplayMode(GarmentCloth::kModeThick, cloth);
            if (cloth == nullptr)
                return;
        }
        cloth->SetDisplayMode(saved);
    }
    RequestRedraw();
}

}  // namespace Tandrel
