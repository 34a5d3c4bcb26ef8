#include "Ingredient/GL/TextureColorChangeHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using ColorChangeBytes = std::vector<uint8_t>;

// A picture of one row of BGR(A) pixels, optionally padded to a pitch.
ColorChangeBytes MakeRow(const std::vector<ColorChangeBytes>& pixels, int pitch, uint8_t padding = 0xEE)
{
    ColorChangeBytes row(static_cast<size_t>(pitch), padding);
    size_t at = 0;
    for (const ColorChangeBytes& pixel : pixels) {
        for (uint8_t byte : pixel)
            row[at++] = byte;
    }
    return row;
}

TEST(TextureColorChangeHelperTest, DesaturationTakesTheMeanOfTheExtremeChannels)
{
    struct Case {
        int r, g, b;
        uint8_t expected;
    };
    const Case cases[] = {
        {10, 200, 90, 105}, {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0, 127}, {1, 2, 4, 2}, {17, 17, 17, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const ColorChangeBytes source = {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r)};
        ColorChangeBytes destination(3, 0);
        TextureColorChangeHelper helper(source.data(), destination.data(), 3, 1, 1, 3, 24);
        helper.DeSaturation(source.data(), destination.data());
        EXPECT_EQ(destination, ColorChangeBytes(3, c.expected));
    }
}

TEST(TextureColorChangeHelperTest, RgbToHslGivesHueInDegreesAndLightnessOnTheByteScale)
{
    struct Case {
        int r, g, b;
        double hue, lightness;
    };
    const Case cases[] = {
        {255, 0, 0, 0.0, 127.5},   {0, 255, 0, 120.0, 127.5},  {0, 0, 255, 240.0, 127.5},
        {255, 255, 0, 60.0, 127.5}, {0, 255, 255, 180.0, 127.5}, {90, 90, 90, 0.0, 90.0},
    };
    for (const Case& c : cases) {
        double hue = -1.0;
        double lightness = -1.0;
        double saturation = -1.0;
        TextureColorChangeHelper::ConvertRGBtoHSL(c.r, c.g, c.b, hue, lightness, saturation);
        EXPECT_DOUBLE_EQ(hue, c.hue);
        EXPECT_DOUBLE_EQ(lightness, c.lightness);
        // Lightness is never strictly between 0 and 1 for whole channels
        // except 0.5, so the saturation stays 0 almost everywhere.
        EXPECT_DOUBLE_EQ(saturation, 0.0);
    }
    int r = 0;
    int g = 0;
    int b = 0;
    TextureColorChangeHelper::ConvertHSLtoRGB(-300.0, 105.5, 0.0, r, g, b);
    EXPECT_EQ(r, 105);
    EXPECT_EQ(g, 105);
    EXPECT_EQ(b, 105);
}

TEST(TextureColorChangeHelperTest, HistogramEqualisationIsComputedInSinglePrecision)
{
    struct Case {
        int width;
        uint8_t expected;
    };
    // Every running sum is the total: 255 / n * n, which single precision
    // rounds below 255 for n = 7.
    for (const Case& c : {Case{4, 255}, Case{7, 254}, Case{1, 255}}) {
        SCOPED_TRACE(c.width);
        ColorChangeBytes image(static_cast<size_t>(c.width) * 3, 0);
        ColorChangeBytes destination(image.size(), 0);
        TextureColorChangeHelper helper(image.data(), destination.data(), c.width * 3, c.width, 1, c.width * 3, 24);
        ColorChangeBytes gray(static_cast<size_t>(c.width), 80);
        helper.EqualizeHistogram(gray.data());
        EXPECT_EQ(gray, ColorChangeBytes(static_cast<size_t>(c.width), c.expected));
    }
}

TEST(TextureColorChangeHelperTest, LevelsAndGammaFollowTheIntensity)
{
    ColorChangeBytes image(6, 0);
    ColorChangeBytes destination(6, 0);
    TextureColorChangeHelper helper(image.data(), destination.data(), 6, 2, 1, 6, 24);
    // Intensity 0: low 100, high 255, gamma 7.5.
    ColorChangeBytes gray = {100, 200};
    helper.AdjustLevels(gray.data(), 100, 255, 7.5f);
    EXPECT_EQ(gray, (ColorChangeBytes{225, 239}));
}

TEST(TextureColorChangeHelperTest, GrayOffsetIsAddedAndClamped)
{
    ColorChangeBytes image = {0, 100, 250, 255, 5, 20};
    ColorChangeBytes destination(6, 0);
    TextureColorChangeHelper helper(image.data(), destination.data(), 6, 2, 1, 6, 24);
    helper.AdjustGray_ThirdFilter(image.data(), -20);
    EXPECT_EQ(image, (ColorChangeBytes{20, 120, 255, 255, 25, 40}));
    helper.AdjustGray_ThirdFilter(image.data(), 30);
    EXPECT_EQ(image, (ColorChangeBytes{0, 90, 225, 225, 0, 10}));
}

TEST(TextureColorChangeHelperTest, WhiteConversionRunsTheWholePipelineAndLeavesRowPaddingAlone)
{
    // Two 24-bit pixels in a row padded to 8 bytes: grey 105 and black.
    const ColorChangeBytes source = MakeRow({{90, 200, 10}, {0, 0, 0}}, 8);
    ColorChangeBytes destination(8, 0xEE);
    TextureColorChangeHelper helper(source.data(), destination.data(), 8, 2, 1, 8, 24);
    ASSERT_TRUE(helper.IsInitialized());
    // Equalised: grey 255, black 127; levels at intensity 0: 245 and 229;
    // then the grey offset 10.
    EXPECT_TRUE(helper.ChangeColor(255, 255, 255, 0, 10, false));
    EXPECT_EQ(destination, (ColorChangeBytes{255, 255, 255, 239, 239, 239, 0xEE, 0xEE}));
}

TEST(TextureColorChangeHelperTest, ThirtyTwoBitPicturesKeepTheirAlpha)
{
    const ColorChangeBytes source = {90, 200, 10, 7, 0, 0, 0, 201};
    ColorChangeBytes destination(8, 0);
    TextureColorChangeHelper helper(source.data(), destination.data(), 8, 2, 1, 8, 32);
    EXPECT_TRUE(helper.ChangeColor(255, 255, 255, 0, 0, false));
    EXPECT_EQ(destination[3], 7);
    EXPECT_EQ(destination[7], 201);
    EXPECT_EQ(destination[0], destination[1]);
    EXPECT_EQ(destination[1], destination[2]);
}

TEST(TextureColorChangeHelperTest, OtherColoursAndTheKeepFlagWriteNothing)
{
    const ColorChangeBytes source = {90, 200, 10};
    struct Case {
        int r, g, b;
        bool keep;
    };
    for (const Case& c : {Case{255, 0, 0, false}, Case{255, 255, 255, true}, Case{254, 255, 255, false}}) {
        ColorChangeBytes destination(3, 0x5A);
        TextureColorChangeHelper helper(source.data(), destination.data(), 3, 1, 1, 3, 24);
        EXPECT_TRUE(helper.ChangeColor(c.r, c.g, c.b, 0, 0, c.keep));
        EXPECT_EQ(destination, ColorChangeBytes(3, 0x5A));
    }
}

TEST(TextureColorChangeHelperTest, InvalidConstructionIsReportedAndRefusesToConvert)
{
    const ColorChangeBytes source(12, 1);
    ColorChangeBytes destination(12, 0x33);
    struct Case {
        uint8_t* destination;
        int32_t size, width, height, pitch, bits;
        std::string message;
    };
    const Case cases[] = {
        {nullptr, 12, 2, 2, 6, 24, "dst_data memory is not allocated"},
        {destination.data(), 11, 2, 2, 6, 24, "dst_data size is not valid"},
        // Rows of four 24-bit pixels do not fit a pitch of 6 bytes.
        {destination.data(), 12, 4, 2, 6, 24, "dst_data size is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::internal::CaptureStderr();
        TextureColorChangeHelper helper(source.data(), c.destination, c.size, c.width, c.height, c.pitch, c.bits);
        EXPECT_FALSE(helper.ChangeColor(255, 255, 255, 0, 0, false));
        EXPECT_FALSE(helper.ConvertToGray(0, 0));
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("Failed to initialize TextureColorChanagerHelper. " + c.message), std::string::npos);
    }
    EXPECT_EQ(destination, ColorChangeBytes(12, 0x33));
}

TEST(TextureColorChangeHelperTest, SixteenBitPicturesPrintTheChannelMessagesAndStayUnwritten)
{
    const ColorChangeBytes source(8, 9);
    ColorChangeBytes destination(8, 0x44);
    TextureColorChangeHelper helper(source.data(), destination.data(), 8, 2, 2, 4, 16);
    ASSERT_TRUE(helper.IsInitialized());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(helper.ChangeColor(255, 255, 255, 0, 0, false));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(destination, ColorChangeBytes(8, 0x44));
    for (const char* step : {"DeSaturation", "ConvertRGBtoGray", "ConvertGrayToBGR", "AdjustGray_ThirdFilter"})
        EXPECT_NE(printed.find(std::string("Failed to run ") + step), std::string::npos) << step;
}

TEST(TextureColorChangeHelperTest, AlphaPlanesNeedThirtyTwoBitsAndRoomForEveryPixel)
{
    const ColorChangeBytes source(8, 0);
    ColorChangeBytes destination(8, 0);
    TextureColorChangeHelper helper(source.data(), destination.data(), 8, 2, 1, 8, 32);
    ColorChangeBytes alpha(1, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(helper.GetAlphaData(source.data(), alpha.data(), 1));
    EXPECT_FALSE(helper.SetAlphaData(destination.data(), alpha.data(), 1));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Failed to get alpha data. Alpha data buffer is insufficient."), std::string::npos);
    EXPECT_NE(printed.find("Failed to set alpha data. Alpha data buffer is insufficient."), std::string::npos);

    const ColorChangeBytes rgb(6, 0);
    ColorChangeBytes rgbOut(6, 0);
    TextureColorChangeHelper noAlpha(rgb.data(), rgbOut.data(), 6, 2, 1, 6, 24);
    ColorChangeBytes plane(2, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(noAlpha.GetAlphaData(rgb.data(), plane.data(), 2));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("This image has no alpha channel."), std::string::npos);
}

}  // namespace
}  // namespace Tandrel
