/*
 * Checks how NormalMapHelper turns a picture into a normal map with three bytes per pixel, stored
 * blue, green, red. The constructor takes a mode, which decides how the source pixel step is
 * found, and a kind, which selects the slope calculation. Generate then computes the inner pixels
 * from their neighbours, fills the border from them and returns a map that the helper keeps until
 * Release. The tests compare bytes with values worked out by hand or by a second calculation, then
 * cover tiny pictures, refused input and wider source pixels.
 */
#include "Ingredient/GL/NormalMapHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using NormalMapBytes = std::vector<uint8_t>;
using Pixel = std::array<uint8_t, 3>;

// A packed 24-bit picture whose pixel (row, column) is grey value(row, column).
template <typename Value>
NormalMapBytes MakeGrey(int width, int height, Value value)
{
    // The cast comes first so that the product is formed in size_t and not in int.
    NormalMapBytes picture(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint8_t v = value(row, column);
            for (int c = 0; c < 3; ++c)
                picture[(static_cast<size_t>(row) * width + column) * 3 + c] = v;
        }
    }
    return picture;
}

// Rows follow each other without padding, so the offset is (row * width + column) * 3. In a map
// five wide, row 1, column 2 starts at byte 21.
Pixel At(const uint8_t* map, int width, int row, int column)
{
    const uint8_t* p = map + (static_cast<size_t>(row) * width + column) * 3;
    return {p[0], p[1], p[2]};
}

// The flat normal has gx = gy = 0 and gz = 1. Blue is trunc(2 * 127.5) = 255 and red is
// trunc(127.5) = 127. Green is flipped, 255 - 127 = 128, which is why it differs from red by one.
constexpr Pixel kFlat = {255, 128, 127};

void ExpectEveryPixel(const uint8_t* map, int width, int height, const Pixel& expected)
{
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            EXPECT_EQ(At(map, width, row, column), expected) << row << "," << column;
    }
}

TEST(NormalMapHelperTest, StrengthZeroGivesAFlatMapBorderIncluded)
{
    const NormalMapBytes picture = MakeGrey(5, 4, [](int row, int column) { return static_cast<uint8_t>(row * 40 + column * 7); });
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        NormalMapHelper helper(0, kind);
        // The pitch of 3 would be far too short for a row of five pixels. Mode 0 does not use it
        // and takes the source as packed three-byte pixels.
        const uint8_t* map = helper.Generate(picture.data(), 0, 5, 4, 24, 3);
        ASSERT_NE(map, nullptr);
        ExpectEveryPixel(map, 5, 4, kFlat);
    }
}

TEST(NormalMapHelperTest, UniformPictureInKindThreeFollowsTheStrength)
{
    const NormalMapBytes picture = MakeGrey(4, 4, [](int, int) { return uint8_t{90}; });
    struct Case {
        int strength;
        Pixel expected;
    };
    // gx = gy = 0, gz = 1 / |strength|: blue trunc((gz + 1) * 127.5).
    for (const Case& c : {Case{1, {255, 128, 127}}, Case{2, {191, 128, 127}}, Case{-2, {191, 128, 127}},
                          Case{10, {140, 128, 127}}}) {
        SCOPED_TRACE(c.strength);
        NormalMapHelper helper(0, 3);
        const uint8_t* map = helper.Generate(picture.data(), c.strength, 4, 4, 24, 3);
        ASSERT_NE(map, nullptr);
        ExpectEveryPixel(map, 4, 4, c.expected);
    }
}

TEST(NormalMapHelperTest, NegativeStrengthMirrorsTheSlopesAndKeepsBlue)
{
    // Brighter to the right and downwards.
    const NormalMapBytes picture =
        MakeGrey(4, 4, [](int row, int column) { return static_cast<uint8_t>(column * 30 + row * 10); });
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        NormalMapHelper positive(0, kind);
        NormalMapHelper negative(0, kind);
        const uint8_t* up = positive.Generate(picture.data(), 3, 4, 4, 24, 3);
        const uint8_t* down = negative.Generate(picture.data(), -3, 4, 4, 24, 3);
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        const Pixel a = At(up, 4, 1, 1);
        const Pixel b = At(down, 4, 1, 1);
        // Blue depends on the size of the strength and not on its sign.
        EXPECT_EQ(a[0], b[0]);
        EXPECT_NE(a[2], b[2]);
        EXPECT_NE(a[1], b[1]);
        // Mirrored about the flat values (truncation may move one step).
        EXPECT_NEAR(a[2] + b[2], 254, 1);
        EXPECT_NEAR(a[1] + b[1], 256, 1);
    }
}

TEST(NormalMapHelperTest, KindTwoHasOneBlueEverywhere)
{
    // The remainder makes the heights jump sharply between neighbours, so a kind that lowered blue
    // on steep slopes would not give one constant value.
    const NormalMapBytes picture =
        MakeGrey(5, 5, [](int row, int column) { return static_cast<uint8_t>((row * 53 + column * 97) % 256); });
    NormalMapHelper helper(0, 2);
    const uint8_t* map = helper.Generate(picture.data(), 4, 5, 5, 24, 3);
    ASSERT_NE(map, nullptr);
    // gz = 1 / 4: trunc(1.25 * 127.5) = 159.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(At(map, 5, row, column)[0], 159);
    }
}

TEST(NormalMapHelperTest, SteepSlopesLieFlatInsteadOfProducingNoNumber)
{
    // Sobel sums of 3 x 255 in both directions: gx^2 + gy^2 = 1.8.
    const uint8_t grid[3][3] = {{255, 255, 255}, {0, 0, 255}, {0, 0, 255}};
    // At the centre the right column gives 4 * 255 and the left 255, a difference of 765, and top
    // minus bottom gives the same. Each slope is sin(atan(-3)), about -0.9487, whose square is
    // 0.9.
    const NormalMapBytes picture = MakeGrey(3, 3, [&grid](int row, int column) { return grid[row][column]; });
    NormalMapHelper helper(0, 3);
    const uint8_t* map = helper.Generate(picture.data(), 1, 3, 3, 24, 3);
    ASSERT_NE(map, nullptr);
    // 1 - 1.8 is negative and its square root would not be a number, so it is held at 0 and blue
    // becomes trunc(127.5) = 127. Red is trunc(0.0513 * 127.5) = 6 and green 255 - 6 = 249.
    EXPECT_EQ(At(map, 3, 1, 1), (Pixel{127, 249, 6}));
    // A 3 by 3 picture has a single inner pixel, so the whole border is a copy of it.
    ExpectEveryPixel(map, 3, 3, (Pixel{127, 249, 6}));
}

TEST(NormalMapHelperTest, KindThreeGivesTheSobelNormalOfTheLuminanceAtEveryStrength)
{
    // A colour picture with slopes of every size, so that the luminance
    // weights and both clamps of the bytes take part.
    constexpr int kWidth = 23;
    constexpr int kHeight = 17;
    NormalMapBytes picture(static_cast<size_t>(kWidth) * kHeight * 3);
    // The multiplication scatters the bytes but gives the same picture on every run, so a failure
    // can be repeated.
    for (size_t k = 0; k < picture.size(); ++k)
        picture[k] = static_cast<uint8_t>((k * 2654435761u) >> 13);
    // Source pixels are blue, green, red, so p[1] takes the largest weight. The order of the
    // additions matters: floating-point sums depend on it, and a result just under a whole number
    // loses a full step when it is cut.
    const auto luminance = [&](int row, int column) {
        const uint8_t* p = picture.data() + (static_cast<size_t>(row) * kWidth + column) * 3;
        return static_cast<int>(std::trunc((0.7152 * p[1] + 0.0722 * p[0]) + 0.2126 * p[2]));
    };
    const auto toByte = [](double value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); };
    for (const int strength : {-20, -3, 1, 7, 20}) {
        SCOPED_TRACE(strength);
        NormalMapHelper helper(0, 3);
        const uint8_t* map = helper.Generate(picture.data(), strength, kWidth, kHeight, 24, 3);
        ASSERT_NE(map, nullptr);
        const double sign = strength < 0 ? -1.0 : 1.0;
        // The outer rows and columns are left out because they are copies of inner pixels and have
        // no full set of neighbours.
        for (int row = 1; row < kHeight - 1; ++row) {
            for (int column = 1; column < kWidth - 1; ++column) {
                const auto y = [&](int dr, int dc) { return luminance(row + dr, column + dc); };
                const int sobelX = (2 * y(0, 1) + y(-1, 1) + y(1, 1)) - (2 * y(0, -1) + y(-1, -1) + y(1, -1));
                // This is the row above minus the row below, while the horizontal sum is right
                // minus left. Swapping either one mirrors that channel.
                const int sobelY = (2 * y(-1, 0) + y(-1, -1) + y(-1, 1)) - (2 * y(1, 0) + y(1, -1) + y(1, 1));
                // sin(atan(s)) equals s / sqrt(1 + s * s), so a slope stays between -1 and 1
                // however large the sum gets. A sum of 255 gives about -0.7071.
                const double gx = sign * std::sin(std::atan(-sobelX / 255.0));
                const double gy = sign * std::sin(std::atan(-sobelY / 255.0));
                const double gz = std::sqrt(std::max(0.0, 1.0 - gx * gx - gy * gy)) / std::fabs(double(strength));
                const Pixel expected = {toByte((gz + 1.0) * 127.5),
                                        static_cast<uint8_t>(std::clamp(255 - static_cast<int>((gy + 1.0) * 127.5), 0, 255)),
                                        toByte((gx + 1.0) * 127.5)};
                ASSERT_EQ(At(map, kWidth, row, column), expected) << row << "," << column;
            }
        }
    }
}

TEST(NormalMapHelperTest, BorderCopiesTheInnerNeighbours)
{
    // Only the four inner pixels get a value, 11, 12, 21 and 22, so a border pixel that was not
    // filled would still read 0.
    NormalMapBytes map(4 * 4 * 3, 0);
    for (int row = 1; row < 3; ++row) {
        for (int column = 1; column < 3; ++column) {
            for (int c = 0; c < 3; ++c)
                map[(static_cast<size_t>(row) * 4 + column) * 3 + c] = static_cast<uint8_t>(10 * row + column);
        }
    }
    NormalMapHelper helper(0, 3);
    helper.SmoothEdges(map.data(), 4, 4);
    // Each border pixel takes the nearest inner one, and a corner takes its diagonal neighbour:
    // the top right becomes 12 and the bottom left 21.
    const uint8_t expected[4][4] = {{11, 11, 12, 12}, {11, 11, 12, 12}, {21, 21, 22, 22}, {21, 21, 22, 22}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(At(map.data(), 4, row, column)[1], expected[row][column]) << row << "," << column;
    }
}

TEST(NormalMapHelperTest, PicturesWithoutAnInteriorGetAFlatMap)
{
    struct Size {
        int width, height;
    };
    // In every size here one side is below 3, so no pixel has neighbours on all sides.
    for (const Size& size : {Size{1, 1}, Size{2, 5}, Size{5, 2}, Size{1, 9}, Size{2, 2}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const NormalMapBytes picture = MakeGrey(size.width, size.height, [](int row, int) { return static_cast<uint8_t>(row * 50); });
        // Strength 5 must also give the flat blue of 255, not the trunc(1.2 * 127.5) = 153 that a
        // level inner pixel would get.
        for (int strength : {0, 5}) {
            NormalMapHelper helper(0, 3);
            const uint8_t* map = helper.Generate(picture.data(), strength, size.width, size.height, 24, 3);
            ASSERT_NE(map, nullptr);
            ExpectEveryPixel(map, size.width, size.height, kFlat);
        }
    }
}

TEST(NormalMapHelperTest, RefusesWhatItCannotMap)
{
    const NormalMapBytes picture(4 * 4 * 3, 100);
    struct Case {
        const uint8_t* source;
        int mode, width, height, bits, pitch;
        std::string message;
    };
    // The third row uses mode 1, where the step is pitch / width = 4 / 4, one byte per pixel and
    // too few for three channels. Each text is only a part of the printed message.
    const Case cases[] = {
        {nullptr, 0, 4, 4, 24, 12, "_src_img is NULL!!!"},
        {picture.data(), 0, 4, 4, 8, 4, "8-bit"},
        {picture.data(), 1, 4, 4, 24, 4, "shorter than three bytes"},
        {picture.data(), 0, 0, 4, 24, 0, "no pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        NormalMapHelper helper(c.mode, 3);
        testing::internal::CaptureStderr();
        EXPECT_EQ(helper.Generate(c.source, 1, c.width, c.height, c.bits, c.pitch), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos);
        // A refused picture leaves the helper without a map, so GetMap agrees with the null
        // result.
        EXPECT_EQ(helper.GetMap(), nullptr);
    }
}

TEST(NormalMapHelperTest, UnknownDepthPrintsAndLeavesTheMapUnwritten)
{
    const NormalMapBytes picture(4 * 4 * 3, 100);
    NormalMapHelper helper(0, 3);
    testing::internal::CaptureStderr();
    const uint8_t* map = helper.Generate(picture.data(), 1, 4, 4, 16, 12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "We have critical problem\n");
    ASSERT_NE(map, nullptr);
    // The map exists but holds zeros. 32 bytes are sixteen pixels at the two bytes that a depth of
    // 16 bits stands for, so the comparison goes no further than that.
    EXPECT_EQ(NormalMapBytes(map, map + 32), NormalMapBytes(32, 0));
    EXPECT_TRUE(helper.Release());
    EXPECT_EQ(helper.GetMap(), nullptr);
}

TEST(NormalMapHelperTest, CallersPitchSetsTheSourcePixelStep)
{
    // Mode 1 with four-byte source pixels reads the same heights as mode 0
    // with packed three-byte ones.
    const NormalMapBytes packed = MakeGrey(4, 4, [](int row, int column) { return static_cast<uint8_t>(column * 40 + row * 20); });
    // The filler 0xCC stays in each fourth byte. If it were read as a channel, the heights would
    // differ from the packed picture.
    NormalMapBytes wide(16 * 4, 0xCC);
    for (size_t pixel = 0; pixel < 16; ++pixel)
        std::copy_n(packed.begin() + pixel * 3, 3, wide.begin() + pixel * 4);
    NormalMapHelper reference(0, 3);
    NormalMapHelper pitched(1, 3);
    const uint8_t* a = reference.Generate(packed.data(), 2, 4, 4, 24, 12);
    // The step is pitch / width = 16 / 4 = 4 bytes. The resulting map still has three bytes per
    // pixel, hence the 48 bytes compared below.
    const uint8_t* b = pitched.Generate(wide.data(), 2, 4, 4, 24, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(NormalMapBytes(a, a + 48), NormalMapBytes(b, b + 48));
}

}  // namespace
}  // namespace Tandrel
