/*
 * Checks how Point is built, stored and read back. Binary and text records pass through C file
 * handles: a test writes a temporary file and rewinds it, or starts from literal bytes, then reads
 * with an explicit version number. That number picks the layout: text before 50, two floats up to
 * 90, and at 91 the floats followed by a counted list of size positions. The XML tests capture the
 * writer's output in memory.
 */
#include "PatternEditor/Model/Point.h"

#include "Common/RecordIO.h"
#include "Core/MathExpect.h"
#include "Core/RecordBytes.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

using File = Tandrel::Test::RecordFile;

File FileWith(const std::string& bytes)
{
    return Tandrel::Test::OpenBytes(bytes);
}

// No document start is written, so the string holds just what WriteXml emits and can be compared
// whole.
QString XmlOf(const Point& point)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    point.WriteXml(writer);
    return QString::fromUtf8(bytes);
}

}  // namespace

TEST(Point, ConstructorsClearTheFlagsAndKeepTheArguments)
{
    const Point corner(vec2(1.0f, 2.0f), true);
    EXPECT_EQ(corner.m_Kind, 0);
    EXPECT_TRUE(corner.m_Selected);
    EXPECT_FALSE(corner.m_Highlighted);
    EXPECT_TRUE(corner.m_SizePositions.empty());

    const Point curve(vec2(1.0f, 2.0f), false, -3, {vec2(5.0f, 6.0f)});
    EXPECT_EQ(curve.m_Kind, -3);  // sign-extended into the 64-bit kind
    ASSERT_EQ(curve.m_SizePositions.size(), 1u);

    Point copy(curve);
    copy.m_SizePositions[0] = vec2(0.0f, 0.0f);
    EXPECT_TRUE(Near(curve.m_SizePositions[0], vec2(5.0f, 6.0f)));  // deep copy
}

TEST(Point, BinaryRecordRoundTripsPositionAndSizePositions)
{
    Point original(vec2(3.5f, -4.25f), true, 2, {vec2(1.0f, 2.0f), vec2(3.0f, 4.0f)});
    // Kind, selection and highlight now all differ from their defaults, so the cleared values
    // after reading show that the record leaves them out.
    original.m_Highlighted = true;
    File file(std::tmpfile());
    ASSERT_TRUE(original.Write(file.get()));
    // Moves back to the first byte; C also requires repositioning between writing and reading on
    // one stream.
    std::rewind(file.get());

    Point read(file.get(), 91);
    EXPECT_TRUE(Near(read.m_Position, original.m_Position));
    ASSERT_EQ(read.m_SizePositions.size(), 2u);
    EXPECT_TRUE(Near(read.m_SizePositions[1], vec2(3.0f, 4.0f)));
    // Flags are not part of the record.
    EXPECT_EQ(read.m_Kind, 0);
    EXPECT_FALSE(read.m_Selected);
    EXPECT_FALSE(read.m_Highlighted);
}

TEST(Point, RecordBranchesByVersion)
{
    // Version 50 to 90: eight bytes and nothing else.
    {
        File file(std::tmpfile());
        WriteF32(file.get(), 7.0f);
        WriteF32(file.get(), 8.0f);
        WriteU32(file.get(), 99);  // belongs to the next record
        std::rewind(file.get());
        Point point;
        EXPECT_TRUE(point.Read(file.get(), 90));
        EXPECT_TRUE(Near(point.m_Position, vec2(7.0f, 8.0f)));
        EXPECT_TRUE(point.m_SizePositions.empty());
        // Two four-byte floats were consumed, so the 99 is still unread.
        EXPECT_EQ(std::ftell(file.get()), 8);
    }
    // Before version 50: text.
    {
        File file = FileWith("1.5 -2.25 next");
        Point point;
        EXPECT_TRUE(point.Read(file.get(), 49));
        EXPECT_TRUE(Near(point.m_Position, vec2(1.5f, -2.25f)));
    }
}

TEST(Point, TextRecordReadsADecimalPointInAnyLocale)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    File file = FileWith("1.5 2.5 ");
    Point point;
    // The result is kept and checked after the locale is restored, so a failed check cannot leave
    // the comma locale to later tests.
    const bool ok = point.Read(file.get(), 40);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Near(point.m_Position, vec2(1.5f, 2.5f)));
}

TEST(Point, DamagedRecordsFailWithoutReadingPastTheFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t version;
    };
    // Eight zero bytes stand for the coordinates; the count after them is 0x7fffffff in
    // little-endian order, far more than the file holds.
    std::string hugeCount(8, '\0');
    hugeCount += std::string("\xff\xff\xff\x7f", 4);
    std::string cutSize(8, '\0');
    // A count of 2 needs 16 bytes but 12 follow: one whole position and half of the next. The
    // explicit lengths keep the zero bytes inside the literals.
    cutSize += std::string("\x02\x00\x00\x00", 4) + std::string(12, '\0');
    const Case cases[] = {
        {"empty", "", 91},
        {"half a coordinate pair", std::string(6, '\0'), 60},
        {"size count beyond the file", hugeCount, 91},
        {"second size position cut short", cutSize, 91},
        {"text without numbers", "PointCount", 10},
    };
    for (const Case& c : cases) {
        File file = FileWith(c.bytes);
        Point point;
        EXPECT_FALSE(point.Read(file.get(), c.version)) << c.name;
    }
}

TEST(Point, XmlHasSixSignificantDigitsAndReadsBack)
{
    const QString xml = XmlOf(Point(vec2(10.0f, 0.123456789f), false));
    EXPECT_EQ(xml, QStringLiteral("<Point X=\"10\" Y=\"0.123457\"/>"));

    // Both values need at most five significant digits, so the six-digit text loses nothing.
    QXmlStreamReader reader(XmlOf(Point(vec2(-1234.5f, 3.25e-3f), false)));
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), QStringLiteral("Point"));
    EXPECT_FLOAT_EQ(reader.attributes().value(QStringLiteral("X")).toFloat(), -1234.5f);
    EXPECT_FLOAT_EQ(reader.attributes().value(QStringLiteral("Y")).toFloat(), 3.25e-3f);
}
