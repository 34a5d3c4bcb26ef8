// The mouse move of the pattern window: hover highlighting, the live preview
// of a drag (constrained and snapped), the shapes being drawn, the sewing
// tools, the seam-end drag, the paste preview and the texture tools.
#include "Common/CursorKind.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/Units.h"
#include "Common/Utility.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cfloat>
#include <limits>

namespace Tandrel {

namespace {

// Screen pixels, turned into a world length by the camera at the time of use, so the reach of a
// hover follows the zoom.
constexpr uint32_t kHoverPixels = 4;
// Lower limit in world units. Zoomed far in, 4 pixels may span only 0.1 units, and then 0.55 is
// used instead.
constexpr float kSmallestSnap = 0.55f;

// The centre of the box around the world points of the shapes; false for
// shapes without points.
template <typename List>
bool WorldBoxCentre(const List& shapes, vec2& centre)
{
    // The box must start out empty: the first Extend then sets both corners, and the origin
    // doesn't slip into the result.
    BoundingRectangle box;
    box.SetEmpty();
    bool any = false;
    for (const Shape2D* shape : shapes) {
        if (shape == nullptr)
            continue;
        // Point positions are local to their shape, so each shape's own matrix is needed before
        // points of different shapes can share one box.
        mat3 world;
        shape->GetWorldMatrix(world);
        for (const Point* point : shape->GetPoints()) {
            box.Extend(world.TransformPoint2D(point->m_Position));
            any = true;
        }
    }
    // With no points the centre is left as the caller passed it, so the result has to be checked
    // before the centre is used.
    if (any)
        centre = (box.m_Min + box.m_Max) * 0.5f;
    return any;
}

float AngleOf(const vec2& v)
{
    return GetAngleDegrees(v.x, v.y);
}

}  // namespace

// The result tells the window whether to redraw. Tools that track the pointer return from the
// switch, while those that break fall through to the rubber band at the end.
bool PatternEditor::OnMouseMove(int32_t viewY, const vec2& position, const vec2& delta, bool anyButtonDown,
                                int32_t& cursorCode)
{
    bool firstMove = false;
    int32_t cursorKind = 0;
    vec2 moveDelta = delta;
    // The shared handling comes first, and when it returns true no tool sees the move. The tools
    // below work from m_MousePos, not from the position passed in.
    if (OnMouseMoveBase(viewY, position, anyButtonDown && IsSelectClick(), cursorCode, firstMove, cursorKind,
                        moveDelta))
        return true;
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    const bool shift = (keys & kShiftModifier) != 0;

    switch (m_mode) {
    case ModeEditPattern:
    case ModeChangeToCurve:
    case ModeEditCurvePoint:
    case ModeTransformShape:
        // False means a drag with nothing to preview. The break then lets the same move stretch
        // the rubber band.
        if (MoveSelectionTools(m_MousePos, firstMove, cursorKind, cursorCode))
            return true;
        break;
    case ModeCreatePolygon:
        cursorCode = kCursorShapePolygon;
        return SnapPointerToPolylineEnds(shift);
    case ModeCreateInnerPolygon:
        return MoveInnerPolygon(cursorCode);
    case ModeCreateRectangle:
    case ModeCreateInnerRectangle:
        cursorCode = m_mode == ModeCreateRectangle ? kCursorShapeRectangle : kCursorInnerShapeRectangle;
        // The press has put all four points on one spot. Point 0 stays there and the others are
        // laid out from it: pressed at (10, 20) with the pointer at (50, 80), they become (10,
        // 80), (50, 80) and (50, 20).
        if (m_DragStarted && m_DrawnPoints.size() == 4) {
            const vec2 corner = m_DrawnPoints[0];
            m_DrawnPoints[1] = vec2(corner.x, m_MousePos.y);
            m_DrawnPoints[2] = m_MousePos;
            m_DrawnPoints[3] = vec2(m_MousePos.x, corner.y);
        }
        return true;
    case ModeCreateDart:
        cursorCode = kCursorInnerShapeDart;
        if (m_DragStarted && !m_DrawnPoints.empty()) {
            // The points are the side midpoints of the box between press and pointer: (0, 0) to
            // (10, 20) gives (5, 0), (0, 10), (5, 20) and (10, 10). The box is taken from
            // m_PressPos because the list is overwritten on each move and no longer holds the
            // pressed corner.
            const vec2 p = m_PressPos;
            const vec2 q = m_MousePos;
            m_DrawnPoints = {vec2((p.x + q.x) * 0.5f, p.y), vec2(p.x, (p.y + q.y) * 0.5f),
                             vec2((p.x + q.x) * 0.5f, q.y), vec2(q.x, (p.y + q.y) * 0.5f)};
        }
        return true;
    case ModeSegmentSewing:
    case ModeFreeSewing:
        cursorCode = m_mode == ModeSegmentSewing ? kCursorSewingSegment : kCursorSewingFree;
        if (m_mode == ModeSegmentSewing)
            HoverSegmentSewing(m_MousePos, shift);
        else
            HoverFreeSewing(m_MousePos, shift);
        UpdateSeamHover(m_MousePos, SewingPickTolerance());
        return true;
    case ModeAddPoint:
        cursorCode = kCursorCurveAdd;
        MoveAddPoint();
        return true;
    case ModeEditSewing:
        cursorCode = kCursorSewingSelect;
        if (MoveEditSewing(firstMove))
            return true;
        break;
    case ModeEditTexture:
    case ModeEditGrainLine:
        // A running rubber band takes precedence over the box handles, so the move goes on to the
        // band update below.
        if (m_RubberBandActive)
            break;
        return MoveTextureTools(m_MousePos, moveDelta, cursorCode);
    case ModePaste:
        MovePaste();
        return true;
    case ModeInsertPrintTexture:
        cursorCode = kCursorTexturePrint;
        return true;
    case ModeCreateCircle:
        cursorCode = kCursorShapeCircle;
        return true;
    case ModeCreateInnerCircle:
        cursorCode = kCursorInnerShapeCircle;
        return true;
    case ModeInsertMemo:
        return false;
    case ModeSetSubLayer:
    case ModeBoxSelectClothVertices:
    case ModeLassoSelectClothVertices:
    case ModeBoxPinClothVertices:
    case ModeLassoPinClothVertices:
        // The action also receives moves without a button held and tells them apart by
        // anyButtonDown.
        if (m_Action)
            m_Action->OnMouseMove(m_MousePos, anyButtonDown, keys, cursorCode);
        return true;
    default:
        break;
    }
    // Elements 0 and 1 keep the press position from StartRubberBand. Only the opposite corner
    // follows the pointer, so it may lie on either side of the start.
    if (m_RubberBandActive) {
        m_RubberBand[2] = m_MousePos.x;
        m_RubberBand[3] = m_MousePos.y;
    }
    return true;
}

// Without the select button this only updates the hover. With it, the drag is previewed from the
// total movement since the press, and false is returned when there is no picked shape or nothing
// to preview.
bool PatternEditor::MoveSelectionTools(const vec2& position, bool firstMove, int32_t cursorKind, int32_t& cursorCode)
{
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    const bool shift = (keys & kShiftModifier) != 0;
    const bool control = (keys & kControlModifier) != 0;
    if (!IsSelectClick()) {
        PickAt(position, cursorCode, shift);
        // Too near a point of the hovered line there is nothing to grab.
        if (m_mode == ModeEditCurvePoint && m_HoveredShape != nullptr && m_HoveredShape->GetPickedLine() != nullptr) {
            mat3 world;
            m_HoveredShape->GetWorldMatrix(world);
            if (m_HoveredShape->GetPickedLine()->IsNearAnyPoint(world, m_HoveredShape->GetPickedParameter()))
                m_HoveredShape = nullptr;
        }
        return true;
    }
    // Done once at the start of a drag, before the first preview is computed.
    if (firstMove && m_PickedShape != nullptr)
        RefreshPatterns();
    if (!HasPreviewShapes() || m_PickedShape == nullptr)
        return false;
    const int32_t handle = GetHoverHandlePosition();
    // The meaning of value depends on the handle: an offset for 0, an angle in x for 1, and a
    // scale for the rest. It is measured from the press and not from the last move, so rounding
    // doesn't build up during a drag.
    vec2 value = m_MousePos - m_PressPos;
    if (handle == 0) {
        // Changing a line to a curve follows the pointer freely, without the Shift or Control
        // constraint. Elsewhere Shift wins when both are held, and Control in the curve point tool
        // works only for picked points of kind 0.
        if (m_mode != ModeChangeToCurve) {
            const Point* picked = m_PickedShape->GetPickedPoint();
            if (shift)
                value = ConstrainToAxes(GetPickedAnchor());
            else if (control && (m_mode == ModeEditPattern ||
                                 (m_mode == ModeEditCurvePoint && picked != nullptr && picked->m_Kind == 0)))
                value = ConstrainToShapeEdges();
        }
        if (m_SnappingActive) {
            // The unsnapped preview has to come first, because the edges collected next are those
            // of the shapes where the drag has put them. The preview at the end then applies the
            // corrected value.
            TransformPreview(0, cursorKind, value);
            Shape2D* pattern =
                m_PickedShape->GetType() == kElementTypePattern ? m_PickedShape : FindOwningPattern(m_PickedShape);
            CollectMovingEdges(pattern);
            vec2 offset;
            ComputeSnapOffset(offset, 0, cursorKind, value, true);
            value = value + offset;
            // Holds the whole movement, not just the correction: a drag of (30, 0) with a snap
            // offset of (2, -1) stores (32, -1).
            m_SnapOffset = value;
        }
    } else if (handle == 1) {
        // The turn is the difference between two directions seen from the centre of the selection.
        // A press at 30 degrees with the pointer now at 75 gives (45, 0).
        const vec2 centre = m_SelectionBounds.GetCenter();
        value = vec2(AngleOf(m_MousePos - centre) - AngleOf(m_PressPos - centre), 0.0f);
    } else {
        value = m_SelectionBounds.ComputeHandleScale(handle, m_MousePos - m_PressPos);
    }
    TransformPreview(handle, cursorKind, value);
    return true;
}

// Snapping to the pattern changes m_MousePos itself, so it must run before the polyline end test,
// which then works with the snapped pointer.
bool PatternEditor::MoveInnerPolygon(int32_t& cursorCode)
{
    cursorCode = kCursorInnerShapePolygon;
    if (m_SnappingActive) {
        auto* shape = dynamic_cast<Shape2D*>(Pick(m_MousePos, m_Camera.PixelsToWorldLength(kHoverPixels), true,
                                                  Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickHandles |
                                                      Shape2D::kPickInterior,
                                                  &m_Camera));
        Shape2D* pattern = shape;
        if (shape != nullptr && shape->GetType() != kElementTypePattern)
            pattern = FindOwningPattern(shape);
        // Snapping needs a target that belongs to the pattern under the pointer. The move that
        // enters another pattern only builds that target, and the pointer is pulled once
        // m_SnapTargetShape matches.
        if (pattern != nullptr && pattern == m_SnapTargetShape) {
            vec2 offset;
            SnapPointToTarget(offset, pattern, m_MousePos);
            m_MousePos = m_MousePos + offset;
        } else if (pattern != nullptr) {
            BuildSnapTarget(pattern, true);
        }
    }
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    return SnapPointerToPolylineEnds((keys & kShiftModifier) != 0);
}

void PatternEditor::MoveAddPoint()
{
    // Highlights are cleared before any of the early returns, otherwise a line would stay lit
    // after the pointer has left it.
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->ClearHighlight();
    const float tolerance = std::max(m_Camera.PixelsToWorldLength(kHoverPixels), kSmallestSnap);
    m_HoveredShape = dynamic_cast<Shape2D*>(
        Pick(m_MousePos, tolerance, false, Shape2D::kPickPoints | Shape2D::kPickLines, &m_Camera));
    if (m_HoveredShape == nullptr)
        return;
    // The pick also accepts points, so a shape can be hit without a picked line. There is no place
    // to insert a point then, and the hover is dropped.
    Line* line = m_HoveredShape->GetPickedLine();
    if (line == nullptr) {
        m_HoveredShape = nullptr;
        return;
    }
    mat3 world;
    m_HoveredShape->GetWorldMatrix(world);
    // No insertion preview where the new point would crowd a line end.
    if (line->IsNearEndPoint(world, m_HoveredShape->GetPickedParameter()))
        m_HoveredShape = nullptr;
    else
        line->m_Highlighted = true;
}

// Runs the drag of a seam end as a small state machine: the first move with the button held sets
// m_SewingStep to 1, and later moves shift the ends while it stays 1. False leaves the move to the
// rubber band.
bool PatternEditor::MoveEditSewing(bool firstMove)
{
    const float seamTolerance = m_Camera.PixelsToWorldLength(kHoverPixels);
    const bool selectHeld = IsSelectClick();
    SeamLine* current = m_SeamLinePairs.GetPickedSide();
    if (selectHeld && firstMove && m_PickedShape != nullptr && m_PickedShape->GetPickedLine() != nullptr &&
        current != nullptr) {
        // The drawn seam line is a working copy of the picked side, and its ends are what the drag
        // shifts.
        m_DrawnSeamLine.ParametricLine::Set(m_PickedShape, current->m_pStartLine, current->m_pEndLine,
                                            current->m_StartT, current->m_EndT, current->m_Direction);
        // The grab position is kept as an outline parameter, which stays comparable when the
        // pointer passes from one line of the outline to the next.
        m_SeamDragStart = m_PickedShape->GetPickedLine()->ToOutlineParameter(m_PickedShape->GetPickedParameter());
        m_SewingStep = 1;
    }
    if (selectHeld && m_SewingStep == 1 && current != nullptr) {
        // Picks on the pressed shape alone, so the drag can't jump to a neighbour. With no line in
        // reach the drawn seam keeps its last ends.
        if (m_PickedShape != nullptr &&
            m_PickedShape->PickNearestLine(m_MousePos, SewingPickTolerance(), &m_Camera) &&
            m_PickedShape->GetPickedLine() != nullptr) {
            // The ends are reset from the picked side on every move because d counts from the
            // start of the drag. Grabbed at 2.0 and moved to 2.2 and then 2.5, d is 0.2 and then
            // 0.5; without the reset the shifts would add up to 0.7.
            m_DrawnSeamLine.ParametricLine::Set(current->m_pShape, current->m_pStartLine, current->m_pEndLine,
                                                current->m_StartT, current->m_EndT, current->m_Direction);
            const float d =
                m_PickedShape->GetPickedLine()->ToOutlineParameter(m_PickedShape->GetPickedParameter()) -
                m_SeamDragStart;
            const int32_t part = m_SeamLinePairs.GetPickedHit();
            // Hit part 1 sets the first flag, 2 the second, and 3 both, which shifts the span as a
            // whole by d.
            m_DrawnSeamLine.MoveEnds(part == 1 || part == 3, part == 2 || part == 3, d);
            // On an open outline the direction follows from the order of the parameters, so
            // pulling one end past the other turns it round. On a closed one the direction copied
            // from the picked side stays.
            if (!m_PickedShape->GetLines().IsClosed())
                m_DrawnSeamLine.m_Direction = m_DrawnSeamLine.m_StartT <= m_DrawnSeamLine.m_EndT;
            m_SeamLinePairs.MoveSpanEnds(m_DrawnSeamLine, std::max(seamTolerance, kSmallestSnap));
        }
        UpdateSeamHover(m_MousePos, seamTolerance);
        return true;
    }
    UpdateSeamHover(m_MousePos, seamTolerance);
    return false;
}

// Serves both the texture box and the grain line box. The first needs an owner with a textured
// front, the second an owner that is a pattern.
bool PatternEditor::MoveTextureTools(const vec2& position, const vec2& delta, int32_t& cursorCode)
{
    const bool texture = m_mode == ModeEditTexture;
    Shape2D* owner = FindPickedShapeOwner();
    if (owner == nullptr ||
        (texture ? !FabricShape2D::HasTexturedFront(owner) : dynamic_cast<Pattern*>(owner) == nullptr)) {
        // Nothing to turn or move here: the tool's own cursor, no redraw.
        cursorCode = texture ? kCursorTextureSelect : kCursorSelvageSelect;
        return false;
    }
    TextureEdit& box = texture ? m_TextureEdit : m_GrainLineEdit;
    // During a drag the handle picked earlier stays in force, even when the pointer crosses
    // another one. Handles are tested afresh only while the button is up.
    int32_t handle = box.GetPicked();
    if (IsSelectClick()) {
        if (texture)
            DragTexture(owner, position, delta, handle);
        else
            DragGrainLine(owner, position, handle);
    } else {
        handle = box.PickHandle(position);
    }
    if (handle == TextureEdit::kRotate)
        cursorCode = kCursorRotateShape;
    else if (!texture)
        cursorCode = kCursorSelvageSelect;
    else if (handle == TextureEdit::kMove)
        cursorCode = kCursorTextureSelect;
    else
        cursorCode = ResizeCursorForAngle(IsSelectClick() ? m_TexturePressAngle : box.GetAngleTo(position));
    return true;
}

void PatternEditor::MovePaste()
{
    // Only the first clipboard list that isn't empty counts, in the order patterns, shapes, print
    // textures.
    vec2 centre;
    bool found = false;
    if (!m_ClipboardPatterns.empty())
        found = WorldBoxCentre(m_ClipboardPatterns, centre);
    else if (!m_ClipboardShapes.empty())
        found = WorldBoxCentre(m_ClipboardShapes, centre);
    else if (!m_ClipboardPrintTextures.empty())
        found = WorldBoxCentre(m_ClipboardPrintTextures, centre);
    // Without a centre the last paste position stays as it was.
    if (!found)
        return;
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    // This is an offset to add to the copied shapes, not a place: with their centre at (40, 20)
    // and the pointer at (100, 50) it is (60, 30).
    m_PastePosition = (keys & kShiftModifier) != 0 ? ConstrainToAxes(centre) : m_MousePos - centre;
}

void PatternEditor::UpdateSeamHover(const vec2& position, float tolerance)
{
    auto* shape = dynamic_cast<Shape2D*>(Pick(position, tolerance, false,
                                              Shape2D::kPickPoints | Shape2D::kPickLines | Shape2D::kPickHandles,
                                              &m_Camera));
    // The old hits are cleared before the return below, so moving off all seams also removes their
    // highlight.
    for (SeamLinePair* pair : m_SeamLinePairs)
        if (pair != nullptr)
            pair->m_Hit = false;
    if (shape == nullptr || shape->GetPickedLine() == nullptr)
        return;
    // Seams are matched by their position along the whole outline, so the parameter within the
    // picked line has to be converted first.
    const float parameter = shape->GetPickedLine()->ToOutlineParameter(shape->GetPickedParameter());
    m_SeamLinePairs.MarkHitPairs(shape, position, parameter, tolerance);
}

bool PatternEditor::GetSeamLengthDialogValues(float& length, float& editedLength, vec2& midPoint)
{
    // Takes the point at parameter 0.5 of the span and brings it from the shape's local space into
    // world space.
    const auto midOf = [&midPoint](const ParametricLine& span) {
        vec2 local;
        span.EvaluateAt(local, 0.5f);
        mat3 world;
        if (span.m_pShape != nullptr)
            span.m_pShape->GetWorldMatrix(world);
        midPoint = world.TransformPoint2D(local);
    };
    if (m_mode == ModeEditSewing) {
        const SeamLine* current = m_SeamLinePairs.GetPickedSide();
        // Both lengths are needed here: the picked side gives the one before the drag, the drawn
        // seam line the one after it.
        if (current == nullptr || !m_DrawnSeamLine.IsValid(false))
            return false;
        length = current->GetLength(false);
        editedLength = m_DrawnSeamLine.GetLength(false);
        midOf(m_DrawnSeamLine);
        return true;
    }
    if (m_mode != ModeFreeSewing || m_PendingSeamLinePairs.empty())
        return false;
    const SeamLinePair* pair = m_PendingSeamLinePairs.back();
    if (pair == nullptr)
        return false;
    // The side being placed: the first one only while it is still the
    // first of a single pair.
    const SeamLine& side =
        m_PendingSeamLinePairs.size() == 1 && m_SewingStep == 0 ? pair->m_SideA : pair->m_SideB;
    // Free sewing has no earlier length to compare with, so editedLength is left as the caller
    // passed it.
    length = side.GetLength(false);
    midOf(side);
    return true;
}

}  // namespace Tandrel
