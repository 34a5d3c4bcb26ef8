/*
 * Gives a program without a window neutral answers to what the core asks of its GUI: empty bodies,
 * or null, -1, 0 and false. The few bodies that do work reach the 3D view through the virtual
 * GetScene3D, so a window that overrides just that getter already has a working frame-timer
 * switch. Pausing and resuming combine ResetInteraction with the stop and start halves of that
 * timer.
 */
#include "GuiBase/MainFrameBase.h"

#include "GuiBase/View3DBase.h"

namespace Tandrel {

MainFrameBase::~MainFrameBase() = default;

View3DBase* MainFrameBase::GetScene3D()
{
    return nullptr;
}

// Null here also means no pattern editor, so garment and DXF reads and writes return false.
View2DBase* MainFrameBase::GetView2D()
{
    return nullptr;
}

void MainFrameBase::InitializeScene() {}

void MainFrameBase::UpdateSceneTreeSelection() {}

void MainFrameBase::RebuildMeasureTree(Measure*) {}

void MainFrameBase::SelectInObjectBrowser(Element*) {}

void MainFrameBase::UpdatePatternToolActions() {}

void MainFrameBase::RebuildFabricList() {}

void MainFrameBase::UpdateFabricThumbnail(Fabric*) {}

void MainFrameBase::ClearCurrentFabricIndex() {}

void MainFrameBase::SetCurrentFabricIndex(int) {}

void MainFrameBase::UpdateFabricName(Fabric*) {}

Fabric* MainFrameBase::GetFabricAt(int)
{
    return nullptr;
}

int MainFrameBase::GetFabricRow(Fabric*)
{
    return -1;
}

void MainFrameBase::UpdateSketchThumbnail(SketchEditor*) {}

void MainFrameBase::UnselectAllSketches() {}

void MainFrameBase::SyncAvatarEditorSelection(const QString&, const QString&, const QString&) {}

void MainFrameBase::UpdateStitchPropertyWidget(std::vector<Element*>) {}

// Pauses do not nest: when one paused operation runs another, the inner ResumeInteraction restarts
// the timer while the outer one is still busy.
void MainFrameBase::PauseInteraction()
{
    ResetInteraction();
    StopViewTimer();
}

void MainFrameBase::ResumeInteraction()
{
    // State that built up during the pause is dropped before frames start ticking again.
    ResetInteraction();
    StartViewTimer();
}

bool MainFrameBase::IsViewTimerActive()
{
    // Asked through the virtual getter at each call, so the answer follows the window's present
    // view; the null test comes first and keeps IsTimerActive from being called without one.
    View3DBase* view = GetScene3D();
    return view != nullptr && view->IsTimerActive();
}

void MainFrameBase::SetViewTimerActive(bool active)
{
    if (View3DBase* view = GetScene3D())
        view->SetTimerActive(active);
}

QPixmap* MainFrameBase::CaptureThumbnail(const QSize&, int, int, bool, bool, bool, bool)
{
    return nullptr;
}

void MainFrameBase::ReloadPreferences() {}

void MainFrameBase::ShowAvatarEditorOnStart() {}

void MainFrameBase::RefreshAnimationEditor() {}

void MainFrameBase::FollowPlaybackTime() {}

// Writes no image: the arguments are ignored and, when there is a 3D view, its request is cleared
// so that it does not stay pending.
void MainFrameBase::SaveImages(const QString&, int, int, float, bool, const QString&, int, int)
{
    if (View3DBase* view = GetScene3D())
        view->ClearSaveImagesRequest();
}

void MainFrameBase::UpdateToolBar() {}

void MainFrameBase::Update3DIcon() {}

// Two overloads share this name, and an Element pointer or nullptr picks the other one. A pointer
// that does not convert to Element*, such as a const Element* or one to a class that is only
// forward declared, converts to bool and silently lands here. A window that overrides just one
// overload hides the other from calls through its own type.
void MainFrameBase::RebuildSceneTree(bool) {}

// ---- Boards and arrangement points ---------------------------------------------------

void MainFrameBase::ShowProperties(Element* /*element*/) {}

void MainFrameBase::RebuildBoardTree(Element* /*select*/, const std::vector<Pan*>& /*boards*/) {}

void MainFrameBase::RebuildPlacementTree(const std::vector<Arrangement*>& /*points*/) {}

void MainFrameBase::RebuildSceneTree(Element*) {}

void MainFrameBase::SelectInSceneTree(Element*) {}

void MainFrameBase::SelectElementsInSceneTree(const std::vector<Element*>&, bool) {}

void MainFrameBase::UpdateFabricListStates() {}

void MainFrameBase::SetAnimationActionsEnabled(bool) {}

void MainFrameBase::SelectElementsInMeasureTree(const std::vector<Measure*>&) {}

void MainFrameBase::UpdateMeasureTree() {}

int MainFrameBase::AskPoseLoadType(const QString&)
{
    return 0;
}

// ---- 3D window context menus ----

void MainFrameBase::PopupView3DMenu(int, int) {}
void MainFrameBase::PopupView3DPatternMenu(int, int, bool, bool) {}
void MainFrameBase::PopupAvatarAttachMenu(int, int) {}
void MainFrameBase::PopupWindMenu(int, int) {}
void MainFrameBase::PopupAvatarMenu(int, int) {}
void MainFrameBase::PopupReverseRollMenu(int, int) {}

// ---- The rest of the window's operations ----

void MainFrameBase::PopupView3DSeamMenu(int, int) {}

void MainFrameBase::PopupView2DMenu(int, int) {}

void MainFrameBase::PopupView2DPatternMenu(int, int, vec2*) {}

void MainFrameBase::PopupPointMenu(int, int) {}

void MainFrameBase::PopupLineMenu(int, int) {}

void MainFrameBase::PopupView2DSeamMenu(int, int) {}

void MainFrameBase::PopupStitchMenu(int, int) {}

void MainFrameBase::PopupConnectedSeamsMenu(int, int) {}

void MainFrameBase::PopupStitchesMenu(int, int) {}

void MainFrameBase::PopupTraceMenu(int, int) {}

void MainFrameBase::PopupMirrorPasteMenu(int, int) {}

void MainFrameBase::PopupCopyPasteMenu(int, int) {}

void MainFrameBase::PopupSketchLineMenu(int, int) {}

void MainFrameBase::PopupSketchPointMenu(int, int) {}

bool MainFrameBase::IsModified()
{
    return false;
}

void MainFrameBase::RebuildObjectBrowser(Element*) {}

void MainFrameBase::RefreshPropertyWidget() {}

void MainFrameBase::UpdateFabricThumbnails() {}

void MainFrameBase::UpdateFabricNames() {}

void MainFrameBase::DeleteUnusedFabrics() {}

void MainFrameBase::OnClearAvatar() {}

void MainFrameBase::RefreshAvatarEditor() {}

void MainFrameBase::OpenAccFileMaker() {}

void MainFrameBase::SetCurrentFileName(const QString&) {}

bool MainFrameBase::SaveFileDialog(int, bool, const QString&)
{
    return false;
}

void MainFrameBase::OpenFileDialog(int, bool) {}

void MainFrameBase::SetClothThick() {}

void MainFrameBase::SetClothTexture() {}

// 0 is not the cancelling answer 2, so an operation that asks is not called off for want of a
// window.
int MainFrameBase::AskToSaveGarment()
{
    return 0;
}

bool MainFrameBase::SaveGarment(const QString&, int, bool)
{
    return false;
}

void MainFrameBase::SaveScreenCapture(const QString&, int) {}

void MainFrameBase::FocusView3D() {}

void MainFrameBase::FocusView2D() {}

void MainFrameBase::CheckPatternToolAction(int) {}

void MainFrameBase::ExecuteCommandPacket(const CommandPacket&) {}

void MainFrameBase::OnCommentAdded() {}

// Leaves both outputs untouched, so a caller has to give them values first.
void MainFrameBase::GetView3DScreenOrigin(int*, int*) {}

bool MainFrameBase::OpenFile(const QString&)
{
    return false;
}

void MainFrameBase::ReloadFabrics() {}

void MainFrameBase::DeleteSelectedPlacements() {}

void MainFrameBase::DeleteSelectedBoards() {}

}  // namespace Tandrel
