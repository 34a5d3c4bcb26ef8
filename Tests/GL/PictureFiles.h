#pragma once

// Picture files made by the tests themselves, in their own temporary folders.

#include "Common/FreeImageBitmap.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Tandrel::Test {

// The bytes of pixel (row from the bottom, column), blue first.
using PixelFunction = std::function<std::vector<uint8_t>(int row, int column)>;

// A FreeImage bitmap of 8 (grey palette), 24 or 32 bits filled by the function.
inline FreeImageBitmap MakeBitmap(int width, int height, int bitsPerPixel, const PixelFunction& pixel)
{
    FreeImageBitmap bitmap(FreeImage_Allocate(width, height, bitsPerPixel));
    if (bitsPerPixel == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; i < 256; ++i)
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
    const int bytes = bitsPerPixel / 8;
    for (int row = 0; row < height; ++row) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), row);
        for (int column = 0; column < width; ++column) {
            const std::vector<uint8_t> value = pixel(row, column);
            for (int b = 0; b < bytes && b < static_cast<int>(value.size()); ++b)
                line[column * bytes + b] = value[static_cast<size_t>(b)];
        }
    }
    return bitmap;
}

inline PixelFunction Uniform(std::vector<uint8_t> value)
{
    return [value](int, int) { return value; };
}

// Saves the bitmap with the given dots per metre (both axes).
inline bool SaveBitmap(FIBITMAP* bitmap, const QString& path, FREE_IMAGE_FORMAT format, unsigned dotsPerMetre)
{
    FreeImage_SetDotsPerMeterX(bitmap, dotsPerMetre);
    FreeImage_SetDotsPerMeterY(bitmap, dotsPerMetre);
    return FreeImage_Save(format, bitmap, QFile::encodeName(path).constData(), 0) != FALSE;
}

inline bool WritePicture(const QString& path, int width, int height, int bitsPerPixel, const PixelFunction& pixel,
                         FREE_IMAGE_FORMAT format = FIF_PNG, unsigned dotsPerMetre = 2835)
{
    const FreeImageBitmap bitmap = MakeBitmap(width, height, bitsPerPixel, pixel);
    return bitmap && SaveBitmap(bitmap.get(), path, format, dotsPerMetre);
}

// A 48- or 64-bit picture (16 bits a channel).
inline bool WriteDeepPicture(const QString& path, int width, int height, int bitsPerPixel)
{
    const FREE_IMAGE_TYPE type = bitsPerPixel == 48 ? FIT_RGB16 : FIT_RGBA16;
    const FreeImageBitmap bitmap(FreeImage_AllocateT(type, width, height, bitsPerPixel));
    return bitmap && FreeImage_Save(FIF_PNG, bitmap.get(), QFile::encodeName(path).constData(), 0) != FALSE;
}

// The EXIF resolution tags of a picture; a missing optional leaves the tag out.
struct ExifResolution {
    std::optional<std::pair<uint32_t, uint32_t>> x;
    std::optional<std::pair<uint32_t, uint32_t>> y;
    std::optional<uint16_t> unit;
};

// A JPEG picture carrying an EXIF block with the resolution tags, and a
// JFIF header without a resolution of its own.
inline bool WriteJpegWithExif(const QString& path, const ExifResolution& exif)
{
    const FreeImageBitmap bitmap = MakeBitmap(8, 8, 24, Uniform({40, 80, 120}));
    FreeImage_SetDotsPerMeterX(bitmap.get(), 0);
    FreeImage_SetDotsPerMeterY(bitmap.get(), 0);
    FIMEMORY* memory = FreeImage_OpenMemory();
    const bool saved = FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory, 0) != FALSE;
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    const QByteArray jpeg(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FreeImage_CloseMemory(memory);
    if (!saved || jpeg.size() < 2)
        return false;

    // Little-endian TIFF block: header, one directory, then the rationals.
    QByteArray tiff;
    const auto u16 = [&tiff](uint16_t v) {
        tiff.append(static_cast<char>(v & 0xFF));
        tiff.append(static_cast<char>(v >> 8));
    };
    const auto u32 = [&tiff](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            tiff.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    tiff.append("II", 2);
    u16(42);
    u32(8);
    const uint16_t entries = static_cast<uint16_t>((exif.x ? 1 : 0) + (exif.y ? 1 : 0) + (exif.unit ? 1 : 0));
    const uint32_t dataStart = 8 + 2 + entries * 12 + 4;
    uint32_t dataOffset = dataStart;
    std::vector<uint32_t> rationals;
    u16(entries);
    const auto rationalEntry = [&](uint16_t tag, const std::pair<uint32_t, uint32_t>& value) {
        u16(tag);
        u16(5);
        u32(1);
        u32(dataOffset);
        dataOffset += 8;
        rationals.push_back(value.first);
        rationals.push_back(value.second);
    };
    if (exif.x)
        rationalEntry(0x011A, *exif.x);
    if (exif.y)
        rationalEntry(0x011B, *exif.y);
    if (exif.unit) {
        u16(0x0128);
        u16(3);
        u32(1);
        u16(*exif.unit);
        u16(0);
    }
    u32(0);
    for (uint32_t v : rationals)
        u32(v);

    QByteArray app1("Exif\0\0", 6);
    app1.append(tiff);
    const int length = static_cast<int>(app1.size()) + 2;
    QByteArray segment;
    segment.append(static_cast<char>(0xFF));
    segment.append(static_cast<char>(0xE1));
    segment.append(static_cast<char>((length >> 8) & 0xFF));
    segment.append(static_cast<char>(length & 0xFF));
    segment.append(app1);

    // After the JFIF header, which must follow the start marker.
    qsizetype at = 2;
    if (jpeg.size() > 6 && static_cast<uint8_t>(jpeg[2]) == 0xFF && static_cast<uint8_t>(jpeg[3]) == 0xE0)
        at = 4 + ((static_cast<uint8_t>(jpeg[4]) << 8) | static_cast<uint8_t>(jpeg[5]));
    QByteArray out = jpeg.left(at);
    out.append(segment);
    out.append(jpeg.mid(at));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace Tandrel::Test
