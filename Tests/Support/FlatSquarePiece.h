#pragma once

// A 10 x 10 piece meshed as two triangles, lying flat at z = 0, and the
// cloth render geometry over it: the smallest piece a render shape can show.

#include "PatternEditor/Drawing/ClothShape.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/Pattern.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel::Test {

inline const std::vector<vec2>& FlatSquareOutline()
{
    static const std::vector<vec2> outline = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
    return outline;
}

// Meshes the piece (made on FlatSquareOutline) and returns the cloth shape
// that draws it.
inline std::unique_ptr<ClothShape> MeshFlatSquarePiece(Pattern& pattern)
{
    pattern.m_Positions = FlatSquareOutline();
    pattern.m_VertexCount = 4;
    pattern.m_TriangleCount = 2;
    pattern.m_Indices = {0, 1, 2, 0, 2, 3};
    pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
    ClothShape::Geometry geometry;
    geometry.m_positions = pattern.GetPositions3D();
    geometry.m_lists = {{0, 1, 2, 0, 2, 3}};
    return std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                        std::span<const std::pair<int32_t, int32_t>>(), &pattern);
}

}  // namespace Tandrel::Test
