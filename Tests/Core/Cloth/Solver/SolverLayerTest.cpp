#include "Cloth/Solver/DeforTandrel.h"
#include "Core/MathExpect.h"
#include "Core/SolverTestSupport.h"
#include "Core/SelfCollisionScenes.h"
#include "Support/ClothScenes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Near;
using Tandrel::Test::QuietProperties;

namespace {

constexpr float kLayerDt = 1.0f / 30.0f;

// Two horizontal 4 x 4 squares facing up, piece 1 the given height above
// piece 0 (or turned upright when standing).
SelfCollisionScenes::Pieces StackedPieces(float height, bool standing = false)
{
    const ClothScenes::ClothMesh lower = ClothScenes::MakeHorizontalGrid(4, 10.0f, vec3());
    const ClothScenes::ClothMesh upper = standing
        ? ClothScenes::MakeGrid(4, 4, 10.0f, vec3(0, height, 0), vec3(1, 0, 0), vec3(0, 1, 0))
        : ClothScenes::MakeHorizontalGrid(4, 10.0f, vec3(0, height, 0));
    const std::array<ClothScenes::ClothMesh, 2> pieces = {lower, upper};
    return SelfCollisionScenes::Join(pieces);
}

// Vertices 0 to 15 and triangles 0 to 17 form piece 0, the rest piece 1:
// an inner vertex and a triangle of each.
constexpr std::uint32_t kUpperVertex = 21;
constexpr std::uint32_t kLowerTriangle = 4;
constexpr std::uint32_t kLowerVertex = 5;
constexpr std::uint32_t kUpperTriangle = 22;

class SolverLayer : public ::testing::Test {
protected:
    void Build(float height, bool standing = false, const DeforTandrelProperties& properties = QuietProperties())
    {
        m_Pieces = StackedPieces(height, standing);
        ASSERT_TRUE(ClothScenes::SetupCloth(m_Cloth, m_Pieces.m_Mesh, properties));
    }

    SelfCollisionScenes::Pieces m_Pieces;
    DeforTandrel m_Cloth;
};

}  // namespace

TEST_F(SolverLayer, SubLayerPairsNameTheUpperElementAndItsSide)
{
    Build(3.0f);
    for (const bool flag : {true, false}) {
        SelfCollisionScenes::SetSubLayers(m_Cloth, m_Pieces, {{1, {0, flag}}});
        const vec3 up = flag ? vec3(0, 1, 0) : vec3(0, -1, 0);
        bool upper = false;
        vec3 direction;
        ASSERT_TRUE(m_Cloth.GetLayerSideVertexTriangle(kUpperVertex, kLowerTriangle, upper, direction));
        EXPECT_TRUE(upper);
        EXPECT_TRUE(Near(direction, up));
        ASSERT_TRUE(m_Cloth.GetLayerSideVertexTriangle(kLowerVertex, kUpperTriangle, upper, direction));
        EXPECT_FALSE(upper);
        EXPECT_TRUE(Near(direction, up));
        ASSERT_TRUE(m_Cloth.GetLayerSideEdgeTriangle(m_Cloth.GetVertexRecords()[kLowerVertex].m_IncidentEdges[0],
                                                     kUpperTriangle, upper, direction));
        EXPECT_FALSE(upper);
        ASSERT_TRUE(m_Cloth.GetLayerSideVertexVertex(kUpperVertex, kLowerVertex, upper, direction));
        EXPECT_TRUE(upper);
        const std::uint32_t upperEdge = m_Cloth.GetVertexRecords()[kUpperVertex].m_IncidentEdges[0];
        const std::uint32_t lowerEdge = m_Cloth.GetVertexRecords()[kLowerVertex].m_IncidentEdges[0];
        ASSERT_TRUE(m_Cloth.GetLayerSideEdgeEdge(upperEdge, lowerEdge, upper, direction));
        EXPECT_TRUE(upper);
        EXPECT_TRUE(Near(direction, up));
    }
    // Within one pattern no pair applies.
    bool upper = false;
    vec3 direction;
    EXPECT_FALSE(m_Cloth.GetLayerSideVertexTriangle(kLowerVertex + 1, kLowerTriangle + 8, upper, direction));
    // Without sub-layers the patterns of the elements are unknown.
    SelfCollisionScenes::SetSubLayers(m_Cloth, m_Pieces, {});
    EXPECT_FALSE(m_Cloth.GetLayerSideVertexTriangle(kUpperVertex, kLowerTriangle, upper, direction));
    EXPECT_FALSE(m_Cloth.GetLayerSideVertexVertex(kUpperVertex, kLowerVertex, upper, direction));
}

TEST_F(SolverLayer, SteepNormalsDecideNothingExceptForSeamVertices)
{
    Build(3.0f, true);
    SelfCollisionScenes::SetSubLayers(m_Cloth, m_Pieces, {{1, {0, true}}});
    bool upper = false;
    vec3 direction;
    EXPECT_FALSE(m_Cloth.GetLayerSideVertexTriangle(kUpperVertex, kLowerTriangle, upper, direction));
    EXPECT_FALSE(m_Cloth.GetLayerSideVertexTriangle(kLowerVertex, kUpperTriangle, upper, direction));
    EXPECT_TRUE(m_Cloth.GetLayerSideVertexVertex(kUpperVertex, kLowerVertex, upper, direction));
    EXPECT_TRUE(upper);
}

TEST_F(SolverLayer, SpringBlockSplitsNormalAndTangentialStiffness)
{
    mat3 block = mat3::Zero();
    DeforTandrel::AddSpringBlock(block, vec3(0, 1, 0), 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(block(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(block(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(block(2, 2), 2.0f);
    EXPECT_FLOAT_EQ(block(0, 1), 0.0f);
}

TEST_F(SolverLayer, ContactSpringsAccumulatePerVertexPair)
{
    Build(3.0f);
    const float l = kLayerDt * kLayerDt * 0.4444444f;
    m_Cloth.AddContactSpring(kUpperVertex, 2, 3.0f, vec3(0, 1, 0), 3.0f, false, 0.5f);
    m_Cloth.AddContactSpring(2, kUpperVertex, 1.0f, vec3(1, 0, 0), 3.0f, true, 0.5f);
    m_Cloth.AddContactSpring(2, 3, 1.0f, vec3(1, 0, 0), 2.0f, true, 0.0f);
    ASSERT_EQ(m_Cloth.GetContactSprings().size(), 2u);
    const DeforTandrelSpring& spring = m_Cloth.GetContactSprings()[0];
    EXPECT_EQ(spring.m_Type, DeforTandrelSpring::kContact);
    EXPECT_EQ(spring.m_VertexA, 2u);
    EXPECT_EQ(spring.m_VertexB, kUpperVertex);
    EXPECT_FLOAT_EQ(spring.m_Stiffness, 3.0f);
    EXPECT_FLOAT_EQ(spring.m_Damping, 0.0001f);
    EXPECT_FLOAT_EQ(spring.m_RestLength, 3.0f);
    // 3l along y with 1.5l across, then l along x alone.
    const mat3 block = m_Cloth.GetStiffnessBlock(m_Cloth.GetSprings().size());
    EXPECT_NEAR(block(0, 0), 1.5f * l + l, 1e-9f);
    EXPECT_NEAR(block(1, 1), 3.0f * l, 1e-9f);
    EXPECT_NEAR(block(2, 2), 1.5f * l, 1e-9f);
}

TEST_F(SolverLayer, ContactSpringArrayGrowsInStepsOf5000)
{
    // 144 vertices give more than 10000 distinct pairs.
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(12, 10.0f, vec3()), QuietProperties()));
    const std::uint32_t count = cloth.GetMeshVertexCount();
    std::size_t added = 0;
    for (std::uint32_t a = 0; a < count && added < 10001; ++a) {
        for (std::uint32_t b = a + 1; b < count && added < 10001; ++b) {
            cloth.AddContactSpring(b, a, 1.0f, vec3(0, 1, 0), static_cast<float>(added), true, 0.0f);
            ++added;
            if (added == 5000) {
                EXPECT_EQ(cloth.GetContactSpringCapacity(), 5000u);
            } else if (added == 5001) {
                EXPECT_EQ(cloth.GetContactSpringCapacity(), 10000u);
            }
        }
    }
    ASSERT_EQ(cloth.GetContactSprings().size(), 10001u);
    EXPECT_EQ(cloth.GetContactSpringCapacity(), 15000u);
    for (std::size_t s = 0; s < cloth.GetContactSprings().size(); s += 997)
        EXPECT_FLOAT_EQ(cloth.GetContactSprings()[s].m_RestLength, static_cast<float>(s)) << s;
    EXPECT_EQ(cloth.GetContactSprings()[0].m_VertexA, 0u);
    EXPECT_EQ(cloth.GetContactSprings()[0].m_VertexB, 1u);
    // Adding to an early pair after the growth still finds its spring.
    cloth.AddContactSpring(0, 1, 1.0f, vec3(0, 1, 0), 0.0f, true, 0.0f);
    EXPECT_EQ(cloth.GetContactSprings().size(), 10001u);
}

TEST_F(SolverLayer, ContactSpringArrayGrowsWhileEmptyWhenTheLastAssemblyNearlyFilledIt)
{
    // An assembly that starts with the last one's springs within a step of
    // the room grows the room by steps of 5000 before it makes any, so that
    // it need not copy a full array; one with room to spare keeps it.
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(12, 10.0f, vec3()), QuietProperties()));
    const std::uint32_t count = cloth.GetMeshVertexCount();
    const auto addSprings = [&](std::size_t wanted) {
        std::size_t added = 0;
        for (std::uint32_t a = 0; a < count && added < wanted; ++a) {
            for (std::uint32_t b = a + 1; b < count && added < wanted; ++b, ++added)
                cloth.AddContactSpring(b, a, 1.0f, vec3(0, 1, 0), 1.0f, true, 0.0f);
        }
    };
    struct Case {
        std::size_t m_Springs;
        std::size_t m_CapacityAfter;
    };
    // The room starts at 5000 and carries over from case to case.
    EXPECT_EQ(cloth.GetContactSpringCapacity(), 5000u);
    for (const Case& c : {Case{4000, 10000}, Case{6000, 15000}, Case{9000, 15000}, Case{10200, 20000}}) {
        SCOPED_TRACE(c.m_Springs);
        addSprings(c.m_Springs);
        ASSERT_EQ(cloth.GetContactSprings().size(), c.m_Springs);
        cloth.AddAvoidanceForces();
        EXPECT_TRUE(cloth.GetContactSprings().empty());
        EXPECT_EQ(cloth.GetContactSpringCapacity(), c.m_CapacityAfter);
        // Without springs in between, the room stays.
        cloth.AddAvoidanceForces();
        EXPECT_EQ(cloth.GetContactSpringCapacity(), c.m_CapacityAfter);
    }
}

TEST_F(SolverLayer, AClothThatMakesContactSpringsHasRoomForThemFromItsFirstAssembly)
{
    // Layers at rest on each other make about two contact springs per
    // vertex and per edge, reached over many steps; without the room the
    // array grew, and allocated, in each of them. A cloth that makes none
    // keeps the room of 5000.
    struct Case {
        bool m_Proximities;
        bool m_Roomy;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.m_Proximities);
        DeforTandrelProperties properties = QuietProperties();
        properties.m_ProximityVertexTriangle = c.m_Proximities;
        DeforTandrel cloth;
        ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(40, 10.0f, vec3()), properties));
        const std::size_t elements = cloth.GetMeshVertexCount() + cloth.GetEdgeCount();
        ASSERT_GT(2 * elements, 5000u);
        EXPECT_EQ(cloth.GetContactSpringCapacity(), 5000u);
        cloth.AddAvoidanceForces();
        const std::size_t room = cloth.GetContactSpringCapacity();
        if (c.m_Roomy) {
            EXPECT_GE(room, 2 * elements);
            EXPECT_EQ(room % 5000, 0u);
        } else {
            EXPECT_EQ(room, 5000u);
        }
        cloth.AddAvoidanceForces();
        EXPECT_EQ(cloth.GetContactSpringCapacity(), room);
    }
}

TEST_F(SolverLayer, AssemblyStartsWithoutContactSprings)
{
    Build(3.0f);
    m_Cloth.AddContactSpring(kUpperVertex, 2, 3.0f, vec3(0, 1, 0), 3.0f, false, 0.5f);
    m_Cloth.UpdateConstraintTargets();
    m_Cloth.ComputeForces(true);
    m_Cloth.AssembleImplicitSystem();
    EXPECT_TRUE(m_Cloth.GetContactSprings().empty());
    // The vertex lists were emptied with the springs: a new spring of the
    // same pair is created, not looked up at a stale index.
    m_Cloth.AddContactSpring(kUpperVertex, 2, 3.0f, vec3(0, 1, 0), 3.0f, false, 0.5f);
    EXPECT_EQ(m_Cloth.GetContactSprings().size(), 1u);
}

namespace {

// A proximity of the upper vertex above the lower triangle's centre.
VertexTriangleProximity CentreProximity(float distance)
{
    VertexTriangleProximity record;
    record.m_Triangle = kLowerTriangle;
    record.m_Weights = vec3(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    record.m_Distance = distance;
    record.m_Normal = vec3(0, 1, 0);
    return record;
}

}  // namespace

TEST_F(SolverLayer, FilterRemovesTheApproachOfAProximityPair)
{
    struct Case {
        const char* name;
        vec3 velocity;
        float friction;
        bool handled;
    };
    const Case cases[] = {
        {"resting", vec3(), 0.03f, true},
        {"separating", vec3(0, 50, 0), 0.03f, true},
        {"approaching", vec3(0, -100, 0), 0.03f, false},
        {"sliding in without friction", vec3(40, -100, 0), 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cloth.Reset();
        Build(2.0f);
        std::vector<std::uint32_t> all(m_Cloth.GetTriangleCount());
        for (std::uint32_t t = 0; t < all.size(); ++t)
            all[t] = t;
        m_Cloth.SetFriction(all, c.friction);
        m_Cloth.GetVertexRecords()[kUpperVertex].m_Proximities.push_back(CentreProximity(2.0f));
        m_Cloth.GetVelocities()[kUpperVertex] = c.velocity;
        m_Cloth.FilterProximityVelocities();
        const VertexTriangleProximity& record = m_Cloth.GetVertexRecords()[kUpperVertex].m_Proximities[0];
        EXPECT_EQ(record.m_Handled, c.handled);
        const std::span<const float> m = m_Cloth.GetMasses();
        const std::array<std::uint32_t, 3> corners = {m_Cloth.GetCorner(kLowerTriangle, 0),
                                                      m_Cloth.GetCorner(kLowerTriangle, 1),
                                                      m_Cloth.GetCorner(kLowerTriangle, 2)};
        const float approach = std::min(c.velocity.y, 0.0f);
        const float q = m[kUpperVertex]
            / ((m[corners[0]] + m[corners[1]] + m[corners[2]]) / 3.0f + m[kUpperVertex]);
        const vec3 v = m_Cloth.GetVelocities()[kUpperVertex];
        // The vertex loses the triangle's share of the approach, the corners
        // take the vertex's share; the sliding part keeps without friction.
        EXPECT_NEAR(v.y, c.velocity.y - approach * (1.0f - q), 1e-3f);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
        for (const std::uint32_t corner : corners) {
            EXPECT_NEAR(m_Cloth.GetVelocities()[corner].y, approach * q / 3.0f, 1e-3f);
            EXPECT_NEAR(m_Cloth.GetVelocities()[corner].x, 0.0f, 1e-4f);
        }
    }
}

TEST_F(SolverLayer, AvoidanceDirectionFollowsLayers)
{
    // The upper piece on layer 0 above piece 0 on layer 1: a lining found
    // outside its shell. Normal n points from the lower triangle to the
    // vertex, the vertex normal up.
    struct Case {
        const char* name;
        std::int32_t upperLayer;
        std::int32_t lowerLayer;
        bool side;
        float sign;        // of the force on the vertex along n
        float magnitude;   // in units of H: J - d, 0.3 J or J + d
    };
    const float j = 3.0f;
    const float d = 2.0f;
    const Case cases[] = {
        {"lining outside its shell", 0, 1, false, -1.0f, 0.3f * j},
        {"shell outside its lining", 1, 0, false, 1.0f, j - d},
        {"same layer", 0, 0, false, 1.0f, j - d},
        {"same layer, crossed region", 0, 0, true, -1.0f, j + d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cloth.Reset();
        DeforTandrelProperties properties = QuietProperties();
        properties.m_ProximityVertexTriangle = true;
        Build(d, false, properties);
        m_Cloth.SetUniformThickness(1.5f);
        m_Cloth.SetLayer(m_Pieces.m_Triangles[1], c.upperLayer);
        m_Cloth.SetLayer(m_Pieces.m_Triangles[0], c.lowerLayer);
        VertexTriangleProximity record = CentreProximity(d);
        record.m_Side = c.side;
        m_Cloth.GetVertexRecords()[kUpperVertex].m_Proximities.push_back(record);
        m_Cloth.ComputeForces(false);
        const std::vector<vec3> before(m_Cloth.GetRightHandSide().begin(), m_Cloth.GetRightHandSide().end());
        m_Cloth.AddAvoidanceForces();
        const DeforTandrelTriangle& a =
            m_Cloth.GetSolverTriangles()[m_Cloth.GetVertexRecords()[kUpperVertex].m_IncidentTriangles.front()];
        const DeforTandrelTriangle& t = m_Cloth.GetSolverTriangles()[kLowerTriangle];
        const float h = (a.m_StretchWeft + t.m_StretchWeft) * 0.000176f * (a.m_RestArea + t.m_RestArea);
        const vec3 force = m_Cloth.GetRightHandSide()[kUpperVertex] - before[kUpperVertex];
        EXPECT_NEAR(force.y, c.sign * c.magnitude * h, 1e-2f * h);
        // The corners take the opposite force and get one contact spring each.
        const vec3 corner = m_Cloth.GetRightHandSide()[m_Cloth.GetCorner(kLowerTriangle, 0)]
            - before[m_Cloth.GetCorner(kLowerTriangle, 0)];
        EXPECT_NEAR(corner.y, -force.y / 3.0f, 1e-2f * h);
        EXPECT_EQ(m_Cloth.GetContactSprings().size(), 3u);
    }
}

TEST_F(SolverLayer, EdgePairsPushBothEdgesApart)
{
    DeforTandrelProperties properties = QuietProperties();
    properties.m_ProximityEdgeEdge = true;
    Build(2.0f, false, properties);
    const std::uint32_t upperEdge = m_Cloth.GetVertexRecords()[kUpperVertex].m_IncidentEdges[0];
    const std::uint32_t lowerEdge = m_Cloth.GetVertexRecords()[kLowerVertex].m_IncidentEdges[0];
    EdgeEdgeProximity record;
    record.m_OtherEdge = lowerEdge;
    record.m_S = 0.25f;
    record.m_T = 0.5f;
    record.m_Normal = vec3(0, 1, 0);
    record.m_Distance = 2.0f;
    m_Cloth.GetEdgeRecords()[upperEdge].m_Proximities.push_back(record);
    m_Cloth.ComputeForces(false);
    const std::vector<vec3> before(m_Cloth.GetRightHandSide().begin(), m_Cloth.GetRightHandSide().end());
    m_Cloth.AddAvoidanceForces();
    const InteractiveEdge& e = m_Cloth.GetEdgeRecords()[upperEdge];
    const InteractiveEdge& f = m_Cloth.GetEdgeRecords()[lowerEdge];
    const auto change = [&](std::uint32_t v) { return (m_Cloth.GetRightHandSide()[v] - before[v]).y; };
    const float total = change(e.m_VertexA) + change(e.m_VertexB);
    EXPECT_GT(total, 0.0f);
    EXPECT_NEAR(change(e.m_VertexA), 0.75f * total, 1e-3f * total);
    EXPECT_NEAR(change(f.m_VertexA), -0.5f * total, 1e-3f * total);
    EXPECT_NEAR(change(f.m_VertexB), -0.5f * total, 1e-3f * total);
    // Four springs, one per pair of ends, zero weights included.
    EXPECT_EQ(m_Cloth.GetContactSprings().size(), 4u);
}

TEST_F(SolverLayer, SeamBetweenSubLayersOnTheWrongSidePullsWithFixedStretch)
{
    // Two triangles, one per pattern, joined by a second-group seam between
    // vertex 0 (pattern 0) and vertex 3 (pattern 1) of rest length 0.
    const std::vector<vec3> positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 0, -10),
                                         vec3(0, 5, 0), vec3(10, 5, 0), vec3(0, 5, -10)};
    const std::vector<std::uint32_t> triangles = {0, 1, 2, 3, 4, 5};
    const std::vector<std::uint32_t> seam = {0, 3};
    const std::vector<float> rest = {0.0f};
    ClothScenes::ClothMesh mesh;
    mesh.m_Positions = positions;
    mesh.m_RestPositions = positions;
    mesh.m_Triangles = triangles;
    for (const bool wrong : {false, true}) {
        SCOPED_TRACE(wrong ? "lower pattern on the wrong side" : "lower pattern on its side");
        DeforTandrel cloth;
        ASSERT_TRUE(cloth.SetupCloth(6, positions, positions, 2, triangles, triangles, {}, {}, {}, {}, seam, rest, {},
                                     QuietProperties()));
        cloth.SetUniformThickness(1.5f);
        // Pattern 1 is upper; its lower pattern belongs on the side its
        // normal (+y) points to when the flag is set, below it otherwise.
        DeforTandrel::TriangleMap map = {{{0, 0}, 0}, {{1, 0}, 1}};
        const std::array<std::uint32_t, 2> counts = {1, 1};
        const DeforTandrel::SubLayerMap layers = {{1, {0, wrong}}};
        cloth.SetSubLayers(layers, counts, map);
        cloth.UpdateConstraintTargets();
        cloth.ComputeForces(false);
        const std::vector<vec3> before(cloth.GetRightHandSide().begin(), cloth.GetRightHandSide().end());
        cloth.AssembleImplicitSystem();
        const float scale = 0.4444444f * kLayerDt * kLayerDt;
        const vec3 force = cloth.GetRightHandSide()[0] / scale - before[0];
        const DeforTandrelTriangle& t = cloth.GetSolverTriangles()[0];
        const float k = 2.5f * 2.0f * t.m_StretchWeft;
        // Right side: stretched by its 5 mm; wrong side: 0.3 of the
        // thickness sum. Either way it pulls vertex 0 up towards vertex 3.
        const float stretch = wrong ? 0.3f * 3.0f : 5.0f;
        EXPECT_NEAR(force.y, k * stretch, 1e-3f * k * stretch);
    }
}
