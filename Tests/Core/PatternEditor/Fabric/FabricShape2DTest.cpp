/*
 * Checks how a fabric shape holds its fabric, places its texture, answers rays and point lookups,
 * and reads and writes its record. Small helpers build a square mesh or assemble records byte by
 * byte for a given version, which the tests then read through in-memory helpers or temporary
 * files. Records are also run through damaged forms, where a read may fail but must leave a
 * consistent mesh. Several tests put local fabrics into the shared Library lists and have to take
 * them out again before those fabrics die.
 */
#include "PatternEditor/Fabric/FabricShape2D.h"

#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pin.h"
#include "Core/ModelTestSupport.h"
#include "Core/RecordBytes.h"
#include "Support/TexturedFabric.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// A pattern-like fabric shape: element type 16, with its inner pins.
class TestPattern : public FabricShape2D {
public:
    TestPattern() { SetType(kElementTypePattern); }
    std::vector<const Pin*> m_InnerPins;

protected:
    // Appends the test's pins and leaves earlier entries in place. The pins are not owned, so they
    // must outlive the ray test that uses them.
    void CollectInnerPins(std::vector<const Pin*>& out) const override
    {
        out.insert(out.end(), m_InnerPins.begin(), m_InnerPins.end());
    }
};

// Two triangles over the square (0, 0) - (10, 10) in the plane z = 0.
void MakeSquareMesh(FabricShape2D& shape)
{
    // The counts must agree with the arrays. Triangle 0 is the half near (0, 0), triangle 1 the
    // half near (10, 10), and they share the edge from vertex 1 to vertex 2. The 3D positions
    // repeat the flat ones, so a ray along z hits the same x and y.
    shape.m_VertexCount = 4;
    shape.m_TriangleCount = 2;
    shape.m_Positions = {vec2(0, 0), vec2(10, 0), vec2(0, 10), vec2(10, 10)};
    shape.m_Indices = {0, 1, 2, 1, 3, 2};
    shape.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0), vec3(10, 10, 0)};
}

// A current mesh record: 3 vertices, 1 triangle with its indices, seven pairs of zeros, then the
// positions (0, 0), (2, 0) and (0, 4). The 4 in the last position is what the tests look for to
// see that the read stayed in step.
std::string MeshRecord()
{
    Bytes b;
    b.U32(3).U32(1).U32(0).U32(1).U32(2);
    for (int i = 0; i < 3 + 4; ++i)
        b.F32(0).F32(0);
    b.F32(0).F32(0).F32(2).F32(0).F32(0).F32(4);
    return b.Str();
}

// The binary material record of garment versions 50 to 202: eight colours,
// shininess, blending, transparency; from 74 the base colour block; no
// textures. Front shininess carries the marker.
std::string MaterialRecord(uint32_t version, float shininess)
{
    Bytes b;
    for (int i = 0; i < 8 * 4; ++i)
        b.F32(0.5f);
    b.F32(shininess).F32(0).I32(770).I32(771);
    b.F32(1).F32(1).F32(1).F32(1).I32(0);
    // These six floats make the record 192 bytes long from version 74 on and 168 before. A reader
    // that takes the wrong branch is 24 bytes off for all that follows.
    if (version >= 74)
        b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0);
    b.I32(0);
    return b.Str();
}

// The oldest mesh layout: the face's aspect-ratio flag between the
// triangles and the vertices; the triangle field is an index count up to 57.
std::string SplitMeshRecord(uint32_t version, bool locked)
{
    Bytes b;
    // One triangle is written as 3 up to version 57 and as 1 after it. The flag takes a single
    // byte, and the vertex half behind it is 56 bytes of zeros plus 24 bytes of positions.
    b.U32(3).U32(version <= 57 ? 3 : 1).U32(0).U32(1).U32(2).U8(locked ? 1 : 0);
    for (int i = 0; i < 3 + 4; ++i)
        b.F32(0).F32(0);
    b.F32(0).F32(0).F32(2).F32(0).F32(0).F32(4);
    return b.Str();
}

}  // namespace

TEST(FabricShape2D, HoldsAndReleasesItsFabricReference)
{
    Fabric first;
    Fabric second;
    FabricLibrary& fabrics = Library::Instance().GetFabricList();
    // The fabric is a local, so it has to leave the shared list again at the end of this part.
    fabrics.push_back(&first);
    {
        FabricShape2D shape;
        // A shape made without arguments takes a fabric from the document list by itself and holds
        // one count on it.
        EXPECT_EQ(shape.GetFabric(), &first);
        EXPECT_EQ(first.GetReferCount(), 1);
        EXPECT_EQ(shape.GetFabricIndex(), int32_t(fabrics.size()) - 1);
        // The count moves with the reference: the first fabric drops to 0 and the second rises to
        // 1. The second is in no list, so its index is -1.
        shape.SetFabric(&second);
        EXPECT_EQ(first.GetReferCount(), 0);
        EXPECT_EQ(second.GetReferCount(), 1);
        EXPECT_EQ(shape.GetFabricIndex(), -1);
    }
    EXPECT_EQ(second.GetReferCount(), 0);
    fabrics.pop_back();

    // An owning shape makes a private fabric and holds no count on it, because it deletes the
    // fabric instead of releasing it.
    FabricShape2D owning(true, false);
    ASSERT_TRUE(owning.HasFabric());
    EXPECT_EQ(owning.GetFabric()->GetName(), QStringLiteral("PT_FABRIC"));
    EXPECT_EQ(owning.GetFabric()->GetReferCount(), 0);

    // A replaced owned fabric is deleted, not left behind.
    const uint32_t oldId = owning.GetFabric()->GetId();
    auto* replacement = new Fabric(QStringLiteral("PT_FABRIC"), false, false, true);
    owning.SetFabric(replacement);
    EXPECT_EQ(ElementRegistry::Lookup(oldId), nullptr);
    EXPECT_EQ(owning.GetFabric(), replacement);
    // Setting the fabric the shape already owns must not delete it, or the shape would be left
    // with a dangling pointer.
    owning.SetFabric(replacement);
    EXPECT_EQ(owning.GetFabric(), replacement);
}

TEST(FabricShape2D, TextureAngleAndMapping)
{
    TexturedFabric fabric;  // outlives the shape that refers to it
    FabricShape2D shape;
    // Whole turns are taken off and the sign is kept: 725 - 720 gives 5, and -400 + 360 gives -40,
    // not 320.
    shape.SetTextureAngle(725.0f);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), 5.0f);
    shape.SetTextureAngle(-400.0f);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), -40.0f);

    shape.SetFabric(&fabric);
    shape.SetTextureAngle(0.0f);
    shape.SetTextureSize(0, vec2(10.0f, 20.0f));
    shape.SetTextureOffset(vec2(1.0f, 2.0f));
    mat3 m;
    ASSERT_TRUE(shape.GetTextureMatrix(m, 0));
    // The offset is subtracted and the result divided by the size: (11 - 1) / 10 and (22 - 2) / 20
    // are both 1, one full repeat in each direction.
    const vec2 uv = m.TransformPoint2D(vec2(11.0f, 22.0f));
    EXPECT_NEAR(uv.x, 1.0f, 1e-5f);
    EXPECT_NEAR(uv.y, 1.0f, 1e-5f);

    // Turning about the texture's own origin keeps the offset.
    shape.RotateTexture(90.0f, vec2(1.0f, 2.0f), 0);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), 90.0f);
    EXPECT_NEAR(shape.GetTextureOffset().x, 1.0f, 1e-5f);
    EXPECT_NEAR(shape.GetTextureOffset().y, 2.0f, 1e-5f);

    // The first argument is added to the texture size, so zero changes nothing wherever the fixed
    // point lies. The next call adds 5 to the width of 10, and since its fixed point is the offset
    // itself, the offset stays.
    shape.ScaleTexture(vec2(0.0f, 0.0f), vec2(30.0f, 30.0f), 0);
    EXPECT_NEAR(shape.GetTextureOffset().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shape.GetTextureWidth(0), 10.0f);
    shape.ScaleTexture(vec2(5.0f, 0.0f), vec2(1.0f, 2.0f), 0);
    EXPECT_FLOAT_EQ(shape.GetTextureWidth(0), 15.0f);
    EXPECT_NEAR(shape.GetTextureOffset().x, 1.0f, 1e-4f);
    EXPECT_NEAR(shape.GetTextureOffset().y, 2.0f, 1e-4f);

    // The move is added in the plane of the pattern: (1 + 3, 2 - 1) gives (4, 1), although the
    // texture is still turned by 90 degrees.
    shape.TranslateTexture(vec2(3.0f, -1.0f), 0);
    EXPECT_NEAR(shape.GetTextureOffset().x, 4.0f, 1e-4f);
    EXPECT_NEAR(shape.GetTextureOffset().y, 1.0f, 1e-4f);
}

TEST(FabricShape2D, RayPicksTrianglesPinsCornersAndEdges)
{
    TestPattern pattern;
    MakeSquareMesh(pattern);
    const vec3 down(0.0f, 0.0f, -1.0f);
    TriangleHit hit;

    // At (2, 2) the sum 4 is below 10, so the point is in triangle 0. The ray starts at z = 10
    // with a direction of length 1, hence a distance of 10.
    EXPECT_EQ(pattern.IntersectRay(vec3(2, 2, 10), down, hit), 0u);
    EXPECT_NEAR(hit.m_T, 10.0f, 1e-4f);

    // A pin on vertex 1 (corner 1 of triangle 0) 6.9 units from the ray.
    Pin pin(0.0f, 1, 1, 0);
    pattern.m_InnerPins = {&pin};
    EXPECT_EQ(pattern.IntersectRay(vec3(16.9f, 0, 10), down, hit), 0u);
    // The hit is given as corner weights. Full weight on corner 1 means the answer is exactly the
    // pinned vertex, not the place where the ray passes.
    EXPECT_FLOAT_EQ(hit.m_B1, 1.0f);
    EXPECT_FLOAT_EQ(hit.m_B2, 0.0f);
    // A triangle hit not 5 nearer than the pin leaves the pin's answer.
    EXPECT_EQ(pattern.IntersectRay(vec3(9, 0.5f, 10), down, hit), 0u);
    // The ray really meets triangle 0 with weights 0.9 and 0.05 at the same distance as the pin,
    // so a weight of 1 shows that the pin won.
    EXPECT_FLOAT_EQ(hit.m_B1, 1.0f);
    // Without pins the ray outside the mesh has to fall back to the nearest edge.
    pattern.m_InnerPins.clear();

    // Far from everything: the nearest edge, (10, 0)-(10, 10) of triangle 1, at its middle.
    EXPECT_EQ(pattern.IntersectRay(vec3(50, 5, 10), down, hit), 1u);
    // Triangle 1 has the corners 1, 3, 2. The nearest point (10, 5) is halfway from vertex 1 to
    // vertex 3, so corner 1 has weight 0.5 and corner 2 has none.
    EXPECT_NEAR(hit.m_B1, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.m_B2, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.m_T, 10.0f, 1e-4f);
}

// A point of the pattern plane goes to the draped cloth through the triangle
// that holds it; one off the piece through the triangle it is given.
TEST(FabricShape2D, PatternPointsMapOntoTheDrapedTriangleThatHoldsThem)
{
    TestPattern pattern;
    MakeSquareMesh(pattern);
    // Draped standing up: the pattern's y runs along z.
    pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 0, 10), vec3(10, 0, 10)};
    struct Row {
        vec2 point;
        // Triangle passed in by the caller. It matters just when no triangle holds the point: the
        // first row passes 1 and still gets 0.
        int32_t given;
        bool found;
        int32_t triangle;
        vec3 draped;
    };
    // In this drape (x, y) goes to (x, 0, y). The point (12, -2) is outside the piece, so triangle
    // 1 is extended beyond its edges to reach it. An index of -1 or 7 names no triangle, so the
    // call fails and leaves the index as it was.
    const Row rows[] = {
        {vec2(2, 3), 1, true, 0, vec3(2, 0, 3)},
        {vec2(8, 7), 0, true, 1, vec3(8, 0, 7)},
        // On the edge the two triangles share: the first that holds it.
        {vec2(5, 5), 1, true, 0, vec3(5, 0, 5)},
        {vec2(12, -2), 1, true, 1, vec3(12, 0, -2)},
        {vec2(12, -2), -1, false, -1, vec3()},
        {vec2(12, -2), 7, false, 7, vec3()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.point.x << ", " << row.point.y << " given " << row.given);
        // The call reads and overwrites this variable, so each row works on a copy of its input.
        int32_t triangle = row.given;
        vec3 draped;
        ASSERT_EQ(pattern.MapPatternPointTo3D(row.point, triangle, draped), row.found);
        EXPECT_EQ(triangle, row.triangle);
        if (row.found)
            EXPECT_NEAR(Distance(draped, row.draped), 0.0f, 1e-4f);
    }

    TestPattern empty;
    // Index 0 is out of range too when the mesh has no triangles.
    int32_t triangle = 0;
    vec3 draped;
    EXPECT_FALSE(empty.MapPatternPointTo3D(vec2(1, 1), triangle, draped));
}

TEST(FabricShape2D, BoundShapeTestsItsOwnTrianglesAndSkipsBadBindings)
{
    TestPattern pattern;
    MakeSquareMesh(pattern);
    FabricShape2D* overlay = new FabricShape2D();
    pattern.AddChild(overlay);
    overlay->m_VertexCount = 3;
    overlay->m_TriangleCount = 2;
    // The second triangle names vertex 9 of an overlay with 3 vertices, so the ray test has to
    // skip it without reading that far.
    overlay->m_Indices = {0, 1, 2, 0, 1, 9};
    overlay->m_Bindings.resize(3);
    const uint32_t corners[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 1, 7}};
    for (int i = 0; i < 3; ++i) {
        // Each vertex has its whole weight on the first named corner, so overlay vertices 0, 1 and
        // 2 lie on pattern vertices 0, 1 and 2. The overlay's first triangle therefore covers
        // triangle 0 of the pattern.
        overlay->m_Bindings[i] = {0, corners[i][0], corners[i][1], corners[i][2], 1.0f, 0.0f, 0.0f, 0};
    }
    TriangleHit hit;
    // Vertex 2's binding names a pattern vertex past the end: its triangle is skipped.
    EXPECT_EQ(overlay->IntersectRay(vec3(2, 2, 10), vec3(0, 0, -1), hit), static_cast<uint32_t>(-1));
    // The corrected corner has weight 0, so the vertex does not move. The binding becomes usable
    // just because the index is in range, which shows that indices are checked regardless of
    // weight.
    overlay->m_Bindings[2].m_C = 3;
    EXPECT_EQ(overlay->IntersectRay(vec3(2, 2, 10), vec3(0, 0, -1), hit), 0u);
    // The pattern has to let go of its child before the child is deleted.
    pattern.RemoveChild(overlay);
    delete overlay;
}

TEST(FabricShape2D, RecordsOfEveryReadableVersion)
{
    TexturedFabric fabric;
    FabricShape2D shape;
    shape.SetFabric(&fabric);

    // Version 205 stores the fabric index, offset, angle and texture size ahead of the mesh. The
    // angle of 725 comes back as stored here, while the 210 record below, read with the last
    // argument false, gives 5.
    RecordFile v205 = OpenBytes(Bytes().I32(2).F32(1).F32(2).F32(725).F32(30).F32(40).Raw(MeshRecord()).Str());
    int32_t index = -1;
    ASSERT_TRUE(shape.Read(v205.get(), 205, QString(), index, true));
    EXPECT_EQ(index, 2);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), 725.0f);
    EXPECT_FLOAT_EQ(shape.GetTextureWidth(0), 30.0f);
    EXPECT_EQ(shape.m_TriangleCount, 1u);

    FabricShape2D later;
    later.SetFabric(&fabric);
    // The 210 record holds no texture size, so the width has to come from the fabric's front face,
    // set to 7 here.
    fabric.GetFaceMaterial(0)->SetTextureSize(vec2(7, 7));
    RecordFile v210 = OpenBytes(Bytes().F32(1).F32(2).F32(725).Raw(MeshRecord()).Str());
    ASSERT_TRUE(later.Read(v210.get(), 210, QString(), index, false));
    EXPECT_FLOAT_EQ(later.GetTextureAngle(), 5.0f);
    EXPECT_FLOAT_EQ(later.GetTextureWidth(0), 7.0f);

    RecordFile out(std::tmpfile());
    // One coordinate for each of the 3 vertices, so the array fits the vertex count that is
    // written.
    later.m_TextureCoordinates.assign(3, vec2());
    ASSERT_TRUE(later.Write(out.get()));
    const std::string written = ReadAll(out.get());
    FabricShape2D back;
    back.SetFabric(&fabric);
    RecordFile in = OpenBytes(written);
    ASSERT_TRUE(back.Read(in.get(), 223, QString(), index, true));
    EXPECT_EQ(index, -1);
    EXPECT_FLOAT_EQ(back.GetTextureOffset().y, 2.0f);
    EXPECT_FLOAT_EQ(back.m_Positions[2].y, 4.0f);

    RecordFile old = OpenBytes(MeshRecord());
    // Version 201 expects an old material ahead of the mesh, so a bare mesh record fails. The mesh
    // from the earlier read stays in place.
    EXPECT_FALSE(back.Read(old.get(), 201, QString(), index, false));
    EXPECT_EQ(back.m_TriangleCount, 1u);

    DamageRuns(written, [&](FILE* file) {
        FabricShape2D damaged;
        damaged.SetFabric(&fabric);
        int32_t i = 0;
        // The result is ignored on purpose: with damaged bytes either answer will do, as long as
        // the read comes to an end.
        damaged.Read(file, 223, QString(), i, true);
    });
}

TEST(FabricShape2D, PinsNamingNoMeshVertexAreDroppedOnLoad)
{
    TexturedFabric fabric;
    FabricShape2D shape;
    shape.SetFabric(&fabric);
    ASSERT_TRUE(shape.InitFromPositions({vec2(0, 0), vec2(10, 0), vec2(0, 10)}, nullptr, true, false));
    Line& line = *shape.GetLines()[0];
    // The mesh read below has vertices 0 to 2, so of these three pins just the one on vertex 1
    // names a real vertex.
    for (int32_t vertex : {1, 7, -2}) {
        auto* pin = new Pin(0.5f, vertex, 1, 0);
        line.m_PinList.push_back(pin);
        // Each pin is entered in both lists, and the load has to drop it from both. An entry left
        // in one of them would point to a pin that is gone.
        line.m_OwnedPinList.push_back(pin);
    }
    RecordFile file = OpenBytes(Bytes().I32(0).F32(0).F32(0).F32(0).Raw(MeshRecord()).Str());
    int32_t index = 0;
    ASSERT_TRUE(shape.Read(file.get(), 223, QString(), index, true));
    ASSERT_EQ(line.m_PinList.size(), 1u);
    EXPECT_EQ(line.m_PinList[0]->m_VertexIndex, 1);
    EXPECT_EQ(line.m_OwnedPinList.size(), 1u);
}

TEST(FabricShape2D, RecordsBeforeVersion202CarryTheOldFrontFace)
{
    struct Case {
        uint32_t version;
        std::string record;
    };
    std::string textMaterial = " Material:";
    // The text layout lists the same values as the binary one: eight colours of four numbers, then
    // the shininess of 9 that the test looks for.
    for (int i = 0; i < 32; ++i)
        textMaterial += " 0.5";
    textMaterial += " 9 0 770 771 1 1 1 1 0\n TextureCount: 0\n";
    // The versions lie on both sides of the layout changes. 201 and 82 have the flag byte between
    // material and mesh, 81 and 57 inside the mesh with a different triangle field, and 49 has its
    // material as text.
    const Case cases[] = {
        {201, MaterialRecord(201, 9).append(Bytes().U8(1).Str()).append(MeshRecord())},
        {82, MaterialRecord(82, 9).append(Bytes().U8(1).Str()).append(MeshRecord())},
        {81, MaterialRecord(81, 9) + SplitMeshRecord(81, true)},
        {57, MaterialRecord(57, 9) + SplitMeshRecord(57, true)},
        {49, textMaterial + SplitMeshRecord(49, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Fabric fabric;
        FabricShape2D shape;
        shape.SetFabric(&fabric);
        // These records hold neither an offset nor a fabric index, so the 3 and the 5 set before
        // the read must still be there after it.
        shape.SetTextureOffset(vec2(3, 4));
        RecordFile file = OpenBytes(c.record);
        int32_t index = 5;
        ASSERT_TRUE(shape.Read(file.get(), c.version, QString(), index, true));
        EXPECT_EQ(index, 5);
        EXPECT_FLOAT_EQ(shape.GetTextureOffset().x, 3.0f);
        const FaceMaterial* front = fabric.GetFaceMaterialOrNull(0);
        ASSERT_NE(front, nullptr);
        // The material goes into the front face of the shape's fabric, and the flag byte becomes
        // that face's aspect ratio lock.
        EXPECT_FLOAT_EQ(front->GetFrontShininess(), 9.0f);
        EXPECT_TRUE(front->IsAspectRatioLocked());
        EXPECT_EQ(shape.m_VertexCount, 3u);
        EXPECT_EQ(shape.m_TriangleCount, 1u);
        EXPECT_FLOAT_EQ(shape.m_Positions[2].y, 4.0f);
        // Nothing may be left over, since in a garment file the next record follows directly.
        EXPECT_EQ(std::fgetc(file.get()), EOF);

        DamageRuns(c.record, [&](FILE* damagedFile) {
            Fabric damagedFabric;
            FabricShape2D damaged;
            damaged.SetFabric(&damagedFabric);
            int32_t i = 0;
            if (damaged.Read(damagedFile, c.version, QString(), i, false)) {
                EXPECT_EQ(damaged.m_Positions.size(), damaged.m_VertexCount);
            }
            // Checked even when the read failed: the shape must never keep an index that points
            // past its vertices.
            for (uint32_t v : damaged.m_Indices)
                EXPECT_LT(v, damaged.m_VertexCount);
        });
    }
}

TEST(FabricShape2D, OldRecordCutBetweenTheMeshHalvesLeavesNoMesh)
{
    Fabric fabric;
    FabricShape2D shape;
    shape.SetFabric(&fabric);
    const std::string whole = MaterialRecord(81, 9) + SplitMeshRecord(81, false);
    // Up to and including the flag: the 80 bytes of the vertices are missing.
    RecordFile file = OpenBytes(whole.substr(0, whole.size() - 80));
    int32_t index = 0;
    EXPECT_FALSE(shape.Read(file.get(), 81, QString(), index, false));
    // By now the triangles were read and their vertices were not. The half that was read has to go
    // too, because its indices would refer to nothing.
    EXPECT_EQ(shape.m_VertexCount, 0u);
    EXPECT_EQ(shape.m_TriangleCount, 0u);
    EXPECT_TRUE(shape.m_Indices.empty());
}

// A garment's save writes its fabrics in use first and names each piece's
// fabric by its place there; a print's own fabric is in no list and needs
// no place.
TEST(FabricShape2D, OwningShapeWritesAmongAGarmentsFabricsWithoutLookingItsFabricUp)
{
    AssertionRecorder assertions;
    FabricShape2D shape(true, false);
    shape.SetTextureOffset(vec2(1, 2));
    RecordFile mesh = OpenBytes(MeshRecord());
    // The qualified call reads just the mesh part and leaves the shape's offset and own fabric
    // alone.
    ASSERT_TRUE(shape.Mesh2D::Read(mesh.get(), 223));
    FabricShape2D inUse(true, false);
    FabricLibrary& written = Library::Instance().GetSavedFabricList();
    // The list holds another shape's fabric, so it is not empty and a lookup of this shape's
    // fabric would fail. The recorder would count the assertion of such a failed lookup.
    written.push_back(inUse.GetFabric());

    RecordFile out(std::tmpfile());
    const bool wrote = shape.Write(out.get());
    // Cleared before the first check that can leave the test, since the list points to a fabric
    // that dies with this scope.
    written.clear();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(assertions.AssertionCount(), 0);
    const std::string bytes = ReadAll(out.get());
    ASSERT_GE(bytes.size(), 4u);
    float first = 0.0f;
    std::memcpy(&first, bytes.data(), 4);
    EXPECT_FLOAT_EQ(first, 1.0f);
}

TEST(FabricShape2D, OwningShapeEmbedsItsFabric)
{
    FabricShape2D shape(true, false);
    Fabric* fabric = shape.GetFabric();
    EXPECT_EQ(fabric->GetName(), QStringLiteral("PT_FABRIC"));
    EXPECT_TRUE(fabric->IsPrintTexture());
    EXPECT_TRUE(fabric->GetFaceMaterial(0)->IsAspectRatioLocked());
    // Name and opacity are changed from what a new owning shape has, so the shape that reads the
    // record can get them just from the embedded fabric.
    fabric->SetName(QStringLiteral("Print"));
    fabric->GetFaceMaterial(0)->SetOpacity(0.25f);
    shape.SetTextureOffset(vec2(1, 2));
    RecordFile mesh = OpenBytes(MeshRecord());
    ASSERT_TRUE(shape.Mesh2D::Read(mesh.get(), 223));

    RecordFile out(std::tmpfile());
    ASSERT_TRUE(shape.Write(out.get()));
    const std::string written = ReadAll(out.get());
    // No fabric index: the record opens with the texture offset.
    float first = 0.0f;
    std::memcpy(&first, written.data(), 4);
    EXPECT_FLOAT_EQ(first, 1.0f);

    FabricShape2D back(true, false);
    RecordFile in = OpenBytes(written);
    int32_t index = 9;
    ASSERT_TRUE(back.Read(in.get(), 223, QString(), index, false));
    // The embedded fabric has to be read to its last byte. The index keeps its 9, because an
    // owning shape's record has none.
    EXPECT_EQ(std::fgetc(in.get()), EOF);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(back.GetFabric()->GetName(), QStringLiteral("Print"));
    EXPECT_FLOAT_EQ(back.GetFabric()->GetFaceMaterial(0)->GetOpacity(), 0.25f);
    EXPECT_TRUE(back.GetFabric()->IsPrintTexture());
    EXPECT_FLOAT_EQ(back.GetTextureOffset().y, 2.0f);
    EXPECT_EQ(back.m_TriangleCount, 1u);

    // Before version 211 an owning shape's record carries no fabric.
    FabricShape2D older(true, false);
    RecordFile v210 = OpenBytes(Bytes().F32(1).F32(2).F32(0).Raw(MeshRecord()).Str());
    ASSERT_TRUE(older.Read(v210.get(), 210, QString(), index, false));
    EXPECT_EQ(std::fgetc(v210.get()), EOF);
    // The fabric made by the constructor stays as it was, and the end of the file shows that the
    // reader did not look for an embedded one.
    EXPECT_EQ(older.GetFabric()->GetName(), QStringLiteral("PT_FABRIC"));

    DamageRuns(written, [](FILE* file) {
        // Each run gets a new owning shape, so what one damaged record did to its fabric cannot
        // affect the next.
        FabricShape2D damaged(true, false);
        int32_t i = 0;
        damaged.Read(file, 223, QString(), i, false);
    });
}
