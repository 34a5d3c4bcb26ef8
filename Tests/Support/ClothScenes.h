#pragma once

// Cloth meshes for the solver's tests and benchmark: square grids with a
// flat rest layout, bending hinges over every interior edge and a UV
// sphere for the skin collider. Header-only and free of Qt, so that the
// solver benchmark can use it too.

#include "Cloth/Solver/BendingWing.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Math/vec3.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel::ClothScenes {

struct ClothMesh {
    std::vector<vec3> m_Positions;
    // The flat layout in the pattern plane (z = 0).
    std::vector<vec3> m_RestPositions;
    std::vector<std::uint32_t> m_Triangles;
    std::vector<BendingWing> m_Hinges;
};

// One hinge per edge shared by exactly two triangles, filled the way the
// cloth controller does: hinge 1 and hinge 2 are corners k + 1 and k of
// triangle 1 along the shared edge, tips are the opposite corners, and
// flip marks a second triangle wound the same way along the edge.
inline std::vector<BendingWing> MakeHinges(const std::vector<std::uint32_t>& triangles)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::pair<std::uint32_t, int>>> edges;
    const std::uint32_t count = static_cast<std::uint32_t>(triangles.size() / 3);
    for (std::uint32_t t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = triangles[3 * t + k];
            const std::uint32_t b = triangles[3 * t + (k + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back({t, k});
        }
    }
    std::vector<BendingWing> hinges;
    for (const auto& [key, uses] : edges) {
        if (uses.size() != 2)
            continue;
        const auto [t1, k1] = uses[0];
        const auto [t2, k2] = uses[1];
        BendingWing hinge;
        hinge.m_Triangle1 = t1;
        hinge.m_Triangle2 = t2;
        hinge.m_Hinge2 = triangles[3 * t1 + k1];
        hinge.m_Hinge1 = triangles[3 * t1 + (k1 + 1) % 3];
        hinge.m_Tip1 = triangles[3 * t1 + (k1 + 2) % 3];
        hinge.m_Tip2 = triangles[3 * t2 + (k2 + 2) % 3];
        hinge.m_Flip = triangles[3 * t2 + k2] == hinge.m_Hinge2;
        hinges.push_back(hinge);
    }
    return hinges;
}

// A square of columns x rows vertices, spacing apart, at origin + i
// spacing u + j spacing v; its triangles face along u x v. The rest layout
// is the same square at (i spacing, j spacing, 0).
inline ClothMesh MakeGrid(int columns, int rows, float spacing, const vec3& origin, const vec3& u, const vec3& v)
{
    ClothMesh mesh;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const float x = static_cast<float>(i) * spacing;
            const float y = static_cast<float>(j) * spacing;
            mesh.m_Positions.push_back(origin + x * u + y * v);
            mesh.m_RestPositions.push_back(vec3(x, y, 0.0f));
        }
    }
    const auto index = [columns](int i, int j) { return static_cast<std::uint32_t>(j * columns + i); };
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < columns; ++i) {
            // Alternate the diagonals so the sheet has no preferred fold.
            if ((i + j) % 2 == 0) {
                mesh.m_Triangles.insert(mesh.m_Triangles.end(),
                                        {index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j),
                                         index(i + 1, j + 1), index(i, j + 1)});
            } else {
                mesh.m_Triangles.insert(mesh.m_Triangles.end(),
                                        {index(i, j), index(i + 1, j), index(i, j + 1), index(i + 1, j),
                                         index(i + 1, j + 1), index(i, j + 1)});
            }
        }
    }
    mesh.m_Hinges = MakeHinges(mesh.m_Triangles);
    return mesh;
}

// A horizontal square facing up (+y), its corner at origin, spreading
// along +x and -z.
inline ClothMesh MakeHorizontalGrid(int side, float spacing, const vec3& origin)
{
    return MakeGrid(side, side, spacing, origin, vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f));
}

// A vertical square facing +z, hanging down from its top row: row 0 is at
// the top.
inline ClothMesh MakeHangingGrid(int side, float spacing, const vec3& topLeft)
{
    return MakeGrid(side, side, spacing, topLeft, vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f));
}

// The whole mesh as cloth, without seams.
inline bool SetupCloth(DeforTandrel& cloth, const ClothMesh& mesh, const DeforTandrelProperties& properties,
                       std::span<Mesh* const> colliders = {})
{
    const std::uint32_t n = static_cast<std::uint32_t>(mesh.m_Positions.size());
    const std::uint32_t triangles = static_cast<std::uint32_t>(mesh.m_Triangles.size() / 3);
    return cloth.SetupCloth(n, mesh.m_Positions, mesh.m_RestPositions, triangles, mesh.m_Triangles,
                            mesh.m_Triangles, {}, mesh.m_Hinges, {}, {}, {}, {}, colliders, properties);
}

struct SphereMesh {
    std::vector<vec3> m_Positions;
    std::vector<std::uint32_t> m_Triangles;
};

// A UV sphere wound outward, with single poles.
inline SphereMesh MakeSphere(const vec3& centre, float radius, int slices, int stacks)
{
    SphereMesh sphere;
    sphere.m_Positions.push_back(centre + vec3(0.0f, radius, 0.0f));
    for (int j = 1; j < stacks; ++j) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(stacks);
        for (int i = 0; i < slices; ++i) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(slices);
            sphere.m_Positions.push_back(centre
                                         + radius
                                             * vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                                                    -std::sin(theta) * std::sin(phi)));
        }
    }
    const std::uint32_t bottom = static_cast<std::uint32_t>(sphere.m_Positions.size());
    sphere.m_Positions.push_back(centre - vec3(0.0f, radius, 0.0f));
    const auto ring = [slices](int j, int i) {
        return static_cast<std::uint32_t>(1 + (j - 1) * slices + (i % slices));
    };
    for (int i = 0; i < slices; ++i)
        sphere.m_Triangles.insert(sphere.m_Triangles.end(), {0u, ring(1, i), ring(1, i + 1)});
    for (int j = 1; j + 1 < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            sphere.m_Triangles.insert(sphere.m_Triangles.end(), {ring(j, i), ring(j + 1, i), ring(j + 1, i + 1)});
            sphere.m_Triangles.insert(sphere.m_Triangles.end(), {ring(j, i), ring(j + 1, i + 1), ring(j, i + 1)});
        }
    }
    for (int i = 0; i < slices; ++i)
        sphere.m_Triangles.insert(sphere.m_Triangles.end(), {ring(stacks - 1, i), bottom, ring(stacks - 1, i + 1)});
    return sphere;
}

}  // namespace Tandrel::ClothScenes
