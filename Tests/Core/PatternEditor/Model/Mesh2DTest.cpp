/*
 * Checks how a 2D triangle mesh is read, written, welded, copied in mirror image and boxed for a
 * voxel grid. The record cases build their bytes with OneTriangle, so the order of fields in that
 * helper is the file layout they expect. The other cases fill the mesh's counts and arrays by hand
 * and then call one operation, so counts and arrays have to be changed together.
 */
#include "PatternEditor/Model/Mesh2D.h"

#include "Cloth/Solver/Voxel.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

class TestMesh : public Mesh2D {};

// One triangle (0, 1, 2) with texture coordinates and corners.
std::string OneTriangle(uint32_t triangleField)
{
    Bytes b;
    // The record is 100 bytes long: 20 for two counts and three indices, 24 for texture
    // coordinates, 32 for four corner pairs and 24 for positions.
    b.U32(3).U32(triangleField).U32(0).U32(1).U32(2);
    for (int i = 0; i < 3; ++i)
        b.F32(0.1f * float(i)).F32(0.2f);
    for (int i = 0; i < 4; ++i)
        b.F32(float(i)).F32(-float(i));
    b.F32(0.0f).F32(0.0f).F32(2.0f).F32(0.0f).F32(0.0f).F32(4.0f);
    return b.Str();
}

}  // namespace

TEST(Mesh2D, RecordRoundTripsAndOldFilesStoreTheIndexCount)
{
    TestMesh mesh;
    RecordFile file = OpenBytes(OneTriangle(1));
    ASSERT_TRUE(mesh.Read(file.get(), 58));
    EXPECT_EQ(mesh.m_TriangleCount, 1u);
    EXPECT_EQ(mesh.m_VertexCount, 3u);
    EXPECT_FLOAT_EQ(mesh.m_Positions[2].y, 4.0f);
    EXPECT_FLOAT_EQ(mesh.m_CornerTextureCoordinates[3].y, -3.0f);

    RecordFile out(std::tmpfile());
    ASSERT_TRUE(mesh.Write(out.get()));
    EXPECT_EQ(ReadAll(out.get()), OneTriangle(1));

    // In version 57 the second field counts indices, so 3 must be read as 3 / 3 = 1 triangle.
    TestMesh old;
    RecordFile oldFile = OpenBytes(OneTriangle(3));
    ASSERT_TRUE(old.Read(oldFile.get(), 57));
    EXPECT_EQ(old.m_TriangleCount, 1u);
}

TEST(Mesh2D, DamagedRecordsLeaveTheMeshUnchanged)
{
    TestMesh mesh;
    std::string badIndex = OneTriangle(1);
    // The indices begin after two 4-byte counts, so byte 16 is the low byte of the third index.
    badIndex[16] = 3;  // the third corner names vertex 3 of 3
    RecordFile a = OpenBytes(badIndex);
    EXPECT_FALSE(mesh.Read(a.get(), 58));
    // These counts promise far more data than the 8 bytes present, so the read must fail.
    RecordFile b = OpenBytes(Bytes().U32(0x10000000).U32(0x10000000).Str());
    EXPECT_FALSE(mesh.Read(b.get(), 58));
    const std::string good = OneTriangle(1);
    RecordFile c = OpenBytes(good.substr(0, good.size() - 1));
    EXPECT_FALSE(mesh.Read(c.get(), 58));
    EXPECT_EQ(mesh.m_VertexCount, 0u);
    EXPECT_TRUE(mesh.m_Positions.empty());
    DamageRuns(good, [](FILE* file) {
        TestMesh m;
        m.Read(file, 58);
    });
}

TEST(Mesh2D, WeldingMergesEqualPositionAndTextureCoordinate)
{
    TestMesh mesh;
    mesh.m_VertexCount = 8;
    mesh.m_TriangleCount = 2;
    mesh.m_Positions = {vec2(0.001f, 0.001f), vec2(1, 0), vec2(5, 5), vec2(0.001f, 0.001f),
                        vec2(2, 0),           vec2(2, 0), vec2(3, 3), vec2(0.001f, 0.001f)};
    mesh.m_TextureCoordinates = {vec2(0, 0), vec2(1, 0), vec2(0, 0), vec2(0, 0),
                                 vec2(0, 0), vec2(0.5f, 0), vec2(0, 0), vec2(0, 0)};
    // Vertices 2 and 6 belong to no triangle but survive the weld. Survivors keep their order, so
    // 4, 5 and 6 become 3, 4 and 5.
    mesh.m_Indices = {0, 1, 3, 4, 5, 7};
    mesh.m_Bindings.resize(8);
    for (uint32_t i = 0; i < 8; ++i)
        mesh.m_Bindings[i].m_HostVertex = i;
    // Carried values are compacted together with the vertices: slot 0 ends up with 17 from vertex
    // 7, while 10 and 13 disappear.
    std::vector<uint32_t> carried = {10, 11, 12, 13, 14, 15, 16, 17};
    mesh.WeldVertices(&carried);
    // 0, 3, 7 become 0; 4 and 5 share a position but not a texture coordinate.
    EXPECT_EQ(mesh.m_VertexCount, 6u);
    EXPECT_EQ(mesh.m_Indices, (std::vector<uint32_t>{0, 1, 0, 3, 4, 0}));
    EXPECT_EQ(mesh.m_Bindings.size(), 6u);
    EXPECT_EQ(mesh.m_Bindings[0].m_HostVertex, 7u);  // the highest member's values
    EXPECT_EQ(carried, (std::vector<uint32_t>{17, 11, 12, 14, 15, 16}));

    TestMesh plain;
    plain.m_VertexCount = 2;
    // With no texture coordinates, equal positions are enough to merge.
    plain.m_Positions = {vec2(2, 0), vec2(2, 0)};
    plain.WeldVertices(nullptr);
    EXPECT_EQ(plain.m_VertexCount, 1u);
}

TEST(Mesh2D, WeldingLooksOnlyIntoTheVertexCell)
{
    TestMesh mesh;
    // Enough triangles for a table in which the two cells hash apart.
    mesh.m_VertexCount = 2;
    mesh.m_TriangleCount = 100;
    // The points are only about 0.000005 apart but lie on either side of 0.01, in different cells,
    // so they stay separate.
    mesh.m_Positions = {vec2(0.009998f, 0.005f), vec2(0.010003f, 0.005f)};
    mesh.m_Indices.assign(300, 1);
    mesh.WeldVertices(nullptr);
    EXPECT_EQ(mesh.m_VertexCount, 2u);
}

TEST(Mesh2D, MirroredCopyReversesWindingAboutTheCentroid)
{
    TestMesh source;
    source.m_VertexCount = 3;
    source.m_TriangleCount = 1;
    source.m_Positions = {vec2(0, 0), vec2(3, 0), vec2(0, 3)};
    source.m_Indices = {0, 1, 2};
    TestMesh copy;
    copy.CopyFrom(source, vec2(10, 0), true);
    // Mirroring flips a triangle's orientation; swapping its last two corners turns it back.
    EXPECT_EQ(copy.m_Indices, (std::vector<uint32_t>{0, 2, 1}));
    // centroid (1, 1): (3, 0) is centroid + (2, -1) and lands at centroid + offset + (-2, -1).
    EXPECT_FLOAT_EQ(copy.m_Positions[1].x, 9.0f);
    EXPECT_FLOAT_EQ(copy.m_Positions[1].y, 0.0f);
    EXPECT_TRUE(copy.m_TextureCoordinates.empty());
}

TEST(Mesh2D, TriangleGridCellIsTheMeanGrownExtent)
{
    TestMesh mesh;
    mesh.m_VertexCount = 3;
    mesh.m_TriangleCount = 1;
    mesh.m_Positions = {vec2(0, 0), vec2(2, 0), vec2(0, 4)};
    mesh.m_Indices = {0, 1, 2};
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> boxes;
    Voxel voxel;
    mesh.BuildTriangleVoxel(positions, boxes, voxel);
    // The triangle's 2 by 4 box grows by 1 on each side to 4 by 6, and (4 + 6) / 2 = 5.
    EXPECT_FLOAT_EQ(voxel.GetCellSize(), 5.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].m_MinX, -1.0f);
    EXPECT_FLOAT_EQ(boxes[0].m_MaxY, 5.0f);
    EXPECT_EQ(positions.size(), 3u);
}
