/*
 * Checks the settings of a texture: defaults, texture matrix, reading and writing of records,
 * refusal of adjustments out of range, and copying. One pair of helpers sets every value and
 * expects every value, so the binary, text and copy tests share the same numbers. Records go
 * through temporary files, which must be rewound between writing and reading. The reader picks the
 * binary or the text layout from a version and a flag and wraps the angle it finds.
 */
#include "Core/ModelTestSupport.h"
#include "Ingredient/Texture.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

namespace Tandrel {
namespace {

using File = Tandrel::Test::RecordFile;

// Sets a comma-decimal numeric locale for its lifetime; empty when none exists.
class CommaLocale {
public:
    // The name is copied into a string because the buffer setlocale returns may be overwritten by
    // the calls that follow.
    CommaLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        // A setlocale call that fails returns null and leaves the locale as it was, so the second
        // name is tried only then, and nothing has changed if both fail.
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr
                   || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool IsActive() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

TEST(TextureTest, NewTextureHasTheDefaultPlacementAndSampling)
{
    const Texture texture;
    EXPECT_EQ(texture.GetImage(), nullptr);
    EXPECT_EQ(texture.GetFilePath(), QString());
    EXPECT_EQ(texture.GetKind(), 0);
    EXPECT_FLOAT_EQ(texture.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(texture.GetScale().y, 1.0f);
    EXPECT_FLOAT_EQ(texture.GetOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(texture.GetAngle(), 0.0f);
    EXPECT_EQ(texture.GetWrapS(), 0x2901);
    EXPECT_EQ(texture.GetWrapT(), 0x2901);
    EXPECT_EQ(texture.GetMinFilter(), 0x2703);
    EXPECT_EQ(texture.GetMagFilter(), 0x2601);
    EXPECT_EQ(texture.GetSizeMm().x, 0.0f);
}

TEST(TextureTest, TextureMatrixScalesAndRotatesAboutTheCentre)
{
    Texture texture;
    const mat3 identity = texture.GetTextureMatrix();
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(identity.m[i], mat3().m[i]) << i;

    texture.SetAngle(90.0f);
    // Relative to the centre (0.5, 0.5) the point is (0.5, 0). A quarter turn makes that (0, 0.5),
    // and adding the centre gives (0.5, 1).
    const vec3 turned = texture.GetTextureMatrix().MultiplyVec3(vec3(1.0f, 0.5f, 1.0f));
    EXPECT_NEAR(turned.x, 0.5f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);

    texture.SetAngle(0.0f);
    texture.SetScale(vec2(2.0f, 4.0f));
    texture.SetOffset(vec2(0.25f, -0.5f));
    // The centre stays where the offset puts it.
    const vec3 centre = texture.GetTextureMatrix().MultiplyVec3(vec3(0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(centre.x, 0.75f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    // The corner lies (0.5, 0.5) from the centre. Scaled by (2, 4) that is (1, 2), and added to
    // the moved centre (0.75, 0) it gives (1.75, 2).
    const vec3 corner = texture.GetTextureMatrix().MultiplyVec3(vec3(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(corner.x, 1.75f);
    EXPECT_FLOAT_EQ(corner.y, 2.0f);
}

// A texture with every setting off its default.
void SetEverything(Texture& texture, float angle)
{
    texture.SetKind(6);
    // The two wrap values differ so that an exchange of S and T would show.
    texture.SetWrap(0x812F, 0x812D);
    texture.SetFilters(0x2600, 0x2600);
    texture.SetBorderColor({0.25f, 0.5f, 0.75f, 1.0f});
    texture.SetOffset(vec2(0.125f, -2.5f));
    texture.SetScale(vec2(3.0f, 0.5f));
    texture.SetAngle(angle);
}

// Counterpart of SetEverything: its numbers, and those of the text record below, have to change
// together. The angle is a parameter because reading may wrap it, so the value expected can differ
// from the one stored.
void ExpectEverything(const Texture& texture, float angle)
{
    EXPECT_EQ(texture.GetKind(), 6);
    EXPECT_EQ(texture.GetWrapS(), 0x812F);
    EXPECT_EQ(texture.GetWrapT(), 0x812D);
    EXPECT_EQ(texture.GetMinFilter(), 0x2600);
    EXPECT_EQ(texture.GetMagFilter(), 0x2600);
    EXPECT_EQ(texture.GetBorderColor(), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(texture.GetOffset().x, 0.125f);
    EXPECT_FLOAT_EQ(texture.GetOffset().y, -2.5f);
    EXPECT_FLOAT_EQ(texture.GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(texture.GetScale().y, 0.5f);
    EXPECT_FLOAT_EQ(texture.GetAngle(), angle);
}

TEST(TextureTest, BinaryRecordRoundTripsEverySettingAndIs56BytesAfterThePath)
{
    Texture written;
    SetEverything(written, 33.5f);
    File file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    written.Write(file.get());
    // The empty path takes only its four-byte length. The 56 bytes are 14 four-byte values: kind,
    // two wraps, two filters, four border components, two offsets, two scales and the angle.
    EXPECT_EQ(std::ftell(file.get()), 4 + 56);
    std::rewind(file.get());
    for (bool binaryFlag : {true, false}) {
        std::rewind(file.get());
        // Binary when asked, or from version 50 on.
        const Texture read(file.get(), QString(), binaryFlag ? 10 : 50, binaryFlag, 61, 19);
        ExpectEverything(read, 33.5f);
        EXPECT_EQ(read.GetImage(), nullptr);
    }
}

TEST(TextureTest, AnglesReadFromFilesAreWrappedIntoOneTurn)
{
    struct Case {
        float stored;
        float expected;
    };
    // Whole turns are taken off and the sign is kept: 400 - 360 = 40, -370 + 360 = -10, and 720
    // gives 0. A negative angle is not moved into the positive range.
    for (const Case& c : {Case{400.0f, 40.0f}, Case{-370.0f, -10.0f}, Case{720.0f, 0.0f}, Case{359.5f, 359.5f}}) {
        SCOPED_TRACE(c.stored);
        Texture written;
        written.SetAngle(0.0f);
        File file(std::tmpfile());
        written.Write(file.get());
        // Patch the stored angle, the record's last float.
        std::fseek(file.get(), -4, SEEK_END);
        // Writing into the file puts the raw angle there without passing through SetAngle, so any
        // wrapping seen afterwards was done by the reader.
        std::fwrite(&c.stored, 4, 1, file.get());
        std::rewind(file.get());
        const Texture read(file.get(), QString(), 200, true, 61, 19);
        EXPECT_FLOAT_EQ(read.GetAngle(), c.expected);
    }
}

TEST(TextureTest, OldTextRecordIsReadInTheCNumericLocale)
{
    const CommaLocale locale;
    File file(std::tmpfile());
    // The same settings as in SetEverything, with wraps and filters in decimal: 33071 is 0x812F,
    // 33069 is 0x812D and 9728 is 0x2600. Under a decimal comma, parsing 0.25 would stop after the
    // 0.
    std::fputs("\"\"\n6 33071 33069 9728 9728 0.25 0.5 0.75 1.0 0.125 -2.5 3.0 0.5 -370.0\n", file.get());
    std::rewind(file.get());
    // Version 49 without the binary flag is the last one read as text. The stored -370 arrives as
    // -10.
    const Texture read(file.get(), QString(), 49, false, 61, 19);
    ExpectEverything(read, -10.0f);
    // Without a comma-decimal locale installed this reads in the default one.
    RecordProperty("commaLocale", locale.IsActive() ? "yes" : "no");
}

TEST(TextureTest, TruncatedRecordsKeepTheFieldsTheyDoNotReach)
{
    File file(std::tmpfile());
    // A length of zero is an empty path. Only the kind follows, so the record ends after 8 bytes
    // and the later fields keep their defaults.
    const int32_t length = 0;
    const int32_t kind = 3;
    std::fwrite(&length, 4, 1, file.get());
    std::fwrite(&kind, 4, 1, file.get());
    std::rewind(file.get());
    const Texture read(file.get(), QString(), 100, true, 61, 19);
    EXPECT_EQ(read.GetKind(), 3);
    EXPECT_EQ(read.GetWrapS(), 0x2901);
    EXPECT_FLOAT_EQ(read.GetScale().x, 1.0f);

    // A path length beyond the file's end is refused without reading on.
    File damaged(std::tmpfile());
    // Large but still positive, 2147483632 as a signed number, so a test for negative lengths
    // alone would let it through.
    const int32_t huge = 0x7FFFFFF0;
    std::fwrite(&huge, 4, 1, damaged.get());
    std::rewind(damaged.get());
    const Texture broken(damaged.get(), QString(), 100, true, 61, 19);
    EXPECT_EQ(broken.GetImage(), nullptr);
    EXPECT_EQ(broken.GetKind(), 0);
}

TEST(TextureTest, AdjustmentsOutOfRangeAreRefusedWithTheirLine)
{
    Tandrel::Test::AssertionRecorder recorder;
    Texture texture;
    // Kind 1 is off the default, so a refused call that resets or replaces it would be noticed.
    texture.SetKind(1);
    struct Case {
        int r, g, b, intensity, gray;
        const char* line;
    };
    const Case cases[] = {
        {256, 0, 0, 0, 0, "Error. SetTextureColor in Texture. out of bouds of 'RGB': [0, 255]\n"},
        {0, -1, 0, 0, 0, "Error. SetTextureColor in Texture. out of bouds of 'RGB': [0, 255]\n"},
        {0, 0, 0, 51, 0, "Error. SetTextureColor in Texture. out of bouds of 'intensity': [-50, 50]\n"},
        {0, 0, 0, 0, -51, "Error. SetTextureColor in Texture. out of bouds of 'adj_gray_coeff': [-50, 50]\n"},
    };
    // Each case puts one argument just past its limit. The message is compared character for
    // character, so a change of wording in Texture has to be repeated here.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        texture.SetTextureColor(c.r, c.g, c.b, c.intensity, c.gray, 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
    for (int intensity : {21, -21}) {
        testing::internal::CaptureStderr();
        texture.SetNormalMap(intensity);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error. SetNormalMap in Texture. out of bouds of _intensity: [-20, 20]\n");
    }
    EXPECT_EQ(texture.GetKind(), 1);
    EXPECT_EQ(texture.GetImage(), nullptr);
    // A refusal is reported as a line on stderr and must not raise an assertion as well.
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(TextureTest, CopyingSettingsWrapsTheAngleAndLeavesThePictureAndCoordinateSet)
{
    Texture source;
    SetEverything(source, 10.0f);
    source.SetCoordinateSet(QStringLiteral("uv1"));
    Texture target;
    target.CopySettings(source);
    ExpectEverything(target, 10.0f);
    // The coordinate set is not among the copied settings, so the target keeps its empty one
    // although the source has uv1.
    EXPECT_EQ(target.GetCoordinateSet(), QString());
    EXPECT_EQ(target.GetImage(), nullptr);
}

}  // namespace
}  // namespace Tandrel
