#pragma once

// Layered cloth scenes for the self-collision tests: several pieces joined
// into one solver cloth, each piece a pattern, and an independent count of
// the places where the cloth passes through itself.

#include "Cloth/Solver/DeforTandrel.h"
#include "Math/vec3.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel::SelfCollisionScenes {

struct Pieces {
    ClothScenes::ClothMesh m_Mesh;
    // Solver triangles of each piece, in piece order.
    std::vector<std::vector<std::uint32_t>> m_Triangles;
};

inline Pieces Join(std::span<const ClothScenes::ClothMesh> pieces)
{
    Pieces joined;
    for (const ClothScenes::ClothMesh& piece : pieces) {
        const std::uint32_t offset = static_cast<std::uint32_t>(joined.m_Mesh.m_Positions.size());
        const std::uint32_t first = static_cast<std::uint32_t>(joined.m_Mesh.m_Triangles.size() / 3);
        joined.m_Mesh.m_Positions.insert(joined.m_Mesh.m_Positions.end(), piece.m_Positions.begin(),
                                         piece.m_Positions.end());
        joined.m_Mesh.m_RestPositions.insert(joined.m_Mesh.m_RestPositions.end(), piece.m_RestPositions.begin(),
                                             piece.m_RestPositions.end());
        for (const std::uint32_t corner : piece.m_Triangles)
            joined.m_Mesh.m_Triangles.push_back(corner + offset);
        std::vector<std::uint32_t> triangles;
        for (std::uint32_t t = 0; t < piece.m_Triangles.size() / 3; ++t)
            triangles.push_back(first + t);
        joined.m_Triangles.push_back(std::move(triangles));
    }
    joined.m_Mesh.m_Hinges = ClothScenes::MakeHinges(joined.m_Mesh.m_Triangles);
    return joined;
}

// A square of side x side vertices (side at least 4), its corner at origin,
// lying along +x and -z and folded over onto itself across the middle: the
// upper half lies gap above the lower half, facing down, and the fold runs
// round one column half a gap beyond the fold line. The rest layout is the
// flat square.
inline ClothScenes::ClothMesh MakeFoldedSquare(int side, float spacing, const vec3& origin, float gap)
{
    ClothScenes::ClothMesh mesh = ClothScenes::MakeHorizontalGrid(side, spacing, origin);
    const int fold = side / 2 - 1;
    const float foldX = static_cast<float>(fold) * spacing;
    for (int j = 0; j < side; ++j) {
        for (int i = fold + 1; i < side; ++i) {
            vec3& p = mesh.m_Positions[static_cast<std::size_t>(j * side + i)];
            const float z = p.z;
            if (i == fold + 1)
                p = origin + vec3(foldX + 0.5f * gap, 0.5f * gap, 0.0f);
            else
                p = origin + vec3(foldX - static_cast<float>(i - fold - 2) * spacing, gap, 0.0f);
            p.z = z;
        }
    }
    return mesh;
}

// Every piece becomes a pattern of the sub-layer map.
inline void SetSubLayers(DeforTandrel& cloth, const Pieces& pieces, const DeforTandrel::SubLayerMap& map)
{
    std::vector<std::uint32_t> counts;
    DeforTandrel::TriangleMap triangles;
    for (std::size_t p = 0; p < pieces.m_Triangles.size(); ++p) {
        counts.push_back(static_cast<std::uint32_t>(pieces.m_Triangles[p].size()));
        for (std::size_t j = 0; j < pieces.m_Triangles[p].size(); ++j)
            triangles[{static_cast<std::int32_t>(p), static_cast<std::int32_t>(j)}]
                = static_cast<std::int32_t>(pieces.m_Triangles[p][j]);
    }
    cloth.SetSubLayers(map, counts, triangles);
}

// Whether the segment a-b passes through the inside of the triangle: the
// ends strictly on opposite sides of its plane and the crossing point
// inside all three edges.
inline bool SegmentPierces(const vec3& a, const vec3& b, const vec3& p0, const vec3& p1, const vec3& p2)
{
    const vec3 normal = Cross(p1 - p0, p2 - p0);
    const float da = Dot(a - p0, normal);
    const float db = Dot(b - p0, normal);
    if (!((da > 0.0f && db < 0.0f) || (da < 0.0f && db > 0.0f)))
        return false;
    const vec3 x = a + (da / (da - db)) * (b - a);
    const std::array<vec3, 3> p = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) {
        if (Dot(Cross(p[(k + 1) % 3] - p[k], x - p[k]), normal) < 0.0f)
            return false;
    }
    return true;
}

// Pairs of triangles without a common corner of which one has an edge
// through the other.
inline int CountTriangleIntersections(const DeforTandrel& cloth)
{
    const std::span<const vec3> x = cloth.GetPositions();
    const std::uint32_t count = cloth.GetTriangleCount();
    std::vector<vec3> low(count);
    std::vector<vec3> high(count);
    for (std::uint32_t t = 0; t < count; ++t) {
        low[t] = high[t] = x[cloth.GetCorner(t, 0)];
        for (int k = 1; k < 3; ++k) {
            const vec3& p = x[cloth.GetCorner(t, k)];
            for (int axis = 0; axis < 3; ++axis) {
                low[t][axis] = std::min(low[t][axis], p[axis]);
                high[t][axis] = std::max(high[t][axis], p[axis]);
            }
        }
    }
    const auto pierces = [&](std::uint32_t s, std::uint32_t t) {
        for (int k = 0; k < 3; ++k) {
            if (SegmentPierces(x[cloth.GetCorner(s, k)], x[cloth.GetCorner(s, (k + 1) % 3)], x[cloth.GetCorner(t, 0)],
                               x[cloth.GetCorner(t, 1)], x[cloth.GetCorner(t, 2)]))
                return true;
        }
        return false;
    };
    int crossings = 0;
    for (std::uint32_t s = 0; s < count; ++s) {
        for (std::uint32_t t = s + 1; t < count; ++t) {
            bool apart = false;
            for (int axis = 0; axis < 3; ++axis)
                apart = apart || low[s][axis] > high[t][axis] || low[t][axis] > high[s][axis];
            if (apart)
                continue;
            bool shared = false;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    shared = shared || cloth.GetCorner(s, i) == cloth.GetCorner(t, j);
            }
            if (!shared && (pierces(s, t) || pierces(t, s)))
                ++crossings;
        }
    }
    return crossings;
}

}  // namespace Tandrel::SelfCollisionScenes
