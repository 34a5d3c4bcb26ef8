#pragma once

#include <atomic>

namespace Tandrel {

// A lock for sections of a few instructions that the members of a team
// enter at once. A thread that finds it held spins, then yields its core
// now and again, so a holder the system descheduled gets to run. A mutex
// instead put each waiter to sleep in the kernel and woke it again, which
// cost far more than the section. Meets the standard's Lockable.
class ShortLock {
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    std::atomic<bool> m_Held{false};
};

}  // namespace Tandrel
