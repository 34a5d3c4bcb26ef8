/*
 * Holds the fallback answers a host gets when a prompt is not overridden, plus one piece of real
 * logic, the print texture prompt. That one is not virtual: it calls the overridable image
 * question and wraps it in a folder remembered through QSettings. A subclass that overrides only
 * the image question therefore gets the folder memory with it, while this base's empty answer
 * leaves the stored folder alone.
 */
#include "HostPrompts.h"

#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/MainFrameBase.h"

#include <QSettings>

HostPrompts::~HostPrompts() = default;

bool HostPrompts::AskRectangleSize(QWidget*, const QString&, Tandrel::PatternEditor*, const Tandrel::vec2*, bool,
                                   float&, float&)
{
    return false;
}

bool HostPrompts::AskDartSize(QWidget*, Tandrel::PatternEditor*, float&, float&, float&, float&)
{
    return false;
}

bool HostPrompts::AskCircleDiameter(QWidget*, Tandrel::PatternEditor*, float&)
{
    return false;
}

bool HostPrompts::AskLineLengths(QWidget*, Tandrel::PatternEditor*, float&, float&)
{
    return false;
}

bool HostPrompts::AskScalePercent(QWidget*, Tandrel::PatternEditor*, bool, const Tandrel::vec2&, float&, float&)
{
    return false;
}

bool HostPrompts::AskDistance(QWidget*, float, float&, int, bool)
{
    return false;
}

bool HostPrompts::AskSeamLength(QWidget*, float&, float, int, bool&)
{
    return false;
}

bool HostPrompts::AskMemoText(QString&)
{
    return false;
}

QString HostPrompts::AskOpenImageFile(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

QString HostPrompts::AskPrintTextureImage(QWidget* parent, const QString& caption)
{
    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    QString folder = settings.value(QStringLiteral("LastImageFilePath")).toString();
    if (folder.isEmpty())
        folder = Tandrel::GetApplicationDirPath();
    const QString path = AskOpenImageFile(parent, caption, folder, Tandrel::MainFrameBase::ImageFileFilter());
    // Cancelling keeps the earlier folder; storing an empty one would send the next prompt back to
    // the program folder.
    if (!path.isEmpty()) {
        QString chosenFolder;
        Tandrel::GetFolderOfFile(path, chosenFolder);
        settings.setValue(QStringLiteral("LastImageFilePath"), chosenFolder);
    }
    return path;
}
