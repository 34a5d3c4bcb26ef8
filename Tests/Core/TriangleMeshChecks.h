#pragma once

// Invariants of a triangulated planar domain, checked the same way for the
// adapter's raw output and for a pattern's particle mesh. The triangulation
// library decides the order of triangles and added points, so tests check
// these properties instead of exact lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Tandrel::Test {

struct TriangleMeshView {
    // x, y per vertex.
    std::vector<double> points;
    // Three vertex indices per triangle.
    std::vector<int64_t> triangles;

    size_t TriangleCount() const { return triangles.size() / 3; }
    double X(int64_t v) const { return points[2 * static_cast<size_t>(v)]; }
    double Y(int64_t v) const { return points[2 * static_cast<size_t>(v) + 1]; }
    // Twice the signed area: positive counter-clockwise.
    double SignedArea2(size_t t) const
    {
        const int64_t a = triangles[3 * t];
        const int64_t b = triangles[3 * t + 1];
        const int64_t c = triangles[3 * t + 2];
        return (X(b) - X(a)) * (Y(c) - Y(a)) - (Y(b) - Y(a)) * (X(c) - X(a));
    }
    void Centroid(size_t t, double& x, double& y) const
    {
        x = (X(triangles[3 * t]) + X(triangles[3 * t + 1]) + X(triangles[3 * t + 2])) / 3.0;
        y = (Y(triangles[3 * t]) + Y(triangles[3 * t + 1]) + Y(triangles[3 * t + 2])) / 3.0;
    }
    // How many triangles use each undirected edge.
    std::map<std::pair<int64_t, int64_t>, int> EdgeUses() const
    {
        std::map<std::pair<int64_t, int64_t>, int> uses;
        for (size_t t = 0; t < TriangleCount(); ++t)
            for (size_t k = 0; k < 3; ++k) {
                const int64_t a = triangles[3 * t + k];
                const int64_t b = triangles[3 * t + (k + 1) % 3];
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        return uses;
    }
};

// Every index names a vertex, every triangle is counter-clockwise with area,
// the areas add up to the domain's, and none exceeds factor x the limit.
inline void ExpectSoundTriangles(const TriangleMeshView& mesh, double domainArea, double areaLimit, double factor)
{
    const auto vertexCount = static_cast<int64_t>(mesh.points.size() / 2);
    double total = 0.0;
    double largest = 0.0;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_GE(mesh.triangles[3 * t + k], 0);
            ASSERT_LT(mesh.triangles[3 * t + k], vertexCount);
        }
        const double area = mesh.SignedArea2(t) / 2.0;
        EXPECT_GT(area, 0.0) << "triangle " << t << " is not counter-clockwise";
        total += area;
        largest = std::max(largest, area);
    }
    EXPECT_NEAR(total, domainArea, 0.01);
    if (areaLimit > 0.0) {
        EXPECT_LE(largest, factor * areaLimit);
    }
}

// Each consecutive pair (a, b) of segment indices is a mesh edge, used by
// `uses` triangles (1 on the boundary, 2 for a line inside the domain).
inline void ExpectSegmentsAreEdges(const TriangleMeshView& mesh, const std::vector<int64_t>& segments, int uses)
{
    const auto edges = mesh.EdgeUses();
    for (size_t s = 0; s + 1 < segments.size(); s += 2) {
        const int64_t a = std::min(segments[s], segments[s + 1]);
        const int64_t b = std::max(segments[s], segments[s + 1]);
        const auto it = edges.find({a, b});
        ASSERT_NE(it, edges.end()) << "segment " << segments[s] << "-" << segments[s + 1] << " is no mesh edge";
        EXPECT_EQ(it->second, uses) << "segment " << segments[s] << "-" << segments[s + 1];
    }
}

}  // namespace Tandrel::Test
