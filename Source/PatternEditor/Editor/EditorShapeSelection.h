#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <functional>

namespace Tandrel {

class Camera;
class Editor2D;
class LineList;
class PointList;
class Shape2D;

// What the pattern window and the sketch do alike with the shapes around the
// pointer: the cursor and highlight of a hovered shape, the selection of a
// rubber band as one undo step, and the parts of a shape a move takes.
class EditorShapeSelection {
public:
    // How the current tool treats hovered shapes.
    enum class HoverTool {
        kEdit,           // parts and shapes, selected parts marked
        kEditWhole,      // whole shapes, selected parts marked
        kChangeToCurve,  // lines only
        kCurvePoint,
        kOther,
    };

    // The cursor over an empty place.
    static int32_t CursorOverNothing(HoverTool tool);

    // After a hover pick found the shape: the cursor for the part under the
    // pointer (a bounding-box handle when no part is; unchanged when the
    // change-to-curve tool finds no line) and its highlight. In the edit
    // tools, a hover on the selection marks the editor's selected parts
    // instead, unless Shift adds to it.
    static void ShowHover(Editor2D& editor, Shape2D& shape, HoverTool tool, bool shiftHeld, int32_t hoverHandle,
                          int32_t& cursor);

    // Selects what the editor's rubber band holds (selectIn is handed its
    // corners, unless the band is too small to hold anything), after
    // clearing the selection unless additive. A changed selection is one
    // undo step.
    static void SelectInRubberBand(Editor2D& editor, bool additive,
                                   const std::function<void(const vec2&, const vec2&)>& selectIn);
    // Adds the shape's parts inside the rectangle to the selection; a locked
    // shape keeps its selection.
    static void SelectPartsInRectangle(Shape2D& shape, const vec2& a, const vec2& b, bool wholeOnly,
                                       const Camera* camera);

    // What a move in the mode (0 move, 1 to curve, 2 curve points) takes of
    // the shape: its selected end points, the curve control points that go
    // with them, and its selected lines.
    static void CollectMovedParts(const Shape2D& shape, int32_t moveMode, PointList& points, PointList& controlPoints,
                                  LineList& selectedLines);
};

}  // namespace Tandrel
