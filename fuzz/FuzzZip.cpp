// Zip extraction and gzip inflation of the own containers.
#include "Common/ZipUtility.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

using namespace Tandrel;

namespace {

// Every file an extraction reports lies directly in its folder.
void CheckExtracted(const QStringList& files, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.exists() && info.dir().canonicalPath() != root)
            std::abort();
    }
}

void RemoveFolder(const QString& folder, const QString& work)
{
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
    case 1:
        ExtractZipArchive(path, files, folder, reader == 0);
        CheckExtracted(files, folder);
        RemoveFolder(folder, work);
        break;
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
        while (std::fread(buffer, 1, sizeof buffer, stream) > 0) {
        }
        std::fclose(stream);
        break;
    }
    default: {
        const QString target = work + QStringLiteral("/unpacked");
        int kind = 0;
        const bool unpacked = UnpackFileBySignature(path, target, kind, files, folder, true);
        if (!unpacked && kind == kContainerGzip && QFile::exists(target))
            std::abort();
        CheckExtracted(files, folder);
        RemoveFolder(folder, work);
        break;
    }
    }
    return 0;
}
