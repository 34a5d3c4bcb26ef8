#include "Cloth/Solver/InteractiveMesh.h"

#include "Cloth/Solver/IntersectSegmentTriangle.h"
#include "Cloth/Solver/MovingEdge.h"
#include "Cloth/Solver/MovingTriangle.h"
#include "Cloth/Solver/RecordPool.h"
#include "Cloth/Solver/SolverGeometry.h"
#include "Cloth/Solver/StealingShares.h"
#include "Math/Geometry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <omp.h>

namespace Tandrel {

namespace {

constexpr float kProximitySlack = 0.04f;
constexpr double kProximityRootTolerance = 0.1;
constexpr double kContinuousRootTolerance = 1e-6;
constexpr float kIntersectionBoxMargin = 0.02f - 0.1f;
constexpr float kParallelEdge = 1e-6f;
constexpr float kShortVector = 1e-5f;

// One member's pairs of a listing: each member gathers them in a block of
// its own and hands over a full block at a time, and the rest at the end.
class CandidateBlock {
public:
    explicit CandidateBlock(ProximityCandidates& candidates)
        : m_Candidates(candidates)
    {
    }
    ~CandidateBlock() { m_Candidates.Append(std::span<const ProximityCandidates::Pair>(m_Pairs).first(m_Used)); }
    CandidateBlock(const CandidateBlock&) = delete;
    CandidateBlock& operator=(const CandidateBlock&) = delete;

    void Add(std::uint32_t first, std::uint32_t second)
    {
        m_Pairs[m_Used++] = {first, second};
        if (m_Used == m_Pairs.size()) {
            m_Candidates.Append(m_Pairs);
            m_Used = 0;
        }
    }

private:
    static constexpr std::size_t kBlockPairs = ProximityCandidates::kRunPairs;
    ProximityCandidates& m_Candidates;
    std::array<ProximityCandidates::Pair, kBlockPairs> m_Pairs;
    std::size_t m_Used = 0;
};

// Lists what a grid walk finds, each member of the team into blocks of its
// own, and lists again in more room until every pair fits.
template <class Begin, class Walk>
void ListUntilEveryPairFits(ProximityCandidates& candidates, int team, const Begin& begin, const Walk& walk)
{
    for (;;) {
        begin();
#pragma omp parallel num_threads(team)
        {
            CandidateBlock block(candidates);
            walk(block);
        }
        if (candidates.EndListing())
            return;
        candidates.Grow();
    }
}

template <class First, class Second>
bool RecordsOverlap(const First& a, const Second& b)
{
    return BoxesOverlap3D(a.m_BoxMin, a.m_BoxMax, b.m_BoxMin, b.m_BoxMax);
}

// The probe's cubic f(u - shift) from the coefficients of f(s), in double
// precision.
void LoadShiftedCubic(MovingTriangle& probe, double a3, double a2, double a1, double a0, double shift)
{
    const double s2 = shift * shift;
    probe.m_C3 = a3;
    probe.m_C2 = a2 - 3.0 * shift * a3;
    probe.m_C1 = 3.0 * s2 * a3 - 2.0 * shift * a2 + a1;
    probe.m_C0 = -s2 * shift * a3 + s2 * a2 - shift * a1 + a0;
}

// The stamp buffers must have one entry per element for every thread the
// searches start.
void EnsureStampBuffers(InteractiveMesh& mesh)
{
    const std::size_t needed = std::max<std::size_t>(
        {mesh.GetMeshVertexCount(), mesh.GetEdgeCount(), mesh.GetTriangleCount()});
    if (mesh.GetStampBufferCount() == 0 || mesh.GetStampBuffer(0).size() < needed)
        mesh.InteractiveMesh::AllocateThreadBuffers();
}

// Hands the threads' keyed records to the lists of their elements, each list
// ordered by partner(record), so that the lists do not depend on the thread
// count (every element-partner pair is found once). Called by every member of
// a team, in two rounds with a barrier between them: each member first sorts
// the records of the sources of its number by element and partner
// (SortKeyedSources); then each takes a range of elements and copies their
// runs from every source, merging the runs of a list that got them from
// more than one (MergeKeyedRecords). No merged copy of all the records is made and every
// element's list is written by one thread.
template <class Record, class Partner>
void SortKeyedSources(std::vector<ThreadSearchResults>& threads,
                      std::vector<KeyedRecord<Record>> ThreadSearchResults::*list, const Partner& partner,
                      std::size_t thread, std::size_t threadCount)
{
    const auto byElement = [&partner](const KeyedRecord<Record>& a, const KeyedRecord<Record>& b) {
        return a.m_Element != b.m_Element ? a.m_Element < b.m_Element : partner(a.m_Record) < partner(b.m_Record);
    };
    for (std::size_t k = thread; k < threads.size(); k += threadCount)
        std::sort((threads[k].*list).begin(), (threads[k].*list).end(), byElement);
}

template <class Record, class Partner, class ListOf>
void MergeKeyedRecords(const std::vector<ThreadSearchResults>& threads,
                       std::vector<KeyedRecord<Record>> ThreadSearchResults::*list, std::size_t elementCount,
                       const Partner& partner, const ListOf& listOf, std::size_t thread, std::size_t threadCount)
{
    const auto byPartner = [&partner](const Record& a, const Record& b) { return partner(a) < partner(b); };
    const std::size_t first = elementCount * thread / threadCount;
    const std::size_t last = elementCount * (thread + 1) / threadCount;
    const auto elementBelow = [](const KeyedRecord<Record>& record, std::size_t element) {
        return record.m_Element < element;
    };
    // Each source thread's records of this range, walked element by
    // element in step.
    constexpr std::size_t kMostSources = InteractiveMesh::kMostSearchThreads;
    std::array<const KeyedRecord<Record>*, kMostSources> next{};
    std::array<const KeyedRecord<Record>*, kMostSources> end{};
    const std::size_t sources = std::min(threads.size(), kMostSources);
    for (std::size_t k = 0; k < sources; ++k) {
        const std::vector<KeyedRecord<Record>>& records = threads[k].*list;
        const auto from = std::lower_bound(records.begin(), records.end(), first, elementBelow);
        const auto to = std::lower_bound(from, records.end(), last, elementBelow);
        next[k] = records.data() + (from - records.begin());
        end[k] = records.data() + (to - records.begin());
    }
    // Where each source's run of the current element ends; set anew for
    // every element, so it is cleared once, not per element.
    std::array<const KeyedRecord<Record>*, kMostSources> runEnd{};
    for (;;) {
        std::uint32_t element = UINT32_MAX;
        for (std::size_t k = 0; k < sources; ++k) {
            if (next[k] != end[k])
                element = std::min(element, next[k]->m_Element);
        }
        if (element == UINT32_MAX)
            break;
        std::size_t needed = 0;
        std::size_t contributors = 0;
        for (std::size_t k = 0; k < sources; ++k) {
            runEnd[k] = next[k];
            while (runEnd[k] != end[k] && runEnd[k]->m_Element == element)
                ++runEnd[k];
            needed += static_cast<std::size_t>(runEnd[k] - next[k]);
            contributors += runEnd[k] != next[k] ? 1 : 0;
        }
        // One reservation per list and step, filling the pool's block:
        // the lists of a settling cloth soon stop growing, and the
        // storage a list gives back fits the next list of its size
        // class. Most elements hold one or two records: room for more
        // than the records need (four, or two) held the pool at up to
        // three times the records.
        auto& target = listOf(element);
        if (target.capacity() < needed)
            target.reserve(RecordPool::FillingCount(needed, sizeof(Record)));
        if (contributors == 1) {
            for (std::size_t k = 0; k < sources; ++k) {
                for (; next[k] != runEnd[k]; ++next[k])
                    target.push_back(next[k]->m_Record);
            }
            continue;
        }
        // Each run is in order of partner already, and an element meets
        // each partner once: merged, the runs give the list in order
        // without sorting it.
        std::array<std::size_t, kMostSources> from{};
        std::size_t open = 0;
        for (std::size_t k = 0; k < sources; ++k) {
            if (next[k] != runEnd[k])
                from[open++] = k;
        }
        while (open > 0) {
            std::size_t pick = 0;
            for (std::size_t j = 1; j < open; ++j) {
                if (byPartner(next[from[j]]->m_Record, next[from[pick]]->m_Record))
                    pick = j;
            }
            const std::size_t k = from[pick];
            target.push_back(next[k]->m_Record);
            if (++next[k] == runEnd[k])
                from[pick] = from[--open];
        }
    }
}

}  // namespace

int InteractiveMesh::GetSearchTeam() const
{
    return std::clamp(omp_get_max_threads(), 1, std::max(static_cast<int>(GetStampBufferCount()), 1));
}

template <class Walk>
void InteractiveMesh::SearchProximities(Walk&& walk)
{
    const int team = GetSearchTeam();
    for (ThreadSearchResults& found : m_ThreadResults)
        found.Clear();
    const std::int64_t vertexCount = static_cast<std::int64_t>(m_VertexRecords.size());
    const std::int64_t edgeCount = static_cast<std::int64_t>(m_EdgeRecords.size());
    const std::int64_t triangleCount = static_cast<std::int64_t>(m_TriangleRecords.size());

#pragma omp parallel num_threads(team)
    {
#pragma omp for schedule(static) nowait
        for (std::int64_t v = 0; v < vertexCount; ++v)
            m_VertexRecords[v].m_Proximities.clear();
#pragma omp for schedule(static) nowait
        for (std::int64_t e = 0; e < edgeCount; ++e)
            m_EdgeRecords[e].m_Proximities.clear();
#pragma omp for schedule(static)
        for (std::int64_t t = 0; t < triangleCount; ++t)
            m_TriangleRecords[t].m_Intersections.clear();
        const int thread = omp_get_thread_num();
        walk(thread, m_ThreadResults[static_cast<std::size_t>(thread)]);
    }
    LeaveRoomAfterSearch(m_ThreadResults, &ThreadSearchResults::m_VertexProximities);
    LeaveRoomAfterSearch(m_ThreadResults, &ThreadSearchResults::m_EdgeProximities);
    LeaveRoomAfterSearch(m_ThreadResults, &ThreadSearchResults::m_Intersections);
    DistributeProximityRecords(team);

    BuildIntersectionPaths();
    AveragePathDirections();
    MarkCrossedRegions();
    DisableProximitiesAtIntersections();
}

template <class Visit>
void InteractiveMesh::ForEachGridPair(Visit&& visit)
{
    const std::int64_t triangleCount = static_cast<std::int64_t>(m_TriangleRecords.size());
    const std::int64_t activeTriangles = m_ActiveTriangleCount;
    std::span<std::int32_t> stamps = m_StampBuffers[static_cast<std::size_t>(omp_get_thread_num())];
    // Monotonic hand-out: each thread meets its triangles in increasing
    // order, which the stamp test relies on to see every pair once.
#pragma omp for schedule(monotonic : guided, kSearchChunk) nowait
    for (std::int64_t i = 0; i < triangleCount; ++i) {
        const InteractiveTriangle& triangleI = m_TriangleRecords[static_cast<std::size_t>(i)];
        m_TriangleGrid.ForEachCandidate3D(triangleI.m_BoxMin, triangleI.m_BoxMax, [&](std::uint32_t j) {
            if (j >= triangleCount || static_cast<std::int64_t>(j) <= i)
                return;
            if (i >= activeTriangles && static_cast<std::int64_t>(j) >= activeTriangles)
                return;
            if (stamps[j] >= i)
                return;
            stamps[j] = static_cast<std::int32_t>(i);
            if (RecordsOverlap(triangleI, m_TriangleRecords[j]))
                visit(static_cast<std::uint32_t>(i), j);
        });
    }
}

void InteractiveMesh::FindProximities(bool vertexTriangle, bool edgeEdge, bool intersections)
{
    if (m_TriangleGrid.GetKind() != Voxel::kTriangles || !(vertexTriangle || edgeEdge || intersections))
        return;
    EnsureStampBuffers(*this);
    ResetContactIndices();
    SearchProximities([&](int, ThreadSearchResults& found) {
        ForEachGridPair([&](std::uint32_t i, std::uint32_t j) {
            TestTrianglePair(i, j, vertexTriangle, edgeEdge, intersections, found);
        });
    });
}

void InteractiveMesh::FindStepProximities(float margin, bool vertexTriangle, bool edgeEdge, bool intersections)
{
    UpdateVertexBounds(margin);
    UpdateEdgeBounds(margin);
    float mean = 0.0f;
    UpdateTriangleBounds(margin, mean);
    // The grid is built and walked only when the kept pairs no longer cover
    // the motion, over boxes grown by a skin whose pairs the next steps test.
    const int team = GetSearchTeam();
    const bool covered = m_ProximityCandidates.Covers(m_Positions, {}, m_TriangleRecords, m_ActiveVertexCount,
                                                      m_ActiveTriangleCount, team);
    if (!covered && !m_ProximityCandidates.ShouldList()) {
        m_TriangleGrid.SetCellSize(2.0f * mean);
        m_TriangleGrid.BuildTriangles(m_TriangleRecords, {}, team, &m_TeamCounts);
        FindProximities(vertexTriangle, edgeEdge, intersections);
        return;
    }
    if (!covered) {
        const float halfSkin = m_ProximityCandidates.PlanHalfSkin(mean);
        float grownMean = 0.0f;
        UpdateTriangleBounds(margin + halfSkin, grownMean);
        m_TriangleGrid.SetCellSize(2.0f * grownMean);
        m_TriangleGrid.BuildTriangles(m_TriangleRecords, {}, team, &m_TeamCounts);
        ListProximityCandidates();
        UpdateTriangleBounds(margin, mean);
    }
    FindProximitiesAmongCandidates(vertexTriangle, edgeEdge, intersections);
}

void InteractiveMesh::ListProximityCandidates()
{
    if (m_TriangleGrid.GetKind() != Voxel::kTriangles) {
        m_ProximityCandidates.Forget();
        return;
    }
    EnsureStampBuffers(*this);
    ListUntilEveryPairFits(
        m_ProximityCandidates, GetSearchTeam(),
        [this] {
            ResetContactIndices();
            m_ProximityCandidates.BeginListing(m_Positions, m_TriangleRecords, m_ActiveVertexCount,
                                               m_ActiveTriangleCount);
        },
        [this](CandidateBlock& block) {
            ForEachGridPair([&block](std::uint32_t i, std::uint32_t j) { block.Add(i, j); });
        });
}

void InteractiveMesh::FindProximitiesAmongCandidates(bool vertexTriangle, bool edgeEdge, bool intersections)
{
    if (!(vertexTriangle || edgeEdge || intersections))
        return;
    EnsureStampBuffers(*this);
    const std::span<const ProximityCandidates::Pair> pairs = m_ProximityCandidates.GetPairs();
    const std::span<const ProximityCandidates::Run> runs = m_ProximityCandidates.GetRuns();
    const std::int64_t runCount = static_cast<std::int64_t>(runs.size());
    SearchProximities([&](int, ThreadSearchResults& found) {
        // Contact gathers in a few places: the members that finish their own
        // pairs take runs of the others' (see kPairRun).
#pragma omp for schedule(nonmonotonic : dynamic, kPairRun / ProximityCandidates::kRunPairs) nowait
        for (std::int64_t r = 0; r < runCount; ++r) {
            const ProximityCandidates::Run run = runs[static_cast<std::size_t>(r)];
            for (const ProximityCandidates::Pair pair : pairs.subspan(run.m_Start, run.m_Count)) {
                if (RecordsOverlap(m_TriangleRecords[pair.m_First], m_TriangleRecords[pair.m_Second]))
                    TestTrianglePair(pair.m_First, pair.m_Second, vertexTriangle, edgeEdge, intersections, found);
            }
        }
    });
}

void InteractiveMesh::TestTrianglePair(std::uint32_t first, std::uint32_t second, bool vertexTriangle, bool edgeEdge,
                                       bool intersections, ThreadSearchResults& found) const
{
    const InteractiveTriangle& triangleI = m_TriangleRecords[first];
    const InteractiveTriangle& triangleJ = m_TriangleRecords[second];
    if (vertexTriangle) {
        for (int k = 0; k < 3; ++k) {
            if (triangleI.m_OwnsVertex[k])
                TestVertexTriangleProximity(GetCorner(first, k), second, found);
        }
        for (int k = 0; k < 3; ++k) {
            if (triangleJ.m_OwnsVertex[k])
                TestVertexTriangleProximity(GetCorner(second, k), first, found);
        }
    }
    if (edgeEdge) {
        for (int k = 0; k < 3; ++k) {
            if (!triangleI.m_OwnsEdge[k])
                continue;
            for (int l = 0; l < 3; ++l) {
                if (triangleJ.m_OwnsEdge[l])
                    TestEdgeEdgeProximity(triangleI.m_Edges[k], triangleJ.m_Edges[l], found);
            }
        }
    }
    if (intersections) {
        for (int k = 0; k < 3; ++k) {
            if (triangleI.m_OwnsEdge[k])
                TestIntersection(triangleI.m_Edges[k], second, found);
        }
        for (int k = 0; k < 3; ++k) {
            if (triangleJ.m_OwnsEdge[k])
                TestIntersection(triangleJ.m_Edges[k], first, found);
        }
    }
}

bool InteractiveMesh::IsCornerOf(std::uint32_t vertex, std::uint32_t triangle) const
{
    return GetCorner(triangle, 0) == vertex || GetCorner(triangle, 1) == vertex || GetCorner(triangle, 2) == vertex;
}

void InteractiveMesh::DistributeProximityRecords(int team)
{
    const auto triangleOf = [](const VertexTriangleProximity& record) { return record.m_Triangle; };
    const auto otherEdgeOf = [](const EdgeEdgeProximity& record) { return record.m_OtherEdge; };
    const auto edgeOf = [](const TriangleEdgeIntersection& record) { return record.m_Edge; };
    const auto vertexList = [this](std::uint32_t vertex) -> RecordList<VertexTriangleProximity>& {
        return m_VertexRecords[vertex].m_Proximities;
    };
    const auto edgeList = [this](std::uint32_t edge) -> RecordList<EdgeEdgeProximity>& {
        return m_EdgeRecords[edge].m_Proximities;
    };
    const auto triangleList = [this](std::uint32_t triangle) -> RecordList<TriangleEdgeIntersection>& {
        return m_TriangleRecords[triangle].m_Intersections;
    };
    // The three kinds share one team and one barrier: each list is written
    // by one thread, and the kinds' lists lie apart.
#pragma omp parallel num_threads(team)
    {
        const std::size_t thread = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t threadCount = static_cast<std::size_t>(omp_get_num_threads());
        SortKeyedSources(m_ThreadResults, &ThreadSearchResults::m_VertexProximities, triangleOf, thread, threadCount);
        SortKeyedSources(m_ThreadResults, &ThreadSearchResults::m_EdgeProximities, otherEdgeOf, thread, threadCount);
        SortKeyedSources(m_ThreadResults, &ThreadSearchResults::m_Intersections, edgeOf, thread, threadCount);
#pragma omp barrier
        MergeKeyedRecords(m_ThreadResults, &ThreadSearchResults::m_VertexProximities, m_VertexRecords.size(),
                          triangleOf, vertexList, thread, threadCount);
        MergeKeyedRecords(m_ThreadResults, &ThreadSearchResults::m_EdgeProximities, m_EdgeRecords.size(),
                          otherEdgeOf, edgeList, thread, threadCount);
        MergeKeyedRecords(m_ThreadResults, &ThreadSearchResults::m_Intersections, m_TriangleRecords.size(), edgeOf,
                          triangleList, thread, threadCount);
    }
}

void InteractiveMesh::TestVertexTriangleProximity(std::uint32_t vertex, std::uint32_t triangle,
                                                  ThreadSearchResults& found) const
{
    const InteractiveVertex& v = m_VertexRecords[vertex];
    const InteractiveTriangle& t = m_TriangleRecords[triangle];
    if (IsCornerOf(vertex, triangle) || !RecordsOverlap(v, t))
        return;
    MovingTriangle probe;
    const float h = v.m_Thickness + t.m_Thickness + kProximitySlack;
    const double shift = 2.0 * static_cast<double>(h) + 1.0;
    const std::array<std::uint32_t, 3> corners = {GetCorner(triangle, 0), GetCorner(triangle, 1),
                                                  GetCorner(triangle, 2)};
    const InteractiveTriangle::OffsetCubic cubic = InteractiveTriangle::MakeOffsetCubic(
        m_Positions[corners[0]], m_Positions[corners[1]], m_Positions[corners[2]], m_VertexNormals[corners[0]],
        m_VertexNormals[corners[1]], m_VertexNormals[corners[2]]);
    const vec3& x = m_Positions[vertex];
    const vec3 r = x - m_Positions[corners[0]];
    const vec3 bc = cubic.m_E1CrossM2 + cubic.m_M1CrossE2;
    LoadShiftedCubic(probe, cubic.m_K3, static_cast<double>(Dot(r, cubic.m_M1CrossM2)) + cubic.m_K2,
                     static_cast<double>(Dot(r, bc)) + cubic.m_K1, Dot(r, cubic.m_E1CrossE2), shift);
    for (int k = 0; k < 3; ++k) {
        probe.m_Points[k] = m_Positions[corners[k]];
        probe.m_Displacements[k] = m_VertexNormals[corners[k]];
    }
    probe.m_Points[3] = x;
    probe.m_Displacements[3] = vec3();
    probe.m_Tolerance = kProximityRootTolerance;

    float w1 = 0.0f;
    float w2 = 0.0f;
    float s = 0.0f;
    if (!probe.FindFirstContact(1.0, 4.0 * static_cast<double>(h) + 1.0, shift, w1, w2, s))
        return;
    const float w0 = 1.0f - w1 - w2;
    vec3 n = w0 * m_VertexNormals[corners[0]] + w1 * m_VertexNormals[corners[1]] + w2 * m_VertexNormals[corners[2]];
    const float length = n.Length();
    n.Normalize();
    const float signedDistance = length * s;
    const float distance = std::fabs(signedDistance);
    if (distance > h)
        return;
    if (signedDistance < 0.0f)
        n = -n;
    VertexTriangleProximity record;
    record.m_Triangle = triangle;
    record.m_Weights = vec3(w0, w1, w2);
    record.m_Distance = distance;
    record.m_Normal = n;
    found.m_VertexProximities.push_back({vertex, record});
}

void InteractiveMesh::TestEdgeEdgeProximity(std::uint32_t edge, std::uint32_t other, ThreadSearchResults& found) const
{
    const InteractiveEdge& e = m_EdgeRecords[edge];
    const InteractiveEdge& f = m_EdgeRecords[other];
    if (e.m_VertexA == f.m_VertexA || e.m_VertexA == f.m_VertexB || e.m_VertexB == f.m_VertexA
        || e.m_VertexB == f.m_VertexB || !RecordsOverlap(e, f))
        return;
    float s = 0.0f;
    float t = 0.0f;
    vec3 n;
    float d = 0.0f;
    if (!ClosestSegmentPoints3D(m_Positions[f.m_VertexA], m_Positions[f.m_VertexB], m_Positions[e.m_VertexA],
                                m_Positions[e.m_VertexB], s, t, n, d))
        return;
    // The distance test first: it rejects most pairs, and the direction
    // tests walk the edges' triangles.
    if (d > f.m_Thickness + e.m_Thickness + kProximitySlack)
        return;
    if (!IsEdgeDirectionClear(other, -n) || !IsEdgeDirectionClear(edge, n))
        return;
    EdgeEdgeProximity record;
    record.m_OtherEdge = edge;
    record.m_S = s;
    record.m_T = t;
    record.m_Normal = n;
    record.m_Distance = d;
    // The record goes to the edge of the higher-numbered triangle.
    found.m_EdgeProximities.push_back({other, record});
}

bool InteractiveMesh::ComputeCrossing(std::uint32_t edge, std::uint32_t triangle, bool skipParallel,
                                      TriangleEdgeIntersection& crossing) const
{
    const InteractiveEdge& e = m_EdgeRecords[edge];
    const vec3& normal = m_FaceNormals[triangle];
    const vec3& a = m_Positions[e.m_VertexA];
    const vec3& b = m_Positions[e.m_VertexB];
    float u = 0.0f;
    float v = 0.0f;
    float tau = 0.0f;
    if (!IntersectSegmentTriangle(m_Positions[GetCorner(triangle, 0)], m_Positions[GetCorner(triangle, 1)],
                                  m_Positions[GetCorner(triangle, 2)], normal, a, b, u, v, tau))
        return false;
    const vec3 x = a + tau * (b - a);
    vec3 g = b - a;
    const float length = g.Length();
    g = length < kShortVector ? vec3(1.0f, 0.0f, 0.0f) : g / length;
    const float across = Dot(g, normal);
    if (skipParallel && std::fabs(across) < kParallelEdge)
        return false;
    // Each adjacent face of the edge pulls the crossing towards its free
    // side; the sum is the push that shortens the contour.
    vec3 sum;
    for (const std::uint32_t adjacent : e.m_AdjacentTriangles) {
        vec3 c = Cross(normal, m_FaceNormals[adjacent]);
        c.Normalize();
        vec3 r = m_Positions[GetOppositeVertex(adjacent, edge)] - x;
        r -= Dot(r, g) * g;
        if (Dot(r, c) < 0.0f)
            c = -c;
        const float k = -2.0f * Dot(c, g) / across;
        sum += k * normal + c;
    }
    const float sumLength = sum.Length();
    vec3 direction = sum;
    direction.Normalize();
    crossing.m_Edge = edge;
    crossing.m_Weights = vec3(1.0f - u - v, u, v);
    crossing.m_T = tau;
    crossing.m_Direction = direction;
    crossing.m_Depth = length * sumLength / std::sqrt(sumLength * sumLength + 2.25f);
    crossing.m_Visited = false;
    return true;
}

void InteractiveMesh::TestIntersection(std::uint32_t edge, std::uint32_t triangle, ThreadSearchResults& found) const
{
    const InteractiveEdge& e = m_EdgeRecords[edge];
    if (IsCornerOf(e.m_VertexA, triangle) || IsCornerOf(e.m_VertexB, triangle))
        return;
    const InteractiveTriangle& t = m_TriangleRecords[triangle];
    // The boxes must overlap by more than the margin on every axis.
    const float m = e.m_Thickness + t.m_Thickness + kIntersectionBoxMargin;
    for (int axis = 0; axis < 3; ++axis) {
        if (e.m_BoxMin[axis] > t.m_BoxMax[axis] - m || t.m_BoxMin[axis] + m > e.m_BoxMax[axis])
            return;
    }
    TriangleEdgeIntersection crossing;
    if (!ComputeCrossing(edge, triangle, true, crossing))
        return;
    found.m_Intersections.push_back({triangle, crossing});
}

void InteractiveMesh::FindContinuousCollisions(std::int32_t kind)
{
    if (kind == kVertexTriangleSearch && m_VertexGrid.GetKind() == Voxel::kPoints) {
        ClearVertexTriangleCollisions();
        EnsureStampBuffers(*this);
        ResetVertexContactIndices();
        FindVertexTriangleCollisions();
    } else if (kind == kEdgeEdgeSearch && m_EdgeGrid.GetKind() == Voxel::kEdges) {
        ClearEdgeEdgeCollisions();
        EnsureStampBuffers(*this);
        ResetEdgeContactIndices();
        FindEdgeEdgeCollisions();
    }
}

namespace {

// Every step clears the hits of every element before its search; the records
// lie far apart in memory, so the team shares them out.
template <class Record>
void ClearHitTimes(std::vector<Record>& records, int team)
{
    const std::int64_t count = static_cast<std::int64_t>(records.size());
#pragma omp parallel for schedule(static) num_threads(team)
    for (std::int64_t i = 0; i < count; ++i)
        records[i].m_SelfCollision.m_Time = kNoCollisionTime;
}

}  // namespace

void InteractiveMesh::ClearVertexTriangleCollisions()
{
    ClearHitTimes(m_VertexRecords, GetSearchTeam());
    ClearHitTimes(m_TriangleRecords, GetSearchTeam());
}

void InteractiveMesh::ClearEdgeEdgeCollisions()
{
    ClearHitTimes(m_EdgeRecords, GetSearchTeam());
}

template <class Walk>
void InteractiveMesh::SearchVertexTriangleHits(Walk&& walk)
{
    for (ThreadSearchResults& found : m_ThreadResults)
        found.m_VertexTriangleHits.clear();
    const int team = GetSearchTeam();
#pragma omp parallel num_threads(team)
    {
        MovingTriangle probe;
        walk(probe, m_ThreadResults[static_cast<std::size_t>(omp_get_thread_num())]);
    }

    LeaveRoomAfterSearch(m_ThreadResults, &ThreadSearchResults::m_VertexTriangleHits);
    // The hits are taken in the order of a one-thread search over the
    // triangles, so that the chosen pairs do not depend on the thread count:
    // each thread's hits sorted, then merged without a copy of them all. A
    // pair is hit once.
    const auto byTriangle = [](const VertexTriangleHit& a, const VertexTriangleHit& b) {
        return a.m_Triangle != b.m_Triangle ? a.m_Triangle < b.m_Triangle : a.m_Vertex < b.m_Vertex;
    };
    const std::size_t sources = std::min(m_ThreadResults.size(), kMostSearchThreads);
    std::array<std::size_t, kMostSearchThreads> next{};
    for (std::size_t k = 0; k < sources; ++k) {
        std::vector<VertexTriangleHit>& hits = m_ThreadResults[k].m_VertexTriangleHits;
        std::sort(hits.begin(), hits.end(), byTriangle);
    }
    for (;;) {
        const VertexTriangleHit* earliest = nullptr;
        std::size_t from = 0;
        for (std::size_t k = 0; k < sources; ++k) {
            const std::vector<VertexTriangleHit>& hits = m_ThreadResults[k].m_VertexTriangleHits;
            if (next[k] < hits.size() && (earliest == nullptr || byTriangle(hits[next[k]], *earliest))) {
                earliest = &hits[next[k]];
                from = k;
            }
        }
        if (earliest == nullptr)
            break;
        ++next[from];
        RecordVertexTriangleCollision(*earliest);
    }
}

template <class Visit>
void InteractiveMesh::ForEachGridVertexPair(StealingShares* shares, Visit&& visit)
{
    const std::int64_t triangleCount = static_cast<std::int64_t>(m_TriangleRecords.size());
    const std::int64_t vertexCount = static_cast<std::int64_t>(m_VertexRecords.size());
    const std::int64_t activeTriangles = m_ActiveTriangleCount;
    const std::int64_t activeVertices = m_ActiveVertexCount;
    const int thread = omp_get_thread_num();
    std::span<std::int32_t> stamps = m_StampBuffers[static_cast<std::size_t>(thread)];
    const auto visitTriangle = [&](std::int64_t i) {
        const std::uint32_t triangle = static_cast<std::uint32_t>(i);
        const InteractiveTriangle& record = m_TriangleRecords[triangle];
        const std::array<std::uint32_t, 3> corners = {GetCorner(triangle, 0), GetCorner(triangle, 1),
                                                      GetCorner(triangle, 2)};
        m_VertexGrid.ForEachCandidate3D(record.m_BoxMin, record.m_BoxMax, [&](std::uint32_t p) {
            if (p >= vertexCount)
                return;
            if (i >= activeTriangles && static_cast<std::int64_t>(p) >= activeVertices)
                return;
            // Met for this very triangle: the members need not meet their
            // triangles in increasing order.
            if (stamps[p] == i)
                return;
            stamps[p] = static_cast<std::int32_t>(i);
            if (p == corners[0] || p == corners[1] || p == corners[2] || !RecordsOverlap(m_VertexRecords[p], record))
                return;
            visit(triangle, p);
        });
    };
    if (shares == nullptr) {
#pragma omp for schedule(monotonic : guided, kSearchChunk) nowait
        for (std::int64_t i = 0; i < triangleCount; ++i)
            visitTriangle(i);
        return;
    }
    std::size_t first = 0;
    std::size_t last = 0;
    while (shares->Next(static_cast<std::size_t>(thread), first, last)) {
        for (std::size_t i = first; i < last; ++i)
            visitTriangle(static_cast<std::int64_t>(i));
    }
}

void InteractiveMesh::FindVertexTriangleCollisions()
{
    // The triangles' boxes were last written by the static shares of the
    // bounds pass; the hits are put in order afterwards, so each member may
    // search its own run of triangles first.
    StealingShares shares(m_TriangleRecords.size(), static_cast<std::size_t>(GetSearchTeam()), kSearchChunk);
    SearchVertexTriangleHits([&](MovingTriangle& probe, ThreadSearchResults& found) {
        ForEachGridVertexPair(&shares, [&](std::uint32_t triangle, std::uint32_t p) {
            TestVertexHit(triangle, p, probe, found);
        });
    });
}

void InteractiveMesh::FindStepVertexTriangleCollisions(float margin)
{
    ClearVertexTriangleCollisions();
    float mean = 0.0f;
    UpdateSweptTriangleBounds(margin, mean);
    UpdateSweptVertexBounds(margin);
    const int team = GetSearchTeam();
    const bool covered = m_VertexHitCandidates.Covers(m_Positions, m_StartPositions, m_TriangleRecords,
                                                      m_ActiveVertexCount, m_ActiveTriangleCount, team);
    if (!covered && !m_VertexHitCandidates.ShouldList()) {
        m_VertexGrid.SetCellSize(2.0f * mean);
        m_VertexGrid.BuildVertices(m_VertexRecords, team, &m_TeamCounts);
        FindContinuousCollisions(kVertexTriangleSearch);
        return;
    }
    if (!covered) {
        const float halfSkin = m_VertexHitCandidates.PlanHalfSkin(mean);
        float grownMean = 0.0f;
        UpdateSweptTriangleBounds(margin + halfSkin, grownMean);
        UpdateSweptVertexBounds(margin + halfSkin);
        m_VertexGrid.SetCellSize(2.0f * grownMean);
        m_VertexGrid.BuildVertices(m_VertexRecords, team, &m_TeamCounts);
        ListVertexHitCandidates();
        UpdateSweptTriangleBounds(margin, mean);
        UpdateSweptVertexBounds(margin);
    }
    const std::span<const ProximityCandidates::Pair> pairs = m_VertexHitCandidates.GetPairs();
    const std::span<const ProximityCandidates::Run> runs = m_VertexHitCandidates.GetRuns();
    const std::int64_t runCount = static_cast<std::int64_t>(runs.size());
    EnsureStampBuffers(*this);
    // As the proximity search over its kept pairs: by runs in the order of
    // their triangles, each member first on a share of its own.
    SearchVertexTriangleHits([&](MovingTriangle& probe, ThreadSearchResults& found) {
#pragma omp for schedule(nonmonotonic : dynamic, 1) nowait
        for (std::int64_t r = 0; r < runCount; ++r) {
            const ProximityCandidates::Run run = runs[static_cast<std::size_t>(r)];
            for (const ProximityCandidates::Pair pair : pairs.subspan(run.m_Start, run.m_Count)) {
                if (RecordsOverlap(m_VertexRecords[pair.m_Second], m_TriangleRecords[pair.m_First]))
                    TestVertexHit(pair.m_First, pair.m_Second, probe, found);
            }
        }
    });
}

void InteractiveMesh::ListVertexHitCandidates()
{
    if (m_VertexGrid.GetKind() != Voxel::kPoints) {
        m_VertexHitCandidates.Forget();
        return;
    }
    EnsureStampBuffers(*this);
    ListUntilEveryPairFits(
        m_VertexHitCandidates, GetSearchTeam(),
        [this] {
            ResetVertexContactIndices();
            m_VertexHitCandidates.BeginListing(m_Positions, m_TriangleRecords, m_ActiveVertexCount,
                                               m_ActiveTriangleCount);
        },
        [this](CandidateBlock& block) {
            ForEachGridVertexPair(nullptr,
                                  [&block](std::uint32_t triangle, std::uint32_t p) { block.Add(triangle, p); });
        });
}

void InteractiveMesh::TestVertexHit(std::uint32_t triangle, std::uint32_t p, MovingTriangle& probe,
                                    ThreadSearchResults& found) const
{
    const std::array<std::uint32_t, 3> corners = {GetCorner(triangle, 0), GetCorner(triangle, 1),
                                                  GetCorner(triangle, 2)};
    std::array<vec3, 4> points;
    std::array<vec3, 4> displacements;
    for (int k = 0; k < 3; ++k) {
        points[k] = m_StartPositions[corners[k]];
        displacements[k] = m_Positions[corners[k]] - points[k];
    }
    points[3] = m_StartPositions[p];
    displacements[3] = m_Positions[p] - points[3];
    probe.LoadCoplanarity(points, displacements, kContinuousRootTolerance);
    float w1 = 0.0f;
    float w2 = 0.0f;
    float tau = 0.0f;
    if (!probe.FindFirstContact(0.0, kNoCollisionTime, 0.0, w1, w2, tau))
        return;
    const float w0 = 1.0f - w1 - w2;
    std::array<vec3, 3> at;
    for (int k = 0; k < 3; ++k)
        at[k] = points[k] + tau * displacements[k];
    vec3 n = Cross(at[1] - at[0], at[2] - at[0]);
    n.Normalize();
    bool side = true;
    const vec3 relative =
        displacements[3] - (w0 * displacements[0] + w1 * displacements[1] + w2 * displacements[2]);
    if (Dot(relative, n) > 0.0f) {
        n = -n;
        side = false;
    }
    found.m_VertexTriangleHits.push_back({p, triangle, vec3(w0, w1, w2), tau, n, side});
}

void InteractiveMesh::RecordVertexTriangleCollision(const VertexTriangleHit& hit)
{
    // Each vertex and each triangle keeps only its earliest hit, and the
    // kept hits pair up: a displaced hit frees its partner.
    const std::uint32_t vertex = hit.m_Vertex;
    const std::uint32_t triangle = hit.m_Triangle;
    const vec3& weights = hit.m_Weights;
    const float time = hit.m_Time;
    const vec3& normal = hit.m_Normal;
    const bool side = hit.m_Side;
    {
        VertexTriangleCollision& vertexHit = m_VertexRecords[vertex].m_SelfCollision;
        TriangleVertexCollision& triangleHit = m_TriangleRecords[triangle].m_SelfCollision;
        if (time < std::min(triangleHit.m_Time, vertexHit.m_Time)) {
            if (triangleHit.m_Time < kNoCollisionTime)
                m_VertexRecords[triangleHit.m_Vertex].m_SelfCollision.m_Time = kNoCollisionTime;
            if (vertexHit.m_Time < kNoCollisionTime)
                m_TriangleRecords[vertexHit.m_Triangle].m_SelfCollision.m_Time = kNoCollisionTime;
            vertexHit.m_Triangle = triangle;
            vertexHit.m_Weights = weights;
            vertexHit.m_Time = time;
            vertexHit.m_Normal = normal;
            vertexHit.m_Skip = false;
            vertexHit.m_Side = side;
            triangleHit.m_Vertex = vertex;
            triangleHit.m_Weights = weights;
            triangleHit.m_Time = time;
            triangleHit.m_Direction = -normal;
        }
    }
}

void InteractiveMesh::FindEdgeEdgeCollisions()
{
    const std::int64_t edgeCount = static_cast<std::int64_t>(m_EdgeRecords.size());
    const std::int64_t activeVertices = m_ActiveVertexCount;
    const auto active = [activeVertices](const InteractiveEdge& e) {
        return static_cast<std::int64_t>(e.m_VertexA) < activeVertices
            && static_cast<std::int64_t>(e.m_VertexB) < activeVertices;
    };
    const int team = GetSearchTeam();
    // The edges' boxes and hits were last written by the static shares of
    // the passes before; each member searches from its own run of them. A
    // member meets its edges in no set order, so a stamp marks a candidate
    // met for this very edge only.
    StealingShares shares(static_cast<std::size_t>(edgeCount), static_cast<std::size_t>(team), kSearchChunk);

#pragma omp parallel num_threads(team)
    {
        const int thread = omp_get_thread_num();
        std::span<std::int32_t> stamps = m_StampBuffers[static_cast<std::size_t>(thread)];
        MovingEdge probe;
        std::size_t first = 0;
        std::size_t last = 0;
        while (shares.Next(static_cast<std::size_t>(thread), first, last)) {
            for (std::int64_t i = static_cast<std::int64_t>(first); i < static_cast<std::int64_t>(last); ++i) {
                const std::uint32_t edge = static_cast<std::uint32_t>(i);
                const InteractiveEdge& e = m_EdgeRecords[edge];
                m_EdgeGrid.ForEachCandidate3D(e.m_BoxMin, e.m_BoxMax, [&](std::uint32_t j) {
                    if (j >= edgeCount || static_cast<std::int64_t>(j) <= i)
                        return;
                    const InteractiveEdge& f = m_EdgeRecords[j];
                    if (!active(f) && !active(e))
                        return;
                    if (stamps[j] == i)
                        return;
                    stamps[j] = static_cast<std::int32_t>(i);
                    if (e.m_VertexA == f.m_VertexA || e.m_VertexA == f.m_VertexB || e.m_VertexB == f.m_VertexA
                        || e.m_VertexB == f.m_VertexB || !RecordsOverlap(e, f))
                        return;

                    // Points p0, p1 on this edge, q0, q1 on the other; the
                    // coplanarity (q0 - p0) . ((p1 - p0) x (q1 - q0)) equals that
                    // of the probe's triangle p0 p1 q1 with the point q0.
                    const std::array<std::uint32_t, 4> ends = {e.m_VertexA, e.m_VertexB, f.m_VertexB, f.m_VertexA};
                    std::array<vec3, 4> points;
                    std::array<vec3, 4> displacements;
                    for (int k = 0; k < 4; ++k) {
                        points[k] = m_StartPositions[ends[k]];
                        displacements[k] = m_Positions[ends[k]] - points[k];
                    }
                    probe.LoadCoplanarity(points, displacements, kContinuousRootTolerance);
                    float tau = 0.0f;
                    if (!probe.FindFirstRoot(0.0, kNoCollisionTime, tau))
                        return;
                    std::array<vec3, 4> at;
                    for (int k = 0; k < 4; ++k)
                        at[k] = points[k] + tau * displacements[k];
                    // at: p0, p1, q1, q0.
                    float s = 0.0f;
                    float t = 0.0f;
                    if (!ClosestSegmentParameters3D(at[0], at[1], at[3], at[2], s, t))
                        return;
                    vec3 n = Cross(at[1] - at[0], at[2] - at[3]);
                    n.Normalize();
                    const vec3 relative = (1.0f - s) * displacements[0] + s * displacements[1]
                        - (1.0f - t) * displacements[3] - t * displacements[2];
                    if (Dot(relative, n) > 0.0f)
                        n = -n;
                    // Only this thread writes the records of edge i, and the
                    // vertex times it compares with are final.
                    {
                        EdgeEdgeCollision& hit = m_EdgeRecords[edge].m_SelfCollision;
                        const float limit = std::min({hit.m_Time, m_VertexRecords[e.m_VertexA].m_SelfCollision.m_Time,
                                                      m_VertexRecords[e.m_VertexB].m_SelfCollision.m_Time});
                        if (tau < limit) {
                            hit.m_OtherEdge = j;
                            hit.m_S = s;
                            hit.m_T = t;
                            hit.m_Time = tau;
                            hit.m_Normal = n;
                            hit.m_Skip = false;
                        }
                    }
                });
            }
        }
    }
}

}  // namespace Tandrel
