#pragma once

#include "Cloth/Solver/InteractiveEdge.h"
#include "Cloth/Solver/InteractiveTriangle.h"
#include "Cloth/Solver/InteractiveVertex.h"
#include "Cloth/Solver/IntersectionPath.h"
#include "Cloth/Solver/Mesh.h"
#include "Cloth/Solver/ProximityCandidates.h"
#include "Cloth/Solver/RecordPool.h"
#include "Cloth/Solver/SweptBox.h"
#include "Cloth/Solver/TeamCounts.h"
#include "Cloth/Solver/ThreadSearchResults.h"
#include "Cloth/Solver/Voxel.h"
#include "Math/vec3.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory_resource>
#include <omp.h>
#include <span>
#include <vector>

namespace Tandrel {

class BinaryReader;
struct MovingTriangle;
class StealingShares;

// A mesh with everything collision handling needs besides the geometry:
// start-of-step positions and velocities, one record per vertex, unique edge
// and triangle with thickness, layer, adjacency, boxes and contact,
// proximity and self-collision records, the intersection paths, four grids
// for the broad phase and a stamp buffer per thread for the parallel
// searches. The solver cloth and the avatar's skin derive from it.
class InteractiveMesh : public Mesh {
public:
    InteractiveMesh();
    ~InteractiveMesh() override;

    // Frees the per-element arrays and the stamp buffers; with all, also the
    // intersection paths and the four grids.
    void FreeArrays(bool all);
    // Takes the geometry (see Mesh::Init) and builds the interactive state.
    // False, leaving an empty mesh, when Mesh::Init refuses the data.
    bool Setup(std::uint32_t vertexCount, std::span<const float> positions, int dimension,
               std::span<const std::uint32_t> corners);
    // Start positions, velocities, records, edges, adjacency, ownership and
    // stamp buffers from the current geometry.
    void BuildInteractiveState();

    void AllocateThreadBuffers() override;
    void ClearModified() override;
    void CommitModified() override;
    // Normal: the vertex normal; tangent: towards the other end of the
    // vertex's first incident edge, in the tangent plane; binormal:
    // tangent x normal.
    void GetVertexFrame(std::uint32_t vertex, vec3& tangent, vec3& normal, vec3& binormal) const override;
    void ResetContactIndices() override;
    void GetVertexDisplacement(std::uint32_t vertex, vec3& displacement) const override;

    virtual std::uint32_t GetVertexCount() const;
    // Called after a batch of vertex positions was written from outside.
    virtual void EndSetVertices();
    // position = a + (b - a) f, per component.
    virtual void SetVertexLerp(std::uint32_t vertex, const vec3& a, const vec3& b, float f);

    void ResetVertexContactIndices();
    void ResetEdgeContactIndices();
    // The first corner that is neither end of the edge (the first corner
    // when every corner is an end).
    std::uint32_t GetOppositeVertex(std::uint32_t triangle, std::uint32_t edge) const;
    // The triangle's two other edges in edge order; edges 0 and 1 when the
    // edge is not one of the triangle's.
    void GetOtherEdges(std::uint32_t triangle, std::uint32_t edge, std::uint32_t& first, std::uint32_t& second) const;
    // The other end of the vertex's k-th incident edge.
    std::uint32_t GetEdgeNeighbour(std::uint32_t vertex, std::uint32_t k) const;
    // Face normals of the triangles around the vertex and the vertex normals
    // of their corners (sums of unit face normals, not area-weighted).
    void UpdateNormalsAroundVertex(std::uint32_t vertex);
    // The same around every listed vertex, each face and corner once.
    void UpdateNormalsAroundVertices(std::span<const std::uint32_t> vertices);
    // Mesh::ComputeNormals shared out among the team: each triangle its own
    // normal, then each vertex the sum of its triangles' in increasing
    // order, which is the order the one-thread pass over the triangles adds
    // them in, so the normals come out bit for bit the same on any team.
    void ComputeNormals();

    // Boxes for the broad phase; margins in mm. A static box covers the
    // element now, a swept box the element at the start of the step and now.
    // The plain forms grow by the margin and the element's thickness, the
    // swept forms by the margin alone and the thick swept forms by both.
    // mean: the mean box extent over the three axes (10 without elements).
    void UpdateVertexBounds(float margin);
    void UpdateEdgeBounds(float margin);
    void UpdateTriangleBounds(float margin, float& mean);
    void UpdateSweptVertexBounds(float margin);
    void UpdateThickSweptVertexBounds(std::uint32_t count, float margin);
    void UpdateSweptTriangleBounds(float margin, float& mean);
    // The same from the start positions to the positions now given instead
    // of the mesh's own, each box also packed into packed[t] unless packed
    // is empty (else as long as the triangle records).
    void UpdateSweptTriangleBounds(std::span<const vec3> start, std::span<const vec3> now, float margin, float& mean,
                                   std::span<SweptBox> packed);
    void UpdateThickSweptTriangleBounds(std::uint32_t count, float margin);
    void UpdateSweptEdgeBounds(float margin, float& mean);
    // Swept edge boxes grown by 0.1, and the edge grid over the edges that
    // are not degenerate now, with cells twice the mean box.
    void BuildSweptEdgeGrid();

    // Every triangle, edge and vertex gets this thickness.
    void SetUniformThickness(float value);
    // Each listed triangle, its vertices and its edges get half the given
    // thickness.
    void SetThickness(std::span<const std::uint32_t> triangles, float thickness);
    void SetLayer(std::span<const std::uint32_t> triangles, std::int32_t layer);
    // The triangle, its vertices and its edges get the layer.
    void SetTriangleLayer(std::uint32_t triangle, std::int32_t layer);
    // The interactive-mesh block of old garment files: the geometry block,
    // then (versions 23 to 25 only) the element thicknesses. False when the
    // geometry was refused (the mesh is then empty) or the thickness block
    // is incomplete (what was read is kept, the rest stays 1.5).
    bool LoadText(BinaryReader& reader, std::uint32_t version);

    std::uint32_t GetEdgeCount() const { return static_cast<std::uint32_t>(m_EdgeRecords.size()); }
    std::span<InteractiveVertex> GetVertexRecords() { return m_VertexRecords; }
    std::span<const InteractiveVertex> GetVertexRecords() const { return m_VertexRecords; }
    std::span<InteractiveEdge> GetEdgeRecords() { return m_EdgeRecords; }
    std::span<const InteractiveEdge> GetEdgeRecords() const { return m_EdgeRecords; }
    std::span<InteractiveTriangle> GetTriangleRecords() { return m_TriangleRecords; }
    std::span<const InteractiveTriangle> GetTriangleRecords() const { return m_TriangleRecords; }
    std::span<vec3> GetStartPositions() { return m_StartPositions; }
    std::span<const vec3> GetStartPositions() const { return m_StartPositions; }
    std::span<vec3> GetVelocities() { return m_Velocities; }
    std::span<const vec3> GetVelocities() const { return m_Velocities; }
    std::span<const vec3> GetStartFaceNormals() const { return m_StartFaceNormals; }
    vec3 GetStartFaceNormal(std::uint32_t triangle) const override
    {
        return triangle < m_StartFaceNormals.size() ? m_StartFaceNormals[triangle] : Mesh::GetStartFaceNormal(triangle);
    }
    std::vector<IntersectionPath>& GetIntersectionPaths() { return m_IntersectionPaths; }
    const std::vector<IntersectionPath>& GetIntersectionPaths() const { return m_IntersectionPaths; }

    Voxel& GetTriangleGrid() { return m_TriangleGrid; }
    const Voxel& GetTriangleGrid() const { return m_TriangleGrid; }
    Voxel& GetIntersectionEdgeGrid() { return m_IntersectionEdgeGrid; }
    const Voxel& GetIntersectionEdgeGrid() const { return m_IntersectionEdgeGrid; }
    Voxel& GetVertexGrid() { return m_VertexGrid; }
    const Voxel& GetVertexGrid() const { return m_VertexGrid; }
    Voxel& GetEdgeGrid() { return m_EdgeGrid; }
    const Voxel& GetEdgeGrid() const { return m_EdgeGrid; }

    // One buffer per OpenMP thread, indexed by omp_get_thread_num().
    // The searches run on at most this many threads.
    static constexpr std::size_t kMostSearchThreads = 64;
    // The fewest elements a search thread takes at a time. Contact gathers
    // where the cloth folds or meets the body, so fixed shares leave most
    // threads waiting for the few that hold it. The cloth's searches hand
    // out runs that shrink with the work left: long ones first, because
    // neighbouring elements meet mostly the same candidates and a thread
    // fetches them into its own cache once per run; short ones last, so
    // that no thread is left with a long run while the others wait.
    static constexpr int kSearchChunk = 64;
    // A walk over kept pairs has no order to keep, so the runtime may hand
    // out its runs as it likes: LLVM's starts each member on a share of its
    // own and lets it take runs of this many pairs from the others' once
    // that is done. A member then meets the neighbouring pairs, and their
    // elements, in its own cache, as with fixed shares, and the members
    // still finish together; runs shrinking from the front of the list
    // spread each member's pairs over the whole cloth. The walk takes the
    // listing's runs in the order of their first triangles, so a member's
    // share holds the triangles, vertices and edges whose boxes it wrote
    // itself; in the order the listing's members appended them, each share
    // held parts of the cloth that every member had written, and read them
    // from the other cores' caches.
    static constexpr int kPairRun = 1024;
    // Edges shorter than this stay out of the edge grid.
    static constexpr float kShortestGridEdge = 1e-5f;
    std::uint32_t GetStampBufferCount() const { return static_cast<std::uint32_t>(m_StampBuffers.size()); }
    // The threads a search or grid build starts: the caller's team size, at
    // most one per stamp buffer.
    int GetSearchTeam() const;
    std::span<std::int32_t> GetStampBuffer(std::uint32_t thread) { return m_StampBuffers[thread]; }
    // The indices i below count for which keep(i) holds, in increasing
    // order. The serial passes of a step act on the few elements with a hit
    // or a crossing; the team finds them, so that the one thread that walks
    // them in order does not read every record of the mesh. The list lasts
    // until the next call.
    template <class Keep>
    std::span<const std::uint32_t> ListElementsWhere(std::size_t count, Keep&& keep);

    bool IsModified() const { return m_Modified; }
    void SetModified(bool modified) { m_Modified = modified; }
    bool IsCommittedModified() const { return m_CommittedModified; }
    void SetCommittedModified(bool modified) { m_CommittedModified = modified; }

    std::int32_t GetActiveVertexCount() const { return m_ActiveVertexCount; }
    void SetActiveVertexCount(std::int32_t count) { m_ActiveVertexCount = count; }
    std::int32_t GetActiveTriangleCount() const { return m_ActiveTriangleCount; }
    void SetActiveTriangleCount(std::int32_t count) { m_ActiveTriangleCount = count; }
    std::int32_t GetFrameIndex() const { return m_FrameIndex; }
    float GetFrameTime() const { return m_FrameTime; }
    void SetFrame(std::int32_t index, float time)
    {
        m_FrameIndex = index;
        m_FrameTime = time;
    }

protected:
    // Back to the state of construction.
    void ResetInteractiveState();
    void BuildEdges();
    void BuildAdjacency();
    void AssignOwnership();
    // Makes the records' per-step lists draw from the record pool.
    void BindRecordLists();
    // Room for what the searches of a step find, made with the thread
    // buffers: in every thread's result lists of the proximity search and
    // of the continuous search, the record pool, the intersection paths and
    // the region walk, so that a cloth whose contacts spread over many
    // steps does not allocate in each of them. Room beyond what a step
    // fills is never touched and costs no resident memory.
    void ReserveSearchRoom(bool proximities, bool collisions);

    std::vector<vec3> m_StartPositions;
    std::vector<vec3> m_Velocities;
    std::vector<vec3> m_StartFaceNormals;
    // Storage of the records' per-step lists; it must outlive the records.
    RecordPool m_RecordPool;
    std::vector<InteractiveVertex> m_VertexRecords;
    std::vector<InteractiveEdge> m_EdgeRecords;
    std::vector<InteractiveTriangle> m_TriangleRecords;
    // The records' incident triangles end to end, vertex v's from
    // m_VertexTriangleStarts[v] to m_VertexTriangleStarts[v + 1]: the team's normals
    // read them in one stream instead of through every vertex's record
    // and list, each far from the last.
    std::vector<std::uint32_t> m_VertexTriangleStarts;
    std::vector<std::uint32_t> m_VertexTriangles;
    bool m_CommittedModified = false;
    bool m_Modified = false;
    std::vector<IntersectionPath> m_IntersectionPaths;
    // The crossing lists of the paths of the last search, emptied, for the
    // paths of the next one to take over with their storage.
    std::vector<std::vector<Intersection>> m_SparePathCrossings;
    Voxel m_TriangleGrid;
    // The triangle pairs the proximity search tests while they cover the
    // motion; the triangle grid is built to list them.
    ProximityCandidates m_ProximityCandidates;
    // The triangle-vertex pairs of the continuous search, kept the same way.
    ProximityCandidates m_VertexHitCandidates;
    Voxel m_IntersectionEdgeGrid;
    // Swept vertex boxes; in a skin, the swept boxes of its triangles.
    Voxel m_VertexGrid;
    Voxel m_EdgeGrid;
    // The working counts of the grid builds, which run one at a time, and
    // of the other team-wide bucket fills.
    TeamCounts m_TeamCounts;
    // Signed, so that -1 marks an element as not yet tested by any triangle.
    std::vector<std::vector<std::int32_t>> m_StampBuffers;
    // Which edges the swept edge grid takes; kept to reuse its storage.
    std::vector<std::uint8_t> m_EdgeGridInclude;
    // ListElementsWhere's list, with room for every element of the largest
    // kind once it has been asked for them.
    std::vector<std::uint32_t> m_ListedElements;
    std::int32_t m_FrameIndex = 0;
    float m_FrameTime = FLT_MAX;
    // Vertices and triangles from these counts on are appended fixed
    // elements, not cloth.
    std::int32_t m_ActiveVertexCount = 0;
    std::int32_t m_ActiveTriangleCount = 0;

    // --- self-collision searches ---
public:
    // Kinds of FindContinuousCollisions.
    static constexpr std::int32_t kEdgeEdgeSearch = 1;
    static constexpr std::int32_t kVertexTriangleSearch = 2;

    // The pairs to keep apart at the start of a step: vertex-triangle and
    // edge-edge proximities, and the edges already passing through
    // triangles, traced into intersection paths. Needs the static boxes and
    // a triangle grid built over them. Nothing when no switch is on.
    void FindProximities(bool vertexTriangle, bool edgeEdge, bool intersections);
    // The search of a step, with the same records: the static boxes grown
    // by the margin and the thickness, and the triangle pairs tested those
    // of the kept candidates, listed anew from the triangle grid (which
    // needs sizing first) when they no longer cover the motion.
    void FindStepProximities(float margin, bool vertexTriangle, bool edgeEdge, bool intersections);
    ProximityCandidates& GetProximityCandidates() { return m_ProximityCandidates; }
    const ProximityCandidates& GetProximityCandidates() const { return m_ProximityCandidates; }
    const ProximityCandidates& GetVertexHitCandidates() const { return m_VertexHitCandidates; }
    // The earliest collision of each vertex, triangle (kVertexTriangleSearch,
    // after a vertex grid build over the swept boxes) or edge
    // (kEdgeEdgeSearch, after BuildSweptEdgeGrid) within the step.
    void FindContinuousCollisions(std::int32_t kind);
    // The vertex-triangle search of a step, with the same hits: the swept
    // boxes grown by the margin, and the pairs tested those of the kept
    // candidates, listed anew from the vertex grid (which needs sizing
    // first) when they no longer cover the motion since the step began.
    void FindStepVertexTriangleCollisions(float margin);
    // Drops the vertex-triangle hits of an earlier step. The edge-edge search
    // compares against them and the response answers every hit within the
    // step, so a step without the vertex-triangle search must forget them.
    void ClearVertexTriangleCollisions();
    // The same for the edge-edge hits, which a step without the edge-edge
    // search would otherwise answer again.
    void ClearEdgeEdgeCollisions();
    // Rebuilds the paths from the intersection lists and writes their depths.
    void BuildIntersectionPaths();
    // Follows one contour from a crossing in one direction (0 or 1); the two
    // paths are indices into the path list.
    void TraceIntersectionPath(std::uint32_t startTriangle, std::uint32_t startRecord, std::uint32_t otherTriangle,
                               std::uint32_t pathP, std::uint32_t pathQ, int direction);
    void AddToPath(std::uint32_t path, std::uint32_t triangle, std::uint32_t record);
    void AveragePathDirections();
    // Marks the proximities inside regions enclosed by a contour as lying on
    // the wrong side.
    void MarkCrossedRegions();
    void DisableProximitiesAtIntersections();
    // Skips the self-collisions of elements that already cross each other.
    void MarkIgnoredCollisions();
    // The intersection search of the intersection-only pass (apart from the
    // step's proximity search), shared out among the team with the same
    // crossings on any team; the grid needs sizing (PrepareCollision) first.
    void BuildIntersectionEdgeGrid();
    void FindIntersections();

private:
    bool IsCornerOf(std::uint32_t vertex, std::uint32_t triangle) const;
    void TestVertexTriangleProximity(std::uint32_t vertex, std::uint32_t triangle, ThreadSearchResults& found) const;
    // The search over the kept candidate pairs instead of the grid; the
    // pairs must hold every pair of triangles whose static boxes overlap.
    void FindProximitiesAmongCandidates(bool vertexTriangle, bool edgeEdge, bool intersections);
    // Lists the candidate pairs of the triangle grid, built over the static
    // boxes grown by the candidates' half skin.
    void ListProximityCandidates();
    // The tests of FindProximities between triangles first < second whose
    // boxes overlap.
    void TestTrianglePair(std::uint32_t first, std::uint32_t second, bool vertexTriangle, bool edgeEdge,
                          bool intersections, ThreadSearchResults& found) const;
    // The proximity search: clears the records, then every member of the
    // team runs walk(thread, found), a work-shared loop that tests pairs of
    // triangles into its results, which are then handed to the elements and
    // traced into intersection paths.
    template <class Walk>
    void SearchProximities(Walk&& walk);
    // Called by every member of a team: visit(i, j) for each pair of
    // triangles i < j that the triangle grid offers, not both fixed, whose
    // boxes overlap, once each. The stamps must be reset before.
    template <class Visit>
    void ForEachGridPair(Visit&& visit);
    void TestEdgeEdgeProximity(std::uint32_t edge, std::uint32_t other, ThreadSearchResults& found) const;
    void TestIntersection(std::uint32_t edge, std::uint32_t triangle, ThreadSearchResults& found) const;
    // The crossing record of an edge through a triangle, with the push
    // direction and depth; false when the edge does not cross it (or, with
    // skipParallel, runs along its plane).
    bool ComputeCrossing(std::uint32_t edge, std::uint32_t triangle, bool skipParallel,
                         TriangleEdgeIntersection& crossing) const;
    void FindVertexTriangleCollisions();
    // Called by every member of a team: visit(triangle, vertex) for each
    // vertex the vertex grid offers for each triangle, not both fixed, not
    // one of its corners, whose boxes overlap, once each. The vertex stamps
    // must be reset before. Without shares each member meets its triangles
    // in increasing order; with them, as they hand them out.
    template <class Visit>
    void ForEachGridVertexPair(StealingShares* shares, Visit&& visit);
    // The vertex-triangle search: every member of the team runs
    // walk(probe, found), a work-shared loop of TestVertexHit calls, and the
    // hits are then recorded in the order of a one-thread search.
    template <class Walk>
    void SearchVertexTriangleHits(Walk&& walk);
    void TestVertexHit(std::uint32_t triangle, std::uint32_t vertex, MovingTriangle& probe,
                       ThreadSearchResults& found) const;
    // Lists the candidate pairs of the vertex grid, built over the swept
    // boxes grown by the candidates' half skin.
    void ListVertexHitCandidates();
    void RecordVertexTriangleCollision(const VertexTriangleHit& hit);
    // Hands the threads' proximity and intersection records to the lists of
    // their elements, each list ordered by the other element of its pairs,
    // so that the lists do not depend on the thread count.
    void DistributeProximityRecords(int team);
    // One result list set per search thread; they keep their storage from
    // step to step.
    std::vector<ThreadSearchResults> m_ThreadResults;
    // Scratch arrays of the region walk, kept to reuse their storage.
    std::vector<std::int32_t> m_RegionCounts;
    std::vector<std::uint8_t> m_RegionLabels;
    std::vector<std::uint8_t> m_RegionSelected;
    // What the region walk set since it last cleared: the edges with a
    // crossing count, the labelled and the selected vertices, each once.
    std::vector<std::uint32_t> m_RegionCountedEdges;
    std::vector<std::uint32_t> m_RegionLabelledVertices;
    std::vector<std::uint32_t> m_RegionSelectedVertices;
    void FindEdgeEdgeCollisions();
    // The region walk of MarkCrossedRegions for one path.
    bool WalkCrossedRegion(std::uint32_t path, std::vector<std::int32_t>& counts, std::vector<std::uint8_t>& labels,
                           std::vector<std::uint8_t>& selected);
    // A new path at the end of the list, with the storage of a spare list.
    void AppendPath();
    // Sorts each crossed triangle's records by their crossing edge, so that
    // a trace finds a triangle's records of one edge without scanning its
    // whole list, which in a heap of cloth holds many.
    void IndexCrossingsByEdge(std::span<const std::uint32_t> crossed);
    // The triangle's first record in list order whose edge is one of the
    // three given and which takes(record, edge) accepts; kNoCrossing when
    // none does. Needs the index of the current path build.
    template <class Takes>
    std::uint32_t FirstCrossingOfEdges(std::uint32_t triangle, const std::array<std::uint32_t, 3>& edges,
                                       Takes&& takes, std::uint32_t& edge) const;
    static constexpr std::uint32_t kNoCrossing = UINT32_MAX;
    // Per crossed triangle, where its records start in m_CrossingsByEdge;
    // there, (edge << 32 | record) for each record, ascending.
    std::vector<std::uint32_t> m_CrossingIndexStarts;
    std::vector<std::uint64_t> m_CrossingsByEdge;
    void MarkSelectedProximities(const std::vector<std::uint8_t>& selected);
    // --- end self-collision searches ---

    // --- self-collision response ---
public:
    // False when the direction points, from the edge, into one of its
    // adjacent faces at a grazing angle (|face normal . direction| below
    // 0.5): a pair found along it lies inside the cloth's own fold.
    bool IsEdgeDirectionClear(std::uint32_t edge, const vec3& direction) const;
    // --- end self-collision response ---

    // --- vertex animation ---
public:
    // Claim classes of the animations that offer this mesh vertices in one
    // pass: the time lies before an animation's frames, after them, or
    // between two of them. A higher class wins; within a class the nearer.
    static constexpr std::uint32_t kClaimNone = 0;
    static constexpr std::uint32_t kClaimBefore = 1;
    static constexpr std::uint32_t kClaimAfter = 2;
    static constexpr std::uint32_t kClaimInside = 3;

    // 1 while a vertex animation drives this mesh; playback moves nothing else.
    std::int32_t GetAnimationMark() const { return m_AnimationMark; }
    void SetAnimationMark(std::int32_t mark) { m_AnimationMark = mark; }
    std::uint32_t GetClaimClass() const { return m_ClaimClass; }
    float GetClaimDistance() const { return m_ClaimDistance; }
    // Ends one pass of offers: no claim.
    void ResetAnimationClaim()
    {
        m_ClaimClass = kClaimNone;
        m_ClaimDistance = FLT_MAX;
    }
    // Keeps the winning claim, then lets the mesh take the positions written.
    void EndSetVertices(float dt, std::uint32_t claimClass, float claimDistance)
    {
        static_cast<void>(dt);
        m_ClaimClass = claimClass;
        m_ClaimDistance = claimDistance;
        EndSetVertices();
    }

private:
    std::int32_t m_AnimationMark = 0;
    std::uint32_t m_ClaimClass = kClaimNone;
    float m_ClaimDistance = FLT_MAX;
    // --- end vertex animation ---
};

template <class Keep>
std::span<const std::uint32_t> InteractiveMesh::ListElementsWhere(std::size_t count, Keep&& keep)
{
    // Room for every element at once: the list never grows during a step.
    if (m_ListedElements.size() < count)
        m_ListedElements.resize(count);
    // A small mesh is scanned faster than a team is woken.
    constexpr std::size_t kLeastForTeam = 4096;
    const int team = count >= kLeastForTeam ? GetSearchTeam() : 1;
    std::array<std::size_t, kMostSearchThreads + 1> ends{};
    std::size_t total = 0;
#pragma omp parallel num_threads(team) if (team > 1)
    {
        const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
        const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t first = count * self / members;
        const std::size_t last = count * (self + 1) / members;
        std::size_t own = 0;
        for (std::size_t i = first; i < last; ++i)
            own += keep(static_cast<std::uint32_t>(i)) ? 1 : 0;
        ends[self + 1] = own;
#pragma omp barrier
        std::size_t next = 0;
        for (std::size_t k = 0; k < self; ++k)
            next += ends[k + 1];
        for (std::size_t i = first; i < last; ++i) {
            if (keep(static_cast<std::uint32_t>(i)))
                m_ListedElements[next++] = static_cast<std::uint32_t>(i);
        }
        if (self + 1 == members)
            total = next;
    }
    return {m_ListedElements.data(), total};
}

}  // namespace Tandrel
