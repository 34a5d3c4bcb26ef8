/*
 * Checks the render geometry classes: a Shape holding streams of values, the index lists that
 * refer to those streams by number, and the cloth shape with its normals, maps and source. Many
 * tests build a shape with positions as source 0 and normals as source 1, add a list, and compare
 * normals, picks, OBJ text or index checks with results worked out by hand. A second group binds
 * an overlay shape to the corners of a piece and checks that it follows them. Where an assertion
 * is expected to fail, a recorder is created before the call that triggers it.
 */
#include "PatternEditor/Drawing/ClothShape.h"

#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <omp.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// A shape with Source 0 positions and Source 1 zero normals.
std::unique_ptr<Shape> RenderShapeWithPoints(const std::vector<vec3>& points)
{
    auto shape = std::make_unique<Shape>();
    // The numbers AddSource returns follow the order of adding, so positions get 0 and normals 1,
    // and later tests use those numbers directly. The vector is read as a flat run of floats and
    // must not be empty.
    shape->SetPositionSource(
        shape->AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()), &points.front().x)));
    shape->SetNormalSource(shape->AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()))));
    return shape;
}

// A list of that mode whose normals share the position indexes.
IndexedMesh& RenderShapeAddList(Shape& shape, uint32_t mode, const std::vector<uint32_t>& corners,
                                const std::vector<int32_t>& counts = {})
{
    IndexedMesh& mesh = shape.AddMesh(mode);
    // The count goes in first, because the index call that follows takes only a pointer and has no
    // other way to know the length.
    mesh.SetIndexCount(static_cast<uint32_t>(corners.size()));
    mesh.SetPositionIndexes(shape.GetPositionSource(), corners.data());
    mesh.ShareNormalIndexes(shape.GetNormalSource());
    mesh.GetPolygonCounts() = counts;
    return mesh;
}

bool RenderShapeNear(const vec3& a, const vec3& b)
{
    return (a - b).Length() < 1e-5f;
}

// The unit square at z = 0, counter-clockwise seen from +z.
const std::vector<vec3> kRenderShapeSquare = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};

}  // namespace

TEST(RenderSourceTest, ConvertTo2DKeepsTheFirstTwoValues)
{
    const float values[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        int32_t components;
        int32_t count;
        std::vector<float> expected;
    } cases[] = {
        {1, 2, {1, 0, 2, 0}},
        {2, 2, {1, 2, 3, 4}},
        {3, 2, {1, 2, 4, 5}},
        {4, 2, {1, 2, 5, 6}},
    };
    for (const auto& c : cases) {
        Source source(c.components, c.count, values);
        // The stride changes with the component count. For three components 1 2 3, 4 5 6 becomes 1
        // 2, 4 5, while single values are padded with 0, so 1, 2 becomes 1 0, 2 0.
        source.ConvertTo2D();
        EXPECT_EQ(source.GetComponents(), 2) << c.components;
        EXPECT_EQ(std::vector<float>(source.GetValues().begin(), source.GetValues().end()), c.expected) << c.components;
    }
    // New streams start zeroed.
    const Source zeroed(3, 2);
    EXPECT_EQ(std::vector<float>(zeroed.GetValues().begin(), zeroed.GetValues().end()), std::vector<float>(6, 0.0f));
}

TEST(RenderShapeTest, EmptySourceFailsTheAssertion)
{
    Tandrel::Test::AssertionRecorder recorder;
    const Source empty(3, 0);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(RenderShapeTest, PolygonNormalsSkipShortPolygonsAndUseTheirOwnFirstCorners)
{
    // Polygon 1: the square's first triangle (+z); polygon 2: two corners;
    // polygon 3: its own corners, clockwise (-z) in its first three.
    auto shape = RenderShapeWithPoints({vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(5, 5, 5), vec3(6, 5, 5),
                                        vec3(2, 0, 0), vec3(2, 1, 0), vec3(3, 0, 0), vec3(3, 1, 0)});
    // The counts cut the corners into 0-2, 3-4 and 5-8. The two-corner polygon gives no normal but
    // must still move the start on by 2, or the last polygon would read the wrong corners.
    RenderShapeAddList(*shape, IndexedMesh::kPolygon, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 4});
    shape->ComputeNormals(true, true);
    const std::span<const vec3> n = shape->GetNormals();
    for (int v : {0, 1, 2})
        EXPECT_TRUE(RenderShapeNear(n[v], vec3(0, 0, 1))) << v;
    // Untouched: zero, normalised to the fallback.
    EXPECT_TRUE(RenderShapeNear(n[3], vec3(1, 0, 0)));
    EXPECT_TRUE(RenderShapeNear(n[4], vec3(1, 0, 0)));
    // From corner 5 the edges to 6 and 7 are (0, 1, 0) and (1, 0, 0), whose cross product is -z;
    // corner 8 shares that normal.
    for (int v : {5, 6, 7, 8})
        EXPECT_TRUE(RenderShapeNear(n[v], vec3(0, 0, -1))) << v;
}

TEST(RenderShapeTest, NormalsAreAreaWeightedAndDegenerateOnesFallBack)
{
    auto shape = RenderShapeWithPoints({vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 2, 0), vec3(0, 0, 1), vec3(7, 7, 7)});
    // Triangle 1 (+z, area 2) and triangle 2 (+y, area 1) share vertex 0;
    // triangle 3 has equal corners and is the only one at vertex 4.
    RenderShapeAddList(*shape, IndexedMesh::kTriangles, {0, 1, 2, 0, 3, 1, 4, 4, 4});
    shape->ComputeNormals(true, false);
    const std::span<const vec3> sums = shape->GetNormals();
    // Each cross product is twice the area long: (2, 0, 0) x (0, 2, 0) = (0, 0, 4) and (0, 0, 1) x
    // (2, 0, 0) = (0, 2, 0), added to (0, 2, 4).
    EXPECT_TRUE(RenderShapeNear(sums[0], vec3(0, 2, 4)));
    EXPECT_TRUE(RenderShapeNear(sums[4], vec3(0, 0, 0)));
    shape->NormalizeNormals();
    // A zero sum has no direction, and dividing by its length would give NaN, so the fallback (1,
    // 0, 0) is expected.
    EXPECT_TRUE(RenderShapeNear(shape->GetNormals()[4], vec3(1, 0, 0)));
    EXPECT_TRUE(RenderShapeNear(shape->GetNormals()[2], vec3(0, 0, 1)));
}

TEST(RenderShapeTest, NormalizingAgreesForOneAndFourThreads)
{
    std::vector<vec3> points;
    for (int i = 0; i < 5000; ++i)
        points.emplace_back(static_cast<float>(i % 37), static_cast<float>(i % 11) * 0.5f, static_cast<float>(i % 5));
    std::vector<uint32_t> corners;
    // Each triangle shares two corners with the next, so an inner vertex collects three normals
    // and the order of adding them can matter.
    for (uint32_t i = 0; i + 2 < points.size(); ++i)
        corners.insert(corners.end(), {i, i + 1, i + 2});
    const auto normalsWith = [&](int threads) {
        auto shape = RenderShapeWithPoints(points);
        RenderShapeAddList(*shape, IndexedMesh::kTriangles, corners);
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        shape->ComputeNormals(true, true);
        omp_set_num_threads(saved);
        return std::vector<vec3>(shape->GetNormals().begin(), shape->GetNormals().end());
    };
    // The results are compared with ==, not within the tolerance of RenderShapeNear, so the sums
    // must not depend on how the work is split.
    EXPECT_EQ(normalsWith(1), normalsWith(4));
}

TEST(RenderShapeTest, ClothShapeComputesMissingNormalsAndKeepsGivenOnes)
{
    ClothShape::Geometry geometry;
    geometry.m_positions = kRenderShapeSquare;
    geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
    const ClothShape computed(geometry, {}, {}, {}, nullptr);
    ASSERT_EQ(computed.GetNormals().size(), 4u);
    for (const vec3& n : computed.GetNormals())
        EXPECT_TRUE(RenderShapeNear(n, vec3(0, 0, 1)));
    EXPECT_EQ(computed.GetMesh(0)->GetNormalIndexes().data(), computed.GetMesh(0)->GetPositionIndexes().data());
    EXPECT_TRUE(computed.GetMesh(0)->IsArraysReady());
    EXPECT_EQ(computed.GetListCounts(), std::vector<int32_t>{6});

    // These normals point along +y although the square faces +z, so computing them again would be
    // noticed.
    const std::vector<vec3> given(4, vec3(0, 1, 0));
    const std::vector<float> texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    geometry.m_normals = given;
    geometry.m_texCoords = texCoords;
    const std::vector<uint32_t> patternMap = {3, 2, 1, 0};
    const ClothShape kept(geometry, {}, patternMap, {}, nullptr);
    for (const vec3& n : kept.GetNormals())
        EXPECT_EQ(n, vec3(0, 1, 0));
    ASSERT_EQ(kept.GetMesh(0)->GetTexCoordSetCount(), 1u);
    EXPECT_EQ(kept.GetMesh(0)->GetTexCoordSource(0), 2);
    EXPECT_EQ(const_cast<ClothShape&>(kept).GetPatternVertexMap(), patternMap);
    // The controller map was not given: identity.
    EXPECT_EQ(const_cast<ClothShape&>(kept).GetControllerVertexMap(), (std::vector<uint32_t>{0, 1, 2, 3}));
    // No particle pairs were given, so the entry holds (-1, -1) as its mark for none.
    EXPECT_EQ(const_cast<ClothShape&>(kept).GetParticlePairs()[2], std::make_pair(-1, -1));
}

TEST(RenderShapeTest, OverlayShapeAnswersItsPrintTextureAndNoPattern)
{
    Pattern piece(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    PrintTexture print;
    ClothShape::Geometry geometry;
    geometry.m_positions = kRenderShapeSquare;
    geometry.m_lists = {{0, 1, 2}};
    const ClothShape overlay(geometry, std::span<const ShapeBoundRecord>(), {}, &print);
    EXPECT_EQ(overlay.GetSourcePrintTexture(), &print);
    EXPECT_EQ(overlay.GetSourcePattern(), nullptr);
    const ClothShape pieceShape(geometry, {}, {}, {}, &piece);
    EXPECT_EQ(pieceShape.GetSourcePattern(), &piece);
    EXPECT_EQ(pieceShape.GetSourcePrintTexture(), nullptr);
}

TEST(RenderShapeTest, OnlyAFlatPieceDrawnSingleSidedCullsItsBackFaces)
{
    Pattern flat(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    CurvedPattern curved(kRenderShapeSquare, {0, 1, 2, 0, 2, 3});
    ClothShape::Geometry geometry;
    geometry.m_positions = kRenderShapeSquare;
    geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
    // Culling takes single-sided drawing and a source that is not curved; having no source at all
    // gives the same answer as a flat one.
    const struct {
        Mesh2D* source;
        bool singleSided;
        bool culled;
    } cases[] = {
        {&flat, false, false}, {&flat, true, true}, {&curved, false, false}, {&curved, true, false}, {nullptr, true, true},
    };
    for (const auto& c : cases) {
        ClothShape shape(geometry, {}, {}, {}, c.source);
        shape.SetSingleSided(c.singleSided);
        EXPECT_EQ(shape.IsBackFaceCulled(), c.culled)
            << (c.source == &curved ? "curved" : c.source == &flat ? "flat" : "none") << " single sided "
            << c.singleSided;
    }
}

namespace {

// A piece whose render shape is the unit square with normals +z, and an
// overlay of four vertices bound to its corners.
class RenderShapeBoundTest : public ::testing::Test {
protected:
    RenderShapeBoundTest() : m_piece(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)})
    {
        m_piece.GetPositions3D() = kRenderShapeSquare;
        ClothShape::Geometry geometry;
        geometry.m_positions = kRenderShapeSquare;
        geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
        m_pieceShape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                                    std::span<const std::pair<int32_t, int32_t>>(), &m_piece);
        m_renderShape = std::make_unique<MatShape>(*m_pieceShape);
        m_piece.SetMatShapeId(static_cast<int32_t>(m_renderShape->GetId()));
    }

    std::unique_ptr<ClothShape> Overlay(size_t vertexCount)
    {
        std::vector<ShapeBoundRecord> records(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) {
            // Full weight on one corner puts the vertex exactly there. The corners repeat after
            // four, so vertex 5 is bound to corner 1 at (1, 0, 0).
            records[i].m_vertices[0] = static_cast<uint32_t>(i % 4);
            records[i].m_weights[0] = 1.0f;
        }
        const std::vector<uint32_t> pieces(vertexCount, 0u);
        ClothShape::Geometry geometry;
        // The point (9, 9, 9) lies well off the unit square, so a vertex that was never updated
        // stands out.
        m_overlayPoints.assign(vertexCount, vec3(9, 9, 9));
        geometry.m_positions = m_overlayPoints;
        geometry.m_lists = {{0, 1, 2}};
        return std::make_unique<ClothShape>(geometry, records, pieces, nullptr);
    }

    Pattern m_piece;
    std::unique_ptr<ClothShape> m_pieceShape;
    std::unique_ptr<MatShape> m_renderShape;
    std::vector<vec3> m_overlayPoints;
};

}  // namespace

TEST_F(RenderShapeBoundTest, OverlayFollowsItsTrianglesAndOffsetsAlongTheNormal)
{
    auto overlay = Overlay(4);
    Pattern* pieces[] = {&m_piece};
    const float offsets[] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Single layer, front: positions from the piece, pushed along +z.
    overlay->UpdateBoundVertices(pieces, 0, offsets, true);
    EXPECT_TRUE(RenderShapeNear(overlay->GetPositions()[2], vec3(1, 1, 0.5f)));
    // Side 2 without the single-layer flag: reversed normals, so the offset
    // goes the other way.
    overlay->UpdateBoundVertices(pieces, 2, offsets, false);
    // The result is -0.5 and not 0, so each update starts again from the piece and does not add to
    // the earlier offset.
    EXPECT_TRUE(RenderShapeNear(overlay->GetPositions()[2], vec3(1, 1, -0.5f)));
}

TEST_F(RenderShapeBoundTest, TwoLayerOverlayFillsBothHalvesAndNeedsAnEvenCount)
{
    auto overlay = Overlay(8);
    Pattern* pieces[] = {&m_piece};
    overlay->UpdateBoundVertices(pieces, 0, nullptr, false);
    // Eight vertices make two layers of four, and vertex 5 is number 1 of the second, on the same
    // corner as vertex 1. A null offset array leaves them unpushed.
    EXPECT_TRUE(RenderShapeNear(overlay->GetPositions()[5], vec3(1, 0, 0)));
    EXPECT_TRUE(RenderShapeNear(overlay->GetPositions()[1], vec3(1, 0, 0)));

    Tandrel::Test::AssertionRecorder recorder;
    auto odd = Overlay(5);
    odd->UpdateBoundVertices(pieces, 0, nullptr, false);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    // Five vertices cannot be split into two layers, so the call asserts and the first position
    // keeps its starting value.
    EXPECT_EQ(odd->GetPositions()[0], vec3(9, 9, 9));
}

TEST(RenderShapeTest, MappedCopyWithoutNormalsKeepsTheNormals)
{
    auto shape = RenderShapeWithPoints(kRenderShapeSquare);
    shape->GetControllerVertexMap() = {3, 2, 1, 0};
    const std::vector<vec3> skinned = {vec3(1, 1, 1), vec3(2, 2, 2), vec3(3, 3, 3), vec3(4, 4, 4)};
    const std::vector<vec3> normals(4, vec3(0, 0, 1));
    shape->CopyFromMappedVertices(skinned, {});
    // Vertex 0 maps to entry 3, which is (4, 4, 4). The empty normal argument leaves the zero
    // normals as they were.
    EXPECT_EQ(shape->GetPositions()[0], vec3(4, 4, 4));
    EXPECT_EQ(shape->GetNormals()[0], vec3(0, 0, 0));
    shape->CopyFromMappedVertices(skinned, normals);
    EXPECT_EQ(shape->GetNormals()[0], vec3(0, 0, 1));
}

TEST(RenderShapeTest, PickTriangleFindsTheNearestTriangleOnly)
{
    auto shape = RenderShapeWithPoints({vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 5), vec3(1, 0, 5),
                                        vec3(0, 1, 5)});
    const IndexedMesh& triangles = RenderShapeAddList(*shape, IndexedMesh::kTriangles, {0, 1, 2, 3, 4, 5});
    // The first list is used again after this one is added, so a shape must keep its lists at
    // fixed addresses.
    const IndexedMesh& strip = RenderShapeAddList(*shape, IndexedMesh::kTriangleStrip, {0, 1, 2, 3}, {4});
    float hit[3] = {-7, -7, -7};
    // The ray does pass through the strip's first triangle, so -1 means that this mode is not
    // picked.
    EXPECT_EQ(strip.PickTriangle(vec3(0.2f, 0.2f, 10), vec3(0, 0, -1), hit), -1);
    EXPECT_EQ(triangles.PickTriangle(vec3(5, 5, 10), vec3(0, 0, -1), hit), -1);
    // A miss leaves the output alone; -7 is a value that no hit here could give.
    EXPECT_EQ(hit[0], -7.0f);
    EXPECT_EQ(hit[2], -7.0f);
    // Coming down from z = 10 the ray meets z = 5 before z = 0. The answer is the number of the
    // triangle, not of a corner.
    EXPECT_EQ(triangles.PickTriangle(vec3(0.2f, 0.3f, 10), vec3(0, 0, -1), hit), 1);
    EXPECT_NEAR(hit[0], 0.2f, 1e-5f);
    EXPECT_NEAR(hit[1], 0.3f, 1e-5f);
    EXPECT_NEAR(hit[2], 5.0f, 1e-5f);
}

TEST(RenderShapeTest, ObjFacesFollowTheModeAndTheTextureSets)
{
    auto shape = RenderShapeWithPoints(kRenderShapeSquare);
    const auto faces = [](const IndexedMesh& mesh) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // OBJ numbers start at 1, so each written index is base + index + 1: position 0 becomes
        // 11, normal 0 becomes 21 and texture corner 3 becomes 34.
        mesh.WriteObjFaces(buffer, 10, 20, 30);
        return QString::fromLatin1(buffer.data());
    };
    const IndexedMesh& strip = RenderShapeAddList(*shape, IndexedMesh::kTriangleStrip, {0, 1, 2, 3}, {4});
    // Every other triangle of a strip runs the opposite way, so the second is written as corners
    // 1, 3, 2 to keep the facing.
    EXPECT_EQ(faces(strip), QStringLiteral("f 11//21 12//22 13//23\nf 12//22 14//24 13//23\n"));
    const IndexedMesh& fan = RenderShapeAddList(*shape, IndexedMesh::kTriangleFan, {0, 1, 2, 3}, {4});
    EXPECT_EQ(faces(fan), QStringLiteral("f 11//21 12//22 13//23\nf 11//21 13//23 14//24\n"));
    const IndexedMesh& lineStrip = RenderShapeAddList(*shape, IndexedMesh::kLineStrip, {0, 1, 2}, {3});
    EXPECT_EQ(faces(lineStrip), QStringLiteral("f 11//21 12//22\nf 12//22 13//23\n"));

    shape->AddSource(std::make_unique<Source>(2, 4));
    IndexedMesh& polygon = RenderShapeAddList(*shape, IndexedMesh::kPolygon, {0, 1, 2, 3}, {4});
    const uint32_t texCorners[] = {3, 2, 1, 0};
    polygon.AddTexCoordSet(2, 0, texCorners);
    // A polygon is written as one face without being split, and the reversed texture corners show
    // that position and texture indexes are looked up separately.
    EXPECT_EQ(faces(polygon), QStringLiteral("f 11/34/21 12/33/22 13/32/23 14/31/24\n"));
}

TEST(RenderShapeTest, TheIndexCheckRefusesBadListsWithAReason)
{
    // The square has points 0 to 3, so 4 is the first bad index. In the last two rows the counts
    // add up to the corner count (3 + 2 = 5, -1 + 4 = 3), so checking the sum alone would let them
    // pass.
    const struct {
        const char* name;
        uint32_t mode;
        std::vector<uint32_t> corners;
        std::vector<int32_t> counts;
        bool valid;
    } cases[] = {
        {"valid triangles", IndexedMesh::kTriangles, {0, 1, 2}, {}, true},
        {"valid polygons", IndexedMesh::kPolygon, {0, 1, 2, 0, 2, 3}, {3, 3}, true},
        {"index past the stream", IndexedMesh::kTriangles, {0, 1, 4}, {}, false},
        {"partial triangle", IndexedMesh::kTriangles, {0, 1, 2, 3}, {}, false},
        {"partial line", IndexedMesh::kLines, {0, 1, 2}, {}, false},
        {"counts short of the corners", IndexedMesh::kPolygon, {0, 1, 2, 3}, {3}, false},
        {"counts past the corners", IndexedMesh::kPolygon, {0, 1, 2}, {3, 3}, false},
        {"two-corner polygon", IndexedMesh::kPolygon, {0, 1, 2, 3, 0}, {3, 2}, false},
        {"negative count", IndexedMesh::kTriangleFan, {0, 1, 2}, {-1, 4}, false},
    };
    for (const auto& c : cases) {
        auto shape = RenderShapeWithPoints(kRenderShapeSquare);
        IndexedMesh& mesh = RenderShapeAddList(*shape, c.mode, c.corners, c.counts);
        QString reason;
        EXPECT_EQ(shape->CheckIndexes(reason), c.valid) << c.name;
        EXPECT_EQ(reason.isEmpty(), c.valid) << c.name << " " << reason.toStdString();
        if (!c.valid && c.mode == IndexedMesh::kPolygon) {
            // Triangulating refuses as well and leaves the list as it was.
            EXPECT_FALSE(mesh.Triangulate()) << c.name;
            EXPECT_EQ(mesh.GetMode(), IndexedMesh::kPolygon);
            EXPECT_EQ(mesh.GetIndexCount(), c.corners.size());
        }
    }

    // A normal index past its own stream.
    auto shape = RenderShapeWithPoints(kRenderShapeSquare);
    // RenderShapeAddList shares the position indexes with the normals, so a list with its own
    // normal indexes is built by hand.
    IndexedMesh& mesh = shape->AddMesh(IndexedMesh::kTriangles);
    mesh.SetIndexCount(3);
    const uint32_t positions[] = {0, 1, 2};
    const uint32_t normals[] = {0, 9, 2};
    mesh.SetPositionIndexes(0, positions);
    mesh.SetNormalIndexes(1, normals);
    QString reason;
    EXPECT_FALSE(shape->CheckIndexes(reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("normal index 9")));
}
