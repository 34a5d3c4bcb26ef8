#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

class QIODevice;

// The pictures of the library tiles, made without a word to the user: a
// file that cannot be shown as itself shows the icon of its kind. A browsed
// folder may hold anything, so every read is bounded and a picture is
// decoded no larger than the tile needs where its format allows.
//
// Reading a file's own picture is the slow part and touches no pixmap, so
// that it can run away from the GUI thread; the icons are pixmaps and are
// made on the GUI thread.
class FinderThumbnail {
public:
    // The longer side of a thumbnail in pixels.
    static constexpr int kSide = 70;

    // The picture of a file or folder as the tile finally shows it: its own
    // where it has one, else its icon. GUI thread.
    static QPixmap Load(const QString& path);
    // The icon a tile shows before its own picture is read, and instead of
    // it when there is none: a folder's, or the kind's. GUI thread.
    static QPixmap Icon(const QString& path);
    // Whether the file may carry a picture of its own worth reading: a
    // readable picture file or one of the program's own files.
    static bool MayHavePicture(const QString& path);
    // The file's own picture scaled to the tile; null when it has none or it
    // cannot be read. Any thread.
    static QImage ReadPicture(const QString& path);
    // ":TandrelLoom/Resources/Library/" + the icon name of the lower-case
    // extension; a null picture when the resources lack it.
    static QPixmap KindIcon(const QString& lowerExtension);
    // The size an image of the given size takes in a tile: the longer side
    // kSide, the other in proportion and at least one pixel.
    static QSize FitSize(const QSize& size);
    // A picture file's thumbnail; null when the file is cut short, damaged
    // or no picture. Any thread.
    static QImage LoadImage(const QString& path);
    // The thumbnail in the common header of one of the program's own files;
    // null when there is none. Any thread.
    static QImage LoadHeaderThumbnail(const QString& path);

private:
    // The thumbnail of the picture the device holds from its start.
    static QImage DecodeThumbnail(QIODevice& device);
    // Whether the bytes hold the whole picture: decoders fill a cut JPEG or
    // BMP with grey rather than fail.
    static bool IsComplete(const QByteArray& format, QIODevice& device);
};
