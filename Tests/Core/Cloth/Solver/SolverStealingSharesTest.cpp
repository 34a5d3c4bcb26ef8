#include "Cloth/Solver/StealingShares.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <omp.h>
#include <vector>

using namespace Tandrel;

namespace {

struct Taken {
    // How often each element was handed out.
    std::vector<std::uint8_t> m_Times;
    // Whether the chunks each member took of its own run follow one another
    // from the run's start: the records it wrote itself, in order.
    std::vector<bool> m_OwnRunInOrder;
};

// Shares count elements planned for `planned` members among a region of
// `joining` threads; member 0 is slowed down so that the others take from
// its run.
Taken TakeAll(std::size_t count, std::size_t planned, int joining, std::size_t chunk)
{
    StealingShares shares(count, planned, chunk);
    std::vector<std::atomic<std::uint8_t>> times(count);
    std::vector<bool> ownRunInOrder(static_cast<std::size_t>(joining), true);
#pragma omp parallel num_threads(joining)
    {
        const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t runBegin = self < planned ? count * self / planned : count;
        const std::size_t runEnd = self < planned ? count * (self + 1) / planned : count;
        std::size_t expected = runBegin;
        bool inOrder = true;
        std::size_t first = 0;
        std::size_t last = 0;
        while (shares.Next(self, first, last)) {
            if (first >= runBegin && first < runEnd) {
                inOrder = inOrder && first == expected;
                expected = last;
            }
            for (std::size_t i = first; i < last; ++i) {
                times[i].fetch_add(1, std::memory_order_relaxed);
                if (self == 0) {
                    volatile std::uint64_t spin = 0;
                    for (int k = 0; k < 2000; ++k)
                        spin = spin + static_cast<std::uint64_t>(k);
                }
            }
        }
        ownRunInOrder[self] = inOrder;
    }
    Taken taken;
    for (const std::atomic<std::uint8_t>& t : times)
        taken.m_Times.push_back(t.load());
    taken.m_OwnRunInOrder = ownRunInOrder;
    return taken;
}

}  // namespace

TEST(SolverStealingShares, EveryElementIsHandedOutOnceWhoeverComesToTake)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::size_t planned;
        int joining;
        std::size_t chunk;
    };
    const Case cases[] = {
        {"one member", 1000, 1, 1, 64},
        {"a team as planned", 5000, 4, 4, 64},
        {"runs not a whole number of chunks", 1001, 3, 3, 64},
        {"chunks of one", 300, 8, 8, 1},
        {"fewer elements than members", 3, 8, 8, 64},
        {"nothing to share", 0, 4, 4, 64},
        // The runtime may give a region fewer threads than asked for: the
        // runs of members that never come are taken by the others.
        {"one thread of four planned", 2000, 4, 1, 64},
        {"two threads of five planned", 2000, 5, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Taken taken = TakeAll(c.count, c.planned, c.joining, c.chunk);
        ASSERT_EQ(taken.m_Times.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(taken.m_Times[i], 1u) << i;
        for (std::size_t k = 0; k < taken.m_OwnRunInOrder.size(); ++k)
            EXPECT_TRUE(taken.m_OwnRunInOrder[k]) << k;
    }
}
