#pragma once

#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Cloth/Solver/TeamSizeScope.h"

namespace Tandrel::Test {

// Still air, no proximity or self-collision work: only the phases a test
// switches on run.
inline DeforTandrelProperties QuietProperties()
{
    DeforTandrelProperties properties;
    properties.m_ProximityVertexTriangle = false;
    properties.m_ProximityEdgeEdge = false;
    properties.m_IntersectionResolution = false;
    properties.m_SelfCollisionTriangleVertex = false;
    properties.m_SelfCollisionEdgeEdge = false;
    return properties;
}

// Sets the OpenMP thread count for a scope and gives the test program its
// own count back.
using ThreadCount = TeamSizeScope;

}  // namespace Tandrel::Test
