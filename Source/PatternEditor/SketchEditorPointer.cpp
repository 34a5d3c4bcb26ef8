// The pens, paste and note box of a sketch under the 3D window's pointer.
#include "PatternEditor/SketchEditorPointer.h"

#include "PatternEditor/SketchEditor.h"

#include "Common/KeyBinding.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Point.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"

#include <algorithm>
#include <limits>

namespace Tandrel {

namespace {

// These values are compared with sketch.GetMode() in all three handlers below, so they must stay
// equal to the editor's own mode numbers.
constexpr int32_t kPasteMode = 17;
constexpr int32_t kPolylinePenMode = 22;
constexpr int32_t kFreePenMode = 23;
constexpr int32_t kCommentMode = 24;
// Cursor codes of the 3D window's table.
constexpr int32_t kPlaceCursor = 13;
constexpr int32_t kPenCursor = 15;
// The context menu of an empty place: paste and mirror paste.
constexpr int32_t kPasteMenu = 2;
// The note box is dragged by its four drawn points.
constexpr size_t kNoteBoxPoints = 4;

// Reads the modifier keys at the moment of the call, because OnMouseMove is handed no key state of
// its own.
bool IsShiftHeldNow()
{
    return (Library::Instance().GetCurrentModifierKeys() & ViewControlSettings::kShiftMask) != 0;
}

}  // namespace

// The shared press handling runs first, and when it returns true the press is used up and no tool
// sees it. The tools work from m_PressPos, not from the point argument.
void SketchEditorPointer::OnMousePress(SketchEditor& sketch, int32_t viewY, const vec2& point, int32_t& cursor,
                                       bool doubleClick, const vec2& /*screenPoint*/)
{
    if (sketch.OnMousePressBase(viewY, point, cursor, doubleClick))
        return;
    switch (sketch.GetMode()) {
    case kPasteMode:
        cursor = kPlaceCursor;
        break;
    case kPolylinePenMode:
        cursor = kPenCursor;
        // The leader gets the first say. A polyline point is added only when PressLeaderPoint
        // returns false, so one press never does both.
        if (!sketch.PressLeaderPoint(sketch.m_PressPos))
            sketch.AddPolylinePoint(sketch.m_PressPos);
        break;
    case kFreePenMode:
        cursor = kPenCursor;
        // m_DrawnPointKinds and m_DrawnPoints run in parallel, so each free-pen point must add one
        // entry to both, here and in OnMouseMove.
        sketch.m_DrawnPointKinds.push_back(0);
        sketch.m_DrawnPoints.push_back(sketch.m_PressPos);
        break;
    case kCommentMode:
        cursor = kPenCursor;
        sketch.PressCommentTool(sketch.m_PressPos);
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
    case kPasteMode:
        // The offset brings the centre of the copied strokes under the pointer: with the centre at
        // (10, 20) and the pointer at (50, 25) it becomes (40, 5). An empty clipboard leaves the
        // offset as it was.
        if (!sketch.GetClipboard().empty())
            sketch.m_PasteOffset = sketch.m_MousePos - ClipboardCentre(sketch);
        return true;
    case kPolylinePenMode:
        cursor = kPenCursor;
        return sketch.SnapPointerToPolylineEnds(IsShiftHeldNow());
    case kFreePenMode:
        cursor = kPenCursor;
        // A point on every move once the pen is down; nothing to redraw before.
        if (sketch.m_DrawnPoints.empty())
            return false;
        sketch.m_DrawnPointKinds.push_back(0);
        sketch.m_DrawnPoints.push_back(sketch.m_MousePos);
        return true;
    case kCommentMode:
        if (buttonHeld)
            sketch.DragCommentTool(sketch.m_MousePos);
        return true;
    default:
        return true;
    }
}

// Returns kPasteMenu when the release asked for the context menu and 0 in every other case,
// including a release taken by the shared handling.
int32_t SketchEditorPointer::OnMouseRelease(SketchEditor& sketch, const vec2& /*point*/, const vec2& screenPoint)
{
    int32_t cursor = 0;
    int32_t cursorKind = 0;
    vec2 dragDelta;
    if (sketch.OnMouseReleaseBase(cursor, cursorKind, dragDelta))
        return 0;
    // Tested before the mode, so a release that matches the menu binding opens the menu even in
    // paste mode and pastes nothing. The selection is cleared and kPasteMenu returned even when
    // there is no main frame to show it.
    if (MatchPopupMenuBinding()) {
        Library& library = Library::Instance();
        library.UnselectAll();
        if (MainFrameBase* frame = sketch.GetMainFrame())
            frame->PopupMirrorPasteMenu(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y));
        return kPasteMenu;
    }
    switch (sketch.GetMode()) {
    case kPasteMode:
        sketch.PasteClipboard();
        break;
    case kFreePenMode:
        sketch.CreateFreehandShape();
        sketch.StartOverOperation();
        break;
    case kCommentMode:
        // The 3D window made the note from the box before this release.
        if (sketch.m_DrawnPoints.size() == kNoteBoxPoints)
            sketch.StartOverOperation();
        break;
    default:
        break;
    }
    return 0;
}

vec2 SketchEditorPointer::ClipboardCentre(const SketchEditor& sketch)
{
    // The box starts inside out, so the first point sets both corners. The upper corner needs the
    // negated max(), as min() of a float is the smallest positive normal value and would spoil
    // boxes at negative coordinates.
    vec2 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    vec2 high(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (const Shape2D* stroke : sketch.GetClipboard()) {
        mat3 world;
        stroke->GetWorldMatrix(world);
        for (const Point* point : stroke->GetPoints()) {
            // Each stroke has its own matrix, so points are compared only after they are brought
            // into the common space.
            const vec2 p = world.TransformPoint2D(point->m_Position);
            low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    }
    // The corners are still inside out only if no point was visited, and then a default vec2 is
    // returned. Points (0, 0) and (4, 2) give (2, 1).
    return low.x > high.x ? vec2() : (low + high) * 0.5f;
}

}  // namespace Tandrel
