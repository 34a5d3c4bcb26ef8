#pragma once

#include <cstdint>

namespace Tandrel {

// The cursor kinds the tools and editors ask their window for; the window
// maps each to a Qt shape or a picture. The numbers cross from the core to
// the application, so each name keeps its number. Plain enumerators: the
// tools hand them on as int32_t.
enum CursorKind : int32_t {
    kCursorDefault = 0,
    kCursorPan = 1,
    kCursorZoom = 2,
    kCursorRotateView = 3,
    kCursorObjectTransform = 4,
    // The sizing arrows, in the order of the rectangle's corner handles.
    kCursorSizeDiagonalUp = 5,
    kCursorSizeVertical = 6,
    kCursorSizeDiagonalDown = 7,
    kCursorSizeHorizontal = 8,
    kCursorMoveAll = 9,
    kCursorRotateShape = 10,
    kCursorMovePoint = 11,
    kCursorMoveShape = 12,
    kCursorArrow = 13,
    kCursorShapePolygon = 14,
    kCursorInnerShapePolygon = 15,
    kCursorShapeRectangle = 16,
    kCursorInnerShapeRectangle = 17,
    kCursorCurveAdd = 18,
    kCursorCurveChange = 19,
    kCursorSewingSegment = 20,
    kCursorSewingFree = 21,
    kCursorSewingSelect = 22,
    kCursorTextureSelect = 23,
    kCursorInnerShapeDart = 24,
    kCursorCurvePoint = 25,
    kCursorShapeCircle = 26,
    kCursorInnerShapeCircle = 27,
    kCursorTexturePrint = 28,
    kCursorEditTransform = 29,
    kCursorStitchSelect = 30,
    kCursorStitchFree = 31,
    kCursorStitchNormal = 32,
    kCursorStitchSewingLine = 33,
    kCursorInnerShapeTrace = 34,
    kCursorSelvageSelect = 35,
    kCursorSelectMeasure = 36,
    kCursorSelectCloth = 37,
    // Selection and pinning tools: four kinds each, the plain one first, then
    // with kCursorPlus, kCursorMinus or kCursorPlusMinus added.
    kCursorSelectBox3D = 38,
    kCursorSelectLasso3D = 42,
    kCursorSelectPoint3D = 46,
    kCursorPinBox3D = 50,
    kCursorPinLasso3D = 54,
    kCursorPinPoint3D = 58,
    kCursorSelectBox2D = 62,
    kCursorSelectLasso2D = 66,
    kCursorPinBox2D = 74,
    kCursorPinLasso2D = 78,
    kCursorBlank = 86,
};

// The variants of a selection or pinning tool's kind.
enum CursorVariant : int32_t {
    kCursorPlain = 0,
    kCursorPlus = 1,
    kCursorMinus = 2,
    kCursorPlusMinus = 3,
};

// The kind of one variant of a selection or pinning tool.
constexpr int32_t CursorKindWithVariant(CursorKind tool, CursorVariant variant)
{
    return static_cast<int32_t>(tool) + static_cast<int32_t>(variant);
}

}  // namespace Tandrel
