#pragma once

#include <atomic>
#include <cstdint>

namespace Tandrel {

// A barrier for the threads of one parallel team that waits politely on
// shared cores. A thread that arrives early spins for a few microseconds,
// which is all a barrier takes when every member runs, and then sleeps
// until the last member arrives, so a member that the system has
// descheduled gets its core back instead of racing the spinners for it.
class TeamBarrier {
public:
    // Sets the number of members. Call it before the team starts and only
    // while no member waits.
    void Reset(int members);
    int GetMembers() const { return m_Members; }
    // Returns when every member has called it. Everything a member wrote
    // before it is visible to every member after it.
    void Wait();

private:
    int m_Members = 1;
    alignas(64) std::atomic<std::int32_t> m_Arrived{0};
    alignas(64) std::atomic<std::int32_t> m_Generation{0};
    // Members asleep in Wait.
    std::atomic<std::int32_t> m_Sleepers{0};
};

}  // namespace Tandrel
