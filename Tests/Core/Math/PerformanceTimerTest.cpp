/*
 * Drives the timer with a clock moved by hand, so tick rates and lap times come out as known
 * numbers instead of depending on real time; the last test runs without it. The clock has to be
 * moved before the timer call that is meant to see the new time.
 */
#include "Math/PerformanceTimer.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// A counter of milliseconds that the test moves by hand.
class ManualClock : public PerformanceClock {
public:
    std::int64_t ReadCounter() const override { return m_Now; }
    std::int64_t GetFrequency() const override { return 1000; }
    void SetSeconds(double seconds) { m_Now = static_cast<std::int64_t>(seconds * 1000.0); }

private:
    std::int64_t m_Now = 0;
};

}  // namespace

TEST(PerformanceTimer, RateFollowsEveryNthTick)
{
    ManualClock clock;
    PerformanceTimer timer(2, clock);
    clock.SetSeconds(0.25);
    timer.Tick();
    EXPECT_EQ(timer.GetRate(), 0.0f);
    EXPECT_FALSE(timer.IsRateUpdated());
    clock.SetSeconds(0.5);
    timer.Tick();
    // Two ticks since construction at 0 s: 2 / 0.5 = 4 per second. The next update, at 1.5 s,
    // covers the two ticks after 0.5 s: 2 / 1.0 = 2.
    EXPECT_FLOAT_EQ(timer.GetRate(), 4.0f);
    EXPECT_TRUE(timer.IsRateUpdated());
    clock.SetSeconds(1.0);
    timer.Tick();
    EXPECT_FALSE(timer.IsRateUpdated());
    clock.SetSeconds(1.5);
    timer.Tick();
    EXPECT_FLOAT_EQ(timer.GetRate(), 2.0f);
}

TEST(PerformanceTimer, LapsMeasureFromThePreviousLap)
{
    ManualClock clock;
    // Starting at 10 s shows that the first lap counts from construction and not from zero.
    clock.SetSeconds(10.0);
    PerformanceTimer timer(2, clock);
    clock.SetSeconds(10.5);
    EXPECT_DOUBLE_EQ(timer.Lap(), 0.5);
    clock.SetSeconds(10.75);
    EXPECT_DOUBLE_EQ(timer.Lap(), 0.25);
    EXPECT_DOUBLE_EQ(timer.Lap(), 0.0);
}

TEST(PerformanceTimer, SteadyClockMovesForward)
{
    const PerformanceClock& clock = PerformanceClock::GetDefault();
    EXPECT_GT(clock.GetFrequency(), 0);
    PerformanceTimer timer(2);
    EXPECT_GE(timer.Lap(), 0.0);
}
