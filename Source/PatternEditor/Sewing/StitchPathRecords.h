#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// One point of a stitch path, shared by the edges that meet there.
struct StitchPathPoint {
    vec2 m_Position;
    // Where the offset path touches or crosses itself.
    bool m_Crossing = false;
    // Its place in the point list, which edges name.
    uint32_t m_Index = 0;
};

// One straight edge of a stitch path between two points of its list.
struct StitchPathEdge {
    StitchPathEdge(uint32_t from, uint32_t to) : m_From(from), m_To(to) {}

    uint32_t m_From = 0;
    uint32_t m_To = 0;
    // Unit vector toward the side the stitch lies on.
    vec2 m_Normal;
    // False marks an edge that is to be dropped.
    bool m_Stitched = true;
};

// One quad of a stitch strip. Corners: 0 the start moved to the normal side,
// 1 the start moved to the other side, 2 the end moved to the other side,
// 3 the end moved to the normal side. A corner piece is the wedge at an
// extended end: its corner side names the corner that repeats another.
struct StitchSegment {
    std::vector<vec2> m_Corners;
    std::vector<vec2> m_TextureCoordinates;
    bool m_CornerPiece = false;
    int32_t m_CornerSide = -1;
    // The last quad of a run whose repeats are rounded together.
    bool m_RunEnd = false;
};

}  // namespace Tandrel
