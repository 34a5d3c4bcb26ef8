#include "LibraryBrowser/FinderThumbnail.h"

#include "Common/FileHeader.h"
#include "Common/FileTable/FileTypes.h"
#include "Common/PathUtility.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <algorithm>
#include <cstdint>

namespace {

const QString kLibraryIconFolder = QStringLiteral(":TandrelLoom/Resources/Library/");
const QString kFolderIcon = QStringLiteral("library_img_file_user_L.png");

// Asks the decoders that can for a smooth final scaling step.
constexpr int kSmoothScalingQuality = 75;
constexpr qint64 kScanChunk = 64 * 1024;
// The largest picture file read whole into memory; a few are read at once.
constexpr qint64 kWholeReadLimit = 16 * 1024 * 1024;

QString LowerExtension(const QString& path)
{
    const QString name = Tandrel::GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

uint32_t LittleEndian(const QByteArray& bytes, int offset, int length)
{
    uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// An uncompressed BMP must hold every row its header promises.
bool BmpHoldsItsRows(QIODevice& device)
{
    const QByteArray header = device.read(34);
    if (header.size() < 26)
        return false;
    const uint32_t pixelOffset = LittleEndian(header, 10, 4);
    const uint32_t headerSize = LittleEndian(header, 14, 4);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = LittleEndian(header, 18, 2);
        height = LittleEndian(header, 20, 2);
        bitsPerPixel = LittleEndian(header, 24, 2);
    } else {
        if (header.size() < 34)
            return false;
        width = static_cast<int32_t>(LittleEndian(header, 18, 4));
        height = static_cast<int32_t>(LittleEndian(header, 22, 4));
        bitsPerPixel = LittleEndian(header, 28, 2);
        compression = LittleEndian(header, 30, 4);
    }
    // Run-length encoded rows have no size to check against.
    constexpr uint32_t kRgb = 0;
    constexpr uint32_t kBitFields = 3;
    if (compression != kRgb && compression != kBitFields)
        return true;
    if (width <= 0)
        return false;
    const int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const int64_t rows = height < 0 ? -height : height;
    const int64_t pixelBytes = device.size() - int64_t{pixelOffset};
    if (pixelBytes < 0)
        return false;
    // By division: the rows' product for a damaged header's width, depth and
    // height lies past the largest integer.
    return rows == 0 || rowBytes <= pixelBytes / rows;
}

// Whether the two bytes of the end-of-image marker lie anywhere from the
// position to the end of the device.
bool HoldsEndMarkerFrom(QIODevice& device, qint64 position)
{
    static constexpr char kEndMarker[] = {'\xFF', '\xD9'};
    if (!device.seek(position))
        return false;
    char previous = 0;
    while (!device.atEnd()) {
        const QByteArray chunk = device.read(kScanChunk);
        if (chunk.isEmpty())
            return false;
        if ((previous == kEndMarker[0] && chunk.front() == kEndMarker[1]) ||
            chunk.contains(QByteArrayView(kEndMarker, 2)))
            return true;
        previous = chunk.back();
    }
    return false;
}

// A JPEG ends with its end-of-image marker after the scan; the marker
// segments before the scan are stepped over, since an embedded thumbnail
// carries an end marker of its own.
bool JpegReachesItsEnd(QIODevice& device)
{
    const qint64 size = device.size();
    qint64 position = 2;
    for (;;) {
        if (!device.seek(position))
            return false;
        const QByteArray marker = device.read(4);
        if (marker.size() < 2 || static_cast<uint8_t>(marker[0]) != 0xFF)
            return false;
        const auto code = static_cast<uint8_t>(marker[1]);
        if (code == 0xFF) {  // fill byte
            ++position;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            position += 2;
            continue;
        }
        if (marker.size() < 4)
            return false;
        const qint64 length = (static_cast<uint8_t>(marker[2]) << 8) | static_cast<uint8_t>(marker[3]);
        if (length < 2)
            return false;
        position += 2 + length;
        if (position > size)
            return false;
        if (code == 0xDA)
            break;
    }
    // Nearly every whole file ends with the marker: its last bytes are
    // searched first, and the rest of the scan only when they lack it, as
    // in a file cut short or one with data appended after the picture.
    const qint64 tail = std::max(position, size - kScanChunk);
    return HoldsEndMarkerFrom(device, tail) || (tail > position && HoldsEndMarkerFrom(device, position));
}

}  // namespace

QPixmap FinderThumbnail::Load(const QString& path)
{
    const QImage picture = ReadPicture(path);
    return picture.isNull() ? Icon(path) : QPixmap::fromImage(picture);
}

QPixmap FinderThumbnail::Icon(const QString& path)
{
    const QFileInfo info(path);
    if (info.isReadable() && info.isDir())
        return QPixmap(kLibraryIconFolder + kFolderIcon);
    return KindIcon(LowerExtension(path));
}

bool FinderThumbnail::MayHavePicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isReadable() || info.isDir())
        return false;
    const QString extension = LowerExtension(path);
    return Tandrel::IsImageFileExtension(extension) || Tandrel::IsOwnFileExtension(extension);
}

QImage FinderThumbnail::ReadPicture(const QString& path)
{
    if (!MayHavePicture(path))
        return {};
    return Tandrel::IsImageFileExtension(LowerExtension(path)) ? LoadImage(path) : LoadHeaderThumbnail(path);
}

QPixmap FinderThumbnail::KindIcon(const QString& lowerExtension)
{
    return QPixmap(kLibraryIconFolder + Tandrel::GetFileTypeIconName(lowerExtension));
}

QSize FinderThumbnail::FitSize(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const auto along = [](int side, int other) {
        return std::max(1, static_cast<int>(static_cast<int64_t>(side) * kSide / other));
    };
    if (size.height() > size.width())
        return {along(size.width(), size.height()), kSide};
    return {kSide, along(size.height(), size.width())};
}

QImage FinderThumbnail::LoadImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The JPEG decoder takes bytes held in memory at once and decodes them
    // about a sixth faster than a file it refills in small pieces: a
    // picture of a usual size is read whole, a larger one streamed.
    const qint64 size = file.size();
    if (size > kWholeReadLimit)
        return DecodeThumbnail(file);
    QByteArray bytes = file.read(size);
    QBuffer buffer(&bytes);
    if (bytes.size() != size || !buffer.open(QIODevice::ReadOnly))
        return {};
    return DecodeThumbnail(buffer);
}

QImage FinderThumbnail::DecodeThumbnail(QIODevice& device)
{
    const QByteArray format = QImageReader::imageFormat(&device);
    if (format.isEmpty() || !IsComplete(format, device) || !device.seek(0))
        return {};
    QImageReader reader(&device, format);
    const QSize fit = FitSize(reader.size());
    if (fit.isEmpty())
        return {};
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(fit);
        reader.setQuality(kSmoothScalingQuality);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != fit)
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage FinderThumbnail::LoadHeaderThumbnail(const QString& path)
{
    const Tandrel::FileHeader header(path, Tandrel::kHeaderAccessQFile);
    QImage thumbnail;
    if (!header.IsValid() || !header.HasThumbnail() || !header.ReadThumbnailImage(thumbnail) || thumbnail.isNull())
        return {};
    return thumbnail.scaled(FitSize(thumbnail.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool FinderThumbnail::IsComplete(const QByteArray& format, QIODevice& device)
{
    if (!device.seek(0))
        return false;
    if (format == "jpeg" || format == "jpg")
        return JpegReachesItsEnd(device);
    if (format == "bmp")
        return BmpHoldsItsRows(device);
    return true;
}
