/*
 * Switches the recording of the cloth on and off in animation mode. Starting adds an empty cloth
 * animation to the recording controller and either runs the avatar's motion or marks the time from
 * which it is held; stopping moves the recorded animations into the motion controller and closes a
 * hold. The two controllers pass the current time to each other, so the order of the calls around
 * it matters.
 */
#include "GuiBase/SceneGraph.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>

#include <memory>

namespace Tandrel {

namespace {

QString RecordingText(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text);
}

}  // namespace

void SceneGraph::SetRecording(bool on)
{
    Library& library = Library::Instance();
    if (library.GetApplicationMode() != kAnimationMode)
        return;
    AnimationController& motion = library.GetMotionController();
    // Asking for the state already in force runs neither branch, so a repeated call cannot add a
    // second cloth animation. A failed start returns before the recording flag is touched.
    if (on && !motion.IsRecording()) {
        if (!StartRecording())
            return;
    } else if (!on && motion.IsRecording()) {
        StopRecording();
    }
    EnableAnimationActions(!on);
    motion.SetRecording(on);
}

bool SceneGraph::StartRecording()
{
    Library& library = Library::Instance();
    // There is nothing to record without a cloth; the switch stays off.
    if (library.GetGarmentCloth() == nullptr) {
        ShowInformationMessage(RecordingText("There is no garment to record: create or load patterns first."));
        return false;
    }
    AnimationController& motion = library.GetMotionController();
    AnimationController& recording = library.GetRecordingController();
    bool startMotion = false;
    if (motion.HasAvatarAnimation() && !motion.HasEnabledAvatarAnimation())
        startMotion = ShowMessageBox(RecordingText("Avatar's motion has been stopped. Do you want to start the motion?"),
                                     kMessageQuestion) == kButtonYes;
    SetClothSimulation(true, false);
    // The cloth is fetched again after the simulation was switched on, and the pointer is checked
    // anew before its mesh is used.
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (cloth == nullptr) {
        ShowInformationMessage(RecordingText("There is no garment to record: create or load patterns first."));
        return false;
    }
    // Recording joins the motion at its current time; with no animation loaded it starts at 0.
    m_recordingStartTime = motion.GetAnimationCount() > 0 ? motion.GetCurrentTime() : 0.0f;
    recording.AddAnimation(std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), cloth->GetPlaybackMesh()), true);
    recording.BeginRecordingAt(m_recordingStartTime);
    const bool motionPlays = motion.HasEnabledAvatarAnimation();
    // The cloth records on while the avatar stands: the motion resumes from
    // the held time later.
    if (!motionPlays)
        motion.SetHoldStartTime(recording.GetCurrentTime());
    motion.SetActive(motionPlays || startMotion);
    return true;
}

void SceneGraph::StopRecording()
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    AnimationController& recording = library.GetRecordingController();
    // An animation that caught no frame span is dropped.
    for (std::unique_ptr<Animation>& animation : recording.ReleaseAnimations()) {
        // A recording begun at 2.0 that got no further has equal start and end times and is left
        // out.
        if (animation->GetEndTime() > animation->GetStartTime())
            motion.AddAnimationInstance(std::move(animation), 0.0f, true);
    }
    motion.SetCurrentTimeValue(recording.GetCurrentTime());
    SetClothSimulation(false, false);
    motion.SetActive(false);
    // Fills the stretch the avatar stood still, up to the time set above, so that time has to be
    // set first. SetRecordedMotionPaused resets the hold start after inserting its own hold.
    if (!motion.HasEnabledAvatarAnimation())
        motion.InsertHold();
}

// Does nothing here; SetRecording still calls it before it changes the recording flag.
void SceneGraph::EnableAnimationActions(bool) {}

}  // namespace Tandrel
