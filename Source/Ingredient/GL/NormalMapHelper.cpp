/*
 * Derives normal maps from the brightness of a picture: differences between a pixel's neighbours
 * give a slope along each axis, and the slopes become a vector stored as three bytes. Generate
 * checks its input, fills m_map and picks one of four filters by m_filterKind.
 * OpaqueMapOfLuminance runs the code of filter 3 on a luminance plane the caller already has and
 * writes into the caller's own four-byte pixels. The filters cover interior pixels only, as each
 * reads all eight neighbours; CopyEdges runs last because it copies from finished pixels.
 */
#include "Ingredient/GL/NormalMapHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tandrel {

namespace {

// The flat normal (0, 0, 1) as bytes 0, 1, 2.
constexpr uint8_t kFlatNormal[3] = {255, 128, 127};

// The conversion to int cuts toward zero as trunc does: the components are
// finite and small.
uint8_t ToByte(double value)
{
    // Clamping comes before the narrowing cast, which would otherwise wrap: 256 would become 0.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// Components from -1 to 1 map to 0 to 255, with x in byte 2, y in byte 1 and z in byte 0. Green is
// 255 minus the cut value, so y = 0 gives 255 - 127 = 128 while x = 0 gives 127; (0, 0, 1)
// therefore matches kFlatNormal.
void WriteNormal(uint8_t* pixel, double gx, double gy, double gz)
{
    pixel[2] = ToByte((gx + 1.0) * 127.5);
    pixel[1] = static_cast<uint8_t>(std::clamp(255 - static_cast<int>((gy + 1.0) * 127.5), 0, 255));
    pixel[0] = ToByte((gz + 1.0) * 127.5);
}

// The neighbourhood of one interior pixel through a sample function.
template <typename Value>
struct Neighbours {
    Value left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight;

    // Samples one step in each direction without a bounds check, so row and column must not lie on
    // the border.
    template <typename Sample>
    Neighbours(const Sample& sample, int32_t row, int32_t column)
        : left(sample(row, column - 1)),
          right(sample(row, column + 1)),
          top(sample(row - 1, column)),
          bottom(sample(row + 1, column)),
          topLeft(sample(row - 1, column - 1)),
          topRight(sample(row - 1, column + 1)),
          bottomLeft(sample(row + 1, column - 1)),
          bottomRight(sample(row + 1, column + 1))
    {
    }

    // The near neighbour counts twice and the diagonal ones once. Bytes give sums from -1020 to
    // 1020, means from -4 to 4. SobelX is right minus left, SobelY top minus bottom.
    Value SobelX() const { return (2 * right + topRight + bottomRight) - (2 * left + topLeft + bottomLeft); }
    Value SobelY() const { return (2 * top + topLeft + topRight) - (2 * bottom + bottomLeft + bottomRight); }
};

// The largest luminance difference a filter forms: a Sobel sum of bytes.
constexpr int kMaxLumaSlope = 4 * 255;

// The normal's component sin(atan(-slope / 255)) of every luminance slope a
// filter can give, made once: the per-pixel trigonometry cost more than all
// else together on large pictures.
const std::array<double, 2 * kMaxLumaSlope + 1>& LumaSlopeComponents()
{
    // The language runs this initialiser once, even when several threads arrive together.
    static const auto table = [] {
        std::array<double, 2 * kMaxLumaSlope + 1> components{};
        for (int slope = -kMaxLumaSlope; slope <= kMaxLumaSlope; ++slope)
            components[static_cast<size_t>(slope + kMaxLumaSlope)] = std::sin(std::atan(-slope / 255.0));
        return components;
    }();
    return table;
}

// The offset moves slopes from -1020 to 1020 onto indices 0 to 2040; nothing checks the range, so
// a wider filter needs a larger kMaxLumaSlope. Slope 255 gives sin(atan(-1)), about -0.707.
double LumaSlopeComponent(int slope)
{
    return LumaSlopeComponents()[static_cast<size_t>(slope + kMaxLumaSlope)];
}

// Filter 3 over the interior of a luminance plane: the Sobel slopes through
// the table of their normal components. The general loop's arithmetic, a
// row at a time through plain row pointers, since the map's bytes may alias
// anything the general loop reads through its samplers.
void SobelOfLuminance(const uint8_t* luminance, uint8_t* map, int32_t width, int32_t height, int mapChannels,
                      double sign, double absX, bool opaque)
{
    // What depends on one slope alone is taken once a slope, not once a
    // pixel: the component's square and the byte it gives in the map.
    constexpr size_t kSlopes = 2 * kMaxLumaSlope + 1;
    std::array<double, kSlopes> squares{};
    std::array<uint8_t, kSlopes> redBytes{};
    std::array<uint8_t, kSlopes> greenBytes{};
    for (int slope = -kMaxLumaSlope; slope <= kMaxLumaSlope; ++slope) {
        const size_t at = static_cast<size_t>(slope + kMaxLumaSlope);
        const double component = sign * LumaSlopeComponent(slope);
        squares[at] = component * component;
        uint8_t pixel[3] = {0, 0, 0};
        // One call encodes the slope both as x and as y. Byte 0 is ignored, because z depends on
        // the two slopes together and is worked out per pixel.
        WriteNormal(pixel, component, component, 0.0);
        redBytes[at] = pixel[2];
        greenBytes[at] = pixel[1];
    }
    // Pointers to the middle of the tables allow signed slopes as indices: square[-1020] is
    // squares[0].
    const double* square = squares.data() + kMaxLumaSlope;
    const uint8_t* red = redBytes.data() + kMaxLumaSlope;
    const uint8_t* green = greenBytes.data() + kMaxLumaSlope;
#pragma omp parallel for schedule(static)
    // Each thread writes only its own rows of the map and reads shared tables that no longer
    // change.
    for (int32_t row = 1; row < height - 1; ++row) {
        const uint8_t* up = luminance + static_cast<size_t>(row - 1) * width;
        const uint8_t* middle = up + width;
        const uint8_t* down = middle + width;
        uint8_t* out = map + static_cast<size_t>(row) * width * mapChannels;
        for (int32_t column = 1; column < width - 1; ++column) {
            const int topLeft = up[column - 1];
            const int top = up[column];
            const int topRight = up[column + 1];
            const int left = middle[column - 1];
            const int right = middle[column + 1];
            const int bottomLeft = down[column - 1];
            const int bottom = down[column];
            const int bottomRight = down[column + 1];
            // A black left column beside a white right one gives 4 * 255 = 1020; with positive
            // sign the x component is about -0.970 and its byte 3.
            const int sobelX = (2 * right + topRight + bottomRight) - (2 * left + topLeft + bottomLeft);
            const int sobelY = (2 * top + topLeft + topRight) - (2 * bottom + bottomLeft + bottomRight);
            // Steep slopes make gx^2 + gy^2 exceed 1; such a normal lies flat.
            const double gz = std::sqrt(std::max(0.0, 1.0 - square[sobelX] - square[sobelY])) / absX;
            uint8_t* pixel = out + static_cast<size_t>(column) * mapChannels;
            // Strength acts on z alone: on level ground strength 1 gives z = 1 and byte 255,
            // strength 2 gives 0.5 and byte 191.
            pixel[0] = ToByte((gz + 1.0) * 127.5);
            pixel[1] = green[sobelY];
            pixel[2] = red[sobelX];
            if (opaque)
                pixel[3] = 255;
        }
    }
}

// The flat normal on every interior pixel (strength 0).
void FlatNormalInterior(uint8_t* map, int32_t width, int32_t height, int mapChannels, bool opaque)
{
    // With opaque unset the fourth byte of a four-byte pixel is left as it was.
    for (int32_t row = 1; row < height - 1; ++row) {
        for (int32_t column = 1; column < width - 1; ++column) {
            uint8_t* pixel = map + (static_cast<size_t>(row) * width + column) * mapChannels;
            std::memcpy(pixel, kFlatNormal, 3);
            if (opaque)
                pixel[3] = 255;
        }
    }
}

}  // namespace

NormalMapHelper::NormalMapHelper(int32_t mode, int32_t filterKind) : m_mode(mode), m_filterKind(filterKind) {}

NormalMapHelper::~NormalMapHelper() = default;

bool NormalMapHelper::Release()
{
    // clear keeps the memory; shrink_to_fit asks for its return. Pointers handed out by Generate
    // end here.
    m_map.clear();
    m_map.shrink_to_fit();
    return m_map.empty();
}

// The result points into m_map and holds until the next Generate with a source, or Release. Null
// means the input was rejected or the map has no bytes.
uint8_t* NormalMapHelper::Generate(const uint8_t* source, int strength, int32_t width, int32_t height,
                                   int32_t bitsPerPixel, int32_t pitch)
{
    // This return comes before m_map is cleared, so a map made earlier survives a null source.
    if (source == nullptr) {
        std::fputs("Error occurs. NormalMapGenerator. _src_img is NULL!!!\n", stderr);
        return nullptr;
    }
    m_map.clear();
    if (width <= 0 || height <= 0) {
        std::fputs("NormalMapGenerator. The image has no pixels.\n", stderr);
        return nullptr;
    }
    // Every filter writes three bytes a pixel; a one-byte map cannot take them.
    if (bitsPerPixel == 8) {
        std::fputs("NormalMapGenerator. 8-bit images are not supported.\n", stderr);
        return nullptr;
    }
    // Mode 0 takes the source as tightly packed three-byte pixels and ignores pitch.
    const int64_t rowPitch = m_mode == 0 ? static_cast<int64_t>(width) * 3 : pitch;
    if (m_mode == 1 && rowPitch < static_cast<int64_t>(width) * 3) {
        std::fputs("NormalMapGenerator. The source rows are shorter than three bytes a pixel.\n", stderr);
        return nullptr;
    }
    // bitsPerPixel sets the size of a map pixel only; how far apart source pixels lie follows from
    // the row length.
    const int mapChannels = bitsPerPixel > 0 ? bitsPerPixel / 8 : 0;
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    m_map.assign(pixelCount * static_cast<size_t>(mapChannels), 0);
    uint8_t* map = m_map.empty() ? nullptr : m_map.data();

    // An unknown mode or filter yields the zero-filled map rather than null, provided the map has
    // bytes.
    if ((m_mode != 0 && m_mode != 1) || m_filterKind < 0 || m_filterKind > 3)
        return map;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        std::fputs("We have critical problem\n", stderr);
        return map;
    }
    const auto mapPixel = [&](int32_t row, int32_t column) {
        return map + (static_cast<size_t>(row) * width + column) * mapChannels;
    };
    // Without an interior there is nothing to differentiate nor to copy from.
    if (width < 3 || height < 3) {
        for (size_t k = 0; k < pixelCount; ++k)
            std::memcpy(map + k * mapChannels, kFlatNormal, 3);
        return map;
    }

    // Zero has to leave here, since the filters divide by absX.
    if (strength == 0) {
        FlatNormalInterior(map, width, height, mapChannels, false);
        SmoothEdges(map, width, height);
        return map;
    }

    // Source bytes per pixel: a width of 100 with a pitch of 400 gives 4, and mode 0 always gives
    // 3.
    const int64_t step = rowPitch / width;
    const double x = static_cast<double>(strength);
    // The sign of the strength flips both slopes, turning bumps into dents; its size only divides
    // z.
    const double sign = x < 0.0 ? -1.0 : 1.0;
    const double absX = std::fabs(x);

    // The plain average of the three colour bytes, scaled to 0 to 1; filters 0 and 2 work on it.
    const auto mean = [&](int32_t row, int32_t column) {
        const uint8_t* pixel = source + row * rowPitch + column * step;
        return (pixel[0] + pixel[1] + pixel[2]) / 3.0 / 255.0;
    };
    std::vector<uint8_t> luminance;
    // Only filters 1 and 3 read the plane; for the others it stays empty and luma is not called.
    if (m_filterKind == 1 || m_filterKind == 3)
        luminance = LuminanceOf(source, static_cast<int64_t>(width) * step, step, width, height);
    const auto luma = [&](int32_t row, int32_t column) {
        return static_cast<int>(luminance[static_cast<size_t>(row) * width + column]);
    };

    if (m_filterKind == 3) {
        SobelOfLuminance(luminance.data(), map, width, height, mapChannels, sign, absX, false);
        SmoothEdges(map, width, height);
        return map;
    }
    LumaSlopeComponents();  // made before the threads share it
#pragma omp parallel for schedule(static)
    for (int32_t row = 1; row < height - 1; ++row) {
        for (int32_t column = 1; column < width - 1; ++column) {
            double gx = 0.0;
            double gy = 0.0;
            double gz = 0.0;
            switch (m_filterKind) {
            // Plain differences of opposite neighbours: dx = 0.5 and dy = 0.4 at strength 2 give z
            // = 0.5 * 0.4 / 2 = 0.1.
            case 0: {
                const Neighbours<double> n(mean, row, column);
                const double dx = sign * (n.right - n.left);
                const double dy = sign * (n.top - n.bottom);
                gx = static_cast<float>(dx);
                gy = static_cast<float>(dy);
                gz = static_cast<float>(std::fabs(dx) * std::fabs(dy) / absX);
                break;
            }
            case 1: {
                const Neighbours<int> n(luma, row, column);
                gx = sign * LumaSlopeComponent(n.right - n.left);
                gy = sign * LumaSlopeComponent(n.top - n.bottom);
                // Two slopes of 255 have squares of about 0.5 each, so rounding could push the
                // remainder just below 0; max keeps the root defined.
                gz = std::sqrt(std::max(0.0, 1.0 - gx * gx - gy * gy)) / absX;
                break;
            }
            default: {  // 2; 3 went above
                const Neighbours<double> n(mean, row, column);
                // These sums are not normalised and can reach 4 in size, so WriteNormal's clamp
                // matters: 4 would give 637 and becomes 255.
                gx = static_cast<float>(sign * n.SobelX());
                gy = static_cast<float>(sign * n.SobelY());
                gz = static_cast<float>(1.0 / absX);
                break;
            }
            }
            WriteNormal(mapPixel(row, column), gx, gy, gz);
        }
    }
    SmoothEdges(map, width, height);
    return map;
}

// rowBytes and pixelBytes are the steps between source rows and pixels; three bytes are read at
// each pixel, so pixelBytes must be at least 3 for pixels that do not overlap.
std::vector<uint8_t> NormalMapHelper::LuminanceOf(const uint8_t* source, int64_t rowBytes, int64_t pixelBytes,
                                                  int32_t width, int32_t height)
{
    std::vector<uint8_t> luminance(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows are independent: large pictures are shared among the threads.
#pragma omp parallel for schedule(static)
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* pixel = source + row * rowBytes;
        uint8_t* out = luminance.data() + static_cast<size_t>(row) * width;
        for (int32_t column = 0; column < width; ++column, pixel += pixelBytes) {
            // Byte 2 is weighted as red, byte 1 as green and byte 0 as blue. The weights add up to
            // 1, so the result fits a byte: bytes 10, 100, 200 give 114.76, cut to 114.
            const double y = (0.7152 * pixel[1] + 0.0722 * pixel[0]) + 0.2126 * pixel[2];
            out[column] = static_cast<uint8_t>(std::trunc(y));
        }
    }
    return luminance;
}

// Needs width * height bytes of luminance and four times as many in map. Nothing is allocated for
// the result and no member is touched.
void NormalMapHelper::OpaqueMapOfLuminance(const uint8_t* luminance, int strength, int32_t width, int32_t height,
                                           uint8_t* map)
{
    constexpr int kOpaqueChannels = 4;
    if (width < 3 || height < 3) {
        const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t k = 0; k < pixelCount; ++k) {
            std::memcpy(map + k * kOpaqueChannels, kFlatNormal, 3);
            map[k * kOpaqueChannels + 3] = 255;
        }
        return;
    }
    if (strength == 0) {
        FlatNormalInterior(map, width, height, kOpaqueChannels, true);
    } else {
        const double x = static_cast<double>(strength);
        SobelOfLuminance(luminance, map, width, height, kOpaqueChannels, x < 0.0 ? -1.0 : 1.0, std::fabs(x), true);
    }
    // All four bytes are copied, so the border takes over the alpha of 255 as well.
    CopyEdges(map, width, height, kOpaqueChannels);
}

void NormalMapHelper::SmoothEdges(uint8_t* map, int32_t width, int32_t height) const
{
    if (map == nullptr) {
        std::fputs("Edge Smoothing. _normal_map is NULL\n", stderr);
        return;
    }
    CopyEdges(map, width, height, 3);
}

void NormalMapHelper::CopyEdges(uint8_t* map, int32_t width, int32_t height, int channels)
{
    // Below three pixels a side there is no interior pixel to copy from.
    if (width < 3 || height < 3)
        return;
    const auto at = [map, width, channels](int32_t row, int32_t column) {
        return map + (static_cast<size_t>(row) * width + column) * channels;
    };
    const auto copy = [&](int32_t row, int32_t column, int32_t fromRow, int32_t fromColumn) {
        std::memcpy(at(row, column), at(fromRow, fromColumn), static_cast<size_t>(channels));
    };
    // The side columns come first because the corners are later read from them.
    for (int32_t row = 1; row < height - 1; ++row) {
        copy(row, 0, row, 1);
        copy(row, width - 1, row, width - 2);
    }
    for (int32_t column = 1; column < width - 1; ++column) {
        copy(0, column, 1, column);
        copy(height - 1, column, height - 2, column);
    }
    // Row 1 of column 0 already holds the pixel from (1, 1), so each corner ends up equal to its
    // diagonal interior neighbour.
    copy(0, 0, 1, 0);
    copy(0, width - 1, 1, width - 1);
    copy(height - 1, 0, height - 2, 0);
    copy(height - 1, width - 1, height - 2, width - 1);
}

}  // namespace Tandrel
