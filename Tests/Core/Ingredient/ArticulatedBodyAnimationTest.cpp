/*
 * Exercises an articulated animation as a set of tracks that drive joints: saving and loading its
 * records, applying and recording poses, and blending into a target pose. The record tests write
 * to a temporary file, keep the bytes, and feed them back whole or cut short, with a map from
 * joint names to transformers that settles which tracks find a target. The pose tests read element
 * 12 of a joint's local matrix, the x translation, as the one number that tells which pose the
 * joint has. Applying takes two calls: Apply offers a pose and ResetTarget commits it.
 */
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

mat4 ArticulatedShift(float x)
{
    mat4 m = mat4::Identity();
    m.SetTranslation(vec3{x, 0.0f, 0.0f});
    return m;
}

// The x translation of a key equals its time, so a pose between the keys has x equal to the time
// asked for: a track over 0..2 applied at 1 gives x = 1. The target is a plain pointer to a joint
// that the test itself holds.
std::unique_ptr<TransformerAnimation> ArticulatedTrack(Transformer3D* target, float first, float last)
{
    auto track = std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix,
        std::vector<KeyPose>{KeyPose(first, ArticulatedShift(first)), KeyPose(last, ArticulatedShift(last))});
    track->SetTarget(target);
    return track;
}

// The bytes written by the callback into an unnamed temporary file.
template <typename Write>
std::vector<unsigned char> ArticulatedBytes(Write write)
{
    // The stream is opened for binary update, so the bytes come back unaltered; the rewind is
    // required between writing and reading, and closing removes the file.
    FILE* file = std::tmpfile();
    write(file);
    std::rewind(file);
    std::vector<unsigned char> bytes;
    // An int is needed here: EOF has to stay distinct from a byte of value 255.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    return bytes;
}

// Runs read on a temporary file holding the bytes.
template <typename Read>
void ArticulatedRead(const std::vector<unsigned char>& bytes, size_t count, Read read)
{
    FILE* file = std::tmpfile();
    // Writing only count bytes lets a caller cut a record short at a chosen place.
    std::fwrite(bytes.data(), 1, count, file);
    std::rewind(file);
    read(file);
    std::fclose(file);
}

TEST(ArticulatedBodyAnimation, AnimationRecordKeepsTheTracksWhoseJointIsFound)
{
    Transformer3D hip(QStringLiteral("hip"));
    Transformer3D knee(QStringLiteral("knee"));
    ArticulatedBodyAnimation animation(QStringLiteral("walk"));
    animation.AddTrack(ArticulatedTrack(&hip, 0.0f, 2.0f));
    animation.AddTrack(ArticulatedTrack(&knee, 1.0f, 3.0f));
    animation.AddTrack(ArticulatedTrack(nullptr, 0.0f, 1.0f));

    // Three tracks are saved, the last without a joint. With both names in the map two are kept,
    // with one name one is, and with an empty map Load gives false although nothing is damaged.
    const struct {
        uint32_t version;
        AnimationJointMap joints;
        bool kept;
        size_t tracks;
    } cases[] = {
        {11, {{QStringLiteral("hip"), &hip}, {QStringLiteral("knee"), &knee}}, true, 2},
        {11, {{QStringLiteral("knee"), &knee}}, true, 1},
        {11, {}, false, 0},
        // Before version 6 the record has no name: the count comes first.
        {5, {{QStringLiteral("hip"), &hip}}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<unsigned char> bytes = ArticulatedBytes([&](FILE* file) {
            if (c.version < 6) {
                // The old layout is put together by hand, so this count must equal the number of
                // tracks added above. The assertions inside the lambda leave only the lambda when
                // they fail.
                ASSERT_TRUE(WriteI32(file, 3));
                for (size_t i = 0; i < animation.GetTrackCount(); ++i)
                    ASSERT_TRUE(animation.GetTrack(i).Save(file, 0.0f, 3.0f));
            } else {
                ASSERT_TRUE(animation.Save(file, 0.0f, 3.0f));
            }
        });
        ArticulatedRead(bytes, bytes.size(), [&](FILE* file) {
            ArticulatedBodyAnimation read(QString{});
            EXPECT_EQ(read.Load(file, c.version, c.joints), c.kept);
            // A record that matches no joint must be told apart from a damaged one: Load may give
            // false, but the error flag stays clear.
            EXPECT_FALSE(read.HasReadError());
            EXPECT_EQ(read.GetTrackCount(), c.tracks);
            EXPECT_EQ(read.GetName(), c.version >= 6 ? QStringLiteral("walk") : QString());
            // Nothing may be left over: a dropped track still has to be read to its end, or
            // whatever follows in the file would be read from the wrong place.
            EXPECT_EQ(std::fgetc(file), EOF);
        });
    }
}

TEST(ArticulatedBodyAnimation, TruncatedRecordsAreDamaged)
{
    Transformer3D hip(QStringLiteral("hip"));
    ArticulatedBodyAnimation animation(QStringLiteral("walk"));
    animation.AddTrack(ArticulatedTrack(&hip, 0.0f, 2.0f));
    animation.AddTrack(ArticulatedTrack(&hip, 1.0f, 3.0f));
    const std::vector<unsigned char> bytes =
        ArticulatedBytes([&](FILE* file) { ASSERT_TRUE(animation.Save(file, 0.0f, 3.0f)); });
    const AnimationJointMap joints{{QStringLiteral("hip"), &hip}};
    // The loop runs from an empty file to one byte short of the whole record. With two tracks,
    // some cuts fall after the first one is complete, and even then no track may remain.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ArticulatedRead(bytes, cut, [&](FILE* file) {
            ArticulatedBodyAnimation read(QString{});
            EXPECT_FALSE(read.Load(file, 11, joints));
            EXPECT_TRUE(read.HasReadError());
            EXPECT_EQ(read.GetTrackCount(), 0u);
        });
    }
}

// ExportMotion is given 0.5..1, but the header holds the full 0..2 of the tracks; the shorter
// range comes back only through LoadMotion. Unlike the animation record above, a track whose joint
// is not found is kept, with a null target.
TEST(ArticulatedBodyAnimation, MotionRecordCarriesTheWholeRangeAndEveryTrack)
{
    Transformer3D hip(QStringLiteral("hip"));
    ArticulatedBodyAnimation animation(QStringLiteral("walk"));
    animation.AddTrack(ArticulatedTrack(&hip, 0.0f, 2.0f));
    animation.AddTrack(ArticulatedTrack(nullptr, 0.0f, 2.0f));
    const std::vector<unsigned char> bytes =
        ArticulatedBytes([&](FILE* file) { ASSERT_TRUE(animation.ExportMotion(file, 0.5f, 1.0f)); });
    ArticulatedRead(bytes, bytes.size(), [&](FILE* file) {
        int32_t count = 0;
        // -1 is neither of the expected values, so a field left unread would show.
        float start = -1.0f;
        float end = -1.0f;
        ASSERT_TRUE(ReadI32(file, count) && ReadF32(file, start) && ReadF32(file, end));
        EXPECT_EQ(count, 2);
        EXPECT_EQ(start, 0.0f);
        EXPECT_EQ(end, 2.0f);
        // LoadMotion reads the count and times itself, so it has to begin at the first byte again.
        std::rewind(file);
        ArticulatedBodyAnimation read(QStringLiteral("walk"));
        ASSERT_TRUE(read.LoadMotion(file, 4, {{QStringLiteral("hip"), &hip}}));
        ASSERT_EQ(read.GetTrackCount(), 2u);
        EXPECT_EQ(read.GetTrack(0).GetTarget(), &hip);
        EXPECT_EQ(read.GetTrack(1).GetTarget(), nullptr);  // kept without its joint
        EXPECT_EQ(read.GetStartTime(), 0.5f);
        EXPECT_EQ(read.GetEndTime(), 1.0f);
    });

    // An old text header that does not scan gives no motion.
    const std::string text = "Animation: two 0 1\n";
    ArticulatedRead(std::vector<unsigned char>(text.begin(), text.end()), text.size(), [](FILE* file) {
        ArticulatedBodyAnimation read(QStringLiteral("walk"));
        EXPECT_FALSE(read.LoadMotion(file, 1, {}));
    });
}

TEST(ArticulatedBodyAnimation, ApplyOffersAndResetCommits)
{
    Transformer3D hip(QStringLiteral("hip"));
    ArticulatedBodyAnimation animation(QStringLiteral("walk"));
    animation.AddTrack(ArticulatedTrack(&hip, 0.0f, 2.0f));
    EXPECT_EQ(animation.GetStartTime(), 0.0f);
    EXPECT_EQ(animation.GetEndTime(), 2.0f);
    // A time a hair past the last key still counts as covered; 2.1 is clearly beyond it.
    EXPECT_TRUE(animation.HasData(2.000005f));
    EXPECT_FALSE(animation.HasData(2.1f));

    bool applied = false;
    animation.Apply(1.0f, 0.0f, applied);
    EXPECT_TRUE(applied);
    EXPECT_EQ(hip.GetLocalMatrix()[12], 0.0f);  // offered, not yet settled
    animation.ResetTarget();
    EXPECT_FLOAT_EQ(hip.GetLocalMatrix()[12], 1.0f);

    // A disabled animation neither sets the flag nor offers a pose, so the commit leaves x at 1
    // and not at 2.
    animation.SetEnabled(false);
    applied = false;
    animation.Apply(2.0f, 0.0f, applied);
    animation.ResetTarget();
    EXPECT_FALSE(applied);
    EXPECT_FLOAT_EQ(hip.GetLocalMatrix()[12], 1.0f);

    animation.SetEnabled(true);
    // The first key is at time 0, so the joint goes back to x = 0.
    animation.ApplyFirstKey();
    animation.ResetTarget();
    EXPECT_EQ(hip.GetLocalMatrix()[12], 0.0f);

    std::set<Transformer3D*> targets;
    animation.CollectTargets(targets);
    EXPECT_EQ(targets, (std::set<Transformer3D*>{&hip}));

    // The amount is taken off the key times: 0..2 shifted by 0.5 becomes -0.5..1.5.
    animation.ShiftTime(0.5f);
    EXPECT_EQ(animation.GetStartTime(), -0.5f);
    EXPECT_EQ(animation.GetEndTime(), 1.5f);
}

TEST(ArticulatedBodyAnimation, RecordAppendsAtLaterTimesOnly)
{
    Transformer3D hip(QStringLiteral("hip"));
    ArticulatedBodyAnimation animation(QStringLiteral("recorded"));
    auto track = std::make_unique<TransformerAnimation>();
    track->SetKind(TransformerAnimation::kWholeMatrix);
    track->SetTarget(&hip);
    animation.AddTrack(std::move(track));
    // Without keys the start lies far above the end, which marks an empty range.
    EXPECT_EQ(animation.GetStartTime(), FLT_MAX);
    EXPECT_EQ(animation.GetEndTime(), -1.0f);

    hip.SetLocalMatrix(ArticulatedShift(3.0f));
    animation.Record(0.0f);
    // The same time again adds no key, and neither does 0.25 once 0.5 is recorded. Times in the
    // track therefore keep rising, and two of the four calls leave a key.
    animation.Record(0.0f);
    hip.SetLocalMatrix(ArticulatedShift(4.0f));
    animation.Record(0.5f);
    animation.Record(0.25f);
    const std::vector<KeyPose>& keys = animation.GetTrack(0).GetKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].GetTime(), 0.5f);
    EXPECT_EQ(keys[1].GetMatrix()[12], 4.0f);
    EXPECT_EQ(animation.GetStartTime(), 0.0f);
    EXPECT_EQ(animation.GetEndTime(), 0.5f);
}

TEST(ArticulatedBodyAnimation, TransitionBlendsFromThePresentPose)
{
    Transformer3D hip(QStringLiteral("hip"));
    Transformer3D knee(QStringLiteral("knee"));
    hip.SetLocalMatrix(ArticulatedShift(1.0f));
    knee.SetLocalMatrix(ArticulatedShift(2.0f));
    // The first keys are the joints' present matrices, so these must be set before the transition
    // is built. Halfway, hip is between 1 and 3 at 2, and knee is between 2 and 6 at 4.
    ArticulatedBodyAnimation transition(QStringLiteral("Transition"), {&hip, &knee},
                                        {ArticulatedShift(3.0f), ArticulatedShift(6.0f)}, 1.4999999f);
    ASSERT_EQ(transition.GetTrackCount(), 2u);
    EXPECT_EQ(transition.GetStartTime(), 0.0f);
    EXPECT_EQ(transition.GetEndTime(), 1.4999999f);
    bool applied = false;
    transition.Apply(1.4999999f / 2.0f, 0.0f, applied);
    transition.ResetTarget();
    EXPECT_NEAR(hip.GetLocalMatrix()[12], 2.0f, 1e-5f);
    EXPECT_NEAR(knee.GetLocalMatrix()[12], 4.0f, 1e-5f);

    // A joint without a target matrix gets no track.
    ArticulatedBodyAnimation shorter(QStringLiteral("Transition"), {&hip, &knee}, {ArticulatedShift(3.0f)}, 1.0f);
    EXPECT_EQ(shorter.GetTrackCount(), 1u);
}

}  // namespace
}  // namespace Tandrel
