#pragma once

#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// An edge of the mesh passing through the triangle that keeps this record.
struct TriangleEdgeIntersection {
    std::uint32_t m_Edge = 0;
    // Barycentric weights of the crossing point in the triangle.
    vec3 m_Weights;
    // Position of the crossing on the edge: 0 at vertex a, 1 at vertex b.
    float m_T = 0.0f;
    // Unit push that shortens the intersection contour.
    vec3 m_Direction;
    float m_Depth = 0.0f;
    bool m_Visited = false;
};

}  // namespace Tandrel
