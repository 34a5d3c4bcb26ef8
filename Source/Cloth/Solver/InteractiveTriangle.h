#pragma once

#include "Cloth/Solver/RecordList.h"
#include "Cloth/Solver/TriangleEdgeIntersection.h"
#include "Cloth/Solver/TriangleSolidVertexCollision.h"
#include "Cloth/Solver/TriangleVertexCollision.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Tandrel {

// Collision state of one triangle of an interactive mesh.
struct InteractiveTriangle {
    // Two of its corner indices are equal; left out of every adjacency list.
    bool m_Degenerate = false;
    // Edge 0 joins corners 0 and 1, edge 1 corners 1 and 2, edge 2 corners
    // 2 and 0.
    std::array<std::uint32_t, 3> m_Edges = {0, 0, 0};
    float m_Thickness = 1.5f;  // mm
    // This is the lowest-numbered triangle with corner k's vertex, or with
    // edge k, so pair searches test each vertex and edge once.
    std::array<bool, 3> m_OwnsVertex = {false, false, false};
    std::array<bool, 3> m_OwnsEdge = {false, false, false};
    // Steps the triangle has stayed crossed, from 1.
    std::uint32_t m_Persistence = 1;
    std::int32_t m_Layer = 0;
    // -1 when its pattern is in no sub-layer pair.
    std::int32_t m_SubLayerShapeId = -1;
    vec3 m_BoxMin;
    vec3 m_BoxMax;
    // The cloth vertex a skin's contact search last tested it against
    // (SkinMesh); the cloth's own searches stamp their threads' buffers.
    std::int32_t m_Stamp = -1;
    // Edges of the mesh that pass through this triangle.
    RecordList<TriangleEdgeIntersection> m_Intersections;
    // The earliest vertex hitting this triangle in the current step.
    TriangleVertexCollision m_SelfCollision;
    // Contacts with collider vertices, earliest first.
    RecordList<TriangleSolidVertexCollision> m_Contacts;

    // --- self-collision response ---
    // Coefficients of the surface offset from the triangle along its
    // interpolated vertex normals (corners P, vertex normals N), so that the
    // proximity test can solve for the offset through a point as a cubic.
    // Made for each test rather than kept on the record: they cost a few
    // products, and sixty bytes a triangle on a large cloth.
    struct OffsetCubic {
        float m_K3 = 0.0f;
        float m_K2 = 0.0f;
        float m_K1 = 0.0f;
        vec3 m_E1CrossM2;
        vec3 m_E1CrossE2;
        vec3 m_M1CrossM2;
        vec3 m_M1CrossE2;
    };
    static OffsetCubic MakeOffsetCubic(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& n0,
                                       const vec3& n1, const vec3& n2);
    // --- end self-collision response ---
};

}  // namespace Tandrel
