#pragma once

#include "Cloth/Solver/RecordList.h"
#include "Cloth/Solver/VertexSolidTriangleCollision.h"
#include "Cloth/Solver/VertexTriangleCollision.h"
#include "Cloth/Solver/VertexTriangleProximity.h"
#include "Math/vec3.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// Collision state of one vertex of an interactive mesh.
struct InteractiveVertex {
    float m_Thickness = 1.5f;  // mm
    std::vector<std::uint32_t> m_IncidentEdges;
    // Non-degenerate triangles only.
    std::vector<std::uint32_t> m_IncidentTriangles;
    vec3 m_BoxMin;
    vec3 m_BoxMax;
    // The earliest vertex-triangle self-collision in the current step.
    VertexTriangleCollision m_SelfCollision;
    // Contacts with collider triangles, earliest first.
    RecordList<VertexSolidTriangleCollision> m_Contacts;
    RecordList<VertexTriangleProximity> m_Proximities;
    // Two of its contacts push from opposite sides.
    bool m_Squeezed = false;
    std::int32_t m_Layer = 0;
    // Its sub-layer patterns are those of its incident triangles
    // (InteractiveTriangle::m_SubLayerShapeId): no list of its own.
};

}  // namespace Tandrel
