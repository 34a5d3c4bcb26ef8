#pragma once

// What the drape benchmarks share: the default avatar's body as a collider
// mesh, where the garment's two panels go around its torso, and the two
// checks of a drape at rest: triangles of the cloth that pass through each
// other and cloth vertices inside the collider.
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/Mesh.h"
#include "Mannequin/MannequinBody.h"
#include "Mannequin/MannequinColladaWriter.h"
#include "Mannequin/MannequinSkeleton.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace DrapeChecks {

struct DefaultAvatarBody {
    std::vector<Tandrel::vec3> m_Positions;
    std::vector<std::uint32_t> m_Triangles;
};

// The default avatar as the program ships it: the generated mannequin's
// body at the shipped cell size, in mm, y up, facing +z.
inline DefaultAvatarBody MakeDefaultAvatarBody()
{
    namespace Generator = Tandrel::Mannequin;
    const std::vector<Generator::SkeletonJoint> joints = Generator::FileSkeleton();
    const Generator::BodyModel model(joints, Generator::BuildPrimitives(joints));
    const Generator::BodyMesh mesh = Generator::FileMesh(model, Generator::kShippedCellSize);
    DefaultAvatarBody body;
    for (const Generator::V3& p : mesh.positions)
        body.m_Positions.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    for (const auto& triangle : mesh.triangles) {
        for (const int corner : triangle)
            body.m_Triangles.push_back(static_cast<std::uint32_t>(corner));
    }
    return body;
}

// The garment: two panels around the torso, from just above the widest of
// the hips to below the arms, a hand's breadth in front of and behind the
// body. Sewn at both sides they make a tube narrower than the default
// avatar's hips (about 1000 mm round) and wider than its waist (about
// 840 mm): it comes to rest on the hips instead of sliding down the legs.
// A seam is sewn when every pair of its points is this close (mm); the
// cloth is at rest when no vertex moves faster (mm/s).
constexpr float kPanelWidth = 450.0f;
constexpr float kPanelHeight = 270.0f;
constexpr float kPanelBottom = 980.0f;
constexpr float kPanelClearance = 40.0f;
constexpr float kSewnGap = 10.0f;
constexpr float kRestSpeed = 20.0f;

// Where the panels hang: the planes (z, mm) of the front and the back
// panel, kPanelClearance in front of and behind the body across the
// panels' band.
struct PanelPlanes {
    float m_Front = 0.0f;
    float m_Back = 0.0f;
};

inline PanelPlanes FindPanelPlanes(const DefaultAvatarBody& body)
{
    const float half = kPanelWidth / 2.0f;
    float front = -std::numeric_limits<float>::infinity();
    float back = std::numeric_limits<float>::infinity();
    for (const Tandrel::vec3& p : body.m_Positions) {
        if (std::fabs(p.x) < half && p.y > kPanelBottom && p.y < kPanelBottom + kPanelHeight) {
            front = std::max(front, p.z);
            back = std::min(back, p.z);
        }
    }
    return {front + kPanelClearance, back - kPanelClearance};
}

// Unordered pairs of cloth triangles that pass through each other. Two
// triangles intersect when an edge of one crosses the other; the solver's
// own crossing search over its edge grid finds every such edge.
inline std::size_t CountTriangleIntersections(Tandrel::DeforTandrel& cloth)
{
    cloth.BuildIntersectionEdgeGrid();
    cloth.FindIntersections();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    const auto triangles = cloth.GetTriangleRecords();
    const auto edges = cloth.GetEdgeRecords();
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        for (const Tandrel::TriangleEdgeIntersection& crossing : triangles[t].m_Intersections) {
            for (const std::uint32_t other : edges[crossing.m_Edge].m_AdjacentTriangles)
                pairs.emplace_back(std::min(t, other), std::max(t, other));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return static_cast<std::size_t>(std::unique(pairs.begin(), pairs.end()) - pairs.begin());
}

struct Clearance {
    // Cloth vertices behind the collider's surface.
    std::size_t m_Inside = 0;
    // The smallest signed distance of a cloth vertex to that surface (mm).
    double m_Minimum = std::numeric_limits<double>::quiet_NaN();
};

// Signed distances of the simulated vertices to the collider's own surface
// (not its offset), by the closest triangle; negative behind its face.
inline Clearance MeasureClearance(const Tandrel::DeforTandrel& cloth, const Tandrel::Mesh& collider)
{
    using Tandrel::vec3;
    const auto positions = cloth.GetPositions();
    const auto surface = collider.GetPositions();
    const auto normals = collider.GetFaceNormals();
    const std::int64_t count = cloth.GetSimulatedVertexCount();
    const std::uint32_t triangles = collider.GetTriangleCount();
    double lowest = std::numeric_limits<double>::infinity();
    std::size_t inside = 0;
#pragma omp parallel for schedule(dynamic, 256) reduction(min : lowest) reduction(+ : inside)
    for (std::int64_t i = 0; i < count; ++i) {
        const vec3& p = positions[i];
        float best = std::numeric_limits<float>::max();
        float sign = 1.0f;
        for (std::uint32_t k = 0; k < triangles; ++k) {
            const vec3& a = surface[collider.GetCorner(k, 0)];
            const vec3& b = surface[collider.GetCorner(k, 1)];
            const vec3& c = surface[collider.GetCorner(k, 2)];
            float s = 0.0f;
            float t = 0.0f;
            const float d = Tandrel::Mesh::ClosestPointOnCorners(a, b, c, p, s, t);
            if (d < best) {
                best = d;
                const vec3 closest = a + s * (b - a) + t * (c - a);
                sign = Dot(p - closest, normals[k]) < 0.0f ? -1.0f : 1.0f;
            }
        }
        const double signedDistance = static_cast<double>(sign * best);
        lowest = std::min(lowest, signedDistance);
        if (signedDistance < 0.0)
            ++inside;
    }
    return {inside, lowest};
}

}  // namespace DrapeChecks
