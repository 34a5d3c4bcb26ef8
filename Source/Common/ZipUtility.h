#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <minizip/zip.h>
#include <zlib.h>

namespace Tandrel {

// Zip and gzip containers of the own document types. Nothing here shows a
// message; callers report failures in their own words. Paths are handed to
// the C libraries in the local 8-bit encoding.

// Container kinds told by the first two bytes of a file.
enum ContainerKind : int {
    kContainerPlain = 0,        // anything else: the file is used unchanged
    kContainerGzip = 2,         // 1F 8B
    kContainerZip = 3,          // "PK"
    kContainerUnsupported = 4,  // "sa": not opened by this program
};

// The first two bytes of the file (zero where the file is shorter); false
// when it cannot be opened.
bool ReadFileSignature(const QString& path, char signature[2]);

// Copies the inflated data of an open gzip stream to target in 16384-byte
// blocks. True at the end of complete data; false on damaged or truncated
// data, a short write or more than 4 GiB of inflated data.
bool CopyGzipToFile(gzFile source, FILE* target);

// A stream positioned at 0 that holds the file's content: the file itself, or,
// when it is gzip, tempPath (created) holding the inflated data. Null on
// failure; a temporary file made by a failed inflation is deleted. The caller
// closes the stream and deletes tempPath when wasGzip is set.
FILE* OpenFileUngzipped(const QString& path, const QString& tempPath, bool& wasGzip);

// Tells the container kind and unpacks it: gzip is inflated to gunzipTarget,
// zip is extracted (ExtractZipArchive). True for a plain file; false for an
// unopenable file (kind untouched), a failed unpack (a partial gunzipTarget
// is deleted) and kind 4.
bool UnpackFileBySignature(const QString& path, const QString& gunzipTarget, int& kind, QStringList& files,
                           QString& folder, bool useRandomFolder);

// Extracts every entry next to the archive, or into a new random temporary
// folder; folder receives the folder used, files each path written. Only
// plain file names at the top level are extracted: an entry inside a folder,
// an absolute name or a name with "..", "." or a back slash ends the walk
// with false, and the entries before it stay extracted. False also when any
// entry could not be written completely or fails its checksum; each entry is
// written aside, so such an entry leaves a file of its name as it was. An
// archive whose directory declares more than 10000 entries, more than 4 GiB
// of inflated data or more than the free space of the folder it would go to
// is refused before anything is written, and so is one whose directory
// leaves an entry's size untold (a zip64 marker without its record). An
// entry that inflates to more than it declares is stopped there, and the
// walk ends with false.
bool ExtractZipArchive(const QString& zipPath, QStringList& files, QString& folder, bool useRandomFolder);

// Adds one deflated entry read from source, dated times[index] in local time.
// 0 on success, else the zip library's negative error code (also when the
// entry cannot be opened). The caller closes the entry.
int AddFileToZip(FILE* source, zipFile archive, const QString& nameInZip, const QList<QDateTime>& times, int index);

// Writes a new archive at zipPath holding the files in list order, each under
// its bare file name; it replaces any file there only once it is complete.
// False when the archive cannot be created or closed, or when a file cannot
// be read or added (the walk stops at the first such file); zipPath then
// holds what it held before.
bool CreateZipArchive(const QString& zipPath, const QStringList& files);

// Writes ReplaceFileExtension(path, "zip") holding the files, then path, then
// secondPath, as CreateZipArchive does. Only when the whole archive was
// written are path and secondPath deleted; otherwise they and any older
// archive stay and the result is false.
bool ZipProjectFiles(const QString& path, const QString& secondPath, const QStringList& files);

}  // namespace Tandrel
