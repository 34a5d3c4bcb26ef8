// Measures on an avatar-sized skin: rebuilding ten measures (four tapes,
// three circumferences, three heights) from their bindings on a tube of
// 40,000 triangles, as one morph tick does; and the taut selection of a
// 500-point path.
#include "Avatar/Avatar.h"
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/SkinController.h"
#include "Avatar/TapeMeasure.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Tandrel;

namespace {

constexpr uint32_t kSides = 200;
constexpr uint32_t kBands = 100;  // 40,000 triangles
constexpr float kRadius = 150.0f;
constexpr float kBandHeight = 10.0f;

class MeasureBenchScene {
public:
    MeasureBenchScene()
    {
        std::vector<vec3> positions;
        for (uint32_t r = 0; r <= kBands; ++r) {
            for (uint32_t i = 0; i < kSides; ++i) {
                const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
                // A waist: the radius varies with the height.
                const float radius = kRadius * (1.0f + 0.2f * std::sin(static_cast<float>(r) * 0.05f));
                positions.emplace_back(radius * std::cos(angle), kBandHeight * static_cast<float>(r),
                                       radius * std::sin(angle));
            }
        }
        std::vector<uint32_t> corners;
        for (uint32_t r = 0; r < kBands; ++r) {
            for (uint32_t i = 0; i < kSides; ++i) {
                const uint32_t a = r * kSides + i;
                const uint32_t b = r * kSides + (i + 1) % kSides;
                corners.insert(corners.end(), {a, b + kSides, b, a, a + kSides, b + kSides});
            }
        }
        skin.Init(positions, corners);
        avatar.ChooseMainSkin({&skin});

        for (uint32_t m = 0; m < 4; ++m) {
            auto* tape = new TapeMeasure();
            for (const uint32_t side : {10u, 60u, 110u})
                tape->AppendPoint(MeasurePoint(), Bind(side + 5 * m, 20 + 20 * m));
            avatar.AppendMeasure(tape);
        }
        for (uint32_t m = 0; m < 3; ++m) {
            auto* circumference = new CircumMeasure();
            for (uint32_t i = 0; i < 3; ++i)
                circumference->SetBinding(i, Bind(60 * i, 30 + 25 * m));
            avatar.AppendMeasure(circumference);
        }
        for (uint32_t m = 0; m < 3; ++m) {
            auto* height = new HeightMeasure();
            height->SetBinding(Bind(40 * m, 50 + 10 * m));
            avatar.AppendMeasure(height);
        }
        avatar.RebindAllMeasures();
    }

    SkinBinding Bind(uint32_t side, uint32_t band) const
    {
        SkinBinding binding;
        binding.triangle = 2 * (band * kSides + side % kSides);
        for (int corner = 0; corner < 3; ++corner)
            binding.vertices[static_cast<size_t>(corner)] = skin.GetCorner(binding.triangle, corner);
        binding.weights = {0.5f, 0.25f, 0.25f};
        return binding;
    }

    SkinController skin;
    Avatar avatar;
};

void BM_RebindAllMeasures(benchmark::State& state)
{
    MeasureBenchScene scene;
    for (auto _ : state) {
        scene.avatar.RebindAllMeasures();
        benchmark::DoNotOptimize(scene.avatar.GetMeasures().front()->GetLength(Measure::kModeSurface));
    }
    state.counters["triangles"] = static_cast<double>(scene.skin.GetTriangleCount());
    double length = 0.0;
    for (const Measure* measure : scene.avatar.GetMeasures())
        length += measure->GetLength(Measure::kModeSurface);
    state.counters["total_mm"] = length;
}
BENCHMARK(BM_RebindAllMeasures)->Unit(benchmark::kMillisecond);

// An open path of range(0) points: with range(1) 0 a wave whose hollows
// drop out, with 1 a convex arc whose points all stay (the cubic worst case).
void BM_ComputeTautIndices(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const bool arc = state.range(1) != 0;
    MeasurePointList points;
    for (uint32_t i = 0; i < count; ++i) {
        MeasurePoint point;
        const float x = static_cast<float>(i);
        const float middle = 0.5f * static_cast<float>(count);
        point.position = vec3(x, 0.0f, arc ? -0.001f * (x - middle) * (x - middle) : (i % 2 == 0 ? 0.0f : -1.0f));
        point.normal = vec3(0.0f, 0.0f, 1.0f);
        points.push_back(point);
    }
    std::vector<uint32_t> indices;
    for (auto _ : state) {
        indices.clear();
        TapeMeasure::ComputeTautIndices(points, indices, vec3(0.0f, 1.0f, 0.0f));
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["kept"] = static_cast<double>(indices.size());
}
BENCHMARK(BM_ComputeTautIndices)->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond);

}  // namespace
