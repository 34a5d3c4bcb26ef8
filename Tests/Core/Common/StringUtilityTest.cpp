/*
 * Tests the helpers that read and write text through C file streams, and the float comparisons
 * with a tolerance. Most stream tests put known bytes in a scratch file, call one reader, then
 * read what is left, because where a reader stops matters as much as what it returns: the next
 * read starts there. Buffers and strings are filled with junk beforehand so that a result left
 * unwritten shows. Length limits are tried right at their edges.
 */
#include "Common/StringUtility.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace Tandrel {
namespace {

// The pointer skips its deleter when it is null, so a scratch file that could not be created is
// never closed.
struct StringFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using StringFile = std::unique_ptr<FILE, StringFileCloser>;

// A scratch binary stream holding the bytes, positioned at its start.
StringFile StreamOf(const QByteArray& bytes)
{
    StringFile file(std::tmpfile());
    if (file) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file.get());
        // A stream open for both needs a repositioning between writing and reading, and the reader
        // should begin at the first byte.
        std::rewind(file.get());
    }
    return file;
}

QByteArray AllBytes(FILE* file)
{
    std::rewind(file);
    QByteArray bytes;
    // The value stays an int until after the comparison; as a char, a byte of 0xFF could be taken
    // for the end.
    for (int c = std::getc(file); c != EOF; c = std::getc(file))
        bytes.append(char(c));
    return bytes;
}

// Unlike AllBytes, this does not rewind: it returns what the tested reader left unread.
QByteArray Rest(FILE* file)
{
    QByteArray bytes;
    for (int c = std::getc(file); c != EOF; c = std::getc(file))
        bytes.append(char(c));
    return bytes;
}

TEST(StringField, WrittenBytes)
{
    // A field is a four-byte count, low byte first, then the bytes without a terminator. Explicit
    // lengths are given because the expected bytes contain NULs. In the last case three characters
    // encode to 2 + 1 + 2 = 5 bytes.
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), QByteArray("\0\0\0\0", 4)},
        {"abc", QByteArray("\x03\0\0\0abc", 7)},
        // Local 8-bit text is UTF-8 here; the count is of encoded bytes, not characters.
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QByteArray("\x05\0\0\0\xC3\xA9t\xC3\xA9", 9)},
    };
    for (const auto& c : cases) {
        StringFile file(std::tmpfile());
        ASSERT_TRUE(file);
        EXPECT_TRUE(WriteString(file.get(), c.text));
        EXPECT_EQ(AllBytes(file.get()), c.bytes) << c.text.toStdString();
    }
}

TEST(StringField, RoundTripKeepsEmbeddedNulAndCountsEncodedBytes)
{
    // The 70000 characters exceed 65535, so a count cut to two bytes would fail.
    const QString texts[] = {"", "abc", QString::fromLatin1("a\0b", 3), QString::fromUtf8("gr\xC3\xBC\xC3\x9F \xE6\x9C\x8D"),
                             QString(70000, QChar('x'))};
    StringFile file(std::tmpfile());
    ASSERT_TRUE(file);
    for (const QString& text : texts)
        WriteString(file.get(), text);
    std::rewind(file.get());
    for (const QString& text : texts) {
        QString read("junk");
        EXPECT_TRUE(ReadString(file.get(), read));
        // Wherever the local code page lacks a character it comes back as the encoding's substitute.
        EXPECT_EQ(read, FromLocal8Bit(ToLocal8Bit(text)));
        // Even the empty text comes back as an empty string, not a null one.
        EXPECT_FALSE(read.isNull());
    }
    EXPECT_EQ(std::getc(file.get()), EOF);

    StringFile sized(std::tmpfile());
    const QString wide = QString::fromUtf8("\xE6\x9C\x8D");
    WriteString(sized.get(), wide);
    const QByteArray bytes = AllBytes(sized.get());
    EXPECT_EQ(bytes.size(), 4 + ToLocal8Bit(wide).size());
    // The low byte of the count is enough for so short a text. The cast keeps it from comparing as
    // negative.
    EXPECT_EQ(uchar(bytes[0]), ToLocal8Bit(wide).size());
}

TEST(StringField, DamagedCountsYieldEmptyTextAndLeaveTheStreamAtItsEnd)
{
    // As a signed number the first count is -1. The second promises 16 bytes where 3 follow, the
    // third 2147483647, which must not be trusted for an allocation, and the last has only two of
    // its four count bytes.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"negative", QByteArray("\xff\xff\xff\xff" "abcdef", 10)},
        {"larger than the file", QByteArray("\x10\0\0\0abc", 7)},
        {"huge", QByteArray("\xff\xff\xff\x7f" "abc", 7)},
        {"count cut short", QByteArray("\x03\0", 2)},
    };
    for (const auto& c : cases) {
        StringFile file = StreamOf(c.bytes);
        ASSERT_TRUE(file);
        QString text("junk");
        EXPECT_FALSE(ReadString(file.get(), text)) << c.name;
        EXPECT_TRUE(text.isEmpty()) << c.name;
        // No partial text is handed out, and the rest of the file is given up, since after a bad
        // count nobody can tell where the next field begins.
        EXPECT_EQ(std::getc(file.get()), EOF) << c.name;
        EXPECT_TRUE(std::feof(file.get())) << c.name;
        // The caller's next field read fails too.
        EXPECT_FALSE(ReadString(file.get(), text)) << c.name;
    }
}

TEST(QuotedString, ReadsBetweenQuotesAndStopsAfterTheClosingOne)
{
    StringFile file = StreamOf("x \"ab c\" y");
    QString text("junk");
    ReadQuotedString(file.get(), text);
    EXPECT_EQ(text, "ab c");
    // The closing quote is consumed, the blank after it is not.
    EXPECT_EQ(Rest(file.get()), " y");

    StringFile unclosed = StreamOf("\"abc");
    ReadQuotedString(unclosed.get(), text);
    EXPECT_EQ(text, "abc");
}

TEST(QuotedString, GivesUpAfter2048Characters)
{
    // The opening quote is character 2049, so the reader gives up just before it and leaves it in
    // the stream.
    StringFile late = StreamOf(QByteArray(2048, 'x') + "\"late\"");
    QString text("junk");
    ReadQuotedString(late.get(), text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(Rest(late.get()), "\"late\"");

    // The skipped characters count towards the limit.
    StringFile cut = StreamOf(QByteArray(2040, 'x') + "\"abcdefghij\"");
    // 2040 skipped characters and the opening quote make 2041, which leaves room for 7 letters
    // before 2048.
    ReadQuotedString(cut.get(), text);
    EXPECT_EQ(text, "abcdefg");
}

TEST(StripQuotes, Cases)
{
    // An inner quote survives when the text is enclosed in quotes. With a single quote in the
    // middle, what stands before it is dropped as well.
    const struct {
        QString in, out;
    } cases[] = {{"\"a\"b\"", "a\"b"}, {"a\"b", "b"}, {"ab", "ab"}, {"\"\"", ""}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StripQuotes(c.in), c.out) << c.in.toStdString();
}

TEST(SkipLine, SkipsTheLineEndRunAndStopsAtTheEnd)
{
    // The whole run of line ends goes, so blank lines vanish with the line before them, but the
    // indent of the next line stays.
    StringFile file = StreamOf("abc\r\n\r\n\n def\n");
    SkipLine(file.get());
    EXPECT_EQ(Rest(file.get()), " def\n");

    StringFile last = StreamOf("abc");
    SkipLine(last.get());
    EXPECT_EQ(std::getc(last.get()), EOF);
}

TEST(ReadTrimmedLine, Cases)
{
    // A line end at the very start gives an empty line and takes the following line ends with it.
    // Vertical tab and form feed count as blanks at the end but are kept inside the line.
    const struct {
        QByteArray input;
        const char* line;
        QByteArray rest;
    } cases[] = {
        {"  v 1 2 3  \r\n\r\nf", "v 1 2 3", "f"},
        {"abc", "abc", ""},
        {"\t abc \t", "abc", ""},
        {"\n\nx", "", "x"},
        {"   \nx", "", "x"},
        {"", "", ""},
        {"a\v\fb\f\n", "a\v\fb", ""},
    };
    for (const auto& c : cases) {
        StringFile file = StreamOf(c.input);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        ReadTrimmedLine(file.get(), buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.line) << c.input.toStdString();
        EXPECT_EQ(Rest(file.get()), c.rest) << c.input.toStdString();
    }
}

TEST(ReadTrimmedLine, LongLineIsCutToTheBufferAndReadToItsEnd)
{
    StringFile file = StreamOf("  0123456789abcdef  \nnext");
    char buffer[9];
    std::memset(buffer, '#', sizeof buffer);
    // A size of 8 keeps seven characters and the terminator. The leading blanks are dropped before
    // counting, so they take no room.
    ReadTrimmedLine(file.get(), buffer, 8);
    EXPECT_STREQ(buffer, "0123456");
    EXPECT_EQ(buffer[8], '#');  // one past the given size is untouched
    EXPECT_EQ(Rest(file.get()), "next");

    // Blanks inside the kept part stay when the line goes on after them.
    StringFile inner = StreamOf("ab    cd\n");
    // A size of 5 leaves four characters: both letters and two of the four blanks.
    ReadTrimmedLine(inner.get(), buffer, 5);
    EXPECT_STREQ(buffer, "ab  ");

    StringFile none = StreamOf("abc\nx");
    // With no buffer nothing is stored, yet the line is still consumed.
    ReadTrimmedLine(none.get(), nullptr, 0);
    EXPECT_EQ(Rest(none.get()), "x");
}

TEST(ReadLineToken, Cases)
{
    // The blank that ends a token is kept as its last character, while line ends are dropped. The
    // result is true at the end of a line or of the stream, and a whole run of line ends is taken
    // at once.
    const struct {
        QByteArray input;
        const char* token;
        bool endOfLine;
        QByteArray rest;
    } cases[] = {
        {"ab c\n", "ab ", false, "c\n"},
        {"abc\r\nx", "abc", true, "x"},
        {"abc\n x", "abc", true, " x"},
        {"", "", true, ""},
        {"abc", "abc", true, ""},
        {" x y", " x ", false, "y"},  // a blank as the first character does not end the token
        {"\r\n\r\nz", "", true, "z"},
        {"a\tb", "a\t", false, "b"},
    };
    for (const auto& c : cases) {
        StringFile file = StreamOf(c.input);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ReadLineToken(file.get(), buffer, sizeof buffer), c.endOfLine) << c.input.toStdString();
        EXPECT_STREQ(buffer, c.token) << c.input.toStdString();
        EXPECT_EQ(Rest(file.get()), c.rest) << c.input.toStdString();
    }
}

TEST(ReadLineToken, ReadsAFaceLineEntryByEntry)
{
    StringFile file = StreamOf("f 1/1 2/2 3/3\nf 4 5 6\n");
    char buffer[16];
    std::string entries;
    bool endOfLine = false;
    // The end of the stream also returns true, so this loop ends even on a last line without a
    // line end. The entry is added after the read because the final token arrives together with
    // true.
    while (!endOfLine) {
        endOfLine = ReadLineToken(file.get(), buffer, sizeof buffer);
        entries += std::string("[") + buffer + "]";
    }
    EXPECT_EQ(entries, "[f ][1/1 ][2/2 ][3/3]");
    EXPECT_EQ(Rest(file.get()), "f 4 5 6\n");
}

TEST(ReadLineToken, LongTokenIsCutAndReadToItsEnd)
{
    StringFile file = StreamOf("0123456789 next\n");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Four characters and the terminator fit. The ending blank is lost to the cut, so only the
    // return value tells that the line goes on.
    EXPECT_FALSE(ReadLineToken(file.get(), buffer, 5));
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(buffer[5], '#');
    EXPECT_EQ(Rest(file.get()), "next\n");

    StringFile line = StreamOf("0123456789\nx");
    EXPECT_TRUE(ReadLineToken(line.get(), buffer, 3));
    EXPECT_STREQ(buffer, "01");
    EXPECT_EQ(Rest(line.get()), "x");
}

TEST(FloatCompare, ToleranceIsOneHundredThousandth)
{
    // Differences of about 0.000009 count as equal and of 0.00002 as different. Equal values are
    // neither less nor greater, while both or-equal forms accept them from either side.
    EXPECT_TRUE(FloatEqual(1.0f, 1.000009f));
    EXPECT_FALSE(FloatEqual(1.0f, 1.00002f));
    EXPECT_FALSE(FloatLess(1.0f, 1.000009f));
    EXPECT_TRUE(FloatLess(1.0f, 1.00002f));
    EXPECT_FALSE(FloatGreater(1.000009f, 1.0f));
    EXPECT_TRUE(FloatGreater(1.00002f, 1.0f));
    EXPECT_TRUE(FloatGreaterOrEqual(0.999991f, 1.0f));
    EXPECT_FALSE(FloatGreaterOrEqual(0.99998f, 1.0f));
    EXPECT_TRUE(FloatLessOrEqual(1.000009f, 1.0f));
    EXPECT_FALSE(FloatLessOrEqual(1.00002f, 1.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN makes every comparison false, the or-equal ones too. Writing one of those as the
    // negation of its opposite would return true here.
    for (const auto& compare : {FloatLess, FloatGreater, FloatEqual, FloatGreaterOrEqual, FloatLessOrEqual}) {
        EXPECT_FALSE(compare(nan, 1.0f));
        EXPECT_FALSE(compare(1.0f, nan));
        EXPECT_FALSE(compare(nan, nan));
    }
}

}  // namespace
}  // namespace Tandrel
