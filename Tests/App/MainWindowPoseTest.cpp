// How the main window settles the load type of a pose file: a pose made for
// the avatar's skeleton loads as rotations without a question.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "Dialog/DialogPosFileLoad2.h"
#include "MainWindowFixture.h"
#include "TRWidget/TitleBar.h"

#include "Avatar/Avatar.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace MainWindowPoseTests {

using Tandrel::Library;
using Tandrel::Transformer3D;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// The load-type question answered by the test, or shown as the window
// shows it.
class PoseAskingWindow : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    // Records the title before choosing how to answer, so titles counts the questions whether the
    // answer is canned or comes from the real dialog.
    int AskPoseLoadType(const QString& title) override
    {
        titles << title;
        return showDialog ? TandrelLoom::AskPoseLoadType(title) : answer;
    }
    QStringList titles;
    // The menu test below takes 2 as declining: a load answered this way must return false.
    int answer = 2;
    bool showDialog = false;
};

// Builds a window and a three-joint skeleton for each test. SetUp does not hang the skeleton on
// the avatar; a test does that itself with SetRoot, so it can also try a pose with no avatar root.
class MainWindowPose : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        built = std::make_unique<WindowInFrame<PoseAskingWindow>>();
        window = built->window;
        // Avatar -> pelvis -> spine, owned by the avatar while the test runs.
        root = new Transformer3D(QStringLiteral("Avatar"));
        pelvis = new Transformer3D(QStringLiteral("pelvis"));
        spine = new Transformer3D(QStringLiteral("spine"));
        root->AddChild(pelvis);
        pelvis->AddChild(spine);
    }
    // The avatar lets go of the root before the subtree is deleted, so it is never left pointing
    // at freed joints. The window goes last, after the model it may look at.
    void TearDown() override
    {
        Library::Instance().GetAvatar().SetRoot(nullptr);
        Tandrel::Avatar::DeleteSubtree(root);
        built.reset();
    }

    // A text pose of the given joints under the avatar root, each the
    // child of the one before.
    QString WritePose(const char* name, const std::vector<QByteArray>& joints)
    {
        // One joint is its parent's id, its own id and its name, then the sixteen numbers of an
        // identity matrix; both parts end with the |^^| mark.
        const auto entry = [](uint32_t parent, uint32_t id, const QByteArray& joint) {
            return QByteArray::number(parent) + " " + QByteArray::number(id) + " " + joint +
                "|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|";
        };
        // The root's entry names parent 0; the joints after it name the id of the entry before
        // them.
        QByteArray pose = entry(0, root->GetId(), "Avatar");
        uint32_t parent = root->GetId();
        for (std::size_t i = 0; i < joints.size(); ++i) {
            // The first two joints take the real ids of pelvis and spine whatever they are called,
            // so "tail" in second place differs from the skeleton by name alone. Later joints get
            // ids of their own: "neck" at index 2 gets 90002.
            const uint32_t id = i == 0 ? pelvis->GetId() : (i == 1 ? spine->GetId() : 90000 + static_cast<uint32_t>(i));
            pose += entry(parent, id, joints[i]);
            parent = id;
        }
        // The root is counted too: pelvis and spine give a JointCount of 3.
        const QByteArray count = QByteArray::number(static_cast<int>(joints.size()) + 1);
        // The same joint block serves as base pose and as current pose, so the two cannot differ
        // by accident.
        const QByteArray bytes = "Version: 1.5|^^|JointCount: " + count + "|^^|PelvisCount: 1|^^|BasePose:|^^|" +
            pose + "CurrentPose:|^^|" + pose + "RootId:|^^|" + QByteArray::number(root->GetId()) +
            "|^^|PelvisId:|^^|" + QByteArray::number(pelvis->GetId()) + "|^^|";
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the return, so the bytes are on disk
        // before the caller hands the path to a load.
        file.write(bytes);
        return path;
    }

    // Declared before the window's holder, so the settings folder is in place before SetUp builds
    // the window and outlasts it.
    ScopedSettingsFolder settings;
    QTemporaryDir folder;
    std::unique_ptr<WindowInFrame<PoseAskingWindow>> built;
    // This pointer and the three joints below own nothing: the window belongs to the frame inside
    // built, and TearDown deletes the joints through root.
    PoseAskingWindow* window = nullptr;
    Transformer3D* root = nullptr;
    Transformer3D* pelvis = nullptr;
    Transformer3D* spine = nullptr;
};

TEST_F(MainWindowPose, AFittingPoseLoadsAsRotationsWithoutAskingAndAnyOtherIsAsked)
{
    Library::Instance().GetAvatar().SetRoot(root);
    // The fitting pose is given the answer 2 but must yield 1, so its result cannot have come from
    // the question. The other two must return the answer as given, and 2 and 0 are used to show
    // that it is passed through.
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
        // The window is shared by the cases, so titles left by one would be counted against the
        // next.
        window->titles.clear();
        window->answer = c.answer;
        EXPECT_EQ(window->LoadPose(WritePose(c.file, c.joints), false), c.expected) << c.file;
        EXPECT_EQ(window->titles, c.asked ? QStringList{QStringLiteral("Load Pose Type")} : QStringList()) << c.file;
    }

    // Without an avatar nothing fits: the question decides.
    Library::Instance().GetAvatar().SetRoot(nullptr);
    window->titles.clear();
    window->answer = 2;
    // The same content that loaded as 1 above now yields the answer 2, the missing root being the
    // one difference.
    EXPECT_EQ(window->LoadPose(WritePose("fits.pos", {"pelvis", "spine"}), false), 2);
    EXPECT_EQ(window->titles.size(), 1);
}

TEST_F(MainWindowPose, ThePoseMenuAsksOnlyAboutAPoseThatDoesNotFit)
{
    Library::Instance().GetAvatar().SetRoot(root);
    Tandrel::View3DBase* scene = window->GetScene3D();
    ASSERT_NE(scene, nullptr);
    // The question is recorded by this window, so it has to be the main frame the library knows
    // before the scene's loads are judged by its titles.
    ASSERT_EQ(Library::Instance().GetMainFrame(), window);
    window->answer = 2;
    scene->LoadAvatarMotion(WritePose("fits.pos", {"pelvis", "spine"}), false, false, false);
    EXPECT_TRUE(window->titles.isEmpty());
    // Declined: nothing is loaded.
    EXPECT_FALSE(scene->LoadAvatarMotion(WritePose("renamed.pos", {"pelvis", "tail"}), false, false, false));
    // One title after two loads: the fitting pose added none and the renamed one added one.
    EXPECT_EQ(window->titles, QStringList{QStringLiteral("Load Pose Type")});
}

TEST_F(MainWindowPose, APoseForAnotherSkeletonIsAskedInTheLoadTypeDialog)
{
    Library::Instance().GetAvatar().SetRoot(root);
    // From here the override passes the question on to the program's own dialog instead of
    // returning answer.
    window->showDialog = true;
    QString barTitle;
    int loadType = -1;
    // The first callable blocks inside LoadPose while the dialog is open; the second is given the
    // open widget and answers it. Returning false says that the widget is not the dialog awaited.
    EXPECT_TRUE(TandrelAppTest::AnswerWhenShown(
        [&] { loadType = window->LoadPose(WritePose("renamed.pos", {"pelvis", "tail"}), false); },
        [&](QWidget& open) {
            auto* question = qobject_cast<Tandrel::DialogPosFileLoad2*>(&open);
            if (question == nullptr)
                return false;
            // The title bar is installed as the menu bar of the dialog's layout, so it is fetched
            // from there.
            barTitle = qobject_cast<Tandrel::TitleBar*>(question->layout()->menuBar())->GetTitle();
            // The point near the left edge replaces the widget's centre, which mouseClick would
            // take by default.
            QTest::mouseClick(question->ui_Load_Pos_Joint_Rotation_Only, Qt::LeftButton, {}, QPoint(6, 8));
            QTest::mouseClick(question->okButton, Qt::LeftButton);
            return true;
        }));
    EXPECT_EQ(window->titles, QStringList{QStringLiteral("Load Pose Type")});
    EXPECT_EQ(barTitle, QStringLiteral("Load Pose Type"));
    // Starting from -1, a 1 shows that LoadPose returned the choice made in the dialog; it is the
    // same value a fitting pose gets unasked.
    EXPECT_EQ(loadType, 1);
}

}  // namespace MainWindowPoseTests
