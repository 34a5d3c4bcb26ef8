#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Core/MathExpect.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Near;
using Tandrel::Test::QuietProperties;

namespace {

// A 3 x 3 cloth lying flat 1 mm above the ground at y = 0, whose vertex 8
// is turned into a fixed point (simulated count 8).
class SolverClothConstraint : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ClothScenes::ClothMesh mesh = ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3(0, 1, 0));
        Mesh* colliders[] = {&m_Ground};
        ASSERT_TRUE(m_Cloth.SetupCloth(8, mesh.m_Positions, mesh.m_RestPositions, 8, mesh.m_Triangles,
                                       mesh.m_Triangles, {}, mesh.m_Hinges, {}, {}, {}, {}, colliders,
                                       QuietProperties()));
    }

    // The ground ignores the initial mode: only a vertex at or below it, or
    // falling into its band, has a contact before the first step.
    void SinkVertex(std::uint32_t vertex)
    {
        m_Cloth.GetPositions()[vertex].y = -0.5f;
        m_Cloth.GetStartPositions()[vertex].y = -0.5f;
    }

    std::int32_t Kind(std::uint32_t vertex) const { return m_Cloth.GetConstraintKinds()[vertex]; }
    const DeforTandrelVertex& Vertex(std::uint32_t vertex) const { return m_Cloth.GetSolverVertices()[vertex]; }

    GroundTriangle m_Ground;
    DeforTandrel m_Cloth;
};

}  // namespace

TEST_F(SolverClothConstraint, FixFreeAndDetach)
{
    EXPECT_EQ(Kind(8), DeforTandrel::kFixed);
    m_Cloth.FreeVertex(8);  // beyond the simulated vertices: no effect
    EXPECT_EQ(Kind(8), DeforTandrel::kFixed);
    m_Cloth.GetVelocities()[3] = vec3(1, 2, 3);
    m_Cloth.GetPositions()[3] += vec3(0, 5, 0);
    m_Cloth.FixVertex(3);
    EXPECT_EQ(Kind(3), DeforTandrel::kFixed);
    EXPECT_TRUE(Near(m_Cloth.GetVelocities()[3], vec3()));
    EXPECT_TRUE(Near(m_Cloth.GetStartPositions()[3], m_Cloth.GetPositions()[3]));
    m_Cloth.DetachVertex(3);
    EXPECT_EQ(Kind(3), DeforTandrel::kFixed);
    m_Cloth.FreeVertex(3);
    EXPECT_EQ(Kind(3), DeforTandrel::kFree);
}

TEST_F(SolverClothConstraint, PinOnAColliderFollowsItsTriangle)
{
    // Pinned onto the ground at (10, z = -10): weights (1 - x + z, x, -z).
    m_Cloth.AttachVertexToCollider(&m_Ground, 4, 0, vec3(1.0f - 10.0f - 10.0f, 10.0f, 10.0f));
    EXPECT_EQ(Kind(4), DeforTandrel::kFixed);
    EXPECT_TRUE(Vertex(4).m_Solid);
    ASSERT_EQ(m_Cloth.GetVertexRecords()[4].m_Contacts.size(), 1u);
    EXPECT_EQ(m_Cloth.GetVertexRecords()[4].m_Contacts[0].m_Time, 0.0f);
    m_Cloth.AttachVertexToCollider(&m_Ground, 40, 0, vec3());  // no such vertex
    m_Cloth.AttachVertexToCollider(&m_Ground, 3, 7, vec3());   // no such triangle
    EXPECT_EQ(Kind(3), DeforTandrel::kFree);

    m_Ground.SetHeight(-20.0f);
    m_Cloth.Step(2);
    const float thickness = m_Cloth.GetVertexRecords()[4].m_Thickness;
    EXPECT_TRUE(Near(m_Cloth.GetPositions()[4], vec3(10, -20 + thickness, -10), 1e-4f));
    // The per-step contact pass leaves the pin's record alone.
    EXPECT_EQ(m_Cloth.GetVertexRecords()[4].m_Contacts.size(), 1u);

    m_Cloth.ReleaseFixedVertices();
    EXPECT_EQ(Kind(4), DeforTandrel::kFree);
    EXPECT_EQ(Vertex(4).m_AttachedCollider, nullptr);
    EXPECT_EQ(m_Cloth.GetVertexRecords()[4].m_Contacts.size(), 1u);  // until the next detection
    EXPECT_EQ(Kind(8), DeforTandrel::kFixed);
}

TEST_F(SolverClothConstraint, ResetMotionKeepsPinsAndDropsContacts)
{
    SinkVertex(0);
    m_Cloth.PrepareContacts();
    EXPECT_EQ(Kind(0), DeforTandrel::kSliding);
    EXPECT_EQ(Kind(3), DeforTandrel::kFree);  // resting 1 mm above
    m_Cloth.FixVertex(1);
    m_Cloth.GetVelocities()[2] = vec3(0, -3, 0);
    m_Cloth.GetPreviousDisplacements()[2] = vec3(0, -0.1f, 0);
    m_Cloth.ResetMotion();
    EXPECT_EQ(Kind(0), DeforTandrel::kFree);
    EXPECT_EQ(Vertex(0).m_AttachedCollider, nullptr);
    EXPECT_EQ(Kind(1), DeforTandrel::kFixed);
    EXPECT_TRUE(Near(m_Cloth.GetVelocities()[2], vec3()));
    EXPECT_TRUE(Near(m_Cloth.GetPreviousDisplacements()[2], vec3()));
}

TEST_F(SolverClothConstraint, RemovingAColliderDropsEverythingTiedToIt)
{
    m_Cloth.AddCollider(&m_Ground);  // now listed twice
    SinkVertex(0);
    m_Cloth.PrepareContacts();
    ASSERT_EQ(Kind(0), DeforTandrel::kSliding);
    m_Cloth.AttachVertexToCollider(&m_Ground, 2, 0, vec3(1, 0, 0));
    // A vertex held on a collider vertex's frame has no record of its own.
    m_Cloth.GetVertexRecords()[5].m_Contacts.clear();
    DeforTandrelVertex& framed = m_Cloth.GetSolverVertices()[5];
    framed.m_AttachedCollider = &m_Ground;
    framed.m_Solid = false;
    m_Cloth.RemoveCollider(&m_Ground);
    EXPECT_TRUE(m_Cloth.GetColliders().empty());
    EXPECT_EQ(Kind(0), DeforTandrel::kFree);
    EXPECT_TRUE(m_Cloth.GetVertexRecords()[0].m_Contacts.empty());
    EXPECT_EQ(Kind(2), DeforTandrel::kFixed);  // pins stay fixed, detached
    EXPECT_EQ(Vertex(2).m_AttachedCollider, nullptr);
    EXPECT_EQ(Kind(5), DeforTandrel::kFree);
    EXPECT_EQ(Vertex(5).m_AttachedCollider, nullptr);
    m_Cloth.Step(2);  // nothing refers to the collider any more
}

TEST_F(SolverClothConstraint, ContactsPlaceVerticesOnTheGround)
{
    // Falling through the plane during the step: put back on it at the
    // crossing point, lifted by the thickness, without downward velocity.
    m_Cloth.GetStartPositions()[0] = vec3(0, 2, 0);
    m_Cloth.GetPositions()[0] = vec3(4, -2, 0);
    m_Cloth.GetVelocities()[0] = vec3(120, -120, 0);
    m_Cloth.DetectColliderContacts();
    const float thickness = m_Cloth.GetVertexRecords()[0].m_Thickness;
    EXPECT_EQ(Kind(0), DeforTandrel::kSliding);
    EXPECT_TRUE(Vertex(0).m_Solid);
    EXPECT_TRUE(Near(m_Cloth.GetPositions()[0], vec3(2, thickness, 0), 1e-4f));
    EXPECT_TRUE(Near(m_Cloth.GetVelocities()[0], vec3(120, 0, 0), 1e-4f));
    EXPECT_TRUE(Near(m_Cloth.GetConstraintDirections()[0], vec3(0, 1, 0)));

    // Lifted well away: the vertex loses its contact in the same pass.
    m_Cloth.GetPositions()[0] = vec3(2, 30, 0);
    m_Cloth.GetStartPositions()[0] = vec3(2, 30, 0);
    m_Cloth.DetectColliderContacts();
    EXPECT_EQ(Kind(0), DeforTandrel::kFree);
    EXPECT_EQ(Vertex(0).m_AttachedCollider, nullptr);
}

TEST_F(SolverClothConstraint, SwitchesOffLeaveContactsAsTheyWere)
{
    SinkVertex(0);
    m_Cloth.PrepareContacts();
    ASSERT_EQ(Kind(0), DeforTandrel::kSliding);
    DeforTandrelProperties properties = QuietProperties();
    properties.m_AvatarTriangleVertex = false;
    properties.m_AvatarVertexTriangle = false;
    m_Cloth.SetProperties(properties);
    m_Cloth.GetPositions()[0] = vec3(0, 40, 0);
    m_Cloth.DetectColliderContacts();
    EXPECT_EQ(Kind(0), DeforTandrel::kSliding);
    EXPECT_EQ(m_Cloth.GetVertexRecords()[0].m_Contacts.size(), 1u);
}

TEST_F(SolverClothConstraint, RaysAgainstEdges)
{
    // Edge 0 joins vertices 0 and 1: from (0, 1, 0) to (10, 1, 0).
    ASSERT_EQ(m_Cloth.GetEdgeRecords()[0].m_VertexA, 0u);
    ASSERT_EQ(m_Cloth.GetEdgeRecords()[0].m_VertexB, 1u);
    struct Case {
        const char* name;
        vec3 origin;
        vec3 direction;
        bool hit;
        float s;
        float t;
    };
    const Case cases[] = {
        {"across the middle", vec3(5, 11, 0), vec3(0, -1, 0), true, 10.0f, 5.0f},
        {"parallel", vec3(0, 2, 0), vec3(1, 0, 0), false, 0, 0},
        {"0.05 beyond the end", vec3(10.05f, 11, 0), vec3(0, -1, 0), true, 10.0f, 10.05f},
        {"0.2 beyond the end", vec3(10.2f, 11, 0), vec3(0, -1, 0), false, 0, 0},
        {"0.05 behind the origin", vec3(5, 0.95f, 0), vec3(0, -1, 0), true, -0.05f, 5.0f},
        {"0.5 behind the origin", vec3(5, 0.5f, 0), vec3(0, -1, 0), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float s = -99.0f;
        float t = -99.0f;
        ASSERT_EQ(m_Cloth.HitEdgeWithRay(0, c.origin, c.direction, s, t), c.hit);
        if (c.hit) {
            EXPECT_NEAR(s, c.s, 1e-4f);
            EXPECT_NEAR(t, c.t, 1e-4f);
        } else {
            EXPECT_EQ(s, -99.0f);
        }
    }
    float s = 0.0f;
    float t = 0.0f;
    EXPECT_FALSE(m_Cloth.HitEdgeWithRay(999, vec3(), vec3(1, 0, 0), s, t));
}

TEST_F(SolverClothConstraint, WeightedMassesByKind)
{
    m_Cloth.FixVertex(0);
    m_Cloth.GetConstraintKinds()[1] = DeforTandrel::kSliding;
    m_Cloth.GetConstraintKinds()[2] = DeforTandrel::kSticking;
    m_Cloth.ComputeWeightedMasses();
    const auto masses = m_Cloth.GetMasses();
    const auto weighted = m_Cloth.GetWeightedMasses();
    EXPECT_FLOAT_EQ(weighted[0], static_cast<float>(masses[0] * 1e17));
    EXPECT_FLOAT_EQ(weighted[1], static_cast<float>(masses[1] * 1e9));
    EXPECT_FLOAT_EQ(weighted[2], static_cast<float>(masses[2] * 1e13));
    EXPECT_FLOAT_EQ(weighted[3], masses[3]);
}

// The step seeds its solve and gathers the vertex forces in one pass over
// the vertices. A vertex pinned to the ground, which moved, must feel the
// wind at its new place, the fixed vertex past the simulated ones is placed
// but takes no force, and a free vertex starts from its motion: the one pass
// leaves every array as placing all vertices and then forcing them does,
// bit for bit.
TEST(SolverClothStepStart, OnePassSeedsAndForcesAsPlacingAllThenForcingAllDoes)
{
    DeforTandrelProperties properties = QuietProperties();
    properties.m_Wind.m_Active = true;
    properties.m_Wind.m_Directional = false;
    properties.m_Wind.m_Position = vec3(5, 40, -5);
    properties.m_Wind.m_CurrentStrength = 500.0f;
    properties.m_Wind.m_Attenuation = 30.0f;
    properties.m_AirDamping = 0.5f;
    const auto setUp = [&properties](DeforTandrel& cloth, GroundTriangle& ground) {
        const ClothScenes::ClothMesh mesh = ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3(0, 1, 0));
        Mesh* colliders[] = {&ground};
        if (!cloth.SetupCloth(8, mesh.m_Positions, mesh.m_RestPositions, 8, mesh.m_Triangles, mesh.m_Triangles, {},
                              mesh.m_Hinges, {}, {}, {}, {}, colliders, properties))
            return false;
        cloth.AttachVertexToCollider(&ground, 4, 0, vec3(1.0f - 10.0f - 10.0f, 10.0f, 10.0f));
        ground.SetHeight(-20.0f);
        cloth.GetVelocities()[2] = vec3(30, -20, 10);
        cloth.GetPreviousVelocities()[2] = vec3(10, 0, -5);
        cloth.GetPreviousDisplacements()[2] = vec3(0.2f, -0.1f, 0);
        return true;
    };
    GroundTriangle groundApart;
    DeforTandrel apart;
    ASSERT_TRUE(setUp(apart, groundApart));
    apart.UpdateConstraintTargets();
    ASSERT_TRUE(apart.ComputeForces(true));
    GroundTriangle groundTogether;
    DeforTandrel together;
    ASSERT_TRUE(setUp(together, groundTogether));
    together.SeedSolveAndComputeForces(true);

    // The pin moved 21 mm down with the ground, and the wind is weaker there.
    ASSERT_LT(together.GetPositions()[4].y, -15.0f);
    const auto sameBits = [](auto a, auto b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
    };
    EXPECT_TRUE(sameBits(together.GetPositions(), apart.GetPositions()));
    EXPECT_TRUE(sameBits(together.GetSolution(), apart.GetSolution()));
    EXPECT_TRUE(sameBits(together.GetRightHandSide(), apart.GetRightHandSide()));
    EXPECT_TRUE(sameBits(together.GetMassBlocks(), apart.GetMassBlocks()));
}
