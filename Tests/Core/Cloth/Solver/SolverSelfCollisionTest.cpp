/*
 * Checks how the cloth solver finds, answers and resolves contact of a cloth with itself. The
 * first tests call single queries, such as the segment and triangle crossing, and compare them
 * with values worked out by hand. The fixtures after them write a hit or a crossing straight into
 * the solver's records and then call the response or the resolution, so those stages are tested
 * without a search before them. The last tests build whole scenes, run many steps and look at
 * crossings and heights. A prepared scene needs setup first, then the collision preparation, then
 * the steps.
 */
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/InteractiveTriangle.h"
#include "Cloth/Solver/IntersectSegmentTriangle.h"
#include "Core/MathExpect.h"
#include "Core/SolverTestSupport.h"
#include "Core/SelfCollisionScenes.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <omp.h>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Near;
using Tandrel::Test::QuietProperties;
using Tandrel::Test::ThreadCount;

namespace {

// The expected forces of the post-step test carry the square of this value, so it has to agree
// with the time step that the quiet properties give the cloth.
constexpr float kSelfCollisionDt = 1.0f / 30.0f;

class SolverSelfCollision : public ::testing::Test {
protected:
    // A member rather than a local, so it exists before SetUp of a derived fixture runs and lasts
    // until the test body has ended.
    ThreadCount m_Threads{2};
};

}  // namespace

TEST_F(SolverSelfCollision, EveryTeamSeesAHitWithinTheStepWhereverItLies)
{
    // Declared before the cloth, so it is in scope during the setup and outlives the cloth. The
    // smaller counts in the loop below are nested inside it.
    const ThreadCount wide(4);
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(12, 10.0f, vec3()), QuietProperties()));
    enum class Kind { kVertex, kTriangle, kEdge };
    // Gives a reference into the record, so the test can plant a time and later put the old one
    // back. Without the explicit return type the lambda would hand out a copy.
    const auto hitTime = [&cloth](Kind kind, std::size_t index) -> float& {
        switch (kind) {
        case Kind::kVertex:
            return cloth.GetVertexRecords()[index].m_SelfCollision.m_Time;
        case Kind::kTriangle:
            return cloth.GetTriangleRecords()[index].m_SelfCollision.m_Time;
        // Edges leave the switch and use the return after it, which gives the lambda a return on
        // every path.
        case Kind::kEdge:
            break;
        }
        return cloth.GetEdgeRecords()[index].m_SelfCollision.m_Time;
    };
    const auto count = [&cloth](Kind kind) {
        return kind == Kind::kVertex ? cloth.GetVertexRecords().size()
            : kind == Kind::kTriangle ? cloth.GetTriangleRecords().size()
                                      : cloth.GetEdgeRecords().size();
    };
    // Asks the same question with one to four threads. A team that skipped a share of the records,
    // or lost one member's result when joining them, would differ from the single thread.
    const auto foundOnEveryTeam = [&cloth](bool expected) {
        for (const int team : {1, 2, 3, 4}) {
            const ThreadCount members(team);
            EXPECT_EQ(cloth.FoundSelfCollisionWithinStep(), expected) << team << " threads";
        }
    };
    // The untouched cloth must report nothing, otherwise a later true would not prove that the
    // planted time was seen.
    foundOnEveryTeam(false);
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {{"vertex", Kind::kVertex}, {"triangle", Kind::kTriangle}, {"edge", Kind::kEdge}};
    for (const Case& c : cases) {
        const std::size_t n = count(c.kind);
        // Keeps the three indices apart. With 144 records they are 0, 73 and 143; in four equal
        // shares of 36 these fall to the first, third and last member.
        ASSERT_GT(n, 8u);
        // The first, a middle and the last element: each in another
        // member's share on a team.
        for (const std::size_t index : {std::size_t{0}, n / 2 + 1, n - 1}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << index);
            float& time = hitTime(c.kind, index);
            // Kept so that the record can be restored before the next index is tried.
            const float none = time;
            // Times are fractions of the step, and its end belongs to it: 1.0 still counts as a
            // hit, while 1.5 below does not.
            for (const float within : {0.25f, 1.0f}) {
                time = within;
                foundOnEveryTeam(true);
            }
            time = 1.5f;
            foundOnEveryTeam(false);
            // Leaves one altered record at a time, so a result can be traced to the index under
            // test.
            time = none;
        }
    }
}

TEST_F(SolverSelfCollision, SegmentTriangleCrossings)
{
    // The triangle (0,0,0) (10,0,0) (0,10,0) with normal +z.
    const vec3 p0(0, 0, 0);
    const vec3 p1(10, 0, 0);
    const vec3 p2(0, 10, 0);
    const vec3 m(0, 0, 1);
    struct Case {
        const char* name;
        vec3 a;
        vec3 b;
        bool crosses;
        float u;
        float v;
        float t;
    };
    // A crossing needs the two ends on opposite sides of the plane, each clear of it. The first
    // case goes from z = -1 to z = 3 and meets the plane after 1 of 4 units, so t = 0.25; the
    // point (2, 3) gives u = 2/10 and v = 3/10, the weights of the second and third corner. The
    // last case does change sides, but its end lies only 1e-6 below the plane.
    const Case cases[] = {
        {"through the inside", vec3(2, 3, -1), vec3(2, 3, 3), true, 0.2f, 0.3f, 0.25f},
        {"downwards", vec3(1, 1, 2), vec3(1, 1, -2), true, 0.1f, 0.1f, 0.5f},
        {"outside the triangle", vec3(8, 8, -1), vec3(8, 8, 1), false, 0, 0, 0},
        {"both ends above", vec3(2, 2, 1), vec3(2, 2, 3), false, 0, 0, 0},
        {"in the plane", vec3(1, 1, 0), vec3(3, 3, 0), false, 0, 0, 0},
        {"ending on the plane", vec3(2, 2, 1), vec3(2, 2, 0), false, 0, 0, 0},
        {"starting on the plane", vec3(2, 2, 0), vec3(2, 2, -1), false, 0, 0, 0},
        {"ending within 1e-5 of the plane", vec3(2, 2, 1), vec3(2, 2, -0.000001f), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts outside the valid range of 0 to 1, so an output that was not written fails the
        // comparison.
        float u = -1.0f;
        float v = -1.0f;
        float t = -1.0f;
        ASSERT_EQ(IntersectSegmentTriangle(p0, p1, p2, m, c.a, c.b, u, v, t), c.crosses);
        if (c.crosses) {
            EXPECT_NEAR(u, c.u, 1e-5f);
            EXPECT_NEAR(v, c.v, 1e-5f);
            EXPECT_NEAR(t, c.t, 1e-5f);
        }
    }
    float u = 0.0f;
    float v = 0.0f;
    float t = 0.0f;
    // Edges shorter than 0.1 mm, and collinear edges, cross nothing.
    EXPECT_FALSE(IntersectSegmentTriangle(p0, vec3(0.05f, 0, 0), p2, m, vec3(0.01f, 1, -1), vec3(0.01f, 1, 1), u, v, t));
    // All three corners lie on the x axis and the segment passes through that line at x = 1. The
    // normal is an argument and stays a proper +z, so the rejection has to come from the corners.
    EXPECT_FALSE(IntersectSegmentTriangle(p0, p1, vec3(20, 0, 0), m, vec3(1, 0, -1), vec3(1, 0, 1), u, v, t));
}

// Each corner moves along its own normal by s, and the cubic in s tells for which offsets a point
// lies in the plane of the moved triangle. The test builds points whose offset is known and
// expects the cubic to be zero there.
TEST_F(SolverSelfCollision, OffsetCubicVanishesOnTheOffsetSurface)
{
    const std::array<vec3, 3> p = {vec3(0, 0, 0), vec3(10, 1, 0), vec3(2, 9, 1)};
    std::array<vec3, 3> n = {vec3(0.1f, 0, 1), vec3(-0.2f, 0.1f, 1), vec3(0, -0.3f, 1)};
    for (vec3& normal : n)
        normal.Normalize();
    const InteractiveTriangle::OffsetCubic triangle =
        InteractiveTriangle::MakeOffsetCubic(p[0], p[1], p[2], n[0], n[1], n[2]);
    // The weights add up to 1, so the built point lies in the moved triangle itself.
    const std::array<float, 3> w = {0.2f, 0.3f, 0.5f};
    for (const float s : {-2.0f, 0.0f, 0.7f, 3.0f}) {
        SCOPED_TRACE(s);
        // The point at offset s along the interpolated normal.
        const vec3 x = w[0] * (p[0] + s * n[0]) + w[1] * (p[1] + s * n[1]) + w[2] * (p[2] + s * n[2]);
        const vec3 r = x - p[0];
        // The two mixed cross products appear together as the factor of r in the linear term.
        const vec3 bc = triangle.m_E1CrossM2 + triangle.m_M1CrossE2;
        // With e and m the differences of corners and normals from the first corner, this has the
        // form of (r - s n0) . ((e1 + s m1) x (e2 + s m2)) multiplied out by powers of s. That
        // triple product is zero when the point is in the plane of the moved corners.
        const float f = triangle.m_K3 * s * s * s + (Dot(r, triangle.m_M1CrossM2) + triangle.m_K2) * s * s
            + (Dot(r, bc) + triangle.m_K1) * s + Dot(r, triangle.m_E1CrossE2);
        EXPECT_NEAR(f, 0.0f, 1e-2f);
        // Away from the surface it does not vanish.
        const vec3 off = r + vec3(0, 0, 1);
        // Same polynomial for a point one unit higher. At s = 0 the shift adds the z part of the
        // cross product of the two edges, 10 * 9 - 1 * 2 = 88, far above the bound of 10. This
        // rules out coefficients that are simply all zero.
        const float g = triangle.m_K3 * s * s * s + (Dot(off, triangle.m_M1CrossM2) + triangle.m_K2) * s * s
            + (Dot(off, bc) + triangle.m_K1) * s + Dot(off, triangle.m_E1CrossE2);
        EXPECT_GT(std::fabs(g), 10.0f);
    }
}

TEST_F(SolverSelfCollision, EdgeDirectionIntoItsOwnFaceIsNotClear)
{
    DeforTandrel cloth;
    ClothScenes::ClothMesh mesh;
    mesh.m_Positions = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0)};
    mesh.m_RestPositions = mesh.m_Positions;
    mesh.m_Triangles = {0, 1, 2};
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, mesh, QuietProperties()));
    // The edge is looked up by its end vertices, so the test does not depend on the order in which
    // the setup numbers edges.
    std::uint32_t edge = 0;
    for (std::uint32_t e = 0; e < cloth.GetEdgeCount(); ++e) {
        const InteractiveEdge& record = cloth.GetEdgeRecords()[e];
        if (record.m_VertexA == 0 && record.m_VertexB == 1)
            edge = e;
    }
    struct Case {
        vec3 direction;
        bool clear;
    };
    // The edge runs along x and its face lies on the +y side. The second direction rises about 26
    // degrees out of the face and is refused, the third about 37 degrees and is accepted, so the
    // limit lies between them. Directions pointing away from the face need no such angle.
    const Case cases[] = {
        {vec3(0, 1, 0), false},                // into the face, in its plane
        {vec3(0, 0.9f, 0.436f), false},        // into the face at a grazing angle
        {vec3(0, 0.8f, 0.6f), true},           // steep enough
        {vec3(0, 0, 1), true},                 // along the normal
        {vec3(0, -1, 0), true},                // away from the face
    };
    for (const Case& c : cases)
        EXPECT_EQ(cloth.IsEdgeDirectionClear(edge, c.direction), c.clear) << c.direction.y << " " << c.direction.z;
}

namespace {

// A fixed floor triangle (vertices 0 to 2, normal +y) and a free triangle
// (vertices 3 to 5) whose vertex 3 falls through the floor within the step.
class FallingVertex : public SolverSelfCollision {
protected:
    // Places the vertex at the end of its step and writes the matching hit by hand, in the records
    // of both partners. The tests can then change one field and call the response directly.
    void SetUp() override
    {
        ClothScenes::ClothMesh mesh;
        mesh.m_Positions = {vec3(0, 0, 0), vec3(30, 0, 0),  vec3(0, 0, -30),
                            vec3(5, 5, -5), vec3(50, 5, -5), vec3(50, 5, -20)};
        mesh.m_RestPositions = mesh.m_Positions;
        mesh.m_Triangles = {0, 1, 2, 3, 4, 5};
        DeforTandrelProperties properties = QuietProperties();
        ASSERT_TRUE(ClothScenes::SetupCloth(m_Cloth, mesh, properties));
        // Fixed corners take no part of the push, so the whole correction has to show up on vertex
        // 3.
        for (std::uint32_t v = 0; v < 3; ++v)
            m_Cloth.FixVertex(v);
        // Only the current position changes; the start of the step stays at y = 5 from the setup.
        // The velocity below fits this move: -10 in 1/30 s is -300 per second.
        m_Cloth.GetPositions()[3] = vec3(5, -5, -5);
        m_Cloth.GetVelocities()[3] = vec3(0, -300, 0);
        VertexTriangleCollision& hit = m_Cloth.GetVertexRecords()[3].m_SelfCollision;
        hit.m_Triangle = 0;
        // Half-way through the step the vertex has fallen from 5 by 0.5 * 10, which is the floor's
        // height of 0.
        hit.m_Time = 0.5f;
        // The hit point is x = 5, z = -5. The second corner supplies x with 5/30 and the third
        // supplies z with 5/30, which leaves 2/3 for the first.
        hit.m_Weights = vec3(1.0f - 5.0f / 30.0f - 5.0f / 30.0f, 5.0f / 30.0f, 5.0f / 30.0f);
        hit.m_Normal = vec3(0, 1, 0);
        hit.m_Side = true;
        // The same contact seen from the triangle: equal time and weights, opposite direction. The
        // two records have to agree, since they describe one pair.
        TriangleVertexCollision& mirror = m_Cloth.GetTriangleRecords()[0].m_SelfCollision;
        mirror.m_Vertex = 3;
        mirror.m_Time = 0.5f;
        mirror.m_Weights = hit.m_Weights;
        mirror.m_Direction = -hit.m_Normal;
    }

    DeforTandrel m_Cloth;
};

}  // namespace

TEST_F(FallingVertex, EndsOneMillimetreAboveAFixedTriangle)
{
    // The vertex is lifted by 6, from y = -5 to y = 1, with x and z unchanged. Its fall is stopped
    // as well, and the earliest impact time keeps the 0.5 of the hit.
    m_Cloth.RespondSelfCollisions();
    EXPECT_TRUE(Near(m_Cloth.GetPositions()[3], vec3(5, 1, -5), 1e-4f));
    EXPECT_NEAR(m_Cloth.GetVelocities()[3].y, 0.0f, 1e-3f);
    for (std::uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(m_Cloth.GetPositions()[v], m_Cloth.GetStartPositions()[v]) << v;
    EXPECT_FLOAT_EQ(m_Cloth.GetSolverVertices()[3].m_EarliestImpactTime, 0.5f);
}

TEST_F(FallingVertex, ProximityFilterKeepsTheVelocity)
{
    // With this flag the position is corrected as before, but the velocity of -300 survives. A
    // response that always removed the approach speed would fail here.
    m_Cloth.m_ProximityVertexTriangle = true;
    m_Cloth.RespondSelfCollisions();
    EXPECT_TRUE(Near(m_Cloth.GetPositions()[3], vec3(5, 1, -5), 1e-4f));
    EXPECT_FLOAT_EQ(m_Cloth.GetVelocities()[3].y, -300.0f);
}

TEST_F(FallingVertex, SkippedCollisionsAndLaterHitsDoNotMove)
{
    m_Cloth.GetVertexRecords()[3].m_SelfCollision.m_Skip = true;
    m_Cloth.RespondSelfCollisions();
    EXPECT_EQ(m_Cloth.GetPositions()[3], vec3(5, -5, -5));
    // Now the time alone must hold the hit back: it lies just past the end of the step, and the
    // skip mark is taken off. The first response moved nothing, so both halves start from the same
    // position.
    m_Cloth.GetVertexRecords()[3].m_SelfCollision.m_Time = 1.00001f;
    m_Cloth.GetVertexRecords()[3].m_SelfCollision.m_Skip = false;
    m_Cloth.RespondSelfCollisions();
    EXPECT_EQ(m_Cloth.GetPositions()[3], vec3(5, -5, -5));
}

TEST_F(FallingVertex, HitsOfAnEarlierStepAreForgottenWithoutTheVertexSearch)
{
    // The fixture's hit stands for one found while the search was on.
    ASSERT_FALSE(m_Cloth.m_SelfCollisionTriangleVertex);
    // With the search off, detection still has to clear the old record. Otherwise the response
    // would lift the vertex to y = 1, as in the test above.
    m_Cloth.DetectSelfCollisions();
    m_Cloth.RespondSelfCollisions();
    EXPECT_EQ(m_Cloth.GetPositions()[3], vec3(5, -5, -5));
}

TEST_F(FallingVertex, ContactPushedOffItsColliderIsReleased)
{
    // Vertex 3 slides on a collider whose normal agrees with the push.
    for (const float sign : {1.0f, -1.0f}) {
        // Set anew in each round, because the first round ends with the vertex released to free.
        m_Cloth.GetConstraintKinds()[3] = DeforTandrel::kSliding;
        m_Cloth.GetConstraintDirections()[3] = vec3(0, sign, 0);
        // The hit pushes along +y. A collider normal of +y means the push lifts the vertex off, so
        // the contact ends; with -y the push presses it against the collider and it stays sliding.
        m_Cloth.RespondSelfCollisions();
        EXPECT_EQ(m_Cloth.GetConstraintKinds()[3], sign > 0 ? DeforTandrel::kFree : DeforTandrel::kSliding);
    }
    // The fixed corners of the hit triangle are never released.
    for (std::uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(m_Cloth.GetConstraintKinds()[v], DeforTandrel::kFixed);
}

namespace {

// Two free triangles whose edges 0-1 (along x) and 3-4 (along z) cross at
// mid-step: the upper edge falls through the lower one.
class CrossingEdges : public SolverSelfCollision {
protected:
    // The upper triangle starts at y = 4 and ends at y = -4, so it passes the resting lower one at
    // half the step. The edges cross at their midpoints, hence 0.5 for both parameters and for the
    // time.
    void SetUp() override
    {
        ClothScenes::ClothMesh mesh;
        mesh.m_Positions = {vec3(-10, 0, 0), vec3(10, 0, 0), vec3(0, 0, 10), vec3(0, 4, -10), vec3(0, 4, 10),
                            vec3(10, 4, 0)};
        mesh.m_RestPositions = mesh.m_Positions;
        mesh.m_Triangles = {0, 1, 2, 3, 4, 5};
        ASSERT_TRUE(ClothScenes::SetupCloth(m_Cloth, mesh, QuietProperties()));
        // Moves the current positions only. The start positions keep the upper triangle at y = 4,
        // and the difference is the motion within the step.
        for (std::uint32_t v = 3; v < 6; ++v)
            m_Cloth.GetPositions()[v] = mesh.m_Positions[v] - vec3(0, 8, 0);
        std::uint32_t lower = 0;
        std::uint32_t upper = 0;
        for (std::uint32_t e = 0; e < m_Cloth.GetEdgeCount(); ++e) {
            const InteractiveEdge& record = m_Cloth.GetEdgeRecords()[e];
            if (record.m_VertexA == 0 && record.m_VertexB == 1)
                lower = e;
            if (record.m_VertexA == 3 && record.m_VertexB == 4)
                upper = e;
        }
        // The contact is stored on the lower edge alone and names the upper one as its partner;
        // the response must move both from this single record.
        EdgeEdgeCollision& hit = m_Cloth.GetEdgeRecords()[lower].m_SelfCollision;
        hit.m_OtherEdge = upper;
        hit.m_S = 0.5f;
        hit.m_T = 0.5f;
        hit.m_Time = 0.5f;
        hit.m_Normal = vec3(0, -1, 0);  // against this edge's motion relative to the other
    }

    DeforTandrel m_Cloth;
};

}  // namespace

TEST_F(CrossingEdges, CollisionSeparatesBothEdges)
{
    m_Cloth.RespondSelfCollisions();
    const std::span<const vec3> x = m_Cloth.GetPositions();
    // Back to the impact, apart by half a millimetre shared by the equal
    // masses, then on with the common motion: the upper edge stays above.
    EXPECT_NEAR(x[0].y, -2.25f, 1e-4f);
    EXPECT_NEAR(x[1].y, -2.25f, 1e-4f);
    // The lower edge moves by 0 and the upper by -8 per step, so equal masses share -4. Half a
    // step remains after the impact at y = 0, which gives -2, and the separation adds or takes
    // 0.25: -2.25 below and -1.75 above.
    EXPECT_NEAR(x[3].y, -1.75f, 1e-4f);
    EXPECT_NEAR(x[4].y, -1.75f, 1e-4f);
    // The push runs along y, so the other coordinates keep their values.
    EXPECT_FLOAT_EQ(x[3].z, -10.0f);
}

TEST_F(CrossingEdges, HitsOfAnEarlierStepAreForgottenWithoutTheEdgeSearch)
{
    // The fixture's hit stands for one found while the search was on.
    ASSERT_FALSE(m_Cloth.m_SelfCollisionEdgeEdge);
    // Must drop the record that SetUp planted; the positions then stay exactly as the step left
    // them, the upper edge at y = -4 included.
    m_Cloth.DetectSelfCollisions();
    m_Cloth.RespondSelfCollisions();
    const std::span<const vec3> x = m_Cloth.GetPositions();
    EXPECT_EQ(x[0], vec3(-10, 0, 0));
    EXPECT_EQ(x[3], vec3(0, -4, -10));
}

namespace {

// A square crossed by one edge of a second square, with one path holding
// that crossing.
class CrossedTriangle : public SolverSelfCollision {
protected:
    // Both squares are flat and 2 apart, so nothing really crosses. The crossing exists only in
    // the records, which gives the tests a known depth of 5 and a force along y.
    void SetUp() override
    {
        const std::array<ClothScenes::ClothMesh, 2> pieces = {
            ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3()),
            ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3(-5, -2, -5))};
        m_Pieces = SelfCollisionScenes::Join(pieces);
        ASSERT_TRUE(ClothScenes::SetupCloth(m_Cloth, m_Pieces.m_Mesh, QuietProperties()));
        // The first square has 3 x 3 vertices, so vertex 9 is the first one of the second square
        // and its edges belong to that piece.
        m_Edge = m_Cloth.GetVertexRecords()[9].m_IncidentEdges[0];
        TriangleEdgeIntersection crossing;
        crossing.m_Edge = m_Edge;
        crossing.m_Weights = vec3(0.5f, 0.25f, 0.25f);
        crossing.m_T = 0.25f;
        crossing.m_Direction = vec3(0, 1, 0);
        crossing.m_Depth = 5.0f;
        // The crossing goes into the triangle's list first; the path added below then refers to
        // it.
        m_Cloth.GetTriangleRecords()[0].m_Intersections.push_back(crossing);
        IntersectionPath path;
        path.m_Intersections.push_back({0, 0});
        m_Cloth.GetIntersectionPaths().push_back(path);
    }

    // Runs one resolution on a cleared right-hand side and returns the total y force on the
    // crossing edge. Adding both ends makes the result independent of how the force is split
    // between them. A call is not free of side effects: it also advances the triangle's
    // persistence counter, so the number and order of calls matter.
    float EdgeForce(std::int32_t mode)
    {
        std::span<vec3> b = m_Cloth.GetRightHandSide();
        std::fill(b.begin(), b.end(), vec3());
        m_Cloth.ResolveIntersections(mode);
        const InteractiveEdge& edge = m_Cloth.GetEdgeRecords()[m_Edge];
        return b[edge.m_VertexA].y + b[edge.m_VertexB].y;
    }

    SelfCollisionScenes::Pieces m_Pieces;
    DeforTandrel m_Cloth;
    std::uint32_t m_Edge = 0;
};

}  // namespace

TEST_F(CrossedTriangle, ResolutionForceGrowsWhileTheCrossingLastsUpToItsCap)
{
    const InteractiveEdge& edge = m_Cloth.GetEdgeRecords()[m_Edge];
    const DeforTandrelTriangle& a = m_Cloth.GetSolverTriangles()[edge.m_AdjacentTriangles.front()];
    const DeforTandrelTriangle& t = m_Cloth.GetSolverTriangles()[0];
    // Both partners enter evenly: their stretch stiffnesses are added, and so are their rest
    // areas. The product is the force per unit of depth, which the expected values below multiply.
    const float d = (a.m_StretchWeft + t.m_StretchWeft) * 0.000176f * 2.0f * (a.m_RestArea + t.m_RestArea);
    // The planted depth of 5 is multiplied by the number of calls so far: 5, 10, 15, 20. The fifth
    // call would give 25 but stays at 20.
    const float expected[] = {5.0f, 10.0f, 15.0f, 20.0f, 20.0f};
    for (const float depth : expected) {
        SCOPED_TRACE(depth);
        // One call per pass, since a second would move the counter on. The spring count below is
        // the same in each pass, so springs of earlier calls must not pile up.
        EXPECT_NEAR(EdgeForce(1), depth * d, 1e-3f * depth * d);
        // Normal-only springs between both edge ends and the three corners.
        EXPECT_EQ(m_Cloth.GetContactSprings().size(), 6u);
    }
    // Five calls have taken the counter to 6; it goes on counting although the force has reached
    // its cap.
    EXPECT_EQ(m_Cloth.GetTriangleRecords()[0].m_Persistence, 6u);
    // The triangle's crossing is gone: the counter starts over.
    m_Cloth.GetTriangleRecords()[0].m_Intersections.clear();
    // Cleared together with the crossing, because the path would otherwise refer to an entry that
    // is gone.
    m_Cloth.GetIntersectionPaths().clear();
    EXPECT_FLOAT_EQ(EdgeForce(1), 0.0f);
    EXPECT_EQ(m_Cloth.GetTriangleRecords()[0].m_Persistence, 1u);
}

TEST_F(CrossedTriangle, PostStepResolutionIsCappedByTheThicknessAndScaled)
{
    const InteractiveEdge& edge = m_Cloth.GetEdgeRecords()[m_Edge];
    const DeforTandrelTriangle& a = m_Cloth.GetSolverTriangles()[edge.m_AdjacentTriangles.front()];
    const DeforTandrelTriangle& t = m_Cloth.GetSolverTriangles()[0];
    const float d = (a.m_StretchWeft + t.m_StretchWeft) * 0.000176f * 2.0f * (a.m_RestArea + t.m_RestArea);
    // In this mode the limit depends on the pair: twice the sum of the edge's and the triangle's
    // thickness, instead of the fixed growth limit of the test above.
    const float cap = 2.0f * (edge.m_Thickness + m_Cloth.GetTriangleRecords()[0].m_Thickness);
    EXPECT_NEAR(EdgeForce(0), std::min(5.0f, cap) * kSelfCollisionDt * kSelfCollisionDt * 0.4444444f * d, 1e-3f);
    // The second call sees the doubled depth of 10, so the growth over calls applies in this mode
    // too, before the cap is taken.
    EXPECT_NEAR(EdgeForce(0), std::min(10.0f, cap) * kSelfCollisionDt * kSelfCollisionDt * 0.4444444f * d, 1e-3f);
}

TEST_F(CrossedTriangle, IgnoredPathsPushNothing)
{
    // The mark has to suppress the springs as well as the direct force, so both are checked.
    m_Cloth.GetIntersectionPaths()[0].m_Ignored = true;
    EXPECT_FLOAT_EQ(EdgeForce(1), 0.0f);
    EXPECT_TRUE(m_Cloth.GetContactSprings().empty());
}

TEST_F(CrossedTriangle, PathsThroughSqueezedVerticesAreIgnored)
{
    // A corner of the crossed triangle between two collider contacts with
    // opposite normals.
    const std::uint32_t corner = m_Cloth.GetCorner(0, 1);
    VertexSolidTriangleCollision below;
    below.m_Normal = vec3(0, 1, 0);
    VertexSolidTriangleCollision above;
    above.m_Normal = vec3(0, -1, 0);
    // Two contacts alone are not enough: with equal normals the vertex is merely supported, and
    // the path stays active.
    m_Cloth.GetVertexRecords()[corner].m_Contacts = {below, below};
    m_Cloth.MarkSqueezedVertices();
    EXPECT_FALSE(m_Cloth.GetVertexRecords()[corner].m_Squeezed);
    EXPECT_FALSE(m_Cloth.GetIntersectionPaths()[0].m_Ignored);
    // One normal up and one down leave the vertex no way out. The mark on the vertex then carries
    // over to the path that runs through its triangle.
    m_Cloth.GetVertexRecords()[corner].m_Contacts = {below, above};
    m_Cloth.MarkSqueezedVertices();
    EXPECT_TRUE(m_Cloth.GetVertexRecords()[corner].m_Squeezed);
    EXPECT_TRUE(m_Cloth.GetIntersectionPaths()[0].m_Ignored);
}

TEST_F(CrossedTriangle, PathsPinchedBetweenCollidersAreIgnored)
{
    // The crossed triangle's corners rest on a collider pushing up, an end
    // of the crossing edge on one pushing down.
    GroundTriangle ground;
    // Each corner needs the sliding kind, a direction and an attached collider, which together
    // describe a vertex resting on a collider.
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t corner = m_Cloth.GetCorner(0, k);
        m_Cloth.GetConstraintKinds()[corner] = DeforTandrel::kSliding;
        m_Cloth.GetConstraintDirections()[corner] = vec3(0, 1, 0);
        m_Cloth.GetSolverVertices()[corner].m_AttachedCollider = &ground;
    }
    const std::uint32_t end = m_Cloth.GetEdgeRecords()[m_Edge].m_VertexA;
    m_Cloth.GetConstraintKinds()[end] = DeforTandrel::kSliding;
    m_Cloth.GetSolverVertices()[end].m_AttachedCollider = &ground;
    // First the same direction as the corners: both sides are pushed up, so nothing is pinched
    // between them.
    m_Cloth.GetConstraintDirections()[end] = vec3(0, 1, 0);
    m_Cloth.MarkSqueezedVertices();
    EXPECT_FALSE(m_Cloth.GetIntersectionPaths()[0].m_Ignored);
    // Turning this one direction round is the sole change, so it must be what makes the path
    // ignored.
    m_Cloth.GetConstraintDirections()[end] = vec3(0, -1, 0);
    m_Cloth.MarkSqueezedVertices();
    EXPECT_TRUE(m_Cloth.GetIntersectionPaths()[0].m_Ignored);
    for (int k = 0; k < 3; ++k)
        m_Cloth.GetSolverVertices()[m_Cloth.GetCorner(0, k)].m_AttachedCollider = nullptr;
    // The ground is local to this test and is destroyed before the fixture's cloth, so no vertex
    // may keep pointing to it.
    m_Cloth.GetSolverVertices()[end].m_AttachedCollider = nullptr;
}

namespace {

// Runs the cloth on the ground and reports the smallest height of the given
// vertices above the highest point of the others beneath them.
struct LayerScene {
    // Declared before the cloth and therefore destroyed after it, as the cloth is set up with a
    // pointer to this collider.
    GroundTriangle m_Ground;
    DeforTandrel m_Cloth;

    // Has to succeed before the first step. A failed setup returns early, and nothing is prepared
    // on a half-built cloth.
    bool Build(const ClothScenes::ClothMesh& mesh, float groundHeight)
    {
        DeforTandrelProperties properties;
        properties.m_TimeStep = 0.01f;
        properties.m_GroundHeight = groundHeight;
        Mesh* colliders[] = {&m_Ground};
        if (!ClothScenes::SetupCloth(m_Cloth, mesh, properties, colliders))
            return false;
        m_Cloth.PrepareCollision(true);
        m_Cloth.PrepareContacts();
        return true;
    }

    // Needed beside the height checks: comparisons with NaN are false, so std::min would pass over
    // a NaN height and the scene could look correct.
    bool AllFinite() const
    {
        for (const vec3& p : m_Cloth.GetPositions()) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return false;
        }
        return true;
    }
};

}  // namespace

TEST_F(SolverSelfCollision, StackedSquaresPushedTogetherStayApart)
{
    // The upper square falls onto the lower one resting on the ground,
    // shifted by half a cell so that its vertices meet triangle insides.
    const float ground = -20.0f;
    const std::array<ClothScenes::ClothMesh, 2> pieces = {
        ClothScenes::MakeHorizontalGrid(9, 10.0f, vec3(0, ground + 1.5f, 0)),
        ClothScenes::MakeHorizontalGrid(8, 10.0f, vec3(5, ground + 12.0f, -5))};
    const SelfCollisionScenes::Pieces joined = SelfCollisionScenes::Join(pieces);
    LayerScene scene;
    ASSERT_TRUE(scene.Build(joined.m_Mesh, ground));
    // The lower square has 9 x 9 = 81 vertices, and joining puts the upper one's behind them.
    const std::uint32_t firstUpper = 81;
    float lowest = 1e9f;
    for (int step = 0; step < 60; ++step) {
        scene.m_Cloth.Step(2);
        ASSERT_TRUE(scene.AllFinite()) << step;
        EXPECT_EQ(SelfCollisionScenes::CountTriangleIntersections(scene.m_Cloth), 0) << step;
        // The first 30 steps, 0.3 s, are left for the fall and the settling. After that the lowest
        // upper vertex over all steps is kept, so a brief dip counts too.
        if (step >= 30) {
            for (std::uint32_t v = firstUpper; v < scene.m_Cloth.GetMeshVertexCount(); ++v)
                lowest = std::min(lowest, scene.m_Cloth.GetPositions()[v].y);
        }
    }
    // The lower square rests at its thickness, the upper one a thickness sum
    // above it.
    const float lower = ground + 1.5f;
    const float thicknessSum = 3.0f;
    // The gap must lie between 1.8 and 4.5. The lower bound catches layers sinking into each
    // other, the upper one a square held too far off.
    EXPECT_GT(lowest - lower, 0.6f * thicknessSum);
    EXPECT_LT(lowest - lower, 1.5f * thicknessSum);
}

TEST_F(SolverSelfCollision, SquareFoldedOntoItselfOnTheGroundStaysApart)
{
    const float ground = -20.0f;
    const int side = 12;
    LayerScene scene;
    ASSERT_TRUE(scene.Build(SelfCollisionScenes::MakeFoldedSquare(side, 10.0f, vec3(0, ground + 1.5f, 0), 8.0f),
                            ground));
    // The fold must start without crossings, otherwise the checks in the loop would blame the
    // steps for the initial shape.
    ASSERT_EQ(SelfCollisionScenes::CountTriangleIntersections(scene.m_Cloth), 0);
    for (int step = 0; step < 60; ++step) {
        scene.m_Cloth.Step(2);
        ASSERT_TRUE(scene.AllFinite()) << step;
        EXPECT_EQ(SelfCollisionScenes::CountTriangleIntersections(scene.m_Cloth), 0) << step;
    }
    // The lower half rests on the ground; the upper half never comes
    // closer to it than about the thickness sum, and its free end (away
    // from the loop of the fold) lies on it at that distance.
    const int fold = side / 2 - 1;
    const float lower = ground + 1.5f;
    const float thicknessSum = 3.0f;
    const std::span<const vec3> x = scene.m_Cloth.GetPositions();
    for (int j = 0; j < side; ++j) {
        SCOPED_TRACE(j);
        for (int i = 0; i <= fold; ++i)
            EXPECT_NEAR(x[static_cast<std::size_t>(j * side + i)].y, lower, 0.5f);
        for (int i = fold + 2; i < side; ++i)
            EXPECT_GT(x[static_cast<std::size_t>(j * side + i)].y - lower, 0.6f * thicknessSum) << i;
        // The last column is the free end. It needs an upper bound as well, since the columns
        // nearer to the bend may stand higher.
        const float end = x[static_cast<std::size_t>(j * side + side - 1)].y - lower;
        EXPECT_LT(end, 1.5f * thicknessSum);
    }
}

namespace {

// Without gravity and ground, movement in these scenes comes from the cloth's own forces and its
// contact with itself.
DeforTandrelProperties WeightlessProperties()
{
    DeforTandrelProperties properties;
    properties.m_TimeStep = 0.01f;
    properties.m_Gravity = vec3();
    properties.m_GroundCollision = false;
    return properties;
}

}  // namespace

TEST_F(SolverSelfCollision, StripThreadedThroughAnotherIsPushedOut)
{
    // Strip B passes down through the middle of strip A, across its whole
    // width.
    const std::array<ClothScenes::ClothMesh, 2> pieces = {
        ClothScenes::MakeGrid(11, 3, 10.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0, -1)),
        ClothScenes::MakeGrid(3, 9, 10.0f, vec3(40, -15, 10), vec3(1, 0, 0), vec3(0, 0.6f, -0.8f))};
    // Strip B starts at y = -15, z = 10 and climbs by 0.6 per unit of length. After 25 units it
    // reaches y = 0 at z = 10 - 20 = -10, the middle line of strip A, and its x range of 40 to 60
    // is centred on A's 0 to 100.
    const SelfCollisionScenes::Pieces joined = SelfCollisionScenes::Join(pieces);
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, joined.m_Mesh, WeightlessProperties()));
    cloth.PrepareCollision(true);
    // Without a crossing at the start the test would pass with nothing to resolve.
    ASSERT_GT(SelfCollisionScenes::CountTriangleIntersections(cloth), 0);
    // Holds the first step that ended without crossings, or -1 until then. From that step on any
    // new crossing fails, so the strips may not slip back into each other.
    int freeFrom = -1;
    for (int step = 0; step < 40; ++step) {
        cloth.Step(2);
        const int crossings = SelfCollisionScenes::CountTriangleIntersections(cloth);
        if (crossings == 0 && freeFrom < 0)
            freeFrom = step;
        if (freeFrom >= 0)
            EXPECT_EQ(crossings, 0) << step;
    }
    // Needed beside the upper bound, because -1 would satisfy that one as well.
    EXPECT_GE(freeFrom, 0);
    EXPECT_LT(freeFrom, 20);
}

TEST_F(SolverSelfCollision, SubLayerPairDecidesWhichSideTheLiningStaysOn)
{
    // A fixed shell (pattern 0) facing up with a lining (pattern 1) 2 mm
    // above it. The flag of the pair puts the lining on the side the
    // shell's normal points to, or on the other.
    for (const bool liningAbove : {true, false}) {
        SCOPED_TRACE(liningAbove ? "lining above" : "lining below");
        const std::array<ClothScenes::ClothMesh, 2> pieces = {
            ClothScenes::MakeHorizontalGrid(7, 10.0f, vec3(0, 0, 0)),
            ClothScenes::MakeHorizontalGrid(5, 10.0f, vec3(10, 2, -10))};
        const SelfCollisionScenes::Pieces joined = SelfCollisionScenes::Join(pieces);
        DeforTandrel cloth;
        ASSERT_TRUE(ClothScenes::SetupCloth(cloth, joined.m_Mesh, WeightlessProperties()));
        cloth.PrepareCollision(true);
        // The entry ties pattern 0 to pattern 1 and carries the side; it is the one setting that
        // differs between the two rounds.
        SelfCollisionScenes::SetSubLayers(cloth, joined, {{0, {1, liningAbove}}});
        // The 7 x 7 shell is held in place, so the lining has to do all the moving.
        for (std::uint32_t v = 0; v < 49; ++v)
            cloth.FixVertex(v);
        for (int step = 0; step < 40; ++step)
            cloth.Step(2);
        // Mean height of the 5 x 5 = 25 lining vertices. They start at 2, so in the second round
        // the lining has to pass through the shell to get below -1.
        float mean = 0.0f;
        for (std::uint32_t v = 49; v < cloth.GetMeshVertexCount(); ++v)
            mean += cloth.GetPositions()[v].y / 25.0f;
        if (liningAbove)
            EXPECT_GT(mean, 1.0f);
        else
            EXPECT_LT(mean, -1.0f);
        // Checked after the last step only, since the lining may cross the shell on its way to the
        // other side.
        EXPECT_EQ(SelfCollisionScenes::CountTriangleIntersections(cloth), 0);
    }
}

TEST_F(SolverSelfCollision, PostStepRelaxationRunsOnAThreadedStrip)
{
    // The relaxation after the step queries the intersection edge grid and
    // adds its forces to a short solve; the threaded strips come apart with
    // it as well, and nothing it restores leaks into the next step.
    const std::array<ClothScenes::ClothMesh, 2> pieces = {
        ClothScenes::MakeGrid(11, 3, 10.0f, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0, -1)),
        ClothScenes::MakeGrid(3, 9, 10.0f, vec3(40, -15, 10), vec3(1, 0, 0), vec3(0, 0.6f, -0.8f))};
    const SelfCollisionScenes::Pieces joined = SelfCollisionScenes::Join(pieces);
    DeforTandrelProperties properties = WeightlessProperties();
    properties.m_IntersectionRelaxation = true;
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, joined.m_Mesh, properties));
    cloth.PrepareCollision(true);
    // A copy taken before the first step; the getter gives access to the live values, which would
    // be compared with themselves at the end.
    const std::vector<std::int32_t> kinds(cloth.GetConstraintKinds().begin(), cloth.GetConstraintKinds().end());
    for (int step = 0; step < 30; ++step) {
        cloth.Step(2);
        for (const vec3& p : cloth.GetPositions())
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << step;
    }
    EXPECT_EQ(SelfCollisionScenes::CountTriangleIntersections(cloth), 0);
    // The kinds after 30 steps must equal those at the start, so a change made for the relaxation
    // and not undone would show up here.
    EXPECT_TRUE(std::equal(kinds.begin(), kinds.end(), cloth.GetConstraintKinds().begin()));
}
