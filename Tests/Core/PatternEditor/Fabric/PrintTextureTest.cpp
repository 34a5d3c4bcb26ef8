/*
 * Checks prints: textured rectangles laid over a pattern, together with the list that holds them.
 * The first tests cover construction, copying, and how the picture's size, offset and angle follow
 * the shape. The mapping tests build a small PatternMesh with its triangle grid and pass it to
 * MapToMesh, which cuts the pattern triangles to the rectangle and binds the resulting vertices to
 * the pattern mesh. Texture coordinates depend on an earlier SetTextureSize and FitTextureToImage,
 * in that order. The last test removes prints from a list and looks at what they were attached to.
 */
#include "Cloth/Solver/Voxel.h"
#include "Ingredient/ElementType.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/Image.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer2D.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/PrintTextureList.h"
#include "Support/TexturedFabric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Gives the print a fabric that shows a picture; the print owns it.
TexturedFabric& GiveTexture(PrintTexture& print)
{
    // The reference stays valid only while the print keeps this fabric, so tests use it within the
    // print's lifetime.
    auto* fabric = new TexturedFabric;
    print.SetFabric(fabric);
    return *fabric;
}

// A pattern mesh and its triangle grid, as the pattern hands them to the
// mapping.
struct PatternMesh {
    // The grid is built last because BuildTriangleVoxel works from the positions, indices and
    // counts set before it. Empty input gives zero counts.
    PatternMesh(std::vector<vec2> positions, std::vector<uint32_t> indices)
    {
        owner.m_Positions = std::move(positions);
        owner.m_VertexCount = static_cast<uint32_t>(owner.m_Positions.size());
        owner.m_Indices = std::move(indices);
        owner.m_TriangleCount = static_cast<uint32_t>(owner.m_Indices.size() / 3);
        owner.BuildTriangleVoxel(gridPositions, boxes, voxel);
    }

    void MapOnto(PrintTexture& print)
    {
        print.MapToMesh(gridPositions, owner.m_VertexCount, owner.m_TriangleCount, owner.m_Indices, boxes, voxel);
    }

    FabricShape2D owner;
    std::vector<vec2> gridPositions;
    std::vector<TriangleBox2D> boxes;
    Voxel voxel;
};

// The absolute value makes the result independent of winding, so areas of pieces can be added up
// without cancelling.
float TriangleArea(const PrintTexture& print, uint32_t t)
{
    const vec2& a = print.m_Positions[print.m_Indices[t * 3]];
    const vec2& b = print.m_Positions[print.m_Indices[t * 3 + 1]];
    const vec2& c = print.m_Positions[print.m_Indices[t * 3 + 2]];
    return 0.5f * std::fabs(Cross(b - a, c - a));
}

// Every vertex lies where its binding puts it on the pattern mesh.
void ExpectBindingsPlaceVertices(const PrintTexture& print, const std::vector<vec2>& pattern)
{
    // The size check comes first because the loop indexes the bindings by vertex. An ASSERT leaves
    // this helper only, and the calling test goes on.
    ASSERT_EQ(print.m_Bindings.size(), print.m_VertexCount);
    for (uint32_t i = 0; i < print.m_VertexCount; ++i) {
        const MeshVertexBinding& b = print.m_Bindings[i];
        // Weights that add up to 1 make the placed point a weighted mean of three pattern
        // vertices, so it moves along when the pattern moves.
        EXPECT_NEAR(b.m_WA + b.m_WB + b.m_WC, 1.0f, 1e-5f);
        const vec2 placed = pattern[b.m_A] * b.m_WA + pattern[b.m_B] * b.m_WB + pattern[b.m_C] * b.m_WC;
        EXPECT_NEAR(placed.x, print.m_Positions[i].x, 1e-4f);
        EXPECT_NEAR(placed.y, print.m_Positions[i].y, 1e-4f);
    }
}

}  // namespace

TEST(PrintTexture, RectangleConstructorLaysOutTheCornersAndDefaults)
{
    // Nothing else may take an id between this line and the constructor, since the test expects
    // the print to use exactly one.
    const uint32_t before = GetLastPacxGid();
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(5.0f, 7.0f));
    EXPECT_EQ(print.GetType(), kElementTypePrintTexture);
    EXPECT_EQ(print.GetName(), QStringLiteral("PrintTexture"));
    EXPECT_TRUE(print.ArePointsHidden());
    EXPECT_EQ(print.GetSide(), 1);
    EXPECT_EQ(print.GetGID(), before + 1);
    EXPECT_FLOAT_EQ(print.GetColor().x, 0.31f);
    EXPECT_FLOAT_EQ(print.GetColor().y, 0.59f);
    EXPECT_FLOAT_EQ(print.GetColor().z, 0.44f);
    EXPECT_TRUE(print.OwnsFabric());
    EXPECT_TRUE(print.GetFabric()->IsPrintTexture());
    // The constructor makes the outline only; mesh vertices appear once the print is mapped onto a
    // pattern.
    EXPECT_EQ(print.GetVertexCount(), 0u);
    EXPECT_FLOAT_EQ(print.GetTextureWidth(0), 40.0f);
    EXPECT_FLOAT_EQ(print.GetTextureHeight(0), 20.0f);

    ASSERT_EQ(print.GetPoints().size(), 4u);
    mat3 world;
    print.GetWorldMatrix(world);
    // The centre (5, 7) plus and minus half of 40 x 20 gives x from -15 to 25 and y from -3 to 17.
    // Points are stored in local coordinates, hence the world matrix.
    const vec2 expected[4] = {vec2(-15, -3), vec2(25, -3), vec2(25, 17), vec2(-15, 17)};
    for (size_t k = 0; k < 4; ++k) {
        const vec2 p = world.TransformPoint2D(print.GetPoints()[k]->m_Position);
        EXPECT_NEAR(p.x, expected[k].x, 1e-4f) << k;
        EXPECT_NEAR(p.y, expected[k].y, 1e-4f) << k;
    }
    EXPECT_TRUE(print.GetLines().IsClosed());
}

// Pages and render meshes ask the print for its material: it is its own
// fabric's.
TEST(PrintTexture, ItsMaterialIsItsOwnFabricsFaceMaterial)
{
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(5.0f, 7.0f));
    ASSERT_NE(print.GetFabric(), nullptr);
    ASSERT_NE(print.GetMaterial(0), nullptr);
    EXPECT_EQ(print.GetMaterial(0), print.GetFabric()->GetMaterial(0));
    // The call through the base class must reach the same material, because code that holds only
    // an Element asks this way.
    Element& asElement = print;
    EXPECT_EQ(asElement.GetMaterial(0), print.GetFabric()->GetMaterial(0));
}

TEST(PrintTexture, CopiesTakeANewGidAndADeepCopyOfTheFabric)
{
    PrintTexture source(nullptr, 40.0f, 20.0f, vec2(0.0f, 0.0f));
    source.SetTextureOffset(vec2(1.0f, 2.0f));
    source.SetTextureAngle(30.0f);
    source.GetFabric()->SetDensity(123.0f);

    // Declared before the copy that receives its address, so it is destroyed after it.
    Transformer2D parent;
    PrintTexture pasted(source, vec2(10.0f, 0.0f), &parent);
    PrintTexture patternCopy(source, false, vec2(0.0f, 5.0f));
    for (PrintTexture* copy : {&pasted, &patternCopy}) {
        EXPECT_NE(copy->GetGID(), source.GetGID());
        EXPECT_NE(copy->GetFabric(), source.GetFabric());
        EXPECT_FLOAT_EQ(copy->GetFabric()->GetDensity(), 123.0f);
        EXPECT_TRUE(copy->GetFabric()->IsPrintTexture());
        EXPECT_FLOAT_EQ(copy->GetTextureWidth(0), 40.0f);
        EXPECT_FLOAT_EQ(copy->GetTextureAngle(), 30.0f);
        EXPECT_EQ(copy->GetPoints().size(), 4u);
        EXPECT_EQ(copy->GetType(), kElementTypePrintTexture);
    }
    EXPECT_FLOAT_EQ(patternCopy.GetTextureOffset().x, 1.0f);
    // The source is centred on the origin, so each copy's centre equals the vector passed to its
    // constructor.
    EXPECT_FLOAT_EQ(patternCopy.GetBoundingBoxCenter().y, 5.0f);
    EXPECT_FLOAT_EQ(pasted.GetBoundingBoxCenter().x, 10.0f);
}

TEST(PrintTexture, FittingTakesThePicturesPhysicalSizeOnlyWhenNoneIsSet)
{
    // 200 x 100 pixels at 4000 dots per metre: 50 x 25 mm.
    FIBITMAP* bitmap = FreeImage_Allocate(200, 100, 24);
    ASSERT_NE(bitmap, nullptr);
    FreeImage_SetDotsPerMeterX(bitmap, 4000);
    // The vertical resolution differs on purpose. 100 pixels at 1000 per metre would be 100 mm,
    // but the expected height is 25 mm, so both sides are computed from the horizontal resolution.
    FreeImage_SetDotsPerMeterY(bitmap, 1000);
    Image image;
    image.ReadBitmapInfo(bitmap);
    FreeImage_Unload(bitmap);

    struct Case {
        vec2 size;
        vec2 fitted;
    };
    // A size of (0, 0) counts as not set and takes the picture's 50 x 25, while 8 x 6 is kept. The
    // zero has to be set explicitly because the constructor starts with the size of the rectangle.
    for (const Case& c : {Case{vec2(0, 0), vec2(50, 25)}, Case{vec2(8, 6), vec2(8, 6)}}) {
        PrintTexture print(nullptr, 40.0f, 20.0f, vec2(100.0f, 50.0f));
        TexturedFabric& fabric = GiveTexture(print);
        fabric.m_texture.SetImage(&image);
        print.SetTextureSize(0, c.size);
        print.SetTextureAngle(45.0f);
        print.FitTextureToImage(2, &fabric.m_texture);
        EXPECT_FLOAT_EQ(print.GetTextureAngle(), 0.0f);
        EXPECT_FLOAT_EQ(print.GetTextureWidth(0), c.fitted.x);
        EXPECT_FLOAT_EQ(print.GetTextureHeight(0), c.fitted.y);
        // Centred: the offset is the local box centre less half the size.
        EXPECT_NEAR(print.GetTextureOffset().x, -c.fitted.x / 2.0f, 1e-4f);
        // The local box is centred on its own origin, so the print's place at (100, 50) has no
        // influence. For 50 x 25 the offset is (-25, -12.5).
        EXPECT_NEAR(print.GetTextureOffset().y, -c.fitted.y / 2.0f, 1e-4f);
    }
}

TEST(PrintTexture, FittedPictureCoversTheRectangleInTextureSpace)
{
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(100.0f, 50.0f));
    TexturedFabric& fabric = GiveTexture(print);
    print.SetTextureSize(0, vec2(40.0f, 20.0f));
    print.FitTextureToImage(0, &fabric.m_texture);
    print.UpdateTextureCoordinates(1);
    // A coordinate is the local position less the offset, divided by the size. Corner 0 is (-20 +
    // 20) / 40 = 0 and corner 1 is (20 + 20) / 40 = 1.
    const vec2 expected[4] = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(print.m_CornerTextureCoordinates[k].x, expected[k].x, 1e-5f) << k;
        EXPECT_NEAR(print.m_CornerTextureCoordinates[k].y, expected[k].y, 1e-5f) << k;
    }

    // Scaling the shape grows the picture with it, so the corners keep
    // their texture coordinates.
    print.Scale2D(vec2(2.0f, 0.5f), vec2(100.0f, 50.0f), true);
    // The width goes from 40 to 80 and the height from 20 to 10, the same factors as the shape, so
    // the quotients stay at 0 and 1.
    EXPECT_FLOAT_EQ(print.GetTextureWidth(0), 80.0f);
    EXPECT_FLOAT_EQ(print.GetTextureHeight(0), 10.0f);
    print.UpdateTextureCoordinates(0);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(print.m_CornerTextureCoordinates[k].x, expected[k].x, 1e-5f) << k;
        EXPECT_NEAR(print.m_CornerTextureCoordinates[k].y, expected[k].y, 1e-5f) << k;
    }
}

TEST(PrintTexture, WithoutPictureScalingKeepsTheSizeAndCornersStay)
{
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(0.0f, 0.0f));
    // These values lie outside the 0 to 1 of a fitted picture, so a recalculation of the corner
    // would be noticed.
    print.m_CornerTextureCoordinates[2] = vec2(7.0f, 8.0f);
    print.Scale2D(vec2(2.0f, 2.0f), vec2(0.0f, 0.0f), true);
    EXPECT_FLOAT_EQ(print.GetTextureWidth(0), 40.0f);
    print.UpdateTextureCoordinates(0);
    EXPECT_FLOAT_EQ(print.m_CornerTextureCoordinates[2].x, 7.0f);
}

TEST(PrintTexture, SingleCornersCannotBeDragged)
{
    PrintTexture print(nullptr, 40.0f, 20.0f, vec2(0.0f, 0.0f));
    // The points are selected first, otherwise MoveSelection would have nothing to move and the
    // test would prove nothing.
    print.SelectAllPointsAndLines();
    const vec2 before = print.GetPoints()[0]->m_Position;
    print.MoveSelection(vec2(5.0f, 5.0f), 0, true);
    EXPECT_FLOAT_EQ(print.GetPoints()[0]->m_Position.x, before.x);
    EXPECT_FLOAT_EQ(print.GetPoints()[0]->m_Position.y, before.y);
}

// ---- Mapping onto the pattern mesh -----------------------------------------------------------

TEST(PrintTextureMapping, CornersInsideOneTriangleGiveTwoBoundFanTriangles)
{
    PatternMesh pattern({vec2(-5, -5), vec2(10, -5), vec2(-5, 10)}, {0, 1, 2});
    PrintTexture print(nullptr, 2.0f, 2.0f, vec2(0.0f, 0.0f));
    pattern.MapOnto(print);
    // The corners reach from -1 to 1 and the long edge runs along x + y = 5, so the rectangle is
    // not cut. Its area of 4 is split into two triangles of 2.
    EXPECT_EQ(print.m_TriangleCount, 2u);
    EXPECT_EQ(print.m_VertexCount, 4u);
    ExpectBindingsPlaceVertices(print, pattern.owner.m_Positions);
    for (uint32_t t = 0; t < print.m_TriangleCount; ++t)
        EXPECT_GT(TriangleArea(print, t), 1.0f);
    // Mapping must leave m_Extra of the pattern's boxes at 0.
    for (const TriangleBox2D& box : pattern.boxes)
        EXPECT_EQ(box.m_Extra, 0.0f);
}

TEST(PrintTextureMapping, TrianglesInsideAreCopiedWithTheirOwnVerticesAndWelded)
{
    // A unit square of two triangles inside a 10 x 10 print, next to one
    // triangle far outside it.
    PatternMesh pattern({vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1), vec2(60, 60), vec2(61, 60), vec2(60, 61)},
                        {0, 1, 2, 0, 2, 3, 4, 5, 6});
    PrintTexture print(nullptr, 10.0f, 10.0f, vec2(0.5f, 0.5f));
    pattern.MapOnto(print);
    EXPECT_EQ(print.m_TriangleCount, 2u);
    // Six copied vertices, the two shared ones merged.
    EXPECT_EQ(print.m_VertexCount, 4u);
    ASSERT_EQ(print.m_Bindings.size(), 4u);
    for (const MeshVertexBinding& b : print.m_Bindings) {
        // A copied vertex coincides with a pattern vertex, so one weight is 1 and the others 0.
        // The index that belongs to that weight must also be the host vertex.
        const uint32_t own = b.m_WA == 1.0f ? b.m_A : (b.m_WB == 1.0f ? b.m_B : b.m_C);
        EXPECT_EQ(b.m_HostVertex, own);
        EXPECT_FLOAT_EQ(b.m_WA + b.m_WB + b.m_WC, 1.0f);
        EXPECT_TRUE(b.m_WA == 0.0f || b.m_WA == 1.0f);
    }
    ExpectBindingsPlaceVertices(print, pattern.owner.m_Positions);
}

TEST(PrintTextureMapping, FarTriangleBoxesAreNotConsideredEvenWhereTheyOverlap)
{
    // The triangle covers the print, but its box corner lies about 143 from
    // the print's centre, beyond the print's diagonal plus 10.
    PatternMesh pattern({vec2(-100, -100), vec2(100, -100), vec2(0, 100)}, {0, 1, 2});
    PrintTexture print(nullptr, 2.0f, 2.0f, vec2(0.0f, 0.0f));
    pattern.MapOnto(print);
    // The print's diagonal is about 2.83, which puts the limit near 12.8. The triangle is left out
    // by that distance alone, although it contains the whole print.
    EXPECT_EQ(print.m_VertexCount, 0u);
    EXPECT_EQ(print.m_TriangleCount, 0u);
}

TEST(PrintTextureMapping, RepeatedClipPointsKeepOnlyTheFirstOfEqualAngles)
{
    // The triangle's corner is the print's corner and its long edge runs
    // through the print's opposite corner: every corner of the print is met
    // two or three times over.
    PatternMesh pattern({vec2(0, 0), vec2(4, 0), vec2(0, 4)}, {0, 1, 2});
    PrintTexture print(nullptr, 2.0f, 2.0f, vec2(1.0f, 1.0f));
    pattern.MapOnto(print);
    // A repeated point left in the fan would add a triangle without area and raise these counts.
    EXPECT_EQ(print.m_TriangleCount, 2u);
    EXPECT_EQ(print.m_VertexCount, 4u);
    for (uint32_t t = 0; t < print.m_TriangleCount; ++t)
        EXPECT_NEAR(TriangleArea(print, t), 2.0f, 1e-4f);
    ExpectBindingsPlaceVertices(print, pattern.owner.m_Positions);
}

TEST(PrintTextureMapping, PartlyCoveredTrianglesAreClippedToTheRectangle)
{
    // A 4 x 4 pattern square of two triangles under a print that covers its
    // middle: the clipped pieces cover exactly the print.
    PatternMesh pattern({vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)}, {0, 1, 2, 0, 2, 3});
    PrintTexture print(nullptr, 2.0f, 3.0f, vec2(2.0f, 2.0f));
    pattern.MapOnto(print);
    float area = 0.0f;
    for (uint32_t t = 0; t < print.m_TriangleCount; ++t)
        area += TriangleArea(print, t);
    // The print is 2 x 3, so its area is 6. Overlapping pieces would raise the sum and gaps would
    // lower it, whatever the number of triangles.
    EXPECT_NEAR(area, 6.0f, 1e-4f);
    ExpectBindingsPlaceVertices(print, pattern.owner.m_Positions);
    for (const vec2& p : print.m_Positions) {
        EXPECT_GE(p.x, 1.0f - 1e-4f);
        EXPECT_LE(p.x, 3.0f + 1e-4f);
        EXPECT_GE(p.y, 0.5f - 1e-4f);
        EXPECT_LE(p.y, 3.5f + 1e-4f);
    }
}

TEST(PrintTextureMapping, APatternWithoutTrianglesLeavesTheMeshAndNoCoverEmptiesIt)
{
    PrintTexture print(nullptr, 2.0f, 2.0f, vec2(0.0f, 0.0f));
    PatternMesh covering({vec2(-5, -5), vec2(10, -5), vec2(-5, 10)}, {0, 1, 2});
    covering.MapOnto(print);
    ASSERT_EQ(print.m_TriangleCount, 2u);

    PatternMesh empty({}, {});
    empty.MapOnto(print);
    // Without triangles MapToMesh keeps the result of the earlier mapping, so the two triangles
    // are still those from the covering pattern.
    EXPECT_EQ(print.m_TriangleCount, 2u);

    // A pattern beside the print: the mesh empties, the corners still get
    // their texture coordinates.
    TexturedFabric& fabric = GiveTexture(print);
    print.SetTextureSize(0, vec2(2.0f, 2.0f));
    print.FitTextureToImage(0, &fabric.m_texture);
    // This triangle is about 7 to 9 from the print's centre, within the distance limit, so it is
    // dropped because it does not overlap the print.
    PatternMesh beside({vec2(5, 5), vec2(6, 5), vec2(5, 6)}, {0, 1, 2});
    beside.MapOnto(print);
    EXPECT_EQ(print.m_VertexCount, 0u);
    EXPECT_EQ(print.m_TriangleCount, 0u);
    EXPECT_TRUE(print.m_Bindings.empty());
    // Corner 2 is (1, 1) in local coordinates. Less the offset of (-1, -1) that is 2, and divided
    // by the size of 2 it gives 1.
    EXPECT_NEAR(print.m_CornerTextureCoordinates[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(print.m_CornerTextureCoordinates[2].y, 1.0f, 1e-5f);
}

TEST(PrintTextureMapping, MappedVerticesGetTheirTextureCoordinates)
{
    PatternMesh pattern({vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)}, {0, 1, 2, 0, 2, 3});
    PrintTexture print(nullptr, 10.0f, 10.0f, vec2(0.0f, 0.0f));
    TexturedFabric& fabric = GiveTexture(print);
    print.SetTextureSize(0, vec2(10.0f, 10.0f));
    print.FitTextureToImage(0, &fabric.m_texture);
    pattern.MapOnto(print);
    ASSERT_EQ(print.m_TextureCoordinates.size(), print.m_VertexCount);
    for (uint32_t i = 0; i < print.m_VertexCount; ++i) {
        // The print is centred on the origin, so mesh positions equal local ones and the offset is
        // (-5, -5). The vertex (1, 0) gets (0.6, 0.5).
        EXPECT_NEAR(print.m_TextureCoordinates[i].x, (print.m_Positions[i].x + 5.0f) / 10.0f, 1e-5f);
        EXPECT_NEAR(print.m_TextureCoordinates[i].y, (print.m_Positions[i].y + 5.0f) / 10.0f, 1e-5f);
    }
}

// ---- The list -----------------------------------------------------------------------------

TEST(PrintTextureList, RemoveSelectedDetachesWithoutDeleting)
{
    Transformer2D pattern;
    PrintTextureList list(false);
    // The vector owns the prints while the list and the pattern only refer to them, so they can
    // still be inspected after their removal.
    std::vector<std::unique_ptr<PrintTexture>> prints;
    for (int i = 0; i < 3; ++i) {
        prints.push_back(std::make_unique<PrintTexture>(nullptr, 2.0f, 2.0f, vec2(float(i) * 5.0f, 0.0f)));
        pattern.AddChild(prints.back().get());
        list.push_back(prints.back().get());
    }
    MatShape renderShape;
    Transformer3D node;
    node.AttachObject(&renderShape);
    // A print refers to its render shape by id and not by pointer, so the shape has to be found
    // through that id.
    prints[2]->SetMatShapeId(static_cast<int32_t>(renderShape.GetId()));
    prints[0]->Select();
    prints[2]->Select();

    std::vector<MatShape*> shapes;
    QStringList names;
    list.CollectMatShapes(shapes, names);
    // Only prints[2] has a render shape. The others add neither a shape nor a name, which keeps
    // the two results in step.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0], &renderShape);
    EXPECT_EQ(names, QStringList{QStringLiteral("PrintTexture")});

    // The first and last prints are selected, so the removal has to cope with the list shrinking
    // and still keep the middle one. It also takes the prints off the pattern and the render shape
    // off its node.
    list.RemoveSelected();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], prints[1].get());
    EXPECT_EQ(pattern.GetChildren().size(), 1u);
    EXPECT_EQ(prints[0]->GetParent(), nullptr);
    EXPECT_EQ(renderShape.GetParent(), nullptr);
    EXPECT_TRUE(node.GetAttachedObjects().empty());
}
