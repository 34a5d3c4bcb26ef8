#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/ElementVector.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel {

// A pin (element type 32): holds one cloth vertex of a pattern in place, or
// ties it to the avatar. A line keeps the pins that lie on it; a pattern
// keeps those at its inner vertices. Pins created together share a pin id.
class Pin : public Element {
public:
    // A pin on a line at the line's local parameter.
    Pin(float lineParameter, int32_t vertexIndex, int32_t pinId, int32_t ownerPatternId);
    // A copy is a new element (new id) with every pin value copied.
    Pin(const Pin& other);
    Pin& operator=(const Pin&) = delete;
    ~Pin() override;

    // Binary records
    // Reads a pin record (Read), then takes the owner pattern id.
    Pin(FILE* file, uint32_t version, uint32_t& pinIdCounter, int32_t ownerPatternId);
    // The 49-byte record: every field, the pin id last.
    bool Write(FILE* file) const;
    // The 45-byte record of files before 209 takes the counter's value as
    // its pin id and advances it; later records carry their id, and the
    // counter is raised above it. False when the record is cut short.
    bool Read(FILE* file, uint32_t version, uint32_t& pinIdCounter);
    // Size of a pin record of a file of that version.
    static uint32_t RecordBytes(uint32_t version) { return version >= 209 ? 49 : 45; }

    // Selects every pin of the cloth's patterns, on a pattern or on its
    // lines, that shares this pin's id. The cloth controller must exist.
    void SelectLinkedPins();

    // The pattern the pin lies on; null when it is gone.
    const class Pattern* OwnerPattern() const;

    float m_LineParameter = 0.0f;
    // The vertex's 2D position under the pattern's world transform when the
    // pin was made at an inner vertex.
    vec2 m_Position;
    int32_t m_VertexIndex = 0;
    bool m_Attached = false;
    int32_t m_ColliderIndex = 0;
    int32_t m_TriangleIndex = 0;
    vec3 m_Barycentric;
    int32_t m_ColliderTriangleCount = 0;
    int32_t m_ColliderVertexCount = 0;
    int32_t m_PinId = 0;
    // Element id of the pattern that owns the pin.
    int32_t m_OwnerPatternId = 0;

    // --- meshperf ---
    // Work values, never stored: the 3D point of the pin's vertex taken just
    // before a remeshing that keeps the drape; the flag says whether the
    // last remeshing took one. Every constructor, the copy's too, clears them.
    vec3 m_Recorded3DPoint;
    bool m_HasRecorded3DPoint = false;
    // --- end meshperf ---

    // --- element operations ---
    // A pin inside the pattern at its position (pattern frame).
    Pin(const vec2& position, int32_t vertexIndex, int32_t pinId, int32_t ownerPatternId);
    // Every value given (a copied pattern's pins).
    Pin(float lineParameter, const vec2& position, int32_t vertexIndex, int32_t pinId, int32_t ownerPatternId);

    void AttachToAvatar(int32_t colliderIndex, int32_t triangleIndex, const vec3& barycentric,
                        int32_t colliderTriangleCount, int32_t colliderVertexCount);
    // Attached again with the values kept from the last attachment.
    void SetAttached() { m_Attached = true; }
    // The attachment values stay, so that undo can attach it again.
    void DetachFromAvatar() { m_Attached = false; }

    // The owner pattern's current 3D point of the pin's vertex.
    vec3 GetPosition() const override;
    // Every selected pin of every pattern of the cloth.
    void CollectSelectedForRemoval(std::vector<Element*>& out) override;
    // Selects every pin of the group (the pins sharing this pin's id).
    void SelectGroup();
    // Move and turn the cloth vertices of every selected pin; an attached
    // pin holds still.
    void Translate(const vec3& offset) override;
    void Rotate(const vec3& axis, float angle, const vec3& pivot) override;
    // The 3D pick of this pin: the cloth grabs its vertex; with select, W
    // held removes the group, else the modifiers select or unselect it.
    void Pick3D(const vec3& point, const vec3& direction, bool select) override;

private:
    // The owner pattern, asserted to be a live pattern.
    class Pattern* FindOwnerPattern() const;
    // (position in the cloth, vertex) of every selected pin; false without a cloth.
    bool CollectSelectedVertexRefs(std::set<std::pair<int32_t, int32_t>>& out) const;
    // --- end element operations ---
};

using PinList = ElementVector<Pin*>;

}  // namespace Tandrel
