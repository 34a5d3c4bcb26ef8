// The editor's cloth preparation pass over rows of sewn rectangles, with
// its checks and alignment reported apart from the meshing; and the edge
// grid's build and point queries over uniform and mixed edge lengths.
#include "Math/vec2.h"
#include "PatternEditor/Model/EdgeVoxel.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/Shape2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <time.h>

using namespace Tandrel;

namespace {

constexpr float kPieceWidth = 200.0f;
constexpr float kPieceHeight = 250.0f;
constexpr float kPieceGap = 50.0f;

// A row of rectangles, each with a dart-like internal line touching its
// top, every one sewn to the next along the facing sides.
class PreparationRow {
public:
    PreparationRow(int count, float particleDistance)
    {
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i) * (kPieceWidth + kPieceGap);
            auto piece = std::make_unique<Pattern>(std::vector<vec2>{
                vec2(x, 0), vec2(x + kPieceWidth, 0), vec2(x + kPieceWidth, kPieceHeight), vec2(x, kPieceHeight)});
            piece->SetMeshResolution(particleDistance);
            auto line = std::make_unique<Shape2D>(
                std::vector<vec2>{vec2(x + 0.5f * kPieceWidth, 0.4f * kPieceHeight),
                                  vec2(x + 0.5f * kPieceWidth, kPieceHeight - 0.3f)},
                piece.get(), false, false);
            piece->AddChild(line.get());
            piece->GetInternalShapes().push_back(line.get());
            m_editor.AddChild(piece.get());
            m_editor.GetPatterns().push_back(piece.get());
            m_lines.push_back(std::move(line));
            m_pieces.push_back(std::move(piece));
        }
        for (size_t i = 0; i + 1 < m_pieces.size(); ++i) {
            Pattern* a = m_pieces[i].get();
            Pattern* b = m_pieces[i + 1].get();
            auto seam = std::make_unique<SeamLinePair>();
            seam->m_SideA.Set(a, 1, 0, 0, a->GetLines()[1], a->GetLines()[1], 0.0f, 1.0f, true);
            seam->m_SideB.Set(b, 1, 0, 0, b->GetLines()[3], b->GetLines()[3], 1.0f, 0.0f, false);
            m_editor.GetSeamLinePairs().push_back(seam.get());
            m_seams.push_back(std::move(seam));
        }
    }
    ~PreparationRow()
    {
        m_editor.GetPatterns().clear();
        m_editor.GetSeamLinePairs().clear();
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            m_pieces[i]->RemoveChild(m_lines[i].get());
            m_pieces[i]->GetInternalShapes().clear();
            m_editor.RemoveChild(m_pieces[i].get());
        }
    }
    PreparationRow(const PreparationRow&) = delete;
    PreparationRow& operator=(const PreparationRow&) = delete;

    PatternEditor& Editor() { return m_editor; }
    std::vector<std::unique_ptr<Pattern>>& Pieces() { return m_pieces; }

private:
    PatternEditor m_editor;
    std::vector<std::unique_ptr<Pattern>> m_pieces;
    std::vector<std::unique_ptr<Shape2D>> m_lines;
    std::vector<std::unique_ptr<SeamLinePair>> m_seams;
};

// CPU time of this thread: the two phases are told apart by subtraction,
// which wall time on a busy machine would swamp.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void BM_PrepareForSimulation(benchmark::State& state)
{
    PreparationRow row(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
    double whole = 0.0;
    double meshing = 0.0;
    uint64_t edges = 0;
    // One pass untimed first: the largest row runs a single timed iteration,
    // which would otherwise also pay for the first touch of every page the
    // pass allocates and charge it to the checks.
    if (!row.Editor().PrepareForSimulation(false, false)) {
        state.SkipWithError("the preparation failed");
        return;
    }
    for (auto _ : state) {
        const double start = ThreadMilliseconds();
        if (!row.Editor().PrepareForSimulation(false, false)) {
            state.SkipWithError("the preparation failed");
            break;
        }
        whole += ThreadMilliseconds() - start;
        // The meshing alone, on the state the pass left.
        state.PauseTiming();
        const double meshStart = ThreadMilliseconds();
        for (auto& piece : row.Pieces())
            piece->GenerateMesh(false, false);
        meshing += ThreadMilliseconds() - meshStart;
        edges = 0;
        for (auto& piece : row.Pieces())
            for (const Segment* segment : piece->GetSegments())
                edges += segment != nullptr ? 1 : 0;
        state.ResumeTiming();
    }
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["meshing_ms"] = benchmark::Counter(meshing, average);
    state.counters["checks_ms"] = benchmark::Counter(whole - meshing, average);
    state.counters["outline_segments"] = static_cast<double>(edges);
}

// Short random edges, and among them (when mixed) one edge in fifty a long
// diagonal across the whole field.
std::vector<LineEdge> MakeEdgeField(int count, bool mixed)
{
    std::mt19937 random(7);
    const float field = 20.0f * std::sqrt(static_cast<float>(count));
    std::uniform_real_distribution<float> place(0.0f, field);
    std::uniform_real_distribution<float> step(-3.0f, 3.0f);
    std::vector<LineEdge> edges;
    edges.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        edges.emplace_back(nullptr, nullptr, nullptr, 0.0f, 1.0f, true, true, nullptr, 0, i, mat3(), false);
        LineEdge& edge = edges.back();
        if (mixed && i % 50 == 0) {
            edge.m_Start = vec2(place(random), 0.0f);
            edge.m_End = vec2(edge.m_Start.x + 0.5f * field, 0.5f * field);
        } else {
            edge.m_Start = vec2(place(random), place(random));
            edge.m_End = edge.m_Start + vec2(step(random), step(random));
        }
    }
    return edges;
}

void BM_EdgeVoxelBuildQuery(benchmark::State& state)
{
    std::vector<LineEdge> edges = MakeEdgeField(static_cast<int>(state.range(0)), state.range(1) != 0);
    EdgeVoxel grid;
    uint64_t candidates = 0;
    for (auto _ : state) {
        grid.SetUpForEdges(edges);
        candidates = 0;
        for (const LineEdge& edge : edges) {
            candidates += grid.GetPointBucket(edge.m_Start).size();
            candidates += grid.GetPointBucket(edge.m_End).size();
        }
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates_per_query"] = static_cast<double>(candidates) / (2.0 * static_cast<double>(edges.size()));
    state.counters["cell_size"] = grid.GetCellSize();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_PrepareForSimulation)->Args({2, 20})->Args({10, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareForSimulation)->Args({40, 5})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeVoxelBuildQuery)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
