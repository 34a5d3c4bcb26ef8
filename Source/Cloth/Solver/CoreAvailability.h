#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Tandrel {

// How many threads a parallel pass of the solver can use without waiting
// for cores that other programs hold. The solver's passes meet at barriers
// many times per step; when more threads are runnable than there are
// cores, a member that the system deschedules holds every other member at
// the next barrier, and a step on several threads ends slower than on one.
//
// Only the cores this process may run on count: those of its affinity
// mask, no more than its control group's CPU quota allows, and on them the
// time the other programs kept busy, measured over windows of at least
// 50 ms and smoothed. The estimate never exceeds the thread count the
// cloth was set up for. Where the system does not tell, every wanted
// thread is available.
class CoreAvailability {
public:
    // Busy and total ticks of the cores of a mask, as the system's per-core
    // counters give them.
    struct CoreTicks {
        int m_Cores = 0;
        std::uint64_t m_Busy = 0;
        std::uint64_t m_Total = 0;
    };
    // A set of core numbers, one bit each.
    using CoreMask = std::vector<std::uint64_t>;

    CoreAvailability();

    // The team for the next step, from 1 to wanted. Reads the system's
    // counters when the last sample is old; it neither allocates nor
    // blocks.
    int TeamFor(int wanted);

    // The team when the other programs keep othersBusy cores busy out of the
    // allowedCores this process may run on, with a quota of quotaCores
    // (0 for none).
    static int TeamFromLoad(int wanted, double othersBusy, int allowedCores, double quotaCores);

    // Sums the "cpuN" lines of a /proc/stat text over the cores of the mask.
    // Busy time is everything but idle and I/O wait; guest time is already
    // part of user time.
    static CoreTicks CountCoreTicks(std::string_view stat, const CoreMask& mask);
    // Cores kept busy between two counts of the same mask.
    static double BusyCores(const CoreTicks& before, const CoreTicks& after);
    // The quota in cores of a control group's "cpu.max" text ("max 100000"
    // or "quota period"), or of its first version's quota and period in
    // microseconds ("-1" for none); 0 when there is none.
    static double QuotaFromCpuMax(std::string_view cpuMax);
    static double QuotaFromQuotaAndPeriod(std::string_view quota, std::string_view period);

private:
    // Reads the mask, the quota (now and then), the cores' counters and the
    // process's processor time; false when the system does not tell.
    bool Sample(CoreTicks& ticks, std::chrono::nanoseconds& processTime);
    void ReadQuota();

    CoreMask m_Mask;
    std::vector<char> m_Text;
    double m_QuotaCores = 0.0;
    int m_SamplesSinceQuota = 0;
    // The running estimate of the cores other programs keep busy, negative
    // before the first window closed.
    double m_OthersBusy = -1.0;
    int m_AllowedCores = 0;
    bool m_Unknown = false;
    // The start of the current window and of the last sample.
    CoreTicks m_WindowTicks;
    std::chrono::nanoseconds m_WindowProcessTime{0};
    std::chrono::steady_clock::time_point m_WindowStart;
    bool m_WindowOpen = false;
};

}  // namespace Tandrel
