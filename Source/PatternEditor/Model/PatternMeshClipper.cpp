/*
 * Cuts a convex polygon along a triangle mesh in two stages: a grid lookup picks the triangle
 * boxes near the polygon, then an exact clip against each picked triangle appends strip vertices
 * bound to it. Positions, bindings and sources grow in step, one entry each per strip vertex,
 * until MoveInto hands the first two to a mesh. A scan borrows the m_Extra word of the caller's
 * triangle boxes as its visited mark, so although CollectCandidates is const, two scans over the
 * same boxes must not overlap.
 */
#include "PatternEditor/Model/PatternMeshClipper.h"

#include "Cloth/Solver/Voxel.h"
#include "Math/Geometry.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/ConvexPolygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tandrel {
namespace {

// Past this many cells per triangle box (plus a few for tiny meshes) a
// polygon's candidates come from testing the boxes, not from the cells.
constexpr double kCellsPerBox = 4.0;
constexpr double kFewCells = 64.0;

}  // namespace

PatternMeshClipper::PatternMeshClipper(const std::vector<vec2>& meshPositions, std::vector<TriangleBox2D>& triangleBoxes,
                                       const Voxel& triangleGrid, HostWord hostWord)
    : m_MeshPositions(meshPositions),
      m_TriangleBoxes(triangleBoxes),
      m_TriangleGrid(triangleGrid),
      m_HostWord(hostWord),
      m_MeshMin(FLT_MAX, FLT_MAX),
      m_MeshMax(-FLT_MAX, -FLT_MAX)
{
    // The bounds are taken once, here; boxes that grow or move later do not widen them, and the
    // scan would then clamp away cells it needs.
    for (const TriangleBox2D& box : m_TriangleBoxes) {
        m_MeshMin = vec2(std::min(m_MeshMin.x, box.m_MinX), std::min(m_MeshMin.y, box.m_MinY));
        m_MeshMax = vec2(std::max(m_MeshMax.x, box.m_MaxX), std::max(m_MeshMax.y, box.m_MaxY));
    }
}

std::vector<uint32_t> PatternMeshClipper::CollectCandidates(
    std::span<const vec2> polygon, const std::function<bool(const TriangleBox2D&)>& filter) const
{
    std::vector<uint32_t> candidates;
    if (polygon.empty())
        return candidates;
    vec2 min(FLT_MAX, FLT_MAX);
    vec2 max(-FLT_MAX, -FLT_MAX);
    for (const vec2& c : polygon) {
        min = vec2(std::min(min.x, c.x), std::min(min.y, c.y));
        max = vec2(std::max(max.x, c.x), std::max(max.y, c.y));
    }
    const float cell = m_TriangleGrid.GetCellSize();
    // A grid without a cell size has no cells to scan, and a box that is not
    // finite covers none.
    if (!(cell > 0.0f) || !std::isfinite(cell) || !std::isfinite(min.x) || !std::isfinite(min.y) ||
        !std::isfinite(max.x) || !std::isfinite(max.y))
        return candidates;
    // No triangle lies outside the mesh's box, so the cells beyond it are
    // never scanned: a damaged stitch far larger than its pattern would
    // otherwise walk billions of empty cells.
    min = vec2(std::max(min.x, m_MeshMin.x), std::max(min.y, m_MeshMin.y));
    max = vec2(std::min(max.x, m_MeshMax.x), std::min(max.y, m_MeshMax.y));
    // A polygon wholly beside the mesh ends up inverted by the clamp: x from 12 to 15 against a
    // mesh ending at 10 gives min.x 12 and max.x 10. Without boxes the bounds are inverted from
    // the start and end here too.
    if (min.x > max.x || min.y > max.y)
        return candidates;
    // A triangle can be listed in several cells, so the mark keeps it from being collected twice.
    // One the filter refuses stays unmarked and is put to the filter again in each further cell.
    const auto take = [&](uint32_t k) {
        TriangleBox2D& box = m_TriangleBoxes[k];
        if (box.m_Extra != 0.0f || (filter && !filter(box)))
            return;
        box.m_Extra = 1.0f;
        candidates.push_back(k);
    };
    const auto first = m_TriangleGrid.GetCell2D(min);
    const auto last = m_TriangleGrid.GetCell2D(max);
    // Both end cells count, hence the + 1: columns 2 to 4 in the single row 5 make 3 * 1 cells.
    // The arithmetic is in double so that a wide range cannot overflow an integer.
    const double cells = (static_cast<double>(last[0]) - first[0] + 1.0) * (static_cast<double>(last[1]) - first[1] + 1.0);
    // With 10 triangles the limit is 4 * 10 + 64 = 104 cells; from 105 on the boxes are tested
    // directly.
    if (!(cells <= kCellsPerBox * static_cast<double>(m_TriangleBoxes.size()) + kFewCells)) {
        // Testing every box is cheaper than that many cells (and covers a
        // range whose cell numbers wrapped).
        for (uint32_t k = 0; k < m_TriangleBoxes.size(); ++k) {
            const TriangleBox2D& box = m_TriangleBoxes[k];
            if (box.m_MinX <= max.x && min.x <= box.m_MaxX && box.m_MinY <= max.y && min.y <= box.m_MaxY)
                take(k);
        }
    } else {
        // The 64-bit counters can step past the largest 32-bit cell number, so the loops still end
        // when the last cell is that number.
        for (int64_t x = first[0]; x <= last[0]; ++x) {
            for (int64_t y = first[1]; y <= last[1]; ++y) {
                for (uint32_t k :
                     m_TriangleGrid.GetCellBucket2D(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
                    if (k < m_TriangleBoxes.size())
                        take(k);
                }
            }
        }
    }
    // Only the marks set by this scan need clearing. One left behind would hide its triangle from
    // every later scan.
    for (uint32_t k : candidates)
        m_TriangleBoxes[k].m_Extra = 0.0f;
    return candidates;
}

void PatternMeshClipper::Emit(const vec2& point, const TriangleBox2D& triangle, size_t corner, const vec3& weights,
                              uint32_t source)
{
    MeshVertexBinding binding;
    binding.m_HostVertex = m_HostWord == HostWord::kCornerVertex ? triangle.m_Corners[corner] : triangle.m_Triangle;
    binding.m_A = triangle.m_Corners[0];
    binding.m_B = triangle.m_Corners[1];
    binding.m_C = triangle.m_Corners[2];
    binding.m_WA = weights.x;
    binding.m_WB = weights.y;
    binding.m_WC = weights.z;
    // The three lists must be appended to together: entry i of each describes the same strip
    // vertex.
    m_Positions.push_back(point);
    m_Bindings.push_back(binding);
    m_Sources.push_back(source);
}

void PatternMeshClipper::ClipTriangle(std::span<const vec2> polygon, const TriangleBox2D& triangle, uint32_t source)
{
    // The corners index m_MeshPositions unchecked below, so a triangle naming a missing vertex is
    // dropped whole.
    for (const uint32_t corner : triangle.m_Corners) {
        if (corner >= m_MeshPositions.size())
            return;
    }
    const vec2 t[3] = {m_MeshPositions[triangle.m_Corners[0]], m_MeshPositions[triangle.m_Corners[1]],
                       m_MeshPositions[triangle.m_Corners[2]]};
    // The overlap of two convex shapes is convex, and its corners can only be triangle corners
    // inside the polygon, polygon corners inside the triangle, or crossings of their edges. Those
    // three kinds are gathered in that order.
    std::vector<vec2> piece;
    for (const vec2& p : t) {
        if (IsPointInConvexPolygon(polygon, p))
            piece.push_back(p);
    }
    // With all three corners inside a convex polygon the whole triangle is inside, so it is
    // emitted uncut, in its own corner order and with exact unit weights.
    if (piece.size() == 3) {
        for (size_t k = 0; k < 3; ++k)
            Emit(t[k], triangle, k, vec3(k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f), source);
        return;
    }
    for (const vec2& c : polygon) {
        if (IsPointInConvexPolygon(t, c))
            piece.push_back(c);
    }
    const size_t n = polygon.size();
    for (size_t e = 0; e < 3; ++e) {
        for (size_t q = 0; q < n; ++q) {
            vec2 hit;
            if (IntersectSegments2D(t[e], t[(e + 1) % 3], polygon[q], polygon[(q + 1) % n], hit))
                piece.push_back(hit);
        }
    }
    if (piece.size() < 3)
        return;
    // The average of the points lies within the convex piece, so sorting by the angle around it
    // puts the corners in counter-clockwise order.
    vec2 centre;
    for (const vec2& p : piece)
        centre = centre + p;
    centre = centre / static_cast<float>(piece.size());
    struct Corner {
        float angle;
        vec2 point;
    };
    std::vector<Corner> ring;
    ring.reserve(piece.size());
    for (const vec2& p : piece)
        ring.push_back({std::atan2(p.y - centre.y, p.x - centre.x), p});
    // Of points at the same angle the first collected stays.
    std::stable_sort(ring.begin(), ring.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // A corner lying on an edge may be gathered more than once; equal points have equal angles and
    // are adjacent after the sort, so one remains.
    ring.erase(std::unique(ring.begin(), ring.end(), [](const Corner& a, const Corner& b) { return a.angle == b.angle; }),
               ring.end());
    // A ring of 5 corners gives the triangles (0,1,2), (0,2,3) and (0,3,4). A ring left with fewer
    // than 3 corners gives none.
    for (size_t k = 1; k + 1 < ring.size(); ++k) {
        const vec2 fan[3] = {ring[0].point, ring[k].point, ring[k + 1].point};
        for (size_t j = 0; j < 3; ++j) {
            vec3 weights;
            // Where no weights can be computed the vertex is still emitted, with zero weights, so
            // the strip keeps three vertices per triangle.
            if (!Barycentric2D(t[0], t[1], t[2], fan[j], weights))
                weights = vec3(0.0f, 0.0f, 0.0f);
            Emit(fan[j], triangle, j, weights, source);
        }
    }
}

void PatternMeshClipper::ClipPolygon(std::span<const vec2> polygon, uint32_t source)
{
    for (const uint32_t k : CollectCandidates(polygon))
        ClipTriangle(polygon, m_TriangleBoxes[k], source);
}

void PatternMeshClipper::MoveInto(Mesh2D& mesh)
{
    // The count has to be read before the positions are moved away.
    const auto n = static_cast<uint32_t>(m_Positions.size());
    mesh.m_Positions = std::move(m_Positions);
    mesh.m_Indices.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        mesh.m_Indices[i] = i;
    mesh.m_VertexCount = n;
    mesh.m_TriangleCount = n / 3;
    mesh.m_Bindings = std::move(m_Bindings);
    // A moved-from vector has no guaranteed content; clearing makes both lists definitely empty.
    // m_Sources is left alone, still numbered like the vertices just handed over.
    m_Positions.clear();
    m_Bindings.clear();
}

}  // namespace Tandrel
