#pragma once

#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// Two edges closer than their combined collision thickness.
struct EdgeEdgeProximity {
    std::uint32_t m_OtherEdge = 0;
    float m_S = 0.0f;
    float m_T = 0.0f;
    // Unit normal from the other edge towards this one.
    vec3 m_Normal;
    float m_Distance = 0.0f;
    bool m_Side = false;
    // Cleared for pairs around an intersection.
    bool m_Active = true;
    bool m_Handled = false;
    // Written by the avoidance forces: the pair pushes along -m_Normal. Its
    // contact springs are made later, in list order, from this.
    bool m_Reversed = false;
};

}  // namespace Tandrel
