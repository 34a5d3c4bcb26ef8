#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tandrel {

// Hands out the range [0, count) to a team in chunks: each member takes its
// own contiguous run first, from its start on, and a member whose run is
// done takes chunks from the end of the run with the most left. The passes
// before a search share the records out statically, so a member that works
// through its own run reads records it wrote itself last, where a shared
// hand-out met records written on other cores; taking from the others keeps
// the team ending together where the work of the runs differs. A member
// does not meet its elements in increasing order.
class StealingShares {
public:
    static constexpr std::size_t kMostMembers = 64;

    // Made before the team's region; members above kMostMembers count as
    // the last one. Every element is handed out once whichever members come
    // to take.
    StealingShares(std::size_t count, std::size_t members, std::size_t chunk)
        : m_Members(std::clamp<std::size_t>(members, 1, kMostMembers)), m_Chunk(std::max<std::size_t>(chunk, 1))
    {
        for (std::size_t k = 0; k < m_Members; ++k)
            m_Runs[k].m_Range.store(Pack(count * k / m_Members, count * (k + 1) / m_Members), std::memory_order_relaxed);
    }

    // The member's next chunk [first, last); false once every run is done.
    bool Next(std::size_t self, std::size_t& first, std::size_t& last)
    {
        if (Take(m_Runs[std::min(self, m_Members - 1)], Side::kFront, first, last))
            return true;
        for (;;) {
            std::size_t most = 0;
            Run* from = nullptr;
            for (std::size_t k = 0; k < m_Members; ++k) {
                const std::uint64_t range = m_Runs[k].m_Range.load(std::memory_order_relaxed);
                const std::size_t left = End(range) - Begin(range);
                if (left > most) {
                    most = left;
                    from = &m_Runs[k];
                }
            }
            if (from == nullptr)
                return false;
            if (Take(*from, Side::kBack, first, last))
                return true;
        }
    }

private:
    // The rest of a run, its next element in the upper half and its end in
    // the lower one, so that its owner and a taker agree on it in one step.
    struct alignas(64) Run {
        std::atomic<std::uint64_t> m_Range{0};
    };

    static std::uint64_t Pack(std::size_t begin, std::size_t end)
    {
        return static_cast<std::uint64_t>(begin) << 32 | static_cast<std::uint64_t>(end);
    }
    static std::size_t Begin(std::uint64_t range) { return static_cast<std::size_t>(range >> 32); }
    static std::size_t End(std::uint64_t range) { return static_cast<std::size_t>(range & 0xFFFFFFFFu); }

    // A chunk from the front of a run, where its owner works, or from its
    // back, where the others take.
    enum class Side { kFront, kBack };

    bool Take(Run& run, Side side, std::size_t& first, std::size_t& last) const
    {
        std::uint64_t range = run.m_Range.load(std::memory_order_relaxed);
        for (;;) {
            const std::size_t begin = Begin(range);
            const std::size_t end = End(range);
            if (begin >= end)
                return false;
            const std::size_t size = std::min(end - begin, m_Chunk);
            const std::size_t from = side == Side::kFront ? begin : end - size;
            const std::uint64_t rest = side == Side::kFront ? Pack(begin + size, end) : Pack(begin, end - size);
            if (run.m_Range.compare_exchange_weak(range, rest, std::memory_order_relaxed)) {
                first = from;
                last = from + size;
                return true;
            }
        }
    }

    std::size_t m_Members;
    std::size_t m_Chunk;
    std::array<Run, kMostMembers> m_Runs;
};

}  // namespace Tandrel
