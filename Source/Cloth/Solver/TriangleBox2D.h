#pragma once

#include <cstdint>

namespace Tandrel {

// Bounding box of one triangle of a pattern's 2D mesh, as the 2D mesh fills
// it for the voxel grid; the grid reads only the four box values.
struct TriangleBox2D {
    std::uint32_t m_Triangle = 0;
    std::uint32_t m_Corners[3] = {0, 0, 0};
    float m_MinX = 0.0f;
    float m_MinY = 0.0f;
    float m_MaxX = 0.0f;
    float m_MaxY = 0.0f;
    float m_Extra = 0.0f;
};

}  // namespace Tandrel
