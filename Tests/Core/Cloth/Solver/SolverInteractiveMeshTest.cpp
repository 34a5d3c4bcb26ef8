/*
 * Tests the cloth mesh that adds edges, adjacency, ownership, thickness, layers and per-thread
 * stamps to plain geometry. Setup or LoadText builds those records from positions and corners, and
 * the later calls change or query them by triangle, edge or vertex number. Most tests share a
 * five-vertex fixture whose numbering the expected values depend on. The text tests load a small
 * block under several versions, and the last test compares normals made by thread teams of
 * different sizes.
 */
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/InteractiveMesh.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <omp.h>
#include <span>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

using Indices = std::vector<std::uint32_t>;

Indices AsVector(std::span<const std::uint32_t> values)
{
    return {values.begin(), values.end()};
}

// Compares within 1e-6, for values that go through a normalisation or an interpolation; results
// that must be exact use EXPECT_EQ instead.
void ExpectInteractiveVec(const vec3& actual, const vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

// Four triangles over five vertices in the z = 0 plane; triangle 2 repeats
// a corner. Edges by first appearance: 0 (0,1), 1 (1,2), 2 (0,2), 3 (1,3),
// 4 (2,3), 5 (3,3), 6 (3,4), 7 (1,4).
class SolverInteractiveMesh : public testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0};
        // The order of triangles and corners fixes the edge numbers used throughout, so a change
        // here invalidates the expected tables below. Triangle 2, (3, 3, 4), is the degenerate
        // one; triangles 1 and 3 meet along edge 3.
        const Indices corners = {0, 1, 2, 2, 1, 3, 3, 3, 4, 1, 4, 3};
        ASSERT_TRUE(m_Mesh.Setup(5, positions, 3, corners));
    }

    const InteractiveTriangle& Triangle(std::uint32_t t) const { return m_Mesh.GetTriangleRecords()[t]; }
    const InteractiveEdge& Edge(std::uint32_t e) const { return m_Mesh.GetEdgeRecords()[e]; }
    const InteractiveVertex& Vertex(std::uint32_t v) const { return m_Mesh.GetVertexRecords()[v]; }

    InteractiveMesh m_Mesh;
};

// Gives the text of a mesh with three vertices, three edges and one triangle, followed by whatever
// thickness text the caller passes, complete or cut short.
std::string OneTriangleBlock(const std::string& thicknessBlock)
{
    return "VertexCount: 3\n0 0 0 1 0 0 0 1 0 \nTriangleCount: 1\n0 1 2 \n" + thicknessBlock;
}

}  // namespace

TEST_F(SolverInteractiveMesh, EdgesAreNumberedInFirstAppearanceOrder)
{
    ASSERT_EQ(m_Mesh.GetEdgeCount(), 8u);
    const std::uint32_t ends[8][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 4}, {1, 4}};
    for (std::uint32_t e = 0; e < 8; ++e) {
        EXPECT_EQ(Edge(e).m_VertexA, ends[e][0]) << e;
        EXPECT_EQ(Edge(e).m_VertexB, ends[e][1]) << e;
    }
    // Slot k of a triangle holds the edge from corner k to the next corner. Triangle 2 therefore
    // has edge 5 for (3, 3), then edge 6 twice, for (3, 4) and (4, 3).
    const std::array<std::uint32_t, 3> edges[4] = {{0, 1, 2}, {1, 3, 4}, {5, 6, 6}, {7, 6, 3}};
    for (std::uint32_t t = 0; t < 4; ++t)
        EXPECT_EQ(Triangle(t).m_Edges, edges[t]) << t;
}

TEST_F(SolverInteractiveMesh, DegenerateTrianglesStayOutOfTheAdjacency)
{
    EXPECT_TRUE(Triangle(2).m_Degenerate);
    EXPECT_FALSE(Triangle(3).m_Degenerate);
    EXPECT_EQ(AsVector(Edge(1).m_AdjacentTriangles), (Indices{0, 1}));
    EXPECT_EQ(AsVector(Edge(3).m_AdjacentTriangles), (Indices{1, 3}));
    // Triangle 2 also has edge 6 as a side, but being degenerate it is not listed, which leaves
    // triangle 3 alone.
    EXPECT_EQ(AsVector(Edge(6).m_AdjacentTriangles), (Indices{3}));
    EXPECT_TRUE(Edge(5).m_AdjacentTriangles.empty());
    EXPECT_EQ(AsVector(Vertex(3).m_IncidentTriangles), (Indices{1, 3}));
    EXPECT_EQ(AsVector(Vertex(4).m_IncidentTriangles), (Indices{3}));
    EXPECT_EQ(AsVector(Vertex(1).m_IncidentEdges), (Indices{0, 1, 3, 7}));
}

TEST_F(SolverInteractiveMesh, LowestNumberedTriangleOwnsEachVertexAndEdge)
{
    // Unlike adjacency, ownership counts degenerate triangles: triangle 2 owns vertex 4, so
    // triangle 3 owns none of its corners.
    const std::array<bool, 3> vertexOwners[4] = {
        {true, true, true}, {false, false, true}, {false, false, true}, {false, false, false}};
    // Edge 6 fills two slots of triangle 2 and only the first owns it, so a loop over owned slots
    // visits each edge once.
    const std::array<bool, 3> edgeOwners[4] = {
        {true, true, true}, {false, true, true}, {true, true, false}, {true, false, false}};
    for (std::uint32_t t = 0; t < 4; ++t) {
        EXPECT_EQ(Triangle(t).m_OwnsVertex, vertexOwners[t]) << t;
        EXPECT_EQ(Triangle(t).m_OwnsEdge, edgeOwners[t]) << t;
    }
}

TEST_F(SolverInteractiveMesh, StartsWithTheStatedDefaults)
{
    EXPECT_EQ(m_Mesh.GetActiveVertexCount(), 5);
    EXPECT_EQ(m_Mesh.GetActiveTriangleCount(), 4);
    EXPECT_EQ(m_Mesh.GetVertexCount(), 5u);
    EXPECT_EQ(m_Mesh.GetFrameIndex(), 0);
    EXPECT_EQ(m_Mesh.GetFrameTime(), FLT_MAX);
    EXPECT_FALSE(m_Mesh.IsModified());
    EXPECT_EQ(m_Mesh.GetTriangleGrid().GetTableSize(), 0u);
    for (std::uint32_t v = 0; v < 5; ++v) {
        EXPECT_EQ(m_Mesh.GetStartPositions()[v], m_Mesh.GetPositions()[v]);
        EXPECT_EQ(m_Mesh.GetVelocities()[v], vec3());
        EXPECT_EQ(Vertex(v).m_Thickness, 1.5f);
        EXPECT_EQ(Vertex(v).m_Layer, 0);
        // A time just past 1 lies beyond the end of the step and stands for no collision.
        EXPECT_EQ(Vertex(v).m_SelfCollision.m_Time, 1.00001f);
    }
    for (const InteractiveEdge& edge : m_Mesh.GetEdgeRecords()) {
        EXPECT_EQ(edge.m_Thickness, 1.5f);
        EXPECT_EQ(edge.m_SelfCollision.m_Time, 1.00001f);
    }
    for (const InteractiveTriangle& triangle : m_Mesh.GetTriangleRecords()) {
        EXPECT_EQ(triangle.m_Thickness, 1.5f);
        EXPECT_EQ(triangle.m_Layer, 0);
        EXPECT_EQ(triangle.m_SubLayerShapeId, -1);
        EXPECT_EQ(triangle.m_Persistence, 1u);
        EXPECT_EQ(triangle.m_SelfCollision.m_Time, 1.00001f);
    }
    EXPECT_EQ(m_Mesh.GetStampBufferCount(), static_cast<std::uint32_t>(omp_get_max_threads()));
    // Triangles and edges share a buffer, so it must fit the larger count: 8 edges against 4
    // triangles.
    EXPECT_EQ(m_Mesh.GetStampBuffer(0).size(), 8u);
}

TEST_F(SolverInteractiveMesh, ThicknessIsHalvedAndTheLastPatternSetWins)
{
    const Indices first = {3};
    m_Mesh.SetThickness(first, 4.0f);
    // The value passed in is halved before it is stored: 4 becomes 2 on the triangle and on its
    // vertices and edges.
    EXPECT_EQ(Triangle(3).m_Thickness, 2.0f);
    EXPECT_EQ(Vertex(4).m_Thickness, 2.0f);
    EXPECT_EQ(Edge(7).m_Thickness, 2.0f);
    EXPECT_EQ(Triangle(0).m_Thickness, 1.5f);

    const Indices second = {0};
    m_Mesh.SetThickness(second, 3.0f);
    // Vertex 1 belongs to both triangles and now has 1.5, half of 3, although 2 was larger: the
    // later call overwrites, and no maximum is taken.
    EXPECT_EQ(Vertex(1).m_Thickness, 1.5f);
    EXPECT_EQ(Vertex(4).m_Thickness, 2.0f);
}

TEST_F(SolverInteractiveMesh, LayerReachesVerticesAndEdgesOfTheTriangles)
{
    const Indices first = {0, 1};
    const Indices second = {3};
    m_Mesh.SetLayer(first, 2);
    m_Mesh.SetLayer(second, 5);
    EXPECT_EQ(Triangle(1).m_Layer, 2);
    EXPECT_EQ(Vertex(2).m_Layer, 2);
    EXPECT_EQ(Edge(3).m_Layer, 5);  // on the seam between the two sets
    EXPECT_EQ(Vertex(1).m_Layer, 5);
    // Edge 1 keeps 2 although its end, vertex 1, has moved to 5: an edge takes its layer from the
    // triangles in the set, not from its vertices.
    EXPECT_EQ(Edge(1).m_Layer, 2);
}

TEST_F(SolverInteractiveMesh, NeighbourQueries)
{
    // Triangle 1 is (2, 1, 3) and edge 3 joins 1 and 3, which leaves corner 2.
    EXPECT_EQ(m_Mesh.GetOppositeVertex(1, 3), 2u);
    EXPECT_EQ(m_Mesh.GetOppositeVertex(2, 5), 4u);
    EXPECT_EQ(m_Mesh.GetOppositeVertex(2, 6), 3u);  // every corner is an end
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    m_Mesh.GetOtherEdges(1, 3, first, second);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 4u);
    // Edge 7 is not a side of triangle 1, so nothing is left out and the first two of its edges, 1
    // and 3, come back.
    m_Mesh.GetOtherEdges(1, 7, first, second);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 3u);
    EXPECT_EQ(m_Mesh.GetEdgeNeighbour(1, 0), 0u);
    EXPECT_EQ(m_Mesh.GetEdgeNeighbour(1, 3), 4u);
}

TEST_F(SolverInteractiveMesh, VertexFrameFollowsTheFirstEdge)
{
    vec3 tangent;
    vec3 normal;
    vec3 binormal;
    m_Mesh.GetVertexFrame(0, tangent, normal, binormal);
    ExpectInteractiveVec(normal, vec3(0, 0, 1));
    ExpectInteractiveVec(tangent, vec3(1, 0, 0));
    // The binormal is tangent cross normal: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). The opposite order
    // would flip its sign.
    ExpectInteractiveVec(binormal, vec3(0, -1, 0));
}

TEST_F(SolverInteractiveMesh, MotionHelpers)
{
    m_Mesh.SetVertexLerp(4, vec3(0, 0, 0), vec3(2, 4, 6), 0.0f);
    ExpectInteractiveVec(m_Mesh.GetVertex(4), vec3(0, 0, 0));
    m_Mesh.SetVertexLerp(4, vec3(0, 0, 0), vec3(2, 4, 6), 1.0f);
    ExpectInteractiveVec(m_Mesh.GetVertex(4), vec3(2, 4, 6));
    vec3 displacement;
    m_Mesh.GetVertexDisplacement(4, displacement);
    // Displacement is measured from the start position, still (2, 1, 0) after the moves: (2, 4, 6)
    // - (2, 1, 0) = (0, 3, 6).
    ExpectInteractiveVec(displacement, vec3(0, 3, 6));

    m_Mesh.SetModified(true);
    // Committing has to come before clearing, since it saves the flag that ClearModified then
    // resets; the committed copy survives.
    m_Mesh.CommitModified();
    m_Mesh.ClearModified();
    EXPECT_FALSE(m_Mesh.IsModified());
    EXPECT_TRUE(m_Mesh.IsCommittedModified());
}

TEST_F(SolverInteractiveMesh, NormalsAroundAVertexAreUnweightedSums)
{
    m_Mesh.SetVertex(4, vec3(2, 1, 1));
    // Refreshes the faces around vertex 4 and also the normals of their other corners, which is
    // why vertex 1 is checked below.
    m_Mesh.UpdateNormalsAroundVertex(4);
    vec3 n3 = Cross(vec3(1, 1, 1), vec3(0, 1, 0));
    n3.Normalize();
    ExpectInteractiveVec(m_Mesh.GetFaceNormals()[3], n3);
    ExpectInteractiveVec(m_Mesh.GetVertexNormals()[4], n3);
    // Vertex 1 adds the unit normals of triangles 0, 1 and 3, so each counts the same whatever its
    // area. ComputeNormals sums unnormalised normals instead, so the two can give different
    // results on uneven triangles.
    vec3 sum = vec3(0, 0, 1) + vec3(0, 0, 1) + n3;
    sum.Normalize();
    ExpectInteractiveVec(m_Mesh.GetVertexNormals()[1], sum);
    ExpectInteractiveVec(m_Mesh.GetVertexNormals()[0], vec3(0, 0, 1));
    // A vertex number past the end has to be ignored without touching memory; getting through the
    // call is the whole check.
    m_Mesh.UpdateNormalsAroundVertex(99);
}

TEST_F(SolverInteractiveMesh, ResetsClearOnlyTheirOwnStamps)
{
    for (std::int32_t& stamp : m_Mesh.GetStampBuffer(0))
        stamp = 5;
    m_Mesh.ResetContactIndices();
    const std::vector<std::int32_t> afterTriangles(m_Mesh.GetStampBuffer(0).begin(), m_Mesh.GetStampBuffer(0).end());
    // Only the first four entries, one per triangle, are reset. The edge reset then covers all
    // eight, so both kinds of stamp overlap at the front of the buffer.
    EXPECT_EQ(afterTriangles, (std::vector<std::int32_t>{-1, -1, -1, -1, 5, 5, 5, 5}));
    m_Mesh.ResetEdgeContactIndices();
    EXPECT_EQ(m_Mesh.GetStampBuffer(0)[7], -1);
}

TEST(SolverInteractiveMeshText, ThicknessBlockOnlyInVersions23To25)
{
    const std::string block = OneTriangleBlock("InteractiveMesh\n1.0 2.0 3.0 \n4.0 5.0 6.0 \n7.0 \n/InteractiveMesh\n");
    for (const std::uint32_t version : {22u, 23u, 24u, 25u, 26u}) {
        SCOPED_TRACE(version);
        // For versions 22 and 26 loading still succeeds, but the block stays unread, so the reader
        // is not at its end and the default thickness of 1.5 remains.
        const bool hasBlock = version >= 23 && version <= 25;
        BinaryReader reader(block.data(), block.size());
        InteractiveMesh mesh;
        EXPECT_TRUE(mesh.LoadText(reader, version));
        EXPECT_EQ(reader.AtEnd(), hasBlock);
        ASSERT_EQ(mesh.GetEdgeCount(), 3u);
        // The block lists vertices, then edges, then triangles. Its values are stored as written,
        // not halved as SetThickness does.
        EXPECT_EQ(mesh.GetVertexRecords()[2].m_Thickness, hasBlock ? 3.0f : 1.5f);
        EXPECT_EQ(mesh.GetEdgeRecords()[0].m_Thickness, hasBlock ? 4.0f : 1.5f);
        EXPECT_EQ(mesh.GetTriangleRecords()[0].m_Thickness, hasBlock ? 7.0f : 1.5f);
    }
}

TEST(SolverInteractiveMeshText, ShortThicknessBlockKeepsWhatItRead)
{
    const std::string block = OneTriangleBlock("InteractiveMesh\n1.0 2.0 3.0 \n4.0 x");
    BinaryReader reader(block.data(), block.size());
    InteractiveMesh mesh;
    EXPECT_FALSE(mesh.LoadText(reader, 24));
    // Each value is stored as soon as it is read, so a failed load keeps the geometry and the
    // thicknesses before the bad token, with defaults after it.
    EXPECT_EQ(mesh.GetVertexRecords()[1].m_Thickness, 2.0f);
    EXPECT_EQ(mesh.GetEdgeRecords()[0].m_Thickness, 4.0f);
    EXPECT_EQ(mesh.GetEdgeRecords()[1].m_Thickness, 1.5f);
    EXPECT_EQ(mesh.GetTriangleRecords()[0].m_Thickness, 1.5f);
}

TEST(SolverInteractiveMeshText, RefusedGeometryLeavesAnEmptyMesh)
{
    const std::string block = "VertexCount: 3\n0 0 0 1 0 0 0 1 0 \nTriangleCount: 1\n0 1 9 \n";
    BinaryReader reader(block.data(), block.size());
    InteractiveMesh mesh;
    // Corner 9 does not exist among three vertices, and the refusal also drops the vertices that
    // had been read.
    EXPECT_FALSE(mesh.LoadText(reader, 23));
    EXPECT_EQ(mesh.GetMeshVertexCount(), 0u);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    EXPECT_EQ(mesh.GetEdgeCount(), 0u);
    EXPECT_TRUE(mesh.GetVertexRecords().empty());

    const std::vector<float> positions = {0, 0, 0};
    EXPECT_FALSE(mesh.Setup(1, positions, 3, Indices{0, 0, 1}));
    EXPECT_EQ(mesh.GetMeshVertexCount(), 0u);
}

// The team shares the normals out, each vertex gathering its triangles'
// unnormalised normals in increasing order: the sums the one-thread scatter
// over the triangles makes, in its order, so the normals have the same bits
// on any team. A flat grid crumpled after its set-up, with triangles of every
// size and a degenerate one (it faces up, and its corners keep the normals
// of their other triangles), shows a sum in another order, an unweighted
// one, a normal left unnormalised or one not made again.
TEST(SolverInteractiveMeshNormals, EveryTeamGivesTheNormalsOfTheOneThreadPass)
{
    constexpr std::uint32_t kSide = 24;
    std::vector<float> flat;
    std::vector<vec3> crumpled;
    for (std::uint32_t j = 0; j < kSide; ++j) {
        for (std::uint32_t i = 0; i < kSide; ++i) {
            // Spacing varies by row and column to make the areas unequal: i = 2, j = 5 gives x = 2
            // * 1.05 = 2.1 and y = 5 * 1.2 = 6.
            const float x = static_cast<float>(i) * (1.0f + 0.05f * static_cast<float>(j % 4));
            const float y = static_cast<float>(j) * (1.0f + 0.1f * static_cast<float>(i % 3));
            flat.insert(flat.end(), {x, y, 0.0f});
            crumpled.push_back(vec3(x, y, 3.0f * std::sin(0.7f * x) * std::cos(0.45f * y)));
        }
    }
    Indices corners;
    for (std::uint32_t j = 0; j + 1 < kSide; ++j) {
        for (std::uint32_t i = 0; i + 1 < kSide; ++i) {
            const std::uint32_t v = j * kSide + i;
            // Splits each cell into two triangles that face up: v = 26 gives (26, 27, 50) and (27,
            // 51, 50).
            corners.insert(corners.end(), {v, v + 1, v + kSide, v + 1, v + kSide + 1, v + kSide});
        }
    }
    corners.insert(corners.end(), {5, 5, 6});
    // Sets up flat and then moves the vertices, so normals left over from the set-up would show as
    // wrong. It returns a bool because a fatal gtest assertion can't be used in a function that
    // returns a value.
    const auto crumple = [&](InteractiveMesh& mesh) {
        if (!mesh.Setup(kSide * kSide, flat, 3, corners))
            return false;
        for (std::uint32_t v = 0; v < kSide * kSide; ++v)
            mesh.SetVertex(v, crumpled[v]);
        return true;
    };
    InteractiveMesh alone;
    ASSERT_TRUE(crumple(alone));
    // The cast selects the base class's one-thread ComputeNormals as the reference. If that
    // function were virtual, the cast would no longer choose it.
    static_cast<Mesh&>(alone).ComputeNormals();
    // The degenerate triangle was added last, so its normal is at the back.
    ASSERT_EQ(alone.GetFaceNormals().back().z, 1.0f);
    // Compares raw bytes, so even 0 and -0 differ; a tolerance would hide a changed order of
    // summation.
    const auto sameBits = [](std::span<const vec3> a, std::span<const vec3> b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
    };
    for (const int team : {1, 2, 3, 4}) {
        SCOPED_TRACE(team);
        InteractiveMesh mesh;
        ASSERT_TRUE(crumple(mesh));
        const int previous = omp_get_max_threads();
        omp_set_num_threads(team);
        mesh.ComputeNormals();
        // Restores the thread count before the checks, so that later tests do not inherit this
        // team size.
        omp_set_num_threads(previous);
        EXPECT_TRUE(sameBits(mesh.GetFaceNormals(), alone.GetFaceNormals()));
        EXPECT_TRUE(sameBits(mesh.GetVertexNormals(), alone.GetVertexNormals()));
    }
}
