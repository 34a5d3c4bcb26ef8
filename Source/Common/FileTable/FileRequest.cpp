#include "Common/FileTable/FileRequest.h"

#include <QSettings>

namespace Tandrel {

namespace {

// A type with a function that way has a dialog, so its row names the key.
void RememberFolder(QSettings& settings, const char* key, const QString& folder)
{
    if (key != nullptr)
        settings.setValue(QLatin1String(key), folder);
}

}  // namespace

void FileRequest::RememberOpenFolder() const
{
    const FileType* type = FindFileType(code);
    RememberFolder(settings, type != nullptr ? type->open.key : nullptr, folder);
}

void FileRequest::RememberSaveFolder() const
{
    const FileType* type = FindFileType(code);
    RememberFolder(settings, type != nullptr ? type->save.key : nullptr, folder);
}

}  // namespace Tandrel
