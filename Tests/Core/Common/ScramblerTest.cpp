/*
 * Pins the MD5 helper to known digests and the text scrambler to fixed stored forms, then checks
 * the scrambler's general rules. The current form spends four hex digits on each UTF-16 code unit,
 * while the old form, which is only read here, spends two on each character. The later tests build
 * on that grouping: lengths, cut-off input and single damaged digits all follow from it.
 */
#include "Common/Scrambler.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TEST(Md5HexOfString, KnownDigests)
{
    const struct {
        QString text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5HexOfString(c.text), QString(c.digest)) << c.text.toStdString();
    // Latin-1 bytes: a character above 127 is one byte, not its UTF-8 pair.
    EXPECT_EQ(Md5HexOfString(QString::fromUtf8("\xC3\xA9")), Md5HexOfString(QString(QChar(0xE9))));
    // Read as Latin-1, the same two bytes are two characters and so hash as two bytes, unlike the
    // single E9.
    EXPECT_NE(Md5HexOfString(QString(QChar(0xE9))), Md5HexOfString(QString::fromLatin1("\xC3\xA9")));
}

// Saved histories depend on these exact forms; a change of either table breaks them.
TEST(Scrambler, StoredFormsStayFixed)
{
    // Fixed strings are needed beside the round trip below, which would still pass if both
    // directions changed together.
    EXPECT_EQ(ScrambleText("A"), "c770");
    EXPECT_EQ(ScrambleText(QString::fromUtf8("Tandrel 1.4\xC3\xA9\xE4\xB8\xAD")),
              "ca770a7772a67d7977777277c27789a6717077077677a2e6e047");
    EXPECT_EQ(UnscrambleTextOld("7a06e1fe912a"), QString::fromLatin1("Hi\xE9 56"));
}

TEST(Scrambler, RoundTripsEveryText)
{
    QString allCodes;
    // The odd step of 97 gives 676 code units that run through every low byte and reach into the
    // surrogates.
    for (int code = 1; code < 0x10000; code += 97)
        allCodes.append(QChar(char16_t(code)));
    const QString texts[] = {"", "a", "ab", "12|3|56|1.4.0.7014|", QString::fromUtf8("\xE6\x9C\x8D\xE8\xA3\x85"),
                             QString(QChar(0xFFFF)) + QChar(0) + QChar(0xD800), allCodes};
    const QRegularExpression hexOnly("^[0-9a-f]*$");
    for (const QString& text : texts) {
        const QString scrambled = ScrambleText(text);
        // Counted in code units, so the lone surrogate, the NUL and U+FFFF take four digits each
        // like any letter.
        EXPECT_EQ(scrambled.size(), text.size() * 4);
        EXPECT_TRUE(hexOnly.match(scrambled).hasMatch()) << scrambled.toStdString();
        EXPECT_EQ(UnscrambleText(scrambled), text);
    }
}

// Five digits hold one whole group of four and a rest of one, hence one character. In the old form
// three digits hold one pair and a rest.
TEST(Scrambler, ShortOrOddInputsDropTheIncompleteGroup)
{
    EXPECT_TRUE(UnscrambleText("").isEmpty());
    EXPECT_TRUE(UnscrambleText("7").isEmpty());
    EXPECT_TRUE(UnscrambleText("7c2").isEmpty());
    EXPECT_EQ(UnscrambleText("7c2e0").size(), 1);
    EXPECT_TRUE(UnscrambleTextOld("7").isEmpty());
    EXPECT_EQ(UnscrambleTextOld("7c2").size(), 1);
}

TEST(Scrambler, OneChangedCharacterChangesAtMostOneCharacter)
{
    const QString plain = "17|4|56|1.4.0.7014|";
    const QString scrambled = ScrambleText(plain);
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        for (const QChar replacement : {QChar(u'0'), QChar(u'f'), QChar(u'z')}) {
            // Putting the same digit back damages nothing, and the exact count of one below would
            // fail.
            if (scrambled[i] == replacement)
                continue;
            QString damaged = scrambled;
            damaged[i] = replacement;
            const QString result = UnscrambleText(damaged);
            // Damage must not drop a group; the loop below also indexes both texts by the same
            // position.
            ASSERT_EQ(result.size(), plain.size());
            int differences = 0;
            for (qsizetype c = 0; c < plain.size(); ++c)
                differences += result[c] != plain[c];
            // A non-digit may even land on the same code unit.
            if (replacement == u'z')
                EXPECT_LE(differences, 1) << "position " << i;
            else
                EXPECT_EQ(differences, 1) << "position " << i;
        }
    }
}

}  // namespace
}  // namespace Tandrel
