#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

// The cursor each window shows for a cursor kind the tools and editors ask
// for: a Qt shape or a picture of the resources with its hot spot.
class ViewCursor {
public:
    static ViewCursor For3DKind(int kind);
    static ViewCursor For2DKind(int kind);

    // A picture that fails to load gives a cursor of an empty picture.
    QCursor MakeCursor() const;

    bool IsPicture() const { return !path.isEmpty(); }

    Qt::CursorShape shape = Qt::ArrowCursor;
    QString path;
    QPoint hotSpot;
};
