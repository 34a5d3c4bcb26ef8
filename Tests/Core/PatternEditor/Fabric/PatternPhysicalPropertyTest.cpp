/*
 * Checks fabric presets as files: the values, their comparison, and reading and writing them in
 * binary and text form. Binary presets are a FileHeader followed by a body of version, name and
 * floats in kPresetOrder, whereas the old text presets have no header and begin with "Version:".
 * The fixture writes either form into a temporary folder, then ReadPreset loads it and the values
 * are checked by index through FloatValue. After a successful read the preset is named after its
 * file, and after a failed one the object must be unchanged.
 */
#include "Common/FileHeader.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "Core/RecordBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace Tandrel {
namespace {

using Test::Bytes;

// A preset with every value distinct from the defaults, values 0 and 10 included.
PatternPhysicalProperty DistinctPhysics()
{
    // Value n becomes n + 0.5, so 1.5 up to 11.5, and a value that lands at the wrong index is
    // noticed.
    PatternPhysicalProperty p;
    p.m_Reserved0 = 7;
    for (int index = 1; index <= 11; ++index)
        *p.FloatValue(index) = 0.5f + float(index);
    p.SetPresetName(QStringLiteral("Body name"));
    return p;
}

// Stricter than IsEqual: it also compares value 0, value 10 and the name, which IsEqual ignores.
// Tests that expect an untouched object need this one.
void ExpectSameValues(const PatternPhysicalProperty& a, const PatternPhysicalProperty& b)
{
    EXPECT_EQ(a.m_Reserved0, b.m_Reserved0);
    for (int index = 1; index <= 11; ++index)
        EXPECT_EQ(*a.FloatValue(index), *b.FloatValue(index)) << "value " << index;
    EXPECT_EQ(a.GetPresetName(), b.GetPresetName());
}

// Ten floats in preset order (1, 2, 3, 4, 5, 8, 7, 9, 11, 6), each its index + 0.25.
Bytes& PresetFloats(Bytes& bytes)
{
    // Value 8 comes before 7 and value 6 is last, so the sequence ends 8.25, 7.25, 9.25, 11.25,
    // 6.25. The floats are appended to the caller's buffer, which is returned for chaining.
    for (int index : PatternPhysicalProperty::kPresetOrder)
        bytes.F32(float(index) + 0.25f);
    return bytes;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder that
// QTemporaryDir deletes afterwards.
class PatternPhysicalPropertyTest : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    bool WriteWithHeader(const QString& path, const std::string& body)
    {
        FileHeader header(path, kHeaderAccessStdio, kFileTypePSP, QStringLiteral("w"));
        FILE* file = nullptr;
        if (!header.GetBodyFile(&file))
            return false;
        // An empty body passes this check because 0 bytes are asked for and 0 written. The
        // truncation test uses that to make a file with a header and nothing behind it.
        if (std::fwrite(body.data(), 1, body.size(), file) != body.size())
            return false;
        return header.FinishBodyFile(file);
    }

    bool WriteText(const QString& path, const std::string& text)
    {
        // Opening with WriteOnly truncates an existing file, so loops can reuse one path without
        // remains of a longer text.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
    }

    QTemporaryDir m_dir;
};

TEST_F(PatternPhysicalPropertyTest, DefaultsOfTheTable)
{
    const PatternPhysicalProperty p;
    EXPECT_EQ(p.GetPresetName(), QStringLiteral("Default"));
    EXPECT_EQ(p.m_Reserved0, 0u);
    const float expected[12] = {0, 0.0003f, 100000, 100000, 10000, 2000, 2000, 0.8f, 0.0001f, 0.03f, 0, 0.8f};
    for (int index = 1; index <= 11; ++index)
        EXPECT_EQ(*p.FloatValue(index), expected[index]) << "value " << index;
    // Indices outside 1 to 11 give null, so a caller with an unchecked index has to test the
    // pointer before using it.
    EXPECT_EQ(p.FloatValue(0), nullptr);
    EXPECT_EQ(p.FloatValue(12), nullptr);
}

TEST_F(PatternPhysicalPropertyTest, IsEqualComparesValuesOneToNineAndEleven)
{
    const PatternPhysicalProperty base = DistinctPhysics();
    PatternPhysicalProperty other = base;
    other.m_Reserved0 = 99;
    other.m_Reserved10 = -4.0f;
    other.SetPresetName(QStringLiteral("Other"));
    EXPECT_TRUE(base.IsEqual(other));

    for (int index : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
        PatternPhysicalProperty changed = base;
        *changed.FloatValue(index) += 1.0f;
        EXPECT_FALSE(base.IsEqual(changed)) << "value " << index;
    }
    PatternPhysicalProperty nan = base;
    // NaN is unequal to itself, so even an object compared with itself must differ. A shortcut on
    // equal addresses in IsEqual would break this.
    nan.m_Friction = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan.IsEqual(nan));
}

TEST_F(PatternPhysicalPropertyTest, WrittenPresetReadsBackUnderItsFileName)
{
    const QString path = PathOf("Wool.PSP");
    const PatternPhysicalProperty written = DistinctPhysics();
    ASSERT_TRUE(written.WritePreset(path));

    PatternPhysicalProperty read;
    // The 42 marks value 10: a version 5 file does not hold it, so reading must leave the marker
    // in place instead of resetting it.
    read.m_Reserved10 = 42.0f;
    ASSERT_TRUE(read.ReadPreset(path));
    EXPECT_EQ(read.GetPresetName(), QStringLiteral("Wool"));
    EXPECT_TRUE(read.IsEqual(written));
    EXPECT_EQ(read.m_Reserved0, 0u);        // value 0 is never stored
    EXPECT_EQ(read.m_Reserved10, 42.0f);    // nor value 10 in version 5
}

TEST_F(PatternPhysicalPropertyTest, WrittenBodyIsVersionNameAndTenFloatsInPresetOrder)
{
    const QString path = PathOf("Default.PSP");
    PatternPhysicalProperty p;
    for (int index = 1; index <= 11; ++index)
        *p.FloatValue(index) = float(index) + 0.25f;
    ASSERT_TRUE(p.WritePreset(path));

    FileHeader header(path, kHeaderAccessStdio, kFileTypePSP, QStringLiteral("r"));
    ASSERT_TRUE(header.IsValid());
    // 4 bytes of version, 4 of string count, 7 for "Default" and 10 floats of 4 bytes make 55.
    EXPECT_EQ(header.GetBodySize(), 55u);
    FILE* file = nullptr;
    ASSERT_TRUE(header.GetBodyFile(&file));
    std::string body(55, '\0');
    ASSERT_EQ(std::fread(body.data(), 1, body.size(), file), body.size());
    Bytes expected;
    expected.I32(5).I32(7).Text("Default");
    EXPECT_EQ(body, PresetFloats(expected).Str());
}

TEST_F(PatternPhysicalPropertyTest, BinaryVersionsFourAndLater)
{
    struct Case {
        int version;
        bool hasValue10;
    };
    // Of these versions only 4 has value 10, appended after the ten floats. Version 6 and the
    // negative version are read with the layout of version 5.
    for (const Case c : {Case{4, true}, Case{5, false}, Case{6, false}, Case{-1, false}}) {
        Bytes body;
        body.I32(c.version).I32(3).Text("abc");
        PresetFloats(body);
        if (c.hasValue10)
            body.F32(10.25f);
        const QString path = PathOf("x.psp");
        ASSERT_TRUE(WriteWithHeader(path, body.Str()));

        PatternPhysicalProperty read;
        ASSERT_TRUE(read.ReadPreset(path)) << c.version;
        // The stored name "abc" is ignored in favour of the file name without its extension.
        EXPECT_EQ(read.GetPresetName(), QStringLiteral("x"));
        for (int index : PatternPhysicalProperty::kPresetOrder)
            EXPECT_EQ(*read.FloatValue(index), float(index) + 0.25f) << c.version << " value " << index;
        EXPECT_EQ(read.m_Reserved10, c.hasValue10 ? 10.25f : 0.0f) << c.version;
    }
}

TEST_F(PatternPhysicalPropertyTest, OldTextVersionsReadUnderAnyNumericLocale)
{
    const std::string savedLocale = std::setlocale(LC_NUMERIC, nullptr);
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");

    struct Case {
        const char* text;
        float values[12];  // expected values by index; value 0 unused
    };
    const PatternPhysicalProperty d;
    // The text keeps the preset order, with value 10 last where present, so the sixth number, 8.5,
    // belongs to index 8. Versions 0 and 1 give value 6 the number of value 5, even though the
    // version 0 line also contains 6.5. Version 1 stops after value 7, which leaves values 9 and
    // 11 at their defaults.
    const Case cases[] = {
        {"Version: 3\n\"Old\" 1.5 2.5 3.5 4.5 5.5 8.5 7.5 9.5 11.5 6.5 10.5|^^|",
         {0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 10.5f, 11.5f}},
        {"Version: 0\n\"Old\" 1.5 2.5 3.5 4.5 5.5 8.5 7.5 9.5 11.5 6.5 10.5|^^|",
         {0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 5.5f, 7.5f, 8.5f, 9.5f, 10.5f, 11.5f}},
        {"Version: 2\n\"Old\" 1.5 2.5 3.5 4.5 5.5 8.5 7.5 9.5 11.5 6.5|^^|",
         {0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 0, 11.5f}},
        {"Version: 1\n\"Old\" 1.5 2.5 3.5 4.5 5.5 8.5 7.5\n",
         {0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 5.5f, 7.5f, 8.5f, d.m_Friction, 0, d.m_BucklingStiffness}},
    };
    for (const Case& c : cases) {
        const QString path = PathOf("Cotton.PSP");
        ASSERT_TRUE(WriteText(path, c.text));
        PatternPhysicalProperty read;
        ASSERT_TRUE(read.ReadPreset(path)) << c.text;
        EXPECT_EQ(read.GetPresetName(), QStringLiteral("Cotton"));
        for (int index = 1; index <= 11; ++index)
            EXPECT_EQ(*read.FloatValue(index), c.values[index]) << c.text << " value " << index;
    }
    // The locale is process-wide and GTEST_SKIP returns from the test, so it has to be restored
    // before the skip.
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
    if (!commaLocale)
        GTEST_SKIP() << "no comma-decimal locale installed; read in the C locale only";
}

// A short or damaged preset must not half-apply: the object keeps every value
// and its name, and the reader comes back every time.
TEST_F(PatternPhysicalPropertyTest, TruncatedPresetsChangeNothing)
{
    const PatternPhysicalProperty before = DistinctPhysics();
    const QString path = PathOf("Short.PSP");

    Bytes binary;
    // Version 4 is used because it ends with value 10. The body is 4 + 4 + 3 + 40 + 4 = 55 bytes,
    // and cuts at 0 to 54 must fail, including those that lose only part of value 10.
    binary.I32(4).I32(3).Text("abc");
    PresetFloats(binary).F32(10.25f);
    for (size_t length = 0; length < binary.Str().size(); ++length) {
        ASSERT_TRUE(WriteWithHeader(path, binary.Str().substr(0, length)));
        PatternPhysicalProperty read = before;
        EXPECT_FALSE(read.ReadPreset(path)) << length;
        ExpectSameValues(read, before);
    }
    // A string count larger than the file.
    ASSERT_TRUE(WriteWithHeader(path, Bytes().I32(5).I32(1 << 30).Str()));
    PatternPhysicalProperty read = before;
    EXPECT_FALSE(read.ReadPreset(path));
    ExpectSameValues(read, before);

    const std::string text = "Version: 2\n\"Old\" 1.5 2.5 3.5 4.5 5.5 8.5 7.5 9.5 11.5 6.5|^^|";
    // The cuts fall inside the word "Version", after the opening quote, after the first number,
    // and inside the ninth of ten numbers, where "11." is left.
    for (size_t length : {size_t(0), size_t(5), size_t(12), size_t(20), text.size() - 9}) {
        ASSERT_TRUE(WriteText(path, text.substr(0, length)));
        PatternPhysicalProperty textRead = before;
        EXPECT_FALSE(textRead.ReadPreset(path)) << length;
        ExpectSameValues(textRead, before);
    }

    PatternPhysicalProperty missing = before;
    EXPECT_FALSE(missing.ReadPreset(PathOf("Missing.PSP")));
    ExpectSameValues(missing, before);
}

TEST_F(PatternPhysicalPropertyTest, FileOfAnotherOwnTypeIsNoPreset)
{
    // The body is a complete version 5 preset, so the file type in the header is the only reason
    // for ReadPreset to refuse it.
    Bytes body;
    body.I32(5).I32(3).Text("abc");
    PresetFloats(body);
    const QString path = PathOf("Fabric.PSP");
    FileHeader header(path, kHeaderAccessStdio, kFileTypePAN, QStringLiteral("w"));
    FILE* file = nullptr;
    ASSERT_TRUE(header.GetBodyFile(&file));
    ASSERT_EQ(std::fwrite(body.Str().data(), 1, body.Str().size(), file), body.Str().size());
    ASSERT_TRUE(header.FinishBodyFile(file));

    const PatternPhysicalProperty before = DistinctPhysics();
    PatternPhysicalProperty read = before;
    EXPECT_FALSE(read.ReadPreset(path));
    ExpectSameValues(read, before);
}

TEST_F(PatternPhysicalPropertyTest, FailedWriteKeepsTheExistingFile)
{
    const QString path = PathOf("Keep.PSP");
    const PatternPhysicalProperty original = DistinctPhysics();
    ASSERT_TRUE(original.WritePreset(path));
    // A folder that does not exist cannot take the file; the one in place stays.
    EXPECT_FALSE(PatternPhysicalProperty().WritePreset(PathOf("no/such/folder/Keep.PSP")));
    PatternPhysicalProperty read;
    ASSERT_TRUE(read.ReadPreset(path));
    EXPECT_TRUE(read.IsEqual(original));
}

}  // namespace
}  // namespace Tandrel
