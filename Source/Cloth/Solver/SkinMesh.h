#pragma once

#include "Cloth/Solver/InteractiveMesh.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class DeforTandrel;

// The collision surface of the avatar's body. The cloth collides not with
// the skinned mesh itself but with its offset surface: every skin vertex
// pushed out along its vertex normal by the skin offset. The surface is
// kept for the start and the end of the step, with the velocity of each of
// its vertices, unit face normals and a hashed grid of its triangles.
class SkinMesh : public InteractiveMesh {
public:
    static constexpr float kDefaultSkinOffset = 3.0f;  // mm

    SkinMesh();
    ~SkinMesh() override;

    // Takes the skin's geometry (three corners per triangle) with thickness
    // 0 everywhere, every triangle enabled and the offset surface at the
    // default offset. False, leaving an empty skin, when a corner names no
    // vertex.
    bool Init(std::span<const vec3> positions, std::span<const std::uint32_t> triangles);

    void PrepareCollision(bool force) override;
    void SavePreviousState() override;
    void Advance(float timeStep) override;
    float ClosestPointOnTriangle(std::uint32_t triangle, const vec3& point, float& s, float& t) const override;
    void DetectContacts(DeforTandrel& cloth, bool triangleVertex, bool vertexTriangle, bool initial) override;
    // A vertex often meets a second, earlier contact on a neighbouring skin
    // triangle within the same pass.
    std::uint32_t GetVertexContactRoom() const override { return 2; }
    void TestVertexContact(std::uint32_t clothVertex, const vec3& position, const vec3& startPosition, bool held,
                           float thickness, RecordList<VertexSolidTriangleCollision>& contacts) override;
    vec3 PointFromBary(std::uint32_t triangle, const vec3& weights, float offset) const override;
    void GetVertexPosition(std::uint32_t vertex, vec3& position) const override;
    void GetVertexDisplacement(std::uint32_t vertex, vec3& displacement) const override;
    // The surface velocity at that point of the triangle.
    vec3 GetTriangleDisplacement(std::uint32_t triangle, const vec3& weights) const override;
    // The surface's own velocity in the tangent plane, keeping only the
    // normal part of the velocity relative to the surface.
    void ProjectOntoTrianglePlane(vec3& v, std::uint32_t triangle, const vec3& weights) const override;
    void ProjectOntoVertexPlane(vec3& v, std::uint32_t vertex) const override;
    // Takes effect at the next update of the offset surface.
    virtual void SetSkinOffset(float offset);
    float GetSkinOffset() const { return m_SkinOffset; }

    void AllocateCollisionData();
    void UpdateOffsetSurface(bool reset, float timeStep);
    void ComputeOffsetSurface(bool reset, float timeStep);
    void RebuildGrid();

    // A cloth vertex (now at x, at x0 at the start of the step) against skin
    // triangle k; (s, t) are the contact point's weights of corners 1 and 2
    // and time its fraction of the step. held widens the band above the
    // surface.
    bool TestVertexTriangle(std::uint32_t k, const vec3& x, const vec3& x0, bool held, float thickness, float& s,
                            float& t, float& time) const;
    // Skin vertex j against a cloth triangle given by its corners now and at
    // the start of the step; (s, t) are weights in the cloth triangle.
    bool TestTriangleVertex(std::uint32_t j, const std::array<vec3, 3>& corners,
                            const std::array<vec3, 3>& startCorners, bool held, float thickness, float& s, float& t,
                            float& time) const;

    std::span<std::int32_t> GetEnableValues() { return m_EnableValues; }
    std::span<const vec3> GetOffsetPositions() const { return m_OffsetPositions; }
    std::span<const vec3> GetPreviousOffsetPositions() const { return m_PreviousOffsetPositions; }

private:
    // Whether the cloth box's cells can meet the grid at all, and its cell
    // range cut to the cells the grid's triangles occupy.
    bool GridCells(const vec3& min, const vec3& max, std::array<std::int32_t, 3>& low,
                   std::array<std::int32_t, 3>& high) const;
    template <class Visit>
    void ForEachGridTriangle(const std::array<std::int32_t, 3>& low, const std::array<std::int32_t, 3>& high,
                             Visit&& visit) const;
    VertexSolidTriangleCollision VertexContact(std::uint32_t triangle, float s, float t, float time);

    std::vector<std::int32_t> m_EnableValues;
    std::vector<vec3> m_OffsetPositions;
    std::vector<vec3> m_PreviousOffsetPositions;
    float m_SkinOffset = kDefaultSkinOffset;
    // Cells occupied by the last grid build; empty when low > high.
    std::array<std::int32_t, 3> m_GridLow = {1, 1, 1};
    std::array<std::int32_t, 3> m_GridHigh = {0, 0, 0};
};

}  // namespace Tandrel
