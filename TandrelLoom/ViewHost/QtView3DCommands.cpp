#include "QtView3D.h"

#include "HostPrompts.h"
#include "HostWindow.h"
#include "ViewRedrawHold.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/SimulationProperties.h"
#include "WindowTools/AvatarWindowAction.h"
#include "WindowTools/AvatarWindowPickingBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Undo/UnReActivatePatternAndSeamLine.h"
#include "Cloth/Undo/UnReRollUpPartialCloth.h"
#include "Cloth/Undo/UnReRotateCloth.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "PatternEditor/UndoScene/UnReShowHide3DPattern.h"
#include "PatternEditor/Undo/UnReStrengthenPattern.h"

#include <QAction>

#include <cmath>

using namespace Tandrel;

namespace {

constexpr float kViewPi = 3.14159265358979f;
constexpr float kViewDefaultDistance = 3000.0f;

ClothController* Cloth()
{
    return Library::Instance().GetClothController();
}

// A command of the cloth; false without a cloth.
bool RunOnCloth(void (ClothController::*command)())
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return false;
    (cloth->*command)();
    return true;
}

// One of the cloth's display switches; false without a cloth.
bool SetClothSwitch(bool ClothController::*flag, bool on)
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return false;
    cloth->*flag = on;
    return true;
}

std::vector<Pattern*> SelectedClothPatterns(ClothController& cloth)
{
    std::vector<Pattern*> selected;
    for (Pattern* pattern : cloth.GetPatterns()) {
        if (pattern != nullptr && pattern->IsSelected())
            selected.push_back(pattern);
    }
    return selected;
}

// The mean 3D position of the selected cloth vertices of the patterns; a
// pattern without selected vertices adds nothing.
vec3 SelectedVertexCentre(const std::vector<Pattern*>& patterns)
{
    vec3 sum;
    size_t count = 0;
    for (Pattern* pattern : patterns) {
        const std::vector<vec3>& positions = pattern->GetPositions3D();
        for (const uint32_t vertex : pattern->GetSelected3DVertices()) {
            if (vertex < positions.size()) {
                sum = sum + positions[vertex];
                ++count;
            }
        }
    }
    return count > 0 ? sum * (1.0f / static_cast<float>(count)) : sum;
}

bool Yes(const QString& question)
{
    return ShowMessageBox(question, kMessageQuestion) == kButtonYes;
}

}  // namespace

// --- play, record, tools ---

void QtView3D::OnPlaySimulationAndAnimation()
{
    Library& library = Library::Instance();
    const int mode = library.GetApplicationMode();
    if (mode == kSimulationMode || mode == kSketchMode) {
        SetSimulationOn(IsChecked("action_SimStop"), false);
        return;
    }
    if (library.GetMotionController().IsRecording())
        return;
    SetChecked("actionAnimation_Play", !IsChecked("actionAnimation_Play"));
    OnClickedPlayButton();
}

void QtView3D::OnClickedPlayButton()
{
    AnimationController& motion = Library::Instance().GetMotionController();
    motion.SetActive(IsChecked("actionAnimation_Play"));
    if (motion.IsRealTime())
        motion.RestartClock();
}

void QtView3D::OnRecordAnimation()
{
    if (Cloth() == nullptr)
        return;
    AnimationController& motion = Library::Instance().GetMotionController();
    const bool wasRecording = motion.IsRecording();
    // The scene asks whether a stopped motion is to start, holds it while the
    // cloth records and opens the held stretch in it when the recording ends.
    SetRecording(IsChecked("action_RecordAnimation"));
    // The stretch is in the motion now: a later recording holds afresh.
    if (wasRecording && !motion.IsRecording())
        motion.SetHoldStartTime(-1.0f);
    if (MainFrameBase* frame = GetMainFrame())
        frame->RefreshAnimationEditor();
}

void QtView3D::OnPlayAnimation()
{
    Library& library = Library::Instance();
    if (library.GetApplicationMode() != kAnimationMode) {
        library.SetApplicationMode(kAnimationMode);
        library.GetMotionController().SetActive(true);
        RequestRedraw();
    } else {
        library.SetApplicationMode(kSimulationMode);
    }
}

void QtView3D::OnMovePattern()
{
    SetInteractionMode(kInteractionMoveObjects);
}

void QtView3D::EditIn3D(const char* actionName, int editMode, int tool, bool clearSelection)
{
    const QAction* action = Action(actionName);
    if (action == nullptr || !action->isEnabled() || !action->isChecked())
        return;
    if (PatternEditor* editor = ViewPatternEditor()) {
        if (!editor->IsSyncOn())
            Library::Instance().Synchronize(true, true);
        if (editor->IsSyncOn()) {
            if (clearSelection)
                UnselectAllWithUndo();
            editor->SetEditMode(editMode);
            SetInteractionMode(tool);
            Redraw2D();
        }
    }
    RequestRedraw();
}

void QtView3D::OnEditPatternIn3D()
{
    EditIn3D("actionEdit_Pattern_in_3D", PatternEditor::ModeEditPattern, kInteractionEditPatterns, false);
}

void QtView3D::OnEditSeamLinesIn3D()
{
    EditIn3D("actionEdit_Seam_Lines_in_3D", PatternEditor::ModeEditSewing, kInteractionEditSeamLines, true);
}

void QtView3D::OnFreeSewingIn3D()
{
    EditIn3D("actionFree_Sewing_in_3D", PatternEditor::ModeFreeSewing, kInteractionFreeSewing, true);
}

void QtView3D::OnSegmentSewingIn3D()
{
    EditIn3D("actionSegment_Sewing_in_3D", PatternEditor::ModeSegmentSewing, kInteractionSegmentSewing, true);
}

void QtView3D::SetClothVertexTool(int tool)
{
    // The selection and pinning tools work on cloth vertices.
    if (Cloth() != nullptr)
        SetInteractionMode(tool);
}

void QtView3D::OnMultipleSelection()
{
    SetClothVertexTool(kInteractionBoxSelectVertices);
}

void QtView3D::OnMultiplePinning()
{
    SetClothVertexTool(kInteractionBoxPinVertices);
}

void QtView3D::OnBoxSelection()
{
    SetClothVertexTool(kInteractionBoxSelectVertices);
}

void QtView3D::OnLassoSelection()
{
    SetClothVertexTool(kInteractionLassoSelectVertices);
}

void QtView3D::OnBoxPinning()
{
    SetClothVertexTool(kInteractionBoxPinVertices);
}

void QtView3D::OnLassoPinning()
{
    SetClothVertexTool(kInteractionLassoPinVertices);
}

void QtView3D::OnEditTexture3D()
{
    const QAction* action = Action("actionEdit_Texture_3D");
    if (action != nullptr && action->isEnabled() && action->isChecked())
        SetInteractionMode(kInteractionEditTexture);
}

void QtView3D::OnCutAvatar()
{
    SetInteractionMode(kInteractionCutAvatar);
}

void QtView3D::OnSyncOption()
{
    PatternEditor* editor = ViewPatternEditor();
    if (editor == nullptr)
        return;
    const bool checked = IsChecked("action_SyncOption");
    if (checked != editor->IsSyncOn()) {
        if (checked) {
            Library::Instance().Synchronize(false, true);
        } else {
            editor->PushUndo(new UnReFunction(editor));
            editor->SetSyncOn(false);
        }
    }
    SetChecked("action_SyncOption", editor->IsSyncOn());
}

// --- properties and presets ---

void QtView3D::OnSimulationProperty()
{
    Library& library = Library::Instance();
    library.UnselectAll();
    library.GetSimulationProperties().Select();
    if (MainFrameBase* frame = GetMainFrame())
        frame->SelectInSceneTree(&library.GetSimulationProperties());
}

void QtView3D::OnAvatarProperty()
{
    Library& library = Library::Instance();
    library.UnselectAll();
    Transformer3D* root = library.GetAvatar().GetRoot();
    if (root != nullptr)
        root->Select();
    if (MainFrameBase* frame = GetMainFrame())
        frame->SelectInSceneTree(root);
}

void QtView3D::ApplySimulationPreset(const QString& name)
{
    Library& library = Library::Instance();
    const int32_t index = library.FindSimulationPreset(name);
    if (index >= 0)
        library.ApplySimulationPresetAt(static_cast<uint32_t>(index));
    if (MainFrameBase* frame = GetMainFrame())
        frame->ShowProperties(&library.GetSimulationProperties());
}

void QtView3D::OnFastSimulation()
{
    ApplySimulationPreset(QStringLiteral("Fast"));
}

void QtView3D::OnNormalSimulation()
{
    ApplySimulationPreset(QStringLiteral("Normal"));
}

void QtView3D::OnCompleteSimulation()
{
    ApplySimulationPreset(QStringLiteral("Complete"));
}

void QtView3D::OnBestSimulation()
{
    ApplySimulationPreset(QStringLiteral("Best"));
}

void QtView3D::OnToggleMotionPlay()
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    const bool on = IsChecked("action_MotionStart");
    if (motion.IsRecording())
        SetRecordedMotionPaused(!on);
    motion.SetActive(on);
    if (library.GetApplicationMode() == kSimulationMode && on && !IsClothSimulationOn())
        SetSimulationOn(Yes(tr("The cloth simulation has been off. Do you want to start the simulation?")), false);
}

void QtView3D::OnMotionRepeat()
{
    Library::Instance().GetMotionController().SetRepeat(IsChecked("actionRepeat"));
}

// --- camera ---

void QtView3D::OnCamFront()
{
    if (Camera* camera = GetCamera())
        camera->SetFrontView(kViewDefaultDistance);
    RequestViewRedraw();
}

void QtView3D::OnCamBack()
{
    if (Camera* camera = GetCamera())
        camera->SetBackView(kViewDefaultDistance);
    RequestViewRedraw();
}

void QtView3D::OnCamLeft()
{
    if (Camera* camera = GetCamera())
        camera->SetLeftView(kViewDefaultDistance);
    RequestViewRedraw();
}

void QtView3D::OnCamRight()
{
    if (Camera* camera = GetCamera())
        camera->SetRightView(kViewDefaultDistance);
    RequestViewRedraw();
}

void QtView3D::OnCamTop()
{
    if (Camera* camera = GetCamera())
        camera->SetTopView();
    RequestViewRedraw();
}

void QtView3D::OnCamBottom()
{
    if (Camera* camera = GetCamera())
        camera->SetBottomView();
    RequestViewRedraw();
}

void QtView3D::OnCamFrontRight()
{
    if (Camera* camera = GetCamera())
        camera->SetFrontRightView(kViewDefaultDistance);
    RequestViewRedraw();
}

void QtView3D::ZoomToElements(const std::vector<Element*>& elements)
{
    Camera* camera = GetCamera();
    if (elements.empty() || camera == nullptr)
        return;
    vec3 centre;
    vec3 direction;
    for (const Element* element : elements) {
        centre = centre + element->GetPosition();
        direction = direction + element->GetNormal();
    }
    centre = centre * (1.0f / static_cast<float>(elements.size()));
    const float length = direction.Length();
    direction = length < 1e-5f ? vec3(1.0f, 0.0f, 0.0f) : direction * (1.0f / length);
    float radius = 0.0f;
    for (const Element* element : elements)
        radius = std::max(radius, element->GetBoundingRadius() + (element->GetPosition() - centre).Length());
    camera->SetTarget(centre);
    camera->StartFocusTransition(centre, direction, radius);
    RequestViewRedraw();
}

void QtView3D::OnZoomToSelected()
{
    std::vector<Element*> elements;
    if (const auto* picking = dynamic_cast<const AvatarWindowPickingBase*>(GetCurrentAction())) {
        if (Element* picked = ElementRegistry::Lookup(picking->GetPickedElementId()))
            picked->CollectSelectedForRemoval(elements);
    }
    if (!elements.empty()) {
        ZoomToElements(elements);
        return;
    }
    if (Camera* camera = GetCamera())
        camera->SetTarget(vec3(0.0f, 0.0f, 0.0f));
}

void QtView3D::OnPatternFit3DScreen()
{
    ClothController* cloth = Cloth();
    std::vector<Element*> elements;
    if (cloth != nullptr) {
        for (Pattern* pattern : cloth->GetPatterns()) {
            if (pattern != nullptr)
                elements.push_back(pattern);
        }
    }
    if (!elements.empty()) {
        ZoomToElements(elements);
        return;
    }
    if (Camera* camera = GetCamera())
        camera->SetTarget(vec3(0.0f, 0.0f, 0.0f));
}

// --- cloth display ---

void QtView3D::ChooseClothDisplay(int mode, int mapKind)
{
    Library& library = Library::Instance();
    if (Cloth() == nullptr || library.IsInteractionMode13To16())
        return;
    if (mapKind >= 0)
        library.GetMapDisplaySettings().m_mapKind = mapKind;
    ChooseClothDisplayMode(mode, true);
    RequestRedraw();
}

void QtView3D::OnClothThick()
{
    ChooseClothDisplay(0, -1);
}

void QtView3D::OnClothTexture()
{
    if (IsChecked("action_ClothTexture"))
        ChooseClothDisplay(1, -1);
}

void QtView3D::OnClothFill()
{
    ChooseClothDisplay(2, -1);
}

void QtView3D::OnClothWireframe()
{
    ChooseClothDisplay(3, -1);
}

void QtView3D::OnClothPressure()
{
    ChooseClothDisplay(5, 0);
}

void QtView3D::OnStrainMap()
{
    ChooseClothDisplay(6, 1);
}

void QtView3D::OnFitMap()
{
    ChooseClothDisplay(7, 2);
}

void QtView3D::OnClothSeamline()
{
    if (ClothController* cloth = Cloth()) {
        cloth->SetSeamLinesShown(IsChecked("action_ShowClothSeamLine"));
        RequestRedraw();
    }
}

void QtView3D::OnClothHide()
{
    if (!Library::Instance().IsInteractionMode13To16())
        SetClothVisible(IsChecked("action_ShowCloth"));
}

void QtView3D::OnMeasureHide()
{
    SetMeasuresVisible(IsChecked("actionShow_Measure"));
}

void QtView3D::OnMeasureEdit() {}
void QtView3D::OnCreateBasicTapeMeasure() {}
void QtView3D::OnCreateSurfaceTapeMeasure() {}
void QtView3D::OnCreateBasicCircumMeasure() {}
void QtView3D::OnCreateSurfaceCircumMeasure() {}
void QtView3D::OnCreateHeightMeasure() {}
void QtView3D::OnCreateTapeMeasure() {}
void QtView3D::OnCreateCircumMeasure() {}

void QtView3D::OnShowContactPoint()
{
    if (SetClothSwitch(&ClothController::m_showContactPoints, IsChecked("action_ShowContactPoint")))
        RequestRedraw();
}

void QtView3D::OnShowSeamlineSpring()
{
    if (SetClothSwitch(&ClothController::m_showSeamSprings, IsChecked("actionShow_Seam_Spring")))
        RequestRedraw();
}

void QtView3D::OnClothFixedpoint()
{
    if (SetClothSwitch(&ClothController::m_showFixedPoints, IsChecked("action_ShowClothFixedPoint")))
        RequestRedraw();
}

void QtView3D::OnShowLineLength()
{
    if (Cloth() != nullptr)
        RequestRedraw();
}

void QtView3D::OnShowMemo()
{
    if (SetClothSwitch(&ClothController::m_showMemos, IsChecked("action_3D_Show_Memo")))
        RequestRedraw();
}

void QtView3D::OnShowPatternName()
{
    if (SetClothSwitch(&ClothController::m_showPatternNames, IsChecked("action_3D_Show_Pattern_Name")))
        RequestRedraw();
}

// --- avatar ---

void QtView3D::OnAvatarHide()
{
    if (Transformer3D* root = Library::Instance().GetAvatar().GetRoot()) {
        root->SetVisible(IsChecked("action_AvatarHide"));
        RequestRedraw();
    }
}

void QtView3D::SetAvatarDisplayMode(const char* actionName, int mode)
{
    if (!IsChecked(actionName))
        return;
    Library::Instance().GetAvatar().SetDisplayMode(mode);
    RequestRedraw();
}

void QtView3D::OnAvatarFill()
{
    SetAvatarDisplayMode("action_AvatarFill", 1);
}

void QtView3D::OnAvatarOnlyFill()
{
    SetAvatarDisplayMode("action_AvatarOnlyFill", 2);
}

void QtView3D::OnAvatarWireframe()
{
    SetAvatarDisplayMode("action_AvatarWireFrame", 3);
}

void QtView3D::OnAvatarXRay()
{
    Library::Instance().GetAvatar().SetXRay(IsChecked("actionX_Ray"));
    RequestRedraw();
}

void QtView3D::OnShowMeasure()
{
    Library::Instance().GetAvatar().SetSelectedMeasuresVisible(true);
    RequestRedraw();
}

void QtView3D::OnHideMeasure()
{
    Library::Instance().GetAvatar().SetSelectedMeasuresVisible(false);
    RequestRedraw();
}

void QtView3D::OnDeleteMeasure() {}
void QtView3D::OnCancelGhostMeasure()
{
    RequestRedraw();
}
void QtView3D::OnCancelWholeGhostMeasure() {}

// --- pins ---

void QtView3D::OnRemovePin()
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return;
    cloth->GetPatterns().UpdateIndices();
    std::vector<Element*> pins;
    cloth->GetSelectedPins(pins);
    ClothController::VertexRefSet vertices;
    for (Element* element : pins) {
        const auto* pin = dynamic_cast<const Pin*>(element);
        // A pin whose owner no longer resolves to a pattern is skipped.
        const auto* owner =
            pin != nullptr ? dynamic_cast<const Pattern*>(ElementRegistry::Lookup(static_cast<uint32_t>(pin->m_OwnerPatternId)))
                           : nullptr;
        if (owner != nullptr)
            vertices.emplace(owner->GetIndex(), pin->m_VertexIndex);
    }
    if (!vertices.empty())
        cloth->RemovePins(vertices);
    if (AvatarWindowAction* tool = GetCurrentAction())
        tool->ShowHandle(false);
    RedrawBoth();
}

void QtView3D::OnCreatePin()
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return;
    ClothController::VertexRefSet vertices;
    cloth->CollectSelectedVertices(vertices, false);
    cloth->ClearSelection();
    cloth->CreatePins(vertices, true);
    RedrawBoth();
}

void QtView3D::OnAttachAllPinsToAvatar()
{
    if (RunOnCloth(&ClothController::AttachAllPinsToAvatar))
        RequestRedraw();
}

void QtView3D::OnDetachAllPinsFromAvatar()
{
    if (RunOnCloth(&ClothController::DetachAllPinsFromAvatar))
        RequestRedraw();
}

void QtView3D::OnAttachToAvatar()
{
    if (RunOnCloth(&ClothController::AttachSelectedPinsToAvatar))
        RequestRedraw();
}

void QtView3D::OnDetachFromAvatar()
{
    if (RunOnCloth(&ClothController::DetachSelectedPinsFromAvatar))
        RequestRedraw();
}

void QtView3D::OnRemoveAllPins()
{
    if (ClothController* cloth = Cloth()) {
        cloth->RemoveAllPins(false);
        if (AvatarWindowAction* tool = GetCurrentAction())
            tool->ShowHandle(false);
        RedrawBoth();
    }
}

void QtView3D::OnRemoveAllPinsOnSelectedPatterns()
{
    if (ClothController* cloth = Cloth()) {
        cloth->RemoveAllPins(true);
        if (AvatarWindowAction* tool = GetCurrentAction())
            tool->ShowHandle(false);
        RequestRedraw();
    }
}

void QtView3D::OnShowPan()
{
    Library::Instance().SetPansVisible(IsChecked("action_ShowPan"));
    RequestRedraw();
}

void QtView3D::OnShowArrangement()
{
    Library::Instance().SetArrangementsVisible(IsChecked("action_ShowArrangement"));
    RequestRedraw();
}

// --- reverse and roll-up ---

void QtView3D::ReverseCloth(const vec3& axis)
{
    Pattern* picked = PickedPattern();
    ClothController* cloth = Cloth();
    if (picked == nullptr || cloth == nullptr)
        return;
    const std::vector<Pattern*> affected = AffectedPatterns(picked);
    // A selection or pinning tool turns only its selected vertices, about
    // their own centre; otherwise whole patterns turn about theirs.
    const bool verticesOnly = Library::Instance().IsInteractionMode13To16();
    vec3 centre;
    if (verticesOnly) {
        centre = SelectedVertexCentre(affected);
    } else {
        for (const Pattern* pattern : affected)
            centre = centre + pattern->GetPosition();
        if (!affected.empty())
            centre = centre * (1.0f / static_cast<float>(affected.size()));
    }
    cloth->Rotate(axis, kViewPi, centre, verticesOnly);
    if (PatternEditor* editor = ViewPatternEditor()) {
        const std::vector<Element*> elements(affected.begin(), affected.end());
        editor->PushUndo(new UnReRotateCloth(editor, elements, axis, kViewPi, centre, verticesOnly));
    }
    RequestRedraw();
}

void QtView3D::OnReverseX()
{
    ReverseCloth(vec3(0.0f, 1.0f, 0.0f));
}

void QtView3D::OnReverseY()
{
    ReverseCloth(vec3(1.0f, 0.0f, 0.0f));
}

void QtView3D::RollUpCloth(const vec3& axis)
{
    // Rolling needs the selected cloth vertices of a selection or pinning
    // tool; without one, or without a picked pattern, there is nothing to roll.
    Pattern* picked = PickedPattern();
    ClothController* cloth = Cloth();
    if (picked == nullptr || cloth == nullptr || !Library::Instance().IsInteractionMode13To16())
        return;
    const vec3 normal(0.0f, 0.0f, 1.0f);
    const vec3 centre = SelectedVertexCentre(AffectedPatterns(picked));
    cloth->RollUpPartialCloth(axis, kViewPi, normal, centre);
    if (PatternEditor* editor = ViewPatternEditor()) {
        ClothController::VertexRefSet vertices;
        cloth->CollectSelectedVertices(vertices, false);
        editor->PushUndo(
            new UnReRollUpPartialCloth(editor, vertices, cloth->GetPickedVertex(), axis, kViewPi, normal, centre));
    }
    RequestRedraw();
}

void QtView3D::OnRollUpX()
{
    RollUpCloth(vec3(0.0f, 1.0f, 0.0f));
}

void QtView3D::OnRollUpY()
{
    RollUpCloth(vec3(1.0f, 0.0f, 0.0f));
}

// --- show, hide, activate, freeze ---

void QtView3D::OnHide3DPattern()
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return;
    std::vector<Pattern*> patterns;
    std::vector<bool> shown;
    for (Pattern* pattern : SelectedClothPatterns(*cloth)) {
        patterns.push_back(pattern);
        shown.push_back(pattern->IsShownIn3D());
        pattern->SetShownIn3D(false);
    }
    if (PatternEditor* editor = ViewPatternEditor())
        editor->PushUndo(new UnReShowHide3DPattern(editor, patterns, std::move(shown)));
    if (AvatarWindowAction* tool = GetCurrentAction())
        tool->ShowHandle(false);
    RequestRedraw();
}

void QtView3D::OnShowAll3DPattern()
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return;
    std::vector<Pattern*> patterns;
    std::vector<bool> shown;
    for (Pattern* pattern : cloth->GetPatterns()) {
        if (pattern == nullptr)
            continue;
        patterns.push_back(pattern);
        shown.push_back(pattern->IsShownIn3D());
        pattern->SetShownIn3D(true);
    }
    if (PatternEditor* editor = ViewPatternEditor())
        editor->PushUndo(new UnReShowHide3DPattern(editor, patterns, std::move(shown)));
    RequestRedraw();
}

void QtView3D::SetActivation(bool withSeams)
{
    // Without a picked pattern there is no state to invert.
    Pattern* picked = PickedPattern();
    ClothController* cloth = Cloth();
    if (picked == nullptr || cloth == nullptr)
        return;
    std::vector<Pattern*> changed;
    std::vector<bool> oldActive;
    std::vector<bool> oldFrozen;
    const bool active = !picked->IsActive();
    cloth->SetSelectedPatternsActive(active, changed, oldActive, oldFrozen);
    std::vector<SeamLinePair*> pairs;
    if (withSeams)
        cloth->SetSelectedPatternsSeamsActive(active, pairs);
    PatternEditor* editor = ViewPatternEditor();
    if ((!changed.empty() || !pairs.empty()) && editor != nullptr) {
        const std::vector<Pattern*> all(cloth->GetPatterns().begin(), cloth->GetPatterns().end());
        editor->PushUndo(new UnReActivatePatternAndSeamLine(editor, all, changed, pairs, oldActive, oldFrozen));
    }
    RequestRedraw();
}

void QtView3D::OnActivate3DPattern()
{
    SetActivation(false);
}

void QtView3D::OnActivatePatternWithSeamLine()
{
    SetActivation(true);
}

void QtView3D::SetFrozen(bool freeze)
{
    Pattern* picked = PickedPattern();
    ClothController* cloth = Cloth();
    if (picked == nullptr || cloth == nullptr)
        return;
    std::vector<Pattern*> changed;
    std::vector<bool> oldActive;
    std::vector<bool> oldFrozen;
    std::vector<SeamLinePair*> pairs;
    cloth->SetSelectedPatternsFrozen(changed, oldActive, oldFrozen, pairs, freeze);
    PatternEditor* editor = ViewPatternEditor();
    if (!changed.empty() && editor != nullptr) {
        const std::vector<Pattern*> all(cloth->GetPatterns().begin(), cloth->GetPatterns().end());
        editor->PushUndo(new UnReActivatePatternAndSeamLine(editor, all, changed, pairs, oldActive, oldFrozen));
    }
    if (Library::Instance().GetApplicationMode() != kAnimationMode) {
        if (QAction* action = Action("actionFreeze_Only_Pattern"))
            action->setVisible(!freeze);
        if (QAction* action = Action("actionUnFreeze_Only_Pattern"))
            action->setVisible(freeze);
    }
    RequestRedraw();
}

void QtView3D::OnSetFreezePattern()
{
    SetFrozen(true);
}

void QtView3D::OnSetUnFreezePattern()
{
    SetFrozen(false);
}

void QtView3D::OnPatternStrengthen()
{
    Pattern* picked = PickedPattern();
    ClothController* cloth = Cloth();
    if (picked == nullptr || cloth == nullptr)
        return;
    const bool value = !picked->IsStrengthened();
    PatternList changed;
    cloth->SetSelectedPatternsStrengthened(value, changed);
    if (PatternEditor* editor = ViewPatternEditor()) {
        const std::vector<Pattern*> patterns(changed.begin(), changed.end());
        editor->PushUndo(new UnReStrengthenPattern(editor, patterns, !value));
    }
    RequestRedraw();
}

void QtView3D::OnArrangePlane()
{
    ClothController* cloth = Cloth();
    if (PickedPattern() == nullptr || cloth == nullptr)
        return;
    const std::vector<Pattern*> selected = SelectedClothPatterns(*cloth);
    const int32_t value = !selected.empty() && selected.back()->GetArrangementType() != 1 ? 1 : 0;
    std::vector<int32_t> before;
    for (Pattern* pattern : selected) {
        before.push_back(pattern->GetArrangementType());
        pattern->SetArrangementType(value);
    }
    if (PatternEditor* editor = ViewPatternEditor())
        editor->PushUndo(new UnReSetParameter<Pattern, int32_t>(editor, selected, before, &Pattern::GetArrangementType,
                                                                &Pattern::SetArrangementType));
    Library::Instance().RedrawViews();
    RequestRedraw();
}

void QtView3D::ResetArrangements(bool selectedOnly, bool toFlat)
{
    ClothController* cloth = Cloth();
    if (cloth == nullptr)
        return;
    cloth->RecordClothShapeUndo();
    if (selectedOnly)
        cloth->UnsewSelectedSeams();
    else
        cloth->UnsewAllSeams();
    for (Pattern* pattern : cloth->GetPatterns()) {
        if (pattern == nullptr || pattern->IsFrozen() || !pattern->IsActive() ||
            (selectedOnly && !pattern->IsSelected()))
            continue;
        if (toFlat)
            pattern->ResetArrangement();
        else
            pattern->ReapplyArrangement();
    }
    SetSimulationOn(false, false);
    cloth->UpdatePinnedVertexFlags();
    cloth->UpdateRenderShapesIfShown();
    // The picked piece's page shows its new arrangement; the pattern
    // window shows nothing of it.
    const auto* picking = dynamic_cast<const AvatarWindowPickingBase*>(GetCurrentAction());
    if (Element* picked = picking != nullptr ? ElementRegistry::Lookup(picking->GetPickedElementId()) : nullptr) {
        if (MainFrameBase* frame = GetMainFrame()) {
            const ViewRedrawHold hold;
            frame->ShowProperties(picked);
        }
    }
    RequestRedraw();
}

void QtView3D::OnResetTo2DArrangementForAllPatterns()
{
    ResetArrangements(false, true);
}

void QtView3D::OnRearrangeAllPatterns()
{
    ResetArrangements(false, false);
}

void QtView3D::OnResetTo2DArrangementForSelectedPatterns()
{
    ResetArrangements(true, true);
}

void QtView3D::OnRearrangeSelectedPatterns()
{
    ResetArrangements(true, false);
}

void QtView3D::OnSolidifySelectedPatterns()
{
    // The current 3D fold of each selected piece becomes its rest fold.
    ClothController* cloth = Cloth();
    if (cloth == nullptr || !cloth->IsClothBuilt())
        return;
    for (Pattern* pattern : SelectedClothPatterns(*cloth))
        pattern->ResetRestBending();
}

// --- scene switches ---

void QtView3D::OnShowShadow()
{
    SetShadowsShown(IsChecked("action_ShowShadow"));
    RequestRedraw();
}

void QtView3D::OnRenderStereo()
{
    SetStereo(IsChecked("actionRender_in_3D_Stereo"));
    RequestRedraw();
}

void QtView3D::OnDoubleSidedRendering()
{
    SetDoubleSidedLighting(IsChecked("actionDouble_Sided_Rendering"));
    RequestRedraw();
}

void QtView3D::ApplyLightPresetFromMenu(int preset)
{
    SetLightPreset(preset);
    RequestRedraw();
    // The scene tree lists the preset's lights.
    if (MainFrameBase* frame = GetMainFrame())
        frame->RebuildSceneTree(nullptr);
}

void QtView3D::OnLightPreset0()
{
    ApplyLightPresetFromMenu(0);
}

void QtView3D::OnLightPreset1()
{
    ApplyLightPresetFromMenu(1);
}

void QtView3D::OnLightPreset2()
{
    ApplyLightPresetFromMenu(2);
}

void QtView3D::OnLightPreset3()
{
    ApplyLightPresetFromMenu(3);
}

void QtView3D::OnShowBackgroundTexture()
{
    ShowBackgroundImage(IsChecked("actionShow_Background_Texture"));
    RequestRedraw();
}

void QtView3D::OnShowWindowSize()
{
    m_showWindowSize = IsChecked("actionShow_3D_Cloth_Window_Size");
    RequestRedraw();
}

void QtView3D::OnShowLight()
{
    ShowLights(IsChecked("actionShow_Light"));
    RequestRedraw();
}

void QtView3D::SetGizmoModeFromMenu(int mode)
{
    SetGizmoMode(mode);
    RequestRedraw();
}

void QtView3D::OnSetWorldGizmoMode()
{
    SetGizmoModeFromMenu(0);
}

void QtView3D::OnSetLocalGizmoMode()
{
    SetGizmoModeFromMenu(2);
}

void QtView3D::OnSetScreenGizmoMode()
{
    SetGizmoModeFromMenu(1);
}

void QtView3D::OnSetScaleGizmoMode()
{
    SetGizmoModeFromMenu(3);
}

void QtView3D::OnActivateWind()
{
    if (WindController* wind = Library::Instance().GetWindController()) {
        // The wind's own switch, which the solver and the marker read; the
        // controller part keeps stepping either way.
        wind->m_Active = IsChecked("actionActivate_Wind");
        RequestRedraw();
    }
}

void QtView3D::OnShowWind()
{
    if (WindController* wind = Library::Instance().GetWindController()) {
        wind->SetVisible(IsChecked("actionShow_Wind"));
        RequestRedraw();
    }
}

void QtView3D::OnSetWindProperty()
{
    Library& library = Library::Instance();
    auto* wind = dynamic_cast<Element*>(library.GetWindController());
    if (wind == nullptr)
        return;
    library.UnselectAll();
    wind->Select();
    if (MainFrameBase* frame = GetMainFrame())
        frame->SelectInSceneTree(wind);
}

void QtView3D::OnSewingThreadRedColor()
{
    Library::Instance().SetSewingThreadSeamLineColor(false);
}

void QtView3D::OnSewingThreadSeamLineColor()
{
    Library::Instance().SetSewingThreadSeamLineColor(true);
}

void QtView3D::OnFreePen() {}
void QtView3D::OnPolyPen() {}
void QtView3D::OnComment() {}
void QtView3D::OnSketchEdit() {}
void QtView3D::OnDeleteSketchShape() {}

void QtView3D::OnCartoonRendering()
{
    ToggleCartoonShading();
    RequestRedraw();
}

// --- print texture ---

void QtView3D::OnInsertPrintTexture3D()
{
    PatternEditor* editor = ViewPatternEditor();
    if (editor == nullptr)
        return;
    if (!editor->IsSyncOn())
        Library::Instance().Synchronize(true, true);
    if (!editor->IsSyncOn())
        return;
    MainFrameBase* frame = GetMainFrame();
    if (frame != nullptr)
        frame->StopViewTimer();
    const QString path =
        m_window != nullptr ? m_window->GetPrompts().AskPrintTextureImage(DialogParent(), tr("Open File")) : QString();
    if (!path.isEmpty()) {
        editor->SetPrintTextureImagePath(path);
        editor->SetEditMode(PatternEditor::ModeInsertPrintTexture);
        SetInteractionMode(kInteractionPlacePrintTexture);
    }
    if (frame != nullptr)
        frame->StartViewTimer();
    if (!path.isEmpty())
        RequestRedraw();
}
