#pragma once

#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// Time of a collision record that holds no collision: just past the end of
// the step.
inline constexpr float kNoCollisionTime = 1.00001f;

// A vertex hitting a triangle within the step.
struct VertexTriangleCollision {
    std::uint32_t m_Triangle = 0;
    // Barycentric weights of the hit point in the triangle.
    vec3 m_Weights;
    // Fraction of the step.
    float m_Time = kNoCollisionTime;
    // Self-collision: the triangle's normal at impact turned against the
    // vertex's relative motion. Collider contact: the collider's normal.
    vec3 m_Normal;
    bool m_Skip = false;
    // Self-collision: no turn of the normal was needed.
    bool m_Side = false;
};

}  // namespace Tandrel
