#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/Mesh2D.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Tandrel {

class Voxel;

// Cuts convex polygons (print textures, stitch quads, strip quads) along
// the triangles of a pattern's 2D mesh: every piece of a polygon inside one
// mesh triangle becomes strip triangles, fanned from the piece's first
// corner, and every strip vertex is bound to that mesh triangle by
// barycentric weights so the strip follows the cloth. Each strip triangle
// has its own three vertices; callers weld afterwards when they want to.
class PatternMeshClipper {
public:
    // What the first word of a binding names: the mesh vertex at the same
    // place of the mesh triangle as the strip vertex has in its strip
    // triangle, or the mesh triangle's index.
    enum class HostWord { kCornerVertex, kTriangleIndex };

    // The mesh positions, the grown triangle boxes and the grid built over
    // them (Mesh2D::BuildTriangleVoxel). The boxes' last word marks a
    // collected triangle during a scan and is 0 again afterwards.
    PatternMeshClipper(const std::vector<vec2>& meshPositions, std::vector<TriangleBox2D>& triangleBoxes,
                       const Voxel& triangleGrid, HostWord hostWord);

    // The box records (by index) of the triangles whose cells the polygon's
    // box covers, each once, in the order the cells give them; those the
    // filter refuses are left out. Only the part of the box over the mesh is
    // scanned, and a box covering more cells than there are triangles tests
    // the triangle boxes instead (in index order), so the work per polygon
    // never exceeds the mesh's size however large the polygon.
    std::vector<uint32_t> CollectCandidates(std::span<const vec2> polygon,
                                            const std::function<bool(const TriangleBox2D&)>& filter = {}) const;
    // Appends the part of the box record's triangle inside the polygon;
    // every vertex appended carries the source number.
    void ClipTriangle(std::span<const vec2> polygon, const TriangleBox2D& triangle, uint32_t source);
    // Both for every candidate of the polygon.
    void ClipPolygon(std::span<const vec2> polygon, uint32_t source);

    // The strip into the mesh: positions, indices 0 .. n - 1, counts and
    // bindings. The texture coordinates are the caller's.
    void MoveInto(Mesh2D& mesh);

    const std::vector<vec2>& GetPositions() const { return m_Positions; }
    const std::vector<MeshVertexBinding>& GetBindings() const { return m_Bindings; }
    // For every strip vertex the source number of its polygon.
    std::vector<uint32_t>& GetSources() { return m_Sources; }

private:
    void Emit(const vec2& point, const TriangleBox2D& triangle, size_t corner, const vec3& weights, uint32_t source);

    const std::vector<vec2>& m_MeshPositions;
    std::vector<TriangleBox2D>& m_TriangleBoxes;
    const Voxel& m_TriangleGrid;
    HostWord m_HostWord;
    // The union of the triangle boxes; empty (min above max) without boxes.
    vec2 m_MeshMin;
    vec2 m_MeshMax;
    std::vector<vec2> m_Positions;
    std::vector<MeshVertexBinding> m_Bindings;
    std::vector<uint32_t> m_Sources;
};

}  // namespace Tandrel
