#pragma once

#include "Cloth/Solver/VertexTriangleCollision.h"
#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// Two edges crossing within the step.
struct EdgeEdgeCollision {
    std::uint32_t m_OtherEdge = 0;
    // Parameters (0 to 1) on this edge and on the other.
    float m_S = 0.0f;
    float m_T = 0.0f;
    float m_Time = kNoCollisionTime;
    vec3 m_Normal;
    bool m_Skip = false;
};

}  // namespace Tandrel
