/*
 * Checks dummy shapes and lists of them: the state constructors and copies leave behind, and how
 * list records from several format versions are read. Helpers build small binary and text records
 * whose fields depend on the version, and the tests feed them to DummyShape2DList::Read through
 * in-memory bytes. The versions used sit on either side of a format change, such as 48 and 49 or
 * 64 and 65. Counts too large for the file, cut records and damaged bytes are covered as well.
 */
#include "PatternEditor/Model/DummyShape2D.h"

#include "Common/InterfaceColors.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/DummyShape2DList.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// All x values lie between 10 and 60, on one side of x = 0, so the mirror test can tell the two
// sides apart.
const std::vector<vec2> kTriangle = {vec2(10, 10), vec2(60, 10), vec2(35, 50)};
const vec3 kDummyColour(127.0f / 255.0f, 117.0f / 255.0f, 188.0f / 255.0f);

// Fills the interface colours before a test, since the expected dummy colour is compared against
// them, and restores the library's pin counter afterwards so that shapes made here do not shift
// later ids.
class DummyShape2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillInterfaceColors();
        m_pinCounter = Library::Instance().GetPinIdCounter();
    }
    void TearDown() override { Library::Instance().SetPinIdCounter(m_pinCounter); }

private:
    int32_t m_pinCounter = 0;
};

// Holds what every dummy shape has in common after construction, whichever constructor ran. The
// dummy type is left to the callers because it varies. Source layer 0 is part of this state, which
// is how the copy test shows that a layer is not carried over.
void ExpectDummyState(const DummyShape2D& shape)
{
    EXPECT_EQ(shape.GetType(), kElementTypeDummyShape2D);
    EXPECT_TRUE(shape.ArePointsHidden());
    EXPECT_FALSE(shape.IsHole());
    EXPECT_FALSE(shape.IsFoldRendering());
    EXPECT_EQ(shape.GetModificationMode(), 0);
    EXPECT_EQ(shape.GetSourceLayer(), 0);
    EXPECT_NEAR(shape.GetColor().x, kDummyColour.x, 1e-6f);
    EXPECT_NEAR(shape.GetColor().y, kDummyColour.y, 1e-6f);
    EXPECT_NEAR(shape.GetColor().z, kDummyColour.z, 1e-6f);
}

// Appends nine floats: an identity matrix whose entries 6 and 7 carry the translation. With tx = 3
// the reader must give 3 at index 6.
void DummyMatrix(Bytes& b, float tx, float ty)
{
    b.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(tx).F32(ty).F32(1);
}

// One dummy shape of two points and a straight line as files of version 64
// (no source layer) and 65 store it: the shape record up to its memo list,
// then the dummy type and, from 65, the source layer.
std::string BinaryDummy(uint32_t version, int32_t dummyType, int32_t layer)
{
    Bytes b;
    b.U8(1).U8(1).F32(1.0f).F32(0.0f).U32(0);
    DummyMatrix(b, 3, 4);
    b.U32(2).F32(0).F32(0).F32(10).F32(0);
    // The 77 is the value expected back as the line's m_GID.
    b.U32(1).I32(0).U32(77).I32(0).I32(1).U32(0).U32(0).U8(0).F32(1.0e6f).F32(0.8f);
    b.U32(0);
    b.I32(dummyType);
    // A version 64 record ends after the dummy type and is four bytes shorter, so the layer
    // argument has no effect there.
    if (version >= 65)
        b.I32(layer);
    return b.Str();
}

// Two records in a row make misalignment visible: reading a layer that version 64 does not store
// would take four bytes from the second shape and spoil its dummy type.
std::string BinaryList(uint32_t version)
{
    return Bytes().I32(2).Raw(BinaryDummy(version, 2, 7)).Raw(BinaryDummy(version, 1, 0)).Str();
}

// The six transform numbers are in row order, so the x translation 5 is third here but is found at
// index 6 of the matrix once read.
const char* kOutlineText = "Transformer: 1 0 5 0 1 6\n"
                           "PointCount: 2\n"
                           "0 0 10 0 \n"
                           "LineCount: 1\n"
                           "LINE 0 1 0 0 1 1e6 0.8 \n";

// Version 42 gives a colour and no fold line, 48 a colour and a fold line, 49 a dummy type and a
// fold line. The line order matters, because the reader refuses a line it does not expect.
std::string TextList(uint32_t version)
{
    std::string head = version <= 48 ? "Color: 0.25 0.5 0.75\n" : "DummyType: 2\n";
    head += "IsHole: 1\n";
    if (version >= 43)
        head += "Folded: 1\n";
    return "DummyShapeCount: 1\nDummyShape[0]\n" + head + kOutlineText;
}

}  // namespace

TEST_F(DummyShape2DTest, EveryConstructorLeavesTheDummyState)
{
    Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    DummyShape2D plain;
    DummyShape2D fromPositions(kTriangle, &pattern, 2, true, true);
    DummyShape2D fromKinds(kTriangle, {0, 0, 0}, &pattern, 2, false, true);
    struct Case {
        const char* name;
        // Held by reference so that the checks see the constructed shape itself; a copy would go
        // through different code.
        const DummyShape2D& shape;
        int32_t dummyType;
        size_t lines;
    };
    // Three corners give three lines when the outline is closed and two when it is left open. The
    // default shape has none and starts with dummy type 1.
    for (const Case& c : {Case{"default", plain, 1, 0}, Case{"positions", fromPositions, 2, 3},
                          Case{"kinds", fromKinds, 2, 2}}) {
        SCOPED_TRACE(c.name);
        ExpectDummyState(c.shape);
        EXPECT_EQ(c.shape.GetDummyType(), c.dummyType);
        EXPECT_EQ(c.shape.GetLines().size(), c.lines);
    }
    EXPECT_EQ(fromPositions.GetParent(), &pattern);
    // A dummy shape is linked to its pattern, not one of its children.
    EXPECT_TRUE(pattern.GetChildren().empty());
}

TEST_F(DummyShape2DTest, CopiesKeepTheTypeButNotTheSourceLayer)
{
    Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    DummyShape2D source(kTriangle, &pattern, 2, true, false);
    // A layer other than 0 is needed here: with the default, a copy that wrongly kept the layer
    // would look the same as one that dropped it.
    source.SetSourceLayer(DummyShape2D::kGrainLineLayer);

    Pattern other;
    DummyShape2D copy(source, &other, false, vec2());
    ExpectDummyState(copy);
    EXPECT_EQ(copy.GetDummyType(), 2);
    EXPECT_EQ(copy.GetParent(), &other);
    ASSERT_EQ(copy.GetPoints().size(), source.GetPoints().size());
    for (size_t i = 0; i < copy.GetPoints().size(); ++i)
        EXPECT_EQ(copy.GetPoints()[i]->m_Position, source.GetPoints()[i]->m_Position);

    DummyShape2D mirrored(source, vec2(0, -100), vec2(0, 100), &pattern);
    ExpectDummyState(mirrored);
    EXPECT_EQ(mirrored.GetDummyType(), 2);
    EXPECT_EQ(mirrored.GetLines().size(), 3u);
    // Mirrored across x = 0: the box flips to negative x.
    mirrored.UpdateBoundingRectangle(false);
    // x from 10 to 60 becomes -10 to -60, so the corner that was nearest to the axis now gives the
    // maximum.
    EXPECT_NEAR(mirrored.GetBoundingRectangle().m_Max.x, -10.0f, 1e-3f);
    EXPECT_NEAR(mirrored.GetBoundingRectangle().m_Min.x, -60.0f, 1e-3f);
}

// Writes a closed triangle and an open two-point shape, then reads them back as version 223. Type,
// layer, line count and parent must survive. The parent comes from the pattern passed to Read.
TEST_F(DummyShape2DTest, NewestListRecordRoundTrips)
{
    Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    DummyShape2DList written(true);
    written.push_back(new DummyShape2D(kTriangle, &pattern, 2, true, false));
    written.push_back(new DummyShape2D({vec2(0, 0), vec2(30, 30)}, &pattern, 1, false, false));
    // The second shape keeps layer 0, and only the first gets a value that would reveal a lost
    // field.
    written[0]->SetSourceLayer(7);

    RecordFile file(std::tmpfile());
    ASSERT_TRUE(written.Write(file.get()));
    std::rewind(file.get());
    DummyShape2DList read(true);
    ASSERT_TRUE(read.Read(file.get(), 223, &pattern, QString(), 0));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->GetDummyType(), 2);
    EXPECT_EQ(read[0]->GetSourceLayer(), 7);
    EXPECT_EQ(read[1]->GetDummyType(), 1);
    EXPECT_EQ(read[0]->GetLines().size(), 3u);
    EXPECT_EQ(read[1]->GetLines().size(), 1u);
    for (const DummyShape2D* shape : read) {
        EXPECT_EQ(shape->GetType(), kElementTypeDummyShape2D);
        EXPECT_EQ(shape->GetParent(), &pattern);
        EXPECT_TRUE(shape->ArePointsHidden());
        EXPECT_NEAR(shape->GetColor().z, kDummyColour.z, 1e-6f);
    }
    // The whole file was taken.
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

TEST_F(DummyShape2DTest, SourceLayerIsReadFromVersion65)
{
    for (const uint32_t version : {64u, 65u}) {
        SCOPED_TRACE(version);
        RecordFile file = OpenBytes(BinaryList(version));
        DummyShape2DList list(true);
        ASSERT_TRUE(list.Read(file.get(), version, nullptr, QString(), 0));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->GetDummyType(), 2);
        // Version 64 has no layer in the record, so the shape stays at its initial 0 even though
        // the builder was given 7.
        EXPECT_EQ(list[0]->GetSourceLayer(), version >= 65 ? 7 : 0);
        EXPECT_TRUE(list[0]->IsHole());
        EXPECT_EQ(list[0]->GetLines()[0]->m_GID, 77u);
        EXPECT_FLOAT_EQ(list[0]->GetLocalMatrix()[6], 3.0f);
        EXPECT_EQ(list[1]->GetDummyType(), 1);
    }
}

TEST_F(DummyShape2DTest, OldTextCarriesEitherAColourOrADummyType)
{
    struct Case {
        uint32_t version;
        int32_t dummyType;
        vec3 colour;
        bool folded;
    };
    // With a colour line the dummy type stays at its initial 1. From version 49 the type is read
    // as 2 and the colour is the standard dummy one. The fold flag stays false for 42, which has
    // no such line.
    for (const Case& c : {Case{42, 1, vec3(0.25f, 0.5f, 0.75f), false}, Case{48, 1, vec3(0.25f, 0.5f, 0.75f), true},
                          Case{49, 2, kDummyColour, true}}) {
        SCOPED_TRACE(c.version);
        RecordFile file = OpenBytes(TextList(c.version));
        DummyShape2DList list(true);
        ASSERT_TRUE(list.Read(file.get(), c.version, nullptr, QString(), 0));
        ASSERT_EQ(list.size(), 1u);
        const DummyShape2D& shape = *list[0];
        EXPECT_EQ(shape.GetDummyType(), c.dummyType);
        EXPECT_NEAR(shape.GetColor().x, c.colour.x, 1e-6f);
        EXPECT_NEAR(shape.GetColor().z, c.colour.z, 1e-6f);
        EXPECT_TRUE(shape.IsHole());
        EXPECT_EQ(shape.IsFoldRendering(), c.folded);
        EXPECT_TRUE(shape.ArePointsHidden());
        EXPECT_EQ(shape.GetModificationMode(), 0);
        EXPECT_FLOAT_EQ(shape.GetLocalMatrix()[6], 5.0f);
        ASSERT_EQ(shape.GetLines().size(), 1u);
        // The stores own what was read and the geometry was brought up to date.
        EXPECT_EQ(shape.GetLineStore().size(), 1u);
        // The outline runs from (0, 0) to (10, 0), so its length is 10.
        EXPECT_NEAR(shape.GetLines().GetTotalLength(), 10.0f, 1e-4f);
    }
    // A version 48 record with a dummy type line instead of the colour is refused.
    std::string swapped = TextList(49);
    RecordFile file = OpenBytes(swapped);
    DummyShape2DList list(true);
    // Read as version 48, the text must have a colour line where this one has "DummyType: 2".
    EXPECT_FALSE(list.Read(file.get(), 48, nullptr, QString(), 0));
    EXPECT_TRUE(list.empty());
}

// A count is data from the file and may be absurd: a million shapes backed by one record, minus
// one, or 99999 with nothing after the first heading. Read must return false in all three cases
// and add no shape to the list.
TEST_F(DummyShape2DTest, CountsBeyondTheFileAreRefused)
{
    RecordFile binary = OpenBytes(Bytes().I32(1000000).Raw(BinaryDummy(65, 1, 0)).Str());
    DummyShape2DList list(true);
    EXPECT_FALSE(list.Read(binary.get(), 65, nullptr, QString(), 0));
    RecordFile negative = OpenBytes(Bytes().I32(-1).Str());
    EXPECT_FALSE(list.Read(negative.get(), 65, nullptr, QString(), 0));
    RecordFile text = OpenBytes("DummyShapeCount: 99999\nDummyShape[0]\n");
    EXPECT_FALSE(list.Read(text.get(), 49, nullptr, QString(), 0));
    EXPECT_TRUE(list.empty());

    // A damaged second shape stops the read; the first one stays.
    std::string cut = BinaryList(65);
    // A version 65 shape ends with two four-byte values, the type and the layer. Losing six bytes
    // removes the layer and half of the type, so the second shape cannot be completed.
    cut.resize(cut.size() - 6);
    RecordFile truncated = OpenBytes(cut);
    EXPECT_FALSE(list.Read(truncated.get(), 65, nullptr, QString(), 0));
    EXPECT_EQ(list.size(), 1u);
}

// Feeds altered copies of valid records to Read, covering binary and text forms on both sides of
// their format changes. The return value is ignored, since a damaged record may be refused or may
// still read; the point is that the call comes back.
TEST_F(DummyShape2DTest, DamagedRecordsNeverCrash)
{
    Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    struct Fixture {
        std::string bytes;
        uint32_t version;
    };
    for (const Fixture& f : {Fixture{BinaryList(64), 64}, Fixture{BinaryList(65), 65}, Fixture{TextList(42), 42},
                             Fixture{TextList(48), 48}, Fixture{TextList(49), 49}}) {
        SCOPED_TRACE(f.version);
        const int runs = DamageRuns(f.bytes, [&](FILE* file) {
            // A new list for each run keeps shapes from one damaged read out of the next, and its
            // destruction after a partial read is exercised too.
            DummyShape2DList list(true);
            list.Read(file, f.version, &pattern, QString(), 0);
        });
        // Guards against the loop passing without having tried any damaged input.
        EXPECT_GT(runs, 0);
    }
}
