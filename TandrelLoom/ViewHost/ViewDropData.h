#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// What a drop on the 3D or 2D window carries. Files from outside arrive as
// local-file URLs only: text or HTML of another program is never taken for
// a path. The program's own drags (library tiles, the fabric list) use
// private types carrying a path or a fabric index.
class ViewDropData {
public:
    enum class Kind { None, File, FabricIndex };

    static const QString kPathMimeType;
    static const QString kFabricIndexMimeType;

    // Drag data of the library tiles and of the fabric list.
    static QMimeData* MakePathData(const QString& path);
    static QMimeData* MakeFabricIndexData(int index);

    static ViewDropData Read(const QMimeData* data);
    // Every file a drop names, in order: the path of the program's own drag
    // (a library tile), or else the drop's URLs, where a URL that is no
    // local file gives an empty path.
    static QStringList ReadPaths(const QMimeData* data);

    // No drop is taken while a progress display shows: the document is busy.
    static bool IsBlocked();

    // The extension after the last dot, in lower case.
    QString Extension() const;
    // A fabric file (".fab" or ".zfab", any case).
    bool IsFabricFile() const;
    // Whether the file holds a picture the decoder reads, told by content.
    static bool IsPictureFile(const QString& path);

    Kind kind = Kind::None;
    QString path;
    int fabricIndex = -1;
};
