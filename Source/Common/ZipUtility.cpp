#include "Common/ZipUtility.h"

#include "Common/PathUtility.h"
#include "Common/StdioSaveFile.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTime>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <vector>

namespace Tandrel {

namespace {

constexpr std::size_t kGzipBlock = 16384;
constexpr std::size_t kUnzipBlock = 1024;
constexpr std::size_t kZipBlock = 4086;
constexpr std::size_t kEntryNameBuffer = 260;

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

FILE* OpenNative(const QString& path, const char* mode)
{
    return std::fopen(NativePath(path).constData(), mode);
}

// Inflates the gzip file at path into target; the gzip stream is closed here.
bool InflateGzipInto(const QString& path, FILE* target)
{
    gzFile source = gzopen(NativePath(path).constData(), "rb");
    if (!source)
        return false;
    const bool copied = CopyGzipToFile(source, target);
    // A truncated stream is only reported by the close.
    const bool closed = gzclose(source) == Z_OK;
    return copied && closed;
}

// Far above any garment, fabric or project archive: they bound what a small
// hostile archive can make us write.
constexpr uint64_t kMaxExtractedEntries = 10000;
constexpr uint64_t kMaxExtractedBytes = uint64_t(4) << 30;

// A 32-bit size of the central directory that says "see the zip64 record".
constexpr uint64_t kZip64Marker = 0xFFFFFFFFu;
constexpr uint16_t kZip64RecordId = 0x0001;

uint64_t ReadLittleEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The sizes the central directory declares for the current entry. The zip
// library reads a size that is the zip64 marker from the entry's zip64
// record only where unsigned long is 32 bits; elsewhere it takes the marker
// itself, 4 GiB, as the size. The record is read here: false when it does
// not give a size the marker points at.
bool ReadDeclaredSizes(unzFile archive, uint64_t& uncompressed, uint64_t& compressed)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    uncompressed = info.uncompressed_size;
    compressed = info.compressed_size;
    const bool uncompressedInRecord = uncompressed == kZip64Marker;
    const bool compressedInRecord = compressed == kZip64Marker;
    if (!uncompressedInRecord && !compressedInRecord)
        return true;
    std::vector<unsigned char> extra(info.size_file_extra);
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, extra.data(), uLong(extra.size()), nullptr, 0) != UNZ_OK)
        return false;
    constexpr std::size_t kBlockHeader = 4;
    constexpr int kSizeBytes = 8;
    for (std::size_t at = 0; at + kBlockHeader <= extra.size();) {
        const auto id = uint16_t(ReadLittleEndian(&extra[at], 2));
        const auto length = std::size_t(ReadLittleEndian(&extra[at + 2], 2));
        const std::size_t data = at + kBlockHeader;
        if (data + length > extra.size())
            return false;
        if (id == kZip64RecordId) {
            // The record holds, in this order, the sizes that are the marker.
            const std::size_t needed = std::size_t((uncompressedInRecord ? 1 : 0) + (compressedInRecord ? 1 : 0)) *
                                       kSizeBytes;
            if (length < needed)
                return false;
            std::size_t field = data;
            if (uncompressedInRecord) {
                uncompressed = ReadLittleEndian(&extra[field], kSizeBytes);
                field += kSizeBytes;
            }
            if (compressedInRecord)
                compressed = ReadLittleEndian(&extra[field], kSizeBytes);
            return true;
        }
        at = data + length;
    }
    return false;
}

// The archive's directory promises no more entries and inflated bytes than
// the limits and the free space of the folder they go to allow; the
// extraction holds every entry to what it declares.
bool FitsExtractionLimits(unzFile archive, const QString& zipPath, const QString& targetFolder)
{
    const QByteArray name = NativePath(zipPath);
    uint64_t entries = 0;
    uint64_t bytes = 0;
    int status = UNZ_OK;
    for (; status == UNZ_OK; status = unzGoToNextFile(archive)) {
        uint64_t uncompressed = 0;
        uint64_t compressed = 0;
        if (!ReadDeclaredSizes(archive, uncompressed, compressed)) {
            std::fprintf(stderr, "Refused %s: an entry's size is not given\n", name.constData());
            return false;
        }
        ++entries;
        bytes += std::min<uint64_t>(uncompressed, kMaxExtractedBytes + 1);
        if (entries > kMaxExtractedEntries || bytes > kMaxExtractedBytes) {
            std::fprintf(stderr, "Refused %s: it unpacks to more than %llu entries or %llu bytes\n", name.constData(),
                         static_cast<unsigned long long>(kMaxExtractedEntries),
                         static_cast<unsigned long long>(kMaxExtractedBytes));
            return false;
        }
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return false;
    const QStorageInfo storage(targetFolder);
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    if (available >= 0 && bytes > uint64_t(available)) {
        std::fprintf(stderr, "Refused %s: it unpacks to %llu bytes, and %s has %lld bytes free\n", name.constData(),
                     static_cast<unsigned long long>(bytes), NativePath(targetFolder).constData(),
                     static_cast<long long>(available));
        return false;
    }
    return true;
}

// Names we extract are bare file names; anything that could reach another
// folder, or a folder entry, is refused.
bool IsPlainEntryName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// DOS dates cover 1980 to 2107; a time outside that, or a missing one, is
// stored as the nearest end.
tm_zip ToZipTime(const QDateTime& time)
{
    static const QDateTime earliest(QDate(1980, 1, 1), QTime(0, 0, 0));
    static const QDateTime latest(QDate(2107, 12, 31), QTime(23, 59, 58));
    QDateTime local = time.isValid() ? time.toLocalTime() : earliest;
    if (local < earliest)
        local = earliest;
    else if (local > latest)
        local = latest;
    tm_zip result{};
    result.tm_sec = uInt(local.time().second());
    result.tm_min = uInt(local.time().minute());
    result.tm_hour = uInt(local.time().hour());
    result.tm_mday = uInt(local.date().day());
    result.tm_mon = uInt(local.date().month() - 1);
    result.tm_year = uInt(local.date().year());
    return result;
}

// Adds the file at path as one entry under its bare name and closes the entry.
bool AddPathToZip(zipFile archive, const QString& path, const QList<QDateTime>& times, int index)
{
    FILE* source = OpenNative(path, "rb");
    if (!source) {
        std::fprintf(stderr, "Cannot open %s to add it to the archive\n", NativePath(path).constData());
        return false;
    }
    const int error = AddFileToZip(source, archive, GetFileNameFromPath(path), times, index);
    // Without an open entry the close only reports a parameter error.
    const int closeError = zipCloseFileInZip(archive);
    std::fclose(source);
    if (error != ZIP_OK || closeError != ZIP_OK) {
        std::fprintf(stderr, "Cannot add %s to the archive (error %d)\n", NativePath(path).constData(),
                     error != ZIP_OK ? error : closeError);
        return false;
    }
    return true;
}

// Entries are dated by their files; a build that gives SOURCE_DATE_EPOCH
// (seconds) dates nothing later than that, so shipped archives come out the
// same every time.
QList<QDateTime> ModificationTimes(const QStringList& files)
{
    bool clamp = false;
    const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&clamp);
    const QDateTime latest = clamp ? QDateTime::fromSecsSinceEpoch(seconds) : QDateTime();
    QList<QDateTime> times;
    times.reserve(files.size());
    for (const QString& file : files) {
        const QDateTime modified = QFileInfo(file).lastModified();
        times.append(clamp && modified > latest ? latest : modified);
    }
    return times;
}

bool AddPathsToZip(zipFile archive, const QStringList& files, const QList<QDateTime>& times)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!AddPathToZip(archive, files[i], times, int(i)))
            return false;
    }
    return true;
}

// minizip writes an archive through the stream of a file written aside:
// opening hands out that stream, closing only flushes it (the save file
// closes and commits it).
voidpf OpenGivenStream(voidpf opaque, const void* /*name*/, int /*mode*/)
{
    return opaque;
}

int FlushGivenStream(voidpf /*opaque*/, voidpf stream)
{
    return std::fflush(static_cast<FILE*>(stream)) == 0 ? 0 : EOF;
}

// Writes a new archive at zipPath holding the files in list order; what was
// at zipPath is replaced only when the whole archive was written.
bool WriteArchive(const QString& zipPath, const QStringList& files)
{
    const QList<QDateTime> times = ModificationTimes(files);
    StdioSaveFile target(zipPath);
    if (target.Get() == nullptr)
        return false;
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenGivenStream;
    functions.zclose_file = FlushGivenStream;
    functions.opaque = target.Get();
    zipFile archive = zipOpen2_64(NativePath(zipPath).constData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive)
        return false;
    const bool added = AddPathsToZip(archive, files, times);
    const bool closed = zipClose(archive, nullptr) == ZIP_OK;
    return added && closed && target.Commit();
}

}  // namespace

bool ReadFileSignature(const QString& path, char signature[2])
{
    signature[0] = signature[1] = 0;
    FILE* file = OpenNative(path, "rb");
    if (!file)
        return false;
    const std::size_t got = std::fread(signature, 1, 2, file);
    if (got < 2)
        signature[1] = 0;
    if (got < 1)
        signature[0] = 0;
    std::fclose(file);
    return true;
}

bool CopyGzipToFile(gzFile source, FILE* target)
{
    char buffer[kGzipBlock];
    // A small stream must not fill the disk: the same cap as one extraction.
    uint64_t inflated = 0;
    for (;;) {
        const int got = gzread(source, buffer, unsigned(sizeof buffer));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        inflated += uint64_t(got);
        if (inflated > kMaxExtractedBytes) {
            std::fprintf(stderr, "CopyGzipToFile: more than %llu bytes inflated; refused\n",
                         static_cast<unsigned long long>(kMaxExtractedBytes));
            return false;
        }
        if (std::fwrite(buffer, 1, std::size_t(got), target) != std::size_t(got))
            return false;
    }
    int error = Z_OK;
    gzerror(source, &error);
    return error == Z_OK;
}

FILE* OpenFileUngzipped(const QString& path, const QString& tempPath, bool& wasGzip)
{
    FILE* file = OpenNative(path, "rb");
    if (!file)
        return nullptr;
    unsigned char signature[2] = {0, 0};
    const std::size_t got = std::fread(signature, 1, 2, file);
    wasGzip = false;
    if (got == 2 && signature[0] == 0x1F && signature[1] == 0x8B) {
        wasGzip = true;
        std::fclose(file);
        file = OpenNative(tempPath, "w+b");
        if (!file) {
            QFile::remove(tempPath);
            return nullptr;
        }
        if (!InflateGzipInto(path, file)) {
            std::fclose(file);
            QFile::remove(tempPath);
            return nullptr;
        }
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        if (wasGzip)
            QFile::remove(tempPath);
        return nullptr;
    }
    return file;
}

bool UnpackFileBySignature(const QString& path, const QString& gunzipTarget, int& kind, QStringList& files,
                           QString& folder, bool useRandomFolder)
{
    FILE* file = OpenNative(path, "rb");
    if (!file)
        return false;
    unsigned char signature[2] = {0, 0};
    const std::size_t got = std::fread(signature, 1, 2, file);
    std::fclose(file);
    kind = kContainerPlain;
    if (got < 2)
        return true;

    if (signature[0] == 0x1F && signature[1] == 0x8B) {
        kind = kContainerGzip;
        FILE* target = OpenNative(gunzipTarget, "wb");
        if (!target)
            return false;
        const bool inflated = InflateGzipInto(path, target);
        const bool closed = std::fclose(target) == 0;
        if (!inflated || !closed) {
            QFile::remove(gunzipTarget);
            return false;
        }
        return true;
    }
    if (signature[0] == 'P' && signature[1] == 'K') {
        kind = kContainerZip;
        return ExtractZipArchive(path, files, folder, useRandomFolder);
    }
    if (signature[0] == 's' && signature[1] == 'a') {
        kind = kContainerUnsupported;
        return false;
    }
    return true;
}

bool ExtractZipArchive(const QString& zipPath, QStringList& files, QString& folder, bool useRandomFolder)
{
    unzFile archive = unzOpen64(NativePath(zipPath).constData());
    if (!archive)
        return false;
    QString besideArchive;
    GetFolderOfFile(zipPath, besideArchive);
    const QString targetFolder = useRandomFolder ? GetTempFolderPath() : besideArchive;
    if (unzGoToFirstFile(archive) != UNZ_OK || !FitsExtractionLimits(archive, zipPath, targetFolder) ||
        unzGoToFirstFile(archive) != UNZ_OK) {
        unzClose(archive);
        return false;
    }
    if (useRandomFolder) {
        folder = CreateRandomTempFolder();
        if (folder.isEmpty()) {
            unzClose(archive);
            return false;
        }
    } else {
        folder = besideArchive;
    }

    bool result = true;
    uint64_t inflated = 0;
    for (;;) {
        char rawName[kEntryNameBuffer] = {};
        unz_file_info info{};
        if (unzGetCurrentFileInfo(archive, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof rawName || std::strlen(rawName) != info.size_filename) {
            std::fprintf(stderr, "Cannot read an entry name of %s\n", NativePath(zipPath).constData());
            result = false;
            break;
        }
        const QString name = FromLocal8Bit(rawName, qsizetype(info.size_filename));
        if (!IsPlainEntryName(name)) {
            std::fprintf(stderr, "Refused the entry %s of %s: not a plain file name\n", rawName,
                         NativePath(zipPath).constData());
            result = false;
            break;
        }
        uint64_t declared = 0;
        uint64_t compressed = 0;
        if (!ReadDeclaredSizes(archive, declared, compressed) || unzOpenCurrentFile(archive) != UNZ_OK) {
            result = false;
            break;
        }
        // Written aside: a file of that name is replaced only by an entry
        // that inflated completely and passed its checksum.
        const QString target = folder + name;
        StdioSaveFile output(target);
        if (output.Get() == nullptr) {
            unzCloseCurrentFile(archive);
            result = false;
            break;
        }

        bool entryComplete = true;
        // An entry that inflates to more than its directory declares lies:
        // nothing more of the archive is written.
        bool outgrown = false;
        uint64_t entryBytes = 0;
        char buffer[kUnzipBlock];
        int got = 0;
        while ((got = unzReadCurrentFile(archive, buffer, unsigned(sizeof buffer))) > 0) {
            entryBytes += uint64_t(got);
            inflated += uint64_t(got);
            outgrown = entryBytes > declared || inflated > kMaxExtractedBytes;
            if (outgrown || std::fwrite(buffer, 1, std::size_t(got), output.Get()) != std::size_t(got)) {
                entryComplete = false;
                break;
            }
        }
        if (got < 0)
            entryComplete = false;
        // Reports a checksum mismatch once the whole entry was read.
        if (unzCloseCurrentFile(archive) != UNZ_OK)
            entryComplete = false;
        if (!entryComplete || !output.Commit()) {
            std::fprintf(stderr, "Cannot extract the entry %s of %s%s\n", rawName, NativePath(zipPath).constData(),
                         outgrown ? ": it inflates to more than it declares" : "");
            result = false;
            if (outgrown)
                break;
        } else {
            files.append(target);
        }

        const int next = unzGoToNextFile(archive);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        if (next != UNZ_OK) {
            result = false;
            break;
        }
    }
    unzClose(archive);
    return result;
}

int AddFileToZip(FILE* source, zipFile archive, const QString& nameInZip, const QList<QDateTime>& times, int index)
{
    if (!source || !archive || index < 0 || index >= times.size())
        return ZIP_PARAMERROR;

    zip_fileinfo info{};
    info.tmz_date = ToZipTime(times[index]);
    const QByteArray name = ToLocal8Bit(nameInZip);
    int error = zipOpenNewFileInZip3(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                     nullptr, 0);
    if (error != ZIP_OK)
        return error;

    char buffer[kZipBlock];
    std::size_t got = 0;
    do {
        got = std::fread(buffer, 1, sizeof buffer, source);
        if (got < sizeof buffer && !std::feof(source)) {
            trAssert(false, __FILE__, __LINE__);
            error = ZIP_ERRNO;
        } else if (got > 0) {
            error = zipWriteInFileInZip(archive, buffer, unsigned(got));
            if (error < 0)
                trAssert(false, __FILE__, __LINE__);
        }
    } while (error == ZIP_OK && got > 0);
    return error;
}

bool CreateZipArchive(const QString& zipPath, const QStringList& files)
{
    return WriteArchive(zipPath, files);
}

bool ZipProjectFiles(const QString& path, const QString& secondPath, const QStringList& files)
{
    if (!WriteArchive(ReplaceFileExtension(path, QStringLiteral("zip")), QStringList(files) << path << secondPath))
        return false;
    // The sources go only once the archive holding them is complete.
    QFile::remove(path);
    QFile::remove(secondPath);
    return true;
}

}  // namespace Tandrel
