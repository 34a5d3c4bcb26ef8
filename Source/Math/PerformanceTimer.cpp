/*
 * Turns clock readings into lap times and an average frame rate. Lap and Tick share one period
 * start, so a lap also restarts the interval behind the next rate.
 */
#include "Math/PerformanceTimer.h"

namespace Tandrel {

PerformanceTimer::PerformanceTimer(std::int32_t framesPerMeasurement, const PerformanceClock& clock)
    : m_Clock(&clock), m_FramesPerMeasurement(framesPerMeasurement), m_Frequency(clock.GetFrequency())
{
    m_PeriodStart = m_Clock->ReadCounter();
    m_LastReading = m_PeriodStart;
}

void PerformanceTimer::Tick()
{
    ++m_FrameCount;
    if (m_FrameCount < m_FramesPerMeasurement) {
        m_RateUpdated = false;
        return;
    }
    m_LastReading = m_Clock->ReadCounter();
    const double elapsed = static_cast<double>(m_LastReading - m_PeriodStart);
    // 20 frames over 500 ticks at 1000 ticks per second give a rate of 40.
    m_Rate = static_cast<float>(static_cast<double>(m_Frequency) * m_FramesPerMeasurement / elapsed);
    m_PeriodStart = m_Clock->ReadCounter();
    m_FrameCount = 0;
    m_RateUpdated = true;
}

double PerformanceTimer::Lap()
{
    m_LastReading = m_Clock->ReadCounter();
    const double seconds = static_cast<double>(m_LastReading - m_PeriodStart) / static_cast<double>(m_Frequency);
    // Reusing the same reading leaves no ticks uncounted between laps.
    m_PeriodStart = m_LastReading;
    return seconds;
}

}  // namespace Tandrel
