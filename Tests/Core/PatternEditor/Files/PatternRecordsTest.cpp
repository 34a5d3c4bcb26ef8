/*
 * Builds pattern records byte by byte, or as text for the oldest versions, and checks what
 * Pattern::Read makes of them. The builders branch on the garment version just as the stored
 * layouts do, so one set of field values can be read back through many layouts.
 * PatternRecordReader owns the piece and its fabric, and accepts a record only when the read ends
 * exactly at the end of the bytes. Further tests write a piece and read it again, feed in damaged
 * or truncated records, and cover the curved piece and the conversion of old texture coordinates.
 */
#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "PatternEditor/Model/Pin.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>
#include <QString>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

using Test::Bytes;
using Test::DamageRuns;
using Test::OpenBytes;
using Test::ReadAll;
using Test::RecordFile;

// What a hand-built record stores and what the reader must give back.
struct PatternRecordFields {
    QString name = QStringLiteral("Front");
    int32_t gid = 77;
    bool draped = true;
    float resolution = 15.0f;
    float visualThickness = 2.5f;
    // Notches are made from pairs of points, so these three points give one notch and the third
    // must be dropped.
    std::vector<vec2> notchPoints = {vec2(1, 2), vec2(3, 4), vec2(5, 6)};
    vec3 firstPoint = vec3(10, 20, 30);
    int32_t pinCount = 2;
    int32_t pinId = 500;
    bool strengthened = true;
};

// A string is its byte length as a 32-bit integer, then the bytes with no terminator.
void PatternRecordString(Bytes& b, const std::string& text) { b.I32(static_cast<int32_t>(text.size())).Text(text); }

// The 2D mesh record: three vertices, one triangle.
void PatternRecordMesh(Bytes& b)
{
    // The indices come before the per-vertex data. The last line holds the mesh positions (0,0),
    // (10,0) and (0,10), which other tests count on: vertex 1 must read back with x = 10.
    b.U32(3).U32(1).U32(0).U32(1).U32(2);
    for (int i = 0; i < 3; ++i)
        b.F32(0.5f).F32(0.25f);
    for (int i = 0; i < 4; ++i)
        b.F32(0).F32(0);
    b.F32(0).F32(0).F32(10).F32(0).F32(0).F32(10);
}

// The outline with no points or lines, in the layout of the version.
void PatternRecordShape(Bytes& b, uint32_t version)
{
    b.U8(0).U8(0).F32(1.0f).F32(0.0f).U32(0);
    // An identity matrix. Everything after it is zero counts or neutral values, so a reader that
    // misses one version branch is shifted for the rest of the record.
    for (float m : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        b.F32(m);
    b.U32(0).U32(0);
    if (version >= 53)
        b.U32(0);
    if (version >= 76)
        b.I32(0);
    if (version >= 83)
        b.F32(1).F32(0).F32(0).F32(0).F32(1).I32(0).U8(0);
    if (version >= 87)
        b.U8(0);
}

// The binary material of versions before 202: colours, shininess,
// blending, transparency, from 74 the base colour block, no textures.
void PatternRecordMaterial(Bytes& b, uint32_t version)
{
    for (int i = 0; i < 8 * 4; ++i)
        b.F32(0.5f);
    b.F32(9).F32(0).I32(770).I32(771);
    b.F32(1).F32(1).F32(1).F32(1).I32(0);
    if (version >= 74)
        b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0);
    b.I32(0);
}

void PatternRecordDynamics(Bytes& b, uint32_t version)
{
    // From 200 on the block is much shorter and has no fabric name, hence the early return. The
    // 1.5 appears in both forms and is the value the tests expect as simulation thickness.
    if (version >= 200) {
        b.F32(0.9f).F32(1.1f).I32(1).U8(1).F32(1.5f).U8(0);
        if (version >= 207)
            b.F32(-2.0f);
        return;
    }
    PatternRecordString(b, "Silk");
    b.U32(0);
    for (int i = 0; i < 5; ++i)
        b.F32(100.0f + static_cast<float>(i));
    if (version >= 68)
        b.F32(105.0f);
    b.F32(0.1f).F32(0.9f).F32(1.1f).F32(0.5f).I32(1).U8(1).F32(1.5f);
    if (version >= 66)
        b.F32(0.3f);
    if (version >= 67)
        b.F32(0.4f);
    if (version >= 71)
        b.U8(0);
    if (version >= 73)
        b.F32(-2.0f);
}

// One pattern record of a binary garment stream of that version, written
// field by field from the layout tables.
std::string PatternRecordBytes(uint32_t version, const PatternRecordFields& f)
{
    Bytes b;
    // From 202 the record opens with a fabric index, and the mesh stands before all other fields.
    // Older versions keep mesh data and triangle further down, after the outline.
    if (version >= 202) {
        b.I32(-1).F32(0).F32(0).F32(0);
        if (version < 210)
            b.F32(100).F32(100);
        PatternRecordMesh(b);
    }
    PatternRecordDynamics(b, version);
    const std::string name = f.name.toStdString();
    // Version 50 stores no name at all. Versions 51 to 53 use a fixed block of 128 bytes padded
    // with zeros, so the name must be shorter than that: a longer one would be copied past the end
    // of the block. From 54 the length comes first.
    if (version >= 51 && version <= 53) {
        std::string block(128, '\0');
        std::memcpy(block.data(), name.data(), name.size());
        b.Raw(block);
    } else if (version >= 54) {
        PatternRecordString(b, name);
    }
    b.U8(f.draped ? 1 : 0).F32(f.resolution).F32(f.visualThickness);
    if (version >= 64)
        b.I32(f.gid);
    if (version < 202)
        PatternRecordMaterial(b, version);
    PatternRecordShape(b, version);
    b.I32(0).I32(0).I32(0);
    if (version < 214) {
        b.I32(static_cast<int32_t>(f.notchPoints.size()));
        for (const vec2& p : f.notchPoints)
            b.F32(p.x).F32(p.y);
    }
    b.F32(0).F32(0);
    if (version <= 58)
        b.I32(1).I32(0).F32(0).F32(0);
    // Three vertex layouts share this loop. Up to 201 a vertex carries texture and mesh
    // coordinates, with x = 0, 10 and 20, and up to 199 its index as well. For 202 to 204 the mesh
    // was already written at the front, so 16 filler bytes stand here; a reader that took them for
    // coordinates would not find x = 10 at vertex 1.
    if (version <= 204) {
        b.I32(3);
        for (int i = 0; i < 3; ++i) {
            if (version <= 199)
                b.I32(i);
            if (version <= 201)
                b.F32(0.5f).F32(0.25f).F32(static_cast<float>(i * 10)).F32(0);
            else
                b.Raw(std::string(16, '\x7f'));
            const vec3 p = i == 0 ? f.firstPoint : vec3(0, 0, 0);
            b.F32(p.x).F32(p.y).F32(p.z);
        }
        b.I32(0).U32(1).U32(0).U32(1).U32(2);
    } else {
        // No count is stored from 205 on, since the mesh at the front already gives three
        // vertices.
        for (int i = 0; i < 3; ++i) {
            const vec3 p = i == 0 ? f.firstPoint : vec3(0, 0, 0);
            b.F32(p.x).F32(p.y).F32(p.z);
        }
    }
    PatternRecordString(b, "Waist");
    PatternRecordString(b, "Board");
    b.I32(2).F32(1).F32(2).F32(3).F32(4).U8(1).U8(0);
    if (version >= 88)
        b.I32(0);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 identity, and index 12 holds the
    // translation of 40 that the test looks for.
    for (int i = 0; i < 16; ++i)
        b.F32(i == 12 ? 40.0f : (i % 5 == 0 ? 1.0f : 0.0f));
    // These two strings exist for a limited span of versions. The reader has to step over them, or
    // the pin count after them would be read from the wrong place.
    if (version >= 63 && version <= 221) {
        PatternRecordString(b, "old");
        PatternRecordString(b, "");
    }
    if (version >= 70) {
        b.I32(f.pinCount);
        for (int32_t i = 0; i < f.pinCount; ++i) {
            // A pin takes 45 bytes, and 49 with the id that 209 added. Its vertex number is the
            // fourth field, 12 bytes in. The test on unusable values computes its offset from
            // these sizes, so a change here must be carried over there.
            b.F32(0).F32(1).F32(2).I32(i).U8(0).I32(-1).I32(-1).F32(0).F32(0).F32(0).I32(0).I32(0);
            if (version >= 209)
                b.U32(static_cast<uint32_t>(f.pinId + i));
        }
    }
    if (version >= 208)
        b.U8(f.strengthened ? 1 : 0);
    return b.Str();
}

// A fresh piece as the section reader hands it to the record reader: with a
// fabric of its own for the streams before 202.
struct PatternRecordReader {
    std::unique_ptr<Fabric> fabric = std::make_unique<Fabric>();
    std::unique_ptr<Pattern> pattern;

    explicit PatternRecordReader(bool curved = false)
        : pattern(curved ? std::make_unique<CurvedPattern>() : std::make_unique<Pattern>())
    {
        pattern->SetFabric(fabric.get());
    }
    // The piece holds a raw pointer to the fabric, so it has to go first.
    ~PatternRecordReader() { pattern.reset(); }
    PatternRecordReader(const PatternRecordReader&) = delete;
    PatternRecordReader& operator=(const PatternRecordReader&) = delete;

    bool Read(const std::string& bytes, uint32_t version)
    {
        RecordFile file = OpenBytes(bytes);
        const bool ok = pattern->Read(file.get(), version, QString(), 0, Library::Instance().GetFabricCount());
        // Success also requires that no byte is left over. A layout branch that reads too little
        // would otherwise pass unnoticed whenever the fields checked lie before it.
        return ok && std::fgetc(file.get()) == EOF;
    }
};

// The piece keeps its notch points in one flat container, two entries to a notch.
size_t PatternRecordNotchCount(const Pattern& pattern) { return pattern.GetNotchPoints().size() / 2; }

}  // namespace

TEST(PatternRecords, EveryBinaryLayoutReadsItsFields)
{
    const PatternRecordFields fields;
    // The versions sit mostly at the edges of layout changes: 50, 51 and 54 for the name, 63 and
    // 64 for the GID, 201 and 202 for the mesh at the front, 204 and 205 for the vertex block, 221
    // and 222 for the two dropped strings.
    for (uint32_t version : {50u, 51u, 54u, 57u, 58u, 63u, 64u, 70u, 199u, 201u, 202u, 204u, 205u, 206u, 208u,
                             209u, 210u, 213u, 221u, 222u, 223u}) {
        SCOPED_TRACE(version);
        PatternRecordReader reader;
        // Version 50 carries no name, so the name the piece was built with must survive the read.
        // It is taken beforehand for that comparison.
        const std::string defaultName = reader.pattern->GetName().toStdString();
        ASSERT_TRUE(reader.Read(PatternRecordBytes(version, fields), version));
        const Pattern& p = *reader.pattern;
        EXPECT_EQ(p.GetName().toStdString(), version == 50 ? defaultName : "Front");
        EXPECT_EQ(p.GetGID(), version >= 64 ? 77u : 0u);
        EXPECT_TRUE(p.IsDraped());
        EXPECT_EQ(p.GetMeshResolution(), 15.0f);
        EXPECT_EQ(p.GetVisualThickness(), 2.5f);
        EXPECT_EQ(p.GetSimulationThickness(), 1.5f);
        EXPECT_EQ(p.GetMeshVertexCount(), 3u);
        EXPECT_EQ(p.GetTriangleCount(), 1u);
        ASSERT_EQ(p.GetPositions3D().size(), 3u);
        EXPECT_EQ(p.GetPositions3D()[0].z, 30.0f);
        EXPECT_EQ(p.GetMeshPositions()[1].x, 10.0f);
        EXPECT_EQ(PatternRecordNotchCount(p), version < 214 ? 1u : 0u);
        EXPECT_EQ(p.GetPins().size(), version >= 70 ? 2u : 0u);
        // The builder numbers pins upwards from 500, so the second one has id 501. Before 209 no
        // id is stored, and nothing is claimed about it.
        if (version >= 209)
            EXPECT_EQ(p.GetPins()[1]->m_PinId, 501);
        EXPECT_EQ(p.IsStrengthened(), version >= 208);
        EXPECT_EQ(p.GetArrangement().GetName(), QStringLiteral("Waist"));
        EXPECT_EQ(p.GetPlacementMatrix().m[12], 40.0f);
        EXPECT_FALSE(p.NeedsInitialPlacement());
    }
}

TEST(PatternRecords, OldNameFieldEndsAtItsFirstZero)
{
    PatternRecordFields fields;
    fields.name = QStringLiteral("Sleeve");
    PatternRecordReader reader;
    // Version 52 has the 128-byte name block: six letters and 122 zeros. The name must come back
    // with six characters, without the padding.
    ASSERT_TRUE(reader.Read(PatternRecordBytes(52, fields), 52));
    EXPECT_EQ(reader.pattern->GetName(), QStringLiteral("Sleeve"));
}

TEST(PatternRecords, NotchPointsGiveOneNotchPerWholePair)
{
    // Version 213 is the last one with notch points in the record. Counts of 0, 1, 2 and 5 give 0,
    // 0, 1 and 2 notches, so an odd last point is ignored and does not make the read fail.
    for (size_t count : {0u, 1u, 2u, 5u}) {
        SCOPED_TRACE(count);
        PatternRecordFields fields;
        fields.notchPoints.assign(count, vec2(1, 1));
        PatternRecordReader reader;
        ASSERT_TRUE(reader.Read(PatternRecordBytes(213, fields), 213));
        EXPECT_EQ(PatternRecordNotchCount(*reader.pattern), count / 2);
    }
}

TEST(PatternRecords, CurrentRecordRoundTripsWithoutRemeshing)
{
    PatternRecordReader source;
    ASSERT_TRUE(source.Read(PatternRecordBytes(223, PatternRecordFields()), 223));
    Pattern& p = *source.pattern;
    // Values such as 0.1 and 1e-7 have no exact binary form, so any conversion or recomputation on
    // the way would change bits. The memcmp calls below compare the floats bit for bit, which also
    // shows that the stored mesh was kept and not generated anew.
    p.GetPositions3D()[2] = vec3(0.1f, -7.25f, 1e-7f);
    p.m_TextureCoordinates[1] = vec2(0.3f, 0.7f);
    mat4 placement;
    placement.m[13] = -3.5f;
    p.SetPlacementMatrix(placement);

    RecordFile out(std::tmpfile());
    ASSERT_TRUE(p.Write(out.get()));
    const std::string written = ReadAll(out.get());

    PatternRecordReader back;
    ASSERT_TRUE(back.Read(written, 223));
    const Pattern& q = *back.pattern;
    EXPECT_EQ(q.GetName(), p.GetName());
    EXPECT_EQ(q.GetGID(), p.GetGID());
    EXPECT_EQ(q.m_Indices, p.m_Indices);
    ASSERT_EQ(q.GetPositions3D().size(), 3u);
    EXPECT_EQ(std::memcmp(q.GetPositions3D().data(), p.GetPositions3D().data(), 3 * sizeof(vec3)), 0);
    EXPECT_EQ(std::memcmp(q.m_TextureCoordinates.data(), p.m_TextureCoordinates.data(), 3 * sizeof(vec2)), 0);
    EXPECT_EQ(std::memcmp(q.GetMeshPositions().data(), p.GetMeshPositions().data(), 3 * sizeof(vec2)), 0);
    ASSERT_EQ(q.GetPins().size(), 2u);
    EXPECT_EQ(q.GetPins()[0]->m_PinId, 500);
    EXPECT_TRUE(q.IsStrengthened());
    EXPECT_EQ(q.GetPlacementMatrix().m[13], -3.5f);
    EXPECT_EQ(q.GetArrangement().GetPanName(), QStringLiteral("Board"));
    // Written again, the record is the same bytes.
    RecordFile again(std::tmpfile());
    // Comparing bytes also covers fields that have no check of their own above.
    ASSERT_TRUE(back.pattern->Write(again.get()));
    EXPECT_EQ(ReadAll(again.get()), written);
}

TEST(PatternRecords, PrintTexturesAreCutAgainstTheMeshReadBack)
{
    // A print stored before it was ever cut over the piece's one triangle
    // comes back cut: the triangle lies wholly inside it.
    PatternRecordReader source;
    ASSERT_TRUE(source.Read(PatternRecordBytes(223, PatternRecordFields()), 223));
    Pattern& p = *source.pattern;
    // The print is 40 by 40 at the origin, and the piece's triangle (0,0), (10,0), (0,10) fits
    // inside it. Cutting therefore leaves one whole triangle with three vertices and no extra
    // corners.
    auto* print = new PrintTexture(&p, 40.0f, 40.0f, vec2(0.0f, 0.0f));
    p.GetAllPrintTextures().push_back(print);
    p.GetPrintTextures().push_back(print);
    // If the print were already cut here, the counts checked at the end could come from the file
    // and would say nothing about the read.
    ASSERT_EQ(print->m_TriangleCount, 0u);

    RecordFile out(std::tmpfile());
    ASSERT_TRUE(p.Write(out.get()));
    PatternRecordReader back;
    ASSERT_TRUE(back.Read(ReadAll(out.get()), 223));
    ASSERT_EQ(back.pattern->GetPrintTextures().size(), 1u);
    const PrintTexture& copy = *back.pattern->GetPrintTextures()[0];
    EXPECT_EQ(copy.m_TriangleCount, 1u);
    EXPECT_EQ(copy.m_VertexCount, 3u);
}

TEST(PatternRecords, UnusableValuesAreRefusedOrKeepTheirDefaults)
{
    PatternRecordFields fields;
    // A negative resolution is not a reason to refuse the record: the read succeeds and the piece
    // keeps the resolution it had.
    fields.resolution = -1.0f;
    PatternRecordReader reader;
    const float resolution = reader.pattern->GetMeshResolution();
    ASSERT_TRUE(reader.Read(PatternRecordBytes(223, fields), 223));
    EXPECT_EQ(reader.pattern->GetMeshResolution(), resolution);

    // A pin naming a vertex the mesh does not have.
    std::string bytes = PatternRecordBytes(223, PatternRecordFields());
    // Counted from the end: 1 byte for the last flag, two pins of 49 bytes, then 12 bytes into the
    // first pin to reach its vertex number. Writing 9 there names a vertex in a mesh of three, and
    // this time the whole record is refused.
    const size_t pinVertex = bytes.size() - 1 - 2 * 49 + 12;
    bytes[pinVertex] = 9;
    PatternRecordReader pinReader;
    EXPECT_FALSE(pinReader.Read(bytes, 223));
}

TEST(PatternRecords, StoredFabricIndexOutsideTheStreamKeepsTheFabric)
{
    FabricLibrary& fabrics = Library::Instance().GetFabricLibrary();
    auto listed = std::make_unique<Fabric>(QStringLiteral("Listed"));
    fabrics.push_back(listed.get());
    // The base is the list position of the fabric just added, so a stored 0 means that fabric. A
    // stored 1 points one past the end of the list and -5 is negative; in both cases the read
    // still succeeds and the piece keeps the fabric it was given.
    const int32_t base = Library::Instance().GetFabricCount() - 1;
    for (int32_t index : {-5, 1, 0}) {
        SCOPED_TRACE(index);
        std::string bytes = PatternRecordBytes(223, PatternRecordFields());
        const int32_t stored = index;
        // In version 223 the fabric index is the first field, so the first four bytes can be
        // overwritten in place.
        std::memcpy(bytes.data(), &stored, 4);
        PatternRecordReader reader;
        RecordFile file = OpenBytes(bytes);
        ASSERT_TRUE(reader.pattern->Read(file.get(), 223, QString(), 0, base));
        EXPECT_EQ(reader.pattern->GetFabric(), index == 0 ? listed.get() : reader.fabric.get());
    }
    // The library's list holds a raw pointer, which must be gone before the unique_ptr deletes the
    // fabric.
    fabrics.erase(std::find(fabrics.begin(), fabrics.end(), listed.get()));
}

TEST(PatternRecords, TextLayoutsReadInTheCNumericLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The returned string belongs to the C library and may be overwritten by the next setlocale
    // call, so it is copied.
    const std::string saved = previous != nullptr ? previous : "C";
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (uint32_t version : {32u, 37u, 39u, 40u, 46u, 47u, 48u}) {
        SCOPED_TRACE(version);
        // The first line grew twice: a leading number was added at 36 and a quoted fabric name at
        // 44. The last number is 1.5 in all three.
        std::string text = version >= 44   ? "DynamicsProperties: \"Silk\" 0 1 2 3 4 5 6 7 8 9 1 1 1.5\n"
                           : version >= 36 ? "DynamicsProperties: 0 1 2 3 4 5 6 7 8 9 1 1 1.5\n"
                                           : "DynamicsProperties: 1 2 3 4 5 6 7 8 9 1 1 1.5\n";
        if (version >= 37)
            text += "Draped: 1\nMeshResolution: 12.5\n";
        text += "VisualThickness: 2.5\n";
        text += " Material:";
        for (int i = 0; i < 32; ++i)
            text += " 0.5";
        text += " 9 0 770 771 1 1 1 1 0\n TextureCount: 0\n";
        text += "Color: 1 1 1\nIsHole: 0\n";
        if (version >= 43)
            text += "Folded: 0\n";
        if (version >= 34)
            text += "Bending 1 0\nBendingWingIndexCount: 0\n";
        text += "Transformer: 1 0 0 0 1 0\nPointCount: 0\nLineCount: 0\nShapeCount: 0\n";
        if (version >= 46)
            text += "DummyShapeCount: 0\n";
        if (version >= 47)
            text += "PrintTextureCount: 0\n";
        if (version >= 48)
            text += "NotchPointCount: 2\n1.5 2 3 4 \n";
        text += "InitTextureSize: 0 0\nBoundaryPointCount: 1\n-1 0 0.5 \nVertexCount: 3\n";
        // Ten numbers for a vertex: its index, two texture coordinates, two zeros, the mesh
        // position, and the 3D position. Vertex 0 thus has texture (0.5, 0.25) and 3D (1.5, 2.5,
        // 3.5), and vertex 1 has mesh position (10, 0). The fractions matter, since under a comma
        // locale a plain scan would stop at the point.
        text += "0 0.5 0.25 0 0 0 0 1.5 2.5 3.5 1 0 0 0 0 10 0 0 0 0 2 0 0 0 0 0 10 0 0 0 \n";
        text += "StartTriangleIndex: 0\nTriangleCount: 1\n0 1 2 \n";
        if (version >= 39)
            text += "\"Waist\" \"Board\" 2 1 2 3 4";
        if (version >= 40) {
            text += " 0 1\n";
            for (int i = 0; i < 16; ++i)
                text += i == 12 ? "40.5 " : (i % 5 == 0 ? "1 " : "0 ");
        }
        PatternRecordReader reader;
        RecordFile file = OpenBytes(text);
        ASSERT_TRUE(reader.pattern->Read(file.get(), version, QString(), 0, 0));
        const Pattern& p = *reader.pattern;
        EXPECT_EQ(p.GetVisualThickness(), 2.5f);
        EXPECT_EQ(p.IsDraped(), version >= 37);
        if (version >= 37)
            EXPECT_EQ(p.GetMeshResolution(), 12.5f);
        EXPECT_EQ(p.GetMeshVertexCount(), 3u);
        EXPECT_EQ(p.GetPositions3D()[0].x, 1.5f);
        EXPECT_EQ(p.GetMeshPositions()[1].x, 10.0f);
        // The text count of 2 is followed by four numbers and must give 2 here, whereas a binary
        // count of 2 gives 1.
        EXPECT_EQ(PatternRecordNotchCount(p), version >= 48 ? 2u : 0u);
        if (version >= 39)
            EXPECT_EQ(p.GetArrangement().GetName(), QStringLiteral("Waist"));
        EXPECT_EQ(p.GetPlacementMatrix().m[12], version >= 40 ? 40.5f : 0.0f);
        // Damaged copies are tried for the oldest and the newest text version in the list. The
        // result of the read is ignored, because either answer is acceptable as long as it
        // returns.
        if (version == 32 || version == 48) {
            DamageRuns(text, [version](FILE* damaged) {
                PatternRecordReader victim;
                victim.pattern->Read(damaged, version, QString(), 0, 0);
            });
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; the text layouts were read in the C locale only";
}

TEST(PatternRecords, DamagedRecordsAreRefusedWithoutHarm)
{
    for (uint32_t version : {50u, 64u, 70u, 201u, 203u, 209u, 213u, 223u}) {
        SCOPED_TRACE(version);
        const std::string fixture = PatternRecordBytes(version, PatternRecordFields());
        const int runs = DamageRuns(fixture, [version](FILE* file) {
            PatternRecordReader reader;
            reader.pattern->Read(file, version, QString(), 0, Library::Instance().GetFabricCount());
        });
        EXPECT_GT(runs, 0);
        // Every truncation is refused.
        for (size_t length : {size_t(0), fixture.size() / 3, fixture.size() - 1}) {
            PatternRecordReader reader;
            EXPECT_FALSE(reader.Read(fixture.substr(0, length), version));
        }
    }
}

TEST(PatternRecords, CurvedPieceLaysEveryTriangleFlat)
{
    // A right triangle with legs 3 and 4. Laid flat, the first corner goes to the origin and the
    // first edge onto the x axis, so the 2D corners are (0,0), (3,0) and (0,4).
    const std::vector<vec3> positions = {vec3(0, 0, 0), vec3(3, 0, 0), vec3(0, 4, 0)};
    CurvedPattern piece(positions, {0, 1, 2});
    ASSERT_EQ(piece.GetMeshPositions().size(), 3u);
    EXPECT_NEAR(piece.GetMeshPositions()[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(piece.GetMeshPositions()[1].x, 3.0f, 1e-6f);
    EXPECT_NEAR(piece.GetMeshPositions()[1].y, 0.0f, 1e-6f);
    EXPECT_NEAR(piece.GetMeshPositions()[2].x, 0.0f, 1e-6f);
    EXPECT_NEAR(piece.GetMeshPositions()[2].y, 4.0f, 1e-6f);

    // The first two corners coincide, so the first edge has no length and no direction. The result
    // has to be zero; a NaN from dividing by that length would fail the comparison.
    CurvedPattern degenerate({vec3(1, 1, 1), vec3(1, 1, 1), vec3(0, 4, 0)}, {0, 1, 2});
    EXPECT_EQ(degenerate.GetMeshPositions()[1].x, 0.0f);
    EXPECT_EQ(degenerate.GetMeshPositions()[1].y, 0.0f);
}

TEST(PatternRecords, CurvedPieceRoundTripsItsHead)
{
    auto fabric = std::make_unique<Fabric>();
    const std::vector<vec3> positions = {vec3(0, 0, 0), vec3(3, 0, 0), vec3(0, 4, 0), vec3(3, 4, 1)};
    // The two triangles share the edge between vertices 1 and 2, which is why a single rest
    // bending angle is set below.
    auto piece = std::make_unique<CurvedPattern>(positions, std::vector<uint32_t>{0, 1, 2, 1, 3, 2});
    piece->SetFabric(fabric.get());
    piece->GetRestBendingAngles() = {0.25f};
    piece->SetKeepCurvature(false);
    RecordFile out(std::tmpfile());
    ASSERT_TRUE(piece->Write(out.get()));
    const std::string written = ReadAll(out.get());

    PatternRecordReader reader(true);
    ASSERT_TRUE(reader.Read(written, 223));
    // The cast is valid because the reader was constructed with true and so holds a CurvedPattern.
    auto& back = static_cast<CurvedPattern&>(*reader.pattern);
    EXPECT_EQ(back.Get3DTriangleIndices(), piece->Get3DTriangleIndices());
    EXPECT_EQ(back.Get3DVertexCount(), 4u);
    EXPECT_EQ(back.GetPositions3D().size(), 4u);
    EXPECT_FALSE(back.KeepsCurvature());
    EXPECT_EQ(back.GetRestBendingAngles(), std::vector<float>{0.25f});
    EXPECT_TRUE(std::all_of(back.m_TextureCoordinates.begin(), back.m_TextureCoordinates.end(),
                            [](const vec2& uv) { return uv.x == 0.0f && uv.y == 0.0f; }));
    // A head whose triangles name no 3D vertex is refused.
    std::string damaged = written;
    // With four 3D vertices the valid numbers are 0 to 3, so 9 is out of range.
    damaged[8] = 9;
    PatternRecordReader refused(true);
    EXPECT_FALSE(refused.Read(damaged, 223));
    // The damage is kept to the first 64 bytes, so the runs go into the start of the record and
    // not its long remainder.
    DamageRuns(written.substr(0, 64), [](FILE* file) {
        PatternRecordReader victim(true);
        victim.pattern->Read(file, 223, QString(), 0, 0);
    });
    piece.reset();
}

TEST(PatternRecords, StreamsUpTo57TakeTheFrontTextureFrameIntoTheirUvs)
{
    struct Case {
        const char* name;
        uint32_t version;
        bool texture;
        vec2 initialSize;
        vec2 uv;
        vec2 size;
    };
    // Front texture: scale (2, 4) about the centre, offset (0.1, 0.2); the
    // piece's texture size already holds the texture's scale.
    const Case cases[] = {
        {"version 57 with a front texture", 57, true, vec2(100, 200), vec2(0.6f, -0.3f), vec2(50, 50)},
        {"version 58 keeps its UVs", 58, true, vec2(100, 200), vec2(0.5f, 0.25f), vec2(2, 4)},
        {"no front texture", 57, false, vec2(100, 200), vec2(0.5f, 0.25f), vec2(2, 4)},
        {"an initial size of zero keeps the size", 57, true, vec2(0, 200), vec2(0.6f, -0.3f), vec2(2, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = std::make_unique<Texture>();
        texture->SetScale(vec2(2, 4));
        texture->SetOffset(vec2(0.1f, 0.2f));
        auto fabric = std::make_unique<Fabric>();
        if (c.texture)
            fabric->GetFaceMaterial(0)->AddTexture(texture.get());
        auto pattern = std::make_unique<Pattern>();
        pattern->SetFabric(fabric.get());
        pattern->m_TextureCoordinates = {vec2(0.5f, 0.25f)};
        pattern->SetTextureSize(0, vec2(2, 4));

        // For version 57, u = (0.5 - 0.5) * 2 + 0.5 + 0.1 = 0.6 and v = (0.25 - 0.5) * 4 + 0.5 +
        // 0.2 = -0.3. The size is the initial size divided by the scale: 100 / 2 and 200 / 4 give
        // (50, 50). The axes are handled apart, so an initial width of 0 leaves the width at 2
        // while the height still becomes 50.
        pattern->ApplyInitialTextureSize(c.version, c.initialSize);
        EXPECT_NEAR(pattern->m_TextureCoordinates[0].x, c.uv.x, 1e-5f);
        EXPECT_NEAR(pattern->m_TextureCoordinates[0].y, c.uv.y, 1e-5f);
        EXPECT_NEAR(pattern->GetTextureWidth(0), c.size.x, 1e-4f);
        EXPECT_NEAR(pattern->GetTextureHeight(0), c.size.y, 1e-4f);
        // The piece points at the fabric and is destroyed before it.
        pattern.reset();
        // The unique_ptr above still owns the texture, so the material has to let go of it before
        // the fabric is destroyed.
        fabric->GetFaceMaterial(0)->ReleaseTextures();
    }
}

TEST(PatternRecords, ReadPieceGetsItsEdgeBand)
{
    PatternRecordReader reader;
    // Nothing is called between the read and the checks, so Read itself must leave the piece with
    // its seam.
    ASSERT_TRUE(reader.Read(PatternRecordBytes(223, PatternRecordFields()), 223));
    EXPECT_TRUE(reader.pattern->HasNormalMapSeam());
    ASSERT_NE(reader.pattern->GetNormalMapSeam(), nullptr);
    EXPECT_FALSE(reader.pattern->GetNormalMapSeam()->IsHole());
}
