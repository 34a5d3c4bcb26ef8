// The accessory map maker on body-sized work: 2k and 20k accessory vertices
// around a body of 20k and 100k triangles, at the offsets 1, 35, 200 and
// 500 mm. Reports the time per map, the bucket entries tested per vertex
// and the share of vertices that needed the search over every triangle.
#include "Avatar/AccessoryMapMaker.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"
#include "Ingredient/Shape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Tandrel {
namespace {

// A lumpy body-sized ball (radius about 300 mm) of about the given number
// of triangles.
struct BallBody {
    explicit BallBody(int triangles)
    {
        const int segments = static_cast<int>(std::sqrt(triangles / 2.0));
        const int rings = triangles / (2 * segments) + 2;
        std::vector<vec3> positions;
        std::vector<uint32_t> corners;
        for (int r = 1; r < rings; ++r) {
            const double theta = std::numbers::pi * r / rings;
            for (int s = 0; s < segments; ++s) {
                const double phi = 2.0 * std::numbers::pi * s / segments;
                const double radius = 300.0 + 40.0 * std::sin(3.0 * phi) * std::sin(2.0 * theta);
                positions.emplace_back(static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                                       static_cast<float>(radius * std::cos(theta)),
                                       static_cast<float>(radius * std::sin(theta) * std::sin(phi)));
            }
        }
        const auto at = [segments](int ring, int segment) {
            return static_cast<uint32_t>(ring * segments + segment % segments);
        };
        for (int r = 0; r + 2 < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                corners.insert(corners.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
                corners.insert(corners.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
            }
        }
        Test::FillAvatarTestShape(shape, positions, corners);
        skin.BindShape(shape);
    }
    Shape shape;
    SkinController skin;
};

// Accessory vertices on a shell 5-40 mm off the body's lower half.
std::vector<vec3> ShoePoints(int count)
{
    std::vector<vec3> points;
    for (int i = 0; i < count; ++i) {
        const double theta = std::numbers::pi * (0.55 + 0.4 * ((i * 0.618034) - std::floor(i * 0.618034)));
        const double phi = 2.0 * std::numbers::pi * i / count;
        const double radius = 305.0 + 35.0 * ((i * 0.414214) - std::floor(i * 0.414214));
        points.emplace_back(static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                            static_cast<float>(radius * std::cos(theta)),
                            static_cast<float>(radius * std::sin(theta) * std::sin(phi)));
    }
    return points;
}

BallBody& Body(int triangles)
{
    static std::unique_ptr<BallBody> small;
    static std::unique_ptr<BallBody> large;
    std::unique_ptr<BallBody>& body = triangles <= 20000 ? small : large;
    if (!body)
        body = std::make_unique<BallBody>(triangles);
    return *body;
}

// Arguments: accessory vertices, body triangles, offset.
void BM_MakeAccessoryMap(benchmark::State& state)
{
    const BallBody& body = Body(static_cast<int>(state.range(1)));
    const std::vector<vec3> points = ShoePoints(static_cast<int>(state.range(0)));
    const int offset = static_cast<int>(state.range(2));
    uint64_t candidates = 0;
    uint64_t fallbacks = 0;
    for (auto _ : state) {
        const AccessoryMapMaker maker(body.skin, offset);
        benchmark::DoNotOptimize(maker.MapVertices(points));
        candidates = maker.GetCandidateCount();
        fallbacks = maker.GetFallbackCount();
    }
    state.counters["candidates/vertex"] = static_cast<double>(candidates) / static_cast<double>(points.size());
    state.counters["fallback share"] = static_cast<double>(fallbacks) / static_cast<double>(points.size());
}
BENCHMARK(BM_MakeAccessoryMap)
    ->ArgsProduct({{2000, 20000}, {20000, 100000}, {1, 35, 200, 500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace Tandrel
