#pragma once

#include "Common/FreeImageBitmap.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Tandrel {

// The one way the program decodes picture files. Every picture passes here
// before any decoder sees it:
//  - the size its header promises is read first, and a picture over the
//    limits below (or a header promising more than the file holds) is refused
//    before anything is allocated for it;
//  - JPEG files are decoded by Qt's maintained reader, under its allocation
//    limit, since FreeImage's own JPEG reader crashes on damaged EXIF blocks;
//    their resolution (JFIF density, EXIF resolution tags) is read here with
//    bounded reads and attached as FreeImage would have;
//  - every other format is decoded by FreeImage from the bytes in memory,
//    except the JPEG streams containers embed: PSD thumbnails are hidden
//    from it, and JNG or MNG files whose JPEG data carries EXIF are refused;
//  - the result is always a FreeImage bitmap of 24 bits, or 32 bits for
//    pictures with an alpha channel, bottom row first, keeping the picture's
//    dots per metre and EXIF metadata: palette pictures of 1, 4 and 8 bits,
//    16-bit pixels, 16-bit grey and 48- and 64-bit colour are all converted.
// Pictures whose pixels cannot be turned into colours (floating-point or
// complex samples) are refused with a message that says so.
class PictureDecoder {
public:
    // No side may be longer, and no picture hold more pixels.
    static constexpr int64_t kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t{256} * 1000 * 1000;
    // Far above any picture within the pixel limits.
    static constexpr int64_t kMaxFileBytes = int64_t{2} * 1024 * 1024 * 1024;

    // How the format of a file may be told.
    enum class Detection {
        Content,         // from the bytes alone
        ContentThenName  // from the bytes, else from the file name's extension
    };

    enum class Status {
        Decoded,
        Missing,        // no such file, or it cannot be opened
        UnknownFormat,  // not a picture format that can be read
        TooLarge,       // over the size limits
        Unreadable,     // a format that is known, but pixels that cannot be used
        Damaged,        // a damaged or cut picture
    };

    struct Result {
        Status status = Status::Damaged;
        // 24 or 32 bits; only when decoded.
        FreeImageBitmap bitmap;
        // The depth of the picture as stored; only when decoded.
        unsigned sourceBitsPerPixel = 0;
        // For the user, for every status but Decoded and Missing.
        QString message;

        explicit operator bool() const { return status == Status::Decoded; }
    };

    // Decodes the picture file at path. The name's extension serves only
    // with Detection::ContentThenName.
    static Result DecodeFile(const QString& path, Detection detection);
    // Decodes a picture held in memory; fileName only names the format for
    // Detection::ContentThenName. The entry point for fuzzing the decoding.
    static Result Decode(const QByteArray& bytes, Detection detection, const QString& fileName = QString());
    // The format of the file at path as the decoder would see it, without
    // decoding; FIF_UNKNOWN for none.
    static FREE_IMAGE_FORMAT DetectFormat(const QString& path, Detection detection);
};

}  // namespace Tandrel
