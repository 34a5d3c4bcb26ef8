// The pattern and seam sections of a garment stream: twenty pieces and a
// hundred seams written and read back, at two mesh sizes so that the cost
// per triangle shows whether reading stays linear; and the seam strips of a
// hundred seams rebuilt from the cloth's points, as after every solver step.
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kPieces = 20;
constexpr int kSeams = 100;
// Point indices on each side of a seam, so one pass over the seams handles 100 * 200 = 20,000
// pairs.
constexpr int kSeamPoints = 200;

// A piece whose mesh is a grid of columns x rows vertices.
std::unique_ptr<Pattern> GridPiece(int columns, int rows)
{
    // Neighbouring vertices lie one unit apart, so the outline is columns - 1 wide and rows - 1
    // high. Both counts must be at least 2, since the texture coordinates divide by w and h.
    const float w = static_cast<float>(columns - 1);
    const float h = static_cast<float>(rows - 1);
    auto piece = std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(w, 0), vec2(w, h), vec2(0, h)});
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            piece->m_Positions.push_back(vec2(static_cast<float>(c), static_cast<float>(r)));
            piece->m_TextureCoordinates.push_back(vec2(static_cast<float>(c) / w, static_cast<float>(r) / h));
            piece->GetPositions3D().push_back(vec3(static_cast<float>(c), static_cast<float>(r), 0.1f));
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // Vertices are stored row by row, so v + columns lies directly above v. With 51
            // columns, r = 1 and c = 2 give v = 53 and the triangles (53, 54, 105) and (53, 105,
            // 104), both with the same winding.
            const auto v = static_cast<uint32_t>(r * columns + c);
            const auto columnsU = static_cast<uint32_t>(columns);
            piece->m_Indices.insert(piece->m_Indices.end(), {v, v + 1, v + columnsU + 1, v, v + columnsU + 1, v + columnsU});
        }
    }
    // The arrays were filled directly, so the counts are set by hand to match them.
    piece->m_VertexCount = static_cast<uint32_t>(columns * rows);
    piece->m_TriangleCount = static_cast<uint32_t>(piece->m_Indices.size() / 3);
    return piece;
}

// Twenty pieces under an editor and a hundred seams between them.
struct GarmentScene {
    explicit GarmentScene(int trianglesPerPiece)
    {
        // 51 columns make 50 cells, or 100 triangles, per row of cells: 2,500 triangles need 26
        // rows of vertices. The minimum of two keeps the grid height above zero for small
        // requests.
        const int rows = std::max(2, trianglesPerPiece / 100 + 1);
        for (int i = 0; i < kPieces; ++i) {
            pieces.push_back(GridPiece(51, rows));
            editor.AddChild(pieces.back().get());
            list.push_back(pieces.back().get());
        }
        for (int i = 0; i < kSeams; ++i) {
            auto seam = std::make_unique<SeamLinePair>();
            // The seams run round the ring of pieces five times; piece 19 is joined to piece 0.
            Pattern& a = *pieces[static_cast<size_t>(i % kPieces)];
            Pattern& b = *pieces[static_cast<size_t>((i + 1) % kPieces)];
            // The outline points go round the piece, so its opposite sides run in opposite
            // directions. Running side B from 1 to 0 makes both sides advance the same way.
            seam->m_SideA.Set(&a, 1, 0, 0, a.GetLines()[0], a.GetLines()[0], 0, 1, true);
            seam->m_SideB.Set(&b, 1, 0, 0, b.GetLines()[2], b.GetLines()[2], 1, 0, false);
            for (int k = 0; k < kSeamPoints; ++k) {
                // The indices stay within the first row of vertices, 0 to 50, and so are valid in
                // every piece whatever its row count.
                seam->m_SideA.m_MeshPointIndices.push_back(k % 51);
                seam->m_SideB.m_MeshPointIndices.push_back(k % 51);
            }
            seam->AllocateSeamStrip();
            seams.push_back(seam.get());
            ownedSeams.push_back(std::move(seam));
        }
    }
    ~GarmentScene()
    {
        // Pieces are detached while the editor and the pieces both still exist; the two lists hold
        // plain pointers and are emptied before their owners free the objects.
        for (auto& piece : pieces)
            editor.RemoveChild(piece.get());
        list.clear();
        seams.clear();
    }
    GarmentScene(const GarmentScene&) = delete;
    GarmentScene& operator=(const GarmentScene&) = delete;

    PatternEditor editor;
    std::vector<std::unique_ptr<Pattern>> pieces;
    std::vector<std::unique_ptr<SeamLinePair>> ownedSeams;
    PatternList list;
    SeamLinePairList seams;
};

// Frees what a read created. Each object leaves the library's list before it is deleted, so no
// dangling pointer stays there, and seams go before the pieces they join.
void ReleaseLoaded(PatternEditor& editor, PatternList& list, SeamLinePairList& seams)
{
    Library& library = Library::Instance();
    for (SeamLinePair* seam : seams) {
        std::erase(library.GetSeamLinePairs(), seam);
        seam->MinusRefer();
        delete seam;
    }
    seams.clear();
    // Iterates over a copy, so the loop does not depend on the list staying unchanged while pieces
    // are detached and deleted.
    for (Pattern* piece : std::vector<Pattern*>(list.begin(), list.end())) {
        editor.RemoveChild(piece);
        std::erase(library.GetPatterns(), piece);
        piece->MinusRefer();
        delete piece;
    }
    list.clear();
}

void BM_PatternAndSeamSectionsWriteRead(benchmark::State& state)
{
    const int trianglesPerPiece = static_cast<int>(state.range(0));
    GarmentScene scene(trianglesPerPiece);
    for (auto _ : state) {
        FILE* file = std::tmpfile();
        if (!scene.list.Write(file) || !scene.seams.Write(file)) {
            state.SkipWithError("write failed");
            std::fclose(file);
            break;
        }
        // A stream open for both needs repositioning between writing and reading.
        std::rewind(file);
        PatternEditor editor;
        PatternList loaded;
        SeamLinePairList seams;
        std::vector<Fabric*> fabrics;
        // Sections are read in the order they were written, and the seams only if the pieces
        // loaded.
        const bool ok = loaded.Load(file, 223, &editor, QString(), 0, fabrics, 0) &&
                        seams.Read(file, 223, &editor, 0, 0, QString());
        std::fclose(file);
        state.PauseTiming();
        // Runs before ok is tested, so a read that fails halfway is also cleaned up, outside the
        // timing.
        ReleaseLoaded(editor, loaded, seams);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("read failed");
            break;
        }
    }
    // All pieces share one grid size, so the first one's count stands for each.
    const int64_t triangles = int64_t(scene.pieces[0]->GetTriangleCount()) * kPieces;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_PatternAndSeamSectionsWriteRead)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SeamStripUpdate(benchmark::State& state)
{
    GarmentScene scene(1000);
    std::vector<vec3> normals;
    // Computed once outside the loop, so only the strip rebuilding is timed. Piece 0 supplies
    // points and normals for every seam, which works because all seam indices lie in its first
    // row.
    scene.pieces[0]->ComputeVertexNormals(normals);
    const std::vector<vec3>& positions = scene.pieces[0]->GetPositions3D();
    for (auto _ : state) {
        for (SeamLinePair* seam : scene.seams)
            seam->BuildSeamStrip(positions, normals);
        benchmark::DoNotOptimize(scene.seams[0]->m_StripVertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kSeams * kSeamPoints);
}
BENCHMARK(BM_SeamStripUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
