#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/vec3.h"
#include "PatternEditor/SeamLine.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class ClothController;

// Two pattern edges sewn together (element type 20). The pair owns its two
// sides by value.
class SeamLinePair : public Element {
public:
    SeamLinePair()
    {
        SetType(kElementTypeSeamLinePair);
        SetName(QStringLiteral("SeamLinePair"));
    }
    // The sides copied with all their flags and vectors.
    SeamLinePair(const SeamLine& sideA, const SeamLine& sideB) : SeamLinePair()
    {
        m_SideA = sideA;
        m_SideB = sideB;
    }

    // Two patterns, or two holes; nothing else is sewn in the cloth.
    bool ConnectsSewableShapes() const;
    bool IsSewn() const { return m_Sewn; }
    void SetSewn(bool sewn) { m_Sewn = sewn; }
    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }

    SeamLine m_SideA;
    SeamLine m_SideB;
    bool m_Sewn = false;
    bool m_Active = true;

    // --- cloth ---
    // The per-vertex work arrays follow the length n of side A's mesh point
    // list: 2n positions and the indices 0 .. 2n - 1.
    void ResizeWorkArrays();
    // Store the value; while the pair is welded into the current cloth its
    // seam hinges take it.
    void SetFoldAngle(float value);
    void SetFoldStrength(float strength);
    // The fold strength into the pair's seam hinges of the controller's
    // cloth, when the pair is sewn, welded and the cloth is built.
    void ApplyFoldStrength(ClothController* controller);
    float GetFoldAngle() const { return m_FoldAngle; }
    float GetFoldStrength() const { return m_FoldStrength; }

    // The solver springs of the pair in the current cloth, in side order.
    std::vector<uint32_t> m_SpringIndices;
    // The pair's seam hinges in the current cloth: -1 when it has none.
    int32_t m_FirstSeamWing = -1;
    int32_t m_SeamWingCount = 0;
    float m_FoldAngle = 0.0f;
    float m_FoldStrength = 1.0f;
    std::vector<vec3> m_WorkPositions;
    std::vector<uint32_t> m_WorkIndices;

private:
    // Writes into each seam hinge of the built cloth; false when the pair
    // has none there.
    template <class Write>
    bool WriteSeamWings(ClothController* controller, Write&& write);
    // --- end cloth ---
};

}  // namespace Tandrel
