#include "Cloth/Solver/CoreAvailability.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/TeamBarrier.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <initializer_list>
#include <omp.h>
#include <thread>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::QuietProperties;
using Tandrel::Test::ThreadCount;

namespace {

// Each member writes its mark of a round, meets the others, and checks
// that every mark of the round is written; a second barrier keeps the
// next round's writes away from the check. One member is late in some
// rounds, as a member is whose core the system gave to another program,
// so the early members both spin and sleep.
TEST(SolverTeamBarrier, NoMemberLeavesARoundBeforeAllHaveArrived)
{
    constexpr int kMembers = 4;
    constexpr int kRounds = 300;
    TeamBarrier barrier;
    barrier.Reset(kMembers);
    std::vector<std::atomic<int>> marks(kMembers);
    std::atomic<int> failures{0};
    const auto member = [&](int index) {
        for (int round = 1; round <= kRounds; ++round) {
            if (index == round % kMembers && round % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            marks[static_cast<std::size_t>(index)].store(round, std::memory_order_relaxed);
            barrier.Wait();
            for (const std::atomic<int>& mark : marks) {
                if (mark.load(std::memory_order_relaxed) != round)
                    failures.fetch_add(1);
            }
            barrier.Wait();
        }
    };
    std::vector<std::thread> threads;
    for (int index = 0; index < kMembers; ++index)
        threads.emplace_back(member, index);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(SolverTeamBarrier, ALoneMemberNeverWaits)
{
    TeamBarrier barrier;
    for (const int members : {0, 1, -3}) {
        barrier.Reset(members);
        EXPECT_EQ(barrier.GetMembers(), 1);
        barrier.Wait();
        barrier.Wait();
    }
}

TEST(SolverCoreAvailability, TeamShrinksWithTheOtherProgramsLoad)
{
    struct Case {
        int m_Wanted;
        double m_OthersRunnable;
        int m_Cores;
        int m_Team;
    };
    const Case cases[] = {
        {4, 0.0, 8, 4},    // a quiet machine gives every wanted thread
        {8, 0.3, 8, 8},    // a desktop's background tasks round away
        {8, 4.0, 8, 4},    // a 4-thread build leaves 4 cores
        {8, 3.4, 8, 5},    // the free cores round to the nearest
        {4, 8.0, 8, 1},    // a CPU-bound load on every core: one thread
        {4, 40.0, 8, 1},   // never fewer than one
        {1, 0.0, 8, 1},    // one wanted, one given
        {0, 0.0, 8, 1},    // a team has at least one thread
        {4, -1.0, 8, 4},   // unknown load: every wanted thread
        {4, 0.0, 0, 4},    // unknown core count: likewise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Wanted << " wanted, " << c.m_OthersRunnable << " others, "
                                        << c.m_Cores << " cores");
        EXPECT_EQ(CoreAvailability::TeamFromLoad(c.m_Wanted, c.m_OthersRunnable, c.m_Cores), c.m_Team);
    }
}

TEST(SolverCoreAvailability, TeamStaysWithinTheWantedThreads)
{
    CoreAvailability cores;
    for (int step = 0; step < 5; ++step) {
        const int team = cores.TeamFor(3);
        EXPECT_GE(team, 1);
        EXPECT_LE(team, 3);
    }
    EXPECT_EQ(cores.TeamFor(1), 1);
}

// The team's own spinning members are the process's load, not the other
// programs'; counted as theirs, a quiet machine shrank an 8-thread step to
// one thread.
TEST(SolverCoreAvailability, CountsTheProcesssOwnRunnableThreads)
{
    const int alone = CoreAvailability::CountOwnRunnableThreads();
    ASSERT_GE(alone, 1) << "the caller itself runs";
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::vector<std::thread> spinners;
    for (int k = 0; k < 3; ++k) {
        spinners.emplace_back([&] {
            started.fetch_add(1);
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    while (started.load() < 3) {
    }
    // A spinning thread is always running or waiting for a core.
    EXPECT_GE(CoreAvailability::CountOwnRunnableThreads(), 4);
    stop = true;
    for (std::thread& spinner : spinners)
        spinner.join();
}

// A cloth that may not follow the machine's load solves on every thread it
// was set up for; one that follows it never takes more.
TEST(SolverCoreAvailability, StepTeamFollowsTheSwitch)
{
    ThreadCount count(3);
    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        DeforTandrel cloth;
        ASSERT_TRUE(
            ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(6, 10.0f, vec3()), QuietProperties()));
        EXPECT_FALSE(cloth.GetTeamFollowsLoad()) << "a drape must not depend on the machine's load unless asked";
        cloth.SetTeamFollowsLoad(follows);
        cloth.Step(2);
        if (follows) {
            EXPECT_GE(cloth.GetLastTeam(), 1);
            EXPECT_LE(cloth.GetLastTeam(), 3);
        } else {
            EXPECT_EQ(cloth.GetLastTeam(), 3);
        }
        // The caller's own team size is back as it was.
        EXPECT_EQ(omp_get_max_threads(), 3);
    }
}

// A step that runs on fewer threads than the cloth was set up for, as on a
// busy machine, must still add every force: the buffers of the threads
// that sit out hold nothing, and those of a larger team before were
// emptied by its own pass.
TEST(SolverCoreAvailability, AStepOnFewerThreadsKeepsEveryForce)
{
    const auto run = [](std::initializer_list<int> teams) {
        ThreadCount count(4);
        DeforTandrel cloth;
        EXPECT_TRUE(
            ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(12, 10.0f, vec3()), QuietProperties()));
        cloth.FixVertex(0);
        for (const int team : teams) {
            omp_set_num_threads(team);
            for (int step = 0; step < 4; ++step)
                cloth.Step(2);
            EXPECT_EQ(cloth.GetLastTeam(), team);
        }
        return std::vector<vec3>(cloth.GetPositions().begin(), cloth.GetPositions().end());
    };
    const std::vector<vec3> fixed = run({4, 4, 4});
    const std::vector<vec3> varied = run({4, 1, 4});
    ASSERT_EQ(varied.size(), fixed.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < fixed.size(); ++i)
        largest = std::max(largest, (varied[i] - fixed[i]).Length());
    // Only the order of summation differs; a lost or doubled buffer moves
    // the cloth by whole millimetres.
    EXPECT_LT(largest, 1e-3f);
    EXPECT_GT((fixed.back() - ClothScenes::MakeHangingGrid(12, 10.0f, vec3()).m_Positions.back()).Length(), 1.0f)
        << "the cloth must have moved";
}

// A desktop program that has stepped its cloth and waits for the designer
// must leave the cores to the others: no team member keeps spinning.
TEST(SolverTeamBarrier, AnIdleClothUsesNoProcessor)
{
    ThreadCount count(4);
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHangingGrid(24, 10.0f, vec3()), QuietProperties()));
    cloth.FixVertex(0);
    for (int step = 0; step < 3; ++step)
        cloth.Step(2);
    const auto processorTime = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto before = processorTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto used = processorTime() - before;
    // Four spinning members would use about 1.2 s of processor time.
    EXPECT_LT(used, std::chrono::milliseconds(60));
}

}  // namespace
