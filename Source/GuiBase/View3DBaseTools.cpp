/*
 * Runs the 3D view's mouse tools: SetInteractionMode replaces the current tool, and the mouse
 * handlers pass events to it and repaint according to what it reports. A tool change also adjusts
 * the tool kind kept in Library, the cloth's display mode and the 2D editor's edit mode, so the
 * two windows stay in step. The selection methods tie the tool's picked element id to the selected
 * patterns, and collect the selection before they change it so that one undo record can follow.
 * m_action may be null, since modes without a tool leave it empty.
 */
#include "GuiBase/View3DBase.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "WindowTools/AvatarWindowCameraAction.h"
#include "WindowTools/AvatarWindowEditClothWindowAction.h"
#include "WindowTools/AvatarWindowMoveObjectAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternMatMesh.h"
#include "Ingredient/ViewControlSettings.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Undo/UnReSelection.h"

// The texture tool's class is built beside this file; the switch only needs
// its constructor.
#include "WindowTools/AvatarWindowEditTextureAction.h"

namespace Tandrel {

namespace {

constexpr int32_t kSelectionDisplayMode = 9;
constexpr int32_t kThickDisplayMode = 0;
constexpr int32_t kDefault2DEditMode = 7;
constexpr int32_t kFirstCloth2DEditMode = 32;
constexpr int32_t kZoomCursor = 2;

// Covers the four edit modes 32 to 35, one for each cloth vertex tool of the 3D view.
bool IsClothEditMode2D(int32_t mode)
{
    return mode >= kFirstCloth2DEditMode && mode <= kFirstCloth2DEditMode + 3;
}

// Pushes one selection record when the selection changed since before.
void PushSelectionChange(PatternEditor* editor, std::vector<ElementSelectionState> before)
{
    std::vector<ElementSelectionState> after;
    Library::Instance().CollectSelectionStates(after);
    if (editor != nullptr && !SelectionStatesEqual(before, after))
        editor->PushUndo(new UnReSelection(editor, std::move(before), std::move(after)));
}

}  // namespace

AvatarWindowAction* View3DBase::GetCurrentAction() const
{
    return m_action.get();
}

// Gives null when the main frame, the 2D view or its editor is missing, so callers have to test
// the result.
PatternEditor* View3DBase::FindViewPatternEditor() const
{
    View2DBase* view = m_mainFrame != nullptr ? m_mainFrame->GetView2D() : nullptr;
    return view != nullptr ? view->GetEditor() : nullptr;
}

void View3DBase::RequestRedraw2D()
{
    if (View2DBase* view = m_mainFrame != nullptr ? m_mainFrame->GetView2D() : nullptr)
        view->RequestRedraw();
}

void View3DBase::UpdateCursor() {}

void View3DBase::RefreshToolCursor()
{
    if (m_action != nullptr)
        m_action->RefreshCursor(m_cursorState);
    UpdateCursor();
}

void View3DBase::MakeViewContextCurrent() {}

// The cloth vertex modes force display 9 and remember the earlier one; other modes bring it back.
// Starting from display 0, entering saves 0, rebuilds and ends in 9, while leaving reads the 0,
// rebuilds again and ends in 0. On leaving, a garment that is not in display 9 is left alone.
void View3DBase::SyncClothDisplayWithMode(int32_t mode)
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr)
        return;
    if (Library::IsInteractionKind13To16(mode)) {
        // Going from one vertex tool to another finds display 9 already set; saving it would lose
        // the mode to return to.
        if (cloth->GetDisplayMode() != kSelectionDisplayMode)
            cloth->SetSavedDisplayMode(cloth->GetDisplayMode());
        // The thick display's shapes cannot show the vertex overlay: rebuild.
        if (cloth->GetDisplayMode() == kThickDisplayMode)
            SetClothDisplayMode(kSelectionDisplayMode, cloth);
        if (cloth != nullptr && cloth->GetDisplayMode() != kSelectionDisplayMode)
            cloth->SetDisplayMode(kSelectionDisplayMode);
        return;
    }
    if (cloth->GetDisplayMode() != kSelectionDisplayMode)
        return;
    const int32_t saved = cloth->GetSavedDisplayMode();
    if (saved == kThickDisplayMode)
        SetClothDisplayMode(kThickDisplayMode, cloth);
    if (cloth != nullptr)
        cloth->SetDisplayMode(saved);
}

// A repeated mode is skipped only while a tool exists, so a mode without a tool runs the whole
// switch again. The picked element passes from the old tool to the new one when both are picking
// tools.
void View3DBase::SetInteractionMode(int32_t mode)
{
    Library& library = Library::Instance();
    if (mode == library.GetToolKind3D() && m_action != nullptr)
        return;
    SyncClothDisplayWithMode(mode);
    const auto* oldPicking = dynamic_cast<const AvatarWindowPickingBase*>(m_action.get());
    // Has to be read before the reset below destroys the old tool; 0 means there is no pick to
    // carry over.
    const uint32_t pickedId = oldPicking != nullptr ? oldPicking->GetPickedElementId() : 0;
    m_measuresShown = false;
    // Emptied first so that the old tool's destructor runs before the new tool's constructor.
    // Assigning over it would build the new tool while the old one still lived.
    m_action.reset();
    switch (mode) {
    case kInteractionMoveObjects:
        m_action = std::make_unique<AvatarWindowMoveObjectAction>(GetCamera(), GetRoot(), m_gizmoMode);
        break;
    case kInteractionEditTexture:
    case kInteractionPlacePrintTexture:
        m_action = std::make_unique<AvatarWindowEditTextureAction>(GetCamera(), GetRoot());
        break;
    case kInteractionBoxSelectVertices:
    case kInteractionLassoSelectVertices:
    case kInteractionBoxPinVertices:
    case kInteractionLassoPinVertices: {
        // The comparison relies on both pin modes being numbered after both select modes.
        const int32_t pinMode = mode >= kInteractionBoxPinVertices ? 1 : 0;
        auto tool = std::make_unique<AvatarWindowEditClothWindowAction>(GetCamera(), GetRoot(), pinMode, m_gizmoMode);
        const bool lasso = mode == kInteractionLassoSelectVertices || mode == kInteractionLassoPinVertices;
        tool->GetRegion().SetKind(lasso ? SelectingTool3D::kLasso : SelectingTool3D::kBox);
        m_action = std::move(tool);
        // The 2D window's cloth vertex tools stand in the same order.
        if (PatternEditor* editor = FindViewPatternEditor())
            editor->SetEditMode(kFirstCloth2DEditMode + (mode - kInteractionBoxSelectVertices));
        break;
    }
    default:
        break;
    }
    if (auto* picking = dynamic_cast<AvatarWindowPickingBase*>(m_action.get()); picking != nullptr && pickedId != 0)
        picking->SetPickedElementId(pickedId);
    // Stored before the test below, which asks the library for its current mode instead of using
    // the argument.
    library.SetToolKind3D(mode);
    if (!library.IsInteractionMode13To16()) {
        // Just the cloth vertex modes fall back to 7; any other 2D edit mode stays as it is.
        if (PatternEditor* editor = FindViewPatternEditor(); editor != nullptr && IsClothEditMode2D(editor->GetEditMode()))
            editor->SetEditMode(kDefault2DEditMode);
    }
    RefreshToolCursor();
    ResetAction();
    RequestRedraw();
    RequestRedraw2D();
}

// Drops unfinished input but keeps the tool itself. Zeroing the mouse state stops a button held
// during a tool change from carrying over into the new tool.
void View3DBase::ResetAction()
{
    BeforeActionReset();
    if (auto* tool = dynamic_cast<AvatarWindowEditClothWindowAction*>(m_action.get()))
        tool->ClearSelectionRegion();
    m_mouseState.fill(0);
}

// The value is stored even when the current tool has no gizmo, because SetInteractionMode passes
// it to the next move or cloth vertex tool it builds.
void View3DBase::SetGizmoMode(int32_t mode)
{
    m_gizmoMode = mode;
    if (auto* tool = dynamic_cast<AvatarWindowGizmoAction*>(m_action.get()))
        tool->SetGizmoMode(mode);
}

void View3DBase::OnMousePress(const vec2& scenePos, const vec2& screenPos)
{
    if (m_action == nullptr)
        return;
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    if (AvatarWindowAction::DispatchMousePress(*m_action, scenePos, screenPos, m_mouseState[3] != 0,
                                               (keys & ViewControlSettings::kShiftMask) != 0,
                                               (keys & ViewControlSettings::kCtrlMask) != 0, m_cursorState)) {
        RequestRedraw();
        RequestRedraw2D();
    }
}

void View3DBase::OnMouseMove(const vec2& scenePos)
{
    if (m_action == nullptr)
        return;
    Library& library = Library::Instance();
    const int32_t keys = library.GetCurrentModifierKeys();
    if (!AvatarWindowAction::DispatchMouseMove(*m_action, scenePos, (keys & ViewControlSettings::kShiftMask) != 0,
                                               (keys & ViewControlSettings::kCtrlMask) != 0, m_cursorState))
        return;
    // A turn, pan or zoom of the camera changes nothing of the scene and
    // nothing of the pattern window.
    if (const auto* camera = dynamic_cast<const AvatarWindowCameraAction*>(m_action.get());
        camera != nullptr && camera->MovedCameraOnly()) {
        RequestViewRedraw();
        return;
    }
    RequestRedraw();
    // Texture editing skips the 2D repaint while the mouse moves; the press and release handlers
    // still request it.
    if (library.GetToolKind3D() != kInteractionEditTexture)
        RequestRedraw2D();
}

void View3DBase::OnMouseRelease(const vec2& scenePos, const vec2& screenPos)
{
    if (m_action == nullptr)
        return;
    if (AvatarWindowAction::DispatchMouseRelease(*m_action, scenePos, screenPos, m_cursorState)) {
        RequestRedraw();
        RequestRedraw2D();
    }
}

// Zooms whichever tool is active, or with none. For a delta of 1, an increment of 2 and a nonzero
// zoom direction the camera gets -2; without settings it gets the delta unchanged.
void View3DBase::OnWheel(float delta)
{
    if (Camera* camera = GetCamera()) {
        const ViewControlSettings* settings = Library::Instance().GetViewControlSettings();
        float amount = delta;
        if (settings != nullptr && settings->GetZoomDirection() != 0)
            amount = -amount;
        camera->Zoom(amount * (settings != nullptr ? settings->GetZoomIncrement() : 1.0f));
        m_cursorState = kZoomCursor;
    }
    UpdateCursor();
    RequestViewRedraw();
}

void View3DBase::SetMeasuresVisible(bool on)
{
    m_measuresShown = on;
    RequestRedraw();
}

void View3DBase::RefreshPickedPoint()
{
    if (auto* picking = dynamic_cast<AvatarWindowPickingBase*>(m_action.get()))
        picking->UpdatePickedPoint(nullptr);
}

void View3DBase::UpdatePickedPoint()
{
    RefreshPickedPoint();
}

// Keeps the pick while its piece is still selected and part of the garment; otherwise the first
// selected pattern in list order takes over. With no pattern selected, a picked pattern is
// dropped, but a picked element of another type stays.
void View3DBase::SyncPickedFromSelection()
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    auto* tool = dynamic_cast<AvatarWindowPickingBase*>(m_action.get());
    if (cloth == nullptr || tool == nullptr)
        return;
    Element* picked = ElementRegistry::Lookup(tool->GetPickedElementId());
    const PatternList& patterns = cloth->GetPatterns();
    // A piece the selection has left (another one was chosen in the 2D
    // window) no longer holds the gizmo: it would move the wrong piece.
    if (picked != nullptr && picked->IsSelected() && std::find(patterns.begin(), patterns.end(), picked) != patterns.end())
        return;
    for (Pattern* pattern : patterns) {
        if (pattern != nullptr && pattern->IsSelected()) {
            tool->SetPickedElementId(pattern->GetId());
            tool->UpdatePickedPoint(nullptr);
            return;
        }
    }
    if (dynamic_cast<Pattern*>(picked) != nullptr) {
        BeforeActionReset();
        m_action->ResetPick();
    }
}

// The states are collected ahead of the reset and the unselecting, since the undo record needs the
// selection as it was. Without an editor the selection is still cleared, but no record is made.
void View3DBase::UnselectAllWithUndo()
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    BeforeActionReset();
    library.UnselectAll();
    if (library.GetToolKind3D() == kInteractionEditTexture) {
        if (auto* picking = dynamic_cast<AvatarWindowPickingBase*>(m_action.get()))
            picking->SetPickedElementId(0);
    }
    PushSelectionChange(FindViewPatternEditor(), std::move(before));
}

// Finds what a drop at the point lands on: a pattern, hit directly or through its mesh, or else
// the print texture belonging to the picked mesh. With no picking tool, no garment or no hit it
// returns null before touching the selection.
Element* View3DBase::PickForDrop(float x, float y)
{
    auto* picking = dynamic_cast<AvatarWindowPickingBase*>(m_action.get());
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (picking == nullptr || cloth == nullptr)
        return nullptr;
    Element* picked = picking->PickElement(vec2(x, y), AvatarWindowPickingBase::kPickCloth, GetCamera());
    if (picked == nullptr)
        return nullptr;
    PatternEditor* editor = library.FindPatternEditor();
    Pattern* pattern = dynamic_cast<Pattern*>(picked);
    // When no pattern is found for the mesh, pattern stays null and the hit goes on to the print
    // texture lookup at the end.
    if (pattern == nullptr && dynamic_cast<PatternMatMesh*>(picked) != nullptr)
        pattern = cloth->FindPatternByMatMesh(picked);
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    if (pattern != nullptr) {
        // Dropping on a pattern that is already selected leaves a multiple selection as it is.
        if (!pattern->IsSelected())
            pattern->SelectExclusive();
        PushSelectionChange(editor, std::move(before));
        return pattern;
    }
    if (!picked->IsSelected())
        picked->Select();
    PushSelectionChange(editor, std::move(before));
    return cloth->FindPrintTextureOfMesh(picked);
}

}  // namespace Tandrel
