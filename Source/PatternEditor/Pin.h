#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/ElementVector.h"
#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"

#include <cstdint>
#include <cstdio>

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
};

using PinList = ElementVector<Pin*>;

}  // namespace Tandrel
