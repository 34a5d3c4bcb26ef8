/*
 * Turns the bytes of a picture file into a FreeImage bitmap of 24 or 32 bits, or into a refusal
 * with a status and a message. DecodeFile reads the file and passes it to Decode, whose checks run
 * before any pixel is decoded: file size, format, refused formats, embedded EXIF data, and the
 * dimensions the header announces. JPEG data is then decoded by Qt and copied into a FreeImage
 * bitmap, while other accepted formats go through FreeImage. The decoded dimensions are checked
 * again before ToPipelineDepth settles the final depth. No state is kept between calls.
 */
#include "Common/PictureDecoder.h"

#include "Common/PictureHeader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <memory>
#include <optional>

namespace Tandrel {

namespace {

using Result = PictureDecoder::Result;
using Status = PictureDecoder::Status;

// FreeImage keeps its pixels blue, green, red (and alpha) in memory, which is
// what the Qt formats used below hold on this byte order.
static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2 && FI_RGBA_ALPHA == 3,
              "pixel handover assumes FreeImage's blue-first byte order");

// Qt refuses to allocate more than this for one picture: the largest picture
// within the limits, at four bytes a pixel.
constexpr int kQtAllocationLimitMb =
    static_cast<int>(PictureDecoder::kMaxPixels * 4 / (1024 * 1024) + 1);

// Tag numbers from the TIFF set that EXIF shares; the tags are filed under FreeImage's main EXIF
// model.
constexpr WORD kExifXResolution = 0x011A;
constexpr WORD kExifYResolution = 0x011B;
constexpr WORD kExifResolutionUnit = 0x0128;

// Closes only the FreeImage handle; the bytes under the stream stay with their QByteArray.
struct MemoryStreamCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using MemoryStream = std::unique_ptr<FIMEMORY, MemoryStreamCloser>;

// A read-only FreeImage stream over the bytes, which must outlive it.
MemoryStream OpenStream(const QByteArray& bytes)
{
    // FreeImage_OpenMemory takes a non-const pointer although it only reads from a buffer it is
    // given, hence the const_cast. The bytes are not copied.
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()));
    return MemoryStream(FreeImage_OpenMemory(data, static_cast<DWORD>(bytes.size())));
}

// A stream that cannot be opened and data that cannot be decoded both come back as an empty
// bitmap, so callers have one failure to test.
FreeImageBitmap DecodeWithFreeImage(FREE_IMAGE_FORMAT format, const QByteArray& bytes, int flags)
{
    const MemoryStream stream = OpenStream(bytes);
    return FreeImageBitmap(stream ? FreeImage_LoadFromMemory(format, stream.get(), flags) : nullptr);
}

FREE_IMAGE_FORMAT FormatOf(const QByteArray& bytes, PictureDecoder::Detection detection, const QString& fileName)
{
    // Empty data is unknown even under a name like "a.png"; the name is not consulted for it.
    if (bytes.isEmpty())
        return FIF_UNKNOWN;
    const MemoryStream stream = OpenStream(bytes);
    FREE_IMAGE_FORMAT format = stream ? FreeImage_GetFileTypeFromMemory(stream.get(), 0) : FIF_UNKNOWN;
    // The name counts only when the content tells nothing: PNG data in a file called "a.jpg" is
    // still PNG.
    if (format == FIF_UNKNOWN && detection == PictureDecoder::Detection::ContentThenName && !fileName.isEmpty())
        format = FreeImage_GetFIFFromFilename(QFile::encodeName(fileName).constData());
    return format;
}

Result Refusal(Status status, const QString& message)
{
    Result result;
    result.status = status;
    result.message = message;
    return result;
}

// The translation of a text marked with QT_TRANSLATE_NOOP in this context.
QString TranslatedText(const char* text)
{
    return QCoreApplication::translate("PictureDecoder", text);
}

Result TooLarge(int64_t width, int64_t height)
{
    // The megapixel figure comes from an integer division, which drops the fraction: a limit of
    // 100,500,000 pixels would read as 100.
    return Refusal(
        Status::TooLarge,
        TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder",
                                         "The picture is %1 x %2 pixels, which is too large: pictures can have up "
                                         "to %3 pixels on a side and %4 megapixels."))
            .arg(width)
            .arg(height)
            .arg(PictureDecoder::kMaxSide)
            .arg(PictureDecoder::kMaxPixels / 1000000));
}

Result DamagedRefusal()
{
    return Refusal(Status::Damaged, TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder",
                                                                     "The picture file is damaged or "
                                                                     "incomplete and cannot be read.")));
}

Result FileTooLarge()
{
    return Refusal(Status::TooLarge,
                   TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder", "The picture file is too large to be read.")));
}

// The formats whose FreeImage readers do not survive hostile files, with
// the name the user knows them by; no maintained reader of Qt's takes them.
const char* RefusedFormatName(FREE_IMAGE_FORMAT format)
{
    // A null result means that the format is not refused and decoding may go on.
    switch (format) {
    case FIF_TIFF: return "TIFF";
    case FIF_PSD: return "PSD";
    case FIF_RAW: return "camera RAW";
    default: return nullptr;
    }
}

// The sides are bounded before the product is formed, and the product is taken in 64 bits: in 32
// unsigned bits, 65536 x 65536 would wrap to 0 and pass. Zero and negative sides fail as well.
bool WithinLimits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= PictureDecoder::kMaxSide && height <= PictureDecoder::kMaxSide
           && width * height <= PictureDecoder::kMaxPixels;
}

// The size the picture's header promises; for formats without a probe of
// their own, FreeImage's header-only read (never its JPEG reader).
PictureHeader::Size ProbeSize(FREE_IMAGE_FORMAT format, const QByteArray& bytes)
{
    const PictureHeader::Size size = PictureHeader::ReadSize(format, bytes);
    // Three cases return the first answer unchanged: the probe has already read a size or found
    // damage, the picture is a JPEG, or FreeImage cannot load this format without its pixels. A
    // result still marked NotProbed is left for Decode to check after decoding.
    if (size.probe != PictureHeader::Probe::NotProbed || format == FIF_JPEG || !FreeImage_FIFSupportsNoPixels(format))
        return size;
    // FIF_LOAD_NOPIXELS gives a bitmap that knows its width and height but holds no pixel data, so
    // a huge announced size costs no pixel memory here.
    const FreeImageBitmap header = DecodeWithFreeImage(format, bytes, FIF_LOAD_NOPIXELS);
    if (!header)
        return PictureHeader::Size{PictureHeader::Probe::Damaged, 0, 0};
    return PictureHeader::Size{PictureHeader::Probe::Read, FreeImage_GetWidth(header.get()),
                               FreeImage_GetHeight(header.get())};
}

void AttachExifTag(FIBITMAP* bitmap, const char* key, WORD id, FREE_IMAGE_MDTYPE type, const void* value,
                   DWORD length)
{
    FITAG* tag = FreeImage_CreateTag();
    // Without memory for the tag the picture simply goes without it; decoding does not fail for
    // that.
    if (tag == nullptr)
        return;
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagID(tag, id);
    FreeImage_SetTagType(tag, type);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, length);
    // Has to come after type, count and length: FreeImage checks that count times the type's width
    // equals the length, then copies that many bytes. The caller's value may therefore be a local
    // variable.
    FreeImage_SetTagValue(tag, value);
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, key, tag);  // keeps a copy
    FreeImage_DeleteTag(tag);
}

void AttachRational(FIBITMAP* bitmap, const char* key, WORD id, const PictureHeader::Rational& value)
{
    // One rational is two 32-bit numbers, numerator then denominator, so the length is 8 bytes
    // while the count stays 1.
    const DWORD rational[2] = {value.first, value.second};
    AttachExifTag(bitmap, key, id, FIDT_RATIONAL, rational, sizeof(rational));
}

// Gives the bitmap decoded by Qt the resolution FreeImage's JPEG reader
// would have given it, so that the resolution rules see no difference.
void AttachJpegResolution(FIBITMAP* bitmap, const QByteArray& bytes)
{
    const PictureHeader::JpegResolution resolution = PictureHeader::ReadJpegResolution(bytes);
    // Each part is optional by itself. One that the file lacks leaves the bitmap as it was
    // allocated, with no tag of that name.
    if (resolution.jfifDotsPerMetre) {
        FreeImage_SetDotsPerMeterX(bitmap, resolution.jfifDotsPerMetre->first);
        FreeImage_SetDotsPerMeterY(bitmap, resolution.jfifDotsPerMetre->second);
    }
    if (resolution.exifX)
        AttachRational(bitmap, "XResolution", kExifXResolution, *resolution.exifX);
    if (resolution.exifY)
        AttachRational(bitmap, "YResolution", kExifYResolution, *resolution.exifY);
    if (resolution.exifUnit) {
        // Held in a WORD so that the address passed on covers exactly the two bytes of a
        // FIDT_SHORT.
        const WORD unit = *resolution.exifUnit;
        AttachExifTag(bitmap, "ResolutionUnit", kExifResolutionUnit, FIDT_SHORT, &unit, sizeof(unit));
    }
}

// Hands Qt's pixels to FreeImage: 24 bits, or 32 with an alpha channel,
// bottom row first.
FreeImageBitmap FromQImage(const QImage& image)
{
    const bool alpha = image.hasAlphaChannel();
    // Format_ARGB32 is the form without premultiplied alpha, so half-transparent pixels keep their
    // full colour values. The result is null when Qt cannot allocate it.
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    if (pixels.isNull())
        return {};
    const int width = pixels.width();
    const int height = pixels.height();
    FreeImageBitmap bitmap(FreeImage_Allocate(width, height, alpha ? 32 : 24));
    if (!bitmap)
        return {};
    // Only the pixels are copied, not the padding at the end of a row: 5 pixels at 24 bits are 15
    // bytes, though each row takes up 16.
    const size_t rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
    for (int row = 0; row < height; ++row)
        std::memcpy(FreeImage_GetScanLine(bitmap.get(), height - 1 - row), pixels.constScanLine(row), rowBytes);
    return bitmap;
}

FreeImageBitmap DecodeJpeg(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);  // FreeImage never turned pictures by their EXIF orientation
    reader.setAllocationLimit(kQtAllocationLimitMb);
    // The image is null for bad data and also when the allocation limit is exceeded; Decode
    // reports both as damaged.
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // FromQImage carries over nothing but pixels, so the resolution has to be read from the file's
    // bytes again.
    FreeImageBitmap bitmap = FromQImage(image);
    if (bitmap)
        AttachJpegResolution(bitmap.get(), bytes);
    return bitmap;
}

// 16-bit grey to 24 bits, keeping the high byte of each sample.
FreeImageBitmap GreyFromSixteenBits(FIBITMAP* grey)
{
    const unsigned width = FreeImage_GetWidth(grey);
    const unsigned height = FreeImage_GetHeight(grey);
    FreeImageBitmap rgb(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (!rgb)
        return {};
    for (unsigned row = 0; row < height; ++row) {
        const BYTE* source = FreeImage_GetScanLine(grey, static_cast<int>(row));
        BYTE* target = FreeImage_GetScanLine(rgb.get(), static_cast<int>(row));
        for (unsigned column = 0; column < width; ++column) {
            // A sample of 0xABCD becomes 0xAB in blue, green and red alike. Both bitmaps are
            // FreeImage's, so the rows keep their order.
            uint16_t sample = 0;
            std::memcpy(&sample, source + column * 2, sizeof(sample));
            std::memset(target + column * 3, sample >> 8, 3);
        }
    }
    return rgb;
}

// The pixels as the decoder hands them on: 24 bits, or 32 bits when the
// picture has an alpha channel, with the picture's resolution and metadata.
// Nothing for pixels without colours.
FreeImageBitmap ToPipelineDepth(FreeImageBitmap bitmap)
{
    FIBITMAP* source = bitmap.get();
    const unsigned bits = FreeImage_GetBPP(source);
    FreeImageBitmap converted;
    switch (FreeImage_GetImageType(source)) {
    case FIT_BITMAP:
        // These depths are returned as they are, with resolution and metadata still attached.
        // Palette, grey and 16-bit colour bitmaps go on to the conversion.
        if (bits == 24 || bits == 32)
            return bitmap;
        converted.reset(FreeImage_ConvertTo24Bits(source));
        break;
    case FIT_UINT16:
        converted = GreyFromSixteenBits(source);
        break;
    case FIT_RGB16:
        converted.reset(FreeImage_ConvertTo24Bits(source));
        break;
    case FIT_RGBA16:
        converted.reset(FreeImage_ConvertTo32Bits(source));
        break;
    // Other types, such as floating-point or complex samples, give an empty bitmap, which Decode
    // reports as Unreadable.
    default:
        return {};
    }
    if (!converted)
        return {};
    // GreyFromSixteenBits allocates a bare bitmap; without these calls a 16-bit grey picture would
    // lose its resolution and tags.
    FreeImage_CloneMetadata(converted.get(), source);
    FreeImage_SetDotsPerMeterX(converted.get(), FreeImage_GetDotsPerMeterX(source));
    FreeImage_SetDotsPerMeterY(converted.get(), FreeImage_GetDotsPerMeterY(source));
    return converted;
}

}  // namespace

PictureDecoder::Result PictureDecoder::Decode(const QByteArray& bytes, Detection detection, const QString& fileName)
{
    if (bytes.size() > kMaxFileBytes)
        return FileTooLarge();
    const FREE_IMAGE_FORMAT format = FormatOf(bytes, detection, fileName);
    // FreeImage can recognise a format that it has no reader for, so knowing the format is not
    // enough.
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return Refusal(Status::UnknownFormat, TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder",
                                                                               "The file is not a picture in a "
                                                                               "format that can be read.")));

    if (const char* refused = RefusedFormatName(format))
        return Refusal(Status::Unreadable, TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder",
                                                                            "%1 pictures cannot be read: "
                                                                            "please save the picture as PNG "
                                                                            "or JPEG."))
                                               .arg(QLatin1String(refused)));

    // Containers whose embedded JPEG streams FreeImage would decode itself.
    const QByteArray& source = bytes;
    if (format == FIF_JNG || format == FIF_MNG) {
        // Three outcomes: no value means the container could not be followed and counts as
        // damaged, true is refused, and false lets the picture go on.
        const std::optional<bool> exif = PictureHeader::HasEmbeddedExif(bytes);
        if (!exif)
            return DamagedRefusal();
        if (*exif)
            return Refusal(Status::Unreadable,
                           TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder",
                                                            "The picture's embedded JPEG data carries an "
                                                            "EXIF block, which cannot be read.")));
    }

    const PictureHeader::Size size = ProbeSize(format, source);
    if (size.probe == PictureHeader::Probe::Damaged)
        return DamagedRefusal();
    // Only a probe that read the header has a size to compare. A format left NotProbed passes here
    // and meets the same limits after decoding.
    if (size.probe == PictureHeader::Probe::Read && !WithinLimits(size.width, size.height))
        return TooLarge(size.width, size.height);
    // Tested after the limits, so a picture that is both oversized and cut short is reported as
    // too large.
    if (size.cutShort)
        return DamagedRefusal();

    FreeImageBitmap decoded = format == FIF_JPEG ? DecodeJpeg(source) : DecodeWithFreeImage(format, source, 0);
    // FreeImage can return a bitmap without pixel data, which would be of no use to the conversion
    // below.
    if (!decoded || !FreeImage_HasPixels(decoded.get()))
        return DamagedRefusal();
    // What no header told is checked now: the rest of the program relies on
    // the limits.
    const int64_t width = FreeImage_GetWidth(decoded.get());
    const int64_t height = FreeImage_GetHeight(decoded.get());
    if (!WithinLimits(width, height))
        return TooLarge(width, height);

    Result result;
    // Must be read before the bitmap is moved away and converted: an 8-bit palette picture records
    // 8 here, while the bitmap handed out has 24.
    result.sourceBitsPerPixel = FreeImage_GetBPP(decoded.get());
    result.bitmap = ToPipelineDepth(std::move(decoded));
    if (!result.bitmap)
        return Refusal(Status::Unreadable, TranslatedText(QT_TRANSLATE_NOOP("PictureDecoder",
                                                                            "The picture's pixel format (%1 "
                                                                            "bits per pixel) cannot be read."))
                                               .arg(result.sourceBitsPerPixel));
    result.status = Status::Decoded;
    return result;
}

PictureDecoder::Result PictureDecoder::DecodeFile(const QString& path, Detection detection)
{
    QFile file(path);
    // The message stays empty, so the caller has to go by the Missing status and word its own
    // report.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Refusal(Status::Missing, QString());
    // Asked before reading, so that an oversized file is not loaded into memory first.
    if (file.size() > kMaxFileBytes)
        return FileTooLarge();
    const QByteArray bytes = file.readAll();
    // A read error, or a file that changes size meanwhile, leaves the two sizes different and is
    // treated as an incomplete picture.
    if (bytes.size() != file.size())
        return DamagedRefusal();
    return Decode(bytes, detection, path);
}

FREE_IMAGE_FORMAT PictureDecoder::DetectFormat(const QString& path, Detection detection)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Applies none of Decode's limits or refusals: a TIFF file is reported as FIF_TIFF here
    // although Decode turns it down. A file that cannot be opened is unknown by content, yet its
    // name may still give a format under ContentThenName.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(nativePath.constData(), 0);
    if (format == FIF_UNKNOWN && detection == Detection::ContentThenName)
        format = FreeImage_GetFIFFromFilename(nativePath.constData());
    return format;
}

}  // namespace Tandrel
