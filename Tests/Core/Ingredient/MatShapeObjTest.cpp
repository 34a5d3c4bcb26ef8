/*
 * Writes render shapes as OBJ text into memory buffers and reads the text back to compare
 * positions, normals, texture coordinates and faces. Props and overlays are written from their own
 * shape, with node placement, scale and axis mapping applied. Cloth pieces go through maps that
 * say which output vertex each piece vertex became, whether it is written and where its texture
 * numbers start. A small parser that shares no code with the writer turns the text back into
 * numbers, so an error in the writer can't cancel itself out.
 */
#include "Ingredient/MatShape.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"

#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Material.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"
#include "Core/MathExpect.h"

#include <QBuffer>
#include "Support/FlatSquarePiece.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// Four corners of a unit square at z = 0 facing +z, as three one-triangle
// lists (the third repeats the first corner pair).
std::unique_ptr<Shape> ObjWriterSquareShape()
{
    const std::vector<vec3> points = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};
    const std::vector<vec3> normals(points.size(), vec3(0, 0, 1));
    auto shape = std::make_unique<Shape>();
    // The source is handed the address of the first float, so the points are read as one run of
    // packed floats, three per point.
    shape->SetPositionSource(
        shape->AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()), &points.front().x)));
    shape->SetNormalSource(
        shape->AddSource(std::make_unique<Source>(3, static_cast<int32_t>(normals.size()), &normals.front().x)));
    // Three lists rather than one let each carry its own material and smoothing group in the
    // written text.
    const std::array<std::array<uint32_t, 3>, 3> triangles = {{{0, 1, 2}, {0, 2, 3}, {1, 2, 3}}};
    for (const auto& corners : triangles) {
        IndexedMesh& list = shape->AddMesh(IndexedMesh::kTriangles);
        list.SetIndexCount(3);
        list.SetPositionIndexes(shape->GetPositionSource(), corners.data());
        // Normals use the same indexes as positions, which is why position and normal numbers
        // agree in the expected faces.
        list.ShareNormalIndexes(shape->GetNormalSource());
    }
    return shape;
}

// What an OBJ reader that knows nothing of the writer makes of the text.
struct ObjWriterParsed {
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<std::string> lines;
    std::vector<std::array<int, 6>> faces;  // position and normal index per corner, 1-based
    // Once false it stays false, so one malformed line fails the whole text.
    bool ok = true;
};

// Lines are told apart by their prefix including the space, so "v " doesn't catch "vn" or "vt"
// lines. Each line that isn't empty is kept in lines, also the group and material ones that aren't
// parsed further.
ObjWriterParsed ObjWriterParse(const QByteArray& text)
{
    ObjWriterParsed parsed;
    for (const QByteArray& raw : text.split('\n')) {
        // Text that ends in a newline splits into a last empty piece, which is no line.
        if (raw.isEmpty())
            continue;
        const std::string line = raw.toStdString();
        parsed.lines.push_back(line);
        vec3 v;
        if (line.rfind("v ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "v %f %f %f", &v.x, &v.y, &v.z) == 3;
            // Added even when the numbers couldn't be read, so the count still equals the number
            // of position lines.
            parsed.positions.push_back(v);
        } else if (line.rfind("vn ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "vn %f %f %f", &v.x, &v.y, &v.z) == 3;
            parsed.normals.push_back(v);
        } else if (line.rfind("f ", 0) == 0) {
            std::array<int, 6> f{};
            // Accepts only triangles with corners written as position//normal; a corner with a
            // texture number between the slashes gives fewer than six values and clears ok.
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "f %d//%d %d//%d %d//%d", &f[0], &f[1], &f[2], &f[3],
                                                 &f[4], &f[5]) == 6;
            parsed.faces.push_back(f);
        }
    }
    return parsed;
}

}  // namespace

// The writers are called in file order: positions, normals, texture coordinates, then faces that
// refer back to them by number. Each of the first three returns how many lines it wrote, 0 for
// texture coordinates because the shape has none.
TEST(MatShapeObj, APlacedPropWritesWorldPositionsTurnedNormalsAndItsGroups)
{
    Material first;
    Material second;
    Material third;
    first.SetName(QStringLiteral("Red"));
    second.SetName(QStringLiteral("Green"));
    third.SetName(QStringLiteral("Blue"));
    const std::vector<Material*> materials = {&first, &second, &third};
    const std::unique_ptr<Shape> shape = ObjWriterSquareShape();
    Transformer3D node(QStringLiteral("Prop node"));
    // A quarter turn about y, then 10 along x: (x, y, z) -> (z + 10, y, -x).
    mat4 placement;
    placement.SetRotation(3.1415927f / 2.0f, vec3(0.0f, 1.0f, 0.0f));
    placement.SetTranslation(vec3(10.0f, 0.0f, 0.0f));
    node.SetLocalMatrix(placement);
    // Without this the node's world matrix wouldn't yet hold the placement that positions and
    // normals are written with.
    node.UpdateWorldMatrix();
    // Declared after the shape and materials it refers to, so it lets go of them first.
    const auto prop = std::make_unique<MatShape>(false, false, *shape, &materials);
    prop->SetName(QStringLiteral("Prop"));
    node.AttachObject(prop.get());

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_EQ(prop->WriteObjVertices(buffer, 2.0f, MatShape::ObjAxes{}), 4);
    EXPECT_EQ(prop->WriteObjNormals(buffer, MatShape::ObjAxes{}), 4);
    EXPECT_EQ(prop->WriteObjTextureCoordinates(buffer), 0);
    EXPECT_TRUE(prop->WriteObjGroupFaces(buffer, 0, 0, 0));
    // The checks below need only the text, so the prop is taken off the node as soon as it is
    // written.
    node.DetachObject(prop.get());

    const ObjWriterParsed parsed = ObjWriterParse(buffer.data());
    ASSERT_TRUE(parsed.ok) << buffer.data().toStdString();
    // The first eight lines are the four positions and four normals; group, smoothing and material
    // lines start after them.
    const std::vector<std::string> structure(parsed.lines.begin() + 8, parsed.lines.end());
    // The group name is written once, then each list brings its own smoothing number and material.
    // Vertices 0, 2, 3 of the second list become 1, 3, 4, since OBJ counts from 1.
    EXPECT_EQ(structure, (std::vector<std::string>{"g Prop", "s 1", "usemtl Red", "f 1//1 2//2 3//3", "s 2",
                                                   "usemtl Green", "f 1//1 3//3 4//4", "s 3", "usemtl Blue",
                                                   "f 2//2 3//3 4//4"}));
    ASSERT_EQ(parsed.positions.size(), 4u);
    const std::vector<vec3> square = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};
    for (size_t i = 0; i < square.size(); ++i) {
        const vec3 world(square[i].z + 10.0f, square[i].y, -square[i].x);
        // The scale comes after the placement and so stretches the offset as well: (1, 1, 0) is
        // placed at (10, 1, -1) and written as (20, 2, -2).
        EXPECT_TRUE(Tandrel::Test::Near(parsed.positions[i], world * 2.0f, 1e-4f)) << i;
        // Normals are turned by the node but neither moved nor scaled: (0, 0, 1) becomes (1, 0,
        // 0).
        EXPECT_TRUE(Tandrel::Test::Near(parsed.normals[i], vec3(1.0f, 0.0f, 0.0f), 1e-5f)) << i;
    }
    for (const auto& face : parsed.faces) {
        for (const int index : face)
            EXPECT_TRUE(index >= 1 && index <= 4) << index;
    }
}

// An overlay's vertices are moved 0.1 along their normal before the axes are mapped, so the lift
// ends up on whichever output axis takes z.
TEST(MatShapeObj, AxesAreMappedAndOverlaysLiftedOffTheCloth)
{
    const std::unique_ptr<Shape> shape = ObjWriterSquareShape();
    MatShape overlay(true, true, *shape);
    // The second constructor flag decides the kind of mesh, and the lift expected below comes with
    // this kind.
    ASSERT_NE(dynamic_cast<PrintOverlayMatMesh*>(overlay.GetMeshAt(0)), nullptr);
    MatShape::ObjAxes swap;
    // Each entry of axis names the input axis that feeds that output axis, and negate applies to
    // the output. Entry 1 is left as it is, so y stays y.
    swap.axis[0] = 2;  // out x = -in z, out z = in x
    swap.axis[2] = 0;
    swap.negate[0] = true;
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_EQ(overlay.WriteObjVertices(buffer, 1.0f, swap), 4);
    const ObjWriterParsed parsed = ObjWriterParse(buffer.data());
    ASSERT_EQ(parsed.positions.size(), 4u);
    // Corner (1, 1, 0) lifted to (1, 1, 0.1), then mapped.
    EXPECT_TRUE(Tandrel::Test::Near(parsed.positions[2], vec3(-0.1f, 1.0f, 1.0f), 1e-5f));
}

// A write error gives -1 from the counting writers, distinct from 0 for nothing to write, and
// false from the face writer.
TEST(MatShapeObj, AFailedWriteIsReported)
{
    const std::unique_ptr<Shape> shape = ObjWriterSquareShape();
    MatShape prop(*shape);
    QBuffer buffer;
    // A buffer opened only for reading refuses each write, which stands in for a full or broken
    // device.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(prop.WriteObjVertices(buffer, 1.0f, MatShape::ObjAxes{}), -1);
    EXPECT_EQ(prop.WriteObjNormals(buffer, MatShape::ObjAxes{}), -1);
    EXPECT_FALSE(prop.WriteObjGroupFaces(buffer, 0, 0, 0));
}

namespace {

// A two-triangle piece of the document's cloth, shown by its cloth render
// shape.
class MatShapeObjPattern : public ::testing::Test {
protected:
    // The controller is bound to the shape before the cloth render shape is built from it. The
    // piece is entry 0 of the controller's list, the first number in the map keys.
    void SetUp() override
    {
        m_shape = Tandrel::Test::MeshFlatSquarePiece(m_pattern);
        m_cloth = new ClothController;
        Library::Instance().AddController(m_cloth);
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_shape->SetBoundController(m_cloth);
        m_renderShape = std::make_unique<MatShape>(true, false, *m_shape);
        m_renderShape->SetName(QStringLiteral("Piece"));
        // Maps piece and vertex to a vertex number counted from 0. It starts out as the identity,
        // and a test changes an entry to act as if vertices had been merged.
        for (uint32_t i = 0; i < 4; ++i)
            m_maps.vertex[{0, i}] = static_cast<int32_t>(i);
    }
    void TearDown() override
    {
        // The render shape is let go while the piece and controller it was built around are still
        // in place.
        m_renderShape.reset();
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }
    // The face lines of the text, each corner as position/uv/normal.
    static std::vector<std::array<int, 9>> Faces(const QByteArray& text)
    {
        std::vector<std::array<int, 9>> faces;
        for (const QByteArray& raw : text.split('\n')) {
            std::array<int, 9> f{};
            // Lines that don't hold three full position/uv/normal corners are passed over without
            // notice, so a wrongly formed face shows up as a missing one.
            if (raw.startsWith("f ") &&
                std::sscanf(raw.constData(), "f %d/%d/%d %d/%d/%d %d/%d/%d", &f[0], &f[1], &f[2], &f[3], &f[4],
                            &f[5], &f[6], &f[7], &f[8]) == 9)
                faces.push_back(f);
        }
        return faces;
    }

    Pattern m_pattern{Tandrel::Test::FlatSquareOutline()};
    std::unique_ptr<ClothShape> m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    ClothController* m_cloth = nullptr;
    MatShape::ObjPatternMaps m_maps;
};

}  // namespace

// With vertex 3 mapped to 0, triangle (0, 2, 3) becomes (0, 2, 0) and has no area. Welding leaves
// it out, while without welding it is still written.
TEST_F(MatShapeObjPattern, WeldDropsFacesWhoseCornersWereMerged)
{
    // Sewing joined corner 3 to corner 0.
    m_maps.vertex[{0, 3}] = 0;
    // Texture numbers follow the piece's own vertices and not the merged ones: vertex 0 gets 0 + 5
    // + 1 = 6, and vertex 3 keeps 3 + 5 + 1 = 9 although its position and normal number is 1.
    m_maps.textureOffset[0] = 5;
    struct Case {
        bool reverse;
        bool weld;
        std::vector<std::array<int, 9>> faces;
    };
    // Reversing lists the corners from last to first and moves whole corners, so each position
    // keeps its texture and normal number.
    for (const Case& c : {Case{false, true, {{1, 6, 1, 2, 7, 2, 3, 8, 3}}},
                          Case{true, true, {{3, 8, 3, 2, 7, 2, 1, 6, 1}}},
                          Case{false, false, {{1, 6, 1, 2, 7, 2, 3, 8, 3}, {1, 6, 1, 3, 8, 3, 1, 9, 1}}}}) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        EXPECT_TRUE(m_renderShape->WriteObjPatternFaces(buffer, m_maps, c.reverse, c.weld, false));
        EXPECT_TRUE(buffer.data().startsWith("g Piece\ns 1\nusemtl ")) << buffer.data().toStdString();
        EXPECT_EQ(Faces(buffer.data()), c.faces) << c.reverse << c.weld;
    }
    QBuffer noGroup;
    ASSERT_TRUE(noGroup.open(QIODevice::WriteOnly));
    // The last flag leaves out the "g" line, so the text starts with the smoothing group.
    EXPECT_TRUE(m_renderShape->WriteObjPatternFaces(noGroup, m_maps, false, true, true));
    EXPECT_TRUE(noGroup.data().startsWith("s 1\n"));
}

// The return value counts the lines written, three here, while the counter moves on by all four
// vertices of the piece, from 10 to 14.
TEST_F(MatShapeObjPattern, OnlyFlaggedVerticesAreWrittenButEveryOneIsCounted)
{
    m_maps.write = {{{0, 0}, true}, {{0, 1}, true}, {{0, 2}, true}, {{0, 3}, false}};
    // One list of normals per piece, with one normal for each of its vertices; the write flags
    // hold for these too.
    m_maps.normals = {std::vector<vec3>(4, vec3(0, 0, 1))};
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    int64_t counter = 10;
    EXPECT_EQ(m_renderShape->WriteObjPatternVertices(buffer, m_maps, 0, 2.0f, MatShape::ObjAxes{}, counter), 3);
    EXPECT_EQ(counter, 14);
    EXPECT_EQ(m_renderShape->WriteObjPatternNormals(buffer, 0, m_maps, MatShape::ObjAxes{}), 3);
    const ObjWriterParsed parsed = ObjWriterParse(buffer.data());
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.positions.size(), 3u);
    // Vertex 2 at (10, 10, 0) with the scale of 2.
    EXPECT_TRUE(Tandrel::Test::Near(parsed.positions[2], vec3(20, 20, 0), 1e-5f));
    EXPECT_EQ(parsed.normals.size(), 3u);
    // Without a render shape the drawn form is skipped rather than fatal.
    counter = 0;
    // Form 1 asks for the drawn shape, which is looked up through the piece's render shape id, and
    // this fixture sets none. Nothing is written and the counter doesn't move.
    EXPECT_EQ(m_renderShape->WriteObjPatternVertices(buffer, m_maps, 1, 1.0f, MatShape::ObjAxes{}, counter), 0);
    EXPECT_EQ(counter, 0);
}

// The longer side of the box, 10, plus 30 gives the divisor 40 for both axes, so pieces keep their
// proportions. Vertex 0 lands at 15 / 40 = 0.375 and vertex 2 at 25 / 40 = 0.625.
TEST_F(MatShapeObjPattern, FitPlacesEveryPieceInOneSquareWithAMargin)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_EQ(m_renderShape->WriteObjPatternTextureCoordinates(buffer, 0, true, vec2(0, 0), vec2(10, 4)), 4);
    const QList<QByteArray> lines = buffer.data().split('\n');
    // g = 10 + 30; the box minimum lies 15 in.
    EXPECT_EQ(lines[0], QByteArray("vt 0.375000 0.375000"));
    EXPECT_EQ(lines[2], QByteArray("vt 0.625000 0.625000"));

    // A shape that shows no piece of the cloth writes nothing.
    m_cloth->GetPatterns().clear();
    QBuffer none;
    ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    EXPECT_EQ(m_renderShape->WriteObjPatternTextureCoordinates(none, 0, true, vec2(0, 0), vec2(10, 4)), 0);
    // Having no piece to write isn't an error, so this returns true and leaves the buffer empty.
    EXPECT_TRUE(m_renderShape->WriteObjPatternFaces(none, m_maps, false, false, false));
    EXPECT_TRUE(none.data().isEmpty());
}

// The drawn shape may have more vertices than the piece, and each needs a coordinate line of its
// own, so six are written. The writer is called on the fixture's render shape and reaches the
// drawn one through the id stored in the piece.
TEST_F(MatShapeObjPattern, TheDrawnFormTakesEachVertexsCoordinateFromThePieceVertexItShows)
{
    // The drawn form after the piece's four vertices: copies of vertices 2
    // and 0, as an internal line or a side strip of the thick display adds.
    const std::vector<vec3> positions = {vec3(0, 0, 0),   vec3(10, 0, 0), vec3(10, 10, 0),
                                         vec3(0, 10, 0),  vec3(10, 10, 0), vec3(0, 0, 0)};
    // Gives the piece vertex behind each drawn vertex: drawn 4 shows 2 and drawn 5 shows 0.
    const std::vector<uint32_t> shown = {0, 1, 2, 3, 2, 0};
    ClothShape::Geometry geometry;
    geometry.m_positions = positions;
    geometry.m_lists = {{0, 1, 2, 0, 2, 3, 4, 5, 1}};
    ClothShape drawnShape(geometry, {}, shown, {}, &m_pattern);
    drawnShape.SetBoundController(m_cloth);
    MatShape drawn(true, false, drawnShape);
    m_pattern.SetMatShapeId(static_cast<int32_t>(drawn.GetId()));
    // Used only when not fitting; the copies then repeat the values of vertices 2 and 0, (0.5,
    // 0.6) and (0.1, 0.2).
    m_pattern.m_TextureCoordinates = {vec2(0.1f, 0.2f), vec2(0.3f, 0.4f), vec2(0.5f, 0.6f), vec2(0.7f, 0.8f)};

    struct Case {
        bool fit;
        std::vector<std::string> copies;  // the lines of the two copies
    };
    // Fitted: g = 10 + 30 and the box minimum 15 in, so vertex 2 at
    // (10, 10) is (25 / 40, 25 / 40) and vertex 0 (15 / 40, 15 / 40).
    for (const Case& c : {Case{true, {"vt 0.625000 0.625000", "vt 0.375000 0.375000"}},
                          Case{false, {"vt 0.500000 0.600000", "vt 0.100000 0.200000"}}}) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        EXPECT_EQ(m_renderShape->WriteObjPatternTextureCoordinates(buffer, 1, c.fit, vec2(0, 0), vec2(10, 4)), 6);
        const QList<QByteArray> lines = buffer.data().split('\n');
        ASSERT_GE(lines.size(), 6) << c.fit;
        EXPECT_EQ(lines[4].toStdString(), c.copies[0]) << c.fit;
        EXPECT_EQ(lines[5].toStdString(), c.copies[1]) << c.fit;
    }
    // The drawn shape is local to this test while the piece belongs to the fixture, so its id is
    // taken back before the shape goes.
    m_pattern.SetMatShapeId(0);
}
