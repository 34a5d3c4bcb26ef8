/*
 * Builds small meshes with hand-computed geometry and checks Mesh against them. A mesh is filled
 * either by Init from plain arrays or by Read from a text or binary block, and both routes leave
 * face and vertex normals ready to query. The closest-point, displacement and projection tests
 * then work on a filled mesh or on bare corners. Input that is refused must leave the mesh empty,
 * which the two refusal tests check row by row. No test shares state with another, so they can run
 * in any order.
 */
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/BinaryWriter.h"
#include "Cloth/Solver/Mesh.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// Compares each axis with an absolute tolerance, since normalised vectors carry rounding error. A
// failure is reported at these lines, not at the caller's.
void ExpectVec(const vec3& actual, const vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

// The unit right triangle in the z = 0 plane.
void MakeUnitTriangle(Mesh& mesh)
{
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // This corner order makes (p1 - p0) x (p2 - p0) point along +z, and the collider test relies
    // on that normal.
    const std::vector<std::uint32_t> corners = {0, 1, 2};
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test.
    ASSERT_TRUE(mesh.Init(3, positions, 3, corners));
}

// The counts are passed apart from the arrays so that a block can claim more or less than it
// holds. The layout is vertex count, coordinates, triangle count, corners.
std::vector<std::uint8_t> BinaryBlock(std::uint32_t vertexCount, const std::vector<float>& coordinates,
                                      std::uint32_t triangleCount, const std::vector<std::uint32_t>& corners)
{
    BinaryWriter writer;
    writer.WriteU32(vertexCount);
    for (const float c : coordinates)
        writer.WriteFloat(c);
    writer.WriteU32(triangleCount);
    for (const std::uint32_t c : corners)
        writer.WriteU32(c);
    return writer.GetData();
}

}  // namespace

TEST(SolverMesh, NormalsAreAreaWeighted)
{
    // A large triangle in the z = 0 plane and a small one in the x = 0 plane
    // share vertices 0 and 1.
    Mesh mesh;
    const std::vector<float> positions = {0, 0, 0, 0, 1, 0, 4, 0, 0, 0, 0, 1, 9, 9, 9};
    const std::vector<std::uint32_t> corners = {0, 1, 2, 0, 3, 1};
    ASSERT_TRUE(mesh.Init(5, positions, 3, corners));
    ExpectVec(mesh.GetFaceNormals()[0], vec3(0, 0, -1));
    ExpectVec(mesh.GetFaceNormals()[1], vec3(-1, 0, 0));
    // The unnormalised cross products are (0, 0, -4) and (-1, 0, 0), so the sum keeps the 4 to 1
    // area ratio. Averaging unit normals would give equal x and z parts instead.
    vec3 expected(-1.0f, 0.0f, -4.0f);
    expected.Normalize();
    ExpectVec(mesh.GetVertexNormals()[0], expected);
    ExpectVec(mesh.GetVertexNormals()[2], vec3(0, 0, -1));
    // Vertex 4 belongs to no triangle.
    ExpectVec(mesh.GetVertexNormals()[4], vec3(1, 0, 0));
}

TEST(SolverMesh, DegenerateTrianglesGiveFixedNormalsAndAddNothing)
{
    Mesh mesh;
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 0, 2, 0, 0, 3, 0, 0};
    // (3, 3, 5): two equal corners; (0, 4, 5): collinear corners.
    const std::vector<std::uint32_t> corners = {0, 1, 2, 3, 3, 5, 0, 4, 5};
    ASSERT_TRUE(mesh.Init(6, positions, 3, corners));
    // Equal corners and collinear corners have different fixed normals, (0, 0, 1) and (1, 0, 0).
    ExpectVec(mesh.GetFaceNormals()[1], vec3(0, 0, 1));
    ExpectVec(mesh.GetFaceNormals()[2], vec3(1, 0, 0));
    // Vertex 0 is also a corner of the collinear triangle, whose fixed (1, 0, 0) would tilt this
    // normal if it were added.
    ExpectVec(mesh.GetVertexNormals()[0], vec3(0, 0, 1));
    // Vertex 3 touches only the triangle with equal corners, yet it gets the normal of an unused
    // vertex, not that triangle's (0, 0, 1).
    ExpectVec(mesh.GetVertexNormals()[3], vec3(1, 0, 0));
    ExpectVec(mesh.GetVertexNormals()[5], vec3(1, 0, 0));
}

TEST(SolverMesh, InitFillsMissingCoordinatesWithZero)
{
    Mesh flat;
    // With two components per vertex the floats pair up as (1, 2) and (3, 4), and z is filled in.
    ASSERT_TRUE(flat.Init(2, std::vector<float>{1, 2, 3, 4}, 2, {}));
    ExpectVec(flat.GetVertex(1), vec3(3, 4, 0));
    Mesh line;
    ASSERT_TRUE(line.Init(2, std::vector<float>{7, 8}, 1, {}));
    ExpectVec(line.GetVertex(1), vec3(8, 0, 0));
    EXPECT_EQ(line.GetStaticFriction(), 0.8f);
    EXPECT_EQ(line.GetKineticFriction(), 0.05f);
    EXPECT_FALSE(line.IsCollisionPrepared());
}

TEST(SolverMesh, InitRefusesDataItCannotUse)
{
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    struct Case {
        const char* name;
        std::uint32_t vertexCount;
        int components;
        std::vector<std::uint32_t> corners;
    };
    // Each row breaks one rule. Four components for two vertices need 8 of the 9 floats, so that
    // row fails on the component count and not on a shortage; four vertices of three need 12.
    const Case cases[] = {
        {"four components", 2, 4, {}},
        {"too few coordinates", 4, 3, {}},
        {"corner beyond the vertices", 3, 3, {0, 1, 3}},
        {"partial triangle", 3, 3, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        EXPECT_FALSE(mesh.Init(c.vertexCount, positions, c.components, c.corners));
        EXPECT_EQ(mesh.GetMeshVertexCount(), 0u);
        EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    }
}

TEST(SolverMesh, ClosestPointFollowsTheRegionRules)
{
    Mesh mesh;
    MakeUnitTriangle(mesh);
    struct Case {
        vec3 point;
        float s;
        float t;
        float distance;
    };
    // The closest point is p0 + s (p1 - p0) + t (p2 - p0). In the last row the nearest point on
    // the line through p1 and p2 lies outside the edge, so it clamps to p1, and the offset (2,
    // 0.5) gives sqrt(4.25).
    const Case cases[] = {
        {vec3(0.25f, 0.25f, 2.0f), 0.25f, 0.25f, 2.0f},            // inside: distance to the plane
        {vec3(2.0f, 2.0f, 0.0f), 0.5f, 0.5f, std::sqrt(4.5f)},     // beyond the edge p1 p2
        {vec3(-1.0f, -1.0f, 0.0f), 0.0f, 0.0f, std::sqrt(2.0f)},   // behind p0
        {vec3(-1.0f, 0.5f, 0.0f), 0.0f, 0.5f, 1.0f},               // beside the edge p0 p2
        {vec3(-1.0f, 3.0f, 0.0f), 0.0f, 1.0f, std::sqrt(5.0f)},    // past p2
        {vec3(0.5f, -2.0f, 0.0f), 0.5f, 0.0f, 2.0f},               // below the edge p0 p1
        {vec3(3.0f, -1.0f, 0.0f), 1.0f, 0.0f, std::sqrt(5.0f)},    // past p1
        {vec3(3.0f, 0.5f, 0.0f), 1.0f, 0.0f, std::sqrt(4.25f)},    // beyond the third edge, before p1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        // Starting values outside the valid range expose an output that was never written.
        float s = -9.0f;
        float t = -9.0f;
        EXPECT_NEAR(mesh.ClosestPointOnTriangle(0, c.point, s, t), c.distance, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(t, c.t, 1e-6f);
    }
}

TEST(SolverMesh, DegenerateTriangleIsInfinitelyFar)
{
    float s = -9.0f;
    float t = -9.0f;
    const vec3 a(0, 0, 0);
    EXPECT_EQ(Mesh::ClosestPointOnCorners(a, a, vec3(1, 0, 0), vec3(0, 1, 0), s, t), FLT_MAX);
    EXPECT_EQ(Mesh::ClosestPointOnCorners(a, vec3(1, 0, 0), vec3(2, 0, 0), vec3(0, 1, 0), s, t), FLT_MAX);
    // The outputs stay untouched for a degenerate triangle, so a caller must look at the distance
    // before using s and t.
    EXPECT_EQ(s, -9.0f);
    EXPECT_EQ(t, -9.0f);
}

TEST(SolverMesh, FindClosestTriangleKeepsTheLowerIndexOnTies)
{
    Mesh mesh;
    // Two copies of the unit triangle, one 1 above and one 1 below z = 0,
    // after a degenerate triangle.
    const std::vector<float> positions = {0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1, 1, 0, -1, 0, 1, -1};
    // Triangle 1 is the copy below and triangle 2 the one above, so index order is the reverse of
    // vertex order.
    const std::vector<std::uint32_t> corners = {0, 0, 1, 3, 4, 5, 0, 1, 2};
    ASSERT_TRUE(mesh.Init(6, positions, 3, corners));
    float s = 0.0f;
    float t = 0.0f;
    float distance = 0.0f;
    // Both copies are exactly 1 away, and the lower index wins. Moving the point to z = 0.5 makes
    // the distances 1.5 and 0.5, so triangle 2 wins below.
    EXPECT_EQ(mesh.FindClosestTriangle(vec3(0.25f, 0.5f, 0.0f), s, t, distance), 1);
    EXPECT_FLOAT_EQ(distance, 1.0f);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(mesh.FindClosestTriangle(vec3(0.25f, 0.5f, 0.5f), s, t, distance), 2);

    Mesh empty;
    s = 7.0f;
    // With no triangles the index is -1 and the distance FLT_MAX, while s keeps its old value.
    EXPECT_EQ(empty.FindClosestTriangle(vec3(), s, t, distance), -1);
    EXPECT_EQ(distance, FLT_MAX);
    EXPECT_EQ(s, 7.0f);
}

TEST(SolverMesh, ColliderDefaultsAreAStaticSurface)
{
    Mesh mesh;
    MakeUnitTriangle(mesh);
    // A nonzero start shows that the call writes the zero displacement itself.
    vec3 d(5, 5, 5);
    mesh.GetVertexDisplacement(1, d);
    ExpectVec(d, vec3());
    ExpectVec(mesh.GetTriangleDisplacement(0, vec3(1, 0, 0)), vec3());
    // The weights belong to p0, p1 and p2 in that order: 0.25 p1 + 0.25 p2 gives (0.25, 0.25, 0),
    // and the last argument moves the point 2 along the normal.
    ExpectVec(mesh.PointFromBary(0, vec3(0.5f, 0.25f, 0.25f), 2.0f), vec3(0.25f, 0.25f, 2.0f));
    vec3 v(1, 2, 3);
    mesh.ProjectOntoTrianglePlane(v, 0, vec3());
    ExpectVec(v, vec3(1, 2, 0));
    v = vec3(1, 2, 3);
    mesh.ProjectOntoVertexPlane(v, 2);
    ExpectVec(v, vec3(1, 2, 0));
}

TEST(SolverMesh, ReadsTextBeforeVersion50AndBinaryFrom50)
{
    const std::string text = "VertexCount: 3\n0 0 0 2 0 0 0 2 0 \nTriangleCount: 1\n0 1 2 \n";
    BinaryReader textReader(text.data(), text.size());
    Mesh fromText;
    // Read puts friction back to its default, so a value set beforehand does not survive.
    fromText.SetStaticFriction(0.1f);
    ASSERT_TRUE(fromText.Read(textReader, 49));
    // The reader must stop exactly at the end of the block, trailing whitespace included.
    EXPECT_TRUE(textReader.AtEnd());
    EXPECT_EQ(fromText.GetStaticFriction(), 0.8f);
    ExpectVec(fromText.GetVertex(2), vec3(0, 2, 0));
    ExpectVec(fromText.GetFaceNormals()[0], vec3(0, 0, 1));

    // The corners are wound the other way from the text block, so the flipped normal shows that
    // their order is kept.
    const std::vector<std::uint8_t> bytes = BinaryBlock(3, {0, 0, 0, 2, 0, 0, 0, 2, 0}, 1, {0, 2, 1});
    BinaryReader binaryReader(bytes);
    Mesh fromBinary;
    ASSERT_TRUE(fromBinary.Read(binaryReader, 50));
    EXPECT_TRUE(binaryReader.AtEnd());
    EXPECT_EQ(fromBinary.GetCorner(0, 1), 2u);
    ExpectVec(fromBinary.GetFaceNormals()[0], vec3(0, 0, -1));
}

// Old garment files are outside input: a block that does not hold what it
// claims is refused before anything is allocated or written out of bounds.
TEST(SolverMesh, ReadRefusesBlocksThatDoNotHoldTogether)
{
    struct Case {
        const char* name;
        std::uint32_t version;
        std::vector<std::uint8_t> bytes;
    };
    auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // 0x40000000 vertices at 12 bytes each come to 3 x 2^32 bytes, which is 0 in 32-bit
    // arithmetic, so the size must be worked out in a wider type to be refused. In the block cut
    // short, three vertices need 36 bytes but only 32 follow the count, the triangle count
    // included.
    const std::vector<Case> cases = {
        {"binary corner beyond the vertices", 60, BinaryBlock(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 1, {0, 1, 3})},
        {"binary vertex count beyond the data", 60, BinaryBlock(0x40000000u, {0, 0, 0}, 0, {})},
        {"binary triangle count beyond the data", 60, BinaryBlock(1, {0, 0, 0}, 0xFFFFFFFFu, {0, 0, 0})},
        {"binary block cut short", 60, BinaryBlock(3, {0, 0, 0, 1, 0, 0, 0}, 0, {})},
        {"text corner beyond the vertices", 30, text("VertexCount: 3\n0 0 0 1 0 0 0 1 0\nTriangleCount: 1\n0 1 7\n")},
        {"text negative corner", 30, text("VertexCount: 3\n0 0 0 1 0 0 0 1 0\nTriangleCount: 1\n0 -1 2\n")},
        {"text negative count", 30, text("VertexCount: -3\n")},
        {"text count beyond the data", 30, text("VertexCount: 2000000000\n1 2 3\n")},
        {"text missing keyword", 30, text("Vertices: 1\n0 0 0\nTriangleCount: 0\n")},
        {"text cut short", 30, text("VertexCount: 3\n0 0 0 1 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryReader reader(c.bytes);
        Mesh mesh;
        EXPECT_FALSE(mesh.Read(reader, c.version));
        EXPECT_EQ(mesh.GetMeshVertexCount(), 0u);
        EXPECT_EQ(mesh.GetTriangleCount(), 0u);
        // Derived data must be absent too, not just the counts.
        EXPECT_TRUE(mesh.GetVertexNormals().empty());
    }
}
