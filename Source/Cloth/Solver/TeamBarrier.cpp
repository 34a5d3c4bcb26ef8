#include "Cloth/Solver/TeamBarrier.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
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

// Sleeps while the word holds the value. The standard library's wait
// yields the core a few times before it sleeps; on a busy machine every
// yield may hand the core to another program for a whole time slice.
void SleepWhile(std::atomic<std::int32_t>& word, std::int32_t value)
{
#if defined(__linux__)
    static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(std::int32_t));
    while (word.load(std::memory_order_acquire) == value)
        syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
#else
    while (word.load(std::memory_order_acquire) == value)
        word.wait(value, std::memory_order_acquire);
#endif
}

void WakeAll(std::atomic<std::int32_t>& word)
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
#else
    word.notify_all();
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
        m_Generation.store(generation + 1, std::memory_order_seq_cst);
        if (m_Sleepers.load(std::memory_order_seq_cst) > 0)
            WakeAll(m_Generation);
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
    // Counted before the last look at the generation, so the last member
    // either sees a sleeper and wakes it or this member sees the new
    // generation and does not sleep.
    m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
    SleepWhile(m_Generation, generation);
    m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace Tandrel
