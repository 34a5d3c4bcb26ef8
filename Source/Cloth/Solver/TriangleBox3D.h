#pragma once

#include <cstdint>

namespace Tandrel {

// Bounding box of one avatar triangle, as the accessory map maker fills it
// for the voxel grid; the grid reads only the six box values.
struct TriangleBox3D {
    std::uint32_t m_Corners[3] = {0, 0, 0};
    float m_MinX = 0.0f;
    float m_MinY = 0.0f;
    float m_MinZ = 0.0f;
    float m_MaxX = 0.0f;
    float m_MaxY = 0.0f;
    float m_MaxZ = 0.0f;
    std::uint32_t m_Extra = 0;
};

}  // namespace Tandrel
