#include "ViewCursor.h"

#include <QPixmap>

#include <array>
#include <optional>
#include <span>

namespace {

const QString kCursorFolder = QStringLiteral(":/TandrelLoom/Resources/Cursors/");

// One kind of a cursor table: a picture with its hot spot, or a shape
// when the name is null.
struct Entry {
    int kind;
    const char* name;
    int x = 0;
    int y = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
};

// Kinds first to last show the variants of a selection or pinning tool's
// picture, from the variant given for the first.
struct VariantRange {
    int first;
    int last;
    const char* stem;
    int firstVariant = 0;
};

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

std::optional<ViewCursor> Find(std::span<const Entry> entries, std::span<const VariantRange> ranges, int kind)
{
    for (const Entry& entry : entries) {
        if (entry.kind == kind)
            return entry.name != nullptr ? Picture(QString::fromLatin1(entry.name), entry.x, entry.y)
                                         : Shape(entry.shape);
    }
    for (const VariantRange& range : ranges) {
        if (kind >= range.first && kind <= range.last)
            return Picture(Variant(range.stem, kind - range.first + range.firstVariant));
    }
    return std::nullopt;
}

constexpr Entry k3DCursors[] = {
    {1, "3D_Pan.png"},
    {2, "3D_Zoom.png"},
    {3, "3D_Rotate.png", 10, 14},
    {4, "3D_Obj_Transform.png"},
    {5, nullptr, 0, 0, Qt::SizeBDiagCursor},
    {6, nullptr, 0, 0, Qt::SizeVerCursor},
    {7, nullptr, 0, 0, Qt::SizeFDiagCursor},
    {8, nullptr, 0, 0, Qt::SizeHorCursor},
    {9, nullptr, 0, 0, Qt::SizeAllCursor},
    {23, "Common_Texture_Sel.png"},
    {36, "3d_Selection_Measure.png"},
    {37, "3d_Selection_Cloth.png"},
    {58, "3d_Pinning_Point.png"},
    {86, nullptr, 0, 0, Qt::BlankCursor},
};

constexpr VariantRange k3DVariants[] = {
    {38, 41, "3d_Selection_Box"},
    {42, 45, "3d_Selection_Lasso"},
    {46, 49, "3d_Selection_Point"},
    {50, 53, "3d_Pinning_Box"},
    {54, 57, "3d_Pinning_Lasso"},
    // The capital prefix of these three is how the pictures are named.
    {59, 61, "3D_Pinning_Point", 1},
};

constexpr Entry k2DCursors[] = {
    {1, "3D_Pan.png"},
    {2, "3D_Zoom.png"},
    {5, nullptr, 0, 0, Qt::SizeBDiagCursor},
    {6, nullptr, 0, 0, Qt::SizeVerCursor},
    {7, nullptr, 0, 0, Qt::SizeFDiagCursor},
    {8, nullptr, 0, 0, Qt::SizeHorCursor},
    {10, "2D_Move_Rotate.png", 10, 11},
    {11, "2D_Move_Point.png"},
    {12, "2D_Move_Shape.png", 11, 11},
    // Without a suffix: the image reader finds the ".png" resource.
    {14, "2D_Shape_Polygon", 8, 8},
    {15, "2D_InnerShape_Polygon.png", 8, 8},
    {16, "2D_Shape_Rectangle.png", 8, 8},
    {17, "2D_InnerShape_Rectangle.png", 8, 8},
    {18, "2D_Curve_Add.png"},
    {19, "2D_Curve_Modi.png"},
    {20, "Common_Sewing_Normal.png"},
    {21, "Common_Sewing_Free.png"},
    {22, "Common_Sewing_Sel.png"},
    {23, "Common_Texture_Sel.png"},
    {24, "2D_InnerShape_Dart.png", 8, 8},
    {25, "2D_Curve_Point.png"},
    {26, "2D_Shape_Circle.png", 8, 8},
    {27, "2D_InnerShape_Circle.png", 8, 8},
    {28, "Common_Texture_Print.png"},
    {29, "2D_Edit_Transform.png"},
    {30, "Common_Stitch_Sel.png"},
    {31, "Common_Stitch_Free.png"},
    {32, "Common_Stitch_Normal.png"},
    {33, "Common_Stitch_SewingLine.png"},
    {34, "2D_InnerShape_Trace.png"},
    {35, "Common_Selvage_Sel.png"},
};

constexpr VariantRange k2DVariants[] = {
    {62, 65, "2d_Selection_Box"},
    {66, 69, "2d_Selection_Lasso"},
    {75, 77, "2d_Pinning_Box", 1},
    {78, 81, "2d_Pinning_Lasso"},
};

}  // namespace

ViewCursor ViewCursor::For3DKind(int kind)
{
    return Find(k3DCursors, k3DVariants, kind).value_or(Picture(QStringLiteral("3D_Point.png"), 2, 0));
}

ViewCursor ViewCursor::For2DKind(int kind)
{
    return Find(k2DCursors, k2DVariants, kind).value_or(Shape(Qt::ArrowCursor));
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
