/*
 * Checks the solver's binary reader on hand-made bytes, on the writer's output and on plain text.
 * The binary tests fix the little-endian layout and show that a read running past the data fails,
 * keeps the caller's value and leaves the reader at its end. The text tests show the other rule: a
 * failed scan keeps the value and stays at the unread token, so another kind of scan can try it.
 */
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/BinaryWriter.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tandrel;

TEST(SolverBinaryReader, DecodesLittleEndianFields)
{
    // Four fields of 4 + 4 + 4 + 1 = 13 bytes. The float's bytes 00 00 C0 3F read as 0x3FC00000,
    // which is 1.5.
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0xC0, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7A};
    BinaryReader reader(bytes);
    std::uint32_t u = 0;
    float f = 0.0f;
    std::int32_t i = 0;
    std::uint8_t b = 0;
    ASSERT_TRUE(reader.ReadU32(u));
    ASSERT_TRUE(reader.ReadFloat(f));
    ASSERT_TRUE(reader.ReadI32(i));
    ASSERT_TRUE(reader.ReadByte(b));
    EXPECT_EQ(u, 0x04030201u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(b, 0x7A);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(SolverBinaryReader, WriterAndReaderAgree)
{
    BinaryWriter writer;
    writer.WriteU32(0xDEADBEEFu);
    writer.WriteI32(-123456);
    writer.WriteFloat(-0.375f);
    writer.WriteString("abc");
    // A string is a 4-byte count followed by its characters, 7 bytes for "abc". The count
    // therefore starts at byte 12, low byte first.
    EXPECT_EQ(writer.GetData().size(), 4u + 4u + 4u + 7u);
    EXPECT_EQ(writer.GetData()[12], 3u);

    BinaryReader reader(writer.GetData());
    std::uint32_t u = 0;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string text;
    EXPECT_TRUE(reader.ReadU32(u) && reader.ReadI32(i) && reader.ReadFloat(f) && reader.ReadString(text));
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(f, -0.375f);
    EXPECT_EQ(text, "abc");
}

TEST(SolverBinaryReader, ShortReadsFailAtTheEnd)
{
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    BinaryReader reader(bytes);
    std::uint32_t value = 99;
    EXPECT_FALSE(reader.ReadU32(value));
    EXPECT_EQ(value, 99u);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(SolverBinaryReader, StringCountsAreBoundedByTheData)
{
    // Two bytes follow the count, so a negative count, one slightly too large and a huge one must
    // all be refused.
    for (const std::int32_t count : {-1, 4, 2000000000}) {
        SCOPED_TRACE(count);
        BinaryWriter writer;
        writer.WriteI32(count);
        writer.WriteText("ab");
        BinaryReader reader(writer.GetData());
        std::string text = "kept";
        EXPECT_FALSE(reader.ReadString(text));
        EXPECT_EQ(text, "kept");
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(SolverBinaryReader, CanHoldComparesCountsWithTheBytesLeft)
{
    const std::vector<std::uint8_t> bytes(24);
    BinaryReader reader(bytes);
    // 2 * 12 = 24 bytes just fit, 3 * 12 = 36 do not.
    EXPECT_TRUE(reader.CanHold(2, 12));
    EXPECT_FALSE(reader.CanHold(3, 12));
    // A count beyond 32 bits must be compared in full, not cut down.
    EXPECT_FALSE(reader.CanHold(0xFFFFFFFFFFFFull, 1));
    // Leaves 4 bytes, too few for one item of 12.
    EXPECT_TRUE(reader.Skip(20));
    EXPECT_FALSE(reader.CanHold(1, 12));
}

TEST(SolverBinaryReader, ScansTextLikeScanf)
{
    const std::string text = "VertexCount:  3\n\t1.5e1 -.25 +7 inf";
    BinaryReader reader(text.data(), text.size());
    std::int32_t count = 0;
    float a = 0.0f;
    float b = 0.0f;
    std::int32_t c = 0;
    float d = 0.0f;
    // As in scanf, the blank in the literal matches a run of white space, here two blanks.
    EXPECT_TRUE(reader.ScanLiteral("VertexCount: "));
    EXPECT_TRUE(reader.ScanInt(count));
    EXPECT_TRUE(reader.ScanFloat(a));
    EXPECT_TRUE(reader.ScanFloat(b));
    EXPECT_TRUE(reader.ScanInt(c));
    EXPECT_TRUE(reader.ScanFloat(d));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(a, 15.0f);
    EXPECT_EQ(b, -0.25f);
    EXPECT_EQ(c, 7);
    EXPECT_TRUE(std::isinf(d));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(SolverBinaryReader, UnreadableTextLeavesValueAndPosition)
{
    const std::string text = "  x1 99999999999 +-3 Tri";
    BinaryReader reader(text.data(), text.size());
    std::int32_t value = 5;
    float number = 2.0f;
    EXPECT_FALSE(reader.ScanInt(value));
    EXPECT_FALSE(reader.ScanFloat(number));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(number, 2.0f);
    // The two leading blanks are consumed, but the x that stopped both scans is not.
    EXPECT_EQ(reader.GetPosition(), 2u);
    EXPECT_TRUE(reader.ScanLiteral("x"));
    EXPECT_TRUE(reader.ScanInt(value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(reader.ScanInt(value));  // beyond 32 bits
    // The failed scan stopped at the first 9, position 5, so this moves to 17, the plus sign of
    // "+-3", where two signs make no number.
    reader.Skip(12);
    EXPECT_FALSE(reader.ScanInt(value));
    // From 17 to 21, the T of "Tri"; the text ends before the longer literal is matched.
    reader.Skip(4);
    EXPECT_FALSE(reader.ScanLiteral("Triangle"));
    EXPECT_EQ(value, 1);
}
