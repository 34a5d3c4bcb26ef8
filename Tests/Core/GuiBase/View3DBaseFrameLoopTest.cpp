#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/TeamSizeScope.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A main frame that writes down the calls the frame loop makes.
class FrameLoopRecordingFrame : public MainFrameBase {
public:
    explicit FrameLoopRecordingFrame(View3DBase* view) : m_view(view) {}

    View3DBase* GetScene3D() override { return m_view; }
    void InitializeScene() override { m_calls.push_back("InitializeScene"); }
    void ReloadPreferences() override { m_calls.push_back("ReloadPreferences"); }
    void ShowAvatarEditorOnStart() override { m_calls.push_back("ShowAvatarEditorOnStart"); }
    void RefreshAnimationEditor() override { m_calls.push_back("RefreshAnimationEditor"); }
    void FollowPlaybackTime() override { m_calls.push_back("FollowPlaybackTime"); }
    void UpdateToolBar() override { m_calls.push_back("UpdateToolBar"); }
    void Update3DIcon() override { m_calls.push_back("Update3DIcon"); }
    void UpdateSceneTreeSelection() override { m_calls.push_back("UpdateSceneTreeSelection"); }
    using MainFrameBase::RebuildSceneTree;
    void RebuildSceneTree(bool) override { m_calls.push_back("RebuildSceneTree"); }
    void SaveImages(const QString& path, int width, int height, float angle, bool eightDirections,
                    const QString& text, int cameraA, int cameraB) override
    {
        m_calls.push_back("SaveImages " + path.toStdString() + " " + std::to_string(width) + "x" +
                          std::to_string(height) + " " + std::to_string(angle) + " " +
                          std::to_string(eightDirections) + " " + text.toStdString() + " " +
                          std::to_string(cameraA) + " " + std::to_string(cameraB));
        MainFrameBase::SaveImages(path, width, height, angle, eightDirections, text, cameraA, cameraB);
    }

    size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), call)); }

    View3DBase* m_view;
    std::vector<std::string> m_calls;
};

// A view that counts its redraw requests and can arm the first tick again.
class FrameLoopView : public View3DBase {
public:
    void RequestRedraw() override { ++m_redraws; }
    static void ArmFirstTick() { RearmFirstTick(); }
    int m_redraws = 0;
};

// A cloth whose simulation tick is always a draping start-up tick, so no
// solver runs; it only counts the runs.
class FrameLoopScriptedCloth : public ClothController {
public:
    bool IsClothBuilt() const override { return true; }
    void EnsureClothBuilt() override {}
    bool NeedsDrapingStartUp() const override { return true; }
    void MarkActiveSeamsSewn() override { ++m_sewn; }
    bool RunStartUpSteps(int32_t, uint32_t, float, const DeforTandrelProperties*,
                         DeforTandrel::StepClock::time_point) override
    {
        ++m_runs;
        return true;
    }
    void SetActive(bool active) override { Controller::SetActive(active); }
    int m_runs = 0;
    int m_sewn = 0;
};

// An animation that notes where it was recorded.
class FrameLoopAnimation : public Animation {
public:
    FrameLoopAnimation(bool drivesAvatar, std::vector<float>* recorded) : m_drivesAvatar(drivesAvatar), m_recorded(recorded) {}
    bool DrivesAvatar() const override { return m_drivesAvatar; }
    // Recorded data spans the first to the last recorded time.
    void Record(float time) override
    {
        if (m_recorded != nullptr)
            m_recorded->push_back(time);
        if (GetStartTime() < 0.0f)
            SetStartTime(time);
        SetEndTime(time);
    }

private:
    bool m_drivesAvatar;
    std::vector<float>* m_recorded;
};

// An animation that notes the team size its frames are applied with.
class TeamNotingAnimation : public Animation {
public:
    explicit TeamNotingAnimation(std::vector<int>* teams) : m_teams(teams) {}
    bool DrivesAvatar() const override { return true; }
    void Apply(float, float, bool& applied) override
    {
        m_teams->push_back(omp_get_max_threads());
        applied = true;
    }

private:
    std::vector<int>* m_teams;
};

// Puts the document's mode, step, controllers and animation state back.
class View3DFrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        m_mode = library.GetApplicationMode();
        m_timeStep = library.GetSimulationProperties().GetTimeStep();
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        if (m_cloth != nullptr)
            library.RemoveController(m_cloth);
        for (AnimationController* controller : {&library.GetMotionController(), &library.GetRecordingController()}) {
            controller->Clear();
            controller->SetRecording(false);
            controller->SetRealTime(false);
            controller->SetSpeed(1.0f);
            controller->SetTimeRange(0.0f, 0.0f);
            controller->SetCurrentTime(AnimationController::kApplyEvery, 0.0f, 0.0f);
            controller->SetActive(true);
        }
        library.SetApplicationMode(m_mode);
        library.GetSimulationProperties().SetTimeStep(m_timeStep);
    }

    FrameLoopScriptedCloth* AddCloth(bool running)
    {
        m_cloth = new FrameLoopScriptedCloth;
        m_cloth->SetActive(running);
        Library::Instance().AddController(m_cloth);
        return m_cloth;
    }

    // Animation mode with a running cloth, its frames 0.04 s apart, the
    // motion recording.
    FrameLoopScriptedCloth* StartRecording()
    {
        Library& library = Library::Instance();
        library.SetApplicationMode(0);
        library.GetSimulationProperties().SetTimeStep(0.04f);
        FrameLoopScriptedCloth* cloth = AddCloth(true);
        library.GetMotionController().SetRecording(true);
        return cloth;
    }

    // The motion controller holds one animation over [0, end] and stands at
    // the time.
    static void SetUpMotion(bool drivesAvatar, float end, float time)
    {
        AnimationController& motion = Library::Instance().GetMotionController();
        motion.AddAnimation(std::make_unique<FrameLoopAnimation>(drivesAvatar, nullptr), false);
        motion.SetTimeRange(0.0f, end);
        motion.SetCurrentTime(AnimationController::kApplyEvery, time, 0.0f);
    }

    FrameLoopScriptedCloth* m_cloth = nullptr;
    int32_t m_mode = 0;
    float m_timeStep = 0.0f;
};

}  // namespace

TEST_F(View3DFrameLoopTest, FirstTickSetsUpTheSceneOnceAndEveryTickRefreshesTheToolBar)
{
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    FrameLoopView::ArmFirstTick();
    view.OnTimerTick();  // no main frame yet: the set-up waits
    EXPECT_TRUE(frame.m_calls.empty());
    view.SetMainFrame(&frame);
    view.OnTimerTick();
    view.OnTimerTick();
    const std::vector<std::string> expected = {"InitializeScene", "ReloadPreferences", "ShowAvatarEditorOnStart",
                                               "UpdateToolBar",   "Update3DIcon",      "UpdateToolBar",
                                               "Update3DIcon"};
    EXPECT_EQ(frame.m_calls, expected);
}

TEST_F(View3DFrameLoopTest, FrameSteppedPlaybackAdvancesByTimeStepTimesSpeed)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    library.GetSimulationProperties().SetTimeStep(0.04f);
    SetUpMotion(true, 1.0f, 0.0f);
    AnimationController& motion = library.GetMotionController();
    motion.SetSpeed(0.5f);
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.OnTimerTick();
    EXPECT_FLOAT_EQ(motion.GetCurrentTime(), 0.02f);
    // Only the time moved: the editor is not refreshed whole.
    EXPECT_EQ(frame.Count("FollowPlaybackTime"), 1u);
    EXPECT_EQ(frame.Count("RefreshAnimationEditor"), 0u);
    EXPECT_EQ(view.m_redraws, 1);

    // At the end the time stands still: a redraw, but no editor refresh.
    motion.SetCurrentTime(AnimationController::kApplyEvery, 1.0f, 0.0f);
    view.OnTimerTick();
    EXPECT_FLOAT_EQ(motion.GetCurrentTime(), 1.0f);
    EXPECT_EQ(frame.Count("FollowPlaybackTime"), 1u);
    EXPECT_EQ(view.m_redraws, 2);

    // A stopped motion is left alone.
    motion.SetCurrentTime(AnimationController::kApplyEvery, 0.0f, 0.0f);
    motion.SetActive(false);
    view.OnTimerTick();
    EXPECT_FLOAT_EQ(motion.GetCurrentTime(), 0.0f);
    EXPECT_EQ(view.m_redraws, 2);
}

TEST_F(View3DFrameLoopTest, APlayedFrameAppliesTheMotionWithATeamOfOneAndGivesTheTeamBack)
{
    constexpr int kTeam = 3;
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    library.GetSimulationProperties().SetTimeStep(0.04f);
    AnimationController& motion = library.GetMotionController();
    std::vector<int> teams;
    motion.AddAnimation(std::make_unique<TeamNotingAnimation>(&teams), false);
    motion.SetTimeRange(0.0f, 1.0f);
    motion.SetCurrentTime(AnimationController::kApplyEvery, 0.0f, 0.0f);
    teams.clear();
    int after = 0;
    {
        const TeamSizeScope team(kTeam);
        FrameLoopView view;
        FrameLoopRecordingFrame frame(&view);
        view.SetMainFrame(&frame);
        view.OnTimerTick();
        view.OnTimerTick();
        after = omp_get_max_threads();
    }
    EXPECT_FLOAT_EQ(motion.GetCurrentTime(), 0.08f);
    EXPECT_EQ(teams, (std::vector<int>{1, 1}));
    // The solver's next step has its team again.
    EXPECT_EQ(after, kTeam);
}

TEST_F(View3DFrameLoopTest, RealTimePlaybackAdvancesByTheWallClockTimesSpeed)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    library.GetSimulationProperties().SetTimeStep(10.0f);  // a frame step would land on the end
    SetUpMotion(true, 1000.0f, 0.0f);
    AnimationController& motion = library.GetMotionController();
    motion.SetRealTime(true);
    motion.SetSpeed(2.0f);
    motion.StartClock();
    FrameLoopView view;
    view.OnTimerTick();
    // The elapsed wall time is small but never a whole frame step.
    EXPECT_GE(motion.GetCurrentTime(), 0.0f);
    EXPECT_LT(motion.GetCurrentTime(), 10.0f);
}

TEST_F(View3DFrameLoopTest, RecordingTickSimulatesThenRecordsTheClothAtTheReachedTime)
{
    Library& library = Library::Instance();
    FrameLoopScriptedCloth* cloth = StartRecording();
    AnimationController& motion = library.GetMotionController();
    std::vector<float> recorded;
    AnimationController& recording = library.GetRecordingController();
    recording.AddAnimation(std::make_unique<FrameLoopAnimation>(false, &recorded), false);
    recording.RecordAt(1.0f);
    recorded.clear();

    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.OnTimerTick();
    view.OnTimerTick();
    EXPECT_EQ(cloth->m_runs, 2);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_FLOAT_EQ(recorded[0], 1.04f);
    EXPECT_FLOAT_EQ(recorded[1], 1.08f);
    EXPECT_FLOAT_EQ(recording.GetEndTime(), 1.08f);
    EXPECT_EQ(frame.Count("RefreshAnimationEditor"), 2u);
    EXPECT_EQ(view.m_redraws, 2);

    // Without the recording flag the running cloth does not tick outside
    // simulation mode.
    motion.SetRecording(false);
    view.OnTimerTick();
    EXPECT_EQ(cloth->m_runs, 2);
}

// The frame timer's slice records frame after frame, each with its key,
// while the recording runs: left to the timer, a frame cheaper than the
// timer's interval waited out the rest of it. The slice ends with the
// frame that ends the recording.
TEST_F(View3DFrameLoopTest, ASliceRecordsFramesBackToBackUntilTheRecordingEnds)
{
    Library& library = Library::Instance();
    FrameLoopScriptedCloth* cloth = StartRecording();
    AnimationController& motion = library.GetMotionController();
    constexpr size_t kFrames = 3;
    std::vector<float> recorded;
    // The recording ends with its third frame, as the motion's end ends it.
    class EndingAnimation : public FrameLoopAnimation {
    public:
        EndingAnimation(std::vector<float>* recorded, AnimationController& motion)
            : FrameLoopAnimation(false, recorded), m_recorded(recorded), m_motion(motion) {}
        void Record(float time) override
        {
            FrameLoopAnimation::Record(time);
            if (m_recorded->size() == kFrames)
                m_motion.SetRecording(false);
        }

    private:
        std::vector<float>* m_recorded;
        AnimationController& m_motion;
    };
    AnimationController& recording = library.GetRecordingController();
    recording.AddAnimation(std::make_unique<EndingAnimation>(&recorded, motion), false);

    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.OnTimerSlice(3600.0);
    EXPECT_EQ(cloth->m_runs, static_cast<int>(kFrames));
    ASSERT_EQ(recorded.size(), kFrames);
    EXPECT_FLOAT_EQ(recorded[0], 0.04f);
    EXPECT_FLOAT_EQ(recorded[2], 0.12f);
    EXPECT_EQ(frame.Count("RefreshAnimationEditor"), kFrames);
    EXPECT_EQ(view.GetSimulationTicksRun(), kFrames);
    EXPECT_FALSE(motion.IsRecording());
    // Once the recording has ended the next slice does not simulate on.
    view.OnTimerSlice(3600.0);
    EXPECT_EQ(cloth->m_runs, static_cast<int>(kFrames));
}

TEST_F(View3DFrameLoopTest, RemainingTimeIsTheFramesLeftTimesTheTickTime)
{
    Library& library = Library::Instance();
    library.GetSimulationProperties().SetTimeStep(0.04f);
    AddCloth(false);
    SetUpMotion(true, 100.0f, 10.0f);  // 2250 frames left
    AnimationController& motion = library.GetMotionController();
    struct Case {
        const char* name;
        int32_t mode;
        bool recording;
        double frameSeconds;
        const char* expected;
    };
    const Case cases[] = {
        {"two seconds a tick", 0, true, 2.0, "remain time: 1 : 15 : 0"},
        {"a tick of 0 counts 1e-5 s", 0, true, 0.0, "remain time: 0 : 0 : 0"},
        {"a long tick", 0, true, 20.0, "remain time: 12 : 30 : 0"},
        {"not recording keeps the text", 0, false, 2.0, "remain time: 12 : 30 : 0"},
        {"simulation mode keeps the text", 1, true, 2.0, "remain time: 12 : 30 : 0"},
    };
    FrameLoopView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.SetApplicationMode(c.mode);
        motion.SetRecording(c.recording);
        view.WriteRemainTimeText(c.frameSeconds);
        EXPECT_STREQ(view.GetRemainTimeText(), c.expected);
    }
}

TEST_F(View3DFrameLoopTest, RemainingTimeNeedsAnAvatarMotion)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    AddCloth(false);
    SetUpMotion(false, 100.0f, 10.0f);
    library.GetMotionController().SetRecording(true);
    FrameLoopView view;
    view.WriteRemainTimeText(2.0);
    EXPECT_STREQ(view.GetRemainTimeText(), "");
}

TEST_F(View3DFrameLoopTest, ImagesAreSavedOnceTheMotionReachesItsEndWhileSimulating)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(1);
    FrameLoopScriptedCloth* cloth = AddCloth(true);
    SetUpMotion(true, 2.0f, 1.0f);
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.RequestSaveImagesAtEnd(QStringLiteral("/out/shot"), 640, 480, 45.0f, true, QStringLiteral("tag"), 2, 3);

    view.OnTimerTick();  // before the end nothing is saved
    EXPECT_EQ(frame.Count("SaveImages /out/shot 640x480 45.000000 1 tag 2 3"), 0u);
    EXPECT_TRUE(view.IsSaveImagesPending());
    EXPECT_TRUE(cloth->IsActive());

    library.GetMotionController().SetCurrentTime(AnimationController::kApplyEvery, 2.0f, 0.0f);
    view.OnTimerTick();
    EXPECT_EQ(frame.Count("SaveImages /out/shot 640x480 45.000000 1 tag 2 3"), 1u);
    EXPECT_FALSE(cloth->IsActive());
    EXPECT_FALSE(view.IsSaveImagesPending());  // the main frame dropped it
}

// The frame timer's slice runs the simulation's frames back to back: the
// frame that finds the motion at its end saves the pictures once, and the
// slice ends with it instead of simulating on for the rest of its time.
TEST_F(View3DFrameLoopTest, ASliceEndsWithTheFrameThatSavesTheImagesAtTheMotionsEnd)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(1);
    FrameLoopScriptedCloth* cloth = AddCloth(true);
    SetUpMotion(true, 2.0f, 2.0f);
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.RequestSaveImagesAtEnd(QStringLiteral("/out/shot"), 640, 480, 0.0f, false, QString(), 0, 0);

    view.OnTimerSlice(3600.0);
    EXPECT_EQ(frame.Count("SaveImages /out/shot 640x480 0.000000 0  0 0"), 1u);
    EXPECT_FALSE(cloth->IsActive());
    EXPECT_EQ(cloth->m_runs, 1);
    EXPECT_EQ(view.GetSimulationTicksRun(), 1u);
}

TEST_F(View3DFrameLoopTest, ImagesAreSavedAtTheMotionsEndWithoutAGarment)
{
    // An avatar morphed with no garment loaded: nothing simulates, and the
    // pictures promised for the morph's end must come all the same.
    Library& library = Library::Instance();
    library.SetApplicationMode(1);
    SetUpMotion(true, 2.0f, 1.0f);
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.RequestSaveImagesAtEnd(QStringLiteral("/out/shot"), 320, 240, 0.0f, false, QString(), 0, 0);

    view.OnTimerTick();
    EXPECT_EQ(frame.Count("SaveImages /out/shot 320x240 0.000000 0  0 0"), 0u);
    EXPECT_TRUE(view.IsSaveImagesPending());

    library.GetMotionController().SetCurrentTime(AnimationController::kApplyEvery, 2.0f, 0.0f);
    view.OnTimerTick();
    EXPECT_EQ(frame.Count("SaveImages /out/shot 320x240 0.000000 0  0 0"), 1u);
    EXPECT_FALSE(view.IsSaveImagesPending());
}

TEST_F(View3DFrameLoopTest, ClothDisplayModeAndVisibilityWithAndWithoutCloth)
{
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    FrameLoopScriptedCloth stale;
    GarmentCloth* out = &stale;  // must be overwritten
    view.SetClothDisplayMode(3, out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(frame.Count("UpdateSceneTreeSelection"), 0u);
    EXPECT_FALSE(view.IsClothVisible());

    FrameLoopScriptedCloth* cloth = AddCloth(false);
    view.SetClothDisplayMode(3, out);
    EXPECT_EQ(out, cloth);
    EXPECT_EQ(cloth->GetDisplayMode(), 3);
    EXPECT_EQ(frame.Count("UpdateSceneTreeSelection"), 1u);
    // The mode switch builds the render node, even for a cloth without
    // pieces, and puts it in the scene.
    view.SetClothVisible(false);
    EXPECT_FALSE(view.IsClothVisible());
    view.SetClothVisible(true);
    EXPECT_TRUE(view.IsClothVisible());
    EXPECT_EQ(view.m_redraws, 2);
    // The scene of the view goes before the fixture's cloth.
    Library::Instance().RemoveController(m_cloth);
    m_cloth = nullptr;
}

TEST_F(View3DFrameLoopTest, CreatingClothFromPatternsReplacesTheClothAndKeepsItsColliders)
{
    Library& library = Library::Instance();
    FrameLoopScriptedCloth* old = AddCloth(false);
    GroundTriangle collider;
    old->GetColliders().push_back(&collider);
    PatternEditor editor;
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);

    // Without patterns the cloth is only removed.
    ASSERT_TRUE(library.GetPatterns().empty());
    view.CreateClothFromPatterns(&editor);
    m_cloth = nullptr;
    EXPECT_EQ(library.GetClothController(), nullptr);
    EXPECT_EQ(frame.Count("UpdateSceneTreeSelection"), 1u);

    // The document deletes the piece once the cloth lets it go.
    auto* piece = new Pattern;
    piece->InitFromPositions({{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}}, nullptr, true, false);
    library.AddPattern(piece);
    editor.GetPatterns().push_back(piece);
    m_cloth = AddCloth(false);
    m_cloth->GetColliders().push_back(&collider);
    view.CreateClothFromPatterns(&editor);
    ClothController* cloth = library.GetClothController();
    ASSERT_NE(cloth, nullptr);
    // The scripted cloth is gone, and the new one may take its freed place
    // in memory: its type tells them apart.
    EXPECT_EQ(dynamic_cast<FrameLoopScriptedCloth*>(cloth), nullptr);
    m_cloth = nullptr;
    ASSERT_EQ(cloth->GetPatterns().size(), 1u);
    EXPECT_EQ(cloth->GetPatterns()[0], piece);
    EXPECT_EQ(cloth->GetColliders(), std::vector<Mesh*>{&collider});
    EXPECT_EQ(frame.Count("UpdateSceneTreeSelection"), 2u);
    library.RemoveController(cloth);
    editor.GetPatterns().clear();
    EXPECT_TRUE(library.GetPatterns().empty());
}

TEST_F(View3DFrameLoopTest, ClearingTheClothRemovesItAndRebuildsTheSceneTree)
{
    AddCloth(false);
    FrameLoopView view;
    FrameLoopRecordingFrame frame(&view);
    view.SetMainFrame(&frame);
    view.ClearCloth();
    m_cloth = nullptr;
    EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
    EXPECT_EQ(frame.Count("RebuildSceneTree"), 1u);
}

// The speed line names each phase of the solver's step by its letter: F
// forces and assembly, I solve and update, P proximity and constraint
// preparation, S self-collision and relaxation, O collider contacts.
TEST_F(View3DFrameLoopTest, SpeedLineShowsEachSolverPhaseAfterItsLetter)
{
    class TimedCloth : public FrameLoopScriptedCloth {
    public:
        const std::array<double, 5>& GetPhaseTimes() const override { return m_times; }
        std::array<double, 5> m_times{};
    };
    auto* cloth = new TimedCloth;
    // Each phase took its own number of tenths of a millisecond.
    cloth->m_times[DeforTandrel::kPhaseProximity] = 0.0001;
    cloth->m_times[DeforTandrel::kPhaseForces] = 0.0002;
    cloth->m_times[DeforTandrel::kPhaseIntegration] = 0.0003;
    cloth->m_times[DeforTandrel::kPhaseColliders] = 0.0004;
    cloth->m_times[DeforTandrel::kPhaseSelfCollision] = 0.0005;
    cloth->SetActive(true);
    m_cloth = cloth;
    Library& library = Library::Instance();
    library.AddController(cloth);
    library.SetApplicationMode(kSimulationMode);

    FrameLoopView view;
    view.OnTimerTick();
    ASSERT_EQ(cloth->m_runs, 1);
    float fps = 0.0f;
    float f = 0.0f;
    float i = 0.0f;
    float p = 0.0f;
    float s = 0.0f;
    float o = 0.0f;
    ASSERT_EQ(std::sscanf(view.GetSpeedText(), "Speed: %f fps F %f I %f P %f S %f O %f", &fps, &f, &i, &p, &s, &o),
              6)
        << view.GetSpeedText();
    EXPECT_EQ(f, 2.0f);
    EXPECT_EQ(i, 3.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(s, 5.0f);
    EXPECT_EQ(o, 4.0f);
}

TEST(View3DFrameLoopAnimation, AvatarMotionAndPlayingFollowTheAnimationsHeld)
{
    AnimationController controller;
    EXPECT_FALSE(controller.IsPlaying());  // active, but nothing to play
    std::vector<float> recorded;
    controller.AddAnimation(std::make_unique<FrameLoopAnimation>(true, &recorded), false);
    EXPECT_TRUE(controller.HasAvatarAnimation());
    EXPECT_TRUE(controller.IsPlaying());
    controller.SetActive(false);
    EXPECT_FALSE(controller.IsPlaying());

    controller.RecordAt(0.5f);
    controller.RecordAdvance(0.25f);
    EXPECT_EQ(recorded, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(controller.GetCurrentTime(), 0.75f);
    EXPECT_FLOAT_EQ(controller.GetEndTime(), 0.75f);

    // A cleared controller no longer reports the avatar motion it held.
    controller.Clear();
    EXPECT_FALSE(controller.HasAvatarAnimation());
}
