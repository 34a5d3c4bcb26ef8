#include "Ingredient/Shape.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Source.h"
#include "Support/RecordingProgressDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Source 0: four positions; Source 1: two normals; Source 2: three texture
// coordinates.
std::unique_ptr<Shape> OptimizeShapeWithStreams()
{
    auto shape = std::make_unique<Shape>();
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, -1};
    const float texCoords[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    shape->SetPositionSource(shape->AddSource(std::make_unique<Source>(3, 4, positions)));
    shape->SetNormalSource(shape->AddSource(std::make_unique<Source>(3, 2, normals)));
    shape->AddSource(std::make_unique<Source>(2, 3, texCoords));
    return shape;
}

IndexedMesh& OptimizeAddTriangles(Shape& shape, const std::vector<uint32_t>& positions,
                                  const std::vector<uint32_t>& normals, const std::vector<uint32_t>& texCoords)
{
    IndexedMesh& mesh = shape.AddMesh(IndexedMesh::kTriangles);
    mesh.SetIndexCount(static_cast<uint32_t>(positions.size()));
    mesh.SetPositionIndexes(0, positions.data());
    if (!normals.empty())
        mesh.SetNormalIndexes(1, normals.data());
    if (!texCoords.empty())
        mesh.AddTexCoordSet(2, 0, texCoords.data());
    return mesh;
}

std::vector<uint32_t> OptimizeCorners(const IndexedMesh& mesh)
{
    return {mesh.GetPositionIndexes().begin(), mesh.GetPositionIndexes().end()};
}

std::vector<float> OptimizeValues(const Shape& shape, int32_t source)
{
    const std::span<const float> values = shape.GetSource(source)->GetValues();
    return {values.begin(), values.end()};
}

}  // namespace

TEST(ShapeOptimizeTest, EqualStreamIndexesWeldAndDifferentNormalsSplit)
{
    auto shape = OptimizeShapeWithStreams();
    // Corner 3 repeats corner 0; corner 4 is position 0 with the other normal.
    OptimizeAddTriangles(*shape, {0, 1, 2, 0, 0, 3}, {0, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 0, 2});
    shape->OptimizeGeometry();

    const IndexedMesh& mesh = *shape->GetMesh(0);
    EXPECT_EQ(OptimizeCorners(mesh), (std::vector<uint32_t>{0, 1, 2, 0, 3, 4}));
    EXPECT_TRUE(mesh.IsArraysReady());
    EXPECT_EQ(mesh.GetNormalIndexes().data(), mesh.GetPositionIndexes().data());
    EXPECT_EQ(mesh.GetTexCoordIndexes(0).data(), mesh.GetPositionIndexes().data());
    EXPECT_EQ(shape->GetVertexCount(), 5u);
    // Vertex 3 copies position 0 and takes normal 1.
    EXPECT_EQ(shape->GetPositions()[3], vec3(0, 0, 0));
    EXPECT_EQ(shape->GetNormals()[3], vec3(0, 0, -1));
    EXPECT_EQ(shape->GetNormals()[0], vec3(0, 0, 1));
    EXPECT_EQ(OptimizeValues(*shape, 2), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.1f, 0.2f, 0.5f, 0.6f}));
}

TEST(ShapeOptimizeTest, ACornerWithoutNormalsJoinsItsPositionWithNormals)
{
    auto shape = OptimizeShapeWithStreams();
    // The first list has no normals; its corners at positions 0 and 1 join
    // the second list's vertices, position 3 stays alone with a zero normal.
    OptimizeAddTriangles(*shape, {0, 1, 3}, {}, {});
    OptimizeAddTriangles(*shape, {0, 1, 2}, {1, 1, 1}, {});
    shape->OptimizeGeometry();
    EXPECT_EQ(OptimizeCorners(*shape->GetMesh(0)), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(OptimizeCorners(*shape->GetMesh(1)), (std::vector<uint32_t>{0, 1, 3}));
    ASSERT_EQ(shape->GetVertexCount(), 4u);
    EXPECT_EQ(shape->GetNormals()[0], vec3(0, 0, -1));
    EXPECT_EQ(shape->GetNormals()[1], vec3(0, 0, -1));
    EXPECT_EQ(shape->GetNormals()[2], vec3(0, 0, 0));
    EXPECT_EQ(shape->GetPositions()[2], vec3(0, 1, 0));
}

TEST(ShapeOptimizeTest, TriangulationKeepsStripOrientationAndPolygonOrder)
{
    auto shape = OptimizeShapeWithStreams();
    IndexedMesh& strip = shape->AddMesh(IndexedMesh::kTriangleStrip);
    strip.SetIndexCount(4);
    const uint32_t stripCorners[] = {0, 1, 2, 3};
    strip.SetPositionIndexes(0, stripCorners);
    const uint32_t stripNormals[] = {1, 1, 0, 0};
    strip.SetNormalIndexes(1, stripNormals);
    ASSERT_TRUE(strip.Triangulate());
    EXPECT_EQ(strip.GetMode(), IndexedMesh::kTriangles);
    EXPECT_EQ(OptimizeCorners(strip), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(std::vector<uint32_t>(strip.GetNormalIndexes().begin(), strip.GetNormalIndexes().end()),
              (std::vector<uint32_t>{1, 1, 0, 0, 1, 0}));

    IndexedMesh& polygons = shape->AddMesh(IndexedMesh::kPolygon);
    polygons.SetIndexCount(7);
    const uint32_t polygonCorners[] = {0, 1, 2, 3, 0, 1, 2};
    polygons.SetPositionIndexes(0, polygonCorners);
    polygons.GetPolygonCounts() = {4, 3};
    ASSERT_TRUE(polygons.Triangulate());
    EXPECT_EQ(OptimizeCorners(polygons), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 1, 2}));
    EXPECT_EQ(polygons.GetIndexCount(), 9u);

    IndexedMesh& lines = shape->AddMesh(IndexedMesh::kLines);
    lines.SetIndexCount(2);
    lines.SetPositionIndexes(0, stripCorners);
    EXPECT_FALSE(lines.Triangulate());
    EXPECT_EQ(lines.GetMode(), IndexedMesh::kLines);
}

TEST(ShapeOptimizeTest, TriangleArraysConcatenateTheListsAndShareNewNormals)
{
    auto shape = OptimizeShapeWithStreams();
    OptimizeAddTriangles(*shape, {0, 1, 2, 0, 2, 3}, {0, 0, 0, 1, 1, 1}, {});
    OptimizeAddTriangles(*shape, {3, 2, 1}, {}, {});
    std::vector<vec3> positions;
    std::vector<int32_t> triangles;
    ASSERT_TRUE(shape->ToTriangleArrays(nullptr, positions, triangles, true));
    EXPECT_EQ(positions.size(), 4u);
    EXPECT_EQ(triangles, (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 3, 2, 1}));
    ASSERT_EQ(shape->GetNormals().size(), 4u);
    EXPECT_EQ(shape->GetNormals()[0], vec3(0, 0, 0));
    EXPECT_EQ(shape->GetMesh(1)->GetNormalIndexes().data(), shape->GetMesh(1)->GetPositionIndexes().data());

    IndexedMesh& lines = shape->AddMesh(IndexedMesh::kLineStrip);
    lines.SetIndexCount(2);
    const uint32_t corners[] = {0, 1};
    lines.SetPositionIndexes(0, corners);
    EXPECT_FALSE(shape->ToTriangleArrays(nullptr, positions, triangles, false));
}

TEST(ShapeOptimizeTest, ProgressOncePerListAndASecondCallDoesNothing)
{
    Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    TRProgressManager& progress = *library.GetProgressManager();

    auto shape = OptimizeShapeWithStreams();
    OptimizeAddTriangles(*shape, {0, 1, 2}, {0, 0, 0}, {});
    OptimizeAddTriangles(*shape, {0, 2, 3}, {0, 0, 0}, {});
    progress.Begin(false);
    shape->OptimizeGeometry();
    const Source* firstPositions = shape->GetSource(0);
    shape->OptimizeGeometry();
    progress.End();
    EXPECT_EQ(shape->GetSource(0), firstPositions);
    EXPECT_EQ(displays.Log().filter(QStringLiteral("progress")),
              QStringList({"progress Optimizing Geometry 0", "progress Optimizing Geometry 50"}));

    Shape empty;
    EXPECT_TRUE(empty.AllListsReady());
    empty.OptimizeGeometry();
    EXPECT_EQ(empty.GetSourceCount(), 0u);
}
