/*
 * Static helpers that work on the editor and shapes handed to them and keep no state of their own.
 * They turn a finished hover pick into a cursor and a highlight, wrap a rubber-band selection in
 * snapshots for undo, and gather the parts a move affects. The rubber band leaves the actual
 * selecting to a callback, so the same undo handling serves whole shapes and single parts alike.
 */
#include "Common/CursorKind.h"
#include "PatternEditor/Editor/EditorShapeSelection.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/PointList.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

// A rubber band with a shorter diagonal selects nothing.
constexpr float kSmallestRubberBand = 0.1f;

// Hover cursors of the 2D editing surfaces.

// Handles 0 and 4, 1 and 5, 2 and 6, 3 and 7 share a resize cursor.
int32_t CursorOverHandle(int32_t handle)
{
    // The rotation handle is tested first, as the remainder would otherwise give it a resize
    // cursor. The four resize cursors must have consecutive codes: handle 6 gives 6 % 4 = 2, the
    // same cursor as handle 2.
    return handle == BoundingRectangle::kRotationHandle ? kCursorRotateShape : kCursorSizeDiagonalUp + handle % 4;
}

}  // namespace

int32_t EditorShapeSelection::CursorOverNothing(HoverTool tool)
{
    // kEditWhole has no case of its own and shares the default with kOther.
    switch (tool) {
    case HoverTool::kEdit:
        return 13;
    case HoverTool::kChangeToCurve:
        return 19;
    case HoverTool::kCurvePoint:
        return 25;
    default:
        return 29;
    }
}

void EditorShapeSelection::ShowHover(Editor2D& editor, Shape2D& shape, HoverTool tool, bool shiftHeld,
                                     int32_t hoverHandle, int32_t& cursor)
{
    const bool changeToCurve = tool == HoverTool::kChangeToCurve;
    const Point* pickedPoint = shape.GetPickedPoint();
    const Line* pickedLine = shape.GetPickedLine();
    // The order sets the priority: a picked point wins over a line, a line over a handle, and a
    // handle over the whole shape.
    if (pickedPoint != nullptr)
        cursor = kCursorMovePoint;
    else if (pickedLine != nullptr)
        cursor = changeToCurve ? kCursorCurveChange : kCursorMovePoint;
    else if (hoverHandle >= 0)
        cursor = CursorOverHandle(hoverHandle);
    else if (!changeToCurve)
        cursor = kCursorMoveShape;

    // Returns before the selection test, so this tool highlights a line even when it is already
    // selected.
    if (changeToCurve) {
        if (pickedLine != nullptr)
            shape.HighlightPicked();
        return;
    }
    if ((tool == HoverTool::kEdit || tool == HoverTool::kEditWhole) && !shiftHeld) {
        // With no part picked the whole shape must be selected; otherwise only the picked part's
        // own flag counts. An unselected point on a partly selected shape is therefore highlighted
        // as usual.
        const bool onSelection = (pickedPoint == nullptr && pickedLine == nullptr && shape.IsEntirelySelected(false)) ||
                                 (pickedPoint != nullptr && pickedPoint->m_Selected) ||
                                 (pickedLine != nullptr && pickedLine->m_Selected);
        if (onSelection) {
            editor.MarkSelectedParts();
            return;
        }
    }
    shape.HighlightPicked();
}

void EditorShapeSelection::SelectInRubberBand(Editor2D& editor, bool additive,
                                              const std::function<void(const vec2&, const vec2&)>& selectIn)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    // Taken before UnselectAll, so that undo can also bring back a selection the band merely
    // cleared.
    library.CollectSelectionStates(before);
    if (!additive)
        library.UnselectAll();

    const vec2 a(editor.GetRubberBand()[0], editor.GetRubberBand()[1]);
    const vec2 b(editor.GetRubberBand()[2], editor.GetRubberBand()[3]);
    const vec2 diagonal = b - a;
    // A band from (0, 0) to (0.05, 0.05) has a diagonal of about 0.07 and selects nothing. Without
    // additive the old selection is still cleared, and that alone can make an undo step.
    if (std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y) >= kSmallestRubberBand)
        selectIn(a, b);

    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // Compared before the lists are moved into the record, since they must not be read afterwards.
    // Equal states push nothing, so an empty band over an empty selection leaves no step.
    if (!SelectionStatesEqual(before, after))
        editor.PushUndo(new UnReSelection(&editor, std::move(before), std::move(after)));
}

void EditorShapeSelection::SelectPartsInRectangle(Shape2D& shape, const vec2& a, const vec2& b, bool wholeOnly,
                                                  const Camera* camera)
{
    PointList points;
    LineList lines;
    // SelectInRectangle fills the two local lists; the lock is checked before they are applied to
    // the shape.
    if (!shape.SelectInRectangle(a, b, points, lines, wholeOnly, camera) || shape.IsLocked())
        return;
    if (points.empty() && lines.empty())
        return;
    shape.SelectPointsAndLines(std::vector<Point*>(points.begin(), points.end()),
                               std::vector<Line*>(lines.begin(), lines.end()), true, false);
}

// The mode is also passed on as the kind of control points to collect. Mode 1 leaves the end
// points out altogether, and any value other than 0 or 1 is handled as mode 2.
void EditorShapeSelection::CollectMovedParts(const Shape2D& shape, int32_t moveMode, PointList& points,
                                             PointList& controlPoints, LineList& selectedLines)
{
    const LineList& lines = shape.GetLines();
    if (moveMode == 0) {
        points.CollectSelectedEndPoints(lines);
        controlPoints.CollectCurveControlPoints(lines, 0);
    } else if (moveMode == 1) {
        controlPoints.CollectCurveControlPoints(lines, 1);
    } else {
        points.CollectSelectedEndPoints(lines);
        // In mode 2 end points take precedence: control points are collected only when there are
        // none. The test looks at the whole list, so points should come in empty.
        if (points.empty())
            controlPoints.CollectCurveControlPoints(lines, 2);
    }
    // Selected lines are gathered in every mode, even when no point was found.
    selectedLines.CollectSelected(lines);
}

}  // namespace Tandrel
