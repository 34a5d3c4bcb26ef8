// The counts and the refresh of recorded cloth frames played back.
#include "Cloth/ClothController.h"

#include "PatternEditor/Model/Pattern.h"

#include <algorithm>

namespace Tandrel {

uint32_t ClothController::GetWeldedVertexCount()
{
    if (m_representativeNumbering.empty())
        BuildRepresentativeVertexMap(m_representativeNumbering, false);
    int32_t largest = -1;
    for (const auto& [vertex, index] : m_representativeNumbering)
        largest = std::max(largest, index);
    return static_cast<uint32_t>(largest + 1);
}

void ClothController::EndSetVertices()
{
    ResetMotion();
    UpdateRenderShapesIfShown();
}

}  // namespace Tandrel
