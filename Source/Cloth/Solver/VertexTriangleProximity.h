#pragma once

#include "Math/vec3.h"

#include <cstdint>

namespace Tandrel {

// A vertex closer to a triangle than their combined collision thickness.
struct VertexTriangleProximity {
    std::uint32_t m_Triangle = 0;
    // Weights of the nearest point of the offset triangle.
    vec3 m_Weights;
    float m_Distance = 0.0f;
    // Unit normal from the triangle towards the vertex.
    vec3 m_Normal;
    // The pair lies in a region that has passed through the other surface.
    bool m_Side = false;
    bool m_Handled = false;
    bool m_Active = true;
    // Written by the avoidance forces: the pair pushes along -m_Normal. Its
    // contact springs are made later, in list order, from this.
    bool m_Reversed = false;
};

}  // namespace Tandrel
