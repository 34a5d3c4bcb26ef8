/*
 * Turns mouse events into picks, drags in the view plane, hover marks and context menus, with the
 * camera tool seeing each event first and m_handled telling whether it is already taken. A press
 * finds the hit, changes the selection, then stores the picked point and the drag anchor. Moves
 * shift the element step by step from that point, and the release compares the end position with
 * the anchor to decide on an undo record. The anchor must therefore be set after the picked point
 * and before the first move. Between drags, hovering sets m_hoverVertex, which the next press
 * reads in the vertex and pin modes.
 */
#include "WindowTools/AvatarWindowPickingAction.h"

#include "WindowTools/ElementMoves.h"
#include "Avatar/Arrangement.h"
#include "Cloth/ClothController.h"
#include "Common/KeyBinding.h"
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/UndoScene/UnReTranslateAvatar.h"
#include "Cloth/Undo/UnReTranslateCloth.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <limits>

namespace Tandrel {

namespace {

// The key that turns a click into pinning the hovered vertex.
constexpr int32_t kKeyW = 87;
// A pick moved by less than this counts as not moved.
constexpr float kMoveTolerance = 1e-5f;
// The hover marker needs the cursor this close to the vertex and edges at
// least this long on screen (pixels).
constexpr float kHoverReach = 6.0f;
constexpr float kHoverMinEdge = 20.0f;
// A selection record with one name takes four words, so 128 such records fit; more make the hover
// find nothing.
constexpr size_t kHoverBufferWords = 512;

bool IsHandleType(const Element* element)
{
    return element != nullptr && element->GetType() == kElementTypeGizmo;
}

// Leaves out untouched and returns false when the pin has no pattern or its vertex index lies
// outside the 3D positions.
bool PinVertexPosition(const Pin& pin, vec3& out)
{
    const Pattern* pattern = pin.OwnerPattern();
    if (pattern == nullptr || pin.m_VertexIndex < 0 ||
        static_cast<size_t>(pin.m_VertexIndex) >= pattern->GetPositions3D().size())
        return false;
    out = pattern->GetPositions3D()[static_cast<size_t>(pin.m_VertexIndex)];
    return true;
}

// The triangles around a vertex: the pattern's table when it is built,
// else a scan of the triangle list.
std::vector<uint32_t> TrianglesAround(const Pattern& pattern, uint32_t vertex)
{
    // A vertex past the table's end, as with an empty table, goes to the slower scan below, which
    // finds the same kind of triangle numbers: corner index 7 belongs to triangle 2.
    const auto& table = pattern.GetVertexTriangles();
    if (vertex < table.size())
        return table[vertex];
    std::vector<uint32_t> out;
    const std::vector<uint32_t>& indices = pattern.GetTriangleIndices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] == vertex || indices[i + 1] == vertex || indices[i + 2] == vertex)
            out.push_back(static_cast<uint32_t>(i / 3));
    }
    return out;
}

}  // namespace

AvatarWindowPickingAction::AvatarWindowPickingAction(Camera* camera, Transformer3D* sceneRoot)
    : AvatarWindowCameraAction(camera), AvatarWindowPickingBase(sceneRoot)
{
}

int32_t AvatarWindowPickingAction::PickKinds()
{
    return Library::Instance().IsInteractionMode13To16() ? kPickClothEditing : kPickAll;
}

bool AvatarWindowPickingAction::IsWHeld()
{
    // A key with no entry in the map counts as not held; the lookup adds no entry.
    const std::map<int32_t, bool>& keys = Library::Instance().GetHeldKeys();
    const auto it = keys.find(kKeyW);
    return it != keys.end() && it->second;
}

bool AvatarWindowPickingAction::IsTextureMode()
{
    const int32_t mode = Library::Instance().GetToolKind3D();
    return mode == kInteractionEditTexture || mode == kInteractionPlacePrintTexture;
}

// The camera wants y growing upward while p.y grows downward, so in a viewport 600 high a p.y of
// 100 is passed on as 500.
void AvatarWindowPickingAction::MakeRay(const vec2& p, vec3& origin, vec3& direction) const
{
    origin = m_camera->GetPosition();
    const vec3 through = m_camera->NormalizedToWorld(
        m_camera->WindowToNormalized(p.x, static_cast<float>(m_camera->GetViewportHeight()) - p.y));
    direction = through - origin;
    // A point that falls on the eye gives no direction to normalize; the x axis stands in so that
    // the ray always has unit length.
    if (direction.Length() < 1e-5f)
        direction = vec3(1.0f, 0.0f, 0.0f);
    else
        direction.Normalize();
}

// Null parts are left out of both the sum and the count. Without a usable part, out keeps its old
// value and the result is false.
bool AvatarWindowPickingAction::MeanPartPosition(Element& element, vec3& out)
{
    std::vector<Element*> parts;
    element.CollectSelectedForRemoval(parts);
    vec3 sum(0.0f, 0.0f, 0.0f);
    size_t n = 0;
    for (const Element* part : parts) {
        if (part != nullptr) {
            sum += part->GetPosition();
            ++n;
        }
    }
    if (n == 0)
        return false;
    out = sum / static_cast<float>(n);
    return true;
}

bool AvatarWindowPickingAction::OnMousePress(const vec2& p, const vec2& screenPos, bool doubleClick, bool shift,
                                             bool control, int32_t& cursor)
{
    const bool result = AvatarWindowCameraAction::OnMousePress(p, screenPos, doubleClick, shift, control, cursor);
    // A press the camera tool has taken must not also change the selection.
    if (m_handled || m_camera == nullptr)
        return result;
    const int32_t mode = Library::Instance().GetToolKind3D();
    if (IsMeasureInteraction(mode) || !IsPlainSelectDrag())
        return result;
    // A plain press moves on to a new pin id, while Shift or Control stays with the current one.
    // This happens before the pick, so the pick already runs under the new id.
    if (Library::Instance().GetClothController() != nullptr && !m_shift && !m_control)
        ClothController::NextPinId();
    return PickOnPress(p, PickKinds());
}

// Runs in a fixed order: hit test, snapshot of the selection, change of the selection, picked
// point, anchor, second snapshot. The two snapshots decide whether an undo record is pushed. The
// popup click on release uses the same path.
bool AvatarWindowPickingAction::PickOnPress(const vec2& p, int32_t kinds)
{
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    Element* hit = PickElement(p, kinds, m_camera);
    Element* old = GetPickedElement();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    // Stored at the press and kept for the whole drag, so that the moves and the undo record treat
    // the cloth in the same way.
    m_dragVertices = cloth != nullptr && (m_simulationRunningAtPress || library.IsInteractionMode13To16());
    m_anchorMouse = p;
    vec3 origin;
    vec3 direction;
    MakeRay(p, origin, direction);

    // An arrangement point does not become the picked element. The method leaves here, before the
    // anchor and the undo snapshot, and m_arrangementPicked later keeps the release from recording
    // a cloth move.
    if (auto* point = dynamic_cast<Arrangement*>(hit)) {
        m_arrangementPicked = true;
        point->Pick3D(origin, direction, true);
        UpdatePickedPoint(nullptr);
        m_handled = true;
        return false;
    }
    m_arrangementPicked = false;

    const bool modifier = m_shift || m_control;
    // In the texture modes the pick leaves m_handled as it was.
    const bool keepHandled = !IsTextureMode();
    bool result = true;
    Element* e = nullptr;
    bool pickElement = true;
    // The cases depend on what was picked before, what is hit now and whether a modifier is down.
    // They set e, the element to pick, and may clear the selection first. With e left null the
    // selection is not added to.
    if (old == nullptr) {
        if (!modifier)
            library.UnselectAll();
        e = hit;
    } else if (IsHandleType(hit)) {
        // The tool works its own handle; the selection stays.
        pickElement = false;
    } else if (old == hit) {
        auto* pattern = dynamic_cast<Pattern*>(hit);
        if (modifier) {
            // With a modifier in modes 13 and 14, a click on the same piece concerns its vertices,
            // so without a marked hover vertex there is nothing to pick and the selection stays.
            if (library.IsInteractionMode13Or14() && pattern != nullptr) {
                result = false;
                if (!m_hoverVertex)
                    return false;
            }
            e = hit;
        } else {
            // A plain press on something already selected keeps the whole selection, so a drag can
            // start from any of its members. In modes 13 to 16 the piece's picked vertex is tested
            // instead of the piece itself.
            bool keep = false;
            if (pattern != nullptr && library.IsInteractionMode13To16())
                keep = pattern->IsPickedVertexSelected();
            else
                keep = hit->IsSelected();
            if (keep) {
                if (keepHandled)
                    m_handled = true;
            } else {
                library.UnselectAll();
            }
            e = hit;
        }
    } else if (modifier) {
        // With a modifier and a different hit, only a pin in modes 15 and 16 or a piece in modes
        // 13 and 14 lets the pick go on, and only with a marked hover vertex. In the other cases
        // the press is claimed and the selection stays as it is.
        const bool pinMode = library.IsInteractionMode15Or16() && dynamic_cast<Pin*>(old) != nullptr;
        const bool vertexMode = library.IsInteractionMode13Or14() && dynamic_cast<Pattern*>(old) != nullptr;
        result = false;
        if (!pinMode && !vertexMode) {
            m_handled = true;
        } else {
            if (!m_hoverVertex)
                return false;
            e = hit;
        }
    } else {
        if (!IsHandleType(hit))
            library.UnselectAll();
        e = hit;
        // A click into empty space leaves nothing picked: the old pick was
        // just unselected and must not keep the tools working on it.
        if (hit == nullptr)
            SetPickedElementId(0);
    }

    if (pickElement && e != nullptr) {
        e->Pick3D(origin, direction, true);
        // The element may be unselected after Pick3D, for example when a modifier click takes it
        // out of the selection. The pick then passes to the first element still selected.
        if (e->IsSelected())
            SetPickedElementId(e->GetId());
        else
            PickFirstSelected();
        // Looked up again by id, because PickFirstSelected may have chosen another element or
        // none; with none, the picked point and m_handled are left alone.
        if (Element* picked = ElementRegistry::Lookup(GetPickedElementId())) {
            UpdatePickedPoint(picked);
            if (keepHandled)
                m_handled = true;
        }
    }
    // Copies the picked point as the start of the drag, so it has to follow UpdatePickedPoint.
    AnchorPick();

    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // While W is held no selection record is pushed, even if the selection changed. An unchanged
    // selection is not recorded either; in both cases the object browser is pointed at the first
    // selected element.
    if (IsWHeld() || SelectionStatesEqual(before, after)) {
        if (!after.empty()) {
            if (MainFrameBase* frame = library.GetMainFrame())
                frame->SelectInObjectBrowser(after.front().handle.Get());
        }
    } else if (PatternEditor* editor = library.FindPatternEditor()) {
        // The snapshots are moved into the record, so neither may be read after this line.
        editor->PushUndo(new UnReSelection(editor, std::move(before), std::move(after)));
    }
    return result;
}

void AvatarWindowPickingAction::PickFirstSelected()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    // An empty selection and a first handle that yields null are treated alike: everything is
    // unselected and the picked id becomes 0.
    Element* first = states.empty() ? nullptr : states.front().handle.Get();
    if (first != nullptr) {
        SetPickedElementId(first->GetId());
        return;
    }
    Library::Instance().UnselectAll();
    SetPickedElementId(0);
}

bool AvatarWindowPickingAction::OnMouseMove(const vec2& p, bool shift, bool control, int32_t& cursor)
{
    bool result = AvatarWindowCameraAction::OnMouseMove(p, shift, control, cursor);
    // The view-plane drag runs only if no handle or region drag owns the movement, and not in the
    // texture modes, where the drag is left to other code.
    if (!m_handled && m_camera != nullptr && IsPlainSelectDrag() && !m_handleDrag && !m_regionDrag &&
        !IsTextureMode()) {
        // Comes before the checks below, so the handles disappear even when a modifier or a
        // missing pick stops the drag.
        ShowHandle(false);
        Element* e = GetPickedElement();
        if (e == nullptr || m_shift || m_control) {
            cursor = kCursorDefault;
            return result;
        }
        m_handled = true;
        // Normalized coordinates span 2 across the viewport: 8 pixels to the right in a width of
        // 800 give 0.02. The factor for y is negative because window y grows downward.
        const vec2 ndc((p.x - m_lastPos.x) / static_cast<float>(m_camera->GetViewportWidth()) * 2.0f,
                       (p.y - m_lastPos.y) / static_cast<float>(m_camera->GetViewportHeight()) * -2.0f);
        // The picked point stays under the cursor in its plane parallel to
        // the near plane.
        const vec3 d = m_camera->NormalizedOffsetToWorld(ndc) * (m_camera->DistanceTo(m_pickedPoint) / m_camera->GetNear());
        TranslatePicked(*e, d, m_dragVertices);
        // The point travels with the element, so the next step is scaled by the new distance.
        SetPickedPoint(m_pickedPoint + d);
        cursor = kCursorMove;
        return true;
    }
    // Hovering renders a selection pass, so it is left out while a select click is in progress or
    // the move is already handled.
    if (!m_handled && !IsSelectClick())
        return HoverPick(p);
    return result;
}

bool AvatarWindowPickingAction::HoverPick(const vec2& p)
{
    // Cleared before the early return, so a hover without cloth or camera cannot leave an old mark
    // for the next press to act on.
    m_hoverVertex = false;
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr || m_camera == nullptr)
        return false;
    // Must be read before the search, which clears the markers of all pieces.
    const Pattern* markedBefore = MarkedPattern(*cloth);
    FindHoveredVertex(*cloth, p);
    // Only a marker that moved asks for a paint: most moves over the cloth
    // change nothing to be seen.
    return MarkedPattern(*cloth) != markedBefore;
}

// Works in three stages: a selection-mode pass finds the piece in front, a ray finds the triangle
// and its nearest corner, and two screen-space tests decide whether that corner gets the marker.
// Leaving early after the markers are cleared means that nothing is marked.
void AvatarWindowPickingAction::FindHoveredVertex(ClothController& cloth, const vec2& p)
{
    const float windowY = static_cast<float>(m_camera->GetViewportHeight()) - p.y;
    const vec2 window(p.x, windowY);

    std::vector<uint32_t> buffer(kHoverBufferWords, 0u);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // The name stack needs one entry before glLoadName can replace it.
    glPushName(0);
    GLint viewport[4] = {m_camera->GetViewportX(), m_camera->GetViewportY(), m_camera->GetViewportWidth(),
                               m_camera->GetViewportHeight()};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Has to be multiplied in before the projection, so that the small region around the cursor is
    // stretched over the whole clip volume and only what lies there is recorded.
    gluPickMatrix(static_cast<int32_t>(p.x), static_cast<int32_t>(windowY), kPickRegionPixels, kPickRegionPixels,
                  viewport);
    m_camera->ApplyProjection(false, false, false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    m_camera->ApplyViewMatrix(false, false, false);
    cloth.DrawPatternsForPicking(true);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFlush();
    // Leaving selection mode returns the number of records and makes the buffer ready to read.
    const GLint count = glRenderMode(GL_RENDER);
    glPopName();

    // Nearest record; an overflow (negative count) picks nothing.
    int64_t hitName = -1;
    uint32_t bestDepth = std::numeric_limits<uint32_t>::max();
    size_t at = 0;
    // A record is the name count, the nearest depth, the farthest depth and then the names. The
    // words 1, 100, 200, 7 mean depth 100 and name 7, and the next record starts 4 words on. The
    // loop condition guarantees the three leading words, so the subtraction below cannot wrap.
    for (GLint i = 0; i < count && at + 3 <= buffer.size(); ++i) {
        const size_t names = buffer[at];
        if (names > buffer.size() - at - 3)
            break;
        // The test for a negative hitName lets the first named record in even if its depth is the
        // largest possible value. Of several names the last, innermost one is taken.
        if (names > 0 && (hitName < 0 || buffer[at + 1] < bestDepth)) {
            bestDepth = buffer[at + 1];
            hitName = buffer[at + 2 + names];
        }
        at += 3 + names;
    }

    vec3 origin;
    vec3 direction;
    MakeRay(p, origin, direction);
    // Clearing the markers on all pieces before the checks below leaves at most one piece marked,
    // since only the hit piece is marked again.
    for (Pattern* pattern : cloth.GetPatterns()) {
        if (pattern != nullptr)
            pattern->SetHoverMarkerShown(false);
    }
    // The controller names each piece by its place in its list.
    const PatternList& listed = cloth.GetPatterns();
    Pattern* pattern = hitName >= 0 && static_cast<uint64_t>(hitName) < listed.size()
                           ? listed[static_cast<size_t>(hitName)]
                           : nullptr;
    if (pattern == nullptr || !pattern->IsActive())
        return;
    TriangleHit hit;
    const uint32_t triangle = pattern->IntersectRay(origin, direction, hit);
    const std::vector<uint32_t>& indices = pattern->GetTriangleIndices();
    const std::vector<vec3>& positions = pattern->GetPositions3D();
    // An index past the triangle list ends the search here, before any corner is read.
    if (static_cast<size_t>(triangle) * 3 + 2 >= indices.size())
        return;
    const float u = hit.m_B1;
    const float v = hit.m_B2;
    // The three weights add up to 1, and the largest belongs to the nearest corner: u 0.3 and v
    // 0.6 leave w0 at 0.1, so corner 2 is taken. If w0 only ties with another weight, corner 0 is
    // not chosen.
    const float w0 = 1.0f - u - v;
    const int corner = (w0 > u && w0 > v) ? 0 : (u > v ? 1 : 2);
    const uint32_t vertex = indices[static_cast<size_t>(triangle) * 3 + static_cast<size_t>(corner)];
    if (vertex >= positions.size())
        return;
    // Stored before the two distance tests, so the piece knows its vertex under the cursor even
    // when no marker is shown.
    pattern->SetPicked3DVertex(static_cast<int32_t>(vertex));
    const vec2 at2 = m_camera->WorldToWindow(positions[vertex]);
    if (Distance(at2, window) >= kHoverReach)
        return;
    // Averages the on-screen length of the edges at the vertex, so that no marker appears when the
    // mesh is too small on screen to aim at single vertices. Neighbours 30 and 14 pixels away
    // average 22, which passes the limit of 20. An edge shared by two triangles counts twice.
    float sum = 0.0f;
    size_t edges = 0;
    for (const uint32_t t : TrianglesAround(*pattern, vertex)) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t index = static_cast<size_t>(t) * 3 + k;
            if (index >= indices.size() || indices[index] == vertex || indices[index] >= positions.size())
                continue;
            sum += Distance(m_camera->WorldToWindow(positions[indices[index]]), at2);
            ++edges;
        }
    }
    // A vertex outside every triangle has no edge to measure: no marker.
    if (edges > 0 && sum / static_cast<float>(edges) >= kHoverMinEdge) {
        pattern->SetHoverMarkerShown(true);
        m_hoverVertex = true;
    }
}

const Pattern* AvatarWindowPickingAction::MarkedPattern(const ClothController& cloth)
{
    for (const Pattern* pattern : cloth.GetPatterns()) {
        if (pattern != nullptr && pattern->IsHoverMarkerShown())
            return pattern;
    }
    return nullptr;
}

// Ends either a drag, with at most one undo record for the whole movement, or a popup click, with
// a pick and a menu.
bool AvatarWindowPickingAction::OnMouseRelease(const vec2& p, const vec2& screenPos, int32_t& cursor)
{
    const bool result = AvatarWindowCameraAction::OnMouseRelease(p, screenPos, cursor);
    if (m_handled)
        return result;
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    if (IsPlainSelectDrag() && !m_handleDrag && !m_regionDrag && !IsTextureMode()) {
        Element* e = GetPickedElement();
        if (e == nullptr)
            return result;
        // Done for each picked element at the end of a select drag, before it is known whether it
        // moved.
        e->UpdateFixedVertices();
        const bool isPin = dynamic_cast<Pin*>(e) != nullptr;
        if (cloth != nullptr && library.FindPatternEditor() != nullptr && (isPin || dynamic_cast<Pattern*>(e) != nullptr)) {
            // A click without movement must not leave an empty step in the undo history, and an
            // arrangement pick moved no cloth.
            if (m_arrangementPicked || !HasPickMoved())
                return result;
            // A pattern pulled while simulating is the solver's to keep.
            if (m_simulationRunningAtPress && !isPin)
                return result;
            PushClothTranslationUndo(e);
            m_handled = true;
            return true;
        }
        if ((dynamic_cast<MatMesh*>(e) != nullptr || dynamic_cast<Transformer3D*>(e) != nullptr) && HasPickMoved()) {
            PushObjectTranslationUndo(e);
            m_handled = true;
        }
        return result;
    }
    // Press and last position must lie close together, so a drag made with the popup binding opens
    // no menu.
    if (MatchPopupMenuBinding() && Distance(m_pressPos, m_lastPos) < kClickTolerance) {
        // Picks first, so that the menu is chosen for what is now under the cursor and not for an
        // earlier pick.
        const bool picked = PickOnPress(p, PickKinds());
        if (library.IsInteractionMode13To16())
            PopupMenuForClothPick(screenPos);
        else
            PopupMenuForPick(screenPos);
        if (cloth != nullptr)
            cloth->ReleaseHeldVertices();
        m_handled = true;
        cursor = kCursorDefault;
        return picked;
    }
    return result;
}

// Compares like with like: the anchored cloth vertex or the pin's vertex with the position stored
// for it at the press, other elements' mean part position with the drag's start point. A position
// that cannot be read counts as not moved, except that an unreadable anchored vertex falls through
// to the later tests.
bool AvatarWindowPickingAction::HasPickMoved() const
{
    Element* e = GetPickedElement();
    if (e == nullptr)
        return false;
    const ClothController* cloth = Library::Instance().GetClothController();
    vec3 now;
    if (cloth != nullptr && m_anchorPatternIndex >= 0 && m_anchorVertexIndex >= 0 &&
        cloth->GetClothVertexPosition({m_anchorPatternIndex, m_anchorVertexIndex}, now))
        return Distance(now, m_anchorVertexPosition) >= kMoveTolerance;
    if (const auto* pin = dynamic_cast<const Pin*>(e))
        return PinVertexPosition(*pin, now) && Distance(now, m_anchorVertexPosition) >= kMoveTolerance;
    return MeanPartPosition(*e, now) && Distance(now, m_dragStartPoint) >= kMoveTolerance;
}

// Derives one offset for the whole drag, from the same sources and in the same order as
// HasPickMoved. A vertex that went from x 10 to x 14 gives an offset of 4 in x, however many mouse
// moves it took.
void AvatarWindowPickingAction::PushClothTranslationUndo(Element* element)
{
    Library& library = Library::Instance();
    PatternEditor* editor = library.FindPatternEditor();
    const ClothController* cloth = library.GetClothController();
    if (element == nullptr || editor == nullptr || cloth == nullptr)
        return;
    std::vector<Element*> parts;
    element->CollectSelectedForRemoval(parts);
    vec3 now;
    vec3 delta;
    bool vertexMode = false;
    if (m_anchorPatternIndex >= 0 && m_anchorVertexIndex >= 0 &&
        cloth->GetClothVertexPosition({m_anchorPatternIndex, m_anchorVertexIndex}, now)) {
        delta = now - m_anchorVertexPosition;
        vertexMode = m_dragVertices;
    } else if (const auto* pin = dynamic_cast<const Pin*>(element)) {
        // A pin whose piece is not in the controller's list, or whose vertex cannot be read, is
        // not recorded.
        if (!trAssert(cloth->FindPatternIndex(pin->OwnerPattern()) >= 0, __FILE__, __LINE__) ||
            !PinVertexPosition(*pin, now))
            return;
        delta = now - m_anchorVertexPosition;
        vertexMode = true;
    } else {
        if (!MeanPartPosition(*element, now))
            return;
        delta = now - m_dragStartPoint;
    }
    editor->PushUndo(new UnReTranslateCloth(editor, element, parts, delta, vertexMode));
}

// Called after the parts have moved. Unlike the cloth record, this one is given the drag's start
// point instead of an offset.
void AvatarWindowPickingAction::PushObjectTranslationUndo(Element* element)
{
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (element == nullptr || editor == nullptr)
        return;
    std::vector<Element*> parts;
    element->CollectSelectedForRemoval(parts);
    editor->PushUndo(new UnReTranslateAvatar(editor, parts, m_dragStartPoint, 0));
}

void AvatarWindowPickingAction::PopupMenuForPick(const vec2& screenPos)
{
    Library& library = Library::Instance();
    MainFrameBase* frame = library.GetMainFrame();
    if (frame == nullptr)
        return;
    const bool hasScene = frame->GetScene3D() != nullptr;
    const auto x = static_cast<int>(screenPos.x);
    const auto y = static_cast<int>(screenPos.y);
    Element* e = GetPickedElement();
    if (e == nullptr) {
        if (hasScene)
            frame->PopupView3DMenu(x, y);
    } else if (auto* pattern = dynamic_cast<Pattern*>(e)) {
        // Turned off as soon as one of the library's arrangement points has the same name as the
        // piece's own arrangement.
        bool arrangementEnabled = true;
        for (const Arrangement* point : library.GetArrangements()) {
            if (point != nullptr && point->GetName() == pattern->GetArrangement().GetName())
                arrangementEnabled = false;
        }
        std::vector<Element*> parts;
        pattern->CollectSelectedForRemoval(parts);
        // One selected piece that is active and not frozen is enough to turn this off; with no
        // parts collected it stays on.
        const bool activationEnabled = std::none_of(parts.begin(), parts.end(), [](Element* part) {
            const auto* p = dynamic_cast<const Pattern*>(part);
            return p != nullptr && p->IsActive() && !p->IsFrozen();
        });
        if (hasScene)
            frame->PopupView3DPatternMenu(x, y, arrangementEnabled, activationEnabled);
    } else if (dynamic_cast<Pin*>(e) != nullptr) {
        // This menu opens without a 3D scene, unlike the others here.
        frame->PopupAvatarAttachMenu(x, y);
    } else if (dynamic_cast<WindController*>(e) != nullptr) {
        if (hasScene)
            frame->PopupWindMenu(x, y);
    } else if (hasScene) {
        frame->PopupAvatarMenu(x, y);
    }
}

// The menu for modes 13 to 16. A piece without selected 3D vertices opens no menu, nor does an
// element that is neither piece nor pin.
void AvatarWindowPickingAction::PopupMenuForClothPick(const vec2& screenPos)
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame == nullptr)
        return;
    const auto x = static_cast<int>(screenPos.x);
    const auto y = static_cast<int>(screenPos.y);
    Element* e = GetPickedElement();
    if (e == nullptr)
        frame->PopupView3DMenu(x, y);
    else if (auto* pattern = dynamic_cast<Pattern*>(e); pattern != nullptr && !pattern->GetSelected3DVertices().empty())
        frame->PopupReverseRollMenu(x, y);
    else if (dynamic_cast<Pin*>(e) != nullptr)
        frame->PopupAvatarAttachMenu(x, y);
}

}  // namespace Tandrel
