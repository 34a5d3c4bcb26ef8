/*
 * Saves motions to files, loads them back in binary and text form, and checks what reaches the
 * animation controller, the message boxes and the progress bar. Avatar, controller and import
 * settings belong to the one shared Library, so the fixture prepares them before a test and
 * empties them after it. Many tests add a spine motion, save it, clear the controller and load the
 * file, so that what they find afterwards came from the file. A refused load has to leave the
 * present motion untouched, down to the same object.
 */
#include "Avatar/Avatar.h"
#include "Core/AvatarTestScene.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/ProjectManifest.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <limits>
#include <zlib.h>

namespace Tandrel {
namespace {

using Test::AvatarTestScene;

mat4 MotionRotation(float degrees, const vec3& translation)
{
    // Two elements of the result serve as probes in the tests: [13] is the height of the
    // translation, and [6] is the sine of the angle, 0 for 0 degrees and 1 for 90.
    mat4 m;
    m.SetRotation(degrees * 3.1415927f / 180.0f, vec3(1, 0, 0));
    m.SetTranslation(translation);
    return m;
}

// Sixteen numbers of a matrix, row by row, as the text forms write it.
QByteArray MotionRowMajorText(const mat4& m)
{
    QByteArray text;
    for (int row = 0; row < 4; ++row) {
        // Six fixed decimals and a blank after each number: 300 becomes 300.000000 between blanks,
        // and KeysThatAreNoNumbersAreRefusedAndKeepTheMotion looks for just that text to put bad
        // values in its place.
        for (int column = 0; column < 4; ++column)
            text += QByteArray::number(m(row, column), 'f', 6) + " ";
    }
    return text;
}

// A box's text as it names the file read.
QString NamedMotionBox(const char* text, const QString& path)
{
    return QString::fromLatin1(text) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

// The test avatar as the document's avatar, with an empty motion.
class MotionFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_scene.Load(Library::Instance().GetAvatar(), 1, 1);
        // The controller outlives the tests, so both its animations and its time range are put
        // back before each one.
        Controller().Clear();
        Controller().RecomputeRange();
    }
    void TearDown() override
    {
        Library::Instance().GetImportSettings().m_motion = false;
        Controller().Clear();
        Avatar& avatar = Library::Instance().GetAvatar();
        // The joints are members of m_scene and die with the fixture, while the avatar lives on in
        // the Library. Root, skeleton and joint ids are dropped here so that the avatar does not
        // point at destroyed joints; the tracks, which hold joint addresses, went with Clear.
        avatar.SetRoot(nullptr);
        avatar.UpdateBindSkeleton(nullptr, false);
        avatar.GetRootJointIds().clear();
    }

    static AnimationController& Controller() { return Library::Instance().GetMotionController(); }
    static Avatar& TheAvatar() { return Library::Instance().GetAvatar(); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        // The file is closed when this object goes out of scope, so a reader that opens the
        // returned path finds all bytes written. An existing file is overwritten.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Keys at 0 and 1 on the spine (0 to 90 degrees, 50 mm up) and the neck.
    void AddSpineMotion(float instanceStart = 0.0f)
    {
        // Key times are relative to the instance: with instanceStart 0.5 the motion runs from 0.5
        // to 1.5. The track holds the joint's address, so the animation must be gone before
        // m_scene is.
        auto animation = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("bend"));
        auto spine = std::make_unique<TransformerAnimation>(
            TransformerAnimation::kWholeMatrix,
            std::vector<KeyPose>{KeyPose(0.0f, MotionRotation(0.0f, vec3(0, 300, 0))),
                                 KeyPose(1.0f, MotionRotation(90.0f, vec3(0, 350, 0)))});
        spine->SetTarget(&m_scene.spine);
        animation->AddTrack(std::move(spine));
        Controller().AddAnimationInstance(std::move(animation), instanceStart, true);
    }

    // The track of a joint in an articulated animation, or null.
    static const TransformerAnimation* TrackIn(const ArticulatedBodyAnimation& animation, const Transformer3D& joint)
    {
        for (std::size_t t = 0; t < animation.GetTrackCount(); ++t) {
            // Joints are matched by address and not by name, so the scene's own joint has to be
            // passed, not a copy.
            if (animation.GetTrack(t).GetTarget() == &joint)
                return &animation.GetTrack(t);
        }
        return nullptr;
    }
    // The resampled track of a joint in the controller's first animation.
    const TransformerAnimation* TrackOf(const Transformer3D& joint, std::size_t animation = 0) const
    {
        // The pointer cast gives null for another kind of animation, so the caller gets null both
        // then and when the joint has no track.
        const auto* articulated = dynamic_cast<const ArticulatedBodyAnimation*>(Controller().GetAnimation(animation));
        return articulated != nullptr ? TrackIn(*articulated, joint) : nullptr;
    }
    // The library's progress runs from here to EndProgress, on whatever
    // displays the test installed.
    static void BeginProgress()
    {
        Library& library = Library::Instance();
        // The manager is made once and then stays with the Library. A test creates its display
        // factory before calling this, and EndProgress may be called only afterwards, as it uses
        // the manager without a null check.
        if (library.GetProgressManager() == nullptr)
            library.CreateProgressManager(nullptr);
        library.GetProgressManager()->Begin(false);
    }
    static void EndProgress() { Library::Instance().GetProgressManager()->End(); }

    // A text motion of the version with one track on the spine.
    static QByteArray TextMotion(int version)
    {
        // Version 1 ends its records with a line feed, versions 2 and 3 with the mark |^^|, and
        // version 3 has one more record after the heading. The rest is the same, so one text
        // serves all three.
        const QByteArray end = version == 1 ? "\n" : "|^^|";
        QByteArray text = "Tandrel Motion File Format " + QByteArray::number(version) + end;
        if (version == 3)
            text += "0 1000 0|^^|";
        // The spine keeps its height of 300 and turns from 0 to 60 degrees between the keys at 0
        // and 1. That height stands in the text twice, once per key.
        text += "0 1 0 0" + end + "AnimationInstanceCount: 1" + end + "AnimationInstanceStartTime: 0" + end +
            "Animation: 1 0 1" + end + "\"spine\" 0 4 3 1 0 0 0 0 0 0 " + MotionRowMajorText(mat4()) + end +
            "KeyPoseCount: 2" + end + "0 " + MotionRowMajorText(MotionRotation(0.0f, vec3(0, 300, 0))) + end + "1 " +
            MotionRowMajorText(MotionRotation(60.0f, vec3(0, 300, 0))) + end;
        return text;
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    AvatarTestScene m_scene;
};

TEST_F(MotionFileTest, SavedMotionResamplesThirtyKeysASecond)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    Controller().Clear();

    TheAvatar().LoadMotionFile(path, false, 0);
    EXPECT_TRUE(m_messages.Messages().empty());
    ASSERT_EQ(Controller().GetAnimationCount(), 1u);
    EXPECT_EQ(Controller().GetAnimation(0)->GetName(), QStringLiteral("bend.mtn"));
    const TransformerAnimation* spine = TrackOf(m_scene.spine);
    ASSERT_NE(spine, nullptr);
    // One second at 30 keys a second gives 30 steps and 31 keys. The second key stands at 1/30 and
    // the last at exactly 1, so its matrix is the saved end pose: height 350, sine 1.
    ASSERT_EQ(spine->GetKeys().size(), 31u);
    EXPECT_FLOAT_EQ(spine->GetKeys()[1].GetTime(), 1.0f / 30.0f);
    EXPECT_EQ(spine->GetKeys().back().GetTime(), 1.0f);
    const mat4& last = spine->GetKeys().back().GetMatrix();
    EXPECT_NEAR(last[13], 350.0f, 1e-3f);
    EXPECT_NEAR(last[6], 1.0f, 1e-5f);
    // Joints the motion does not move get a track without keys.
    const TransformerAnimation* neck = TrackOf(m_scene.neck);
    ASSERT_NE(neck, nullptr);
    EXPECT_TRUE(neck->GetKeys().empty());
    EXPECT_FLOAT_EQ(Controller().GetStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(Controller().GetEndTime(), 1.0f);
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentMotion).GetFilePath(), path);
}

TEST_F(MotionFileTest, RotationOnlyKeepsBindOffsets)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    Controller().Clear();
    // Load type 1 takes the rotations and leaves the joint's offset as bound. The file raises the
    // spine from 300 to 350, yet all its keys stay at 300, while the last still turns by 90
    // degrees.
    TheAvatar().LoadMotionFile(path, false, 1);
    const TransformerAnimation* spine = TrackOf(m_scene.spine);
    ASSERT_NE(spine, nullptr);
    for (const KeyPose& key : spine->GetKeys())
        EXPECT_FLOAT_EQ(key.GetMatrix()[13], 300.0f) << key.GetTime();
    EXPECT_NEAR(spine->GetKeys().back().GetMatrix()[6], 1.0f, 1e-5f);
}

// A main window whose load-type question the test answers.
class LoadTypeAnsweringFrame : public MainFrameBase {
public:
    int AskPoseLoadType(const QString& title) override
    {
        // Logs each question, so a test can tell being asked once from not being asked at all.
        titles << title;
        return answer;
    }
    QStringList titles;
    int answer = 0;
};

TEST_F(MotionFileTest, TheMainWindowChoosesTheLoadTypeAndACancelChangesNothing)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    Library& library = Library::Instance();
    ASSERT_EQ(library.GetMainFrame(), nullptr);
    // Without a window the motion loads as saved: the spine rises by 50 mm.
    Controller().Clear();
    TheAvatar().LoadMotionFile(path, false);
    ASSERT_NE(TrackOf(m_scene.spine), nullptr);
    EXPECT_NEAR(TrackOf(m_scene.spine)->GetKeys().back().GetMatrix()[13], 350.0f, 1e-3f);

    LoadTypeAnsweringFrame frame;
    library.SetMainFrame(&frame);
    // Answers 0 and 1 are the load types passed directly in other tests, as saved and rotations
    // alone; 2 and 3 both decline. A height of 0 can mark a declined load because neither load
    // type puts the spine there.
    const struct {
        int answer;
        float spineHeight;  // of the last key; 0 when nothing was loaded
    } cases[] = {{0, 350.0f}, {1, 300.0f}, {2, 0.0f}, {3, 0.0f}};
    for (const auto& c : cases) {
        Controller().Clear();
        // This motion starts at 0.5 and has another name than the file, so a declined load that
        // still moved or replaced it would show.
        AddSpineMotion(0.5f);
        frame.titles.clear();
        frame.answer = c.answer;
        TheAvatar().LoadMotionFile(path, false);
        EXPECT_EQ(frame.titles, QStringList{QStringLiteral("Load Motion Type")}) << c.answer;
        if (c.spineHeight == 0.0f) {
            // Declined: the motion the avatar had stays as it was.
            EXPECT_EQ(Controller().GetAnimationCount(), 1u) << c.answer;
            EXPECT_EQ(Controller().GetAnimation(0)->GetName(), QStringLiteral("bend")) << c.answer;
            EXPECT_FLOAT_EQ(Controller().GetInstance(0)->GetStartTime(), 0.5f) << c.answer;
            continue;
        }
        ASSERT_EQ(Controller().GetAnimationCount(), 1u) << c.answer;
        EXPECT_EQ(Controller().GetAnimation(0)->GetName(), QStringLiteral("bend.mtn")) << c.answer;
        ASSERT_NE(TrackOf(m_scene.spine), nullptr) << c.answer;
        EXPECT_NEAR(TrackOf(m_scene.spine)->GetKeys().back().GetMatrix()[13], c.spineHeight, 1e-3f) << c.answer;
    }
    // The avatar-less load asks nothing.
    Avatar& avatar = TheAvatar();
    Transformer3D* root = avatar.GetRoot();
    // With no root there is no joint to load onto, so the question must not come up either.
    avatar.SetRoot(nullptr);
    frame.titles.clear();
    avatar.LoadMotionFile(path, false);
    EXPECT_TRUE(frame.titles.isEmpty());
    avatar.SetRoot(root);
    // The frame is a local object, so the Library has to let go of it before the test returns.
    library.SetMainFrame(nullptr);
}

TEST_F(MotionFileTest, TheLoadShowsItsProgressFromStartToEnd)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    Controller().Clear();
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    // The displays have to be in place before the progress begins. Both loads run inside this one
    // progress, so each text is expected twice in the log.
    BeginProgress();
    TheAvatar().LoadMotionFile(path, false, 0);
    // A body that yields nothing still closes with the same text.
    const QByteArray empty = "Tandrel Motion File Format 3|^^|0 0 0|^^|0 1 0 0|^^|AnimationInstanceCount: 0|^^|";
    TheAvatar().LoadMotionFile(Write(QStringLiteral("empty.mtn"), empty), false, 0);
    EndProgress();
    const QStringList loading = displays.Log().filter(QStringLiteral("progress Loding Motion"));
    const QStringList complete = displays.Log().filter(QStringLiteral("progress Complete Loading"));
    EXPECT_EQ(loading, QStringList(2, QStringLiteral("progress Loding Motion 5")))
        << displays.Log().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(complete, QStringList(2, QStringLiteral("progress Complete Loading 100")));
}

TEST_F(MotionFileTest, TheSaveAndTheResamplingShowTheirProgress)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    BeginProgress();
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    const QStringList saved = displays.Log();
    Controller().Clear();
    TheAvatar().LoadMotionFile(path, false, 0);
    EndProgress();
    // The log runs on through both steps; its length after the save marks where the lines of the
    // load begin.
    const QStringList loaded = displays.Log().mid(saved.size());

    const QStringList saving = saved.filter(QRegularExpression(QStringLiteral("^progress (Saving Motion|Complete) ")));
    // The one track's record reports 10 of its own.
    EXPECT_EQ(saving, QStringList({QStringLiteral("progress Saving Motion 5"), QStringLiteral("progress Saving Motion 10"),
                                   QStringLiteral("progress Saving Motion 10"), QStringLiteral("progress Complete 100")}))
        << saved.join(QLatin1Char('|')).toStdString();
    // One report per joint from 50, then one per sample up to 100 at the end.
    const QStringList resampling = loaded.filter(QStringLiteral("progress Loding Transformer Animation"));
    ASSERT_FALSE(resampling.isEmpty()) << loaded.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(resampling.contains(QStringLiteral("progress Loding Transformer Animation 50")));
    EXPECT_TRUE(resampling.contains(QStringLiteral("progress Loding Transformer Animation 80")));
    EXPECT_EQ(resampling.back(), QStringLiteral("progress Loding Transformer Animation 100"));
}

TEST_F(MotionFileTest, TransitionComesFirst)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    Controller().Clear();
    // The present pose differs from the file's first key in angle and height, 20 degrees and 310
    // against 0 and 300, so the two ends of the transition can be told apart.
    const mat4 present = MotionRotation(20.0f, vec3(0, 310, 0));
    m_scene.spine.SetLocalMatrix(present);

    TheAvatar().LoadMotionFile(path, true, 0);
    ASSERT_EQ(Controller().GetAnimationCount(), 2u);
    // The transition comes first in time but second in the controller. The file's motion is
    // instance 0, moved to 1.4999999; the transition is animation 1 and leads from 310 at time 0
    // to the file's 300 at 1.4999999. The whole then ends at 1.4999999 + 1 = 2.4999999.
    EXPECT_FLOAT_EQ(Controller().GetInstance(0)->GetStartTime(), 1.4999999f);
    const TransformerAnimation* transition = TrackOf(m_scene.spine, 1);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(Controller().GetAnimation(1)->GetName(), QStringLiteral("Transition"));
    ASSERT_EQ(transition->GetKeys().size(), 2u);
    EXPECT_FLOAT_EQ(transition->GetKeys()[0].GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(transition->GetKeys()[1].GetTime(), 1.4999999f);
    EXPECT_FLOAT_EQ(transition->GetKeys()[0].GetMatrix()[13], 310.0f);
    EXPECT_NEAR(transition->GetKeys()[1].GetMatrix()[13], 300.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Controller().GetStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(Controller().GetEndTime(), 2.4999999f);
    EXPECT_TRUE(TheAvatar().HasMotionTransition());
}

TEST_F(MotionFileTest, AProjectSavedAfterAMotionLoadAsksForTheSameTransition)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    const QString manifestPath = m_folder.filePath(QStringLiteral("look.pwf"));
    // On, off and on again: a load without transition has to clear the flag, not just one with it
    // set it.
    for (const bool transition : {true, false, true}) {
        Controller().Clear();
        TheAvatar().LoadMotionFile(path, transition, 0);
        ASSERT_EQ(Controller().GetAnimationCount(), transition ? 2u : 1u);
        ASSERT_TRUE(WriteProjectRecords(manifestPath, QStringLiteral("NULL"), QStringLiteral("NULL"), path,
                                        QStringLiteral("NULL")));
        FILE* file = std::fopen(QFile::encodeName(manifestPath).constData(), "r");
        ASSERT_NE(file, nullptr);
        ProjectManifest manifest;
        ASSERT_TRUE(ReadProjectManifest(file, manifestPath, manifest));
        // The motion was given by its full path; as it lies in the manifest's own folder, it reads
        // back as the bare file name.
        EXPECT_EQ(manifest.m_animation, QStringLiteral("bend.mtn"));
        // The flag the project load hands back to the motion reader.
        EXPECT_EQ(manifest.m_animationParameters.m_motion, transition) << "transition " << transition;
    }
}

TEST_F(MotionFileTest, TextVersionsLoadAndOldOnesWarn)
{
    for (const int version : {1, 2, 3}) {
        // Messages are emptied in each round, otherwise the warning for version 1 would be counted
        // again for version 2.
        m_messages.Clear();
        Controller().Clear();
        const QString path = Write(QStringLiteral("old%1.mtn").arg(version), TextMotion(version));
        TheAvatar().LoadMotionFile(path, false, 0);
        ASSERT_EQ(Controller().GetAnimationCount(), 1u) << version;
        const TransformerAnimation* spine = TrackOf(m_scene.spine);
        ASSERT_NE(spine, nullptr);
        EXPECT_EQ(spine->GetKeys().size(), 31u);
        // For versions 1 and 2 the box is a warning and not a refusal: the motion has been checked
        // above and is complete.
        if (version < 3) {
            ASSERT_EQ(m_messages.Messages().size(), 1u) << version;
            EXPECT_EQ(m_messages.Messages()[0].text,
                      NamedMotionBox("Low file version - may not be compatible in this version.", path));
        } else {
            EXPECT_TRUE(m_messages.Messages().empty());
        }
    }
}

TEST_F(MotionFileTest, GzipTextMotionLeavesNoTemporaryFile)
{
    const QString path = m_folder.filePath(QStringLiteral("packed.mtn"));
    const QByteArray text = TextMotion(3);
    gzFile packed = gzopen(path.toLocal8Bit().constData(), "wb");
    ASSERT_NE(packed, nullptr);
    gzwrite(packed, text.constData(), static_cast<unsigned>(text.size()));
    // Closing writes out what zlib still buffers, so it has to come before the load.
    gzclose(packed);
    // Taken after packing and right before the load, so that the load is what lies between the two
    // listings.
    const QStringList before = QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    TheAvatar().LoadMotionFile(path, false, 0);
    EXPECT_EQ(Controller().GetAnimationCount(), 1u);
    EXPECT_EQ(QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(MotionFileTest, RefusedFilesKeepTheMotion)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    // Read to learn where the body begins. The cases below change or cut the body and leave the
    // header whole, so they get as far as the motion reader.
    FileHeader header(path, kHeaderAccessStdio, kFileTypeMTN, QStringLiteral("r"));
    ASSERT_TRUE(header.IsValid());
    const auto bodyOffset = static_cast<qsizetype>(header.GetBodyOffset());
    const Animation* kept = Controller().GetAnimation(0);

    QByteArray newer = whole;
    // The 5 in the body's first byte makes the file count as one of a higher version. The write
    // changes this copy; whole stays as read.
    newer[bodyOffset] = 5;
    const QString newerPath = Write(QStringLiteral("newer.mtn"), newer);
    TheAvatar().LoadMotionFile(newerPath, false, 0);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text,
              NamedMotionBox("Failed to load because this file was created by higher version.", newerPath));
    // Cuts the file at every fifth length, from an empty body to just short of the whole. Each cut
    // has to give one box and keep the same animation object, so a reader that replaced the motion
    // before it had read everything would fail here.
    for (qsizetype length = bodyOffset; length < whole.size(); length += 5) {
        m_messages.Clear();
        const QString cut = Write(QStringLiteral("cut.mtn"), whole.left(length));
        TheAvatar().LoadMotionFile(cut, false, 0);
        ASSERT_EQ(m_messages.Messages().size(), 1u) << length;
        EXPECT_EQ(m_messages.Messages()[0].text, NamedMotionBox("No Avatar Motion Data.", cut)) << length;
        ASSERT_EQ(Controller().GetAnimationCount(), 1u);
        EXPECT_EQ(Controller().GetAnimation(0), kept);
    }
}

// A key that holds no number, or one out of reach, would throw the avatar to
// nowhere: the file is refused by name, in the binary and the text form, and
// the motion in force stays.
TEST_F(MotionFileTest, KeysThatAreNoNumbersAreRefusedAndKeepTheMotion)
{
    AddSpineMotion();
    const QString path = m_folder.filePath(QStringLiteral("bend.mtn"));
    ASSERT_TRUE(TheAvatar().SaveMotionFile(path, true));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    const Animation* kept = Controller().GetAnimation(0);
    // The spine's last key lifts it to 350 mm.
    const float lifted = 350.0f;
    const QByteArray liftedBytes(reinterpret_cast<const char*>(&lifted), sizeof lifted);
    // The replacement below changes each match, so the four bytes of 350 must occur once in the
    // file. They are compared in memory order, which is how the file is expected to hold them.
    ASSERT_EQ(whole.count(liftedBytes), 1);
    const auto binary = [&](float value) {
        QByteArray bytes = whole;
        return bytes.replace(liftedBytes, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    };
    // The text keys stand the spine 300 mm up.
    const QByteArray text = TextMotion(3);
    // The blanks belong to the pattern, so that a complete number is replaced and not part of a
    // longer one; they are put back around the new value. Both keys hold the number, hence two
    // matches.
    const QByteArray standing = " 300.000000 ";
    ASSERT_EQ(text.count(standing), 2);
    const auto textual = [&](const char* value) {
        QByteArray bytes = text;
        return bytes.replace(standing, " " + QByteArray(value) + " ");
    };
    // A check for finite values alone would not refuse all of these: 3.0e38 still fits under the
    // float limit of about 3.4e38, and 1e308 is finite as a double but overflows a float. The size
    // of the values has to be limited as well.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a binary NaN", binary(std::numeric_limits<float>::quiet_NaN())},
        {"a binary infinity", binary(std::numeric_limits<float>::infinity())},
        {"a binary value out of reach", binary(3.0e38f)},
        {"a text NaN", textual("nan")},
        {"a text infinity", textual("inf")},
        {"a text 1e308", textual("1e308")},
    };
    for (const auto& c : cases) {
        m_messages.Clear();
        const QString refused = Write(QStringLiteral("refused.mtn"), c.bytes);
        TheAvatar().LoadMotionFile(refused, false, 0);
        ASSERT_EQ(m_messages.Messages().size(), 1u) << c.what;
        EXPECT_EQ(m_messages.Messages()[0].text, NamedMotionBox("No Avatar Motion Data.", refused)) << c.what;
        ASSERT_EQ(Controller().GetAnimationCount(), 1u) << c.what;
        EXPECT_EQ(Controller().GetAnimation(0), kept) << c.what;
    }
}

TEST_F(MotionFileTest, SaveWithoutMotionIsToldAndKeepsTheFile)
{
    const QString path = Write(QStringLiteral("kept.mtn"), "old");
    EXPECT_FALSE(TheAvatar().SaveMotionFile(path, true));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, QStringLiteral("No Avatar Motion Data."));
    // Outside the play range nothing qualifies: the old file stays.
    AddSpineMotion(5.0f);
    // The motion runs from 5 to 6, the play range from 0 to 1. With false the save looks at that
    // range, finds nothing and must give up without touching the file's old content.
    Controller().SetTimeRange(0.0f, 1.0f);
    EXPECT_FALSE(TheAvatar().SaveMotionFile(path, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

TEST_F(MotionFileTest, ResamplingNeedsARange)
{
    // A source whose tracks hold no keys has no time range.
    ArticulatedBodyAnimation empty(QStringLiteral("empty"));
    empty.AddTrack(std::make_unique<TransformerAnimation>());
    ArticulatedBodyAnimation target(QStringLiteral("target"));
    // The refusal must leave no tracks behind: the target is as empty after the call as before it.
    EXPECT_FALSE(target.ResampleFrom(empty, vec3(0, 0, 0), 0));
    EXPECT_EQ(target.GetTrackCount(), 0u);
}

TEST_F(MotionFileTest, ARangeFromBeforeZeroToJustAfterItResamplesWithItsProgressOnTheBar)
{
    // The share of the range done, as the resampling reports it, is the
    // time over the end: two seconds before an end of 1e-30 s is -2e30.
    constexpr float kEnd = 1e-30f;
    ArticulatedBodyAnimation source(QStringLiteral("early"));
    auto spine = std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix, std::vector<KeyPose>{KeyPose(-2.0f, MotionRotation(0.0f, vec3(0, 300, 0))),
                                                                 KeyPose(kEnd, MotionRotation(90.0f, vec3(0, 300, 0)))});
    spine->SetTarget(&m_scene.spine);
    source.AddTrack(std::move(spine));
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    BeginProgress();
    ArticulatedBodyAnimation target(QStringLiteral("target"));
    const bool resampled = target.ResampleFrom(source, vec3(0, 0, 0), 0);
    EndProgress();

    ASSERT_TRUE(resampled);
    // Thirty keys a second from -2, and the last one at the end.
    const TransformerAnimation* track = TrackIn(target, m_scene.spine);
    ASSERT_NE(track, nullptr);
    // In float 1e-30 is lost beside 2, so the range is 2 seconds long: 60 steps and 61 keys. The
    // last key must still take the exact end time, not a sum of steps that comes out near it.
    ASSERT_EQ(track->GetKeys().size(), 61u);
    EXPECT_FLOAT_EQ(track->GetKeys().front().GetTime(), -2.0f);
    EXPECT_EQ(track->GetKeys().back().GetTime(), kEnd);
    const QStringList sampling = displays.Log().filter(QStringLiteral("progress Loding Transformer Animation"));
    ASSERT_FALSE(sampling.isEmpty());
    for (const QString& line : sampling) {
        // The percentage is the last word of the line. A share of -2e30 fits no int, so it has to
        // be limited before it is converted.
        const int percent = line.section(QLatin1Char(' '), -1).toInt();
        EXPECT_TRUE(percent >= 0 && percent <= 100) << line.toStdString();
    }
    EXPECT_EQ(sampling.back(), QStringLiteral("progress Loding Transformer Animation 100"));
}

}  // namespace
}  // namespace Tandrel
