// The work of one mouse event in the 2D pattern window: picking a shape
// under the cursor (Pick) or the nearest outline (PickNearest) over a scene
// of pieces with internal shapes, and one drag step of selected points
// (MoveSelection, then UpdateGeometry(false)). Each runs at a few sizes so
// that the time per piece or per line shows whether the cost stays linear.
#include "Ingredient/Camera.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Tandrel;

namespace {

// The grid repeats every 120 units, side plus gap, and wraps after ten pieces, so piece 12 has its
// origin at (240, 120). A full row is 1200 wide, the same figure as the camera's ortho width.
constexpr float kPieceSide = 100.0f;
constexpr float kPieceGap = 20.0f;
constexpr int kPiecesPerRow = 10;

// A closed spline loop of n control points around the centre.
std::vector<vec2> Loop(const vec2& centre, float radius, int n)
{
    // The loop is closed without storing the first point again: for n = 6 the angles run from 0 to
    // 300 degrees in steps of 60.
    std::vector<vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(centre + vec2(std::cos(a), std::sin(a)) * radius);
    }
    return out;
}

// Pieces in rows, each with ten small curved internal shapes.
class PickScene {
public:
    explicit PickScene(int pieces)
    {
        // Both pick benchmarks turn their pixel tolerances into world lengths through this camera,
        // so a change here also changes what they measure.
        m_Camera.SetViewportRect(0, 0, 1000, 1000);
        m_Camera.SetOrthoWidth(1200.0f);
        for (int p = 0; p < pieces; ++p) {
            const vec2 origin(static_cast<float>(p % kPiecesPerRow) * (kPieceSide + kPieceGap),
                              static_cast<float>(p / kPiecesPerRow) * (kPieceSide + kPieceGap));
            auto piece = std::make_unique<Pattern>(std::vector<vec2>{
                origin, origin + vec2(kPieceSide, 0), origin + vec2(kPieceSide, kPieceSide), origin + vec2(0, kPieceSide)});
            for (int s = 0; s < 10; ++s) {
                // Two rows of five: s = 7 lies at (50, 70) from the origin. With centres 17.5
                // apart and a radius of 6, the control points of neighbours stay 5.5 apart and
                // between 9 and 91 across the piece.
                const vec2 centre = origin + vec2(15.0f + 17.5f * static_cast<float>(s % 5), s < 5 ? 30.0f : 70.0f);
                std::vector<vec2> points = Loop(centre, 6.0f, 6);
                // Kind 0 is a corner and 2 a spline control point. The pattern 0, 2, 2, 0, 2, 2
                // gives two curved lines, the second running back to point 0.
                std::vector<int32_t> kinds(points.size(), 2);
                kinds[0] = 0;
                kinds[3] = 0;
                auto inner = std::make_unique<Shape2D>(points, kinds, piece.get(), true, false);
                // The piece is handed raw pointers, as a child and in its internal list; ownership
                // goes to m_Inner.
                piece->AddChildShape(inner.get());
                piece->GetInternalShapes().push_back(inner.get());
                m_Inner.push_back(std::move(inner));
            }
            piece->UpdateBoundingRectangle(true);
            m_Pieces.push_back(std::move(piece));
        }
        // Rounds up: 25 pieces take 3 rows, an extent of 1200 by 360. Random points can therefore
        // also land in gaps and in the five empty cells of that last row.
        const int rows = (pieces + kPiecesPerRow - 1) / kPiecesPerRow;
        m_Extent = vec2(kPiecesPerRow * (kPieceSide + kPieceGap), static_cast<float>(rows) * (kPieceSide + kPieceGap));
    }
    ~PickScene()
    {
        // m_Inner is declared after m_Pieces, so the inner shapes are destroyed first. Emptying
        // the lists here keeps the pieces from holding pointers to dead shapes when their own turn
        // comes.
        for (auto& piece : m_Pieces)
            piece->GetInternalShapes().clear();
    }
    PickScene(const PickScene&) = delete;
    PickScene& operator=(const PickScene&) = delete;

    std::vector<vec2> RandomPoints(size_t count) const
    {
        // The fixed seed repeats the same points on each run, so two runs at one size time the
        // same picks.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0.0f, m_Extent.x);
        std::uniform_real_distribution<float> y(0.0f, m_Extent.y);
        std::vector<vec2> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(vec2(x(random), y(random)));
        return out;
    }

    std::vector<std::unique_ptr<Pattern>> m_Pieces;
    std::vector<std::unique_ptr<Shape2D>> m_Inner;
    Camera m_Camera;
    vec2 m_Extent;
};

void BM_Pick(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    const std::vector<vec2> points = scene.RandomPoints(1024);
    const float tolerance = scene.m_Camera.PixelsToWorldLength(4);
    const int32_t flags = Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickInterior;
    size_t i = 0;
    for (auto _ : state) {
        const vec2& at = points[i++ % points.size()];
        Shape2D* hit = nullptr;
        // Stops at the first piece hit, so a point in a gap costs a walk over the whole scene
        // while one in the first piece costs a single call.
        for (auto& piece : scene.m_Pieces) {
            hit = piece->Pick(at, tolerance, false, flags, &scene.m_Camera);
            if (hit != nullptr)
                break;
        }
        benchmark::DoNotOptimize(hit);
    }
    state.counters["pieces"] = static_cast<double>(state.range(0));
    // Rate and invert together give seconds per piece: elapsed time over iterations times pieces.
    // The divisor counts the whole scene, also the pieces skipped after a hit.
    state.counters["per_piece"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Pick)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_PickNearest(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    const std::vector<vec2> points = scene.RandomPoints(1024);
    const float tolerance = scene.m_Camera.PixelsToWorldLength(15);
    size_t i = 0;
    for (auto _ : state) {
        const vec2& at = points[i++ % points.size()];
        Shape2D* nearest = nullptr;
        // Just below the largest float, so the first real distance replaces it.
        float best = 3.4e38f;
        for (auto& piece : scene.m_Pieces) {
            float distance = 0.0f;
            Shape2D* hit = piece->PickNearest(at, tolerance, distance, &scene.m_Camera);
            // The null test has to come first: distance starts at 0 for each piece and would
            // otherwise win without a hit. On a tie the earlier piece stays. There is no early
            // exit, so each iteration asks every piece.
            if (hit != nullptr && distance < best) {
                best = distance;
                nearest = hit;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.counters["pieces"] = static_cast<double>(state.range(0));
    state.counters["per_piece"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickNearest)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

// A piece whose outline is n spline lines, each through one control point;
// every other corner is selected and dragged.
void BM_DragStep(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    // Corners and control points alternate, so 10 lines need 20 points with kinds 0, 2, 0, 2 and
    // so on.
    std::vector<vec2> points = Loop(vec2(500, 500), 300.0f, 2 * lines);
    std::vector<int32_t> kinds(points.size(), 0);
    for (size_t k = 1; k < kinds.size(); k += 2)
        kinds[k] = 2;
    Pattern piece(points, kinds);
    // The per_line figure divides by the requested count, which would mislead if the outline had
    // come out with another number of lines.
    if (piece.GetLines().size() != static_cast<size_t>(lines)) {
        state.SkipWithError("the outline was not built as asked");
        return;
    }
    for (size_t k = 0; k < piece.GetPoints().size(); k += 2)
        piece.GetPoints()[k]->m_Selected = true;
    float sign = 1.0f;
    for (auto _ : state) {
        // The x offsets cancel over two steps while the y offsets add up, so two calls pass (0,
        // 0.5) in total and successive steps don't merely undo each other.
        piece.MoveSelection(vec2(0.5f * sign, 0.25f), 0, false);
        piece.UpdateGeometry(false);
        sign = -sign;
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragStep)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
