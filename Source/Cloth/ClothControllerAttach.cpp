// Holding pins on the avatar: placing a vertex on the nearest collider and
// the attach and detach commands, one undo record per command.
#include "Cloth/ClothController.h"

#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/Mesh.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "Cloth/Undo/UnReAttachPins.h"
#include "Cloth/Undo/UnReDetachPins.h"

#include <cstdio>
#include <limits>

namespace Tandrel {

namespace {

// The first pin on the vertex whose attached flag is as asked, in pin
// order; null when none.
Pin* FindPinOnVertex(Pattern& pattern, int32_t vertex, bool attached)
{
    // The visitor has no way to end the walk, so the null test is what keeps the first match;
    // without it the last matching pin would win.
    Pin* found = nullptr;
    pattern.ForEachPinInOrder([&found, vertex, attached](Pin& pin) {
        if (found == nullptr && pin.m_VertexIndex == vertex && pin.m_Attached == attached)
            found = &pin;
    });
    return found;
}

// The pattern of the controller that owns a selected pin, with its list
// index; null, with a line on stderr, when the entry is no pin or its
// pattern has left the cloth.
Pattern* OwnerOfSelectedPin(const PatternList& patterns, Element* element, Pin*& pin, int32_t& index)
{
    // The pin is written back even when the function returns null, but the index is written only
    // together with a pattern, so callers start it at -1.
    pin = dynamic_cast<Pin*>(element);
    if (pin == nullptr) {
        std::fprintf(stderr, "ClothController: a selected pin entry is no pin; skipped\n");
        return nullptr;
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        // The owner is matched by pattern id, and null list entries are passed over. The position
        // found in the list is the index that vertex references use.
        if (patterns[i] != nullptr && patterns[i]->GetId() == static_cast<uint32_t>(pin->m_OwnerPatternId)) {
            index = static_cast<int32_t>(i);
            return patterns[i];
        }
    }
    std::fprintf(stderr, "ClothController: the pattern of a selected pin is gone; pin skipped\n");
    return nullptr;
}

}  // namespace

// Finds the collider triangle closest to the vertex, moves the vertex onto it and, when a cloth
// exists, ties the solver vertex there too. The three outputs are written only on success. On
// failure the vertex has not moved.
bool ClothController::AttachVertexToNearestCollider(const VertexRef& r, int32_t& colliderIndex, int32_t& triangle,
                                                    vec3& barycentric)
{
    Pattern* pattern = PatternAt(r.first);
    if (r.first < 0 || r.second < 0 || pattern == nullptr ||
        static_cast<size_t>(r.second) >= pattern->GetPositions3D().size())
        return false;
    vec3& point = pattern->GetPositions3D()[static_cast<size_t>(r.second)];
    const std::vector<Mesh*>& colliders = GetColliders();
    float nearest = std::numeric_limits<float>::max();
    int32_t hitCollider = -1;
    int32_t hitTriangle = -1;
    float hitS = 0.0f;
    float hitT = 0.0f;
    for (size_t c = 0; c < colliders.size(); ++c) {
        const Mesh* collider = colliders[c];
        // The ground is also in the collider list. Skipping it keeps a pin near the floor from
        // being held by the ground instead of the avatar.
        if (collider == nullptr || dynamic_cast<const GroundTriangle*>(collider) != nullptr)
            continue;
        float s = 0.0f;
        float t = 0.0f;
        float distance = std::numeric_limits<float>::max();
        const int32_t found = collider->FindClosestTriangle(point, s, t, distance);
        // The strict comparison lets the earlier collider win a tie, and the negated form also
        // drops a distance that is not a number.
        if (found < 0 || !(distance < nearest))
            continue;
        nearest = distance;
        hitCollider = static_cast<int32_t>(c);
        hitTriangle = found;
        hitS = s;
        hitT = t;
    }
    if (hitCollider < 0)
        return false;
    colliderIndex = hitCollider;
    triangle = hitTriangle;
    // The search gives the weights of the second and third corners, and the first takes the rest
    // so that the three sum to one: s = 0.25 and t = 0.5 give (0.25, 0.25, 0.5).
    barycentric = vec3(1.0f - hitS - hitT, hitS, hitT);
    Mesh* collider = colliders[static_cast<size_t>(hitCollider)];
    // The point is a reference into the pattern's 3D positions, so this assignment moves the
    // vertex itself. The old position is lost here, which is why the commands read it beforehand
    // for their undo record.
    point = collider->PointFromBary(static_cast<uint32_t>(hitTriangle), barycentric,
                                    0.5f * pattern->GetSimulationThickness());
    // A vertex may have no solver number, or there may be no cloth yet. The pattern side of the
    // attachment still counts as done, and the result is true.
    const int32_t s = GetSolverVertex(r);
    if (s >= 0 && IsClothBuilt())
        AttachVertexToCollider(collider, s, static_cast<uint32_t>(hitTriangle), barycentric);
    return true;
}

void ClothController::AttachPinToAvatar(const VertexRef& r)
{
    Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr || r.second < 0)
        return;
    Pin* pin = FindPinOnVertex(*pattern, r.second, false);
    int32_t collider = -1;
    int32_t triangle = -1;
    vec3 barycentric;
    // The pin is tested first: with no free pin on the vertex the search must not run, because it
    // would move the vertex with nothing to hold it.
    if (pin == nullptr || !AttachVertexToNearestCollider(r, collider, triangle, barycentric))
        return;
    const Mesh* mesh = GetColliders()[static_cast<size_t>(collider)];
    // The triangle index means something only for the mesh it was found on, so the pin also gets
    // that mesh's triangle and vertex counts.
    pin->AttachToAvatar(collider, triangle, barycentric, static_cast<int32_t>(mesh->GetTriangleCount()),
                        static_cast<int32_t>(mesh->GetMeshVertexCount()));
}

// Frees the first attached pin on the vertex, then the solver vertex if there is one. The vertex
// stays where it is, since no position is written.
void ClothController::DetachPinFromAvatar(const VertexRef& r)
{
    Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr || r.second < 0)
        return;
    Pin* pin = FindPinOnVertex(*pattern, r.second, true);
    if (pin == nullptr)
        return;
    pin->DetachFromAvatar();
    const int32_t s = GetSolverVertex(r);
    if (s >= 0 && IsClothBuilt())
        DetachVertex(static_cast<uint32_t>(s));
}

void ClothController::CollectPinVertices(int32_t patternIndex, std::set<int32_t>& out) const
{
    // The output is cleared first, and as a set it holds a vertex once even when several pins sit
    // on it.
    out.clear();
    if (Pattern* pattern = PatternAt(patternIndex))
        pattern->ForEachPinInOrder([&out](Pin& pin) { out.insert(pin.m_VertexIndex); });
}

void ClothController::CollectPatternPinsInGroup(int32_t patternIndex, int32_t pinId, std::vector<Element*>& out) const
{
    // Appends without clearing, which lets CollectPinsInGroup gather the pins of one id across the
    // patterns into a single list.
    if (Pattern* pattern = PatternAt(patternIndex)) {
        pattern->ForEachPinInOrder([&out, pinId](Pin& pin) {
            if (pin.m_PinId == pinId)
                out.push_back(&pin);
        });
    }
}

void ClothController::CollectPinsInGroup(int32_t pinId, std::vector<Element*>& out) const
{
    for (size_t i = 0; i < m_patterns.size(); ++i)
        CollectPatternPinsInGroup(static_cast<int32_t>(i), pinId, out);
}

void ClothController::AttachSelectedPinsToAvatar()
{
    // The running step is finished before positions are read or moved, so that the undo positions
    // and the new attachments belong to the same state of the cloth.
    FinishClothStep();
    std::vector<Element*> selected;
    GetSelectedPins(selected);
    m_patterns.UpdateIndices();
    std::vector<Pattern*> patterns;
    std::vector<Pin*> pins;
    std::vector<vec3> positions;
    for (Element* element : selected) {
        Pin* pin = nullptr;
        int32_t index = -1;
        Pattern* pattern = OwnerOfSelectedPin(m_patterns, element, pin, index);
        vec3 position;
        // The position has to be read before AttachPinToAvatar moves the vertex, because the undo
        // record needs the place the pin came from. The three lists run in parallel: entry k of
        // each describes the same pin.
        if (pattern == nullptr || !GetClothVertexPosition({index, pin->m_VertexIndex}, position))
            continue;
        patterns.push_back(pattern);
        pins.push_back(pin);
        positions.push_back(position);
        AttachPinToAvatar({index, pin->m_VertexIndex});
    }
    UpdateRenderShapesIfShown();
    if (PatternEditor* editor = Library::Instance().FindPatternEditor())
        editor->PushUndo(new UnReAttachPins(editor, patterns, pins, positions));
}

// Works on each pin directly instead of going through AttachPinToAvatar, which looks a pin up by
// vertex and does not report whether it attached. Here a pin enters the undo lists only after it
// has been attached.
void ClothController::AttachAllPinsToAvatar()
{
    FinishClothStep();
    std::vector<Pattern*> patterns;
    std::vector<Pin*> pins;
    std::vector<vec3> positions;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        pattern->ForEachPinInOrder([&](Pin& pin) {
            const VertexRef r{static_cast<int32_t>(i), pin.m_VertexIndex};
            vec3 before;
            // Pins already held are left alone, so an undo of this command does not touch
            // attachments that were there before it.
            if (pin.m_Attached || !GetClothVertexPosition(r, before))
                return;
            int32_t collider = -1;
            int32_t triangle = -1;
            vec3 barycentric;
            if (!AttachVertexToNearestCollider(r, collider, triangle, barycentric))
                return;
            const Mesh* mesh = GetColliders()[static_cast<size_t>(collider)];
            pin.AttachToAvatar(collider, triangle, barycentric, static_cast<int32_t>(mesh->GetTriangleCount()),
                               static_cast<int32_t>(mesh->GetMeshVertexCount()));
            patterns.push_back(pattern);
            pins.push_back(&pin);
            positions.push_back(before);
        });
    }
    UpdateRenderShapesIfShown();
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    // Without a pattern editor the attachments stand but leave no undo record. When nothing was
    // attached, no empty record is pushed.
    if (editor != nullptr && !pins.empty())
        editor->PushUndo(new UnReAttachPins(editor, patterns, pins, positions));
}

void ClothController::DetachSelectedPinsFromAvatar()
{
    FinishClothStep();
    std::vector<Element*> selected;
    GetSelectedPins(selected);
    // List indices are refreshed before the loop because the vertex references built below name
    // their pattern by list index.
    m_patterns.UpdateIndices();
    std::vector<Pattern*> patterns;
    std::vector<Pin*> pins;
    for (Element* element : selected) {
        Pin* pin = nullptr;
        int32_t index = -1;
        Pattern* pattern = OwnerOfSelectedPin(m_patterns, element, pin, index);
        if (pattern == nullptr)
            continue;
        patterns.push_back(pattern);
        pins.push_back(pin);
        DetachPinFromAvatar({index, pin->m_VertexIndex});
    }
    if (PatternEditor* editor = Library::Instance().FindPatternEditor())
        editor->PushUndo(new UnReDetachPins(editor, patterns, pins));
}

void ClothController::DetachAllPinsFromAvatar()
{
    FinishClothStep();
    std::vector<Pattern*> patterns;
    std::vector<Pin*> pins;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        pattern->ForEachPinInOrder([&](Pin& pin) {
            // Pins that are not attached stay out of the record, so undoing it concerns just the
            // pins freed here. Two attached pins on one vertex are both freed and both recorded.
            if (!pin.m_Attached)
                return;
            pin.DetachFromAvatar();
            const int32_t s = GetSolverVertex({static_cast<int32_t>(i), pin.m_VertexIndex});
            if (s >= 0 && IsClothBuilt())
                DetachVertex(static_cast<uint32_t>(s));
            patterns.push_back(pattern);
            pins.push_back(&pin);
        });
    }
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor != nullptr && !pins.empty())
        editor->PushUndo(new UnReDetachPins(editor, patterns, pins));
}

}  // namespace Tandrel
