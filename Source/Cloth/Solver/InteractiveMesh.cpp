/*
 * Builds and maintains what collision searches need around a triangle mesh: unique edges,
 * adjacency, element ownership, bounding boxes, normals, and thickness and layer values. Setup and
 * LoadText both reset the old state, take new geometry and then run BuildInteractiveState, which
 * derives the records in a fixed order because each stage reads the one before it. The box updates
 * then work from the current positions, the start positions or both, and write into those records.
 * Edge numbers come from the order in which triangles name their edges, and records, ownership and
 * stored files all rely on that numbering.
 */
#include "Cloth/Solver/InteractiveMesh.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/HashTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <omp.h>

namespace Tandrel {

namespace {

constexpr std::uint32_t kFirstThicknessVersion = 23;
constexpr std::uint32_t kLastThicknessVersion = 25;
// The room of ReserveSearchRoom: records per element and beyond them, the share
// of the elements that cross or hit, pool bytes per element, intersection
// paths and the crossings of each.
constexpr std::size_t kRecordsPerElement = 2;
constexpr std::size_t kSpareRecords = 256;
// One record per this many elements: 8000 edges get room for 8000 / 8 + 256 = 1256 intersections.
constexpr std::size_t kRareRecordShare = 8;
constexpr std::size_t kPoolBytesPerElement = 96;
constexpr std::size_t kPathRoom = 256;
constexpr std::size_t kPathCrossingRoom = 128;
// Candidate pairs of the proximity search per triangle: about a dozen with
// its neighbours in the cloth, as many again where a layer rests on another,
// and those the skin adds.
constexpr std::size_t kCandidatePairsPerTriangle = 32;
// Candidate vertices of the continuous search per triangle: the few whose
// swept boxes meet its own, and those the skin adds.
constexpr std::size_t kHitCandidatesPerTriangle = 16;

// Reads "%f " values into the thickness of each record in turn; stops at
// the first value that cannot be read.
template <class Record>
bool ScanThicknesses(BinaryReader& reader, std::span<Record> records)
{
    // Records ahead of the failing value keep what was read for them.
    for (Record& record : records) {
        if (!reader.ScanFloat(record.m_Thickness))
            return false;
    }
    return true;
}

// Every search starts by clearing the stamps of one element kind, count
// of them, in every thread's buffer; a thread clears whole buffers.
void ResetStampBuffers(std::vector<std::vector<std::int32_t>>& stampBuffers, std::size_t count, int team)
{
    // The loop runs over the buffers and not over the threads, so a team smaller than the number
    // of buffers still clears them all. The value -1 matches no element index.
    const std::int64_t buffers = static_cast<std::int64_t>(stampBuffers.size());
#pragma omp parallel for schedule(static) num_threads(team)
    for (std::int64_t b = 0; b < buffers; ++b) {
        std::vector<std::int32_t>& buffer = stampBuffers[b];
        std::fill_n(buffer.begin(), std::min(buffer.size(), count), -1);
    }
}

constexpr float kEmptyMeanExtent = 10.0f;

void GrowBox(vec3& min, vec3& max, const vec3& p)
{
    // A NaN coordinate fails both comparisons and leaves the box as it was.
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = p[axis] < min[axis] ? p[axis] : min[axis];
        max[axis] = p[axis] > max[axis] ? p[axis] : max[axis];
    }
}

// Box around one point and any number of others, widened by the margin on all six sides. With no
// other points it is a cube of side 2 * margin around the first.
template <class Record>
void SetBox(Record& record, const vec3& first, std::initializer_list<vec3> others, float margin)
{
    vec3 min = first;
    vec3 max = first;
    for (const vec3& p : others)
        GrowBox(min, max, p);
    const vec3 grow(margin, margin, margin);
    record.m_BoxMin = min - grow;
    record.m_BoxMax = max + grow;
}

// Box extents add up in whole units of 2^-20 mm: integer sums do not depend
// on how the threads split them, so neither do the grids' cells.
constexpr double kExtentUnitsPerMillimetre = 1048576.0;

// Sum of the three side lengths in those units. A box with a NaN or infinite side counts as 0 so
// that it cannot spoil the mean, and the clamp keeps the scaled value near 1e15 at most, within
// reach of llround.
template <class Record>
std::int64_t BoxExtent(const Record& record)
{
    const vec3 extent = record.m_BoxMax - record.m_BoxMin;
    const double sum = static_cast<double>(extent.x) + extent.y + extent.z;
    return std::isfinite(sum) ? std::llround(std::clamp(sum, 0.0, 1e9) * kExtentUnitsPerMillimetre) : 0;
}

// Average side length over all boxes and axes. Two boxes whose sides add up to 9 and 15 mm give 24
// / (3 * 2) = 4 mm. Without boxes a fixed length stands in, which avoids a division by zero and
// still gives the grid a usable cell size.
float MeanExtent(std::int64_t sum, std::size_t count)
{
    return count == 0 ? kEmptyMeanExtent
                      : static_cast<float>(static_cast<double>(sum) / kExtentUnitsPerMillimetre
                                           / (3.0 * static_cast<double>(count)));
}

}  // namespace

InteractiveMesh::InteractiveMesh() = default;

InteractiveMesh::~InteractiveMesh() = default;

// Drops the per-element state but not the mesh geometry itself. Candidate pairs are forgotten with
// it because they refer to elements by index. The grids and intersection paths go only when all is
// set.
void InteractiveMesh::FreeArrays(bool all)
{
    m_StartPositions.clear();
    m_Velocities.clear();
    m_StartFaceNormals.clear();
    m_VertexRecords.clear();
    m_EdgeRecords.clear();
    m_TriangleRecords.clear();
    m_VertexTriangleStarts.clear();
    m_VertexTriangles.clear();
    m_StampBuffers.clear();
    m_ProximityCandidates.Forget();
    m_VertexHitCandidates.Forget();
    if (all) {
        m_EdgeGridInclude.clear();
        m_IntersectionPaths.clear();
        m_TriangleGrid.Clear();
        m_IntersectionEdgeGrid.Clear();
        m_VertexGrid.Clear();
        m_EdgeGrid.Clear();
    }
}

void InteractiveMesh::ResetInteractiveState()
{
    FreeArrays(true);
    m_CommittedModified = false;
    m_Modified = false;
    m_FrameIndex = 0;
    m_FrameTime = FLT_MAX;
    m_ActiveVertexCount = 0;
    m_ActiveTriangleCount = 0;
}

// The state is rebuilt even when Init refuses the input, so that the records fit whatever geometry
// the mesh then holds. The result is that of Init alone.
bool InteractiveMesh::Setup(std::uint32_t vertexCount, std::span<const float> positions, int dimension,
                            std::span<const std::uint32_t> corners)
{
    ResetInteractiveState();
    const bool taken = Init(vertexCount, positions, dimension, corners);
    BuildInteractiveState();
    return taken;
}

// The order matters: BuildEdges writes into the triangle records, BuildAdjacency needs the edges
// and the vertex records, AssignOwnership reads the edge numbers, and the thread buffers are sized
// by all three counts. Call it again after any change of the triangles.
void InteractiveMesh::BuildInteractiveState()
{
    // New edges and ownership: the kept pairs name elements of the old ones.
    m_ProximityCandidates.Forget();
    m_VertexHitCandidates.Forget();
    m_ActiveVertexCount = static_cast<std::int32_t>(GetMeshVertexCount());
    m_ActiveTriangleCount = static_cast<std::int32_t>(GetTriangleCount());
    // Start and current state are equal at first, so displacements and velocities begin at zero.
    m_StartPositions = m_Positions;
    m_Velocities.assign(m_Positions.size(), vec3());
    m_StartFaceNormals = m_FaceNormals;
    m_TriangleRecords.assign(GetTriangleCount(), InteractiveTriangle());
    BuildEdges();
    m_VertexRecords.assign(GetMeshVertexCount(), InteractiveVertex());
    BuildAdjacency();
    for (InteractiveTriangle& triangle : m_TriangleRecords)
        triangle.m_Persistence = 1;
    AssignOwnership();
    AllocateThreadBuffers();
}

// Numbers the unique edges through a temporary hash table, gives each triangle its three edge
// numbers and each edge its two vertices.
void InteractiveMesh::BuildEdges()
{
    HashTable table;
    table.BuildFromTriangles(m_TriangleIndices);
    ElementInfo info;
    const std::uint32_t triangleCount = GetTriangleCount();
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        InteractiveTriangle& record = m_TriangleRecords[t];
        for (int k = 0; k < 3; ++k) {
            // Edge k joins corner k and corner k + 1. The last pair, corner 2 and corner 0, finds
            // the table's (c0, c2) since the order within a pair does not count.
            table.Find(GetCorner(t, k), GetCorner(t, (k + 1) % 3), info);
            record.m_Edges[k] = static_cast<std::uint32_t>(info.m_Value);
        }
        const std::uint32_t c0 = GetCorner(t, 0);
        const std::uint32_t c1 = GetCorner(t, 1);
        const std::uint32_t c2 = GetCorner(t, 2);
        // Two equal corners make a triangle degenerate; one that is merely flat in space does not
        // count, as positions are not looked at.
        record.m_Degenerate = c0 == c1 || c1 == c2 || c0 == c2;
    }
    m_EdgeRecords.assign(table.GetCount(), InteractiveEdge());
    for (std::uint32_t bucket = 0; bucket < table.GetBucketCount(); ++bucket) {
        for (const ElementInfo& entry : table.GetBucket(bucket)) {
            // The value is the edge's number and so its index here; the order in which the buckets
            // are visited has no effect.
            InteractiveEdge& edge = m_EdgeRecords[static_cast<std::uint32_t>(entry.m_Value)];
            edge.m_VertexA = entry.m_VertexA;
            edge.m_VertexB = entry.m_VertexB;
        }
    }
}

// Links edges and vertices to the triangles around them and vertices to their edges. Degenerate
// triangles are left out of both triangle lists, yet their edges are still listed at the vertices.
// Loops run in rising index order, so the lists come out sorted.
void InteractiveMesh::BuildAdjacency()
{
    for (InteractiveEdge& edge : m_EdgeRecords) {
        edge.m_AdjacentTriangles.clear();
        edge.m_AdjacentTriangles.reserve(2);
    }
    for (InteractiveVertex& vertex : m_VertexRecords) {
        vertex.m_IncidentEdges.clear();
        vertex.m_IncidentEdges.reserve(7);
        vertex.m_IncidentTriangles.clear();
        vertex.m_IncidentTriangles.reserve(7);
    }
    const std::uint32_t triangleCount = GetTriangleCount();
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        if (m_TriangleRecords[t].m_Degenerate)
            continue;
        for (const std::uint32_t edge : m_TriangleRecords[t].m_Edges)
            m_EdgeRecords[edge].m_AdjacentTriangles.push_back(t);
    }
    for (std::uint32_t e = 0; e < GetEdgeCount(); ++e) {
        m_VertexRecords[m_EdgeRecords[e].m_VertexA].m_IncidentEdges.push_back(e);
        m_VertexRecords[m_EdgeRecords[e].m_VertexB].m_IncidentEdges.push_back(e);
    }
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        if (m_TriangleRecords[t].m_Degenerate)
            continue;
        for (int k = 0; k < 3; ++k)
            m_VertexRecords[GetCorner(t, k)].m_IncidentTriangles.push_back(t);
    }
    // The same incident triangles once more in one flat array, which ComputeNormals walks. Vertex
    // v owns the range from start v up to start v + 1: vertices with 2, 0 and 3 triangles give the
    // starts 0, 2, 2, 5. The leading 0 and one entry per vertex make the array one longer than the
    // vertex count.
    m_VertexTriangleStarts.assign(1, 0);
    m_VertexTriangleStarts.reserve(m_VertexRecords.size() + 1);
    m_VertexTriangles.clear();
    for (const InteractiveVertex& vertex : m_VertexRecords) {
        m_VertexTriangles.insert(m_VertexTriangles.end(), vertex.m_IncidentTriangles.begin(),
                                 vertex.m_IncidentTriangles.end());
        m_VertexTriangleStarts.push_back(static_cast<std::uint32_t>(m_VertexTriangles.size()));
    }
}

// The first triangle to name a vertex or edge owns it, so a walk over the triangles that takes
// only owned elements meets each one once. Of (0, 1, 2) and (2, 1, 3) the second owns just vertex
// 3 and the edges 1-3 and 3-2. A vertex outside all triangles has no owner.
void InteractiveMesh::AssignOwnership()
{
    std::vector<bool> vertexTaken(GetMeshVertexCount(), false);
    std::vector<bool> edgeTaken(GetEdgeCount(), false);
    const std::uint32_t triangleCount = GetTriangleCount();
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        InteractiveTriangle& record = m_TriangleRecords[t];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t vertex = GetCorner(t, k);
            record.m_OwnsVertex[k] = !vertexTaken[vertex];
            vertexTaken[vertex] = true;
            const std::uint32_t edge = record.m_Edges[k];
            record.m_OwnsEdge[k] = !edgeTaken[edge];
            edgeTaken[edge] = true;
        }
    }
}

void InteractiveMesh::AllocateThreadBuffers()
{
    // One buffer serves stamps of vertices, edges or triangles in turn, so it is as long as the
    // largest of the three counts: 1000 vertices, 2900 edges and 1900 triangles need 2900 entries.
    const std::size_t entries = std::max({m_Positions.size(), m_EdgeRecords.size(), m_TriangleRecords.size()});
    m_StampBuffers.assign(std::min(static_cast<std::size_t>(std::max(omp_get_max_threads(), 1)), kMostSearchThreads),
                          std::vector<std::int32_t>(entries, -1));
    // Result lists and stamp buffers pair up by thread, hence the equal number.
    m_ThreadResults.resize(m_StampBuffers.size());
    BindRecordLists();
}

// Makes room ahead of the searches so that they seldom have to allocate while running. Call it
// after BuildInteractiveState, which sets the element counts and the number of thread results used
// here. The flags pick the lists of the two searches; the pool and the region and path storage are
// reserved in either case.
void InteractiveMesh::ReserveSearchRoom(bool proximities, bool collisions)
{
    const std::size_t vertices = m_VertexRecords.size();
    const std::size_t edges = m_EdgeRecords.size();
    const std::size_t triangles = m_TriangleRecords.size();
    // Any one thread may meet nearly all the records of a search (the team
    // shrinks while other programs keep the cores busy), so each gets room
    // for them all, and for as many again as the search's own growth
    // leaves: a layer resting on another makes about a proximity per
    // vertex and per edge, a crossing per few edges, and while it falls
    // onto the other about a hit per vertex.
    for (ThreadSearchResults& found : m_ThreadResults) {
        if (proximities) {
            found.m_VertexProximities.reserve(kRecordsPerElement * vertices + kSpareRecords);
            found.m_EdgeProximities.reserve(kRecordsPerElement * edges + kSpareRecords);
            found.m_Intersections.reserve(edges / kRareRecordShare + kSpareRecords);
        }
        if (collisions)
            found.m_VertexTriangleHits.reserve(kRecordsPerElement * vertices + kSpareRecords);
    }
    if (proximities)
        m_ProximityCandidates.Reserve(kCandidatePairsPerTriangle * triangles + kSpareRecords, vertices, triangles);
    if (collisions)
        m_VertexHitCandidates.Reserve(kHitCandidatesPerTriangle * triangles + kSpareRecords, vertices, triangles);
    m_RecordPool.Reserve(kPoolBytesPerElement * (vertices + edges + triangles));
    m_RegionCounts.reserve(edges);
    m_RegionLabels.reserve(vertices);
    m_RegionSelected.reserve(vertices);
    m_RegionCountedEdges.reserve(edges);
    m_RegionLabelledVertices.reserve(vertices);
    m_RegionSelectedVertices.reserve(vertices);
    m_IntersectionPaths.reserve(kPathRoom);
    // Tops the spare lists up to kPathRoom, so a repeated call adds only those that have been used
    // up.
    while (m_SparePathCrossings.size() < kPathRoom) {
        m_SparePathCrossings.emplace_back();
        m_SparePathCrossings.back().reserve(kPathCrossingRoom);
    }
}

// Has to run again whenever the record arrays are assigned anew, because fresh records come with
// lists that are not yet bound to this mesh's pool. AllocateThreadBuffers does so as the last
// stage of a build.
void InteractiveMesh::BindRecordLists()
{
    for (InteractiveVertex& vertex : m_VertexRecords) {
        BindToPool(vertex.m_Contacts, &m_RecordPool);
        BindToPool(vertex.m_Proximities, &m_RecordPool);
    }
    for (InteractiveEdge& edge : m_EdgeRecords)
        BindToPool(edge.m_Proximities, &m_RecordPool);
    for (InteractiveTriangle& triangle : m_TriangleRecords) {
        BindToPool(triangle.m_Intersections, &m_RecordPool);
        BindToPool(triangle.m_Contacts, &m_RecordPool);
    }
}

void InteractiveMesh::ClearModified()
{
    m_Modified = false;
}

void InteractiveMesh::CommitModified()
{
    // Takes the flag as it stands and does not clear it; after ClearModified it commits false.
    m_CommittedModified = m_Modified;
}

// Local axes at a vertex, taken from its normal and its first incident edge, so the vertex normals
// have to be up to date. The edge loses its part along the normal: with normal (0, 1, 0) and edge
// (3, 4, 0) that leaves (3, 0, 0), the tangent becomes (1, 0, 0) and the binormal (0, 0, 1).
void InteractiveMesh::GetVertexFrame(std::uint32_t vertex, vec3& tangent, vec3& normal, vec3& binormal) const
{
    normal = m_VertexNormals[vertex];
    const std::vector<std::uint32_t>& edges = m_VertexRecords[vertex].m_IncidentEdges;
    // A vertex without edges has no direction to offer; the zero vector
    // falls back to (1, 0, 0) like any too short one.
    tangent = edges.empty() ? vec3() : m_Positions[GetEdgeNeighbour(vertex, 0)] - m_Positions[vertex];
    tangent -= Dot(tangent, normal) * normal;
    tangent.Normalize();
    binormal = Cross(tangent, normal);
}

// This reset and the two after it clear the same buffers, each only as far as its own element
// count. A search must therefore use the one for the kind of element it stamps; entries beyond
// that count keep old stamps.
void InteractiveMesh::ResetContactIndices()
{
    ResetStampBuffers(m_StampBuffers, m_TriangleRecords.size(), GetSearchTeam());
}

void InteractiveMesh::ResetVertexContactIndices()
{
    ResetStampBuffers(m_StampBuffers, m_VertexRecords.size(), GetSearchTeam());
}

void InteractiveMesh::ResetEdgeContactIndices()
{
    ResetStampBuffers(m_StampBuffers, m_EdgeRecords.size(), GetSearchTeam());
}

void InteractiveMesh::GetVertexDisplacement(std::uint32_t vertex, vec3& displacement) const
{
    displacement = m_Positions[vertex] - m_StartPositions[vertex];
}

std::uint32_t InteractiveMesh::GetVertexCount() const
{
    return GetMeshVertexCount();
}

void InteractiveMesh::EndSetVertices() {}

void InteractiveMesh::SetVertexLerp(std::uint32_t vertex, const vec3& a, const vec3& b, float f)
{
    // The factor is not clamped, so values outside 0 to 1 extrapolate. Normals and boxes are not
    // touched and need their own update.
    m_Positions[vertex] = vec3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

// The corner that is no end of the edge. In a degenerate triangle all corners may be ends of it,
// and corner 0 is returned then.
std::uint32_t InteractiveMesh::GetOppositeVertex(std::uint32_t triangle, std::uint32_t edge) const
{
    const InteractiveEdge& record = m_EdgeRecords[edge];
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t corner = GetCorner(triangle, k);
        if (corner != record.m_VertexA && corner != record.m_VertexB)
            return corner;
    }
    return GetCorner(triangle, 0);
}

// The two remaining edges in their stored order: 1 and 2 for edge 0, 0 and 2 for edge 1, 0 and 1
// for edge 2. An edge the triangle does not have yields edges 0 and 1.
void InteractiveMesh::GetOtherEdges(std::uint32_t triangle, std::uint32_t edge, std::uint32_t& first,
                                    std::uint32_t& second) const
{
    const std::array<std::uint32_t, 3>& edges = m_TriangleRecords[triangle].m_Edges;
    for (int k = 0; k < 3; ++k) {
        if (edges[k] == edge) {
            first = edges[(k == 0) ? 1 : 0];
            second = edges[(k == 2) ? 1 : 2];
            return;
        }
    }
    first = edges[0];
    second = edges[1];
}

// The far end of the vertex's k-th incident edge; k has to be below the length of that list.
std::uint32_t InteractiveMesh::GetEdgeNeighbour(std::uint32_t vertex, std::uint32_t k) const
{
    const InteractiveEdge& edge = m_EdgeRecords[m_VertexRecords[vertex].m_IncidentEdges[k]];
    return edge.m_VertexA == vertex ? edge.m_VertexB : edge.m_VertexA;
}

void InteractiveMesh::UpdateNormalsAroundVertex(std::uint32_t vertex)
{
    UpdateNormalsAroundVertices(std::span<const std::uint32_t>(&vertex, 1));
}

// Recomputes the faces around the listed vertices first and then the normals at all corners of
// those faces, since an unlisted neighbour shares a changed face too. Faces outside the set are
// read as they are, so their normals must already be current.
void InteractiveMesh::UpdateNormalsAroundVertices(std::span<const std::uint32_t> vertices)
{
    // Sorted and unique: a face or corner shared by several listed vertices
    // is computed once, a whole piece costs one pass over its faces.
    const auto unique = [](std::vector<std::uint32_t>& list) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    };
    std::vector<std::uint32_t> faces;
    for (const std::uint32_t vertex : vertices) {
        // Indices beyond the mesh are passed over.
        if (vertex < GetMeshVertexCount())
            faces.insert(faces.end(), m_VertexRecords[vertex].m_IncidentTriangles.begin(),
                         m_VertexRecords[vertex].m_IncidentTriangles.end());
    }
    unique(faces);
    std::vector<std::uint32_t> corners;
    corners.reserve(3 * faces.size());
    for (const std::uint32_t t : faces) {
        const vec3 p0 = GetVertex(GetCorner(t, 0));
        const vec3 p1 = GetVertex(GetCorner(t, 1));
        const vec3 p2 = GetVertex(GetCorner(t, 2));
        m_FaceNormals[t] = Cross(p1 - p0, p2 - p0);
        m_FaceNormals[t].Normalize();
        for (int k = 0; k < 3; ++k)
            corners.push_back(GetCorner(t, k));
    }
    unique(corners);
    for (const std::uint32_t corner : corners) {
        // Unit normals are added here, so every incident face counts alike whatever its area.
        vec3 sum;
        for (const std::uint32_t t : m_VertexRecords[corner].m_IncidentTriangles)
            sum += m_FaceNormals[t];
        sum.Normalize();
        m_VertexNormals[corner] = sum;
    }
}

// Area-weighted vertex normals and unit face normals for the whole mesh. In parallel each vertex
// gathers from its own triangles, so no two threads write the same normal, which a scatter from
// the triangles could not promise without locking.
void InteractiveMesh::ComputeNormals()
{
    const std::size_t triangles = GetTriangleCount();
    const std::size_t vertices = m_VertexNormals.size();
    // Alone, the scatter over the triangles is cheaper than gathering
    // through the incident lists; records not made for these triangles and
    // vertices have no lists to gather by.
    if (omp_get_max_threads() == 1 || m_TriangleRecords.size() != triangles || m_VertexRecords.size() != vertices
        || m_VertexTriangleStarts.size() != vertices + 1 || m_FaceNormals.size() != triangles) {
        Mesh::ComputeNormals();
        return;
    }
    const std::int64_t triangleCount = static_cast<std::int64_t>(triangles);
    const std::int64_t vertexCount = static_cast<std::int64_t>(vertices);
    const auto degenerate = [this](std::uint32_t t) {
        const std::uint32_t a = GetCorner(t, 0);
        const std::uint32_t b = GetCorner(t, 1);
        const std::uint32_t c = GetCorner(t, 2);
        return a == b || b == c || a == c;
    };
#pragma omp parallel
    {
        // Unnormalised first, so each triangle weighs with its area.
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < triangleCount; ++i) {
            const std::uint32_t t = static_cast<std::uint32_t>(i);
            if (degenerate(t)) {
                // A fixed unit normal in place of a zero cross product. It reaches no vertex,
                // because the incident lists leave degenerate triangles out.
                m_FaceNormals[t] = vec3(0.0f, 0.0f, 1.0f);
                continue;
            }
            const vec3& a = m_Positions[GetCorner(t, 0)];
            // The length is twice the area: legs of 3 and 4 at a right angle give 12.
            m_FaceNormals[t] = Cross(m_Positions[GetCorner(t, 1)] - a, m_Positions[GetCorner(t, 2)] - a);
        }
#pragma omp for schedule(static)
        // The barrier at the end of the loop above ensures that all face normals are written
        // before any is summed.
        for (std::int64_t v = 0; v < vertexCount; ++v) {
            vec3 sum;
            for (std::uint32_t k = m_VertexTriangleStarts[v]; k < m_VertexTriangleStarts[v + 1]; ++k)
                sum += m_FaceNormals[m_VertexTriangles[k]];
            sum.Normalize();
            m_VertexNormals[v] = sum;
        }
#pragma omp for schedule(static)
        // Has to come after the sums, which need the unnormalised lengths.
        for (std::int64_t i = 0; i < triangleCount; ++i) {
            if (!degenerate(static_cast<std::uint32_t>(i)))
                m_FaceNormals[i].Normalize();
        }
    }
}

// Boxes at the current positions, widened by the element's own thickness plus the margin. The edge
// and triangle versions below do the same with two and three points.
void InteractiveMesh::UpdateVertexBounds(float margin)
{
    const std::int64_t count = static_cast<std::int64_t>(m_VertexRecords.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t v = 0; v < count; ++v) {
        InteractiveVertex& record = m_VertexRecords[v];
        SetBox(record, m_Positions[v], {}, record.m_Thickness + margin);
    }
}

void InteractiveMesh::UpdateEdgeBounds(float margin)
{
    const std::int64_t count = static_cast<std::int64_t>(m_EdgeRecords.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t e = 0; e < count; ++e) {
        InteractiveEdge& record = m_EdgeRecords[e];
        SetBox(record, m_Positions[record.m_VertexA], {m_Positions[record.m_VertexB]}, record.m_Thickness + margin);
    }
}

// Also returns the mean side of the boxes. The reduction adds integers, so the mean is the same
// for any number of threads.
void InteractiveMesh::UpdateTriangleBounds(float margin, float& mean)
{
    const std::int64_t count = static_cast<std::int64_t>(m_TriangleRecords.size());
    std::int64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum)
    for (std::int64_t t = 0; t < count; ++t) {
        InteractiveTriangle& record = m_TriangleRecords[t];
        const std::uint32_t i = static_cast<std::uint32_t>(t);
        SetBox(record, m_Positions[GetCorner(i, 0)], {m_Positions[GetCorner(i, 1)], m_Positions[GetCorner(i, 2)]},
               record.m_Thickness + margin);
        sum += BoxExtent(record);
    }
    mean = MeanExtent(sum, m_TriangleRecords.size());
}

// Box of the straight path from the start to the current position. Thickness is left out, in
// contrast to the thick variant below, so the margin alone has to cover any distance wanted.
void InteractiveMesh::UpdateSweptVertexBounds(float margin)
{
    const std::int64_t count = static_cast<std::int64_t>(m_VertexRecords.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t v = 0; v < count; ++v)
        SetBox(m_VertexRecords[v], m_StartPositions[v], {m_Positions[v]}, margin);
}

// Handles only the first count vertices; the boxes of the others stay as they were. A count above
// the number of records is cut down to it.
void InteractiveMesh::UpdateThickSweptVertexBounds(std::uint32_t count, float margin)
{
    const std::int64_t end = std::min<std::int64_t>(count, static_cast<std::int64_t>(m_VertexRecords.size()));
#pragma omp parallel for schedule(static)
    for (std::int64_t v = 0; v < end; ++v) {
        InteractiveVertex& record = m_VertexRecords[v];
        SetBox(record, m_StartPositions[v], {m_Positions[v]}, record.m_Thickness + margin);
    }
}

void InteractiveMesh::UpdateSweptTriangleBounds(float margin, float& mean)
{
    UpdateSweptTriangleBounds(m_StartPositions, m_Positions, margin, mean, {});
}

// Sweeps between any two sets of positions, indexed by vertex like the mesh's own. All six corner
// points bound the motion, as a corner moving in a straight line stays inside the box of its ends.
// When packed is not empty it receives a copy of each box and needs one entry per triangle.
void InteractiveMesh::UpdateSweptTriangleBounds(std::span<const vec3> start, std::span<const vec3> now, float margin,
                                                float& mean, std::span<SweptBox> packed)
{
    const std::int64_t count = static_cast<std::int64_t>(m_TriangleRecords.size());
    const bool packs = !packed.empty();
    std::int64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum)
    for (std::int64_t t = 0; t < count; ++t) {
        InteractiveTriangle& record = m_TriangleRecords[t];
        const std::uint32_t i = static_cast<std::uint32_t>(t);
        const std::uint32_t a = GetCorner(i, 0);
        const std::uint32_t b = GetCorner(i, 1);
        const std::uint32_t c = GetCorner(i, 2);
        SetBox(record, start[a], {start[b], start[c], now[a], now[b], now[c]}, margin);
        if (packs)
            packed[t] = {record.m_BoxMin, record.m_BoxMax};
        sum += BoxExtent(record);
    }
    mean = MeanExtent(sum, m_TriangleRecords.size());
}

void InteractiveMesh::UpdateThickSweptTriangleBounds(std::uint32_t count, float margin)
{
    const std::int64_t end = std::min<std::int64_t>(count, static_cast<std::int64_t>(m_TriangleRecords.size()));
#pragma omp parallel for schedule(static)
    for (std::int64_t t = 0; t < end; ++t) {
        InteractiveTriangle& record = m_TriangleRecords[t];
        const std::uint32_t i = static_cast<std::uint32_t>(t);
        const std::uint32_t a = GetCorner(i, 0);
        const std::uint32_t b = GetCorner(i, 1);
        const std::uint32_t c = GetCorner(i, 2);
        SetBox(record, m_StartPositions[a],
               {m_StartPositions[b], m_StartPositions[c], m_Positions[a], m_Positions[b], m_Positions[c]},
               record.m_Thickness + margin);
    }
}

void InteractiveMesh::UpdateSweptEdgeBounds(float margin, float& mean)
{
    const std::int64_t count = static_cast<std::int64_t>(m_EdgeRecords.size());
    std::int64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum)
    for (std::int64_t e = 0; e < count; ++e) {
        InteractiveEdge& record = m_EdgeRecords[e];
        const std::uint32_t a = record.m_VertexA;
        const std::uint32_t b = record.m_VertexB;
        SetBox(record, m_StartPositions[a], {m_StartPositions[b], m_Positions[a], m_Positions[b]}, margin);
        sum += BoxExtent(record);
    }
    mean = MeanExtent(sum, m_EdgeRecords.size());
}

// The boxes come first because their mean side sets the cell size, and the cell size has to stand
// before the grid is filled. A mean of 6 mm gives cells of 12 mm.
void InteractiveMesh::BuildSweptEdgeGrid()
{
    float mean = 0.0f;
    UpdateSweptEdgeBounds(0.1f, mean);
    m_EdgeGrid.SetCellSize(2.0f * mean);
    m_EdgeGridInclude.resize(m_EdgeRecords.size());
    const int team = GetSearchTeam();
    const std::int64_t count = static_cast<std::int64_t>(m_EdgeRecords.size());
#pragma omp parallel for schedule(static) num_threads(team)
    for (std::int64_t e = 0; e < count; ++e) {
        const InteractiveEdge& record = m_EdgeRecords[e];
        // Edges now shorter than the limit stay out of the grid. A NaN length fails the comparison
        // and is left out as well.
        m_EdgeGridInclude[e] =
            (m_Positions[record.m_VertexB] - m_Positions[record.m_VertexA]).Length() >= kShortestGridEdge;
    }
    m_EdgeGrid.BuildEdges(m_EdgeRecords, m_EdgeGridInclude, team, &m_TeamCounts);
}

// Stores the value as given, where SetThickness stores half. Vertices that belong to no triangle
// keep their thickness.
void InteractiveMesh::SetUniformThickness(float value)
{
    const std::uint32_t triangleCount = GetTriangleCount();
    for (std::uint32_t t = 0; t < triangleCount && t < m_TriangleRecords.size(); ++t) {
        InteractiveTriangle& record = m_TriangleRecords[t];
        record.m_Thickness = value;
        for (int k = 0; k < 3; ++k) {
            m_EdgeRecords[record.m_Edges[k]].m_Thickness = value;
            m_VertexRecords[GetCorner(t, k)].m_Thickness = value;
        }
    }
}

void InteractiveMesh::SetThickness(std::span<const std::uint32_t> triangles, float thickness)
{
    // Each surface carries half, so two layers of thickness 3 keep 1.5 + 1.5 = 3 apart. A vertex
    // or edge shared with triangles of another call takes the value written last.
    const float half = thickness * 0.5f;
    for (const std::uint32_t t : triangles) {
        if (t >= m_TriangleRecords.size())
            continue;
        InteractiveTriangle& record = m_TriangleRecords[t];
        record.m_Thickness = half;
        for (int k = 0; k < 3; ++k) {
            m_VertexRecords[GetCorner(t, k)].m_Thickness = half;
            m_EdgeRecords[record.m_Edges[k]].m_Thickness = half;
        }
    }
}

void InteractiveMesh::SetLayer(std::span<const std::uint32_t> triangles, std::int32_t layer)
{
    for (const std::uint32_t t : triangles)
        SetTriangleLayer(t, layer);
}

// Passes the layer on to the corners and edges as well. Where triangles of different layers meet,
// the shared elements take the layer set last.
void InteractiveMesh::SetTriangleLayer(std::uint32_t triangle, std::int32_t layer)
{
    if (triangle >= m_TriangleRecords.size())
        return;
    InteractiveTriangle& record = m_TriangleRecords[triangle];
    record.m_Layer = layer;
    for (int k = 0; k < 3; ++k) {
        m_VertexRecords[GetCorner(triangle, k)].m_Layer = layer;
        m_EdgeRecords[record.m_Edges[k]].m_Layer = layer;
    }
}

bool InteractiveMesh::LoadText(BinaryReader& reader, std::uint32_t version)
{
    ResetInteractiveState();
    const bool geometryRead = Read(reader, version);
    // Runs even after a failed read, so that the records match the geometry the mesh then holds.
    // It also has to precede the thickness lists, whose lengths are given by the record counts.
    BuildInteractiveState();
    if (!geometryRead)
        return false;
    // Only versions 23 to 25 store thicknesses; for others the records keep their defaults and the
    // load is complete.
    if (version < kFirstThicknessVersion || version > kLastThicknessVersion)
        return true;
    // One value per vertex, then per edge, then per triangle. The edge values follow the numbering
    // of BuildEdges, so a change of that order would hand them to the wrong edges. If reading
    // stops midway, the thicknesses read so far remain.
    return reader.ScanLiteral(" InteractiveMesh") && ScanThicknesses(reader, GetVertexRecords())
        && ScanThicknesses(reader, GetEdgeRecords()) && ScanThicknesses(reader, GetTriangleRecords())
        && reader.ScanLiteral(" /InteractiveMesh ");
}

}  // namespace Tandrel
