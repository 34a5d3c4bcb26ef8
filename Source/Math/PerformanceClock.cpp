/*
 * Supplies default tick readings and their rate from the steady clock, which never runs backwards.
 */
#include "Math/PerformanceClock.h"

#include <chrono>

namespace Tandrel {

PerformanceClock::~PerformanceClock() = default;

std::int64_t PerformanceClock::ReadCounter() const
{
    return static_cast<std::int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::int64_t PerformanceClock::GetFrequency() const
{
    using Period = std::chrono::steady_clock::period;
    // A nanosecond period, 1 / 1000000000, gives 1000000000 ticks per second.
    return static_cast<std::int64_t>(Period::den / Period::num);
}

const PerformanceClock& PerformanceClock::GetDefault()
{
    static const PerformanceClock clock;
    return clock;
}

}  // namespace Tandrel
