/*
 * Shared behaviour of a 2D editing surface: a grid kept in a GL display list, and the part of
 * mouse and key handling that comes before a tool's own work. Press, move and release handlers
 * sort out pop-up, panning and zoom first; true means the event is finished, false that the
 * caller's tool goes on with the positions stored here. Those positions feed the axis constraint,
 * which the Shift key can also apply between two moves. Grid setters store millimetres and rebuild
 * the list, or leave it stale for DrawGrid when no context is current. The GLEW header comes first
 * because it must precede any header that includes gl.h.
 */
#include <GL/glew.h>

#include "Common/CursorKind.h"
#include "PatternEditor/Editor/Editor2D.h"

#include "Common/CurrentGLContext.h"
#include "Common/KeyBinding.h"
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QString>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Tandrel {

namespace {

// Lower bound in millimetres for the grid distance and the arrow-key step. Snapping divides by the
// grid distance, so it must stay above zero.
constexpr float kMinimumGridDistance = 0.1f;
constexpr float kGridExtent = 10000.0f;
constexpr float kGuideLineLength = 10000.0f;
// The anchor of the Shift key's constraint on a shape nothing of which is picked.
constexpr vec2 kUnplacedKeyAnchor(1.0f, 0.0f);
constexpr int32_t kShiftMask = ViewControlSettings::kShiftMask;

bool IsShiftHeld()
{
    return (Library::Instance().GetCurrentModifierKeys() & kShiftMask) != 0;
}

bool IsControlHeld()
{
    return (Library::Instance().GetCurrentModifierKeys() & ViewControlSettings::kCtrlMask) != 0;
}

// Rounds c to the nearest multiple of d, halves away from zero. With d = 10, 14 gives trunc(1.9) =
// 1, so 10, and -15 gives trunc(-2) = -2, so -20. d must not be zero.
float SnapCoordinate(float c, float d)
{
    return c > 0.0f ? std::trunc((c + d / 2.0f) / d) * d : std::trunc((c - d / 2.0f) / d) * d;
}

}  // namespace

Editor2D::Editor2D()
{
    InitializeSurface();
}

void Editor2D::InitializeSurface()
{
    // m_curStackPos is set to -1 below without touching the stack, which only fits a stack that
    // holds no records.
    trAssert(m_undoStack.empty(), __FILE__, __LINE__);
    SetName(QStringLiteral("2D Editor"));
    m_GridVisible = true;
    m_GridActive = false;
    m_ArrowKeyStep = 10.0f;
    m_GridDistance = 10.0f;
    // Five times the grid distance, the same ratio SetGridDistance keeps.
    m_GridLineSpacing = 50.0f;
    // The list itself is made by the first DrawGrid with a current context.
    m_GridListStale = true;
    m_PreviewShapes.SetOwnsElements(false);
    m_MousePos = vec2(0.0f, 0.0f);
    m_selectButtonDown = m_panButtonDown = m_popupButtonDown = false;
    m_MirrorPaste = m_DragStarted = m_RubberBandActive = m_NudgeActive = m_CurvePointKey = false;
    m_GuideLines.clear();
    m_ShowMemos = true;
    m_PickedPreviewIndex = -1;
    m_IsDoubleClick = false;
    // While this is null, GetMainFrame falls back on the library's frame.
    m_MainFrame = nullptr;
    m_PickedShape = nullptr;
    m_HoveredShape = nullptr;
    m_curStackPos = -1;
}

// ---- Grid -------------------------------------------------------------------------

void Editor2D::BuildGridList()
{
    // Without a context the list is made at the next draw.
    m_GridListStale = true;
    // Raised before the context check, so the revision changes even when the list has to wait. A
    // build that goes on raises it again in ReleaseGridList; only a difference has meaning, not
    // its size.
    ++m_BackdropRevision;
    if (!HasCurrentGLContext())
        return;
    // Must run before the new list is stored: it clears m_GridList and sets the stale flag, which
    // is reset only once glGenLists has succeeded.
    ReleaseGridList();
    const GLuint list = glGenLists(1);
    if (list == 0) {
        if (!m_GridListFailureReported)
            std::fprintf(stderr, "Editor2D: the grid display list cannot be made; the grid is not drawn\n");
        m_GridListFailureReported = true;
        return;
    }
    m_GridList = list;
    m_GridListStale = false;
    // GL_COMPILE records without drawing. The line width, smoothing and colour calls are recorded
    // too, so every glCallList leaves that state changed for whatever is drawn next.
    glNewList(m_GridList, GL_COMPILE);
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    const float grey = m_GridActive ? 0.6666667f : 0.74509805f;
    glColor3f(grey, grey, grey);
    glBegin(GL_LINES);
    const float step = m_GridLineSpacing;
    // With the default spacing of 50 this is 20000 / 50 = 400, so 401 lines run each way from
    // -10000 to 10000. Each position comes from the index, so rounding errors do not add up.
    const auto count = static_cast<int>(2.0f * kGridExtent / step);
    for (int i = 0; i <= count; ++i) {
        const float c = -kGridExtent + static_cast<float>(i) * step;
        glVertex2f(c, -kGridExtent);
        glVertex2f(c, kGridExtent);
        glVertex2f(-kGridExtent, c);
        glVertex2f(kGridExtent, c);
    }
    glEnd();
    // The two axes are darker than either grid grey and are recorded after the grid lines.
    const float axis = 0.5686275f;
    glColor3f(axis, axis, axis);
    glBegin(GL_LINES);
    glVertex2f(-kGridExtent, 0.0f);
    glVertex2f(kGridExtent, 0.0f);
    glVertex2f(0.0f, -kGridExtent);
    glVertex2f(0.0f, kGridExtent);
    glEnd();
    glEndList();
}

void Editor2D::DrawGrid()
{
    // A hidden grid builds nothing; a stale list waits until the grid is shown again.
    if (!m_GridVisible || !HasCurrentGLContext())
        return;
    // After a reported failure the repaint stops retrying, so it does not ask GL again each time.
    // A grid setter still calls BuildGridList directly, and a list made that way is drawn.
    if (m_GridListStale && !m_GridListFailureReported)
        BuildGridList();
    // The old list can outlive a change made without a context, so a nonzero number alone is not
    // enough to draw it.
    if (m_GridList != 0 && !m_GridListStale)
        glCallList(m_GridList);
}

void Editor2D::ReleaseGridList()
{
    // Deleting needs a current context; the number is forgotten either way.
    if (m_GridList != 0 && HasCurrentGLContext())
        glDeleteLists(m_GridList, 1);
    m_GridList = 0;
    m_GridListStale = true;
    ++m_BackdropRevision;
}

// The line colour is compiled into the list, so switching the grid on or off needs a rebuild.
void Editor2D::SetGridActive(bool active)
{
    m_GridActive = active;
    BuildGridList();
}

float Editor2D::GetGridDistance() const
{
    return Library::Instance().ToDisplayUnit(m_GridDistance);
}

// Takes display units and stores millimetres; a result under 0.1 becomes 0.1.
void Editor2D::SetGridDistance(float display)
{
    const float millimetres = Library::Instance().FromDisplayUnit(display);
    // NaN fails the comparison and takes the smallest distance too.
    m_GridDistance = millimetres >= kMinimumGridDistance ? millimetres : kMinimumGridDistance;
    m_GridLineSpacing = 5.0f * m_GridDistance;
    BuildGridList();
}

float Editor2D::GetArrowKeyStep() const
{
    return Library::Instance().ToDisplayUnit(m_ArrowKeyStep);
}

void Editor2D::SetArrowKeyStep(float display)
{
    const float millimetres = Library::Instance().FromDisplayUnit(display);
    m_ArrowKeyStep = millimetres >= kMinimumGridDistance ? millimetres : kMinimumGridDistance;
}

void Editor2D::SnapToGrid(vec2& point) const
{
    point.x = SnapCoordinate(point.x, m_GridDistance);
    point.y = SnapCoordinate(point.y, m_GridDistance);
}

// ---- Handles and predicates -----------------------------------------------------------------

int32_t Editor2D::HandleCode(int32_t handle)
{
    static constexpr std::array<int32_t, 9> kCodes = {2, 8, 3, 7, 5, 9, 4, 6, 1};
    // Any handle outside 0 to 8 gives 0, a value the table does not contain, so callers can tell
    // it from a real handle.
    return handle >= 0 && handle < static_cast<int32_t>(kCodes.size()) ? kCodes[static_cast<size_t>(handle)] : 0;
}

// Mode 19 is PatternEditor::ModeTransformShape. The selection is collected anew on each call, so
// the answer follows it without any cached state.
bool Editor2D::HasTransformBox()
{
    if (m_mode != 19)
        return false;
    std::vector<Shape2D*> shapes;
    CollectSelectedShapes(shapes);
    return !shapes.empty();
}

// True for a partial selection only: some of the picked shape is selected but not all of it, no
// handle is hovered and a preview exists to move. The move and key handlers ask this before they
// snap or constrain a drag.
bool Editor2D::CanDragPickedShape()
{
    if ((m_mode != 7 && m_mode != 14) || m_PickedShape == nullptr || m_HoverHandle >= 0 || m_PreviewShapes.empty())
        return false;
    return !m_PickedShape->IsEntirelySelected(false) && m_PickedShape->HasSelection();
}

bool Editor2D::CanConvertPickedPoint()
{
    const auto* shape = dynamic_cast<const Shape2D*>(FindDeepestSelected());
    return shape != nullptr && shape->IsPickedPointInnerCorner();
}

// Also true when there are no patterns at all; null entries are skipped.
bool Editor2D::AreAllPatternsSelected()
{
    std::vector<Shape2D*> patterns;
    CollectPatterns(patterns);
    for (Shape2D* shape : patterns) {
        if (shape != nullptr && !shape->IsEntirelySelected(false))
            return false;
    }
    return true;
}

// ---- Pointer ------------------------------------------------------------------------

MainFrameBase* Editor2D::GetMainFrame() const
{
    // Can still be null when the library has no frame either, so callers must check.
    return m_MainFrame != nullptr ? m_MainFrame : Library::Instance().GetMainFrame();
}

void Editor2D::ToggleHeldButton(int button)
{
    MainFrameBase* frame = GetMainFrame();
    if (View2DBase* view = frame != nullptr ? frame->GetView2D() : nullptr)
        view->ToggleHeldMouseButton(button);
}

// Bindings are tried in a fixed order: pop-up, panning, zoom, select. Only a select press returns
// false. The point is a copy, so a snapped or constrained position reaches the caller through
// m_PressPos and not through the argument.
bool Editor2D::OnMousePressBase(int32_t y, vec2 point, int32_t& cursor, bool doubleClick)
{
    Library& library = Library::Instance();
    // While the select button is down a pop-up press is not taken here, so m_PickedShape is not
    // replaced in the middle of a drag.
    if (MatchPopupMenuBinding() && !m_selectButtonDown) {
        m_popupButtonDown = true;
        const float pixels4 = m_Camera.PixelsToWorldLength(4);
        if (IsSewingMode()) {
            float distance = std::numeric_limits<float>::max();
            m_PickedShape = dynamic_cast<Shape2D*>(PickNearest(point, m_Camera.PixelsToWorldLength(15), distance,
                                                               &m_Camera));
        } else if (m_mode != 11) {
            // Four pixels in world units, but at least 0.1, so that zooming in does not shrink the
            // tolerance to nothing. The cast gives null for a miss or for an element that is no
            // Shape2D. Mode 11 keeps the shape picked earlier.
            m_PickedShape = dynamic_cast<Shape2D*>(
                Pick(point, std::max(0.1f, pixels4), false, Shape2D::kPickPoints | Shape2D::kPickLines, &m_Camera));
        }
        return true;
    }
    if (MatchPanningBinding()) {
        cursor = kCursorPan;
        m_panButtonDown = true;
        return true;
    }
    if (MatchZoomBinding()) {
        // The first zoom move measures its travel from here.
        m_ZoomDragY = y;
        if (!library.HasSelection())
            cursor = kCursorZoom;
        return true;
    }
    if (!IsSelectClick())
        return true;
    m_selectButtonDown = true;
    m_IsDoubleClick = doubleClick;
    if (IsPolylineMode() && m_GridActive)
        SnapToGrid(point);
    if (IsPolylineMode() && IsShiftHeld() && !m_DrawnPoints.empty()) {
        const vec2 last = m_DrawnPoints.back();
        // ConstrainToAxes reads the pointer from m_MousePos, so it must be set before the call.
        // The result is an offset from the last drawn point, which is why that point is added
        // back.
        m_MousePos = point;
        point = last + ConstrainToAxes(last);
    }
    // Setting all three makes the first move's delta start at the press.
    m_PressPos = m_LastMousePos = m_MousePos = point;
    return false;
}

bool Editor2D::OnMouseMoveBase(int32_t y, vec2 point, bool dragging, int32_t& cursor, bool& firstMove,
                               int32_t& cursorKind, vec2& moveDelta)
{
    Library& library = Library::Instance();
    // The button flags are read from the bindings again on every move, not carried over from the
    // press.
    m_selectButtonDown = IsSelectClick();
    m_popupButtonDown = MatchPopupMenuBinding();
    m_panButtonDown = MatchPanningBinding();
    if (MatchZoomBinding()) {
        // With a selection the zoom binding does not zoom, yet the move still counts as handled.
        if (library.HasSelection())
            return true;
        // After a release of the preferences the record is gone: no zoom then.
        if (const ViewControlSettings* settings = library.GetViewControlSettings()) {
            float amount = static_cast<float>(y - m_ZoomDragY) * settings->GetZoomIncrement();
            if (settings->GetZoomDirection() != 0)
                amount = -amount;
            // The amount loses its fraction: 3 pixels at an increment of 0.5 give 1.5, so 1. Going
            // through int32_t first makes the narrowing to int16_t an integer conversion.
            m_Camera.OrthoZoom(static_cast<int16_t>(static_cast<int32_t>(amount)));
        }
        cursor = kCursorZoom;
        // Advanced on every move, so that the next one counts only the new travel.
        m_ZoomDragY = y;
        return true;
    }
    // Leaves before the positions are updated, so a pop-up press does not start a drag or shift
    // m_MousePos.
    if (m_popupButtonDown)
        return false;
    if (m_panButtonDown) {
        cursor = kCursorPan;
        // The camera moves against the pointer, so the drawing follows it. This uses the delta the
        // caller passed in; the one computed below is for the tools.
        m_Camera.MoveBy(vec3(-moveDelta.x, -moveDelta.y, 0.0f));
        return true;
    }
    cursorKind = m_mode == 14 ? kCursorZoom : (m_mode == 10 ? kCursorPan : kCursorDefault);
    // Must be read before the flag is set below, so that it is true for only one move of a drag.
    firstMove = dragging && !m_DragStarted;
    if (dragging)
        m_DragStarted = true;
    // A drag with Shift held is not snapped here, because ConstrainToDirections needs the raw
    // pointer and rounds the length along the chosen direction itself.
    if (m_GridActive) {
        if (IsPolylineMode())
            SnapToGrid(point);
        else if (dragging && !IsShiftHeld() && !IsControlHeld() && CanDragPickedShape())
            SnapToGrid(point);
    }
    m_MousePos = point;
    // Both positions are already snapped, so with the grid active a small movement can give a
    // delta of zero.
    moveDelta = point - m_LastMousePos;
    m_LastMousePos = point;
    return false;
}

bool Editor2D::OnMouseReleaseBase(int32_t& cursor, int32_t& cursorKind, vec2& dragDelta)
{
    Library& library = Library::Instance();
    if (MatchPanningBinding()) {
        m_panButtonDown = false;
        cursor = kCursorDefault;
        ToggleHeldButton(ViewControlSettings::kMiddleButton);
        return true;
    }
    const bool popup = MatchPopupMenuBinding();
    if (popup) {
        m_popupButtonDown = false;
        // The pop-up release ends here while a select drag is still held, while the zoom binding
        // matches with a selection, or in mode 8 with a picked shape. Otherwise it returns false
        // and the caller can go on.
        if (m_selectButtonDown || (MatchZoomBinding() && library.HasSelection()) ||
            (m_mode == 8 && m_PickedShape != nullptr)) {
            cursor = kCursorDefault;
            ToggleHeldButton(ViewControlSettings::kRightButton);
            return true;
        }
    } else {
        m_selectButtonDown = false;
    }
    cursorKind = m_mode == 14 ? kCursorZoom : (m_mode == 10 ? kCursorPan : kCursorDefault);
    dragDelta = m_MousePos - m_PressPos;
    return false;
}

// Offers the horizontal, the vertical and both diagonals. Directions are brought to length 1
// because the projection is a plain dot product; the guide halves only need to be long.
vec2 Editor2D::ConstrainToAxes(const vec2& anchor)
{
    static const std::array<vec2, 4> kAxes = {vec2(1.0f, 0.0f), vec2(0.0f, 1.0f), vec2(1.0f, 1.0f),
                                              vec2(-1.0f, 1.0f)};
    std::vector<vec2> directions;
    std::vector<vec2> guideHalves;
    for (const vec2& raw : kAxes) {
        directions.push_back(raw * (1.0f / std::sqrt(raw.x * raw.x + raw.y * raw.y)));
        guideHalves.push_back(raw * kGuideLineLength);
    }
    return ConstrainToDirections(anchor, directions, guideHalves);
}

// Projects the pointer onto a line through the anchor for each direction and returns the offset to
// the nearest projection, not a position. From anchor (0, 0) with the pointer at (30, 4), the
// horizontal misses by 4 and the diagonal by about 18, so the result is (30, 0). Each direction
// also adds two guide end points, so guideHalves needs an entry for each direction. No directions
// give a zero offset.
vec2 Editor2D::ConstrainToDirections(const vec2& anchor, const std::vector<vec2>& directions,
                                     const std::vector<vec2>& guideHalves)
{
    m_GuideLines.clear();
    vec2 best = anchor;
    vec2 bestDirection(1.0f, 0.0f);
    float bestDistance = std::numeric_limits<float>::max();
    const vec2 d = m_MousePos - anchor;
    for (size_t i = 0; i < directions.size(); ++i) {
        const vec2& direction = directions[i];
        const float along = d.x * direction.x + d.y * direction.y;
        const vec2 projection = anchor + direction * along;
        const vec2 gap = m_MousePos - projection;
        const float distance = gap.x * gap.x + gap.y * gap.y;
        // The strict comparison lets the earlier direction win a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = projection;
            bestDirection = direction;
        }
        m_GuideLines.push_back(anchor + guideHalves[i]);
        m_GuideLines.push_back(anchor - guideHalves[i]);
    }
    vec2 offset = best - anchor;
    if (m_GridActive && m_GridDistance > 0.0f) {
        const float length = offset.x * bestDirection.x + offset.y * bestDirection.y;
        // The length along the direction is rounded, not the coordinates: 27 with a distance of 10
        // becomes 30, which on a diagonal is about (21.2, 21.2). Halves go up, so -15 becomes -10,
        // unlike in SnapCoordinate.
        offset = bestDirection * (std::floor(length / m_GridDistance + 0.5f) * m_GridDistance);
    }
    return offset;
}

// Drops the unfinished operation only; mode, grid and selection flags stay. Drawn points and their
// kinds are emptied together so that they keep matching.
void Editor2D::StartOverOperation()
{
    m_PickedShape = nullptr;
    m_HoveredShape = nullptr;
    m_RubberBandActive = m_DragStarted = m_NudgeActive = false;
    m_DrawnPoints.clear();
    m_PreviewShapes.Clear(false);
    m_CurvePointKey = false;
    m_GuideLines.clear();
    m_DrawnPointKinds.clear();
}

// ---- Keys ------------------------------------------------------------------------------

void Editor2D::OnKeyPress(int key)
{
    switch (key) {
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown:
        NudgePreview(key);
        return;
    // Applies the constraint at once from the stored pointer position, without waiting for the
    // next move.
    case kKeyShift:
        if (CanDragPickedShape()) {
            // Unlike a drag with Shift held, the key holds a shape with no
            // picked point or line on the axes through (1, 0).
            const bool placed =
                m_PickedShape->GetPickedPoint() != nullptr || m_PickedShape->GetPickedLine() != nullptr;
            MovePreviewBy(ConstrainToAxes(placed ? GetPickedAnchor() : kUnplacedKeyAnchor), true);
        }
        return;
    case kKeyControl:
        if (IsPolylineMode())
            m_CurvePointKey = true;
        else if (CanDragPickedShape())
            MovePreviewBy(ConstrainToShapeEdges(), true);
        return;
    default:
        return;
    }
}

// Puts a constrained drag back to where the free pointer would have it: after Shift measured from
// the press, after Control from the picked anchor. The early returns keep the guide lines; the
// other paths clear them at the end.
void Editor2D::OnKeyRelease(int key)
{
    if (key == kKeyControl) {
        if (IsPolylineMode()) {
            m_CurvePointKey = false;
            return;
        }
        if (CanDragPickedShape())
            MovePreviewBy(m_MousePos - GetPickedAnchor(), true);
    } else if (key == kKeyShift) {
        if (CanDragPickedShape()) {
            MovePreviewBy(m_MousePos - m_PressPos, true);
        } else {
            const bool clearsGuides = m_mode == 7 || m_mode == 14 || m_mode == 19 ||
                                     (IsPolylineMode() && !m_DrawnPoints.empty());
            if (!clearsGuides)
                return;
        }
    } else {
        return;
    }
    m_GuideLines.clear();
}

}  // namespace Tandrel
