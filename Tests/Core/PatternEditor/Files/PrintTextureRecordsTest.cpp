/*
 * Checks how PrintTexture and PrintTextureList are read and written, in the binary and text record
 * forms and as PACX XML. Small builders each produce one part of a record, and Record and
 * TextRecord join the parts in the order a given version uses. The same rectangle and three-vertex
 * mesh go into many of the records, so two shared helpers can check the result for different
 * versions. Records of some versions name a fabric by its index in the library, which is global
 * state; DocumentFabric adds one for the length of a test and removes it again.
 */
#include "Common/RecordIO.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/PrintTextureList.h"
#include "Core/RecordBytes.h"
#include "Support/TexturedFabric.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Write takes no version, so whatever it produces is read back with this number.
constexpr uint32_t kNewest = 223;

// The fabric is returned so that a test can set up its picture before the read, which takes the
// placement from it.
TexturedFabric& GiveRecordTexture(PrintTexture& print)
{
    auto* fabric = new TexturedFabric;
    print.SetFabric(fabric);
    return *fabric;
}

// A fabric of the document's list for the records that name one by index;
// taken out again at the end of the test.
class DocumentFabric {
public:
    DocumentFabric() : m_fabric(new Fabric(QStringLiteral("Listed")))
    {
        // The density serves as a marker: a print that reads back 321 got its data from this
        // fabric.
        m_fabric->SetDensity(321.0f);
        // The fabric goes to the end of the list, and Index() relies on it staying last: adding
        // another one during the test would make the index wrong.
        Fabrics().push_back(m_fabric);
    }
    ~DocumentFabric()
    {
        // The list stores the bare pointer, so the entry is erased before the fabric is deleted.
        FabricLibrary& fabrics = Fabrics();
        fabrics.erase(std::find(fabrics.begin(), fabrics.end(), m_fabric));
        delete m_fabric;
    }
    // A copy would erase and delete the same fabric a second time.
    DocumentFabric(const DocumentFabric&) = delete;
    DocumentFabric& operator=(const DocumentFabric&) = delete;

    // The index a record of offset 0 stores for this fabric.
    int32_t Index() const { return static_cast<int32_t>(Fabrics().size()) - 1; }
    Fabric& Get() { return *m_fabric; }

private:
    static FabricLibrary& Fabrics() { return Library::Instance().GetFabricLibrary(); }
    Fabric* m_fabric;
};

// The shape record of a 10 x 5 rectangle of four straight lines placed at
// (5, 6), in the form of that garment version.
std::string RectangleShape(uint32_t version)
{
    Bytes b;
    b.U8(0).U8(1).F32(1.0f).F32(0.0f).U32(0);
    // The matrix is stored column by column, so the translation (5, 6) stands at positions 6 and
    // 7, where ExpectRectangleOutline looks for it.
    b.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(5).F32(6).F32(1);
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    b.U32(4);
    for (const auto& c : corners) {
        b.F32(c[0]).F32(c[1]);
        if (version >= 91)
            b.U32(0);
    }
    b.U32(4);
    for (int32_t i = 0; i < 4; ++i) {
        b.I32(0);
        if (version >= 64)
            b.U32(0);
        b.I32(i).I32((i + 1) % 4).U32(0).U32(0).U8(0).F32(1.0e6f).F32(0.8f);
        if (version >= 70)
            b.U32(0);
        if (version >= 85)
            b.U8(0).U32(0).U32(0);
        if (version >= 214)
            b.U32(0);
    }
    if (version >= 53)
        b.U32(0);
    if (version >= 76)
        b.U32(0);
    if (version >= 83)
        b.F32(1).F32(0).F32(0).F32(0).F32(1).I32(0).U8(0);
    if (version >= 87)
        b.U8(0);
    return b.Str();
}

// The old front material of versions 50 to 201, without textures.
std::string OldMaterial(uint32_t version)
{
    Bytes b;
    for (int i = 0; i < 8 * 4; ++i)
        b.F32(0.5f);
    b.F32(9).F32(0).I32(770).I32(771).F32(1).F32(1).F32(1).F32(1).I32(0);
    if (version >= 74)
        b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0);
    b.I32(0);
    return b.Str();
}

// The fabric-shape part of versions 202 to 216: an empty mesh, and the
// embedded fabric body of those versions from 211 on.
std::string FabricShapePart(uint32_t version, int32_t fabricIndex)
{
    // Up to 210 the fabric is named by its index in the document; from 211 a whole fabric body is
    // embedded and the index argument is ignored.
    Bytes b;
    if (version <= 210)
        b.I32(fabricIndex);
    // The first two numbers are the texture offset, of which the test checks x = 1.5.
    b.F32(1.5f).F32(2.5f).F32(10.0f);
    // The pair 30 and 40 stands here before 210 and at the end of the embedded body from 211.
    // Version 210 has it in neither place.
    if (version < 210)
        b.F32(30).F32(40);
    b.U32(0).U32(0);
    for (int i = 0; i < 8; ++i)
        b.F32(0);
    if (version >= 211) {
        b.I32(4).Text("Body").U8(1);
        for (int i = 0; i < 8 * 4 + 2; ++i)
            b.F32(0.5f);
        b.I32(770).I32(771).F32(1).F32(1).F32(1).F32(1).I32(0);
        b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0).I32(0);
        b.F32(0).I32(0).I32(0).I32(0).F32(0);
        b.I32(0).U32(0);
        // All ten numbers are 654, so the density check needs no knowledge of which of them is the
        // density.
        for (int i = 0; i < 10; ++i)
            b.F32(654.0f);
        b.F32(30).F32(40).F32(0);
    }
    return b.Str();
}

// The print's own part after the shape: stored size, three texture
// coordinates, one triangle (its count field as given), three bindings.
std::string MeshTail(uint32_t triangleField)
{
    Bytes b;
    // The offsets matter to the test on damaged fields: 8 bytes of size, 4 of vertex count, 24 of
    // coordinates, 4 for the triangle field, then the three indices.
    b.F32(40).F32(20);
    b.U32(3).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.5f).F32(0.6f);
    b.U32(triangleField).U32(0).U32(1).U32(2);
    b.U32(3);
    // Binding k belongs to host vertex 7 + k and puts its full weight on corner k of the triangle
    // 7, 8, 9. Binding 1 is therefore host vertex 8 with weights 0, 1, 0.
    for (uint32_t k = 0; k < 3; ++k)
        b.U32(7 + k).U32(7).U32(8).U32(9).F32(k == 0 ? 1.0f : 0.0f).F32(k == 1 ? 1.0f : 0.0f).F32(k == 2 ? 1.0f : 0.0f)
            .U32(0xABCD);
    return b.Str();
}

std::string Record(uint32_t version, int32_t fabricIndex = 0)
{
    // The material and the fabric part exclude each other: before 202 a material follows the
    // outline, from 202 a fabric part precedes it.
    std::string bytes;
    if (version >= 202)
        bytes += FabricShapePart(version, fabricIndex);
    bytes += RectangleShape(version);
    if (version < 202)
        bytes += OldMaterial(version);
    // Up to 57 the field counts indices, from 58 triangles. One triangle is thus written as 3 or
    // as 1, and both must read back as one.
    bytes += MeshTail(version <= 57 ? 3 : 1);
    // The side is stored from 216. The value 2 differs from the 1 that older records give, so a
    // skipped field would be noticed.
    if (version >= 216)
        bytes += Bytes().I32(2).Str();
    return bytes;
}

// The text counterpart of OldMaterial for versions below 74, with the same values in the same
// order.
const std::string kTextMaterial = [] {
    std::string text = " Material:";
    for (int i = 0; i < 32; ++i)
        text += " 0.5";
    return text + " 9 0 770 771 1 1 1 1 0\n TextureCount: 0\n";
}();

// The six numbers of the transformer go row by row, unlike the binary matrix: x = 5 is the third
// and y = 6 the sixth. The outline that results must be the same as that of RectangleShape.
const char* kTextOutline = "Transformer: 1 0 5 0 1 6\n"
                           "PointCount: 4\n"
                           "0 0 10 0 10 5 0 5 \n"
                           "LineCount: 4\n"
                           "LINE 0 1 0 0 0 1e6 0.8 LINE 1 2 0 0 0 1e6 0.8 LINE 2 3 0 0 0 1e6 0.8 "
                           "LINE 3 0 0 0 0 1e6 0.8 \n";

std::string TextRecord(uint32_t version)
{
    std::string text = "IsHole: 1\n";
    if (version >= 43)
        text += "Folded: 0\n";
    if (version >= 49) {
        text += kTextMaterial;
        // IndexCount is a number of indices, as in the binary form up to 57. A binding takes eight
        // numbers here: host vertex, three corners, three weights make seven, and the eighth
        // starts the next one, so 21 numbers follow for three bindings.
        text += "InitTextureSize: 40 20\n"
                "VertexCount: 3\n0.1 0.2 0.3 0.4 0.5 0.6 \n"
                "IndexCount: 3\n0 1 2 \n"
                "TrianglePointListSize: 3\n7 7 8 9 1 0 0 8 7 8 9 0 1 0 9 7 8 9 0 0 1 \n";
    }
    return text + kTextOutline;
}

std::string Written(PrintTexture& print)
{
    RecordFile file(std::tmpfile());
    // EXPECT is used because the function returns a value; after a failed write the caller goes on
    // with the bytes that did arrive.
    EXPECT_TRUE(print.Write(file.get()));
    return ReadAll(file.get());
}

void ExpectRectangleOutline(PrintTexture& print)
{
    // A failed ASSERT leaves this helper but not the calling test. It keeps the index 2 below
    // within range.
    ASSERT_EQ(print.GetPoints().size(), 4u);
    EXPECT_FLOAT_EQ(print.GetPoints()[2]->m_Position.x, 10.0f);
    EXPECT_FLOAT_EQ(print.GetPoints()[2]->m_Position.y, 5.0f);
    EXPECT_FLOAT_EQ(print.GetLocalMatrix()[6], 5.0f);
    EXPECT_FLOAT_EQ(print.GetLocalMatrix()[7], 6.0f);
    EXPECT_EQ(print.GetLines().size(), 4u);
}

void ExpectStoredMesh(const PrintTexture& print)
{
    EXPECT_EQ(print.m_VertexCount, 3u);
    EXPECT_EQ(print.m_TriangleCount, 1u);
    EXPECT_EQ(print.m_Indices, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(print.m_TextureCoordinates.size(), 3u);
    EXPECT_FLOAT_EQ(print.m_TextureCoordinates[2].x, 0.5f);
    EXPECT_FLOAT_EQ(print.m_TextureCoordinates[2].y, 0.6f);
    ASSERT_EQ(print.m_Bindings.size(), 3u);
    EXPECT_EQ(print.m_Bindings[1].m_HostVertex, 8u);
    EXPECT_EQ(print.m_Bindings[1].m_C, 9u);
    EXPECT_FLOAT_EQ(print.m_Bindings[1].m_WB, 1.0f);
    // None of the records holds 0.59, so this colour does not come from the bytes.
    EXPECT_FLOAT_EQ(print.GetColor().y, 0.59f);
}

}  // namespace

TEST(PrintTextureRecords, NewestRecordRoundTrips)
{
    PrintTexture source(nullptr, 40.0f, 20.0f, vec2(5.0f, 7.0f));
    source.SetSide(2);
    source.SetTextureOffset(vec2(1.0f, 2.0f));
    source.SetTextureAngle(15.0f);
    source.GetFabric()->SetDensity(77.0f);
    source.m_VertexCount = 3;
    source.m_TriangleCount = 1;
    // The order 2, 0, 1 is deliberate input: indices that were numbered anew as 0, 1, 2 would fail
    // the comparison.
    source.m_Indices = {2, 0, 1};
    source.m_TextureCoordinates = {vec2(0.1f, 0.2f), vec2(0.3f, 0.4f), vec2(0.5f, 0.6f)};
    source.m_Positions = {vec2(0, 0), vec2(1, 0), vec2(0, 1)};
    source.m_Bindings.resize(3);
    // The fields are host vertex, three corners, three weights and one more word. The numbers
    // differ so that swapped fields show up: host vertex 4, last corner 7, middle weight 0.5.
    source.m_Bindings[1] = {4, 5, 6, 7, 0.25f, 0.5f, 0.25f, 0};

    RecordFile file = OpenBytes(Written(source));
    PrintTexture copy;
    ASSERT_TRUE(copy.Read(file.get(), kNewest, nullptr, QString(), 0, 0));
    EXPECT_EQ(std::fgetc(file.get()), EOF);
    // The copy has a GID of its own, yet the bytes compared at the end are equal, so the GID is
    // not part of the record.
    EXPECT_NE(copy.GetGID(), source.GetGID());
    EXPECT_EQ(copy.GetSide(), 2);
    EXPECT_EQ(copy.m_VertexCount, 3u);
    EXPECT_EQ(copy.m_TriangleCount, 1u);
    EXPECT_EQ(copy.m_Indices, source.m_Indices);
    ASSERT_EQ(copy.m_TextureCoordinates.size(), 3u);
    EXPECT_FLOAT_EQ(copy.m_TextureCoordinates[1].y, 0.4f);
    ASSERT_EQ(copy.m_Bindings.size(), 3u);
    EXPECT_EQ(copy.m_Bindings[1].m_HostVertex, 4u);
    EXPECT_EQ(copy.m_Bindings[1].m_C, 7u);
    EXPECT_FLOAT_EQ(copy.m_Bindings[1].m_WB, 0.5f);
    EXPECT_FLOAT_EQ(copy.GetTextureOffset().x, 1.0f);
    EXPECT_FLOAT_EQ(copy.GetTextureAngle(), 15.0f);
    EXPECT_FLOAT_EQ(copy.GetTextureWidth(0), 40.0f);
    EXPECT_FLOAT_EQ(copy.GetFabric()->GetDensity(), 77.0f);
    EXPECT_TRUE(copy.GetFabric()->IsPrintTexture());
    ASSERT_EQ(copy.GetPoints().size(), 4u);
    EXPECT_FLOAT_EQ(copy.GetLocalMatrix()[6], 5.0f);
    EXPECT_EQ(Written(copy), Written(source));
}

TEST(PrintTextureRecords, EveryBinaryVersionBranchReadsItsLayout)
{
    DocumentFabric listed;
    struct Case {
        uint32_t version;
        int32_t side;
    };
    // 57 and 58 differ in the triangle field, 100 has the longer outline and material, 205 names a
    // fabric by index, 215 embeds one, and 216 adds the side. Where no side is stored the print
    // must report 1.
    for (const Case& c : {Case{57, 1}, Case{58, 1}, Case{100, 1}, Case{205, 1}, Case{215, 1}, Case{216, 2}}) {
        SCOPED_TRACE(c.version);
        AssertionRecorder assertions;
        RecordFile file = OpenBytes(Record(c.version, listed.Index()));
        PrintTexture print;
        ASSERT_TRUE(print.Read(file.get(), c.version, nullptr, QString(), 0, 0));
        EXPECT_EQ(std::fgetc(file.get()), EOF);
        EXPECT_EQ(print.GetSide(), c.side);
        ExpectRectangleOutline(print);
        ExpectStoredMesh(print);
        EXPECT_TRUE(print.GetFabric()->IsPrintTexture());
        if (c.version >= 202) {
            EXPECT_FLOAT_EQ(print.GetTextureOffset().x, 1.5f);
        }
        // The two densities tell where the fabric came from: 321 is the listed one, 654 the
        // embedded body.
        if (c.version == 205) {
            EXPECT_FLOAT_EQ(print.GetFabric()->GetDensity(), 321.0f);
        }
        if (c.version >= 211) {
            EXPECT_FLOAT_EQ(print.GetFabric()->GetDensity(), 654.0f);
        }
        EXPECT_EQ(assertions.AssertionCount(), 0);
    }
    // The named document fabric becomes a print-texture fabric.
    EXPECT_TRUE(listed.Get().IsPrintTexture());
}

TEST(PrintTextureRecords, FabricIndexOffsetAndUnknownFabrics)
{
    DocumentFabric listed;
    {
        // The stored 0 is added to the offset in the last argument, which together give the
        // position of the listed fabric.
        RecordFile file = OpenBytes(Record(205, 0));
        PrintTexture print;
        ASSERT_TRUE(print.Read(file.get(), 205, nullptr, QString(), 0, listed.Index()));
        EXPECT_FLOAT_EQ(print.GetFabric()->GetDensity(), 321.0f);
    }
    // One past the end, negative, and a sum that overflows: INT32_MAX with an offset of 5 does not
    // fit in 32 bits and must not wrap round to a usable index. The print record is refused in all
    // three cases, unlike a pattern record, which keeps its fabric and goes on.
    for (int32_t index : {listed.Index() + 1, -1, INT32_MAX}) {
        SCOPED_TRACE(index);
        AssertionRecorder assertions;
        RecordFile file = OpenBytes(Record(205, index));
        PrintTexture print;
        EXPECT_FALSE(print.Read(file.get(), 205, nullptr, QString(), 0, index == INT32_MAX ? 5 : 0));
        EXPECT_EQ(assertions.AssertionCount(), 0);
    }
}

TEST(PrintTextureRecords, OldRecordsTakeThePlacementFromThePicture)
{
    // Up to 57 the coordinates pass through the picture's own matrix and
    // the stored size is divided by its scale; from 58 neither.
    for (uint32_t version : {57u, 58u}) {
        SCOPED_TRACE(version);
        RecordFile file = OpenBytes(Record(version));
        PrintTexture print;
        // The picture has to be in place before the read, because the read takes angle, offset and
        // scale from it. The record itself stores no texture.
        TexturedFabric& fabric = GiveRecordTexture(print);
        fabric.m_texture.SetScale(vec2(2.0f, 4.0f));
        fabric.m_texture.SetAngle(30.0f);
        fabric.m_texture.SetOffset(vec2(0.5f, 0.25f));
        ASSERT_TRUE(print.Read(file.get(), version, nullptr, QString(), 0, 0));
        EXPECT_FLOAT_EQ(print.GetTextureAngle(), 30.0f);
        EXPECT_FLOAT_EQ(print.GetTextureOffset().x, 0.5f);
        EXPECT_FLOAT_EQ(print.GetTextureOffset().y, 0.25f);
        // The stored size is 40 by 20. Divided by the scale (2, 4) it becomes 20 by 5 at version
        // 57; at 58 the size is the scale itself.
        const vec2 expectedSize = version <= 57 ? vec2(20.0f, 5.0f) : vec2(2.0f, 4.0f);
        EXPECT_FLOAT_EQ(print.GetTextureWidth(0), expectedSize.x);
        EXPECT_FLOAT_EQ(print.GetTextureHeight(0), expectedSize.y);
        const vec2 stored(0.5f, 0.6f);
        const vec2 expected = version <= 57 ? fabric.m_texture.GetTextureMatrix().TransformPoint2D(stored) : stored;
        EXPECT_FLOAT_EQ(print.m_TextureCoordinates[2].x, expected.x);
        EXPECT_FLOAT_EQ(print.m_TextureCoordinates[2].y, expected.y);
        // Makes sure the matrix moves the point at all. If it did not, the coordinate check would
        // pass with or without the conversion.
        if (version <= 57) {
            EXPECT_NE(expected.x, stored.x);
        }
    }
}

TEST(PrintTextureRecords, DamagedFieldsAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t version;
    };
    std::string badIndex = Record(58);
    // The triangle's last index names vertex 3 of 3.
    const std::string tail = MeshTail(1);
    // 8 + 4 + 24 + 4 bytes lead to the first index and 8 more to the third. It becomes 3, while
    // three vertices allow 0 to 2.
    badIndex.replace(badIndex.size() - tail.size() + 8 + 4 + 24 + 4 + 8, 4, Bytes().U32(3).Str());
    std::string badSide = Record(216);
    // The side is the last field of a version 216 record, so its four bytes can be replaced from
    // the end.
    badSide.replace(badSide.size() - 4, 4, Bytes().I32(3).Str());
    // The huge count would need 0x40000000 * 8 bytes for the coordinates, 8 GiB in all; computed
    // in 32 bits that product wraps to 0. The read has to refuse the count against the bytes that
    // are left, without raising an assertion.
    const Case cases[] = {
        {"index past the vertices", badIndex, 58},
        {"side 3", badSide, 216},
        {"cut short", Record(100).substr(0, Record(100).size() - 3), 100},
        {"huge vertex count", RectangleShape(100) + OldMaterial(100) + Bytes().F32(1).F32(1).U32(0x40000000).Str(), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssertionRecorder assertions;
        RecordFile file = OpenBytes(c.bytes);
        PrintTexture print;
        EXPECT_FALSE(print.Read(file.get(), c.version, nullptr, QString(), 0, 0));
        EXPECT_EQ(assertions.AssertionCount(), 0);
    }
}

TEST(PrintTextureRecords, AnOutlineOfFewerThanFourCornersIsRefused)
{
    // Three points and three lines: the last line closes on point 0.
    Bytes b;
    b.U8(0).U8(1).F32(1.0f).F32(0.0f).U32(0);
    b.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
    b.U32(3).F32(0).F32(0).F32(10).F32(0).F32(10).F32(5);
    b.U32(3);
    for (int32_t i = 0; i < 3; ++i)
        b.I32(0).I32(i).I32((i + 1) % 3).U32(0).U32(0).U8(0).F32(1.0e6f).F32(0.8f);
    b.U32(0);
    // The material and the mesh that follow are complete, so the refusal comes from the outline
    // and not from a file that ends early.
    RecordFile file = OpenBytes(b.Str() + OldMaterial(58) + MeshTail(1));
    PrintTexture print;
    EXPECT_FALSE(print.Read(file.get(), 58, nullptr, QString(), 0, 0));
}

TEST(PrintTextureRecords, OldTextFormBranchesOnVersion)
{
    struct Case {
        uint32_t version;
        bool folded;
        bool mesh;
    };
    // 49 has mesh and fold flag, 45 has the flag but no mesh, 42 has neither. Without the flag the
    // print must come back as folded, which is why 42 expects true.
    for (const Case& c : {Case{49, false, true}, Case{45, false, false}, Case{42, true, false}}) {
        SCOPED_TRACE(c.version);
        RecordFile file = OpenBytes(TextRecord(c.version));
        PrintTexture print;
        // A mode other than 0 is set first, so the check below proves that the read resets it.
        print.SetModificationMode(7);
        ASSERT_TRUE(print.Read(file.get(), c.version, nullptr, QString(), 0, 0));
        EXPECT_TRUE(print.IsHole());
        EXPECT_EQ(print.IsFoldRendering(), c.folded);
        EXPECT_EQ(print.GetModificationMode(), 0);
        EXPECT_TRUE(print.ArePointsHidden());
        ExpectRectangleOutline(print);
        if (c.mesh)
            ExpectStoredMesh(print);
        else
            EXPECT_EQ(print.m_VertexCount, 0u);
    }
}

TEST(PrintTextureRecords, TextReadsInTheCNumericLocaleWhateverTheUsersLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // French is tried when German is missing. If both calls fail the locale is unchanged, so the
    // skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    RecordFile file = OpenBytes(TextRecord(49));
    PrintTexture print;
    const bool ok = print.Read(file.get(), 49, nullptr, QString(), 0, 0);
    // The locale goes back before the first ASSERT, because a failure there leaves the test at
    // once and would pass the comma locale on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(ok);
    ExpectStoredMesh(print);
}

TEST(PrintTextureRecords, ListsAppendInBothForms)
{
    PrintTextureList source(true);
    source.push_back(new PrintTexture(nullptr, 4.0f, 2.0f, vec2(0, 0)));
    source.push_back(new PrintTexture(nullptr, 6.0f, 3.0f, vec2(1, 1)));
    // The second print gets side 0 as a marker, so the order in the list can be checked after the
    // read.
    source[1]->SetSide(0);
    RecordFile file(std::tmpfile());
    ASSERT_TRUE(source.Write(file.get()));
    // The same stream was just written to, and C requires a repositioning before it may be read.
    std::rewind(file.get());

    PrintTextureList list(true);
    // One print is already present, so reading two must give three: a read adds to the list and
    // does not replace it.
    list.push_back(new PrintTexture());
    ASSERT_TRUE(list.Read(file.get(), kNewest, nullptr, QString(), 0, 0));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->GetSide(), 0);
    EXPECT_EQ(list[1]->GetSide(), 1);

    const std::string text = "PrintTextureCount: 2\nPrintTexture[0]\n" + TextRecord(49) + "PrintTexture[1]\n" +
                             TextRecord(49);
    RecordFile textFile = OpenBytes(text);
    PrintTextureList fromText(true);
    ASSERT_TRUE(fromText.Read(textFile.get(), 49, nullptr, QString(), 0, 0));
    EXPECT_EQ(fromText.size(), 2u);

    // A count the file cannot hold, and a damaged second print: the read
    // stops false, keeping what came before.
    RecordFile huge = OpenBytes(Bytes().I32(1000).Raw(Record(58)).Str());
    PrintTextureList none(true);
    EXPECT_FALSE(none.Read(huge.get(), 58, nullptr, QString(), 0, 0));
    EXPECT_TRUE(none.empty());
    // The second record is cut after 50 bytes. The first one has been added by then and stays.
    RecordFile half = OpenBytes(Bytes().I32(2).Raw(Record(58)).Raw(Record(58).substr(0, 50)).Str());
    PrintTextureList one(true);
    EXPECT_FALSE(one.Read(half.get(), 58, nullptr, QString(), 0, 0));
    EXPECT_EQ(one.size(), 1u);
}

TEST(PrintTextureRecords, DamagedCopiesNeverCrash)
{
    // Must exist while the fixtures are built and read, since the version 205 record stores its
    // index.
    DocumentFabric listed;
    AssertionRecorder assertions;
    PrintTexture newest(nullptr, 4.0f, 2.0f, vec2(0, 0));
    struct Fixture {
        std::string bytes;
        uint32_t version;
    };
    const Fixture fixtures[] = {{Record(57), 57},   {Record(100), 100}, {Record(205, listed.Index()), 205},
                                {Record(215), 215}, {Record(216), 216}, {Written(newest), kNewest},
                                {TextRecord(49), 49}};
    int runs = 0;
    for (const Fixture& f : fixtures) {
        // The result of the read is ignored: damage may leave a readable record. What counts is
        // that it returns and raises no assertion.
        runs += DamageRuns(f.bytes, [&](FILE* file) {
            PrintTexture print;
            print.Read(file, f.version, nullptr, QString(), 0, 0);
        });
    }
    runs += DamageRuns("PrintTextureCount: 1\nPrintTexture[0]\n" + TextRecord(49), [](FILE* file) {
        PrintTextureList list(true);
        list.Read(file, 49, nullptr, QString(), 0, 0);
    });
    // Guards against a pass in which no damaged copy was tried at all.
    EXPECT_GT(runs, 0);
    EXPECT_EQ(assertions.AssertionCount(), 0);
}

// ---- PACX element -----------------------------------------------------------------------

namespace {

struct XmlElement {
    QString name;
    QXmlStreamAttributes attributes;
};

std::vector<XmlElement> StartElements(const QString& xml)
{
    // The nesting is dropped and the elements are kept in document order, so the children of an
    // element directly follow it. The test on PointList uses this to step from one element to the
    // next.
    std::vector<XmlElement> out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            out.push_back({reader.name().toString(), reader.attributes()});
    }
    return out;
}

QString WriteXml(PrintTextureList& list, std::vector<uint32_t>& gids)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    // Supplies the single root element that the XML needs, since a list of two prints writes two
    // elements side by side. The GIDs go into the caller's vector.
    writer.writeStartElement(QStringLiteral("Root"));
    list.WriteXml(writer, gids);
    writer.writeEndElement();
    return xml;
}

}  // namespace

TEST(PrintTextureXml, OverlayTextureCarriesPlacementOutlineAndPictureOnlyWithOne)
{
    Image image;  // outlives the texture that counts it
    image.SetFile(QStringLiteral("/pictures/flower.png"), QDateTime());
    PrintTexture plain(nullptr, 4.0f, 2.0f, vec2(3.0f, 1.5f));
    PrintTexture pictured(nullptr, 4.0f, 2.0f, vec2(0.0f, 0.0f));
    TexturedFabric& fabric = GiveRecordTexture(pictured);
    fabric.m_texture.SetImage(&image);
    pictured.SetTextureSize(0, vec2(12.5f, 7.0f));
    pictured.SetTextureOffset(vec2(-1.0f, 2.0f));
    pictured.SetTextureAngle(33.0f);
    // These prints live on the stack, so the list is built with false; lists filled by new are
    // built with true in this file.
    PrintTextureList list(false);
    list.push_back(&plain);
    list.push_back(&pictured);

    std::vector<uint32_t> gids;
    const std::vector<XmlElement> elements = StartElements(WriteXml(list, gids));
    std::vector<const XmlElement*> overlays;
    int lines = 0;
    for (const XmlElement& e : elements) {
        if (e.name == QStringLiteral("OverlayTexture"))
            overlays.push_back(&e);
        lines += e.name == QStringLiteral("Line") ? 1 : 0;
    }
    ASSERT_EQ(overlays.size(), 2u);
    // Two rectangles of four lines each.
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(gids.size(), 8u);

    const QXmlStreamAttributes& a = overlays[0]->attributes;
    QStringList names;
    for (const QXmlStreamAttribute& attribute : a)
        names.push_back(attribute.name().toString());
    // The full list of names is compared, so a picture attribute on the plain print would fail
    // here.
    EXPECT_EQ(names, (QStringList{"GID", "R0", "R1", "R2", "R3", "X", "Y"}));
    EXPECT_EQ(a.value("GID").toString(), QString::number(plain.GetGID()));
    EXPECT_EQ(a.value("R0").toString(), QStringLiteral("1"));
    EXPECT_EQ(a.value("X").toString(), QStringLiteral("3"));
    EXPECT_EQ(a.value("Y").toString(), QStringLiteral("1.5"));

    const QXmlStreamAttributes& b = overlays[1]->attributes;
    EXPECT_EQ(b.value("TranslationX").toString(), QStringLiteral("-1"));
    // The scale written is the texture size set above, 12.5 by 7, and not the 4 by 2 of the
    // outline.
    EXPECT_EQ(b.value("ScaleX").toString(), QStringLiteral("12.5"));
    EXPECT_EQ(b.value("ScaleY").toString(), QStringLiteral("7"));
    EXPECT_EQ(b.value("Angle").toString(), QStringLiteral("33"));
    EXPECT_EQ(b.value("Path").toString(), QStringLiteral("/pictures/flower.png"));

    const auto pointList = std::find_if(elements.begin(), elements.end(),
                                        [](const XmlElement& e) { return e.name == QStringLiteral("PointList"); });
    ASSERT_NE(pointList, elements.end());
    EXPECT_EQ(pointList->attributes.value("Size").toString(), QStringLiteral("M"));
    // The first PointList is followed by its four points at +1 to +4 and then, at +5, by the first
    // line.
    EXPECT_EQ((pointList + 1)->name, QStringLiteral("Point"));
    EXPECT_EQ((pointList + 4)->name, QStringLiteral("Point"));
    EXPECT_EQ((pointList + 5)->name, QStringLiteral("Line"));
}

TEST(PrintTextureXml, APrintWithoutGidTakesTheNextOne)
{
    PrintTexture print(nullptr, 4.0f, 2.0f, vec2(0, 0));
    // A GID of 0 stands for none, so the write has to assign one.
    print.SetGid(0);
    PrintTextureList list(false);
    list.push_back(&print);
    std::vector<uint32_t> gids;
    // Taken after the print was built and before the write, so a larger GID afterwards can only
    // have been given by the write.
    const uint32_t last = GetLastPacxGid();
    const std::vector<XmlElement> first = StartElements(WriteXml(list, gids));
    EXPECT_GT(print.GetGID(), last);
    // The element carries the GID just taken, and a second write keeps it.
    const auto writtenGid = [](const std::vector<XmlElement>& elements) {
        for (const XmlElement& e : elements) {
            if (e.name == QStringLiteral("OverlayTexture"))
                return e.attributes.value(QStringLiteral("GID")).toString();
        }
        return QString();
    };
    EXPECT_EQ(writtenGid(first), QString::number(print.GetGID()));
    // The number is remembered before the second write, which must find a GID present and leave it
    // as it is.
    const uint32_t given = print.GetGID();
    EXPECT_EQ(writtenGid(StartElements(WriteXml(list, gids))), QString::number(given));
    EXPECT_EQ(print.GetGID(), given);
}
