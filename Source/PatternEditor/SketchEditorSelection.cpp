// Picking, hover, rubber band, preview copies and move targets of the
// sketch edit and curve-point tools.
#include "PatternEditor/SketchEditor.h"

#include "Ingredient/Camera.h"
#include "Ingredient/Library.h"
#include "Ingredient/mat3.h"
#include "PatternEditor/ElementSelectionState.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/LineList.h"
#include "PatternEditor/Point.h"
#include "PatternEditor/PointList.h"
#include "PatternEditor/SelectionStatesEqual.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"
#include "PatternEditor/ShapePointLine.h"
#include "PatternEditor/UnReSelection.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {

namespace {

// Compared with m_mode to choose the cursor and the highlighting, and in ApplyPickToSelection to
// choose whole strokes only.
constexpr int32_t kCurvePointMode = 14;
constexpr int32_t kSketchEditMode = 25;
constexpr int32_t kSketchEditInsideMode = 26;
constexpr int32_t kChangeToCurveMode = 10;
// Strokes are hit within this many pixels, whatever the zoom.
constexpr float kPickPixels = 4.0f;
// A rubber band with a shorter diagonal selects nothing.
constexpr float kSmallestRubberBand = 0.1f;
// What picks the free end of a leader: its points only.
constexpr int32_t kLeaderPickMask = Shape2D::kPickPoints;
// Points, lines and the inside of closed strokes.
constexpr int32_t kStrokePickMask = Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickInterior;

// Cursor codes of the 3D window's table.
constexpr int32_t kCursorOverPart = 11;
constexpr int32_t kCursorOverStroke = 12;
constexpr int32_t kCursorRotate = 10;
constexpr int32_t kCursorCurve = 19;

// The change-to-curve mode gives the same code here as over a line (kCursorCurve), so its cursor
// does not change as the pointer moves onto a line.
int32_t CursorOverNothing(int32_t mode)
{
    switch (mode) {
    case kSketchEditMode:
        return 13;
    case kCurvePointMode:
        return 25;
    case kChangeToCurveMode:
        return 19;
    default:
        return 29;
    }
}

// Free-hand strokes and leaders are picked, highlighted and selected whole.
bool IsWholeStroke(const Shape2D& stroke)
{
    return stroke.AreSketchPointsHidden() || stroke.IsArrow();
}

// The point is taken through the inverse world matrix first, because the stroke tests it in its
// own local space.
bool ContainsInside(const Shape2D& stroke, const vec2& point)
{
    mat3 inverse;
    stroke.GetInverseWorldMatrix(inverse);
    return stroke.IsPointInside(inverse.TransformPoint2D(point));
}

}  // namespace

// Returns the first stroke in list order that is hit, or null. The tolerance argument is ignored:
// the reach is worked out from kPickPixels and the camera, which is m_Camera when none is passed.
// The picked point or line is left on the returned stroke, where PickAt reads it.
Shape2D* SketchEditor::Pick(const vec2& point, float /*tolerance*/, bool /*clearPicks*/, int32_t pickFlags,
                            Camera* camera)
{
    m_HoverHandle = -1;
    const Camera& lens = camera != nullptr ? *camera : m_Camera;
    // Converted afresh for each pick, so the reach on screen stays the same: where a pixel covers
    // 0.5 world units, four pixels make 2 units.
    const float tolerance = lens.PixelsToWorldLength(kPickPixels);
    for (Shape2D* stroke : *m_shapes) {
        if (stroke == nullptr)
            continue;
        // Old picks are dropped before the test, otherwise a hit on the inside of the stroke could
        // still report a point or line from an earlier move.
        stroke->SetPickedPoint(nullptr);
        stroke->SetPickedLine(nullptr);
        if (stroke->IsArrow()) {
            // Only the free end of a leader can be taken; the rest of it
            // hides what lies beneath.
            if (!stroke->PickPointOrLine(point, tolerance, kLeaderPickMask, &lens))
                continue;
            const LineList& lines = stroke->GetLines();
            // The free end is the end point of the last line. A leader without lines has none, and
            // the null test on the picked point below keeps two nulls from counting as a match.
            const Point* end = lines.empty() ? nullptr : lines.back()->m_pEndPoint;
            return stroke->GetPickedPoint() != nullptr && stroke->GetPickedPoint() == end ? stroke : nullptr;
        }
        if (stroke->PickPointOrLine(point, tolerance, pickFlags, &lens))
            return stroke;
        // Tried after points and lines, so these win over the inside of the same stroke. Between
        // strokes the list order decides: the inside of an earlier stroke wins over a line of a
        // later one.
        if ((pickFlags & Shape2D::kPickInterior) != 0 && ContainsInside(*stroke, point))
            return stroke;
    }
    return nullptr;
}

void SketchEditor::CollectSelectedShapes(std::vector<Shape2D*>& out)
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr && stroke->IsSelected())
            out.push_back(stroke);
    }
}

void SketchEditor::CollectPatterns(std::vector<Shape2D*>& out)
{
    // Every stroke is reindexed, selected or not, before the first one is collected.
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->ReindexChildren();
    }
    CollectSelectedShapes(out);
}

// Rebuilds the preview copies from the current selection. Each copy goes into both m_PreviewPool
// and m_PreviewShapes, so the two are emptied together and neither keeps a pointer from the round
// before.
void SketchEditor::RefreshPatterns()
{
    m_PreviewShapes.Clear(false);
    m_PreviewPool->Clear(true);
    std::vector<Shape2D*> selected;
    CollectPatterns(selected);
    m_PickedPreviewIndex = -1;
    for (Shape2D* stroke : selected) {
        // The size is read before the copy is added, so it is the index that copy will get: with
        // two copies already made, the picked stroke's copy is number 2. The index stays -1 when
        // the picked stroke is not selected.
        if (stroke == m_PickedShape)
            m_PickedPreviewIndex = static_cast<int32_t>(m_PreviewShapes.size());
        if (stroke->GetType() != kElementTypeShape2D)
            continue;
        auto* copy = new Shape2D(*stroke, false, vec2(), nullptr, false);
        // The matrix is set before UpdateGeometry, so that the geometry is worked out with the
        // stroke's placement.
        copy->SetLocalMatrix(stroke->GetLocalMatrix());
        copy->UpdateGeometry(false);
        // A leader's copy follows its note like the leader, but is only a picture.
        copy->SetArrowClip(stroke->IsArrow());
        m_PreviewPool->push_back(copy);
        m_PreviewShapes.push_back(copy);
    }
}

void SketchEditor::MarkSelectedParts()
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->MarkSelectedParts();
    }
}

// Hover works in a fixed order: old highlights go, the stroke under the pointer is picked, the
// cursor follows from what was hit, and last the highlight is set. A miss therefore leaves nothing
// lit.
void SketchEditor::PickAt(const vec2& point, int32_t& cursor, bool shiftHeld)
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->ClearHighlight();
    }
    m_HoveredShape = Pick(point, 0.0f, false, kStrokePickMask, &m_Camera);
    Shape2D* stroke = m_HoveredShape;
    if (stroke == nullptr) {
        cursor = CursorOverNothing(m_mode);
        return;
    }
    if (IsWholeStroke(*stroke))
        stroke->HighlightAll();
    // The cursor goes by the first match of point, line, handle and inside. The handles other than
    // the rotation one share four codes by their remainder, so handles 1 and 5 both give 6. In
    // change-to-curve mode a hit on the inside leaves the caller's cursor alone.
    const Point* pickedPoint = stroke->GetPickedPoint();
    const Line* pickedLine = stroke->GetPickedLine();
    if (pickedPoint != nullptr)
        cursor = kCursorOverPart;
    else if (pickedLine != nullptr)
        cursor = m_mode == kChangeToCurveMode ? kCursorCurve : kCursorOverPart;
    else if (m_HoverHandle >= 0)
        cursor = m_HoverHandle == BoundingRectangle::kRotationHandle ? kCursorRotate : 5 + m_HoverHandle % 4;
    else if (m_mode != kChangeToCurveMode)
        cursor = kCursorOverStroke;

    // Only a line can be turned into a curve, so nothing else gets the picked highlight in this
    // mode.
    if (m_mode == kChangeToCurveMode) {
        if (pickedLine != nullptr)
            stroke->HighlightPicked();
        return;
    }
    if ((m_mode == kSketchEditMode || m_mode == kSketchEditInsideMode) && !shiftHeld) {
        // True when the part under the pointer is already selected; a hit on the inside counts
        // only if the whole stroke is. All selected parts are then marked instead of the hovered
        // one alone. With Shift held this test is skipped and only the hovered part lights up.
        const bool onSelection =
            (pickedPoint == nullptr && pickedLine == nullptr && stroke->IsEntirelySelected(false)) ||
            (pickedPoint != nullptr && pickedPoint->m_Selected) || (pickedLine != nullptr && pickedLine->m_Selected);
        if (onSelection) {
            MarkSelectedParts();
            return;
        }
    }
    stroke->HighlightPicked();
}

// Turns the rubber band into a selection and records it as one undo step. Without an active band
// it returns at once and the old selection stays.
void SketchEditor::ApplyPickToSelection(bool additive)
{
    if (!m_RubberBandActive)
        return;
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    // Taken before anything is unselected, so that undo brings back the selection the user had.
    library.CollectSelectionStates(before);
    if (!additive)
        library.UnselectAll();

    const vec2 a(m_RubberBand[0], m_RubberBand[1]);
    const vec2 b(m_RubberBand[2], m_RubberBand[3]);
    const vec2 diagonal = b - a;
    // The old selection is already gone here unless additive is set, so a tiny band acts as a
    // plain deselect: a band of 0.06 by 0.06 has a diagonal of about 0.085 and selects nothing.
    if (std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y) >= kSmallestRubberBand) {
        const bool wholeOnly = m_mode == kSketchEditInsideMode;
        for (Shape2D* stroke : *m_shapes) {
            if (stroke == nullptr)
                continue;
            PointList points;
            LineList lines;
            if (!stroke->SelectInRectangle(a, b, points, lines, wholeOnly, &m_Camera) ||
                (points.empty() && lines.empty()))
                continue;
            stroke->SelectPointsAndLines(std::vector<Point*>(points.begin(), points.end()),
                                         std::vector<Line*>(lines.begin(), lines.end()), true, false);
        }
    }

    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // A band that ends with the same selection as before adds no empty step to the undo history.
    if (!SelectionStatesEqual(before, after))
        PushUndo(new UnReSelection(this, std::move(before), std::move(after)));
}

// Adds one entry for each selected stroke, holding its points, control points, selected lines and
// displacements. All strokes are reindexed first, as in CollectPatterns.
void SketchEditor::CollectTransformTargets(std::vector<ShapePointLine>& out, const vec2& offset, int32_t moveMode)
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->ReindexChildren();
    }
    for (Shape2D* stroke : *m_shapes) {
        if (stroke == nullptr || !stroke->IsSelected())
            continue;
        const LineList& lines = stroke->GetLines();
        PointList points;
        PointList controlPoints;
        // The curve-point tool moves the selected points, or else the
        // control points of the selected curves.
        if (moveMode == 0) {
            // Mode 0 fills both lists and mode 1 only the control points. Any other mode takes
            // control points only when no end point is selected, so the two are never mixed there.
            points.CollectSelectedEndPoints(lines);
            controlPoints.CollectCurveControlPoints(lines, 0);
        } else if (moveMode == 1) {
            controlPoints.CollectCurveControlPoints(lines, 1);
        } else {
            points.CollectSelectedEndPoints(lines);
            if (points.empty())
                controlPoints.CollectCurveControlPoints(lines, 2);
        }
        LineList selectedLines;
        selectedLines.CollectSelected(lines);
        std::vector<vec2> displacements;
        // Only the end points are handed over here; the control points reach the target as a list
        // of their own.
        stroke->CollectPointsToMove(points, displacements, offset, moveMode);
        out.emplace_back(stroke, points, controlPoints, selectedLines, std::move(displacements));
    }
}

}  // namespace Tandrel
