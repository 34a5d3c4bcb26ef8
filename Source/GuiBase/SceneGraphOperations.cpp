#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {

namespace {

// The file garments read by the 3D window's cloth load are taken as.
constexpr uint32_t kClothFileVersion = 223;
// The pattern editor's source code of a garment loaded from the 3D window.
constexpr int32_t kClothFileSource = 3;
// The skins settle on the rewound pose in one step of this length.
constexpr float kRewindSkinStep = 0.033333333f;

void ShowOperationProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("SceneGraph", text), percent);
}

}  // namespace

bool SceneGraph::HoldsNode(const Transformer* node, const Transformer* inner)
{
    for (const Transformer* at = inner; at != nullptr; at = at->GetParent()) {
        if (at == node)
            return true;
    }
    return false;
}

bool SceneGraph::LoadClothFile(const QString& path, bool askSize, bool keepPlacement)
{
    BeforeActionReset();
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return false;
    ShowOperationProgress("Loading Cloth", 1);
    const bool loaded =
        editor->LoadPatterns(kClothFileVersion, askSize, path, 0.0f, 0.0f, kClothFileSource, keepPlacement);
    BeforeActionReset();
    ShowOperationProgress("Completed", 100);
    return loaded;
}

bool SceneGraph::SaveAnimation(const QString& path, bool whole)
{
    ShowOperationProgress("Saving Animation", 1);
    return Library::Instance().GetMotionController().SaveAnimationFile(path, whole);
}

bool SceneGraph::LoadAvatarMotion(const QString& path, bool transition, bool silent, bool lastChildren)
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    if (!avatar.IsLoaded())
        return false;
    int32_t loadType = 0;
    if (!silent) {
        loadType = ChoosePoseLoadType(path, lastChildren);
        if (loadType >= kPoseCancelled || loadType < 0)
            return false;
    }
    // The step the frame timer cut ends with the body and the motion it
    // began with.
    library.FinishClothStep();
    std::unique_ptr<ArticulatedBodyAnimation> animation =
        avatar.LoadPoseFile(path, transition, silent, loadType, lastChildren);
    if (animation == nullptr)
        return false;
    AnimationController& motion = library.GetMotionController();
    motion.Clear();
    AnimationControllerStatus status;
    motion.GetStatus(status);
    motion.Reset();
    motion.SetStatus(status);
    motion.SetRepeat(false);
    motion.AddAnimation(std::move(animation), true);
    motion.SetCurrentTimeValue(motion.GetStartTime());
    library.EnsureSynchronized(false);
    if (GarmentCloth* cloth = library.GetGarmentCloth())
        cloth->SetActive(true);
    return true;
}

void SceneGraph::RewindMotion()
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    motion.SetActive(true);
    motion.SetCurrentTime(AnimationController::kApplyEvery, motion.GetStartTime(), 0.0f);
    library.StepControllers(kElementTypeSkinController, kRewindSkinStep);
    library.GetAvatar().RefreshSkins();
}

bool SceneGraph::RemoveSceneObject(Transformer3D* node)
{
    // The root and the camera belong to the scene itself.
    if (node != nullptr && (node == m_root.get() || HoldsNode(node, m_camera))) {
        std::fprintf(stderr, "scene: the scene's root and camera cannot be removed\n");
        return false;
    }
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    if (node != nullptr && avatar.IsLoaded()) {
        // The avatar keeps pointers into its tree: it goes as a whole.
        const bool avatarRoot = HoldsNode(node, avatar.GetRoot());
        if (avatarRoot || HoldsNode(node, avatar.GetSkeletonRoot())) {
            const bool nodeGoesWithAvatar = !avatarRoot || node == avatar.GetRoot();
            // Its motions go too: they move the joints being deleted.
            library.ClearAvatar();
            if (nodeGoesWithAvatar) {
                if (PatternEditor* editor = library.FindPatternEditor())
                    editor->UpdateAvatarSilhouette();
                return true;
            }
        }
    }
    std::vector<SkinController*> skins;
    if (node != nullptr)
        node->CollectSkinControllers(skins);
    if (GarmentCloth* cloth = library.GetGarmentCloth()) {
        for (SkinController* skin : skins)
            cloth->RemoveCollider(skin);
    }
    avatar.ForgetRemovedSkins(skins);
    for (SkinController* skin : skins)
        library.RemoveController(skin);
    if (node != nullptr) {
        library.ForgetLoadedEntriesWithin(*node);
        node->DeleteAllChildren();
        node->DetachFromParent();
        delete node;
    }
    if (PatternEditor* editor = library.FindPatternEditor())
        editor->UpdateAvatarSilhouette();
    return true;
}

void SceneGraph::SetRecordedMotionPaused(bool paused)
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    AnimationController& recording = library.GetRecordingController();
    if (!motion.IsRecording() || !motion.HasAvatarAnimation() || paused == !motion.IsActive())
        return;
    if (paused) {
        recording.SetCurrentTimeValue(motion.GetCurrentTime());
        motion.SetHoldStartTime(motion.GetCurrentTime());
        motion.SetActive(false);
        return;
    }
    motion.SetCurrentTimeValue(recording.GetCurrentTime());
    motion.InsertHold();
    // The stretch is open; a later stop must not open it again.
    motion.SetHoldStartTime(-1.0f);
    motion.SetActive(true);
}

int32_t SceneGraph::ChoosePoseLoadType(const QString& path, bool lastChildren)
{
    // The document's window loads a pose that fits without asking; a scene
    // shown by no such window asks its frame every time.
    Library& library = Library::Instance();
    if (library.GetMainFrame() != nullptr && library.GetAvatar().IsPoseFileCompatible(path, lastChildren))
        return kPoseRotationsOnly;
    return AskPoseLoadType(QCoreApplication::translate("SceneGraph", "Load Pose Type"));
}

int32_t SceneGraph::AskPoseLoadType(const QString&)
{
    return kPoseAsSaved;
}

}  // namespace Tandrel
