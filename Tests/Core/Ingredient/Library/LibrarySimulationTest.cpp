/*
 * Checks how simulation settings are clamped, copied and applied from presets, how a time step is
 * split into sub-steps, and which passes a simulation step runs and in what order. For the order,
 * logging subclasses of the collider, cloth, skin and wind types append a word to a shared log, so
 * a missing, repeated or misplaced pass changes the log. They hold plain pointers, so the log and
 * the collider must outlive the library that calls them. Thread counts reach OpenMP and one test
 * uses the single Library instance, so those tests put the count back to 4 and remove what they
 * added.
 */
#include "Avatar/SkinController.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/Mesh.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/WindController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using Log = std::vector<std::string>;

// ---- Simulation properties -----------------------------------------------------

TEST(SimulationPropertiesTest, Defaults)
{
    SimulationProperties properties;
    EXPECT_EQ(properties.GetName(), QStringLiteral("Simulation Property"));
    EXPECT_EQ(properties.GetPresetName(), QStringLiteral("Normal"));
    // The default is the float just below the quotient 1.0f / 30.0f, about 0.0333333313 against
    // 0.0333333351. Equality and the strict less-than together catch a default computed by that
    // division.
    EXPECT_EQ(properties.GetTimeStep(), 0.033333331f);
    EXPECT_LT(properties.GetTimeStep(), 1.0f / 30.0f);
    EXPECT_EQ(properties.GetSubstepCount(), 1u);
    EXPECT_EQ(properties.GetThreadCount(), std::min(4u, static_cast<uint32_t>(omp_get_num_procs())));
    EXPECT_FLOAT_EQ(properties.GetGravity(), -9800.0f);
    EXPECT_FLOAT_EQ(properties.GetAirDamping(), 1.0f);
    EXPECT_EQ(properties.GetCGIterationCount(), 50);
    EXPECT_EQ(properties.GetSelfCollisionIterationCount(), 1u);
    EXPECT_TRUE(properties.GetGroundCollision());
}

// The cases share one object and run in table order. They pin a time step of at least 0.001, 1 to
// 50 sub-steps, 1 to 5 self collision iterations, and at least one thread but no more than there
// are processors. The CG count differs: 0 becomes 1, while -3 passes through unchanged.
TEST(SimulationPropertiesTest, SettersClampToThePagesRanges)
{
    SimulationProperties p;
    const auto processors = static_cast<uint32_t>(omp_get_num_procs());
    const double cappedThreads = std::min(16u, processors);
    struct Case {
        const char* what;
        std::function<void()> set;
        // Returning double lets one table hold float, unsigned and signed settings. Widening a
        // float is exact, so 0.001f still compares equal with EXPECT_EQ.
        std::function<double()> get;
        double expected;
    };
    const std::vector<Case> cases = {
        {"time step 0.0005", [&] { p.SetTimeStep(0.0005f); }, [&] { return p.GetTimeStep(); }, 0.001f},
        {"time step 0.01", [&] { p.SetTimeStep(0.01f); }, [&] { return p.GetTimeStep(); }, 0.01f},
        {"sub-steps 0", [&] { p.SetSubstepCount(0); }, [&] { return p.GetSubstepCount(); }, 1},
        {"sub-steps 80", [&] { p.SetSubstepCount(80); }, [&] { return p.GetSubstepCount(); }, 50},
        {"sub-steps 7", [&] { p.SetSubstepCount(7); }, [&] { return p.GetSubstepCount(); }, 7},
        {"threads 0", [&] { p.SetThreadCount(0); }, [&] { return p.GetThreadCount(); }, 1},
        {"threads 16", [&] { p.SetThreadCount(16); }, [&] { return p.GetThreadCount(); }, cappedThreads},
        {"CG iterations 0", [&] { p.SetCGIterationCount(0); }, [&] { return p.GetCGIterationCount(); }, 1},
        {"CG iterations -3", [&] { p.SetCGIterationCount(-3); }, [&] { return p.GetCGIterationCount(); }, -3},
        {"self iterations 0", [&] { p.SetSelfCollisionIterationCount(0); },
         [&] { return p.GetSelfCollisionIterationCount(); }, 1},
        {"self iterations 5", [&] { p.SetSelfCollisionIterationCount(5); },
         [&] { return p.GetSelfCollisionIterationCount(); }, 5},
        {"self iterations 9", [&] { p.SetSelfCollisionIterationCount(9); },
         [&] { return p.GetSelfCollisionIterationCount(); }, 5},
        {"self iterations 3", [&] { p.SetSelfCollisionIterationCount(3); },
         [&] { return p.GetSelfCollisionIterationCount(); }, 3},
        {"finish condition 7", [&] { p.SetFinishCondition(7); }, [&] { return p.GetFinishCondition(); }, 1},
        {"gravity", [&] { p.SetGravity(-1000.0f); }, [&] { return p.GetProperties().m_Gravity.y; }, -1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(c.get(), c.expected);
    }
    EXPECT_EQ(p.GetProperties().m_CgFinishCondition, 7);  // stored as given
    EXPECT_EQ(p.GetProperties().m_Gravity.x, 0.0f);
    EXPECT_EQ(omp_get_max_threads(), static_cast<int>(p.GetThreadCount()));
    // The OpenMP maximum outlives p, so it goes back to the default request of four before other
    // tests run in this process.
    p.SetThreadCount(4);
}

// The id must differ so that the two objects can be told apart. The other values are unlike the
// defaults, for instance 3 sub-steps against 1, so a copy that merely default-constructed itself
// would fail.
TEST(SimulationPropertiesTest, CopyTakesANewIdAndEverySetting)
{
    SimulationProperties original;
    original.SetPresetName(QStringLiteral("Fast"));
    original.SetTimeStep(0.02f);
    original.SetSubstepCount(3);
    original.SetAirDamping(4.0f);
    const SimulationProperties copy(original);
    EXPECT_NE(copy.GetId(), original.GetId());
    EXPECT_EQ(copy.GetPresetName(), QStringLiteral("Fast"));
    EXPECT_EQ(copy.GetTimeStep(), 0.02f);
    EXPECT_EQ(copy.GetSubstepCount(), 3u);
    EXPECT_EQ(copy.GetAirDamping(), 4.0f);
}

TEST(SimulationPropertiesTest, GroundSettingsReachTheLibrarysGround)
{
    Library library;
    SimulationProperties& properties = library.GetSimulationProperties();
    properties.SetGroundHeight(-25.0f);
    properties.SetGroundCollision(false);
    EXPECT_EQ(library.GetGround().GetHeight(), -25.0f);
    EXPECT_FALSE(library.GetGround().IsCollisionOn());

    // GetProperties gives a reference to the raw struct, so these writes bypass the setters and
    // nothing is clamped or passed on yet.
    properties.GetProperties().m_GroundHeight = 12.0f;
    properties.GetProperties().m_GroundCollision = true;
    properties.GetProperties().m_SelfCollisionIterationCount = 0;
    properties.GetProperties().m_CgIterationCount = 0;
    // ClampProperties makes up for raw writes: it raises both zero iteration counts to 1 and hands
    // the stored height and collision flag to the ground. It therefore has to follow a direct
    // edit.
    properties.ClampProperties();
    EXPECT_EQ(library.GetGround().GetHeight(), 12.0f);
    EXPECT_TRUE(library.GetGround().IsCollisionOn());
    EXPECT_EQ(properties.GetSelfCollisionIterationCount(), 1u);
    EXPECT_EQ(properties.GetCGIterationCount(), 1);
}

// ---- Presets ------------------------------------------------------------------

TEST(LibrarySimulationTest, ApplySimulationPresetCopiesTheLabelledSettings)
{
    Library library;
    SimulationProperties preset;
    preset.SetName(QStringLiteral("Preset Element"));
    preset.SetPresetName(QStringLiteral("Best"));
    preset.SetTimeStep(0.02f);
    preset.SetSubstepCount(5);
    preset.SetAirDamping(3.0f);
    preset.SetGravity(-5000.0f);
    preset.SetFinishCondition(1);
    preset.SetCGIterationCount(80);
    preset.SetSelfCollisionIterationCount(3);
    preset.SetCGResidual(0.5f);
    preset.SetAvatarVertexTriangle(true);
    preset.SetLayerBasedCollision(false);
    preset.SetAvoidanceStiffness(0.25f);
    DeforTandrelProperties& raw = preset.GetProperties();
    raw.m_GroundCollision = false;
    raw.m_GroundHeight = 40.0f;
    // Not copied:
    raw.m_TimeStep = 0.5f;
    raw.m_IntersectionRelaxation = true;
    raw.m_SeamStiffness = 1.0f;
    raw.m_Wind.m_Strength = 7.0f;

    library.ApplySimulationPreset(preset);
    const SimulationProperties& scene = library.GetSimulationProperties();
    EXPECT_EQ(scene.GetName(), QStringLiteral("Preset Element"));
    EXPECT_EQ(scene.GetPresetName(), QStringLiteral("Best"));
    // The time step is kept apart from the raw m_TimeStep. The preset holds 0.02 in one and 0.5 in
    // the other, and 0.02 is what arrives here.
    EXPECT_EQ(scene.GetTimeStep(), 0.02f);
    EXPECT_EQ(scene.GetSubstepCount(), 5u);
    EXPECT_EQ(scene.GetAirDamping(), 3.0f);
    EXPECT_EQ(scene.GetGravity(), -5000.0f);
    EXPECT_EQ(scene.GetFinishCondition(), 1);
    EXPECT_EQ(scene.GetCGIterationCount(), 80);
    EXPECT_EQ(scene.GetSelfCollisionIterationCount(), 3u);
    EXPECT_EQ(scene.GetCGResidual(), 0.5f);
    EXPECT_TRUE(scene.GetAvatarVertexTriangle());
    EXPECT_FALSE(scene.GetLayerBasedCollision());
    EXPECT_EQ(scene.GetAvoidanceStiffness(), 0.25f);
    EXPECT_FALSE(scene.GetGroundCollision());
    EXPECT_EQ(library.GetGround().GetHeight(), 40.0f);
    EXPECT_FALSE(library.GetGround().IsCollisionOn());

    // A default-constructed struct is the yardstick for the four fields that must stay behind, so
    // applying a preset can't be a plain assignment of the whole struct.
    const DeforTandrelProperties defaults;
    EXPECT_EQ(scene.GetProperties().m_TimeStep, defaults.m_TimeStep);
    EXPECT_EQ(scene.GetProperties().m_IntersectionRelaxation, defaults.m_IntersectionRelaxation);
    EXPECT_EQ(scene.GetProperties().m_SeamStiffness, defaults.m_SeamStiffness);
    EXPECT_EQ(scene.GetProperties().m_Wind.m_Strength, defaults.m_Wind.m_Strength);
}

TEST(LibrarySimulationTest, ApplySimulationPresetAtIgnoresAnIndexPastTheEnd)
{
    Library library;
    SimulationProperties preset;
    preset.SetSubstepCount(9);
    library.GetSimulationPresets().push_back(preset);

    library.ApplySimulationPresetAt(1);
    EXPECT_EQ(library.GetSimulationProperties().GetSubstepCount(), 1u);
    library.ApplySimulationPresetAt(0);
    EXPECT_EQ(library.GetSimulationProperties().GetSubstepCount(), 9u);
}

// ---- The time step -----------------------------------------------------------------

// A deformable avatar motion whose frames fall on a fixed grid over 0..2 s.
class AvatarMotion : public DeformableBodyAnimation {
public:
    explicit AvatarMotion(float frame, Log* log = nullptr) : DeformableBodyAnimation(QStringLiteral("Motion")), m_log(log)
    {
        // Multiplying avoids the rounding error that repeated addition would build up. A frame of
        // 0.5 gives 0, 0.5, 1, 1.5 and 2. The length must be above zero, or the loop would not
        // end.
        for (int k = 0; static_cast<float>(k) * frame <= 2.0f; ++k)
            m_frameTimes.push_back(static_cast<float>(k) * frame);
        SetTimeRange(m_frameTimes.front(), m_frameTimes.back());
    }
    void Apply(float time, float, bool&) override
    {
        if (m_log)
            m_log->push_back("apply " + std::to_string(time));
    }

private:
    Log* m_log;
};

TEST(LibrarySimulationTest, ComputeTimeStepTable)
{
    const float T = 0.033333331f;
    struct Case {
        const char* what;
        float timeStep;
        uint32_t substeps;
        bool recording;
        float motionFrame;  // > 0: the motion controller has an avatar motion with this frame length
        float motionTime;
        float recordingTime;
        float expectedDt;
        uint32_t expectedCount;
        float expectedTarget;
    };
    // The single-precision quotients below are the point of the table.
    const float spanAtOne = (1.0f + T) - 1.0f;
    // Without recording, dt is the time step over the sub-steps, with a floor: 0.001 / 50 would be
    // 0.00002 and becomes 0.000333333, while the count stays 50. With recording, the span to a
    // target time is divided evenly. From 1.0 that span rounds to 0.0333333015, which holds three
    // whole sub-steps of 0.0083333328, so dt is a third of it. The next frame of an avatar motion
    // takes over as target, and a frame of 0.005, shorter than a sub-step, still gets one step.
    const std::vector<Case> cases = {
        {"plain default", T, 1, false, 0, 0, 0, T, 1, 0},
        {"plain four sub-steps", T, 4, false, 0, 0, 0, T / 4.0f, 4, 0},
        {"raised to the smallest step", 0.001f, 50, false, 0, 0, 0, 3.33333e-4f, 50, 0},
        {"recording from 0", T, 4, true, 0, 0, 0.0f, T / 4.0f, 4, T},
        {"recording from 1.0", T, 4, true, 0, 0, 1.0f, spanAtOne / 3.0f, 3, 1.0f + T},
        {"motion frame shorter than a sub-step", T, 1, true, 0.005f, 0.0f, 0, 0.005f, 1, 0.005f},
        {"motion frames of two sub-steps", T, 2, true, T, 0.0f, 0, T / 2.0f, 2, T},
        {"motion at its end: plain step", T, 4, true, 0.01f, 2.0f, 0, T / 4.0f, 4, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Library library;
        library.GetSimulationProperties().SetTimeStep(c.timeStep);
        library.GetSimulationProperties().SetSubstepCount(c.substeps);
        AnimationController& motion = library.GetMotionController();
        motion.SetRecording(c.recording);
        motion.SetTimeRange(0.0f, 2.0f);
        if (c.motionFrame > 0.0f)
            motion.AddAnimation(std::make_unique<AvatarMotion>(c.motionFrame), false);
        motion.SetCurrentTime(AnimationController::kApplyEvery, c.motionTime, 0.0f);
        library.GetRecordingController().SetTimeRange(0.0f, 10.0f);
        library.GetRecordingController().SetCurrentTime(AnimationController::kApplyEvery, c.recordingTime, 0.0f);

        // No row expects these starting values, so an output that ComputeTimeStep leaves unwritten
        // fails the comparison.
        float dt = -1.0f;
        uint32_t count = 99;
        float target = -1.0f;
        library.ComputeTimeStep(dt, count, target);
        EXPECT_EQ(dt, c.expectedDt);
        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(target, c.expectedTarget);
    }
}

TEST(LibrarySimulationTest, RecordingFromOneSecondLosesASubstepToRounding)
{
    // The documented values, written out.
    Library library;
    // The time step stays at its default, so a sub-step is about 0.0083333. Adding the step to 1.0
    // drops its lowest bits, which leaves slightly less than four sub-steps, and the quotient
    // truncates to 3.
    library.GetSimulationProperties().SetSubstepCount(4);
    library.GetMotionController().SetRecording(true);
    library.GetRecordingController().SetTimeRange(0.0f, 10.0f);
    library.GetRecordingController().SetCurrentTime(AnimationController::kApplyEvery, 1.0f, 0.0f);
    float dt = 0;
    uint32_t count = 0;
    float target = 0;
    library.ComputeTimeStep(dt, count, target);
    EXPECT_EQ(count, 3u);
    EXPECT_NEAR(dt, 0.0111111f, 1e-7f);
    // The span is about 3e-8 shorter than the time step 0.033333331, and a tolerance of 1e-9 is
    // tight enough to tell them apart.
    EXPECT_NEAR(target - 1.0f, 0.033333302f, 1e-9f);
}

// ---- The simulation step -----------------------------------------------------------

class LoggingCollider : public Mesh {
public:
    explicit LoggingCollider(Log* log) : m_log(log) {}
    void ClearModified() override { m_log->push_back("collider clear"); }
    void SavePreviousState() override { m_log->push_back("collider save"); }
    void Advance(float) override { m_log->push_back("collider advance"); }
    void CommitModified() override { m_log->push_back("collider commit"); }
    void AllocateThreadBuffers() override { m_log->push_back("collider buffers"); }

private:
    Log* m_log;
};

class LoggingCloth : public ClothController {
public:
    LoggingCloth(Log* log, bool built) : m_log(log), m_built(built) {}
    bool IsClothBuilt() const override { return m_built; }
    // The restart flag changes the logged word, so a plain prepare in an expected log also states
    // that the flag was false.
    void PrepareSimulation(bool restart) override { m_log->push_back(restart ? "prepare restart" : "prepare"); }
    bool Step(float, DeforTandrelProperties* properties) override
    {
        m_log->push_back("cloth");
        // The struct is copied because the pointer need not stay valid after the call. A null
        // pointer becomes an empty entry, so the number of entries still equals the number of
        // steps.
        m_received.push_back(properties != nullptr ? std::make_unique<DeforTandrelProperties>(*properties) : nullptr);
        return true;
    }

    Log* m_log;
    bool m_built;
    std::vector<std::unique_ptr<DeforTandrelProperties>> m_received;
};

// A non-null properties pointer yields a different word, so the rule that skins get no properties
// becomes a plain log comparison.
class LoggingSkin : public SkinController {
public:
    explicit LoggingSkin(Log* log) : m_log(log) {}
    void MarkIfJointsChanged() override { m_log->push_back("skin mark"); }
    void ResetJointChangeFlags() override { m_log->push_back("skin reset"); }
    bool Step(float, DeforTandrelProperties* properties) override
    {
        m_log->push_back(properties == nullptr ? "skin" : "skin with properties");
        return true;
    }

private:
    Log* m_log;
};

class LoggingWind : public WindController {
public:
    explicit LoggingWind(Log* log) : m_log(log) {}
    bool Step(float, DeforTandrelProperties* properties) override
    {
        m_log->push_back(properties == nullptr ? "wind" : "wind with properties");
        return true;
    }

private:
    Log* m_log;
};

class LibrarySimulateTest : public ::testing::Test {
protected:
    // Controllers deliberately listed out of stepping order.
    void AddControllers(bool withCloth, bool clothBuilt, bool clothActive)
    {
        if (withCloth) {
            m_cloth = new LoggingCloth(&m_log, clothBuilt);
            m_cloth->SetActive(clothActive);
            m_cloth->GetColliders().push_back(&m_collider);
            m_library.AddController(m_cloth);
        }
        m_library.AddController(new LoggingWind(&m_log));
        m_library.AddController(new LoggingSkin(&m_log));
    }

    // Declaration order matters: members are destroyed in reverse, so the library goes while the
    // collider and the log that its controllers point to still exist.
    Log m_log;
    LoggingCollider m_collider{&m_log};
    Library m_library;
    LoggingCloth* m_cloth = nullptr;
};

TEST_F(LibrarySimulateTest, OneStepOfARunningClothRunsEveryPassInOrder)
{
    AddControllers(true, true, true);
    m_library.GetMotionController().SetTimeRange(0.0f, 10.0f);
    m_library.GetMotionController().SetCurrentTimeValue(0.0f);
    // Frames lie 0.5 apart, yet the log shows the motion applied at 0.01: the time moves by the
    // length given to Simulate and does not wait for a frame.
    m_library.GetMotionController().AddAnimation(std::make_unique<AvatarMotion>(0.5f, &m_log), false);

    bool motionEnded = true;
    m_library.Simulate(1, 0.01f, motionEnded);
    EXPECT_FALSE(motionEnded);
    // The motion step applies the articulated animations only; the
    // deformable ones follow at the time reached.
    const Log expected = {"prepare",
                          "collider clear",
                          "skin mark",
                          "collider save",
                          "apply 0.010000",
                          "skin",             // step f
                          "collider advance",  // step g
                          "wind",             // step h
                          "cloth",
                          "collider commit",  // step i
                          "skin reset"};      // step j
    // The whole log is compared, so order and number of calls both count. Skin comes before wind
    // although they were added the other way round, and the colliders save their previous state
    // before the new motion time is applied.
    EXPECT_EQ(m_log, expected);
}

TEST_F(LibrarySimulateTest, ClothGetsTheSceneSettingsWithTheCurrentWind)
{
    // This already adds one wind controller, so the one configured below is the second, and its
    // values are the ones the cloth must receive.
    AddControllers(true, true, true);
    m_library.GetSimulationProperties().SetAirDamping(6.0f);
    auto* wind = new LoggingWind(&m_log);
    wind->m_Active = true;
    wind->m_Directional = false;
    wind->m_Strength = 123.0f;
    wind->m_Turbulence = 5.0f;
    m_library.AddController(wind);

    m_library.StepControllers(kElementTypeClothController, 0.01f);
    ASSERT_EQ(m_cloth->m_received.size(), 1u);
    ASSERT_TRUE(m_cloth->m_received[0]);
    const DeforTandrelProperties& got = *m_cloth->m_received[0];
    EXPECT_EQ(got.m_AirDamping, 6.0f);
    EXPECT_TRUE(got.m_Wind.m_Active);
    EXPECT_FALSE(got.m_Wind.m_Directional);
    EXPECT_EQ(got.m_Wind.m_Strength, 123.0f);
    EXPECT_EQ(got.m_Wind.m_Turbulence, 5.0f);
    // Other types get no properties.
    m_log.clear();
    m_library.StepControllers(kElementTypeSkinController, 0.01f);
    m_library.StepControllers(kElementTypeWindController, 0.01f);
    EXPECT_EQ(m_log, (Log{"skin", "wind", "wind"}));

    // A copy: the scene's own wind is untouched.
    EXPECT_EQ(m_library.GetSimulationProperties().GetProperties().m_Wind.m_Strength, WindProperties().m_Strength);

    // Without a wind controller the cloth gets the default wind. (The purge
    // of the removal deletes every uncounted controller: the cloth is held.)
    m_cloth->PlusRefer();
    m_library.RemoveController(wind);
    // The purge also took the wind controller made by AddControllers, so none is left. The cloth
    // must fall back to the defaults and not keep the 123 of the step before.
    m_library.StepControllers(kElementTypeClothController, 0.01f);
    ASSERT_EQ(m_cloth->m_received.size(), 2u);
    EXPECT_EQ(m_cloth->m_received[1]->m_Wind.m_Strength, WindProperties().m_Strength);
    EXPECT_FALSE(m_cloth->m_received[1]->m_Wind.m_Active);

    m_cloth->MinusRefer();
}

// With no cloth, the prepare, collider and skin mark passes drop out. The second step starts from
// the time the first one reached, hence 0.01 and then 0.02, and the joint flags are reset at the
// end of each step.
TEST_F(LibrarySimulateTest, WithoutAClothTheMotionSkinAndWindStillStep)
{
    AddControllers(false, false, false);
    m_library.GetMotionController().SetTimeRange(0.0f, 10.0f);
    m_library.GetMotionController().SetCurrentTimeValue(0.0f);
    m_library.GetMotionController().AddAnimation(std::make_unique<AvatarMotion>(0.5f, &m_log), false);
    bool motionEnded = true;
    m_library.Simulate(2, 0.01f, motionEnded);
    EXPECT_FALSE(motionEnded);
    const Log expected = {"apply 0.010000", "skin", "wind", "skin reset", "apply 0.020000", "skin", "wind", "skin reset"};
    EXPECT_EQ(m_log, expected);
}

// Clearing and committing the colliders depend on a built cloth, running or not. Preparing, saving
// and advancing need it both built and running. The cloth's own Step is called in both cases, so a
// cloth controller has to cope with being stepped while stopped or not built.
TEST_F(LibrarySimulateTest, AStoppedOrUnbuiltClothSkipsThePassesThatNeedIt)
{
    struct Case {
        const char* what;
        bool built;
        bool active;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"built, stopped", true, false,
         {"collider clear", "skin mark", "skin", "wind", "cloth", "collider commit", "skin reset"}},
        {"not built, running", false, true, {"skin mark", "skin", "wind", "cloth", "skin reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        LoggingCollider collider(&log);
        Library library;
        auto* cloth = new LoggingCloth(&log, c.built);
        cloth->SetActive(c.active);
        cloth->GetColliders().push_back(&collider);
        library.AddController(cloth);
        library.AddController(new LoggingSkin(&log));
        library.AddController(new LoggingWind(&log));
        bool motionEnded = false;
        library.Simulate(1, 0.01f, motionEnded);
        EXPECT_EQ(log, c.expected);
    }
}

// Preparing belongs to the call and not to a step, so it happens even for a count of zero. The
// flag is written as well, turning true into false.
TEST_F(LibrarySimulateTest, ZeroStepsOnlyPrepares)
{
    AddControllers(true, true, true);
    bool motionEnded = true;
    m_library.Simulate(0, 0.01f, motionEnded);
    EXPECT_FALSE(motionEnded);
    EXPECT_EQ(m_log, (Log{"prepare"}));
}

// The end is recognised by a step in which the time no longer moves, not by reaching the last
// time. The times are 0.01, then 0.015 because 0.02 lies past the range, then 0.015 again, and the
// third call reports the end.
TEST_F(LibrarySimulateTest, TheEndOfTheAvatarMotionIsReported)
{
    AnimationController& motion = m_library.GetMotionController();
    motion.SetTimeRange(0.0f, 0.015f);
    motion.SetCurrentTimeValue(0.0f);
    motion.AddAnimation(std::make_unique<AvatarMotion>(0.5f), false);
    bool motionEnded = true;
    m_library.Simulate(1, 0.01f, motionEnded);
    EXPECT_FALSE(motionEnded);
    m_library.Simulate(1, 0.01f, motionEnded);  // clamped to the end: it still moved
    EXPECT_FALSE(motionEnded);
    EXPECT_EQ(motion.GetCurrentTime(), 0.015f);
    m_library.Simulate(1, 0.01f, motionEnded);
    EXPECT_TRUE(motionEnded);

    // An inactive motion controller does not report an end.
    motion.SetActive(false);
    m_library.Simulate(1, 0.01f, motionEnded);
    EXPECT_FALSE(motionEnded);
}

TEST_F(LibrarySimulateTest, PendingSkinUpdates)
{
    auto* idle = new LoggingSkin(&m_log);
    auto* pending = new LoggingSkin(&m_log);
    m_library.AddController(idle);
    m_library.AddController(pending);
    // A new skin asks for its first update.
    EXPECT_TRUE(m_library.HasPendingSkinUpdate());
    idle->ClearPendingUpdate();
    pending->ClearPendingUpdate();
    EXPECT_FALSE(m_library.HasPendingSkinUpdate());
    pending->SetPendingUpdate(true);
    EXPECT_TRUE(m_library.HasPendingSkinUpdate());

    m_library.UpdatePendingSkins();
    // Just the pending skin is stepped, but the joint flags are reset on both. The logging
    // overrides leave the pending flag alone, so clearing it is the work of UpdatePendingSkins.
    EXPECT_EQ(m_log, (Log{"skin", "skin reset", "skin reset"}));
    EXPECT_FALSE(m_library.HasPendingSkinUpdate());
}

TEST_F(LibrarySimulateTest, ThreadCountChangesReachTheClothsBuffers)
{
    // The thread count asks the document's cloth, which is the one instance's.
    Library& library = Library::Instance();
    // The single instance outlives this test while the collider and the log belong to the fixture,
    // so the cloth must be taken out again before the test ends.
    auto* cloth = new LoggingCloth(&m_log, true);
    cloth->GetColliders().push_back(&m_collider);
    library.AddController(cloth);
    library.GetSimulationProperties().SetThreadCount(2);
    EXPECT_EQ(m_log, (Log{"collider buffers"}));
    library.RemoveController(cloth);
    // With the cloth removed, a new thread count must leave the old collider alone. The call also
    // restores the usual request of four threads.
    library.GetSimulationProperties().SetThreadCount(4);
    EXPECT_EQ(m_log.size(), 1u);
}

}  // namespace
}  // namespace Tandrel
