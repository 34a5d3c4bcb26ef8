// The actions follow the model: the tool-bar refresh of every frame tick,
// the menu refresh before a menu opens, the 3D overlay icons, the 2D tools
// under the shape locks and the playback actions.
#include "TandrelLoom.h"

#include "AnimationEditor.h"
#include "ObjectBrowserDockWidget.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TRTitleBar.h"
#include "TimeLineCell.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/Utility.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "TRGraphicsItem/BaseIcon.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRToolBar.h"
#include "TRWidget/TRToolButton.h"

#include <QAction>
#include <QChildEvent>
#include <QDockWidget>
#include <QMenu>
#include <QTabWidget>
#include <cstdio>

using Tandrel::SetActionChecked;
using Tandrel::SetActionEnabled;
using Tandrel::SetActionVisible;

namespace {

// The avatar editor, the size loader and the stress and strain map panel
// are children of the main window under their form names; their marks
// follow them whenever they exist.
QWidget* ChildDialog(const QObject& window, const char* formName)
{
    // Looks at direct children only, so the search does not descend into the window's whole widget
    // tree, and a dialog with another parent is not found.
    return window.findChild<QWidget*>(QLatin1String(formName), Qt::FindDirectChildrenOnly);
}

// A dialog that has not been created counts as not shown.
bool IsDialogShown(const QObject& window, const char* formName)
{
    const QWidget* dialog = ChildDialog(window, formName);
    return dialog && dialog->isVisible();
}

// The two locks are separate display bits of the pattern editor and can be set together, which
// UpdatePatternToolActions treats as a case of its own.
constexpr uint32_t kPatternLock = 0x100;
constexpr uint32_t kInnerShapeLock = 0x200;

// Cloth display modes and the rendering action each selects.
const char* ClothStyleAction(int mode)
{
    switch (mode) {
    case 0:
        return "action_ClothThick";
    case 1:
        return "action_ClothTexture";
    case 2:
        return "action_ClothFill";
    case 3:
        return "action_ClothWireFrame";
    case 5:
        return "action_ClothPressure";
    case 6:
        return "actionStrain_Map";
    case 7:
        return "actionFit_Map";
    // Modes without an action, such as 4, give null and leave the choice to the caller: UpdateMenu
    // then marks the fit map, while Update3DIcon keeps the current icon.
    default:
        return nullptr;
    }
}

// The 2D tools and the edit mode that checks each.
const std::pair<const char*, int> kEditModeTools[] = {
    {"action_PatternEdit", 7},          {"action_TransformShape", 19},       {"action_Edit_Curve_Point", 14},
    {"action_PatternCreate", 0},        {"action_CreateRectanglePattern", 1}, {"actionCreate_Circle_Pattern", 15},
    {"action_CreateInnerPolygon", 3},   {"action_CreateInnerRectangle", 4},  {"actionCreate_Inner_Circle", 16},
    {"action_CreateDart", 2},           {"action_Trace_Shape", 20},          {"action_PointAdd", 8},
    {"action_ChangeToCurve", 10},       {"action_SeamModify", 9},            {"action_SeamAdd", 5},
    {"actionFree_Sewing", 6},           {"action_EditGrainLine", 36},        {"action_EditTexture", 11},
    {"action_InsertPrintTexture", 13},  {"actionSet_Sublayer", 31},
};

// The 3D tools and the interaction mode that checks each.
const std::pair<const char*, int> kInteractionTools[] = {
    {"actionEdit_Pattern_in_3D", Tandrel::kInteractionEditPatterns},
    {"actionEdit_Seam_Lines_in_3D", Tandrel::kInteractionEditSeamLines},
    {"actionSegment_Sewing_in_3D", Tandrel::kInteractionSegmentSewing},
    {"actionFree_Sewing_in_3D", Tandrel::kInteractionFreeSewing},
    {"actionEdit_Texture_3D", Tandrel::kInteractionEditTexture},
    {"actionCreate_Print_Overlay_3D", Tandrel::kInteractionPlacePrintTexture},
};

// The tools that both locks together disable.
const char* const kLockedTools[] = {
    "action_PatternEdit",     "action_TransformShape",   "action_ChangeToCurve",       "action_Edit_Curve_Point",
    "action_PointAdd",        "action_PatternCreate",    "action_CreateRectanglePattern", "actionCreate_Circle_Pattern",
    "action_CreateInnerPolygon", "action_CreateInnerRectangle", "actionCreate_Inner_Circle", "action_CreateDart",
    "action_Trace_Shape",     "action_SeamModify",       "action_SeamAdd",             "actionFree_Sewing",
    "action_Show2DSeamLine",  "actionEdit_Stitch",       "actionSegment_Stitching",    "actionFree_Stitching",
    "actionSeamLine_Stitching", "actionShow_Stitch_Lines",
};

// These names and those of the next table also stand in kLockedTools. UpdatePatternToolActions
// counts on that: it sets the large table first and then narrows these two.
const char* const kPatternCreateTools[] = {"action_PatternCreate", "action_CreateRectanglePattern",
                                           "actionCreate_Circle_Pattern"};
const char* const kInnerShapeTools[] = {"action_CreateInnerPolygon", "action_CreateInnerRectangle",
                                        "actionCreate_Inner_Circle", "action_CreateDart"};

// The tool-bar toggles and the tool bars they show.
const std::pair<const char*, const char*> kToolBarToggles[] = {
    {"action_ToolBarSimulation", "Simulation ToolBar"},
    {"action_ToolBar3DPatternSelect", "Pattern Select ToolBar"},
    {"action_ToolBar3DCloth", "Cloth ToolBar"},
    {"action_ToolBarAvatar", "Avatar ToolBar"},
    {"action_ToolBarMeasure", "Measure ToolBar"},
    {"action_ToolBar3DPatternEdit", "3D Pattern Edit ToolBar"},
    {"action_ToolBar3DSeam", "Seam Line Edit ToolBar"},
    {"action_ToolBar3DFabric", "Fabric Edit ToolBar"},
    {"action_ToolBarCapture", "Capture ToolBar"},
    {"action_ToolBarSketch", "Sketch ToolBar"},
    {"action_ToolBarSync", "Pattern Sync ToolBar"},
    {"action_ToolBar2DPatternEdit", "Pattern Edit ToolBar"},
    {"action_ToolBar2DLineEdit", "Line Edit ToolBar"},
    {"action_ToolBar2DPatternCreate", "Pattern Create ToolBar"},
    {"action_ToolBar2DSeam", "Seam Line ToolBar"},
    {"action_ToolBar2DFabric", "Fabric ToolBar"},
};

bool IsAvatarShown()
{
    // With no avatar loaded there is no root, and the answer is false.
    Tandrel::Transformer3D* root = Tandrel::Library::Instance().GetAvatar().GetRoot();
    return root != nullptr && root->IsVisible();
}

}  // namespace

// Runs at every frame tick, so lookups go through the caches of FindOfferedAction instead of
// searching the widget tree. Marks are copied from the model to the actions; where the model has
// no say, such as a missing scene or editor, they are left as they are.
void TandrelLoom::UpdateToolBar()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    const int mode = library.GetApplicationMode();
    const auto find = [this](const char* name) { return FindOfferedAction(name); };
    // The names of the window's actions, taken at this refresh's first miss
    // and for its misses only.
    struct RefreshNamesScope {
        // The scope refers to the window's own members, so its destructor resets them on every way
        // out of the refresh.
        std::optional<QSet<QString>>& names;
        bool& refreshing;
        ~RefreshNamesScope()
        {
            // The set of names is valid for one refresh only. Kept longer, it would hide an action
            // created afterwards, because FindOfferedAction takes a name missing from the set as
            // absent.
            names.reset();
            refreshing = false;
        }
    } const refreshNames{m_refreshActionNames, m_isRefreshingToolBar};
    // From here on a miss in FindOfferedAction may build the shared set of names; outside a
    // refresh each miss makes its own search.
    m_isRefreshingToolBar = true;

    if (m_pTitleFrame && m_pTitleFrame->m_pTitleBar) {
        // In any other mode the title bar keeps what it last showed.
        if (mode == Tandrel::kSimulationMode)
            m_pTitleFrame->m_pTitleBar->ShowSimulationMode();
        else if (mode == Tandrel::kAnimationMode)
            m_pTitleFrame->m_pTitleBar->ShowAnimationMode();
    }

    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    if (scene) {
        SetActionChecked(find("action_SimStop"), scene->IsClothSimulationOn());
        SetActionChecked(find("action_ShowCloth"), scene->IsClothVisible());
    }
    if (Tandrel::ClothController* cloth = library.GetClothController()) {
        SetActionChecked(find("action_ShowClothSeamLine"), cloth->m_showSeamLines);
        SetActionChecked(find("action_ShowClothFixedPoint"), cloth->m_showFixedPoints);
        SetActionChecked(find("actionShow_Seam_Spring"), cloth->m_showSeamSprings);
        SetActionChecked(find("action_ShowContactPoint"), cloth->m_showContactPoints);
        SetActionChecked(find("action_3D_Show_Pattern_Name"), cloth->m_showPatternNames);
        SetActionChecked(find("action_3D_Show_Memo"), cloth->m_showMemos);
    }

    // Playback and recording move the time between events; the timeline's
    // pointer follows.
    if (m_pAnimationEditor && m_pAnimationEditor->isVisible())
        m_pAnimationEditor->GetTrackCell()->FollowCurrentTime();

    Tandrel::AnimationController& motion = library.GetMotionController();
    if (QAction* motionStart = find("action_MotionStart")) {
        const bool playable = motion.HasEnabledAvatarAnimation();
        // When nothing can be played the button is only disabled; its check mark keeps the last
        // state.
        motionStart->setEnabled(playable);
        if (playable)
            motionStart->setChecked(motion.IsActive());
    }
    // Without an avatar the check keeps the user's choice: it is stored as a
    // preference, and an unchecked mark would hide the next avatar loaded.
    if (Tandrel::Library::Instance().GetAvatar().GetRoot() != nullptr)
        SetActionChecked(find("action_AvatarHide"), IsAvatarShown());
    SetActionChecked(find("action_ShowPan"), library.ArePansVisible());
    SetActionChecked(find("action_ShowArrangement"), library.AreArrangementsVisible());

    const int tool = library.GetToolKind3D();
    SetActionChecked(find("actionMove_Pattern"), tool == Tandrel::kInteractionMoveObjects);
    const auto chooseOf = [](Tandrel::TRToolButton* button, QAction* action) {
        // The default action is replaced only when it differs, so the button is not updated again
        // at every tick while the same tool stays active.
        if (button && action && button->defaultAction() != action)
            button->setDefaultAction(action);
        SetActionChecked(action, true);
    };
    // In either of these two modes a tool that is not the box tool must be the lasso, so one
    // comparison is enough. The chosen action also becomes the button's default.
    if (library.IsInteractionMode13Or14()) {
        chooseOf(m_pSelectionToolButton, find(tool == Tandrel::kInteractionBoxSelectVertices ? "actionBox_Selecting_Tool"
                                                                                           : "actionLasso_Selecting_Tool"));
    } else {
        // Leaving the selection modes clears the marks but not the button's default action, so the
        // button still offers the tool used last.
        for (const char* name : {"actionMultiple_Selection", "actionBox_Selecting_Tool", "actionLasso_Selecting_Tool",
                                 "actionPoint_Selecting_Tool"})
            SetActionChecked(find(name), false);
    }
    if (library.IsInteractionMode15Or16()) {
        // Same pattern as for selection: the active pinning tool is marked and moved onto its
        // button, and outside these modes only the marks are cleared.
        chooseOf(m_pPinningToolButton, find(tool == Tandrel::kInteractionBoxPinVertices ? "actionBox_Pinning_Tool"
                                                                                       : "actionLasso_Pinning_Tool"));
    } else {
        for (const char* name : {"actionMultiple_Pinning", "actionBox_Pinning_Tool", "actionLasso_Pinning_Tool"})
            SetActionChecked(find(name), false);
    }
    for (const auto& [name, interaction] : kInteractionTools)
        SetActionChecked(find(name), tool == interaction);
    // The window's own tool bar, not a search of every widget at each frame.
    if (m_toolBars[kToolBarMeasure] != nullptr && Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureMeasures))
        SetActionChecked(find("actionEdit_Measure_Line"), tool == Tandrel::kInteractionEditMeasure);

    if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
        SetActionChecked(find("action_SyncOption"), editor->IsSyncOn());
        // Read once and used for the lock test, the tool marks and the grain line mark below, so
        // all three judge the same mode.
        const int editMode = editor->GetEditMode();
        // A lock the editor set for texture editing goes with that tool; the
        // user's own lock stays.
        if (!m_isInnerShapeLocked && editMode != 11 && editor->HasDisplayBit(kInnerShapeLock))
            editor->SetInnerShapeLock(false);
        // Setting every tool from one comparison also clears the mark of the tool that was left.
        for (const auto& [name, toolMode] : kEditModeTools)
            SetActionChecked(find(name), editMode == toolMode);
        SetActionChecked(find("action_Show2DSeamLine"), editor->GetShowSeamLines());
        SetActionChecked(find("actionShow_Stitch_Lines"), editor->GetShowStitchLines());
        // Mode 36 is the one that checks action_EditGrainLine, so the mark is on during that edit
        // even when the display bit is off.
        SetActionChecked(find("actionShow_GrainLine"),
                         editor->HasDisplayBit(Tandrel::PatternEditor::kShowGrainLines) || editMode == 36);
        SetActionChecked(find("action_ShowPatternTexture"),
                         editor->HasDisplayBit(Tandrel::PatternEditor::kShowPatternTexture));
    }

    SetActionChecked(find("actionAnimation_Play"), motion.IsActive());
    SetActionChecked(find("action_RecordAnimation"), motion.IsRecording());
    SetActionChecked(find("actionRepeat"), motion.IsRepeat());
}

// Answers from the cheapest source first: actions already found, then names known to be absent,
// then a search. A failed search is remembered, so a name the window lacks costs a set lookup on
// later ticks.
QAction* TandrelLoom::FindOfferedAction(const QString& objectName)
{
    if (QAction* known = FoundAction(objectName))
        return known;
    if (m_absentActions.contains(objectName))
        return nullptr;
    // After a new child (a dialog the window opened) every name the window
    // does not hold is missed again; a search of all its widgets for each
    // would make one slow frame. The refresh's misses share one walk, and a
    // name none of its actions holds needs no search of its own.
    if (m_isRefreshingToolBar && !m_refreshActionNames) {
        // Built at the first miss of a refresh. If ten names miss in one tick, the window's
        // actions are walked once for this set and not ten times; a tick without misses does not
        // walk them at all.
        QSet<QString> names;
        for (const QAction* action : findChildren<QAction*>())
            names.insert(action->objectName());
        m_refreshActionNames = std::move(names);
    }
    // A name outside the set is absent without further search. A name in it, or any name when
    // there is no set, is left to FindAction.
    QAction* action = m_refreshActionNames && !m_refreshActionNames->contains(objectName) ? nullptr
                                                                                          : FindAction(objectName);
    // The miss stays recorded until childEvent clears it.
    if (!action)
        m_absentActions.insert(objectName);
    return action;
}

// A second cache in front of the other overload, for callers with literal names; a hit avoids
// building a QString.
QAction* TandrelLoom::FindOfferedAction(const char* objectName)
{
    const auto known = m_offeredActions.find(objectName);
    // An entry counts only while it still points to an action of that name. A null or renamed one
    // falls through and is looked up again.
    if (known != m_offeredActions.end() && known->second && known->second->objectName() == QLatin1String(objectName))
        return known->second;
    if (m_absentOfferedActions.contains(objectName))
        return nullptr;
    QAction* action = FindOfferedAction(QLatin1String(objectName));
    if (action)
        m_offeredActions[objectName] = action;
    else
        m_absentOfferedActions.insert(objectName);
    return action;
}

void TandrelLoom::childEvent(QChildEvent* event)
{
    // A new child may bring an action the refresh missed before.
    if (event->added()) {
        // Both sets of misses go together. If only this one were emptied, the literal-name
        // overload would still answer null from its own set before asking again.
        m_absentActions.clear();
        m_absentOfferedActions.clear();
    }
    // The base class still has to see the event, whether a child was added or removed.
    QMainWindow::childEvent(event);
}

// Marks one tool and clears none itself. The numbers are those of kEditModeTools, so a change
// there has to be repeated here.
void TandrelLoom::CheckPatternToolAction(int editorMode)
{
    const char* name = nullptr;
    switch (editorMode) {
    case 9:
        name = "action_SeamModify";
        break;
    case 11:
        name = "action_EditTexture";
        break;
    case 7:
        name = "action_PatternEdit";
        break;
    case 19:
        name = "action_TransformShape";
        break;
    case 14:
        name = "action_Edit_Curve_Point";
        break;
    // Other modes leave all marks as they are.
    default:
        return;
    }
    SetActionChecked(FindAction(QLatin1String(name)), true);
}

// Sets which 2D tools can be used from the two lock bits. With only the pattern lock on, the first
// loop enables the whole table, the second disables the pattern creation tools and the third
// leaves the inner shape tools enabled.
void TandrelLoom::UpdatePatternToolActions()
{
    Tandrel::PatternEditor* editor = GetPatternEditor();
    if (!editor)
        return;
    const bool patternLock = editor->HasDisplayBit(kPatternLock);
    const bool innerLock = editor->HasDisplayBit(kInnerShapeLock);
    // This loop must run first. After the two loops below, it would enable again the tools that a
    // single lock has just disabled.
    for (const char* name : kLockedTools)
        SetActionEnabled(FindAction(QLatin1String(name)), !(patternLock && innerLock));
    // With both locks on, everything the narrower tables name is already disabled.
    if (patternLock && innerLock)
        return;
    for (const char* name : kPatternCreateTools)
        SetActionEnabled(FindAction(QLatin1String(name)), !patternLock);
    for (const char* name : kInnerShapeTools)
        SetActionEnabled(FindAction(QLatin1String(name)), !innerLock);
}

void TandrelLoom::ReleaseShapeLocks()
{
    if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
        // Each lock is released only if its bit is set, so an editor without locks gets no setter
        // call.
        if (editor->HasDisplayBit(kPatternLock))
            editor->SetPatternLock(false);
        if (editor->HasDisplayBit(kInnerShapeLock))
            editor->SetInnerShapeLock(false);
    }
    // Comes after the release, because the tools are enabled from the bits as they now stand.
    UpdatePatternToolActions();
}

void TandrelLoom::SetAnimationActionsEnabled(bool enabled)
{
    for (const char* name : {"actionGo_to_Start", "actionAnimation_Play", "actionGo_to_End", "actionRepeat"})
        SetActionEnabled(FindAction(QLatin1String(name)), enabled);
    if (QMenu* speed = FindMenu(QStringLiteral("menuPlay_Speed"))) {
        // A submenu is enabled through the action that represents it in its parent menu, so that
        // action is switched rather than the menu's entries.
        if (QAction* button = speed->menuAction())
            button->setEnabled(enabled);
    }
}

void TandrelLoom::Update3DIcon()
{
    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    // The panels are used below without further tests, so all four must exist before anything is
    // touched.
    if (!scene || !scene->GetClothCheckPanel() || !scene->GetAvatarCheckPanel() || !scene->GetClothGroupPanel()
        || !scene->GetAvatarGroupPanel())
        return;
    if (Tandrel::ClothController* cloth = Tandrel::Library::Instance().GetClothController()) {
        // Null for a display mode without a rendering action; the group then keeps its icon.
        const char* name = ClothStyleAction(cloth->GetDisplayMode());
        GroupIconPanel* styles = scene->GetClothGroupPanel();
        QAction* action = name ? FindAction(QLatin1String(name)) : nullptr;
        if (action) {
            BaseIcon* head = styles->GetHeadIcon();
            for (BaseIcon* icon : styles->GetIcons()) {
                if (icon->GetAction() == action) {
                    // The head icon already shows the current style, so selecting it again is
                    // skipped. The search ends at the first icon that carries the action.
                    if (icon != head)
                        styles->SelectIcon(icon);
                    break;
                }
            }
        }
    }
    // A panel whose subject went away closes to its current icon.
    for (BasePanel* panel : std::initializer_list<BasePanel*>{scene->GetClothCheckPanel(), scene->GetAvatarCheckPanel(),
                                                               scene->GetClothGroupPanel(),
                                                               scene->GetAvatarGroupPanel()})
        panel->KeepInStep();
}

void TandrelLoom::OnClickedCloseButton()
{
    UpdateMenu();
}

// Brings marks, texts and visibility in line with the model before a menu opens. ReloadPreferences
// also calls it first, because LoadMenuPreferences triggers actions according to the marks set
// here.
void TandrelLoom::UpdateMenu()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    const int mode = library.GetApplicationMode();
    // Searches with FindAction directly and so bypasses the sets of absent names the tool-bar
    // refresh keeps.
    const auto find = [this](const char* name) { return FindAction(QLatin1String(name)); };
    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;

    if (scene) {
        SetActionChecked(find("actionShow_Background_Texture"), scene->IsBackgroundImageShown());
        SetActionChecked(find("actionRender_in_3D_Stereo"), scene->IsStereo());
        SetActionChecked(find("actionDouble_Sided_Rendering"), scene->IsDoubleSidedLighting());
        SetActionChecked(find("action_ShowShadow"), scene->AreShadowsOn());
        SetActionChecked(find("actionShow_Light"), scene->IsShowingLights());
        SetActionChecked(find("actionCartoon_Rendering"), scene->IsCartoonShading());
    }
    if (Tandrel::WindController* wind = library.GetWindController()) {
        SetActionChecked(find("actionActivate_Wind"), wind->m_Active);
        SetActionChecked(find("actionShow_Wind"), wind->IsVisible());
    }
    if (scene) {
        static const char* const kGizmoModes[] = {"action_World_Coordinate_Gizmo", "action_Screen_Coordinate_Gizmo",
                                                  "action_Local_Coordinate_Gizmo"};
        const int gizmo = scene->GetGizmoMode();
        // Modes 0 to 2 index the table; any other value marks the scale gizmo. Mode 1 marks
        // action_Screen_Coordinate_Gizmo, and mode 3 marks actionScale_Gizmo.
        SetActionChecked(find(gizmo >= 0 && gizmo < 3 ? kGizmoModes[gizmo] : "actionScale_Gizmo"), true);
    }

    if (Tandrel::PatternEditor* editor = GetPatternEditor()) {
        SetActionChecked(find("action_ViewGrid"), editor->IsGridVisible());
        SetActionChecked(find("action_ActivateGrid"), editor->IsGridActive());
        SetActionChecked(find("action_ActivateSnapping"), editor->GetSnappingActive());
        SetActionChecked(find("actionShow_Pattern_Name"), editor->GetShowPatternNames());
        SetActionChecked(find("actionShow_Base_Line"), editor->GetShowBaseLines());
        SetActionChecked(find("action_ShowLineLength"), editor->GetShowLineLength());
        SetActionChecked(find("actionShow_Seam_Line_Length"), editor->GetShowSeamLineLength());
        SetActionChecked(find("action_ShowMesh"), editor->HasDisplayBit(Tandrel::PatternEditor::kShowMesh));
        SetActionChecked(find("actionShow_PickedPoint"),
                         editor->HasDisplayBit(Tandrel::PatternEditor::kShowPickingPoints));
        SetActionChecked(find("action_2D_Show_Memo"), editor->IsShowMemos());
    }

    if (scene) {
        // These texts name what a click will do, which is the opposite of the present state: a
        // flat pattern offers "Arrange as Curved".
        if (QAction* arrange = find("actionArrange_to_Plane"))
            arrange->setText(scene->PickedPatternIsFlat() ? tr("Arrange as Curved") : tr("Arrange as Flat"));
        if (QAction* activate = find("actionActivate_Pattern_with_Seam_Lines"))
            activate->setText(scene->PickedPatternIsActive() ? tr("Deactivate") : tr("Activate"));
        if (QAction* strengthen = find("actionPattern_Strengthen"))
            strengthen->setText(scene->PickedPatternIsStrengthened() ? tr("Unstrengthen") : tr("Strengthen"));
        if (mode != Tandrel::kAnimationMode) {
            const bool frozen = scene->PickedPatternIsFrozen();
            // One of the two entries is shown and the other hidden. In animation mode neither is
            // touched here.
            SetActionVisible(find("actionFreeze_Only_Pattern"), !frozen);
            SetActionVisible(find("actionUnFreeze_Only_Pattern"), frozen);
        }
    }

    SetActionChecked(find("action_WindowCloth"), m_pAvatarDock && m_pAvatarDock->isVisible());
    SetActionChecked(find("action_WindowPattern"), m_pPatternDock && m_pPatternDock->isVisible());

    Tandrel::ClothController* cloth = library.GetClothController();
    if (cloth) {
        // Mode 9 has no action of its own, so the mark follows the mode saved beside it. With 9
        // active and 1 saved, action_ClothTexture is checked.
        int displayMode = cloth->GetDisplayMode();
        if (displayMode == 9)
            displayMode = cloth->GetSavedDisplayMode();
        // 4, 8 and anything unknown read as the fit map here.
        const char* name = displayMode == 7 ? "actionFit_Map" : ClothStyleAction(displayMode);
        SetActionChecked(find(name ? name : "actionFit_Map"), true);
    }
    // Without a cloth controller this is false, and the entry is both disabled and hidden.
    const bool solidifiable = cloth && cloth->IsClothBuilt();
    SetActionEnabled(find("actionSolidify_Selected_Patterns"), solidifiable);
    SetActionVisible(find("actionSolidify_Selected_Patterns"), solidifiable);
    SetActionChecked(find("actionStretching_Ratio_Display_Option"),
                     IsDialogShown(*this, "DialogStretchingRatioDisplay"));

    const int avatarMode = library.GetAvatar().GetDisplayMode();
    // Modes 1 and 2 have their own actions; every other value is marked as wire frame.
    SetActionChecked(find(avatarMode == 1   ? "action_AvatarFill"
                          : avatarMode == 2 ? "action_AvatarOnlyFill"
                                            : "action_AvatarWireFrame"),
                     true);
    SetActionChecked(find("actionX_Ray"), library.GetAvatar().IsXRay());

    static const char* const kSketchTools[] = {"actionPoly_Pen", "actionFree_Pen", "actionComment",
                                               "action_SketchEdit"};
    // In sketch mode without an active sketch editor the four marks stay as they were. In all
    // other cases they are cleared first and at most one is set again.
    if (mode != Tandrel::kSketchMode || library.GetActiveSketchEditor()) {
        for (const char* name : kSketchTools)
            SetActionChecked(find(name), false);
        const int sketchMode = library.GetEditMode2D();
        // Modes 22 to 25 map onto the table by subtracting 22, so 24 gives index 2, actionComment.
        // The table's order must therefore follow the mode numbers.
        if (mode == Tandrel::kSketchMode && sketchMode >= 22 && sketchMode <= 25)
            SetActionChecked(find(kSketchTools[sketchMode - 22]), true);
    }

    // A dock parked in the current mode counts as shown although it is not visible, so its mark
    // stays on. For a dock of another class the cast gives null and visibility alone decides.
    const auto dockShown = [mode](QWidget* dock) {
        if (!dock)
            return false;
        auto* kitDock = qobject_cast<Tandrel::TRDockWidget*>(dock);
        return dock->isVisible() || (kitDock && kitDock->IsParkedInMode(mode));
    };
    SetActionChecked(action_ObjectBrowser, dockShown(m_pObjectBrowserDock));
    SetActionChecked(find("action_WindowSketchList"), dockShown(m_pSketchListDock));
    SetActionChecked(find("action_PropertyEditor"), dockShown(m_pPropertyDock));
    SetActionChecked(find("actionAnimation_Editor"), m_pAnimationEditor && m_pAnimationEditor->isVisible());
    SetActionChecked(find("actionAvatar_Sizing_Loader"), IsDialogShown(*this, "DialogAvatarSizingLoader"));
    UpdateAvatarEditorMarks();

    UpdateToolBarToggles();
    UpdateMenuPinEntries();
    SetActionChecked(find("action_Library"), dockShown(m_pLibraryDock));
}

void TandrelLoom::UpdateAvatarEditorMarks()
{
    const QWidget* editor = ChildDialog(*this, "DialogAvatarEditor");
    // Until the editor exists both marks keep their state; once it exists but is hidden, both are
    // cleared below.
    if (!editor)
        return;
    QAction* style = FindAction(QStringLiteral("action_AvatarStyle"));
    QAction* sizing = FindAction(QStringLiteral("actionAvatar_Sizing_Controller"));
    if (!editor->isVisible()) {
        SetActionChecked(style, false);
        SetActionChecked(sizing, false);
        return;
    }
    const auto* tabs = editor->findChild<QTabWidget*>(QStringLiteral("avatarEditor"));
    // If the tab widget is not found the index is -1, which changes no mark, like any tab other
    // than 0 and 1.
    const int tab = tabs ? tabs->currentIndex() : -1;
    // Another tab says nothing about style or size.
    if (tab == 0 || tab == 1) {
        SetActionChecked(style, tab == 0);
        SetActionChecked(sizing, tab == 1);
    }
}

void TandrelLoom::UpdateToolBarToggles()
{
    // The toggles' check marks must not show or hide the tool bars here.
    const QList<Tandrel::TRToolBar*> toolBars = findChildren<Tandrel::TRToolBar*>();
    // The list is taken once and used again for reconnecting, so each tool bar that is
    // disconnected here gets its connection back at the end.
    for (Tandrel::TRToolBar* toolBar : toolBars)
        disconnect(toolBar, &QToolBar::visibilityChanged, toolBar, &Tandrel::TRToolBar::OnShowAndHideToolBar);
    for (const auto& [toggleName, toolBarName] : kToolBarToggles) {
        QAction* toggle = FindAction(QLatin1String(toggleName));
        auto* toolBar = findChild<Tandrel::TRToolBar*>(QLatin1String(toolBarName));
        // Both must be found; a toggle without its tool bar keeps its mark.
        if (toggle && toolBar)
            toggle->setChecked(toolBar->isVisible());
    }
    for (Tandrel::TRToolBar* toolBar : toolBars)
        connect(toolBar, &QToolBar::visibilityChanged, toolBar, &Tandrel::TRToolBar::OnShowAndHideToolBar,
                Qt::UniqueConnection);
}

void TandrelLoom::UpdateMenuPinEntries()
{
    Tandrel::ClothController* cloth = Tandrel::Library::Instance().GetClothController();
    if (!cloth)
        return;
    Tandrel::ClothController::VertexRefSet vertices;
    // With nothing selected, the pin entries keep the visibility they had.
    cloth->CollectSelectedVertices(vertices, true);
    if (vertices.empty())
        return;
    // The first vertex of the set stands for the whole selection: its pin alone decides which
    // entries are shown.
    Tandrel::Pin* pin = cloth->FindPin(*vertices.begin(), false);
    if (!pin) {
        // A masked vertex without a pin is a damaged selection; the menu
        // opens without the pin entries' refresh rather than ending the program.
        std::fprintf(stderr, "Selected masked cloth vertex (%d, %d) has no pin; pin entries left as they were\n",
                     vertices.begin()->first, vertices.begin()->second);
        return;
    }
    // The two entries exclude each other: an attached pin offers only detaching, a free one only
    // attaching.
    SetActionVisible(FindAction(QStringLiteral("actionAttach_to_Avatar")), !pin->m_Attached);
    SetActionVisible(FindAction(QStringLiteral("actionDetach_from_Avatar")), pin->m_Attached);
}
