/*
 * Encodes the picture into a SaveFile and commits only after the encoder succeeds, cancelling
 * otherwise.
 */
#include "Files/SaveImageAside.h"

#include "Common/SaveFile.h"

#include <QFileInfo>
#include <QImage>

bool SaveImageAside(const QImage& image, const QString& path)
{
    if (image.isNull() || path.isEmpty())
        return false;
    // Only the last suffix counts: "shot.v2.png" gives "png".
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    Tandrel::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, format.isEmpty() ? nullptr : format.constData())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
