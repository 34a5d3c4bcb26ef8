/*
 * Wraps a tool's virtual mouse handlers in the bookkeeping that camera-derived tools need around
 * each event. A dynamic_cast finds those tools; others get just the handler call. The handler's
 * redraw result is passed on unchanged.
 */
#include "WindowTools/AvatarWindowAction.h"

#include "Cloth/ClothController.h"
#include "WindowTools/AvatarWindowCameraAction.h"
#include "WindowTools/AvatarWindowPickingAction.h"
#include "Ingredient/Library/Library.h"

namespace Tandrel {

bool AvatarWindowAction::DispatchMousePress(AvatarWindowAction& tool, const vec2& scenePos, const vec2& screenPos,
                                            bool doubleClick, bool shift, bool control, int32_t& cursor)
{
    auto* camera = dynamic_cast<AvatarWindowCameraAction*>(&tool);
    if (camera == nullptr)
        return tool.OnMousePress(scenePos, screenPos, doubleClick, shift, control, cursor);
    camera->BeginEvent(shift, control);
    // The picking tool learns whether the cloth is active before its press handler runs; without a
    // controller it is told false.
    if (auto* picking = dynamic_cast<AvatarWindowPickingAction*>(&tool)) {
        const ClothController* cloth = Library::Instance().GetClothController();
        picking->BeginPress(cloth != nullptr && cloth->IsActive());
    }
    const bool redraw = tool.OnMousePress(scenePos, screenPos, doubleClick, shift, control, cursor);
    // Stored after the handler, which therefore still finds the positions of earlier events.
    camera->SetPressPosition(scenePos);
    camera->SetLastPosition(scenePos);
    return redraw;
}

bool AvatarWindowAction::DispatchMouseMove(AvatarWindowAction& tool, const vec2& scenePos, bool shift, bool control,
                                           int32_t& cursor)
{
    auto* camera = dynamic_cast<AvatarWindowCameraAction*>(&tool);
    if (camera != nullptr)
        camera->ClearHandled();
    const bool redraw = tool.OnMouseMove(scenePos, shift, control, cursor);
    // During the handler the last position is still the previous one, so a move from (10, 10) to
    // (14, 9) can be read as a step of (4, -1).
    if (camera != nullptr)
        camera->SetLastPosition(scenePos);
    return redraw;
}

bool AvatarWindowAction::DispatchMouseRelease(AvatarWindowAction& tool, const vec2& scenePos, const vec2& screenPos,
                                              int32_t& cursor)
{
    if (auto* camera = dynamic_cast<AvatarWindowCameraAction*>(&tool))
        camera->ClearHandled();
    return tool.OnMouseRelease(scenePos, screenPos, cursor);
}

}  // namespace Tandrel
