#pragma once

#include "Ingredient/Element.h"
#include "PatternEditor/SeamLine.h"

namespace Tandrel {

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
};

}  // namespace Tandrel
