#include "Common/PictureHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Tandrel {

namespace {

using Probe = PictureHeader::Probe;
using Size = PictureHeader::Size;

// Bounds-checked reads of unsigned integers from a byte block; a read past
// the end gives nothing.
class ByteView {
public:
    ByteView(const uint8_t* data, size_t size, bool littleEndian = true)
        : m_data(data), m_size(size), m_little(littleEndian)
    {
    }
    explicit ByteView(const QByteArray& bytes, bool littleEndian = true)
        : ByteView(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                   littleEndian)
    {
    }

    size_t size() const { return m_size; }
    const uint8_t* data() const { return m_data; }
    bool Has(size_t at, size_t count) const { return at <= m_size && count <= m_size - at; }
    std::optional<uint32_t> U8(size_t at) const { return Unsigned(at, 1); }
    std::optional<uint32_t> U16(size_t at) const { return Unsigned(at, 2); }
    std::optional<uint32_t> U32(size_t at) const { return Unsigned(at, 4); }
    bool Matches(size_t at, const char* text, size_t count) const
    {
        return Has(at, count) && std::memcmp(m_data + at, text, count) == 0;
    }
    // The bytes from at to the end (nothing when at is past the end).
    ByteView From(size_t at, bool littleEndian) const
    {
        return at <= m_size ? ByteView(m_data + at, m_size - at, littleEndian) : ByteView(m_data, 0, littleEndian);
    }

private:
    std::optional<uint32_t> Unsigned(size_t at, size_t count) const
    {
        if (!Has(at, count))
            return std::nullopt;
        uint32_t value = 0;
        for (size_t k = 0; k < count; ++k) {
            const uint32_t byte = m_data[at + (m_little ? count - 1 - k : k)];
            value = (value << 8) | byte;
        }
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    bool m_little;
};

Size DamagedSize()
{
    return Size{Probe::Damaged, 0, 0};
}

Size SizeOf(std::optional<uint32_t> width, std::optional<uint32_t> height)
{
    if (!width || !height)
        return DamagedSize();
    return Size{Probe::Read, *width, *height};
}

Size PngSize(const ByteView& bytes)
{
    const ByteView big = bytes.From(0, false);
    if (!big.Matches(12, "IHDR", 4))
        return DamagedSize();
    return SizeOf(big.U32(16), big.U32(20));
}

Size BmpSize(const ByteView& bytes)
{
    const std::optional<uint32_t> headerSize = bytes.U32(14);
    if (!headerSize)
        return DamagedSize();
    // The old OS/2 header keeps 16-bit sizes; the others signed 32-bit ones,
    // a negative height meaning rows stored top first.
    if (*headerSize == 12)
        return SizeOf(bytes.U16(18), bytes.U16(20));
    const std::optional<uint32_t> width = bytes.U32(18);
    const std::optional<uint32_t> height = bytes.U32(22);
    if (!width || !height || static_cast<int32_t>(*width) < 0)
        return DamagedSize();
    const int64_t signedHeight = static_cast<int32_t>(*height);
    return Size{Probe::Read, static_cast<int64_t>(*width), signedHeight < 0 ? -signedHeight : signedHeight};
}

// The TGA header, with its promise checked against the bytes: a file must
// hold its pixels, or, run-length encoded, at least one packet for every 128
// of them, so that a tiny file promising a vast picture is never decoded.
Size TgaSize(const ByteView& bytes)
{
    const auto idLength = bytes.U8(0);
    const auto mapType = bytes.U8(1);
    const auto imageType = bytes.U8(2);
    const auto mapLength = bytes.U16(5);
    const auto mapEntryBits = bytes.U8(7);
    const auto width = bytes.U16(12);
    const auto height = bytes.U16(14);
    const auto pixelBits = bytes.U8(16);
    if (!idLength || !mapType || !imageType || !mapLength || !mapEntryBits || !width || !height || !pixelBits)
        return DamagedSize();
    const int64_t pixelBytes = (*pixelBits + 7) / 8;
    if (pixelBytes == 0)
        return DamagedSize();
    const int64_t mapBytes = *mapType != 0 ? int64_t{*mapLength} * ((*mapEntryBits + 7) / 8) : 0;
    const int64_t pixels = int64_t{*width} * *height;
    int64_t needed = 18 + *idLength + mapBytes;
    switch (*imageType) {
    case 1:
    case 2:
    case 3:
        needed += pixels * pixelBytes;
        break;
    case 9:
    case 10:
    case 11:
        needed += (pixels + 127) / 128 * (1 + pixelBytes);
        break;
    default:
        break;
    }
    return Size{Probe::Read, *width, *height, needed > static_cast<int64_t>(bytes.size())};
}

// The first directory of a TIFF block, with bounded reads.
class TiffDirectory {
public:
    explicit TiffDirectory(const ByteView& block)
    {
        if (block.Matches(0, "II*\0", 4))
            m_view = block.From(0, true);
        else if (block.Matches(0, "MM\0*", 4))
            m_view = block.From(0, false);
        else
            return;
        const std::optional<uint32_t> offset = m_view.U32(4);
        if (!offset)
            return;
        const std::optional<uint32_t> count = m_view.U16(*offset);
        // Every entry must lie inside the block: the count is bounded by it.
        if (!count || !m_view.Has(size_t{*offset} + 2, size_t{*count} * 12))
            return;
        m_first = size_t{*offset} + 2;
        m_count = *count;
        m_valid = true;
    }

    bool IsValid() const { return m_valid; }

    // The entry of the tag, as (type, value count, offset of the value field).
    struct Entry {
        uint32_t type = 0;
        uint32_t count = 0;
        size_t valueAt = 0;
    };
    std::optional<Entry> Find(uint32_t tag) const
    {
        for (size_t k = 0; k < m_count; ++k) {
            const size_t at = m_first + k * 12;
            if (m_view.U16(at) == tag)
                return Entry{*m_view.U16(at + 2), *m_view.U32(at + 4), at + 8};
        }
        return std::nullopt;
    }

    // A SHORT or LONG value held in the entry itself.
    std::optional<uint32_t> Integer(uint32_t tag) const
    {
        const std::optional<Entry> entry = Find(tag);
        if (!entry || entry->count < 1)
            return std::nullopt;
        if (entry->type == kShort)
            return m_view.U16(entry->valueAt);
        if (entry->type == kLong)
            return m_view.U32(entry->valueAt);
        return std::nullopt;
    }

    // A SHORT value only: what the resolution unit must be.
    std::optional<uint16_t> Short(uint32_t tag) const
    {
        const std::optional<Entry> entry = Find(tag);
        if (!entry || entry->type != kShort || entry->count < 1)
            return std::nullopt;
        return static_cast<uint16_t>(*m_view.U16(entry->valueAt));
    }

    // A RATIONAL value, which lies where the entry points.
    std::optional<PictureHeader::Rational> RationalValue(uint32_t tag) const
    {
        const std::optional<Entry> entry = Find(tag);
        if (!entry || entry->type != kRational || entry->count < 1)
            return std::nullopt;
        const std::optional<uint32_t> offset = m_view.U32(entry->valueAt);
        if (!offset)
            return std::nullopt;
        const std::optional<uint32_t> numerator = m_view.U32(*offset);
        const std::optional<uint32_t> denominator = m_view.U32(size_t{*offset} + 4);
        if (!numerator || !denominator)
            return std::nullopt;
        return PictureHeader::Rational{*numerator, *denominator};
    }

private:
    static constexpr uint32_t kShort = 3;
    static constexpr uint32_t kLong = 4;
    static constexpr uint32_t kRational = 5;

    ByteView m_view{nullptr, 0};
    size_t m_first = 0;
    size_t m_count = 0;
    bool m_valid = false;
};

constexpr uint32_t kTiffImageWidth = 256;
constexpr uint32_t kTiffImageLength = 257;
constexpr uint32_t kTiffXResolution = 0x011A;
constexpr uint32_t kTiffYResolution = 0x011B;
constexpr uint32_t kTiffResolutionUnit = 0x0128;

Size TiffSize(const ByteView& bytes)
{
    // BigTIFF and other variants are left to the decoder's own header read.
    if (!bytes.Matches(0, "II*\0", 4) && !bytes.Matches(0, "MM\0*", 4))
        return Size{};
    const TiffDirectory directory(bytes);
    if (!directory.IsValid())
        return DamagedSize();
    return SizeOf(directory.Integer(kTiffImageWidth), directory.Integer(kTiffImageLength));
}

// Walks the data sub-blocks of a GIF block from at; the offset after the
// terminator, or nothing when the bytes end first.
std::optional<size_t> SkipGifSubBlocks(const ByteView& bytes, size_t at)
{
    while (true) {
        const std::optional<uint32_t> length = bytes.U8(at);
        if (!length)
            return std::nullopt;
        at += 1 + *length;
        if (*length == 0)
            return at;
    }
}

// The logical screen and the first frame: a frame may be larger than the
// screen it is drawn on, and it is the frame that is decoded.
Size GifSize(const ByteView& bytes)
{
    const auto screenWidth = bytes.U16(6);
    const auto screenHeight = bytes.U16(8);
    const auto flags = bytes.U8(10);
    if (!screenWidth || !screenHeight || !flags)
        return DamagedSize();
    size_t at = 13;
    if ((*flags & 0x80) != 0)
        at += size_t{3} << ((*flags & 0x07) + 1);
    while (true) {
        const std::optional<uint32_t> introducer = bytes.U8(at);
        if (introducer == 0x21u) {
            const std::optional<size_t> next = SkipGifSubBlocks(bytes, at + 2);
            if (!next)
                return DamagedSize();
            at = *next;
        } else if (introducer == 0x2Cu) {
            const auto width = bytes.U16(at + 5);
            const auto height = bytes.U16(at + 7);
            if (!width || !height)
                return DamagedSize();
            return Size{Probe::Read, std::max(*width, *screenWidth), std::max(*height, *screenHeight)};
        } else {
            return DamagedSize();
        }
    }
}

Size PsdSize(const ByteView& bytes)
{
    const ByteView big = bytes.From(0, false);
    return SizeOf(big.U32(18), big.U32(14));
}

Size PcxSize(const ByteView& bytes)
{
    const auto xMin = bytes.U16(4);
    const auto yMin = bytes.U16(6);
    const auto xMax = bytes.U16(8);
    const auto yMax = bytes.U16(10);
    if (!xMin || !yMin || !xMax || !yMax || *xMax < *xMin || *yMax < *yMin)
        return DamagedSize();
    return Size{Probe::Read, int64_t{*xMax} - *xMin + 1, int64_t{*yMax} - *yMin + 1};
}

Size DdsSize(const ByteView& bytes)
{
    return SizeOf(bytes.U32(16), bytes.U32(12));
}

Size SgiSize(const ByteView& bytes)
{
    const ByteView big = bytes.From(0, false);
    return SizeOf(big.U16(6), big.U16(8));
}

// One pass over the markers of a JPEG file up to its scan, calling visit
// with each marker and its segment (without the length field). False when
// the marker structure is damaged before the scan.
template <typename Visit>
bool WalkJpegMarkers(const ByteView& bytes, Visit&& visit)
{
    const ByteView big = bytes.From(0, false);
    if (big.U16(0) != 0xFFD8u)
        return false;
    size_t at = 2;
    while (true) {
        const std::optional<uint32_t> lead = big.U8(at);
        const std::optional<uint32_t> marker = big.U8(at + 1);
        if (!lead || !marker)
            return false;
        if (*lead != 0xFF) {
            ++at;  // stray bytes between segments are skipped, as decoders do
            continue;
        }
        if (*marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (*marker == 0x01 || *marker == 0xD8 || (*marker >= 0xD0 && *marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (*marker == 0xDA || *marker == 0xD9)
            return true;
        const std::optional<uint32_t> length = big.U16(at + 2);
        if (!length || *length < 2 || !big.Has(at + 4, *length - 2))
            return false;
        if (!visit(*marker, ByteView(big.data() + at + 4, *length - 2, false)))
            return true;
        at += 2 + *length;
    }
}

bool IsStartOfFrame(uint32_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Size JpegSize(const ByteView& bytes)
{
    Size size = DamagedSize();
    const bool walked = WalkJpegMarkers(bytes, [&size](uint32_t marker, const ByteView& segment) {
        if (!IsStartOfFrame(marker))
            return true;
        // A height of 0 defers it to a later marker, which nobody writes.
        const auto height = segment.U16(1);
        const auto width = segment.U16(3);
        if (height && width && *height > 0 && *width > 0)
            size = Size{Probe::Read, *width, *height};
        return false;
    });
    return walked ? size : DamagedSize();
}

}  // namespace

PictureHeader::Size PictureHeader::ReadSize(FREE_IMAGE_FORMAT format, const QByteArray& bytes)
{
    const ByteView view(bytes);
    switch (format) {
    case FIF_PNG:
        return PngSize(view);
    case FIF_JPEG:
        return JpegSize(view);
    case FIF_BMP:
        return BmpSize(view);
    case FIF_TARGA:
        return TgaSize(view);
    case FIF_TIFF:
        return TiffSize(view);
    case FIF_GIF:
        return GifSize(view);
    case FIF_PSD:
        return PsdSize(view);
    case FIF_PCX:
        return PcxSize(view);
    case FIF_DDS:
        return DdsSize(view);
    case FIF_SGI:
        return SgiSize(view);
    default:
        return Size{};
    }
}

PictureHeader::JpegResolution PictureHeader::ReadJpegResolution(const QByteArray& bytes)
{
    JpegResolution resolution;
    bool exifSeen = false;
    WalkJpegMarkers(ByteView(bytes), [&](uint32_t marker, const ByteView& segment) {
        if (marker == 0xE0 && segment.Matches(0, "JFIF\0", 5) && segment.size() >= 14) {
            // The last JFIF header before the scan holds, as in the decoder.
            const uint32_t unit = *segment.U8(7);
            const uint32_t x = *segment.U16(8);
            const uint32_t y = *segment.U16(10);
            if (unit == 1) {
                const auto perInch = [](uint32_t density) {
                    return static_cast<uint32_t>(density / 0.0254 + 0.5);
                };
                resolution.jfifDotsPerMetre = std::make_pair(perInch(x), perInch(y));
            } else if (unit == 2) {
                resolution.jfifDotsPerMetre = std::make_pair(x * 100, y * 100);
            } else {
                resolution.jfifDotsPerMetre.reset();
            }
        } else if (marker == 0xE1 && !exifSeen && segment.Matches(0, "Exif\0\0", 6)) {
            exifSeen = true;
            const TiffDirectory directory(segment.From(6, true));
            if (directory.IsValid()) {
                resolution.exifX = directory.RationalValue(kTiffXResolution);
                resolution.exifY = directory.RationalValue(kTiffYResolution);
                resolution.exifUnit = directory.Short(kTiffResolutionUnit);
            }
        }
        return true;
    });
    return resolution;
}

std::optional<bool> PictureHeader::HasEmbeddedExif(const QByteArray& bytes)
{
    const ByteView view = ByteView(bytes).From(0, false);
    // The JPEG streams are cut into chunks: they are joined before the
    // search, so that no block hides across a chunk border.
    QByteArray streams;
    size_t at = 8;
    while (at < view.size()) {
        const std::optional<uint32_t> length = view.U32(at);
        if (!length || !view.Has(at + 8, size_t{*length} + 4))
            return std::nullopt;
        if (view.Matches(at + 4, "JDAT", 4) || view.Matches(at + 4, "JDAA", 4))
            streams.append(reinterpret_cast<const char*>(view.data() + at + 8), static_cast<qsizetype>(*length));
        if (view.Matches(at + 4, "IEND", 4) || view.Matches(at + 4, "MEND", 4))
            break;
        at += 12 + size_t{*length};
    }
    const QByteArray exif("Exif\0\0", 6);
    return streams.contains(exif) || bytes.contains(exif);
}

}  // namespace Tandrel
