/*
 * Runs the 2D tool that selects or pins cloth vertices inside a drawn box or lasso. A press stores
 * the modifiers and, if the current selection allows it, starts m_Region; moves extend it; the
 * release closes it, collects the vertices inside and changes either the pins or the patterns'
 * selected sets. An empty region means that no drag is under way, so move and release test for
 * that first. The modifier flags choose both the cursor and the operation applied on release.
 */
#include <GL/glew.h>

#include "Common/CursorKind.h"
#include "WindowTools/PatternWindowEditClothWindowAction.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <utility>
#include <vector>

namespace Tandrel {

namespace {

constexpr float kSelectColourA[3] = {0.8f, 0.8f, 0.8f};
constexpr float kSelectColourB[3] = {0.2f, 0.2f, 0.2f};
constexpr float kPinColourA[3] = {0.8f, 0.0f, 0.0f};
constexpr float kPinColourB[3] = {0.2f, 0.0f, 0.0f};

// A snapshot of the selection. Callers take one before and one after a change, to tell whether an
// undo step is needed and to fill it.
std::vector<ElementSelectionState> ClothToolSelectionStates()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

bool IsShift(int32_t keyFlags) { return (keyFlags & ViewControlSettings::kShiftMask) != 0; }
bool IsControl(int32_t keyFlags) { return (keyFlags & ViewControlSettings::kCtrlMask) != 0; }

// The patterns of the editor the cloth holds and the tool acts on.
bool IsClothToolPattern(const Pattern* pattern)
{
    // The null test comes first because the later calls use the pointer. A curved pattern is
    // refused even when the cloth holds it.
    return pattern != nullptr && dynamic_cast<const CurvedPattern*>(pattern) == nullptr && pattern->IsActive() &&
           pattern->IsInClothController();
}

}  // namespace

// The camera is only stored and passed on to Draw2D, never deleted here, so it must outlive the
// tool.
PatternWindowEditClothWindowAction::PatternWindowEditClothWindowAction(int32_t regionKind, int32_t pinMode,
                                                                       Camera* camera)
    : m_PinMode(pinMode), m_Camera2D(camera)
{
    m_Region.SetKind(regionKind);
}

int32_t PatternWindowEditClothWindowAction::GetCursor() const
{
    // none, Control, Shift, Shift + Control
    static constexpr int32_t kTools[2][2] = {{kCursorSelectBox2D, kCursorSelectLasso2D},
                                             {kCursorPinBox2D, kCursorPinLasso2D}};
    static constexpr int32_t kVariants[4] = {kCursorPlain, kCursorMinus, kCursorPlusMinus, kCursorPlus};
    const int modifiers = m_ShiftHeld ? (m_ControlHeld ? 3 : 2) : (m_ControlHeld ? 1 : 0);
    // The cursor code is a sum of tool and variant, so it relies on how the cursor constants are
    // numbered. A pin lasso with Control held gives kCursorPinLasso2D + kCursorMinus.
    return kTools[m_PinMode == 1 ? 1 : 0][m_Region.GetKind() == SelectingTool3D::kLasso ? 1 : 0] + kVariants[modifiers];
}

// The flags are read again on release, so a key let go in mid-drag must not alter them, or the
// region would apply a different operation than the one it began with. The cursor is refreshed
// either way.
void PatternWindowEditClothWindowAction::StoreModifierKeys(int32_t keyFlags, int32_t& cursor)
{
    // The modifiers of a region being drawn stay as the press found them.
    if ((Library::Instance().GetCurrentMouseButtons() & 1) == 0) {
        m_ShiftHeld = IsShift(keyFlags);
        m_ControlHeld = IsControl(keyFlags);
    }
    cursor = GetCursor();
}

void PatternWindowEditClothWindowAction::OnMousePress(const vec2& point, bool /*button*/, int32_t keyFlags,
                                                      int32_t& cursor)
{
    m_ShiftHeld = IsShift(keyFlags);
    m_ControlHeld = IsControl(keyFlags);
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> states = ClothToolSelectionStates();
    if (!m_ShiftHeld && !m_ControlHeld) {
        // Without modifiers the press first drops the element selection. An undo step is pushed
        // only if that changed something; if elements remain selected and nothing changed, the
        // first is shown in the object browser instead.
        std::vector<ElementSelectionState> before = std::move(states);
        library.UnselectAll();
        states = ClothToolSelectionStates();
        PatternEditor* editor = library.FindPatternEditor();
        if (!SelectionStatesEqual(before, states) && editor != nullptr) {
            editor->PushUndo(new UnReSelection(editor, std::move(before), states));
        } else if (!states.empty()) {
            if (MainFrameBase* frame = editor != nullptr ? editor->GetMainFrame() : nullptr)
                frame->SelectInObjectBrowser(states.front().handle.Get());
        }
    }
    const Element* first = states.empty() ? nullptr : states.front().handle.Get();
    // Only the first selected element decides. Nothing selected lets both tools start, a pattern
    // lets the selecting tool start, and a pin the pinning tool. A refused press adds no point, so
    // the release that follows does nothing.
    const bool starts = first == nullptr || (m_PinMode == 0 && dynamic_cast<const Pattern*>(first) != nullptr) ||
                        (m_PinMode == 1 && first->GetType() == kElementTypePin);
    if (!starts)
        return;
    ClothController* cloth = library.GetClothController();
    // With Shift or Control held this is skipped, so the region works on the vertices already
    // selected.
    if (!m_ShiftHeld && !m_ControlHeld && cloth != nullptr) {
        cloth->ClearSelection();
        ClothController::NextPinId();
    }
    m_Region.Clear();
    m_Region.AddPoint(point);
    // Clear leaves the current point alone, so without this the box would stretch to the corner of
    // the previous drag until the mouse moved. A click without a drag makes a box of zero size,
    // which contains no vertex.
    m_Region.SetCurrentPoint(point);
    cursor = GetCursor();
}

void PatternWindowEditClothWindowAction::OnMouseMove(const vec2& point, bool buttonHeld, int32_t keyFlags,
                                                     int32_t& cursor)
{
    if (!m_Region.IsEmpty()) {
        // A lasso grows only by steps longer than one unit: after (10, 10), the point (10.6, 10.6)
        // is skipped and (11, 11) is added. A box keeps its first point and moves only the current
        // one.
        if (m_Region.GetKind() == SelectingTool3D::kLasso && (point - m_Region.LastPoint()).Length() > SelectingTool3D::kLassoStep)
            m_Region.AddPoint(point);
        m_Region.SetCurrentPoint(point);
    }
    if (!buttonHeld)
        StoreModifierKeys(keyFlags, cursor);
    cursor = GetCursor();
}

// The region must be closed first: an open box holds a single point and falls under the
// three-point minimum, giving an empty set. Points and mesh positions are compared without
// conversion, so both must be in the same 2D coordinates.
PatternWindowEditClothWindowAction::VertexRefSet
PatternWindowEditClothWindowAction::CollectVerticesInRegion(const ClothController& cloth) const
{
    VertexRefSet out;
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr || m_Region.GetPoints().size() < 3)
        return out;
    for (Pattern* pattern : editor->GetPatterns()) {
        if (!IsClothToolPattern(pattern))
            continue;
        // This is the pattern's index in the controller, not its place in the editor's list;
        // ApplySelection uses it to look the pattern up again.
        const int32_t index = cloth.FindPatternIndex(pattern);
        if (!trAssert(index >= 0, __FILE__, __LINE__))
            continue;
        const std::vector<vec2>& positions = pattern->GetMeshPositions();
        // Taking the smaller count keeps the loop inside the positions array when the two sizes
        // differ.
        const size_t count = std::min<size_t>(positions.size(), pattern->GetVertexCount());
        for (size_t v = 0; v < count; ++v) {
            if (m_Region.Contains(positions[v]))
                out.emplace(index, static_cast<int32_t>(v));
        }
    }
    return out;
}

void PatternWindowEditClothWindowAction::OnMouseRelease(const vec2& /*point*/)
{
    if (m_Region.IsEmpty())
        return;
    // The corners must exist before the vertices are collected. The release point is ignored; the
    // box ends at the last point that a press or move stored.
    m_Region.MakeBoxPolygon();
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    PatternEditor* editor = library.FindPatternEditor();
    if (cloth != nullptr && editor != nullptr) {
        if (m_PinMode == 1)
            ApplyPins(*cloth);
        else
            ApplySelection(*cloth, *editor);
    }
    // Cleared even when there was no cloth or editor, so the next move does not carry on an old
    // region.
    m_Region.Clear();
}

// Shift alone toggles, Control alone removes, and neither or both create.
void PatternWindowEditClothWindowAction::ApplyPins(ClothController& cloth)
{
    const VertexRefSet vertices = CollectVerticesInRegion(cloth);
    if (m_ShiftHeld && !m_ControlHeld)
        cloth.TogglePins(vertices);
    else if (m_ControlHeld && !m_ShiftHeld)
        cloth.RemovePins(vertices);
    else
        cloth.CreatePins(vertices, true);
}

void PatternWindowEditClothWindowAction::ApplySelection(ClothController& cloth, PatternEditor& editor)
{
    std::vector<ElementSelectionState> before = ClothToolSelectionStates();
    const VertexRefSet vertices = CollectVerticesInRegion(cloth);
    for (const auto& [index, vertex] : vertices) {
        // Pinned vertices, and those sewn to one, stay out of the selection.
        if (cloth.IsVertexPinned({index, vertex}))
            continue;
        const PatternList& inCloth = cloth.GetPatterns();
        Pattern* pattern = index >= 0 && static_cast<size_t>(index) < inCloth.size() ? inCloth[static_cast<size_t>(index)]
                                                                                   : nullptr;
        if (pattern == nullptr)
            continue;
        std::set<uint32_t>& selected = pattern->GetSelected3DVertices();
        const auto v = static_cast<uint32_t>(vertex);
        // Shift alone toggles: if vertex 7 is selected it is erased, otherwise it falls through to
        // the insert. Neither key or both always insert, and repeating an insert or erase changes
        // nothing.
        if (m_ControlHeld && !m_ShiftHeld)
            selected.erase(v);
        else if (m_ShiftHeld && !m_ControlHeld && selected.contains(v))
            selected.erase(v);
        else
            selected.insert(v);
    }
    std::vector<ElementSelectionState> after = ClothToolSelectionStates();
    // The comparison comes before the moves, which empty both snapshots.
    if (!SelectionStatesEqual(before, after))
        editor.PushUndo(new UnReSelection(&editor, std::move(before), std::move(after)));
}

void PatternWindowEditClothWindowAction::Draw()
{
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return;
    const ClothController* cloth = Library::Instance().GetClothController();
    for (Pattern* pattern : editor->GetPatterns()) {
        if (pattern == nullptr)
            continue;
        if (cloth == nullptr || !pattern->IsInClothController())
            pattern->Draw2D(0, false, 3, m_Camera2D);
        else
            pattern->Draw2D(2, true, m_PinMode == 1 ? 10 : 9, m_Camera2D);
    }
    // The outline goes over all patterns, and the selected vertices get a second loop so that they
    // are drawn after every pattern and the outline.
    DrawRegion();
    for (const Pattern* pattern : editor->GetPatterns()) {
        if (pattern != nullptr)
            pattern->DrawSelected3DVertices();
    }
}

void PatternWindowEditClothWindowAction::DrawRegion() const
{
    if (m_Region.IsEmpty())
        return;
    glPushAttrib(GL_ENABLE_BIT);
    // With lighting on, GL would ignore the plain dash colours.
    glDisable(GL_LIGHTING);
    if (m_PinMode == 1)
        m_Region.DrawStippled(kPinColourA, kPinColourB);
    else
        m_Region.DrawStippled(kSelectColourA, kSelectColourB);
    glPopAttrib();
}

}  // namespace Tandrel
