/*
 * Checks how body measurements turn into a resized avatar. A neck height and shoulder width are
 * placed between sample bodies as two fractions, t and s, and ApplySize then moves the skeleton
 * and the skin to fit the body. The tests cover measurement limits and derived values, the
 * clamping of the fractions, the resize itself in rest and in a pose, and the morph that reaches a
 * target over several steps. They rely on a body space of at least two frames each way, except
 * where its absence is the point. Lengths are in millimetres.
 */
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"

#include <gtest/gtest.h>
#include <map>

namespace Tandrel {
namespace {

using Test::AvatarTestScene;

TEST(AvatarMeasurements, LimitsRatiosAndStoredValues)
{
    Avatar avatar;
    EXPECT_EQ(avatar.GetMinHeight(), 1320.0f);
    EXPECT_EQ(avatar.GetMaxHeight(), 2110.0f);
    // The ratio is linear between the limits: (1715 - 1320) / (2110 - 1320) = 395 / 790 = 0.5.
    EXPECT_FLOAT_EQ(avatar.GetHeightRatio(1715.0f), 0.5f);
    EXPECT_EQ(avatar.GetMinFatness(), 550.0f);
    EXPECT_EQ(avatar.GetLengthRange(6).label, QStringLiteral("Shoulder Width"));
    EXPECT_EQ(avatar.GetWidthRange(16).label, QStringLiteral("Foot"));

    avatar.GetBody() = AvatarTestScene::Sample(0, 0);
    const Body before = avatar.GetBody();
    // Centimetres, and 0 leaves a value alone.
    EXPECT_FALSE(avatar.ApplyStoredMeasurements({{QStringLiteral("ChestWidth"), 95.0f},
                                                 {QStringLiteral("HipWidth"), 0.0f}}));
    // 95 cm is stored as 950 mm, and the hip width given as 0 keeps its old value. The call
    // returns false here even though the chest width was stored.
    Body expected = before;
    expected.widths[4] = 950.0f;
    EXPECT_EQ(avatar.GetBody(), expected);

    // Measurement numbers are not array indices: number 6 is written to two lengths, 7 and 8, so
    // both sides must agree afterwards.
    avatar.SetBodyMeasurement(6, 500.0f);
    EXPECT_EQ(avatar.GetBody().lengths[7], 500.0f);
    EXPECT_EQ(avatar.GetBody().lengths[8], 500.0f);

    // The list has its own order, starting with lengths[2] and ending with lengths[5], so it
    // cannot be matched to the arrays by position.
    std::vector<float> values;
    avatar.GetBodyMeasurements(&avatar.GetBody(), values);
    ASSERT_EQ(values.size(), 26u);
    EXPECT_EQ(values.front(), avatar.GetBody().lengths[2]);
    EXPECT_EQ(values.back(), avatar.GetBody().lengths[5]);
    // 25 values leave the head length, 26 set it.
    values.back() = 999.0f;
    std::vector<float> named(values.begin(), values.begin() + 25);
    avatar.ApplyMeasurementValues(named);
    EXPECT_EQ(avatar.GetBody().lengths[5], before.lengths[5]);
    avatar.ApplyMeasurementValues(values);
    EXPECT_EQ(avatar.GetBody().lengths[5], 999.0f);
}

TEST(AvatarMeasurements, DerivedValuesFollowOnlyChangedKeys)
{
    Avatar avatar;
    Body body = AvatarTestScene::Sample(0, 0);
    const Body before = body;
    // The keys passed here equal those already in the body, so every ratio is 1 and the body must
    // come back exactly the same.
    avatar.AdjustDerivedMeasurements(body, before.lengths[0], before.lengths[7], before.widths[7], before.widths[4],
                                     before.widths[12], before.widths[1]);
    EXPECT_EQ(body, before);
    // Only the first key grows, by a tenth. Lengths 1 and 3 follow it in proportion, while
    // lengths[2] does not depend on it and stays.
    avatar.AdjustDerivedMeasurements(body, before.lengths[0] * 1.1f, before.lengths[7], before.widths[7],
                                     before.widths[4], before.widths[12], before.widths[1]);
    EXPECT_FLOAT_EQ(body.lengths[1], before.lengths[1] * 1.1f);
    EXPECT_FLOAT_EQ(body.lengths[3], before.lengths[3] * 1.1f);
    EXPECT_EQ(body.lengths[2], before.lengths[2]);
}

TEST(AvatarBodySpace, LookupsClampTheirExtrapolation)
{
    AvatarTestScene scene;
    Avatar avatar;
    scene.Load(avatar, 2, 2);
    ASSERT_TRUE(avatar.IsBodySpaceDataValid(avatar.GetBodySpace()));
    // Neck heights 1500 and 1650 (150 apart), shoulders 300 and 360.
    struct Case {
        float neck, shoulder, t, s;
    };
    // Here t is (neck - 1500) / 150 and s is (shoulder - 300) / 60, so 1575 and 330 give 0.5 each.
    // Nine steps above would give 9 but stop at 5, and nine steps below in neck height would give
    // -9 but stop at -4.
    const Case cases[] = {
        {1500, 300, 0, 0},    {1575, 330, 0.5f, 0.5f}, {1500 + 150 * 9, 300, 5, 0},
        {1500 - 150 * 9, 300, -4, 0}, {1500, 300 + 60 * 9, 0, 5},
    };
    for (const Case& c : cases) {
        const Avatar::Cell cell = avatar.LookUpByNeckAndShoulder(c.neck, c.shoulder);
        EXPECT_FLOAT_EQ(cell.t, c.t) << c.neck;
        EXPECT_FLOAT_EQ(cell.s, c.s) << c.shoulder;
        // With two frames each way there is one cell, so even values far outside it are measured
        // from the same corners.
        EXPECT_EQ(cell.b00, &avatar.GetBodySpace()[0][0]);
        EXPECT_EQ(cell.b11, &avatar.GetBodySpace()[1][1]);
    }
    // Frames less than 10 mm apart only extrapolate to [-1, 2].
    avatar.GetBodySpace()[1][0].lengths[2] = 1505.0f;
    // The frames are now 5 mm apart, so 1600 would give 100 / 5 = 20 and is held at 2; 1400 would
    // give -20 and is held at -1.
    EXPECT_FLOAT_EQ(avatar.LookUpByNeckAndShoulder(1600, 300).t, 2.0f);
    EXPECT_FLOAT_EQ(avatar.LookUpByNeckAndShoulder(1400, 300).t, -1.0f);
    avatar.GetBodySpace()[1][0].lengths[2] = 1500.0f;
    // With equal frames there is no distance to divide by, and t is expected to be 0 whatever the
    // height.
    EXPECT_EQ(avatar.LookUpByNeckAndShoulder(1900, 300).t, 0.0f);

    // A list this short is left at its length instead of being filled up.
    std::vector<float> three = {1, 2, 3};
    avatar.CompleteMeasurements(three);
    EXPECT_EQ(three.size(), 3u);
}

TEST(AvatarResize, OneFrameResizesNothing)
{
    AvatarTestScene scene;
    Avatar avatar;
    // One direction has a single frame, so there is nothing to interpolate towards. Both ways of
    // resizing must leave the avatar alone, and the neck height set by hand stays at 1600.
    scene.Load(avatar, 1, 2);
    const std::vector<vec3> rest = scene.skin.GetRestPositions();
    avatar.GetBody().lengths[2] = 1600.0f;
    EXPECT_FALSE(avatar.ApplySize());
    EXPECT_EQ(scene.skin.GetRestPositions(), rest);
    avatar.SetHeightAndFatness(1900.0f, 900.0f);
    EXPECT_EQ(avatar.GetBody().lengths[2], 1600.0f);
}

TEST(AvatarResize, TallerBodyMovesSkeletonAndSkinAndEqualResizesAgree)
{
    AvatarTestScene scene;
    Avatar avatar;
    scene.Load(avatar, 2, 2);
    // Halfway between the frames in height, at the narrow sample in width.
    avatar.GetBody() = AvatarTestScene::Sample(0, 0);
    avatar.GetBody().lengths[2] = 1575.0f;
    ASSERT_TRUE(avatar.ApplySize());
    // 1575 is 1500 x 1.05, and the pelvis rises by the same factor, from 1000 to 1050.
    EXPECT_NEAR(scene.neck.GetWorldMatrix().GetTranslation().y, 1575.0f, 1e-2f);
    EXPECT_NEAR(scene.pelvis.GetWorldMatrix().GetTranslation().y, 1050.0f, 1e-2f);
    // The top vertices follow the neck (1500 x 1.05).
    EXPECT_NEAR(scene.skin.GetPositions()[7].y, 1575.0f, 0.05f);
    EXPECT_NEAR(scene.skin.GetPositions()[7].x, 100.0f, 0.05f);

    const std::vector<vec3> rest = scene.skin.GetRestPositions();
    const std::vector<vec3> skinned(scene.skin.GetPositions().begin(), scene.skin.GetPositions().end());
    const mat4 spine = scene.spine.GetLocalMatrix();
    const std::vector<mat4> inverseBinds = scene.skin.GetInverseBindMatrices();
    // The second call must start from the original shape and not from the result of the first.
    // Scaling the result again would put the neck near 1654. The comparisons are exact because
    // equal input has to give equal output.
    ASSERT_TRUE(avatar.ApplySize());
    EXPECT_EQ(scene.skin.GetRestPositions(), rest);
    EXPECT_EQ(std::vector<vec3>(scene.skin.GetPositions().begin(), scene.skin.GetPositions().end()), skinned);
    EXPECT_EQ(scene.spine.GetLocalMatrix(), spine);
    EXPECT_EQ(scene.skin.GetInverseBindMatrices(), inverseBinds);
}

TEST(AvatarResize, PoseSurvivesTheResize)
{
    AvatarTestScene scene;
    Avatar avatar;
    scene.Load(avatar, 2, 2);
    // Pose: the pelvis shifted sideways, the spine bent about z.
    mat4 pelvisPose = scene.pelvis.GetLocalMatrix();
    pelvisPose.SetTranslation(pelvisPose.GetTranslation() + vec3(10, 0, 0));
    scene.pelvis.SetLocalMatrix(pelvisPose);
    mat4 spinePose = scene.spine.GetLocalMatrix();
    spinePose.SetRotation(0.5f, vec3(0, 0, 1));
    scene.spine.SetLocalMatrix(spinePose);
    // Local matrices were set directly, so the world matrices are brought up to date before the
    // resize.
    scene.root.UpdateWorldMatrix();

    avatar.GetBody().lengths[2] = 1650.0f;
    ASSERT_TRUE(avatar.ApplySize());
    const Transformer3D* bind = avatar.GetBindSkeleton();
    ASSERT_NE(bind, nullptr);
    // The child numbers follow the test scene's skeleton: the pelvis is the second child of the
    // root and the spine the first child of the pelvis.
    const auto* bindPelvis = static_cast<const Transformer3D*>(bind->GetChild(1));
    const auto* bindSpine = static_cast<const Transformer3D*>(bindPelvis->GetChild(0));
    // The pelvis keeps its displacement from the new bind pose.
    const vec3 shift = scene.pelvis.GetLocalMatrix().GetTranslation() - bindPelvis->GetLocalMatrix().GetTranslation();
    EXPECT_NEAR(shift.x, 10.0f, 1e-3f);
    EXPECT_NEAR(shift.y, 0.0f, 1e-3f);
    EXPECT_NEAR(bindPelvis->GetLocalMatrix().GetTranslation().y, 1100.0f, 1e-2f);
    // The spine keeps its rotation and takes the resized bone.
    const mat4& spine = scene.spine.GetLocalMatrix();
    // These are the elements that make up a turn about z: the 2 x 2 block of sines and cosines,
    // and the unchanged z axis.
    for (int e : {0, 1, 4, 5, 10})
        EXPECT_NEAR(spine[e], spinePose[e], 1e-5f) << e;
    EXPECT_EQ(spine.GetTranslation(), bindSpine->GetLocalMatrix().GetTranslation());
    // 1650 is 1.1 times the first frame's neck height, so the spine offset grows from 300 to 330,
    // just as the pelvis went from 1000 to 1100.
    EXPECT_NEAR(spine.GetTranslation().y, 330.0f, 1e-2f);
}

TEST(AvatarMorph, ShortMorphsEndOnTheTarget)
{
    for (const float count : {1.0f, 2.0f, 0.0f, -3.0f}) {
        // Scene and avatar are made anew for each count, so no pass starts from the size another
        // one reached.
        AvatarTestScene scene;
        Avatar avatar;
        scene.Load(avatar, 2, 2);
        std::vector<float> target;
        avatar.GetBodyMeasurements(&avatar.GetBody(), target);
        target[0] = 1600.0f;
        avatar.StartSizeMorph(target, count);
        avatar.SetSizeMorphActive(true);
        avatar.SaveStartMeasurements();
        EXPECT_TRUE(avatar.IsSizeMorphActive());
        const float frames = avatar.GetSizeMorphFrameCount();
        // Counts of 1 and above are used as given; 0 and -3 fall back to 30.
        EXPECT_EQ(frames, count >= 1.0f ? count : 30.0f);
        int steps = 0;
        // A step returns true while the morph is running and false after the last frame, so the
        // number of true results equals the frame count. The limit of 100 keeps a morph that never
        // ends from hanging the test.
        while (avatar.SizeMorphStep(frames) && steps < 100)
            ++steps;
        EXPECT_EQ(steps, static_cast<int>(frames)) << count;
        // Exact, because the last step must land on the target itself and not on a sum of rounded
        // increments.
        EXPECT_EQ(avatar.GetBody().lengths[2], 1600.0f) << count;
        EXPECT_NEAR(scene.neck.GetWorldMatrix().GetTranslation().y, 1600.0f, 1e-2f);
    }
    // Without an avatar the morph never starts.
    Avatar idle;
    // This avatar was never loaded with a scene, so the request to activate is ignored.
    idle.SetSizeMorphActive(true);
    EXPECT_FALSE(idle.IsSizeMorphActive());
}

}  // namespace
}  // namespace Tandrel
