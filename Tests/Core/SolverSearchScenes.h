#pragma once

// Small triangle soups for the tests of the self-collision searches and the
// intersection paths, and the grid set-up the solver does before each
// search.

#include "Cloth/Solver/InteractiveMesh.h"
#include "Math/vec3.h"
#include "SolverTestSupport.h"

#include <cstdint>
#include <vector>

namespace Tandrel::SearchScenes {

struct Soup {
    std::uint32_t AddPoint(const vec3& p)
    {
        m_Points.push_back(p);
        return static_cast<std::uint32_t>(m_Points.size() - 1);
    }
    std::uint32_t AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        m_Corners.insert(m_Corners.end(), {a, b, c});
        return static_cast<std::uint32_t>(m_Corners.size() / 3 - 1);
    }
    std::uint32_t AddTriangle(const vec3& a, const vec3& b, const vec3& c)
    {
        return AddTriangle(AddPoint(a), AddPoint(b), AddPoint(c));
    }
    // columns x rows points at origin + i spacing u + j spacing v, two
    // triangles per cell facing along u x v. Returns the first point.
    std::uint32_t AddGrid(int columns, int rows, float spacing, const vec3& origin, const vec3& u, const vec3& v)
    {
        const std::uint32_t first = static_cast<std::uint32_t>(m_Points.size());
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i)
                AddPoint(origin + (static_cast<float>(i) * spacing) * u + (static_cast<float>(j) * spacing) * v);
        }
        const auto at = [first, columns](int i, int j) { return first + static_cast<std::uint32_t>(j * columns + i); };
        for (int j = 0; j + 1 < rows; ++j) {
            for (int i = 0; i + 1 < columns; ++i) {
                AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
        return first;
    }

    std::vector<vec3> m_Points;
    std::vector<std::uint32_t> m_Corners;
};

inline bool Build(InteractiveMesh& mesh, const Soup& soup)
{
    std::vector<float> flat;
    for (const vec3& p : soup.m_Points)
        flat.insert(flat.end(), {p.x, p.y, p.z});
    return mesh.Setup(static_cast<std::uint32_t>(soup.m_Points.size()), flat, 3, soup.m_Corners);
}

inline std::int32_t GridSize(std::size_t count)
{
    return static_cast<std::int32_t>(2 * count);
}

// The proximity search as the solver runs it at the start of a step.
inline void FindProximities(InteractiveMesh& mesh, bool vertexTriangle, bool edgeEdge, bool intersections)
{
    mesh.UpdateVertexBounds(0.02f);
    mesh.UpdateEdgeBounds(0.02f);
    float mean = 0.0f;
    mesh.UpdateTriangleBounds(0.02f, mean);
    Voxel& grid = mesh.GetTriangleGrid();
    grid.Init(GridSize(mesh.GetTriangleCount()), 20);
    grid.SetCellSize(2.0f * mean);
    grid.BuildTriangles(mesh.GetTriangleRecords());
    mesh.FindProximities(vertexTriangle, edgeEdge, intersections);
}

// The continuous searches over the motion from the start positions to the
// current ones, vertex-triangle first.
inline void FindContinuousCollisions(InteractiveMesh& mesh, bool vertexTriangle = true, bool edgeEdge = true)
{
    if (vertexTriangle) {
        float mean = 0.0f;
        mesh.UpdateSweptTriangleBounds(0.1f, mean);
        Voxel& grid = mesh.GetVertexGrid();
        grid.Init(GridSize(mesh.GetMeshVertexCount()), 40);
        grid.SetCellSize(2.0f * mean);
        mesh.UpdateSweptVertexBounds(0.1f);
        grid.BuildVertices(mesh.GetVertexRecords());
        mesh.FindContinuousCollisions(InteractiveMesh::kVertexTriangleSearch);
    }
    if (edgeEdge) {
        mesh.GetEdgeGrid().Init(GridSize(mesh.GetEdgeCount()), 40);
        mesh.BuildSweptEdgeGrid();
        mesh.FindContinuousCollisions(InteractiveMesh::kEdgeEdgeSearch);
    }
}

// Runs the searches of a scope with a given number of OpenMP threads; the
// mesh's stamp buffers follow the count.
class ThreadCount {
public:
    ThreadCount(InteractiveMesh& mesh, int threads) : m_Count(threads) { mesh.InteractiveMesh::AllocateThreadBuffers(); }

private:
    Test::ThreadCount m_Count;
};

}  // namespace Tandrel::SearchScenes
