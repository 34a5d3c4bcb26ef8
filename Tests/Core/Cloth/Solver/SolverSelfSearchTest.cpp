#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/ThreadSearchResults.h"
#include "Cloth/Solver/TriangleEdgeIntersection.h"
#include "Cloth/Solver/VertexTriangleCollision.h"
#include "Core/SolverSearchScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <omp.h>
#include <span>
#include <tuple>
#include <vector>

using namespace Tandrel;
using SearchScenes::Soup;

namespace {

const vec3 kUp(0.0f, 0.0f, 1.0f);

// A 10 mm square in the z = 0 plane facing +z: triangle 0 is (0,0) (10,0)
// (10,10), triangle 1 is (0,0) (10,10) (0,10).
void AddSearchPlate(Soup& soup)
{
    const std::uint32_t a = soup.AddPoint(vec3(0, 0, 0));
    const std::uint32_t b = soup.AddPoint(vec3(10, 0, 0));
    const std::uint32_t c = soup.AddPoint(vec3(10, 10, 0));
    const std::uint32_t d = soup.AddPoint(vec3(0, 10, 0));
    soup.AddTriangle(a, b, c);
    soup.AddTriangle(a, c, d);
}

// The plate, and a tall triangle (element 2) whose corner, the returned
// probe vertex, stands 1 mm above triangle 0.
std::uint32_t AddPlateAndProbe(Soup& soup)
{
    AddSearchPlate(soup);
    const std::uint32_t probe = soup.AddPoint(vec3(3, 2, 1));
    soup.AddTriangle(probe, soup.AddPoint(vec3(3.5f, 2, 9)), soup.AddPoint(vec3(2.5f, 2, 9)));
    return probe;
}

void ExpectSearchNear(const vec3& actual, const vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const VertexTriangleProximity* FindProximity(const InteractiveMesh& mesh, std::uint32_t vertex,
                                             std::uint32_t triangle)
{
    for (const VertexTriangleProximity& p : mesh.GetVertexRecords()[vertex].m_Proximities) {
        if (p.m_Triangle == triangle)
            return &p;
    }
    return nullptr;
}

std::size_t CountEdgeProximities(const InteractiveMesh& mesh)
{
    std::size_t count = 0;
    for (const InteractiveEdge& edge : mesh.GetEdgeRecords())
        count += edge.m_Proximities.size();
    return count;
}

}  // namespace

// A vertex above, on and below the plate, with the probe triangle rising
// away from it so that only that vertex comes close.
TEST(SolverSelfSearch, VertexTriangleProximityMeasuresTheOffsetAlongTheNormals)
{
    struct Case {
        float height;
        bool found;
        float normalZ;
    };
    // Thickness 1.5 on both sides: pairs form below 3.04 mm.
    const Case cases[] = {{1.0f, true, 1.0f}, {-2.0f, true, -1.0f}, {2.9f, true, 1.0f}, {0.0f, true, 1.0f},
                          {3.2f, false, 0.0f}, {-3.2f, false, 0.0f}};
    for (const Case& c : cases) {
        Soup soup;
        AddSearchPlate(soup);
        const std::uint32_t probe = soup.AddPoint(vec3(3, 2, c.height));
        soup.AddTriangle(probe, soup.AddPoint(vec3(3.5f, 2, c.height + 8)), soup.AddPoint(vec3(2.5f, 2, c.height + 8)));
        InteractiveMesh mesh;
        ASSERT_TRUE(SearchScenes::Build(mesh, soup));
        SearchScenes::FindProximities(mesh, true, false, false);

        const VertexTriangleProximity* found = FindProximity(mesh, probe, 0);
        ASSERT_EQ(found != nullptr, c.found) << c.height;
        EXPECT_EQ(FindProximity(mesh, probe, 1), nullptr) << c.height;
        if (!found)
            continue;
        // The offset root is searched down to 0.1 mm.
        EXPECT_NEAR(found->m_Distance, std::fabs(c.height), 0.1f) << c.height;
        ExpectSearchNear(found->m_Normal, vec3(0, 0, c.normalZ), 1e-5f);
        // (3, 2) = 0.7 (0,0) + 0.1 (10,0) + 0.2 (10,10).
        ExpectSearchNear(found->m_Weights, vec3(0.7f, 0.1f, 0.2f), 1e-4f);
        EXPECT_FALSE(found->m_Side);
        EXPECT_FALSE(found->m_Handled);
        EXPECT_TRUE(found->m_Active);
    }
}

// Triangle 0 has the edge (0,0,0)-(10,0,0); triangle 1 lies in the plane
// x = 5 with its first edge across it at height d. Only the edge-edge
// search runs.
TEST(SolverSelfSearch, EdgeEdgeProximityNeedsCrossingLongEdgesWithinTheThicknessSum)
{
    struct Case {
        const char* name;
        vec3 a;
        vec3 b;
        vec3 apex;
        bool found;
    };
    const float d = 0.8f;
    const Case cases[] = {
        {"crossing", vec3(5, -3, d), vec3(5, 3, d), vec3(5, 0, d + 5), true},
        {"too far", vec3(5, -3, 1.2f), vec3(5, 3, 1.2f), vec3(5, 0, 6.2f), false},
        {"parallel", vec3(2, 0, d), vec3(8, 0, d), vec3(5, 0, d + 5), false},
        {"nearly parallel", vec3(2, 0, d), vec3(8, 0.0002f, d), vec3(5, 0, d + 5), false},
        {"short", vec3(5, -0.04f, d), vec3(5, 0.04f, d), vec3(5, 0, d + 5), false},
        // The apex below: the pair would lie inside the fold of triangle 1.
        {"into its own face", vec3(5, -3, d), vec3(5, 3, d), vec3(5, 0, d - 5), false},
    };
    for (const Case& c : cases) {
        Soup soup;
        soup.AddTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(5, -5, 0));
        soup.AddTriangle(c.a, c.b, c.apex);
        InteractiveMesh mesh;
        ASSERT_TRUE(SearchScenes::Build(mesh, soup));
        mesh.SetUniformThickness(0.5f);
        SearchScenes::FindProximities(mesh, false, true, false);

        const std::uint32_t lower = mesh.GetTriangleRecords()[0].m_Edges[0];
        const std::uint32_t upper = mesh.GetTriangleRecords()[1].m_Edges[0];
        EXPECT_EQ(CountEdgeProximities(mesh), c.found ? 1u : 0u) << c.name;
        if (!c.found)
            continue;
        // The record goes to the edge of the higher-numbered triangle.
        ASSERT_EQ(mesh.GetEdgeRecords()[upper].m_Proximities.size(), 1u) << c.name;
        const EdgeEdgeProximity& p = mesh.GetEdgeRecords()[upper].m_Proximities[0];
        EXPECT_EQ(p.m_OtherEdge, lower);
        EXPECT_NEAR(p.m_S, 0.5f, 1e-5f);
        EXPECT_NEAR(p.m_T, 0.5f, 1e-5f);
        EXPECT_NEAR(p.m_Distance, d, 1e-5f);
        ExpectSearchNear(p.m_Normal, kUp, 1e-5f);
        EXPECT_TRUE(p.m_Active);
        EXPECT_FALSE(p.m_Side);
    }
}

// Triangle 2 stands across the plate; its first edge runs from below to
// above through (4, 3, 0) in triangle 0.
TEST(SolverSelfSearch, IntersectionSearchRecordsAnEdgeThroughATriangle)
{
    Soup soup;
    AddSearchPlate(soup);
    soup.AddTriangle(vec3(4, 3, -2), vec3(4, 3, 2), vec3(4, 30, 0.5f));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, false, false, true);

    const std::uint32_t edge = mesh.GetTriangleRecords()[2].m_Edges[0];
    ASSERT_EQ(mesh.GetTriangleRecords()[0].m_Intersections.size(), 1u);
    const TriangleEdgeIntersection& crossing = mesh.GetTriangleRecords()[0].m_Intersections[0];
    EXPECT_EQ(crossing.m_Edge, edge);
    EXPECT_NEAR(crossing.m_T, 0.5f, 1e-5f);
    // (4, 3) = 0.6 (0,0) + 0.1 (10,0) + 0.3 (10,10).
    ExpectSearchNear(crossing.m_Weights, vec3(0.6f, 0.1f, 0.3f), 1e-5f);
    EXPECT_NEAR(crossing.m_Direction.Length(), 1.0f, 1e-5f);
    // The contour runs from the plate's diagonal and top edge (both
    // through triangle 2) to the crossing edge's own boundary side.
    const std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].m_Intersections.size(), 1u);
    EXPECT_EQ(paths[1].m_Intersections.size(), 2u);
    EXPECT_EQ(paths[0].m_EndKinds, (std::array<std::int32_t, 2>{3, 1}));
    EXPECT_EQ(paths[1].m_EndKinds, (std::array<std::int32_t, 2>{1, 3}));
    EXPECT_EQ(crossing.m_Depth, 25.0f);
}

TEST(SolverSelfSearch, EdgeInThePlaneOfATriangleMakesNoIntersection)
{
    // The edge lies in the plate's plane and crosses triangle 0's interior.
    Soup soup;
    AddSearchPlate(soup);
    soup.AddTriangle(vec3(2, 1, 0), vec3(8, 3, 0), vec3(5, 2, 6));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, false, false, true);
    for (std::uint32_t t = 0; t < 2; ++t) {
        for (const TriangleEdgeIntersection& crossing : mesh.GetTriangleRecords()[t].m_Intersections)
            EXPECT_NE(crossing.m_Edge, mesh.GetTriangleRecords()[2].m_Edges[0]);
    }
}

// An edge rising 2e-6 mm over 6.3 mm crosses triangle 0 at (5, 2, 0):
// the parallel search takes it for an edge along the face, the serial pass
// of the intersection-only relaxation has no such test.
TEST(SolverSelfSearch, OnlyTheParallelSearchDropsEdgesAlongTheFace)
{
    Soup soup;
    AddSearchPlate(soup);
    soup.AddTriangle(vec3(2, 1, -1e-6f), vec3(8, 3, 1e-6f), vec3(5, 2, 6));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    const std::uint32_t edge = mesh.GetTriangleRecords()[2].m_Edges[0];

    SearchScenes::FindProximities(mesh, false, false, true);
    EXPECT_TRUE(mesh.GetTriangleRecords()[0].m_Intersections.empty());

    mesh.GetIntersectionEdgeGrid().Init(SearchScenes::GridSize(mesh.GetEdgeCount()), 40);
    mesh.BuildIntersectionEdgeGrid();
    mesh.FindIntersections();
    ASSERT_EQ(mesh.GetTriangleRecords()[0].m_Intersections.size(), 1u);
    EXPECT_EQ(mesh.GetTriangleRecords()[0].m_Intersections[0].m_Edge, edge);
    EXPECT_NEAR(mesh.GetTriangleRecords()[0].m_Intersections[0].m_T, 0.5f, 1e-4f);
}

TEST(SolverSelfSearch, SwitchesDecideWhatTheProximitySearchRebuilds)
{
    Soup soup;
    const std::uint32_t probe = AddPlateAndProbe(soup);
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, true, true, true);
    ASSERT_NE(FindProximity(mesh, probe, 0), nullptr);

    // All off: nothing runs, the lists stay as they were.
    mesh.GetPositions()[probe] = vec3(3, 2, 20);
    SearchScenes::FindProximities(mesh, false, false, false);
    EXPECT_NE(FindProximity(mesh, probe, 0), nullptr);

    // Intersections only: the proximity lists are emptied.
    mesh.GetPositions()[probe] = vec3(3, 2, 1);
    SearchScenes::FindProximities(mesh, false, false, true);
    EXPECT_EQ(FindProximity(mesh, probe, 0), nullptr);
    EXPECT_EQ(CountEdgeProximities(mesh), 0u);

    // A triangle grid of another kind: nothing runs.
    SearchScenes::FindProximities(mesh, true, false, false);
    ASSERT_NE(FindProximity(mesh, probe, 0), nullptr);
    mesh.GetTriangleGrid().SetKind(Voxel::kEdges);
    mesh.GetPositions()[probe] = vec3(3, 2, 20);
    mesh.FindProximities(true, true, true);
    EXPECT_NE(FindProximity(mesh, probe, 0), nullptr);
}

TEST(SolverSelfSearch, PairsOfAppendedFixedElementsAreNeverTested)
{
    Soup soup;
    const std::uint32_t probe = AddPlateAndProbe(soup);
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));

    // Only triangle 0 is cloth: the pair (0, 2) is tested, (1, 2) is not.
    mesh.SetActiveTriangleCount(1);
    mesh.SetActiveVertexCount(3);
    SearchScenes::FindProximities(mesh, true, false, false);
    EXPECT_NE(FindProximity(mesh, probe, 0), nullptr);

    mesh.SetActiveTriangleCount(0);
    SearchScenes::FindProximities(mesh, true, false, false);
    EXPECT_EQ(FindProximity(mesh, probe, 0), nullptr);
}

// A vertex drops from 1 mm above the plate to 1 mm below it in one step.
TEST(SolverSelfSearch, ContinuousVertexTriangleSearchFindsTheTimeOfImpact)
{
    Soup soup;
    const std::uint32_t probe = AddPlateAndProbe(soup);
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    mesh.GetPositions()[probe] = vec3(3, 2, -3);
    SearchScenes::FindContinuousCollisions(mesh, true, false);

    const VertexTriangleCollision& hit = mesh.GetVertexRecords()[probe].m_SelfCollision;
    EXPECT_NEAR(hit.m_Time, 0.25f, 1e-4f);
    EXPECT_EQ(hit.m_Triangle, 0u);
    ExpectSearchNear(hit.m_Weights, vec3(0.7f, 0.1f, 0.2f), 1e-4f);
    // The normal faces the side the vertex came from.
    ExpectSearchNear(hit.m_Normal, kUp, 1e-5f);
    EXPECT_FALSE(hit.m_Skip);
    const TriangleVertexCollision& partner = mesh.GetTriangleRecords()[0].m_SelfCollision;
    EXPECT_EQ(partner.m_Vertex, probe);
    EXPECT_EQ(partner.m_Time, hit.m_Time);
    ExpectSearchNear(partner.m_Direction, -hit.m_Normal, 0.0f);
    EXPECT_EQ(mesh.GetTriangleRecords()[1].m_SelfCollision.m_Time, kNoCollisionTime);

    // The same fall from below turns the normal and clears the side flag.
    const bool firstSide = hit.m_Side;
    mesh.GetStartPositions()[probe] = vec3(3, 2, -1);
    mesh.GetPositions()[probe] = vec3(3, 2, 3);
    SearchScenes::FindContinuousCollisions(mesh, true, false);
    EXPECT_NEAR(hit.m_Time, 0.25f, 1e-4f);
    ExpectSearchNear(hit.m_Normal, -kUp, 1e-5f);
    EXPECT_NE(hit.m_Side, firstSide);
}

// Two plates 2 mm and 4 mm below a falling vertex: it keeps only the hit
// with the upper one, and the lower plate's triangle is freed again.
TEST(SolverSelfSearch, AVertexKeepsOnlyItsEarliestHit)
{
    Soup soup;
    soup.AddTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0));
    soup.AddTriangle(vec3(0, 0, 2), vec3(10, 0, 2), vec3(0, 10, 2));
    const std::uint32_t probe = soup.AddPoint(vec3(2, 2, 4));
    soup.AddTriangle(probe, soup.AddPoint(vec3(2.5f, 2, 12)), soup.AddPoint(vec3(1.5f, 2, 12)));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    mesh.GetPositions()[probe] = vec3(2, 2, -4);
    for (const int threads : {1, 3}) {
        SearchScenes::ThreadCount count(mesh, threads);
        SearchScenes::FindContinuousCollisions(mesh, true, false);
        const VertexTriangleCollision& hit = mesh.GetVertexRecords()[probe].m_SelfCollision;
        EXPECT_EQ(hit.m_Triangle, 1u);
        EXPECT_NEAR(hit.m_Time, 0.25f, 1e-4f);
        EXPECT_EQ(mesh.GetTriangleRecords()[0].m_SelfCollision.m_Time, kNoCollisionTime);
        EXPECT_EQ(mesh.GetTriangleRecords()[1].m_SelfCollision.m_Vertex, probe);
    }
}

// Triangle 0's first edge lies along x; triangle 1's first edge sweeps
// down across it from 1 mm above to 3 mm below.
TEST(SolverSelfSearch, ContinuousEdgeEdgeSearchRecordsOnTheLowerEdge)
{
    struct Case {
        const char* name;
        vec3 a;
        vec3 b;
        bool found;
    };
    const Case cases[] = {
        {"crossing", vec3(5, -3, 1), vec3(5, 3, 1), true},
        {"parallel", vec3(2, 0, 1), vec3(8, 0, 1), false},
        {"short", vec3(5, -0.04f, 1), vec3(5, 0.04f, 1), false},
    };
    for (const Case& c : cases) {
        Soup soup;
        soup.AddTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(5, -5, 0));
        const std::uint32_t a = soup.AddPoint(c.a);
        const std::uint32_t b = soup.AddPoint(c.b);
        const std::uint32_t apex = soup.AddPoint(c.a + vec3(0, 0, 6) + 0.5f * (c.b - c.a));
        soup.AddTriangle(a, b, apex);
        InteractiveMesh mesh;
        ASSERT_TRUE(SearchScenes::Build(mesh, soup));
        for (const std::uint32_t v : {a, b, apex})
            mesh.GetPositions()[v] = mesh.GetPositions()[v] - vec3(0, 0, 4);
        SearchScenes::FindContinuousCollisions(mesh, false, true);

        const std::uint32_t lower = mesh.GetTriangleRecords()[0].m_Edges[0];
        const std::uint32_t upper = mesh.GetTriangleRecords()[1].m_Edges[0];
        ASSERT_LT(lower, upper);
        const EdgeEdgeCollision& hit = mesh.GetEdgeRecords()[lower].m_SelfCollision;
        for (std::uint32_t e = 0; e < mesh.GetEdgeCount(); ++e) {
            if (e != lower || !c.found) {
                EXPECT_EQ(mesh.GetEdgeRecords()[e].m_SelfCollision.m_Time, kNoCollisionTime) << c.name << e;
            }
        }
        if (!c.found)
            continue;
        EXPECT_EQ(hit.m_OtherEdge, upper);
        EXPECT_NEAR(hit.m_Time, 0.25f, 1e-4f);
        EXPECT_NEAR(hit.m_S, 0.5f, 1e-4f);
        EXPECT_NEAR(hit.m_T, 0.5f, 1e-4f);
        // Against the lower edge's motion relative to the upper one.
        ExpectSearchNear(hit.m_Normal, -kUp, 1e-5f);
    }
}

namespace {

// Two wavy 12 x 12 sheets 1.5 mm apart on average, partly through each
// other, with a strip threaded through both; everything then moves so that
// the continuous searches meet many pairs.
void MakeLayeredScene(InteractiveMesh& mesh)
{
    Soup soup;
    soup.AddGrid(12, 12, 1.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0));
    soup.AddGrid(12, 12, 1.0f, vec3(0.37f, 0.21f, 1.5f), vec3(1, 0, 0), vec3(0, 1, 0));
    soup.AddGrid(3, 10, 1.1f, vec3(4.13f, 0.3f, -2.2f), vec3(0.1f, 0.2f, 1.0f).Normalized(), vec3(0, 1, 0));
    for (std::size_t i = 0; i < soup.m_Points.size(); ++i) {
        vec3& p = soup.m_Points[i];
        p.z += 0.9f * std::sin(0.7f * p.x + 0.3f * static_cast<float>(i % 5)) * std::cos(0.5f * p.y);
    }
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    mesh.SetUniformThickness(0.75f);
    for (std::size_t i = 0; i < mesh.GetMeshVertexCount(); ++i) {
        const float phase = static_cast<float>(i) * 0.618f;
        mesh.GetPositions()[i] += vec3(0.3f * std::sin(phase), 0.3f * std::cos(2.0f * phase),
                                       (i < 144 ? 1.0f : -1.0f) * (1.2f + 0.5f * std::sin(3.0f * phase)));
    }
}

using VertexKey = std::tuple<std::uint32_t, std::uint32_t, int, bool>;
using EdgeKey = std::tuple<std::uint32_t, std::uint32_t, int, bool>;
using CrossingKey = std::tuple<std::uint32_t, std::uint32_t, int, int>;

int Rounded(float value)
{
    return static_cast<int>(std::lround(value * 1000.0f));
}

// The records in list order: the lists are sorted by the other element of
// each pair, so even their order must not depend on the threads.
struct SearchResult {
    std::vector<VertexKey> m_VertexProximities;
    std::vector<EdgeKey> m_EdgeProximities;
    std::vector<CrossingKey> m_Crossings;
    std::size_t m_PathCount = 0;
    std::tuple<float, std::uint32_t, std::uint32_t> m_EarliestVertexHit;
    std::tuple<float, std::uint32_t, std::uint32_t> m_EarliestEdgeHit;
    // Every vertex's and every edge's kept hit: (element, other, time).
    std::vector<std::tuple<std::uint32_t, std::uint32_t, float>> m_VertexHits;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, float>> m_EdgeHits;
};

SearchResult RunSearches(int threads)
{
    InteractiveMesh mesh;
    MakeLayeredScene(mesh);
    SearchScenes::ThreadCount count(mesh, threads);
    // The proximity search sees the start of the step.
    const std::vector<vec3> end(mesh.GetPositions().begin(), mesh.GetPositions().end());
    std::copy(mesh.GetStartPositions().begin(), mesh.GetStartPositions().end(), mesh.GetPositions().begin());
    SearchScenes::FindProximities(mesh, true, true, true);
    std::copy(end.begin(), end.end(), mesh.GetPositions().begin());
    SearchScenes::FindContinuousCollisions(mesh);

    SearchResult result;
    for (std::uint32_t v = 0; v < mesh.GetMeshVertexCount(); ++v) {
        for (const VertexTriangleProximity& p : mesh.GetVertexRecords()[v].m_Proximities)
            result.m_VertexProximities.emplace_back(v, p.m_Triangle, Rounded(p.m_Distance), p.m_Side);
    }
    for (std::uint32_t e = 0; e < mesh.GetEdgeCount(); ++e) {
        for (const EdgeEdgeProximity& p : mesh.GetEdgeRecords()[e].m_Proximities)
            result.m_EdgeProximities.emplace_back(e, p.m_OtherEdge, Rounded(p.m_Distance), p.m_Active);
    }
    for (std::uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) {
        for (const TriangleEdgeIntersection& c : mesh.GetTriangleRecords()[t].m_Intersections)
            result.m_Crossings.emplace_back(t, c.m_Edge, Rounded(c.m_T), Rounded(c.m_Depth));
    }
    result.m_PathCount = mesh.GetIntersectionPaths().size();
    result.m_EarliestVertexHit = {kNoCollisionTime, 0, 0};
    for (std::uint32_t v = 0; v < mesh.GetMeshVertexCount(); ++v) {
        const VertexTriangleCollision& hit = mesh.GetVertexRecords()[v].m_SelfCollision;
        result.m_EarliestVertexHit = std::min(result.m_EarliestVertexHit, {hit.m_Time, v, hit.m_Triangle});
        if (hit.m_Time < kNoCollisionTime)
            result.m_VertexHits.emplace_back(v, hit.m_Triangle, hit.m_Time);
    }
    result.m_EarliestEdgeHit = {kNoCollisionTime, 0, 0};
    for (std::uint32_t e = 0; e < mesh.GetEdgeCount(); ++e) {
        const EdgeEdgeCollision& hit = mesh.GetEdgeRecords()[e].m_SelfCollision;
        result.m_EarliestEdgeHit = std::min(result.m_EarliestEdgeHit, {hit.m_Time, e, hit.m_OtherEdge});
        if (hit.m_Time < kNoCollisionTime)
            result.m_EdgeHits.emplace_back(e, hit.m_OtherEdge, hit.m_Time);
    }
    return result;
}

}  // namespace

TEST(SolverSelfSearch, ResultsDoNotDependOnTheThreadCount)
{
    const SearchResult one = RunSearches(1);
    // The scene must exercise every search.
    ASSERT_FALSE(one.m_VertexProximities.empty());
    ASSERT_FALSE(one.m_EdgeProximities.empty());
    ASSERT_FALSE(one.m_Crossings.empty());
    ASSERT_LT(std::get<0>(one.m_EarliestVertexHit), 1.0f);
    ASSERT_LT(std::get<0>(one.m_EarliestEdgeHit), 1.0f);
    ASSERT_GT(one.m_VertexHits.size(), 1u);
    for (const int threads : {2, 3, 4}) {
        const SearchResult many = RunSearches(threads);
        EXPECT_EQ(many.m_VertexProximities, one.m_VertexProximities) << threads;
        EXPECT_EQ(many.m_EdgeProximities, one.m_EdgeProximities) << threads;
        EXPECT_EQ(many.m_Crossings, one.m_Crossings) << threads;
        EXPECT_EQ(many.m_PathCount, one.m_PathCount) << threads;
        EXPECT_EQ(many.m_EarliestVertexHit, one.m_EarliestVertexHit) << threads;
        EXPECT_EQ(many.m_EarliestEdgeHit, one.m_EarliestEdgeHit) << threads;
        EXPECT_EQ(many.m_VertexHits, one.m_VertexHits) << threads;
        EXPECT_EQ(many.m_EdgeHits, one.m_EdgeHits) << threads;
    }
}

TEST(SolverSelfSearch, ThreadListsKeepRoomForAllTheRecordsOfASearch)
{
    // Records that move between the threads from one search to the next,
    // even all to one thread as when the others lose their cores, must not
    // regrow the lists once they have had room for a whole search.
    std::vector<ThreadSearchResults> threads(3);
    const auto fill = [&](std::array<std::size_t, 3> shares) {
        for (std::size_t k = 0; k < threads.size(); ++k)
            threads[k].m_VertexTriangleHits.assign(shares[k], VertexTriangleHit());
        LeaveRoomAfterSearch(threads, &ThreadSearchResults::m_VertexTriangleHits);
    };
    fill({50, 50, 30});
    std::vector<const VertexTriangleHit*> storage;
    for (const ThreadSearchResults& found : threads) {
        EXPECT_GE(found.m_VertexTriangleHits.capacity(), 162u);
        storage.push_back(found.m_VertexTriangleHits.data());
    }
    for (const std::array<std::size_t, 3> shares :
         {std::array<std::size_t, 3>{0, 150, 0}, {10, 0, 140}, {60, 60, 40}, {160, 0, 0}}) {
        for (ThreadSearchResults& found : threads)
            found.Clear();
        fill(shares);
        for (std::size_t k = 0; k < threads.size(); ++k)
            EXPECT_EQ(threads[k].m_VertexTriangleHits.data(), storage[k]) << k;
    }
}

TEST(SolverSelfSearch, ElementListsAreInIndexOrderOnAnyTeam)
{
    // Large enough that the team, not one thread, makes the lists; the
    // serial passes walk them in order, so an element out of place or
    // missing would change what they do.
    SearchScenes::Soup soup;
    soup.AddGrid(80, 80, 1.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0));
    const auto kept = [](std::uint32_t i) { return (i * 7919u) % 13u < 2u || i % 1000u == 999u; };
    for (const int threads : {1, 3, 8}) {
        InteractiveMesh mesh;
        ASSERT_TRUE(SearchScenes::Build(mesh, soup));
        SearchScenes::ThreadCount count(mesh, threads);
        for (const std::size_t size : {std::size_t{0}, std::size_t{17}, std::size_t{mesh.GetEdgeCount()}}) {
            std::vector<std::uint32_t> expected;
            for (std::uint32_t i = 0; i < size; ++i) {
                if (kept(i))
                    expected.push_back(i);
            }
            const std::span<const std::uint32_t> listed = mesh.ListElementsWhere(size, kept);
            EXPECT_EQ(std::vector<std::uint32_t>(listed.begin(), listed.end()), expected)
                << threads << " threads, " << size << " elements";
        }
    }
}

// The relaxation's search over the edge grid is shared out among the team:
// each triangle's crossings are found by one member in the grid's order,
// and every member stamps the edges it met in a buffer of its own. Two
// plates pierced by a slanted third cross along three lines; every team
// gives each triangle the crossings of one thread, in the same order and
// with the same bits. A member reading another's stamps loses crossings or
// finds one twice.
TEST(SolverSelfSearch, EveryTeamFindsTheCrossingsOfOneThread)
{
    Soup soup;
    soup.AddGrid(24, 24, 1.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0));
    soup.AddGrid(24, 12, 1.0f, vec3(0.3f, 7.3f, -5.5f), vec3(1, 0, 0), vec3(0, 0, 1));
    soup.AddGrid(16, 16, 1.1f, vec3(3.1f, 0.2f, -4.0f), vec3(0, 1, 0), vec3(0.6f, 0, 0.8f));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    mesh.UpdateEdgeBounds(0.02f);
    float mean = 0.0f;
    mesh.UpdateTriangleBounds(0.02f, mean);
    mesh.GetIntersectionEdgeGrid().Init(SearchScenes::GridSize(mesh.GetEdgeCount()), 40);
    mesh.BuildIntersectionEdgeGrid();
    struct Crossing {
        std::uint32_t m_Triangle;
        std::uint32_t m_Edge;
        std::array<float, 5> m_Where;
    };
    const auto find = [&mesh](int team) {
        const int previous = omp_get_max_threads();
        omp_set_num_threads(team);
        mesh.FindIntersections();
        omp_set_num_threads(previous);
        std::vector<Crossing> found;
        for (std::uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) {
            for (const TriangleEdgeIntersection& crossing : mesh.GetTriangleRecords()[t].m_Intersections) {
                const vec3& w = crossing.m_Weights;
                found.push_back({t, crossing.m_Edge, {w.x, w.y, w.z, crossing.m_T, crossing.m_Depth}});
            }
        }
        return found;
    };
    const std::vector<Crossing> alone = find(1);
    ASSERT_GT(alone.size(), 40u);
    for (const int team : {2, 3, 4}) {
        SCOPED_TRACE(team);
        const std::vector<Crossing> shared = find(team);
        ASSERT_EQ(shared.size(), alone.size());
        for (std::size_t k = 0; k < alone.size(); ++k) {
            ASSERT_EQ(shared[k].m_Triangle, alone[k].m_Triangle) << k;
            ASSERT_EQ(shared[k].m_Edge, alone[k].m_Edge) << k;
            EXPECT_EQ(std::memcmp(shared[k].m_Where.data(), alone[k].m_Where.data(), sizeof(alone[k].m_Where)), 0) << k;
        }
    }
}
