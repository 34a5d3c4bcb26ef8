#pragma once

#include "Cloth/Solver/EdgeEdgeCollision.h"
#include "Cloth/Solver/RecordList.h"
#include "Cloth/Solver/EdgeEdgeProximity.h"
#include "Math/vec3.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// Collision state of one unique edge of an interactive mesh.
struct InteractiveEdge {
    std::uint32_t m_VertexA = 0;  // the smaller vertex index
    std::uint32_t m_VertexB = 0;  // the larger one
    // Non-degenerate triangles only, lower-numbered first.
    std::vector<std::uint32_t> m_AdjacentTriangles;
    float m_Thickness = 1.5f;  // mm
    std::int32_t m_Layer = 0;
    vec3 m_BoxMin;
    vec3 m_BoxMax;
    RecordList<EdgeEdgeProximity> m_Proximities;
    // The earliest edge-edge self-collision with this as the lower edge.
    EdgeEdgeCollision m_SelfCollision;
    // Its sub-layer patterns are those of its adjacent triangles: no list of
    // its own.

    // --- self-collision searches ---
    // Switches off the first proximity with the other edge.
    void DisableProximityTo(std::uint32_t otherEdge)
    {
        for (EdgeEdgeProximity& proximity : m_Proximities) {
            if (proximity.m_OtherEdge == otherEdge) {
                proximity.m_Active = false;
                return;
            }
        }
    }
    // --- end self-collision searches ---
};

}  // namespace Tandrel
