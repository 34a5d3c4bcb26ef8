// The mouse press of the pattern window: the view bindings first, then the
// tool of the edit mode picks, selects, starts a drag or a rubber band, or
// places and completes what it draws.
#include "Common/CursorKind.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReAddCubicControlPoint.h"
#include "PatternEditor/Undo/UnReChangeToCurve.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Tandrel {

namespace {

// Equal to the pixel reach of the hover, so a press takes what the move before it has highlighted.
constexpr uint32_t kPressPixels = 4;
// Lower limit in world units for the drawing tools, which takes over when 4 pixels cover less than
// this.
constexpr float kSmallestTolerance = 0.55f;

bool ShiftHeld()
{
    return (Library::Instance().GetCurrentModifierKeys() & PatternEditor::kShiftModifier) != 0;
}

float PointDistance(const vec2& a, const vec2& b)
{
    const vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The boxes answer in window pixels through the editor's camera once bound;
// a bound box has its outline.
void BindTextureBox(TextureEdit& box, PatternEditor* editor)
{
    // Initialised only while it has no points, so the call can be made on every press without
    // resetting a box already in place.
    if (box.GetPoints().empty())
        box.Init(editor);
}

}  // namespace

// Splits the circle into 45 degree sectors centred on 0, 45, 90 and so on. Opposite sectors share
// a cursor, because a resize arrow points both ways: 10 and 200 give 8, 230 gives 5, 300 gives 7.
// The angle must lie between 0 and 360; a negative one always ends in the first case.
int32_t PatternEditor::ResizeCursorForAngle(float a)
{
    if (a >= 337.5f || a < 22.5f || (a >= 157.5f && a < 202.5f))
        return 8;
    if ((a >= 22.5f && a < 67.5f) || (a >= 202.5f && a < 247.5f))
        return 5;
    if ((a >= 67.5f && a < 112.5f) || (a >= 247.5f && a < 292.5f))
        return 6;
    return 7;
}

void PatternEditor::OnMousePress(int32_t viewY, vec2& position, int32_t& cursorCode, bool doubleClick,
                                 const vec2& screenPoint)
{
    // Stored ahead of the early return, so it is up to date even when a view binding takes the
    // press.
    m_PressScreenPoint = screenPoint;
    if (OnMousePressBase(viewY, position, cursorCode, doubleClick))
        return;
    // The caller gets back the press position that the tools work with, which the shared handling
    // may have changed.
    position = m_PressPos;
    const bool shift = ShiftHeld();
    switch (m_mode) {
    case ModeEditPattern:
    case ModeTransformShape:
        PressSelect(cursorCode);
        break;
    case ModeEditCurvePoint:
        PressCurvePoint(cursorCode);
        break;
    case ModeChangeToCurve:
        PressChangeToCurve(cursorCode);
        break;
    case ModeCreatePolygon:
        PressPolygon(cursorCode);
        break;
    case ModeCreateInnerPolygon:
        cursorCode = kCursorInnerShapePolygon;
        AddPolylinePoint(m_PressPos);
        break;
    case ModeCreateRectangle:
    case ModeCreateInnerRectangle:
        // A failed test has already told the user and reset the tool, so leaving the switch is
        // enough.
        if (m_mode == ModeCreateInnerRectangle && !PressIsInsidePattern())
            break;
        cursorCode = m_mode == ModeCreateRectangle ? kCursorShapeRectangle : kCursorInnerShapeRectangle;
        // Four equal points form an empty rectangle. The move handling stretches the list only
        // when it holds exactly four.
        m_DrawnPoints.assign(4, m_PressPos);
        break;
    case ModeCreateCircle:
    case ModeCreateInnerCircle:
        if (m_mode == ModeCreateInnerCircle && !PressIsInsidePattern())
            break;
        cursorCode = m_mode == ModeCreateCircle ? kCursorShapeCircle : kCursorInnerShapeCircle;
        m_DrawnPoints.assign(1, m_PressPos);
        break;
    case ModeCreateDart:
        if (!PressIsInsidePattern())
            break;
        // Two points on one spot mark the start. The first drag move replaces them with the four
        // corners of the dart.
        m_DrawnPoints.assign(2, m_PressPos);
        break;
    case ModeAddPoint:
        PressAddPoint(cursorCode);
        break;
    case ModeSegmentSewing:
        cursorCode = kCursorSewingSegment;
        // The side under the press is chosen even without a move before it.
        HoverSegmentSewing(m_PressPos, shift);
        PressSegmentSewing(shift);
        break;
    case ModeFreeSewing:
        cursorCode = kCursorSewingFree;
        PressFreeSewing(m_PressPos, shift);
        break;
    case ModeEditSewing:
        PressEditSewing(cursorCode, screenPoint);
        break;
    case ModeEditTexture:
        PressTexture(cursorCode);
        break;
    case ModeEditGrainLine:
        PressGrainLine(cursorCode);
        break;
    case ModeInsertPrintTexture:
        cursorCode = kCursorTextureSelect;
        break;
    case ModePaste:
        cursorCode = kCursorArrow;
        break;
    case ModeSetSubLayer:
    case ModeBoxSelectClothVertices:
    case ModeLassoSelectClothVertices:
    case ModeBoxPinClothVertices:
    case ModeLassoPinClothVertices:
        if (m_Action)
            m_Action->OnMousePress(m_PressPos, doubleClick, Library::Instance().GetCurrentModifierKeys(),
                                   cursorCode);
        break;
    default:
        break;
    }
}

// ---- Shared steps -------------------------------------------------------------------------

void PatternEditor::StartRubberBand(bool unselect)
{
    // Callers pass false when the selection must survive, or when they have already cleared it
    // themselves.
    if (unselect)
        Library::Instance().UnselectAll();
    m_RubberBandActive = true;
    // Both corners start at the press, so the band has no size until a move writes the second
    // corner.
    m_RubberBand = {m_PressPos.x, m_PressPos.y, m_PressPos.x, m_PressPos.y};
}

// Compares the selection with the state collected by the caller, which must have been taken before
// anything was selected or cleared. Only a real difference adds an undo step, so pressing an
// element that is already selected leaves the undo list alone.
void PatternEditor::RecordSelectionChange(const std::vector<ElementSelectionState>& before, bool syncBrowser)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    if (!SelectionStatesEqual(before, after)) {
        PushUndo(new UnReSelection(this, before, std::move(after)));
        return;
    }
    // Reached only with an unchanged selection. The object browser is then pointed at the first
    // selected element, provided there is one and the caller asked for it.
    if (!syncBrowser || after.empty())
        return;
    if (MainFrameBase* frame = GetMainFrame())
        frame->SelectInObjectBrowser(after.front().handle.Get());
}

// With the grid on, a drag is measured from the picked point itself and not from where the pointer
// hit it. For a point at (100, 100) pressed at (101, 99), moving to (110, 100) gives an offset of
// (10, 0) and not (9, 1). Handles other than 0 turn or scale, so they keep the real press
// position.
void PatternEditor::AnchorPressToPickedPoint()
{
    if (!m_GridActive || m_PickedShape == nullptr || m_PickedShape->GetPickedPoint() == nullptr ||
        GetHoverHandlePosition() != 0)
        return;
    mat3 world;
    m_PickedShape->GetWorldMatrix(world);
    // All three positions change together; otherwise the first move would begin with an offset
    // although the pointer had not moved.
    m_PressPos = m_LastMousePos = m_MousePos = world.TransformPoint2D(m_PickedShape->GetPickedPoint()->m_Position);
}

// Builds the target once per press, for the pattern that is picked or that owns the picked shape,
// so that it is ready when the drag begins.
void PatternEditor::PrepareSnapTarget()
{
    if (!m_SnappingActive || m_PickedShape == nullptr)
        return;
    Shape2D* pattern =
        m_PickedShape->GetType() == kElementTypePattern ? m_PickedShape : FindOwningPattern(m_PickedShape);
    BuildDragSnapTarget(pattern);
}

// The order of the tests sets the precedence: point, then line, then handle, then the rest of the
// shape.
int32_t PatternEditor::HoverCursorOf(const Shape2D& shape) const
{
    if (shape.GetPickedPoint() != nullptr)
        return 11;
    if (shape.GetPickedLine() != nullptr)
        return m_mode == ModeChangeToCurve ? kCursorCurveChange : kCursorMovePoint;
    // A negative value means no handle. The size cursors repeat after four handles, so handle 6
    // shows the same one as handle 2.
    if (m_HoverHandle >= 0)
        return m_HoverHandle == BoundingRectangle::kRotationHandle ? kCursorRotateShape
                                                                   : kCursorSizeDiagonalUp + m_HoverHandle % 4;
    return 12;
}

// More than a test: on a miss it informs the user and starts the operation over. Lines count as
// well as the interior, so a press within 4 pixels of an outline is accepted.
bool PatternEditor::PressIsInsidePattern()
{
    if (Pick(m_PressPos, m_Camera.PixelsToWorldLength(kPressPixels), false,
             Shape2D::kPickLines | Shape2D::kPickInterior, &m_Camera) != nullptr)
        return true;
    ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Please click inside of Pattern."));
    StartOverOperation();
    return false;
}

// ---- Selection tools ----------------------------------------------------------------------

void PatternEditor::PressSelect(int32_t& cursorCode)
{
    Library& library = Library::Instance();
    // Collected before the pick can change anything, since this is the state an undo goes back to.
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    const bool transform = m_mode == ModeTransformShape;
    // Handles can be picked only in the transform mode; when editing a pattern they must not get
    // in the way of points and lines.
    const int32_t flags = Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickInterior |
                          (transform ? Shape2D::kPickHandles : 0);
    const float tolerance = m_Camera.PixelsToWorldLength(kPressPixels);
    m_PickedShape = dynamic_cast<Shape2D*>(Pick(m_PressPos, tolerance, transform, flags, &m_Camera));
    if (m_PickedShape != nullptr) {
        // A press on a handle leaves the selection alone, so the whole selection can be turned or
        // scaled. Only a press on the shape itself selects.
        if (m_HoverHandle < 0)
            m_PickedShape->ApplyPickSelection(ShiftHeld(), m_IsDoubleClick);
        m_RubberBandActive = false;
        m_PickedHandle = m_HoverHandle;
        AnchorPressToPickedPoint();
        cursorCode = HoverCursorOf(*m_PickedShape);
        PrepareSnapTarget();
    } else {
        // Shift keeps the present selection while the band is drawn.
        StartRubberBand(!ShiftHeld());
        cursorCode = kCursorArrow;
    }
    RecordSelectionChange(before, true);
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    if (after.empty())
        library.UnselectAll();
}

void PatternEditor::PressCurvePoint(int32_t& cursorCode)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    library.UnselectAll();
    const float tolerance = m_Camera.PixelsToWorldLength(kPressPixels);
    // Existing points are tried before lines, so a press on a point grabs it for a drag and
    // doesn't insert another on top of it.
    m_PickedShape = dynamic_cast<Shape2D*>(
        Pick(m_PressPos, tolerance, false, Shape2D::kPickPoints | Shape2D::kPickControlPoints, &m_Camera));
    if (m_PickedShape != nullptr && m_PickedShape->GetPickedPoint() != nullptr) {
        m_PickedShape->SelectPicked();
        AnchorPressToPickedPoint();
        cursorCode = HoverCursorOf(*m_PickedShape);
        RecordSelectionChange(before, false);
        PrepareSnapTarget();
        return;
    }
    // The second pick replaces the first result, so m_PickedShape is null when no line is in reach
    // either.
    m_PickedShape = dynamic_cast<Shape2D*>(Pick(m_PressPos, tolerance, false, Shape2D::kPickLines, &m_Camera));
    cursorCode = kCursorCurvePoint;
    Shape2D* shape = m_PickedShape;
    Line* line = shape != nullptr ? shape->GetPickedLine() : nullptr;
    // Bezier lines and shapes that can't be edited take no further point.
    if (line == nullptr || line->m_CurveType == kCurveBezier || !shape->IsEditableShape())
        return;
    // The undo record finds the line by its index, so the numbering has to be current before
    // m_Index is read.
    shape->GetLines().RenumberLines();
    // The record restores the line's own control list: its end points are
    // no control points.
    const PointList controlPoints = line->m_ControlPointList;
    const auto lineIndex = static_cast<uint64_t>(line->m_Index);
    // Read before the point is added, so that the record holds the type to go back to.
    const int32_t curveType = line->m_CurveType;
    Point* created = nullptr;
    if (!shape->AddPointOnPickedLine(created))
        return;
    m_HoveredShape = shape;
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // One record carries the new point together with the selection before and after, so a single
    // undo reverts both.
    PushUndo(new UnReAddCubicControlPoint(this, shape, controlPoints, created, lineIndex, curveType, before,
                                          std::move(after)));
}

void PatternEditor::PressChangeToCurve(int32_t& cursorCode)
{
    Library& library = Library::Instance();
    cursorCode = kCursorCurveChange;
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    library.UnselectAll();
    m_PickedShape = dynamic_cast<Shape2D*>(
        Pick(m_PressPos, m_Camera.PixelsToWorldLength(kPressPixels), false, Shape2D::kPickLines, &m_Camera));
    Shape2D* shape = m_PickedShape;
    Line* line = shape != nullptr ? shape->GetPickedLine() : nullptr;
    // Only a straight line is converted, with the pressed spot on it as the control point. A line
    // that is already curved is just selected further down.
    if (line != nullptr && line->m_CurveType == kCurveStraight) {
        auto* point = new Point(shape->GetPickedPosition(), true, 1);
        library.UnselectAll();
        line->m_Selected = true;
        line->MakeQuadratic(point);
        // The geometry goes first, because the stitches are laid along the outline as it is after
        // the change.
        shape->UpdateGeometry(true);
        RebuildSeamStitches();
        std::vector<ElementSelectionState> after;
        library.CollectSelectionStates(after);
        // The line and the undo record both hold this same point, so it must not be deleted here.
        PushUndo(new UnReChangeToCurve(this, shape, line, point, false, before, std::move(after)));
        return;
    }
    if (shape != nullptr) {
        shape->ApplyPickSelection(false, false);
        m_RubberBandActive = false;
    } else {
        StartRubberBand(!ShiftHeld());
    }
    RecordSelectionChange(before, true);
}

void PatternEditor::PressEditSewing(int32_t& cursorCode, const vec2& screenPoint)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    cursorCode = kCursorSewingSelect;
    // Starts at the largest float so that any shape found counts as nearer.
    float distance = std::numeric_limits<float>::max();
    // Picked and hovered shape are set to the same result, null included, so no hover from an
    // earlier move survives the press.
    m_PickedShape = m_HoveredShape = dynamic_cast<Shape2D*>(
        PickNearest(m_PressPos, SewingPickTolerance(), distance, &m_Camera));
    const float seamTolerance = m_Camera.PixelsToWorldLength(kPressPixels);
    const bool shift = ShiftHeld();
    if (!shift)
        library.UnselectAll();
    Line* line = m_PickedShape != nullptr ? m_PickedShape->GetPickedLine() : nullptr;
    // Seams lie along outlines, so a seam can be picked only after a line has been found. A hit
    // makes its side the current one, which the following drag reads through GetPickedSide.
    if (line != nullptr &&
        m_SeamLinePairs.PickSeamLine(m_PickedShape, m_PressPos,
                                     line->ToOutlineParameter(m_PickedShape->GetPickedParameter()), seamTolerance,
                                     screenPoint.x, screenPoint.y)) {
        if (SeamLine* side = m_SeamLinePairs.GetPickedSide()) {
            // The selection state records which part of the seam was hit and is more than a flag.
            // Shift on a side that is already selected sets it to 0 and so removes it.
            const bool deselect = shift && side->m_SelectionState != 0;
            side->m_SelectionState = deselect ? 0 : m_SeamLinePairs.GetPickedHit();
        }
        m_RubberBandActive = false;
    } else {
        // Without a current side the move handling can't start a seam drag, which leaves the
        // coming moves to the rubber band.
        m_SeamLinePairs.SetCurrent(nullptr, nullptr, 0);
        StartRubberBand(false);
    }
    RecordSelectionChange(before, true);
}

// The owner must not be null. Without Shift, a press on a selected owner changes nothing, so a
// drag can act on everything selected. With Shift, the press adds an unselected owner or removes a
// selected one.
void PatternEditor::SelectPressedOwner(Shape2D* owner)
{
    const bool shift = ShiftHeld();
    m_RubberBandActive = false;
    if (!owner->IsSelected()) {
        if (!shift)
            Library::Instance().UnselectAll();
        owner->SelectNode(false, !shift, true);
    } else if (shift) {
        owner->Unselect();
    }
}

void PatternEditor::PressTexture(int32_t& cursorCode)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    cursorCode = kCursorTextureSelect;
    BindTextureBox(m_TextureEdit, this);
    BindTextureBox(m_TexturePivot, this);
    // With no shape picked so far there is no box to test, and the last picked handle is used.
    int32_t handle = m_TextureEdit.GetPicked();
    if (m_PickedShape != nullptr)
        handle = m_TextureEdit.PickHandle(m_PressPos);
    // Rotating and scaling go on with the shape already picked, because their handles may lie
    // outside it. Only a move, or a press with nothing picked, looks for the shape under the
    // pointer.
    if (m_PickedShape == nullptr || handle == TextureEdit::kMove) {
        m_PickedShape = dynamic_cast<Shape2D*>(Pick(m_PressPos, m_Camera.PixelsToWorldLength(kPressPixels), true,
                                                    Shape2D::kPickLines | Shape2D::kPickInterior, &m_Camera));
    }
    Shape2D* owner = FindPickedShapeOwner();
    if (owner == nullptr) {
        StartRubberBand(!ShiftHeld());
    } else {
        SelectPressedOwner(owner);
    }
    const bool textured = owner != nullptr && FabricShape2D::HasTexturedFront(owner);
    if (textured) {
        if (handle == TextureEdit::kMove) {
            auto* fabricShape = dynamic_cast<FabricShape2D*>(owner);
            // The box is turned by the shape's angle plus that of the texture: 30 and 15 degrees
            // place it at 45.
            m_TextureEdit.Place(m_PressPos, owner->GetWorldAngle() + fabricShape->GetTextureAngle());
            m_TexturePivot.SetVisible(false);
        } else {
            m_TexturePivot.SetVisible(true);
        }
        // The pivot copies the box, so this has to follow the placement above or it would keep the
        // place of the previous press.
        m_TexturePivot.Place(m_TextureEdit.GetPosition2D(), m_TextureEdit.GetAngle());
        // The scale of a drag is relative to its start, so each press resets it to 1.
        m_TextureScale = vec2(1.0f, 1.0f);
        m_TexturePivot.SetScale(m_TextureScale);
        // Kept for the whole drag: the move handling chooses the resize cursor from it, so the
        // cursor doesn't turn while the pointer moves.
        m_TexturePressAngle = m_TexturePivot.GetAngleTo(m_PressPos);
    } else {
        m_TexturePivot.SetVisible(false);
    }
    if (handle == TextureEdit::kRotate)
        cursorCode = kCursorRotateShape;
    else if (handle != TextureEdit::kMove)
        cursorCode = ResizeCursorForAngle(m_TextureEdit.GetAngleTo(m_PressPos));
    if (textured) {
        // The start values of the drag, held in three lists that run in step, one entry per shape.
        // They are cleared first so that nothing is left over from the previous press.
        m_TextureStartOffsets.clear();
        m_TextureStartSizes.clear();
        m_TextureStartAngles.clear();
        // Each handle other than move and rotate scales, and the choice of shapes to collect
        // depends on that.
        const bool scaling = handle != TextureEdit::kMove && handle != TextureEdit::kRotate;
        for (FabricShape2D* shape : CollectTextureShapes(owner, scaling)) {
            // A skipped shape gets no entry in any of the lists. Whoever reads them by index has
            // to skip the same shapes, or the values shift to the wrong one.
            if (!trAssert(shape->HasFabric(), __FILE__, __LINE__) || !FabricShape2D::HasTexturedFront(shape))
                continue;
            m_TextureStartOffsets.push_back(shape->GetTextureOffset());
            m_TextureStartSizes.push_back(shape->GetTextureSize(0));
            m_TextureStartAngles.push_back(shape->GetTextureAngle());
        }
    }
    RecordSelectionChange(before, true);
    if (MainFrameBase* frame = GetMainFrame())
        frame->UpdateFabricListStates();
}

void PatternEditor::PressGrainLine(int32_t& cursorCode)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    cursorCode = kCursorSelvageSelect;
    BindTextureBox(m_GrainLineEdit, this);
    BindTextureBox(m_GrainLinePivot, this);
    int32_t handle = m_GrainLineEdit.GetPicked();
    if (m_PickedShape != nullptr)
        handle = m_GrainLineEdit.PickHandle(m_PressPos);
    // As with the texture box, a handle that turns keeps its pattern, while a move or a first
    // press picks again.
    if (m_PickedShape == nullptr || handle == TextureEdit::kMove) {
        m_PickedShape = dynamic_cast<Shape2D*>(Pick(m_PressPos, m_Camera.PixelsToWorldLength(kPressPixels), true,
                                                    Shape2D::kPickLines | Shape2D::kPickInterior, &m_Camera));
    }
    auto* pattern = dynamic_cast<Pattern*>(FindPickedShapeOwner());
    // A picked shape without an owning pattern is treated like empty space: the rubber band starts
    // and the pivot is hidden.
    if (pattern == nullptr) {
        StartRubberBand(!ShiftHeld());
        m_GrainLinePivot.SetVisible(false);
    } else {
        SelectPressedOwner(pattern);
        if (handle == TextureEdit::kMove) {
            // The grain line angle is relative to the pattern, so the pattern's world angle is
            // added to place the box.
            m_GrainLineEdit.Place(m_PressPos, pattern->GetGrainLine().GetAngle() + pattern->GetWorldAngle());
            m_GrainLinePivot.SetVisible(false);
        } else {
            m_GrainLinePivot.SetVisible(true);
        }
        m_GrainLinePivot.Place(m_GrainLineEdit.GetPosition2D(), m_GrainLineEdit.GetAngle());
        m_GrainLinePivot.SetScale(vec2(1.0f, 1.0f));
        m_GrainLinePressAngle = m_GrainLinePivot.GetAngleTo(m_PressPos);
    }
    cursorCode = handle == TextureEdit::kRotate ? kCursorRotateShape : kCursorSelvageSelect;
    if (pattern != nullptr) {
        // Collected after SelectPressedOwner, so a pattern selected by this very press is
        // included. The angles follow the order in which CollectSelectedPatterns returns the
        // patterns.
        m_GrainLineStartAngles.clear();
        std::vector<Pattern*> selected;
        CollectSelectedPatterns(selected);
        for (Pattern* each : selected)
            m_GrainLineStartAngles.push_back(each->GetGrainLine().GetAngle());
    }
    RecordSelectionChange(before, true);
}

// ---- Drawing tools ------------------------------------------------------------------------

void PatternEditor::PressPolygon(int32_t& cursorCode)
{
    cursorCode = kCursorShapePolygon;
    const float tolerance = std::max(kSmallestTolerance, m_Camera.PixelsToWorldLength(kPressPixels));
    // A press near the last point means nothing, also when it is near the first.
    if (!m_DrawnPoints.empty() && PointDistance(m_PressPos, m_DrawnPoints.back()) < tolerance)
        return;
    // Closing needs at least three points, and the closing press is not added as another. With (0,
    // 0), (100, 0) and (100, 100) drawn, a press at (0.3, 0.2) is about 0.36 from the first point,
    // under the 0.55 limit, and makes a triangle.
    if (m_DrawnPoints.size() >= 3 && PointDistance(m_PressPos, m_DrawnPoints.front()) < tolerance) {
        auto* pattern = new Pattern(m_DrawnPoints, m_DrawnPointKinds);
        // A valid pattern is handed over to AddPattern, a rejected one is deleted here. The
        // drawing starts over in both cases.
        if (pattern->Validate(true))
            AddPattern(pattern);
        else
            delete pattern;
        StartOverOperation();
        return;
    }
    // Kind 2 is given while the curve point key is held, but not to the first point, which gets 0.
    // Kinds and points are appended together, because the pattern is built from both lists and
    // they must match in length.
    m_DrawnPointKinds.push_back(!m_DrawnPointKinds.empty() && m_CurvePointKey ? 2 : 0);
    m_DrawnPoints.push_back(m_PressPos);
}

void PatternEditor::PressAddPoint(int32_t& cursorCode)
{
    cursorCode = kCursorCurveAdd;
    const float tolerance = std::max(kSmallestTolerance, m_Camera.PixelsToWorldLength(kPressPixels));
    m_PickedShape = dynamic_cast<Shape2D*>(
        Pick(m_PressPos, tolerance, false, Shape2D::kPickPoints | Shape2D::kPickLines, &m_Camera));
    // The insertion works on m_PickedShape, so the pick must come first. The stitches are rebuilt
    // only when a point was really added.
    if (AddPointOnPickedLine())
        RebuildSeamStitches();
    else if (m_PickedShape != nullptr && m_PickedShape->GetPickedLine() != nullptr)
        ShowInformationMessage(QCoreApplication::translate("PatternEditor", "A too short line can be generated."));
    // Runs after success and failure alike, so each press begins from a fresh state.
    StartOverOperation();
}

}  // namespace Tandrel
