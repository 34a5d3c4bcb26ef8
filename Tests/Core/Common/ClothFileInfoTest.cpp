/*
 * Writes small scrambled records to temporary files, rewinds them and reads them back through
 * ClothFileInfo at a chosen file version. A record is one line of blank-separated fields closed by
 * an MD5 digest, and the version handed to Read decides which layout, digest rule and scrambling
 * apply. WithDigest builds lines whose digest fits or deliberately does not; ScrambleText stores
 * them in the newer form, OldStoredForm in the form of version 56 and older. Reading moves the
 * stream on, so the order of writes, rewinds and reads matters.
 */
#include "Common/ClothFileInfo.h"

#include "Common/Scrambler.h"
#include "Common/StringUtility.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <utility>

namespace Tandrel {
namespace {

// A scratch stream: records are written, rewound and read back.
struct Stream {
    // tmpfile opens a file for both writing and reading that is removed when it is closed, so
    // there is no name to clean up.
    Stream() : file(std::tmpfile()) {}
    ~Stream()
    {
        // tmpfile returns null when it cannot make a file, and fclose must not be given null.
        if (file)
            std::fclose(file);
    }
    // C asks for a repositioning call between writing to a stream and reading from it, so this is
    // needed even where the position would not matter.
    void Rewind() { std::rewind(file); }
    FILE* file;
};

TEST(ClothFileInfo, DefaultsAndId)
{
    ClothFileInfo info;
    EXPECT_EQ(info.GetClothId(), "test");
    EXPECT_EQ(info.GetModifCount(), 0);
    EXPECT_EQ(info.GetFileVersion(), 0);
    EXPECT_EQ(info.GetClientVersion(), "0.0.0.0");
    info.SetClothId("dress");
    EXPECT_EQ(info.GetClothId(), "dress");
    // An empty id is not kept: it brings the default back.
    info.SetClothId("");
    EXPECT_EQ(info.GetClothId(), "test");
}

TEST(ClothFileInfo, WriteThenReadCurrentVersion)
{
    Stream stream;
    ClothFileInfo written;
    written.SetClothId("my garment");
    written.SetModifCount(42);
    written.SetFileVersion(223);
    written.SetClientVersion("1.4.0.7014");
    ASSERT_TRUE(written.Write(stream.file));
    // Write resets the id in the object too, not just in the record. In a line split at blanks,
    // "my garment" would count as two fields.
    EXPECT_EQ(written.GetClothId(), "test");

    stream.Rewind();
    QString stored;
    ASSERT_TRUE(ReadString(stream.file, stored));
    const QString plain = UnscrambleText(stored);
    // A blank follows each field, the last one included, and the digest is taken over the text
    // with that final blank.
    const QString fields = "42 test 223 1.4.0.7014 ";
    EXPECT_EQ(plain, fields + Md5HexOfString(fields));

    // ReadString has used up the record, so it must be rewound again before Read can see it.
    stream.Rewind();
    ClothFileInfo read;
    ASSERT_TRUE(read.Read(stream.file, 223));
    EXPECT_EQ(read.GetModifCount(), 42);
    EXPECT_EQ(read.GetClothId(), "test");
    EXPECT_EQ(read.GetFileVersion(), 223);
    EXPECT_EQ(read.GetClientVersion(), "1.4.0.7014");
}

TEST(ClothFileInfo, EmptyClientVersionIsWrittenAsZeros)
{
    Stream stream;
    ClothFileInfo written;
    // An empty field would leave two blanks in a row and one word too few. Write puts zeros in its
    // place and keeps them in the object as well.
    written.SetClientVersion("");
    ASSERT_TRUE(written.Write(stream.file));
    EXPECT_EQ(written.GetClientVersion(), "0.0.0.0");
    stream.Rewind();
    ClothFileInfo read;
    ASSERT_TRUE(read.Read(stream.file, 223));
    EXPECT_EQ(read.GetClientVersion(), "0.0.0.0");
}

struct LineCase {
    const char* name;
    int version;
    QString plain;
    bool accepted;
};

// The digest is computed from digestText but attached to shown. Passing the same text twice gives
// a valid line; passing different ones gives a line changed after its digest was made, or one
// whose digest follows another spacing.
QString WithDigest(const QString& digestText, const QString& shown)
{
    return shown + Md5HexOfString(digestText);
}

TEST(ClothFileInfo, LayoutsByVersion)
{
    const QString v200 = "5 test 223 1.4.0.7014 ";
    const QString v58 = "6 test 120 3 ";
    const QString v58four = "7  120 4 ";  // the four-word digest text has two spaces
    const QString v56 = "8 abc ";
    // The replace calls run after the digest is attached: replace(0, 1, "6") turns "5 test ..."
    // into "6 test ..." while the digest still belongs to 5. In the four-word layout the id is
    // absent but its place still counts in the digest, so "7 120 4 " is checked as "7  120 4 ".
    const LineCase cases[] = {
        {"200 and above", 223, WithDigest(v200, v200), true},
        {"200 changed count", 223, WithDigest(v200, v200).replace(0, 1, "6"), false},
        {"200 four words only", 223, "5 test 223 " + Md5HexOfString("5 test 223 "), false},
        {"58 to 199 five words", 120, WithDigest(v58, v58), true},
        {"58 to 199 five words changed", 120, WithDigest(v58, v58).replace(2, 4, "best"), false},
        {"58 to 199 four words", 150, WithDigest(v58four, "7 120 4 "), true},
        {"58 to 199 four words, single-space digest", 150, WithDigest("7 120 4 ", "7 120 4 "), false},
        {"58 to 199 three words", 150, "7 120 " + Md5HexOfString("7  120 "), false},
        {"57", 57, WithDigest(v56, v56), true},
        {"57 changed id", 57, WithDigest(v56, "8 abd "), false},
        {"57 missing digest", 57, "8 abc", false},
        {"55 accepts anything", 55, "whatever is here", true},
        {"empty line at 223", 223, "", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream;
        ASSERT_TRUE(WriteString(stream.file, ScrambleText(c.plain)));
        stream.Rewind();
        ClothFileInfo info;
        EXPECT_EQ(info.Read(stream.file, c.version), c.accepted);
    }
}

TEST(ClothFileInfo, FieldsOfOlderLayouts)
{
    {
        const QString fields = "9 test 120 3 ";
        Stream stream;
        ASSERT_TRUE(WriteString(stream.file, ScrambleText(WithDigest(fields, fields))));
        stream.Rewind();
        ClothFileInfo info;
        ASSERT_TRUE(info.Read(stream.file, 120));
        EXPECT_EQ(info.GetModifCount(), 9);
        EXPECT_EQ(info.GetClothId(), "test");
        EXPECT_EQ(info.GetFileVersion(), 120);
        EXPECT_EQ(info.GetClientVersion(), "3");
    }
    {
        // Fields that are not numbers count as 0.
        const QString digest = Md5HexOfString("0 x 0 0 ");
        Stream stream;
        // The digest is checked against the fields as parsed and put together again, not against
        // the raw line. Here n, v and w each become 0 and x stays, which gives "0 x 0 0 ". The
        // client version passes through a number in this layout, hence "0" below.
        ASSERT_TRUE(WriteString(stream.file, ScrambleText("n x v w " + digest)));
        stream.Rewind();
        ClothFileInfo info;
        ASSERT_TRUE(info.Read(stream.file, 100));
        EXPECT_EQ(info.GetModifCount(), 0);
        EXPECT_EQ(info.GetClientVersion(), "0");
    }
}

// Version 56 and older store two hexadecimal digits per Latin-1 character
// under the same tables. Pairing the characters into UTF-16 units (high byte
// first) makes ScrambleText produce exactly that older form; an odd line is
// padded with a trailing blank, which the old layouts skip.
QString OldStoredForm(const QString& plain)
{
    // The text must be Latin-1, since other characters have no defined result here.
    QByteArray latin = plain.toLatin1();
    if (latin.size() % 2)
        latin.append(' ');
    QString wide;
    // "AB" becomes the single unit 0x4142. The uint8_t casts keep a byte of 0x80 or more from
    // being sign-extended into the high half. The loop reads i + 1, which the padding above makes
    // valid.
    for (qsizetype i = 0; i < latin.size(); i += 2)
        wide.append(QChar(char16_t(uint8_t(latin[i]) << 8 | uint8_t(latin[i + 1]))));
    return ScrambleText(wide);
}

TEST(ClothFileInfo, OldVersionsReadWordsAndOldScrambling)
{
    const QString v56 = "3 abc ";
    const QString plain56 = WithDigest(v56, v56);
    const QString stored = OldStoredForm(plain56);
    // Proves the helper itself before the reads rely on it. A prefix is compared because an odd
    // line comes back with its padding blank.
    ASSERT_TRUE(UnscrambleTextOld(stored).startsWith(plain56)) << UnscrambleTextOld(stored).toStdString();

    {
        Stream stream;
        ASSERT_TRUE(WriteString(stream.file, stored));
        stream.Rewind();
        ClothFileInfo info;
        ASSERT_TRUE(info.Read(stream.file, 56));
        EXPECT_EQ(info.GetModifCount(), 3);
        EXPECT_EQ(info.GetClothId(), "abc");
    }
    {
        // Version 49 and older: a bare word followed by white space, in the
        // layout of version 54 and older.
        const QString v49 = "5 6 7 a b c d ";
        const QByteArray word = OldStoredForm(WithDigest(v49, v49)).toLatin1();
        Stream stream;
        std::fprintf(stream.file, "%s \n", word.constData());
        std::fprintf(stream.file, "%s\n", stored.toLatin1().constData());  // too few fields for this layout
        stream.Rewind();
        // The three reads share one stream and depend on its order: the first takes the complete
        // record, the second the "3 abc " record, and the third finds nothing but white space.
        ClothFileInfo first;
        ASSERT_TRUE(first.Read(stream.file, 49));
        EXPECT_EQ(first.GetOldNumber1(), 5);
        EXPECT_EQ(first.GetModifCount(), 7);
        ClothFileInfo second;
        EXPECT_FALSE(second.Read(stream.file, 49));
        ClothFileInfo none;
        EXPECT_FALSE(none.Read(stream.file, 49));
    }
    {
        // Three numbers, four words and the digest make eight words; the modification count is the
        // third number.
        const QString v54 = "1 2 3 w1 w2 w3 w4 ";
        Stream stream;
        ASSERT_TRUE(WriteString(stream.file, OldStoredForm(WithDigest(v54, v54))));
        stream.Rewind();
        ClothFileInfo info;
        ASSERT_TRUE(info.Read(stream.file, 54));
        EXPECT_EQ(info.GetOldNumber1(), 1);
        EXPECT_EQ(info.GetOldNumber2(), 2);
        EXPECT_EQ(info.GetModifCount(), 3);
    }
    {
        // The digest is right for this text, so the refusal comes from the count: seven words
        // where the layout needs eight.
        const QString seven = "1 2 3 w1 w2 w3 ";
        Stream stream;
        ASSERT_TRUE(WriteString(stream.file, OldStoredForm(WithDigest(seven, seven))));
        stream.Rewind();
        ClothFileInfo info;
        EXPECT_FALSE(info.Read(stream.file, 54));
    }
}

// Words of the old layouts were read into 1024-byte buffers: a word that does
// not fit is refused rather than cut or overrun.
TEST(ClothFileInfo, OverlongWordsAreRefused)
{
    // 1023 characters and the terminating zero fill a 1024-byte buffer exactly; one more character
    // does not fit.
    const QString fits(1023, 'i');
    const QString tooLong(1024, 'i');
    for (const auto& [id, accepted] : {std::pair{fits, true}, std::pair{tooLong, false}}) {
        SCOPED_TRACE(id.size());
        const QString fields = "4 " + id + " ";
        // With the shorter id the plain line has 2 + 1023 + 1 + 32 = 1058 characters. The longer
        // id makes it 1059, which is odd and gets the padding blank.
        const QString stored = OldStoredForm(WithDigest(fields, fields));
        Stream stream;
        ASSERT_TRUE(WriteString(stream.file, stored));
        stream.Rewind();
        ClothFileInfo info;
        EXPECT_EQ(info.Read(stream.file, 56), accepted);

        // The same in the word form of version 49 and older, whose stored
        // word itself is longer than the buffer.
        Stream words;
        // Even the plain line is longer than 1024 characters, so its scrambled form cannot fit as
        // a single word, whichever id it holds.
        std::fprintf(words.file, "%s ", stored.toLatin1().constData());
        words.Rewind();
        ClothFileInfo old;
        EXPECT_FALSE(old.Read(words.file, 49));  // four characters per one: always too long here
    }
    {
        // A stored word within the buffer still reads at version 49.
        const QString fields = "1 2 4 a b c d ";
        Stream words;
        std::fprintf(words.file, "%s ", OldStoredForm(WithDigest(fields, fields)).toLatin1().constData());
        words.Rewind();
        ClothFileInfo old;
        EXPECT_TRUE(old.Read(words.file, 49));
    }
}

TEST(ClothFileInfo, TruncatedRecordsAreRefused)
{
    Stream stream;
    ClothFileInfo written;
    written.SetModifCount(12);
    written.SetFileVersion(223);
    ASSERT_TRUE(written.Write(stream.file));
    // The stream began empty, so the position after Write is the length of the record in bytes.
    const long length = std::ftell(stream.file);
    std::rewind(stream.file);
    QByteArray bytes(length, '\0');
    ASSERT_EQ(std::fread(bytes.data(), 1, std::size_t(length), stream.file), std::size_t(length));
    // Tries every proper prefix, from an empty file up to one missing its last byte. The full
    // length is left out because that record is valid.
    for (long cut = 0; cut < length; ++cut) {
        SCOPED_TRACE(cut);
        Stream part;
        std::fwrite(bytes.constData(), 1, std::size_t(cut), part.file);
        part.Rewind();
        ClothFileInfo info;
        EXPECT_FALSE(info.Read(part.file, 223));
    }
}

}  // namespace
}  // namespace Tandrel
