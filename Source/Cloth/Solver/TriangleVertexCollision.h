#pragma once

#include "Cloth/Solver/VertexTriangleCollision.h"
#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// A vertex hitting this triangle within the step.
struct TriangleVertexCollision {
    std::uint32_t m_Vertex = 0;
    vec3 m_Weights;
    float m_Time = kNoCollisionTime;
    // Self-collision: the negated normal of the vertex's record; collider
    // contact: an offset written by the contact pass.
    vec3 m_Direction;
};

}  // namespace Tandrel
