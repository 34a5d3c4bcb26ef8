#include "Common/PictureDecoder.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace Tandrel {
namespace {

using PictureBytes = std::vector<uint8_t>;

// Returns an empty array when FreeImage cannot save the bitmap in this format.
// FreeImage_AcquireMemory hands out a pointer into the stream's own buffer, so the bytes are
// copied before the stream is closed.
QByteArray PictureDecoderTestEncode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    QByteArray bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory, 0)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

// Quality 100 keeps the loss of JPEG small.
QByteArray PictureDecoderTestQtEncode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

// A 3 x 2 palette picture whose bottom-left pixel takes entry 1.
FreeImageBitmap PictureDecoderTestPalette(int bits)
{
    FreeImageBitmap bitmap(FreeImage_Allocate(3, 2, bits));
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    palette[0] = RGBQUAD{30, 20, 10, 0};
    palette[1] = RGBQUAD{100, 150, 200, 0};  // blue first
    BYTE* bottom = FreeImage_GetScanLine(bitmap.get(), 0);
    // Pixels are packed from the high end of the byte: entry 1 for the leftmost pixel is the top
    // bit at 1 bit (0x80), the high half at 4 bits (0x10) and the whole byte at 8 bits. The
    // remaining pixels stay at entry 0.
    bottom[0] = bits == 1 ? 0x80 : bits == 4 ? 0x10 : 1;
    return bitmap;
}

// A 3 x 2 picture of 16-bit samples, every pixel the same.
template <typename Pixel>
FreeImageBitmap PictureDecoderTestDeep(FREE_IMAGE_TYPE type, int bits, const Pixel& value)
{
    // Pixel has to be the sample structure of the given type, with a size of bits / 8 bytes:
    // uint16_t for 16 bits, FIRGB16 for 48, FIRGBA16 for 64. Otherwise the writes would not line
    // up with the row.
    FreeImageBitmap bitmap(FreeImage_AllocateT(type, 3, 2, bits));
    for (int row = 0; row < 2; ++row) {
        auto* line = reinterpret_cast<Pixel*>(FreeImage_GetScanLine(bitmap.get(), row));
        for (int column = 0; column < 3; ++column)
            line[column] = value;
    }
    return bitmap;
}

// Fills a 3 x 2 bitmap with one pixel value given as raw bytes in memory order. The value has to
// be bits / 8 bytes long, because its length is also the step from one column to the next.
FreeImageBitmap PictureDecoderTestUniform(int bits, const PictureBytes& pixel)
{
    FreeImageBitmap bitmap(FreeImage_Allocate(3, 2, bits));
    // An 8-bit pixel is a palette index. This grey ramp maps every index to the same grey level,
    // so the value 77 decodes to 77, 77, 77.
    if (bits == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    }
    // Each row is fetched anew, because FreeImage pads rows to whole groups of 4 bytes: 3 pixels
    // at 24 bits take 9 bytes but occupy 12.
    for (int row = 0; row < 2; ++row) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), row);
        for (int column = 0; column < 3; ++column)
            std::memcpy(line + column * pixel.size(), pixel.data(), pixel.size());
    }
    return bitmap;
}

// A resolution of 11811 dots per metre is 300 dots per inch (300 / 0.0254), and 3780 is about 96.
QImage PictureDecoderTestColourImage(int width, int height, int dotsPerMetre)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

// Overwrites two bytes in place and does not grow the array, so the field has to exist already.
// 0x1234 is stored as 12 34 when big-endian and as 34 12 otherwise.
void PictureDecoderTestPut16(QByteArray& bytes, qsizetype at, uint16_t value, bool bigEndian)
{
    bytes[at + (bigEndian ? 0 : 1)] = static_cast<char>(value >> 8);
    bytes[at + (bigEndian ? 1 : 0)] = static_cast<char>(value & 0xFF);
}

void PictureDecoderTestPut32(QByteArray& bytes, qsizetype at, uint32_t value, bool bigEndian)
{
    // k counts from the most significant byte: k = 0 takes bits 24 to 31 and goes to the first
    // place when big-endian, to the fourth otherwise.
    for (int k = 0; k < 4; ++k)
        bytes[at + (bigEndian ? k : 3 - k)] = static_cast<char>(value >> (8 * (3 - k)));
}

// A little-endian TIFF block holding one directory with the resolution tags
// (x and y as rationals, the unit as a short), as a camera writes it. Offsets
// in it: the directory at 8, the entries from 10 (x, y, unit), the x value
// field at 18, the y value field at 30.
QByteArray PictureDecoderTestExif(uint32_t x, uint32_t y, uint16_t unit)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // Room for the entry count (2), three entries of 12 bytes, the offset of a next directory (4,
    // left at zero for none) and two rationals of 8 bytes. With the header the block is 66 bytes
    // long.
    tiff.append(QByteArray(2 + 3 * 12 + 4 + 16, '\0'));
    PictureDecoderTestPut16(tiff, 8, 3, false);
    // An entry is tag, type, count and a value field of 4 bytes. The field holds an offset for a
    // rational, which does not fit in it, and the value itself for a short. In little-endian order
    // a short written as 32 bits still has its bytes in the first two places.
    const auto entry = [&tiff](int index, uint16_t tag, uint16_t type, uint32_t value) {
        const qsizetype at = 10 + index * 12;
        PictureDecoderTestPut16(tiff, at, tag, false);
        PictureDecoderTestPut16(tiff, at + 2, type, false);
        PictureDecoderTestPut32(tiff, at + 4, 1, false);
        PictureDecoderTestPut32(tiff, at + 8, value, false);
    };
    // Comes to 50, just after the directory: x takes bytes 50 to 57 and y takes 58 to 65, each a
    // numerator followed by the denominator 1.
    const uint32_t values = 10 + 3 * 12 + 4;
    entry(0, 0x011A, 5, values);
    entry(1, 0x011B, 5, values + 8);
    entry(2, 0x0128, 3, unit);
    PictureDecoderTestPut32(tiff, values, x, false);
    PictureDecoderTestPut32(tiff, values + 4, 1, false);
    PictureDecoderTestPut32(tiff, values + 8, y, false);
    PictureDecoderTestPut32(tiff, values + 12, 1, false);
    return tiff;
}

// The JPEG with an EXIF block holding the TIFF block, after its JFIF header.
QByteArray PictureDecoderTestWithExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1\0\0", 4);
    // The length of a JPEG segment is big-endian and counts its own two bytes but not the marker
    // before them, hence the + 2.
    PictureDecoderTestPut16(segment, 2, static_cast<uint16_t>(payload.size() + 2), true);
    // Works because the JFIF segment comes first. Its length sits at offset 4, after the start
    // marker and the segment's own marker, and counts from there: a usual length of 16 gives 20,
    // where the EXIF segment goes in.
    const qsizetype jfifEnd = 4 + ((static_cast<uint8_t>(jpeg[4]) << 8) | static_cast<uint8_t>(jpeg[5]));
    return jpeg.left(jfifEnd) + segment + payload + jpeg.mid(jfifEnd);
}

// The JFIF density fields of a JPEG written by Qt, whose JFIF header comes
// first: unit at 13, x density at 14, y density at 16.
QByteArray PictureDecoderTestWithJfif(QByteArray jpeg, uint8_t unit, uint16_t x, uint16_t y)
{
    // The array is taken by value, so the caller's JPEG stays as it was and can serve as the base
    // for several cases.
    jpeg[13] = static_cast<char>(unit);
    PictureDecoderTestPut16(jpeg, 14, x, true);
    PictureDecoderTestPut16(jpeg, 16, y, true);
    return jpeg;
}

// The bytes of the bottom-left pixel.
PictureBytes PictureDecoderTestFirstPixel(FIBITMAP* bitmap)
{
    // Divides the depth by 8, so it suits bitmaps of whole bytes per pixel, as the decoder returns
    // them: 3 bytes at 24 bits, 4 at 32.
    const BYTE* line = FreeImage_GetScanLine(bitmap, 0);
    return PictureBytes(line, line + FreeImage_GetBPP(bitmap) / 8);
}

PictureDecoder::Result PictureDecoderTestDecode(const QByteArray& bytes, const char* name = "picture")
{
    return PictureDecoder::Decode(bytes, PictureDecoder::Detection::ContentThenName, QString::fromLatin1(name));
}

TEST(PictureDecoderTest, ConvertsEveryCommonLayoutToTwentyFourOrThirtyTwoBits)
{
    const FreeImageBitmap palette1 = PictureDecoderTestPalette(1);
    const FreeImageBitmap palette4 = PictureDecoderTestPalette(4);
    const FreeImageBitmap palette8 = PictureDecoderTestPalette(8);
    const FreeImageBitmap grey8 = PictureDecoderTestUniform(8, {77});
    // 16-bit samples are reduced by keeping the high byte: 0xABCD has to come out as 0xAB.
    const FreeImageBitmap grey16 = PictureDecoderTestDeep<uint16_t>(FIT_UINT16, 16, 0xABCD);
    // The two bytes make 0x7C00, which in the 5-5-5 layout is all red bits set and nothing else.
    // It has to widen to the full 255 and not to 248, which a plain shift would give.
    const FreeImageBitmap rgb555 = PictureDecoderTestUniform(16, {0x00, 0x7C});
    const FreeImageBitmap rgb24 = PictureDecoderTestUniform(24, {1, 2, 3});
    const FreeImageBitmap rgba32 = PictureDecoderTestUniform(32, {1, 2, 3, 4});
    // FIRGB16 lists red first, while the result is blue first, so the expected bytes are 0x9A,
    // 0x56, 0x12.
    const FreeImageBitmap rgb48 = PictureDecoderTestDeep(FIT_RGB16, 48, FIRGB16{0x1234, 0x5678, 0x9ABC});
    const FreeImageBitmap rgba64 = PictureDecoderTestDeep(FIT_RGBA16, 64, FIRGBA16{0x1234, 0x5678, 0x9ABC, 0x8000});
    QImage qtGrey16(3, 2, QImage::Format_Grayscale16);
    qtGrey16.fill(QColor::fromRgba64(0x4040, 0x4040, 0x4040));
    QImage qtMono(3, 2, QImage::Format_Mono);  // as small pictures are often written
    // Entry 1 is white and the fill sets every pixel to 1, so white is expected; a decoder that
    // ignored the palette or mixed up its entries would give something else.
    qtMono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    qtMono.fill(1);

    // The length of pixel also sets the expected depth: 3 bytes mean a 24-bit result, 4 bytes a
    // 32-bit one. sourceBits is the depth in the file before conversion, so a 1-bit PNG reports 1
    // although its result has 24.
    struct Case {
        const char* name;
        QByteArray bytes;
        unsigned sourceBits;
        PictureBytes pixel;  // blue, green, red (, alpha)
    };
    const Case cases[] = {
        {"palette1.png", PictureDecoderTestEncode(palette1.get(), FIF_PNG), 1, {100, 150, 200}},
        {"palette4.png", PictureDecoderTestEncode(palette4.get(), FIF_PNG), 4, {100, 150, 200}},
        {"palette8.bmp", PictureDecoderTestEncode(palette8.get(), FIF_BMP), 8, {100, 150, 200}},
        {"palette8.gif", PictureDecoderTestEncode(palette8.get(), FIF_GIF), 8, {100, 150, 200}},
        {"grey8.png", PictureDecoderTestEncode(grey8.get(), FIF_PNG), 8, {77, 77, 77}},
        {"grey8.tga", PictureDecoderTestEncode(grey8.get(), FIF_TARGA), 8, {77, 77, 77}},
        {"grey16.png", PictureDecoderTestEncode(grey16.get(), FIF_PNG), 16, {0xAB, 0xAB, 0xAB}},
        {"grey16.tif", PictureDecoderTestEncode(grey16.get(), FIF_TIFF), 16, {0xAB, 0xAB, 0xAB}},
        {"rgb555.bmp", PictureDecoderTestEncode(rgb555.get(), FIF_BMP), 16, {0, 0, 255}},
        {"rgb24.tga", PictureDecoderTestEncode(rgb24.get(), FIF_TARGA), 24, {1, 2, 3}},
        {"rgba32.tga", PictureDecoderTestEncode(rgba32.get(), FIF_TARGA), 32, {1, 2, 3, 4}},
        {"rgba32.png", PictureDecoderTestEncode(rgba32.get(), FIF_PNG), 32, {1, 2, 3, 4}},
        {"rgb48.png", PictureDecoderTestEncode(rgb48.get(), FIF_PNG), 48, {0x9A, 0x56, 0x12}},
        {"rgb48.tif", PictureDecoderTestEncode(rgb48.get(), FIF_TIFF), 48, {0x9A, 0x56, 0x12}},
        {"rgba64.png", PictureDecoderTestEncode(rgba64.get(), FIF_PNG), 64, {0x9A, 0x56, 0x12, 0x80}},
        {"rgba64.tif", PictureDecoderTestEncode(rgba64.get(), FIF_TIFF), 64, {0x9A, 0x56, 0x12, 0x80}},
        {"qt-grey16.png", PictureDecoderTestQtEncode(qtGrey16, "PNG"), 16, {0x40, 0x40, 0x40}},
        {"qt-mono.png", PictureDecoderTestQtEncode(qtMono, "PNG"), 1, {255, 255, 255}},
    };
    // The name is passed along for a reason: with ContentThenName detection it can settle the
    // format where the content does not, as with the extension of a TGA file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const PictureDecoder::Result result = PictureDecoderTestDecode(c.bytes, c.name);
        ASSERT_EQ(result.status, PictureDecoder::Status::Decoded) << result.message.toStdString();
        EXPECT_EQ(result.sourceBitsPerPixel, c.sourceBits);
        // Sources with 16-bit samples must come out as a standard bitmap too, or the reads by
        // bytes per pixel below would not fit.
        EXPECT_EQ(FreeImage_GetImageType(result.bitmap.get()), FIT_BITMAP);
        EXPECT_EQ(FreeImage_GetBPP(result.bitmap.get()), c.pixel.size() * 8);
        EXPECT_EQ(FreeImage_GetWidth(result.bitmap.get()), 3u);
        EXPECT_EQ(FreeImage_GetHeight(result.bitmap.get()), 2u);
        EXPECT_EQ(PictureDecoderTestFirstPixel(result.bitmap.get()), c.pixel);
    }
}

TEST(PictureDecoderTest, DecodesJpegPicturesBottomRowFirst)
{
    // Whole blocks of one colour, so that the compression keeps them.
    QImage image = PictureDecoderTestColourImage(16, 16, 3780);
    // QImage counts rows from the top, so rows 8 to 15 are the lower half. The split at row 8
    // falls on the edge of the 8 x 8 blocks JPEG compresses, which keeps both colours out of one
    // block.
    for (int row = 8; row < 16; ++row) {
        for (int column = 0; column < 16; ++column)
            image.setPixelColor(column, row, QColor(0, 0, 255));  // the bottom half
    }
    const PictureDecoder::Result result = PictureDecoderTestDecode(PictureDecoderTestQtEncode(image, "JPEG"));
    ASSERT_EQ(result.status, PictureDecoder::Status::Decoded) << result.message.toStdString();
    EXPECT_EQ(FreeImage_GetBPP(result.bitmap.get()), 24u);
    EXPECT_EQ(FreeImage_GetWidth(result.bitmap.get()), 16u);
    EXPECT_EQ(FreeImage_GetHeight(result.bitmap.get()), 16u);
    // Allows a difference of 8 per channel, since JPEG does not return exact values. That is far
    // less than the distance between the two colours, so swapped rows or channels still fail.
    const auto near = [](const PictureBytes& pixel, const PictureBytes& expected) {
        for (size_t k = 0; k < expected.size(); ++k) {
            if (std::abs(int(pixel[k]) - int(expected[k])) > 8)
                return false;
        }
        return true;
    };
    const BYTE* bottom = FreeImage_GetScanLine(result.bitmap.get(), 0);
    const BYTE* top = FreeImage_GetScanLine(result.bitmap.get(), 15);
    EXPECT_TRUE(near(PictureBytes(bottom, bottom + 3), {255, 0, 0}));
    EXPECT_TRUE(near(PictureBytes(top, top + 3), {50, 100, 200}));
}

// The resolution of a JPEG must be what FreeImage's own reader gave, since
// the texture sizes in millimetres depend on it.
TEST(PictureDecoderTest, JpegResolutionIsTheOneFreeImageGave)
{
    // The base for all the cases; the helpers change or extend copies of it, so a case differs
    // from the others in its resolution data alone.
    const QByteArray plain = PictureDecoderTestQtEncode(PictureDecoderTestColourImage(8, 8, 11811), "JPEG");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"JFIF in inches", plain},
        {"JFIF in centimetres", PictureDecoderTestWithJfif(plain, 2, 118, 50)},
        {"JFIF aspect ratio only", PictureDecoderTestWithJfif(plain, 0, 1, 1)},
        {"JFIF zero density", PictureDecoderTestWithJfif(plain, 1, 0, 0)},
        {"JFIF unknown unit", PictureDecoderTestWithJfif(plain, 3, 10, 10)},
        {"EXIF in inches", PictureDecoderTestWithExif(plain, PictureDecoderTestExif(300, 200, 2))},
        {"EXIF in centimetres", PictureDecoderTestWithExif(plain, PictureDecoderTestExif(118, 118, 3))},
        {"EXIF without an absolute unit", PictureDecoderTestWithExif(plain, PictureDecoderTestExif(500, 400, 1))},
        {"EXIF zero numerator", PictureDecoderTestWithExif(plain, PictureDecoderTestExif(0, 72, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FreeImage asks for a non-const pointer but only reads from it here. The stream uses the
        // array's bytes in place, so they have to outlive it.
        FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(c.bytes.constData())),
                                                static_cast<DWORD>(c.bytes.size()));
        const FreeImageBitmap reference(FreeImage_LoadFromMemory(FIF_JPEG, memory, 0));
        // Closed before the assertion, so that a failed load does not leave the stream open.
        FreeImage_CloseMemory(memory);
        ASSERT_TRUE(reference);
        const PictureDecoder::Result result = PictureDecoderTestDecode(c.bytes);
        ASSERT_TRUE(result);
        // The raw fields are compared first, then the values Image::ReadResolution derives from
        // them. No numbers are written down: what FreeImage gives for the same bytes is the
        // expected result.
        EXPECT_EQ(FreeImage_GetDotsPerMeterX(result.bitmap.get()), FreeImage_GetDotsPerMeterX(reference.get()));
        EXPECT_EQ(FreeImage_GetDotsPerMeterY(result.bitmap.get()), FreeImage_GetDotsPerMeterY(reference.get()));
        int32_t expectedX = 0;
        int32_t expectedY = 0;
        Image::ReadResolution(reference.get(), expectedX, expectedY);
        int32_t x = 0;
        int32_t y = 0;
        Image::ReadResolution(result.bitmap.get(), x, y);
        EXPECT_EQ(x, expectedX);
        EXPECT_EQ(y, expectedY);
    }
}

// FreeImage's own JPEG reader crashed on damaged EXIF blocks. The pixels of
// such a picture still load; the damaged block gives no resolution, so the
// JFIF density (300 dots per inch here) holds.
TEST(PictureDecoderTest, DamagedExifBlocksAreIgnored)
{
    const QByteArray plain = PictureDecoderTestQtEncode(PictureDecoderTestColourImage(8, 8, 11811), "JPEG");
    const QByteArray intact = PictureDecoderTestExif(300, 300, 2);
    // Each damage function edits a copy of an intact TIFF block in place, so the cases differ in
    // just the spot they spoil.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    // Offset 4 of the block holds the position of the directory and offset 8 its entry count. A
    // count of 0xFFFF stands for 65535 entries of 12 bytes, in a block of 66 bytes.
    const Case cases[] = {
        {"directory past the end", [](QByteArray& tiff) { PictureDecoderTestPut32(tiff, 4, 0x7FFFFFF0u, false); }},
        {"directory offset wrapping", [](QByteArray& tiff) { PictureDecoderTestPut32(tiff, 4, 0xFFFFFFFFu, false); }},
        // The block that crashed FreeImage's reader: it read on past the block.
        {"entry count past the end", [](QByteArray& tiff) { PictureDecoderTestPut16(tiff, 8, 0xFFFF, false); }},
        {"rationals past the end",
         [](QByteArray& tiff) {
             // Adding the 8 bytes of a rational to 0xFFFFFFF8 wraps to 0 in 32 bits, so a bounds
             // check on such a sum would let it through. The y offset becomes 62 of 66, inside the
             // block but with 4 bytes left where 8 are needed.
             PictureDecoderTestPut32(tiff, 18, 0xFFFFFFF8u, false);
             PictureDecoderTestPut32(tiff, 30, static_cast<uint32_t>(tiff.size() - 4), false);
         }},
        {"cut inside the directory", [](QByteArray& tiff) { tiff.truncate(20); }},
        {"cut inside the header", [](QByteArray& tiff) { tiff.truncate(5); }},
        {"unknown byte order", [](QByteArray& tiff) { tiff[0] = 'X'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, because the damage would otherwise add up.
        QByteArray tiff = intact;
        c.damage(tiff);
        const PictureDecoder::Result result = PictureDecoderTestDecode(PictureDecoderTestWithExif(plain, tiff));
        ASSERT_EQ(result.status, PictureDecoder::Status::Decoded) << result.message.toStdString();
        int32_t x = 0;
        int32_t y = 0;
        Image::ReadResolution(result.bitmap.get(), x, y);
        // 300 dots per inch is 11811 dots per metre. The intact EXIF block would give the same
        // figure, so this shows that the resolution survives the damage, not which block it came
        // from.
        EXPECT_EQ(x, 11811);
        EXPECT_EQ(y, 11811);
    }
}

TEST(PictureDecoderTest, RefusesHostilePicturesBeforeDecodingThem)
{
    const QByteArray png = PictureDecoderTestEncode(PictureDecoderTestUniform(24, {1, 2, 3}).get(), FIF_PNG);
    const QByteArray jpeg = PictureDecoderTestQtEncode(PictureDecoderTestColourImage(8, 8, 3780), "JPEG");
    // Width and height lie at 16 and 20, after the 8-byte signature and the length and type of the
    // first chunk. The chunk's checksum is not updated, so the claimed size has to be judged
    // before a checksum error could hide it.
    const auto pngClaiming = [&png](uint32_t width, uint32_t height) {
        QByteArray bytes = png;
        PictureDecoderTestPut32(bytes, 16, width, true);
        PictureDecoderTestPut32(bytes, 20, height, true);
        return bytes;
    };
    // Type 2 is plain true colour and type 10 the run-length form; byte 16 is the depth. Read as a
    // run-length packet, the filler 0x7F announces 128 literal pixels, which is 384 bytes and more
    // than the 200 of that case.
    const auto tgaHeader = [](uint8_t type, uint16_t width, uint16_t height, int bodyBytes) {
        QByteArray bytes(18, '\0');
        bytes[2] = static_cast<char>(type);
        PictureDecoderTestPut16(bytes, 12, width, false);
        PictureDecoderTestPut16(bytes, 14, height, false);
        bytes[16] = 24;
        return bytes + QByteArray(bodyBytes, '\x7F');
    };
    QByteArray jpegFrame = jpeg;
    // Finds the frame header of the JPEG. Height is 5 bytes after the marker and width 7, behind
    // the marker (2), the length (2) and the sample precision (1).
    const qsizetype frame = jpegFrame.indexOf("\xFF\xC0");
    PictureDecoderTestPut16(jpegFrame, frame + 5, 60000, true);
    PictureDecoderTestPut16(jpegFrame, frame + 7, 60000, true);
    QByteArray bmp = PictureDecoderTestEncode(PictureDecoderTestUniform(24, {1, 2, 3}).get(), FIF_BMP);
    // The height field at 22 is signed, and a negative one means rows from the top. This value is
    // -2147483648, whose positive counterpart does not fit in 32 bits; the message has to show
    // 2147483648 all the same.
    PictureDecoderTestPut32(bmp, 22, 0x80000000u, false);
    // The screen is 10 x 10, but the frame that follows claims a width of 0x4E20 = 20000 and a
    // height of 5. The expected "20000 x 10" takes the larger figure for each side, so checking
    // the screen size alone would miss it.
    QByteArray gif("GIF89a\x0A\0\x0A\0\0\0\0", 13);
    gif += QByteArray("\x2C\0\0\0\0\x20\x4E\x05\0\0", 10);
    const FreeImageBitmap floats(FreeImage_AllocateT(FIT_FLOAT, 3, 2, 32));

    // messagePart is a fragment the message has to contain, so the rest of the wording is free to
    // change.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* fileName;
        PictureDecoder::Status status;
        const char* messagePart;
    };
    using Status = PictureDecoder::Status;
    // A side of 16385 is refused by itself. 16384 x 16384 is refused for its 268435456 pixels,
    // with a message about megapixels and not about the sides. TooLarge is for what the header
    // claims; Damaged is for sizes that are allowed but not backed by the data, such as 4000 x
    // 4000 pixels in 200 bytes.
    const Case cases[] = {
        {"TGA claiming 65313 x 255", tgaHeader(2, 65313, 255, 100), "big.tga", Status::TooLarge, "65313 x 255"},
        {"RLE TGA promising more than it holds", tgaHeader(10, 4000, 4000, 200), "rle.tga", Status::Damaged,
         "damaged"},
        {"TGA cut inside its pixels", tgaHeader(2, 100, 100, 300), "cut.tga", Status::Damaged, "damaged"},
        {"PNG wider than the side limit", pngClaiming(16385, 1), "wide.png", Status::TooLarge, "16385 x 1"},
        {"PNG over the pixel limit", pngClaiming(16384, 16384), "square.png", Status::TooLarge, "256 megapixels"},
        {"PNG cut after its header", png.left(40), "cut.png", Status::Damaged, "damaged"},
        {"JPEG frame of 60000 x 60000", jpegFrame, "big.jpg", Status::TooLarge, "60000 x 60000"},
        {"JPEG cut inside its markers", jpeg.left(30), "cut.jpg", Status::Damaged, "damaged"},
        {"BMP with the most negative height", bmp, "tall.bmp", Status::TooLarge, "2147483648"},
        {"GIF frame larger than its screen", gif, "frame.gif", Status::TooLarge, "20000 x 10"},
        {"TIFF directory outside the file", QByteArray("II*\0\xF0\xFF\xFF\x7F", 8), "far.tif", Status::Damaged,
         "damaged"},
        {"floating-point TIFF", PictureDecoderTestEncode(floats.get(), FIF_TIFF), "float.tif", Status::Unreadable,
         "pixel format (32 bits per pixel) cannot be read"},
        {"text", QByteArray("just some words, not a picture"), "notes.txt", Status::UnknownFormat, "not a picture"},
        {"nothing", QByteArray(), "empty.png", Status::UnknownFormat, "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureDecoder::Result result = PictureDecoderTestDecode(c.bytes, c.fileName);
        EXPECT_EQ(result.status, c.status);
        // A refusal must not hand over a partly decoded bitmap along with its error status.
        EXPECT_FALSE(result.bitmap);
        EXPECT_TRUE(result.message.contains(QLatin1String(c.messagePart))) << result.message.toStdString();
    }
}

// A 2 x 2 RGB PSD file of red 3, green 2, blue 1 whose one resource is a
// thumbnail holding the JPEG stream.
QByteArray PictureDecoderTestPsd(const QByteArray& thumbnailJpeg)
{
    QByteArray header(26, '\0');
    header.replace(0, 4, "8BPS");
    PictureDecoderTestPut16(header, 4, 1, true);    // version
    PictureDecoderTestPut16(header, 12, 3, true);   // channels
    PictureDecoderTestPut32(header, 14, 2, true);   // height
    PictureDecoderTestPut32(header, 18, 2, true);   // width
    PictureDecoderTestPut16(header, 22, 8, true);   // bits a channel
    PictureDecoderTestPut16(header, 24, 3, true);   // RGB

    QByteArray thumbnail(28, '\0');
    PictureDecoderTestPut32(thumbnail, 0, 1, true);  // JPEG
    PictureDecoderTestPut32(thumbnail, 4, 8, true);
    PictureDecoderTestPut32(thumbnail, 8, 8, true);
    // The bytes per row, 8 pixels of 3 bytes, and then the unpacked size, 24 * 8 = 192. The size
    // of the JPEG stream follows at 20.
    PictureDecoderTestPut32(thumbnail, 12, 24, true);
    PictureDecoderTestPut32(thumbnail, 16, 24 * 8, true);
    PictureDecoderTestPut32(thumbnail, 20, static_cast<uint32_t>(thumbnailJpeg.size()), true);
    PictureDecoderTestPut16(thumbnail, 24, 24, true);
    PictureDecoderTestPut16(thumbnail, 26, 1, true);
    thumbnail += thumbnailJpeg;
    // Resources in a PSD file take an even number of bytes, so an odd one gets a filler byte. This
    // has to come before the sizes are written below, which include it.
    if (thumbnail.size() % 2 != 0)
        thumbnail += '\0';

    // Signature, resource number 0x040C (the thumbnail), an empty name padded to two bytes, and
    // the size at 8, filled in on the next line.
    QByteArray resource("8BIM\x04\x0C\0\0\0\0\0\0", 12);
    PictureDecoderTestPut32(resource, 8, static_cast<uint32_t>(thumbnail.size()), true);
    resource += thumbnail;
    QByteArray resources(4, '\0');
    PictureDecoderTestPut32(resources, 0, static_cast<uint32_t>(resource.size()), true);
    resources += resource;

    // The colour and layer sections are present but empty: each consists of its own 4-byte length,
    // which is zero.
    const QByteArray noColourData(4, '\0');
    const QByteArray noLayers(4, '\0');
    // Two zero bytes for no compression, then the planes one after the other: four bytes of red 3,
    // four of green 2, four of blue 1.
    const QByteArray planes("\0\0\x03\x03\x03\x03\x02\x02\x02\x02\x01\x01\x01\x01", 14);  // raw
    return header + noColourData + resources + noLayers + planes;
}

// FreeImage decodes the JPEG streams embedded in PSD and JNG files with its
// own JPEG reader: it must never see them.
TEST(PictureDecoderTest, PsdThumbnailsAreNeverDecoded)
{
    const QByteArray jpeg = PictureDecoderTestQtEncode(PictureDecoderTestColourImage(8, 8, 3780), "JPEG");
    // The thumbnail's JPEG carries an EXIF block, so it is the very kind of stream that must not
    // reach FreeImage's own reader.
    const QByteArray psd = PictureDecoderTestPsd(PictureDecoderTestWithExif(jpeg, PictureDecoderTestExif(1, 1, 2)));
    const PictureDecoder::Result result = PictureDecoderTestDecode(psd);
    ASSERT_TRUE(result) << result.message.toStdString();
    EXPECT_EQ(FreeImage_GetThumbnail(result.bitmap.get()), nullptr);
    EXPECT_EQ(FreeImage_GetWidth(result.bitmap.get()), 2u);
    // The planes are stored red first, the decoded pixel blue first, hence 1, 2, 3. This also
    // shows that the main picture is read although its thumbnail is left out.
    EXPECT_EQ(PictureDecoderTestFirstPixel(result.bitmap.get()), (PictureBytes{1, 2, 3}));

    // A resource section, or a resource in it, running past its end.
    QByteArray longSection = psd;
    // The length of the resource section lies at 30, after the 26-byte header and the 4-byte
    // colour section.
    PictureDecoderTestPut32(longSection, 30, 0x7FFFFFF0u, true);
    EXPECT_EQ(PictureDecoderTestDecode(longSection).status, PictureDecoder::Status::Damaged);
    QByteArray longResource = psd;
    // The section's contents begin at 34, and 8 bytes into the first resource is its size field.
    PictureDecoderTestPut32(longResource, 34 + 8, 0x7FFFFFF0u, true);
    EXPECT_EQ(PictureDecoderTestDecode(longResource).status, PictureDecoder::Status::Damaged);
}

// Builds a chunk in the layout PNG and JNG share: length, type, data, checksum. The length counts
// the data alone.
QByteArray PictureDecoderTestChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    PictureDecoderTestPut32(chunk, 0, static_cast<uint32_t>(data.size()), true);
    chunk += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    // The checksum covers the type and the data but not the length, so the first 4 bytes are left
    // out.
    const QByteArray covered = chunk.mid(4);
    PictureDecoderTestPut32(crc, 0,
                            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(covered.constData()),
                                                        static_cast<uInt>(covered.size()))),
                            true);
    return chunk + crc;
}

// A JNG file holding the JPEG stream in two chunks, cut at the given offset.
QByteArray PictureDecoderTestJng(const QByteArray& jpeg, qsizetype cut)
{
    // The JHDR data: width and height as 32-bit numbers, then single bytes for the colour type,
    // the sample depth and the compression; the bytes not set here stay zero.
    QByteArray header(16, '\0');
    PictureDecoderTestPut32(header, 0, 8, true);
    PictureDecoderTestPut32(header, 4, 8, true);
    header[8] = 10;  // colour
    header[9] = 8;
    header[10] = 8;  // baseline JPEG
    return QByteArray("\x8BJNG\r\n\x1A\n", 8) + PictureDecoderTestChunk("JHDR", header)
           + PictureDecoderTestChunk("JDAT", jpeg.left(cut)) + PictureDecoderTestChunk("JDAT", jpeg.mid(cut))
           + PictureDecoderTestChunk("IEND", QByteArray());
}

TEST(PictureDecoderTest, JngFilesWithExifAreRefused)
{
    const QByteArray plain = PictureDecoderTestQtEncode(PictureDecoderTestColourImage(8, 8, 3780), "JPEG");
    const QByteArray withExif = PictureDecoderTestWithExif(plain, PictureDecoderTestExif(300, 300, 2));
    const qsizetype exifAt = withExif.indexOf("Exif");
    // Guards the cut below: without an EXIF block indexOf would give -1, and the test would split
    // the stream in some other place.
    ASSERT_GT(exifAt, 0);

    // The same picture without EXIF decodes, also in two chunks, so the refusal below is due to
    // the EXIF block and not to the format or the split.
    const PictureDecoder::Result clean = PictureDecoderTestDecode(PictureDecoderTestJng(plain, plain.size() / 2));
    EXPECT_EQ(clean.status, PictureDecoder::Status::Decoded) << clean.message.toStdString();
    // The block split across two chunks is still found.
    const PictureDecoder::Result refused = PictureDecoderTestDecode(PictureDecoderTestJng(withExif, exifAt + 2));
    // The cut falls after "Ex", with "if" at the start of the next chunk. A search through each
    // chunk by itself would miss the name, so the chunks have to be searched as one stream.
    EXPECT_EQ(refused.status, PictureDecoder::Status::Unreadable);
    EXPECT_TRUE(refused.message.contains(QLatin1String("EXIF"))) << refused.message.toStdString();
    // A chunk running past the end of the file.
    QByteArray cut = PictureDecoderTestJng(plain, 10);
    // Takes off the whole end chunk, which is 12 bytes, and 18 more from the second data chunk,
    // whose length field now promises more than is there.
    cut.chop(30);
    EXPECT_EQ(PictureDecoderTestDecode(cut).status, PictureDecoder::Status::Damaged);
}

TEST(PictureDecoderTest, TellsTheFormatByNameOnlyWhenAskedTo)
{
    // The same bytes and name go through both detection modes, so the differing status comes from
    // the mode alone.
    const QByteArray words("just some words, not a picture");
    const QString name = QStringLiteral("words.png");
    EXPECT_EQ(PictureDecoder::Decode(words, PictureDecoder::Detection::Content, name).status,
              PictureDecoder::Status::UnknownFormat);
    // Taken for a PNG by its name, it has no PNG header.
    EXPECT_EQ(PictureDecoder::Decode(words, PictureDecoder::Detection::ContentThenName, name).status,
              PictureDecoder::Status::Damaged);
}

TEST(PictureDecoderTest, DecodesFilesAndReportsMissingOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("grey16.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PictureDecoderTestEncode(PictureDecoderTestDeep<uint16_t>(FIT_UINT16, 16, 0x1000).get(), FIF_PNG));
    // Closing writes out what QFile still holds back; without it the decoder could read an
    // incomplete file.
    file.close();
    const PictureDecoder::Result decoded = PictureDecoder::DecodeFile(path, PictureDecoder::Detection::Content);
    ASSERT_TRUE(decoded);
    // The sample 0x1000 keeps its high byte, 0x10, in all three channels.
    EXPECT_EQ(PictureDecoderTestFirstPixel(decoded.bitmap.get()), (PictureBytes{0x10, 0x10, 0x10}));
    EXPECT_EQ(PictureDecoder::DetectFormat(path, PictureDecoder::Detection::Content), FIF_PNG);

    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    EXPECT_EQ(PictureDecoder::DecodeFile(missing, PictureDecoder::Detection::Content).status,
              PictureDecoder::Status::Missing);
    // With nothing to read, detection by content finds no format, while the name still gives PNG
    // in the other mode. A known format is therefore no sign that the file exists.
    EXPECT_EQ(PictureDecoder::DetectFormat(missing, PictureDecoder::Detection::Content), FIF_UNKNOWN);
    EXPECT_EQ(PictureDecoder::DetectFormat(missing, PictureDecoder::Detection::ContentThenName), FIF_PNG);
}

}  // namespace
}  // namespace Tandrel
