#pragma once

#include <chrono>
#include <cstdint>

namespace Tandrel {

// How many threads a parallel pass of the solver can use without waiting
// for cores that other programs hold. The solver's passes meet at barriers
// many times per step; when more threads are runnable than there are
// cores, a member that the system deschedules holds every other member at
// the next barrier, and a step on several threads ends slower than on one.
// The estimate follows the number of runnable threads of the other
// programs, sampled at most every 20 ms and smoothed, and never exceeds
// the thread count the cloth was set up for. Where the system does not
// tell, every wanted thread is available.
class CoreAvailability {
public:
    // The team for the next step, from 1 to wanted. Reads the system's
    // run queue and the states of this process's threads when the last
    // sample is old; it neither allocates nor blocks.
    int TeamFor(int wanted);

    // The team for a given smoothed count of runnable threads besides the
    // caller on a system of onlineCores cores.
    static int TeamFromLoad(int wanted, double othersRunnable, int onlineCores);

    // The threads of this process that run or wait for a core at this
    // moment, the caller among them, or -1 when the system does not tell.
    // The team's own members spin for a while after each pass and must not
    // count as the other programs' load, or a quiet machine would shrink
    // the team to one.
    static int CountOwnRunnableThreads();

private:
    // Runnable threads of the system other than this process's, or a
    // negative number when unknown.
    static double SampleOthersRunnable();

    double m_OthersRunnable = -1.0;
    int m_OnlineCores = 0;
    std::chrono::steady_clock::time_point m_LastSample;
};

}  // namespace Tandrel
