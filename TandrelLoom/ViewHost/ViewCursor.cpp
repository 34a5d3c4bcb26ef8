/*
 * Turns a cursor kind into a description (a picture path with a hot spot, or a Qt shape) and then
 * into a QCursor. Each window has two constant tables, one of single kinds and one of kind ranges
 * that share a picture stem; Find searches both, and the window's own fallback covers a kind in
 * neither. No picture is loaded until MakeCursor runs, so looking up a kind only builds strings.
 */
#include "ViewCursor.h"

#include "Common/CursorKind.h"

#include <QPixmap>

#include <array>
#include <optional>
#include <span>

using namespace Tandrel;

namespace {

const QString kCursorFolder = QStringLiteral(":/TandrelLoom/Resources/Cursors/");

// One kind of a cursor table: a picture with its hot spot, or a shape
// when the name is null.
struct Entry {
    // The shape counts only when the name is null, and the hot spot only when it is not.
    int kind;
    const char* name;
    int x = 0;
    int y = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
};

// Kinds first to last show the variants of a selection or pinning tool's
// picture, from the variant given for the first.
struct VariantRange {
    // Both ends belong to the range. Its length and firstVariant together must not lead past
    // variant 3, the last suffix there is.
    int first;
    int last;
    const char* stem;
    int firstVariant = 0;
};

// The path alone marks the result as a picture; the shape keeps its default and is not used.
ViewCursor Picture(const QString& name, int x = 0, int y = 0)
{
    ViewCursor cursor;
    cursor.path = kCursorFolder + name;
    cursor.hotSpot = QPoint(x, y);
    return cursor;
}

// The path stays empty, which is how MakeCursor knows to use the shape.
ViewCursor StandardCursor(Qt::CursorShape shape)
{
    ViewCursor cursor;
    cursor.shape = shape;
    return cursor;
}

// The four variants of a selection or pinning tool's picture, in kind order.
QString Variant(const char* stem, int index)
{
    // The index must be 0 to 3: index 2 of "3d_Pinning_Box" gives "3d_Pinning_Box_Minus.png".
    static constexpr std::array<const char*, 4> kSuffixes{"", "_Plus", "_Minus", "_PlusMinus"};
    return QString::fromLatin1(stem) + QString::fromLatin1(kSuffixes[static_cast<size_t>(index)]) +
           QStringLiteral(".png");
}

// Single kinds are searched before ranges and the first match wins, so an entry takes precedence
// over a range holding the same kind. An empty result leaves the choice of a fallback to the
// caller.
std::optional<ViewCursor> Find(std::span<const Entry> entries, std::span<const VariantRange> ranges, int kind)
{
    for (const Entry& entry : entries) {
        if (entry.kind == kind)
            return entry.name != nullptr ? Picture(QString::fromLatin1(entry.name), entry.x, entry.y)
                                         : StandardCursor(entry.shape);
    }
    for (const VariantRange& range : ranges) {
        // The distance from the first kind, moved up by firstVariant, picks the suffix. For the 3D
        // pinning point the range starts at the plus kind, so that kind gives 0 + 1 = 1 and the
        // picture "3D_Pinning_Point_Plus.png". Pictures of a range have their hot spot at 0, 0.
        if (kind >= range.first && kind <= range.last)
            return Picture(Variant(range.stem, kind - range.first + range.firstVariant));
    }
    return std::nullopt;
}

// An entry without numbers has its hot spot at the top left corner, 0, 0. The plain pinning point
// stands here and not among the ranges because its picture's prefix differs from that of its
// variants.
constexpr Entry k3DCursors[] = {
    {kCursorPan, "3D_Pan.png"},
    {kCursorZoom, "3D_Zoom.png"},
    {kCursorRotateView, "3D_Rotate.png", 10, 14},
    {kCursorObjectTransform, "3D_Obj_Transform.png"},
    {kCursorSizeDiagonalUp, nullptr, 0, 0, Qt::SizeBDiagCursor},
    {kCursorSizeVertical, nullptr, 0, 0, Qt::SizeVerCursor},
    {kCursorSizeDiagonalDown, nullptr, 0, 0, Qt::SizeFDiagCursor},
    {kCursorSizeHorizontal, nullptr, 0, 0, Qt::SizeHorCursor},
    {kCursorMoveAll, nullptr, 0, 0, Qt::SizeAllCursor},
    {kCursorTextureSelect, "Common_Texture_Sel.png"},
    {kCursorSelectMeasure, "3d_Selection_Measure.png"},
    {kCursorSelectCloth, "3d_Selection_Cloth.png"},
    {kCursorPinPoint3D, "3d_Pinning_Point.png"},
    {kCursorBlank, nullptr, 0, 0, Qt::BlankCursor},
};

// Each range relies on the variants of a kind being consecutive numbers in suffix order: plain,
// plus, minus, plus-minus.
constexpr VariantRange k3DVariants[] = {
    {kCursorSelectBox3D, CursorKindWithVariant(kCursorSelectBox3D, kCursorPlusMinus), "3d_Selection_Box"},
    {kCursorSelectLasso3D, CursorKindWithVariant(kCursorSelectLasso3D, kCursorPlusMinus), "3d_Selection_Lasso"},
    {kCursorSelectPoint3D, CursorKindWithVariant(kCursorSelectPoint3D, kCursorPlusMinus), "3d_Selection_Point"},
    {kCursorPinBox3D, CursorKindWithVariant(kCursorPinBox3D, kCursorPlusMinus), "3d_Pinning_Box"},
    {kCursorPinLasso3D, CursorKindWithVariant(kCursorPinLasso3D, kCursorPlusMinus), "3d_Pinning_Lasso"},
    // The capital prefix of these three is how the pictures are named.
    {CursorKindWithVariant(kCursorPinPoint3D, kCursorPlus), CursorKindWithVariant(kCursorPinPoint3D, kCursorPlusMinus), "3D_Pinning_Point", 1},
};

// Pan and zoom show the same pictures as in the 3D window, so a change to either file shows in
// both.
constexpr Entry k2DCursors[] = {
    {kCursorPan, "3D_Pan.png"},
    {kCursorZoom, "3D_Zoom.png"},
    {kCursorSizeDiagonalUp, nullptr, 0, 0, Qt::SizeBDiagCursor},
    {kCursorSizeVertical, nullptr, 0, 0, Qt::SizeVerCursor},
    {kCursorSizeDiagonalDown, nullptr, 0, 0, Qt::SizeFDiagCursor},
    {kCursorSizeHorizontal, nullptr, 0, 0, Qt::SizeHorCursor},
    {kCursorRotateShape, "2D_Move_Rotate.png", 10, 11},
    {kCursorMovePoint, "2D_Move_Point.png"},
    {kCursorMoveShape, "2D_Move_Shape.png", 11, 11},
    // Without a suffix: the image reader finds the ".png" resource.
    {kCursorShapePolygon, "2D_Shape_Polygon", 8, 8},
    {kCursorInnerShapePolygon, "2D_InnerShape_Polygon.png", 8, 8},
    {kCursorShapeRectangle, "2D_Shape_Rectangle.png", 8, 8},
    {kCursorInnerShapeRectangle, "2D_InnerShape_Rectangle.png", 8, 8},
    {kCursorCurveAdd, "2D_Curve_Add.png"},
    {kCursorCurveChange, "2D_Curve_Modi.png"},
    {kCursorSewingSegment, "Common_Sewing_Normal.png"},
    {kCursorSewingFree, "Common_Sewing_Free.png"},
    {kCursorSewingSelect, "Common_Sewing_Sel.png"},
    {kCursorTextureSelect, "Common_Texture_Sel.png"},
    {kCursorInnerShapeDart, "2D_InnerShape_Dart.png", 8, 8},
    {kCursorCurvePoint, "2D_Curve_Point.png"},
    {kCursorShapeCircle, "2D_Shape_Circle.png", 8, 8},
    {kCursorInnerShapeCircle, "2D_InnerShape_Circle.png", 8, 8},
    {kCursorTexturePrint, "Common_Texture_Print.png"},
    {kCursorEditTransform, "2D_Edit_Transform.png"},
    {kCursorStitchSelect, "Common_Stitch_Sel.png"},
    {kCursorStitchFree, "Common_Stitch_Free.png"},
    {kCursorStitchNormal, "Common_Stitch_Normal.png"},
    {kCursorStitchSewingLine, "Common_Stitch_SewingLine.png"},
    {kCursorInnerShapeTrace, "2D_InnerShape_Trace.png"},
    {kCursorSelvageSelect, "Common_Selvage_Sel.png"},
};

// The pinning box range begins at the plus kind and therefore at variant 1; with 0, the plus kind
// would show the picture without a suffix.
constexpr VariantRange k2DVariants[] = {
    {kCursorSelectBox2D, CursorKindWithVariant(kCursorSelectBox2D, kCursorPlusMinus), "2d_Selection_Box"},
    {kCursorSelectLasso2D, CursorKindWithVariant(kCursorSelectLasso2D, kCursorPlusMinus), "2d_Selection_Lasso"},
    {CursorKindWithVariant(kCursorPinBox2D, kCursorPlus), CursorKindWithVariant(kCursorPinBox2D, kCursorPlusMinus), "2d_Pinning_Box", 1},
    {kCursorPinLasso2D, CursorKindWithVariant(kCursorPinLasso2D, kCursorPlusMinus), "2d_Pinning_Lasso"},
};

}  // namespace

// A kind in neither 3D table shows the point picture, with its hot spot 2 pixels in from the left
// edge.
ViewCursor ViewCursor::For3DKind(int kind)
{
    return Find(k3DCursors, k3DVariants, kind).value_or(Picture(QStringLiteral("3D_Point.png"), 2, 0));
}

// Here a kind in neither table falls back to the system arrow, not to a picture.
ViewCursor ViewCursor::For2DKind(int kind)
{
    return Find(k2DCursors, k2DVariants, kind).value_or(StandardCursor(Qt::ArrowCursor));
}

// Needs the GUI application to exist, as QPixmap and QCursor do.
QCursor ViewCursor::MakeCursor() const
{
    if (!IsPicture())
        return QCursor(shape);
    // The format is told by the content.
    QPixmap picture;
    picture.load(path);
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}
