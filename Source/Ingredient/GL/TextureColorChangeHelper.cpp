/*
 * Turns a colour image into an equalised grey one, adjusted by an intensity and a grey offset. The
 * constructor checks the geometry and copies the source; each conversion reads that copy and
 * writes to the caller's destination, so repeated calls start from the same pixels. ConvertToGray
 * chains the steps: desaturate, reduce to one grey byte a pixel, equalise, apply levels, spread
 * back over the colour channels, copy alpha and add the offset. EqualizedGrayPlane stops after
 * equalising, and ApplyGrayCurve does the rest from that plane through one table, so new settings
 * need not repeat the earlier steps.
 */
#include "Ingredient/GL/TextureColorChangeHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tandrel {

namespace {

uint8_t ClampToByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

TextureColorChangeHelper::TextureColorChangeHelper(const uint8_t* source, uint8_t* destination, int32_t size,
                                                   int32_t width, int32_t height, int32_t pitch, int32_t bitsPerPixel)
{
    if (destination == nullptr) {
        std::fputs("Failed to initialize TextureColorChanagerHelper. dst_data memory is not allocated.\n", stderr);
        return;
    }
    // The steps address pixels through width, height and pitch; a geometry
    // that does not fit the buffer would take them outside it.
    const bool colourRowsFit = (bitsPerPixel != 24 && bitsPerPixel != 32)
                               || static_cast<int64_t>(width) * (bitsPerPixel / 8) <= static_cast<int64_t>(pitch);
    // The size must be exactly pitch times height, row padding included. The product is taken in
    // 64 bits: a pitch and height of 65536 each give 2^32, which would wrap to 0 in 32 bits.
    if (source == nullptr || size < 0 || width < 0 || height < 0 || pitch < 0
        || static_cast<int64_t>(size) != static_cast<int64_t>(pitch) * height || !colourRowsFit) {
        std::fputs("Failed to initialize TextureColorChanagerHelper. dst_data size is not valid.\n", stderr);
        return;
    }
    // Having its own copy lets the class write to a destination that shares memory with the
    // source. The destination is only pointed to, so the caller must keep it alive.
    m_source.assign(source, source + size);
    m_destination = destination;
    m_size = size;
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    m_bitsPerPixel = bitsPerPixel;
    // Set last, after the checks and the other fields, since ChangeColor, ConvertToGray and
    // EqualizedGrayPlane test it before using the buffers.
    m_initialized = true;
}

TextureColorChangeHelper::~TextureColorChangeHelper()
{
    if (m_initialized)
        Release();
}

void TextureColorChangeHelper::Release()
{
    m_source.clear();
    m_source.shrink_to_fit();
    m_destination = nullptr;
    m_size = 0;
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
    m_pitch = 0;
    m_initialized = false;
}

bool TextureColorChangeHelper::ChangeColor(int red, int green, int blue, int intensity, int adjGrayCoeff, bool keep)
{
    if (!m_initialized)
        return false;
    // Only white with keep false converts. Another request, such as (255, 0, 0), returns true and
    // leaves the destination untouched.
    if (red != 255 || green != 255 || blue != 255 || keep)
        return true;
    return ConvertToGray(intensity, adjGrayCoeff);
}

bool TextureColorChangeHelper::ConvertToGray(int intensity, int adjGrayCoeff)
{
    if (!m_initialized)
        return false;
    std::vector<uint8_t> gray(static_cast<size_t>(PixelCount()), 0);
    DeSaturation(m_source.data(), m_destination);
    ConvertRGBtoGray(m_destination, gray.data());
    EqualizeHistogram(gray.data());
    // Intensity 50 gives (100 - 50) / 10 = 5 and a low level of 50; intensity 100 gives 2.5 and 0.
    // Gamma reaches zero at intensity 150, and LevelsTable divides by it, so intensity has to stay
    // below that.
    const double gamma = (100.0 - (intensity + 50) * 0.5) / 10.0;
    AdjustLevels(gray.data(), 100 - intensity, 255, static_cast<float>(gamma));
    ConvertGrayToBGR(gray.data(), m_destination);
    if (m_bitsPerPixel == 32) {
        std::vector<uint8_t> alpha(static_cast<size_t>(PixelCount()), 0);
        GetAlphaData(m_source.data(), alpha.data(), PixelCount());
        SetAlphaData(m_destination, alpha.data(), PixelCount());
    }
    // The filter subtracts its offset, so the sign is flipped and a positive coefficient
    // brightens, as it does in ApplyGrayCurve.
    AdjustGray_ThirdFilter(m_destination, -adjGrayCoeff);
    return true;
}

std::vector<uint8_t> TextureColorChangeHelper::EqualizedGrayPlane() const
{
    if (!m_initialized || !HasColorChannels())
        return {};
    // Sized by m_size, padding included, because the steps address rows by pitch. Working in this
    // buffer leaves the destination as it was.
    std::vector<uint8_t> desaturated(static_cast<size_t>(m_size));
    std::vector<uint8_t> gray(static_cast<size_t>(PixelCount()));
    DeSaturation(m_source.data(), desaturated.data());
    ConvertRGBtoGray(desaturated.data(), gray.data());
    EqualizeHistogram(gray.data());
    return gray;
}

// Uses no members, so the caller answers for the sizes. The grey plane has no row padding, while
// source and destination rows are pitch bytes apart: in row 2 of an image 100 wide with pitch 304,
// grey starts at 200 and colour at 608.
void TextureColorChangeHelper::ApplyGrayCurve(const uint8_t* equalizedGray, const uint8_t* source,
                                              uint8_t* destination, int32_t width, int32_t height, int32_t pitch,
                                              bool hasAlpha, int intensity, int adjGrayCoeff)
{
    // Levels, gamma and the grey offset of ConvertToGray folded into one
    // table: each grey level has one result.
    const double gamma = (100.0 - (intensity + 50) * 0.5) / 10.0;
    // The gamma formula and the two limits repeat those in ConvertToGray and must change together
    // with them.
    const std::array<uint8_t, 256> levels = LevelsTable(100 - intensity, 255, static_cast<float>(gamma));
    std::array<uint8_t, 256> curve{};
    for (size_t grey = 0; grey < curve.size(); ++grey)
        curve[grey] = ClampToByte(levels[grey] + adjGrayCoeff);
    const size_t channels = hasAlpha ? 4 : 3;
#pragma omp parallel for schedule(static)
    // Rows can run in parallel since each writes only its own part of the destination, while the
    // grey plane and the curve are only read.
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* gray = equalizedGray + static_cast<size_t>(row) * width;
        const size_t rowStart = static_cast<size_t>(row) * pitch;
        uint8_t* pixel = destination + rowStart;
        const uint8_t* sourcePixel = source + rowStart;
        for (int32_t column = 0; column < width; ++column, pixel += channels, sourcePixel += channels) {
            pixel[0] = pixel[1] = pixel[2] = curve[gray[column]];
            if (hasAlpha)
                pixel[3] = sourcePixel[3];
        }
    }
}

void TextureColorChangeHelper::DeSaturation(const uint8_t* source, uint8_t* destination) const
{
    if (!HasColorChannels()) {
        std::fputs("Failed to run DeSaturation in TextureColorChanagerHelper. Number of channel is not applicable for "
                   "this function.\n",
                   stderr);
        return;
    }
    const bool hasAlpha = Channels() == 4;
    ForEachPixel([&](size_t at, size_t) {
        // Channels lie in the order blue, green, red. For red 200, green 100 and blue 61 the
        // lightness is (200 + 61) / 2 = 130 in whole numbers.
        const int brightest = std::max({source[at + 2], source[at + 1], source[at]});
        const int darkest = std::min({source[at + 2], source[at + 1], source[at]});
        int red = (brightest + darkest) / 2;
        int green = red;
        int blue = red;
        // Without saturation every channel is the lightness, cut to a whole
        // number; only a lightness of one half keeps a saturation of its own.
        if (brightest + darkest == 1) {
            double hue = 0.0;
            double lightness = 0.0;
            double saturation = 0.0;
            ConvertRGBtoHSL(source[at + 2], source[at + 1], source[at], hue, lightness, saturation);
            ConvertHSLtoRGB(hue, lightness, 0.0, red, green, blue);
        }
        destination[at] = static_cast<uint8_t>(blue);
        destination[at + 1] = static_cast<uint8_t>(green);
        destination[at + 2] = static_cast<uint8_t>(red);
        if (hasAlpha)
            destination[at + 3] = source[at + 3];
    });
}

void TextureColorChangeHelper::ConvertRGBtoGray(const uint8_t* image, uint8_t* grayPlane) const
{
    if (!HasColorChannels()) {
        std::fputs("Failed to run ConvertRGBtoGray in TextureColorChanagerHelper. Number of channel is not applicable "
                   "for this function.\n",
                   stderr);
        return;
    }
    // On desaturated pixels the three channels are equal and the mean gives the same value back:
    // 390 / 3 = 130.
    ForEachPixel([&](size_t at, size_t plane) {
        const uint8_t* pixel = image + at;
        const float sum = static_cast<float>(pixel[2] + pixel[1] + pixel[0]);
        grayPlane[plane] = static_cast<uint8_t>(static_cast<int>(sum / 3.0f));
    });
}

void TextureColorChangeHelper::EqualizeHistogram(uint8_t* grayPlane) const
{
    const size_t count = static_cast<size_t>(PixelCount());
    if (count == 0)
        return;
    std::array<uint32_t, 256> histogram{};
    for (size_t k = 0; k < count; ++k)
        ++histogram[grayPlane[k]];
    std::array<uint32_t, 256> running{};
    uint32_t sum = 0;
    for (size_t v = 0; v < histogram.size(); ++v) {
        sum += histogram[v];
        running[v] = sum;
    }
    const float scale = 255.0f / static_cast<float>(running[255]);
    // Four pixels of 10, 10, 20 and 30 have running counts 2, 2, 3 and 4 and a scale of 63.75, so
    // they become 127, 127, 191 and 255. An image of a single grey turns wholly to 255.
    for (size_t k = 0; k < count; ++k) {
        const float value = scale * static_cast<float>(running[grayPlane[k]]);
        grayPlane[k] = ClampToByte(static_cast<int>(value));
    }
}

std::array<uint8_t, 256> TextureColorChangeHelper::LevelsTable(int low, int high, float gamma)
{
    const float slope = static_cast<float>(high - low) / 255.0f;
    const float exponent = 1.0f / gamma;
    std::array<uint8_t, 256> levels{};
    for (int grey = 0; grey < 256; ++grey) {
        // With low 50, high 255 and gamma 5, grey 0 spreads to about 9.8, is cut to 9 and ends at
        // 130; grey 50 stays 50 here and ends at 184.
        const float spread = slope * static_cast<float>(grey - low) + static_cast<float>(low);
        // Taken modulo 256, as a byte store would.
        const uint8_t level = static_cast<uint8_t>(static_cast<int>(spread));
        const float p = static_cast<float>(level) / 255.0f;
        levels[static_cast<size_t>(grey)] = static_cast<uint8_t>(static_cast<int>(255.0f * std::pow(p, exponent)));
    }
    return levels;
}

void TextureColorChangeHelper::AdjustLevels(uint8_t* grayPlane, int low, int high, float gamma) const
{
    const size_t count = static_cast<size_t>(PixelCount());
    // Each grey level maps to one level: the power is taken once a level,
    // not once a pixel.
    const std::array<uint8_t, 256> levels = LevelsTable(low, high, gamma);
    for (size_t k = 0; k < count; ++k)
        grayPlane[k] = levels[grayPlane[k]];
}

void TextureColorChangeHelper::ConvertGrayToBGR(const uint8_t* grayPlane, uint8_t* image) const
{
    if (!HasColorChannels()) {
        std::fputs("Failed to run ConvertGrayToBGR in TextureColorChanagerHelper. Number of channel is not applicable "
                   "for this function.\n",
                   stderr);
        return;
    }
    ForEachPixel([&](size_t at, size_t plane) {
        uint8_t* pixel = image + at;
        pixel[0] = pixel[1] = pixel[2] = grayPlane[plane];
    });
}

bool TextureColorChangeHelper::GetAlphaData(const uint8_t* image, uint8_t* alphaPlane, int32_t planeSize) const
{
    if (m_bitsPerPixel != 32) {
        std::fputs("Failed to get alpha data. This image has no alpha channel.\n", stderr);
        return false;
    }
    // planeSize counts pixels, one byte each, and has to cover the image because the loop below
    // writes one byte for each pixel.
    if (planeSize < PixelCount()) {
        std::fputs("Failed to get alpha data. Alpha data buffer is insufficient.\n", stderr);
        return false;
    }
    ForEachPixel([&](size_t at, size_t plane) { alphaPlane[plane] = image[at + 3]; });
    return true;
}

bool TextureColorChangeHelper::SetAlphaData(uint8_t* image, const uint8_t* alphaPlane, int32_t planeSize) const
{
    if (m_bitsPerPixel != 32) {
        std::fputs("Failed to set alpha data. This image has no alpha channel.\n", stderr);
        return false;
    }
    if (planeSize < PixelCount()) {
        std::fputs("Failed to set alpha data. Alpha data buffer is insufficient.\n", stderr);
        return false;
    }
    ForEachPixel([&](size_t at, size_t plane) { image[at + 3] = alphaPlane[plane]; });
    return true;
}

void TextureColorChangeHelper::AdjustGray_ThirdFilter(uint8_t* image, int offset) const
{
    if (!HasColorChannels()) {
        std::fputs("Failed to run AdjustGray_ThirdFilter in TextureColorChanagerHelper. Wrong number of channels in "
                   "_dst_img.\n",
                   stderr);
        return;
    }
    // Clamping keeps the result within a byte: grey 250 with offset -10 gives 260, stored as 255.
    // Alpha is not touched.
    ForEachPixel([&](size_t at, size_t) {
        for (int c = 0; c < 3; ++c)
            image[at + c] = ClampToByte(image[at + c] - offset);
    });
}

// The channels come in on the 0 to 255 scale, so lightness is on it too. Saturation is therefore
// nonzero only at lightness 0.5, where the channels are a mix of 0 and 1.
void TextureColorChangeHelper::ConvertRGBtoHSL(int red, int green, int blue, double& hue, double& lightness,
                                               double& saturation)
{
    const int maximum = std::max({red, green, blue});
    const int minimum = std::min({red, green, blue});
    lightness = (maximum + minimum) * 0.5;
    saturation = 0.0;
    if (lightness > 0.0 && lightness < 1.0) {
        const double denominator = lightness < 0.5 ? 2.0 * lightness : 2.0 - 2.0 * lightness;
        saturation = (maximum - minimum) / denominator;
    }
    hue = 0.0;
    if (maximum > minimum) {
        const double range = maximum - minimum;
        // The inequality tests let exactly one branch run when two channels tie for the maximum.
        // Yellow skips the red branch and gets -1 + 2 = 1, thus 60 degrees; magenta gets -1, thus
        // -60, which ConvertHSLtoRGB wraps to 300.
        if (maximum == red && maximum != green)
            hue += (green - blue) / range;
        if (maximum == green && maximum != blue)
            hue += (blue - red) / range + 2.0;
        if (maximum == blue && maximum != red)
            hue += (red - green) / range + 4.0;
        hue *= 60.0;
    }
}

void TextureColorChangeHelper::ConvertHSLtoRGB(double hue, double lightness, double saturation, int& red, int& green,
                                               int& blue)
{
    // An infinite hue would never leave the loops below, as adding or subtracting 360 does not
    // change it. The fmod keeps them short for large finite values.
    if (!std::isfinite(hue))
        hue = 0.0;
    if (std::fabs(hue) > 3600.0)
        hue = std::fmod(hue, 360.0);
    while (hue < 0.0)
        hue += 360.0;
    while (hue > 360.0)
        hue -= 360.0;

    double weights[3] = {0.0, 0.0, 0.0};
    if (hue < 120.0) {
        // Truncation makes the weights whole numbers: hue 30 gives 1 and 0, hue 90 gives 0 and 1,
        // and hue 0 gives 2 and 0, where the loop below caps the 2 at 1.
        weights[0] = std::trunc((120.0 - hue) / 60.0);
        weights[1] = std::trunc(hue / 60.0);
    } else if (hue < 240.0) {
        weights[1] = std::trunc((240.0 - hue) / 60.0);
        weights[2] = std::trunc((hue - 120.0) / 60.0);
    } else {
        weights[0] = std::trunc((hue - 240.0) / 60.0);
        weights[2] = std::trunc((360.0 - hue) / 60.0);
    }
    int channels[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        const double weight = std::min(weights[c], 1.0);
        // With saturation 0 each k is 1, so the channels come out equal: lightness 130 gives -129
        // + 260 - 1 = 130, and lightness 0.5 gives 0.5, truncated to 0.
        const double k = std::trunc(weight * 2.0 * saturation + 1.0 - saturation);
        const double value = lightness < 0.5 ? k * lightness : k * (1.0 - lightness) + 2.0 * lightness - 1.0;
        channels[c] = static_cast<int>(std::trunc(value));
    }
    red = channels[0];
    green = channels[1];
    blue = channels[2];
}

}  // namespace Tandrel
