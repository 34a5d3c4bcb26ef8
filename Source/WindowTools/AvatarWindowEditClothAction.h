#pragma once

#include "WindowTools/AvatarWindowGizmoAction.h"

namespace Tandrel {

// The gizmo tool of the cloth-vertex modes: the cloth's mesh overlay, and
// the Q key that pins the selected cloth vertices or removes the selected
// pins.
class AvatarWindowEditClothAction : public AvatarWindowGizmoAction {
public:
    // pinMode: 0 selects cloth vertices, 1 pins them.
    AvatarWindowEditClothAction(Camera* camera, Transformer3D* sceneRoot, int32_t pinMode, int32_t gizmoMode);

    int32_t GetPinMode() const { return m_pinMode; }

    void Draw() override;
    bool OnKeyPress(QKeyEvent& event) override;
    bool OnKeyRelease(QKeyEvent& event) override;

protected:
    int32_t m_pinMode = 0;
};

}  // namespace Tandrel
