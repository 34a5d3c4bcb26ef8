#pragma once

#include "PatternEditor/Editor/PatternWindowAction.h"
#include "WindowTools/SelectingTool3D.h"

#include <cstdint>
#include <set>
#include <utility>

namespace Tandrel {

class Camera;
class ClothController;
class PatternEditor;

// The 2D window's cloth-vertex tool: selecting or pinning the mesh vertices
// of the patterns inside a box or a lasso drawn over them.
class PatternWindowEditClothWindowAction : public PatternWindowAction {
public:
    using VertexRefSet = std::set<std::pair<int32_t, int32_t>>;

    // regionKind: 0 box, 1 lasso; pinMode: 0 select, 1 pin.
    PatternWindowEditClothWindowAction(int32_t regionKind, int32_t pinMode, Camera* camera);

    int32_t GetRegionKind() const { return m_Region.GetKind(); }
    int32_t GetPinMode() const { return m_PinMode; }
    Camera* GetCamera() const { return m_Camera2D; }
    const SelectingTool3D& GetRegion() const { return m_Region; }

    void Draw() override;
    void OnMousePress(const vec2& point, bool button, int32_t keyFlags, int32_t& cursor) override;
    void OnMouseMove(const vec2& point, bool buttonHeld, int32_t keyFlags, int32_t& cursor) override;
    void OnMouseRelease(const vec2& point) override;
    void OnKeyPress(int32_t keyFlags, int32_t& cursor) override { StoreModifierKeys(keyFlags, cursor); }
    void OnKeyRelease(int32_t keyFlags, int32_t& cursor) override { StoreModifierKeys(keyFlags, cursor); }

    // The cursor code of the tool with the modifiers it holds.
    int32_t GetCursor() const;
    // The vertices of the patterns in the cloth whose 2D mesh position lies
    // inside the closed region, by (controller index, vertex).
    VertexRefSet CollectVerticesInRegion(const ClothController& cloth) const;

private:
    void StoreModifierKeys(int32_t keyFlags, int32_t& cursor);
    void ApplyPins(ClothController& cloth);
    void ApplySelection(ClothController& cloth, PatternEditor& editor);
    void DrawRegion() const;

    SelectingTool3D m_Region;
    int32_t m_PinMode = 0;
    Camera* m_Camera2D = nullptr;
    bool m_ShiftHeld = false;
    bool m_ControlHeld = false;
};

}  // namespace Tandrel
