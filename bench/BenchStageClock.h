#pragma once

// A frame split by stage: the GL work of each stage is finished at its end
// (so the split frame is a little slower than a plain one), and what follows
// the window's drawing up to the screen (the multisample resolve and the
// swap) is the compose share.
#include <GL/glew.h>

#include "BenchFrameWait.h"

#include "GuiBase/FrameProbe.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

using BenchStage = Tandrel::FrameProbe::Stage;
inline constexpr std::size_t kBenchStageCount = static_cast<std::size_t>(BenchStage::kItems) + 1;
inline constexpr std::array<const char*, kBenchStageCount> kBenchStageNames = {
    "wait_ms",        "shadow_ms",         "background_ms",      "opaque_ms",   "ground_ms",
    "translucent_ms", "scene_overlays_ms", "view_overlays_ms", "patterns_ms", "items_ms"};

// Finishes the GL work at each stage's end and adds the time since the last
// one to the stage.
class BenchStageClock : public Tandrel::FrameProbe {
public:
    void Start()
    {
        m_frame.fill(0.0);
        m_last = BenchClock::now();
    }
    void StageEnded(BenchStage stage) override
    {
        glFinish();
        const BenchClock::time_point now = BenchClock::now();
        m_frame[static_cast<std::size_t>(stage)] += BenchMilliseconds(m_last, now);
        m_last = now;
    }
    // The frame is on the screen: the rest is the compose share.
    void Shown(BenchClock::time_point at)
    {
        for (std::size_t i = 0; i < kBenchStageCount; ++i)
            m_stages[i].push_back(m_frame[i]);
        m_compose.push_back(BenchMilliseconds(m_last, at));
    }
    void Report(benchmark::State& state) const
    {
        for (std::size_t i = 0; i < kBenchStageCount; ++i) {
            const double median = BenchMedian(m_stages[i]);
            if (median > 0.0)
                state.counters[kBenchStageNames[i]] = median;
        }
        state.counters["compose_ms"] = BenchMedian(m_compose);
    }

private:
    std::array<double, kBenchStageCount> m_frame{};
    std::array<std::vector<double>, kBenchStageCount> m_stages;
    std::vector<double> m_compose;
    BenchClock::time_point m_last;
};
