#pragma once

#include "Math/PerformanceClock.h"

#include <cstdint>

namespace Tandrel {

// Measures short intervals: Lap gives the seconds since the previous lap,
// Tick counts frames and recomputes a frame rate every N frames. Periods
// follow each other without gaps.
class PerformanceTimer {
public:
    // The clock is not owned and must outlive the timer.
    explicit PerformanceTimer(std::int32_t framesPerMeasurement,
                              const PerformanceClock& clock = PerformanceClock::GetDefault());

    void Tick();
    double Lap();
    float GetRate() const { return m_Rate; }
    // True right after the tick that completed a measurement.
    bool IsRateUpdated() const { return m_RateUpdated; }

private:
    const PerformanceClock* m_Clock;
    std::int32_t m_FrameCount = 0;
    std::int32_t m_FramesPerMeasurement;
    float m_Rate = 0.0f;
    bool m_RateUpdated = false;
    std::int64_t m_PeriodStart = 0;
    std::int64_t m_LastReading = 0;
    std::int64_t m_Frequency = 0;
};

}  // namespace Tandrel
