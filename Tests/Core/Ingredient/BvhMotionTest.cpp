/*
 * Tests BVH motion capture from the text file to tracks on an avatar. BvhMotion parses joints,
 * channels and frame values; an ArticulatedBodyAnimation built from it turns each frame into one
 * matrix key per joint, with scale, axis order and flips applied. Expected matrices come from
 * hand-made rotations, from number tables and from Blender's own results. The last fixture runs
 * the import through the shared Library avatar and its motion controller, which is why it clears
 * both between tests.
 */
#include "Avatar/Avatar.h"
#include "Common/MessageFileScope.h"
#include "Core/AvatarTestScene.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Support/BlenderBvhFixtures.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/BvhMotion.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Tandrel {
namespace {

constexpr float kBvhTolerance = 1e-4f;

// A root with positions then Z, X, Y rotations, one child with rotations
// only and an end site.
constexpr char kBvhTwoJoints[] =
    "HIERARCHY\n"
    "ROOT Hips\n"
    "{\n"
    "\tOFFSET 10 20 30\n"
    "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "\tJOINT Left Arm\n"
    "\t{\n"
    "\t\tOFFSET 5 0 0\r\n"
    "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\tEnd Site\n"
    "\t\t{\n"
    "\t\t\tOFFSET 0 7 0\n"
    "\t\t}\n"
    "\t}\n"
    "}\n"
    "MOTION\n"
    "Frames: 2\n"
    "Frame Time: 0.5\n"
    "1 2 3 90 0 0 30 40 50\n"
    "0 0 0 0 0 0 0 0 0\n";

// Gives the tests a temporary folder, removed with the fixture, and a way to turn bytes into a
// file path that BvhMotion can open.
class BvhMotionTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes)
    {
        // The counter gives a new name per call, so several files in one test do not overwrite
        // each other; the first is motion0.bvh.
        const QString path = m_folder.filePath(QStringLiteral("motion%1.bvh").arg(m_count++));
        QFile file(path);
        // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        // The file is closed, and so flushed, when it goes out of scope on return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_folder;
    int m_count = 0;
};

void ExpectBvhMatrixNear(const mat4& actual, const mat4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// Angles in the files are degrees while SetRotation is given radians, so 90 becomes about 1.5708.
mat4 BvhRotation(float degrees, const vec3& axis)
{
    mat4 m;
    m.SetRotation(degrees * 3.1415927f / 180.0f, axis);
    return m;
}

// Covers the parse alone, before any matrix is made. The sample mixes in a line ending with a
// carriage return and a joint name with a blank, and both must read like ordinary lines.
TEST_F(BvhMotionTest, ReadsHierarchyChannelsAndFrames)
{
    const BvhMotion motion(Write(kBvhTwoJoints).toLocal8Bit().constData());
    ASSERT_TRUE(motion.IsLoaded());
    ASSERT_EQ(motion.GetJointCount(), 2u);
    const BvhJoint& root = motion.GetJoint(0);
    const BvhJoint& arm = motion.GetJoint(1);
    EXPECT_EQ(root.name, "Hips");
    // The name is the rest of the line, blanks inside it kept.
    EXPECT_EQ(arm.name, "Left Arm");
    EXPECT_EQ(arm.parent, &root);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_DOUBLE_EQ(root.offset[2], 30.0);
    EXPECT_DOUBLE_EQ(arm.offset[0], 5.0);
    EXPECT_TRUE(arm.hasSite);
    EXPECT_FALSE(root.hasSite);
    EXPECT_DOUBLE_EQ(arm.siteOffset[1], 7.0);
    ASSERT_EQ(motion.GetChannelCount(), 9u);
    EXPECT_EQ(motion.GetChannel(3).type, BvhChannel::kZRotation);
    // Channels are numbered through the whole file, not per joint: the root has 0 to 5 and the arm
    // 6 to 8.
    EXPECT_EQ(motion.GetChannel(6).joint, &arm);
    EXPECT_EQ(motion.GetChannel(8).index, 8);
    EXPECT_EQ(motion.GetFrameCount(), 2);
    EXPECT_DOUBLE_EQ(motion.GetFrameTime(), 0.5);
    // Frame 0, channel 7 is the eighth number of the first frame line, the arm's X rotation of 40.
    EXPECT_DOUBLE_EQ(motion.GetValue(0, 7), 40.0);
}

TEST_F(BvhMotionTest, RefusesDamagedFiles)
{
    const std::string good = kBvhTwoJoints;
    // Only the first match is replaced, and the text looked for must occur: otherwise find gives
    // npos and replace throws.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // One change to a good file per case, so a refusal can only come from that change. The longer
    // search text of the unknown channel reaches into the End line to hit the arm's channels and
    // not the root's. Values such as 1e308 are valid doubles but do not fit the floats of the
    // matrices, so they are refused like nan and inf.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"frame time without its blank", replaced("Frame Time:", "FrameTime:")},
        {"no frame count line", replaced("Frames: 2\n", "")},
        {"a short frame line", replaced("0 0 0 0 0 0 0 0 0\n", "0 0 0 0 0 0 0 0\n")},
        {"a missing frame line", replaced("0 0 0 0 0 0 0 0 0\n", "")},
        {"a closing brace too many", replaced("MOTION", "}\nMOTION")},
        {"an unknown channel", replaced("Zrotation Xrotation Yrotation\n\t\tEnd", "Zrotation Wrotation Yrotation\n\t\tEnd")},
        {"more channels than named", replaced("CHANNELS 3", "CHANNELS 4")},
        {"a negative frame count", replaced("Frames: 2", "Frames: -2")},
        {"a frame count the file cannot hold", replaced("Frames: 2", "Frames: 2000000000")},
        {"no motion section", good.substr(0, good.find("MOTION"))},
        {"an offset before any joint", "OFFSET 1 2 3\n" + good},
        {"a channel value that is no number", replaced("1 2 3 90", "1 nan 3 90")},
        {"an infinite channel value", replaced("1 2 3 90", "1 2 inf 90")},
        {"a channel value past what a float holds", replaced("1 2 3 90", "1e308 2 3 90")},
        {"an offset that is no number", replaced("OFFSET 5 0 0", "OFFSET 5 nan 0")},
        {"a site offset past what a float holds", replaced("OFFSET 0 7 0", "OFFSET 0 7e300 0")},
        {"a line longer than the reader takes",
         replaced("HIERARCHY", "HIERARCHY " + std::string(BvhMotion::kMaxLineBytes + 10, 'x'))},
    };
    for (const auto& c : cases) {
        BvhMotion motion(Write(QByteArray::fromStdString(c.text)).toLocal8Bit().constData());
        EXPECT_FALSE(motion.IsLoaded()) << c.what;
        // A refused file leaves no partial result, even when the fault comes after joints or
        // frames that could be read.
        EXPECT_EQ(motion.GetJointCount(), 0u) << c.what;
        EXPECT_EQ(motion.GetFrameCount(), 0) << c.what;
    }
    const BvhMotion missing(m_folder.filePath(QStringLiteral("none.bvh")).toLocal8Bit().constData());
    EXPECT_FALSE(missing.IsLoaded());
}

TEST_F(BvhMotionTest, TracksComposeChannelsInFileOrder)
{
    const BvhMotion motion(Write(kBvhTwoJoints).toLocal8Bit().constData());
    ASSERT_TRUE(motion.IsLoaded());
    // Scale 1, axes in their own order and no flips, so the keys show the file's own matrices. The
    // empty joint map leaves the tracks without targets.
    const ArticulatedBodyAnimation animation(QStringLiteral("capture"), motion, 1.0f, 0, 1, 2, false, false, false, {});
    ASSERT_EQ(animation.GetTrackCount(), 2u);
    // Positions add to the offset; 90 degrees about z.
    mat4 expectedRoot = BvhRotation(90.0f, vec3(0, 0, 1));
    // The root's offset 10 20 30 plus the frame's positions 1 2 3.
    expectedRoot.SetTranslation(vec3(11, 22, 33));
    ExpectBvhMatrixNear(animation.GetTrack(0).GetKeys()[0].GetMatrix(), expectedRoot, kBvhTolerance);
    // Z, X, Y listed: Rz * Rx * Ry, the offset as translation.
    mat4 expectedArm = BvhRotation(30.0f, vec3(0, 0, 1)) * BvhRotation(40.0f, vec3(1, 0, 0)) *
        BvhRotation(50.0f, vec3(0, 1, 0));
    // The arm has no position channels, so its offset alone is the translation.
    expectedArm.SetTranslation(vec3(5, 0, 0));
    ExpectBvhMatrixNear(animation.GetTrack(1).GetKeys()[0].GetMatrix(), expectedArm, kBvhTolerance);
    EXPECT_EQ(animation.GetTrack(1).GetKind(), TransformerAnimation::kWholeMatrix);
    EXPECT_EQ(animation.GetTrack(1).GetTarget(), nullptr);
    // Keys are spaced by the frame time: frame 1 at 1 * 0.5.
    EXPECT_FLOAT_EQ(animation.GetTrack(0).GetKeys()[1].GetTime(), 0.5f);
}

// Builds the same capture twice, once plain and once with the second and third axes exchanged and
// the third flipped, and compares the two, so no rotation has to be worked out by hand.
TEST_F(BvhMotionTest, AxesAndFlipsRemapColumnsAndTranslation)
{
    const BvhMotion motion(Write(kBvhTwoJoints).toLocal8Bit().constData());
    ASSERT_TRUE(motion.IsLoaded());
    const ArticulatedBodyAnimation plain(QStringLiteral("a"), motion, 2.0f, 0, 1, 2, false, false, false, {});
    const ArticulatedBodyAnimation swapped(QStringLiteral("b"), motion, 2.0f, 0, 2, 1, false, false, true, {});
    const mat4& a = plain.GetTrack(1).GetKeys()[0].GetMatrix();
    const mat4& b = swapped.GetTrack(1).GetKeys()[0].GetMatrix();
    // Columns move and rows stay: new column 1 is old column 2, and new column 2 is old column 1
    // with its sign turned.
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(b(row, 0), a(row, 0));
        EXPECT_FLOAT_EQ(b(row, 1), a(row, 2));
        EXPECT_FLOAT_EQ(b(row, 2), -a(row, 1));
    }
    // Translations are scaled, then remapped and flipped like the columns.
    const mat4& root = plain.GetTrack(0).GetKeys()[0].GetMatrix();
    const mat4& rootSwapped = swapped.GetTrack(0).GetKeys()[0].GetMatrix();
    // Scaled by 2, the root's 11 22 33 becomes 22 44 66. Swapping the last two gives 22 66 44, and
    // the flip turns the 44 into -44.
    EXPECT_FLOAT_EQ(root[12], 22.0f);
    EXPECT_FLOAT_EQ(rootSwapped[13], 66.0f);
    EXPECT_FLOAT_EQ(rootSwapped[14], -44.0f);
    // The bottom row takes no part in scaling, remapping or flipping.
    EXPECT_FLOAT_EQ(rootSwapped[15], 1.0f);
    EXPECT_FLOAT_EQ(rootSwapped[3], 0.0f);
}

// The translation 7 8 9 stands at the end of the first three groups of four. The -1 and 1 across
// the diagonal would change places if the values were taken column by column.
TEST_F(BvhMotionTest, MatrixJointTakesSixteenValuesInRowOrder)
{
    std::string text =
        "HIERARCHY\nROOT Box\n{\n OFFSET 0 0 0\n CHANNELS 16 Matrix\n}\nMOTION\nFrames: 1\nFrame Time: 0.1\n"
        "1 0 0 7 0 0 -1 8 0 1 0 9 0 0 0 1\n";
    const BvhMotion motion(Write(QByteArray::fromStdString(text)).toLocal8Bit().constData());
    ASSERT_TRUE(motion.IsLoaded());
    EXPECT_TRUE(motion.GetJoint(0).IsMatrixJoint());
    const ArticulatedBodyAnimation animation(QStringLiteral("m"), motion, 1.0f, 0, 1, 2, false, false, false, {});
    const mat4& m = animation.GetTrack(0).GetKeys()[0].GetMatrix();
    EXPECT_FLOAT_EQ(m(0, 3), 7.0f);
    EXPECT_FLOAT_EQ(m(1, 3), 8.0f);
    EXPECT_FLOAT_EQ(m(1, 2), -1.0f);
    EXPECT_FLOAT_EQ(m(2, 1), 1.0f);
}

// The end lies one frame time past the last key: 100 * 0.0333333 is 3.33333, while the last key
// sits at 99 * 0.0333333, about 3.2999967. The last frame is thus held for its full length.
TEST_F(BvhMotionTest, FrameTimesAndEndOfAHundredFrames)
{
    std::string text = "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 1 Xrotation\n}\nMOTION\nFrames: 100\n"
                       "Frame Time: 0.0333333\n";
    for (int f = 0; f < 100; ++f)
        text += std::to_string(f) + "\n";
    const BvhMotion motion(Write(QByteArray::fromStdString(text)).toLocal8Bit().constData());
    ASSERT_TRUE(motion.IsLoaded());
    const ArticulatedBodyAnimation animation(QStringLiteral("r"), motion, 1.0f, 0, 1, 2, false, false, false, {});
    EXPECT_FLOAT_EQ(animation.GetStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(animation.GetEndTime(), 3.33333f);
    EXPECT_FLOAT_EQ(animation.GetTrack(0).GetKeys().back().GetTime(), 3.2999967f);
}

// Blender's export of its own armature, read back and chained joint to
// joint, lands on the joint matrices Blender computed for every frame.
TEST_F(BvhMotionTest, BlenderExportsMatchBlenderMatrices)
{
    std::istringstream matrices(::Tandrel::Test::kBlenderMatricesTxt);
    std::string word;
    int frames = 0;
    int joints = 0;
    // The table begins with two labelled counts, and the labels are read only to step past them.
    matrices >> word >> frames >> word >> joints;
    // Stops here if the counts were not read as expected, since they set the sizes and loops
    // below.
    ASSERT_EQ(frames, 8);
    std::vector<std::vector<mat4>> expected(static_cast<std::size_t>(frames));
    for (auto& frame : expected) {
        // A joint's entry is its name and sixteen numbers, row by row. Matching with the motion is
        // by position, so joints must come in the same order in both.
        for (int j = 0; j < joints; ++j) {
            std::string name;
            mat4 m;
            matrices >> name;
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column)
                    matrices >> m(row, column);
            }
            frame.push_back(m);
        }
    }
    // Three files with different rotation orders describe the same movement, so one table of
    // expected matrices serves for all three.
    for (const char* text : {::Tandrel::Test::kBlenderXyzBvh, ::Tandrel::Test::kBlenderZxyBvh, ::Tandrel::Test::kBlenderYzxBvh}) {
        const BvhMotion motion(Write(QByteArray(text)).toLocal8Bit().constData());
        ASSERT_TRUE(motion.IsLoaded());
        ASSERT_EQ(motion.GetJointCount(), static_cast<std::size_t>(joints));
        ASSERT_EQ(motion.GetFrameCount(), frames);
        const ArticulatedBodyAnimation animation(QStringLiteral("b"), motion, 1.0f, 0, 1, 2, false, false, false, {});
        for (int f = 0; f < frames; ++f) {
            std::vector<mat4> world(motion.GetJointCount());
            for (std::size_t j = 0; j < motion.GetJointCount(); ++j) {
                const BvhJoint& joint = motion.GetJoint(j);
                const mat4& local = animation.GetTrack(j).GetKeys()[static_cast<std::size_t>(f)].GetMatrix();
                // A joint knows its parent by address only, so the index is found by comparing
                // addresses. The search ends because the parent is itself a joint of this motion.
                std::size_t parent = 0;
                while (joint.parent != nullptr && &motion.GetJoint(parent) != joint.parent)
                    ++parent;
                // Keys are relative to the parent, so the parent's world matrix goes on the left.
                // It is already filled in, because a joint comes after its parent in the file.
                world[j] = joint.parent == nullptr ? local : world[parent] * local;
                const mat4& blender = expected[static_cast<std::size_t>(f)][j];
                // Blender turns its rotations into the file's angles in single
                // precision, which near a steep middle angle costs a few 1e-5.
                for (int column = 0; column < 3; ++column) {
                    for (int row = 0; row < 3; ++row)
                        EXPECT_NEAR(world[j](row, column), blender(row, column), 2e-4f) << joint.name << " " << f;
                }
                // Positions within a thousandth of a millimetre.
                for (int row = 0; row < 3; ++row)
                    EXPECT_NEAR(world[j](row, 3), blender(row, 3), 1e-3f) << joint.name << " frame " << f;
            }
        }
    }
}

// The import on an avatar: tracks aim at the joints of their names; a
// refused file is told and leaves the motion as it was.
class BvhAvatarTest : public BvhMotionTest {
protected:
    // The avatar and the controller belong to the one Library instance and outlive the test, so
    // the controller is emptied before the test counts its animations.
    void SetUp() override
    {
        m_scene.Load(Library::Instance().GetAvatar(), 1, 1);
        Library::Instance().GetMotionController().Clear();
    }
    // Undoes what the test left in the shared Library. Tracks and avatar refer to joints of
    // m_scene, which goes away with the fixture after this call, so they have to let go of them
    // here.
    void TearDown() override
    {
        Library::Instance().GetImportSettings().m_motion = false;
        Library::Instance().GetMotionController().Clear();
        Avatar& avatar = Library::Instance().GetAvatar();
        avatar.SetRoot(nullptr);
        avatar.UpdateBindSkeleton(nullptr, false);
        avatar.GetRootJointIds().clear();
    }

    ::Tandrel::Test::RecordingMessageSink m_messages;
    ::Tandrel::Test::AvatarTestScene m_scene;
};

TEST_F(BvhAvatarTest, LoadAimsTracksByNameAndRefusalKeepsMotion)
{
    const std::string text = "HIERARCHY\nROOT pelvis\n{\n OFFSET 0 0 0\n CHANNELS 1 Yrotation\n JOINT tail\n {\n"
                             "  OFFSET 0 0 0\n  CHANNELS 1 Yrotation\n }\n}\nMOTION\nFrames: 3\nFrame Time: 0.5\n"
                             "0 0\n10 0\n20 0\n";
    Avatar& avatar = Library::Instance().GetAvatar();
    AnimationController& controller = Library::Instance().GetMotionController();
    // The false after the path asks for no transition, so the capture is the only animation added.
    avatar.LoadBvhFile(Write(QByteArray::fromStdString(text)), false, 1.0f, 0, 1, 2, false, false, false);
    ASSERT_EQ(controller.GetAnimationCount(), 1u);
    // Kept until the end of the test, where the controller must still hold this very object after
    // the refused file.
    const auto* animation = dynamic_cast<const ArticulatedBodyAnimation*>(controller.GetAnimation(0));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->GetName().startsWith(QStringLiteral("motion")));
    EXPECT_EQ(animation->GetTrack(0).GetTarget(), &m_scene.pelvis);
    // The avatar has no "tail": that track drives nothing.
    EXPECT_EQ(animation->GetTrack(1).GetTarget(), nullptr);
    // Three frames of 0.5 each.
    EXPECT_FLOAT_EQ(controller.GetEndTime(), 1.5f);
    EXPECT_TRUE(m_messages.Messages().empty());

    // The box names the file, also inside the read of a project that names it.
    const QString refused = Write("HIERARCHY\nROOT pelvis\n{\n}\nMOTION\nFrames: 1\nFrameTime: 0.5\n\n");
    {
        // While this scope is open, messages would be told as coming from the project; the
        // expected text shows that the BVH file's own name is used instead.
        const MessageFileScope project(m_folder.filePath(QStringLiteral("look.RAze")));
        avatar.LoadBvhFile(refused, false, 1.0f, 0, 1, 2, false, false, false);
    }
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text,
              QStringLiteral("Failed to Load BVH!!!\n") + QDir::toNativeSeparators(refused));
    ASSERT_EQ(controller.GetAnimationCount(), 1u);
    EXPECT_EQ(controller.GetAnimation(0), animation);
}

// With the transition asked for, the capture starts 1.4999999 later and a second animation fills
// the time before it. That one leads from the avatar's present pose to the capture's first frame.
TEST_F(BvhAvatarTest, TransitionLeadsIntoTheCapture)
{
    const std::string text = "HIERARCHY\nROOT spine\n{\n OFFSET 0 300 0\n CHANNELS 1 Zrotation\n}\nMOTION\n"
                             "Frames: 2\nFrame Time: 1\n45\n0\n";
    Avatar& avatar = Library::Instance().GetAvatar();
    AnimationController& controller = Library::Instance().GetMotionController();
    avatar.LoadBvhFile(Write(QByteArray::fromStdString(text)), true, 1.0f, 0, 1, 2, false, false, false);
    // The capture is at index 0 and the transition at 1, although the transition plays first.
    ASSERT_EQ(controller.GetAnimationCount(), 2u);
    EXPECT_FLOAT_EQ(controller.GetInstance(0)->GetStartTime(), 1.4999999f);
    const auto* transition = dynamic_cast<const ArticulatedBodyAnimation*>(controller.GetAnimation(1));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetName(), QStringLiteral("Transition"));
    // Only joints the capture drives are blended, here the spine alone.
    ASSERT_EQ(transition->GetTrackCount(), 1u);
    const TransformerAnimation& track = transition->GetTrack(0);
    EXPECT_EQ(track.GetTarget(), &m_scene.spine);
    ASSERT_EQ(track.GetKeys().size(), 2u);
    EXPECT_FLOAT_EQ(track.GetKeys()[1].GetTime(), 1.4999999f);
    // From the joint's present matrix to the capture's first frame.
    ExpectBvhMatrixNear(track.GetKeys()[0].GetMatrix(), m_scene.spine.GetLocalMatrix(), 1e-6f);
    mat4 first = BvhRotation(45.0f, vec3(0, 0, 1));
    // The first frame turns 45 degrees about z and has no position channel, so the offset 0 300 0
    // is the translation.
    first.SetTranslation(vec3(0, 300, 0));
    ExpectBvhMatrixNear(track.GetKeys()[1].GetMatrix(), first, kBvhTolerance);
    // The clock is set to the start of the range, so that playing begins with the transition.
    EXPECT_FLOAT_EQ(controller.GetCurrentTime(), controller.GetStartTime());
    EXPECT_TRUE(avatar.HasMotionTransition());
}

}  // namespace
}  // namespace Tandrel
