/*
 * Builds pins, ties them to the avatar, and selects, picks, moves, turns and removes them through
 * the garment cloth. A pin holds no pointer to its pattern or to the cloth: the pattern is looked
 * up by element id and the cloth is taken from the library at each use, so either can be missing.
 * Moving and removing turn pins into (pattern index, vertex index) pairs, which are handed to the
 * cloth. Pins with the same pin id are selected and unselected as one group.
 */
#include "PatternEditor/Model/Pin.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/KeyStateTable.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "Math/mat4.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

namespace Tandrel {

Pin::Pin(float lineParameter, int32_t vertexIndex, int32_t pinId, int32_t ownerPatternId)
    : m_LineParameter(lineParameter), m_VertexIndex(vertexIndex), m_PinId(pinId), m_OwnerPatternId(ownerPatternId)
{
    SetType(kElementTypePin);
}

Pin::Pin(const Pin& other)
    : Element(other)
    , m_LineParameter(other.m_LineParameter)
    , m_Position(other.m_Position)
    , m_VertexIndex(other.m_VertexIndex)
    , m_Attached(other.m_Attached)
    , m_ColliderIndex(other.m_ColliderIndex)
    , m_TriangleIndex(other.m_TriangleIndex)
    , m_Barycentric(other.m_Barycentric)
    , m_ColliderTriangleCount(other.m_ColliderTriangleCount)
    , m_ColliderVertexCount(other.m_ColliderVertexCount)
    , m_PinId(other.m_PinId)
    , m_OwnerPatternId(other.m_OwnerPatternId)
{
}

Pin::~Pin() = default;

// Searches both places where pins are kept, each pattern's own list and the lists of its lines,
// and skips null entries in all of them.
void Pin::SelectLinkedPins()
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (!trAssert(cloth != nullptr, __FILE__, __LINE__))
        return;
    const auto selectLinked = [this](const PinList& pins) {
        for (Pin* pin : pins) {
            if (pin != nullptr && pin->m_PinId == m_PinId)
                pin->Select();
        }
    };
    for (Pattern* pattern : cloth->GetPatterns()) {
        if (pattern == nullptr)
            continue;
        selectLinked(pattern->GetPins());
        for (const Line* line : pattern->GetLines()) {
            if (line != nullptr)
                selectLinked(line->m_PinList);
        }
    }
}

// --- element operations ---

namespace {

constexpr const char* kPinSource = "Source/PatternEditor/Pin";

// May return null, so callers test the result before they use it.
GarmentCloth* CurrentCloth() { return Library::Instance().GetGarmentCloth(); }

}  // namespace

// The line parameter keeps its default of 0, since a pin inside the pattern lies on no line.
Pin::Pin(const vec2& position, int32_t vertexIndex, int32_t pinId, int32_t ownerPatternId)
    : m_Position(position), m_VertexIndex(vertexIndex), m_PinId(pinId), m_OwnerPatternId(ownerPatternId)
{
    SetType(kElementTypePin);
}

Pin::Pin(float lineParameter, const vec2& position, int32_t vertexIndex, int32_t pinId, int32_t ownerPatternId)
    : m_LineParameter(lineParameter)
    , m_Position(position)
    , m_VertexIndex(vertexIndex)
    , m_PinId(pinId)
    , m_OwnerPatternId(ownerPatternId)
{
    SetType(kElementTypePin);
}

// Nothing is checked against the collider here, so the caller must pass indexes that fit it. A
// second call overwrites the first, and SetAttached then brings back the values of the latest one.
void Pin::AttachToAvatar(int32_t colliderIndex, int32_t triangleIndex, const vec3& barycentric,
                         int32_t colliderTriangleCount, int32_t colliderVertexCount)
{
    m_Attached = true;
    m_ColliderIndex = colliderIndex;
    m_TriangleIndex = triangleIndex;
    m_Barycentric = barycentric;
    m_ColliderTriangleCount = colliderTriangleCount;
    m_ColliderVertexCount = colliderVertexCount;
}

// Gives null without an assertion when the id finds nothing or an element of another kind, because
// dynamic_cast yields null in both cases. FindOwnerPattern is the variant that asserts.
const Pattern* Pin::OwnerPattern() const
{
    return dynamic_cast<const Pattern*>(ElementRegistry::Lookup(static_cast<uint32_t>(m_OwnerPatternId)));
}

Pattern* Pin::FindOwnerPattern() const
{
    Element* owner = ElementRegistry::Lookup(static_cast<uint32_t>(m_OwnerPatternId));
    // The type tag is compared before the static_cast, which would not notice an element of
    // another type. A failed lookup is asserted and still returned as null, so callers must test
    // for it.
    auto* pattern = owner != nullptr && owner->GetType() == kElementTypePattern ? static_cast<Pattern*>(owner) : nullptr;
    trAssert(pattern != nullptr, kPinSource, __LINE__);
    return pattern;
}

vec3 Pin::GetPosition() const
{
    const Pattern* pattern = FindOwnerPattern();
    // The vertex index is a plain number, so it is checked against the positions the pattern has
    // now. With 3 positions, 0 to 2 give a point, while -1 and 3 give a default vec3.
    if (pattern == nullptr || m_VertexIndex < 0 ||
        static_cast<size_t>(m_VertexIndex) >= pattern->GetPositions3D().size())
        return vec3();
    return pattern->GetPositions3D()[static_cast<size_t>(m_VertexIndex)];
}

void Pin::CollectSelectedForRemoval(std::vector<Element*>& out)
{
    if (const GarmentCloth* cloth = CurrentCloth())
        cloth->GetSelectedPins(out);
}

void Pin::SelectGroup()
{
    const GarmentCloth* cloth = CurrentCloth();
    if (!trAssert(cloth != nullptr, kPinSource, __LINE__))
        return;
    std::vector<Pin*> group;
    cloth->FindPinsById(m_PinId, group);
    for (Pin* pin : group)
        pin->Select();
}

// The set keeps a vertex once even when several selected pins hold it: two pins on vertex 17 of
// pattern 2 give the single pair (2, 17). Pins whose pattern is not found are left out, and the
// result is still true.
bool Pin::CollectSelectedVertexRefs(std::set<std::pair<int32_t, int32_t>>& out) const
{
    GarmentCloth* cloth = CurrentCloth();
    if (!trAssert(cloth != nullptr, kPinSource, __LINE__))
        return false;
    std::vector<Element*> selected;
    cloth->GetSelectedPins(selected);
    for (Element* element : selected) {
        // The cast is unchecked and relies on GetSelectedPins adding nothing but pins.
        const auto* pin = static_cast<const Pin*>(element);
        const Pattern* pattern = pin->FindOwnerPattern();
        if (pattern != nullptr)
            out.emplace(cloth->FindPatternIndex(pattern), pin->m_VertexIndex);
    }
    return true;
}

void Pin::Translate(const vec3& offset)
{
    if (m_Attached)
        return;
    std::set<std::pair<int32_t, int32_t>> vertices;
    // A true result means the cloth was found, which is why it is used here without another test.
    if (CollectSelectedVertexRefs(vertices))
        CurrentCloth()->TranslateVertices(offset, vertices);
}

void Pin::Rotate(const vec3& axis, float angle, const vec3& pivot)
{
    if (m_Attached)
        return;
    std::set<std::pair<int32_t, int32_t>> vertices;
    if (!CollectSelectedVertexRefs(vertices))
        return;
    mat4 rotation;
    rotation.SetRotation(angle, axis);
    CurrentCloth()->RotateVertices(rotation, pivot, vertices);
}

void Pin::Pick3D(const vec3&, const vec3&, bool select)
{
    GarmentCloth* cloth = CurrentCloth();
    if (!trAssert(cloth != nullptr, kPinSource, __LINE__))
        return;
    const Pattern* owner = FindOwnerPattern();
    if (owner == nullptr)
        return;
    // Comes before the test of select, so a pick without selection still gives the vertex to the
    // cloth.
    cloth->SetPickedVertex({cloth->FindPatternIndex(owner), m_VertexIndex});
    if (!select)
        return;

    std::vector<Pin*> group;
    cloth->FindPinsById(m_PinId, group);
    // The pairs are gathered first and the method returns right after the removal, so neither the
    // group's pointers nor this pin are used once RemovePins has run.
    if (KeyStateTable::IsDown(KeyStateTable::kKeyW)) {
        std::set<std::pair<int32_t, int32_t>> vertices;
        for (const Pin* pin : group) {
            if (const Pattern* pattern = pin->FindOwnerPattern())
                vertices.emplace(cloth->FindPatternIndex(pattern), pin->m_VertexIndex);
        }
        cloth->RemovePins(vertices);
        return;
    }

    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    const bool control = (keys & ViewControlSettings::kCtrlMask) != 0;
    const bool shift = (keys & ViewControlSettings::kShiftMask) != 0;
    // The picked pin's state decides for the whole group. A plain pick or Ctrl+Shift can only
    // select, Ctrl can only unselect, and Shift toggles: if the picked pin is selected and another
    // of its group is not, Shift leaves both unselected.
    const bool selected = IsSelected();
    bool selectGroup = false;
    bool unselectGroup = false;
    if (control && shift)
        selectGroup = !selected;
    else if (control)
        unselectGroup = selected;
    else if (shift)
        (selected ? unselectGroup : selectGroup) = true;
    else
        selectGroup = !selected;
    for (Pin* pin : group) {
        if (selectGroup)
            pin->Select();
        else if (unselectGroup)
            pin->Unselect();
    }
}

// --- end element operations ---

}  // namespace Tandrel
