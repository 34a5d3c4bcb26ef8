#pragma once

#include "Cloth/Solver/ColliderCandidates.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/SweptBox.h"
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
    // The stamps of the triangle records as well as the buffers'.
    void ResetContactIndices() override;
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
    // The boxes of the offset surface swept over the step and the grid's
    // cells; its buckets are filled when a search first asks.
    void RebuildGrid();
    // The contact search's listing of skin triangles per cloth triangle.
    const ColliderCandidates& GetCandidates() const { return m_Candidates; }
    // The next contact search lists them anew, as it must after the skin's
    // boxes changed other than through a grid build.
    void ForgetCandidates() { m_Candidates.Forget(); }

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
    // The buckets of the grid for a search of boxes within [min, max], and
    // for one more box of any search (FillGridFor): within the triangles
    // filled already, or the whole grid.
    void FillGridWithin(const vec3& min, const vec3& max);
    void FillGridFor(const vec3& min, const vec3& max);
    void FillWholeGrid();
    // The packed boxes from the triangles' records, for a fill that no grid
    // build of the body came before.
    void PackGridBoxes();
    // The swept boxes of the offset surface's vertices, once per grid build.
    void SweepVertexBounds();
    bool IsWithinReach(const vec3& min, const vec3& max) const;
    // Whether the cloth box's cells can meet the grid at all, and its cell
    // range cut to the cells the grid's triangles occupy.
    bool GridCells(const vec3& min, const vec3& max, std::array<std::int32_t, 3>& low,
                   std::array<std::int32_t, 3>& high) const;
    template <class Visit>
    void ForEachGridTriangle(const std::array<std::int32_t, 3>& low, const std::array<std::int32_t, 3>& high,
                             Visit&& visit) const;
    VertexSolidTriangleCollision VertexContact(std::uint32_t triangle, float s, float t, float time);
    // Lists, for each of the cloth's active triangles, the skin triangles
    // whose boxes overlap its box grown by the skin of the listing.
    void ListCandidates(const DeforTandrel& cloth, std::int64_t activeTriangles, int threads);
    // Where in the walk of the cells low to high (x outer, z inner) the
    // walk first meets skin triangle k: kNoWalkPosition when the cells or
    // k's own are more than the search orders.
    static constexpr std::uint32_t kNoWalkPosition = UINT32_MAX;
    std::uint32_t WalkPosition(const std::array<std::int32_t, 3>& low, const std::array<std::int32_t, 3>& high,
                               std::uint32_t k) const;
    // A contact of a listed skin triangle, held back for the order of the walk.
    struct HeldOffer {
        std::uint32_t m_SkinTriangle = 0;
        std::uint32_t m_WalkPosition = 0;
        // The cloth vertex of a vertex contact; null for a contact of the
        // cloth triangle.
        InteractiveVertex* m_Vertex = nullptr;
        VertexSolidTriangleCollision m_VertexContact;
        TriangleSolidVertexCollision m_TriangleContact;
    };

    std::vector<std::int32_t> m_EnableValues;
    std::vector<vec3> m_OffsetPositions;
    std::vector<vec3> m_PreviousOffsetPositions;
    float m_SkinOffset = kDefaultSkinOffset;
    // Cells occupied by the last grid build; empty when low > high.
    std::array<std::int32_t, 3> m_GridLow = {1, 1, 1};
    std::array<std::int32_t, 3> m_GridHigh = {0, 0, 0};
    // Which triangles the last grid build entered, and how many builds
    // there were.
    std::vector<std::uint8_t> m_GridMembers;
    std::uint64_t m_GridBuilds = 0;
    // The triangles' swept boxes as of the last grid build, packed: the
    // fill of the buckets and the walks of the grid read the boxes of many
    // triangles and nothing else of their records. Whether that build
    // placed the grid's origin, below every enabled triangle.
    std::vector<SweptBox> m_GridBoxes;
    bool m_GridOriginPlaced = false;
    // The enabled triangles within the cloth's reach, in order, as the last
    // fill of the buckets found them.
    std::vector<std::uint32_t> m_ReachTriangles;
    // Whether the vertices' swept boxes follow the last grid build's offset
    // surface.
    bool m_VertexBoundsSwept = false;
    // What the buckets hold since the last grid build: nothing yet, the
    // enabled triangles whose boxes overlap [m_ReachMin, m_ReachMax], or
    // every enabled triangle.
    enum class GridFill : std::uint8_t { kNone, kReach, kWhole };
    GridFill m_GridFill = GridFill::kNone;
    vec3 m_ReachMin;
    vec3 m_ReachMax;
    ColliderCandidates m_Candidates;
};

}  // namespace Tandrel
