#pragma once

#include "Ingredient/Action/PatternWindowAction.h"

#include <cstdint>

namespace Tandrel {

class Camera;

// The 2D window's cloth-vertex tool: selecting or pinning the mesh vertices
// of the patterns inside a box or a lasso.
class PatternWindowEditClothWindowAction : public PatternWindowAction {
public:
    // regionKind: 0 box, 1 lasso; pinMode: 0 select, 1 pin.
    PatternWindowEditClothWindowAction(int32_t regionKind, int32_t pinMode, Camera* camera)
        : m_regionKind(regionKind), m_pinMode(pinMode), m_camera(camera)
    {
    }

    int32_t GetRegionKind() const { return m_regionKind; }
    int32_t GetPinMode() const { return m_pinMode; }
    Camera* GetCamera() const { return m_camera; }

private:
    int32_t m_regionKind = 0;
    int32_t m_pinMode = 0;
    Camera* m_camera = nullptr;
};

}  // namespace Tandrel
