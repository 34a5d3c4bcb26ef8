// The cloth's self-collision searches on a layered scene: two wavy sheets
// 1.2 mm apart (thickness 0.75 mm each, so nearly every vertex has a
// partner) that cross each other in places and move towards each other
// within the step. Sizes of 4k and 16k particles, with 1, 4 and 8 threads.
// The searches append to shared lists under named critical sections; the
// scaling from 1 to 8 threads shows what they cost. The "records" counter
// is the number of list entries and hits written per search.
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/VertexTriangleCollision.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <omp.h>
#include <vector>

using namespace Tandrel;

namespace {

void AddSheet(std::vector<vec3>& points, std::vector<std::uint32_t>& corners, int side, float height, float phase)
{
    const std::uint32_t first = static_cast<std::uint32_t>(points.size());
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = static_cast<float>(i);
            const float y = static_cast<float>(j);
            points.emplace_back(x, y, height + 0.8f * std::sin(0.35f * x + phase) * std::cos(0.3f * y));
        }
    }
    const auto at = [first, side](int i, int j) { return first + static_cast<std::uint32_t>(j * side + i); };
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i)
            corners.insert(corners.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                                           at(i, j + 1)});
    }
}

// particles: about this many vertices over the two sheets.
void BuildLayeredScene(InteractiveMesh& mesh, std::int64_t particles)
{
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(particles) / 2.0)));
    std::vector<vec3> points;
    std::vector<std::uint32_t> corners;
    AddSheet(points, corners, side, 0.0f, 0.0f);
    AddSheet(points, corners, side, 1.2f, 0.4f);
    std::vector<float> flat;
    for (const vec3& p : points)
        flat.insert(flat.end(), {p.x, p.y, p.z});
    mesh.Setup(static_cast<std::uint32_t>(points.size()), flat, 3, corners);
    mesh.SetUniformThickness(0.75f);
    const std::size_t half = points.size() / 2;
    for (std::size_t v = 0; v < points.size(); ++v)
        mesh.GetPositions()[v] += vec3(0.0f, 0.0f, v < half ? 0.7f : -0.7f);
    mesh.GetTriangleGrid().Init(static_cast<std::int32_t>(2 * mesh.GetTriangleCount()), 20);
    mesh.GetVertexGrid().Init(static_cast<std::int32_t>(2 * mesh.GetMeshVertexCount()), 40);
    mesh.GetEdgeGrid().Init(static_cast<std::int32_t>(2 * mesh.GetEdgeCount()), 40);
}

class ThreadScope {
public:
    explicit ThreadScope(int threads)
        : m_Previous(omp_get_max_threads())
    {
        omp_set_num_threads(threads);
    }
    ~ThreadScope() { omp_set_num_threads(m_Previous); }
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;

private:
    int m_Previous;
};

// The proximity search at the start of a step, from the start positions:
// boxes, triangle grid, the pair search, paths and regions.
void BM_ProximitySearch(benchmark::State& state)
{
    const ThreadScope scope(static_cast<int>(state.range(1)));
    InteractiveMesh mesh;
    BuildLayeredScene(mesh, state.range(0));
    mesh.InteractiveMesh::AllocateThreadBuffers();
    const std::vector<vec3> start(mesh.GetStartPositions().begin(), mesh.GetStartPositions().end());
    std::copy(start.begin(), start.end(), mesh.GetPositions().begin());
    std::size_t records = 0;
    for (auto _ : state) {
        mesh.UpdateVertexBounds(0.02f);
        mesh.UpdateEdgeBounds(0.02f);
        float mean = 0.0f;
        mesh.UpdateTriangleBounds(0.02f, mean);
        mesh.GetTriangleGrid().SetCellSize(2.0f * mean);
        mesh.GetTriangleGrid().BuildTriangles(mesh.GetTriangleRecords());
        mesh.FindProximities(true, true, true);
        benchmark::ClobberMemory();
    }
    for (const InteractiveVertex& v : mesh.GetVertexRecords())
        records += v.m_Proximities.size();
    for (const InteractiveEdge& e : mesh.GetEdgeRecords())
        records += e.m_Proximities.size();
    for (const InteractiveTriangle& t : mesh.GetTriangleRecords())
        records += t.m_Intersections.size();
    state.counters["records"] = static_cast<double>(records);
}

// Both continuous searches after the solve, with their grid builds.
void BM_ContinuousSearch(benchmark::State& state)
{
    const ThreadScope scope(static_cast<int>(state.range(1)));
    InteractiveMesh mesh;
    BuildLayeredScene(mesh, state.range(0));
    mesh.InteractiveMesh::AllocateThreadBuffers();
    for (auto _ : state) {
        float mean = 0.0f;
        mesh.UpdateSweptTriangleBounds(0.1f, mean);
        mesh.GetVertexGrid().SetCellSize(2.0f * mean);
        mesh.UpdateSweptVertexBounds(0.1f);
        mesh.GetVertexGrid().BuildVertices(mesh.GetVertexRecords());
        mesh.FindContinuousCollisions(InteractiveMesh::kVertexTriangleSearch);
        mesh.BuildSweptEdgeGrid();
        mesh.FindContinuousCollisions(InteractiveMesh::kEdgeEdgeSearch);
        benchmark::ClobberMemory();
    }
    std::size_t hits = 0;
    for (const InteractiveVertex& v : mesh.GetVertexRecords())
        hits += v.m_SelfCollision.m_Time < kNoCollisionTime ? 1 : 0;
    for (const InteractiveEdge& e : mesh.GetEdgeRecords())
        hits += e.m_SelfCollision.m_Time < kNoCollisionTime ? 1 : 0;
    state.counters["records"] = static_cast<double>(hits);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (const std::int64_t particles : {4000, 16000}) {
        for (const std::int64_t threads : {1, 4, 8})
            benchmark->Args({particles, threads});
    }
    benchmark->ArgNames({"particles", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_ProximitySearch)->Apply(Sizes);
BENCHMARK(BM_ContinuousSearch)->Apply(Sizes);
