// How the main window settles the load type of a pose file: a pose made for
// the avatar's skeleton loads as rotations without a question.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "AppMessageUnattendedSink.h"
#include "Dialog/DialogPosFileLoad2.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderView.h"
#include "LibraryBrowser/ThumbnailExplorer.h"
#include "MainWindowFixture.h"
#include "PoseFileText.h"
#include "TRWidget/TitleBar.h"
#include "Support/RecordingMessageSink.h"

#include "Avatar/Avatar.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace MainWindowPoseTests {

using Tandrel::Library;
using Tandrel::Transformer3D;
using Tandrel::Test::PoseEntryText;
using Tandrel::Test::PoseFileText;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// The load-type question answered by the test, or shown as the window
// shows it.
class PoseAskingWindow : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    // Notes the title before answering, so a test can tell whether the question came up, how often
    // and in which wording. The note is made on both paths, also when the base class goes on to
    // decide the answer itself.
    int AskPoseLoadType(const QString& title) override
    {
        titles << title;
        return showDialog ? TandrelLoom::AskPoseLoadType(title) : answer;
    }
    QStringList titles;
    // Answers as the tests read them: 1 loads joint rotations only, 0 is the other load type, 2
    // declines. The default declines, so a question asked by surprise cannot pass for the
    // automatic 1.
    int answer = 2;
    bool showDialog = false;
};

// Holds a window and a three-joint tree of its own. The tree is not given to the library's avatar
// here; each test that needs it calls SetRoot, and TearDown takes it out again.
class MainWindowPose : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may rely on the
        // folder.
        ASSERT_TRUE(folder.isValid());
        built = std::make_unique<WindowInFrame<PoseAskingWindow>>();
        // Borrowed from built, and valid only until built is reset.
        window = built->window;
        // Avatar -> pelvis -> spine, owned by the avatar while the test runs.
        root = new Transformer3D(QStringLiteral("Avatar"));
        pelvis = new Transformer3D(QStringLiteral("pelvis"));
        spine = new Transformer3D(QStringLiteral("spine"));
        root->AddChild(pelvis);
        pelvis->AddChild(spine);
    }
    void TearDown() override
    {
        // The library's avatar outlives the test, so it must let go of the tree before the tree is
        // deleted; otherwise it would keep pointers to freed joints.
        Library::Instance().GetAvatar().SetRoot(nullptr);
        // Frees pelvis and spine along with the root, so none of the three pointers may be used
        // after this.
        Tandrel::Avatar::DeleteSubtree(root);
        built.reset();
    }

    // A text pose of the given joints under the avatar root, each the
    // child of the one before.
    QString WritePose(const char* name, const std::vector<QByteArray>& joints)
    {
        // One joint entry: parent id, own id and name, then an identity matrix of 16 numbers, each
        // part closed by the separator. With parent 0 and id 7, "Avatar" becomes "0 7 Avatar|^^|1
        // 0 0 0 ...|^^|".
        const auto entry = [](uint32_t parent, uint32_t id, const QByteArray& joint) {
            return QByteArray::number(parent) + " " + QByteArray::number(id) + " " + joint +
                "|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|";
        };
        QByteArray pose = entry(0, root->GetId(), "Avatar");
        uint32_t parent = root->GetId();
        for (std::size_t i = 0; i < joints.size(); ++i) {
            // The first two joints take the ids of the live pelvis and spine whatever they are
            // called, so "tail" differs from the spine by name alone. Further joints get made-up
            // ids: "neck" at index 2 gets 90002.
            const uint32_t id = i == 0 ? pelvis->GetId() : (i == 1 ? spine->GetId() : 90000 + static_cast<uint32_t>(i));
            pose += entry(parent, id, joints[i]);
            parent = id;
        }
        // The root has an entry too but is not in joints, so two joints give a count of 3.
        const QByteArray count = QByteArray::number(static_cast<int>(joints.size()) + 1);
        // Base pose and current pose are the same text, so the file describes a skeleton at rest.
        const QByteArray bytes = "Version: 1.5|^^|JointCount: " + count + "|^^|PelvisCount: 1|^^|BasePose:|^^|" +
            pose + "CurrentPose:|^^|" + pose + "RootId:|^^|" + QByteArray::number(root->GetId()) +
            "|^^|PelvisId:|^^|" + QByteArray::number(pelvis->GetId()) + "|^^|";
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        // An ASSERT returns without a value and cannot stand in a function that returns a QString,
        // hence EXPECT.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk when the QFile closes in its destructor on return, before the
        // caller hands the path to a reader.
        file.write(bytes);
        return path;
    }

    // Declared ahead of built: members are destroyed in reverse order, so the settings folder is
    // there before the window is made and goes after it.
    ScopedSettingsFolder settings;
    QTemporaryDir folder;
    std::unique_ptr<WindowInFrame<PoseAskingWindow>> built;
    PoseAskingWindow* window = nullptr;
    Transformer3D* root = nullptr;
    Transformer3D* pelvis = nullptr;
    Transformer3D* spine = nullptr;
};

TEST_F(MainWindowPose, AFittingPoseLoadsAsRotationsWithoutAskingAndAnyOtherIsAsked)
{
    Library::Instance().GetAvatar().SetRoot(root);
    // The answer is what the window would say if asked, expected is what must come back. For the
    // fitting pose they differ (2 against 1), which shows the answer was not used; the other two
    // cases pass 2 and 0 through unchanged.
    const struct {
        const char* file;
        std::vector<QByteArray> joints;
        int answer;
        int expected;
        bool asked;
    } cases[] = {
        {"fits.pos", {"pelvis", "spine"}, 2, 1, false},
        {"renamed.pos", {"pelvis", "tail"}, 2, 2, true},
        {"longer.pos", {"pelvis", "spine", "neck"}, 0, 0, true},
    };
    for (const auto& c : cases) {
        // Titles pile up across calls, so each case starts from an empty list to be compared with
        // its own question only.
        window->titles.clear();
        window->answer = c.answer;
        EXPECT_EQ(window->GetScene3D()->ChoosePoseLoadType(WritePose(c.file, c.joints), false), c.expected) << c.file;
        EXPECT_EQ(window->titles, c.asked ? QStringList{QStringLiteral("Load Pose Type")} : QStringList()) << c.file;
    }

    // Without an avatar nothing fits: the question decides.
    Library::Instance().GetAvatar().SetRoot(nullptr);
    window->titles.clear();
    // The same file gave 1 while the avatar had a root, so a 2 here can only come from the
    // question.
    window->answer = 2;
    EXPECT_EQ(window->GetScene3D()->ChoosePoseLoadType(WritePose("fits.pos", {"pelvis", "spine"}), false), 2);
    EXPECT_EQ(window->titles.size(), 1);
}

TEST_F(MainWindowPose, ThePoseMenuAsksOnlyAboutAPoseThatDoesNotFit)
{
    Library::Instance().GetAvatar().SetRoot(root);
    Tandrel::View3DBase* scene = window->GetScene3D();
    ASSERT_NE(scene, nullptr);
    // The recorded titles mean something only if the window the library knows as main frame is the
    // one under test.
    ASSERT_EQ(Library::Instance().GetMainFrame(), window);
    window->answer = 2;
    // The result is left aside; what counts is that no question was noted. The answer 2 stands
    // ready, so the pose is not loaded by way of an answer.
    scene->LoadAvatarMotion(WritePose("fits.pos", {"pelvis", "spine"}), false, false, false);
    EXPECT_TRUE(window->titles.isEmpty());
    // Declined: nothing is loaded.
    EXPECT_FALSE(scene->LoadAvatarMotion(WritePose("renamed.pos", {"pelvis", "tail"}), false, false, false));
    // Exactly one title for both loads together: the fitting pose added none.
    EXPECT_EQ(window->titles, QStringList{QStringLiteral("Load Pose Type")});
}

TEST_F(MainWindowPose, APoseForAnotherSkeletonIsAskedInTheLoadTypeDialog)
{
    Library::Instance().GetAvatar().SetRoot(root);
    window->showDialog = true;
    QString barTitle;
    // No answer has this value, so a load type that was never assigned fails the check at the end.
    int loadType = -1;
    // The first callable brings up the question, the second is handed a window that opened and
    // returns true once it has answered it. The result tells whether an answer was given.
    EXPECT_TRUE(TandrelAppTest::AnswerWhenShown(
        [&] {
            loadType = window->GetScene3D()->ChoosePoseLoadType(WritePose("renamed.pos", {"pelvis", "tail"}), false);
        },
        [&](QWidget& open) {
            // Some other widget may be handed in; returning false passes it over without touching
            // it.
            auto* question = qobject_cast<Tandrel::DialogPosFileLoad2*>(&open);
            if (question == nullptr)
                return false;
            // The title is read while the dialog is still open, from the title bar that sits in
            // the layout's menu bar place.
            barTitle = qobject_cast<Tandrel::TitleBar*>(question->layout()->menuBar())->GetTitle();
            // Without a position mouseClick aims at the middle of the widget; this one aims near
            // its left edge instead.
            QTest::mouseClick(question->ui_Load_Pos_Joint_Rotation_Only, Qt::LeftButton, {}, QPoint(6, 8));
            QTest::mouseClick(question->okButton, Qt::LeftButton);
            return true;
        }));
    EXPECT_EQ(window->titles, QStringList{QStringLiteral("Load Pose Type")});
    EXPECT_EQ(barTitle, QStringLiteral("Load Pose Type"));
    EXPECT_EQ(loadType, 1);
}

// The mannequin under a pose made for a larger skeleton with a joint of
// another name.
class MannequinPose : public MainWindowPose {
protected:
    // Adds the mannequin to the base fixture. The little tree from the base is still created but
    // never becomes the avatar's root, so root and avatarRoot are two separate trees with
    // different owners.
    void SetUp() override
    {
        MainWindowPose::SetUp();
        Tandrel::View3DBase* scene = window->GetScene3D();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->LoadAvatarStyle(
            Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
        avatarRoot = Library::Instance().GetAvatar().GetRoot();
        ASSERT_NE(avatarRoot, nullptr);
        // Collected depth first, so a parent comes before its children. The root is not among
        // them, and the pointers belong to this avatar only.
        ForEachJoint([this](Transformer3D& joint, Transformer3D*) { joints.push_back(&joint); });
        // Guards against a load that succeeds but leaves next to no skeleton, with which the
        // searches below would have nothing to find.
        ASSERT_GT(joints.size(), 10u);
    }
    // Replaces the base TearDown instead of extending it: running both would delete the little
    // tree twice.
    void TearDown() override
    {
        // The avatar is the window's; only the unused little tree is ours.
        Tandrel::Avatar::DeleteSubtree(root);
        // Takes the avatar down along with the window. If a test has already reset the window,
        // this does nothing.
        built.reset();
    }

    // Walks depth first from avatarRoot and hands each joint over with its parent. The root itself
    // is never visited; its direct children arrive with avatarRoot as parent.
    void ForEachJoint(const std::function<void(Transformer3D&, Transformer3D*)>& visit) const
    {
        // A std::function rather than a plain lambda, because the walk has to call itself by name.
        const std::function<void(Transformer3D&)> walk = [&](Transformer3D& parent) {
            for (Tandrel::Transformer* child : parent.GetChildren()) {
                // A child of another type is skipped together with everything below it.
                if (auto* joint = dynamic_cast<Transformer3D*>(child)) {
                    visit(*joint, &parent);
                    walk(*joint);
                }
            }
        };
        walk(*avatarRoot);
    }
    // Each joint's distance from its parent joint, by name.
    std::map<QString, float> BoneLengths() const
    {
        // World matrices are brought up to date before positions are read, so that lengths taken
        // after a load reflect the new local matrices.
        avatarRoot->UpdateWorldMatrix();
        std::map<QString, float> lengths;
        ForEachJoint([&](Transformer3D& joint, Transformer3D* parent) {
            // The distance of a joint directly under the root is its placement, not a bone.
            // Lengths are kept by name, so of two joints with one name the later would win.
            if (parent != avatarRoot)
                lengths[joint.GetName()] = (joint.GetPosition() - parent->GetPosition()).Length();
        });
        return lengths;
    }
    // Writes, as a text pose, the mannequin's pose with every bone a quarter
    // longer, the rotated joint turned 40 degrees and the last joint renamed.
    QString WriteLargerSkeletonPose(const Transformer3D& rotated)
    {
        Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
        std::vector<Transformer3D*> live;
        std::vector<Transformer3D*> bind;
        // Live and bind nodes are collected the same way and paired by index below, which holds
        // only if both lists have the same size and order.
        avatar.GetRoot()->CollectActiveNodes(live);
        EXPECT_NE(avatar.GetBindSkeleton(), nullptr);
        // The EXPECT above does not stop the function, so the null case still needs a check; bind
        // then stays empty and the loop writes no entries.
        if (avatar.GetBindSkeleton() != nullptr)
            avatar.GetBindSkeleton()->CollectActiveNodes(bind);
        EXPECT_EQ(live.size(), bind.size());
        QByteArray base;
        QByteArray current;
        for (std::size_t i = 0; i < live.size() && i < bind.size(); ++i) {
            const Transformer3D& node = *live[i];
            base += PoseEntryText(node, bind[i]->GetName(), bind[i]->GetLocalMatrix());
            Tandrel::mat4 larger = node.GetLocalMatrix();
            // Only the translation grows, the rotation stays as it is: an offset of 8 from the
            // parent becomes 10.
            larger.SetTranslation(larger.GetTranslation() * kLarger);
            if (&node == &rotated) {
                Tandrel::mat4 turn;
                // The angle is wanted in radians: 40 degrees are about 0.698.
                turn.SetRotation(40.0f * 3.1415927f / 180.0f, Tandrel::vec3(1, 0, 0));
                larger = larger * turn;
            }
            // One foreign name, on the last node, is enough to make the file unfit for the
            // mannequin and so bring up the question.
            const bool renamed = i + 1 == live.size();
            const QString name = renamed ? QStringLiteral("another_skeletons_joint") : node.GetName();
            current += PoseEntryText(node, name, larger);
        }
        // The avatar's own id lists come first. Where a list is empty, the root falls back to its
        // node's id and the pelvis to 0.
        const uint32_t rootId = avatar.GetRootIds().empty() ? avatar.GetRoot()->GetId() : avatar.GetRootIds()[0];
        const uint32_t pelvisId = avatar.GetRootJointIds().empty() ? 0 : avatar.GetRootJointIds()[0];
        const QByteArray bytes = PoseFileText(static_cast<int>(live.size()), base, current, rootId, pelvisId);
        const QString path = folder.filePath(QStringLiteral("larger.pos"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Loads the pose through the 3D window, answering the load-type question
    // with or without "Joint Rotation Only".
    void LoadAnswering(const QString& path, bool rotationOnly)
    {
        window->showDialog = true;
        // This runs twice in one test, and the check below expects exactly one title for each run.
        window->titles.clear();
        EXPECT_TRUE(TandrelAppTest::AnswerWhenShown(
            [&] { window->GetScene3D()->LoadAvatarMotion(path, false, false, false); },
            [&](QWidget& open) {
                auto* question = qobject_cast<Tandrel::DialogPosFileLoad2*>(&open);
                if (question == nullptr)
                    return false;
                // Left alone, the dialog is confirmed with its preset choice, which the tests
                // expect to be the whole pose.
                if (rotationOnly)
                    QTest::mouseClick(question->ui_Load_Pos_Joint_Rotation_Only, Qt::LeftButton, {}, QPoint(6, 8));
                QTest::mouseClick(question->okButton, Qt::LeftButton);
                return true;
            }));
        EXPECT_EQ(window->titles, QStringList{QStringLiteral("Load Pose Type")});
        avatarRoot->UpdateWorldMatrix();
    }

    static constexpr float kLarger = 1.25f;
    Transformer3D* avatarRoot = nullptr;
    std::vector<Transformer3D*> joints;
};

TEST_F(MannequinPose, JointRotationsOnlyKeepTheMannequinsSizeAndTheFullPoseDoesNot)
{
    Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
    // A joint with a child, so its turn shows in where the child ends up.
    Transformer3D* rotated = nullptr;
    for (Transformer3D* joint : joints) {
        // The null check keeps the first match. Joints directly under the root are passed over,
        // since BoneLengths leaves them out too.
        if (joint->GetParent() != avatarRoot && joint->GetChildCount() > 0 && rotated == nullptr)
            rotated = joint;
    }
    ASSERT_NE(rotated, nullptr);
    const QString path = WriteLargerSkeletonPose(*rotated);
    // If the file fitted, no dialog would open and LoadAnswering would have nothing to answer.
    ASSERT_FALSE(avatar.IsPoseFileCompatible(path, false));
    // Lengths, height and matrix are taken before the first load and serve as reference for both
    // loads.
    const std::map<QString, float> lengths = BoneLengths();
    const float height = avatar.GetHeight();
    const Tandrel::mat4 before = rotated->GetLocalMatrix();

    // The pelvis carries the file's own place in the world (the root's motion),
    // so only the bones below it keep the mannequin's lengths.
    std::vector<QString> pelvises;
    for (Transformer3D* joint : joints) {
        const std::vector<uint32_t>& pelvisIds = avatar.GetRootJointIds();
        // Matched by id but kept by name, because BoneLengths is keyed by name.
        if (std::find(pelvisIds.begin(), pelvisIds.end(), joint->GetId()) != pelvisIds.end())
            pelvises.push_back(joint->GetName());
    }
    ASSERT_FALSE(pelvises.empty());

    LoadAnswering(path, true);
    for (const auto& [name, length] : BoneLengths()) {
        const bool pelvis = std::find(pelvises.begin(), pelvises.end(), name) != pelvises.end();
        const float expected = pelvis ? kLarger * lengths.at(name) : lengths.at(name);
        // The slack is a fixed 0.01 plus a ten-thousandth of the length: 0.014 for a bone of 40.
        EXPECT_NEAR(length, expected, 0.01f + 1e-4f * expected) << name.toStdString();
    }
    EXPECT_FLOAT_EQ(avatar.GetHeight(), height);
    // The turn arrived: the joint's own axes moved.
    const Tandrel::vec3 axisBefore(before.m[4], before.m[5], before.m[6]);
    // The turn is about the x axis, so the second axis is compared, as the first would not move. A
    // unit axis turned by 40 degrees ends 2 * sin(20°), about 0.68, from where it was, clear of
    // the 0.5 asked for.
    const Tandrel::vec3 axisAfter(rotated->GetLocalMatrix().m[4], rotated->GetLocalMatrix().m[5],
                                  rotated->GetLocalMatrix().m[6]);
    EXPECT_GT((axisAfter - axisBefore).Length(), 0.5f);

    // The whole pose brings the larger skeleton's bones along.
    LoadAnswering(path, false);
    int longer = 0;
    for (const auto& [name, length] : BoneLengths()) {
        // Bones of length 1 or less are not counted, as the change is too small to tell. A bone of
        // 40 must come out within one percent of 50; one that stayed at 40 is 10 off and does not
        // count.
        if (lengths.at(name) > 1.0f && std::fabs(length - kLarger * lengths.at(name)) < 0.01f * length)
            ++longer;
    }
    EXPECT_GT(longer, static_cast<int>(lengths.size()) / 2);
}

// Every pose of the catalogue fits every avatar the program ships: each
// loads from the 3D window in either load type without a refusal.
TEST_F(MannequinPose, EveryCataloguePoseLoadsOnEveryShippedAvatar)
{
    // Hides the fixture's temporary folder of the same name within this test.
    const QString folder = Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/");
    const QStringList avatars = QDir(folder + QStringLiteral("AVT")).entryList({QStringLiteral("*.avt")});
    const QStringList poses = QDir(folder + QStringLiteral("Pose")).entryList({QStringLiteral("*.pos")});
    // With an empty list the loops would run zero times and the test would pass without checking
    // anything.
    ASSERT_FALSE(avatars.isEmpty());
    ASSERT_FALSE(poses.isEmpty());
    Tandrel::View3DBase* scene = window->GetScene3D();
    Tandrel::Test::RecordingMessageSink boxes;
    for (const QString& avatar : avatars) {
        ASSERT_TRUE(scene->LoadAvatarStyle(folder + QStringLiteral("AVT/") + avatar, false, true)) << avatar.toStdString();
        for (const QString& pose : poses) {
            for (const int loadType : {0, 1}) {
                // showDialog is still false, so a pose that does raise the question gets this
                // answer without a dialog.
                window->answer = loadType;
                // Emptied for each load, so a message is reported against the avatar and pose that
                // caused it.
                boxes.Clear();
                EXPECT_TRUE(scene->LoadAvatarMotion(folder + QStringLiteral("Pose/") + pose, true, false, false))
                    << avatar.toStdString() << " " << pose.toStdString() << " " << loadType;
                EXPECT_TRUE(boxes.Messages().empty()) << avatar.toStdString() << " " << pose.toStdString();
            }
        }
    }
    Library::Instance().GetMotionController().Clear();
}

// A motion that stretches one of the mannequin's bones by a quarter, opened
// from the library by a double click: the load-type dialog decides whether
// the stretch arrives, and its cancel loads nothing.
TEST_F(MannequinPose, AMotionOpenedFromTheLibraryLoadsAsTheLoadTypeDialogAnswers)
{
    Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
    Transformer3D* stretched = nullptr;
    for (Transformer3D* joint : joints) {
        // An offset above 10 makes the quarter stretch more than 2.5 long, far beyond the
        // tolerance used below. The skeleton root and joints directly under the root are left out,
        // and the first match is kept.
        if (joint != avatar.GetSkeletonRoot() && joint->GetParent() != avatarRoot &&
            joint->GetLocalMatrix().GetTranslation().Length() > 10.0f && stretched == nullptr)
            stretched = joint;
    }
    ASSERT_NE(stretched, nullptr);
    // The bone the mannequin was built with, kept by rotations alone.
    ASSERT_NE(avatar.GetBindSkeleton(), nullptr);
    std::vector<Transformer3D*> bind;
    avatar.GetBindSkeleton()->CollectActiveNodes(bind);
    const auto bound = std::find_if(bind.begin(), bind.end(),
                                    [&](const Transformer3D* node) { return node->GetName() == stretched->GetName(); });
    ASSERT_NE(bound, bind.end());
    // The bind offset, which may differ from the one the joint has now. The name hides the
    // fixture's window holder in this test.
    const Tandrel::vec3 built = (*bound)->GetLocalMatrix().GetTranslation();
    const Tandrel::vec3 own = stretched->GetLocalMatrix().GetTranslation();
    Tandrel::mat4 longer = stretched->GetLocalMatrix();
    longer.SetTranslation(own * kLarger);
    Tandrel::AnimationController& motion = Library::Instance().GetMotionController();
    motion.AddAnimationInstance(std::make_unique<Tandrel::ArticulatedBodyAnimation>(
                                    QStringLiteral("stretch"), std::vector<Transformer3D*>{stretched},
                                    std::vector<Tandrel::mat4>{longer}, 1.0f),
                                0.0f, true);
    ASSERT_TRUE(avatar.SaveMotionFile(folder.filePath(QStringLiteral("stretch.mtn")), true));
    // The stretch now exists only in the saved file, so finding it later means the file was
    // loaded.
    motion.Clear();

    Tandrel::Test::RecordingMessageSink boxes;
    boxes.SetAnswer(Tandrel::kButtonNo);  // no transition
    window->showDialog = true;
    ThumbnailExplorer* library = window->GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    library->OpenFolder(folder.path());
    // Lets pending events run before the tiles are looked up.
    QCoreApplication::processEvents();
    QLabel* tile = nullptr;
    for (FinderIconProvider* each : library->GetFolderView()->GetTiles()) {
        if (Tandrel::GetFileNameFromPath(each->GetPath()) == QLatin1String("stretch.mtn"))
            tile = each->GetIconLabel();
    }
    ASSERT_NE(tile, nullptr);

    // Unattended, nobody is there to answer: the motion loads as saved.
    enum class Answer { AsSaved, RotationsOnly, Cancel, Unattended };
    const struct {
        Answer answer;
        const char* label;
    } cases[] = {{Answer::AsSaved, "as saved"},
                 {Answer::RotationsOnly, "rotations only"},
                 {Answer::Cancel, "cancel"},
                 {Answer::Unattended, "unattended"}};
    for (const auto& c : cases) {
        // Starts each case without a motion; otherwise one left from the case before would make
        // the cancel case fail.
        motion.Clear();
        window->titles.clear();
        const bool unattended = c.answer == Answer::Unattended;
        // Set only around the double click and removed right after it, since the variable counts
        // for the whole process.
        if (unattended)
            qputenv(AppMessageUnattendedSink::kVariable, "1");
        QString barTitle;
        const bool asked = TandrelAppTest::AnswerWhenShown(
            [&] { QTest::mouseDClick(tile, Qt::LeftButton); },
            [&](QWidget& open) {
                auto* question = qobject_cast<Tandrel::DialogPosFileLoad2*>(&open);
                if (question == nullptr)
                    return false;
                barTitle = qobject_cast<Tandrel::TitleBar*>(question->layout()->menuBar())->GetTitle();
                if (c.answer == Answer::RotationsOnly)
                    QTest::mouseClick(question->ui_Load_Pos_Joint_Rotation_Only, Qt::LeftButton, {}, QPoint(6, 8));
                QTest::mouseClick(c.answer == Answer::Cancel ? question->cancelButton : question->okButton,
                                  Qt::LeftButton);
                return true;
            });
        if (unattended)
            qunsetenv(AppMessageUnattendedSink::kVariable);
        EXPECT_EQ(asked, !unattended) << c.label;
        // The title is noted in the unattended case too: the question is still put to the window,
        // but no dialog opens for it.
        EXPECT_EQ(window->titles, QStringList{QStringLiteral("Load Motion Type")}) << c.label;
        EXPECT_EQ(barTitle, unattended ? QString() : QStringLiteral("Load Motion Type")) << c.label;
        if (c.answer == Answer::Cancel) {
            EXPECT_FALSE(motion.HasAvatarAnimation()) << c.label;
            continue;
        }
        ASSERT_TRUE(motion.HasAvatarAnimation()) << c.label;
        // The controller was cleared before the click, so the loaded motion is the one at index 0.
        const auto* loaded = dynamic_cast<const Tandrel::ArticulatedBodyAnimation*>(motion.GetAnimation(0));
        ASSERT_NE(loaded, nullptr) << c.label;
        const Tandrel::TransformerAnimation* track = nullptr;
        for (std::size_t t = 0; t < loaded->GetTrackCount(); ++t) {
            // Found by the live joint itself, which also shows that the file's track was bound to
            // this avatar.
            if (loaded->GetTrack(t).GetTarget() == stretched)
                track = &loaded->GetTrack(t);
        }
        ASSERT_NE(track, nullptr) << c.label;
        ASSERT_FALSE(track->GetKeys().empty()) << c.label;
        // The whole motion brings the longer bone; rotations alone keep the
        // mannequin's own.
        ASSERT_GT((own * kLarger - built).Length(), 1.0f) << c.label;
        const Tandrel::vec3 arrived = track->GetKeys().back().GetMatrix().GetTranslation();
        // Rotations alone must give the bind offset, not the offset the joint had before the load.
        const Tandrel::vec3 expected = c.answer == Answer::RotationsOnly ? built : own * kLarger;
        EXPECT_LT((arrived - expected).Length(), 0.01f) << c.label;
    }
    motion.Clear();
}

TEST_F(MannequinPose, TheAvatarGoesWithTheWindowThatShowedIt)
{
    // Done early to look at what remains. The window pointer is dead from here on, while TearDown
    // still works because the little tree never belonged to the avatar.
    built.reset();
    // A later window must not find the avatar pointing into a deleted tree.
    EXPECT_FALSE(Library::Instance().GetAvatar().IsLoaded());
    EXPECT_EQ(Library::Instance().GetAvatar().GetRoot(), nullptr);
}

}  // namespace MainWindowPoseTests
