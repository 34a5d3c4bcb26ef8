/*
 * Fires rays at small flat meshes and uploads corner data to them, then reads back what each
 * MatMesh recorded. The fixture links a pattern, its cloth shape, a render shape and a controller,
 * so a hit found by PickRay can travel through ReportPick to the controller and the piece. The
 * upload tests call UpdateVertices directly first, then reach it through BuildRenderMeshes of a
 * print texture and of a piece. Pieces find their render shape by id, so SetMatShapeId has to come
 * before any build or pick that goes through the piece. The controller is registered in the
 * Library singleton, which outlives a single test, so TearDown has to undo it.
 */
#include "Ingredient/MatMesh.h"

#include "Cloth/ClothController.h"
#include "Ingredient/ClothShape.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PrintTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

const std::vector<vec2> kMatMeshPickSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// A two-triangle piece draped flat at z = 0 (10 x 10), shown by a render
// shape with one triangle list, and a cloth controller holding it.
class MatMeshPick : public ::testing::Test {
protected:
    // The order matters: the cloth shape reads the geometry and takes the pattern's address, the
    // render shape is built from the cloth shape, and its id exists only then. The piece and the
    // controller are linked in both directions, by the pattern list and by SetClothController.
    void SetUp() override
    {
        m_pattern.m_Positions = kMatMeshPickSquare;
        m_pattern.m_VertexCount = 4;
        m_pattern.m_TriangleCount = 2;
        // Both triangles run counter-clockwise seen from +z and share the diagonal from vertex 0
        // to vertex 2.
        m_pattern.m_Indices = {0, 1, 2, 0, 2, 3};
        m_pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
        m_layers = m_pattern.GetPositions3D();
        ClothShape::Geometry geometry;
        geometry.m_positions = m_layers;
        // One list gives one render mesh, the one the tests fetch with GetMatMesh(0).
        geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
        m_shape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                               std::span<const std::pair<int32_t, int32_t>>(), &m_pattern);
        m_renderShape = std::make_unique<MatShape>(*m_shape);
        m_pattern.SetMatShapeId(static_cast<int32_t>(m_renderShape->GetId()));

        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_pattern.SetClothController(m_cloth);
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        // The tool kind lives in the singleton, so a test that sets it, such as the one using 13,
        // would otherwise change how later tests pick.
        library.SetToolKind3D(0);
        m_pattern.SetClothController(nullptr);
        // The list holds the address of a fixture member. Both links are cut before the controller
        // is removed, so neither side keeps a pointer to the other.
        m_cloth->GetPatterns().clear();
        library.RemoveController(m_cloth);
    }

    // Declared first and therefore destroyed last, after the shapes that were built with its
    // address.
    Pattern m_pattern{kMatMeshPickSquare};
    std::vector<vec3> m_layers;
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    ClothController* m_cloth = nullptr;
};

}  // namespace

TEST_F(MatMeshPick, RayOnAPieceFindsItsTriangleWeightsAndNearestCorner)
{
    MatMesh* mesh = m_pattern.GetMatMesh(0);
    ASSERT_NE(mesh, nullptr);
    // Close to corner 2 of triangle 0 (vertex 2 at (10, 10)).
    ASSERT_TRUE(mesh->PickRay(vec3(9, 8, 5), vec3(0, 0, -1)));
    EXPECT_EQ(mesh->GetPickedTriangle(), 0);
    EXPECT_EQ(mesh->GetNearestVertex(), 2);
    EXPECT_NEAR(mesh->GetPickedPoint().x, 9.0f, 1e-4f);
    EXPECT_NEAR(mesh->GetPickedPoint().y, 8.0f, 1e-4f);
    EXPECT_NEAR(mesh->GetPickWeightS(), 0.1f, 1e-4f);
    EXPECT_NEAR(mesh->GetPickWeightT(), 0.8f, 1e-4f);

    // The controller learns the nearest vertex, the piece its picked place.
    mesh->ReportPick();
    // The 2 is the nearest vertex found by the ray. PickRay alone is not expected to tell the
    // controller; ReportPick is the step that hands the result on.
    EXPECT_EQ(m_cloth->GetPickedVertex(), (ClothController::VertexRef{0, 2}));
    EXPECT_EQ(m_pattern.GetPickedTriangle(), 0);

}

// Nearest means the largest barycentric weight, not a measured distance. At (5, 5) the weights are
// 0, 0.5 and 0.5, and the tie goes to corner 2; at (1, 1) they are 0.8, 0.1 and 0.1, so corner 0
// wins.
TEST(MatMeshPickPlain, TiesForTheLargestWeightGoToTheLaterCorner)
{
    Shape shape;
    const float points[] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    // Nine floats make three vertices of three components each.
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 3, points)));
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape.GetPositionSource(), std::vector<uint32_t>{0, 1, 2});
    MatShape renderShape(shape);
    MatMesh* mesh = renderShape.GetMatMesh(0);
    // Halfway between corners 1 and 2: their weights tie.
    ASSERT_TRUE(mesh->PickRay(vec3(5, 5, 3), vec3(0, 0, -1)));
    EXPECT_EQ(mesh->GetNearestVertex(), 2);
    ASSERT_TRUE(mesh->PickRay(vec3(1, 1, 3), vec3(0, 0, -1)));
    EXPECT_EQ(mesh->GetNearestVertex(), 0);
    // A miss forgets the hit.
    EXPECT_FALSE(mesh->PickRay(vec3(30, 30, 3), vec3(0, 0, -1)));
    // -1 marks "no hit" for triangle and vertex alike. Since 0 is a valid index for both, callers
    // must compare with -1 and not test for zero.
    EXPECT_EQ(mesh->GetPickedTriangle(), -1);
    EXPECT_EQ(mesh->GetNearestVertex(), -1);
    // A plain mesh has no piece to report to.
    mesh->ReportPick();
}

// The ray at (9, 1) hits triangle 0 with weights 0.1, 0.8 and 0.1, so its nearest corner is vertex
// 1, the same vertex that was set on the piece beforehand.
TEST_F(MatMeshPick, VertexModesPassThePickRayToTheRenderMesh)
{
    Library::Instance().SetToolKind3D(13);
    ASSERT_TRUE(Library::Instance().IsInteractionMode13To16());
    m_pattern.SetPicked3DVertex(1);
    m_pattern.Pick3D(vec3(9, 1, 5), vec3(0, 0, -1), true);
    EXPECT_EQ(m_cloth->GetPickedVertex(), (ClothController::VertexRef{0, 1}));
    EXPECT_EQ(m_pattern.GetMatMesh(0)->GetPickedTriangle(), 0);
}

// Texture coordinates are uploaded per triangle corner, not per vertex, so six indices into four
// coordinates give six entries. The index list itself is stored unchanged in each of these modes.
TEST(MatMeshUpload, CornersTakeTheirVertexCoordinatesInTheLayoutOfTheDrawMode)
{
    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    MatShape renderShape(shape);
    MatMesh* mesh = renderShape.GetMatMesh(0);
    const std::vector<vec2> uvs = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<vec2> plain = {uvs[0], uvs[1], uvs[2], uvs[0], uvs[2], uvs[3]};
    // Mirroring swaps the second and third corner of each triangle: 0, 1, 2 becomes 0, 2, 1 and 0,
    // 2, 3 becomes 0, 3, 2.
    const std::vector<vec2> mirrored = {uvs[0], uvs[2], uvs[1], uvs[0], uvs[3], uvs[2]};
    // Mode 3 holds the plain corners followed by the mirrored ones, twelve entries in all. Its
    // case has to stay last, because the check after the loop expects this layout to be the latest
    // upload.
    std::vector<vec2> both = plain;
    both.insert(both.end(), mirrored.begin(), mirrored.end());
    const struct {
        int32_t mode;
        std::vector<vec2> corners;
    } cases[] = {{0, plain}, {1, plain}, {4, plain}, {5, mirrored}, {3, both}};
    for (const auto& c : cases) {
        ASSERT_TRUE(mesh->UpdateVertices(6, uvs, indices, 1, c.mode));
        EXPECT_EQ(mesh->GetUploadedIndices(), indices) << c.mode;
        EXPECT_EQ(mesh->GetUploadedTexCoords(), c.corners) << c.mode;
        EXPECT_EQ(mesh->GetUploadedDrawMode(), c.mode);
    }
    // An index without a coordinate leaves the last upload as it was.
    EXPECT_FALSE(mesh->UpdateVertices(3, uvs, std::vector<uint32_t>{0, 1, 4}, 0, 0));
    // Index 4 is one past the four coordinates. The call is refused as a whole, so the two valid
    // indices before it leave no trace either.
    EXPECT_EQ(mesh->GetUploadedTexCoords(), both);
    // Only the first indexCount corners go.
    ASSERT_TRUE(mesh->UpdateVertices(3, uvs, indices, 0, 0));
    EXPECT_EQ(mesh->GetUploadedIndices(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(MatMeshUpload, ChannelsFollowTheMaterialsTextures)
{
    // The material outlives the mesh that counts on it.
    Material material;
    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    MatShape renderShape(shape);
    MatMesh* mesh = renderShape.GetMatMesh(0);
    mesh->SetMaterial(&material);
    Texture first;
    Texture second;
    material.GetTextureList() = {&first, &second};
    // The channel list has one entry per texture, each starting at 0. Changing the material's list
    // is not enough; the mesh is reset again after each change.
    mesh->ResetTextureChannels();
    EXPECT_EQ(mesh->GetTextureChannels(), (std::vector<int32_t>{0, 0}));
    // The textures are not the material's to release.
    material.GetTextureList().clear();
    mesh->ResetTextureChannels();
    EXPECT_TRUE(mesh->GetTextureChannels().empty());
}

TEST_F(MatMeshPick, PrintTextureUploadsItsMeshWithTheDrawModeOfItsSide)
{
    PrintTexture print(&m_pattern, 4.0f, 4.0f, vec2(5, 5));
    print.m_VertexCount = 3;
    print.m_TriangleCount = 1;
    // The indices start at 2 so that corner order differs from vertex order. The expected
    // coordinates are therefore entries 2, 0 and 1: (0, 1), (0, 0), (1, 0).
    print.m_Indices = {2, 0, 1};
    print.m_TextureCoordinates = {vec2(0, 0), vec2(1, 0), vec2(0, 1)};
    print.SetSide(1);
    // Without a render shape there is nothing to upload to.
    print.BuildRenderMeshes(0);

    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    MatShape renderShape(shape);
    print.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    const struct {
        int32_t display;
        int32_t mode;
    } cases[] = {{0, 4}, {1, 1}, {2, 1}};
    // For side 1, display mode 0 gives draw mode 4 and display modes 1 and 2 give draw mode 1.
    // Both draw modes use the plain corner order, so the expected coordinates are the same in all
    // three cases.
    for (const auto& c : cases) {
        m_cloth->SetDisplayMode(c.display);
        print.BuildRenderMeshes(0);
        const MatMesh* mesh = renderShape.GetMatMesh(0);
        EXPECT_EQ(mesh->GetUploadedDrawMode(), c.mode) << c.display;
        EXPECT_EQ(mesh->GetUploadedIndices(), print.m_Indices);
        EXPECT_EQ(mesh->GetUploadedTexCoords(), (std::vector<vec2>{vec2(0, 1), vec2(0, 0), vec2(1, 0)}));
    }
}

TEST_F(MatMeshPick, PieceGivesFrontBackAndSideMeshesTheirIndexLists)
{
    LineList& lines = m_pattern.GetLines();
    // Edge i runs from vertex i to the next one, and the modulo closes the loop from 3 back to 0.
    for (uint32_t i = 0; i < 4; ++i)
        lines[i]->m_MeshVertexIndices = {i, (i + 1) % 4};
    const std::vector<uint32_t> side = m_pattern.BuildSideFaceIndices();
    // Four edges, two triangles for each, three indices per triangle: 4 * 2 * 3 = 24.
    ASSERT_EQ(side.size(), 24u);
    ClothShape::Geometry geometry;
    geometry.m_positions = m_layers;
    // The position in this list decides the mesh: 0 is the front, 1 the back with each triangle
    // reversed, 2 the sides.
    geometry.m_lists = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}, side};
    ClothShape shape(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                     std::span<const std::pair<int32_t, int32_t>>(), &m_pattern);
    MatShape renderShape(shape);
    // Points the piece at this local shape instead of the one made in SetUp.
    m_pattern.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    m_pattern.m_TextureCoordinates = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};

    // Nothing while the cloth does not show its render shapes.
    m_pattern.BuildRenderMeshes(0);
    EXPECT_TRUE(renderShape.GetMeshAt(0)->GetUploadedIndices().empty());
    auto* node = new Transformer3D;
    m_cloth->SetRenderTransformer(node);
    node->AttachObject(&renderShape);

    m_pattern.BuildRenderMeshes(0);
    // The shape is a local of this test while the node was handed to the controller, so it is
    // detached before it goes out of scope. The uploaded data stays readable.
    node->DetachObject(&renderShape);
    const MatMesh* front = renderShape.GetMeshAt(0);
    const MatMesh* back = renderShape.GetMeshAt(1);
    const MatMesh* sides = renderShape.GetMeshAt(2);
    EXPECT_EQ(front->GetUploadedIndices(), m_pattern.GetTriangleIndices());
    // The back receives the same index list as the front, although its own geometry list is
    // reversed. The reversal shows only in the order of its texture coordinates.
    EXPECT_EQ(back->GetUploadedIndices(), m_pattern.GetTriangleIndices());
    EXPECT_EQ(sides->GetUploadedIndices(), side);
    // A copy, not a reference: the piece's coordinates are overwritten below, and the last check
    // needs the old values.
    const std::vector<vec2> uv = m_pattern.m_TextureCoordinates;
    EXPECT_EQ(front->GetUploadedTexCoords(), (std::vector<vec2>{uv[0], uv[1], uv[2], uv[0], uv[2], uv[3]}));
    // The back is wound the other way round.
    EXPECT_EQ(back->GetUploadedTexCoords(), (std::vector<vec2>{uv[0], uv[2], uv[1], uv[0], uv[3], uv[2]}));
    EXPECT_EQ(sides->GetUploadedTexCoords().size(), 24u);

    // A piece outside the cloth leaves its meshes alone.
    m_pattern.m_TextureCoordinates = {vec2(), vec2(), vec2(), vec2()};
    m_pattern.SetClothController(nullptr);
    m_cloth->GetPatterns().clear();
    m_pattern.BuildRenderMeshes(0);
    // Still the old (1, 0), so the build returned without uploading the new coordinates.
    EXPECT_EQ(front->GetUploadedTexCoords()[1], uv[1]);
}
