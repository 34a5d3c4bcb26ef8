/*
 * Derives the path of a one-word status file from an image path and replaces that file's contents
 * in a single commit.
 */
#include "AppMessageStatusFile.h"

#include "Common/SaveFile.h"

#include <QDir>
#include <QFileInfo>

QString AppMessageStatusFile::PathFor(const QString& imagePath)
{
    const QString named = qEnvironmentVariable(kPathVariable);
    if (!named.isEmpty())
        return named;
    const QFileInfo image(imagePath);
    // The slash test covers a folder that does not exist yet, for which isDir() is false;
    // "out/a.png" yields the folder "out".
    const bool isFolder = imagePath.endsWith(QLatin1Char('/')) || image.isDir();
    const QString folder = isFolder ? imagePath : image.path();
    return QDir(folder).filePath(QLatin1String(kFileName));
}

bool AppMessageStatusFile::Write(const QString& imagePath, bool completed)
{
    // Written aside: a poller never reads half a word.
    Tandrel::SaveFile file(PathFor(imagePath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray word = completed ? QByteArrayLiteral("completed") : QByteArrayLiteral("Failed");
    // A short write skips the commit and returns false.
    return file.write(word) == word.size() && file.commit();
}
