#include "Dialog/SizingFileChooser.h"

#include "Files/FileDialogs.h"

#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"

#include <QSettings>

namespace Tandrel {
namespace {

const QString kSizingFolderKey = QStringLiteral("LastAvatarSizingFilePath");

QSettings OpenSizingPathSettings()
{
    return QSettings(ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
}

}  // namespace

QString SizingFileChooser::StartFolder()
{
    return OpenSizingPathSettings().value(kSizingFolderKey).toString();
}

void SizingFileChooser::Remember(const QString& path)
{
    if (path.isEmpty())
        return;
    QString folder;
    GetFolderOfFile(path, folder);
    OpenSizingPathSettings().setValue(kSizingFolderKey, folder);
}

QString SizingFileChooser::Open(FileDialogs& dialogs, const QString& caption, const QString& filter)
{
    QString selected = filter;
    const QString path = dialogs.GetOpenFileName(caption, StartFolder(), filter, selected);
    Remember(path);
    return path;
}

QString SizingFileChooser::Save(FileDialogs& dialogs, const QString& caption, const QString& filter)
{
    QString selected = filter;
    const QString path = dialogs.GetSaveFileName(caption, StartFolder(), filter, selected);
    Remember(path);
    return path;
}

}  // namespace Tandrel
