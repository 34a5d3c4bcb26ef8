/*
 * Checks how an AnimationController places animations on its time line. The first test adds a
 * two-key span at several start times and compares the controller's range with and without an
 * update, then looks at a controller that holds nothing. The second hands over a probe animation
 * and reads back the time it was shown at, which ties the controller's clock to the animation's
 * own.
 */
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"

#include <gtest/gtest.h>
#include <limits>

namespace Tandrel {
namespace {

// Keys at first and last on one track.
std::unique_ptr<ArticulatedBodyAnimation> AnimationInstanceSpan(float first, float last)
{
    auto animation = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("span"));
    animation->AddTrack(std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix,
        std::vector<KeyPose>{KeyPose(first, mat4::Identity()), KeyPose(last, mat4::Identity())}));
    return animation;
}

// Records the own-time-line times it is shown at.
class AnimationInstanceProbe : public Animation {
public:
    void Apply(float time, float, bool&) override { times.push_back(time); }
    std::vector<float> times;
};

TEST(AnimationInstance, RangeUpdate)
{
    // Where the range is recomputed, the expected columns are the start time plus 1..3: 5 gives
    // 6..8, -1 gives 0..2 and -2 gives -1..1.
    const struct {
        const char* name;
        float start;
        bool update;
        float rangeStart;
        float rangeEnd;
    } cases[] = {
        // The animation spans 1..3 on its own line; the range starts as 0..2.
        {"outside, no update", 5.0f, false, 0.0f, 2.0f},
        // A recomputed range spans the instances alone.
        {"outside, update", 5.0f, true, 6.0f, 8.0f},
        {"inside, update", -1.0f, true, 0.0f, 2.0f},
        {"partly before, update", -2.0f, true, -1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationController controller;
        controller.SetTimeRange(0.0f, 2.0f);
        controller.AddAnimationInstance(AnimationInstanceSpan(1.0f, 3.0f), c.start, c.update);
        ASSERT_NE(controller.GetInstance(0), nullptr);
        EXPECT_EQ(controller.GetInstance(0)->GetStartTime(), c.start);
        EXPECT_EQ(controller.GetInstance(0)->GetInstanceStart(), 1.0f + c.start);
        EXPECT_FLOAT_EQ(controller.GetStartTime(), c.rangeStart);
        EXPECT_FLOAT_EQ(controller.GetEndTime(), c.rangeEnd);
        EXPECT_TRUE(controller.HasAvatarAnimation());
    }

    AnimationController empty;
    // With no instance the recomputed start lies above the end, so the range is empty, and a
    // lookup gives null.
    empty.RecomputeRange();
    EXPECT_EQ(empty.GetStartTime(), std::numeric_limits<float>::max());
    EXPECT_EQ(empty.GetEndTime(), -1.0f);
    EXPECT_EQ(empty.GetInstance(0), nullptr);
}

// An instance is shown at the controller time less its start time.
TEST(AnimationInstance, ShownOnItsOwnTimeLine)
{
    AnimationController controller;
    controller.SetTimeRange(0.0f, 10.0f);
    auto probe = std::make_unique<AnimationInstanceProbe>();
    // Taken before the move, which empties the unique_ptr; the reference is good while the
    // controller keeps the probe.
    AnimationInstanceProbe& shown = *probe;
    controller.AddAnimationInstance(std::move(probe), 2.0f, false);
    // 5 lies in the range set above, so the probe is shown at 5 - 2 = 3.
    controller.SetCurrentTime(AnimationController::kApplyEvery, 5.0f, 0.0f);
    EXPECT_EQ(shown.times, (std::vector<float>{3.0f}));
}

}  // namespace
}  // namespace Tandrel
