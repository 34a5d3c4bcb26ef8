// The accessory map maker on body-sized work: 2k and 20k accessory vertices
// around a body of 20k and 100k triangles, at the offsets 1, 35, 200 and
// 500 mm. Reports the time per map, the bucket entries met and the
// distances taken per vertex, the share of vertices that needed the search
// over every triangle, and the time spent refreshing the progress (through
// the document's progress manager with its silent default window).
#include "Avatar/AccessoryMapMaker.h"
#include "Avatar/SkinController.h"
#include "Common/TRProgressManager.h"
#include "Core/AvatarTestScene.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Shape.h"

#include <QCoreApplication>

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

// The progress manager's refresh delivers pending events, as in the program.
TRProgressManager& OpenProgress()
{
    static int argc = 1;
    static char name[] = "AccessoryMapMakerBenchmark";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    Library& library = Library::Instance();
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    return *library.GetProgressManager();
}

// Arguments: accessory vertices, body triangles, offset.
void BM_MakeAccessoryMap(benchmark::State& state)
{
    const BallBody& body = Body(static_cast<int>(state.range(1)));
    const std::vector<vec3> points = ShoePoints(static_cast<int>(state.range(0)));
    const int offset = static_cast<int>(state.range(2));
    TRProgressManager& progress = OpenProgress();
    uint64_t candidates = 0;
    uint64_t distances = 0;
    uint64_t fallbacks = 0;
    double progressSeconds = 0.0;
    for (auto _ : state) {
        progress.Begin(false);
        const AccessoryMapMaker maker(body.skin, offset);
        benchmark::DoNotOptimize(maker.MapVertices(points));
        progress.End();
        candidates = maker.GetCandidateCount();
        distances = maker.GetDistanceCount();
        fallbacks = maker.GetFallbackCount();
        progressSeconds = maker.GetProgressSeconds();
    }
    const double count = static_cast<double>(points.size());
    state.counters["candidates/vertex"] = static_cast<double>(candidates) / count;
    state.counters["distances/vertex"] = static_cast<double>(distances) / count;
    state.counters["fallback share"] = static_cast<double>(fallbacks) / count;
    state.counters["progress ms"] = 1000.0 * progressSeconds;
}
BENCHMARK(BM_MakeAccessoryMap)
    ->ArgsProduct({{2000, 20000}, {20000, 100000}, {1, 35, 200, 500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace Tandrel
