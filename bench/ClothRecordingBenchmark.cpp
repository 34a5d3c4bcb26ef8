// Recording and replaying a cloth: a 30,000-vertex garment (three pieces of
// 10,000) recorded over 5,000 frames into the frame file (throughput, and
// the resident memory before and after, which must stay flat), and replayed
// tick by tick at 30 frames a second, each tick one blended frame pair.
#include "Cloth/ClothController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr uint32_t kPieceVertices = 10000;
constexpr uint32_t kFrames = 5000;
constexpr float kFrameStep = 1.0f / 30.0f;

// Resident memory of the process in MB, from /proc.
double ResidentMegabytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0.0;
    char line[256];
    double kilobytes = 0.0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kilobytes = std::strtod(line + 6, nullptr);
    }
    std::fclose(status);
    return kilobytes / 1024.0;
}

// The garment as the document's cloth, not simulating.
class RecordingScene {
public:
    RecordingScene() : m_cloth(new ClothController)
    {
        for (Pattern& pattern : m_pieces) {
            pattern.m_VertexCount = kPieceVertices;
            pattern.GetPositions3D().assign(kPieceVertices, vec3());
            m_cloth->GetPatterns().push_back(&pattern);
        }
        Library::Instance().AddController(m_cloth);
    }
    ~RecordingScene()
    {
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }
    RecordingScene(const RecordingScene&) = delete;
    RecordingScene& operator=(const RecordingScene&) = delete;

    ClothController* GetCloth() { return m_cloth; }
    // A small move of every vertex, as a simulation step makes.
    void Move(float time)
    {
        for (Pattern& pattern : m_pieces) {
            for (vec3& point : pattern.GetPositions3D())
                point.y = time;
        }
    }

private:
    std::array<Pattern, 3> m_pieces;
    ClothController* m_cloth;
};

std::unique_ptr<DeformableBodyAnimation> RecordFrames(RecordingScene& scene)
{
    auto animation = std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), scene.GetCloth());
    for (uint32_t k = 0; k < kFrames; ++k) {
        const float time = static_cast<float>(k) * kFrameStep;
        scene.Move(time);
        animation->Record(time);
    }
    return animation;
}

void BM_ClothRecording(benchmark::State& state)
{
    RecordingScene scene;
    double before = 0.0;
    double after = 0.0;
    for (auto _ : state) {
        before = ResidentMegabytes();
        auto animation = RecordFrames(scene);
        after = ResidentMegabytes();
        benchmark::DoNotOptimize(animation->GetFrameTimes().size());
        state.PauseTiming();
        animation.reset();
        state.ResumeTiming();
    }
    const double bytes = static_cast<double>(kFrames) * 3 * kPieceVertices * sizeof(vec3);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * static_cast<double>(state.iterations())));
    state.counters["resident_before_MB"] = before;
    state.counters["resident_growth_MB"] = after - before;
}
BENCHMARK(BM_ClothRecording)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One replay tick: the next frame time at 30 frames a second, wrapping at
// the end; every tick reaches a new frame pair and reads one frame.
void BM_ClothReplayTick(benchmark::State& state)
{
    RecordingScene scene;
    auto animation = RecordFrames(scene);
    const float end = animation->GetEndTime();
    float time = 0.5f * kFrameStep;
    for (auto _ : state) {
        bool applied = false;
        animation->Apply(time, kFrameStep, applied);
        animation->ResetTarget();
        benchmark::DoNotOptimize(applied);
        time += kFrameStep;
        if (time > end)
            time = 0.5f * kFrameStep;
    }
}
BENCHMARK(BM_ClothReplayTick)->Unit(benchmark::kMillisecond)->Iterations(4000)->UseRealTime();

}  // namespace
