/*
 * Shows a gizmo on the object picked in the 3D view and lets the mouse move, turn or scale that
 * object by the gizmo's handles. Each mouse event goes to AvatarWindowPickingAction first, and the
 * gizmo acts only if m_handled is still false afterwards. Hovering picks the active handle, a
 * press on it starts the drag, moves pass the mouse positions to the gizmo, and the release pushes
 * an undo record for the whole turn or move. The active handle lives in m_gizmo and links these
 * steps, so it has to survive until the undo record is built.
 */
#include "WindowTools/AvatarWindowGizmoAction.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "Avatar/Pan.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/UndoScene/UnReRotateAvatar.h"
#include "Cloth/Undo/UnReRotateCloth.h"

#include <QKeyEvent>

namespace Tandrel {

AvatarWindowGizmoAction::AvatarWindowGizmoAction(Camera* camera, Transformer3D* sceneRoot, int32_t gizmoMode)
    : AvatarWindowPickingAction(camera, sceneRoot)
{
    m_gizmo.Initialize();
    m_gizmo.SetMode(gizmoMode);
    m_gizmo.SetCamera(camera);
}

// The range tests rely on the ring constants and the plane constants each being numbered in
// sequence. A handle that matches no test, such as none at all, gets cursor 0.
int32_t AvatarWindowGizmoAction::CursorForHandle(int32_t handle)
{
    if (handle >= Gizmo::kRingX && handle <= Gizmo::kRingFree)
        return 3;
    if (handle == Gizmo::kAxisX || handle == Gizmo::kScaleX)
        return 8;
    if (handle == Gizmo::kAxisY || handle == Gizmo::kAxisZ || handle == Gizmo::kScaleY || handle == Gizmo::kScaleZ)
        return 6;
    if (handle >= Gizmo::kPlaneXY && handle <= Gizmo::kPlaneXZ)
        return 9;
    if (handle == Gizmo::kScaleUniform)
        return 5;
    return 0;
}

// Hiding also resets the gizmo's handle, so code that still needs the active handle must read it
// before calling this with false.
void AvatarWindowGizmoAction::ShowHandle(bool show)
{
    m_handleShown = show;
    if (!show)
        m_gizmo.ResetHandle();
}

void AvatarWindowGizmoAction::RefreshGizmo(bool clearTarget)
{
    m_gizmo.ResetHandle();
    if (clearTarget)
        m_gizmo.ClearTarget();
}

void AvatarWindowGizmoAction::ClearPick()
{
    AvatarWindowPickingBase::ClearPick();
    m_gizmo.ResetHandle();
    m_gizmo.ClearTarget();
}

// The gizmo is placed in window coordinates, so its position is derived again whenever the point
// changes. Without a camera only the base class's point is updated.
void AvatarWindowGizmoAction::SetPickedPoint(const vec3& point)
{
    AvatarWindowPickingBase::SetPickedPoint(point);
    if (m_camera != nullptr)
        m_gizmo.SetScreenPosition(m_camera->WorldToWindow(point));
}

// Keeps the gizmo's target equal to the picked element, so both change together.
void AvatarWindowGizmoAction::SetPickedElementId(uint32_t id)
{
    AvatarWindowPickingBase::SetPickedElementId(id);
    m_gizmo.SetTarget(id);
}

// Decides whether the gizmo may be drawn, hovered, or brought back by a click. With nothing picked
// every cast yields null and the answer is false.
bool AvatarWindowGizmoAction::CanMoveTarget() const
{
    Library& library = Library::Instance();
    const ClothController* cloth = library.GetClothController();
    Element* element = GetPickedElement();
    const bool isPattern = dynamic_cast<Pattern*>(element) != nullptr;
    // A pattern qualifies as a whole only while the cloth controller is not active. In modes 13 to
    // 16 it qualifies through its selected vertices instead.
    if (library.GetToolKind3D() == kInteractionMoveObjects && cloth != nullptr && !cloth->IsActive() && isPattern)
        return true;
    if (library.IsInteractionMode13To16() && cloth != nullptr && cloth->HasSelectedVertices() && isPattern)
        return true;
    // A mesh decides for itself and returns here, so one that is not transformable never reaches
    // the type list below.
    if (const auto* mesh = dynamic_cast<MatMesh*>(element))
        return mesh->IsTransformable();
    return dynamic_cast<Light*>(element) != nullptr || dynamic_cast<Pan*>(element) != nullptr ||
           dynamic_cast<WindController*>(element) != nullptr || dynamic_cast<Gizmo*>(element) != nullptr ||
           dynamic_cast<Pin*>(element) != nullptr || dynamic_cast<Transformer3D*>(element) != nullptr;
}

void AvatarWindowGizmoAction::Draw()
{
    if (!m_handleShown || m_camera == nullptr || !CanMoveTarget())
        return;
    // Projected again on every draw because the camera can move while the picked point stays the
    // same.
    m_gizmo.SetScreenPosition(m_camera->WorldToWindow(m_pickedPoint));
    m_gizmo.Draw(false, 0, 0);
}

// A hidden gizmo draws nothing in the pick pass, so its handles cannot be hit.
void AvatarWindowGizmoAction::DrawHandlesForPick(int32_t flag, int32_t x, int32_t y)
{
    if (flag == kPickGizmo && m_handleShown)
        m_gizmo.Draw(true, x, y);
}

// Passes the hit name to the gizmo, which works out the handle, then returns the gizmo itself as
// the picked element.
Element* AvatarWindowGizmoAction::TakeHandleName(uint32_t name, int32_t x, int32_t y)
{
    m_gizmo.PickHandle(static_cast<int32_t>(name), x, y);
    Element* gizmo = ElementRegistry::Lookup(m_gizmo.GetId());
    trAssert(gizmo != nullptr, __FILE__, __LINE__);
    return gizmo;
}

// Fixes the press position and the rotation axes that RotationAngles and the undo records use
// later. They stay as set here during the drag, so the turn is measured about one constant axis
// even as the object rotates. Without a picked element the earlier values remain.
void AvatarWindowGizmoAction::AnchorPick()
{
    AvatarWindowPickingBase::AnchorPick();
    Element* element = GetPickedElement();
    if (element == nullptr)
        return;
    m_scaledPress = m_anchorMouse * Gizmo::kRadiansPerPixel;
    const bool screen = m_gizmo.IsScreenMode() && m_camera != nullptr;
    // Uses m_camera unchecked, so it may be called only when screen is true, which includes the
    // null test.
    const auto cam = [this](const vec3& v) { return m_camera->CameraToWorldDirection(v).Normalized(); };
    const int32_t handle = m_gizmo.GetActiveHandle();
    if (handle >= Gizmo::kRingX && handle <= Gizmo::kRingZ) {
        const vec3 unit(handle == Gizmo::kRingX ? 1.0f : 0.0f, handle == Gizmo::kRingY ? 1.0f : 0.0f,
                        handle == Gizmo::kRingZ ? 1.0f : 0.0f);
        // The axis starts as a unit vector, (0, 1, 0) for kRingY. Screen mode reads it as a camera
        // direction and converts it to world space; local mode then turns it by the element's own
        // transform.
        m_dragAxisA = screen ? cam(unit) : unit;
        if (m_gizmo.IsLocalMode())
            m_dragAxisA = element->TransformDirection(m_dragAxisA);
    } else if (handle == Gizmo::kRingFree) {
        // The free ring turns about two axes: the first is the world's vertical even in screen
        // mode, and only the second follows the camera.
        m_dragAxisA = vec3(0.0f, 1.0f, 0.0f);
        m_dragAxisB = screen ? cam(vec3(1.0f, 0.0f, 0.0f)) : vec3(1.0f, 0.0f, 0.0f);
    }
}

bool AvatarWindowGizmoAction::OnMousePress(const vec2& p, const vec2& screenPos, bool doubleClick, bool shift,
                                           bool control, int32_t& cursor)
{
    const bool result = AvatarWindowPickingAction::OnMousePress(p, screenPos, doubleClick, shift, control, cursor);
    if (m_handled || !IsPlainSelectDrag())
        return result;
    if (m_gizmo.HasActiveHandle()) {
        m_handleDrag = true;
        m_gizmo.SetTarget(GetPickedElementId());
        // The counterpart is ReleaseHeldVertices in OnMouseRelease.
        if (ClothController* cloth = Library::Instance().GetClothController())
            cloth->HoldSelectedVertices();
        m_handled = true;
        return true;
    }
    // The press missed the handles, so the gizmo disappears; a release close to the press point
    // can bring it back.
    ShowHandle(false);
    return result;
}

bool AvatarWindowGizmoAction::OnMouseMove(const vec2& p, bool shift, bool control, int32_t& cursor)
{
    const bool result = AvatarWindowPickingAction::OnMouseMove(p, shift, control, cursor);
    if (m_handled)
        return result;
    if (IsPlainSelectDrag()) {
        // A local copy, written back only after a translation. A rotation leaves m_pickedPoint
        // alone, and RotationAngles still measures around it at the release.
        vec3 pivot = m_pickedPoint;
        if (!m_gizmo.HasActiveHandle()) {
            ShowHandle(false);
            return result;
        }
        if (m_gizmo.IsRotationHandle()) {
            m_gizmo.DragRotate(p, m_lastPos, pivot, m_dragVertices);
            cursor = kCursorRotate;
        } else if (m_gizmo.IsTranslationHandle()) {
            m_gizmo.DragTranslate(p, m_lastPos, pivot, m_dragVertices);
            // The gizmo follows the moved point.
            SetPickedPoint(pivot);
        } else if (m_gizmo.IsScaleHandle()) {
            m_gizmo.DragScale(p, m_lastPos);
            cursor = CursorForHandle(m_gizmo.GetActiveHandle());
        }
        m_handled = true;
        return true;
    }
    if (!m_handleShown || !CanMoveTarget()) {
        m_gizmo.ResetHandle();
        cursor = kCursorDefault;
        return result;
    }
    // This pick is what makes a handle active under the hovering mouse; a miss clears the one from
    // the previous move.
    if (PickElement(p, kPickGizmo, m_camera) == nullptr) {
        m_gizmo.ResetHandle();
        cursor = kCursorDefault;
    }
    if (!m_gizmo.HasActiveHandle()) {
        m_gizmo.ResetHandle();
        cursor = kCursorDefault;
        return true;
    }
    cursor = CursorForHandle(m_gizmo.GetActiveHandle());
    m_handled = true;
    return true;
}

bool AvatarWindowGizmoAction::OnMouseRelease(const vec2& p, const vec2& screenPos, int32_t& cursor)
{
    bool result = AvatarWindowPickingAction::OnMouseRelease(p, screenPos, cursor);
    if (m_handled || !IsPlainSelectDrag())
        return result;
    // The gizmo stays after a handle drag, or appears after a click that hardly moved on a movable
    // target. Holding W, Shift or Control keeps it hidden.
    if (m_gizmo.HasActiveHandle() || (CanMoveTarget() && Distance(m_pressPos, m_lastPos) < kClickTolerance)) {
        ShowHandle(!(IsWHeld() || m_shift || m_control));
        m_handled = true;
        result = true;
    } else {
        ShowHandle(false);
    }
    if (!m_gizmo.HasActiveHandle())
        return result;
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    Element* element = GetPickedElement();
    // An exact comparison: a release on the very pixel of the press leaves no undo record.
    const bool moved = p != m_pressPos;
    // Patterns and pins go to the cloth records, which need a pattern editor; meshes and
    // transformers go to the object records.
    if (cloth != nullptr && library.FindPatternEditor() != nullptr &&
        (dynamic_cast<Pattern*>(element) != nullptr || dynamic_cast<Pin*>(element) != nullptr)) {
        if (moved)
            PushClothRotationUndo(p, element);
        m_handled = true;
    } else if (dynamic_cast<MatMesh*>(element) != nullptr || dynamic_cast<Transformer3D*>(element) != nullptr) {
        if (moved)
            PushObjectRotationUndo(p, element);
        m_handled = true;
    }
    // Comes after the undo calls, because they assert an active handle and choose the record by
    // it.
    m_gizmo.ResetHandle();
    if (cloth != nullptr)
        cloth->ReleaseHeldVertices();
    return result;
}

// Returns false even for Ctrl+Z; the accepted event and m_handled are what mark it as taken. Only
// the Control bit is tested, so Ctrl+Shift+Z hides the gizmo too.
bool AvatarWindowGizmoAction::OnKeyPress(QKeyEvent& event)
{
    StoreModifierKeys();
    if (!m_handled && event.key() == Qt::Key_Z && (event.modifiers() & Qt::ControlModifier) != 0) {
        // The gizmo must not stay on an object the undo is about to move.
        event.accept();
        ShowHandle(false);
        m_handled = true;
    }
    return false;
}

// Gives the whole turn from press to mouse, not the last step. With m_anchorMouse at (200, 150)
// and the mouse at (230, 140), the free ring yields first = 30 and second = -10, each times
// kRadiansPerPixel. The other rings leave second at 0.
void AvatarWindowGizmoAction::RotationAngles(const vec2& mouse, float& first, float& second) const
{
    const vec2 scaled = mouse * Gizmo::kRadiansPerPixel;
    second = 0.0f;
    const int32_t handle = m_gizmo.GetActiveHandle();
    if (handle == Gizmo::kRingFree) {
        first = scaled.x - m_scaledPress.x;
        second = scaled.y - m_scaledPress.y;
        return;
    }
    if (m_gizmo.IsScreenMode()) {
        if (handle == Gizmo::kRingX)
            first = scaled.y - m_scaledPress.y;
        else if (handle == Gizmo::kRingY)
            first = scaled.x - m_scaledPress.x;
        else
            first = m_gizmo.ScreenAngle(mouse, m_pressPos, m_pickedPoint);
        return;
    }
    // A ring seen edge-on has its own angle calculation; otherwise the angle is taken in the plane
    // of the ring around m_dragAxisA.
    first = m_gizmo.IsEdgeOnRing() ? m_gizmo.EdgeOnAngle(mouse, m_pressPos, m_pickedPoint, m_dragAxisA)
                                   : m_gizmo.PlaneAngle(mouse, m_pressPos, m_pickedPoint, m_dragAxisA);
}

// Also the entry point for translations, which it hands on to PushClothTranslationUndo before any
// angle is computed.
void AvatarWindowGizmoAction::PushClothRotationUndo(const vec2& mouse, Element* element)
{
    if (!trAssert(m_gizmo.HasActiveHandle(), __FILE__, __LINE__))
        return;
    if (m_gizmo.IsTranslationHandle()) {
        PushClothTranslationUndo(element);
        return;
    }
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (!m_gizmo.IsRotationHandle() || editor == nullptr || element == nullptr)
        return;
    std::vector<Element*> items;
    element->CollectSelectedForRemoval(items);
    Library& library = Library::Instance();
    // True if the simulation was running when the mouse went down in simulation mode, or in modes
    // 13 to 16 regardless of that.
    const bool live = (library.GetApplicationMode() == kSimulationMode && m_simulationRunningAtPress) ||
                      library.IsInteractionMode13To16();
    float first = 0.0f;
    float second = 0.0f;
    RotationAngles(mouse, first, second);
    // The free ring needs the record with two axes and two angles; every other ring is one axis
    // and one angle.
    if (m_gizmo.GetActiveHandle() == Gizmo::kRingFree)
        editor->PushUndo(
            new UnReRotateCloth(editor, items, m_dragAxisA, m_dragAxisB, first, second, m_dragStartPoint, live));
    else
        editor->PushUndo(new UnReRotateCloth(editor, items, m_dragAxisA, first, m_dragStartPoint, live));
}

// Follows the same path as PushClothRotationUndo, but makes no distinction for a running
// simulation.
void AvatarWindowGizmoAction::PushObjectRotationUndo(const vec2& mouse, Element* element)
{
    if (!trAssert(m_gizmo.HasActiveHandle(), __FILE__, __LINE__))
        return;
    if (m_gizmo.IsTranslationHandle()) {
        PushObjectTranslationUndo(element);
        return;
    }
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (!m_gizmo.IsRotationHandle() || editor == nullptr || element == nullptr)
        return;
    std::vector<Element*> items;
    element->CollectSelectedForRemoval(items);
    float first = 0.0f;
    float second = 0.0f;
    RotationAngles(mouse, first, second);
    if (m_gizmo.GetActiveHandle() == Gizmo::kRingFree)
        editor->PushUndo(
            new UnReRotateAvatar(editor, items, m_dragAxisA, m_dragAxisB, first, second, m_dragStartPoint, 0));
    else
        editor->PushUndo(new UnReRotateAvatar(editor, items, m_dragAxisA, first, m_dragStartPoint, 0));
}

}  // namespace Tandrel
