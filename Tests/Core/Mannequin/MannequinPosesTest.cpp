/*
 * Plays the shipped pose and walk files on the shipped mannequin and checks the joints and tracks
 * that result. The pose test works on the avatar that the mannequin itself owns. The walk test
 * borrows the Library's shared avatar and motion controller, points them at the mannequin's
 * skeleton, and detaches them again before the mannequin goes away. Both hold a message sink for
 * their whole run and expect it to stay empty, so a file that loads with a complaint fails too.
 */
#include "Avatar/Avatar.h"
#include "Common/PathUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Mannequin/MannequinAvatar.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

QString MannequinPosesFolder()
{
    return GetApplicationDirPath() + QStringLiteral("Model/Avatar/");
}

// The result is null for an unknown name and also for a node of that name that is not a
// Transformer3D.
Transformer3D* MannequinPosesJoint(Transformer3D& root, const char* name)
{
    std::map<std::string, Transformer*> joints;
    root.CollectByName(joints);
    const auto found = joints.find(name);
    return found != joints.end() ? dynamic_cast<Transformer3D*>(found->second) : nullptr;
}

TEST(MannequinPoses, ShippedPosesApplyToTheMannequin)
{
    ::Tandrel::Test::RecordingMessageSink messages;
    Mannequin::MannequinAvatar mannequin(MannequinPosesFolder() + QStringLiteral("mannequin.dae"));
    ASSERT_TRUE(mannequin.IsLoaded());
    Avatar& avatar = mannequin.GetAvatar();
    Transformer3D* arm = MannequinPosesJoint(*mannequin.GetRoot(), "j_l_uparm");
    ASSERT_NE(arm, nullptr);
    // A copy, not a reference: both comparisons below need the matrix from before any pose was
    // loaded.
    const mat4 bind = arm->GetLocalMatrix();

    // The poses turn joints only: no question needed.
    const QString raised = MannequinPosesFolder() + QStringLiteral("Pose/arms_raised.pos");
    EXPECT_TRUE(avatar.IsRotationOnlyPose(raised, false));
    EXPECT_EQ(avatar.LoadPoseFile(raised, false, false, 0, false), nullptr);
    mat4 turn;
    turn.SetRotation(35.0f * 3.1415927f / 180.0f, vec3(0, 0, 1));
    // With the turn on the right, the 35 degrees about z act in the arm's own bind frame, so the
    // joint keeps its bind position.
    const mat4 raisedArm = bind * turn;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(arm->GetLocalMatrix()[i], raisedArm[i], 1e-4f) << i;

    // The bind pose brings the arm back.
    avatar.LoadPoseFile(MannequinPosesFolder() + QStringLiteral("mannequin.pos"), false, false, 0, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(arm->GetLocalMatrix()[i], bind[i], 1e-5f) << i;
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(MannequinPoses, ShippedWalkLoadsOnTheMannequin)
{
    ::Tandrel::Test::RecordingMessageSink messages;
    Mannequin::MannequinAvatar mannequin(MannequinPosesFolder() + QStringLiteral("mannequin.dae"));
    ASSERT_TRUE(mannequin.IsLoaded());
    Avatar& avatar = Library::Instance().GetAvatar();
    AnimationController& controller = Library::Instance().GetMotionController();
    avatar.SetRoot(mannequin.GetRoot());
    avatar.SetSkeletonRoot(mannequin.GetRoot());
    avatar.GetRootJointIds() = mannequin.GetAvatar().GetRootJointIds();
    avatar.UpdateBindSkeleton(nullptr, false);
    controller.Clear();

    avatar.LoadMotionFile(MannequinPosesFolder() + QStringLiteral("Motion/walk.mtn"), false, 1);
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_EQ(controller.GetAnimationCount(), 1u);
    const auto* walk = dynamic_cast<const ArticulatedBodyAnimation*>(controller.GetAnimation(0));
    ASSERT_NE(walk, nullptr);
    const Transformer3D* leg = MannequinPosesJoint(*mannequin.GetRoot(), "j_l_upleg");
    bool found = false;
    for (std::size_t t = 0; t < walk->GetTrackCount(); ++t) {
        // Tracks are matched by joint object, not by name: the walk must have bound to this
        // mannequin's own leg.
        if (walk->GetTrack(t).GetTarget() == leg) {
            found = true;
            EXPECT_EQ(walk->GetTrack(t).GetKeys().size(), 31u);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(controller.GetEndTime(), 1.0f);

    // The Library's avatar and controller outlive this test while the mannequin dies with it, so
    // the tracks, the root and the root joint ids are dropped here, before the joints they refer
    // to are destroyed.
    controller.Clear();
    avatar.SetRoot(nullptr);
    avatar.UpdateBindSkeleton(nullptr, false);
    avatar.GetRootJointIds().clear();
}

}  // namespace
}  // namespace Tandrel
