/*
 * Checks the view's simulation tick during the cloth's start-up, and the speed text the view
 * writes. The scripted cloth answers what the tick asks and logs each batch of steps, so mode,
 * step length and damping can be compared tick by tick. The tick runs folding first if there is a
 * fold, then draping, and finally marks the seams as sewn, after which the cloth no longer asks
 * for a start-up. The cloth is registered in the shared Library, and the fixture restores the
 * scene's step settings after each of its tests.
 */
#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Support/RecordingProgressDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// A cloth controller whose start-up answers are set by the test and whose
// solver calls are only recorded.
class TickScriptedCloth : public ClothController {
public:
    // One call to RunStartUpSteps: dt is the length of a single substep, not of the whole tick,
    // and airDamping is -1 when the call came without properties.
    struct Run {
        int32_t mode;
        uint32_t count;
        float dt;
        float airDamping;
    };

    bool IsClothBuilt() const override { return true; }
    void EnsureClothBuilt() override {}
    bool NeedsDrapingStartUp() const override { return m_needsStartUp; }
    bool HasFold() const override { return m_fold; }
    bool HasUnsimulatedFold() const override { return m_unsimulatedFold; }
    void PrepareFolding() override
    {
        ++m_prepareFoldingCalls;
        m_unsimulatedFold = false;
    }
    void RestoreActivation() override { ++m_restoreCalls; }
    void MarkActiveSeamsSewn() override
    {
        m_sewnAtRun.push_back(m_runs.size());
        m_needsStartUp = false;
    }
    bool RunStartUpSteps(int32_t mode, uint32_t count, float dt, const DeforTandrelProperties* properties,
                         DeforTandrel::StepClock::time_point) override
    {
        m_runs.push_back({mode, count, dt, properties != nullptr ? properties->m_AirDamping : -1.0f});
        return true;
    }
    void SetActive(bool active) override { Controller::SetActive(active); }

    bool m_needsStartUp = true;
    bool m_fold = false;
    bool m_unsimulatedFold = false;
    int m_prepareFoldingCalls = 0;
    int m_restoreCalls = 0;
    std::vector<Run> m_runs;
    std::vector<size_t> m_sewnAtRun;  // how many runs had happened at each sewing
};

// Registers a scripted cloth with the document for the test's lifetime and
// puts the scene's step settings back afterwards.
class View3DTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimulationProperties& scene = Library::Instance().GetSimulationProperties();
        m_substeps = scene.GetSubstepCount();
        m_timeStep = scene.GetTimeStep();
        m_airDamping = scene.GetAirDamping();
        m_cloth = new TickScriptedCloth;
        Library::Instance().AddController(m_cloth);
    }
    void TearDown() override
    {
        Library::Instance().RemoveController(m_cloth);
        SimulationProperties& scene = Library::Instance().GetSimulationProperties();
        scene.SetSubstepCount(m_substeps);
        scene.SetTimeStep(m_timeStep);
        scene.SetAirDamping(m_airDamping);
    }

    TickScriptedCloth* m_cloth = nullptr;
    uint32_t m_substeps = 1;
    float m_timeStep = 0.0f;
    float m_airDamping = 0.0f;
};

}  // namespace

TEST_F(View3DTickTest, StartUpRunsFoldingAndDrapingTicksThenSewsWithoutAStep)
{
    struct Case {
        const char* name;
        bool fold;
        bool unsimulatedFold;
        uint32_t substeps;
        uint32_t foldingTicks;
    };
    const Case cases[] = {
        {"an unsewn seam", false, false, 2, 0},
        {"four steps per tick", false, false, 4, 0},
        {"an applied fold", true, false, 2, 10},
        {"a fold still to apply", true, true, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cloth is shared by all the cases, so its script and logs are reset by hand, while
        // the view is built anew and starts counting from zero.
        m_cloth->m_needsStartUp = true;
        m_cloth->m_fold = c.fold;
        m_cloth->m_unsimulatedFold = c.unsimulatedFold;
        m_cloth->m_prepareFoldingCalls = 0;
        m_cloth->m_restoreCalls = 0;
        m_cloth->m_runs.clear();
        m_cloth->m_sewnAtRun.clear();
        SimulationProperties& scene = Library::Instance().GetSimulationProperties();
        scene.SetSubstepCount(c.substeps);
        scene.SetTimeStep(0.04f);
        scene.SetAirDamping(1.0f);

        View3DBase view;
        // Forty draping ticks follow ten folding ticks or none, so the total is 40 or 50, and the
        // loop runs one tick more for the sewing.
        const uint32_t total = c.foldingTicks + 40;
        std::vector<uint32_t> percents;
        for (uint32_t tick = 0; tick <= total; ++tick) {
            view.SimulationTick();
            if (tick < total)
                percents.push_back(view.GetStartUpPercent());
        }
        EXPECT_FALSE(view.IsStartUpRunning());
        ASSERT_EQ(m_cloth->m_runs.size(), total);
        ASSERT_EQ(m_cloth->m_sewnAtRun.size(), 1u);
        EXPECT_EQ(m_cloth->m_sewnAtRun[0], total);  // the closing tick runs no step
        EXPECT_EQ(m_cloth->m_prepareFoldingCalls, c.unsimulatedFold ? 1 : 0);
        // Activation is restored once, and only where folding ticks ran.
        EXPECT_EQ(m_cloth->m_restoreCalls, c.foldingTicks != 0 ? 1 : 0);
        for (uint32_t tick = 0; tick < total; ++tick) {
            const TickScriptedCloth::Run& run = m_cloth->m_runs[tick];
            const bool folding = tick < c.foldingTicks;
            EXPECT_EQ(run.mode, folding ? 0 : 2) << tick;
            EXPECT_EQ(run.count, c.substeps) << tick;
            // A folding tick spreads the scene's 0.04 s over its substeps and a draping tick 0.01
            // s: with two substeps that is 0.02 s and 0.005 s a step.
            EXPECT_FLOAT_EQ(run.dt, (folding ? 0.04f : 0.01f) / static_cast<float>(c.substeps)) << tick;
            EXPECT_FLOAT_EQ(run.airDamping, folding ? 1.0f : 10.0f) << tick;
            EXPECT_EQ(percents[tick], tick * 100 / total) << tick;
        }
        // The last reading is taken after the final stepping tick, counts the ticks before it and
        // is rounded down: 39 * 100 / 40 gives 97 and 49 * 100 / 50 gives 98.
        EXPECT_EQ(percents.back(), c.foldingTicks == 0 ? 97u : 98u);
        // The damping is raised in the copy only.
        EXPECT_FLOAT_EQ(scene.GetAirDamping(), 1.0f);
    }
}

TEST_F(View3DTickTest, SwitchingOffDuringTheStartUpSewsAndClosesItsProgress)
{
    Tandrel::Test::RecordingProgressDisplayFactory displays;
    View3DBase view;
    view.SetSimulationOn(true);
    ASSERT_TRUE(m_cloth->IsActive());
    // Five ticks are well short of the 40 that draping takes, so the switch-off lands in the
    // middle of the start-up.
    for (int tick = 0; tick < 5; ++tick)
        view.SimulationTick();
    ASSERT_TRUE(view.IsStartUpRunning());
    ASSERT_TRUE(m_cloth->m_sewnAtRun.empty());

    view.SetSimulationOn(false);
    EXPECT_FALSE(m_cloth->IsActive());
    EXPECT_FALSE(view.IsStartUpRunning());
    ASSERT_EQ(m_cloth->m_sewnAtRun.size(), 1u);
    EXPECT_EQ(m_cloth->m_sewnAtRun[0], 5u);
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        EXPECT_FALSE(progress->IsShowing());
}

TEST_F(View3DTickTest, SpeedTextShowsTenthsOfMilliseconds)
{
    View3DBase view;
    // Times are in seconds and the text counts tenths of a millisecond, hence the factor of 10000.
    // The skin time is read from the Library because another test may have left a value there.
    const double skin = Library::Instance().GetSkinStepTime() * 10000.0;
    struct Case {
        double frame;
        double shown;  // the frame time the text counts
    };
    // 0.05 s is shown as 500. A frame time of zero is raised to 1e-5 s, which becomes 0.1 and
    // prints as 0 without decimals.
    for (const Case c : {Case{0.05, 0.05}, Case{0.0, 1e-5}}) {
        view.WriteSpeedText(c.frame);
        char expected[256];
        std::snprintf(expected, sizeof expected,
                      "Speed: %2.2f fps F %3.0f I %3.0f P %3.0f S %3.0f O %3.0f A %3.0f R %3.0f T %3.0f", 0.0, 0.0,
                      0.0, 0.0, 0.0, 0.0, skin, c.shown * 10000.0, c.shown * 10000.0);
        EXPECT_STREQ(view.GetSpeedText(), expected) << c.frame;
    }
}

TEST(View3DTick, WithoutAClothControllerNoSpeedTextIsWritten)
{
    // This test uses no fixture and registers no cloth; one left over from another test would make
    // the checks below meaningless.
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    View3DBase view;
    view.WriteSpeedText(0.02);
    view.OnTimerTick();
    EXPECT_STREQ(view.GetSpeedText(), "");
    EXPECT_STREQ(view.GetRemainTimeText(), "");
}
