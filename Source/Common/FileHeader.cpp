/*
 * Reads and writes the header that stands before the body of the program's binary files: a 16-byte
 * magic, a format word, a block size, a block of little-endian fields, an optional PNG thumbnail
 * and then the body. Reading happens in the constructor, which fills the members through one of
 * two readers; the body and thumbnail are fetched later from the stored offsets. Writing gathers a
 * body and thumbnail in memory and saves them in one call, or hands the caller a stdio stream for
 * the body and patches its size at the end. In both cases the layout is computed before the output
 * is opened, and the target is replaced on commit.
 */
#include "Common/FileHeader.h"

#include "Common/RecordIO.h"
#include "Common/SaveFile.h"
#include "Common/StdioSaveFile.h"
#include "Common/StringUtility.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Tandrel {

namespace {

// A row's index in kFileTypes is the file type number itself, so the rows must stay in the order
// of the kFileType constants.
struct FileTypeEntry {
    const char* magic;  // exactly 16 characters, stored without terminator
    bool thumbnail;
};

// MatchMagic turns a magic into its index here and FillForWrite goes the other way. Moving a row
// would make existing files read as another type.
constexpr FileTypeEntry kFileTypes[kFileTypeCount] = {
    {" ZPAC       TLM ", true},  {" RAZE       TLM ", true},  {" AVT        TLM ", true},
    {" POS        TLM ", true},  {" AVS        TLM ", false}, {" MEA        TLM ", false},
    {" ANM        TLM ", true},  {" MTN        TLM ", false}, {" FAB        TLM ", true},
    {" ZFAB       TLM ", false}, {" ARR        TLM ", false}, {" PAN        TLM ", false},
    {" TCO        TLM ", false}, {" CMP        TLM ", false}, {" CMT        TLM ", false},
    {" STP        TLM ", true},  {" PSP        TLM ", false},
};

constexpr qsizetype kMagicSize = 16;
constexpr uint32_t kPrefixSize = 24;  // magic, format word, block size
// The body size is the fourth word of the field block: 24 bytes of prefix plus three words
// (thumbnail offset, thumbnail size, body offset) gives 24 + 12 = 36. FinishBodyFile overwrites
// the word there, so a field added before it must move this offset too.
constexpr qint64 kBodySizeOffset = 36;
constexpr qsizetype kHeaderStringBuffer = 128;
// Far above the thumbnails the program writes (kThumbnailSize).
constexpr int kMaxThumbnailSide = 2048;

// What every header we write says about its writer.
constexpr int32_t kFormatWord = 1;
constexpr uint32_t kWriterVersion[4] = {1, 4, 0, 7014};
const char* const kWriterProduct = "Tandrel Loom 3 Pro";
// The program keeps no user identity, so nothing personal goes into files
// that are passed around; the fields keep their places in the format.
constexpr uint32_t kProgramUserNumber = 0;
const char* const kProgramUserName = "";

// A function-local static is built on first use, so it can be set from other static initialisers
// whatever their order. It is empty until SetViewCaptureFunction fills it.
ViewCaptureFunction& CaptureFunction()
{
    static ViewCaptureFunction capture;
    return capture;
}

// Low byte first whatever the machine's byte order: 7014 (0x1B66) is stored as 66 1B 00 00.
void AppendU32(QByteArray& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

void AppendI64(QByteArray& bytes, int64_t value)
{
    // The shifts work on the unsigned form, so a negative time is written as its two's complement
    // bits.
    const auto bits = static_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        bytes.append(char((bits >> shift) & 0xFF));
}

// Starts at the last byte, the most significant one, and shifts it up as lower bytes join: 18 00
// 00 00 gives 0x18, or 24. The count may be at most 8.
uint64_t DecodeLittleEndian(const char* bytes, int count)
{
    uint64_t value = 0;
    // Through unsigned char, because a plain char of 0x80 or more may be negative and its sign
    // bits would overwrite the higher bytes.
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Bounded little-endian reading of the field block: nothing is read past
// its end, and a string's count is checked against the bytes left before
// anything is taken.
class BlockReader {
public:
    // Keeps a reference, not a copy: the byte array must outlive the reader.
    explicit BlockReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool U32(uint32_t& value) { return Take(4, [&](const char* p) { value = uint32_t(DecodeLittleEndian(p, 4)); }); }
    bool I64(int64_t& value)
    {
        return Take(8, [&](const char* p) { value = static_cast<int64_t>(DecodeLittleEndian(p, 8)); });
    }

    // A header string keeps at most its 128-byte buffer, up to the first zero byte.
    bool ReadHeaderString(QString& text)
    {
        uint32_t count = 0;
        if (!U32(count) || count > uint64_t(m_bytes.size() - m_pos))
            return false;
        // At most 128 bytes are kept, but the position below moves by the full count so that the
        // next field is found: a count of 200 keeps 128 bytes and skips 200.
        QByteArray kept = m_bytes.mid(m_pos, std::min<qsizetype>(count, kHeaderStringBuffer));
        const qsizetype zero = kept.indexOf('\0');
        if (zero >= 0)
            kept.truncate(zero);
        text = FromLocal8Bit(kept);
        m_pos += count;
        return true;
    }

private:
    template <typename Store>
    bool Take(qsizetype size, Store store)
    {
        // Comparing with the bytes left, rather than adding size to the position, cannot overflow.
        // On failure neither the position nor the caller's value changes.
        if (m_bytes.size() - m_pos < size)
            return false;
        store(m_bytes.constData() + m_pos);
        m_pos += size;
        return true;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// A short read gives false and leaves the value as it was, though the stream has moved.
bool ReadI64(FILE* file, int64_t& value)
{
    char bytes[8];
    if (std::fread(bytes, 1, 8, file) != 8)
        return false;
    value = static_cast<int64_t>(DecodeLittleEndian(bytes, 8));
    return true;
}

// The same reading vocabulary as BlockReader, on a stream.
class StdioReader {
public:
    // The stream is borrowed; FileHeader closes it. The method names must match those of
    // BlockReader, since Fields::Read is a template over both.
    explicit StdioReader(FILE* file) : m_file(file) {}

    bool U32(uint32_t& value) { return ReadU32(m_file, value); }
    bool I64(int64_t& value) { return ReadI64(m_file, value); }
    bool ReadHeaderString(QString& text) { return ReadString(m_file, text); }

private:
    FILE* m_file;
};

}  // namespace

// The fields after the format word and the block size, in file order.
struct FileHeader::Fields {
    uint32_t thumbnailOffset = 0;
    uint32_t thumbnailSize = 0;
    uint32_t bodyOffset = 0;
    uint32_t bodySize = 0;
    int64_t creationTime = 0;
    uint32_t creationUser = 0;
    int64_t modificationTime = 0;
    uint32_t modificationUser = 0;
    // By FillForWrite, index 0 is the creating user's name, 1 to 3 are left empty in a new header,
    // and 4 is the writing product.
    QString strings[5];
    uint32_t version[4] = {0, 0, 0, 0};

    template <typename Reader>
    bool Read(Reader& reader)
    {
        // This order is the file format and must mirror SerializeFieldBlock. The first failure
        // stops all further reading through the short-circuit, and the fields not reached keep
        // their defaults.
        bool ok = reader.U32(thumbnailOffset) && reader.U32(thumbnailSize) && reader.U32(bodyOffset) &&
                  reader.U32(bodySize) && reader.I64(creationTime) && reader.U32(creationUser) &&
                  reader.I64(modificationTime) && reader.U32(modificationUser);
        for (QString& text : strings)
            ok = ok && reader.ReadHeaderString(text);
        for (uint32_t& number : version)
            ok = ok && reader.U32(number);
        return ok;
    }
};

namespace {

// Leaves the stream at its end, so a caller must seek before it reads or writes again. Gives -1
// when the length cannot be found.
int64_t FileLength(FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    return ftello(file);
}

// The display settings of each captured thumbnail type.
bool ThumbnailViewOf(int type, ThumbnailView& view)
{
    switch (type) {
    case kFileTypeZPAC:
    case kFileTypeSTP:
        view = {0, kCurrentAvatarDisplayMode, false, true, false, false};
        return true;
    case kFileTypeRAZE:
        view = {2, kCurrentAvatarDisplayMode, true, true, true, false};
        return true;
    case kFileTypeAVT:
        view = {0, kCurrentAvatarDisplayMode, true, false, true, false};
        return true;
    case kFileTypePOS:
        view = {0, 2, true, false, true, true};
        return true;
    case kFileTypeANM:
        view = {0, kCurrentAvatarDisplayMode, true, true, true, false};
        return true;
    default:
        return false;
    }
}

}  // namespace

// Has to be called before a header is constructed for writing, because the constructor takes the
// thumbnail there and then. An empty function turns the capture off.
void SetViewCaptureFunction(ViewCaptureFunction capture)
{
    CaptureFunction() = std::move(capture);
}

// An out-of-range type becomes kFileTypeUnknown, which both write paths refuse. In mode "r" the
// type passed in is replaced by the one the magic names.
FileHeader::FileHeader(const QString& path, int accessKind, int type, const QString& mode)
    : m_path(path), m_accessKind(accessKind), m_type(type >= 0 && type < kFileTypeCount ? type : kFileTypeUnknown),
      m_mode(mode)
{
    if (m_mode == QLatin1String("r")) {
        ReadHeader();
    } else if (m_mode == QLatin1String("w")) {
        // Keep who created the file we replace. A file of another type at the
        // path does not change what we were asked to write.
        const int requested = m_type;
        // ReadQFile serves both access kinds here because it closes its own handle: m_file stays
        // null, as WriteStdio requires, and the old file is not held open while it is replaced.
        if (QFileInfo::exists(m_path) && ReadQFile())
            m_keepCreation = true;
        m_type = requested;
        // A FAB header has a thumbnail too, but no view to capture it from, so the caller must
        // supply it with SetThumbnail or the write fails in ComputeLayout.
        if (IsThumbnailType() && m_type != kFileTypeFAB)
            CaptureThumbnail();
    }
}

FileHeader::FileHeader(const QString& path, int accessKind)
    : FileHeader(path, accessKind, kFileTypeUnknown, QStringLiteral("r"))
{
}

FileHeader::~FileHeader()
{
    CloseStream();
}

void FileHeader::CloseStream()
{
    if (m_saveFile) {
        // An unfinished write never replaces the file at the path; the
        // save file owns the stream.
        m_saveFile.reset();
        // m_file pointed at the save file's stream, which is gone now; clearing it keeps the
        // fclose below from closing it twice.
        m_file = nullptr;
    }
    // What is left here is a stream opened by ReadStdio, which this object owns itself.
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool FileHeader::IsThumbnailType() const
{
    return m_type >= 0 && m_type < kFileTypeCount && kFileTypes[m_type].thumbnail;
}

bool FileHeader::HasThumbnail() const
{
    return IsThumbnailType();
}

void FileHeader::ReadHeader()
{
    if (m_accessKind == kHeaderAccessQFile)
        ReadQFile();
    else if (m_accessKind == kHeaderAccessStdio)
        ReadStdio();
}

// Compares all 16 bytes, blanks included, and changes the type and magic on a match alone. Both
// readers call it after the fields have been read, so a truncated header does not alter the type.
bool FileHeader::MatchMagic(const QByteArray& magic)
{
    for (int type = 0; type < kFileTypeCount; ++type) {
        if (magic.size() == kMagicSize && std::memcmp(magic.constData(), kFileTypes[type].magic, kMagicSize) == 0) {
            m_type = type;
            m_magic = magic;
            return true;
        }
    }
    return false;
}

bool FileHeader::ReadQFile()
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return false;
    m_valid = false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    const QByteArray magic = file.read(kMagicSize);
    const QByteArray prefix = file.read(8);
    if (magic.size() != kMagicSize || prefix.size() != 8)
        return false;
    const auto formatWord = static_cast<int32_t>(DecodeLittleEndian(prefix.constData(), 4));
    // Taken as signed, so a stored size of 2 GiB or more turns negative and is refused below. In a
    // file of 100 bytes the largest size accepted is 100 - 24 = 76.
    const auto blockSize = static_cast<int32_t>(DecodeLittleEndian(prefix.constData() + 4, 4));
    // The block size comes from the file: it must fit in what the file holds
    // before anything is allocated for it.
    if (blockSize < 0 || blockSize > fileSize - qint64(kPrefixSize))
        return false;
    const QByteArray block = file.read(blockSize);
    if (block.size() != blockSize)
        return false;

    BlockReader reader(block);
    Fields fields;
    if (!fields.Read(reader) || !MatchMagic(magic))
        return false;
    TakeFields(formatWord, blockSize, fields);
    return true;
}

// The stream stays open in m_file for GetBodyFile. After a failure it may be open as well, but
// m_valid is false, so GetBodyFile refuses it and the destructor closes it.
bool FileHeader::ReadStdio()
{
    m_valid = false;
    if (m_path.isEmpty())
        return false;
    m_file = std::fopen(QFile::encodeName(m_path).constData(), "rb");
    if (!m_file)
        return false;
    QByteArray magic(kMagicSize, '\0');
    if (std::fread(magic.data(), 1, std::size_t(kMagicSize), m_file) != std::size_t(kMagicSize))
        return false;
    // The block size is not needed here: the fields are read one by one.
    uint32_t formatWord = 0;
    uint32_t blockSize = 0;
    StdioReader reader(m_file);
    Fields fields;
    if (!reader.U32(formatWord) || !reader.U32(blockSize) || !fields.Read(reader) || !MatchMagic(magic))
        return false;
    TakeFields(static_cast<int32_t>(formatWord), static_cast<int32_t>(blockSize), fields);
    return true;
}

// Called once the whole header has been parsed and its magic recognised, so the members never hold
// a mix of old and half-read fields.
void FileHeader::TakeFields(int32_t formatWord, int32_t blockSize, const Fields& fields)
{
    m_formatWord = formatWord;
    m_blockSize = blockSize;
    m_thumbnailOffset = fields.thumbnailOffset;
    m_thumbnailSize = fields.thumbnailSize;
    m_bodyOffset = fields.bodyOffset;
    m_bodySize = fields.bodySize;
    m_creationTime = fields.creationTime;
    m_creationUser = fields.creationUser;
    m_modificationTime = fields.modificationTime;
    m_modificationUser = fields.modificationUser;
    std::copy(std::begin(fields.strings), std::end(fields.strings), std::begin(m_strings));
    std::copy(std::begin(fields.version), std::end(fields.version), std::begin(m_version));
    m_valid = true;
}

namespace {

// Files written by the build (the shipped data) carry the date the build
// gives in SOURCE_DATE_EPOCH (seconds), so that the same input writes the
// same bytes; everything else is stamped with the current time.
int64_t WriteTime()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    // The upper bound keeps the change to milliseconds from overflowing: 1700000000 becomes
    // 1700000000000. An unset, non-numeric or negative value falls through to the clock.
    if (ok && seconds >= 0 && seconds < std::numeric_limits<int64_t>::max() / 1000)
        return seconds * 1000;
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

// The type must be known, as it indexes the table; both callers check this. When an existing
// header was read, its creation time, user and strings 0 to 3 are kept, while the modification
// fields, product and version are renewed each time.
void FileHeader::FillForWrite()
{
    // The length is given explicitly because a magic is treated as 16 raw bytes, not as a
    // terminated string.
    m_magic = QByteArray(kFileTypes[m_type].magic, kMagicSize);
    m_formatWord = kFormatWord;
    const int64_t now = WriteTime();
    if (!m_keepCreation) {
        m_creationTime = now;
        m_creationUser = kProgramUserNumber;
        m_strings[0] = QString::fromLatin1(kProgramUserName);
        for (int i = 1; i < 4; ++i)
            m_strings[i] = QString();
    }
    m_modificationTime = now;
    m_modificationUser = kProgramUserNumber;
    m_strings[4] = QString::fromLatin1(kWriterProduct);
    std::copy(std::begin(kWriterVersion), std::end(kWriterVersion), std::begin(m_version));
}

// Must write the fields in the order in which Fields::Read takes them. The fixed part is 76 bytes:
// 40 up to the modification user, 20 for five string counts and 16 for the version; the string
// bytes come on top.
QByteArray FileHeader::SerializeFieldBlock() const
{
    QByteArray block;
    AppendU32(block, m_thumbnailOffset);
    AppendU32(block, m_thumbnailSize);
    AppendU32(block, m_bodyOffset);
    AppendU32(block, m_bodySize);
    AppendI64(block, m_creationTime);
    AppendU32(block, m_creationUser);
    AppendI64(block, m_modificationTime);
    AppendU32(block, m_modificationUser);
    // The string field of the binary formats (count, then local 8-bit bytes).
    for (const QString& text : m_strings) {
        const QByteArray bytes = ToLocal8Bit(text);
        AppendU32(block, uint32_t(bytes.size()));
        block.append(bytes);
    }
    for (uint32_t number : m_version)
        AppendU32(block, number);
    return block;
}

// Fixes every offset before anything is written. With a 94-byte block and a 1000-byte PNG the
// thumbnail starts at 24 + 94 = 118 and the body at 1118; without a thumbnail the body starts at
// 118. Sums are checked in 64 bits because the file stores 32-bit offsets. For stdio access the
// body size is not known yet, and FinishBodyFile fills it in.
bool FileHeader::ComputeLayout(QByteArray& fieldBlock, QByteArray& thumbnailPng)
{
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
    if (m_accessKind == kHeaderAccessQFile) {
        if (uint64_t(m_body.size()) > kLimit)
            return false;
        m_bodySize = uint32_t(m_body.size());
    }
    // The block's length does not depend on the offsets it holds.
    const qsizetype blockSize = SerializeFieldBlock().size();
    if (uint64_t(blockSize) > kLimit - kPrefixSize)
        return false;
    m_blockSize = int32_t(blockSize);
    thumbnailPng.clear();
    if (IsThumbnailType()) {
        // A type that carries a thumbnail is not written without one: a capture that gave nothing
        // makes the write fail here.
        if (m_thumbnail.isNull())
            return false;
        QBuffer buffer(&thumbnailPng);
        buffer.open(QIODevice::WriteOnly);
        if (!m_thumbnail.save(&buffer, "PNG") || thumbnailPng.isEmpty())
            return false;
        const uint64_t thumbnailOffset = kPrefixSize + uint64_t(blockSize);
        if (thumbnailOffset + uint64_t(thumbnailPng.size()) > kLimit)
            return false;
        m_thumbnailOffset = uint32_t(thumbnailOffset);
        m_thumbnailSize = uint32_t(thumbnailPng.size());
        m_bodyOffset = m_thumbnailOffset + m_thumbnailSize;
    } else {
        // Offset and size both zero are the mark for "no thumbnail" that ReadThumbnailImage tests.
        m_thumbnailOffset = 0;
        m_thumbnailSize = 0;
        m_bodyOffset = kPrefixSize + uint32_t(blockSize);
    }
    if (m_accessKind == kHeaderAccessQFile && uint64_t(m_bodyOffset) + m_bodySize > kLimit)
        return false;
    // Serialised a second time, since the first pass served for its length and still held the old
    // offsets.
    fieldBlock = SerializeFieldBlock();
    return true;
}

// The parts follow each other without padding, and ComputeLayout's offsets rely on that.
QByteArray FileHeader::BuildHeaderBytes(const QByteArray& fieldBlock, const QByteArray& thumbnailPng) const
{
    QByteArray bytes = m_magic;
    AppendU32(bytes, static_cast<uint32_t>(m_formatWord));
    AppendU32(bytes, static_cast<uint32_t>(m_blockSize));
    bytes += fieldBlock;
    bytes += thumbnailPng;
    return bytes;
}

void FileHeader::SetThumbnail(const QPixmap& thumbnail)
{
    m_thumbnail = thumbnail;
}

void FileHeader::CaptureThumbnail()
{
    ThumbnailView view;
    const ViewCaptureFunction& capture = CaptureFunction();
    if (!capture || !ThumbnailViewOf(m_type, view))
        return;
    const QPixmap image = capture(kThumbnailSize, view);
    // A null capture leaves m_thumbnail as it was.
    if (!image.isNull())
        m_thumbnail = image;
}

// Opens the file anew, so the position of the stream in m_file is not disturbed. A short read
// gives false, though bytes may then hold the part that was read.
bool FileHeader::ReadFileRange(uint32_t offset, uint32_t size, QByteArray& bytes) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Offset and size come from the file; both must lie inside it.
    if (uint64_t(offset) + size > uint64_t(file.size()) || !file.seek(offset))
        return false;
    bytes = file.read(size);
    return bytes.size() == qsizetype(size);
}

// The picture is decoded once and then served from m_thumbnail. A failure is not remembered, so
// the next call tries again.
bool FileHeader::GetThumbnail(QPixmap& thumbnail)
{
    if (m_thumbnailLoaded) {
        thumbnail = m_thumbnail;
        return true;
    }
    QImage decoded;
    if (!ReadThumbnailImage(decoded))
        return false;
    // ReadThumbnailImage stays with QImage; the QPixmap, which Qt ties to a GUI application, is
    // made at this point.
    m_thumbnail = QPixmap::fromImage(decoded);
    m_thumbnailLoaded = true;
    thumbnail = m_thumbnail;
    return true;
}

bool FileHeader::ReadThumbnailImage(QImage& thumbnail) const
{
    if (m_mode != QLatin1String("r") || m_path.isEmpty() || !m_valid || !HasThumbnail() ||
        (m_thumbnailOffset == 0 && m_thumbnailSize == 0))
        return false;
    QByteArray bytes;
    if (!ReadFileRange(m_thumbnailOffset, m_thumbnailSize, bytes))
        return false;
    // A few bytes of a hostile file can promise a vast picture: the size is
    // read from the picture's header and checked before it is decoded.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A side of 2048 passes and 2049 does not. A picture whose header yields no size is refused as
    // well.
    if (!size.isValid() || size.width() > kMaxThumbnailSide || size.height() > kMaxThumbnailSide)
        return false;
    QImage decoded = reader.read();
    if (decoded.isNull())
        return false;
    thumbnail = std::move(decoded);
    return true;
}

void FileHeader::GetVersion(uint32_t& major, uint32_t& minor, uint32_t& patch, uint32_t& build) const
{
    major = m_version[0];
    minor = m_version[1];
    patch = m_version[2];
    build = m_version[3];
}

bool FileHeader::SetBody(const QByteArray& body)
{
    if (m_accessKind != kHeaderAccessQFile || m_mode != QLatin1String("w"))
        return false;
    m_body = body;
    return true;
}

// Takes over the file: once its bytes are in m_body it is removed from disk, and a failed removal
// is not reported. An empty file is refused and left in place, whereas SetBody accepts an empty
// body.
bool FileHeader::SetBodyFromFile(const QString& path)
{
    if (m_accessKind != kHeaderAccessQFile || m_mode != QLatin1String("w"))
        return false;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray body = file.readAll();
    file.close();
    if (body.isEmpty())
        return false;
    m_body = body;
    QFile::remove(path);
    return true;
}

// The header and body go to a SaveFile, and commit is the last step, so a failed write leaves the
// file at the path as it was.
bool FileHeader::Write()
{
    if (m_accessKind != kHeaderAccessQFile || m_mode != QLatin1String("w") || m_path.isEmpty() ||
        m_type == kFileTypeUnknown)
        return false;
    FillForWrite();
    QByteArray fieldBlock;
    QByteArray thumbnailPng;
    // Everything is laid out before the target is touched.
    if (!ComputeLayout(fieldBlock, thumbnailPng))
        return false;
    const QByteArray header = BuildHeaderBytes(fieldBlock, thumbnailPng);
    SaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(header) != header.size() || file.write(m_body) != m_body.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    m_valid = true;
    return true;
}

// Loaded on the first success and then served from memory. A size of zero with a nonzero offset is
// a valid empty body; both zero means there is none.
bool FileHeader::ReadBody(QByteArray& body)
{
    if (m_bodyLoaded) {
        body = m_body;
        return true;
    }
    if (m_accessKind != kHeaderAccessQFile || m_mode != QLatin1String("r") || !m_valid ||
        (m_bodyOffset == 0 && m_bodySize == 0))
        return false;
    if (!ReadFileRange(m_bodyOffset, m_bodySize, m_body))
        return false;
    m_bodyLoaded = true;
    body = m_body;
    return true;
}

// One write at a time: while a stream is out, m_file is set and a second call gives false.
// FinishBodyFile clears it again.
bool FileHeader::WriteStdio()
{
    if (m_accessKind != kHeaderAccessStdio || m_file || m_saveFile || m_type == kFileTypeUnknown ||
        m_path.isEmpty())
        return false;
    FillForWrite();
    QByteArray fieldBlock;
    QByteArray thumbnailPng;
    if (!ComputeLayout(fieldBlock, thumbnailPng))
        return false;
    const QByteArray header = BuildHeaderBytes(fieldBlock, thumbnailPng);

    // The caller writes the body on a stream of the temporary file; it takes
    // the path's place in FinishBodyFile.
    auto saveFile = std::make_unique<StdioSaveFile>(m_path);
    FILE* stream = saveFile->Get();
    if (!stream)
        return false;
    if (std::fwrite(header.constData(), 1, std::size_t(header.size()), stream) != std::size_t(header.size()))
        return false;
    // The members are set after the header has been written in full; an earlier return drops the
    // local save file without a commit.
    m_file = stream;
    m_saveFile = std::move(saveFile);
    m_valid = true;
    return true;
}

// The stream remains this object's property, so the caller must not close it. When writing, it
// stands just after the header, which is m_bodyOffset, and must be given back to FinishBodyFile;
// when reading, each call moves it to the start of the body.
bool FileHeader::GetBodyFile(FILE** file)
{
    if (!file || m_accessKind != kHeaderAccessStdio)
        return false;
    if (m_mode == QLatin1String("w")) {
        if (!WriteStdio())
            return false;
        *file = m_file;
        return true;
    }
    if (m_mode != QLatin1String("r") || !m_valid || !m_file)
        return false;
    const int64_t length = FileLength(m_file);
    // An offset equal to the length is allowed and means an empty body. The seek is also needed
    // because FileLength left the stream at its end.
    if (length < 0 || int64_t(m_bodyOffset) > length || fseeko(m_file, m_bodyOffset, SEEK_SET) != 0)
        return false;
    *file = m_file;
    return true;
}

// Completes a write begun by GetBodyFile and accepts that same stream alone. The body size is what
// lies past the header: a length of 5118 with the body at 1118 gives 4000. Without this call the
// target is never replaced.
bool FileHeader::FinishBodyFile(FILE* file)
{
    if (!m_file || !m_saveFile || file != m_file)
        return false;
    // Flushing first brings out errors held back by buffering, such as a full disk, before the
    // size is recorded.
    bool ok = std::fflush(m_file) == 0;
    const int64_t length = FileLength(m_file);
    const int64_t bodySize = length - int64_t(m_bodyOffset);
    ok = ok && length >= 0 && bodySize >= 0 && bodySize <= int64_t(std::numeric_limits<uint32_t>::max());
    if (ok) {
        m_bodySize = uint32_t(bodySize);
        QByteArray word;
        AppendU32(word, m_bodySize);
        ok = fseeko(m_file, kBodySizeOffset, SEEK_SET) == 0 && std::fwrite(word.constData(), 1, 4, m_file) == 4;
    }
    // The save file owns the stream, so the pointer is dropped on success and failure alike, and
    // the destructor finds nothing to close.
    m_file = nullptr;
    ok = ok && m_saveFile->Commit();
    m_saveFile.reset();
    return ok;
}

// Accepts these four modes by exact match; others, such as "a" or "r+", give null without touching
// the file. The caller closes the stream.
FILE* OpenFileByMode(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    static const char* const kModes[] = {"w", "wb", "r", "rb"};
    for (const char* allowed : kModes) {
        if (std::strcmp(mode, allowed) == 0)
            return std::fopen(path, mode);
    }
    return nullptr;
}

FILE* OpenFileByMode(const QString& path, const char* mode)
{
    // The encoded name is a temporary that lives until the call returns, which is long enough
    // because the pointer is not kept.
    return OpenFileByMode(QFile::encodeName(path).constData(), mode);
}

FILE* OpenFileByKind(const char* path, int kind)
{
    // The kind is an index into this list: 0 and 1 write and truncate, 2 and 3 read, and the even
    // ones are binary. The order is part of the interface and differs from the list in
    // OpenFileByMode.
    static const char* const kModes[] = {"wb", "w", "rb", "r"};
    if (kind < 0 || kind > 3)
        return nullptr;
    return OpenFileByMode(path, kModes[kind]);
}

FILE* OpenFileByKind(const QString& path, int kind)
{
    return OpenFileByKind(QFile::encodeName(path).constData(), kind);
}

}  // namespace Tandrel
