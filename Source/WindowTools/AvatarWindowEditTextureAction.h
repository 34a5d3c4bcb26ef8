#pragma once

#include "Common/CursorKind.h"
#include "Math/mat3.h"
#include "WindowTools/AvatarWindowPickingAction.h"
#include "WindowTools/TextureEdit3D.h"

#include <vector>

namespace Tandrel {

class FabricShape2D;
class Pattern;

// The tool of interaction modes 6 and 12: a click on a textured pattern
// puts the texture handle on the cloth; dragging its body moves the
// texture, its ring turns it and its points scale it, for every pattern
// that shares the fabric (scaling) or is selected with it (moving and
// turning). The whole drag becomes one texture-placement undo record.
class AvatarWindowEditTextureAction : public AvatarWindowPickingAction {
public:
    // Cursor kinds of this tool.
    static constexpr int32_t kCursorTexture = kCursorTextureSelect;

    AvatarWindowEditTextureAction(Camera* camera, Transformer3D* sceneRoot);

    TextureEdit3D& GetHandle() { return m_handle; }

    void Draw() override;
    void ResetPick() override;
    void SetPickedPoint(const vec3& point) override;
    bool OnMousePress(const vec2& scenePos, const vec2& screenPos, bool doubleClick, bool shift, bool control,
                      int32_t& cursor) override;
    bool OnMouseMove(const vec2& scenePos, bool shift, bool control, int32_t& cursor) override;
    bool OnMouseRelease(const vec2& scenePos, const vec2& screenPos, int32_t& cursor) override;

    // The handle pick at GL window point p; the hit count.
    int32_t PickHandle(const vec2& p);
    // The nearest hit that is not the move lines, else the first hit.
    int64_t ChooseHandleHit(int32_t count) const;
    void StartDrag(const vec2& p, bool select, int32_t& cursor);
    void SnapshotTextures(Element* shape);

protected:
    void DrawHandlesForPick(int32_t flag, int32_t x, int32_t y) override;
    Element* TakeHandleName(uint32_t name, int32_t x, int32_t y) override;

private:
    // The pattern a picked element is or lies on; null for none.
    static Pattern* OwningPattern(Element* element);
    // The shapes a drag works on: those sharing the fabric for a scale
    // point, else the selected siblings.
    void CollectDragShapes(Pattern& pattern, std::vector<FabricShape2D*>& out) const;
    // Where a shape's texture turns and scales about, in the pattern plane.
    vec2 PivotOf(FabricShape2D& shape) const;
    // The press's pick and placement of the handle.
    void StartDragOn(const vec2& p, bool select, int32_t& cursor);
    // A press on the body puts the handle on the textured cloth under it.
    void PlaceHandleUnder(const vec2& p, bool select);
    // Where the ray through a window point (y up) meets the plane of the
    // handle; false for a ray in that plane.
    bool PointOnHandlePlane(const vec2& window, vec3& out) const;
    bool DragHandle(const vec2& p);

    // A texture placement of one shape: where its front texture lies in the
    // pattern plane (offset, size, the shape's and the face's angles, the
    // shape's own transform); the identity without a front texture.
    struct Placement {
        uint32_t shape = 0;
        mat3 toTexture;
        bool operator==(const Placement&) const = default;
    };
    static Placement PlacementOf(const FabricShape2D& shape);
    // The handle stands where a press put it for the target's placement now.
    void TakeAnchor(FabricShape2D& target);
    // Once the placement changed by other means than a drag of the handle
    // (an undo or redo, the pattern window's texture tools), the handle goes
    // to where the anchored point of the texture now lies on the cloth,
    // turned with the texture.
    void FollowPlacement(FabricShape2D& target);

    TextureEdit3D m_handle;
    std::vector<vec2> m_savedOffsets;
    std::vector<vec2> m_savedSizes;
    std::vector<float> m_savedAngles;
    // From the handle's centre to where the body was grabbed, in 3D.
    vec3 m_grabOffset;
    // Where the handle stands on its target's texture, taken at the press
    // that put it there: the texture point under it, whether there is one
    // (a piece without a mesh has none), and its turn and the texture's
    // angle then.
    struct Anchor {
        uint32_t shape = 0;
        bool onTexture = false;
        vec2 texturePoint;
        float handleAngle = 0.0f;
        float textureAngle = 0.0f;
    };
    Anchor m_anchor;
    // The target's placement the handle was last put for.
    Placement m_shownPlacement;
};

}  // namespace Tandrel
