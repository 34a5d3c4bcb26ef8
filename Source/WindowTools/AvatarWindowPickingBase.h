#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class Camera;
class Element;
class Transformer;
class Transformer3D;

// What a 3D tool knows about the element under the cursor: it renders a
// small region around the cursor in GL selection mode with every pickable
// object named by its element id, reduces the hit records to one element,
// remembers the last pick (element id and a 3D point) and anchors a drag.
class AvatarWindowPickingBase {
public:
    // Draw flags of a pick.
    enum PickFlags : int32_t {
        kPickCloth = 0x001,
        kPickSkin = 0x002,
        kPickGizmo = 0x004,
        kPickBoards = 0x008,
        kPickArrangements = 0x010,
        kPickWindAndLights = 0x040,
        kPickPins = 0x080,
        kPickJoints = 0x100,
        kPickTextureHandle = 0x200,
        kPickSceneProps = 0x400,
        kPickAll = 0x7ff,
        kPickClothEditing = 0x085,
    };
    // Names no element owns: the gizmo's handles.
    static constexpr uint32_t kFirstHandleName = 300000001u;
    static constexpr uint32_t kLastHandleName = 400000000u;
    // Pixels of the square pick region around the cursor.
    static constexpr double kPickRegionPixels = 8.0;
    // Words of the selection buffer at first; 128 one-name hit records.
    static constexpr size_t kSelectionBufferWords = 512;
    // An overflowing pick grows its buffer up to this size and tries again.
    static constexpr size_t kMaxSelectionBufferWords = 512 * 256;

    explicit AvatarWindowPickingBase(Transformer3D* sceneRoot);
    AvatarWindowPickingBase(const AvatarWindowPickingBase&) = delete;
    AvatarWindowPickingBase& operator=(const AvatarWindowPickingBase&) = delete;
    virtual ~AvatarWindowPickingBase() = default;

    virtual void SetPickedPoint(const vec3& point) { m_pickedPoint = point; }
    virtual void SetPickedElementId(uint32_t id) { m_pickedElementId = id; }
    // Forgets the pick; the cloth's vertex selection and pick go too.
    virtual void ClearPick();
    // Starts a drag from the current pick.
    virtual void AnchorPick();

    const vec3& GetPickedPoint() const { return m_pickedPoint; }
    uint32_t GetPickedElementId() const { return m_pickedElementId; }
    void SetAuxIndex(int32_t index) { m_auxIndex = index; }
    int32_t GetAuxIndex() const { return m_auxIndex; }
    Transformer3D* GetSceneRoot() const { return m_sceneRoot; }

    // Renders the pick region around (x, y) (GL window coordinates) with
    // the kinds of the flags; the hit count, -1 without a camera or when
    // even the largest buffer overflowed.
    int32_t Pick(int32_t x, int32_t y, int32_t flags, const Camera* camera);
    // The winning name of the hit records; -1 for a negative count or no
    // usable record.
    static int64_t ChooseHit(int32_t count, std::span<const uint32_t> buffer);
    // The element under the mouse (window pixels, y down); null for none.
    Element* PickElement(const vec2& mouse, int32_t flags, const Camera* camera);
    // The element of the picked id; when it is gone, the first selected
    // element; null when none.
    Element* GetPickedElement() const;
    // The picked point for an element (null: the picked element).
    void UpdatePickedPoint(Element* element);
    // Some print texture of the cloth has its render mesh under that id.
    static bool IsPrintTextureMeshId(uint32_t name);

    std::span<const uint32_t> GetSelectionBuffer() const { return m_selectionBuffer; }
    const vec3& GetDragStartPoint() const { return m_dragStartPoint; }
    const vec3& GetAnchorVertexPosition() const { return m_anchorVertexPosition; }
    int32_t GetAnchorPatternIndex() const { return m_anchorPatternIndex; }
    int32_t GetAnchorVertexIndex() const { return m_anchorVertexIndex; }

protected:
    // A tool's own pick geometry for kPickGizmo and kPickTextureHandle,
    // drawn around the pick point (x, y).
    virtual void DrawHandlesForPick(int32_t /*flag*/, int32_t /*x*/, int32_t /*y*/) {}
    // The element a handle name stands for in this tool (the name becomes
    // its active handle); null when the tool has no such handle.
    virtual Element* TakeHandleName(uint32_t /*name*/, int32_t /*x*/, int32_t /*y*/) { return nullptr; }
    // The attached objects of the node's subtree, positions only and each
    // under its own name; invisible nodes are skipped with their subtree.
    static void DrawGeometryOf(Transformer* node);
    // Renders one pick pass into the current buffer; the raw GL count.
    int32_t RenderPick(int32_t x, int32_t y, int32_t flags, const Camera& camera);

    vec3 m_dragStartPoint;
    // The mouse at the anchor, in radians (0.007 per pixel).
    vec2 m_scaledPress;
    vec3 m_dragAxisA;
    vec3 m_dragAxisB;
    vec3 m_anchorVertexPosition;
    int32_t m_anchorPatternIndex = -1;
    int32_t m_anchorVertexIndex = -1;
    std::vector<uint32_t> m_selectionBuffer;
    vec3 m_pickedPoint;
    uint32_t m_pickedElementId = 0;
    Transformer3D* m_sceneRoot = nullptr;
    int32_t m_auxIndex = -1;
};

}  // namespace Tandrel
