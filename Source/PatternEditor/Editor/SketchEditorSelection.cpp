// Picking, hover, rubber band, preview copies and move targets of the
// sketch edit and curve-point tools.
#include "PatternEditor/Editor/SketchEditor.h"

#include "Ingredient/Camera.h"
#include "Math/mat3.h"
#include "PatternEditor/Editor/EditorShapeSelection.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/ShapePointLine.h"

#include <memory>
#include <vector>

namespace Tandrel {

namespace {

// Strokes are hit within this many pixels, whatever the zoom.
constexpr float kPickPixels = 4.0f;
// What picks the free end of a leader: its points only.
constexpr int32_t kLeaderPickMask = Shape2D::kPickPoints;
// Points, lines and the inside of closed strokes.
constexpr int32_t kStrokePickMask = Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickInterior;

// Maps the editor mode to the tool that decides cursor and highlight. Only the four modes listed
// have hover feedback of their own; the rest share kOther, so a new mode that needs its own
// feedback must be added here.
EditorShapeSelection::HoverTool SketchHoverToolOf(int32_t mode)
{
    using Tool = EditorShapeSelection::HoverTool;
    switch (mode) {
    case SketchEditor::kSketchEditMode:
        return Tool::kEdit;
    case SketchEditor::kSketchEditInsideMode:
        return Tool::kEditWhole;
    case SketchEditor::kChangeToCurveMode:
        return Tool::kChangeToCurve;
    case SketchEditor::kCurvePointMode:
        return Tool::kCurvePoint;
    default:
        return Tool::kOther;
    }
}

// IsPointInside takes stroke-local coordinates, so the world point goes through the stroke's
// inverse world matrix first.
bool ContainsInside(const Shape2D& stroke, const vec2& point)
{
    mat3 inverse;
    stroke.GetInverseWorldMatrix(inverse);
    return stroke.IsPointInside(inverse.TransformPoint2D(point));
}

}  // namespace

// Strokes with hidden points, such as those CreateFreehandShape makes, and leaders offer no single
// points or lines to edit, so PickAt highlights them as a whole.
bool SketchEditor::IsWholeStroke(const Shape2D& stroke)
{
    return stroke.AreSketchPointsHidden() || stroke.IsArrow();
}

// Returns the first stroke in list order that is hit, so list order decides between overlapping
// strokes. The tolerance and clear arguments are ignored; the stroke's picked point and line are
// left set for the caller to read.
Shape2D* SketchEditor::Pick(const vec2& point, float /*tolerance*/, bool /*clearPicks*/, int32_t pickFlags,
                            Camera* camera)
{
    // The handle belongs to the previous hover and must not outlive it when the new pick finds
    // nothing.
    m_HoverHandle = -1;
    const Camera& lens = camera != nullptr ? *camera : m_Camera;
    // The pixel distance is converted through the camera in use: where a pixel covers 0.5 world
    // units, the tolerance is 2 units.
    const float tolerance = lens.PixelsToWorldLength(kPickPixels);
    for (Shape2D* stroke : *m_shapes) {
        if (stroke == nullptr)
            continue;
        stroke->SetPickedPoint(nullptr);
        stroke->SetPickedLine(nullptr);
        if (stroke->IsArrow()) {
            // Only the free end of a leader can be taken; the rest of it
            // hides what lies beneath.
            if (!stroke->PickPointOrLine(point, tolerance, kLeaderPickMask, &lens))
                continue;
            // The free end is the end point of the last line. A hit on another point of the leader
            // ends the whole search with null instead of moving on to the next stroke.
            const LineList& lines = stroke->GetLines();
            const Point* end = lines.empty() ? nullptr : lines.back()->m_pEndPoint;
            return stroke->GetPickedPoint() != nullptr && stroke->GetPickedPoint() == end ? stroke : nullptr;
        }
        if (stroke->PickPointOrLine(point, tolerance, pickFlags, &lens))
            return stroke;
        // Second chance for closed strokes: the cursor may be far from each point and line and
        // still lie inside.
        if ((pickFlags & Shape2D::kPickInterior) != 0 && ContainsInside(*stroke, point))
            return stroke;
    }
    return nullptr;
}

// Appends to the list without clearing it, in the order of the sketch's strokes.
void SketchEditor::CollectSelectedShapes(std::vector<Shape2D*>& out)
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr && stroke->IsSelected())
            out.push_back(stroke);
    }
}

// Every stroke is reindexed, selected or not, before the selected ones are appended.
void SketchEditor::CollectPatterns(std::vector<Shape2D*>& out)
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->ReindexChildren();
    }
    CollectSelectedShapes(out);
}

// Rebuilds the preview copies from the current selection. Each copy goes into both m_PreviewPool
// and m_PreviewShapes, so the two lists must be cleared and filled together.
void SketchEditor::RefreshPatterns()
{
    m_PreviewShapes.Clear(false);
    m_PreviewPool->Clear(true);
    std::vector<Shape2D*> selected;
    CollectPatterns(selected);
    m_PickedPreviewIndex = -1;
    for (Shape2D* stroke : selected) {
        // The index is taken before the copy is appended: with two copies already in the list, the
        // picked stroke's copy becomes number 2.
        if (stroke == m_PickedShape)
            m_PickedPreviewIndex = static_cast<int32_t>(m_PreviewShapes.size());
        if (stroke->GetType() != kElementTypeShape2D)
            continue;
        auto* copy = new Shape2D(*stroke, false, vec2(), nullptr, false);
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

// Old highlights are removed from all strokes first, so that at most the newly hovered stroke
// shows one. The hovered stroke stays in m_HoveredShape, null when the cursor is over nothing.
void SketchEditor::PickAt(const vec2& point, int32_t& cursor, bool shiftHeld)
{
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->ClearHighlight();
    }
    m_HoveredShape = Pick(point, 0.0f, false, kStrokePickMask, &m_Camera);
    Shape2D* stroke = m_HoveredShape;
    if (stroke == nullptr) {
        cursor = EditorShapeSelection::CursorOverNothing(SketchHoverToolOf(m_mode));
        return;
    }
    if (IsWholeStroke(*stroke))
        stroke->HighlightAll();
    EditorShapeSelection::ShowHover(*this, *stroke, SketchHoverToolOf(m_mode), shiftHeld, m_HoverHandle, cursor);
}

// Does nothing unless a rubber band is being dragged. SelectInRubberBand supplies the rectangle's
// corners, and the lambda applies them to each stroke.
void SketchEditor::ApplyPickToSelection(bool additive)
{
    if (!m_RubberBandActive)
        return;
    EditorShapeSelection::SelectInRubberBand(*this, additive, [this](const vec2& a, const vec2& b) {
        // In the inside mode a stroke is selected as a whole; the other modes can select single
        // parts.
        const bool wholeOnly = m_mode == kSketchEditInsideMode;
        for (Shape2D* stroke : *m_shapes) {
            if (stroke != nullptr)
                EditorShapeSelection::SelectPartsInRectangle(*stroke, a, b, wholeOnly, &m_Camera);
        }
    });
}

// Adds one entry for each selected stroke, holding its parts to move and their displacements.
// Entries are appended, so the caller starts with an empty list if it wants only this move.
void SketchEditor::CollectTransformTargets(std::vector<ShapePointLine>& out, const vec2& offset, int32_t moveMode)
{
    // The indices are renewed on all strokes before the first one is collected.
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->ReindexChildren();
    }
    for (Shape2D* stroke : *m_shapes) {
        if (stroke == nullptr || !stroke->IsSelected())
            continue;
        PointList points;
        PointList controlPoints;
        LineList selectedLines;
        // The curve-point tool moves the selected points, or else the
        // control points of the selected curves.
        EditorShapeSelection::CollectMovedParts(*stroke, moveMode, points, controlPoints, selectedLines);
        std::vector<vec2> displacements;
        stroke->CollectPointsToMove(points, displacements, offset, moveMode);
        out.emplace_back(stroke, points, controlPoints, selectedLines, std::move(displacements));
    }
}

}  // namespace Tandrel
