// The pens, paste and note box of a sketch under the 3D window's pointer.
#include "PatternEditor/Editor/SketchEditorPointer.h"

#include "PatternEditor/Editor/SketchEditor.h"

#include "Common/KeyBinding.h"
#include "Common/Utility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/Comment.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/PointList.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/Undo/UnReAddCubicControlPoint.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UnReTranslation.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

// Cursor codes of the 3D window's table.
constexpr int32_t kPlaceCursor = 13;
constexpr int32_t kPenCursor = 15;
constexpr int32_t kCurvePointCursor = 25;
// Context menus: paste and mirror paste on an empty place; copy and paste
// on a whole stroke; the point and the line menus of a stroke.
constexpr int32_t kPasteMenu = 2;
constexpr int32_t kCopyPasteMenu = 17;
constexpr int32_t kPointMenu = 18;
constexpr int32_t kLineMenu = 19;
// Pick flags of the tools: points (and control points), lines, and points,
// lines and insides.
constexpr int32_t kPickPointsFlags = Shape2D::kPickPoints | Shape2D::kPickControlPoints;
constexpr int32_t kPickLinesFlags = Shape2D::kPickLines;
constexpr int32_t kPickStrokeFlags = Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickInterior;
// The note box is dragged by its four drawn points.
constexpr size_t kNoteBoxPoints = 4;

bool IsShiftHeldNow()
{
    return (Library::Instance().GetCurrentModifierKeys() & ViewControlSettings::kShiftMask) != 0;
}

bool IsControlHeldNow()
{
    return (Library::Instance().GetCurrentModifierKeys() & ViewControlSettings::kCtrlMask) != 0;
}

// Free-hand strokes and leaders are selected whole.
std::vector<ElementSelectionState> SelectionNow()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

// One selection step on the sketch when the selection differs from before.
void RecordSelection(SketchEditor& sketch, std::vector<ElementSelectionState> before)
{
    std::vector<ElementSelectionState> after = SelectionNow();
    if (!SelectionStatesEqual(before, after))
        sketch.PushUndo(new UnReSelection(&sketch, std::move(before), std::move(after)));
}

// The cursor over a stroke: a point or line under the pointer, a box
// handle, or the stroke.
int32_t HoverCursor(const SketchEditor& sketch, const Shape2D& stroke)
{
    if (stroke.GetPickedPoint() != nullptr || stroke.GetPickedLine() != nullptr)
        return 11;
    const int32_t handle = sketch.GetHoverHandle();
    if (handle >= 0)
        return handle == BoundingRectangle::kRotationHandle ? 10 : 5 + handle % 4;
    return 12;
}

vec2 WorldPosition(const Shape2D& stroke, const vec2& local)
{
    mat3 world;
    stroke.GetWorldMatrix(world);
    return world.TransformPoint2D(local);
}

// The move of a drag so far: from the press to the pointer; with Shift
// along the nearest axis or diagonal through the picked place, with Control
// along the picked point's edges (in the curve-point tool only from a
// corner).
vec2 DragOffset(SketchEditor& sketch)
{
    if (IsShiftHeldNow())
        return sketch.ConstrainToAxes(sketch.GetPickedAnchor());
    const Point* picked = sketch.GetPickedShape() != nullptr ? sketch.GetPickedShape()->GetPickedPoint() : nullptr;
    if (IsControlHeldNow() &&
        (sketch.GetMode() == SketchEditor::kSketchEditMode || (picked != nullptr && picked->m_Kind == 0)))
        return sketch.ConstrainToShapeEdges();
    return sketch.GetMousePosition() - sketch.GetPressPosition();
}

// The curve-point tool's press: a point is selected (and the press taken to
// it on the grid), else a point is put on the line under the pointer.
void PressCurvePoint(SketchEditor& sketch, int32_t& cursor)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before = SelectionNow();
    library.UnselectAll();
    Shape2D* stroke = sketch.Pick(sketch.GetPressPosition(), 0.0f, false, kPickPointsFlags, &sketch.GetCamera());
    sketch.SetPickedShape(stroke);
    if (stroke != nullptr && stroke->GetPickedPoint() != nullptr) {
        stroke->SelectPicked();
        if (sketch.IsGridActive() && stroke->GetPickedPoint() != nullptr) {
            const vec2 at = WorldPosition(*stroke, stroke->GetPickedPoint()->m_Position);
            sketch.MovePressTo(at);
        }
        cursor = HoverCursor(sketch, *stroke);
        RecordSelection(sketch, std::move(before));
        return;
    }
    stroke = sketch.Pick(sketch.GetPressPosition(), 0.0f, false, kPickLinesFlags, &sketch.GetCamera());
    sketch.SetPickedShape(stroke);
    cursor = kCurvePointCursor;
    Line* line = stroke != nullptr ? stroke->GetPickedLine() : nullptr;
    if (line == nullptr || line->m_CurveType == kCurveBezier || !stroke->IsEditableShape())
        return;
    stroke->GetLines().RenumberLines();
    // The record puts this list back as the line's control points on undo.
    const PointList controlPoints = line->m_ControlPointList;
    const auto lineIndex = static_cast<uint64_t>(line->m_Index);
    const int32_t curveType = line->m_CurveType;
    Point* created = nullptr;
    if (!stroke->AddPointOnPickedLine(created))
        return;
    sketch.SetHoveredShape(stroke);
    sketch.PushUndo(new UnReAddCubicControlPoint(&sketch, stroke, controlPoints, created, lineIndex, curveType,
                                                 std::move(before), SelectionNow()));
}

// The sketch edit tool's press: the stroke under the pointer takes the
// press into its selection, an empty place starts the rubber band.
void PressSketchEdit(SketchEditor& sketch, int32_t& cursor)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before = SelectionNow();
    const bool shift = IsShiftHeldNow();
    Shape2D* stroke = sketch.Pick(sketch.GetPressPosition(), 0.0f, false, kPickStrokeFlags, &sketch.GetCamera());
    sketch.SetPickedShape(stroke);
    if (stroke != nullptr) {
        stroke->ApplyPickSelection(shift, sketch.IsDoubleClick());
        sketch.SetRubberBandActive(false);
        if (SketchEditor::IsWholeStroke(*stroke))
            stroke->Select();
        cursor = HoverCursor(sketch, *stroke);
    } else {
        if (!shift)
            library.UnselectAll();
        sketch.SetRubberBandActive(true);
        const vec2& press = sketch.GetPressPosition();
        sketch.SetRubberBand({press.x, press.y, press.x, press.y});
        cursor = kPlaceCursor;
    }
    RecordSelection(sketch, std::move(before));
}

// Moves of the edit tools: a drag moves the preview copies or stretches the
// rubber band; without a button the pointer hovers.
void MoveEditTool(SketchEditor& sketch, bool firstMove, int32_t& cursor)
{
    if (IsSelectClick()) {
        if (firstMove && sketch.GetPickedShape() != nullptr)
            sketch.RefreshPatterns();
        if (sketch.HasPreviewShapes() && sketch.GetPickedShape() != nullptr) {
            const vec2 offset = DragOffset(sketch);
            sketch.SyncPreviewMatrices();
            Editor2D::ApplyTransformToShapes(0, sketch.GetMoveMode(), sketch.GetPreviewShapes(), offset, vec2(), true);
        } else if (sketch.GetPickedShape() == nullptr && sketch.IsRubberBandActive()) {
            const std::array<float, 4>& band = sketch.GetRubberBand();
            const vec2& pointer = sketch.GetMousePosition();
            sketch.SetRubberBand({band[0], band[1], pointer.x, pointer.y});
        }
        return;
    }
    if (Library::Instance().GetCurrentMouseButtons() != 0)
        return;
    if (sketch.GetMode() == SketchEditor::kCurvePointMode) {
        for (Shape2D* stroke : sketch.GetShapes())
            stroke->ClearHighlight();
        cursor = kCurvePointCursor;
    }
    if (sketch.GetPickedShape() != nullptr && SketchEditor::IsWholeStroke(*sketch.GetPickedShape()))
        sketch.GetPickedShape()->HighlightAll();
    sketch.PickAt(sketch.GetMousePosition(), cursor, IsShiftHeldNow());
}

// A click without a drag: the part under the pointer becomes the selection.
void ClickEditTool(SketchEditor& sketch, const vec2& point)
{
    int32_t cursor = 0;
    sketch.PickAt(point, cursor, IsShiftHeldNow());
    if (IsShiftHeldNow() || sketch.IsDoubleClick())
        return;
    Shape2D* stroke = sketch.GetHoveredShape();
    std::vector<ElementSelectionState> before = SelectionNow();
    Library::Instance().UnselectAll();
    if (stroke != nullptr) {
        Point* point = stroke->GetPickedPoint();
        Line* line = stroke->GetPickedLine();
        if (SketchEditor::IsWholeStroke(*stroke)) {
            stroke->Select();
        } else if (point != nullptr) {
            // A curve point moves the selection onto its line's control point.
            stroke->SelectPicked();
        } else if (line != nullptr) {
            stroke->SelectPointsAndLines({}, {line}, false, false);
        } else {
            stroke->Select();
        }
    }
    RecordSelection(sketch, std::move(before));
    for (Shape2D* each : sketch.GetShapes())
        each->ClearHighlight();
}

// The end of a drag of the edit tools: the selection moves for good, as one
// step, unless a leader's free end went back into its note.
void ReleaseDrag(SketchEditor& sketch, const vec2& point)
{
    Shape2D* stroke = sketch.GetPickedShape();
    const Comment* note = sketch.GetCurrentComment();
    if (stroke->IsArrow() && note != nullptr && note->Contains(point))
        return;
    if (SketchEditor::IsWholeStroke(*stroke))
        stroke->Select();
    const vec2 offset = DragOffset(sketch);
    const int32_t moveMode = sketch.GetMode() == SketchEditor::kCurvePointMode ? 2 : 0;
    std::vector<ShapePointLine> targets;
    sketch.CollectTransformTargets(targets, offset, moveMode);
    std::vector<Shape2D*> strokes;
    for (const ShapePointLine& target : targets)
        strokes.push_back(target.m_pShape);
    auto* record = new UnReTranslation(&sketch, 0, targets, offset, moveMode, false);
    Editor2D::ApplyTransformToShapes(0, moveMode, strokes, offset, vec2(), true);
    sketch.PushUndo(record);
}

// The context menu over the sketch: what it offers follows the tool and
// what lies under the pointer.
int32_t PopupMenuKind(SketchEditor& sketch, const vec2& point)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before = SelectionNow();
    int32_t kind = 0;
    Shape2D* stroke = nullptr;
    if (sketch.GetMode() == SketchEditor::kSketchEditMode) {
        stroke = sketch.Pick(point, 0.0f, false, kPickStrokeFlags, &sketch.GetCamera());
        if (stroke == nullptr) {
            library.UnselectAll();
            kind = kPasteMenu;
        } else if (SketchEditor::IsWholeStroke(*stroke)) {
            stroke->Select();
        }
    } else if (sketch.GetMode() == SketchEditor::kCurvePointMode) {
        stroke = sketch.Pick(point, 0.0f, false, kPickPointsFlags, &sketch.GetCamera());
    } else {
        library.UnselectAll();
        kind = kPasteMenu;
    }
    if (stroke != nullptr && sketch.GetMode() == SketchEditor::kCurvePointMode) {
        library.UnselectAll();
        const Point* picked = stroke->GetPickedPoint();
        if (picked != nullptr)
            stroke->SelectPicked();
        kind = picked != nullptr && picked->m_Selected && picked->m_Kind > 0 ? kPointMenu : 0;
    } else if (stroke != nullptr) {
        stroke->ApplyPickSelection(false, false);
        const Point* picked = stroke->GetPickedPoint();
        const Line* line = stroke->GetPickedLine();
        if (!stroke->IsSelected())
            kind = 0;
        else if (stroke->IsEntirelySelected(false))
            kind = kCopyPasteMenu;
        else if (picked != nullptr && picked->m_Selected)
            kind = kPointMenu;
        else if (line != nullptr && line->m_Selected && line->m_ControlPointMode)
            kind = kPointMenu;
        else if (line != nullptr && line->m_Selected)
            kind = kLineMenu;
        else
            kind = kCopyPasteMenu;
    }
    RecordSelection(sketch, std::move(before));
    return kind;
}

void OpenMenu(SketchEditor& sketch, int32_t kind, const vec2& screenPoint)
{
    MainFrameBase* frame = sketch.GetMainFrame();
    if (frame == nullptr)
        return;
    const int x = static_cast<int>(screenPoint.x);
    const int y = static_cast<int>(screenPoint.y);
    switch (kind) {
    case kPasteMenu:
        frame->PopupMirrorPasteMenu(x, y);
        break;
    case kCopyPasteMenu:
        frame->PopupCopyPasteMenu(x, y);
        break;
    case kPointMenu:
        frame->PopupSketchPointMenu(x, y);
        break;
    case kLineMenu:
        frame->PopupSketchLineMenu(x, y);
        break;
    default:
        break;
    }
}

}  // namespace

void SketchEditorPointer::OnMousePress(SketchEditor& sketch, int32_t viewY, const vec2& point, int32_t& cursor,
                                       bool doubleClick, const vec2& /*screenPoint*/)
{
    if (sketch.OnMousePressBase(viewY, point, cursor, doubleClick))
        return;
    switch (sketch.GetMode()) {
    case SketchEditor::kCurvePointMode:
        PressCurvePoint(sketch, cursor);
        break;
    case SketchEditor::kSketchEditMode:
        PressSketchEdit(sketch, cursor);
        break;
    case SketchEditor::kPasteMode:
        cursor = kPlaceCursor;
        break;
    case SketchEditor::kPolylinePenMode:
        cursor = kPenCursor;
        if (!sketch.PressLeaderPoint(sketch.GetPressPosition()))
            sketch.AddPolylinePoint(sketch.GetPressPosition());
        break;
    case SketchEditor::kFreePenMode:
        cursor = kPenCursor;
        sketch.AddDrawnPoint(sketch.GetPressPosition(), 0);
        break;
    case SketchEditor::kCommentMode:
        cursor = kPenCursor;
        sketch.PressCommentTool(sketch.GetPressPosition());
        break;
    default:
        break;
    }
}

bool SketchEditorPointer::OnMouseMove(SketchEditor& sketch, int32_t viewY, const vec2& point, const vec2& delta,
                                      bool buttonHeld, int32_t& cursor)
{
    bool firstMove = false;
    int32_t cursorKind = 0;
    vec2 moveDelta = delta;
    if (sketch.OnMouseMoveBase(viewY, point, buttonHeld, cursor, firstMove, cursorKind, moveDelta))
        return true;
    switch (sketch.GetMode()) {
    case SketchEditor::kCurvePointMode:
    case SketchEditor::kSketchEditMode:
        MoveEditTool(sketch, firstMove, cursor);
        return true;
    case SketchEditor::kPasteMode:
        if (!sketch.GetClipboard().empty())
            sketch.SetPasteOffset(sketch.GetMousePosition() - ClipboardCentre(sketch));
        return true;
    case SketchEditor::kPolylinePenMode:
        cursor = kPenCursor;
        return sketch.SnapPointerToPolylineEnds(IsShiftHeldNow());
    case SketchEditor::kFreePenMode:
        cursor = kPenCursor;
        // A point on every move once the pen is down; nothing to redraw before.
        if (sketch.GetDrawnPoints().empty())
            return false;
        sketch.AddDrawnPoint(sketch.GetMousePosition(), 0);
        return true;
    case SketchEditor::kCommentMode:
        if (buttonHeld)
            sketch.DragCommentTool(sketch.GetMousePosition());
        return true;
    default:
        return true;
    }
}

int32_t SketchEditorPointer::OnMouseRelease(SketchEditor& sketch, const vec2& point, const vec2& screenPoint)
{
    int32_t cursor = 0;
    int32_t cursorKind = 0;
    vec2 dragDelta;
    if (sketch.OnMouseReleaseBase(cursor, cursorKind, dragDelta))
        return 0;
    if (MatchPopupMenuBinding()) {
        const int32_t kind = PopupMenuKind(sketch, point);
        OpenMenu(sketch, kind, screenPoint);
        return kind;
    }
    switch (sketch.GetMode()) {
    case SketchEditor::kCurvePointMode:
    case SketchEditor::kSketchEditMode:
        // A drag that ends where it began is a click.
        if (sketch.GetPickedShape() != nullptr && (dragDelta.x != 0.0f || dragDelta.y != 0.0f))
            ReleaseDrag(sketch, point);
        else if (sketch.GetPickedShape() != nullptr)
            ClickEditTool(sketch, point);
        else if (sketch.IsRubberBandActive())
            sketch.ApplyPickToSelection(IsShiftHeldNow());
        sketch.StartOverOperation();
        break;
    case SketchEditor::kPasteMode:
        sketch.PasteClipboard();
        break;
    case SketchEditor::kFreePenMode:
        sketch.CreateFreehandShape();
        sketch.StartOverOperation();
        break;
    case SketchEditor::kCommentMode:
        // The 3D window made the note from the box before this release.
        if (sketch.GetDrawnPoints().size() == kNoteBoxPoints)
            sketch.StartOverOperation();
        break;
    default:
        break;
    }
    return 0;
}

vec2 SketchEditorPointer::ClipboardCentre(const SketchEditor& sketch)
{
    vec2 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    vec2 high(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (const Shape2D* stroke : sketch.GetClipboard()) {
        mat3 world;
        stroke->GetWorldMatrix(world);
        for (const Point* point : stroke->GetPoints()) {
            const vec2 p = world.TransformPoint2D(point->m_Position);
            low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    }
    return low.x > high.x ? vec2() : (low + high) * 0.5f;
}

}  // namespace Tandrel
