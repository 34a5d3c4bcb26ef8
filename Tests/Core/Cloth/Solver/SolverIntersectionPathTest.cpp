#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/Voxel.h"
#include "Core/SolverSearchScenes.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <vector>

using namespace Tandrel;
using SearchScenes::Soup;

namespace {

using Ends = std::array<std::int32_t, 2>;

// A 21 mm square plate in the z = 0 plane, 9 x 9 points, placed so that no
// point of the other pieces lies on its grid lines.
void AddPlate(Soup& soup)
{
    soup.AddGrid(9, 9, 2.5f, vec3(-10.1f, -9.9f, 0.0f), vec3(1, 0, 0), vec3(0, 1, 0));
}

// An open eight-sided tube of radius 3.3 around the z axis from z = -3 to
// z = 3: its contour with the plate is closed.
void AddTube(Soup& soup)
{
    const int sides = 8;
    std::vector<std::uint32_t> bottom;
    std::vector<std::uint32_t> top;
    for (int i = 0; i < sides; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.3f) / sides;
        const float x = 3.3f * std::cos(angle);
        const float y = 3.3f * std::sin(angle);
        bottom.push_back(soup.AddPoint(vec3(x, y, -3.0f)));
        top.push_back(soup.AddPoint(vec3(x, y, 3.0f)));
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        soup.AddTriangle(bottom[i], bottom[j], top[j]);
        soup.AddTriangle(bottom[i], top[j], top[i]);
    }
}

// A vertical strip in the plane x = 0.3 from y = y0 to y1, 3 mm high
// across the plate's plane.
void AddStrip(Soup& soup, float y0, float y1)
{
    const int columns = static_cast<int>(std::lround(y1 - y0)) + 1;
    soup.AddGrid(columns, 2, 1.0f, vec3(0.3f, y0, -1.5f), vec3(0, 1, 0), vec3(0, 0, 3.0f));
}

std::size_t CrossingCount(const InteractiveMesh& mesh)
{
    std::size_t count = 0;
    for (const InteractiveTriangle& triangle : mesh.GetTriangleRecords())
        count += triangle.m_Intersections.size();
    return count;
}

void ExpectDepths(const InteractiveMesh& mesh, const IntersectionPath& path, float depth)
{
    for (const Intersection& crossing : path.m_Intersections)
        EXPECT_EQ(mesh.GetTriangleRecords()[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Depth, depth);
}

std::uint32_t AddCrossing(InteractiveMesh& mesh, std::uint32_t triangle, std::uint32_t edge,
                          const vec3& direction = vec3(1, 0, 0))
{
    RecordList<TriangleEdgeIntersection>& list = mesh.GetTriangleRecords()[triangle].m_Intersections;
    TriangleEdgeIntersection crossing;
    crossing.m_Edge = edge;
    crossing.m_Direction = direction;
    list.push_back(crossing);
    return static_cast<std::uint32_t>(list.size() - 1);
}

}  // namespace

TEST(SolverIntersectionPath, ASingleCrossingGivesOneOpenPathPair)
{
    // Triangle 0 far from the tent of triangles 1 and 2 around the edge
    // (3, 4); the crossing is entered by hand, so nothing else crosses.
    Soup soup;
    soup.AddTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0));
    const std::uint32_t a = soup.AddPoint(vec3(2, 2, -1));
    const std::uint32_t b = soup.AddPoint(vec3(2, 2, 1));
    soup.AddTriangle(a, b, soup.AddPoint(vec3(2, 30, 0)));
    soup.AddTriangle(b, a, soup.AddPoint(vec3(30, 2, 0)));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    const std::uint32_t edge = mesh.GetTriangleRecords()[1].m_Edges[0];
    ASSERT_EQ(mesh.GetEdgeRecords()[edge].m_AdjacentTriangles.size(), 2u);
    AddCrossing(mesh, 0, edge);
    mesh.GetTriangleRecords()[0].m_Intersections[0].m_Depth = 1.0f;

    mesh.BuildIntersectionPaths();
    const std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(paths[0].m_Intersections.size(), 1u);
    EXPECT_EQ(paths[0].m_Intersections[0].m_Triangle, 0u);
    EXPECT_EQ(paths[0].m_Intersections[0].m_Record, 0u);
    EXPECT_TRUE(paths[1].m_Intersections.empty());
    for (const IntersectionPath& path : paths)
        EXPECT_EQ(path.m_EndKinds, (Ends{4, 4}));
    EXPECT_TRUE(mesh.GetTriangleRecords()[0].m_Intersections[0].m_Visited);
    EXPECT_EQ(mesh.GetTriangleRecords()[0].m_Intersections[0].m_Depth, 25.0f);

    // Rebuilding starts over from the records.
    mesh.BuildIntersectionPaths();
    EXPECT_EQ(mesh.GetIntersectionPaths().size(), 2u);
}

TEST(SolverIntersectionPath, CrossingEdgesWithoutUsableFacesStartNoPath)
{
    // A loose edge (a triangle with two equal corners has no adjacency) and
    // an edge shared by three triangles.
    Soup soup;
    soup.AddTriangle(vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0));
    const std::uint32_t a = soup.AddPoint(vec3(2, 2, -1));
    const std::uint32_t b = soup.AddPoint(vec3(2, 2, 1));
    soup.AddTriangle(a, b, b);
    const std::uint32_t c = soup.AddPoint(vec3(3, 2, -1));
    const std::uint32_t d = soup.AddPoint(vec3(3, 2, 1));
    for (int k = 0; k < 3; ++k)
        soup.AddTriangle(c, d, soup.AddPoint(vec3(3.0f + static_cast<float>(k), 20.0f, 0.0f)));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    const std::uint32_t loose = mesh.GetTriangleRecords()[1].m_Edges[0];
    const std::uint32_t shared = mesh.GetTriangleRecords()[2].m_Edges[0];
    ASSERT_TRUE(mesh.GetEdgeRecords()[loose].m_AdjacentTriangles.empty());
    ASSERT_EQ(mesh.GetEdgeRecords()[shared].m_AdjacentTriangles.size(), 3u);
    AddCrossing(mesh, 0, loose);
    AddCrossing(mesh, 0, shared);
    mesh.BuildIntersectionPaths();
    EXPECT_TRUE(mesh.GetIntersectionPaths().empty());
}

TEST(SolverIntersectionPath, ATubeThroughAPlateGivesAClosedContour)
{
    Soup soup;
    AddPlate(soup);
    AddTube(soup);
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, false, false, true);

    const std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    ASSERT_EQ(paths.size(), 2u);
    // Direction 1 is not traced after a closed direction 0.
    EXPECT_EQ(paths[0].m_EndKinds, (Ends{0, 4}));
    EXPECT_EQ(paths[1].m_EndKinds, (Ends{0, 4}));
    // Every crossing is on the contour, once.
    EXPECT_EQ(paths[0].m_Intersections.size() + paths[1].m_Intersections.size(), CrossingCount(mesh));
    // The sixteen tube edges cross plate triangles; the plate edges cross
    // tube triangles.
    const std::uint32_t plateTriangles = 2 * 8 * 8;
    std::size_t throughPlate = 0;
    for (std::uint32_t t = 0; t < plateTriangles; ++t)
        throughPlate += mesh.GetTriangleRecords()[t].m_Intersections.size();
    EXPECT_EQ(throughPlate, 16u);
    EXPECT_GT(CrossingCount(mesh), throughPlate);
    for (const IntersectionPath& path : paths) {
        ASSERT_FALSE(path.m_Intersections.empty());
        const bool onPlate = path.m_Intersections[0].m_Triangle < plateTriangles;
        for (const Intersection& crossing : path.m_Intersections)
            EXPECT_EQ(crossing.m_Triangle < plateTriangles, onPlate);
        ExpectDepths(mesh, path, 5.0f);
    }
}

TEST(SolverIntersectionPath, ATraceThroughLongCrossingListsFollowsTheContourInOrder)
{
    // A plate of two triangles crossed by a 32-sided tube: each plate
    // triangle holds the crossings of dozens of tube edges, and a trace
    // step must pick the one that continues the contour from among them.
    Soup soup;
    soup.AddGrid(2, 2, 21.0f, vec3(-10.1f, -9.9f, 0.0f), vec3(1, 0, 0), vec3(0, 1, 0));
    const int sides = 32;
    std::vector<std::uint32_t> bottom;
    std::vector<std::uint32_t> top;
    for (int i = 0; i < sides; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.3f) / sides;
        bottom.push_back(soup.AddPoint(vec3(6.0f * std::cos(angle), 6.0f * std::sin(angle), -3.0f)));
        top.push_back(soup.AddPoint(vec3(6.0f * std::cos(angle), 6.0f * std::sin(angle), 3.0f)));
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        soup.AddTriangle(bottom[i], bottom[j], top[j]);
        soup.AddTriangle(bottom[i], top[j], top[i]);
    }
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, false, false, true);
    const std::uint32_t plateTriangles = 2;
    ASSERT_GE(mesh.GetTriangleRecords()[0].m_Intersections.size(), 16u);
    ASSERT_GE(mesh.GetTriangleRecords()[1].m_Intersections.size(), 16u);

    const std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].m_EndKinds, (Ends{0, 4}));
    EXPECT_EQ(paths[0].m_Intersections.size() + paths[1].m_Intersections.size(), CrossingCount(mesh));
    // Along the plate's path the tube edges come round in order: each
    // crossing edge shares a tube triangle with the one before it.
    const IntersectionPath& plate = paths[0].m_Intersections[0].m_Triangle < plateTriangles ? paths[0] : paths[1];
    ASSERT_EQ(plate.m_Intersections.size(), 2u * sides);
    const auto edgeOf = [&](const Intersection& crossing) {
        return mesh.GetTriangleRecords()[crossing.m_Triangle].m_Intersections[crossing.m_Record].m_Edge;
    };
    for (std::size_t k = 0; k < plate.m_Intersections.size(); ++k) {
        const auto& here = mesh.GetEdgeRecords()[edgeOf(plate.m_Intersections[k])].m_AdjacentTriangles;
        const auto& next =
            mesh.GetEdgeRecords()[edgeOf(plate.m_Intersections[(k + 1) % plate.m_Intersections.size()])]
                .m_AdjacentTriangles;
        const bool shareATriangle = std::any_of(here.begin(), here.end(), [&](std::uint32_t t) {
            return std::find(next.begin(), next.end(), t) != next.end();
        });
        EXPECT_TRUE(shareATriangle) << k;
    }
}

TEST(SolverIntersectionPath, AFlapThroughAPlateEndsOnItsOwnBoundaryTwice)
{
    Soup soup;
    AddPlate(soup);
    AddStrip(soup, -2.0f, 2.0f);
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, false, false, true);

    const std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    ASSERT_EQ(paths.size(), 2u);
    // The first path holds the crossings of plate triangles, whose crossing
    // edges belong to the strip: it ends on the strip's boundary.
    EXPECT_EQ(paths[0].m_EndKinds, (Ends{1, 1}));
    EXPECT_EQ(paths[1].m_EndKinds, (Ends{3, 3}));
    EXPECT_EQ(paths[0].m_Intersections.size() + paths[1].m_Intersections.size(), CrossingCount(mesh));
    for (const IntersectionPath& path : paths)
        ExpectDepths(mesh, path, 5.0f);
}

TEST(SolverIntersectionPath, AContourBetweenBoundariesOfBothSurfacesIsDeep)
{
    Soup soup;
    AddPlate(soup);
    // The strip runs out over the plate's edge at y = 10.1.
    AddStrip(soup, -2.0f, 14.0f);
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    SearchScenes::FindProximities(mesh, false, false, true);

    const std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    ASSERT_EQ(paths.size(), 2u);
    const std::set<Ends> ends = {paths[0].m_EndKinds, paths[1].m_EndKinds};
    EXPECT_EQ(ends, (std::set<Ends>{{1, 3}, {3, 1}}));
    for (const IntersectionPath& path : paths)
        ExpectDepths(mesh, path, 25.0f);
}

TEST(SolverIntersectionPath, PathDirectionsAreAveraged)
{
    Soup soup;
    soup.AddGrid(3, 3, 1.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0));
    InteractiveMesh mesh;
    ASSERT_TRUE(SearchScenes::Build(mesh, soup));
    std::vector<IntersectionPath>& paths = mesh.GetIntersectionPaths();
    paths.resize(3);
    paths[0].m_Intersections = {{0, AddCrossing(mesh, 0, 0, vec3(1, 0, 0))}, {1, AddCrossing(mesh, 1, 1, vec3(0, 1, 0))}};
    paths[1].m_Intersections = {{2, AddCrossing(mesh, 2, 2, vec3(0, 0, 1))}, {3, AddCrossing(mesh, 3, 3, vec3(0, 0, -1))}};
    mesh.AveragePathDirections();
    const float half = std::sqrt(0.5f);
    const auto direction = [&mesh](std::uint32_t t) { return mesh.GetTriangleRecords()[t].m_Intersections[0].m_Direction; };
    for (const std::uint32_t t : {0u, 1u}) {
        EXPECT_NEAR(direction(t).x, half, 1e-6f);
        EXPECT_NEAR(direction(t).y, half, 1e-6f);
    }
    // Opposite directions cancel: the unit fallback.
    for (const std::uint32_t t : {2u, 3u})
        EXPECT_EQ(direction(t).x, 1.0f);
}

namespace {

// Two 5 x 5 sheets 5 mm apart (vertices 0-24 below, 25-49 above) and a
// spare triangle (50-52) whose intersection list holds hand-made crossings
// of sheet edges; paths 0 and 1 are built from them by hand.
class CrossedRegions : public testing::Test {
protected:
    static constexpr std::uint32_t kLowerCentre = 12;
    static constexpr std::uint32_t kUpperCentre = 37;
    static constexpr std::uint32_t kSpare = 64;

    void SetUp() override
    {
        Soup soup;
        soup.AddGrid(5, 5, 1.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0));
        soup.AddGrid(5, 5, 1.0f, vec3(0, 0, 5), vec3(1, 0, 0), vec3(0, 1, 0));
        ASSERT_EQ(soup.AddTriangle(vec3(50, 0, 0), vec3(60, 0, 0), vec3(50, 10, 0)), kSpare);
        ASSERT_TRUE(SearchScenes::Build(m_Mesh, soup));
        m_Mesh.GetIntersectionPaths().resize(2);
    }

    // A closed path through the first `count` edges around the vertex.
    void CutAround(std::uint32_t path, std::uint32_t vertex, std::size_t count)
    {
        IntersectionPath& target = m_Mesh.GetIntersectionPaths()[path];
        target.m_EndKinds = {IntersectionPath::kClosed, IntersectionPath::kOpen};
        const std::vector<std::uint32_t>& edges = m_Mesh.GetVertexRecords()[vertex].m_IncidentEdges;
        for (std::size_t k = 0; k < count && k < edges.size(); ++k)
            target.m_Intersections.push_back({kSpare, AddCrossing(m_Mesh, kSpare, edges[k])});
    }

    std::size_t SpokeCount(std::uint32_t vertex) const
    {
        return m_Mesh.GetVertexRecords()[vertex].m_IncidentEdges.size();
    }

    // A proximity of the vertex against a triangle of the lower sheet.
    VertexTriangleProximity& AddProximity(std::uint32_t vertex, std::uint32_t triangle)
    {
        VertexTriangleProximity proximity;
        proximity.m_Triangle = triangle;
        RecordList<VertexTriangleProximity>& list = m_Mesh.GetVertexRecords()[vertex].m_Proximities;
        list.push_back(proximity);
        return list.back();
    }

    std::uint32_t TriangleWithCorner(std::uint32_t vertex) const
    {
        return m_Mesh.GetVertexRecords()[vertex].m_IncidentTriangles[0];
    }

    InteractiveMesh m_Mesh;
};

}  // namespace

TEST_F(CrossedRegions, PairsInsideBothEnclosedRegionsLieOnTheWrongSide)
{
    ASSERT_GE(SpokeCount(kLowerCentre), 4u);
    CutAround(0, kLowerCentre, SpokeCount(kLowerCentre));
    CutAround(1, kUpperCentre, SpokeCount(kUpperCentre));
    AddProximity(kUpperCentre, TriangleWithCorner(kLowerCentre));
    // A stale flag, cleared first.
    AddProximity(kUpperCentre, TriangleWithCorner(0)).m_Side = true;
    AddProximity(kUpperCentre + 1, TriangleWithCorner(kLowerCentre));

    m_Mesh.MarkCrossedRegions();
    const RecordList<VertexTriangleProximity>& list = m_Mesh.GetVertexRecords()[kUpperCentre].m_Proximities;
    EXPECT_TRUE(list[0].m_Side);
    EXPECT_FALSE(list[1].m_Side);
    EXPECT_FALSE(m_Mesh.GetVertexRecords()[kUpperCentre + 1].m_Proximities[0].m_Side);
    for (const IntersectionPath& path : m_Mesh.GetIntersectionPaths())
        EXPECT_EQ(path.m_EndKinds[0], IntersectionPath::kClosed);
}

TEST_F(CrossedRegions, AClosedPathOfFewerThanThreeCrossingsMarksNoRegion)
{
    struct Case {
        std::size_t lowerCuts;
        std::size_t upperCuts;
    };
    // The lower sheet's path encloses nothing: the upper centre alone is
    // selected, and no triangle of the lower sheet has a selected corner.
    for (const Case c : {Case{6, 2}, Case{2, 6}, Case{2, 2}}) {
        SetUp();
        CutAround(0, kLowerCentre, c.lowerCuts);
        CutAround(1, kUpperCentre, c.upperCuts);
        AddProximity(kUpperCentre, TriangleWithCorner(kLowerCentre));
        m_Mesh.MarkCrossedRegions();
        EXPECT_FALSE(m_Mesh.GetVertexRecords()[kUpperCentre].m_Proximities[0].m_Side)
            << c.lowerCuts << " " << c.upperCuts;
    }
}

TEST_F(CrossedRegions, AContourThatDoesNotSeparateTheSheetIsMarked)
{
    // Half of the spokes: the centre stays joined to the rest of the sheet.
    CutAround(0, kLowerCentre, 3);
    CutAround(1, kUpperCentre, SpokeCount(kUpperCentre));
    m_Mesh.MarkCrossedRegions();
    EXPECT_EQ(m_Mesh.GetIntersectionPaths()[0].m_EndKinds, (Ends{5, 5}));
    EXPECT_EQ(m_Mesh.GetIntersectionPaths()[1].m_EndKinds, (Ends{0, 4}));
}

TEST_F(CrossedRegions, CrossingsSwitchOffTheEdgeProximitiesAroundThem)
{
    // The crossing edge g passes through triangle t of the lower sheet.
    const std::uint32_t t = TriangleWithCorner(kLowerCentre);
    const std::uint32_t g = m_Mesh.GetVertexRecords()[kUpperCentre].m_IncidentEdges[0];
    const std::array<std::uint32_t, 3> sides = m_Mesh.GetTriangleRecords()[t].m_Edges;
    m_Mesh.GetIntersectionPaths()[0].m_Intersections.push_back({t, AddCrossing(m_Mesh, t, g)});
    const std::uint32_t far = m_Mesh.GetVertexRecords()[0].m_IncidentEdges[0];
    const auto add = [this](std::uint32_t edge, std::uint32_t other) {
        EdgeEdgeProximity proximity;
        proximity.m_OtherEdge = other;
        m_Mesh.GetEdgeRecords()[edge].m_Proximities.push_back(proximity);
    };
    add(g, sides[1]);
    add(g, sides[1]);
    add(g, far);
    add(sides[2], g);

    m_Mesh.DisableProximitiesAtIntersections();
    const RecordList<EdgeEdgeProximity>& list = m_Mesh.GetEdgeRecords()[g].m_Proximities;
    // Only the first record of a pair is switched off.
    EXPECT_FALSE(list[0].m_Active);
    EXPECT_TRUE(list[1].m_Active);
    EXPECT_TRUE(list[2].m_Active);
    EXPECT_FALSE(m_Mesh.GetEdgeRecords()[sides[2]].m_Proximities[0].m_Active);
}

TEST_F(CrossedRegions, CollisionsOfElementsThatAlreadyCrossAreSkipped)
{
    const std::uint32_t t = TriangleWithCorner(kLowerCentre);
    const std::uint32_t g = m_Mesh.GetVertexRecords()[kUpperCentre].m_IncidentEdges[0];
    const InteractiveEdge& crossingEdge = m_Mesh.GetEdgeRecords()[g];
    m_Mesh.GetIntersectionPaths()[0].m_Intersections.push_back({t, AddCrossing(m_Mesh, t, g)});
    std::span<InteractiveVertex> vertices = m_Mesh.GetVertexRecords();
    std::span<InteractiveEdge> edges = m_Mesh.GetEdgeRecords();

    // An end of the crossing edge hits the triangle its edge passes through.
    vertices[crossingEdge.m_VertexA].m_SelfCollision.m_Triangle = t;
    vertices[crossingEdge.m_VertexA].m_SelfCollision.m_Time = 0.5f;
    // A vertex hitting a triangle it lies across from (side flag set).
    vertices[40].m_SelfCollision.m_Triangle = 3;
    vertices[40].m_SelfCollision.m_Time = 0.5f;
    AddProximity(40, 3).m_Side = true;
    // The same without the side flag, and a hit past the end of the step.
    vertices[41].m_SelfCollision.m_Triangle = 3;
    vertices[41].m_SelfCollision.m_Time = 0.5f;
    AddProximity(41, 3);
    vertices[42].m_SelfCollision.m_Triangle = 3;
    vertices[42].m_SelfCollision.m_Time = kNoCollisionTime;
    vertices[42].m_SelfCollision.m_Skip = true;
    AddProximity(42, 3).m_Side = true;
    // An edge of the crossed triangle hitting the crossing edge.
    const std::uint32_t side = m_Mesh.GetTriangleRecords()[t].m_Edges[1];
    edges[side].m_SelfCollision.m_OtherEdge = g;
    edges[side].m_SelfCollision.m_Time = 0.5f;

    m_Mesh.MarkIgnoredCollisions();
    EXPECT_TRUE(vertices[crossingEdge.m_VertexA].m_SelfCollision.m_Skip);
    EXPECT_TRUE(vertices[40].m_SelfCollision.m_Skip);
    EXPECT_FALSE(vertices[41].m_SelfCollision.m_Skip);
    // Records without a hit are left alone.
    EXPECT_TRUE(vertices[42].m_SelfCollision.m_Skip);
    EXPECT_TRUE(edges[side].m_SelfCollision.m_Skip);
}

namespace {

ClothScenes::ClothMesh Join(const ClothScenes::ClothMesh& a, const ClothScenes::ClothMesh& b)
{
    ClothScenes::ClothMesh joined = a;
    const std::uint32_t offset = static_cast<std::uint32_t>(a.m_Positions.size());
    joined.m_Positions.insert(joined.m_Positions.end(), b.m_Positions.begin(), b.m_Positions.end());
    for (const vec3& p : b.m_RestPositions)
        joined.m_RestPositions.push_back(p + vec3(100.0f, 0.0f, 0.0f));
    for (const std::uint32_t corner : b.m_Triangles)
        joined.m_Triangles.push_back(corner + offset);
    joined.m_Hinges = ClothScenes::MakeHinges(joined.m_Triangles);
    return joined;
}

}  // namespace

// A hanging strip threaded through a horizontal square.
TEST(SolverIntersectionPath, TheSerialPassFindsCrossingsOnceTheClothIsPrepared)
{
    const ClothScenes::ClothMesh square = ClothScenes::MakeHorizontalGrid(6, 2.0f, vec3(0.1f, 0.0f, 0.2f));
    const ClothScenes::ClothMesh strip = ClothScenes::MakeHangingGrid(3, 2.0f, vec3(3.3f, 2.1f, -4.7f));
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, Join(square, strip), DeforTandrelProperties()));

    // Without sizing, the pass finds nothing and does not fail.
    cloth.BuildIntersectionEdgeGrid();
    cloth.FindIntersections();
    EXPECT_EQ(CrossingCount(cloth), 0u);

    cloth.PrepareCollision(true);
    const Voxel& grid = cloth.GetIntersectionEdgeGrid();
    EXPECT_EQ(grid.GetTableSize(), NearestPrime(static_cast<std::int32_t>(2 * cloth.GetEdgeCount())));
    EXPECT_EQ(grid.GetGrowthStep(), 40u);
    cloth.BuildIntersectionEdgeGrid();
    cloth.FindIntersections();
    EXPECT_GT(CrossingCount(cloth), 0u);
    ASSERT_EQ(cloth.GetIntersectionPaths().size(), 2u);
    EXPECT_EQ(cloth.GetIntersectionPaths()[0].m_Intersections.size()
                  + cloth.GetIntersectionPaths()[1].m_Intersections.size(),
              CrossingCount(cloth));

    // The parallel search finds the same crossings.
    std::multiset<std::pair<std::uint32_t, std::uint32_t>> serial;
    for (std::uint32_t t = 0; t < cloth.GetTriangleCount(); ++t) {
        for (const TriangleEdgeIntersection& c : cloth.GetTriangleRecords()[t].m_Intersections)
            serial.insert({t, c.m_Edge});
    }
    SearchScenes::FindProximities(cloth, false, false, true);
    std::multiset<std::pair<std::uint32_t, std::uint32_t>> parallel;
    for (std::uint32_t t = 0; t < cloth.GetTriangleCount(); ++t) {
        for (const TriangleEdgeIntersection& c : cloth.GetTriangleRecords()[t].m_Intersections)
            parallel.insert({t, c.m_Edge});
    }
    EXPECT_EQ(parallel, serial);
}
