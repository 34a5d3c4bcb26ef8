#include "Common/FreeImageBitmap.h"
#include "Ingredient/ImageLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

class StitchImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString PathOf(const QString& name) const { return m_folder.path() + QStringLiteral("/") + name; }

    // A picture whose pixel (row from the bottom, column) has blue = column
    // and green = row, at the given dots per metre.
    QString Source(const QString& name, int bits, unsigned dotsPerMetre, FREE_IMAGE_FORMAT format = FIF_PNG)
    {
        const FreeImageBitmap bitmap(FreeImage_Allocate(40, 20, bits));
        for (int row = 0; row < 20; ++row) {
            BYTE* line = FreeImage_GetScanLine(bitmap.get(), row);
            for (int column = 0; column < 40; ++column) {
                BYTE* pixel = line + column * (bits / 8);
                pixel[0] = static_cast<BYTE>(100 + column);
                if (bits == 8)
                    continue;
                pixel[1] = static_cast<BYTE>(100 + row);
                pixel[2] = 200;
                if (bits == 32)
                    pixel[3] = 180;  // not opaque, or the PNG drops the alpha
            }
        }
        FreeImage_SetDotsPerMeterX(bitmap.get(), dotsPerMetre);
        FreeImage_SetDotsPerMeterY(bitmap.get(), dotsPerMetre);
        const QString path = PathOf(name);
        EXPECT_TRUE(FreeImage_Save(format, bitmap.get(), QFile::encodeName(path).constData(), 0));
        return path;
    }

    static FreeImageBitmap Load(const QString& path)
    {
        return FreeImageBitmap(FreeImage_Load(FIF_PNG, QFile::encodeName(path).constData(), 0));
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(StitchImageTest, GeneratedNameCarriesTheValuesAfterTwoSpaces)
{
    const QString source = PathOf(QStringLiteral("stitch.png"));
    const QString name = MakeGeneratedStitchImagePath(source, 3.0f, 2.5f, 0.8f);
    EXPECT_EQ(name, PathOf(QStringLiteral("Generated/stitch.  Length 3 Space 2.5 Thick 0.8.png")));
    EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("Generated"))).isDir());
    EXPECT_EQ(MakeGeneratedStitchImagePath(PathOf(QStringLiteral("a.b.tga")), 1.25f, 0.0f, 1234567.0f),
              PathOf(QStringLiteral("Generated/a.b.  Length 1.25 Space 0 Thick 1.23457e+06.tga")));
}

TEST_F(StitchImageTest, StripHasTheGapBeforeTheScaledStitch)
{
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const QString source = Source(QStringLiteral("stitch%1.png").arg(bits), bits, 2834);
        const QString target = PathOf(QStringLiteral("strip%1.png").arg(bits));
        ASSERT_TRUE(ImageLibrary::GenerateStitchImage(source, target, 1.0f, 0.5f, 0.4f));
        const FreeImageBitmap strip = Load(target);
        ASSERT_TRUE(strip);
        // 28.34 pixels of stitch after a gap of 14; 11.336 rows.
        EXPECT_EQ(FreeImage_GetWidth(strip.get()), 42u);
        EXPECT_EQ(FreeImage_GetHeight(strip.get()), 11u);
        EXPECT_EQ(FreeImage_GetBPP(strip.get()), static_cast<unsigned>(bits));
        const unsigned bytes = static_cast<unsigned>(bits) / 8;
        for (int row = 0; row < 11; ++row) {
            const BYTE* line = FreeImage_GetScanLine(strip.get(), row);
            for (unsigned k = 0; k < 14 * bytes; ++k)
                ASSERT_EQ(line[k], 0) << row << "," << k;
            EXPECT_EQ(line[14 * bytes + 2], 200);
            EXPECT_GE(line[14 * bytes], 100);
        }
    }
}

TEST_F(StitchImageTest, NoSpaceGivesTheScaledSourceAlone)
{
    const QString source = Source(QStringLiteral("plain.png"), 24, 2834);
    const QString target = PathOf(QStringLiteral("alone.png"));
    ASSERT_TRUE(ImageLibrary::GenerateStitchImage(source, target, 2.0f, 0.0f, 1.0f));
    const FreeImageBitmap strip = Load(target);
    ASSERT_TRUE(strip);
    EXPECT_EQ(FreeImage_GetWidth(strip.get()), 56u);
    EXPECT_EQ(FreeImage_GetHeight(strip.get()), 28u);
    EXPECT_NE(FreeImage_GetScanLine(strip.get(), 0)[2], 0);
}

TEST_F(StitchImageTest, EightBitSourcesGiveTwentyFourBitStrips)
{
    const QString source = Source(QStringLiteral("grey.bmp"), 8, 5669, FIF_BMP);
    const QString target = PathOf(QStringLiteral("grey_strip.bmp"));
    ASSERT_TRUE(ImageLibrary::GenerateStitchImage(source, target, 1.0f, 1.0f, 1.0f));
    // PNG data whatever the name says.
    EXPECT_EQ(FreeImage_GetFileType(QFile::encodeName(target).constData(), 0), FIF_PNG);
    const FreeImageBitmap strip = Load(target);
    ASSERT_TRUE(strip);
    EXPECT_EQ(FreeImage_GetBPP(strip.get()), 24u);
    // trunc(56 + 56.69)
    EXPECT_EQ(FreeImage_GetWidth(strip.get()), 112u);
}

TEST_F(StitchImageTest, RefusesSourcesOfOtherDepthsThanEightToThirtyTwoBits)
{
    for (int bits : {1, 4, 48, 64}) {
        SCOPED_TRACE(bits);
        const QString source = PathOf(QStringLiteral("deep%1.%2").arg(bits).arg(bits >= 48 ? "png" : "bmp"));
        const FreeImageBitmap bitmap(bits >= 48 ? FreeImage_AllocateT(bits == 48 ? FIT_RGB16 : FIT_RGBA16, 40, 20, bits)
                                                : FreeImage_Allocate(40, 20, bits));
        FreeImage_SetDotsPerMeterX(bitmap.get(), 2834);
        FreeImage_SetDotsPerMeterY(bitmap.get(), 2834);
        ASSERT_TRUE(FreeImage_Save(bits >= 48 ? FIF_PNG : FIF_BMP, bitmap.get(), QFile::encodeName(source).constData(),
                                   0));
        const QString target = PathOf(QStringLiteral("deep_strip%1.png").arg(bits));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ImageLibrary::GenerateStitchImage(source, target, 1.0f, 0.5f, 0.4f));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ImageLibrary::GenerateStitchImage: m_BPP(=" + std::to_string(bits) + ") is not applicable !!\n");
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(StitchImageTest, RefusesValuesAndPicturesThatGiveNoPixels)
{
    const QString source = Source(QStringLiteral("ok.png"), 24, 2834);
    const QString unresolved = Source(QStringLiteral("nodpi.bmp"), 24, 0, FIF_BMP);
    struct Case {
        QString source;
        float length, space, thickness;
        const char* why;
    };
    const Case cases[] = {
        {source, 0.0f, 1.0f, 1.0f, "no length"},
        {source, 1.0f, -0.5f, 1.0f, "negative space"},
        {source, 1.0f, 1.0f, 0.0f, "no thickness"},
        {source, 0.01f, 0.0f, 1.0f, "less than a pixel long"},
        {PathOf(QStringLiteral("missing.png")), 1.0f, 1.0f, 1.0f, "missing source"},
        {unresolved, 1.0f, 1.0f, 1.0f, "no resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString target = PathOf(QStringLiteral("refused.png"));
        EXPECT_FALSE(ImageLibrary::GenerateStitchImage(c.source, target, c.length, c.space, c.thickness));
        EXPECT_FALSE(QFileInfo::exists(target));
    }

    const QString text = PathOf(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words");
    file.close();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ImageLibrary::GenerateStitchImage(text, PathOf(QStringLiteral("t.png")), 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ImageLibrary::GenerateStitchImage:: Unsupported Image File Type (" + QFile::encodeName(text).toStdString()
                  + ")\n");
}

}  // namespace
}  // namespace Tandrel
