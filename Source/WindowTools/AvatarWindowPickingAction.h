#pragma once

#include "Common/CursorKind.h"
#include "WindowTools/AvatarWindowCameraAction.h"
#include "WindowTools/AvatarWindowPickingBase.h"

namespace Tandrel {

class ClothController;
class Element;
class Pattern;

// The camera tool plus picking: a select click selects what lies under the
// cursor, a select drag moves it in the view plane, hovering marks the
// cloth vertex under the cursor, and a popup click opens the context menu
// of the pick. Every selection change and every finished move becomes one
// undo record of the pattern editor.
class AvatarWindowPickingAction : public AvatarWindowCameraAction, public AvatarWindowPickingBase {
public:
    // Cursor kinds of the picking tools.
    static constexpr int32_t kCursorClothSelect = kCursorSelectCloth;

    AvatarWindowPickingAction(Camera* camera, Transformer3D* sceneRoot);

    void ResetPick() override { ClearPick(); }
    bool OnMousePress(const vec2& scenePos, const vec2& screenPos, bool doubleClick, bool shift, bool control,
                      int32_t& cursor) override;
    bool OnMouseMove(const vec2& scenePos, bool shift, bool control, int32_t& cursor) override;
    bool OnMouseRelease(const vec2& scenePos, const vec2& screenPos, int32_t& cursor) override;

    // The dispatch's part of a press: whether the simulation runs, and no
    // handle or region drag yet.
    void BeginPress(bool simulationRunning)
    {
        m_simulationRunningAtPress = simulationRunning;
        m_handleDrag = false;
        m_regionDrag = false;
    }

    // The select-click pick at window point p with the kinds; the result.
    bool PickOnPress(const vec2& p, int32_t kinds);
    // Marks the cloth vertex under p; whether to redraw: only when the hover
    // marker came, went or moved to another piece.
    bool HoverPick(const vec2& p);
    void FindHoveredVertex(ClothController& cloth, const vec2& p);
    static const Pattern* MarkedPattern(const ClothController& cloth);
    // The picked element (or its anchored cloth vertex) moved by 1e-5 or more.
    bool HasPickMoved() const;
    void PushClothTranslationUndo(Element* element);
    void PushObjectTranslationUndo(Element* element);
    void PopupMenuForPick(const vec2& screenPos);
    void PopupMenuForClothPick(const vec2& screenPos);
    // The first selected element becomes the pick; without one, everything
    // is unselected and nothing is picked.
    void PickFirstSelected();

    // All kinds, or cloth, handles and pins in the cloth-vertex modes.
    static int32_t PickKinds();

    bool IsSimulationRunningAtPress() const { return m_simulationRunningAtPress; }
    bool IsDragVertices() const { return m_dragVertices; }
    bool IsHandleDrag() const { return m_handleDrag; }
    bool IsRegionDrag() const { return m_regionDrag; }
    bool IsHoverVertexShown() const { return m_hoverVertex; }
    void ClearHoverVertex() { m_hoverVertex = false; }

protected:
    // The ray from the eye through window point p (y down).
    void MakeRay(const vec2& p, vec3& origin, vec3& direction) const;
    // Mean position of the element's collected parts; false without parts.
    static bool MeanPartPosition(Element& element, vec3& out);
    static bool IsTextureMode();
    // The W key, the pin gestures' modifier, is held down.
    static bool IsWHeld();

    bool m_simulationRunningAtPress = false;
    bool m_dragVertices = false;
    bool m_handleDrag = false;
    bool m_regionDrag = false;
    bool m_hoverVertex = false;
    bool m_arrangementPicked = false;
    // The window point of the last press pick, for the anchor of a drag.
    vec2 m_anchorMouse;
};

}  // namespace Tandrel
