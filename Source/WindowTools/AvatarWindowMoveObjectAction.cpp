/*
 * Gives the gizmo tool each event first, then adds this tool's own touch: the cloth-selection
 * cursor where m_handled is still false after a mouse event, and pin toggling on the Q key. For Q,
 * the picked cloth vertex decides whether the whole selection is pinned or unpinned.
 */
#include "WindowTools/AvatarWindowMoveObjectAction.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"

#include <QKeyEvent>

namespace Tandrel {

bool AvatarWindowMoveObjectAction::OnMousePress(const vec2& p, const vec2& screenPos, bool doubleClick, bool shift,
                                                bool control, int32_t& cursor)
{
    const bool result = AvatarWindowGizmoAction::OnMousePress(p, screenPos, doubleClick, shift, control, cursor);
    if (!m_handled)
        cursor = kCursorClothSelect;
    return result;
}

bool AvatarWindowMoveObjectAction::OnMouseMove(const vec2& p, bool shift, bool control, int32_t& cursor)
{
    const bool result = AvatarWindowGizmoAction::OnMouseMove(p, shift, control, cursor);
    if (!m_handled)
        cursor = kCursorClothSelect;
    return result;
}

bool AvatarWindowMoveObjectAction::OnMouseRelease(const vec2& p, const vec2& screenPos, int32_t& cursor)
{
    const bool result = AvatarWindowGizmoAction::OnMouseRelease(p, screenPos, cursor);
    if (!m_handled)
        cursor = kCursorClothSelect;
    return result;
}

bool AvatarWindowMoveObjectAction::OnKeyPress(QKeyEvent& event)
{
    AvatarWindowGizmoAction::OnKeyPress(event);
    if (event.key() != Qt::Key_Q)
        return false;
    // Set before the cloth is looked at, so Q counts as handled even when the method returns false
    // for want of a cloth or a selected vertex.
    m_handled = true;
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr)
        return false;
    ClothController::VertexRefSet selected;
    cloth->CollectSelectedVertices(selected, false);
    if (!cloth->HasSelectedVertices())
        return false;
    // The picked vertex alone is tested: if it is pinned, pins are removed for the whole selected
    // set, even where some of its vertices have none.
    if (cloth->IsVertexPinned(cloth->GetPickedVertex())) {
        cloth->RemovePins(selected);
    } else if (!selected.empty()) {
        ClothController::NextPinId();
        cloth->CreatePins(selected, true);
        cloth->ReleaseHeldVertices();
    }
    return true;
}

}  // namespace Tandrel
