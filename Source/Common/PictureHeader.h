#pragma once

#include <FreeImage.h>

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <utility>

namespace Tandrel {

// What the structure of a picture file promises, read without decoding it,
// so that a file can be refused before any decoder allocates for it or
// reaches a part it cannot survive. Every read is bounded by the bytes
// given; nothing here trusts a count or an offset from the file.
class PictureHeader {
public:
    enum class Probe {
        Read,       // the header was read; width and height hold its size
        Damaged,    // a header cut short or out of its own bounds
        NotProbed,  // a format without a probe of its own here
    };

    struct Size {
        Probe probe = Probe::NotProbed;
        int64_t width = 0;
        int64_t height = 0;
        // The header promises more pixel data than the file holds.
        bool cutShort = false;
    };

    // A rational value of an EXIF tag: numerator and denominator.
    using Rational = std::pair<uint32_t, uint32_t>;

    // The resolution a JPEG file names, in the terms its decoder of record
    // used: the JFIF density turned into dots per metre (only for the units
    // inch and centimetre), and the EXIF resolution tags that are present
    // with their proper types.
    struct JpegResolution {
        std::optional<std::pair<uint32_t, uint32_t>> jfifDotsPerMetre;
        std::optional<Rational> exifX;
        std::optional<Rational> exifY;
        std::optional<uint16_t> exifUnit;
    };

    // The size the header of a picture in the given format promises.
    static Size ReadSize(FREE_IMAGE_FORMAT format, const QByteArray& bytes);
    // The resolution information of a JPEG file; empty fields where the file
    // gives none or where its blocks are damaged.
    static JpegResolution ReadJpegResolution(const QByteArray& bytes);

    // FreeImage decodes the JPEG streams that some containers embed with its
    // own JPEG reader, which does not survive damaged EXIF blocks. Whether
    // the JPEG streams of a JNG or MNG file carry an EXIF block; nothing when
    // the chunk structure cannot be walked.
    static std::optional<bool> HasEmbeddedExif(const QByteArray& bytes);
};

}  // namespace Tandrel
