// Zip extraction and gzip inflation of the own containers.
#include "Common/ZipUtility.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <minizip/unzip.h>

using namespace Tandrel;

namespace {

// Every file an extraction reports lies directly in its folder.
void CheckExtracted(const QStringList& files, const QString& folder)
{
    // Canonical paths have links and dot segments resolved, so the comparison below is between
    // real folders and not between two spellings of a path.
    const QString root = QFileInfo(folder).canonicalFilePath();
    for (const QString& file : files) {
        const QFileInfo info(file);
        // A reported name that is not on disk passes. A file one level down does not: for
        // root/a/b.txt the parent is root/a, which differs from root.
        if (info.exists() && info.dir().canonicalPath() != root)
            std::abort();
    }
}

const QByteArray kKeptContent = "a file of the user's beside the archive";

// A file of the name an entry may have, already beside the archive.
QString PlaceKeptFile(const QString& work)
{
    const QString path = work + QStringLiteral("/keep.txt");
    QFile file(path);
    // Opening for writing truncates the file, so the known content is back in place for the next
    // input even if an archive has replaced it.
    if (!file.open(QIODevice::WriteOnly) || file.write(kKeptContent) != kKeptContent.size())
        std::abort();
    return path;
}

uLong EntryCount(const QString& path)
{
    // Counts through minizip directly. An archive that does not open or gives no global info
    // counts as 0, which skips the single-entry check for it.
    unzFile archive = unzOpen(QFile::encodeName(path).constData());
    if (archive == nullptr)
        return 0;
    unz_global_info info{};
    const uLong count = unzGetGlobalInfo(archive, &info) == UNZ_OK ? info.number_entry : 0;
    unzClose(archive);
    return count;
}

void RemoveFolder(const QString& folder, const QString& work)
{
    // The work folder also holds the input archive, so a folder that resolves to it stays; an
    // empty name means there is nothing to remove.
    if (!folder.isEmpty() && QFileInfo(folder).canonicalFilePath() != QFileInfo(work).canonicalFilePath())
        QDir(folder).removeRecursively();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const int reader = input.TakeByte() % 4;
    const QString path = environment.WriteInput(QStringLiteral("input.zip"), input.RestData(), input.RestSize());
    const QString work = environment.GetWorkFolder();
    QStringList files;
    QString folder;
    switch (reader) {
    case 0:
        ExtractZipArchive(path, files, folder, true);
        CheckExtracted(files, folder);
        RemoveFolder(folder, work);
        break;
    case 1: {
        // An entry that fails replaces no file: with a single entry, a failed
        // extraction leaves the folder's files as they were.
        const QString kept = PlaceKeptFile(work);
        // With two or more entries, an earlier one may have replaced keep.txt before a later one
        // failed, so the content is compared for a single entry alone.
        if (!ExtractZipArchive(path, files, folder, false) && EntryCount(path) == 1) {
            QFile file(kept);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != kKeptContent)
                std::abort();
        }
        CheckExtracted(files, folder);
        break;
    }
    case 2: {
        const QString inflated = work + QStringLiteral("/inflated.tmp");
        bool wasGzip = false;
        FILE* stream = OpenFileUngzipped(path, inflated, wasGzip);
        if (stream == nullptr) {
            if (QFile::exists(inflated))
                std::abort();  // a failed inflation leaves nothing behind
            break;
        }
        char buffer[4096];
        // The content is not judged; the loop just reads the stream to its end.
        while (std::fread(buffer, 1, sizeof buffer, stream) > 0) {
        }
        std::fclose(stream);
        break;
    }
    default: {
        const QString target = work + QStringLiteral("/unpacked");
        int kind = 0;
        const bool unpacked = UnpackFileBySignature(path, target, kind, files, folder, true);
        // The target is looked at for the gzip kind alone; other failures are judged by the
        // reported files below.
        if (!unpacked && kind == kContainerGzip && QFile::exists(target))
            std::abort();
        CheckExtracted(files, folder);
        RemoveFolder(folder, work);
        break;
    }
    }
    return 0;
}
