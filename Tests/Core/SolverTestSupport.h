#pragma once

#include "Cloth/Solver/DeforTandrelProperties.h"

#include <omp.h>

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
class ThreadCount {
public:
    explicit ThreadCount(int count) : m_Previous(omp_get_max_threads()) { omp_set_num_threads(count); }
    ~ThreadCount() { omp_set_num_threads(m_Previous); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

private:
    int m_Previous;
};

}  // namespace Tandrel::Test
