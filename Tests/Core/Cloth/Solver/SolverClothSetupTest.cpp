/*
 * Checks what SetupCloth derives from a mesh before any simulation runs: masses, springs, hinges,
 * constraint kinds, collider settings and sub-layer marks. Square supplies a small mesh whose
 * numbers can be worked by hand, and Build passes it to SetupCloth, filling in arguments that a
 * test does not care about. The tests then read the results back through the getters, or change
 * them through the per-triangle setters and read again. Some work on one DeforTandrelTriangle or
 * BendingWing without a cloth, and others cover growth of the contact spring array, refused input
 * and Reset. Each test builds its own cloth, so no state passes from one to the next.
 */
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Core/MathExpect.h"
#include "Support/ClothScenes.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

// Two triangles over the square (0, 0) - (10, 10) in the pattern plane,
// sharing the diagonal 0-2.
ClothScenes::ClothMesh Square()
{
    // Both triangles run counter-clockwise and have 50 mm². The rest shape equals the positions,
    // so the cloth starts unstretched and flat, and the one hinge has vertices 1 and 3 as its
    // tips. Tests below rely on this vertex and triangle order.
    ClothScenes::ClothMesh mesh;
    mesh.m_Positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
    mesh.m_RestPositions = mesh.m_Positions;
    mesh.m_Triangles = {0, 1, 2, 0, 2, 3};
    mesh.m_Hinges = ClothScenes::MakeHinges(mesh.m_Triangles);
    return mesh;
}

// Two kinds of seam, each a flat list of vertex pairs with one rest length per pair. Pairs in
// m_First become springs of type 3 and pairs in m_Second springs of type 5, so {0, 2, 1, 3} with
// {1, 1} makes the two springs 0-2 and 1-3.
struct Seams {
    std::vector<std::uint32_t> m_First;
    std::vector<float> m_FirstLengths;
    std::vector<std::uint32_t> m_Second;
    std::vector<float> m_SecondLengths;
};

// Returns SetupCloth's verdict. Vertices from index simulated onwards are fixed points; the
// default is cut down to the vertex count, so the whole mesh is simulated unless a test asks for
// less.
bool Build(DeforTandrel& cloth, const ClothScenes::ClothMesh& mesh, std::uint32_t simulated = UINT32_MAX,
           const Seams& seams = {}, std::vector<Mesh*> colliders = {},
           const DeforTandrelProperties& properties = DeforTandrelProperties())
{
    const std::uint32_t n = static_cast<std::uint32_t>(mesh.m_Positions.size());
    const std::uint32_t triangles = static_cast<std::uint32_t>(mesh.m_Triangles.size() / 3);
    // The triangle list is passed twice, for the mesh and for the rest shape. A test whose rest
    // triangles differ has to call SetupCloth itself.
    return cloth.SetupCloth(std::min(simulated, n), mesh.m_Positions, mesh.m_RestPositions, triangles,
                            mesh.m_Triangles, mesh.m_Triangles, {}, mesh.m_Hinges, seams.m_First, seams.m_FirstLengths,
                            seams.m_Second, seams.m_SecondLengths, colliders, properties);
}

}  // namespace

TEST(SolverClothSetup, EmptyClothHasNothing)
{
    DeforTandrel cloth;
    EXPECT_EQ(cloth.GetMeshVertexCount(), 0u);
    // Before a setup the count is -1, not 0.
    EXPECT_EQ(cloth.GetThreadSetCount(), -1);
    EXPECT_TRUE(cloth.GetSprings().empty());
    cloth.Step(2);  // does nothing, not even the timing
    for (const double time : cloth.GetPhaseTimes())
        EXPECT_EQ(time, 0.0);
}

TEST(SolverClothSetup, MassesComeFromTheRestAreas)
{
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square()));
    // Each triangle gives density x 0.33333334 x 50 mm² to each corner.
    const float share = 0.0003f * 0.33333334f * 50.0f;
    // Vertices 0 and 2 lie on the diagonal and collect a share from both triangles, 2 x 0.005 g =
    // 0.01 g; vertices 1 and 3 belong to one triangle each.
    EXPECT_FLOAT_EQ(cloth.GetMasses()[0], 2.0f * share);
    EXPECT_FLOAT_EQ(cloth.GetMasses()[1], share);
    EXPECT_FLOAT_EQ(cloth.GetMasses()[2], 2.0f * share);
    EXPECT_FLOAT_EQ(cloth.GetMasses()[3], share);
    EXPECT_FLOAT_EQ(cloth.GetSolverTriangles()[0].m_RestArea, 50.0f);

    const std::uint32_t first[] = {0};
    // Doubling the density of triangle 0 must update the masses at once. Vertex 1 lies only in
    // that triangle and goes from 0.005 g to 0.01 g, while vertex 3 lies only in triangle 1 and
    // keeps its mass.
    cloth.SetDensity(first, 0.0006f);
    EXPECT_FLOAT_EQ(cloth.GetMasses()[1], 2.0f * share);
    EXPECT_FLOAT_EQ(cloth.GetMasses()[3], share);
}

TEST(SolverClothSetup, ClockwiseRestTrianglesWeighNothing)
{
    ClothScenes::ClothMesh mesh = Square();
    // Rest triangle 1 clockwise in the pattern plane: no area, no mass, and
    // vertex 3 (only in that triangle) weighs 1 g.
    const std::vector<std::uint32_t> rest = {0, 1, 2, 0, 3, 2};
    DeforTandrel cloth;
    ASSERT_TRUE(cloth.SetupCloth(4, mesh.m_Positions, mesh.m_RestPositions, 2, mesh.m_Triangles, rest, {}, {}, {}, {},
                                 {}, {}, {}, DeforTandrelProperties()));
    EXPECT_GT(cloth.GetSolverTriangles()[0].m_RestArea, 0.0f);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_RestArea, 0.0f);
    EXPECT_EQ(cloth.GetMasses()[3], 1.0f);
    EXPECT_FLOAT_EQ(cloth.GetMasses()[1], 0.0003f * 0.33333334f * 50.0f);
}

TEST(SolverClothSetup, SpringLayoutAndRestLengths)
{
    Seams seams;
    // One seam of the first kind and two of the second, so that the order of the groups within the
    // spring array shows.
    seams.m_First = {1, 3};
    seams.m_FirstLengths = {0.0f};
    seams.m_Second = {0, 2, 1, 3};
    seams.m_SecondLengths = {1.0f, 1.0f};
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square(), UINT32_MAX, seams));
    const auto springs = cloth.GetSprings();
    // Five mesh edges, one tip link, one seam of type 3, two of type 5.
    ASSERT_EQ(springs.size(), 9u);
    // Mesh edges come first and tip links follow, so this count is also the index of the first tip
    // link.
    EXPECT_EQ(cloth.GetMeshEdgeSpringCount(), 5u);
    const std::int32_t types[] = {0, 0, 0, 0, 0, 2, 3, 5, 5};
    for (std::size_t s = 0; s < springs.size(); ++s)
        EXPECT_EQ(springs[s].m_Type, types[s]) << "spring " << s;
    EXPECT_EQ(springs[0].m_RestLength, 10.0f);
    // Springs are numbered as the edges first appear: 0-1, 1-2, then 2-0, which is the diagonal of
    // 14.14 mm. Triangle 1 meets that edge again and reuses the spring, hence five springs for six
    // triangle sides.
    EXPECT_FLOAT_EQ(springs[2].m_RestLength, std::sqrt(200.0f));  // the diagonal
    EXPECT_EQ(springs[0].m_Stiffness, 100000.0f);
    EXPECT_EQ(springs[0].m_Damping, 0.0001f);
    // The tip link joins the two tips at their rest distance.
    EXPECT_FLOAT_EQ(springs[5].m_RestLength, std::sqrt(200.0f));
    // A seam between two vertices that both have triangles is stiffer than a mesh edge: 2.5 x
    // (100000 + 100000) = 500000.
    EXPECT_EQ(springs[6].m_Stiffness, 500000.0f);
    EXPECT_EQ(springs[6].m_VertexA, 1u);
    EXPECT_EQ(springs[6].m_VertexB, 3u);
    EXPECT_EQ(springs[8].m_RestLength, 1.0f);

    // Each triangle names the springs of its edges 0-1, 1-2, 2-0.
    const std::array<std::uint32_t, 3> expected = {0, 1, 2};
    EXPECT_EQ(cloth.GetSolverTriangles()[0].m_Springs, expected);
    // The ends may be given in either order: 2-1 finds the spring made for 1-2.
    EXPECT_EQ(cloth.FindTriangleSpring(0, 2, 1), 1u);
    // The result for a pair that is no edge looks the same as a real hit on spring 0, so a caller
    // must pass two corners of the triangle.
    EXPECT_EQ(cloth.FindTriangleSpring(0, 1, 3), 0u);  // not an edge: the first spring
    const BendingWing& hinge = cloth.GetHinges()[0];
    EXPECT_EQ(hinge.m_TipLink, 5u);
    EXPECT_EQ(hinge.m_Springs[2], 2u);  // the hinge edge itself
}

TEST(SolverClothSetup, EdgesToFixedPointsGetNoSpring)
{
    // Vertex 3 is a fixed point. Edges in order of appearance: 0-1, 1-3,
    // 0-3, 1-2, 2-3; only 0-1 and 1-2 are springs, and 1-2 still gets the
    // next index.
    ClothScenes::ClothMesh mesh;
    mesh.m_Positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(20, 0, 0), vec3(10, 10, 0)};
    mesh.m_RestPositions = mesh.m_Positions;
    mesh.m_Triangles = {0, 1, 3, 1, 2, 3};
    DeforTandrel cloth;
    // Only the first three of the four vertices are simulated.
    ASSERT_TRUE(Build(cloth, mesh, 3));
    EXPECT_EQ(cloth.GetMeshEdgeSpringCount(), 2u);
    // Edge 1-2 is the fourth edge met but the second to get a spring. Indices count the springs
    // made, not the edges seen, so the array has no gaps.
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_Springs[0], 1u);
    EXPECT_EQ(cloth.GetSprings()[1].m_VertexA, 1u);
    EXPECT_EQ(cloth.GetSprings()[1].m_VertexB, 2u);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_Springs[1], DeforTandrel::kNoSpring);
    // The constraint kinds also cover the points past the simulated vertices.
    EXPECT_EQ(cloth.GetConstraintKinds()[3], DeforTandrel::kFixed);
    EXPECT_EQ(cloth.GetConstraintKinds()[2], DeforTandrel::kFree);
}

TEST(SolverClothSetup, RestFrameFollowsTheGrain)
{
    DeforTandrelTriangle triangle;
    triangle.SetRestFrame(vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 4, 0), 0.0f);
    // The matrix inverts the rest edges expressed in weft and warp: legs of 2 and 4 along the axes
    // give 1/2 and 1/4 on the diagonal.
    EXPECT_FLOAT_EQ(triangle.m_InverseRest[0], 0.5f);
    EXPECT_FLOAT_EQ(triangle.m_InverseRest[1], 0.0f);
    EXPECT_FLOAT_EQ(triangle.m_InverseRest[2], 0.0f);
    EXPECT_FLOAT_EQ(triangle.m_InverseRest[3], 0.25f);
    // With the grain at 90 degrees the weft runs along the pattern's y.
    triangle.SetRestFrame(vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 4, 0), 90.0f);
    // The 4 mm edge now lies along the weft, so its 1/4 moves from element 3 to element 1. The
    // comparison needs a tolerance because the cosine of 90 degrees is not exactly zero in
    // floating point.
    EXPECT_NEAR(triangle.m_InverseRest[0], 0.0f, 1e-6f);
    EXPECT_NEAR(triangle.m_InverseRest[1], 0.25f, 1e-6f);
    // A collapsed triangle gets a zero matrix instead of infinities.
    triangle.SetRestFrame(vec3(0, 0, 0), vec3(2, 0, 0), vec3(4, 0, 0), 0.0f);
    for (const float value : triangle.m_InverseRest)
        EXPECT_EQ(value, 0.0f);
}

TEST(SolverClothSetup, GrainBlendOfHinges)
{
    const std::vector<vec3> rest = {vec3(0, 0, 0), vec3(0, 5, 0), vec3(5, 0, 0), vec3(3, 4, 0)};
    BendingWing hinge;
    hinge.SetGrainBlend(rest, 0, 1, 0.0f);
    EXPECT_FLOAT_EQ(hinge.m_WeftWarpBlend, 1.0f);  // along the warp: bending weft applies
    hinge.SetGrainBlend(rest, 0, 2, 0.0f);
    EXPECT_FLOAT_EQ(hinge.m_WeftWarpBlend, 0.0f);
    // The blend is the warp part over the sum of both parts: for the edge (3, 4) that is 4 / (3 +
    // 4), not the 4 / 5 that its length would give.
    hinge.SetGrainBlend(rest, 0, 3, 0.0f);
    EXPECT_FLOAT_EQ(hinge.m_WeftWarpBlend, 4.0f / 7.0f);
    hinge.SetGrainBlend(rest, 0, 1, 90.0f);
    EXPECT_NEAR(hinge.m_WeftWarpBlend, 0.0f, 1e-6f);
}

TEST(SolverClothSetup, HingeOfATinyTriangleBendsNothing)
{
    ClothScenes::ClothMesh mesh = Square();
    // Only the rest shape shrinks; the current positions stay a full square. The zero coefficients
    // therefore come from the rest areas.
    mesh.m_RestPositions[1] = vec3(0.01f, 0.0f, 0.0f);
    mesh.m_RestPositions[2] = vec3(0.01f, 0.01f, 0.0f);  // triangle 0 has 0.00005 mm²
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, mesh));
    for (const float c : cloth.GetHinges()[0].m_Coefficients)
        EXPECT_EQ(c, 0.0f);

    // The ordinary square has non-zero coefficients, which shows that the zeros above are no mere
    // default.
    DeforTandrel normal;
    ASSERT_TRUE(Build(normal, Square()));
    EXPECT_NE(normal.GetHinges()[0].m_Coefficients[0], 0.0f);
}

TEST(SolverClothSetup, WingFoldAndFoldTargets)
{
    ClothScenes::ClothMesh mesh = Square();
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, mesh));
    EXPECT_NEAR(cloth.GetWingFold(0), 0.0f, 1e-6f);
    // Fold vertex 3 up by 90 degrees about the diagonal.
    const vec3 middle(5, 5, 0);
    // Half the diagonal, 7.07 mm, is also the distance of vertex 3 from it, so the move turns the
    // triangle without stretching it. The expected fold, the square root of 0.5, is the sine of
    // half the 90 degree angle; its sign tells the side.
    const float half = std::sqrt(50.0f);
    cloth.GetPositions()[3] = middle + vec3(0, 0, half);
    const float fold = cloth.GetWingFold(0);
    EXPECT_NEAR(std::fabs(fold), std::sqrt(0.5f), 1e-5f);
    cloth.GetPositions()[3] = middle - vec3(0, 0, half);
    EXPECT_NEAR(cloth.GetWingFold(0), -fold, 1e-5f);

    // A hinge takes its target only when both of its triangles are listed. Triangle 0 alone leaves
    // the target at 0; with both, the current fold is stored, sign included.
    const std::uint32_t one[] = {0};
    cloth.SetFoldTargetsFromShape(one);
    EXPECT_EQ(cloth.GetHinges()[0].m_FoldTarget, 0.0f);
    const std::uint32_t both[] = {0, 1};
    cloth.SetFoldTargetsFromShape(both);
    EXPECT_NEAR(cloth.GetHinges()[0].m_FoldTarget, -fold, 1e-5f);
}

TEST(SolverClothSetup, PerPatternSetters)
{
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square()));
    const std::uint32_t triangles[] = {1, 7};  // 7 names no triangle and is skipped
    // Exactly 1 is stored as 0.999, yet 0.9999 below is kept as given, so this is a replacement of
    // the value 1 and not an upper limit of 0.999.
    cloth.SetBucklingRatio(triangles, 1.0f);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_BucklingRatio, 0.999f);
    EXPECT_EQ(cloth.GetSolverTriangles()[0].m_BucklingRatio, 0.8f);
    cloth.SetBucklingRatio(triangles, 0.9999f);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_BucklingRatio, 0.9999f);
    // These values are stored as given, including a negative pressure and a shrinkage above 1.
    cloth.SetStretchWeft(triangles, 5.0f);
    cloth.SetPressure(triangles, -3.0f);
    cloth.SetShrinkageWarp(triangles, 1.1f);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_StretchWeft, 5.0f);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_Pressure, -3.0f);
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_ShrinkageWarp, 1.1f);
}

TEST(SolverClothSetup, ContactSpringArrayGrowsInSteps)
{
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square()));
    EXPECT_GE(cloth.GetContactSpringCapacity(), 5000u);
    for (const std::size_t count : {4999u, 5001u}) {
        cloth.GetContactSpringArray().assign(count, DeforTandrelSpring());
        // Read after assign, which may itself reallocate, so the comparison sees the effect of
        // GrowSpringArray alone.
        const std::size_t capacity = cloth.GetContactSpringCapacity();
        cloth.GrowSpringArray();
        EXPECT_EQ(cloth.GetContactSpringCapacity(), capacity) << count;
    }
    DeforTandrel::ContactSpringArray& springs = cloth.GetContactSpringArray();
    // A newly built array is moved in so that its size meets its capacity; assign would keep a
    // larger capacity. The mark in the last record then shows that growing carries the records
    // over.
    springs = DeforTandrel::ContactSpringArray(5000, DeforTandrelSpring());
    springs[4999].m_VertexA = 77;
    cloth.GrowSpringArray();
    EXPECT_GE(cloth.GetContactSpringCapacity(), 10000u);
    EXPECT_EQ(springs.size(), 5000u);
    EXPECT_EQ(springs[4999].m_VertexA, 77u);
}

TEST(SolverClothSetup, AFullLargeContactSpringArrayGrowsByHalfAndKeepsItsRecords)
{
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square()));
    DeforTandrel::ContactSpringArray& springs = cloth.GetContactSpringArray();
    constexpr std::size_t kLarge = 200000;
    springs = DeforTandrel::ContactSpringArray(kLarge, DeforTandrelSpring());
    springs.front().m_VertexA = 5;
    springs.back().m_VertexB = 99;
    cloth.GrowSpringArray();
    // At this size the array grows by half, from 200000 to 300000, rather than by a fixed step.
    EXPECT_EQ(cloth.GetContactSpringCapacity(), kLarge + kLarge / 2);
    ASSERT_EQ(springs.size(), kLarge);
    EXPECT_EQ(springs.front().m_VertexA, 5u);
    EXPECT_EQ(springs.back().m_VertexB, 99u);

    // Springs added one at a time, as an assembly adds them: the array is
    // copied a few times on the way to a large count, not once per 5000.
    springs = DeforTandrel::ContactSpringArray();
    springs.reserve(5000);
    std::size_t regrowths = 0;
    std::size_t capacity = cloth.GetContactSpringCapacity();
    for (std::size_t k = 0; k < kLarge; ++k) {
        // Room is made before the push, so that the array's growth follows GrowSpringArray and not
        // push_back.
        cloth.GrowSpringArray();
        DeforTandrelSpring spring;
        spring.m_VertexA = static_cast<std::uint32_t>(k);
        springs.push_back(spring);
        if (cloth.GetContactSpringCapacity() != capacity) {
            ++regrowths;
            capacity = cloth.GetContactSpringCapacity();
        }
    }
    // From 5000, growing by half but by at least 5000 reaches 200000 in nine regrowths; fixed
    // steps of 5000 would take 39.
    EXPECT_LE(regrowths, 10u);
    for (std::size_t k = 0; k < kLarge; k += 4999)
        EXPECT_EQ(springs[k].m_VertexA, k);
}

TEST(SolverClothSetup, RefusesInputThatIsNoCloth)
{
    // Each case starts from the valid square and spoils one thing, so a refusal can be put down to
    // that one input.
    struct Case {
        const char* name;
        ClothScenes::ClothMesh mesh;
        Seams seams;
    };
    std::vector<Case> cases;
    {
        Case c{"corner names no vertex", Square(), {}};
        // Entry 4 is the second corner of triangle 1; the vertices end at 3.
        c.mesh.m_Triangles[4] = 9;
        cases.push_back(c);
    }
    {
        Case c{"position is not a number", Square(), {}};
        c.mesh.m_Positions[2].y = std::numeric_limits<float>::quiet_NaN();
        cases.push_back(c);
    }
    {
        Case c{"hinge names no triangle", Square(), {}};
        c.mesh.m_Hinges[0].m_Triangle2 = 5;
        cases.push_back(c);
    }
    {
        Case c{"seam names no vertex", Square(), {}};
        // Vertex 4 is the first index past the end, the tightest case for the range check.
        c.seams.m_First = {0, 4};
        c.seams.m_FirstLengths = {0.0f};
        cases.push_back(c);
    }
    {
        Case c{"seam without rest length", Square(), {}};
        c.seams.m_Second = {0, 2};
        cases.push_back(c);
    }
    {
        Case c{"rest shape short of the simulated vertices", Square(), {}};
        c.mesh.m_RestPositions.resize(2);
        cases.push_back(c);
    }
    // A refused setup must leave the cloth as empty as a new one, and Step must still be callable
    // on it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeforTandrel cloth;
        EXPECT_FALSE(Build(cloth, c.mesh, UINT32_MAX, c.seams));
        EXPECT_EQ(cloth.GetMeshVertexCount(), 0u);
        EXPECT_TRUE(cloth.GetSprings().empty());
        cloth.Step(2);
    }
}

TEST(SolverClothSetup, GroundCollidersTakeTheGroundSettings)
{
    // Declared before the cloth so that it is destroyed after it: the cloth refers to its
    // colliders and does not own them.
    GroundTriangle ground;
    DeforTandrelProperties properties;
    properties.m_GroundHeight = -25.0f;
    properties.m_GroundCollision = false;
    DeforTandrel cloth;
    // The setup writes the height and the collision switch from the properties into the ground
    // itself.
    ASSERT_TRUE(Build(cloth, Square(), UINT32_MAX, {}, {&ground}, properties));
    EXPECT_EQ(ground.GetHeight(), -25.0f);
    EXPECT_FALSE(ground.IsCollisionOn());
    EXPECT_EQ(cloth.GetColliders().size(), 1u);
}

TEST(SolverClothSetup, SubLayersMarkTrianglesEdgesAndVertices)
{
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square()));
    DeforTandrel::SubLayerMap layers;
    layers[1] = {3, true};
    DeforTandrel::TriangleMap triangles;
    // Triangle 1 is filed under key {1, 0} and layer 1 exists, so it is marked with 1, the key of
    // the layer map and not the 3 inside the entry. Triangle 0 is filed under {0, 0}; there is no
    // layer 0, so it stays at -1.
    triangles[{0, 0}] = 0;
    triangles[{1, 0}] = 1;
    const std::uint32_t perPattern[] = {1, 1};
    cloth.SetSubLayers(layers, perPattern, triangles);
    EXPECT_EQ(cloth.GetTriangleRecords()[0].m_SubLayerShapeId, -1);
    EXPECT_EQ(cloth.GetTriangleRecords()[1].m_SubLayerShapeId, 1);
    // A vertex's sub-layers are those of its incident triangles.
    const auto layersAt = [&](std::uint32_t vertex) {
        std::vector<std::int32_t> layers;
        for (const std::uint32_t t : cloth.GetVertexRecords()[vertex].m_IncidentTriangles) {
            if (cloth.GetTriangleRecords()[t].m_SubLayerShapeId >= 0)
                layers.push_back(cloth.GetTriangleRecords()[t].m_SubLayerShapeId);
        }
        return layers;
    };
    // Vertex 1 touches only the unmarked triangle 0, and vertex 3 only the marked triangle 1.
    EXPECT_TRUE(layersAt(1).empty());
    EXPECT_EQ(layersAt(3), std::vector<std::int32_t>{1});
    EXPECT_EQ(cloth.GetSubLayerMap().size(), 1u);
}

TEST(SolverClothSetup, ResetEmptiesTheCloth)
{
    DeforTandrel cloth;
    ASSERT_TRUE(Build(cloth, Square()));
    // Reset also puts settings back: the frame index returns to -1 and the static friction to 0.8.
    // A Step afterwards must cope with the empty cloth.
    cloth.Reset();
    EXPECT_EQ(cloth.GetMeshVertexCount(), 0u);
    EXPECT_TRUE(cloth.GetMasses().empty());
    EXPECT_EQ(cloth.GetFrameIndex(), -1);
    EXPECT_EQ(cloth.GetStaticFriction(), 0.8f);
    cloth.Step(2);
}
