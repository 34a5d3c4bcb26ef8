#include "Cloth/Solver/TeamBarrier.h"

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Tandrel {

namespace {

// Long enough to cover the imbalance of a pass when every member runs, far
// shorter than the time slice a descheduled member waits for.
constexpr std::chrono::microseconds kSpinTime{25};

void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

void TeamBarrier::Reset(int members)
{
    m_Members = members < 1 ? 1 : members;
    m_Arrived.store(0, std::memory_order_relaxed);
}

void TeamBarrier::Wait()
{
    if (m_Members <= 1)
        return;
    const std::int32_t generation = m_Generation.load(std::memory_order_acquire);
    if (m_Arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == m_Members) {
        // The last member opens the barrier for the next round first, so a
        // member that leaves at once and arrives again counts afresh.
        m_Arrived.store(0, std::memory_order_relaxed);
        m_Generation.store(generation + 1, std::memory_order_release);
        m_Generation.notify_all();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int round = 1;; ++round) {
        if (m_Generation.load(std::memory_order_acquire) != generation)
            return;
        Relax();
        if (round % 64 == 0 && std::chrono::steady_clock::now() - start > kSpinTime)
            break;
    }
    while (m_Generation.load(std::memory_order_acquire) == generation)
        m_Generation.wait(generation, std::memory_order_acquire);
}

}  // namespace Tandrel
