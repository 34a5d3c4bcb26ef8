#include "Common/FreeImageBitmap.h"
#include "Ingredient/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace Tandrel {
namespace {

using Rational = std::pair<uint32_t, uint32_t>;

void SetRationalTag(FIBITMAP* bitmap, const char* key, const Rational& value)
{
    FITAG* tag = FreeImage_CreateTag();
    const DWORD data[2] = {value.first, value.second};
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagType(tag, FIDT_RATIONAL);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, sizeof(data));
    FreeImage_SetTagValue(tag, data);
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, key, tag);
    FreeImage_DeleteTag(tag);
}

void SetUnitTag(FIBITMAP* bitmap, uint16_t unit)
{
    FITAG* tag = FreeImage_CreateTag();
    const WORD data = unit;
    FreeImage_SetTagKey(tag, "ResolutionUnit");
    FreeImage_SetTagType(tag, FIDT_SHORT);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, sizeof(data));
    FreeImage_SetTagValue(tag, &data);
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", tag);
    FreeImage_DeleteTag(tag);
}

struct Case {
    const char* name;
    std::optional<Rational> x;
    std::optional<Rational> y;
    std::optional<uint16_t> unit;
    unsigned ownDotsPerMetre;  // FreeImage's value of the bitmap
    int32_t expectedX;
    int32_t expectedY;
};

TEST(ImageResolutionTest, TagsOrTheBitmapsOwnValueGiveTheDotsPerMetre)
{
    const Case cases[] = {
        {"300 per inch", Rational{300, 1}, Rational{300, 1}, 2, 0, 11810, 11810},
        {"118 per centimetre", Rational{118, 1}, Rational{236, 2}, 3, 0, 11800, 11800},
        {"no unit of length", Rational{5000, 2}, Rational{4000, 1}, 1, 0, 2500, 4000},
        {"72 per inch", Rational{72, 1}, Rational{72, 1}, 2, 0, 2834, 2834},
        {"zero denominator", Rational{300, 0}, Rational{300, 1}, 2, 3937, 3937, 11810},
        {"zero numerator", Rational{0, 1}, Rational{0, 1}, 2, 0, 2834, 2834},
        {"no vertical tag", Rational{300, 1}, std::nullopt, 2, 5000, 11810, 5000},
        {"no unit tag", Rational{300, 1}, Rational{300, 1}, std::nullopt, 0, 2834, 2834},
        {"no tags, own value", std::nullopt, std::nullopt, std::nullopt, 5000, 5000, 5000},
        {"no tags, no own value", std::nullopt, std::nullopt, std::nullopt, 0, 2834, 2834},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FreeImageBitmap bitmap(FreeImage_Allocate(6, 3, 24));
        ASSERT_TRUE(bitmap);
        FreeImage_SetDotsPerMeterX(bitmap.get(), c.ownDotsPerMetre);
        FreeImage_SetDotsPerMeterY(bitmap.get(), c.ownDotsPerMetre);
        if (c.x)
            SetRationalTag(bitmap.get(), "XResolution", *c.x);
        if (c.y)
            SetRationalTag(bitmap.get(), "YResolution", *c.y);
        if (c.unit)
            SetUnitTag(bitmap.get(), *c.unit);
        Image image;
        image.ReadBitmapInfo(bitmap.get());
        EXPECT_EQ(image.GetDotsPerMetreX(), c.expectedX);
        EXPECT_EQ(image.GetDotsPerMetreY(), c.expectedY);
        EXPECT_EQ(image.GetWidth(), 6);
        EXPECT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(image.GetBPP(), 24);
        EXPECT_EQ(image.GetPitch(), 20);
    }
}

TEST(ImageResolutionTest, RawResolutionKeepsZeroWhenNothingGivesOne)
{
    const FreeImageBitmap bitmap(FreeImage_Allocate(2, 2, 24));
    FreeImage_SetDotsPerMeterX(bitmap.get(), 0);
    FreeImage_SetDotsPerMeterY(bitmap.get(), 0);
    int32_t x = -1;
    int32_t y = -1;
    Image::ReadResolution(bitmap.get(), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(ImageResolutionTest, PackedRowsDropThePadding)
{
    const FreeImageBitmap bitmap(FreeImage_Allocate(3, 2, 24));
    for (int row = 0; row < 2; ++row) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), row);
        for (int k = 0; k < 12; ++k)
            line[k] = static_cast<BYTE>(row * 16 + k);
    }
    const std::vector<uint8_t> packed = Image::PackBitmapRows(bitmap.get());
    ASSERT_EQ(packed.size(), 18u);
    EXPECT_EQ(packed[8], 8);
    EXPECT_EQ(packed[9], 16);
    EXPECT_EQ(packed[17], 24);
}

}  // namespace
}  // namespace Tandrel
