/*
 * Switches recording on and off through SetRecording and checks what that does to the cloth, the
 * motion controller, the recording controller and the main window. The controllers live in the
 * Library singleton, so their state outlives a test and the fixture has to put it back. Starting
 * puts a take into the recording controller; stopping moves what was caught into the motion
 * controller. A view reaches the frame through SetMainFrame, which has to come before the switch.
 */
#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A cloth that switches without a solver behind it.
class RecordingSwitchCloth : public ClothController {
public:
    // Goes straight to Controller and so skips any handling ClothController adds to the switch;
    // the tests then just read IsActive.
    void SetActive(bool active) override { Controller::SetActive(active); }
};

// Notes what the recording switch tells the main window.
class RecordingSwitchFrame : public MainFrameBase {
public:
    explicit RecordingSwitchFrame(View3DBase* view) : m_view(view) {}
    View3DBase* GetScene3D() override { return m_view; }
    void SetAnimationActionsEnabled(bool enabled) override { m_enabled.push_back(enabled); }
    View3DBase* m_view;
    std::vector<bool> m_enabled;
};

class RecordingSwitchView : public View3DBase {
public:
    void RequestRedraw() override {}
};

// An articulated avatar motion over [0, 4].
std::unique_ptr<ArticulatedBodyAnimation> RecordingSwitchMotion()
{
    auto motion = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("walk"));
    // Two identical keys give the motion its span of 0 to 4 while the pose stays put.
    motion->AddTrack(std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix,
        std::vector<KeyPose>{KeyPose(0.0f, mat4::Identity()), KeyPose(4.0f, mat4::Identity())}));
    return motion;
}

// Frames recorded over [start, end].
class RecordingSwitchTake : public Animation {
public:
    RecordingSwitchTake(float start, float end) { SetTimeRange(start, end); }
};

// Puts the document's mode and both controllers back.
class SceneGraphRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { m_mode = Library::Instance().GetApplicationMode(); }
    // Also called by hand between the cases of one test. It does not null m_cloth, so a caller
    // that goes on afterwards has to, or the next call passes the same pointer to RemoveController
    // again.
    void TearDown() override
    {
        Library& library = Library::Instance();
        if (m_cloth != nullptr)
            library.RemoveController(m_cloth);
        for (AnimationController* controller : {&library.GetMotionController(), &library.GetRecordingController()}) {
            controller->Clear();
            controller->Reset();
        }
        library.SetApplicationMode(m_mode);
    }
    RecordingSwitchCloth* AddCloth()
    {
        m_cloth = new RecordingSwitchCloth;
        // Starts inactive, so an active cloth later on can be put down to the recording switch.
        m_cloth->SetActive(false);
        Library::Instance().AddController(m_cloth);
        return m_cloth;
    }

    ::Tandrel::Test::RecordingMessageSink m_messages;
    RecordingSwitchCloth* m_cloth = nullptr;
    int32_t m_mode = 0;
};

TEST_F(SceneGraphRecordingTest, OutsideAnimationModeNothingChanges)
{
    Library& library = Library::Instance();
    RecordingSwitchCloth* cloth = AddCloth();
    RecordingSwitchView view;
    RecordingSwitchFrame frame(&view);
    view.SetMainFrame(&frame);
    for (const int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        library.SetApplicationMode(mode);
        view.SetRecording(true);
        EXPECT_FALSE(library.GetMotionController().IsRecording());
        EXPECT_EQ(library.GetRecordingController().GetAnimationCount(), 0u);
        EXPECT_FALSE(cloth->IsActive());
        // The flag is set directly here, so that switching off has something to clear. It must
        // still be set afterwards, which shows that the off switch is ignored in these modes too.
        library.GetMotionController().SetRecording(true);
        view.SetRecording(false);
        EXPECT_TRUE(library.GetMotionController().IsRecording());
        // Cleared before the next mode, whose first check expects the flag to be off.
        library.GetMotionController().SetRecording(false);
    }
    EXPECT_TRUE(frame.m_enabled.empty());
}

TEST_F(SceneGraphRecordingTest, WithoutAClothTheSwitchRefuses)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    // A bare scene with no main frame is enough, as the refusal shows up as one non-fatal message
    // and untouched controllers.
    SceneGraph scene;
    scene.SetRecording(true);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.FatalCount(), 0);
    EXPECT_FALSE(library.GetMotionController().IsRecording());
    EXPECT_EQ(library.GetRecordingController().GetAnimationCount(), 0u);
}

TEST_F(SceneGraphRecordingTest, ARecordingStartsAtZeroOrAtTheMotionsTime)
{
    const struct {
        const char* name;
        bool withMotion;
        float startTime;
        bool motionActive;
        // 0 where the avatar is held from the start, -1 where the motion plays on.
        float holdStart;
    } cases[] = {
        {"no motion: from 0, the avatar held", false, 0.0f, false, 0.0f},
        {"a motion: from its time, playing", true, 1.5f, true, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Library& library = Library::Instance();
        library.SetApplicationMode(0);
        RecordingSwitchCloth* cloth = AddCloth();
        AnimationController& motion = library.GetMotionController();
        if (c.withMotion) {
            motion.AddAnimation(RecordingSwitchMotion(), true);
            // 1.5 lies inside the motion's span of 0 to 4; the view's start time and the recording
            // controller's current time are both expected to take it over.
            motion.SetCurrentTimeValue(1.5f);
        }
        RecordingSwitchView view;
        RecordingSwitchFrame frame(&view);
        view.SetMainFrame(&frame);

        view.SetRecording(true);
        EXPECT_TRUE(motion.IsRecording());
        EXPECT_TRUE(cloth->IsActive());
        EXPECT_EQ(view.GetRecordingStartTime(), c.startTime);
        AnimationController& recording = library.GetRecordingController();
        ASSERT_EQ(recording.GetAnimationCount(), 1u);
        const auto* take = dynamic_cast<const DeformableBodyAnimation*>(recording.GetAnimation(0));
        ASSERT_NE(take, nullptr);
        EXPECT_EQ(take->GetName(), QStringLiteral("Cloth"));
        EXPECT_TRUE(take->DrivesCloth());
        EXPECT_EQ(recording.GetCurrentTime(), c.startTime);
        EXPECT_EQ(motion.IsActive(), c.motionActive);
        EXPECT_EQ(motion.GetHoldStartTime(), c.holdStart);
        EXPECT_EQ(frame.m_enabled, (std::vector<bool>{false}));
        EXPECT_TRUE(m_messages.Messages().empty());

        // Switching on again only repeats the last step.
        view.SetRecording(true);
        EXPECT_EQ(recording.GetAnimationCount(), 1u);

        // Gives the next case empty controllers and no cloth. The pointer is then nulled because
        // gtest runs TearDown once more after the test.
        TearDown();
        m_cloth = nullptr;
    }
}

TEST_F(SceneGraphRecordingTest, StoppingHandsTheRecordedFramesToTheMotion)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    RecordingSwitchCloth* cloth = AddCloth();
    AnimationController& motion = library.GetMotionController();
    AnimationController& recording = library.GetRecordingController();
    RecordingSwitchView view;
    RecordingSwitchFrame frame(&view);
    view.SetMainFrame(&frame);
    view.SetRecording(true);
    // The take caught no frame span; a second one did.
    recording.AddAnimation(std::make_unique<RecordingSwitchTake>(0.0f, 2.0f), true);
    recording.SetCurrentTimeValue(2.0f);

    view.SetRecording(false);
    EXPECT_FALSE(motion.IsRecording());
    EXPECT_FALSE(motion.IsActive());
    EXPECT_FALSE(cloth->IsActive());
    EXPECT_EQ(recording.GetAnimationCount(), 0u);
    // Two takes went in and one comes out: the take without a frame span is dropped, and the one
    // over 0 to 2 is moved across.
    ASSERT_EQ(motion.GetAnimationCount(), 1u);
    EXPECT_NE(dynamic_cast<RecordingSwitchTake*>(motion.GetAnimation(0)), nullptr);
    // The motion ends up at the time the recording had reached, 2, which is also its new end.
    EXPECT_EQ(motion.GetCurrentTime(), 2.0f);
    EXPECT_EQ(motion.GetEndTime(), 2.0f);
    EXPECT_EQ(frame.m_enabled, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace Tandrel
