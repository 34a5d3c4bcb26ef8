/*
 * Tests whether a direction leaves an edge without running into the triangles that meet there,
 * judged from current positions and face normals.
 */
#include "Cloth/Solver/InteractiveMesh.h"

#include <cmath>

namespace Tandrel {

namespace {

constexpr float kGrazingCosine = 0.5f;

}  // namespace

bool InteractiveMesh::IsEdgeDirectionClear(std::uint32_t edge, const vec3& direction) const
{
    if (edge >= m_EdgeRecords.size())
        return true;
    const InteractiveEdge& record = m_EdgeRecords[edge];
    const vec3 a = m_Positions[record.m_VertexA];
    vec3 along = m_Positions[record.m_VertexB] - a;
    along.Normalize();
    for (const std::uint32_t t : record.m_AdjacentTriangles) {
        vec3 inward = m_Positions[GetOppositeVertex(t, edge)] - a;
        inward -= Dot(inward, along) * along;
        inward.Normalize();
        // With unit vectors, a triangle blocks when the direction leans toward its interior and
        // lies within 30 degrees of its plane.
        if (Dot(inward, direction) > 0.0f && std::fabs(Dot(m_FaceNormals[t], direction)) < kGrazingCosine)
            return false;
    }
    return true;
}

}  // namespace Tandrel
