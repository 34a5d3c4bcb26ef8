#include "Cloth/Solver/ShortLock.h"

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Tandrel {

namespace {

// Spins between yields: a few microseconds, many times the section.
constexpr int kSpinsBeforeYield = 2000;

void PauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

void ShortLock::lock()
{
    for (;;) {
        if (try_lock())
            return;
        // Waits reading, not writing, so the holder's line stays put.
        for (int spin = 0; m_Held.load(std::memory_order_relaxed); ++spin) {
            if (spin == kSpinsBeforeYield) {
                std::this_thread::yield();
                spin = 0;
            } else {
                PauseBriefly();
            }
        }
    }
}

bool ShortLock::try_lock()
{
    return !m_Held.exchange(true, std::memory_order_acquire);
}

void ShortLock::unlock()
{
    m_Held.store(false, std::memory_order_release);
}

}  // namespace Tandrel
