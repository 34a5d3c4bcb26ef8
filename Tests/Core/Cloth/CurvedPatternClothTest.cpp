// A piece whose cloth is an imported 3D surface in the cloth controller:
// its shared vertices become the particles, its flat triangles the rest
// shapes, and its folds the rest bending.
#include "Cloth/ClothController.h"

#include "Core/ClothControllerScenes.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::ClothSceneGarment;
using Tandrel::Test::RecordingMessageSink;

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr float kRadius = 50.0f;
// Also the fold between neighbouring columns. Four columns turn 1.4 radians in all.
constexpr float kColumnTurn = 0.35f;  // radians between columns
constexpr float kRowHeight = 10.0f;

// A (kColumns x kRows)-cell strip wrapped around a cylinder of axis y, two
// triangles per cell over shared vertices, as an OBJ garment gives it.
struct CurvedSheet {
    std::vector<vec3> positions;
    std::vector<uint32_t> triangles;
};

// Gives 5 x 3 = 15 vertices and 4 x 2 x 2 = 16 triangles.
CurvedSheet MakeCurvedSheet()
{
    CurvedSheet sheet;
    for (int j = 0; j <= kRows; ++j) {
        for (int i = 0; i <= kColumns; ++i) {
            const float a = static_cast<float>(i) * kColumnTurn;
            // The cylinder's axis runs through x = 0, z = 50, so column 0 lies at x = 0, z = 0 and
            // column 1 at about x = 17.1, z = 3.0.
            sheet.positions.emplace_back(kRadius * std::sin(a), static_cast<float>(j) * kRowHeight,
                                         kRadius * (1.0f - std::cos(a)));
        }
    }
    // Each row holds kColumns + 1 vertices, one more than its cells: at(1, 1) is 1 * 5 + 1 = 6.
    const auto at = [](int i, int j) { return static_cast<uint32_t>(j * (kColumns + 1) + i); };
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            // The first cell gives {0, 1, 6} and {0, 6, 5}. They run along the diagonal 0-6 in
            // opposite directions, so both triangles face the same way.
            sheet.triangles.insert(sheet.triangles.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            sheet.triangles.insert(sheet.triangles.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return sheet;
}

CurvedPattern& AddCurvedPiece(ClothSceneGarment& garment, const std::vector<vec3>& positions,
                              const std::vector<uint32_t>& triangles)
{
    auto piece = std::make_unique<CurvedPattern>(positions, triangles);
    piece->SetActive(true);
    // The reference is to the piece, not to the pointer, so it outlives the move into the garment,
    // which then owns the piece.
    CurvedPattern& added = *piece;
    garment.Patterns().push_back(std::move(piece));
    return added;
}

// Compares vertex by vertex up to the end of the shorter list; with an empty list the result is 0.
// Callers that care about the counts check them separately.
float LargestDistance(const std::vector<vec3>& a, const std::vector<vec3>& b)
{
    float largest = 0.0f;
    for (size_t v = 0; v < a.size() && v < b.size(); ++v)
        largest = std::max(largest, (a[v] - b[v]).Length());
    return largest;
}

// One thread for the solver; the scene's setting is put back afterwards.
class CurvedClothThreads {
public:
    // The old count is read in the initializer, before the body overwrites it.
    CurvedClothThreads() : m_threads(Scene().GetThreadCount()) { Scene().SetThreadCount(1); }
    ~CurvedClothThreads() { Scene().SetThreadCount(m_threads); }
    // A copy would put the setting back a second time, possibly while the original still needs its
    // single thread.
    CurvedClothThreads(const CurvedClothThreads&) = delete;
    CurvedClothThreads& operator=(const CurvedClothThreads&) = delete;

private:
    // The library is one shared instance, so a count left changed would carry over into later
    // tests.
    static SimulationProperties& Scene() { return Library::Instance().GetSimulationProperties(); }
    uint32_t m_threads;
};

}  // namespace

TEST(CurvedPatternCloth, TheMeshOfTheClothIsTheSharedSurface)
{
    const CurvedSheet sheet = MakeCurvedSheet();
    const CurvedPattern piece(sheet.positions, sheet.triangles);
    EXPECT_EQ(piece.GetMeshVertexCount(), sheet.positions.size());
    EXPECT_EQ(piece.GetTriangleIndices(), sheet.triangles);
    // The flat triangles keep three vertices of their own each.
    EXPECT_EQ(piece.GetVertexCount(), sheet.triangles.size());
    EXPECT_EQ(piece.GetTriangleCount(), sheet.triangles.size() / 3);
    EXPECT_EQ(piece.GetVertexTriangles().size(), sheet.positions.size());
}

TEST(CurvedPatternCloth, ASheetOfSharedVerticesSimulatesInItsOwnShape)
{
    // Declared before the garment, so the single thread holds until the garment is gone.
    CurvedClothThreads threads;
    const CurvedSheet sheet = MakeCurvedSheet();
    ClothSceneGarment garment;
    CurvedPattern& piece = AddCurvedPiece(garment, sheet.positions, sheet.triangles);
    ClothController& cloth = garment.Cloth();
    // The build's messages are captured to search them and to show them when an expectation fails.
    testing::internal::CaptureStderr();
    cloth.BuildCloth();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(cloth.IsClothBuilt()) << log;
    EXPECT_EQ(log.find("left out of the cloth"), std::string::npos) << log;
    EXPECT_EQ(cloth.GetMeshVertexCount(), sheet.positions.size());
    EXPECT_EQ(cloth.GetTriangleCount(), sheet.triangles.size() / 3);
    for (uint32_t v = 0; v < piece.GetMeshVertexCount(); ++v) {
        const int32_t s = cloth.GetSolverVertex({0, static_cast<int32_t>(v)});
        ASSERT_GE(s, 0) << v;
        EXPECT_EQ(cloth.GetPositions()[static_cast<size_t>(s)], sheet.positions[v]) << v;
    }

    // One bending element per inner edge, each resting at the surface's fold.
    constexpr size_t kInnerEdges = (kColumns - 1) * kRows + kColumns * (kRows - 1) + kColumns * kRows;
    // The inner edges are 3 * 2 = 6 between columns, 4 * 1 = 4 between rows and 4 * 2 = 8 cell
    // diagonals, 18 together.
    ASSERT_EQ(cloth.GetHinges().size(), kInnerEdges);
    const std::vector<float>& rest = piece.GetRestBendingAngles();
    ASSERT_EQ(rest.size(), kInnerEdges);
    // The cells are flat and the rows continue each other, so diagonals and row edges rest near 0.
    // The 6 edges between columns fold by about 0.35; the sign depends on the winding, hence the
    // absolute value.
    const auto folded = std::count_if(rest.begin(), rest.end(), [](float a) { return std::fabs(a) > 0.1f; });
    EXPECT_GT(folded, 0);
    // Entry k is the index, in the cloth's hinge list, of the piece's bending element k, whose
    // rest angle is rest[k].
    const std::vector<int32_t>& wings = piece.GetBendingElementIndices();
    for (size_t k = 0; k < wings.size(); ++k)
        EXPECT_EQ(cloth.GetHinges()[static_cast<size_t>(wings[k])].m_FoldTarget, rest[k]) << k;

    // Without gravity the sheet keeps its curve.
    cloth.RunSteps(DeforTandrel::kStepWithoutGravity, 20, 0.01f, nullptr);
    // The last column stands 50 * (1 - cos 1.4), about 41.5 mm, off the plane touching the first,
    // so a sheet that flattened out would move far more than 1 mm.
    EXPECT_LT(LargestDistance(piece.GetPositions3D(), sheet.positions), 1.0f);
}

TEST(CurvedPatternCloth, SeparateTrianglesKeepingCurvatureHaveNothingToBend)
{
    const std::vector<vec3> positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0),
                                         vec3(20, 0, 0), vec3(30, 0, 5), vec3(20, 10, 0)};
    ClothSceneGarment garment;
    // The two triangles have no index in common, so there is no inner edge and no hinge. The piece
    // must still build without a fatal message.
    CurvedPattern& piece = AddCurvedPiece(garment, positions, {0, 1, 2, 3, 4, 5});
    ASSERT_TRUE(piece.KeepsCurvature());
    RecordingMessageSink sink;
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    EXPECT_EQ(sink.FatalCount(), 0);
    ASSERT_TRUE(cloth.IsClothBuilt());
    EXPECT_EQ(cloth.GetMeshVertexCount(), 6u);
    EXPECT_TRUE(cloth.GetHinges().empty());
    EXPECT_TRUE(piece.GetRestBendingAngles().empty());
}

TEST(CurvedPatternCloth, APieceLeftOutIsReportedOnceNotOnEveryBuild)
{
    ClothSceneGarment garment;
    Pattern& damaged = garment.AddGrid(2, 2, 10.0f, vec3());
    const std::vector<vec3> whole = damaged.GetPositions3D();
    // Three positions remain of the nine the grid's triangles refer to; the copy in whole mends it
    // later.
    damaged.GetPositions3D().resize(3);
    ClothController& cloth = garment.Cloth();
    testing::internal::CaptureStderr();
    // Each call finds the same damage, but the report must come from one of them alone.
    for (int tick = 0; tick < 3; ++tick)
        cloth.EnsureClothBuilt();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cloth.IsClothBuilt());
    const auto count = [&log](const std::string& line) {
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("left out of the cloth: its mesh is incomplete."), 1u) << log;
    EXPECT_EQ(count("the patterns gave no usable cloth."), 1u) << log;

    // Mended, it is built; broken again, it is reported again.
    damaged.GetPositions3D() = whole;
    // No InvalidateCloth is needed here: after a failed build the next call tries again.
    cloth.EnsureClothBuilt();
    ASSERT_TRUE(cloth.IsClothBuilt());
    damaged.GetPositions3D().resize(3);
    // The cloth is built by now, so it is invalidated to have the new damage met by a fresh build.
    cloth.InvalidateCloth();
    testing::internal::CaptureStderr();
    cloth.EnsureClothBuilt();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("left out of the cloth"), std::string::npos);
}
