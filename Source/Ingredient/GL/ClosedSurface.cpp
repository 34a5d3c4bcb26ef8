/*
 * Decides whether the back faces of a surface can be left undrawn, in two independent tests. The
 * shape test welds the triangles of all lists into one surface, checks that its edges cancel, then
 * checks the signed volume of each connected part; the order matters, because each step relies on
 * what the one before established. The view test reads the current GL state and checks the eight
 * corners of a bounding box against the near plane. Both answer false whenever a condition is not
 * met.
 */
#include "Ingredient/GL/ClosedSurface.h"

#include <GL/glew.h>

#include "Ingredient/GL/CurrentGLTransform.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace Tandrel {
namespace {

using Triangle = std::array<uint32_t, 3>;

// A position by its exact bits: only corners at the very same point are one
// vertex.
struct PositionKey {
    std::array<uint32_t, 3> bits;
    bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash {
    size_t operator()(const PositionKey& key) const
    {
        // Two coordinates fill one 64-bit word, which is multiplied to spread its bits before the
        // third is mixed in. Collisions cost only time, as operator== compares all the bits.
        const uint64_t low = (uint64_t(key.bits[0]) << 32) | key.bits[1];
        return std::hash<uint64_t>()(low * 0x9E3779B97F4A7C15ull ^ key.bits[2]);
    }
};

// The welded triangles of the lists and the position of each vertex.
struct WeldedSurface {
    std::vector<vec3> points;
    std::vector<Triangle> triangles;
};

// Gathers the triangles of all lists into one surface, so a solid divided among several lists can
// still close. On false the surface may be partly filled and must not be used.
bool Weld(const Shape& shape, std::span<const IndexedMesh* const> lists, WeldedSurface& surface)
{
    const Source* source = shape.GetSource(shape.GetPositionSource());
    if (source == nullptr || source->GetComponents() != 3)
        return false;
    const std::span<const float> values = source->GetValues();
    const size_t count = values.size() / 3;
    constexpr uint32_t kUnset = UINT32_MAX;
    // Remembers the welded vertex of each source index, so a position used by several triangles is
    // hashed once.
    std::vector<uint32_t> vertexOf(count, kUnset);
    std::unordered_map<PositionKey, uint32_t, PositionKeyHash> vertexAt;
    const auto vertex = [&](uint32_t index) {
        if (vertexOf[index] != kUnset)
            return vertexOf[index];
        const float* p = values.data() + 3 * size_t(index);
        const PositionKey key{
            {std::bit_cast<uint32_t>(p[0]), std::bit_cast<uint32_t>(p[1]), std::bit_cast<uint32_t>(p[2])}};
        // A new vertex takes the current size of points as its number, which is the slot the push
        // below fills.
        const auto [found, added] = vertexAt.try_emplace(key, static_cast<uint32_t>(surface.points.size()));
        if (added)
            surface.points.push_back({p[0], p[1], p[2]});
        vertexOf[index] = found->second;
        return found->second;
    };
    for (const IndexedMesh* list : lists) {
        // The indices are looked up in the shape's own position values, so a list drawing from
        // another source would pick unrelated points.
        if (list->GetMode() != IndexedMesh::kTriangles || list->GetPositionSource() != shape.GetPositionSource())
            return false;
        const std::span<const uint32_t> indexes = list->GetPositionIndexes();
        const size_t corners = std::min<size_t>(list->GetIndexCount(), indexes.size());
        if (corners % 3 != 0)
            return false;
        for (size_t corner = 0; corner < corners; corner += 3) {
            Triangle triangle{};
            for (size_t k = 0; k < 3; ++k) {
                if (indexes[corner + k] >= count)
                    return false;
                triangle[k] = vertex(indexes[corner + k]);
            }
            // Without area it covers no sample.
            if (triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2])
                surface.triangles.push_back(triangle);
        }
    }
    // An empty surface must fail here: the later all_of checks are true for an empty map.
    return !surface.triangles.empty();
}

uint64_t EdgeKey(uint32_t a, uint32_t b)
{
    // The smaller number goes in the high half, so both directions share a key: (7, 3) and (3, 7)
    // both give 3 above 7.
    return (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
}

// Every edge runs as often one way as the other.
bool EveryEdgePaired(const std::vector<Triangle>& triangles)
{
    std::unordered_map<uint64_t, int> balance;
    balance.reserve(triangles.size() * 2);
    for (const Triangle& triangle : triangles) {
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t from = triangle[k];
            const uint32_t to = triangle[(k + 1) % 3];
            // Neighbours facing the same way cross their common edge in opposite directions, 3 to
            // 7 adding 1 and 7 to 3 taking 1 away. An edge from a vertex to itself would count as
            // -1 with nothing to cancel it, so Weld has to drop triangles with repeated corners.
            balance[EdgeKey(from, to)] += from < to ? 1 : -1;
        }
    }
    return std::all_of(balance.begin(), balance.end(), [](const auto& edge) { return edge.second == 0; });
}

uint32_t Root(std::vector<uint32_t>& parent, uint32_t vertex)
{
    while (parent[vertex] != vertex) {
        // Pointing each visited vertex at its grandparent shortens the chain for later searches.
        parent[vertex] = parent[parent[vertex]];
        vertex = parent[vertex];
    }
    return vertex;
}

// Each connected part encloses a positive volume: its triangles face away
// from the room they close (an inside-out part shows its back faces).
bool EveryPartFacesOutward(const WeldedSurface& surface)
{
    std::vector<uint32_t> parent(surface.points.size());
    std::iota(parent.begin(), parent.end(), 0u);
    // Joins the corners of each triangle under one root. Parts that share even a single vertex
    // therefore count as one part.
    for (const Triangle& triangle : surface.triangles) {
        const uint32_t a = Root(parent, triangle[0]);
        parent[Root(parent, triangle[1])] = a;
        parent[Root(parent, triangle[2])] = a;
    }
    // Measured from the mean point, so that far-off coordinates lose no
    // precision.
    double centre[3] = {0.0, 0.0, 0.0};
    for (const vec3& point : surface.points) {
        centre[0] += point.x;
        centre[1] += point.y;
        centre[2] += point.z;
    }
    // The division is defined because Weld succeeds only with at least one triangle, hence with
    // points.
    for (double& axis : centre)
        axis /= static_cast<double>(surface.points.size());
    const auto from = [&](uint32_t vertex) {
        const vec3& p = surface.points[vertex];
        return std::array<double, 3>{p.x - centre[0], p.y - centre[1], p.z - centre[2]};
    };
    std::unordered_map<uint32_t, double> volume;
    for (const Triangle& triangle : surface.triangles) {
        const auto a = from(triangle[0]);
        const auto b = from(triangle[1]);
        const auto c = from(triangle[2]);
        const double cross[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
        // Adds a · (b × c), six times the signed volume of the tetrahedron from the centre to the
        // triangle. Over a closed part the sum does not depend on the centre, which is why the
        // edges are checked first. A tetrahedron with unit legs along the axes sums to 1 facing
        // outward and -1 inside out.
        volume[Root(parent, triangle[0])] += a[0] * cross[0] + a[1] * cross[1] + a[2] * cross[2];
    }
    // A part folded flat sums to about zero; exactly zero is refused too.
    return std::all_of(volume.begin(), volume.end(), [](const auto& part) { return part.second > 0.0; });
}

}  // namespace

bool ClosedSurface::FacesOutward(const Shape& shape, std::span<const IndexedMesh* const> lists)
{
    WeldedSurface surface;
    return Weld(shape, lists, surface) && EveryEdgePaired(surface.triangles) && EveryPartFacesOutward(surface);
}

bool ClosedSurface::SeenWhollyFromOutside(std::span<const vec3> points)
{
    // The box below starts from the first point, so there must be one.
    if (points.empty())
        return false;
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    const CurrentGLTransform transform;
    const auto mv = [&](int row, int column) { return transform.ModelView(row, column); };
    const auto p = [&](int row, int column) { return transform.Projection(row, column); };
    // Determinant of the modelview's upper 3x3 part: scaling x by -1 makes it negative and turns
    // counter-clockwise triangles clockwise, while zero means the surface is flattened.
    const double mirror = mv(0, 0) * (mv(1, 1) * mv(2, 2) - mv(1, 2) * mv(2, 1))
                          - mv(0, 1) * (mv(1, 0) * mv(2, 2) - mv(1, 2) * mv(2, 0))
                          + mv(0, 2) * (mv(1, 0) * mv(2, 1) - mv(1, 1) * mv(2, 0));
    // The frustum or box of glFrustum, gluPerspective or glOrtho: x and y
    // scaled apart and unflipped, the eye looking down -z.
    const bool perspective = p(3, 0) == 0.0 && p(3, 1) == 0.0 && p(3, 2) == -1.0 && p(3, 3) == 0.0;
    const bool orthographic = p(3, 0) == 0.0 && p(3, 1) == 0.0 && p(3, 2) == 0.0 && p(3, 3) == 1.0;
    if (frontFace != GL_CCW || mirror <= 0.0 || !(perspective || orthographic) || p(0, 0) <= 0.0 || p(1, 1) <= 0.0
        || p(0, 1) != 0.0 || p(1, 0) != 0.0)
        return false;
    vec3 low = points.front();
    vec3 high = points.front();
    for (const vec3& point : points) {
        low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
    }
    const CurrentGLTransform::Matrix& m = transform.ObjectToClip();
    // Bits 0, 1 and 2 choose high or low for x, y and z, so corner 5 is high x, low y, high z.
    // Both w and z + w are linear over the box and have their minimum at a corner, so eight tests
    // cover everything inside.
    for (int corner = 0; corner < 8; ++corner) {
        const double x = (corner & 1) != 0 ? high.x : low.x;
        const double y = (corner & 2) != 0 ? high.y : low.y;
        const double z = (corner & 4) != 0 ? high.z : low.z;
        const double clipZ = m[2] * x + m[6] * y + m[10] * z + m[14];
        const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
        // In front of the near plane (z > -w) with a margin for the
        // rasteriser's own rounding.
        if (w <= 0.0 || clipZ + w <= 1e-6 * w)
            return false;
    }
    return true;
}

}  // namespace Tandrel
