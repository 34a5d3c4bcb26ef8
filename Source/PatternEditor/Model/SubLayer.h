#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>
#include <cstdio>

namespace Tandrel {

class Camera;
class Pattern;
class PatternList;

// States that one pattern lies over another (upper over lower) with a
// direction flag; the cloth controller reads the pairs into its layer table.
class SubLayer {
public:
    // Upper and lower looked up by element id; kept only when they are patterns.
    SubLayer(uint32_t upperId, uint32_t lowerId, bool direction);
    // Reads the record; check IsValid afterwards.
    SubLayer(FILE* file, const PatternList& patterns, uint32_t baseIndex);
    // Undo keeps whole copies of the editor's list.
    SubLayer(const SubLayer&) = default;
    SubLayer& operator=(const SubLayer&) = default;
    virtual ~SubLayer();

    bool GetDirection() const { return m_Direction; }
    void SetDirection(bool direction) { m_Direction = direction; }
    Pattern* GetUpper() const { return m_pUpper; }
    Pattern* GetLower() const { return m_pLower; }
    // Both patterns are known.
    bool IsValid() const { return m_pUpper != nullptr && m_pLower != nullptr; }

    // i32 upper index, i32 lower index (positions in the pattern list), one
    // byte direction. Both patterns must exist and be in the list.
    bool Write(FILE* file, const PatternList& patterns) const;
    // Reads the 9-byte record; indices are relative to baseIndex, the list
    // position of the first pattern read from the same file. False, with a
    // notice and the patterns left null, when the record is cut short or an
    // index names no pattern (the caller skips the record).
    bool Read(FILE* file, const PatternList& patterns, uint32_t baseIndex);

    // An arrow from the lower pattern's centre to the upper one's, with a
    // marker halfway that shows a plus for direction set, else a minus.
    // Nothing without both patterns.
    void Draw(const Camera& camera) const;
    void DrawMarker(const vec2& position, const vec3& colour, const Camera& camera) const;
    // The hover pass sets the hovered and marker-highlighted flags, the
    // click pass the selection; a point within 7 pixels of the marker only
    // reports the marker (highlighted, or clicked) and selects nothing.
    // True when the point is on the marker or within maxDistance of the arrow.
    bool Pick(const vec2& point, float maxDistance, bool hoverPass, const Camera& camera, bool& markerClicked);
    void ClearHover();

    // The record with the patterns' indices among their parent's children
    // (as of its last ReindexChildren), as the garment section stores it.
    // False when either pattern is missing or carries no index.
    bool WriteReindexed(FILE* file) const;

    bool m_Selected = false;
    bool m_Hovered = false;
    bool m_MarkerHighlighted = false;

private:
    Pattern* m_pUpper = nullptr;
    Pattern* m_pLower = nullptr;
    bool m_Direction = true;
};

}  // namespace Tandrel
