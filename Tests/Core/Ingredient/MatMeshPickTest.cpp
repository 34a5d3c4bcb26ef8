/*
 * Checks how render meshes answer pick rays, take uploaded indices and texture coordinates, and
 * report position, size and element counts. The fixture ties one flat piece, its render shape and
 * a cloth controller together, so a pick can be followed from the ray through the mesh to the
 * controller's picked vertex; the plain tests build a bare shape with no cloth behind it. Picks
 * read the tool kind and modifier keys from the one Library instance, so a test that changes them
 * must put them back. Render shapes are found by id, which has to be set on a piece or print
 * before its meshes are built.
 */
#include "Ingredient/MatMesh.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Serves as outline and as mesh positions alike, so outline corner i is also mesh vertex i, and
// expected vertex numbers can be read straight off this list.
const std::vector<vec2> kMatMeshPickSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// A two-triangle piece draped flat at z = 0 (10 x 10), shown by a render
// shape with one triangle list, and a cloth controller holding it.
class MatMeshPick : public ::testing::Test {
protected:
    // The piece's mesh is filled in first because the shape's geometry is taken from its 3D
    // positions. The render shape then has to exist before its id can be stored, and the
    // controller comes last, linked both ways: it lists the piece, and the piece points back to
    // it.
    void SetUp() override
    {
        m_pattern.m_Positions = kMatMeshPickSquare;
        m_pattern.m_VertexCount = 4;
        m_pattern.m_TriangleCount = 2;
        // Both triangles share the diagonal 0-2 and run counterclockwise seen from +z. Points with
        // y < x therefore lie in triangle 0 and points with y > x in triangle 1.
        m_pattern.m_Indices = {0, 1, 2, 0, 2, 3};
        m_pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
        m_layers = m_pattern.GetPositions3D();
        ClothShape::Geometry geometry;
        geometry.m_positions = m_layers;
        geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
        m_shape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                               std::span<const std::pair<int32_t, int32_t>>(), &m_pattern);
        m_renderShape = std::make_unique<MatShape>(*m_shape);
        // The piece keeps only the id of its render shape, and GetMatMesh(0) depends on it.
        m_pattern.SetMatShapeId(static_cast<int32_t>(m_renderShape->GetId()));

        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        // Being the first entry makes this piece number 0, the first number in the VertexRef
        // values the tests expect.
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_pattern.SetClothController(m_cloth);
    }
    // Tool kind and modifier keys would otherwise carry over into the next test, since the Library
    // instance lasts for the whole run. The controller's list holds a pointer to a fixture member,
    // so it is emptied before the controller is removed.
    void TearDown() override
    {
        Library& library = Library::Instance();
        library.SetToolKind3D(0);
        library.SetCurrentModifierKeys(0);
        m_pattern.SetClothController(nullptr);
        m_cloth->GetPatterns().clear();
        library.RemoveController(m_cloth);
    }

    // Members are destroyed in reverse order: the render shape goes before the shape it was built
    // from, and that shape before the piece it points to. Keep this order when adding members.
    Pattern m_pattern{kMatMeshPickSquare};
    std::vector<vec3> m_layers;
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    ClothController* m_cloth = nullptr;
};

}  // namespace

// The weights S and T belong to corners 1 and 2 of the hit triangle, and corner 0 has the rest.
// For (9, 8) in triangle (0, 0), (10, 0), (10, 10), y gives T = 8 / 10 = 0.8, x gives S = 0.9 -
// 0.8 = 0.1, and 0.1 is left for corner 0. The largest weight names the nearest vertex, here 2.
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
    // A VertexRef is the piece's index in the controller's list, then the vertex in that piece.
    EXPECT_EQ(m_cloth->GetPickedVertex(), (ClothController::VertexRef{0, 2}));
    EXPECT_EQ(m_pattern.GetPickedTriangle(), 0);

}

// Nearest means the corner with the largest weight, and on a tie the later corner wins. The last
// ReportPick comes after a miss on a mesh without a piece, and only has to return.
TEST(MatMeshPickPlain, TiesForTheLargestWeightGoToTheLaterCorner)
{
    Shape shape;
    const float points[] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    // The source has to be in the shape before the list is filled, because the list's position
    // indexes are tied to it.
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 3, points)));
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape.GetPositionSource(), std::vector<uint32_t>{0, 1, 2});
    MatShape renderShape(shape);
    MatMesh* mesh = renderShape.GetMatMesh(0);
    // Halfway between corners 1 and 2: their weights tie.
    ASSERT_TRUE(mesh->PickRay(vec3(5, 5, 3), vec3(0, 0, -1)));
    // At (5, 5) the weights are 0, 0.5 and 0.5, so corners 1 and 2 tie and 2 is taken.
    EXPECT_EQ(mesh->GetNearestVertex(), 2);
    ASSERT_TRUE(mesh->PickRay(vec3(1, 1, 3), vec3(0, 0, -1)));
    // At (1, 1) the weights are 0.8, 0.1 and 0.1, which leaves corner 0 as the clear winner.
    EXPECT_EQ(mesh->GetNearestVertex(), 0);
    // A miss forgets the hit.
    EXPECT_FALSE(mesh->PickRay(vec3(30, 30, 3), vec3(0, 0, -1)));
    // Both queries use -1 for no hit, so the triangle 0 of the earlier picks must not survive a
    // miss.
    EXPECT_EQ(mesh->GetPickedTriangle(), -1);
    EXPECT_EQ(mesh->GetNearestVertex(), -1);
    // A plain mesh has no piece to report to.
    mesh->ReportPick();
}

// Tool kinds 13 to 16 form one interaction mode, in which a pick on the piece goes on to its
// render mesh and from there to the controller.
TEST_F(MatMeshPick, VertexModesPassThePickRayToTheRenderMesh)
{
    Library::Instance().SetToolKind3D(13);
    ASSERT_TRUE(Library::Instance().IsInteractionMode13To16());
    m_pattern.SetPicked3DVertex(1);
    // The point (9, 1) lies in triangle 0 with weights 0.1, 0.8 and 0.1, so vertex 1 is nearest.
    m_pattern.Pick3D(vec3(9, 1, 5), vec3(0, 0, -1), true);
    EXPECT_EQ(m_cloth->GetPickedVertex(), (ClothController::VertexRef{0, 1}));
    EXPECT_EQ(m_pattern.GetMatMesh(0)->GetPickedTriangle(), 0);
}

// Coordinates are uploaded per corner, not per vertex: corner i gets uvs[indices[i]]. The draw
// mode changes only the order of these coordinates; the uploaded indices stay as given in all five
// cases.
TEST(MatMeshUpload, CornersTakeTheirVertexCoordinatesInTheLayoutOfTheDrawMode)
{
    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    MatShape renderShape(shape);
    MatMesh* mesh = renderShape.GetMatMesh(0);
    const std::vector<vec2> uvs = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<vec2> plain = {uvs[0], uvs[1], uvs[2], uvs[0], uvs[2], uvs[3]};
    // Mode 5 swaps the second and third corner of each triangle, so 0, 1, 2 becomes 0, 2, 1 and 0,
    // 2, 3 becomes 0, 3, 2.
    const std::vector<vec2> mirrored = {uvs[0], uvs[2], uvs[1], uvs[0], uvs[3], uvs[2]};
    std::vector<vec2> both = plain;
    // Mode 3 holds the plain run followed by the mirrored one: 12 coordinates for 6 indices.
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
    // This relies on mode 3 being the last case of the loop above; reordering the cases changes
    // what is expected here.
    EXPECT_EQ(mesh->GetUploadedTexCoords(), both);
    // Only the first indexCount corners go.
    ASSERT_TRUE(mesh->UpdateVertices(3, uvs, indices, 0, 0));
    EXPECT_EQ(mesh->GetUploadedIndices(), (std::vector<uint32_t>{0, 1, 2}));
}

// A mesh keeps one channel number per texture of its material, each 0 after a reset. The reset is
// called again once the list has changed, so that the channels match its new length.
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
    mesh->ResetTextureChannels();
    EXPECT_EQ(mesh->GetTextureChannels(), (std::vector<int32_t>{0, 0}));
    // The textures are not the material's to release.
    material.GetTextureList().clear();
    mesh->ResetTextureChannels();
    EXPECT_TRUE(mesh->GetTextureChannels().empty());
}

// A print on side 1 uploads with mode 4 when the cloth's display mode is 0, and with mode 1 for
// displays 1 and 2. None of these modes mirrors the corners, so the expected coordinates are the
// same in the three cases.
TEST_F(MatMeshPick, PrintTextureUploadsItsMeshWithTheDrawModeOfItsSide)
{
    PrintTexture print(&m_pattern, 4.0f, 4.0f, vec2(5, 5));
    print.m_VertexCount = 3;
    print.m_TriangleCount = 1;
    // Starting at vertex 2 makes corner order differ from vertex order: the upload must read
    // coordinate 2, then 0, then 1.
    print.m_Indices = {2, 0, 1};
    print.m_TextureCoordinates = {vec2(0, 0), vec2(1, 0), vec2(0, 1)};
    print.SetSide(1);
    // Without a render shape there is nothing to upload to.
    print.BuildRenderMeshes(0);

    Shape shape;
    shape.AddMesh(IndexedMesh::kTriangles);
    // The render shape's builder gives each of its meshes a material.
    Material material;
    MatShape renderShape(shape);
    renderShape.GetMatMesh(0)->SetMaterial(&material);
    // From here on the print can find its render shape; the earlier build ran without one and had
    // only to return.
    print.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    const struct {
        int32_t display;
        int32_t mode;
    } cases[] = {{0, 4}, {1, 1}, {2, 1}};
    for (const auto& c : cases) {
        m_cloth->SetDisplayMode(c.display);
        print.BuildRenderMeshes(0);
        const MatMesh* mesh = renderShape.GetMatMesh(0);
        EXPECT_EQ(mesh->GetUploadedDrawMode(), c.mode) << c.display;
        EXPECT_EQ(mesh->GetUploadedIndices(), print.m_Indices);
        EXPECT_EQ(mesh->GetUploadedTexCoords(), (std::vector<vec2>{vec2(0, 1), vec2(0, 0), vec2(1, 0)}));
    }
}

// The three meshes of a thick piece are told apart by position: list 0 is the front, 1 the back, 2
// the sides. The test also covers the two cases in which a build must upload nothing: a cloth with
// no render transformer, and a piece with no cloth.
TEST_F(MatMeshPick, PieceGivesFrontBackAndSideMeshesTheirIndexLists)
{
    LineList& lines = m_pattern.GetLines();
    for (uint32_t i = 0; i < 4; ++i)
        lines[i]->m_MeshVertexIndices = {i, (i + 1) % 4};
    const std::vector<uint32_t> side = m_pattern.BuildSideFaceIndices();
    // Six indices for each of the four outline edges, 4 * 6 = 24.
    ASSERT_EQ(side.size(), 24u);
    ClothShape::Geometry geometry;
    geometry.m_positions = m_layers;
    geometry.m_lists = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}, side};
    ClothShape shape(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                     std::span<const std::pair<int32_t, int32_t>>(), &m_pattern);
    // The render shape's builder gives each of its meshes a material.
    Material material;
    MatShape renderShape(shape);
    for (size_t i = 0; i < geometry.m_lists.size(); ++i)
        renderShape.GetMeshAt(i)->SetMaterial(&material);
    m_pattern.SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    m_pattern.m_TextureCoordinates = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};

    // Nothing while the cloth does not show its render shapes.
    m_pattern.BuildRenderMeshes(0);
    EXPECT_TRUE(renderShape.GetMeshAt(0)->GetUploadedIndices().empty());
    auto* node = new Transformer3D;
    m_cloth->SetRenderTransformer(node);
    // The shape is a local of this test while the node is handed to the cloth, so it is detached
    // again right after the build and the node keeps no pointer to it.
    node->AttachObject(&renderShape);

    m_pattern.BuildRenderMeshes(0);
    node->DetachObject(&renderShape);
    const MatMesh* front = renderShape.GetMeshAt(0);
    const MatMesh* back = renderShape.GetMeshAt(1);
    const MatMesh* sides = renderShape.GetMeshAt(2);
    EXPECT_EQ(front->GetUploadedIndices(), m_pattern.GetTriangleIndices());
    // The back gets the piece's own triangle order, not the reversed list its geometry was built
    // with; the turned winding shows only in its texture coordinates.
    EXPECT_EQ(back->GetUploadedIndices(), m_pattern.GetTriangleIndices());
    EXPECT_EQ(sides->GetUploadedIndices(), side);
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
    EXPECT_EQ(front->GetUploadedTexCoords()[1], uv[1]);
}

// A pick with select set leaves the mesh selected, except when Ctrl or Shift is held and it was
// selected before. The ray is tested in all five cases, so triangle 0 is expected even after an
// unselect.
TEST(MatMeshPickPlain, CtrlOrShiftUnselectsASelectedMeshAndStillTestsTheRay)
{
    Shape shape;
    const float points[] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 3, points)));
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape.GetPositionSource(), std::vector<uint32_t>{0, 1, 2});
    MatShape renderShape(shape);
    MatMesh* mesh = renderShape.GetMatMesh(0);
    Library& library = Library::Instance();

    struct Case {
        int32_t keys;
        bool selectedBefore;
        bool selectedAfter;
    };
    for (const Case c : {Case{0, false, true}, Case{0, true, true},
                         Case{ViewControlSettings::kCtrlMask, true, false},
                         Case{ViewControlSettings::kShiftMask, true, false},
                         Case{ViewControlSettings::kCtrlMask, false, true}}) {
        // Each case starts from its own selection state, since the one before leaves the mesh
        // selected or not.
        if (c.selectedBefore)
            mesh->Select();
        else
            mesh->Unselect();
        library.SetCurrentModifierKeys(c.keys);
        mesh->Pick3D(vec3(1, 1, 3), vec3(0, 0, -1), true);
        EXPECT_EQ(mesh->IsSelected(), c.selectedAfter) << c.keys << " " << c.selectedBefore;
        EXPECT_EQ(mesh->GetPickedTriangle(), 0) << c.keys << " " << c.selectedBefore;
    }
    // Without select the selection stays.
    library.SetCurrentModifierKeys(ViewControlSettings::kCtrlMask);
    mesh->Pick3D(vec3(30, 30, 3), vec3(0, 0, -1), false);
    EXPECT_TRUE(mesh->IsSelected());
    EXPECT_EQ(mesh->GetPickedTriangle(), -1);
    // There is no fixture to restore the keys here, so the test does it itself.
    library.SetCurrentModifierKeys(0);
}

// For a cloth's render shape the selection belongs to the piece, and unlike on a plain mesh,
// unselecting with Ctrl skips the ray test.
TEST_F(MatMeshPick, CtrlOnASelectedPieceOnlyUnselectsIt)
{
    // The controller is bound before the cloth render shape is built from this shape.
    m_shape->SetBoundController(m_cloth);
    MatShape pieceShape(true, false, *m_shape);
    MatMesh* mesh = pieceShape.GetMeshAt(0);
    ASSERT_NE(mesh, nullptr);

    // A plain click selects the piece, tests the ray and tells the cloth.
    mesh->Pick3D(vec3(9, 8, 5), vec3(0, 0, -1), true);
    EXPECT_TRUE(m_pattern.IsSelected());
    EXPECT_EQ(mesh->GetPickedTriangle(), 0);
    EXPECT_EQ(m_cloth->GetPickedVertex(), (ClothController::VertexRef{0, 2}));

    // Ctrl on the selected piece unselects it and leaves the ray alone.
    m_cloth->SetPickedVertex({-1, -1});
    Library::Instance().SetCurrentModifierKeys(ViewControlSettings::kCtrlMask);
    mesh->Pick3D(vec3(1, 8, 5), vec3(0, 0, -1), true);
    EXPECT_FALSE(m_pattern.IsSelected());
    // The point (1, 8) lies in triangle 1, so a tested ray would give 1, and a kept old hit would
    // give 0. Only a dropped pick gives -1.
    EXPECT_EQ(mesh->GetPickedTriangle(), -1);
    EXPECT_EQ(m_cloth->GetPickedVertex(), (ClothController::VertexRef{-1, -1}));

    // The tools that hold the picked point keep the pick to themselves.
    Library::Instance().SetCurrentModifierKeys(0);
    // Kind 14 lies within the 13 to 16 interaction mode, so the click neither selects the piece
    // nor records a triangle.
    Library::Instance().SetToolKind3D(14);
    mesh->Pick3D(vec3(9, 8, 5), vec3(0, 0, -1), true);
    EXPECT_FALSE(m_pattern.IsSelected());
    EXPECT_EQ(mesh->GetPickedTriangle(), -1);
    // The shape outlives TearDown, which removes the controller, so the binding is cut first.
    m_shape->SetBoundController(nullptr);
}

// The four points average to (2, 1, 0), and the node's translation moves that to (102, 1, 0). The
// radius is the distance from the mean to a corner, sqrt(2 * 2 + 1 * 1) = sqrt(5).
TEST(MatMeshPlacement, PositionIsTheNodesPlacedMeanAndRadiusIgnoresThePlacement)
{
    Shape shape;
    // Two lists; the position covers both.
    const float points[] = {0, 0, 0, 4, 0, 0, 4, 2, 0, 0, 2, 0};
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 4, points)));
    for (const std::vector<uint32_t>& triangle : {std::vector<uint32_t>{0, 1, 2}, std::vector<uint32_t>{0, 2, 3}}) {
        IndexedMesh& mesh = shape.AddMesh(IndexedMesh::kTriangles);
        mesh.SetIndexCount(static_cast<uint32_t>(triangle.size()));
        mesh.SetPositionIndexes(shape.GetPositionSource(), triangle);
    }
    Transformer3D node(QStringLiteral("Placement node"));
    mat4 placement;
    placement.SetTranslation(vec3(100.0f, 0.0f, 0.0f));
    node.SetLocalMatrix(placement);
    // The world matrix must be brought up to date after the local one is set, or the placed
    // position would miss the translation.
    node.UpdateWorldMatrix();
    const auto prop = std::make_unique<MatShape>(shape);
    MatMesh* mesh = prop->GetMeshAt(1);

    // List 1 alone uses vertices 0, 2 and 3, whose mean x would be 4 / 3; the value 2 comes from
    // all four points. Without a node no placement is applied.
    EXPECT_NEAR(mesh->GetPosition().x, 2.0f, 1e-5f);
    node.AttachObject(prop.get());
    const vec3 placed = mesh->GetPosition();
    EXPECT_NEAR(placed.x, 102.0f, 1e-4f);
    EXPECT_NEAR(placed.y, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh->GetBoundingRadius(), std::sqrt(5.0f), 1e-5f);
    node.DetachObject(prop.get());
}

// Triangles and lines count by indices, 12 / 3 = 4 and 12 / 2 = 6. Strips, fans and polygons count
// the entries of the polygon list, which is 2 here whatever the index count.
TEST(MatMeshPlacement, TypeAndCountTextsFollowThePrimitiveMode)
{
    struct Case {
        uint32_t mode;
        const char* type;
        const char* count;
    };
    for (const Case c : {Case{IndexedMesh::kTriangles, "TRIANGLE", "4"}, Case{IndexedMesh::kLines, "LINE", "6"},
                         Case{IndexedMesh::kLineStrip, "LINE STRIP", "2"},
                         Case{IndexedMesh::kTriangleFan, "TRIANGLE FAN", "2"},
                         Case{IndexedMesh::kPolygon, "POLYGON", "2"},
                         Case{IndexedMesh::kTriangleStrip, "TRIANGLE STRIP", "2"}}) {
        Shape shape;
        IndexedMesh& list = shape.AddMesh(c.mode);
        list.SetIndexCount(12);
        list.GetPolygonCounts() = {6, 6};
        MatShape renderShape(shape);
        const MatMesh* mesh = renderShape.GetMeshAt(0);
        EXPECT_EQ(mesh->GetMeshTypeText(), QString::fromLatin1(c.type)) << c.mode;
        EXPECT_EQ(mesh->GetElementCountText(), QString::fromLatin1(c.count)) << c.mode;
    }
    // A mesh built without a shape has no list to describe, so both texts are empty.
    MatMesh detached;
    EXPECT_TRUE(detached.GetMeshTypeText().isEmpty());
    EXPECT_TRUE(detached.GetElementCountText().isEmpty());
}
