#pragma once

#include "Cloth/Solver/RecordList.h"
#include "Cloth/Solver/VertexSolidTriangleCollision.h"
#include "Math/vec3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class BinaryReader;
class DeforTandrel;

// The triangle mesh at the root of every collision surface: the solver
// cloth's interactive mesh, the avatar's skin and the ground. It declares
// the interface through which the solver talks to any collider; as a base
// it is a static surface whose motion operations do nothing.
class Mesh {
public:
    static constexpr float kDefaultStaticFriction = 0.8f;
    static constexpr float kDefaultKineticFriction = 0.05f;

    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();

    virtual vec3 GetVertex(std::uint32_t vertex) const;
    virtual void SetVertex(std::uint32_t vertex, const vec3& position);
    virtual void AllocateThreadBuffers();
    virtual void PrepareCollision(bool force);
    virtual void ClearModified();
    virtual void CommitModified();
    virtual void SavePreviousState();
    virtual void Advance(float timeStep);
    // Distance from point to a point of the triangle, whose coordinates
    // along the edges p1 - p0 and p2 - p0 go to s and t. A degenerate
    // triangle gives the largest float and writes nothing.
    virtual float ClosestPointOnTriangle(std::uint32_t triangle, const vec3& point, float& s, float& t) const;
    virtual void DetectContacts(DeforTandrel& cloth, bool triangleVertex, bool vertexTriangle, bool initial);
    // The contact records one pass of DetectContacts commonly gives a cloth
    // vertex and a cloth triangle; the cloth keeps that much room in their
    // lists, so that spreading contact draws no new storage.
    virtual std::uint32_t GetVertexContactRoom() const { return 1; }
    virtual std::uint32_t GetTriangleContactRoom() const { return 1; }
    virtual void GetVertexFrame(std::uint32_t vertex, vec3& tangent, vec3& normal, vec3& binormal) const;
    // held: the cloth vertex already rests on a surface, which widens the
    // contact band. contacts: the cloth vertex's collider contact list.
    virtual void TestVertexContact(std::uint32_t clothVertex, const vec3& position, const vec3& startPosition,
                                   bool held, float thickness,
                                   RecordList<VertexSolidTriangleCollision>& contacts);
    virtual void ResetContactIndices();
    // w0 p0 + w1 p1 + w2 p2, lifted by offset along the face normal.
    virtual vec3 PointFromBary(std::uint32_t triangle, const vec3& weights, float offset) const;
    virtual void GetVertexPosition(std::uint32_t vertex, vec3& position) const;
    virtual void GetVertexDisplacement(std::uint32_t vertex, vec3& displacement) const;
    virtual vec3 GetTriangleDisplacement(std::uint32_t triangle, const vec3& weights) const;
    // The triangle's normal at the start of the step: a collider that does
    // not move has the one it has now.
    virtual vec3 GetStartFaceNormal(std::uint32_t triangle) const;
    // Removes the component of v along the triangle's face normal.
    virtual void ProjectOntoTrianglePlane(vec3& v, std::uint32_t triangle, const vec3& weights) const;
    // Removes the component of v along the vertex normal.
    virtual void ProjectOntoVertexPlane(vec3& v, std::uint32_t vertex) const;

    // Builds the mesh from a copy of the data: componentsPerVertex (1 to 3)
    // floats per vertex, the missing coordinates 0, and three corners per
    // triangle. False, leaving the mesh empty, for another component count,
    // too little data, a partial triangle or a corner that names no vertex.
    bool Init(std::uint32_t vertexCount, std::span<const float> vertexData, int componentsPerVertex,
              std::span<const std::uint32_t> corners);
    void AllocateNormals();
    // Area-weighted vertex normals and unit face normals. A triangle with
    // two equal corners gets the face normal (0, 0, 1) and adds nothing; a
    // vertex without a usable triangle gets (1, 0, 0).
    void ComputeNormals();
    // The first triangle with the smallest distance, or -1 (weights left as
    // they were, distance the largest float) when none is usable.
    std::int32_t FindClosestTriangle(const vec3& point, float& s, float& t, float& distance) const;
    // The geometry block of old garment files: binary from version 50 on,
    // text before. A block whose counts cannot fit the data left or whose
    // corners name no vertex is refused: false, and the mesh stays empty.
    bool Read(BinaryReader& reader, std::uint32_t version);
    void FreeArrays();

    // The closest-point rule on explicit corners, for surfaces that keep
    // their collision corners elsewhere.
    static float ClosestPointOnCorners(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& point, float& s,
                                       float& t);

    // The mesh's own vertex count; GetVertexCount of derived meshes may
    // count something else.
    std::uint32_t GetMeshVertexCount() const { return static_cast<std::uint32_t>(m_Positions.size()); }
    std::uint32_t GetTriangleCount() const { return static_cast<std::uint32_t>(m_TriangleIndices.size() / 3); }
    std::span<const vec3> GetPositions() const { return m_Positions; }
    std::span<vec3> GetPositions() { return m_Positions; }
    std::span<const vec3> GetVertexNormals() const { return m_VertexNormals; }
    std::span<const vec3> GetFaceNormals() const { return m_FaceNormals; }
    std::span<const std::uint32_t> GetTriangleIndices() const { return m_TriangleIndices; }
    std::uint32_t GetCorner(std::uint32_t triangle, int corner) const { return m_TriangleIndices[3 * triangle + corner]; }

    bool IsCollisionPrepared() const { return m_CollisionPrepared; }
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    float GetKineticFriction() const { return m_KineticFriction; }
    void SetKineticFriction(float value) { m_KineticFriction = value; }

protected:
    // Empty geometry, default friction, collision not prepared.
    void ResetMesh();
    // Takes positions and corners when every corner names a vertex.
    bool TakeGeometry(std::vector<vec3> positions, std::vector<std::uint32_t> corners);

    std::vector<vec3> m_Positions;
    std::vector<vec3> m_VertexNormals;
    // Three corners per triangle.
    std::vector<std::uint32_t> m_TriangleIndices;
    std::vector<vec3> m_FaceNormals;
    bool m_CollisionPrepared = false;
    float m_StaticFriction = kDefaultStaticFriction;
    float m_KineticFriction = kDefaultKineticFriction;
};

}  // namespace Tandrel
