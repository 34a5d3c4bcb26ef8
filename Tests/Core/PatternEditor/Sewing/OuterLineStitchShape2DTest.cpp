/*
 * Checks that line stitches survive being written and read back, and that stitch list records of
 * versions 76 to 223 are still understood. The helpers build records byte by byte: a material, a
 * span and a strip are combined into a list record in either the newer or the older field order.
 * The tests read those bytes through a stitch list, or write and read a whole shape, then compare
 * fields and require that no byte is left over. Most records are also passed to DamageRuns, where
 * only the return of the read matters and not its result. Field order and version limits in the
 * helpers must match the reader exactly, since the records carry no field names.
 */
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Writes the length as a 32-bit integer before the characters, so "Zigzag" becomes 6 followed by
// its six letters. It returns the same buffer so that calls can be chained.
Bytes& String(Bytes& b, const std::string& text)
{
    b.I32(static_cast<int32_t>(text.size())).Text(text);
    return b;
}

// The binary material record a garment file of that version carries, with
// no textures; the front shininess carries a marker.
std::string MaterialBytes(uint32_t version)
{
    Bytes b;
    for (int i = 0; i < 8 * 4; ++i)
        b.F32(0.5f);
    // The 7 follows 32 floats that are all 0.5 and is itself followed by 0, so a reader that is
    // one field off reports a different shininess and the tests notice.
    b.F32(7).F32(0).I32(770).I32(771).F32(1).F32(1).F32(1).F32(1).I32(0);
    if (version >= 74)
        b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0);
    b.I32(0);
    if (version >= 203)
        b.F32(0).I32(0).I32(0).I32(0).F32(0);
    return b.Str();
}

// A span on a stand-alone shape from line 0 at 0.25 to line 2 at 0.75,
// against the outline order.
std::string SpanBytes()
{
    // The first six values take four bytes each, so the end line index starts at byte 24. The
    // refusal test patches that byte, so a field added or removed before it must be matched there.
    return Bytes().I32(1).I32(0).F32(1).F32(0).F32(0).I32(0).I32(2).F32(0.25f).F32(0.75f).U8(0).Str();
}

// Writes a strip with one triangle, or with none when there are no vertices. Three vertices give 8
// bytes of counts, 12 of indices and ten pairs of floats, 100 bytes in all.
std::string StripBytes(uint32_t vertices)
{
    Bytes b;
    b.U32(vertices).U32(vertices == 0 ? 0 : 1);
    if (vertices != 0)
        b.U32(0).U32(1).U32(2);
    // Four of these pairs do not depend on the vertex count, so even an empty strip still carries
    // 32 bytes after its two zero counts.
    for (uint32_t i = 0; i < vertices + 4; ++i)
        b.F32(0.5f).F32(0);
    // The positions come last and their x equals the vertex index, which makes a shifted read
    // visible.
    for (uint32_t i = 0; i < vertices; ++i)
        b.F32(float(i)).F32(1);
    return b.Str();
}

// Writes the stitch settings in the order the reader expects, with later versions adding fields at
// several places and not just at the end. The values differ from what the reader gives when a
// field is absent, for instance 0.4 against 0.3 for the thread thickness.
std::string PropertyBytes(uint32_t version)
{
    Bytes b;
    if (version >= 212)
        String(b, "Zigzag");
    b.Raw(MaterialBytes(version));
    String(b, "Default");
    // These are read back as offset 2, thickness 0.5 and length 4.
    b.F32(2).F32(0.5f).F32(4);
    if (version >= 215)
        b.F32(0.4f);
    b.U8(1);
    if (version >= 212) {
        // This is the space between stitches. It adds to the length, so the period becomes 4 + 1 =
        // 5 from version 212 on and stays 4 before.
        b.F32(1);
        if (version >= 216)
            b.I32(2);
        if (version >= 218)
            b.U8(1);
        // Only entry 7 of the 18 is nonzero, so a block read from the wrong position does not show
        // 9 there.
        for (int i = 0; i < 18; ++i)
            b.I32(i == 7 ? 9 : 0);
    }
    return b.Str();
}

// One stitch list record of a file of version 82 or later.
std::string NewerList(uint32_t version, uint32_t stripVertices = 3)
{
    // The last three bytes are flip, extend start and extend end. The middle one is 0 so that the
    // two extend flags cannot be swapped unnoticed.
    return Bytes().I32(1).Raw(PropertyBytes(version)).Raw(SpanBytes()).Raw(StripBytes(stripVertices)).U8(1).U8(0).U8(1).Str();
}

// One stitch list record of versions 76 to 81: the span first, the material
// between it and the strip, the flag between the strip's halves.
std::string OlderList(uint32_t version, const std::string& presetName)
{
    Bytes b;
    b.I32(1).Raw(SpanBytes()).Raw(MaterialBytes(version));
    b.U32(3).U32(1).U32(0).U32(1).U32(2).U8(1);
    for (int i = 0; i < 3 + 4; ++i)
        b.F32(0.5f).F32(0);
    // Positions (0, 1), (1, 1) and (2, 1), the same ones StripBytes writes for three vertices. The
    // test checks the x of the last one.
    b.F32(0).F32(1).F32(1).F32(1).F32(2).F32(1);
    if (version >= 81)
        String(b, presetName);
    if (version >= 79)
        b.U8(1);
    // Offset, thickness and period. The 3.5 comes back as the period, with no space value in the
    // record to add to it.
    b.F32(2).F32(0.5f).F32(3.5f);
    // Curved corner, extend start and extend end. Here the start is set and the end is not, the
    // reverse of the newer record.
    if (version >= 80)
        b.U8(1).U8(1).U8(0);
    return b.Str();
}

std::unique_ptr<Shape2D> Triangle()
{
    return std::make_unique<Shape2D>(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(5, 5)}, nullptr, true, false);
}

}  // namespace

// Round trip through a complete shape record. The fields get values that are easy to tell apart,
// and the read stitch must point to the lines of the new shape and not to those of the source.
TEST(OuterLineStitchShape2D, ShapeRecordCarriesItsStitches)
{
    auto shape = Triangle();
    auto* stitch = new OuterLineStitchShape2D();
    stitch->GetSpan().Set(shape.get(), shape->GetLines()[0], shape->GetLines()[2], 0.25f, 0.75f, false);
    stitch->m_TypeName = QStringLiteral("Zigzag");
    stitch->SetPresetName(QStringLiteral("Heavy"));
    stitch->m_Offset = 2.0f;
    stitch->m_Length = 4.0f;
    stitch->m_Space = 1.5f;
    stitch->m_ThreadThickness = 0.4f;
    stitch->m_CurvedCorner = true;
    stitch->m_Face = 2;
    stitch->m_ShowDetail = true;
    stitch->m_Block[7] = 9;
    // Entry 17 is the last of the block, so a read that stops early loses it; the negative value
    // also checks that the sign is kept.
    stitch->m_Block[17] = -3;
    stitch->SetFlipValue(true);
    stitch->SetExtendEndValue(true);
    stitch->GetFaceMaterial(0)->SetOpacity(0.25f);
    stitch->m_VertexCount = 3;
    stitch->m_TriangleCount = 1;
    stitch->m_Indices = {0, 2, 1};
    stitch->m_Positions = {vec2(0, 0), vec2(1, 0), vec2(0, 1)};
    stitch->m_TextureCoordinates = {vec2(0, 1), vec2(1, 1), vec2(0, 0)};
    // The same pointer goes into both lists, and the shape that is read back must likewise have
    // one entry in each.
    shape->GetOuterLineStitches().push_back(stitch);
    shape->GetOuterLineStitchStore().push_back(stitch);

    RecordFile file(std::tmpfile());
    ASSERT_TRUE(shape->Write(file.get()));
    // Writing leaves the position at the end of the file, so reading has to start over from the
    // beginning.
    std::rewind(file.get());
    Shape2D read;
    ASSERT_TRUE(read.Read(file.get(), OuterLineStitchShape2D::kNewestVersion, nullptr, QString(), 0));
    EXPECT_EQ(std::fgetc(file.get()), EOF);

    ASSERT_EQ(read.GetOuterLineStitches().size(), 1u);
    ASSERT_EQ(read.GetOuterLineStitchStore().size(), 1u);
    const OuterLineStitchShape2D& back = *read.GetOuterLineStitches()[0];
    EXPECT_EQ(back.GetShape(), &read);
    EXPECT_EQ(back.GetSpan().m_pStartLine, read.GetLines()[0]);
    EXPECT_EQ(back.GetSpan().m_pEndLine, read.GetLines()[2]);
    EXPECT_FLOAT_EQ(back.GetSpan().m_EndT, 0.75f);
    EXPECT_FALSE(back.GetSpan().m_Direction);
    EXPECT_EQ(back.m_TypeName, QStringLiteral("Zigzag"));
    EXPECT_EQ(back.GetPresetName(), QStringLiteral("Heavy"));
    EXPECT_FLOAT_EQ(back.m_Offset, 2.0f);
    // The period is not set on the source stitch. It comes from length plus space, 4 + 1.5 = 5.5.
    EXPECT_FLOAT_EQ(back.m_Period, 5.5f);
    EXPECT_FLOAT_EQ(back.m_ThreadThickness, 0.4f);
    EXPECT_TRUE(back.m_CurvedCorner);
    EXPECT_EQ(back.m_Face, 2);
    EXPECT_TRUE(back.m_ShowDetail);
    EXPECT_EQ(back.m_Block, stitch->m_Block);
    EXPECT_TRUE(back.IsFlip());
    EXPECT_FALSE(back.IsExtendStart());
    EXPECT_TRUE(back.IsExtendEnd());
    EXPECT_FLOAT_EQ(back.GetFaceMaterial(0)->GetOpacity(), 0.25f);
    EXPECT_EQ(back.m_Indices, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_FLOAT_EQ(back.m_TextureCoordinates[1].x, 1.0f);
    // The front texture's own picture, the basic stitch the program ships,
    // is found before the preset's and the type's pictures.
    EXPECT_TRUE(back.GetImagePath().endsWith(QStringLiteral("Model/Cloth/StitchPreset/Basic.png")))
        << back.GetImagePath().toStdString();

    const std::string written = ReadAll(file.get());
    DamageRuns(written, [](FILE* damaged) {
        Shape2D shape;
        shape.Read(damaged, OuterLineStitchShape2D::kNewestVersion, nullptr, QString(), 0);
    });
}

// Reads one newer record per version, choosing versions on both sides of the limits at which
// fields were added. Where a record lacks a field, the expected value is what the reader supplies
// instead.
TEST(OuterLineStitchShape2D, StitchRecordsOfEveryVersionBranch)
{
    struct Case {
        uint32_t version;
        const char* typeName;
        const char* presetName;
        float threadThickness;
        int32_t face;
        bool showDetail;
        float period;
    };
    // Before 212 the type takes the preset's name and "Default" stays;
    // thread thickness from 215, face from 216, the detail flag from 218.
    const Case cases[] = {
        {82, "Default", "Default", 0.3f, 1, false, 4.0f},   {211, "Default", "Default", 0.3f, 1, false, 4.0f},
        {212, "Zigzag", "Basic", 0.3f, 1, false, 5.0f},     {215, "Zigzag", "Basic", 0.4f, 1, false, 5.0f},
        {216, "Zigzag", "Basic", 0.4f, 2, false, 5.0f},     {218, "Zigzag", "Basic", 0.4f, 2, true, 5.0f},
        {223, "Zigzag", "Basic", 0.4f, 2, true, 5.0f},
    };
    auto shape = Triangle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string record = NewerList(c.version);
        RecordFile file = OpenBytes(record);
        OuterLineStitchShape2DList list(true);
        ASSERT_TRUE(list.Read(file.get(), c.version, shape.get(), QString()));
        // Reaching the end exactly shows that the reader consumed each field of this version; a
        // skipped one would leave bytes behind.
        EXPECT_EQ(std::fgetc(file.get()), EOF);
        ASSERT_EQ(list.size(), 1u);
        const OuterLineStitchShape2D& s = *list[0];
        EXPECT_EQ(s.m_TypeName, QString::fromLatin1(c.typeName));
        EXPECT_EQ(s.GetPresetName(), QString::fromLatin1(c.presetName));
        EXPECT_FLOAT_EQ(s.m_Offset, 2.0f);
        EXPECT_FLOAT_EQ(s.m_Thickness, 0.5f);
        EXPECT_FLOAT_EQ(s.m_Length, 4.0f);
        EXPECT_FLOAT_EQ(s.m_Period, c.period);
        EXPECT_FLOAT_EQ(s.m_ThreadThickness, c.threadThickness);
        EXPECT_TRUE(s.m_CurvedCorner);
        EXPECT_EQ(s.m_Face, c.face);
        EXPECT_EQ(s.m_ShowDetail, c.showDetail);
        EXPECT_EQ(s.m_Block[7], c.version >= 212 ? 9 : 0);
        // Records before 212 carry no block, so entry 0 keeps the 1 it has without one. From 212
        // on the stored 0 replaces it.
        EXPECT_EQ(s.m_Block[0], c.version >= 212 ? 0 : 1);
        EXPECT_FLOAT_EQ(s.GetFaceMaterial(0)->GetFrontShininess(), 7.0f);
        EXPECT_EQ(s.GetSpan().m_pEndLine, shape->GetLines()[2]);
        EXPECT_EQ(s.GetVertexCount(), 3u);
        EXPECT_TRUE(s.IsFlip());
        EXPECT_FALSE(s.IsExtendStart());
        EXPECT_TRUE(s.IsExtendEnd());

        DamageRuns(record, [&](FILE* damaged) {
            OuterLineStitchShape2DList out(true);
            out.Read(damaged, c.version, shape.get(), QString());
        });
    }
}

TEST(OuterLineStitchShape2D, OlderStitchRecordsStartWithTheSpan)
{
    // This refers to the library's own list, which other code in the process shares. The test
    // therefore fills it with two known presets and puts the saved copy back at the end.
    std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
    const std::vector<StitchProperty> kept = presets;
    presets.clear();
    for (const char* name : {"Basic(default)", "Heavy"}) {
        StitchProperty preset;
        preset.SetPresetName(QString::fromLatin1(name));
        preset.m_TypeName = QStringLiteral("Zigzag");
        preset.m_ThreadThickness = 0.9f;
        preset.m_Face = 2;
        presets.push_back(preset);
    }
    // The file's material has shininess 7, the preset's its own.
    const float presetShininess = presets[1].GetFaceMaterial(0)->GetFrontShininess();
    // If the two values were equal, the shininess check below could not tell the preset's material
    // from the file's.
    ASSERT_NE(presetShininess, 7.0f);

    struct Case {
        uint32_t version;
        const char* presetInFile;
        const char* presetName;
        bool flip;
        bool curvedCorner;
        bool extendStart;
        bool fromPreset;
    };
    // A named preset lends its whole value, its material included, and the
    // record's sizes and flags follow; the built-in default lends nothing.
    const Case cases[] = {
        {76, "", "Default", false, false, false, false},
        {79, "", "Default", true, false, false, false},
        {80, "", "Default", true, true, true, false},
        {81, "Heavy", "Heavy", true, true, true, true},
        {81, "Basic(default)", "Default", true, true, true, false},
    };
    auto shape = Triangle();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + c.presetInFile);
        const std::string record = OlderList(c.version, c.presetInFile);
        RecordFile file = OpenBytes(record);
        OuterLineStitchShape2DList list(true);
        ASSERT_TRUE(list.Read(file.get(), c.version, shape.get(), QString()));
        EXPECT_EQ(std::fgetc(file.get()), EOF);
        ASSERT_EQ(list.size(), 1u);
        const OuterLineStitchShape2D& s = *list[0];
        EXPECT_EQ(s.GetPresetName(), QString::fromLatin1(c.presetName));
        EXPECT_EQ(s.IsFlip(), c.flip);
        EXPECT_EQ(s.m_CurvedCorner, c.curvedCorner);
        EXPECT_EQ(s.IsExtendStart(), c.extendStart);
        EXPECT_FALSE(s.IsExtendEnd());
        // Sizes come from the record in every case, even when the preset "Heavy" has supplied the
        // type, thread thickness, face and material.
        EXPECT_FLOAT_EQ(s.m_Offset, 2.0f);
        EXPECT_FLOAT_EQ(s.m_Thickness, 0.5f);
        EXPECT_FLOAT_EQ(s.m_Period, 3.5f);
        EXPECT_EQ(s.m_TypeName, c.fromPreset ? QStringLiteral("Zigzag") : QString());
        EXPECT_FLOAT_EQ(s.m_ThreadThickness, c.fromPreset ? 0.9f : 0.3f);
        EXPECT_EQ(s.GetFace(), c.fromPreset ? 2 : 1);
        EXPECT_EQ(s.GetFaceMaterial(0)->IsAspectRatioLocked(), !c.fromPreset);
        EXPECT_FLOAT_EQ(s.GetFaceMaterial(0)->GetFrontShininess(), c.fromPreset ? presetShininess : 7.0f);
        EXPECT_EQ(s.GetVertexCount(), 3u);
        EXPECT_FLOAT_EQ(s.m_Positions[2].x, 2.0f);
        EXPECT_EQ(s.GetSpan().m_pStartLine, shape->GetLines()[0]);

        DamageRuns(record, [&](FILE* damaged) {
            OuterLineStitchShape2DList out(true);
            out.Read(damaged, c.version, shape.get(), QString());
        });
    }
    presets = kept;
}

TEST(OuterLineStitchShape2D, StitchesWithoutStripAreDroppedAndBadSpansRefused)
{
    auto shape = Triangle();
    // Two records: the first has no strip vertices, the second has.
    const std::string withoutStrip = NewerList(223, 0);
    const std::string withStrip = NewerList(223);
    // Each record starts with its own count of 1. Cutting off those four bytes lets both records
    // follow a single count of 2. The dropped stitch must still be read to its end, or the second
    // one would start at the wrong byte.
    RecordFile file = OpenBytes(Bytes().I32(2).Raw(withoutStrip.substr(4)).Raw(withStrip.substr(4)).Str());
    OuterLineStitchShape2DList list(true);
    ASSERT_TRUE(list.Read(file.get(), 223, shape.get(), QString()));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(std::fgetc(file.get()), EOF);

    // A span that names the fourth line of a three-line outline.
    std::string bad = NewerList(223);
    const std::string span = SpanBytes();
    std::string badSpan = span;
    badSpan[24] = 3;  // end line index
    bad.replace(bad.find(span), span.size(), badSpan);
    RecordFile badFile = OpenBytes(bad);
    OuterLineStitchShape2DList refused(true);
    EXPECT_FALSE(refused.Read(badFile.get(), 223, shape.get(), QString()));
    EXPECT_TRUE(refused.empty());

    // A negative count must be refused before any record is read; there are no bytes after it.
    RecordFile negative = OpenBytes(Bytes().I32(-1).Str());
    EXPECT_FALSE(refused.Read(negative.get(), 223, shape.get(), QString()));
}

TEST(OuterLineStitchShape2D, CopyOntoAnotherShapeTakesItsLines)
{
    auto source = Triangle();
    auto target = Triangle();
    OuterLineStitchShape2D stitch;
    stitch.GetSpan().Set(source.get(), source->GetLines()[1], source->GetLines()[2], 0.1f, 0.9f, true);
    stitch.m_Space = 2.0f;
    stitch.SetExtendStartValue(true);
    stitch.GetFaceMaterial(0)->SetOpacity(0.75f);
    OuterLineStitchShape2D copy(target.get(), stitch, false);
    EXPECT_EQ(copy.GetShape(), target.get());
    EXPECT_EQ(copy.GetSpan().m_pStartLine, target->GetLines()[1]);
    EXPECT_EQ(copy.GetSpan().m_pEndLine, target->GetLines()[2]);
    EXPECT_FLOAT_EQ(copy.m_Space, 2.0f);
    EXPECT_TRUE(copy.IsExtendStart());
    EXPECT_FALSE(copy.IsExtendEnd());
    // The copy needs its own material object with equal values; with a shared one, a change to
    // either stitch would show in both.
    EXPECT_NE(copy.GetFaceMaterial(0), stitch.GetFaceMaterial(0));
    EXPECT_FLOAT_EQ(copy.GetFaceMaterial(0)->GetOpacity(), 0.75f);
    EXPECT_NE(copy.GetId(), stitch.GetId());
}
