/*
 * Exercises Material in two groups of tests: the look it holds in memory, and the records it
 * writes and reads back. The first group changes values through the face, intensity and
 * transparency setters and checks the derived colours, the limits and the comparison. The record
 * group sends bytes through a temporary file, where Write gives 212 bytes for a material without
 * textures and Read, ReadFab or ReadReset takes them back under a version number. That number
 * decides which blocks are read, so several tests check the file position as well as the values.
 * Each file is rewound between writing and reading.
 */
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

#include <QColor>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace Tandrel {
namespace {

// These hold the values of GL_FRONT, GL_BACK and GL_FRONT_AND_BACK, which the SetFace methods take
// as their first argument.
constexpr int kFront = 0x0404;
constexpr int kBack = 0x0405;
constexpr int kBoth = 0x0408;

TEST(MaterialTest, NewMaterialHasTheDefaultLook)
{
    const Material material;
    EXPECT_EQ(material.GetType(), kElementTypeMaterial);
    EXPECT_EQ(material.GetName(), QStringLiteral("Material%1").arg(material.GetId()));
    // The default grey is 209 / 255, about 0.8196. Ambient scales it by 216 / 255 to about 0.6943
    // and diffuse by 233 / 255 to about 0.7489, the same figures that the MTL test expects in its
    // Ka and Kd lines.
    const float base = 209.0f / 255.0f;
    EXPECT_FLOAT_EQ(material.GetColor().x, base);
    EXPECT_FLOAT_EQ(material.GetFrontAmbient().x, base * 216.0f / 255.0f);
    EXPECT_FLOAT_EQ(material.GetFrontAmbient().w, 1.0f);
    EXPECT_FLOAT_EQ(material.GetBackAmbient().y, base * 216.0f / 255.0f);
    EXPECT_FLOAT_EQ(material.GetFrontDiffuse().z, base * 233.0f / 255.0f);
    EXPECT_FLOAT_EQ(material.GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(material.GetBackDiffuse().w, 1.0f);
    EXPECT_EQ(material.GetFrontSpecular(), vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(material.GetBackEmission(), vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(material.GetFrontShininess(), 5.0f);
    EXPECT_FLOAT_EQ(material.GetBackShininess(), 5.0f);
    // 770 and 771 are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, the usual pair for alpha blending.
    EXPECT_EQ(material.GetBlendSourceFactor(), 770);
    EXPECT_EQ(material.GetBlendDestinationFactor(), 771);
    EXPECT_EQ(material.GetTransparencyColor(), vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(material.GetTransparencyMode(), 0);
    EXPECT_TRUE(material.GetTextureList().empty());
    EXPECT_EQ(material.GetBumpMode(), 0);
    EXPECT_FALSE(material.IsDesaturated());
}

TEST(MaterialTest, ShininessIsKeptBetweenOneAndTheGlLimit)
{
    struct Case {
        float value;
        bool isExponent;
        float expected;
    };
    // With isExponent false the expected values fit (1 - value) * 128 held to 1..128: 0.5 gives
    // 64, 1 gives 0 and is raised to 1, and -3 gives 512 and is cut to 128. With isExponent true
    // the value is used as it is, under the same limits.
    for (const Case& c : {Case{0.0f, false, 128.0f}, Case{1.0f, false, 1.0f}, Case{0.5f, false, 64.0f},
                          Case{-3.0f, false, 128.0f}, Case{200.0f, true, 128.0f}, Case{0.0f, true, 1.0f},
                          Case{40.0f, true, 40.0f}}) {
        SCOPED_TRACE(testing::Message() << c.value << (c.isExponent ? " exponent" : " glossiness"));
        Material material;
        material.SetFaceShininess(kFront, c.value, c.isExponent);
        EXPECT_FLOAT_EQ(material.GetFrontShininess(), c.expected);
        // Setting the front face must leave the back at its default of 5.
        EXPECT_FLOAT_EQ(material.GetBackShininess(), 5.0f);
    }
    Material material;
    // The integer setter reaches both faces and takes an exponent, so 0 is raised to 1 here,
    // whereas a glossiness of 0 gives 128.
    material.SetShininessInt(0);
    EXPECT_FLOAT_EQ(material.GetFrontShininess(), 1.0f);
    EXPECT_FLOAT_EQ(material.GetBackShininess(), 1.0f);
    material.SetShininessInt(300);
    EXPECT_EQ(material.GetShininessInt(), 128);
}

TEST(MaterialTest, FaceSettersFollowTheGlFace)
{
    Material material;
    // The alpha of 0.25 differs from the default of 1, so the comparisons also show whether a
    // setter takes over the fourth component.
    const vec4 red(1.0f, 0.0f, 0.0f, 0.25f);
    material.SetFaceAmbient(kBack, red);
    EXPECT_EQ(material.GetBackAmbient(), red);
    EXPECT_NE(material.GetFrontAmbient(), red);
    material.SetFaceSpecular(kBoth, red);
    EXPECT_EQ(material.GetFrontSpecular(), red);
    EXPECT_EQ(material.GetBackSpecular(), red);
    // A face number that is none of the three GL faces must not change the front emission.
    material.SetFaceEmission(0x1234, red);
    EXPECT_NE(material.GetFrontEmission(), red);
    // Diffuse keeps the opacity.
    material.SetOpacity(0.5f);
    // The diffuse alpha holds the opacity, so the 0.25 in red is dropped and the 0.5 set just
    // before survives.
    material.SetFaceDiffuse(kFront, red);
    EXPECT_EQ(material.GetFrontDiffuse(), vec4(1.0f, 0.0f, 0.0f, 0.5f));
}

TEST(MaterialTest, ColourAndIntensitiesMoveAmbientAndDiffuseTogether)
{
    Material material;
    // Channels are divided by 255, so 51 becomes 0.2. The full red channel is 1.0, which makes the
    // front ambient red equal to the bare default factor, 216 / 255.
    material.SetColorFromQColor(QColor(255, 0, 51));
    EXPECT_FLOAT_EQ(material.GetColor().z, 0.2f);
    EXPECT_FLOAT_EQ(material.GetFrontAmbient().x, 216.0f / 255.0f);
    EXPECT_EQ(material.GetColorAsQColor(), QColor(255, 0, 51));
    // 510 / 255 would be a factor of 2. It is held at 1, so the intensity reads back as 255 and
    // not as the 510 passed in.
    material.SetAmbientIntensity(510);
    EXPECT_FLOAT_EQ(material.GetAmbientFactor(), 1.0f);
    EXPECT_FLOAT_EQ(material.GetFrontAmbient().x, 1.0f);
    EXPECT_EQ(material.GetAmbientIntensity(), 255);
    // A negative intensity is held at 0. The colour goes black, but the opacity stored beside it
    // has to stay at 1.
    material.SetDiffuseIntensity(-5);
    EXPECT_FLOAT_EQ(material.GetFrontDiffuse().x, 0.0f);
    EXPECT_FLOAT_EQ(material.GetOpacity(), 1.0f);

    material.SetSpecularQColor(QColor(255, 255, 255));
    EXPECT_EQ(material.GetBackSpecular(), vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Percent and fraction are two views of one value: 40 is stored as 0.4 and must come back as
    // 40, without losing a step to rounding.
    material.SetOpacityPercent(40);
    EXPECT_FLOAT_EQ(material.GetOpacity(), 0.4f);
    EXPECT_EQ(material.GetOpacityPercent(), 40);
}

TEST(MaterialTest, TransparencyModesDecideBlendingAndInvisibility)
{
    struct Case {
        int mode;
        vec4 color;  // the transparency colour, or (., ., ., opacity) for modes 0 and 2
        bool blends;
        bool invisible;
    };
    // Rows pair up around a tolerance of about 0.01 from opaque. Mode 0 is opaque near w = 1, so
    // 0.99 blends and 0.995 does not. Mode 2 runs the other way: 0.005 is opaque and 1.0 is
    // invisible. Modes 1 and 3 look at the colour, opaque near black and near white, and one
    // channel past the tolerance is enough to blend. The unknown mode 7 neither blends nor hides.
    const Case cases[] = {
        {0, vec4(0, 0, 0, 0.99f), true, false},   {0, vec4(0, 0, 0, 0.995f), false, false},
        {0, vec4(0, 0, 0, 0.0f), true, true},      {1, vec4(0.005f, 0, 0, 1), false, false},
        {1, vec4(0, 0.01f, 0, 1), true, false},    {2, vec4(0, 0, 0, 0.005f), false, false},
        {2, vec4(0, 0, 0, 1.0f), true, true},      {3, vec4(1, 1, 0.995f, 1), false, false},
        {3, vec4(1, 0.99f, 1, 1), true, false},    {7, vec4(0, 0, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.color.x << " " << c.color.w);
        Material material;
        // The source factor 1 differs from the default 770, so the last check in the loop proves
        // that the factor is stored for every mode, including the unknown one.
        material.SetTransparency(c.mode, 1, 0, c.color);
        EXPECT_EQ(material.NeedsBlending(), c.blends);
        EXPECT_EQ(material.IsFullyTransparent(), c.invisible);
        EXPECT_EQ(material.GetBlendSourceFactor(), 1);
    }
    Material percent;
    // 99 percent is 0.99, the largest whole percentage below full that can be set, and it must
    // still fall on the blending side of the tolerance.
    percent.SetOpacityPercent(99);
    EXPECT_TRUE(percent.NeedsBlending());
}

TEST(MaterialTest, EqualityIgnoresNameDesaturationAndShadow)
{
    Material a;
    Material b;
    // The two materials already differ in id and in the default name built from it, yet they
    // compare equal.
    EXPECT_TRUE(a.IsEqual(b));
    b.SetName(QStringLiteral("other"));
    b.SetDesaturation(true);
    b.SetShadowIntensity(7);
    b.SetShadowBrightness(-3);
    EXPECT_TRUE(a.IsEqual(b));
    // Bump intensity does count, unlike the shadow values set above.
    b.SetBumpIntensity(2);
    EXPECT_FALSE(a.IsEqual(b));

    Material c;
    // Only the back face changes here, so a comparison that looked at the front alone would miss
    // it.
    c.SetFaceShininess(kBack, 9.0f, true);
    EXPECT_FALSE(a.IsEqual(c));
    Material nan;
    nan.SetOpacity(std::nanf(""));
    // NaN is unequal to itself, so a material holding one differs even from itself. A shortcut in
    // IsEqual that returned true for the same address would break this.
    EXPECT_FALSE(nan.IsEqual(nan));
}

TEST(MaterialTest, CopiesTakeTheValuesButNotTheBumpImagePath)
{
    Material source;
    source.SetName(QStringLiteral("source"));
    source.SetTransparency(3, 1, 1, vec4(0.5f, 0.5f, 0.5f, 1.0f));
    source.SetBumpEffect(true);
    source.SetBumpIntensity(-4);
    source.SetShadowBrightness(12);
    const Material copy(source);
    // IsEqual passes over the name and the shadow values, which is why those are checked one by
    // one below.
    EXPECT_TRUE(copy.IsEqual(source));
    EXPECT_EQ(copy.GetName(), QStringLiteral("source"));
    EXPECT_EQ(copy.GetShadowBrightness(), 12);
    EXPECT_EQ(copy.GetBumpMode(), 1);
    // The id is not copied: every value may match, but the copy is still an element of its own.
    EXPECT_NE(copy.GetId(), source.GetId());
}

// ---- Records ------------------------------------------------------------------------

using File = Tandrel::Test::RecordFile;

using Test::ReadAll;

// Moves the blocks of the record away from their defaults, so that a field skipped or read from
// the wrong offset shows up as a difference. It changes the argument in place and returns the same
// object.
Material& Decorated(Material& material)
{
    material.SetColor(vec3(0.1f, 0.2f, 0.3f));
    material.SetFaceAmbient(kBack, vec4(0.4f, 0.5f, 0.6f, 0.7f));
    material.SetFaceSpecular(kFront, vec4(0.9f, 0.8f, 0.7f, 0.6f));
    material.SetFaceEmission(kBack, vec4(0.01f, 0.02f, 0.03f, 0.04f));
    material.SetFaceShininess(kBack, 77.0f, true);
    material.SetTransparency(1, 768, 769, vec4(0.25f, 0.5f, 0.75f, 1.0f));
    material.SetAmbientIntensity(100);
    material.SetDiffuseIntensity(200);
    material.SetShadowIntensity(-7);
    material.SetShadowBrightness(9);
    material.SetBumpIntensity(3);
    return material;
}

TEST(MaterialRecordTest, BinaryRecordRoundTripsThroughTheFabricReader)
{
    Material written;
    Decorated(written);
    written.SetDesaturation(true);
    File file(std::tmpfile());
    written.Write(file.get());
    // 192 bytes run up to and including the texture count, and 20 bytes of derived looks follow.
    // The sum holds only without textures.
    EXPECT_EQ(std::ftell(file.get()), 192 + 20);
    std::rewind(file.get());
    Material read;
    read.ReadFab(file.get(), QString(), 4);
    EXPECT_TRUE(read.IsEqual(written));
    // Desaturation and the shadow values need their own checks, since IsEqual ignores them.
    EXPECT_TRUE(read.IsDesaturated());
    EXPECT_EQ(read.GetShadowIntensity(), -7);
    EXPECT_EQ(read.GetShadowBrightness(), 9);
    EXPECT_EQ(read.GetBumpIntensity(), 3);
    // Reaching the end of the file shows that the reader consumed the whole record, so whatever
    // followed it in a larger file would be read from the right place.
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

TEST(MaterialRecordTest, GarmentVersionsReadTheFieldsTheyCarry)
{
    Material written;
    Decorated(written);
    File file(std::tmpfile());
    written.Write(file.get());
    // One and the same 212-byte file is read under each version. stopsAt is the position expected
    // afterwards, and the two flags say whether the field should match the written material or
    // stay different.
    struct Case {
        int version;
        long stopsAt;
        bool baseColour;
        bool shadow;
    };
    // From 74 the base colour block is read; from 203 the derived looks too.
    for (const Case& c : {Case{100, 192, true, false}, Case{202, 192, true, false}, Case{203, 212, true, true}}) {
        SCOPED_TRACE(c.version);
        std::rewind(file.get());
        Material read;
        read.Read(file.get(), QString(), c.version);
        EXPECT_EQ(std::ftell(file.get()), c.stopsAt);
        EXPECT_EQ(read.GetFrontSpecular(), written.GetFrontSpecular());
        EXPECT_EQ(read.GetTransparencyMode(), 1);
        // Comparing two truth values checks both directions: a block the version lacks must stay
        // unread, just as one it carries must arrive.
        EXPECT_EQ(read.GetColor() == written.GetColor(), c.baseColour);
        EXPECT_EQ(read.GetShadowBrightness() == 9, c.shadow);
    }
}

TEST(MaterialRecordTest, EarlyBinaryRecordsHaveNoBaseColourBlock)
{
    Material written;
    Decorated(written);
    File full(std::tmpfile());
    written.Write(full.get());
    // Versions 50 to 73: the colours, blending and transparency (164 bytes),
    // then straight the texture count.
    std::rewind(full.get());
    // 164 is eight colours of 16 bytes (128), two shininess floats (8), two blend factors (8), the
    // transparency colour (16) and the mode (4).
    char colours[164];
    ASSERT_EQ(std::fread(colours, 1, sizeof(colours), full.get()), sizeof(colours));
    File early(std::tmpfile());
    std::fwrite(colours, 1, sizeof(colours), early.get());
    const int32_t noTextures = 0;
    std::fwrite(&noTextures, 4, 1, early.get());
    // These four bytes lie past the end of the early record. A reader that wrongly expected the
    // base colour block would run into them, and the position would no longer be 168, which is 164
    // plus the 4-byte count.
    const float trailing = 42.0f;
    std::fwrite(&trailing, 4, 1, early.get());
    std::rewind(early.get());

    Material read;
    read.Read(early.get(), QString(), 60);
    EXPECT_EQ(std::ftell(early.get()), 168);
    EXPECT_EQ(read.GetBackEmission(), written.GetBackEmission());
    EXPECT_EQ(read.GetTransparencyColor(), written.GetTransparencyColor());
    EXPECT_EQ(read.GetBlendDestinationFactor(), 769);
    // The base colour and factors keep their defaults.
    EXPECT_EQ(read.GetColor(), Material().GetColor());
    EXPECT_EQ(read.GetAmbientFactor(), Material().GetAmbientFactor());
}

TEST(MaterialRecordTest, OldTextRecordsMoveTheOpacityAndBrightenTheOldGrey)
{
    // Builds a text record: front ambient, back ambient and front diffuse, then twenty values of
    // 0.5 for the five remaining colours, followed by shininess, blend factors, transparency
    // colour and mode. The alpha argument ends up as the fourth component of the transparency
    // colour.
    const auto line = [](float ambient, float diffuse, float transparencyAlpha) {
        QString text = QStringLiteral("Material:");
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral(" %1").arg(i < 3 ? ambient : 1.0f);
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral(" %1").arg(ambient);
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral(" %1").arg(i < 3 ? diffuse : 1.0f);
        for (int i = 0; i < 20; ++i)
            text += QStringLiteral(" 0.5");
        text += QStringLiteral(" 12.5 13.5 1 0 0.0 0.0 0.0 %1 0\nTextureCount: 0\n").arg(transparencyAlpha);
        return text.toStdString();
    };
    struct Case {
        int version;
        float ambient, diffuse, alpha;
        float expectedDiffuse, expectedOpacity, expectedTransparencyAlpha;
        int expectedSource;
    };
    // In the version 40 row the alpha of 0.5 moves into the opacity, the transparency alpha
    // becomes 1 and the source factor turns from 1 to 770. At version 46 the same alpha stays
    // where it was. The pair 0.4 and 0.65 is brightened to 0.85 at version 45 but not at 46, and a
    // diffuse of 0.6 is left alone.
    const Case cases[] = {
        {40, 0.3f, 0.3f, 0.5f, 0.3f, 0.5f, 1.0f, 770},
        {45, 0.4f, 0.65f, 1.0f, 0.85f, 1.0f, 1.0f, 1},
        {46, 0.4f, 0.65f, 0.5f, 0.65f, 1.0f, 0.5f, 1},
        {45, 0.4f, 0.6f, 1.0f, 0.6f, 1.0f, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        File file(std::tmpfile());
        std::fputs(line(c.ambient, c.diffuse, c.alpha).c_str(), file.get());
        std::rewind(file.get());
        Material read;
        read.Read(file.get(), QString(), c.version);
        EXPECT_FLOAT_EQ(read.GetFrontDiffuse().x, c.expectedDiffuse);
        EXPECT_FLOAT_EQ(read.GetOpacity(), c.expectedOpacity);
        EXPECT_FLOAT_EQ(read.GetTransparencyColor().w, c.expectedTransparencyAlpha);
        EXPECT_EQ(read.GetBlendSourceFactor(), c.expectedSource);
        EXPECT_FLOAT_EQ(read.GetFrontShininess(), 12.5f);
        EXPECT_FLOAT_EQ(read.GetFrontSpecular().x, 0.5f);
    }
}

TEST(MaterialRecordTest, OldTextRecordEndsAtItsLineBreak)
{
    // Binary values may follow the text record; a count of 32 reads as a space.
    std::string text = "Material:";
    // 34 values cover the eight colours (32) and the two shininess numbers.
    for (int i = 0; i < 34; ++i)
        text += " 0.5";
    text += " 1 0 0.0 0.0 0.0 1.0 0\r\nTextureCount: 0\n";
    // The explicit length keeps the three zero bytes, which would otherwise end the string after
    // the first character.
    const std::string binary("\x20\x00\x00\x00", 4);
    File file(std::tmpfile());
    std::fwrite(text.data(), 1, text.size(), file.get());
    std::fwrite(binary.data(), 1, binary.size(), file.get());
    std::rewind(file.get());
    Material read;
    read.Read(file.get(), QString(), 49);
    int32_t following = 0;
    // A reader that skipped white space after the last line break would swallow the 0x20 byte,
    // leaving only three bytes, and this read would fail.
    ASSERT_EQ(std::fread(&following, 4, 1, file.get()), 1u);
    EXPECT_EQ(following, 32);
}

TEST(MaterialRecordTest, DamagedTextureCountStopsTheRecord)
{
    Material written;
    File file(std::tmpfile());
    written.Write(file.get());
    // The count at offset 188 claims more textures than the file holds.
    std::fseek(file.get(), 188, SEEK_SET);
    const int32_t count = 1000000;
    std::fwrite(&count, 4, 1, file.get());
    std::rewind(file.get());
    Material read;
    // The shadow brightness is stored after the texture count, so keeping this 5 shows that
    // reading stopped at the damaged count.
    read.SetShadowBrightness(5);
    read.ReadFab(file.get(), QString(), 4);
    EXPECT_TRUE(read.GetTextureList().empty());
    EXPECT_EQ(read.GetShadowBrightness(), 5);
    // The caller sees a damaged record, not a short one it could read on from.
    EXPECT_TRUE(std::feof(file.get()));
}

TEST(MaterialRecordTest, ReadResetStartsFromTheDefaults)
{
    Material written;
    File file(std::tmpfile());
    written.Write(file.get());
    std::rewind(file.get());
    Material read;
    read.SetName(QStringLiteral("renamed"));
    read.SetShadowBrightness(5);
    // Version 100 ends before the shadow fields, so the brightness of 0 can only come from the
    // reset and not from the file. The name likewise returns to the form built from the id.
    read.ReadReset(file.get(), QString(), 100);
    EXPECT_EQ(read.GetName(), QStringLiteral("Material%1").arg(read.GetId()));
    EXPECT_EQ(read.GetShadowBrightness(), 0);
}

TEST(MaterialRecordTest, DefaultMaterialWritesSevenMtlLines)
{
    Material material;
    File file(std::tmpfile());
    std::set<QString> referenced;
    // The set collects referenced textures. It stays empty because this material has none.
    material.WriteMTL(file.get(), true, true, true, false, referenced);
    const std::string expected = "newmtl Material" + std::to_string(material.GetId()) +
                                 "\n"
                                 "Ka 0.694256 0.694256 0.694256\n"
                                 "Kd 0.748897 0.748897 0.748897\n"
                                 "Ks 0.000000 0.000000 0.000000\n"
                                 "Ns 5.000000\n"
                                 "illum 2\n"
                                 "d 1.000000\n";
    EXPECT_EQ(ReadAll(file.get()), expected);
    EXPECT_TRUE(referenced.empty());

    material.SetTransparency(1, 770, 771, vec4(0.0f, 0.0f, 0.0f, 1.0f));
    File noOpacity(std::tmpfile());
    material.WriteMTL(noOpacity.get(), false, false, false, false, referenced);
    // The leading line break keeps the search from matching the end of "Kd ", which is present in
    // the output.
    EXPECT_EQ(ReadAll(noOpacity.get()).find("\nd "), std::string::npos);
}

}  // namespace
}  // namespace Tandrel
