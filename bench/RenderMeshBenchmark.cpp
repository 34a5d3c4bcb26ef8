// Render meshes of loaded avatar-sized models: welding OBJ-like shapes whose
// positions, normals and texture coordinates are indexed separately into one
// index array, and the per-frame normals (face sums, then normalising) with
// one and four threads. Peak resident memory is reported with each size.
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A wavy grid of side x side vertices with about `triangles` triangles, as an
// OBJ file stores it: texture coordinates numbered per quad row with a seam,
// normals numbered in reverse, so the three streams index differently.
std::unique_ptr<Shape> ObjLikeGrid(int64_t triangles)
{
    const auto side = static_cast<uint32_t>(std::sqrt(static_cast<double>(triangles) / 2.0)) + 1;
    const uint32_t vertices = side * side;
    std::vector<float> positions;
    std::vector<float> normals;
    positions.reserve(3 * vertices);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x)
            positions.insert(positions.end(), {static_cast<float>(x), static_cast<float>(y), std::sin(0.1f * x) * std::cos(0.1f * y)});
    }
    normals.assign(3 * vertices, 0.0f);
    for (uint32_t i = 0; i < vertices; ++i)
        normals[3 * i + 2] = 1.0f;
    // One texture row of side + 1 entries: the last column repeats the
    // first with u = 1 (the seam).
    const uint32_t texColumns = side + 1;
    std::vector<float> texCoords;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < texColumns; ++x)
            texCoords.insert(texCoords.end(), {static_cast<float>(x) / side, static_cast<float>(y) / side});
    }

    auto shape = std::make_unique<Shape>();
    shape->SetPositionSource(shape->AddSource(std::make_unique<Source>(3, static_cast<int32_t>(vertices), positions.data())));
    shape->SetNormalSource(shape->AddSource(std::make_unique<Source>(3, static_cast<int32_t>(vertices), normals.data())));
    const int32_t texSource = shape->AddSource(
        std::make_unique<Source>(2, static_cast<int32_t>(texCoords.size() / 2), texCoords.data()));

    std::vector<uint32_t> p;
    std::vector<uint32_t> n;
    std::vector<uint32_t> t;
    const auto corner = [&](uint32_t x, uint32_t y, bool seam) {
        p.push_back(y * side + x);
        n.push_back(vertices - 1 - (y * side + x));
        t.push_back(y * texColumns + (seam && x == 0 ? side : x));
    };
    for (uint32_t y = 0; y + 1 < side; ++y) {
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const bool seam = x + 1 == side - 1;
            corner(x, y, false);
            corner(x + 1, y, seam);
            corner(x + 1, y + 1, seam);
            corner(x, y, false);
            corner(x + 1, y + 1, seam);
            corner(x, y + 1, false);
        }
    }
    IndexedMesh& mesh = shape->AddMesh(IndexedMesh::kTriangles);
    mesh.SetIndexCount(static_cast<uint32_t>(p.size()));
    mesh.SetPositionIndexes(shape->GetPositionSource(), std::move(p));
    mesh.SetNormalIndexes(shape->GetNormalSource(), n.data());
    mesh.AddTexCoordSet(texSource, std::move(t));
    return shape;
}

void BM_OptimizeGeometry(benchmark::State& state)
{
    const int64_t triangles = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto shape = ObjLikeGrid(triangles);
        state.ResumeTiming();
        shape->OptimizeGeometry();
        benchmark::DoNotOptimize(shape->GetPositionData());
        state.PauseTiming();
        shape.reset();
        state.ResumeTiming();
    }
    auto shape = ObjLikeGrid(triangles);
    state.counters["triangles"] = static_cast<double>(shape->GetMesh(0)->GetIndexCount() / 3);
    shape->OptimizeGeometry();
    state.counters["vertices"] = shape->GetVertexCount();
    state.counters["peak_MB"] = PeakResidentMegabytes();
}

void BM_ComputeNormals(benchmark::State& state)
{
    const int64_t triangles = state.range(0);
    const int threads = static_cast<int>(state.range(1));
    auto shape = ObjLikeGrid(triangles);
    shape->OptimizeGeometry();
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    for (auto _ : state) {
        shape->ComputeNormals(true, false);
        shape->NormalizeNormals();
        benchmark::DoNotOptimize(shape->GetNormalData());
    }
    omp_set_num_threads(saved);
    state.counters["triangles"] = static_cast<double>(shape->GetMesh(0)->GetIndexCount() / 3);
    state.counters["peak_MB"] = PeakResidentMegabytes();
}

}  // namespace

BENCHMARK(BM_OptimizeGeometry)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComputeNormals)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
