#pragma once

#include "Ingredient/vec2.h"

#include <cstdint>
#include <vector>

// The parsed outline of one "InternalShape" element of a PACX document, as
// the document reader hands it to the shapes.
namespace Tandrel {

struct PacxPointRecord {
    // One position per graded size.
    std::vector<vec2> m_SizePositions;
    vec2 m_Position;
};

// One outline line: its end points are the first and the last point record,
// the others its control points.
struct PacxLineRecord {
    int32_t m_GID = 0;
    int32_t m_CurveType = 0;
    std::vector<PacxPointRecord> m_Points;
};

struct PacxShapeRecord {
    uint32_t m_GID = 0;
    bool m_Hole = false;
    bool m_Closed = false;
    // The shape's placement, in mat3 storage order.
    float m_Transform[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<PacxLineRecord> m_Lines;
};

}  // namespace Tandrel
