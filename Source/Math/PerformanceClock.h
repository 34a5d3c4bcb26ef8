#pragma once

#include <cstdint>

namespace Tandrel {

// The high-resolution counter that timers read: the steady clock of the
// standard library. Tests derive their own clock to control the readings.
class PerformanceClock {
public:
    virtual ~PerformanceClock();

    virtual std::int64_t ReadCounter() const;
    // Counter ticks per second.
    virtual std::int64_t GetFrequency() const;

    static const PerformanceClock& GetDefault();
};

}  // namespace Tandrel
