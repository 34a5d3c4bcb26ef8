#pragma once

#include "Cloth/Solver/Intersection.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Tandrel {

// The crossings of one side of an intersection contour.
struct IntersectionPath {
    // How the contour ends in each tracing direction.
    enum EndKind : std::int32_t {
        kClosed = 0,
        kCrossingSurfaceBoundary = 1,
        kSharedVertex = 2,
        kCrossedSurfaceBoundary = 3,
        kOpen = 4,
        kNotSeparating = 5,
    };

    std::vector<Intersection> m_Intersections;
    // A trace that stops without reaching an end of its own leaves "open".
    std::array<std::int32_t, 2> m_EndKinds = {kOpen, kOpen};
    std::uint32_t m_SharedVertexCount = 0;
    std::array<std::uint32_t, 2> m_SharedVertices = {0, 0};
    bool m_Ignored = false;
};

}  // namespace Tandrel
