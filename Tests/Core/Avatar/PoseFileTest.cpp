#include "Avatar/Avatar.h"
#include "Core/AvatarTestScene.h"
#include "Common/FileHeader.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

using Test::AvatarTestScene;

void ExpectPoseMatrixNear(const mat4& actual, const mat4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// A box's text as it names the file read.
QString NamedPoseBox(const char* text, const QString& path)
{
    return QString::fromLatin1(text) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

mat4 PoseRotation(float degrees, const vec3& axis, const vec3& translation)
{
    mat4 m;
    m.SetRotation(degrees * 3.1415927f / 180.0f, axis);
    m.SetTranslation(translation);
    return m;
}

class PoseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_scene.Load(m_avatar, 1, 1);
        m_path = m_folder.filePath(QStringLiteral("pose.pos"));
        // Pose files carry a picture of the view.
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::gray);
            return picture;
        });
    }
    void TearDown() override { SetViewCaptureFunction(nullptr); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    std::vector<mat4> Locals() const
    {
        return {m_scene.root.GetLocalMatrix(), m_scene.pelvis.GetLocalMatrix(), m_scene.spine.GetLocalMatrix(),
                m_scene.neck.GetLocalMatrix()};
    }

    void Pose(const mat4& spine, const mat4& neck)
    {
        m_scene.spine.SetLocalMatrix(spine);
        m_scene.neck.SetLocalMatrix(neck);
        m_scene.root.UpdateWorldMatrix();
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    AvatarTestScene m_scene;
    Avatar m_avatar;
    QString m_path;
};

TEST_F(PoseFileTest, SavedPoseRestoresEveryJoint)
{
    Pose(PoseRotation(30.0f, vec3(1, 0, 0), vec3(0, 300, 0)), PoseRotation(-20.0f, vec3(0, 0, 1), vec3(5, 200, 0)));
    m_scene.pelvis.SetLocalMatrix(PoseRotation(10.0f, vec3(0, 1, 0), vec3(20, 990, -5)));
    const std::vector<mat4> saved = Locals();
    ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentPose).GetFilePath(), m_path);

    Pose(mat4::Translation(vec3(0, 300, 0)), mat4::Translation(vec3(0, 200, 0)));
    m_scene.pelvis.SetLocalMatrix(mat4::Translation(vec3(0, 1000, 0)));
    EXPECT_EQ(m_avatar.LoadPoseFile(m_path, false, false, 0, false), nullptr);
    const std::vector<mat4> loaded = Locals();
    for (std::size_t i = 0; i < saved.size(); ++i)
        ExpectPoseMatrixNear(loaded[i], saved[i], 1e-5f);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PoseFileTest, TransitionLeavesTheAvatarUntilItPlays)
{
    const mat4 bent = PoseRotation(45.0f, vec3(1, 0, 0), vec3(0, 300, 0));
    Pose(bent, mat4::Translation(vec3(0, 200, 0)));
    ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
    Pose(mat4::Translation(vec3(0, 300, 0)), mat4::Translation(vec3(0, 200, 0)));
    const std::vector<mat4> before = Locals();

    const std::unique_ptr<ArticulatedBodyAnimation> transition = m_avatar.LoadPoseFile(m_path, true, false, 0, false);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetName(), QStringLiteral("Transition"));
    EXPECT_FLOAT_EQ(transition->GetEndTime(), 1.4999999f);
    const std::vector<mat4> after = Locals();
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectPoseMatrixNear(after[i], before[i], 0.0f);
    bool found = false;
    for (std::size_t t = 0; t < transition->GetTrackCount(); ++t) {
        const TransformerAnimation& track = transition->GetTrack(t);
        if (track.GetTarget() != &m_scene.spine)
            continue;
        found = true;
        ExpectPoseMatrixNear(track.GetKeys().front().GetMatrix(), before[2], 0.0f);
        ExpectPoseMatrixNear(track.GetKeys().back().GetMatrix(), bent, 1e-5f);
    }
    EXPECT_TRUE(found);
}

TEST_F(PoseFileTest, RotationOnlyTakesTheAvatarsOwnBoneOffsets)
{
    // A pose from a longer spine: rotated 30 degrees, 100 mm further up.
    Pose(PoseRotation(30.0f, vec3(1, 0, 0), vec3(0, 400, 0)), mat4::Translation(vec3(0, 200, 0)));
    ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
    Pose(mat4::Translation(vec3(0, 300, 0)), mat4::Translation(vec3(0, 200, 0)));

    EXPECT_EQ(m_avatar.LoadPoseFile(m_path, false, false, 1, false), nullptr);
    ExpectPoseMatrixNear(m_scene.spine.GetLocalMatrix(), PoseRotation(30.0f, vec3(1, 0, 0), vec3(0, 300, 0)), 1e-4f);
}

TEST_F(PoseFileTest, BoneLengthsDecideRotationOnly)
{
    const struct {
        float spineLength;
        bool rotationOnly;
    } cases[] = {{300.0f, true}, {300.05f, true}, {300.2f, false}};
    for (const auto& c : cases) {
        Pose(PoseRotation(25.0f, vec3(0, 0, 1), vec3(0, c.spineLength, 0)), mat4::Translation(vec3(0, 200, 0)));
        ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
        EXPECT_EQ(m_avatar.IsRotationOnlyPose(m_path, false), c.rotationOnly) << c.spineLength;
    }
}

TEST_F(PoseFileTest, CompatibilityComparesJointNamesAndHierarchy)
{
    Pose(PoseRotation(40.0f, vec3(1, 0, 0), vec3(0, 420, 0)), mat4::Translation(vec3(0, 200, 0)));
    ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
    Pose(mat4::Translation(vec3(0, 300, 0)), mat4::Translation(vec3(0, 200, 0)));
    const std::vector<mat4> before = Locals();

    // Other bone lengths do not matter: only the joints do.
    EXPECT_TRUE(m_avatar.IsPoseFileCompatible(m_path, false));
    EXPECT_TRUE(m_avatar.IsPoseFileCompatible(m_path, true));

    Transformer3D extra(QStringLiteral("head"));
    const struct {
        const char* change;
        std::function<void()> apply;
        std::function<void()> undo;
        bool whole;
        bool lastChildren;
    } cases[] = {
        {"renamed joint", [&] { m_scene.neck.SetName(QStringLiteral("throat")); },
         [&] { m_scene.neck.SetName(QStringLiteral("neck")); }, false, false},
        {"extra joint", [&] { m_scene.neck.AddChild(&extra); }, [&] { m_scene.neck.RemoveChild(&extra); }, false,
         false},
        {"joint moved up a level",
         [&] {
             m_scene.spine.RemoveChild(&m_scene.neck);
             m_scene.pelvis.AddChild(&m_scene.neck);
         },
         [&] {
             m_scene.pelvis.RemoveChild(&m_scene.neck);
             m_scene.spine.AddChild(&m_scene.neck);
         },
         false, false},
        // The skin node lies outside the last child (the skeleton).
        {"renamed skin node", [&] { m_scene.skinNode.SetName(QStringLiteral("otherShape_skin")); },
         [&] { m_scene.skinNode.SetName(QStringLiteral("bodyShape_skin")); }, false, true},
    };
    for (const auto& c : cases) {
        c.apply();
        EXPECT_EQ(m_avatar.IsPoseFileCompatible(m_path, false), c.whole) << c.change;
        EXPECT_EQ(m_avatar.IsPoseFileCompatible(m_path, true), c.lastChildren) << c.change;
        c.undo();
        EXPECT_TRUE(m_avatar.IsPoseFileCompatible(m_path, false)) << "after " << c.change;
    }

    // The check reads only: no joint moves and nothing is told.
    const std::vector<mat4> after = Locals();
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectPoseMatrixNear(after[i], before[i], 0.0f);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PoseFileTest, CompatibilityOfOldUnreadableAndMissingFiles)
{
    ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
    const QByteArray whole = Read(m_path);
    const QByteArray oldPose = "Version: 1.2\nJointCount: 1\nneck 1 0 0 7\n0 1 0 8\n0 0 1 9\n0 0 0 1\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool compatible;
    } cases[] = {
        {"old.pos", oldPose, true},
        {"newer.pos", "Version: 1.7|^^|JointCount: 0|^^|", false},
        {"garbage.pos", "Version: x", false},
        {"cut.pos", whole.left(whole.size() - 40), false},
        {"empty.pos", QByteArray(), false},
    };
    const float neckBefore = m_scene.neck.GetLocalMatrix()[12];
    for (const auto& c : cases)
        EXPECT_EQ(m_avatar.IsPoseFileCompatible(Write(QString::fromLatin1(c.name), c.bytes), false), c.compatible)
            << c.name;
    // An old pose is not applied by the check.
    EXPECT_FLOAT_EQ(m_scene.neck.GetLocalMatrix()[12], neckBefore);
    EXPECT_FALSE(m_avatar.IsPoseFileCompatible(m_folder.filePath(QStringLiteral("missing.pos")), false));
    EXPECT_FALSE(Avatar().IsPoseFileCompatible(m_path, false));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PoseFileTest, OldTextVersions)
{
    // Version 10 in metres; version 11 drops fingers and looks names up
    // with "-node"; version 12 names the joints as they are.
    m_scene.spine.SetName(QStringLiteral("spine-node"));
    const QByteArray matrix = " 1 0 0 0.1\n0 1 0 0.3\n0 0 1 0.02\n0 0 0 1\n";
    const QByteArray v10 = "Version: 1.0\nJointCount: 2\nspine" + matrix + "LeftFinger" + matrix;
    EXPECT_EQ(m_avatar.LoadPoseFile(Write(QStringLiteral("v10.pos"), v10), false, false, 0, false), nullptr);
    EXPECT_NEAR(m_scene.spine.GetLocalMatrix()[12], 100.0f, 1e-3f);
    EXPECT_NEAR(m_scene.spine.GetLocalMatrix()[13], 300.0f, 1e-3f);

    m_scene.spine.SetName(QStringLiteral("Finger-node"));
    const QByteArray v11 = "Version: 1.1\nJointCount: 1\nFinger" + matrix;
    m_avatar.LoadPoseFile(Write(QStringLiteral("v11.pos"), v11), false, false, 0, false);
    EXPECT_NEAR(m_scene.spine.GetLocalMatrix()[13], 300.0f, 1e-3f);

    const QByteArray v12 = "Version: 1.2\nJointCount: 1\nneck 1 0 0 7\n0 1 0 8\n0 0 1 9\n0 0 0 1\n";
    EXPECT_TRUE(m_avatar.IsRotationOnlyPose(Write(QStringLiteral("v12.pos"), v12), false));
    EXPECT_FLOAT_EQ(m_scene.neck.GetLocalMatrix()[12], 7.0f);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PoseFileTest, TextVersion14SkipsPerspAndBoundsNames)
{
    const auto entry = [](int parent, int id, const QByteArray& name, float y) {
        return QByteArray::number(parent) + " " + QByteArray::number(id) + " " + name + "|^^|1 0 0 0 0 1 0 " +
            QByteArray::number(y) + " 0 0 1 0 0 0 0 1|^^|";
    };
    const int root = static_cast<int>(m_scene.root.GetId());
    const int skin = static_cast<int>(m_scene.skinNode.GetId());
    const int pelvis = static_cast<int>(m_scene.pelvis.GetId());
    const int spine = static_cast<int>(m_scene.spine.GetId());
    const int neck = static_cast<int>(m_scene.neck.GetId());
    // The avatar's whole skeleton, a camera among its nodes.
    const auto file = [&](const QByteArray& name) {
        const QByteArray pose = entry(0, root, "Avatar", 0) + entry(root, skin, "bodyShape_skin", 0) +
            entry(root, 99999, "persp", 0) + entry(root, pelvis, name, 777) + entry(pelvis, spine, "spine", 300) +
            entry(spine, neck, "neck", 200);
        return "Version: 1.4|^^|JointCount: 6|^^|PelvisCount: 1|^^|BasePose:|^^|" + pose + "CurrentPose:|^^|" + pose +
            "RootId:|^^|" + QByteArray::number(root) + "|^^|PelvisId:|^^|" + QByteArray::number(pelvis) + "|^^|";
    };
    // "persp" is skipped: the pelvis entry lands on the root's second child.
    m_avatar.LoadPoseFile(Write(QStringLiteral("v14.pos"), file("pelvis")), false, false, 0, false);
    EXPECT_FLOAT_EQ(m_scene.pelvis.GetLocalMatrix()[13], 777.0f);
    EXPECT_TRUE(m_messages.Messages().empty());

    m_scene.pelvis.SetLocalMatrix(mat4::Translation(vec3(0, 1000, 0)));
    const QString longName = Write(QStringLiteral("long.pos"), file(QByteArray(2000, 'n')));
    m_avatar.LoadPoseFile(longName, false, false, 0, false);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, NamedPoseBox("Failed to load - Corrupted File.", longName));
    EXPECT_FLOAT_EQ(m_scene.pelvis.GetLocalMatrix()[13], 1000.0f);
}

TEST_F(PoseFileTest, RefusedVersionsChangeNothing)
{
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"Version: 1.3\nJointCount: 0\n", "Failed to load the Pose file because this file is an invalid version."},
        {"Version: 1.7|^^|JointCount: 0|^^|", "Failed to load because this file was created by higher version."},
        {"Version: x", "Failed to load - Corrupted File."},
    };
    const std::vector<mat4> before = Locals();
    Library::Instance().GetRecentFileInfo(Library::kRecentPose).SetFile(QStringLiteral("NULL"));
    for (const auto& c : cases) {
        m_messages.Clear();
        const QString refused = Write(QStringLiteral("refused.pos"), c.bytes);
        EXPECT_EQ(m_avatar.LoadPoseFile(refused, true, false, 0, false), nullptr);
        ASSERT_EQ(m_messages.Messages().size(), 1u) << c.message;
        EXPECT_EQ(m_messages.Messages()[0].text, NamedPoseBox(c.message, refused));
    }
    const std::vector<mat4> after = Locals();
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectPoseMatrixNear(after[i], before[i], 0.0f);
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentPose).GetFilePath(), QStringLiteral("NULL"));
}

// A pose of another skeleton pairs its joints with the avatar's by place: a
// joint more or less anywhere would put one joint's matrix on another. Such
// a pose, and one whose matrices hold no number or one out of reach, is
// refused by name in every load type, and the avatar keeps its pose.
TEST_F(PoseFileTest, APoseOfAnotherSkeletonOrWithoutNumbersIsRefusedByName)
{
    const auto entry = [](uint32_t parent, uint32_t id, const QByteArray& name, const QByteArray& y) {
        return QByteArray::number(parent) + " " + QByteArray::number(id) + " " + name + "|^^|1 0 0 0 0 1 0 " + y +
            " 0 0 1 0 0 0 0 1|^^|";
    };
    const uint32_t root = m_scene.root.GetId();
    const uint32_t skin = m_scene.skinNode.GetId();
    const uint32_t pelvis = m_scene.pelvis.GetId();
    const uint32_t spine = m_scene.spine.GetId();
    const uint32_t neck = m_scene.neck.GetId();
    // The avatar's own joints with the neck at the height given, and any
    // further joints under the neck.
    const auto file = [&](const QByteArray& neckHeight, int extraJoints) {
        QByteArray pose = entry(0, root, "Avatar", "0") + entry(root, skin, "bodyShape_skin", "0") +
            entry(root, pelvis, "pelvis", "1000") + entry(pelvis, spine, "spine", "300") +
            entry(spine, neck, "neck", neckHeight);
        uint32_t parent = neck;
        for (int k = 0; k < extraJoints; ++k) {
            const uint32_t id = 90000 + static_cast<uint32_t>(k);
            pose += entry(parent, id, "head" + QByteArray::number(k), "100");
            parent = id;
        }
        return "Version: 1.5|^^|JointCount: " + QByteArray::number(5 + extraJoints) +
            "|^^|PelvisCount: 1|^^|BasePose:|^^|" + pose + "CurrentPose:|^^|" + pose + "RootId:|^^|" +
            QByteArray::number(root) + "|^^|PelvisId:|^^|" + QByteArray::number(pelvis) + "|^^|";
    };
    // The fitting file is taken: the neck goes up to 250 mm.
    const QString fits = Write(QStringLiteral("fits.pos"), file("250", 0));
    EXPECT_EQ(m_avatar.LoadPoseFile(fits, false, false, 0, false), nullptr);
    EXPECT_FLOAT_EQ(m_scene.neck.GetLocalMatrix()[13], 250.0f);
    ASSERT_TRUE(m_messages.Messages().empty());
    m_scene.neck.SetLocalMatrix(mat4::Translation(vec3(0, 200, 0)));
    m_scene.root.UpdateWorldMatrix();

    // One joint fewer: the spine ends the file's chain.
    QByteArray shorter = file("250", 0);
    shorter.replace(entry(spine, neck, "neck", "250"), QByteArray());
    shorter.replace("JointCount: 5", "JointCount: 4");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"longer.pos", file("250", 2), "Failed to load the Pose file because it was made for another skeleton."},
        {"shorter.pos", shorter, "Failed to load the Pose file because it was made for another skeleton."},
        {"nan.pos", file("nan", 0), "Failed to load - Corrupted File."},
        {"inf.pos", file("inf", 0), "Failed to load - Corrupted File."},
        {"huge.pos", file("1e308", 0), "Failed to load - Corrupted File."},
        {"out_of_reach.pos", file("3e38", 0), "Failed to load - Corrupted File."},
    };
    const std::vector<mat4> before = Locals();
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        for (const int loadType : {0, 1}) {
            for (const bool transition : {false, true}) {
                m_messages.Clear();
                EXPECT_EQ(m_avatar.LoadPoseFile(path, transition, false, loadType, false), nullptr) << c.name;
                ASSERT_EQ(m_messages.Messages().size(), 1u) << c.name;
                EXPECT_EQ(m_messages.Messages()[0].text, NamedPoseBox(c.message, path)) << c.name;
                const std::vector<mat4> after = Locals();
                for (std::size_t i = 0; i < before.size(); ++i)
                    ExpectPoseMatrixNear(after[i], before[i], 0.0f);
            }
        }
        EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentPose).GetFilePath(), fits) << c.name;
    }
}

TEST_F(PoseFileTest, EveryTruncationIsRefusedAndChangesNothing)
{
    Pose(PoseRotation(30.0f, vec3(1, 0, 0), vec3(0, 300, 0)), mat4::Translation(vec3(0, 200, 0)));
    ASSERT_TRUE(m_avatar.SavePoseFile(m_path));
    const QByteArray whole = Read(m_path);
    FileHeader header(m_path, kHeaderAccessStdio, kFileTypePOS, QStringLiteral("r"));
    ASSERT_TRUE(header.IsValid());
    const auto bodyOffset = static_cast<qsizetype>(header.GetBodyOffset());
    Pose(mat4::Translation(vec3(0, 300, 0)), mat4::Translation(vec3(0, 200, 0)));
    const std::vector<mat4> before = Locals();
    for (qsizetype length = bodyOffset; length < whole.size(); length += 3) {
        // The header keeps its recorded body size: the body is cut short.
        const QString path = Write(QStringLiteral("cut.pos"), whole.left(length));
        m_messages.Clear();
        m_avatar.LoadPoseFile(path, false, false, 0, false);
        EXPECT_FALSE(m_messages.Messages().empty()) << length;
        const std::vector<mat4> after = Locals();
        for (std::size_t i = 0; i < before.size(); ++i)
            ExpectPoseMatrixNear(after[i], before[i], 0.0f);
    }
}

TEST_F(PoseFileTest, FailedSaveKeepsTheOldFile)
{
    Write(QStringLiteral("pose.pos"), "old bytes");
    // Without a bind skeleton the body cannot be written.
    m_avatar.UpdateBindSkeleton(nullptr, false);
    Avatar other;
    other.SetRoot(&m_scene.root);
    EXPECT_FALSE(other.SavePoseFile(m_path));
    other.SetRoot(nullptr);
    EXPECT_EQ(Read(m_path), QByteArray("old bytes"));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
}

}  // namespace
}  // namespace Tandrel
