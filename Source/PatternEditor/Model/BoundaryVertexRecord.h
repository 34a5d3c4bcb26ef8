#pragma once

#include <cstdint>

namespace Tandrel {

// One point of the planar straight-line graph that an outline contributes to
// a triangulation.
struct BoundaryVertexRecord {
    // One number per outline visited.
    int32_t boundaryIndex = 0;
    int32_t lineIndex = 0;
    // -1 for a corner point.
    int32_t sampleIndex = -1;
    // Index of the following point; the ring start for the last point of a closed outline.
    int32_t nextPointIndex = 0;
    bool corner = false;
};

}  // namespace Tandrel
