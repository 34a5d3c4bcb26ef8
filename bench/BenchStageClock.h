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
#include <string>
#include <vector>

using BenchStage = Tandrel::FrameProbe::Stage;
inline constexpr std::size_t kBenchStageCount = static_cast<std::size_t>(BenchStage::kItems) + 1;
inline constexpr std::array<const char*, kBenchStageCount> kBenchStageNames = {
    "wait_ms",        "shadow_ms",         "background_ms",      "opaque_ms",   "ground_ms",
    "translucent_ms", "scene_overlays_ms", "view_overlays_ms", "patterns_ms", "items_ms"};

// Finishes the GL work at each stage's end and adds the time since the last
// one to the stage, and the program's processor time (the rasteriser's
// threads with it) to the stage's processor share.
class BenchStageClock : public Tandrel::FrameProbe {
public:
    void Start()
    {
        m_frame.fill(0.0);
        m_cpuFrame.fill(0.0);
        m_last = BenchClock::now();
        m_lastCpu = BenchProcessCpuMilliseconds();
    }
    void StageEnded(BenchStage stage) override
    {
        glFinish();
        const BenchClock::time_point now = BenchClock::now();
        const double cpu = BenchProcessCpuMilliseconds();
        m_frame[static_cast<std::size_t>(stage)] += BenchMilliseconds(m_last, now);
        m_cpuFrame[static_cast<std::size_t>(stage)] += cpu - m_lastCpu;
        m_last = now;
        m_lastCpu = cpu;
    }
    // The frame is on the screen: the rest is the compose share.
    void Shown(BenchClock::time_point at)
    {
        for (std::size_t i = 0; i < kBenchStageCount; ++i) {
            m_stages[i].push_back(m_frame[i]);
            m_cpuStages[i].push_back(m_cpuFrame[i]);
        }
        m_compose.push_back(BenchMilliseconds(m_last, at));
        m_cpuCompose.push_back(BenchProcessCpuMilliseconds() - m_lastCpu);
    }
    void Report(benchmark::State& state) const
    {
        for (std::size_t i = 0; i < kBenchStageCount; ++i) {
            const double median = BenchMedian(m_stages[i]);
            if (median > 0.0) {
                state.counters[kBenchStageNames[i]] = median;
                state.counters[CpuName(kBenchStageNames[i])] = BenchMedian(m_cpuStages[i]);
            }
        }
        state.counters["compose_ms"] = BenchMedian(m_compose);
        state.counters["compose_cpu_ms"] = BenchMedian(m_cpuCompose);
    }

private:
    // shadow_ms -> shadow_cpu_ms
    static std::string CpuName(const std::string& stage) { return stage.substr(0, stage.size() - 3) + "_cpu_ms"; }

    std::array<double, kBenchStageCount> m_frame{};
    std::array<double, kBenchStageCount> m_cpuFrame{};
    std::array<std::vector<double>, kBenchStageCount> m_cpuStages;
    std::vector<double> m_cpuCompose;
    double m_lastCpu = 0.0;
    std::array<std::vector<double>, kBenchStageCount> m_stages;
    std::vector<double> m_compose;
    BenchClock::time_point m_last;
};
