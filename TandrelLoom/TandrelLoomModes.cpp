// The three application modes: simulation (1), animation (0) and sketch (2).
#include "TandrelLoom.h"

#include "AnimationEditor.h"
#include "Dialog/SketchWidget.h"
#include "ObjectBrowserDockWidget.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "PropertyPage/PatternPropertyWidget.h"
#include "PropertyPage/PropertyPages.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/Utility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Editor/SketchEditorList.h"
#include "TRGraphicsItem/CommentNoteItem.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRToolBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QStackedLayout>
#include <array>

namespace {

// The simulation quality actions and the preset each stands for.
const std::pair<const char*, const char*> kQualities[] = {
    {"actionNormal_Simulation", "Normal"},
    {"actionComplete_Simulation", "Complete"},
    {"actionBest_Simulation", "Best"},
};

QString TranslateMode(const char* text)
{
    return QCoreApplication::translate("TandrelLoom", text);
}

}  // namespace

// The preset in force is the one whose name the scene's settings carry: a
// preset applied without its menu entry (by the property page, or by a mode
// switch) is the quality in force all the same.
static int CurrentPresetIndex()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    return library.FindSimulationPreset(library.GetSimulationProperties().GetPresetName());
}

// On a switch into the simulation or sketch mode neither the avatar nor the
// cloth carries speed into the next drape. A recording stops the cloth while
// the legs still swing it; started again with that speed once the body has
// stood still, the skirt would be flung from the hips. The cloth keeps its
// contacts with the body: it starts at rest where it lies, not falling.
static void StopSceneMotion(Tandrel::Library& library)
{
    library.GetAvatar().ResetSkinMotion();
    Tandrel::ClothController* cloth = library.GetClothController();
    if (cloth == nullptr || !cloth->IsClothBuilt())
        return;
    const auto vertices = static_cast<uint32_t>(cloth->GetPositions().size());
    for (uint32_t vertex = 0; vertex < vertices; ++vertex)
        cloth->ResetVertexMotion(vertex, false);
}

// A mode's remembered preset, shown in the quality entries and the animation
// editor's box.
static void ApplyModePreset(TandrelLoom& window, int index)
{
    // An index outside the list (the start value) keeps the preset.
    if (index < 0)
        return;
    Tandrel::Library& library = Tandrel::Library::Instance();
    library.ApplySimulationPresetAt(static_cast<uint32_t>(index));
    const QString& name = library.GetSimulationProperties().GetPresetName();
    for (const auto& [action, preset] : kQualities) {
        if (name == QLatin1String(preset))
            Tandrel::SetActionChecked(window.FindAction(QLatin1String(action)), true);
    }
    if (AnimationEditor* editor = window.GetAnimationEditor())
        editor->SetSimulationQualityText(name);
}

bool TandrelLoom::ConfirmStopRecording()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    Tandrel::AnimationController& motion = library.GetMotionController();
    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    if (motion.IsRecording()) {
        const int answer = Tandrel::ShowMessageBox(
            TranslateMode("Animation is currently being recorded. The recording will be stopped when turning into "
                          "Selected mode. Do you want to continue?"),
            Tandrel::kMessageQuestion);
        if (answer == Tandrel::kButtonNo)
            return false;
        if (scene)
            scene->SetRecording(false);
    }
    if (motion.IsActive())
        motion.SetActive(false);
    if (scene && scene->IsClothSimulationOn())
        scene->SetSimulationOn(false, false);
    return true;
}

void TandrelLoom::SetPatternEditingEnabled(bool on)
{
    for (const char* name :
         {"action_EditCopy", "actionDelete", "action_EditPaste", "action_EditMirrorPaste", "actionReverse_Horizontally",
          "actionReverse_Vertically", "actionReset_To_2D_Arrangement", "actionInitialize_Selected_Pattern_Arrangement",
          "actionArrange_to_Plane", "actionReverse_arrange_Horizontally", "actionReverse_arrange_Vertically",
          "actionActivate_Pattern_with_Seam_Lines", "actionFreeze_Only_Pattern", "actionUnFreeze_Only_Pattern",
          "actionPattern_Strengthen"}) {
        QAction* action = FindAction(QLatin1String(name));
        Tandrel::SetActionEnabled(action, on);
        Tandrel::SetActionVisible(action, on);
    }
}

void TandrelLoom::PaintSketchBackground()
{
    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    if (!scene || m_isSketchBackground)
        return;
    // The scene keeps the colour to come back to: a colour chosen while
    // the sketch is shown becomes that colour.
    const std::array<float, 4>& clear = scene->GetClearColor();
    scene->SetDefaultClearColor(clear[0], clear[1], clear[2], clear[3]);
    scene->SetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_savedBackgroundImage = scene->IsBackgroundImageShown();
    Tandrel::SetActionChecked(FindAction(QStringLiteral("actionShow_Background_Texture")), false);
    scene->ShowBackgroundImage(false);
    m_isSketchBackground = true;
}

void TandrelLoom::RestoreSceneBackground()
{
    QtView3D* scene = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    // Only the sketch background has a saved copy to go back to; a colour
    // chosen in another mode stays.
    if (!scene || !m_isSketchBackground)
        return;
    const std::array<float, 4>& saved = scene->GetDefaultClearColor();
    scene->SetClearColor(saved[0], saved[1], saved[2], saved[3]);
    Tandrel::SetActionChecked(FindAction(QStringLiteral("actionShow_Background_Texture")), m_savedBackgroundImage);
    scene->ShowBackgroundImage(m_savedBackgroundImage);
    m_isSketchBackground = false;
}

void TandrelLoom::ShowParticleDistanceRow(bool shown)
{
    auto* page = qobject_cast<PatternPropertyWidget*>(PropertyPageWidget(PropertyPage::Pattern));
    if (page == nullptr || page->m_particleDistanceRow == nullptr)
        return;
    // The distance meshes the cloth, which the animation mode leaves alone.
    page->m_particleDistanceRow->updateMark = shown;
    page->m_particleDistanceRow->setVisible(shown);
}

void TandrelLoom::RefreshSimulationPage()
{
    if (auto* page = qobject_cast<PropertyEditorUtil*>(PropertyPageWidget(PropertyPage::Simulation)))
        page->UpdateFromSelection(m_currentPropertyElements);
}

void TandrelLoom::OnChangeToSimulationMode()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    const int oldMode = library.GetApplicationMode();
    if (oldMode == Tandrel::kSimulationMode || !ConfirmStopRecording())
        return;
    if (m_pSketchPanel != nullptr)
        m_pSketchPanel->FinishActiveSketch();
    Tandrel::AnimationController& motion = library.GetMotionController();
    m_savedRepeat = motion.IsRepeat();
    m_animationPresetIndex = CurrentPresetIndex();
    SaveModeLayout(oldMode);
    ReleaseDocksForMode(oldMode);
    RestoreSceneBackground();
    library.SetApplicationMode(Tandrel::kSimulationMode);
    ShowParticleDistanceRow(true);
    ApplyModePreset(*this, m_simulationPresetIndex);
    RefreshSimulationPage();
    if (auto* measure = findChild<Tandrel::TRToolBar*>(QStringLiteral("Measure ToolBar")))
        measure->hide();
    if (HasModeLayout(1))
        RestoreModeLayout(1);
    StopSceneMotion(library);
    CollapseDocksForMode(Tandrel::kSimulationMode);
    ShowToolBarsOfMode(Tandrel::kSimulationMode);
    motion.SetRepeat(false);
    SetPatternEditingEnabled(true);
    if (m_pAnimationEditor)
        m_pAnimationEditor->close();
    if (m_pSketchListDock) {
        m_pSketchListDock->hide();
        Tandrel::SetActionChecked(FindAction(QStringLiteral("action_WindowSketchList")), m_pSketchListDock->isVisible());
    }
    library.HideAllSketchComments();
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->RequestRedraw();
}

void TandrelLoom::OnChangeToSketchMode()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    const int oldMode = library.GetApplicationMode();
    if (oldMode == Tandrel::kSketchMode || !ConfirmStopRecording())
        return;
    SaveModeLayout(oldMode);
    ReleaseDocksForMode(oldMode);
    StopSceneMotion(library);
    Tandrel::AnimationController& motion = library.GetMotionController();
    m_savedRepeat = motion.IsRepeat();
    m_animationPresetIndex = CurrentPresetIndex();
    motion.SetRepeat(false);
    library.SetApplicationMode(Tandrel::kSketchMode);
    ShowParticleDistanceRow(true);

    static const char* const kSketchTools[] = {"actionPoly_Pen", "actionFree_Pen", "actionComment",
                                               "action_SketchEdit"};
    const int tool = library.GetEditMode2D();
    if (tool >= 22 && tool <= 25) {
        for (int index = 0; index < 4; ++index)
            Tandrel::SetActionChecked(FindAction(QLatin1String(kSketchTools[index])), index == tool - 22);
    }

    RestoreOrShowModeDocks(Tandrel::kSketchMode, false);
    CollapseDocksForMode(Tandrel::kSketchMode);
    if (m_pAnimationEditor)
        m_pAnimationEditor->close();
    SetPatternEditingEnabled(true);
    if (m_pSketchListDock) {
        m_pSketchListDock->show();
        Tandrel::SetActionChecked(FindAction(QStringLiteral("action_WindowSketchList")), m_pSketchListDock->isVisible());
    }
    ShowToolBarsOfMode(Tandrel::kSketchMode);
    PaintSketchBackground();
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->RequestRedraw();
}

void TandrelLoom::RestoreOrShowModeDocks(int mode, bool showLibrary)
{
    if (HasModeLayout(mode)) {
        RestoreModeLayout(mode);
        return;
    }
    if (m_pObjectBrowserDock)
        m_pObjectBrowserDock->show();
    if (m_pPropertyDock)
        m_pPropertyDock->show();
    if (m_pLibraryDock)
        m_pLibraryDock->setVisible(showLibrary);
    if (m_pPatternDock)
        m_pPatternDock->hide();
    Tandrel::SetActionChecked(FindAction(QStringLiteral("action_WindowPattern")),
                              m_pPatternDock && m_pPatternDock->isVisible());
}

void TandrelLoom::OnChangeToAnimationMode()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    const int oldMode = library.GetApplicationMode();
    if (oldMode == Tandrel::kAnimationMode)
        return;
    if (m_pSketchPanel != nullptr)
        m_pSketchPanel->FinishActiveSketch();
    m_simulationPresetIndex = CurrentPresetIndex();
    SaveModeLayout(oldMode);
    ReleaseDocksForMode(oldMode);
    RestoreSceneBackground();
    // The animation switch goes on whatever the answer; No keeps the
    // recording, the playback and the simulation running.
    ConfirmStopRecording();
    library.SetApplicationMode(Tandrel::kAnimationMode);
    ShowParticleDistanceRow(false);
    RestoreOrShowModeDocks(Tandrel::kAnimationMode, true);
    CollapseDocksForMode(Tandrel::kAnimationMode);
    ShowToolBarsOfMode(Tandrel::kAnimationMode);
    SetPatternEditingEnabled(false);
    ApplyModePreset(*this, m_animationPresetIndex);
    library.GetMotionController().SetRepeat(m_savedRepeat);
    RefreshSimulationPage();
    if (m_isQualityNoticeDue) {
        Tandrel::ShowNoticeOnce(
            TranslateMode("Simulation Quality will be changed to \"Complete\" for high-quality animation making."),
            Tandrel::kMessageNotice, QStringLiteral("SimulationQuality"));
        // Forced on the first switch whatever the notice's box says; the
        // editor's quality box shows it.
        if (m_pAnimationEditor)
            m_pAnimationEditor->OnChangeSimulationProperty(QStringLiteral("Complete"));
        else if (QAction* complete = FindAction(QStringLiteral("actionComplete_Simulation")))
            complete->trigger();
        m_isQualityNoticeDue = false;
    }
    if (m_pSketchListDock) {
        m_pSketchListDock->hide();
        Tandrel::SetActionChecked(FindAction(QStringLiteral("action_WindowSketchList")), m_pSketchListDock->isVisible());
    }
    if (m_pAnimationEditor) {
        addDockWidget(Qt::BottomDockWidgetArea, m_pAnimationEditor);
        m_pAnimationEditor->show();
        m_pAnimationEditor->setEnabled(true);
    }
    library.GetMotionController().RestartClock();
    RefreshAnimationEditor();
    library.HideAllSketchComments();
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->RequestRedraw();
}

void TandrelLoom::RefreshAnimationEditor()
{
    if (!m_pAnimationEditor)
        return;
    if (m_pAnimationEditor->isVisible())
        m_pAnimationEditor->update();
    m_pAnimationEditor->UpdateStartEndFields();
}

void TandrelLoom::FollowPlaybackTime()
{
    if (m_pAnimationEditor)
        m_pAnimationEditor->FollowCurrentTime();
}

void TandrelLoom::OnCommentAdded()
{
    QtView3D* scene = m_pView3DWidget != nullptr ? m_pView3DWidget->GetScene() : nullptr;
    if (scene == nullptr)
        return;
    for (Tandrel::SketchEditor* sketch : Tandrel::Library::Instance().GetSketchEditors()) {
        if (sketch == nullptr)
            continue;
        for (Tandrel::Comment* note : sketch->GetComments()) {
            if (note == nullptr || note->GetView() != nullptr)
                continue;
            // The scene owns the item; the note and the item let go of each
            // other whichever goes first.
            auto* item = new Tandrel::CommentNoteItem(note, scene);
            item->HideFrame();
        }
    }
}
