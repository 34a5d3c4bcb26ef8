#pragma once
// Colliders that move under a cloth that has settled on them, for the
// solver bench: a sphere that slides sideways under its drape, and a leg
// (a capsule) that swings forward about its hip inside a tube of cloth
// hung from the hip. The collider moves rigidly from its rest positions;
// each step it is moved as the program moves the avatar's skin before the
// cloth's step, and how deep the cloth lies in the collider is measured on
// the exact solid the mesh approximates.
#include "Cloth/Solver/SkinMesh.h"
#include "Math/vec3.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace MovingColliders {

using Tandrel::vec3;
namespace ClothScenes = Tandrel::ClothScenes;

// A rigid motion that starts after the cloth has settled: a constant
// velocity, and a turn about a pivot's axis at a constant rate until the
// turn reaches its end.
struct RigidMotion {
    float m_Start = 1.0f;  // seconds of settling before the collider moves
    vec3 m_Velocity;       // mm/s
    vec3 m_Pivot;
    vec3 m_Axis = vec3(1.0f, 0.0f, 0.0f);
    float m_TurnDegrees = 0.0f;
    float m_TurnSeconds = 1.0f;

    // Whether the step that ends at the time moves the collider: the step
    // in which the turn ends still takes it the rest of the way.
    bool MovesIn(float time, float dt) const
    {
        if (time <= m_Start)
            return false;
        return m_Velocity != vec3() || (m_TurnDegrees != 0.0f && time - dt < m_Start + m_TurnSeconds);
    }

    vec3 Place(const vec3& rest, float time) const
    {
        const float moving = std::max(time - m_Start, 0.0f);
        const float turned = m_TurnDegrees * std::min(moving / m_TurnSeconds, 1.0f) * std::numbers::pi_v<float> / 180.0f;
        // Rodrigues' turn of the arm about the axis.
        const vec3 arm = rest - m_Pivot;
        const float c = std::cos(turned);
        const float s = std::sin(turned);
        const vec3 k = m_Axis;
        const vec3 spun = arm * c + Cross(k, arm) * s + k * (Dot(k, arm) * (1.0f - c));
        return m_Pivot + spun + m_Velocity * moving;
    }
};

// The exact solid the collider mesh approximates: a capsule from a to b of
// the radius (a sphere when a and b coincide), moved with the mesh.
struct Solid {
    vec3 m_A;
    vec3 m_B;
    float m_Radius = 0.0f;

    // How far the point lies inside the solid, or 0 outside.
    float DepthOf(const vec3& p, const RigidMotion& motion, float time) const
    {
        const vec3 a = motion.Place(m_A, time);
        const vec3 b = motion.Place(m_B, time);
        const vec3 ab = b - a;
        const float length = Dot(ab, ab);
        const float along = length > 0.0f ? std::clamp(Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
        const float distance = (p - (a + ab * along)).Length();
        return std::max(m_Radius - distance, 0.0f);
    }
};

// A capsule wound outward: the axis from top to bottom, hemispherical caps,
// the wall in rings as far apart as the caps' rings.
inline ClothScenes::SphereMesh MakeCapsule(const vec3& top, float length, float radius, int slices, int capStacks)
{
    ClothScenes::SphereMesh capsule;
    std::vector<float> heights;  // ring heights below the top centre
    std::vector<float> radii;
    for (int j = 1; j <= capStacks; ++j) {
        const float theta = 0.5f * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(capStacks);
        heights.push_back(radius * std::cos(theta));
        radii.push_back(radius * std::sin(theta));
    }
    const float spacing = 0.5f * std::numbers::pi_v<float> * radius / static_cast<float>(capStacks);
    const int wallRings = std::max(1, static_cast<int>(std::lround(length / spacing)));
    for (int j = 1; j <= wallRings; ++j) {
        heights.push_back(-length * static_cast<float>(j) / static_cast<float>(wallRings));
        radii.push_back(radius);
    }
    for (int j = capStacks - 1; j >= 1; --j) {
        heights.push_back(-length - (heights[static_cast<std::size_t>(j - 1)]));
        radii.push_back(radii[static_cast<std::size_t>(j - 1)]);
    }
    capsule.m_Positions.push_back(top + vec3(0.0f, radius, 0.0f));
    for (std::size_t j = 0; j < heights.size(); ++j) {
        for (int i = 0; i < slices; ++i) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(slices);
            capsule.m_Positions.push_back(top + vec3(radii[j] * std::cos(phi), heights[j], -radii[j] * std::sin(phi)));
        }
    }
    const auto rings = static_cast<int>(heights.size());
    const auto bottom = static_cast<std::uint32_t>(capsule.m_Positions.size());
    capsule.m_Positions.push_back(top + vec3(0.0f, -length - radius, 0.0f));
    const auto ring = [slices](int j, int i) { return static_cast<std::uint32_t>(1 + j * slices + (i % slices)); };
    std::vector<std::uint32_t>& t = capsule.m_Triangles;
    for (int i = 0; i < slices; ++i)
        t.insert(t.end(), {0u, ring(0, i), ring(0, i + 1)});
    for (int j = 0; j + 1 < rings; ++j) {
        for (int i = 0; i < slices; ++i) {
            t.insert(t.end(), {ring(j, i), ring(j + 1, i), ring(j + 1, i + 1)});
            t.insert(t.end(), {ring(j, i), ring(j + 1, i + 1), ring(j, i + 1)});
        }
    }
    for (int i = 0; i < slices; ++i)
        t.insert(t.end(), {ring(rings - 1, i), bottom, ring(rings - 1, i + 1)});
    return capsule;
}

// A tube of cloth, columns around and rows down from its top ring, with
// its layout unrolled flat: the closed tube's triangles and the layout's
// triangles, whose seam column is doubled.
struct Tube {
    ClothScenes::ClothMesh m_Mesh;
    std::vector<std::uint32_t> m_RestTriangles;
    std::vector<std::uint32_t> m_TopRing;
};

inline Tube MakeTube(const vec3& topCentre, float radius, float length, int columns, int rows)
{
    Tube tube;
    const float around = 2.0f * std::numbers::pi_v<float> * radius;
    const float down = length / static_cast<float>(rows - 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(c) / static_cast<float>(columns);
            tube.m_Mesh.m_Positions.push_back(topCentre
                                              + vec3(radius * std::cos(phi), -down * static_cast<float>(r),
                                                     -radius * std::sin(phi)));
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c <= columns; ++c)
            tube.m_Mesh.m_RestPositions.push_back(
                vec3(around * static_cast<float>(c) / static_cast<float>(columns), -down * static_cast<float>(r), 0.0f));
    }
    const auto at = [columns](int r, int c) { return static_cast<std::uint32_t>(r * columns + c % columns); };
    const auto flat = [columns](int r, int c) { return static_cast<std::uint32_t>(r * (columns + 1) + c); };
    // Wound so that the faces look out of the tube.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            tube.m_Mesh.m_Triangles.insert(tube.m_Mesh.m_Triangles.end(),
                                           {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1),
                                            at(r, c + 1)});
            tube.m_RestTriangles.insert(tube.m_RestTriangles.end(),
                                        {flat(r, c), flat(r + 1, c), flat(r + 1, c + 1), flat(r, c),
                                         flat(r + 1, c + 1), flat(r, c + 1)});
        }
    }
    tube.m_Mesh.m_Hinges = ClothScenes::MakeHinges(tube.m_Mesh.m_Triangles);
    for (int c = 0; c < columns; ++c)
        tube.m_TopRing.push_back(at(0, c));
    return tube;
}

// Moves the skin to its place at the time, as the program's frame moves
// the avatar's skin before the cloth's step: the surface at the start of
// the step kept, the new positions and normals marked as changed.
inline void MoveSkin(Tandrel::SkinMesh& skin, std::span<const vec3> rest, const RigidMotion& motion, float time,
                     float dt)
{
    skin.ClearModified();
    const bool moving = motion.MovesIn(time, dt);
    if (moving)
        skin.SetCommittedModified(true);
    skin.SavePreviousState();
    if (moving) {
        const std::span<vec3> positions = skin.GetPositions();
        for (std::size_t i = 0; i < positions.size() && i < rest.size(); ++i)
            positions[i] = motion.Place(rest[i], time);
        skin.ComputeNormals();
        skin.SetModified(true);
    }
    skin.Advance(dt);
}

}  // namespace MovingColliders
