/*
 * Adds to the gizmo tool an overlay of the cloth's mesh and a Q key that pins vertices or removes
 * pins. The picked element decides which: a Pattern leads to pinning, a Pin to removal. Pinning
 * moves the pick to one of the new pins when it is found, so that a second press of Q can take
 * them away again.
 */
#include "WindowTools/AvatarWindowEditClothAction.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

#include <GL/glew.h>

#include <QKeyEvent>

namespace Tandrel {

AvatarWindowEditClothAction::AvatarWindowEditClothAction(Camera* camera, Transformer3D* sceneRoot, int32_t pinMode,
                                                         int32_t gizmoMode)
    : AvatarWindowGizmoAction(camera, sceneRoot, gizmoMode), m_pinMode(pinMode)
{
}

void AvatarWindowEditClothAction::Draw()
{
    AvatarWindowGizmoAction::Draw();
    if (ClothController* cloth = Library::Instance().GetClothController()) {
        // Saves the lighting switch, so that turning it off does not reach what is drawn later.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        cloth->DrawMeshOverlay();
        glPopAttrib();
    }
}

bool AvatarWindowEditClothAction::OnKeyPress(QKeyEvent& event)
{
    const bool result = AvatarWindowGizmoAction::OnKeyPress(event);
    if (event.key() != Qt::Key_Q)
        return result;
    // Q counts as handled even when there is no cloth or nothing to pin.
    m_handled = true;
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr)
        return result;
    Element* picked = GetPickedElement();
    if (dynamic_cast<Pattern*>(picked) != nullptr) {
        ClothController::VertexRefSet selected;
        cloth->CollectSelectedVertices(selected, false);
        if (selected.empty())
            return result;
        // The vertices were copied into the set beforehand, so clearing the selection does not
        // lose what is to be pinned.
        cloth->ClearSelection();
        cloth->CreatePins(selected, true);
        // The set is ordered, so this is the vertex with the lowest pattern index and, within that
        // pattern, the lowest vertex index.
        if (const Pin* pin = cloth->FindPin(*selected.begin(), false))
            SetPickedElementId(pin->GetId());
        return true;
    }
    if (dynamic_cast<Pin*>(picked) != nullptr) {
        std::vector<Element*> pins;
        cloth->GetSelectedPins(pins);
        ClothController::VertexRefSet vertices;
        for (Element* element : pins) {
            const auto* pin = dynamic_cast<const Pin*>(element);
            const auto* owner = pin != nullptr ? dynamic_cast<const Pattern*>(
                                                     ElementRegistry::Lookup(static_cast<uint32_t>(pin->m_OwnerPatternId)))
                                               : nullptr;
            // A pin whose pattern has no index in the cloth is left out. The others are only
            // gathered here and removed in one call after the loop, when the pin pointers are no
            // longer in use.
            const int32_t index = cloth->FindPatternIndex(owner);
            if (index >= 0)
                vertices.emplace(index, pin->m_VertexIndex);
        }
        cloth->RemovePins(vertices);
        return true;
    }
    return result;
}

bool AvatarWindowEditClothAction::OnKeyRelease(QKeyEvent& event)
{
    StoreModifierKeys();
    if (event.key() == Qt::Key_Q)
        m_handled = true;
    return false;
}

}  // namespace Tandrel
