#pragma once

#include "Math/vec3.h"

#include <cfloat>
#include <cstdint>

namespace Tandrel {

class Mesh;

// Per solver vertex: its attachment to a collider and the earliest impact
// applied to it in the current self-collision pass.
struct DeforTandrelVertex {
    Mesh* m_AttachedCollider = nullptr;  // not owned; null when free
    bool m_Solid = false;
    std::uint32_t m_ColliderElement = 0;  // collider triangle or vertex
    std::uint32_t m_ClothTriangle = 0;
    // Offset and constraint direction in the collider vertex's frame.
    vec3 m_LocalOffset;
    vec3 m_LocalDirection;
    float m_EarliestImpactTime = FLT_MAX;
};

}  // namespace Tandrel
