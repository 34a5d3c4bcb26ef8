// Evaluating a long avatar motion: 60 whole-matrix tracks of 100,000 keys
// each (about 55 minutes at 30 keys a second), applied through the motion
// controller and committed to their joints. Sequential playback moves one
// key a pass; scrubbing jumps anywhere. Each pass must stay far below the
// 15 ms frame tick (the aim is 0.5 ms), which needs the key search to
// bisect instead of walking from the first key.
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Transformer3D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kTracks = 60;
constexpr int kKeys = 100000;
constexpr float kKeyStep = 1.0f / 30.0f;

class MotionBenchScene {
public:
    MotionBenchScene()
    {
        auto animation = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("long walk"));
        for (int t = 0; t < kTracks; ++t) {
            m_joints.push_back(std::make_unique<Transformer3D>(QStringLiteral("joint%1").arg(t)));
            std::vector<KeyPose> keys;
            keys.reserve(kKeys);
            for (int k = 0; k < kKeys; ++k) {
                mat4 m = mat4::Identity();
                m.SetRotation(0.01f * static_cast<float>(k % 628), vec3{0.0f, 1.0f, 0.0f});
                m.SetTranslation(vec3{static_cast<float>(t), 0.1f * static_cast<float>(k % 100), 0.0f});
                keys.emplace_back(static_cast<float>(k) * kKeyStep, m);
            }
            auto track = std::make_unique<TransformerAnimation>(TransformerAnimation::kWholeMatrix, keys);
            track->SetTarget(m_joints.back().get());
            animation->AddTrack(std::move(track));
        }
        m_controller.AddAnimation(std::move(animation), true);
    }

    AnimationController& Controller() { return m_controller; }
    float Duration() const { return static_cast<float>(kKeys - 1) * kKeyStep; }

private:
    std::vector<std::unique_ptr<Transformer3D>> m_joints;
    AnimationController m_controller;
};

MotionBenchScene& SharedScene()
{
    static MotionBenchScene scene;
    return scene;
}

void BM_MotionSequentialPlayback(benchmark::State& state)
{
    MotionBenchScene& scene = SharedScene();
    AnimationController& controller = scene.Controller();
    controller.SetRepeat(true);
    controller.SetCurrentTimeValue(scene.Duration() * 0.5f);
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.StepTime(kKeyStep, AnimationController::kApplyEvery));
    state.counters["tracks"] = kTracks;
    state.counters["keys a track"] = kKeys;
}
BENCHMARK(BM_MotionSequentialPlayback)->Unit(benchmark::kMicrosecond);

void BM_MotionScrubbing(benchmark::State& state)
{
    MotionBenchScene& scene = SharedScene();
    AnimationController& controller = scene.Controller();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anywhere(0.0f, scene.Duration());
    std::vector<float> times(4096);
    for (float& time : times)
        time = anywhere(random);
    size_t next = 0;
    for (auto _ : state) {
        controller.SetCurrentTime(AnimationController::kApplyEvery, times[next], 0.0f);
        next = (next + 1) % times.size();
    }
    state.counters["tracks"] = kTracks;
    state.counters["keys a track"] = kKeys;
}
BENCHMARK(BM_MotionScrubbing)->Unit(benchmark::kMicrosecond);

}  // namespace
