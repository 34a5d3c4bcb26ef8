/*
 * Exercises the flat ground collider one vertex at a time and through the pass over a whole cloth.
 * The single-vertex tests give TestVertexContact a start and an end position and read the records
 * it adds to a list the caller owns. The cloth tests set up an InteractiveMesh first, then
 * DetectClothContacts fills the contact list of each vertex, guided by a kind and a solver vertex
 * per mesh vertex. Contact times are fractions of the step, 0 at its start and 1 at its end.
 */
#include "Cloth/Solver/DeforTandrelVertex.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/InteractiveMesh.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace Tandrel;

namespace {

using Contacts = RecordList<VertexSolidTriangleCollision>;

void ExpectGroundVec(const vec3& actual, const vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST(SolverGroundTriangle, IsOneUpwardTriangleAtItsHeight)
{
    GroundTriangle ground;
    EXPECT_TRUE(ground.IsCollisionOn());
    EXPECT_EQ(ground.GetTriangleCount(), 1u);
    ExpectGroundVec(ground.GetFaceNormals()[0], vec3(0, 1, 0));
    ExpectGroundVec(ground.GetVertexNormals()[2], vec3(0, 1, 0));
    EXPECT_EQ(ground.GetStaticFriction(), 0.8f);
    ground.SetHeight(-40.0f);
    // Corner 2 stays at x = 0, z = -1 and takes its y from the height, so the plane moves without
    // tilting.
    ExpectGroundVec(ground.GetVertex(2), vec3(0, -40, -1));
    ExpectGroundVec(ground.GetFaceNormals()[0], vec3(0, 1, 0));
}

TEST(SolverGroundTriangle, ContactsFollowTheBandRules)
{
    const float h = 10.0f;
    const float tau = 1.5f;
    struct Case {
        const char* name;
        float startY;
        float y;
        bool held;
        bool contact;
        float time;
    };
    // With h = 10 and tau = 1.5 the band ends at 11.5. A free vertex falling from 12.5 to 11.3
    // gets time 1, but one stopping at exactly 11.5 gets nothing, so the limit is exclusive. A
    // start below the plane gives time 0 even when the vertex is rising.
    const Case cases[] = {
        {"crosses the plane", h + 1.0f, h - 1.0f, false, true, 0.5f},
        {"free at rest inside the band", h + tau - 0.05f, h + tau - 0.05f, false, false, 0.0f},
        {"held at rest inside the band", h + tau - 0.05f, h + tau - 0.05f, true, true, 0.0f},
        {"free moving down into the band", h + tau + 1.0f, h + tau - 0.2f, false, true, 1.0f},
        {"free moving down, above the band", h + tau + 1.0f, h + tau, false, false, 0.0f},
        {"held just above the band", h + tau + 0.2f, h + tau + 0.2f, true, false, 0.0f},
        {"below the plane from the start", h - 2.0f, h - 1.0f, false, true, 0.0f},
        {"free rising below the plane", h - 1.0f, h - 0.5f, false, true, 0.0f},
    };
    GroundTriangle ground;
    ground.SetHeight(h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contacts contacts;
        const vec3 start(3.0f, c.startY, -2.0f);
        const vec3 end(5.0f, c.y, -4.0f);
        // The end position comes before the start; swapped, the falling rows would become rising
        // ones.
        ground.TestVertexContact(0, end, start, c.held, tau, contacts);
        ASSERT_EQ(contacts.size(), c.contact ? 1u : 0u);
        if (!c.contact)
            continue;
        const VertexSolidTriangleCollision& record = contacts[0];
        EXPECT_FLOAT_EQ(record.m_Time, c.time);
        const vec3 point = record.m_Weights.x * ground.GetVertex(0) + record.m_Weights.y * ground.GetVertex(1)
            + record.m_Weights.z * ground.GetVertex(2);
        // The crossing row meets the plane halfway, at (4, 10, -3). The other contacts, those at
        // time 0 included, are placed under the end position, at (5, 10, -4).
        const float f = c.time == 0.5f ? 0.5f : 1.0f;
        ExpectGroundVec(point, vec3(start.x + f * (end.x - start.x), h, start.z + f * (end.z - start.z)));
        EXPECT_EQ(record.m_Triangle, 0u);
        ExpectGroundVec(record.m_Normal, vec3(0, 1, 0));
        EXPECT_FALSE(record.m_Skip);
        EXPECT_TRUE(record.m_Side);
        EXPECT_EQ(record.m_Collider, &ground);
    }
}

TEST(SolverGroundTriangle, PlaneIsInfinite)
{
    GroundTriangle ground;
    Contacts contacts;
    ground.TestVertexContact(0, vec3(500, -1, -800), vec3(500, -1, -800), false, 1.5f, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    // The weights are not clamped to the triangle: x = 500 and z = -800 give 500 and 800 for
    // corners 1 and 2, and corner 0 takes -1299 so that the sum stays 1.
    ExpectGroundVec(contacts[0].m_Weights, vec3(1 - 500 - 800, 500, 800));
}

TEST(SolverGroundTriangle, EarliestContactStaysFirst)
{
    GroundTriangle ground;
    Contacts contacts(1);
    contacts[0].m_Time = 0.4f;
    // Later: appended.
    ground.TestVertexContact(0, vec3(0, 1, 0), vec3(0, 2, 0), false, 1.5f, contacts);
    // Falling from 2 to 1 ends inside the band without reaching the plane, hence time 1, which is
    // later than 0.4.
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].m_Time, 0.4f);
    EXPECT_EQ(contacts[1].m_Time, 1.0f);
    // Earlier: first.
    ground.TestVertexContact(0, vec3(0, -1, 0), vec3(0, -1, 0), false, 1.5f, contacts);
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0].m_Time, 0.0f);
}

TEST(SolverGroundTriangle, ClothPassSkipsExcludedVerticesAndRespectsTheSwitch)
{
    InteractiveMesh cloth;
    const std::vector<float> positions = {0, -1, 0, 1, -1, 0, 0, -1, 1, 5, 5, 5};
    const std::vector<std::uint32_t> corners = {0, 1, 2};
    ASSERT_TRUE(cloth.Setup(4, positions, 3, corners));
    // Kinds: free, sliding contact, sticking contact, fixed.
    const std::vector<std::int32_t> kinds = {0, 1, 4, 12};
    std::vector<DeforTandrelVertex> vertices(4);

    GroundTriangle ground;
    // The switched-off pass runs while the contact lists are still empty, so empty lists
    // afterwards mean that it added nothing.
    ground.SetCollision(false);
    ground.DetectClothContacts(cloth, kinds, vertices);
    for (const InteractiveVertex& vertex : cloth.GetVertexRecords())
        EXPECT_TRUE(vertex.m_Contacts.empty());

    ground.SetCollision(true);
    ground.DetectClothContacts(cloth, kinds, vertices);
    EXPECT_EQ(cloth.GetVertexRecords()[0].m_Contacts.size(), 1u);
    EXPECT_EQ(cloth.GetVertexRecords()[1].m_Contacts.size(), 1u);
    // Vertex 2 rests at y = -1 just as vertices 0 and 1 do, so it is its kind, 4, that keeps it
    // out.
    EXPECT_TRUE(cloth.GetVertexRecords()[2].m_Contacts.empty());
    EXPECT_TRUE(cloth.GetVertexRecords()[3].m_Contacts.empty());
}

TEST(SolverGroundTriangle, HeldVerticesUseTheWiderBand)
{
    InteractiveMesh cloth;
    const std::vector<float> positions = {0, 1.55f, 0, 1, 1.55f, 0, 0, 1.55f, 1};
    const std::vector<std::uint32_t> corners = {0, 1, 2};
    ASSERT_TRUE(cloth.Setup(3, positions, 3, corners));
    const std::vector<std::int32_t> kinds = {1, 0, 0};
    std::vector<DeforTandrelVertex> vertices(3);
    GroundTriangle ground;
    // Vertex 0 has kind 1 and the ground as its attached collider, which makes it held. Vertex 1
    // rests at the same height of 1.55 but is free, and gets no contact.
    vertices[0].m_AttachedCollider = &ground;
    ground.DetectClothContacts(cloth, kinds, vertices);
    ASSERT_EQ(cloth.GetVertexRecords()[0].m_Contacts.size(), 1u);
    EXPECT_EQ(cloth.GetVertexRecords()[0].m_Contacts[0].m_Time, 0.0f);
    EXPECT_TRUE(cloth.GetVertexRecords()[1].m_Contacts.empty());
}
