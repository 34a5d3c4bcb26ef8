/*
 * Checks how an AnimationController keeps its time line: ranges, stepping, snapping, holds, frame
 * rates, removals and recording. Small probe animations replace the real Apply and ResetTarget
 * with lines written to a log, so a pass over the instances can be compared as one ordered list of
 * strings. The controller takes ownership of each probe, while the log stays with the test and is
 * declared before the controller so that it outlives the probes. Most tests need only a local
 * controller, but the frame rate and removal tests also read and change the shared Library.
 */
#include "Ingredient/Animation/AnimationController.h"

#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using ControllerLog = std::vector<std::string>;

// An articulated animation over [first, last] that notes its passes.
class ControllerArticulatedProbe : public ArticulatedBodyAnimation {
public:
    // The log may be null for tests that look only at times. The tag tells two articulated probes
    // apart in the same log.
    ControllerArticulatedProbe(float first, float last, ControllerLog* log, std::string tag = "articulated")
        : ArticulatedBodyAnimation(QStringLiteral("probe")), m_log(log), m_tag(std::move(tag))
    {
        // Two identity keys are enough to give the animation its range: the controller's end time
        // comes from the last key, as the tests with a probe over 0 to 1 check.
        AddTrack(std::make_unique<TransformerAnimation>(
            TransformerAnimation::kWholeMatrix,
            std::vector<KeyPose>{KeyPose(first, mat4::Identity()), KeyPose(last, mat4::Identity())}));
    }
    // The base class is not called, so no track is evaluated and the flag in the third parameter
    // keeps the caller's value.
    void Apply(float time, float, bool&) override
    {
        // std::to_string prints a float with six decimals, so time 1 is logged as "1.000000"; the
        // expected strings in the tests rely on that.
        if (m_log != nullptr)
            m_log->push_back(m_tag + " apply " + std::to_string(time));
    }
    void ResetTarget() override
    {
        if (m_log != nullptr)
            m_log->push_back(m_tag + " reset");
    }

private:
    // Not owned; it must outlive the probe unless it is null.
    ControllerLog* m_log;
    std::string m_tag;
};

// A deformable animation without a target (so it drives the avatar) whose
// frames lie at the given times.
class ControllerDeformableProbe : public DeformableBodyAnimation {
public:
    // No target is passed to the base class, and that is what puts the probe among the avatar's
    // animations in the removal test.
    ControllerDeformableProbe(std::vector<float> frames, ControllerLog* log = nullptr)
        : DeformableBodyAnimation(QStringLiteral("frames")), m_log(log)
    {
        m_frameTimes = std::move(frames);
        // front() and back() are undefined on an empty vector, so an empty list leaves the range
        // as the base class set it. One frame gives a range of length 0.
        if (!m_frameTimes.empty())
            SetTimeRange(m_frameTimes.front(), m_frameTimes.back());
    }
    void Apply(float time, float, bool&) override
    {
        if (m_log != nullptr)
            m_log->push_back("deformable apply " + std::to_string(time));
    }
    void ResetTarget() override
    {
        if (m_log != nullptr)
            m_log->push_back("deformable reset");
    }

private:
    ControllerLog* m_log;
};

// A plain animation that claims the cloth.
class ControllerClothProbe : public Animation {
public:
    // Apply is not overridden and no frames exist: the queries that use this probe need only its
    // range and its claim on the cloth.
    ControllerClothProbe(float start, float end) { SetTimeRange(start, end); }
    bool DrivesCloth() const override { return true; }
};

TEST(AnimationController, NewControllerIsActiveButHasNothingToPlay)
{
    // -1 marks a time that has not been set. Being active is only a switch, so a controller can be
    // active and still have nothing to play.
    AnimationController controller;
    EXPECT_EQ(controller.GetType(), kElementTypeAnimationController);
    EXPECT_EQ(controller.GetStartTime(), -1.0f);
    EXPECT_EQ(controller.GetEndTime(), -1.0f);
    EXPECT_EQ(controller.GetCurrentTime(), -1.0f);
    EXPECT_EQ(controller.GetHoldStartTime(), -1.0f);
    EXPECT_TRUE(controller.IsActive());
    EXPECT_FALSE(controller.IsPlaying());
    EXPECT_EQ(controller.GetFramesPerSecond(), 30);

    // Over no instances the start keeps FLT_MAX, the usual seed of a minimum, and the end stays
    // -1. The start then lies after the end, so callers must not take this for a usable range.
    controller.RecomputeRange();
    EXPECT_EQ(controller.GetStartTime(), FLT_MAX);
    EXPECT_EQ(controller.GetEndTime(), -1.0f);
}

TEST(AnimationController, GetNextTimeSnapsToTheEndOrWraps)
{
    // The end is 1. 0.99 + 0.02 gives 1.01, which becomes 0 with repeat (the extra 0.01 is
    // dropped) and 1 without. 0.999995 is only 0.000005 short of the end, so even a step of 0
    // lands on 1.
    const struct {
        const char* name;
        bool repeat;
        float current;
        float dt;
        float expected;
    } cases[] = {
        {"past the end with repeat wraps without carry-over", true, 0.99f, 0.02f, 0.0f},
        {"past the end without repeat stops at the end", false, 0.99f, 0.02f, 1.0f},
        {"within 1e-5 of the end is the end", false, 0.999995f, 0.0f, 1.0f},
        {"inside the range moves by the step", false, 0.5f, 0.25f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationController controller;
        controller.SetTimeRange(0.0f, 1.0f);
        controller.SetRepeat(c.repeat);
        controller.SetCurrentTimeValue(c.current);
        EXPECT_EQ(controller.GetNextTime(c.dt), c.expected);
        // GetNextTime only answers; the current time moves when a caller sets it.
        EXPECT_EQ(controller.GetCurrentTime(), c.current);
    }
}

TEST(AnimationController, SetCurrentTimeAppliesOnlyInsideTheRange)
{
    ControllerLog log;
    AnimationController controller;
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(0.0f, 1.0f, &log), true);
    ASSERT_EQ(controller.GetEndTime(), 1.0f);

    // 1.000005 lies 0.000005 past the end, within the tolerance, so it is pulled back to exactly 1
    // and applied.
    controller.SetCurrentTime(AnimationController::kApplyEvery, 1.000005f, 0.0f);
    EXPECT_EQ(controller.GetCurrentTime(), 1.0f);
    EXPECT_EQ(log, (ControllerLog{"articulated apply 1.000000", "articulated reset"}));

    log.clear();
    // 1.1 is outside the range: the time is stored as given, without clamping, but no animation is
    // applied or reset.
    controller.SetCurrentTime(AnimationController::kApplyEvery, 1.1f, 0.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(controller.GetCurrentTime(), 1.1f);
}

TEST(AnimationController, PassesApplyTheirKindOnTheInstancesTimeLineBeforeAnyTargetSettles)
{
    ControllerLog log;
    AnimationController controller;
    // With start times 2, 1 and 0 and a length of 4, the instances cover 2 to 6, 1 to 5 and 0 to
    // 4, which makes the controller's range 0 to 6.
    controller.AddAnimationInstance(std::make_unique<ControllerArticulatedProbe>(0.0f, 4.0f, &log, "a"), 2.0f, true);
    controller.AddAnimationInstance(std::make_unique<ControllerDeformableProbe>(std::vector<float>{0.0f, 4.0f}, &log),
                                    1.0f, true);
    controller.AddAnimationInstance(std::make_unique<ControllerArticulatedProbe>(0.0f, 4.0f, &log, "b"), 0.0f, true);
    ASSERT_EQ(controller.GetStartTime(), 0.0f);
    ASSERT_EQ(controller.GetEndTime(), 6.0f);

    // At controller time 3 each instance gets 3 minus its own start: 3 - 2 = 1 for a, 3 - 1 = 2
    // for the deformable one and 3 - 0 = 3 for b. Within a pass all applies come first and the
    // resets follow, both in instance order, and a kind that is filtered out gets neither.
    const struct {
        int kind;
        ControllerLog expected;
    } cases[] = {
        {AnimationController::kApplyEvery,
         {"a apply 1.000000", "deformable apply 2.000000", "b apply 3.000000", "a reset", "deformable reset",
          "b reset"}},
        {AnimationController::kApplyArticulated, {"a apply 1.000000", "b apply 3.000000", "a reset", "b reset"}},
        {AnimationController::kApplyDeformable, {"deformable apply 2.000000", "deformable reset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        log.clear();
        controller.SetCurrentTime(c.kind, 3.0f, 0.0f);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(AnimationController, StepStopsAtTheEndOrWrapsAndRecordingTurnsRepeatOff)
{
    ControllerLog log;
    AnimationController controller;
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(0.0f, 1.0f, &log), true);
    controller.SetCurrentTimeValue(0.9f);
    // 0.9 + 0.2 passes the end, so the step stops at 1. It still returns true because the time
    // moved.
    EXPECT_TRUE(controller.StepTime(0.2f, AnimationController::kApplyEvery));
    EXPECT_EQ(controller.GetCurrentTime(), 1.0f);
    log.clear();
    // Already at the end without repeat, the step returns false and leaves the animations
    // untouched.
    EXPECT_FALSE(controller.StepTime(0.2f, AnimationController::kApplyEvery));
    EXPECT_TRUE(log.empty());

    controller.SetRepeat(true);
    // The same step from the end now wraps to 0 and applies the pose there.
    EXPECT_TRUE(controller.Step(0.2f, nullptr));
    EXPECT_EQ(controller.GetCurrentTime(), 0.0f);
    EXPECT_EQ(log, (ControllerLog{"articulated apply 0.000000", "articulated reset"}));

    // Recording overrides repeat: at the end the step is refused instead of wrapping to 0, and the
    // repeat flag is off afterwards.
    controller.SetRecording(true);
    controller.SetCurrentTimeValue(1.0f);
    EXPECT_FALSE(controller.StepTime(0.2f, AnimationController::kApplyEvery));
    EXPECT_FALSE(controller.IsRepeat());

    // Inactive, or with every animation disabled, nothing plays.
    controller.SetCurrentTimeValue(0.0f);
    // The only animation is disabled, so the controller has nothing to play although its time is
    // back at 0 and there is room to step.
    controller.GetAnimation(0)->SetEnabled(false);
    EXPECT_FALSE(controller.IsPlaying());
    EXPECT_FALSE(controller.StepTime(0.2f, AnimationController::kApplyEvery));
    EXPECT_EQ(controller.GetCurrentTime(), 0.0f);
}

TEST(AnimationController, SnapToStepTiesGoUp)
{
    // The time is counted in steps and rounded: 0.05 / 0.1 = 0.5 goes up to one step, 0.4 goes
    // down to none, 2.6 goes to three steps, or 0.3. The last case is about 1.03 steps and returns
    // to one.
    const struct {
        float x;
        float step;
        float expected;
    } cases[] = {
        {0.05f, 0.1f, 0.1f},
        {0.04f, 0.1f, 0.0f},
        {0.26f, 0.1f, 0.3f},
        {1.0f / 30.0f + 0.001f, 1.0f / 30.0f, 1.0f / 30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // The result is a multiple of a step that has no exact binary form, so the comparison
        // allows the last few bits to differ.
        EXPECT_FLOAT_EQ(AnimationController::SnapToStep(c.x, c.step), c.expected);
    }
    // A step of 0 leaves the time alone instead of dividing by it.
    EXPECT_EQ(AnimationController::SnapToStep(0.3f, 0.0f), 0.3f);
}

TEST(AnimationController, InsertHoldStretchesTheMotionsAroundTheHold)
{
    AnimationController controller;
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(0.0f, 4.0f, nullptr), true);
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(3.0f, 4.0f, nullptr), true);

    // The current time is where a hold would end. With the hold start still at -1, InsertHold
    // changes nothing and the end stays at 4.
    controller.SetCurrentTimeValue(5.0f);
    controller.InsertHold();  // no hold yet
    EXPECT_EQ(controller.GetEndTime(), 4.0f);

    // The hold runs from 2 to the current time 5, so everything after 2 moves back by 3.
    controller.SetHoldStartTime(2.0f);
    controller.InsertHold();
    const auto& spanning = dynamic_cast<const ArticulatedBodyAnimation&>(*controller.GetAnimation(0));
    std::vector<float> times;
    for (const KeyPose& key : spanning.GetTrack(0).GetKeys())
        times.push_back(key.GetTime());
    // The first motion spans the hold: its pose at 2 is kept by keys at 2 and 5, and its last key
    // moves from 4 to 7. Its instance start does not change.
    EXPECT_EQ(times, (std::vector<float>{0.0f, 2.0f, 5.0f, 7.0f}));
    EXPECT_EQ(controller.GetInstance(0)->GetStartTime(), 0.0f);
    // The second motion begins after the hold starts, so it moves as a whole: the instance start
    // becomes 3, and its own 3 to 4 plays at 6 to 7.
    EXPECT_EQ(controller.GetInstance(1)->GetStartTime(), 3.0f);
    EXPECT_EQ(controller.GetEndTime(), 7.0f);
}

TEST(AnimationController, FramesPerSecondFollowsTheAddedAnimation)
{
    // The rate is the most frequent 1 / spacing. Spacings 0.04, 0.04 and 0.02 give 25, 25 and 50,
    // so 25 wins; 0.1 and 0.05 give 10 and 20 once each, and the lower is taken. A single frame
    // has no spacing, which leaves the default of 30.
    const struct {
        const char* name;
        std::vector<float> frames;
        int32_t expected;
    } cases[] = {
        {"spacings 0.04, 0.04, 0.02", {0.0f, 0.04f, 0.08f, 0.1f}, 25},
        {"rates 10 and 20 tie: the lower", {0.0f, 0.1f, 0.15f}, 10},
        {"one frame", {0.0f}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationController controller;
        controller.AddAnimation(std::make_unique<ControllerDeformableProbe>(c.frames), false);
        EXPECT_EQ(controller.GetFramesPerSecond(), c.expected);
    }

    // An articulated animation takes the simulation's step: 1 / 0.04 s.
    Library& library = Library::Instance();
    // The Library is shared by the whole process, so its time step is saved here and put back
    // before the check. The rate stays 25 after that, which shows it is taken when the animation
    // is added.
    const float step = library.GetSimulationProperties().GetTimeStep();
    library.GetSimulationProperties().SetTimeStep(0.04f);
    AnimationController controller;
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(0.0f, 1.0f, nullptr), false);
    library.GetSimulationProperties().SetTimeStep(step);
    EXPECT_EQ(controller.GetFramesPerSecond(), 25);
    // A cloth animation leaves the rate.
    controller.SetFramesPerSecond(12);
    controller.AddAnimation(std::make_unique<ControllerClothProbe>(0.0f, 1.0f), false);
    EXPECT_EQ(controller.GetFramesPerSecond(), 12);
}

TEST(AnimationController, NextKeyTimeLandsOnTheAvatarFrames)
{
    AnimationController controller;
    // The instance starts at 1, so its frames lie at 1, 1.5 and 2 on the controller's time line.
    controller.AddAnimationInstance(std::make_unique<ControllerDeformableProbe>(std::vector<float>{0.0f, 0.5f, 1.0f}),
                                    1.0f, true);
    controller.SetCurrentTimeValue(1.2f);
    // A plain step from 1.2 would give 1.3; the next frame at 1.5 is returned instead.
    EXPECT_EQ(controller.GetNextKeyTime(0.1f), 1.5f);
    // Within 1e-5 of a frame the next one is taken.
    controller.SetCurrentTimeValue(1.500001f);
    EXPECT_EQ(controller.GetNextKeyTime(0.1f), 2.0f);
    // Past the last frame the plain step rules.
    controller.SetCurrentTimeValue(2.0f);
    // No frame follows 2, and the plain step to 2.1 is cut off at the end of the range, so the
    // time stays at 2.
    EXPECT_EQ(controller.GetNextKeyTime(0.1f), 2.0f);
}

TEST(AnimationController, ClothRangeQueries)
{
    AnimationController controller;
    // Without a cloth animation both ends answer 0, so a caller needs HasClothAnimation to tell
    // that from a real range at 0.
    EXPECT_EQ(controller.GetClothAnimationStart(), 0.0f);
    EXPECT_EQ(controller.GetClothAnimationEnd(), 0.0f);
    controller.AddAnimationInstance(std::make_unique<ControllerClothProbe>(-1.0f, -0.5f), 0.0f, false);
    // The only cloth animation ends at -0.5, yet the answer is 0: the reported end does not fall
    // below 0.
    EXPECT_EQ(controller.GetClothAnimationEnd(), 0.0f);
    controller.AddAnimationInstance(std::make_unique<ControllerClothProbe>(0.0f, 2.0f), 1.0f, false);
    // This one reaches further on both sides, from -5 to 9, but it does not drive the cloth. The
    // cloth range must therefore stay at -1 to 3, the end coming from the instance at 1 with
    // length 2.
    controller.AddAnimationInstance(std::make_unique<ControllerArticulatedProbe>(-5.0f, 9.0f, nullptr), 0.0f, false);
    EXPECT_EQ(controller.GetClothAnimationStart(), -1.0f);
    EXPECT_EQ(controller.GetClothAnimationEnd(), 3.0f);
    EXPECT_TRUE(controller.HasClothAnimation());
    EXPECT_TRUE(controller.HasArticulatedAnimation());

    // The two recomputations write the same start and end: the first looks only at cloth
    // animations, the second at all of them, so the later call decides.
    controller.RecomputeClothRange();
    EXPECT_EQ(controller.GetStartTime(), -1.0f);
    EXPECT_EQ(controller.GetEndTime(), 3.0f);
    controller.RecomputeRange();
    EXPECT_EQ(controller.GetStartTime(), -5.0f);
    EXPECT_EQ(controller.GetEndTime(), 9.0f);

    // The start goes from -5 to -4. Only the instances that do not drive the cloth may follow,
    // otherwise recorded cloth would lose its place.
    controller.ShiftRange(1.0f);
    EXPECT_EQ(controller.GetStartTime(), -4.0f);
    EXPECT_EQ(controller.GetInstance(1)->GetStartTime(), 1.0f);  // cloth stays
    EXPECT_EQ(controller.GetInstance(2)->GetStartTime(), 1.0f);  // articulated moves
}

TEST(AnimationController, RemovalsDeleteTheirKindAndEndTheRecording)
{
    Library& library = Library::Instance();
    AnimationController controller;
    // Cloth animations stand first and last, so removing them has to cope with indices that shift
    // during the removal.
    controller.AddAnimation(std::make_unique<ControllerClothProbe>(0.0f, 1.0f), false);
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(0.0f, 1.0f, nullptr), false);
    controller.AddAnimation(std::make_unique<ControllerDeformableProbe>(std::vector<float>{0.0f, 1.0f}), false);
    controller.AddAnimation(std::make_unique<ControllerClothProbe>(0.0f, 1.0f), false);

    controller.SetRecording(true);
    library.GetRecentFileInfo(Library::kRecentMotion).SetFile(QStringLiteral("/tmp/walk.anm"));
    // The articulated animation is the selected one. Removing by selection ends the recording but
    // keeps the path of the recent motion file.
    controller.GetAnimation(1)->Select();
    controller.RemoveSelectedAnimations();
    EXPECT_EQ(controller.GetAnimationCount(), 3u);
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentMotion).GetFilePath(), QStringLiteral("/tmp/walk.anm"));

    controller.SetRecording(true);
    // Recording was switched on again so that this removal has to end it too. Both cloth
    // animations go, and the recent motion path is set to the text "NULL", not to an empty string.
    controller.RemoveClothAnimations();
    ASSERT_EQ(controller.GetAnimationCount(), 1u);
    EXPECT_NE(dynamic_cast<DeformableBodyAnimation*>(controller.GetAnimation(0)), nullptr);
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentMotion).GetFilePath(), QStringLiteral("NULL"));

    // The deformable probe has no target and so counts as the avatar's; it is the last one left.
    controller.RemoveAvatarAnimations();
    EXPECT_EQ(controller.GetAnimationCount(), 0u);
}

TEST(AnimationController, ResetKeepsTheStatusAndTheInstances)
{
    AnimationController controller;
    controller.AddAnimation(std::make_unique<ControllerArticulatedProbe>(0.0f, 1.0f, nullptr), true);
    AnimationControllerStatus status;
    status.m_repeat = true;
    status.m_realTime = true;
    status.m_speed = 2.0f;
    // 24 differs from the default of 30, so a Reset that restored defaults would be noticed.
    status.m_framesPerSecond = 24;
    controller.SetStatus(status);
    controller.SetRecording(true);
    controller.SetStored(true);
    controller.SetHoldStartTime(3.0f);
    controller.SetActive(false);

    // Reset clears the state of a session: times go back to -1, recording and stored go off, and
    // active comes on again. The start is -1 even though an instance over 0 to 1 is still there,
    // so the range is not recomputed here.
    controller.Reset();
    AnimationControllerStatus kept;
    controller.GetStatus(kept);
    EXPECT_TRUE(kept.m_repeat);
    EXPECT_TRUE(kept.m_realTime);
    EXPECT_EQ(kept.m_speed, 2.0f);
    EXPECT_EQ(kept.m_framesPerSecond, 24);
    EXPECT_EQ(controller.GetAnimationCount(), 1u);
    EXPECT_EQ(controller.GetStartTime(), -1.0f);
    EXPECT_EQ(controller.GetHoldStartTime(), -1.0f);
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_FALSE(controller.IsStored());
    EXPECT_TRUE(controller.IsActive());
}

TEST(AnimationController, RecordingHandsItsAnimationsOver)
{
    std::vector<float> frames{0.0f, 1.0f};
    AnimationController controller;
    controller.AddAnimation(std::make_unique<ControllerDeformableProbe>(frames), false);
    // Recording starts its clock at the given time, and each advance adds to it: 2 + 0.5 = 2.5,
    // well past the last frame at 1, with no wrap or stop.
    controller.BeginRecordingAt(2.0f);
    controller.RecordAdvance(0.5f);
    EXPECT_EQ(controller.GetCurrentTime(), 2.5f);

    // Ownership passes to the caller and the instances go with it, so the controller is empty
    // afterwards and the animations live as long as the returned vector.
    std::vector<std::unique_ptr<Animation>> released = controller.ReleaseAnimations();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_NE(released[0], nullptr);
    EXPECT_EQ(controller.GetAnimationCount(), 0u);
}

}  // namespace
}  // namespace Tandrel
