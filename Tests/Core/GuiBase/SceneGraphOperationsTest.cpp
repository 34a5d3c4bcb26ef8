/*
 * Runs the scene view's operations (cloth, animation and pose loads, saving, rewinding, removing
 * objects, holding a recorded motion) and checks what they leave behind in the shared Library.
 * Small subclasses of the cloth controller, main frame, view and pattern editor record what the
 * view asks of them and give settable answers. Most motion tests load the test avatar, add the
 * two-key spine motion, move it away from the expected state and then call the operation. Because
 * the Library outlives each test, the fixture's teardown has to undo whatever a test put into it.
 */
#include "GuiBase/View3DBase.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"
#include "Cloth/ClothController.h"
#include "Common/FileHeader.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A cloth that switches without a solver behind it.
class SceneOpsCloth : public ClothController {
public:
    // Calls Controller directly and so passes over ClothController's level: a test can switch the
    // cloth on and off and read IsActive() with no simulation set up.
    void SetActive(bool active) override { Controller::SetActive(active); }
};

// Answers the pose question with a set answer and counts the questions.
class SceneOpsFrame : public MainFrameBase {
public:
    explicit SceneOpsFrame(View3DBase* view) : m_view(view) {}
    View3DBase* GetScene3D() override { return m_view; }
    // Each question leaves one title, so the size of m_titles is the number of times the view
    // asked. An empty list proves that it did not ask.
    int AskPoseLoadType(const QString& title) override
    {
        m_titles.push_back(title);
        return m_answer;
    }
    View3DBase* m_view;
    // The pose tests use 2 as the cancelling answer, while 0 and 1 let the load go on to the file.
    int m_answer = 0;
    std::vector<QString> m_titles;
};

// Counts the tool resets around the operations.
class SceneOpsView : public View3DBase {
public:
    // Does not call the base class, so an operation's resets are counted here and do nothing else.
    void BeforeActionReset() override { ++m_resets; }
    int m_resets = 0;
};

// Notes what the cloth load asks of the editor.
class SceneOpsEditor : public PatternEditor {
public:
    bool LoadPatterns(uint32_t version, bool askSize, const QString& path, float offsetX, float offsetY,
                      int32_t source, bool keepPlacement) override
    {
        m_calls.push_back({version, askSize, path, offsetX, offsetY, source, keepPlacement});
        return m_accept;
    }
    struct Call {
        uint32_t version;
        bool askSize;
        QString path;
        float offsetX;
        float offsetY;
        int32_t source;
        bool keepPlacement;
    };
    // Becomes the return value of LoadPatterns, which lets a test check that the view passes the
    // editor's refusal on to its caller.
    bool m_accept = true;
    std::vector<Call> m_calls;
};

// A motion of the test avatar's spine: upright at 0, bent at 2.
std::unique_ptr<ArticulatedBodyAnimation> SceneOpsSpineMotion(Transformer3D& spine)
{
    mat4 bent = mat4::Translation(vec3(0, 300, 0));
    bent.SetRotation(1.0f, vec3(1, 0, 0));
    // Set again after the rotation so that both keys hold the joint at (0, 300, 0) and differ in
    // rotation only.
    bent.SetTranslation(vec3(0, 300, 0));
    auto track = std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix,
        std::vector<KeyPose>{KeyPose(0.0f, mat4::Translation(vec3(0, 300, 0))), KeyPose(2.0f, bent)});
    // The track refers to the caller's spine, which belongs to the fixture's m_scene. The motion
    // therefore has to leave the controller before m_scene is destroyed, and TearDown sees to
    // that.
    track->SetTarget(&spine);
    auto motion = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("bend"));
    motion->AddTrack(std::move(track));
    return motion;
}

// The test avatar as the document's avatar; the mode, both controllers and
// the avatar are put back afterwards.
class SceneGraphOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_mode = Library::Instance().GetApplicationMode();
        // Pose files carry a picture of the view.
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            // A QPixmap made from a size alone starts with undefined pixels, so it is filled to
            // give the same picture on each run.
            QPixmap picture(size);
            picture.fill(Qt::gray);
            return picture;
        });
    }
    void TearDown() override
    {
        SetViewCaptureFunction(nullptr);
        Library& library = Library::Instance();
        if (m_cloth != nullptr)
            library.RemoveController(m_cloth);
        // Clearing drops tracks that still point at m_scene's joints. Speed and repeat are set
        // back by hand because tests change them and the next test gets the same controllers.
        for (AnimationController* controller : {&library.GetMotionController(), &library.GetRecordingController()}) {
            controller->Clear();
            controller->Reset();
            controller->SetSpeed(1.0f);
            controller->SetRepeat(false);
        }
        // The avatar belongs to the Library and lives on after this fixture. It must let go of the
        // root, bind skeleton and joint ids it got from m_scene, or the next test would meet
        // joints that no longer exist. Tests that did not call LoadAvatar have nothing to undo.
        if (m_avatarLoaded) {
            Avatar& avatar = library.GetAvatar();
            avatar.SetRoot(nullptr);
            avatar.UpdateBindSkeleton(nullptr, false);
            avatar.GetRootJointIds().clear();
        }
        library.SetApplicationMode(m_mode);
    }

    void LoadAvatar()
    {
        // The same pair of ones is given to RestPositions where the skin is compared with its rest
        // shape, so change both together.
        m_scene.Load(Library::Instance().GetAvatar(), 1, 1);
        m_avatarLoaded = true;
    }
    SceneOpsCloth* AddCloth()
    {
        m_cloth = new SceneOpsCloth;
        // Switched off before it is added, so a test that later finds it active knows that the
        // operation started it.
        m_cloth->SetActive(false);
        Library::Instance().AddController(m_cloth);
        return m_cloth;
    }
    static AnimationController& Motion() { return Library::Instance().GetMotionController(); }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    ::Tandrel::Test::AvatarTestScene m_scene;
    bool m_avatarLoaded = false;
    // Null unless AddCloth ran; TearDown uses that to decide whether there is a cloth to take out
    // of the Library.
    SceneOpsCloth* m_cloth = nullptr;
    int32_t m_mode = 0;
};

TEST_F(SceneGraphOperationsTest, ClothFileGoesToThePatternEditorBetweenToolResets)
{
    SceneOpsView view;
    // Without an editor nothing is read, but the tool is still reset.
    EXPECT_FALSE(view.LoadClothFile(QStringLiteral("/nowhere/garment.pac"), true, false));
    EXPECT_EQ(view.m_resets, 1);

    SceneOpsEditor editor;
    // The editor lives on this test's stack while the scene root is shared, so it has to be taken
    // out again before the function ends.
    Library::Instance().GetSceneRoot().AddChild(&editor);
    view.m_resets = 0;
    const QString path = m_folder.filePath(QStringLiteral("garment.pac"));
    EXPECT_TRUE(view.LoadClothFile(path, true, false));
    editor.m_accept = false;
    EXPECT_FALSE(view.LoadClothFile(path, false, true));
    // Removed ahead of the checks, since a failing ASSERT returns at once and would leave the root
    // holding a dead editor.
    Library::Instance().GetSceneRoot().RemoveChild(&editor);

    // Two loads with a reset before and after each make 4; the refused load is reset on both sides
    // as well.
    EXPECT_EQ(view.m_resets, 4);
    ASSERT_EQ(editor.m_calls.size(), 2u);
    for (const SceneOpsEditor::Call& call : editor.m_calls) {
        EXPECT_EQ(call.version, 223u);
        EXPECT_EQ(call.path, path);
        EXPECT_EQ(call.offsetX, 0.0f);
        EXPECT_EQ(call.offsetY, 0.0f);
        EXPECT_EQ(call.source, 3);
    }
    // The two flags differ within each call and are swapped between the calls, so mixing up
    // askSize and keepPlacement would fail here.
    EXPECT_TRUE(editor.m_calls[0].askSize);
    EXPECT_FALSE(editor.m_calls[0].keepPlacement);
    EXPECT_FALSE(editor.m_calls[1].askSize);
    EXPECT_TRUE(editor.m_calls[1].keepPlacement);
}

TEST_F(SceneGraphOperationsTest, SavedAnimationLoadsBackAndAFailedSaveKeepsTheOldFile)
{
    LoadAvatar();
    Motion().AddAnimation(SceneOpsSpineMotion(m_scene.spine), true);
    SceneOpsView view;
    const QString path = m_folder.filePath(QStringLiteral("walk.anm"));
    ASSERT_TRUE(view.SaveAnimation(path, true));
    // Emptied first, so that the one animation counted below can only have come from the file.
    Motion().Clear();
    Avatar::JointMap joints;
    // The loader is given the avatar's joints in this map, so the avatar must still be loaded when
    // the file is read back.
    Library::Instance().GetAvatar().CollectJointMap(joints);
    ASSERT_TRUE(Motion().LoadAnimationFile(path, joints));
    ASSERT_EQ(Motion().GetAnimationCount(), 1u);
    EXPECT_FLOAT_EQ(Motion().GetEndTime(), 2.0f);

    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Forgets earlier messages, so that one found below was posted by the failing save.
    m_messages.Clear();
    // The folder "missing" was not created, so the file cannot be opened for writing. The save has
    // to return false and post a message.
    EXPECT_FALSE(view.SaveAnimation(m_folder.filePath(QStringLiteral("missing/walk.anm")), true));
    EXPECT_FALSE(m_messages.Messages().empty());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
}

TEST_F(SceneGraphOperationsTest, AnAnimationOpenedAtItsFirstFrameRewindsTheMotionThere)
{
    LoadAvatar();
    Motion().AddAnimation(SceneOpsSpineMotion(m_scene.spine), true);
    SceneOpsView view;
    const QString path = m_folder.filePath(QStringLiteral("bend.anm"));
    ASSERT_TRUE(view.SaveAnimation(path, true));
    // The avatar stands bent, its skin with it, and the motion is stopped
    // when the file opens.
    Motion().SetCurrentTime(AnimationController::kApplyEvery, 2.0f, 0.0f);
    Motion().SetActive(false);
    // Brings the vertices in line with the bent joints. Without it the skin might still be at
    // rest, and finding it at rest after the load would prove nothing.
    m_scene.skin.ForceUpdateSkin();
    const mat4 upright = mat4::Translation(vec3(0, 300, 0));
    // Element 5 lies on the diagonal: it is 1 when upright and the cosine of the angle after a
    // turn about x. One radian gives about 0.54, a difference of 0.46, well above the 0.1 asked
    // for.
    ASSERT_GT(std::abs(m_scene.spine.GetLocalMatrix()[5] - upright[5]), 0.1f);
    constexpr int kTopVertex = 7;
    // Reads the vertex afresh on each call, so the same lambda serves before and after the load.
    // Positions are packed three floats to a vertex, which puts vertex 7 at floats 21 to 23.
    const auto top = [this] {
        const float* p = m_scene.shape.GetPositionData();
        return vec3(p[kTopVertex * 3], p[kTopVertex * 3 + 1], p[kTopVertex * 3 + 2]);
    };
    const vec3 rest = ::Tandrel::Test::AvatarTestScene::RestPositions(1.0f, 1.0f)[kTopVertex];
    ASSERT_GT(Distance(top(), rest), 1.0f);

    view.LoadAnimationFile(path, false, true);
    // Still one: the opened animation replaced the one that was there and was not added beside it.
    ASSERT_EQ(Motion().GetAnimationCount(), 1u);
    EXPECT_TRUE(Motion().IsActive());
    EXPECT_EQ(Motion().GetCurrentTime(), Motion().GetStartTime());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m_scene.spine.GetLocalMatrix()[i], upright[i], 1e-4f) << "element " << i;
    // The skin must have followed the joints back during the load, as nothing here updates it
    // afterwards.
    EXPECT_NEAR(Distance(top(), rest), 0.0f, 0.01f);
}

TEST_F(SceneGraphOperationsTest, RefusedPoseLoadsLeaveTheMotionAlone)
{
    SceneOpsView view;
    SceneOpsFrame frame(&view);
    view.SetMainFrame(&frame);
    const QString path = m_folder.filePath(QStringLiteral("pose.pos"));

    // No avatar: not even a question.
    EXPECT_FALSE(view.LoadAvatarMotion(path, true, false, false));
    EXPECT_TRUE(frame.m_titles.empty());

    LoadAvatar();
    ASSERT_TRUE(Library::Instance().GetAvatar().SavePoseFile(path));
    Motion().AddAnimation(SceneOpsSpineMotion(m_scene.spine), true);
    // Lies between the motion's ends at 0 and 2, so a refused load that rewound it or ran it to
    // the end would be noticed.
    Motion().SetCurrentTimeValue(1.0f);
    // The cancelled case names a good file, so only the answer can refuse it. The other two give
    // answers that go ahead and must fail on the file itself.
    const struct {
        const char* name;
        QString path;
        int answer;
    } cases[] = {
        {"cancelled", path, 2},
        {"no such file", m_folder.filePath(QStringLiteral("missing.pos")), 0},
        {"not a pose", m_folder.filePath(QStringLiteral("walk.anm")), 1},
    };
    // The third case needs a file that exists but holds no pose; otherwise it would only repeat
    // the second. It is closed before the loop so that its bytes are on disk.
    QFile other(cases[2].path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a pose file at all");
    other.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.m_answer = c.answer;
        EXPECT_FALSE(view.LoadAvatarMotion(c.path, true, false, false));
        ASSERT_EQ(Motion().GetAnimationCount(), 1u);
        EXPECT_EQ(Motion().GetAnimation(0)->GetName(), QStringLiteral("bend"));
        EXPECT_EQ(Motion().GetCurrentTime(), 1.0f);
    }
    // One question for each case, so the view asks even when the file then turns out to be missing
    // or unreadable.
    EXPECT_EQ(frame.m_titles.size(), 3u);
}

TEST_F(SceneGraphOperationsTest, PoseBecomesTheMotionWithItsStatusKeptAndTheClothStarts)
{
    LoadAvatar();
    SceneOpsCloth* cloth = AddCloth();
    const QString path = m_folder.filePath(QStringLiteral("pose.pos"));
    ASSERT_TRUE(Library::Instance().GetAvatar().SavePoseFile(path));
    Motion().AddAnimation(SceneOpsSpineMotion(m_scene.spine), true);
    // Each value is set apart from what a fresh start would give. Afterwards the speed of 2 is
    // still there, while repeat and recording are off and the stopped motion runs.
    Motion().SetSpeed(2.0f);
    Motion().SetRepeat(true);
    Motion().SetRecording(true);
    Motion().SetActive(false);

    SceneOpsView view;
    SceneOpsFrame frame(&view);
    view.SetMainFrame(&frame);
    // Silent: the question is not asked.
    ASSERT_TRUE(view.LoadAvatarMotion(path, true, true, false));
    EXPECT_TRUE(frame.m_titles.empty());
    ASSERT_EQ(Motion().GetAnimationCount(), 1u);
    EXPECT_EQ(Motion().GetAnimation(0)->GetName(), QStringLiteral("Transition"));
    EXPECT_EQ(Motion().GetSpeed(), 2.0f);
    EXPECT_FALSE(Motion().IsRepeat());
    EXPECT_FALSE(Motion().IsRecording());
    EXPECT_TRUE(Motion().IsActive());
    EXPECT_EQ(Motion().GetStartTime(), 0.0f);
    // This literal is the float just below 1.5. EXPECT_FLOAT_EQ allows four such steps, so 1.5
    // itself would pass too.
    EXPECT_FLOAT_EQ(Motion().GetEndTime(), 1.4999999f);
    EXPECT_EQ(Motion().GetCurrentTime(), Motion().GetStartTime());
    EXPECT_TRUE(cloth->IsActive());
}

TEST_F(SceneGraphOperationsTest, RewindPlaysFromTheStartWithTheJointsThere)
{
    LoadAvatar();
    Motion().AddAnimation(SceneOpsSpineMotion(m_scene.spine), true);
    Motion().SetCurrentTime(AnimationController::kApplyEvery, 2.0f, 0.0f);
    Motion().SetActive(false);
    const mat4 upright = mat4::Translation(vec3(0, 300, 0));
    ASSERT_GT(std::abs(m_scene.spine.GetLocalMatrix()[5] - upright[5]), 0.1f);

    SceneOpsView view;
    // No frame is played after this call, so the rewind itself has to pose the joints as well as
    // set the time.
    view.RewindMotion();
    EXPECT_TRUE(Motion().IsActive());
    EXPECT_EQ(Motion().GetCurrentTime(), 0.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m_scene.spine.GetLocalMatrix()[i], upright[i], 1e-4f) << "element " << i;
}

TEST_F(SceneGraphOperationsTest, RemovingAPropTakesItsSkinsOutOfTheClothAndTheDocument)
{
    Library& library = Library::Instance();
    SceneOpsCloth* cloth = AddCloth();
    SceneOpsView view;
    auto* prop = new Transformer3D(QStringLiteral("prop"));
    auto* part = new Transformer3D(QStringLiteral("part"));
    view.GetRoot()->AddChild(prop);
    prop->AddChild(part);
    auto* skin = new SkinController;
    library.AddController(skin);
    // The skin hangs on the child and not on the prop itself, so the removal has to search the
    // whole subtree for controllers.
    part->AttachController(skin);
    cloth->GetColliders().push_back(skin);
    // Held as the scene holds it, so that the document's purge keeps it.
    cloth->PlusRefer();
    // Kept beforehand so that the lookup after the removal does not have to touch the prop.
    const uint32_t propId = prop->GetId();

    EXPECT_TRUE(view.RemoveSceneObject(prop));
    EXPECT_EQ(view.GetRoot()->FindById(propId), nullptr);
    EXPECT_TRUE(cloth->GetColliders().empty());
    const ControllerLibrary& controllers = library.GetControllers();
    // Compares pointer values only and does not look into the skin, which may be gone by now.
    EXPECT_EQ(std::find(controllers.begin(), controllers.end(), skin), controllers.end());
    EXPECT_NE(std::find(controllers.begin(), controllers.end(), cloth), controllers.end());
    EXPECT_NE(view.GetCamera(), nullptr);
    // Gives back the reference taken above, before TearDown removes the cloth from the Library.
    cloth->MinusRefer();
}

TEST_F(SceneGraphOperationsTest, TheScenesRootAndCameraAreNotRemoved)
{
    SceneOpsView view;
    const size_t children = view.GetRoot()->GetChildren().size();
    EXPECT_FALSE(view.RemoveSceneObject(view.GetRoot()));
    EXPECT_FALSE(view.RemoveSceneObject(view.GetCamera()));
    // Nothing at all is a no-op.
    EXPECT_TRUE(view.RemoveSceneObject(nullptr));
    // Both refusals must leave the root's children as they were, with the camera still among them.
    EXPECT_EQ(view.GetRoot()->GetChildren().size(), children);
    EXPECT_EQ(view.GetCamera()->GetParent(), view.GetRoot());
}

TEST_F(SceneGraphOperationsTest, HoldingTheMotionWhileRecordingOpensAStillStretchOnResume)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    LoadAvatar();
    AddCloth();
    Motion().AddAnimation(SceneOpsSpineMotion(m_scene.spine), true);
    Motion().SetCurrentTimeValue(0.5f);
    AnimationController& recording = library.GetRecordingController();
    SceneOpsView view;
    // Not recording: nothing to hold.
    view.SetRecordedMotionPaused(true);
    EXPECT_TRUE(Motion().IsActive());

    view.SetRecording(true);
    ASSERT_TRUE(Motion().IsRecording());
    // The motion moves on to 1.0 while recording, and the hold begins there: the recording's clock
    // and the hold's start time are both expected to read 1.0.
    Motion().SetCurrentTimeValue(1.0f);
    view.SetRecordedMotionPaused(true);
    EXPECT_FALSE(Motion().IsActive());
    EXPECT_FALSE(Motion().DrivesRecording());
    EXPECT_EQ(recording.GetCurrentTime(), 1.0f);
    EXPECT_EQ(Motion().GetHoldStartTime(), 1.0f);
    // While held, a simulation tick aims one time step past the take rather
    // than at the motion's next time, which stands still.
    float dt = 0.0f;
    uint32_t steps = 0;
    float target = 0.0f;
    library.ComputeTimeStep(dt, steps, target);
    EXPECT_FLOAT_EQ(target, 1.0f + library.GetSimulationProperties().GetTimeStep());

    // The cloth records on for half a second while the avatar stands.
    recording.SetCurrentTimeValue(1.5f);
    view.SetRecordedMotionPaused(false);
    EXPECT_TRUE(Motion().IsActive());
    EXPECT_EQ(Motion().GetCurrentTime(), 1.5f);
    // A start time of -1 means that no hold is open.
    EXPECT_EQ(Motion().GetHoldStartTime(), -1.0f);
    const auto* bend = dynamic_cast<const ArticulatedBodyAnimation*>(Motion().GetAnimation(0));
    ASSERT_NE(bend, nullptr);
    // The motion had keys at 0 and 2. The hold from 1.0 to 1.5 puts in two keys with the same
    // pose, and the old last key moves back by the held half second: 2 + 0.5 = 2.5.
    const std::vector<KeyPose>& keys = bend->GetTrack(0).GetKeys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_FLOAT_EQ(keys[1].GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(keys[2].GetTime(), 1.5f);
    EXPECT_FLOAT_EQ(keys[3].GetTime(), 2.5f);
    EXPECT_EQ(keys[1].GetMatrix(), keys[2].GetMatrix());

    view.SetRecording(false);
    // Stopping after the resume opens no second stretch.
    EXPECT_EQ(bend->GetTrack(0).GetKeys().size(), 4u);
}

}  // namespace
}  // namespace Tandrel
