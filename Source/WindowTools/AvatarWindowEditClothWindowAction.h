#pragma once

#include "WindowTools/AvatarWindowEditClothAction.h"
#include "WindowTools/SelectingTool3D.h"

#include <set>

namespace Tandrel {

// The cloth-vertex tool of interaction modes 13 to 16: a box or lasso
// dragged over the view selects (or pins) the visible cloth vertices inside
// it; the vertex under the hover marker is worked on alone through the pick.
class AvatarWindowEditClothWindowAction : public AvatarWindowEditClothAction {
public:
    using VertexRefSet = std::set<SelectingTool3D::VertexRef>;

    AvatarWindowEditClothWindowAction(Camera* camera, Transformer3D* sceneRoot, int32_t pinMode, int32_t gizmoMode);

    SelectingTool3D& GetRegion() { return m_region; }
    // The region and the hover marker go (a reset of the view's tool).
    void ClearSelectionRegion();
    // The cursor of the mode, region kind and modifiers; whether it changed.
    bool UpdateCursor(int32_t& cursor);
    // Keeps the pairs whose vertex is not hidden behind the cloth or the
    // avatar; needs the view's GL context.
    void FilterVisible(VertexRefSet& vertices) const;

    void Draw() override;
    bool OnMousePress(const vec2& scenePos, const vec2& screenPos, bool doubleClick, bool shift, bool control,
                      int32_t& cursor) override;
    bool OnMouseMove(const vec2& scenePos, bool shift, bool control, int32_t& cursor) override;
    bool OnMouseRelease(const vec2& scenePos, const vec2& screenPos, int32_t& cursor) override;
    bool OnKeyPress(QKeyEvent& event) override;
    bool OnKeyRelease(QKeyEvent& event) override;
    bool RefreshCursor(int32_t& cursor) override { return UpdateCursor(cursor); }

private:
    // Pins or selects the pairs by the modifiers.
    void ApplyRegion(VertexRefSet& vertices);
    void RenderDepth() const;

    SelectingTool3D m_region;
    // The kind the cursor was last set to, for the key handlers' refresh.
    int32_t m_cursor = -1;
};

}  // namespace Tandrel
