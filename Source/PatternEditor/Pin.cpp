/*
 * Constructs and copies pins, and selects the pins that share an id. The selection searches the
 * cloth controller's patterns, looking both at the pins a pattern holds itself and at those on its
 * lines.
 */
#include "PatternEditor/Pin.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/Pattern.h"

namespace Tandrel {

// Only the four given values are set; the collider binding and the position keep their defaults,
// and the pin starts unattached.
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

void Pin::SelectLinkedPins()
{
    ClothController* cloth = Library::Instance().GetClothController();
    // Without a cloth controller the assertion is raised and nothing is selected.
    if (!trAssert(cloth != nullptr, __FILE__, __LINE__))
        return;
    const auto selectLinked = [this](const PinList& pins) {
        for (Pin* pin : pins) {
            // This pin matches its own id, so it is selected too if one of the searched lists
            // holds it. Pins already selected elsewhere are not deselected.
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

}  // namespace Tandrel
