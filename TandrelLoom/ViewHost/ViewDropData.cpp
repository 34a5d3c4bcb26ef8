/*
 * Packs the program's own drags into mime data and reads drops back out of it. MakePathData and
 * MakeFabricIndexData write the private types; Read turns a drop into one file or fabric index,
 * while ReadPaths lists all its files. The remaining methods answer what a window asks before it
 * takes the drop: the kind of file, and whether drops are blocked.
 */
#include "ViewDropData.h"

#include "Common/PictureDecoder.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QMimeData>
#include <QUrl>

const QString ViewDropData::kPathMimeType = QStringLiteral("application/x-tandrel-file-path");
const QString ViewDropData::kFabricIndexMimeType = QStringLiteral("application/x-tandrel-fabric-index");

// The result has no owner yet; a QDrag takes it over when it is set there.
QMimeData* ViewDropData::MakePathData(const QString& path)
{
    auto* data = new QMimeData;
    data->setData(kPathMimeType, path.toUtf8());
    return data;
}

// Written as decimal text, the form Read parses. A negative index is written too, but Read then
// refuses it and reports Kind::None.
QMimeData* ViewDropData::MakeFabricIndexData(int index)
{
    auto* data = new QMimeData;
    data->setData(kFabricIndexMimeType, QByteArray::number(index));
    return data;
}

// The first format present decides and later ones are not tried: a drop whose first URL is not
// local gives Kind::None, even if it also carries a fabric index.
ViewDropData ViewDropData::Read(const QMimeData* data)
{
    ViewDropData drop;
    if (data == nullptr)
        return drop;
    if (data->hasFormat(kPathMimeType)) {
        drop.path = QString::fromUtf8(data->data(kPathMimeType));
    } else if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() && urls.front().isLocalFile())
            drop.path = urls.front().toLocalFile();
    } else if (data->hasFormat(kFabricIndexMimeType)) {
        // The whole text must be an unsigned decimal number.
        bool ok = false;
        const uint index = QString::fromLatin1(data->data(kFabricIndexMimeType)).toUInt(&ok, 10);
        // 2147483648 fits an unsigned int but would not fit the int field.
        if (ok && index <= static_cast<uint>(INT32_MAX)) {
            drop.kind = Kind::FabricIndex;
            drop.fabricIndex = static_cast<int>(index);
        }
        return drop;
    }
    if (!drop.path.isEmpty())
        drop.kind = Kind::File;
    return drop;
}

// Unlike Read, this keeps a place for every URL, so positions in the list match those in the drop.
QStringList ViewDropData::ReadPaths(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr)
        return paths;
    if (data->hasFormat(kPathMimeType)) {
        paths.append(QString::fromUtf8(data->data(kPathMimeType)));
        return paths;
    }
    for (const QUrl& url : data->urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : QString());
    return paths;
}

// "Coat.ZFAB" gives "zfab"; a name without a dot, or ending in one, gives an empty string.
QString ViewDropData::Extension() const
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

bool ViewDropData::IsPictureFile(const QString& path)
{
    return Tandrel::PictureDecoder::DetectFormat(path, Tandrel::PictureDecoder::Detection::Content) !=
           FIF_UNKNOWN;
}

bool ViewDropData::IsBlocked()
{
    // Without a progress manager nothing counts as showing.
    const Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager();
    return progress != nullptr && progress->IsShowing();
}

bool ViewDropData::IsFabricFile() const
{
    const QString extension = Extension();
    return extension == QLatin1String("fab") || extension == QLatin1String("zfab");
}
