/*
 * Finds where edges of the cloth pass through its triangles, links these crossings into contours,
 * and marks the proximities and hits that the contours affect. FindIntersections runs the whole
 * chain on the grid that BuildIntersectionEdgeGrid fills; MarkIgnoredCollisions later reads the
 * paths and sides it leaves behind. Paths come in pairs, an even index and the odd one after it,
 * one per surface, and the region marking depends on that order. Paths name a crossing by triangle
 * and record number, so the crossing lists must not change while the paths are in use.
 */
#include "Cloth/Solver/InteractiveMesh.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <omp.h>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

// The stack of one side of the region walk, which never holds more than
// one vertex: no storage to grow.
class TopVertex {
public:
    bool empty() const { return !m_Held; }
    std::uint32_t back() const { return m_Vertex; }
    void push_back(std::uint32_t vertex)
    {
        // A second push without a pop would overwrite the held vertex, and with NDEBUG defined
        // nothing reports it.
        assert(!m_Held);
        m_Vertex = vertex;
        m_Held = true;
    }
    void pop_back() { m_Held = false; }

private:
    std::uint32_t m_Vertex = 0;
    bool m_Held = false;
};

constexpr float kShallowPathDepth = 5.0f;
constexpr float kDeepPathDepth = 25.0f;
// The two sides of a walk are labelled 1 and 2, which leaves 0 free to mean not reached.
constexpr std::uint8_t kUnlabelled = 0;

using EndKind = IntersectionPath::EndKind;

bool EndsBoth(const IntersectionPath& path, std::int32_t kind)
{
    return path.m_EndKinds[0] == kind && path.m_EndKinds[1] == kind;
}

// Ends at two different vertices shared by the two surfaces.
bool JoinsTwoSharedVertices(const IntersectionPath& path)
{
    return EndsBoth(path, EndKind::kSharedVertex) && path.m_SharedVertexCount == 2
        && path.m_SharedVertices[0] != path.m_SharedVertices[1];
}

void AddSharedVertex(IntersectionPath& path, std::uint32_t vertex)
{
    // One per tracing direction.
    if (path.m_SharedVertexCount < path.m_SharedVertices.size())
        path.m_SharedVertices[path.m_SharedVertexCount++] = vertex;
}

// Called by every member of a team: marks each element's hit to be
// skipped when one of the element's own proximity records on its side
// already holds the same partner, partnerOf giving the partner of a hit
// or of a record.
template <class Record, class PartnerOf>
void MarkHitsHeldByProximities(std::vector<Record>& records, PartnerOf&& partnerOf)
{
    const std::int64_t count = static_cast<std::int64_t>(records.size());
#pragma omp for schedule(static) nowait
    for (std::int64_t i = 0; i < count; ++i) {
        Record& record = records[i];
        auto& hit = record.m_SelfCollision;
        // A time above 1 leaves m_Skip as it was. Written as a negated test so that a NaN time is
        // passed over as well.
        if (!(hit.m_Time <= 1.0f))
            continue;
        // This assigns rather than sets, so it also clears a skip left from before. Anything that
        // only raises m_Skip has to run after this loop.
        hit.m_Skip = std::any_of(record.m_Proximities.begin(), record.m_Proximities.end(),
                                 [&](const auto& p) { return p.m_Side && partnerOf(p) == partnerOf(hit); });
    }
}

}  // namespace

// The visited flag set here keeps a crossing in a single path: later traces do not take it up
// again, and BuildIntersectionPaths does not start from it.
void InteractiveMesh::AddToPath(std::uint32_t path, std::uint32_t triangle, std::uint32_t record)
{
    m_IntersectionPaths[path].m_Intersections.push_back({triangle, record});
    m_TriangleRecords[triangle].m_Intersections[record].m_Visited = true;
}

// Takes over a crossing list emptied by the previous build where one is left, so its storage is
// used again. The append may move the path array, so callers hold path indices, not references.
void InteractiveMesh::AppendPath()
{
    IntersectionPath& path = m_IntersectionPaths.emplace_back();
    if (m_SparePathCrossings.empty())
        return;
    path.m_Intersections = std::move(m_SparePathCrossings.back());
    m_SparePathCrossings.pop_back();
}

// Sorts each crossed triangle's records by edge number and then by list position, packed as edge
// << 32 | record. Record 2 of edge 7 sorts after record 0 of edge 7 and before any record of edge
// 8. The index must be rebuilt whenever a crossing list changes.
void InteractiveMesh::IndexCrossingsByEdge(std::span<const std::uint32_t> crossed)
{
    if (m_CrossingIndexStarts.size() < m_TriangleRecords.size())
        m_CrossingIndexStarts.resize(m_TriangleRecords.size());
    std::size_t total = 0;
    for (const std::uint32_t t : crossed)
        total += m_TriangleRecords[t].m_Intersections.size();
    // Room for a crossing per edge from the first build on, and doubled
    // beyond, so that the index does not grow step by step as the cloth
    // comes to cross itself.
    if (m_CrossingsByEdge.capacity() < std::max(total, m_EdgeRecords.size()))
        m_CrossingsByEdge.reserve(std::max(2 * total, m_EdgeRecords.size()));
    m_CrossingsByEdge.clear();
    for (const std::uint32_t t : crossed) {
        const std::size_t start = m_CrossingsByEdge.size();
        // Only crossed triangles get a start. The other entries may be stale from an earlier
        // build, which is why FirstCrossingOfEdges checks for an empty list before it reads one.
        m_CrossingIndexStarts[t] = static_cast<std::uint32_t>(start);
        const RecordList<TriangleEdgeIntersection>& list = m_TriangleRecords[t].m_Intersections;
        for (std::uint32_t r = 0; r < list.size(); ++r)
            m_CrossingsByEdge.push_back(static_cast<std::uint64_t>(list[r].m_Edge) << 32 | r);
        std::sort(m_CrossingsByEdge.begin() + static_cast<std::ptrdiff_t>(start), m_CrossingsByEdge.end());
    }
}

// Returns the lowest record number in the triangle's list that lies on one of the three edges and
// that takes accepts, and writes its edge to the last argument. When none qualifies it returns
// kNoCrossing and leaves that argument untouched. The result equals a scan of the list from the
// front, but each edge costs only a binary search.
template <class Takes>
std::uint32_t InteractiveMesh::FirstCrossingOfEdges(std::uint32_t triangle, const std::array<std::uint32_t, 3>& edges,
                                                    Takes&& takes, std::uint32_t& edge) const
{
    const std::size_t size = m_TriangleRecords[triangle].m_Intersections.size();
    if (size == 0)
        return kNoCrossing;
    const auto first = m_CrossingsByEdge.begin() + m_CrossingIndexStarts[triangle];
    const auto last = first + static_cast<std::ptrdiff_t>(size);
    std::uint32_t found = kNoCrossing;
    for (const std::uint32_t e : edges) {
        // The edge's records in list order: the first one taken is the
        // edge's candidate, and the earliest candidate wins.
        for (auto it = std::lower_bound(first, last, static_cast<std::uint64_t>(e) << 32);
             it != last && (*it >> 32) == e; ++it) {
            const std::uint32_t record = static_cast<std::uint32_t>(*it);
            // Records of one edge come in rising order, so none after this one can beat the find.
            // If edge 4 gave record 3, edge 9 with records 1 and 5 is asked about 1 only. This
            // needs kNoCrossing to compare above every real record number.
            if (record >= found)
                break;
            if (takes(record, e)) {
                found = record;
                edge = e;
                break;
            }
        }
    }
    return found;
}

// Starts a contour at each crossing not yet visited and follows it both ways from there, once for
// each triangle next to the crossing edge. Afterwards each crossing gets a depth chosen by how its
// path ended.
void InteractiveMesh::BuildIntersectionPaths()
{
    const std::span<const std::uint32_t> crossed = ListElementsWhere(
        m_TriangleRecords.size(), [this](std::uint32_t t) { return !m_TriangleRecords[t].m_Intersections.empty(); });
    for (const std::uint32_t t : crossed) {
        for (TriangleEdgeIntersection& crossing : m_TriangleRecords[t].m_Intersections)
            crossing.m_Visited = false;
    }
    for (IntersectionPath& path : m_IntersectionPaths) {
        path.m_Intersections.clear();
        m_SparePathCrossings.push_back(std::move(path.m_Intersections));
    }
    m_IntersectionPaths.clear();
    IndexCrossingsByEdge(crossed);

    for (const std::uint32_t k : crossed) {
        const std::uint32_t recordCount = static_cast<std::uint32_t>(m_TriangleRecords[k].m_Intersections.size());
        for (std::uint32_t m = 0; m < recordCount; ++m) {
            const TriangleEdgeIntersection& crossing = m_TriangleRecords[k].m_Intersections[m];
            const std::vector<std::uint32_t>& adjacent = m_EdgeRecords[crossing.m_Edge].m_AdjacentTriangles;
            // The trace moves across an edge to the triangle on its far side, so a start needs one
            // or two adjacent triangles. Edges with more give no single way on.
            if (crossing.m_Visited || adjacent.empty() || adjacent.size() > 2)
                continue;
            // A contour yields two paths, one per surface; both ends start
            // open so that a trace that stops early leaves a defined kind.
            const std::uint32_t p = static_cast<std::uint32_t>(m_IntersectionPaths.size());
            const std::uint32_t q = p + 1;
            AppendPath();
            AppendPath();
            for (std::uint32_t direction = 0; direction < adjacent.size(); ++direction) {
                TraceIntersectionPath(k, m, adjacent[direction], p, q, static_cast<int>(direction));
                // A start on a border edge has no second triangle to trace into, so end 1 is
                // settled at once: the surface owning the edge stops here, which reads as crossing
                // for p and crossed for q.
                if (adjacent.size() == 1) {
                    m_IntersectionPaths[p].m_EndKinds[1] = EndKind::kCrossingSurfaceBoundary;
                    m_IntersectionPaths[q].m_EndKinds[1] = EndKind::kCrossedSurfaceBoundary;
                }
                // A closed contour was followed all the way round in direction 0, and a second
                // trace would only meet visited crossings.
                if (m_IntersectionPaths[p].m_EndKinds[direction] == EndKind::kClosed)
                    break;
            }
        }
    }

    for (const IntersectionPath& path : m_IntersectionPaths) {
        // Closure is recorded at end 0 only, so that end is enough to test. A contour running from
        // a border of one surface to a border of the other has mixed kinds and takes the deep
        // value, 25 instead of 5.
        const bool shallow = path.m_EndKinds[0] == EndKind::kClosed
            || EndsBoth(path, EndKind::kCrossingSurfaceBoundary) || EndsBoth(path, EndKind::kCrossedSurfaceBoundary);
        const float depth = shallow ? kShallowPathDepth : kDeepPathDepth;
        for (const Intersection& crossing : path.m_Intersections)
            m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Depth = depth;
    }
}

// Follows one contour from triangle to triangle. The state is a triangle c, a record d of an edge
// piercing c, and a triangle b that owns that edge; the contour runs along the line where c and b
// meet. It leaves that line either through an edge of c that pierces b or through another edge of
// b that pierces c. Path p collects the crossings on c's surface and path q those on b's.
void InteractiveMesh::TraceIntersectionPath(std::uint32_t startTriangle, std::uint32_t startRecord,
                                            std::uint32_t otherTriangle, std::uint32_t pathP, std::uint32_t pathQ,
                                            int direction)
{
    const std::size_t x = direction == 0 ? 0 : 1;
    std::uint32_t c = startTriangle;
    std::uint32_t d = startRecord;
    std::uint32_t b = otherTriangle;
    std::uint32_t p = pathP;
    std::uint32_t q = pathQ;
    const auto setEnds = [&](std::int32_t kindP, std::int32_t kindQ) {
        m_IntersectionPaths[p].m_EndKinds[x] = kindP;
        m_IntersectionPaths[q].m_EndKinds[x] = kindQ;
    };
    const auto close = [&]() {
        // Direction 1 came back to the start: the contour was closed by
        // direction 0 already, so this side stays open.
        if (x == 1)
            setEnds(EndKind::kOpen, EndKind::kOpen);
        else
            setEnds(EndKind::kClosed, EndKind::kClosed);
    };
    // The first adjacent triangle of the edge other than the given one, or
    // -1 when the edge has none.
    const auto nextTriangle = [this](std::uint32_t edge, std::uint32_t other) -> std::int64_t {
        for (const std::uint32_t t : m_EdgeRecords[edge].m_AdjacentTriangles) {
            if (t != other)
                return t;
        }
        return -1;
    };

    for (;;) {
        // The second direction begins at the crossing that the first already stored, and adding it
        // again would count its edge twice in the region marking. Each pass marks its record
        // visited and later steps accept only unvisited records or the start, so the loop ends.
        if (!(x == 1 && c == startTriangle && d == startRecord))
            AddToPath(p, c, d);

        const std::array<std::uint32_t, 3> cornersC = {GetCorner(c, 0), GetCorner(c, 1), GetCorner(c, 2)};
        bool shared = false;
        // Triangles with a common corner belong to connected cloth, and the contour runs out at
        // that corner. Both paths note the vertex, so the two always hold the same shared
        // vertices; the first match is enough.
        for (const std::uint32_t corner : cornersC) {
            if (IsCornerOf(corner, b)) {
                AddSharedVertex(m_IntersectionPaths[p], corner);
                AddSharedVertex(m_IntersectionPaths[q], corner);
                setEnds(EndKind::kSharedVertex, EndKind::kSharedVertex);
                shared = true;
                break;
            }
        }
        if (shared)
            return;

        // An edge of c passing through b continues the contour on b.
        const RecordList<TriangleEdgeIntersection>& listB = m_TriangleRecords[b].m_Intersections;
        std::uint32_t g = 0;
        const std::uint32_t f = FirstCrossingOfEdges(
            b, m_TriangleRecords[c].m_Edges,
            [&](std::uint32_t record, std::uint32_t) {
                // The start record is accepted although it is visited, since reaching it again is
                // how a closed contour is recognised.
                return (b == startTriangle && record == startRecord) || !listB[record].m_Visited;
            },
            g);
        if (f != kNoCrossing) {
            if (b == startTriangle && f == startRecord) {
                close();
                return;
            }
            const std::vector<std::uint32_t>& adjacent = m_EdgeRecords[g].m_AdjacentTriangles;
            if (adjacent.size() == 1) {
                setEnds(EndKind::kCrossedSurfaceBoundary, EndKind::kCrossingSurfaceBoundary);
                AddToPath(q, b, f);
                return;
            }
            // No triangle beyond the edge: the trace stops with the end kinds as they were, and
            // the crossing just found stays unvisited, so it can still start a path.
            const std::int64_t next = nextTriangle(g, c);
            if (next < 0)
                return;
            c = b;
            d = f;
            b = static_cast<std::uint32_t>(next);
            // The pierced triangle is now on the other surface, so the paths change roles too.
            // Without the swap, crossings of both surfaces would mix in one path and the region
            // walk would cut the wrong edges.
            std::swap(p, q);
            continue;
        }

        // An edge of b passing through c continues the contour on c.
        const std::uint32_t currentEdge = m_TriangleRecords[c].m_Intersections[d].m_Edge;
        const RecordList<TriangleEdgeIntersection>& listC = m_TriangleRecords[c].m_Intersections;
        // In the first pass the start edge is itself an edge of b, so the start record would be
        // found immediately. Asking for a different edge than the current one keeps that from
        // passing as a closed contour.
        const auto closesAt = [&](std::uint32_t record, std::uint32_t edge) {
            return c == startTriangle && record == startRecord && edge != currentEdge;
        };
        std::uint32_t h = 0;
        const std::uint32_t found = FirstCrossingOfEdges(
            c, m_TriangleRecords[b].m_Edges,
            [&](std::uint32_t record, std::uint32_t edge) {
                return closesAt(record, edge) || !listC[record].m_Visited;
            },
            h);
        if (found != kNoCrossing) {
            if (closesAt(found, h)) {
                close();
                return;
            }
            const std::vector<std::uint32_t>& adjacent = m_EdgeRecords[h].m_AdjacentTriangles;
            if (adjacent.size() == 1) {
                setEnds(EndKind::kCrossingSurfaceBoundary, EndKind::kCrossedSurfaceBoundary);
                AddToPath(p, c, found);
                return;
            }
            // Here the contour stays on c and only b moves on, to the neighbour across h, so p and
            // q keep their roles.
            const std::int64_t next = nextTriangle(h, b);
            if (next < 0)
                return;
            d = found;
            b = static_cast<std::uint32_t>(next);
            continue;
        }

        // Neither triangle has an unused crossing that leads on, so the contour is left open at
        // this end.
        setEnds(EndKind::kOpen, EndKind::kOpen);
        return;
    }
}

// Gives all crossings of a path one common unit direction, the normalized mean of their own. The
// two paths of a contour are averaged apart, and one of them may be empty when every crossing lies
// on one surface; the skip avoids dividing by zero.
void InteractiveMesh::AveragePathDirections()
{
    for (const IntersectionPath& path : m_IntersectionPaths) {
        if (path.m_Intersections.empty())
            continue;
        vec3 sum;
        for (const Intersection& crossing : path.m_Intersections)
            sum += m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Direction;
        sum /= static_cast<float>(path.m_Intersections.size());
        sum.Normalize();
        for (const Intersection& crossing : path.m_Intersections)
            m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Direction = sum;
    }
}

// Walks the cloth beside each contour that closes or joins two shared vertices, collects the
// selected vertices of both paths of a pair, and marks proximities once the odd path is done.
// Paths with other ends are passed over. The shared arrays carry state from the even path to the
// odd one, so this loop has to run in order.
void InteractiveMesh::MarkCrossedRegions()
{
    const std::int64_t vertices = static_cast<std::int64_t>(m_VertexRecords.size());
#pragma omp parallel for schedule(static) num_threads(GetSearchTeam())
    for (std::int64_t v = 0; v < vertices; ++v) {
        for (VertexTriangleProximity& proximity : m_VertexRecords[v].m_Proximities)
            proximity.m_Side = false;
    }
    const std::size_t vertexCount = m_VertexRecords.size();
    std::vector<std::int32_t>& counts = m_RegionCounts;
    std::vector<std::uint8_t>& labels = m_RegionLabels;
    std::vector<std::uint8_t>& selected = m_RegionSelected;
    counts.assign(m_EdgeRecords.size(), 0);
    labels.assign(vertexCount, kUnlabelled);
    selected.assign(vertexCount, 0);
    // A heap of cloth has thousands of paths: each is cleared by what it
    // set, not by a pass over the whole mesh.
    m_RegionCountedEdges.clear();
    m_RegionLabelledVertices.clear();
    m_RegionSelectedVertices.clear();
    const auto count = [&](std::uint32_t edge) {
        // An edge is listed on its first count only, so clearCounts resets it once however often
        // the contour cuts it.
        if (counts[edge]++ == 0)
            m_RegionCountedEdges.push_back(edge);
    };
    const auto clearCounts = [&] {
        for (const std::uint32_t edge : m_RegionCountedEdges)
            counts[edge] = 0;
        m_RegionCountedEdges.clear();
    };
    const auto clearLabels = [&] {
        for (const std::uint32_t v : m_RegionLabelledVertices)
            labels[v] = kUnlabelled;
        m_RegionLabelledVertices.clear();
    };
    const auto clearSelected = [&] {
        for (const std::uint32_t v : m_RegionSelectedVertices)
            selected[v] = 0;
        m_RegionSelectedVertices.clear();
    };
    const auto countCrossings = [&](const IntersectionPath& path) {
        for (const Intersection& crossing : path.m_Intersections)
            count(m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Edge);
    };

    for (std::uint32_t l = 0; l < m_IntersectionPaths.size(); ++l) {
        const IntersectionPath& path = m_IntersectionPaths[l];
        const bool odd = (l % 2) == 1;
        if (path.m_EndKinds[0] == EndKind::kClosed) {
            // The selection is dropped only at the even path, because the odd one adds its own
            // surface's vertices to it. Labels and counts, in contrast, start afresh for each
            // closed path.
            if (!odd)
                clearSelected();
            // Two crossings cannot enclose a region.
            if (path.m_Intersections.size() < 3)
                continue;
            clearLabels();
            clearCounts();
            countCrossings(path);
        } else if (EndsBoth(path, EndKind::kSharedVertex)) {
            if (!JoinsTwoSharedVertices(path))
                continue;
            // Both paths of such a contour cut the same connected cloth, so the even path only
            // leaves its counts behind. The odd one adds its own on top without clearing and walks
            // once for the pair.
            if (!odd) {
                clearCounts();
                countCrossings(path);
                continue;
            }
            clearSelected();
            clearLabels();
            countCrossings(path);
            // The two shared vertices close the cut across both surfaces.
            for (std::uint32_t k = 0; k < 2; ++k) {
                for (const std::uint32_t edge : m_VertexRecords[path.m_SharedVertices[k]].m_IncidentEdges)
                    count(edge);
            }
        } else {
            continue;
        }

        // False means that no edge of the path was cut an odd number of times, so there was
        // nowhere to start.
        if (!WalkCrossedRegion(l, counts, labels, selected))
            continue;
        const IntersectionPath& walked = m_IntersectionPaths[l];
        // The walk may have changed the end kinds to kNotSeparating, so they are tested again; an
        // odd path changed that way marks nothing.
        if (odd && (walked.m_EndKinds[0] == EndKind::kClosed || JoinsTwoSharedVertices(walked)))
            MarkSelectedProximities(selected);
    }
}

// Starts at both ends of one cut edge and lets the two sides step in turn. The side that first has
// no vertex left to step from is selected, so the effort follows the shorter walk, not the size of
// the mesh. The counts, labels and selection must be prepared by the caller; the labels set here
// stay until clearLabels.
bool InteractiveMesh::WalkCrossedRegion(std::uint32_t pathIndex, std::vector<std::int32_t>& counts,
                                        std::vector<std::uint8_t>& labels, std::vector<std::uint8_t>& selected)
{
    IntersectionPath& path = m_IntersectionPaths[pathIndex];
    // A turn pops its side's vertex and pushes at most one, so each side's
    // stack holds at most one vertex.
    std::array<TopVertex, 2> stacks;
    bool started = false;
    for (const Intersection& crossing : path.m_Intersections) {
        const std::uint32_t edge = m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Edge;
        // Only an odd count separates the ends of an edge. Cut twice, an edge has both ends on the
        // same side again and may be walked along; cut three times, it is a barrier.
        if (counts[edge] % 2 == 0)
            continue;
        const InteractiveEdge& record = m_EdgeRecords[edge];
        labels[record.m_VertexA] = 1;
        stacks[0].push_back(record.m_VertexA);
        labels[record.m_VertexB] = 2;
        stacks[1].push_back(record.m_VertexB);
        m_RegionLabelledVertices.push_back(record.m_VertexA);
        m_RegionLabelledVertices.push_back(record.m_VertexB);
        started = true;
        break;
    }
    if (!started)
        return false;

    // One turn of a side: step from the top vertex to an unlabelled
    // neighbour across an edge the contour does not cut. Meeting the other
    // side's label means the contour does not separate the cloth.
    const auto turn = [&](int side) {
        // Side 0 writes label 1 and side 1 writes label 2, the values the final selection asks
        // for.
        const std::uint8_t label = static_cast<std::uint8_t>(side + 1);
        TopVertex& stack = stacks[static_cast<std::size_t>(side)];
        while (!stack.empty()) {
            const std::uint32_t v = stack.back();
            stack.pop_back();
            for (const std::uint32_t edge : m_VertexRecords[v].m_IncidentEdges) {
                if (counts[edge] % 2 != 0)
                    continue;
                const InteractiveEdge& record = m_EdgeRecords[edge];
                const std::uint32_t w = record.m_VertexA == v ? record.m_VertexB : record.m_VertexA;
                if (labels[w] == kUnlabelled) {
                    labels[w] = label;
                    m_RegionLabelledVertices.push_back(w);
                    stack.push_back(w);
                    return;
                }
                if (labels[w] != label) {
                    // The walk still goes on after this; the changed kinds are what the caller
                    // reads later.
                    path.m_EndKinds[0] = EndKind::kNotSeparating;
                    path.m_EndKinds[1] = EndKind::kNotSeparating;
                }
            }
        }
    };
    // The list holds vertices of both labels, hence the filter. The test of selected keeps a
    // vertex already chosen through the even path from being listed twice.
    const auto selectLabel = [&](std::uint8_t label) {
        for (const std::uint32_t v : m_RegionLabelledVertices) {
            if (labels[v] == label && !selected[v]) {
                selected[v] = 1;
                m_RegionSelectedVertices.push_back(v);
            }
        }
    };
    for (;;) {
        // Each turn either labels a new vertex or empties its side, so one of these exits is
        // reached. Side 0 is looked at first and wins when both run out in the same round.
        if (stacks[0].empty()) {
            selectLabel(1);
            return true;
        }
        if (stacks[1].empty()) {
            selectLabel(2);
            return true;
        }
        turn(0);
        if (!stacks[1].empty())
            turn(1);
    }
}

// Raises m_Side on proximities whose two elements both touch the selection; it never lowers it, so
// marks from several contours add up. The flags passed in must match m_RegionSelectedVertices,
// which serves as the list of vertices to visit.
void InteractiveMesh::MarkSelectedProximities(const std::vector<std::uint8_t>& selected)
{
    for (const std::uint32_t v : m_RegionSelectedVertices) {
        for (VertexTriangleProximity& proximity : m_VertexRecords[v].m_Proximities) {
            const std::uint32_t t = proximity.m_Triangle;
            // One selected corner is enough, as the contour may run through the triangle itself.
            if (selected[GetCorner(t, 0)] || selected[GetCorner(t, 1)] || selected[GetCorner(t, 2)])
                proximity.m_Side = true;
        }
    }
    const auto selectedEnds = [&](const InteractiveEdge& edge) {
        return static_cast<int>(selected[edge.m_VertexA] != 0) + static_cast<int>(selected[edge.m_VertexB] != 0);
    };
    // Only the edges of selected vertices have a selected end; an edge met
    // from both its ends marks the same records twice.
    for (const std::uint32_t v : m_RegionSelectedVertices) {
        for (const std::uint32_t e : m_VertexRecords[v].m_IncidentEdges) {
            InteractiveEdge& edge = m_EdgeRecords[e];
            const int ends = selectedEnds(edge);
            for (EdgeEdgeProximity& proximity : edge.m_Proximities) {
                // Of the four ends, three must be selected: both ends of one edge with one of the
                // other give 3 and are marked, while one of each gives 2 and is not. Any pair
                // reaching 3 has a selected end on both edges, so visiting only edges at selected
                // vertices misses none.
                if (ends + selectedEnds(m_EdgeRecords[proximity.m_OtherEdge]) >= 3)
                    proximity.m_Side = true;
            }
        }
    }
}

// For each crossing on a path, turns off proximities between the piercing edge and the three edges
// of the pierced triangle. Both edges of a pair are asked, so it does not matter which of them
// holds the record. Crossings that entered no path are not treated.
void InteractiveMesh::DisableProximitiesAtIntersections()
{
    for (const IntersectionPath& path : m_IntersectionPaths) {
        for (const Intersection& crossing : path.m_Intersections) {
            const std::uint32_t g = m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Edge;
            for (const std::uint32_t h : m_TriangleRecords[crossing.m_Triangle].m_Edges) {
                m_EdgeRecords[h].DisableProximityTo(g);
                m_EdgeRecords[g].DisableProximityTo(h);
            }
        }
    }
}

// Decides which self collision hits are to be skipped, from the proximity sides and the paths, so
// FindIntersections must have brought both up to date for the current crossings.
void InteractiveMesh::MarkIgnoredCollisions()
{
    // Each hit is judged by its own element's records alone.
    const std::int64_t triangleCount = static_cast<std::int64_t>(m_TriangleRecords.size());
#pragma omp parallel num_threads(GetSearchTeam())
    {
        // Neither loop waits at its end, as they write to different records. The barrier after
        // them matters for the vertices: a late assignment here could wipe out a skip raised by
        // the triangle loop.
        MarkHitsHeldByProximities(m_VertexRecords, [](const auto& r) { return r.m_Triangle; });
        MarkHitsHeldByProximities(m_EdgeRecords, [](const auto& r) { return r.m_OtherEdge; });
#pragma omp barrier
        // A vertex whose own edge already passes through the triangle it
        // hits is on both sides of it at once. Only the triangle a vertex
        // hits marks the vertex, so the triangles are shared out freely.
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < triangleCount; ++i) {
            const std::uint32_t t = static_cast<std::uint32_t>(i);
            for (const TriangleEdgeIntersection& crossing : m_TriangleRecords[t].m_Intersections) {
                const InteractiveEdge& edge = m_EdgeRecords[crossing.m_Edge];
                for (const std::uint32_t v : {edge.m_VertexA, edge.m_VertexB}) {
                    VertexTriangleCollision& hit = m_VertexRecords[v].m_SelfCollision;
                    if (hit.m_Time <= 1.0f && hit.m_Triangle == t)
                        hit.m_Skip = true;
                }
            }
        }
    }
    // One edge can occur in several crossings, so different paths may write to the same hit; this
    // part runs on the calling thread alone.
    for (const IntersectionPath& path : m_IntersectionPaths) {
        for (const Intersection& crossing : path.m_Intersections) {
            const std::uint32_t g = m_TriangleRecords[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Edge;
            for (const std::uint32_t h : m_TriangleRecords[crossing.m_Triangle].m_Edges) {
                if (m_EdgeRecords[h].m_SelfCollision.m_OtherEdge == g)
                    m_EdgeRecords[h].m_SelfCollision.m_Skip = true;
                if (m_EdgeRecords[g].m_SelfCollision.m_OtherEdge == h)
                    m_EdgeRecords[g].m_SelfCollision.m_Skip = true;
            }
        }
    }
}

// Refreshes the triangle and edge boxes and files the edges in the grid that FindIntersections
// searches. It has to run first, and again after the cloth has moved, or the search works on old
// places.
void InteractiveMesh::BuildIntersectionEdgeGrid()
{
    float mean = 0.0f;
    UpdateTriangleBounds(0.1f, mean);
    UpdateEdgeBounds(0.1f);
    // The bounds pass supplies the mean, so it has to precede this line; until then the value is
    // 0.
    m_IntersectionEdgeGrid.SetCellSize(2.0f * mean);
    std::vector<std::uint8_t> include(m_EdgeRecords.size());
    for (std::size_t e = 0; e < m_EdgeRecords.size(); ++e) {
        const InteractiveEdge& record = m_EdgeRecords[e];
        // Edges below the shortest length are left out of the grid, so they are never offered as
        // candidates and yield no crossings.
        include[e] = (m_Positions[record.m_VertexB] - m_Positions[record.m_VertexA]).Length() >= kShortestGridEdge;
    }
    m_IntersectionEdgeGrid.BuildEdges(m_EdgeRecords, include, 1, &m_TeamCounts);
}

// Tests each triangle against the edges near it, then builds paths and marks from what was found.
void InteractiveMesh::FindIntersections()
{
    // Without an edge grid nothing is touched: crossings, paths and marks of an earlier search
    // stay in place.
    if (m_IntersectionEdgeGrid.GetKind() != Voxel::kEdges)
        return;
    const std::size_t edgeCount = m_EdgeRecords.size();
    if (GetStampBufferCount() == 0 || m_StampBuffers.front().size() < edgeCount)
        InteractiveMesh::AllocateThreadBuffers();
    ResetEdgeContactIndices();
    const std::int64_t triangleCount = static_cast<std::int64_t>(m_TriangleRecords.size());
    // Each triangle's crossings are found by one member, in the grid's order
    // on any team; an edge met twice for one triangle is stamped in the
    // member's own buffer, and a member meets its triangles in increasing
    // order (monotonic hand-out), which the stamps rely on.
#pragma omp parallel num_threads(GetSearchTeam())
    {
#pragma omp for schedule(static)
        // The wait at the end of this loop is needed. The search hands triangles out differently,
        // so one member could otherwise clear a list that another has already begun to fill.
        for (std::int64_t t = 0; t < triangleCount; ++t)
            m_TriangleRecords[t].m_Intersections.clear();
        std::span<std::int32_t> stamps = m_StampBuffers[static_cast<std::size_t>(omp_get_thread_num())];
#pragma omp for schedule(monotonic : guided, kSearchChunk) nowait
        for (std::int64_t i = 0; i < triangleCount; ++i) {
            const std::uint32_t t = static_cast<std::uint32_t>(i);
            InteractiveTriangle& triangle = m_TriangleRecords[t];
            m_IntersectionEdgeGrid.ForEachCandidate3D(triangle.m_BoxMin, triangle.m_BoxMax, [&](std::uint32_t e) {
                // After triangle 5 stamps an edge, a second meeting in triangle 5 is refused (5 >=
                // 5), while triangle 8 may try it. Going back to triangle 3 would be refused
                // wrongly, hence the rising order. Stamps must begin below 0, or triangle 0 would
                // miss edges.
                if (e >= edgeCount || stamps[e] >= static_cast<std::int32_t>(t))
                    return;
                stamps[e] = static_cast<std::int32_t>(t);
                const InteractiveEdge& edge = m_EdgeRecords[e];
                // An edge that shares a corner with the triangle touches it there anyway, which is
                // no crossing. Boxes that merely touch pass on to the exact test.
                if (IsCornerOf(edge.m_VertexA, t) || IsCornerOf(edge.m_VertexB, t)
                    || edge.m_BoxMin.x > triangle.m_BoxMax.x || triangle.m_BoxMin.x > edge.m_BoxMax.x
                    || edge.m_BoxMin.y > triangle.m_BoxMax.y || triangle.m_BoxMin.y > edge.m_BoxMax.y
                    || edge.m_BoxMin.z > triangle.m_BoxMax.z || triangle.m_BoxMin.z > edge.m_BoxMax.z)
                    return;
                TriangleEdgeIntersection crossing;
                // An edge without triangles belongs to no surface the contour could follow, so its
                // crossing is not stored.
                if (ComputeCrossing(e, t, false, crossing) && !edge.m_AdjacentTriangles.empty())
                    triangle.m_Intersections.push_back(crossing);
            });
        }
    }
    // The order matters: the later three steps read the paths, and the crossing lists they point
    // into are complete only after the team has finished.
    BuildIntersectionPaths();
    AveragePathDirections();
    MarkCrossedRegions();
    DisableProximitiesAtIntersections();
}

}  // namespace Tandrel
