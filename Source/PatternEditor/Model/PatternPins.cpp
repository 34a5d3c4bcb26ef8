// The 3D window's picking of a pattern piece: its selected cloth vertices
// and the pins at its mesh vertices.
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/KeyStateTable.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <algorithm>

namespace Tandrel {
namespace {

// Compares entry by entry, so the order counts: the same elements listed differently are unequal,
// as are lists of different lengths. Elements are matched by the object their handle gives, not by
// its content.
bool SameSelection(const std::vector<ElementSelectionState>& a, const std::vector<ElementSelectionState>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.handle.Get() == y.handle.Get() && x.pointBits == y.pointBits && x.lineBits == y.lineBits &&
               x.controlPointBits == y.controlPointBits && x.selectedVertices == y.selectedVertices;
    });
}

// Leaves only pins selected; the change goes on the pattern editor's undo
// stack when there is one.
void KeepOnlyPinsSelected(Library& library)
{
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    bool changed = false;
    for (const ElementSelectionState& state : before) {
        Element* element = state.handle.Get();
        // Pins keep their selection, and a handle that no longer gives an element has nothing to
        // unselect.
        if (element == nullptr || element->GetType() == kElementTypePin)
            continue;
        element->Unselect();
        changed = true;
    }
    if (!changed)
        return;
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    PatternEditor* editor = library.FindPatternEditor();
    // The comparison has to come before the two snapshots are moved into the undo step. Without a
    // pattern editor the selection still changes, but no step is recorded.
    if (editor != nullptr && !SameSelection(before, after))
        editor->PushUndo(new UnReSelection(editor, std::move(before), std::move(after)));
}

}  // namespace

void Pattern::TakePickRay(const vec3& point, const vec3& direction)
{
    MatMesh* mesh = GetMatMesh(0);
    if (mesh == nullptr)
        return;
    // Only the piece's own render mesh answers for it.
    const IndexedMesh* primitives = mesh->GetIndexedMesh();
    // trAssert hands back the condition, so it serves as the guard as well: a missing mesh, or one
    // belonging to another pattern, takes no ray.
    if (!trAssert(primitives != nullptr && primitives->GetOwner().GetSourcePattern() == this, kPatternSource, __LINE__))
        return;
    mesh->PickRay(point, direction);
    mesh->ReportPick();
}

// The piece's own pins are searched before those on its lines, so if a vertex had both, the
// piece's pin would be returned.
Pin* Pattern::FindPinAtVertex(uint32_t vertex) const
{
    const auto names = [vertex](const Pin* pin) {
        return pin != nullptr && pin->m_VertexIndex == static_cast<int32_t>(vertex);
    };
    if (const auto it = std::find_if(m_Pins.begin(), m_Pins.end(), names); it != m_Pins.end())
        return *it;
    for (const Line* line : GetLines()) {
        if (const auto it = std::find_if(line->m_PinList.begin(), line->m_PinList.end(), names);
            it != line->m_PinList.end())
            return *it;
    }
    return nullptr;
}

void Pattern::SetVertexPinned(uint32_t vertex, bool pinned)
{
    // The flags follow the mesh's vertex count. Growing keeps the existing flags at their indices
    // and adds unpinned ones; a vertex beyond the mesh is ignored. Only the flag changes here, so
    // callers must add or erase the pin itself.
    if (m_PinnedVertices.size() != GetMeshVertexCount())
        m_PinnedVertices.resize(GetMeshVertexCount(), 0);
    if (vertex < m_PinnedVertices.size())
        m_PinnedVertices[vertex] = pinned ? 1 : 0;
}

// The cases are tried in order: a pinned vertex passes the pick on to its pin, then the
// interaction modes work on single vertices, and only then is the piece itself selected or a
// hovered vertex pinned.
void Pattern::Pick3D(const vec3& point, const vec3& direction, bool select)
{
    Library& library = Library::Instance();
    const int32_t v = m_Picked3DVertex;
    const bool onMesh = v >= 0 && static_cast<uint32_t>(v) < GetMeshVertexCount();
    // With nothing picked, -1 becomes a huge unsigned number here, so this value may only be used
    // once onMesh holds.
    const auto vertex = static_cast<uint32_t>(v);
    if (onMesh && vertex < m_PinnedVertices.size() && m_PinnedVertices[vertex] != 0) {
        if (Pin* pin = FindPinAtVertex(vertex))
            pin->Pick3D(point, direction, select);
        return;
    }

    const int32_t keys = library.GetCurrentModifierKeys();
    const bool control = (keys & ViewControlSettings::kCtrlMask) != 0;
    const bool shift = (keys & ViewControlSettings::kShiftMask) != 0;
    // This branch comes before the test of select, so in these modes the pick acts whatever that
    // flag says.
    if (library.IsInteractionMode13To16()) {
        if (!onMesh)
            return;
        TakePickRay(point, direction);
        if (!m_VertexPickingOn)
            return;
        // A plain pick adds to the selection rather than replacing it, because SelectVertex clears
        // nothing in these modes: with vertex 4 selected, picking 7 leaves 4 and 7. With control
        // or shift, picking 7 again takes it out.
        if (library.IsInteractionMode13Or14()) {
            if (control || shift)
                ToggleVertex(vertex);
            else
                SelectVertex(vertex);
            return;
        }
        // Control alone creates no pin; control together with shift does, like a pick without
        // modifiers.
        if (control && !shift)
            return;
        GarmentCloth* cloth = library.GetGarmentCloth();
        if (!trAssert(cloth != nullptr, kPatternSource, __LINE__))
            return;
        cloth->CreatePins({{cloth->FindPatternIndex(this), v}}, true);
        return;
    }

    if (!select)
        return;
    // The modifiers only take away: an unselected piece picked with control or shift goes on to be
    // selected below.
    if ((control || shift) && IsSelected()) {
        Unselect();
        return;
    }
    if (!KeyStateTable::IsDown(KeyStateTable::kKeyW)) {
        Select();
        TakePickRay(point, direction);
        return;
    }
    // With W held the pick makes a pin instead of selecting the piece. The vertex is the one the
    // cloth reports as hovered, not m_Picked3DVertex.
    KeepOnlyPinsSelected(library);
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (cloth == nullptr)
        return;
    // Without a hovered cloth vertex there is nothing to pin.
    const GarmentCloth::VertexRef hovered = cloth->GetHoveredVertex();
    if (hovered.first < 0 || hovered.second < 0)
        return;
    cloth->CreatePins({hovered}, true);
}

void Pattern::Unselect()
{
    Shape2D::Unselect();
    // The vertex selection goes with the piece's own, so no selected vertices outlive it.
    m_Selected3DVertices.clear();
    UnselectRenderShape();
}

void Pattern::UpdateFixedVertices()
{
    if (m_pClothController != nullptr)
        m_pClothController->UpdateFixedVertices();
}

void Pattern::CollectSelectedForRemoval(std::vector<Element*>& out)
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr || cloth->FindPatternIndex(this) < 0)
        return;
    // This piece is taken even when it is not selected itself, along with every selected one. A
    // single pass over the cloth's patterns adds each entry once, in the cloth's order.
    for (Pattern* pattern : cloth->GetPatterns()) {
        if (pattern != nullptr && (pattern == this || pattern->IsSelected()))
            out.push_back(pattern);
    }
}

// The pin goes on the first line whose vertex chain contains the vertex, otherwise on the piece.
// On success line tells which earlier list was saved: set, it is linePinsBefore; null, it is
// patternPinsBefore. A vertex outside the mesh gives null and leaves the outputs untouched.
Pin* Pattern::CreatePinAtVertex(uint32_t vertex, Line*& line, PinList& patternPinsBefore, PinList& linePinsBefore,
                                int32_t pinId)
{
    if (vertex >= GetMeshVertexCount() || vertex >= GetMeshPositions().size())
        return nullptr;
    const vec2 p = GetInverseWorld2D().TransformPoint2D(GetMeshPositions()[vertex]);
    const auto id = static_cast<int32_t>(GetId());
    Pin* pin = nullptr;
    line = nullptr;
    for (Line* candidate : GetLines()) {
        const std::vector<uint32_t>& chain = candidate->m_MeshVertexIndices;
        // A corner vertex may belong to the chains of two lines; the first in the piece's order
        // gets the pin.
        if (std::find(chain.begin(), chain.end(), vertex) == chain.end())
            continue;
        line = candidate;
        linePinsBefore = candidate->m_PinList;
        vec2 nearest;
        float t = 0.0f;
        candidate->FindNearestPoint(p, nearest, t);
        pin = new Pin(t, static_cast<int32_t>(vertex), pinId, id);
        // The pin is entered in two lists. RemovePinsAtVertex erases it from m_PinList only, so
        // the entry in the owning list stays and a saved earlier list can still refer to the pin.
        candidate->m_OwnedPinList.SetOwnsElements(true);
        candidate->m_OwnedPinList.push_back(pin);
        candidate->m_PinList.push_back(pin);
        break;
    }
    if (pin == nullptr) {
        patternPinsBefore = m_Pins;
        pin = new Pin(p, static_cast<int32_t>(vertex), pinId, id);
        m_AllPins.SetOwnsElements(true);
        m_AllPins.push_back(pin);
        m_Pins.push_back(pin);
    }
    SetVertexPinned(vertex, true);
    pin->Select();
    return pin;
}

// Takes off at most one pin, looking on the lines before the piece's own list, the reverse of
// FindPinAtVertex. As on creation, line tells which earlier list was saved.
void Pattern::RemovePinsAtVertex(uint32_t vertex, Line*& line, PinList& patternPinsBefore, PinList& linePinsBefore)
{
    if (vertex >= GetMeshVertexCount())
        return;
    const auto names = [vertex](const Pin* pin) {
        return pin != nullptr && pin->m_VertexIndex == static_cast<int32_t>(vertex);
    };
    for (Line* candidate : GetLines()) {
        PinList& pins = candidate->m_PinList;
        const auto it = std::find_if(pins.begin(), pins.end(), names);
        if (it == pins.end())
            continue;
        line = candidate;
        // Copied before the erase, so the saved list still holds the pin.
        linePinsBefore = pins;
        pins.erase(it);
        SetVertexPinned(vertex, false);
        return;
    }
    line = nullptr;
    // Saved even when no pin is found; it then equals the current list.
    patternPinsBefore = m_Pins;
    const auto it = std::find_if(m_Pins.begin(), m_Pins.end(), names);
    if (it == m_Pins.end())
        return;
    m_Pins.erase(it);
    SetVertexPinned(vertex, false);
}

void Pattern::SelectVertex(uint32_t vertex)
{
    // Outside modes 13 to 16 at most one vertex stays selected: the new one replaces the rest.
    if (!Library::Instance().IsInteractionMode13To16())
        m_Selected3DVertices.clear();
    m_Selected3DVertices.insert(vertex);
}

uint32_t Pattern::UnselectVertex(uint32_t vertex) { return static_cast<uint32_t>(m_Selected3DVertices.erase(vertex)); }

void Pattern::UnselectVertices(const std::set<uint32_t>& vertices)
{
    for (const uint32_t vertex : vertices)
        m_Selected3DVertices.erase(vertex);
}

void Pattern::ToggleVertex(uint32_t vertex)
{
    // The number erased doubles as the test: 0 means the vertex was not selected, so it is added.
    if (m_Selected3DVertices.erase(vertex) == 0)
        m_Selected3DVertices.insert(vertex);
}

void Pattern::ToggleVertices(const std::set<uint32_t>& vertices)
{
    for (const uint32_t vertex : vertices)
        ToggleVertex(vertex);
}

bool Pattern::IsVertexOrShapeSelected(uint32_t vertex) const
{
    // In these modes each vertex answers for itself; otherwise the selection of the whole shape
    // answers for every vertex.
    if (Library::Instance().IsInteractionMode13To16())
        return m_Selected3DVertices.contains(vertex);
    return Shape2D::IsSelected();
}

bool Pattern::IsPickedVertexSelected() const
{
    if (m_Picked3DVertex == -1)
        return false;
    // The result is not used as a guard here: the lookup below searches a set by value, so an
    // index beyond the mesh reads no array.
    trAssert(Library::Instance().IsInteractionMode13To16() &&
                 static_cast<uint32_t>(m_Picked3DVertex) < GetMeshVertexCount(),
             kPatternSource, __LINE__);
    return m_Selected3DVertices.contains(static_cast<uint32_t>(m_Picked3DVertex));
}

void Pattern::CollectSelectedVertices(std::set<std::pair<int32_t, int32_t>>& out, bool onlyPinned) const
{
    const GarmentCloth* cloth = m_pClothController;
    const int32_t position = cloth != nullptr ? cloth->FindPatternIndex(this) : -1;
    // A piece that is not in its cloth has no index to report, so nothing is added to the set.
    if (!trAssert(position >= 0, kPatternSource, __LINE__))
        return;
    for (const uint32_t vertex : m_Selected3DVertices) {
        // The flags can be shorter than the mesh until SetVertexPinned sizes them; a vertex beyond
        // them counts as unpinned.
        const bool pinned = vertex < m_PinnedVertices.size() && m_PinnedVertices[vertex] != 0;
        if (!onlyPinned || pinned)
            out.emplace(position, static_cast<int32_t>(vertex));
    }
}

void Pattern::TransformSelectedVertices(const mat4& m, const vec3& pivot)
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr || cloth->FindPatternIndex(this) < 0 || m_Selected3DVertices.empty())
        return;
    std::vector<vec3>& points = GetPositions3D();
    for (const uint32_t vertex : m_Selected3DVertices) {
        // Moving the pivot to the origin and back makes it the fixed point. Doubling about pivot
        // (1,0,0) takes (3,0,0) to (2,0,0), then (4,0,0), and ends at (5,0,0).
        if (vertex < points.size())
            points[vertex] = m.TransformPoint(points[vertex] - pivot) + pivot;
    }
}

void Pattern::RollUpSelectedVertices(const mat4& m, const vec3& normal, const vec3& pivot)
{
    TransformSelectedVertices(m, pivot);
    // Dividing by the squared length lets the normal have any length but zero. With a zero normal
    // the transform above stands and the mirroring is left out.
    const float nn = Dot(normal, normal);
    if (nn == 0.0f)
        return;
    std::vector<vec3>& points = GetPositions3D();
    for (const uint32_t vertex : m_Selected3DVertices) {
        if (vertex >= points.size())
            continue;
        vec3& p = points[vertex];
        // Mirrors the transformed point in the plane through the pivot. For pivot 0, normal
        // (0,0,2) and p (1,0,3), the factor is 2 * 6 / 4 = 3 and p becomes (1,0,-3).
        p = p - normal * (2.0f * Dot(normal, p - pivot) / nn);
    }
}

void Pattern::RemovePinAt(uint32_t index)
{
    if (index >= m_Pins.size())
        return;
    // The pin has to be read before it leaves the list, since it names the vertex whose flag is
    // cleared. A pin with a negative vertex index has no flag.
    if (const Pin* pin = m_Pins[index]; pin != nullptr && pin->m_VertexIndex >= 0)
        SetVertexPinned(static_cast<uint32_t>(pin->m_VertexIndex), false);
    m_Pins.erase(m_Pins.begin() + index);
}

void Pattern::RemoveLinePinAt(uint32_t lineIndex, uint32_t pinIndex)
{
    if (lineIndex >= GetLines().size())
        return;
    PinList& pins = GetLines()[lineIndex]->m_PinList;
    if (pinIndex >= pins.size())
        return;
    // Same order as in RemovePinAt: clear the flag through the pin, then erase. The flags belong
    // to the piece, also for pins on its lines.
    if (const Pin* pin = pins[pinIndex]; pin != nullptr && pin->m_VertexIndex >= 0)
        SetVertexPinned(static_cast<uint32_t>(pin->m_VertexIndex), false);
    pins.erase(pins.begin() + pinIndex);
}

}  // namespace Tandrel
