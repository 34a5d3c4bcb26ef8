// The garment follows the body in the real main window: a skirt at rest on
// the default avatar stays outside the body and on the hips while a pose
// chosen from the library swings a thigh through it, when the designer
// undoes after the pose, while the walk is recorded in the animation mode,
// and when Play starts the simulation again after that recording.
#include "DesignerGarmentSuite.h"
#include "DrapeLooks.h"

#include "AnimationEditor.h"
#include "LibraryFileOpening.h"
#include "Support/RecordingMessageSink.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace GarmentOnMovingBodyTests {

using namespace Tandrel;
using namespace Tandrel::Test;

// The skirt comes to rest on the hips in this much simulated time.
constexpr float kSettleSeconds = 4.0f;
// The pose's transition takes a second and a half; the cloth is looked at
// until this long after the body arrived.
constexpr float kTransitionSeconds = 1.5f;
constexpr float kAfterArrivalSeconds = 2.0f;
// The pieces' collision thickness ("Thickness - Simulation (mm)").
constexpr float kContactThickness = 3.0f;
// While the legs walk, a few vertices may be caught between two moving
// skins for a frame: this share of them, and never deeper than this.
constexpr double kWalkInsideShare = 0.005;
constexpr float kWalkDeepest = 10.0f;
constexpr float kSeamClosed = 5.0f;
// A straight skirt too wide to hold at the waist, meshed as the program
// meshes by default.
constexpr float kStraightSkirtWidth = 560.0f;
constexpr float kDefaultParticleDistance = 20.0f;
constexpr float kHipCentreTolerance = 60.0f;
// The skirt falls this long before the pose is applied, so that the body
// moves against cloth that is still settling on it, and is looked at this
// far into the transition, the thigh swinging through the front.
constexpr float kFallBeforePoseSeconds = 0.2f;
constexpr float kIntoThePoseSeconds = 0.5f;
// The simulation's thread counts a designer may choose.
constexpr uint32_t kThreadCounts[] = {1, 2, 4};

// What a look at the cloth on the moving body finds.
struct BodyLook {
    size_t inside = 0;  // vertices deeper in the body than the depth looked for
    float deepest = 0.0f;
    size_t vertices = 0;
    bool finite = true;
    vec3 centre;
};

// Counts the vertices deeper in the body than the given depth.
BodyLook LookOnBody(const ClothController& cloth, float deeperThan = kContactThickness)
{
    // The skins move: their boxes are made anew for every look.
    const SkinDepth skins(AvatarSkins(cloth));
    BodyLook look;
    const auto positions = cloth.GetPositions();
    look.vertices = cloth.GetSimulatedVertexCount();
    for (size_t v = 0; v < look.vertices; ++v) {
        const vec3& p = positions[v];
        look.finite = look.finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        look.centre += p;
        const float depth = skins.DepthOf(p);
        look.deepest = std::max(look.deepest, depth);
        if (depth > deeperThan)
            ++look.inside;
    }
    if (look.vertices > 0)
        look.centre *= 1.0f / static_cast<float>(look.vertices);
    return look;
}

// The middle of the hips, between the thigh joints.
std::optional<vec3> Hips()
{
    const std::optional<vec3> left = AvatarJoint("j_l_upleg");
    const std::optional<vec3> right = AvatarJoint("j_r_upleg");
    if (!left || !right)
        return std::nullopt;
    return (*left + *right) * 0.5f;
}

template <typename Suite>
class MovingBodySuite : public DesignerGarmentSuite<Suite> {
protected:
    using Base = DesignerGarmentSuite<Suite>;
    using Base::Editor;
    using Base::FindAction;
    using Base::MakeSkirt;
    using Base::RunTicks;
    using Base::Scene3D;
    using Base::Wear;
    using Base::kDefaultAvatar;
    using Base::s_built;
    using Base::ActivateForTyping;

    void TearDown() override
    {
        if (s_built != nullptr && !::testing::Test::IsSkipped()) {
            AnimationController& motion = Library::Instance().GetMotionController();
            if (motion.IsRecording())
                Scene3D()->SetRecording(false);
            if (Library::Instance().GetApplicationMode() != kSimulationMode)
                s_built->window->OnChangeToSimulationMode();
            StartOver();
        }
        Base::TearDown();
    }

    // The skirt at rest on the hips.
    ClothController* SkirtAtRest()
    {
        MakeSkirt();
        return SettledSkirt(kContactThickness);
    }

    // Worn until it comes to rest; no vertex lies deeper in the body than
    // that then.
    ClothController* SettledSkirt(float restingDepth) { return SettledSkirtAfter(kSettleSeconds, restingDepth); }

    // The same after a drape of that length.
    ClothController* SettledSkirtAfter(float seconds, float restingDepth = kContactThickness)
    {
        ClothController* cloth = Wear(seconds);
        if (cloth == nullptr || !cloth->IsClothBuilt())
            return nullptr;
        const BodyLook look = LookOnBody(*cloth, restingDepth);
        EXPECT_EQ(look.inside, 0u) << "before the body moved, deepest " << look.deepest;
        return cloth;
    }

    // The animation mode, and the walk opened from the library with the
    // transition from the pose the body stands in; whether it loaded.
    bool OpenWalkInAnimationMode()
    {
        m_sink.SetAnswer(kButtonOk);
        s_built->window->OnChangeToAnimationMode();
        if (Library::Instance().GetApplicationMode() != kAnimationMode)
            return false;
        m_sink.SetAnswer(kButtonYes);
        return OpenMotionFromFolder(*s_built->window, GetApplicationDirPath() + QLatin1String("Model/Avatar/Motion"),
                                    "walk.mtn")
            && Library::Instance().GetMotionController().HasAvatarAnimation();
    }

    // The recording button of the animation editor, as the designer clicks it.
    bool ClickRecord()
    {
        QAction* record = FindAction("action_RecordAnimation");
        QWidget* button = record != nullptr
            ? s_built->window->GetAnimationEditor()->GetToolRow()->widgetForAction(record)
            : nullptr;
        if (button == nullptr)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return Library::Instance().GetMotionController().IsRecording();
    }

    // The frame loop until the recording ends with the motion, or a few
    // frames past its length; each frame's cloth is handed to the look.
    // Returns the frames recorded.
    int RecordToTheEnd(const std::function<void(const ClothController&, int)>& look)
    {
        AnimationController& motion = Library::Instance().GetMotionController();
        const int frames = FramesFor(motion.GetEndTime() - motion.GetStartTime()) + 2;
        int recorded = 0;
        for (; recorded < frames && motion.IsRecording(); ++recorded) {
            RunTicks(1);
            const ClothController* cloth = Library::Instance().GetClothController();
            if (cloth == nullptr) {
                ADD_FAILURE() << "no cloth at recorded frame " << recorded;
                break;
            }
            look(*cloth, recorded);
            if (::testing::Test::HasFatalFailure())
                break;
        }
        return recorded;
    }

    // A new garment on the avatar in its bind pose, the simulation off.
    void StartOver()
    {
        Scene3D()->SetSimulationOn(false, false);
        FindAction("action_SimStop")->setChecked(false);
        Library::Instance().GetMotionController().Clear();
        Scene3D()->RewindMotion();
        ASSERT_TRUE(Scene3D()->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true));
        Editor()->ClearAll();
    }

    static int FramesFor(float seconds)
    {
        return static_cast<int>(std::lround(seconds / Library::Instance().GetSimulationProperties().GetTimeStep()));
    }

    RecordingMessageSink m_sink;
};

class GarmentOnMovingBody : public MovingBodySuite<GarmentOnMovingBody> {};
// A suite of its own: its finer cloth takes as long as the other's cases.
class ClothHeapedOnMovingFeet : public MovingBodySuite<ClothHeapedOnMovingFeet> {};

// The stride pose swings the left thigh 25 degrees forward through the
// front panel: the body reaches the pose in the transition, and from then on
// no vertex of the skirt lies in the body.
TEST_F(GarmentOnMovingBody, APoseFromTheLibraryMovesTheBodyAndTheSkirtStaysOutside)
{
    for (const bool rotationsOnly : {true, false}) {
        SCOPED_TRACE(rotationsOnly ? "Joint Rotation Only" : "Avatar Size + Joint Rotation and Position");
        ClothController* cloth = SkirtAtRest();
        ASSERT_NE(cloth, nullptr);
        const std::optional<vec3> kneeBefore = AvatarJoint("j_l_knee");
        ASSERT_TRUE(kneeBefore);

        ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", rotationsOnly));
        // The body goes over to the pose in the transition, with the cloth on.
        EXPECT_TRUE(Library::Instance().GetMotionController().HasAvatarAnimation());
        cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        EXPECT_TRUE(cloth->IsActive());
        EXPECT_LT(Distance(*AvatarJoint("j_l_knee"), *kneeBefore), 1.0f) << "the pose jumped";

        const int transition = FramesFor(kTransitionSeconds);
        const int after = FramesFor(kAfterArrivalSeconds);
        for (int frame = 0; frame < transition + after; ++frame) {
            RunTicks(1);
            cloth = Library::Instance().GetClothController();
            ASSERT_NE(cloth, nullptr);
            if (frame < transition)
                continue;
            const BodyLook look = LookOnBody(*cloth);
            SCOPED_TRACE(frame);
            ASSERT_TRUE(look.finite);
            ASSERT_EQ(look.inside, 0u) << "deepest " << look.deepest;
        }
        // The thigh went forward.
        EXPECT_GT(Distance(*AvatarJoint("j_l_knee"), *kneeBefore), 100.0f);
        EXPECT_LE(LargestSeamGap(Editor()->GetSeamLinePairs()), kSeamClosed);
        const BodyLook look = LookOnBody(*cloth);
        const vec3 hips = *Hips();
        EXPECT_LE(std::hypot(look.centre.x - hips.x, look.centre.z - hips.z), kHipCentreTolerance);
        StartOver();
    }
}

// The skirt posed from the library while it falls onto the hips comes to the
// same bits whatever number of threads the simulation is given: a designer's
// drape does not depend on the machine. (On a machine of fewer cores the
// larger counts are cut to its cores.)
TEST_F(GarmentOnMovingBody, APosedDrapeIsTheSameOnEveryThreadCount)
{
    SimulationProperties& settings = Library::Instance().GetSimulationProperties();
    const uint32_t threadsBefore = settings.GetThreadCount();
    std::vector<std::vector<vec3>> drapes;
    for (const uint32_t threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        const uint32_t given = settings.SetThreadCount(threads);
        MakeSkirt();
        Play();
        ClothController* cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        // Every step on all the threads given, whatever else loads the
        // machine: the teams compared are those asked for.
        cloth->SetTeamFollowsLoad(false);
        RunTicks(TicksFor(kStartUpSeconds + kFallBeforePoseSeconds));
        ASSERT_TRUE(cloth->IsClothBuilt());
        ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", true));
        RunTicks(FramesFor(kIntoThePoseSeconds));
        ASSERT_EQ(Library::Instance().GetClothController(), cloth);
        EXPECT_EQ(cloth->GetLastTeam(), static_cast<int>(given));
        const auto positions = cloth->GetPositions();
        drapes.emplace_back(positions.begin(), positions.begin() + cloth->GetSimulatedVertexCount());
        StartOver();
    }
    settings.SetThreadCount(threadsBefore);
    ASSERT_FALSE(drapes.front().empty());
    for (size_t k = 1; k < drapes.size(); ++k) {
        SCOPED_TRACE(kThreadCounts[k]);
        ASSERT_EQ(drapes[k].size(), drapes.front().size());
        size_t differing = 0;
        float largest = 0.0f;
        for (size_t v = 0; v < drapes[k].size(); ++v) {
            if (std::memcmp(&drapes[k][v], &drapes.front()[v], sizeof(vec3)) != 0) {
                ++differing;
                largest = std::max(largest, Distance(drapes[k][v], drapes.front()[v]));
            }
        }
        EXPECT_EQ(differing, 0u) << "largest difference " << largest << " mm";
    }
}

// The walk, with its transition, recorded in the animation mode for its
// whole length: the skirt follows the legs at every recorded frame, and is
// still on the hips in the simulation mode after it.
TEST_F(GarmentOnMovingBody, TheRecordedWalkKeepsTheSkirtOnTheLegsAndTheHips)
{
    ClothController* cloth = SkirtAtRest();
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(OpenWalkInAnimationMode());
    AnimationController& motion = Library::Instance().GetMotionController();
    const float end = motion.GetEndTime();
    ASSERT_GT(end, kTransitionSeconds);
    ASSERT_TRUE(ClickRecord());
    const int frames = FramesFor(end - motion.GetStartTime()) + 2;
    const int recorded = RecordToTheEnd([this](const ClothController& recording, int frame) {
        const BodyLook look = LookOnBody(recording);
        SCOPED_TRACE(frame);
        ASSERT_TRUE(look.finite);
        EXPECT_LE(static_cast<double>(look.inside), kWalkInsideShare * static_cast<double>(look.vertices));
        EXPECT_LE(look.deepest, kWalkDeepest);
        EXPECT_LE(LargestSeamGap(Editor()->GetSeamLinePairs()), kSeamClosed);
    });
    ASSERT_FALSE(HasFatalFailure());
    // The recording ends with the motion.
    EXPECT_FALSE(motion.IsRecording());
    EXPECT_GE(recorded, frames - 3);

    s_built->window->OnChangeToSimulationMode();
    RunTicks(FramesFor(1.0f));
    cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    const BodyLook look = LookOnBody(*cloth);
    EXPECT_EQ(look.inside, 0u) << "deepest " << look.deepest;
    const vec3 hips = *Hips();
    EXPECT_LE(std::hypot(look.centre.x - hips.x, look.centre.z - hips.z), kHipCentreTolerance);
}

// A straight skirt drawn by hand, a little narrower than the hips and held
// on them by friction alone: after the stride, the recorded walk keeps it
// on them at every frame.
TEST_F(GarmentOnMovingBody, TheRecordedWalkKeepsAStraightSkirtOnTheHips)
{
    const QString garment = QStringLiteral(TANDREL_APP_FIXTURES "/straight-skirt-on-the-hips.zpac");
    ASSERT_TRUE(s_built->window->LoadGarment(garment, false, false, false, false));
    ClothController* cloth = SettledSkirtAfter(kSettleSeconds);
    ASSERT_NE(cloth, nullptr);
    const std::optional<vec3> hips = Hips();
    ASSERT_TRUE(hips);
    ASSERT_GT(HighestClothHeight(*cloth), hips->y);
    // As the designer tried it: the stride first, its transition run out.
    ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", false));
    RunTicks(FramesFor(kTransitionSeconds + kAfterArrivalSeconds));
    ASSERT_TRUE(OpenWalkInAnimationMode());
    ASSERT_TRUE(ClickRecord());
    RecordToTheEnd([&hips](const ClothController& recording, int frame) {
        SCOPED_TRACE(frame);
        ASSERT_GT(HighestClothHeight(recording), hips->y) << "the skirt slid off the hips";
    });
}

// The simulation started again in the simulation mode after the walk was
// recorded: a suite of its own, the recording takes as long as the other
// suite's cases.
class SimulationAfterARecording : public MovingBodySuite<SimulationAfterARecording> {
protected:
    // The cloth's simulated vertices as they lie now.
    static std::vector<vec3> Positions(const ClothController& cloth)
    {
        const auto positions = cloth.GetPositions();
        return {positions.begin(), positions.begin() + cloth.GetSimulatedVertexCount()};
    }

    struct Move {
        float furthest = std::numeric_limits<float>::infinity();
        float mean = std::numeric_limits<float>::infinity();
    };

    // How far the cloth's vertices lie from where they lay: the furthest one
    // and on average.
    static Move MoveSince(const std::vector<vec3>& before)
    {
        const ClothController* cloth = Library::Instance().GetClothController();
        if (cloth == nullptr)
            return {};
        const std::vector<vec3> now = Positions(*cloth);
        if (now.empty() || now.size() != before.size())
            return {};
        Move move{0.0f, 0.0f};
        double sum = 0.0;
        for (size_t v = 0; v < now.size(); ++v) {
            const float distance = Distance(now[v], before[v]);
            move.furthest = std::max(move.furthest, distance);
            sum += distance;
        }
        move.mean = static_cast<float>(sum / static_cast<double>(now.size()));
        return move;
    }

};

// Back in the simulation mode after the recording, Play goes on from the
// drape the recording ended with: the cloth starts where it lies, stays
// outside the body and on the hips.
TEST_F(SimulationAfterARecording, PlayGoesOnFromTheRecordedDrape)
{
    // At rest on a body that stands still the cloth moves about a
    // millimetre in a frame. The skirt the walk left starts to swing back
    // where the stepping leg held its hem out, by up to about ten in its
    // first frame, about two on average. Carrying the walk's last speed the
    // whole skirt moves: over 20 mm at the hem, five on average.
    constexpr float kStartMove = 1.0f;
    constexpr float kFirstFrameFurthestMove = 15.0f;
    constexpr float kFirstFrameMeanMove = 3.0f;
    constexpr float kLookedAtSeconds = 1.5f;
    constexpr float kHeightDrop = 50.0f;
    ClothController* cloth = SkirtAtRest();
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(OpenWalkInAnimationMode());
    ASSERT_TRUE(ClickRecord());
    RecordToTheEnd([](const ClothController&, int) {});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(Library::Instance().GetMotionController().IsRecording());
    s_built->window->OnChangeToSimulationMode();
    ASSERT_EQ(Library::Instance().GetApplicationMode(), kSimulationMode);
    RunTicks(FramesFor(0.2f));
    cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    ASSERT_FALSE(cloth->IsActive());
    const std::vector<vec3> before = Positions(*cloth);
    const BodyLook lookBefore = LookOnBody(*cloth);
    ASSERT_EQ(lookBefore.inside, 0u) << "deepest " << lookBefore.deepest;
    const vec3 hips = *Hips();

    Play();
    cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    EXPECT_TRUE(cloth->IsActive());
    EXPECT_LE(MoveSince(before).furthest, kStartMove) << "the press moved the cloth";
    RunTicks(1);
    const Move firstFrame = MoveSince(before);
    EXPECT_LE(firstFrame.mean, kFirstFrameMeanMove) << "the first frame moved the skirt";
    EXPECT_LE(firstFrame.furthest, kFirstFrameFurthestMove) << "the first frame flung the hem";
    const int frames = FramesFor(kLookedAtSeconds);
    for (int frame = 0; frame < frames; ++frame) {
        RunTicks(1);
        cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        const BodyLook look = LookOnBody(*cloth);
        SCOPED_TRACE(frame);
        ASSERT_TRUE(look.finite);
        ASSERT_EQ(look.inside, 0u) << "deepest " << look.deepest;
    }
    const BodyLook look = LookOnBody(*cloth);
    EXPECT_LE(std::hypot(look.centre.x - hips.x, look.centre.z - hips.z), kHipCentreTolerance);
    EXPECT_GE(look.centre.y, lookBefore.centre.y - kHeightDrop) << "the skirt slid down";
}

// A straight skirt too wide for the waist, at the program's default mesh,
// slides down to the feet and heaps there; the walk then steps through the
// heap, and where a foot presses the cloth against the folds under it, the
// cloth is put back on the moving skin, not left in the leg.
TEST_F(ClothHeapedOnMovingFeet, TheWalkLeavesNoneOfItInTheLegs)
{
    ASSERT_TRUE(Library::Instance().SetParticleDistance(kDefaultParticleDistance));
    MakeStraightSkirt(kStraightSkirtWidth);
    // Heaped on the feet it may press a little past its thickness at rest;
    // the walk is what is looked at.
    ClothController* cloth = SettledSkirt(kWalkDeepest);
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(OpenWalkInAnimationMode());
    ASSERT_TRUE(ClickRecord());
    RecordToTheEnd([](const ClothController& recording, int frame) {
        const BodyLook look = LookOnBody(recording, kWalkDeepest);
        SCOPED_TRACE(frame);
        ASSERT_TRUE(look.finite);
        EXPECT_LE(static_cast<double>(look.inside), kWalkInsideShare * static_cast<double>(look.vertices))
            << "deepest " << look.deepest;
    });
}

// The body moving in ways the frame loop does not pace: a pose applied and
// undone while the skirt is still being draped, and a motion whose swing
// takes a sliver of one frame. The skirt is looked at while it drapes, so
// these cases need no skirt at rest.
class ClothWhileTheBodyChanges : public MovingBodySuite<ClothWhileTheBodyChanges> {
protected:
    // The skirt sewn and falling onto the hips for that much simulated time.
    ClothController* DrapingSkirt(float seconds)
    {
        MakeSkirt();
        ClothController* cloth = Wear(seconds);
        return cloth != nullptr && cloth->IsClothBuilt() ? cloth : nullptr;
    }

    // The frames, each looked at: the cloth finite, none of it deeper in the
    // body than its thickness, none of its vertices lost.
    void RunLookingAtEachFrame(int frames, size_t vertices, const char* what)
    {
        for (int frame = 0; frame < frames; ++frame) {
            RunTicks(1);
            ClothController* cloth = Library::Instance().GetClothController();
            ASSERT_NE(cloth, nullptr) << what << " " << frame;
            const BodyLook look = LookOnBody(*cloth);
            ASSERT_TRUE(look.finite) << what << " " << frame;
            ASSERT_EQ(look.vertices, vertices) << what << " " << frame;
            ASSERT_EQ(look.inside, 0u) << what << " frame " << frame << ", deepest " << look.deepest;
        }
    }
};

// The drape is still under way when the designer applies the stride from
// the library: the body goes over to it with the cloth on.
TEST_F(ClothWhileTheBodyChanges, APoseAppliedWhileTheDrapeRunsKeepsTheClothOutside)
{
    ClothController* cloth = DrapingSkirt(kStartUpSeconds + 0.2f);
    ASSERT_NE(cloth, nullptr);
    const size_t vertices = cloth->GetSimulatedVertexCount();
    const std::optional<vec3> kneeBefore = AvatarJoint("j_l_knee");
    ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", true));
    ASSERT_TRUE(Library::Instance().GetMotionController().HasAvatarAnimation());
    RunLookingAtEachFrame(FramesFor(kTransitionSeconds + 0.3f), vertices, "stride");
    EXPECT_GT(Distance(*AvatarJoint("j_l_knee"), *kneeBefore), 100.0f);
}

// Undo while the pose's transition runs takes back the designer's last edit
// and ends the simulation, and redo brings the edit back: no piece or seam
// is lost, and played again the skirt drapes on the posed body, outside it.
TEST_F(ClothWhileTheBodyChanges, UndoAndRedoWhileAPoseIsAppliedLoseNothing)
{
    ClothController* cloth = DrapingSkirt(kStartUpSeconds + 0.2f);
    ASSERT_NE(cloth, nullptr);
    const size_t vertices = cloth->GetSimulatedVertexCount();
    const size_t pieces = Editor()->GetPatterns().size();
    const size_t seams = Editor()->GetSeamLinePairs().size();
    ASSERT_GT(seams, 0u);
    ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", true));
    RunLookingAtEachFrame(FramesFor(0.3f), vertices, "before the undo");
    FindAction("action_EditUndo")->trigger();
    EXPECT_FALSE(Scene3D()->IsClothSimulationOn());
    FindAction("action_EditRedo")->trigger();
    EXPECT_EQ(Editor()->GetPatterns().size(), pieces);
    EXPECT_EQ(Editor()->GetSeamLinePairs().size(), seams);
    cloth = Wear(kStartUpSeconds + 0.1f);
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->IsClothBuilt());
    RunLookingAtEachFrame(FramesFor(0.2f), vertices, "played again");
}

// A motion that swings the left thigh 40 degrees forward in a hundredth of a
// second, far less than one frame: it arrives whole in one frame, and the
// thigh must not leave the front panel behind it: a vertex held on the thigh
// whose contact the swing turns into the body ends the frame on the thigh,
// not slid along the turned contact into the leg.
TEST_F(ClothWhileTheBodyChanges, AMotionFasterThanTheFrameStepKeepsTheClothOutside)
{
    constexpr float kSwingSeconds = 0.01f;
    constexpr float kSwingDegrees = 40.0f;
    Avatar& avatar = Library::Instance().GetAvatar();
    Avatar::JointMap joints;
    avatar.CollectJointMap(joints);
    Transformer3D* thigh = joints[QStringLiteral("j_l_upleg")];
    ASSERT_NE(thigh, nullptr);
    mat4 swing;
    swing.SetRotation(-kSwingDegrees * 3.1415927f / 180.0f, vec3(1, 0, 0));
    AnimationController& motion = Library::Instance().GetMotionController();
    motion.AddAnimationInstance(std::make_unique<ArticulatedBodyAnimation>(
                                    QStringLiteral("swing"), std::vector<Transformer3D*>{thigh},
                                    std::vector<mat4>{thigh->GetLocalMatrix() * swing}, kSwingSeconds),
                                0.0f, true);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(avatar.SaveMotionFile(folder.filePath(QStringLiteral("swing.mtn")), true));
    motion.Clear();
    const std::optional<vec3> kneeBefore = AvatarJoint("j_l_knee");

    ClothController* cloth = DrapingSkirt(kStartUpSeconds + 0.2f);
    ASSERT_NE(cloth, nullptr);
    const size_t vertices = cloth->GetSimulatedVertexCount();
    // No transition: the swing is the motion.
    m_sink.SetAnswer(kButtonNo);
    ASSERT_TRUE(OpenMotionFromFolder(*s_built->window, folder.path(), "swing.mtn"));
    ASSERT_TRUE(motion.HasAvatarAnimation());
    // The motion plays as the designer starts it, once the tool bar has
    // offered it.
    s_built->window->UpdateToolBar();
    QAction* playMotion = FindAction("action_MotionStart");
    ASSERT_NE(playMotion, nullptr);
    ASSERT_TRUE(playMotion->isEnabled());
    playMotion->setChecked(false);
    playMotion->trigger();
    ASSERT_TRUE(motion.IsActive());
    RunLookingAtEachFrame(FramesFor(0.3f), vertices, "swing");
    EXPECT_GT(Distance(*AvatarJoint("j_l_knee"), *kneeBefore), 100.0f);
}

// Undo after a pose from the library. The pose is no step of the history,
// so the undo leaves the body in it; nor may it give the skirt back a drape
// taken on the body before the pose, which the posed legs now pass through.
// The undo ends the simulation and leaves the skirt where it lies.
class UndoAfterAPose : public MovingBodySuite<UndoAfterAPose> {
protected:
    // Long enough for the skirt to hang on the hips, outside the body.
    static constexpr float kDrapeSeconds = 2.0f;
    // A drape under way, the pieces moved off where they were placed.
    static constexpr float kBriefDrapeSeconds = 0.6f;
    static constexpr float kAfterArrivalSeconds = 0.2f;
    static constexpr float kPlayedOnSeconds = 0.5f;
    // The knee of a body that stayed in the pose.
    static constexpr float kKneeStill = 1.0f;

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        ActivateForTyping();
        QTest::keyClick(s_built->frame.get(), key, modifiers);
    }

    std::vector<vec3> PiecePoints() const
    {
        std::vector<vec3> points;
        for (const Pattern* piece : Editor()->GetPatterns())
            points.insert(points.end(), piece->GetPositions3D().begin(), piece->GetPositions3D().end());
        return points;
    }
};

TEST_F(UndoAfterAPose, TheSkirtStaysOnTheBodyInThePose)
{
    const struct {
        const char* name;
        bool stoppedBeforeThePose;  // the pose then starts the simulation
    } cases[] = {{"the pose starts the simulation", true}, {"the pose comes while the skirt is worn", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSkirt();
        ClothController* cloth = SettledSkirtAfter(kDrapeSeconds);
        ASSERT_NE(cloth, nullptr);
        const size_t vertices = cloth->GetSimulatedVertexCount();
        if (c.stoppedBeforeThePose) {
            Press(Qt::Key_Space);
            ASSERT_FALSE(Scene3D()->IsClothSimulationOn());
        }
        const std::optional<vec3> kneeBefore = AvatarJoint("j_l_knee");
        ASSERT_TRUE(kneeBefore);
        ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", false));
        ASSERT_TRUE(Scene3D()->IsClothSimulationOn());
        RunTicks(FramesFor(kTransitionSeconds + kAfterArrivalSeconds));
        const vec3 kneePosed = *AvatarJoint("j_l_knee");
        ASSERT_GT(Distance(kneePosed, *kneeBefore), 100.0f);
        ASSERT_EQ(LookOnBody(*Library::Instance().GetClothController()).inside, 0u);

        const int undoBefore = Editor()->GetCurrentStackPosition();
        const std::vector<vec3> posedDrape = PiecePoints();
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Editor()->GetCurrentStackPosition(), undoBefore - 1);
        EXPECT_FALSE(Scene3D()->IsClothSimulationOn());
        EXPECT_LT(Distance(*AvatarJoint("j_l_knee"), kneePosed), kKneeStill);
        EXPECT_TRUE(PiecePoints() == posedDrape) << "the skirt was moved off the posed body";

        // Played on after the frame loop showed the simulation off, the
        // skirt stays outside the posed body.
        RunTicks(1);
        Press(Qt::Key_Space);
        ASSERT_TRUE(Scene3D()->IsClothSimulationOn());
        RunTicks(FramesFor(kPlayedOnSeconds));
        cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        const BodyLook look = LookOnBody(*cloth);
        EXPECT_TRUE(look.finite);
        EXPECT_EQ(look.vertices, vertices);
        EXPECT_EQ(look.inside, 0u) << "deepest " << look.deepest;
        EXPECT_LT(Distance(*AvatarJoint("j_l_knee"), kneePosed), kKneeStill);

        // That run, on a body that stood still, is undone as any run is:
        // the skirt goes back to where the run began.
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(Scene3D()->IsClothSimulationOn());
        EXPECT_TRUE(PiecePoints() == posedDrape) << "the run on the posed body was not undone";
        StartOver();
    }
}

// Without a pose the undo of the drape gives back the pieces as they were
// placed round the body, to the bit: the skins that every step skins anew
// count as the body that stood still.
TEST_F(UndoAfterAPose, WithoutAPoseTheUndoGivesBackThePlacedPieces)
{
    MakeSkirt();
    const std::vector<vec3> placed = PiecePoints();
    ASSERT_NE(Wear(kBriefDrapeSeconds), nullptr);
    ASSERT_FALSE(PiecePoints() == placed);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Scene3D()->IsClothSimulationOn());
    EXPECT_TRUE(PiecePoints() == placed);
}

}  // namespace GarmentOnMovingBodyTests
