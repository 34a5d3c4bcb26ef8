#include "ViewCursor.h"

#include <QPixmap>

#include <array>

namespace {

const QString kCursorFolder = QStringLiteral(":/TandrelLoom/Resources/Cursors/");

ViewCursor Picture(const QString& name, int x = 0, int y = 0)
{
    ViewCursor cursor;
    cursor.path = kCursorFolder + name;
    cursor.hotSpot = QPoint(x, y);
    return cursor;
}

ViewCursor Shape(Qt::CursorShape shape)
{
    ViewCursor cursor;
    cursor.shape = shape;
    return cursor;
}

// The four variants of a selection or pinning tool's picture, in kind order.
QString Variant(const char* stem, int index)
{
    static constexpr std::array<const char*, 4> kSuffixes{"", "_Plus", "_Minus", "_PlusMinus"};
    return QString::fromLatin1(stem) + QString::fromLatin1(kSuffixes[static_cast<size_t>(index)]) +
           QStringLiteral(".png");
}

}  // namespace

ViewCursor ViewCursor::For3DKind(int kind)
{
    switch (kind) {
    case 1:
        return Picture(QStringLiteral("3D_Pan.png"));
    case 2:
        return Picture(QStringLiteral("3D_Zoom.png"));
    case 3:
        return Picture(QStringLiteral("3D_Rotate.png"), 10, 14);
    case 4:
        return Picture(QStringLiteral("3D_Obj_Transform.png"));
    case 5:
        return Shape(Qt::SizeBDiagCursor);
    case 6:
        return Shape(Qt::SizeVerCursor);
    case 7:
        return Shape(Qt::SizeFDiagCursor);
    case 8:
        return Shape(Qt::SizeHorCursor);
    case 9:
        return Shape(Qt::SizeAllCursor);
    case 23:
        return Picture(QStringLiteral("Common_Texture_Sel.png"));
    case 36:
        return Picture(QStringLiteral("3d_Selection_Measure.png"));
    case 37:
        return Picture(QStringLiteral("3d_Selection_Cloth.png"));
    case 58:
        return Picture(QStringLiteral("3d_Pinning_Point.png"));
    case 86:
        return Shape(Qt::BlankCursor);
    default:
        break;
    }
    if (kind >= 38 && kind <= 41)
        return Picture(Variant("3d_Selection_Box", kind - 38));
    if (kind >= 42 && kind <= 45)
        return Picture(Variant("3d_Selection_Lasso", kind - 42));
    if (kind >= 46 && kind <= 49)
        return Picture(Variant("3d_Selection_Point", kind - 46));
    if (kind >= 50 && kind <= 53)
        return Picture(Variant("3d_Pinning_Box", kind - 50));
    if (kind >= 54 && kind <= 57)
        return Picture(Variant("3d_Pinning_Lasso", kind - 54));
    // The capital prefix of these three is how the pictures are named.
    if (kind >= 59 && kind <= 61)
        return Picture(Variant("3D_Pinning_Point", kind - 58));
    return Picture(QStringLiteral("3D_Point.png"), 2, 0);
}

ViewCursor ViewCursor::For2DKind(int kind)
{
    switch (kind) {
    case 1:
        return Picture(QStringLiteral("3D_Pan.png"));
    case 2:
        return Picture(QStringLiteral("3D_Zoom.png"));
    case 5:
        return Shape(Qt::SizeBDiagCursor);
    case 6:
        return Shape(Qt::SizeVerCursor);
    case 7:
        return Shape(Qt::SizeFDiagCursor);
    case 8:
        return Shape(Qt::SizeHorCursor);
    case 10:
        return Picture(QStringLiteral("2D_Move_Rotate.png"), 10, 11);
    case 11:
        return Picture(QStringLiteral("2D_Move_Point.png"));
    case 12:
        return Picture(QStringLiteral("2D_Move_Shape.png"), 11, 11);
    // Without a suffix: the image reader finds the ".png" resource.
    case 14:
        return Picture(QStringLiteral("2D_Shape_Polygon"), 8, 8);
    case 15:
        return Picture(QStringLiteral("2D_InnerShape_Polygon.png"), 8, 8);
    case 16:
        return Picture(QStringLiteral("2D_Shape_Rectangle.png"), 8, 8);
    case 17:
        return Picture(QStringLiteral("2D_InnerShape_Rectangle.png"), 8, 8);
    case 18:
        return Picture(QStringLiteral("2D_Curve_Add.png"));
    case 19:
        return Picture(QStringLiteral("2D_Curve_Modi.png"));
    case 20:
        return Picture(QStringLiteral("Common_Sewing_Normal.png"));
    case 21:
        return Picture(QStringLiteral("Common_Sewing_Free.png"));
    case 22:
        return Picture(QStringLiteral("Common_Sewing_Sel.png"));
    case 23:
        return Picture(QStringLiteral("Common_Texture_Sel.png"));
    case 24:
        return Picture(QStringLiteral("2D_InnerShape_Dart.png"), 8, 8);
    case 25:
        return Picture(QStringLiteral("2D_Curve_Point.png"));
    case 26:
        return Picture(QStringLiteral("2D_Shape_Circle.png"), 8, 8);
    case 27:
        return Picture(QStringLiteral("2D_InnerShape_Circle.png"), 8, 8);
    case 28:
        return Picture(QStringLiteral("Common_Texture_Print.png"));
    case 29:
        return Picture(QStringLiteral("2D_Edit_Transform.png"));
    case 30:
        return Picture(QStringLiteral("Common_Stitch_Sel.png"));
    case 31:
        return Picture(QStringLiteral("Common_Stitch_Free.png"));
    case 32:
        return Picture(QStringLiteral("Common_Stitch_Normal.png"));
    case 33:
        return Picture(QStringLiteral("Common_Stitch_SewingLine.png"));
    case 34:
        return Picture(QStringLiteral("2D_InnerShape_Trace.png"));
    case 35:
        return Picture(QStringLiteral("Common_Selvage_Sel.png"));
    default:
        break;
    }
    if (kind >= 62 && kind <= 65)
        return Picture(Variant("2d_Selection_Box", kind - 62));
    if (kind >= 66 && kind <= 69)
        return Picture(Variant("2d_Selection_Lasso", kind - 66));
    if (kind >= 75 && kind <= 77)
        return Picture(Variant("2d_Pinning_Box", kind - 74));
    if (kind >= 78 && kind <= 81)
        return Picture(Variant("2d_Pinning_Lasso", kind - 78));
    return Shape(Qt::ArrowCursor);
}

QCursor ViewCursor::MakeCursor() const
{
    if (!IsPicture())
        return QCursor(shape);
    // The format is told by the content.
    QPixmap picture;
    picture.load(path);
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}
