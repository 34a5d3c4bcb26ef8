// The cloth's render shapes: layouts (one layer, thick), overlays, fold
// rendering, thickness offsets, the per-step update and the display modes.
#include "Cloth/ClothController.h"
#include "Cloth/SimulationRunner.h"

#include "Core/ClothControllerScenes.h"
#include "Common/InterfaceColors.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

using namespace Tandrel;

namespace {

using Tandrel::Test::ClothSceneGarment;

// Null covers both a pattern that has no render shape and one whose shape is of another type, so
// callers test the result once.
ClothShape* RenderClothShapeOf(const Pattern& pattern)
{
    const MatShape* shape = pattern.GetRenderShape();
    return shape != nullptr ? dynamic_cast<ClothShape*>(shape->GetShape()) : nullptr;
}

// Returns a copy of the group's corner indexes, so a result stays valid for comparison after the
// shape is changed or replaced. A missing shape or group gives an empty list.
std::vector<uint32_t> RenderGroup(const Pattern& pattern, size_t group)
{
    const ClothShape* shape = RenderClothShapeOf(pattern);
    if (shape == nullptr || shape->GetMesh(group) == nullptr)
        return {};
    const std::span<const uint32_t> corners = shape->GetMesh(group)->GetPositionIndexes();
    return {corners.begin(), corners.end()};
}

// Each test's cloth owns its garment and fabric; the document's lists are
// left as they were found, which the count checks rely on.
class ClothRenderTest : public ::testing::Test {
protected:
    // This body runs while m_garment and m_fabric still exist, so the shapes go before the
    // patterns they draw. Tests that build their own ClothController leave the garment empty and
    // drop their shapes themselves.
    ~ClothRenderTest() override
    {
        if (!m_garment.Patterns().empty())
            ClothRenderDropShapes(m_garment.Cloth());
    }

    // The render shapes leave the document's lists with the transformer.
    static void ClothRenderDropShapes(ClothController& cloth)
    {
        // The pointer is cleared right after the delete, so a second call, as when a test drops
        // its shapes and the destructor follows, deletes null and does no harm. Render shapes are
        // purged before shapes because a MatShape refers to its shape, which counts as
        // unreferenced only once the MatShape is gone.
        delete cloth.GetRenderTransformer();
        cloth.SetRenderTransformer(nullptr);
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
    }

    // A 1 x 1 cell square of side 10 whose four outline lines hold two
    // mesh vertices each: 0 (0,0), 1 (10,0), 2 (0,10), 3 (10,10).
    Pattern& AddSquare(int nx = 1, int ny = 1)
    {
        Pattern& pattern = m_garment.AddGrid(nx, ny, 10.0f, vec3(0, 0, 0));
        pattern.SetFabric(&m_fabric);
        // Vertices are numbered row by row from the bottom left. With nx = 3 a row holds four
        // vertices, so at(1, 1) is 1 * 4 + 1 = 5.
        const auto at = [nx](int i, int j) { return static_cast<uint32_t>(j * (nx + 1) + i); };
        // The sides run anticlockwise: bottom to the right, right side up, top to the left, left
        // side down. For one cell they are {0, 1}, {1, 3}, {3, 2} and {2, 0}. A corner belongs to
        // two sides, so the outline has 8 entries for 4 vertices, a number the thick layout tests
        // count on.
        std::vector<std::vector<uint32_t>> sides(4);
        for (int i = 0; i <= nx; ++i) {
            sides[0].push_back(at(i, 0));
            sides[2].push_back(at(nx - i, ny));
        }
        for (int j = 0; j <= ny; ++j) {
            sides[1].push_back(at(nx, j));
            sides[3].push_back(at(0, ny - j));
        }
        for (size_t l = 0; l < 4 && l < pattern.GetLines().size(); ++l)
            pattern.GetLines()[l]->m_MeshVertexIndices = sides[l];
        return pattern;
    }

    // A folded internal line down the middle column of a 2 x 1 grid.
    Shape2D& AddFoldLine(Pattern& pattern)
    {
        Shape2D& line = m_garment.AddInternal(pattern, {vec2(10, 0), vec2(10, 10)}, false, false);
        // In a 2 x 1 grid the bottom row is 0, 1, 2 and the top row 3, 4, 5, so 1 and 4 are the
        // middle column at x = 10, where the line was drawn.
        line.GetLines()[0]->m_MeshVertexIndices = {1, 4};
        line.GetLines()[0]->m_MeshVertexFlags = {false, true};
        return line;
    }

    // The mode is set before the rebuild because the rebuild chooses between the one layer and the
    // thick layout from it; setting a mode later does not replace the shapes.
    ClothController& Rebuild(int32_t mode)
    {
        ClothController& cloth = m_garment.Cloth();
        cloth.SetDisplayMode(mode);
        cloth.RebuildRenderTransformer(true);
        return cloth;
    }

    // Declared before the garment and therefore destroyed after it, since the patterns keep a
    // pointer to this fabric.
    Fabric m_fabric;
    ClothSceneGarment m_garment;
};

TEST_F(ClothRenderTest, OneLayerShapeIsThePatternMeshWithoutOffsets)
{
    Pattern& pattern = AddSquare();
    Rebuild(ClothController::kModeTexture);
    const ClothShape* shape = RenderClothShapeOf(pattern);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetVertexCount(), 4u);
    // One group with two triangles, so 6 corners; the back layer and side strip groups are absent
    // in this mode.
    EXPECT_EQ(shape->GetListCounts(), std::vector<int32_t>{6});
    EXPECT_EQ(RenderGroup(pattern, 0), pattern.GetTriangleIndices());
    EXPECT_TRUE(shape->GetNormalOffsets().empty());
    EXPECT_FALSE(shape->IsBackFaceCulled());
    EXPECT_EQ(pattern.GetRenderShape()->GetName(), pattern.GetName());
    EXPECT_EQ(m_garment.Cloth().GetRenderTransformer()->GetName(), QStringLiteral("Render Transformer"));
}

// The vertex blocks follow one another: front layer 0 to 3, back layer 4 to 7, then the side
// strip's front edge from 8 and its back edge from 16. The strip has vertices of its own, one per
// outline entry on either edge. Four outline segments of two triangles give its 24 corners.
TEST_F(ClothRenderTest, ThickRectangleHasBackLayerAndOutwardSideStrip)
{
    Pattern& pattern = AddSquare();
    Rebuild(ClothController::kModeThick);
    const ClothShape* shape = RenderClothShapeOf(pattern);
    ASSERT_NE(shape, nullptr);
    // V = 4, A = 8: 2 (V + A) vertices, S = 24.
    ASSERT_EQ(shape->GetVertexCount(), 24u);
    EXPECT_EQ(shape->GetListCounts(), (std::vector<int32_t>{6, 6, 24}));
    EXPECT_EQ(shape->GetSecondListCounts(), std::vector<int32_t>{6});
    EXPECT_TRUE(shape->IsBackFaceCulled());
    const std::vector<uint32_t> back = RenderGroup(pattern, 1);
    const std::vector<uint32_t>& front = pattern.GetTriangleIndices();
    // A back triangle is the front one shifted by V = 4 with its last two corners swapped. The
    // swap reverses the winding, so the back layer faces away and survives back face culling.
    for (size_t t = 0; t < 2; ++t) {
        EXPECT_EQ(back[3 * t], front[3 * t] + 4);
        EXPECT_EQ(back[3 * t + 1], front[3 * t + 2] + 4);
        EXPECT_EQ(back[3 * t + 2], front[3 * t + 1] + 4);
    }
    // Thickness 1 mm: the front layer lies 0.5 above the cloth, the back
    // 0.5 below, and every side triangle faces away from the piece.
    const std::span<const vec3> positions = shape->GetPositions();
    // Indexes 0, 4, 8 and 16 are the first vertices of the four blocks, so a block that started
    // elsewhere or was offset the wrong way would show here.
    EXPECT_NEAR(positions[0].z, 0.5f, 1e-5f);
    EXPECT_NEAR(positions[4].z, -0.5f, 1e-5f);
    EXPECT_NEAR(positions[8].z, 0.5f, 1e-5f);
    EXPECT_NEAR(positions[16].z, -0.5f, 1e-5f);
    const std::vector<uint32_t> side = RenderGroup(pattern, 2);
    const vec3 centre(5.0f, 5.0f, 0.0f);
    for (size_t t = 0; t + 2 < side.size(); t += 3) {
        const vec3 a = positions[side[t]];
        // The cross product is left unnormalised because only the sign of its dot product matters:
        // positive means that the winding makes the triangle face away from the centre.
        const vec3 n = Cross(positions[side[t + 1]] - a, positions[side[t + 2]] - a);
        const vec3 middle = (a + positions[side[t + 1]] + positions[side[t + 2]]) * (1.0f / 3.0f);
        EXPECT_GT(Dot(n, middle - centre), 0.0f) << "side triangle " << t / 3;
    }
}

TEST_F(ClothRenderTest, HoleLinesCloseTheSideStripFacingIntoTheHole)
{
    // A 3 x 3 cell square of side 30 with a hole over its middle cell,
    // whose four lines hold the cell's corners 5, 6, 10 and 9.
    Pattern& pattern = AddSquare(3, 3);
    Shape2D& hole = m_garment.AddInternal(pattern, {vec2(10, 10), vec2(20, 10), vec2(20, 20), vec2(10, 20)}, true, true);
    ASSERT_EQ(hole.GetLines().size(), 4u);
    // The hole's lines run anticlockwise like the outline, yet the material lies on their other
    // side. The strip therefore has to be wound the opposite way here, which the facing check
    // below tells apart.
    const uint32_t corners[4][2] = {{5, 6}, {6, 10}, {10, 9}, {9, 5}};
    for (size_t l = 0; l < 4; ++l)
        hole.GetLines()[l]->m_MeshVertexIndices.assign(corners[l], corners[l] + 2);
    Rebuild(ClothController::kModeThick);
    const ClothShape* shape = RenderClothShapeOf(pattern);
    ASSERT_NE(shape, nullptr);
    // V = 16; A = 16 outline entries and 8 of the hole.
    ASSERT_EQ(shape->GetVertexCount(), 2u * (16u + 24u));
    const std::vector<uint32_t> side = RenderGroup(pattern, 2);
    // Four outline lines of three segments give 12, the hole gives 4, and a segment is two
    // triangles or 6 corners: 6 * 16 = 96.
    ASSERT_EQ(side.size(), 6u * (12u + 4u));
    const std::span<const vec3> positions = shape->GetPositions();
    const vec3 centre(15.0f, 15.0f, 0.0f);
    size_t holeTriangles = 0;
    for (size_t t = 0; t + 2 < side.size(); t += 3) {
        const vec3 a = positions[side[t]];
        const vec3 n = Cross(positions[side[t + 1]] - a, positions[side[t + 2]] - a);
        const vec3 middle = (a + positions[side[t + 1]] + positions[side[t + 2]]) * (1.0f / 3.0f);
        // Triangles of the hole have their middle at most 5 from 15 in x and in y, as the hole
        // spans 10 to 20. Those of the outline lie 15 away in one direction, so a limit of 6
        // separates the two.
        const bool onHole = std::fabs(middle.x - 15.0f) < 6.0f && std::fabs(middle.y - 15.0f) < 6.0f;
        holeTriangles += onHole ? 1u : 0u;
        // Away from the material: into the hole, or out of the outline.
        const float facing = Dot(n, onHole ? centre - middle : middle - centre);
        EXPECT_GT(facing, 0.0f) << "side triangle " << t / 3 << (onHole ? " of the hole" : " of the outline");
    }
    // Four segments of two triangles. Without this count the facing check could pass with no
    // triangle recognised as part of the hole.
    EXPECT_EQ(holeTriangles, 8u);
}

TEST_F(ClothRenderTest, CurvedPatternStaysOneLayerAndUnculledInThickMode)
{
    auto curved = std::make_unique<CurvedPattern>(
        std::vector<vec3>{vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0)}, std::vector<uint32_t>{0, 1, 2});
    curved->SetFabric(&m_fabric);
    // A controller of its own leaves the fixture's garment empty, so the fixture's destructor does
    // nothing and the shapes are dropped at the end of the test, while the pattern and this
    // controller still exist.
    ClothController cloth;
    cloth.GetPatterns().push_back(curved.get());
    cloth.SetDisplayMode(ClothController::kModeThick);
    cloth.RebuildRenderTransformer(true);
    const ClothShape* shape = RenderClothShapeOf(*curved);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetVertexCount(), curved->GetMeshVertexCount());
    // A flat piece has three groups in this mode: front, back and side strip. The curved one keeps
    // its single group, and without a back layer it must stay visible from both sides, hence no
    // culling.
    EXPECT_EQ(shape->GetMeshCount(), 1u);
    EXPECT_FALSE(shape->IsBackFaceCulled());
    ClothRenderDropShapes(cloth);
}

TEST_F(ClothRenderTest, CurvedPieceIsDrawnOverItsSharedVertices)
{
    // Two triangles over four shared corners, folded along their diagonal.
    const std::vector<vec3> corners = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0), vec3(10, 10, 5)};
    const std::vector<uint32_t> triangles = {0, 1, 2, 1, 3, 2};
    auto curved = std::make_unique<CurvedPattern>(corners, triangles);
    curved->SetFabric(&m_fabric);
    ClothController cloth;
    cloth.GetPatterns().push_back(curved.get());
    cloth.SetDisplayMode(ClothController::kModeTexture);
    cloth.RebuildRenderTransformer(true);
    const ClothShape* shape = RenderClothShapeOf(*curved);
    ASSERT_NE(shape, nullptr);
    // Four vertices, not six: the corners shared along the diagonal are not duplicated per
    // triangle, and the pattern's own indexes can be used unchanged.
    EXPECT_EQ(shape->GetVertexCount(), 4u);
    EXPECT_EQ(RenderGroup(*curved, 0), triangles);
    ASSERT_EQ(shape->GetPositions().size(), 4u);
    EXPECT_EQ(shape->GetPositions()[3], corners[3]);
    ClothRenderDropShapes(cloth);
}

TEST_F(ClothRenderTest, PatternWithoutFabricGetsNoShapeAndIsSkipped)
{
    // The pattern without fabric is added first, so a pass that stopped at it instead of skipping
    // it would never reach the dressed one.
    Pattern& bare = m_garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 0));
    Pattern& dressed = AddSquare();
    ASSERT_EQ(bare.GetFabric(), nullptr);
    ClothController& cloth = Rebuild(ClothController::kModeThick);
    EXPECT_EQ(bare.GetRenderShape(), nullptr);
    EXPECT_NE(dressed.GetRenderShape(), nullptr);
    // These passes go over the cloth's patterns and have to get past one whose render shape is
    // null. The mark on the dressed pattern at the end shows that it was still reached.
    cloth.ApplyFoldRendering();
    cloth.UpdateRenderThickness();
    cloth.UpdateRenderShapes();
    cloth.SetDisplayMode(ClothController::kModeTexture);
    EXPECT_TRUE(dressed.IsRenderUpdateMarked());
}

TEST_F(ClothRenderTest, OverlayLayoutFollowsDrawModeOfSide)
{
    AddSquare();
    ClothController& cloth = m_garment.Cloth();
    SeamStitchSide mesh;
    mesh.m_VertexCount = 3;
    mesh.m_TriangleCount = 1;
    mesh.m_Indices = {0, 1, 2};
    mesh.m_Bindings.resize(3);
    // The weights are one-hot: overlay vertex i takes its whole weight from one corner, so it
    // lands exactly on pattern vertex i and its position can be compared without a tolerance.
    for (uint32_t i = 0; i < 3; ++i) {
        mesh.m_Bindings[i].m_A = 0;
        mesh.m_Bindings[i].m_B = 1;
        mesh.m_Bindings[i].m_C = 2;
        mesh.m_Bindings[i].m_WA = i == 0 ? 1.0f : 0.0f;
        mesh.m_Bindings[i].m_WB = i == 1 ? 1.0f : 0.0f;
        mesh.m_Bindings[i].m_WC = i == 2 ? 1.0f : 0.0f;
    }
    struct Case {
        int32_t mode;
        int32_t side;
        uint32_t vertices;
        std::vector<uint32_t> corners;
    };
    // In the thick mode side 0 makes two copies, the second shifted by 3 and wound the other way:
    // {0, 1, 2} becomes {3, 5, 4}. Side 1 keeps the winding and side 2 reverses it. In the texture
    // mode there is one copy in the given winding, whatever the side.
    const Case cases[] = {
        {ClothController::kModeThick, 0, 6, {0, 1, 2, 3, 5, 4}},
        {ClothController::kModeThick, 1, 3, {0, 1, 2}},
        {ClothController::kModeThick, 2, 3, {0, 2, 1}},
        {ClothController::kModeTexture, 0, 3, {0, 1, 2}},
        {ClothController::kModeTexture, 2, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        cloth.SetDisplayMode(c.mode);
        std::unique_ptr<ClothShape> shape(cloth.BuildOverlayShape(mesh, c.side, 0));
        // BuildOverlayShape enters the shape in the Library's list. It is taken out again here,
        // because the list would otherwise keep a pointer to memory that the unique_ptr frees at
        // the end of the loop body.
        auto& shapes = Library::Instance().GetShapes();
        shapes.erase(std::find(shapes.begin(), shapes.end(), shape.get()));  // the test owns it
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetVertexCount(), c.vertices) << c.mode << "/" << c.side;
        const std::span<const uint32_t> corners = shape->GetMesh(0)->GetPositionIndexes();
        EXPECT_EQ(std::vector<uint32_t>(corners.begin(), corners.end()), c.corners) << c.mode << "/" << c.side;
        // Bound to pattern vertices 0, 1, 2: (0,0), (10,0), (0,10).
        EXPECT_EQ(shape->GetPositions()[1], vec3(10, 0, 0));
        // The last vertex is number 2 of the only copy or of the second one, index 2 or 5. Both
        // lie at z = 0, so the shape is built on the cloth itself, without a thickness offset.
        EXPECT_EQ(shape->GetPositions()[c.vertices - 1], vec3(0, 10, 0));
    }
    // A binding naming no pattern vertex makes no shape.
    mesh.m_Bindings[2].m_C = 99;
    EXPECT_EQ(cloth.BuildOverlayShape(mesh, 0, 0), nullptr);
    EXPECT_EQ(cloth.CreateOverlayMatShape(nullptr, 0, nullptr, 0), nullptr);
}

TEST_F(ClothRenderTest, FoldRenderingSplitsAndRestoresBothGroups)
{
    Pattern& pattern = AddSquare(2, 1);
    Shape2D& fold = AddFoldLine(pattern);
    ClothController& cloth = Rebuild(ClothController::kModeThick);
    // A layer holds the 6 mesh vertices plus 2 fold copies, so the back layer starts at 8 and the
    // back copies of the fold are 14 and 15.
    const uint32_t layer = pattern.GetMeshVertexCount() + 2;
    const std::vector<uint32_t>& plain = pattern.GetTriangleIndices();
    std::vector<uint32_t> plainBack(plain.size());
    for (size_t t = 0; t < plain.size(); t += 3)
        plainBack[t] = plain[t] + layer, plainBack[t + 1] = plain[t + 2] + layer, plainBack[t + 2] = plain[t + 1] + layer;
    // The triangles on one side of the fold take the copies 6 and 7 of
    // vertices 1 and 4, in the front group and the back group alike.
    const std::vector<uint32_t> front = RenderGroup(pattern, 0);
    const std::vector<uint32_t> back = RenderGroup(pattern, 1);
    EXPECT_NE(front, plain);
    EXPECT_NE(back, plainBack);
    const auto uses = [](const std::vector<uint32_t>& corners, uint32_t v) {
        return std::count(corners.begin(), corners.end(), v);
    };
    // Both the copy 6 and its source 1 have to appear: one side of the fold moves to the copies
    // while the other side keeps the originals.
    EXPECT_GT(uses(front, 6), 0);
    EXPECT_GT(uses(front, 1), 0);
    EXPECT_GT(uses(back, 6 + layer), 0);
    // ApplyFoldRendering rewrites the index groups of the existing shape, so no rebuild is needed
    // between the two states.
    fold.SetFoldRendering(false);
    cloth.ApplyFoldRendering();
    EXPECT_EQ(RenderGroup(pattern, 0), plain);
    EXPECT_EQ(RenderGroup(pattern, 1), plainBack);
}

TEST_F(ClothRenderTest, ThickPassGivesFoldCopyAndSourceOneNormal)
{
    Pattern& pattern = AddSquare(2, 1);
    AddFoldLine(pattern);
    // Bend the right half up by 90 degrees about the fold column.
    for (uint32_t v : {2u, 5u})
        pattern.GetPositions3D()[v] = vec3(10, pattern.GetPositions3D()[v].y, 10);
    Rebuild(ClothController::kModeThick);
    const ClothShape* shape = RenderClothShapeOf(pattern);
    ASSERT_NE(shape, nullptr);
    // V = 6 + 2 copies; A = 3 + 2 + 3 + 2 outline entries.
    const uint32_t layer = 8;
    ASSERT_EQ(shape->GetVertexCount(), 2 * (layer + 10));
    const std::span<const vec3> p = shape->GetPositions();
    // Moved along one normal, the copy and its source stay together on
    // both layers, and off the cloth.
    for (uint32_t j : {6u, 7u}) {
        // Copy 6 belongs to vertex 1 and copy 7 to vertex 4. If either were offset along the
        // normal of its own half, the two would part by about 0.5 * sqrt(2) = 0.7 and a gap would
        // open along the fold.
        const uint32_t s = j == 6 ? 1 : 4;
        EXPECT_LT((p[j] - p[s]).Length(), 1e-5f);
        EXPECT_LT((p[layer + j] - p[layer + s]).Length(), 1e-5f);
        EXPECT_GT((p[j] - pattern.GetPositions3D()[s]).Length(), 0.4f);
    }
}

TEST_F(ClothRenderTest, LayoutMismatchSwitchesThickPassOffForTheCall)
{
    Pattern& first = AddSquare();
    Pattern& second = AddSquare();
    ClothController& cloth = Rebuild(ClothController::kModeThick);
    // The second pattern's layout changes after the rebuild: its shape no
    // longer has 2 (V + A) vertices, so no pattern is offset in this call.
    second.GetLines()[0]->m_MeshVertexIndices.push_back(3);
    for (vec3& p : first.GetPositions3D())
        p.z = 1.0f;
    cloth.UpdateRenderShapes();
    // The first pattern's own layout is intact, yet it is drawn at z = 1 without the 0.5 offset,
    // because one mismatch turns the offsets off for the whole call.
    EXPECT_NEAR(RenderClothShapeOf(first)->GetPositions()[0].z, 1.0f, 1e-5f);
    // With the entry removed the layouts agree again, and the next call offsets the front layer to
    // 1 + 0.5. The mismatch leaves no lasting state.
    second.GetLines()[0]->m_MeshVertexIndices.pop_back();
    cloth.UpdateRenderShapes();
    EXPECT_NEAR(RenderClothShapeOf(first)->GetPositions()[0].z, 1.5f, 1e-5f);
}

TEST_F(ClothRenderTest, EmptyUpdateOnlyClearsTheMarks)
{
    Pattern& first = AddSquare();
    Pattern& second = AddSquare();
    SeamLinePair& pair = m_garment.AddSeam(first, {1, 3}, second, {0, 2});
    ClothController& cloth = Rebuild(ClothController::kModeTexture);
    cloth.UpdateRenderShapes({&first});
    EXPECT_TRUE(first.IsRenderUpdateMarked());
    EXPECT_FALSE(second.IsRenderUpdateMarked());
    // The 7s are a filler that no update wrote. If they are unchanged afterwards, the empty update
    // did not recompute the seam's strip.
    pair.m_StripVertices.assign(3, 7.0f);
    // An empty list is not the same as a call without an argument: that one updates the cloth's
    // patterns, this one updates none.
    cloth.UpdateRenderShapes(std::vector<Pattern*>());
    EXPECT_FALSE(first.IsRenderUpdateMarked());
    EXPECT_FALSE(second.IsRenderUpdateMarked());
    EXPECT_EQ(pair.m_StripVertices, std::vector<float>(3, 7.0f));
}

TEST_F(ClothRenderTest, RestoringPositionsStopsAtFirstChangedCount)
{
    Pattern& first = AddSquare();
    Pattern& second = AddSquare();
    ClothController& cloth = Rebuild(ClothController::kModeTexture);
    const std::vector<vec3> moved(4, vec3(1, 2, 3));
    // The recorded counts are 4 and 5, but both meshes have 4 vertices, so the second pattern is
    // refused although its position list would fit. The result counts the patterns written, and
    // the first one keeps its new positions.
    const size_t written = cloth.RestorePatternPositions({&first, &second}, {4, 5}, {moved, moved});
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(first.GetPositions3D(), moved);
    EXPECT_EQ(second.GetPositions3D()[3], vec3(10, 10, 0));
}

TEST_F(ClothRenderTest, DisplayModesSetPolygonModeTexturingAndCulling)
{
    Pattern& pattern = AddSquare();
    ClothController& cloth = Rebuild(ClothController::kModeTexture);
    // This pointer is taken once and compared after every mode change: a mode sets the state of
    // the existing MatShape, so the pointer stays valid through the loop.
    const MatShape* shape = pattern.GetRenderShape();
    struct Case {
        int32_t mode;
        uint32_t polygon;
        bool textured;
    };
    // Textures are on in the texture mode alone. The stress and strain maps expect polygon mode 0,
    // which is neither GL_FILL nor GL_LINE, while the fit map is filled.
    const Case cases[] = {{ClothController::kModeTexture, GL_FILL, true}, {ClothController::kModeFill, GL_FILL, false},
                          {ClothController::kModeWireframe, GL_LINE, false},
                          {ClothController::kModeStressMap, 0, false}, {ClothController::kModeStrainMap, 0, false},
                          {ClothController::kModeFitMap, GL_FILL, false},
                          {ClothController::kModeSelection, GL_FILL, false}};
    for (const Case& c : cases) {
        cloth.SetDisplayMode(c.mode);
        EXPECT_EQ(pattern.GetRenderShape(), shape) << c.mode;  // never rebuilt here
        EXPECT_EQ(shape->GetPolygonMode(), c.polygon) << c.mode;
        EXPECT_EQ(shape->GetUseTextures(), c.textured) << c.mode;
    }
}

TEST(ClothRenderDisplayMode, WithoutRenderTransformerOnlyStoresTheMode)
{
    // With no render transformer there are no shapes to change. The fixture's Rebuild relies on
    // this when it sets the mode before the first rebuild.
    ClothController cloth;
    cloth.SetDisplayMode(ClothController::kModeWireframe);
    EXPECT_EQ(cloth.GetDisplayMode(), ClothController::kModeWireframe);
    EXPECT_EQ(cloth.GetRenderTransformer(), nullptr);
}

TEST_F(ClothRenderTest, RebuildsLeaveTheDocumentListsAsLong)
{
    AddSquare();
    AddSquare();
    ClothController& cloth = Rebuild(ClothController::kModeTexture);
    Library& library = Library::Instance();
    // The baseline is taken after the first rebuild, when the lists already hold one set of
    // shapes. A single shape left behind per refresh would make them longer by 100 at the end.
    const size_t renderShapes = library.GetRenderShapes().size();
    const size_t shapes = library.GetShapes().size();
    for (int i = 0; i < 100; ++i) {
        // Switching between the two layouts makes every refresh build shapes unlike those it
        // replaces.
        cloth.SetDisplayMode(i % 2 == 0 ? ClothController::kModeThick : ClothController::kModeTexture);
        cloth.RefreshRenderTransformer();
    }
    EXPECT_EQ(library.GetRenderShapes().size(), renderShapes);
    EXPECT_EQ(library.GetShapes().size(), shapes);
    // One attached object per pattern: the replaced shapes must also have left the transformer,
    // not just the Library's lists.
    EXPECT_EQ(cloth.GetRenderTransformer()->GetAttachedObjects().size(), 2u);
}

TEST_F(ClothRenderTest, OutlineStitchOverlayFollowsThePieceWithOffsets)
{
    Pattern& pattern = AddSquare();
    OuterLineStitchShape2D stitch;
    stitch.m_VertexCount = 3;
    stitch.m_TriangleCount = 1;
    stitch.m_Indices = {0, 1, 2};
    stitch.m_Bindings.resize(3);
    for (uint32_t i = 0; i < 3; ++i) {
        stitch.m_Bindings[i].m_A = 0;
        stitch.m_Bindings[i].m_B = 1;
        // Bound to vertices 0, 1 and 3, so the overlay's corners are (0, 0), (10, 0) and (10, 10).
        stitch.m_Bindings[i].m_C = 3;
        stitch.m_Bindings[i].m_WA = i == 0 ? 1.0f : 0.0f;
        stitch.m_Bindings[i].m_WB = i == 1 ? 1.0f : 0.0f;
        stitch.m_Bindings[i].m_WC = i == 2 ? 1.0f : 0.0f;
    }
    // The stitch has to be in the pattern's list before Rebuild, which makes its overlay shape and
    // leaves the id that the lookup below uses.
    pattern.GetOuterLineStitches().push_back(&stitch);
    ClothController& cloth = Rebuild(ClothController::kModeThick);
    const auto* overlay = dynamic_cast<MatShape*>(ElementRegistry::Lookup(stitch.GetRenderShapeId()));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetParent(), cloth.GetRenderTransformer());
    const auto* shape = dynamic_cast<const ClothShape*>(overlay->GetShape());
    ASSERT_NE(shape, nullptr);
    // Front side (1) in the thick mode: one copy, offsets for two.
    EXPECT_EQ(shape->GetVertexCount(), 3u);
    // The first three offsets are for the front and the last three for the back: plus and minus
    // half the thickness of 1 mm.
    EXPECT_EQ(shape->GetNormalOffsets(), (std::vector<float>{0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f}));
    for (vec3& p : pattern.GetPositions3D())
        p.z = 4.0f;
    cloth.UpdateRenderShapes();
    EXPECT_NEAR(shape->GetPositions()[1].x, 10.0f, 1e-5f);
    // The cloth moved to z = 4 and the front offset adds 0.5. The same shape pointer is read
    // again, so the update moves the overlay in place.
    EXPECT_NEAR(shape->GetPositions()[1].z, 4.5f, 1e-5f);
    pattern.SetShownIn3D(false);
    EXPECT_FALSE(overlay->IsVisible());
    pattern.SetShownIn3D(true);
    EXPECT_TRUE(overlay->IsVisible());
    // The list holds a pointer to the local stitch, and the pattern outlives the test body, so the
    // entry is removed before the stitch goes out of scope.
    pattern.GetOuterLineStitches().clear();
}

TEST_F(ClothRenderTest, UnweldedSeamSpringsRestAtMeanRenderingThickness)
{
    Pattern& first = AddSquare();
    Pattern& second = AddSquare();
    SeamLinePair& pair = m_garment.AddSeam(first, {1, 3}, second, {0, 2});
    ClothController& cloth = m_garment.Cloth();
    // The springs exist only after the build, and there is one for each of the two vertex pairs
    // along the seam. Their type is then set by hand to the kind under test.
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    ASSERT_EQ(pair.m_SpringIndices.size(), 2u);
    for (const uint32_t s : pair.m_SpringIndices)
        cloth.GetSprings()[s].m_Type = DeforTandrelSpring::kSeamSecond;
    // The thicknesses change after the build, and no second BuildCloth follows: the rest length of
    // (1 + 3) / 2 = 2 has to be written into the springs that are already there.
    first.SetVisualThickness(1.0f);
    second.SetVisualThickness(3.0f);
    Rebuild(ClothController::kModeTexture);
    for (const uint32_t s : pair.m_SpringIndices)
        EXPECT_FLOAT_EQ(cloth.GetSprings()[s].m_RestLength, 2.0f);
}

TEST(ClothRenderPins, FrozenPatternColourWinsOverSelectionAndAttachment)
{
    // The pin colours are the interface table's, which the program fills at
    // its start.
    FillInterfaceColors();
    Pattern pattern({vec2(0, 0), vec2(10, 0), vec2(10, 10)});
    Pin pin(0.0f, 0, 1, 0);
    pin.m_Attached = true;
    pin.Select();
    struct Case {
        bool active;
        bool frozen;
        std::array<float, 4> marker;
        std::array<float, 4> point;
    };
    // The pin is attached and selected in all three cases, so the differences come from the
    // pattern alone. While the pattern is inactive, frozen or not, its colours replace those of
    // the pin's own state.
    const Case cases[] = {
        {false, true, {0.58f, 0.59f, 0.91f, 0.5f}, {0.58f, 0.59f, 0.91f, 1.0f}},
        {false, false, {0.0f, 0.0f, 0.8f, 0.2f}, {0.58f, 0.59f, 0.91f, 0.6f}},
        {true, false, {0.5f, 0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        pattern.SetActive(c.active);
        if (c.frozen)
            pattern.SetFrozen(true);
        else
            pattern.SetFrozen(false);
        const ClothController::PinColours colours = ClothController::GetPinColours(pattern, pin);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(colours.marker[k], c.marker[k]) << c.active << c.frozen << k;
            EXPECT_FLOAT_EQ(colours.point[k], c.point[k]) << c.active << c.frozen << k;
        }
    }
    pattern.SetActive(true);
    // On an active pattern attachment hides selection: once it is cleared the selected colour
    // shows, and after Unselect the plain one.
    pin.m_Attached = false;
    EXPECT_FLOAT_EQ(ClothController::GetPinColours(pattern, pin).marker[0], 0.94f);
    pin.Unselect();
    EXPECT_FLOAT_EQ(ClothController::GetPinColours(pattern, pin).point[0], 0.854902f);
    // A colour changed in the table is the colour the pins take.
    const float saved = PinColor[1];
    // The table is global, so the entry is restored below. The change shows at once because
    // GetPinColours reads the table when called and keeps no copy.
    PinColor[1] = 0.75f;
    EXPECT_FLOAT_EQ(ClothController::GetPinColours(pattern, pin).marker[1], 0.75f);
    PinColor[1] = saved;
}

TEST(ClothRenderOrientation, InsideSideFollowsWindingAndShortLinesAnswerFalse)
{
    // Both shapes are the same square with the points in opposite order. Walking anticlockwise
    // from (0, 0) to (10, 0) has the inside on the left, so the answer is false; clockwise from
    // (0, 10) to (10, 10) has it on the right.
    const Shape2D anticlockwise({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, nullptr, true, false);
    const Shape2D clockwise({vec2(0, 10), vec2(10, 10), vec2(10, 0), vec2(0, 0)}, nullptr, true, false);
    for (uint32_t line = 0; line < 4; ++line) {
        EXPECT_FALSE(ClothController::IsInteriorRightOfLine(anticlockwise, line)) << line;
        EXPECT_TRUE(ClothController::IsInteriorRightOfLine(clockwise, line)) << line;
    }
    // No probe separates inside from outside along a line of no length.
    const Shape2D flat({vec2(0, 0), vec2(1e-7f, 0), vec2(2e-7f, 0)}, nullptr, true, false);
    EXPECT_FALSE(ClothController::IsInteriorRightOfLine(flat, 0));
    EXPECT_FALSE(ClothController::IsInteriorRightOfLine(flat, 7));
}

}  // namespace

namespace {

// The edge band along a piece's outline follows the render update.
TEST_F(ClothRenderTest, EdgeBandOfTheOutlineFollowsTheUpdate)
{
    Pattern& pattern = AddSquare(2, 2);
    // The strip is made first and then tied to the mesh; both come before the render update, which
    // moves the band along with the mesh vertices.
    pattern.RebuildNormalMapStrip();
    pattern.MapOverlaysToMesh();
    ClothController& cloth = m_garment.Register();
    cloth.SetDisplayMode(ClothController::kModeTexture);
    cloth.RebuildRenderTransformer(true);
    for (vec3& p : pattern.GetPositions3D())
        p.z = 5.0f;
    cloth.UpdateRenderShapes({&pattern});
    const std::vector<float>& band = pattern.GetNormalMapSeam()->GetFrontPositions();
    // An empty band would let the loop below pass without checking anything.
    ASSERT_FALSE(band.empty());
    // The positions are stored as x, y, z triples, so starting at 2 in steps of 3 visits the z
    // values. In the one layer mode there is no thickness offset to add to the 5.
    for (size_t k = 2; k < band.size(); k += 3)
        EXPECT_NEAR(band[k], 5.0f, 1e-4f) << k;
    ClothRenderDropShapes(cloth);
}

// A recorded frame of several steps shows where its last step left the
// pieces, and the render shapes are not held after it: a step of its own
// shows at once.
TEST_F(ClothRenderTest, AFrameOfStepsShowsWhereItsLastStepLeftThePiece)
{
    Pattern& pattern = AddSquare(2, 2);
    // StepScene below is given the Library and not this cloth, so the garment is registered
    // instead of just being asked for its controller.
    ClothController& cloth = m_garment.Register();
    cloth.SetDisplayMode(ClothController::kModeTexture);
    cloth.RebuildRenderTransformer(true);
    cloth.BuildCloth();
    cloth.SetActive(true);
    ASSERT_TRUE(cloth.HasShownRenderShapes());
    // Compares the shown positions with the pattern's exactly. This works because the texture mode
    // has one vertex per mesh vertex and no offsets; the thick layout would already fail on the
    // size.
    const auto expectShown = [&pattern] {
        const ClothShape* shape = RenderClothShapeOf(pattern);
        ASSERT_NE(shape, nullptr);
        const std::span<const vec3> shown = shape->GetPositions();
        const std::vector<vec3>& points = pattern.GetPositions3D();
        ASSERT_EQ(shown.size(), points.size());
        for (size_t v = 0; v < points.size(); ++v)
            EXPECT_EQ(shown[v], points[v]) << v;
    };
    constexpr float kStep = 0.01f;
    // One step is the plain case, while two and three have steps in the middle of a frame whose
    // positions must not be the ones left on display.
    for (const uint32_t steps : {1u, 2u, 3u}) {
        SCOPED_TRACE(steps);
        const std::vector<vec3> before = pattern.GetPositions3D();
        bool motionEnded = false;
        SimulationRunner::StepScene(Library::Instance(), steps, kStep, motionEnded);
        // Guards the comparison after it: if the piece had not moved, shapes that were never
        // updated would match as well.
        EXPECT_NE(pattern.GetPositions3D(), before);  // the piece falls
        expectShown();
    }
    EXPECT_TRUE(cloth.Step(kStep, nullptr));
    expectShown();
    ClothRenderDropShapes(cloth);
}

}  // namespace
