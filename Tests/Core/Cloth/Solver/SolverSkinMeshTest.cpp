#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Core/MathExpect.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <tuple>
#include <utility>
#include <gtest/gtest.h>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::Near;

namespace {

constexpr float kThickness = 1.5f;

// A 100 mm floor square at y = 0 facing up; its offset surface lies at
// y = 3. The point (20, 10) of the x-z plane lies in triangle 0 with
// weights (0.3, 0.3, 0.4).
bool MakeFloor(SkinMesh& skin)
{
    const std::vector<vec3> positions = {vec3(-50, 0, 50), vec3(50, 0, 50), vec3(50, 0, -50), vec3(-50, 0, -50)};
    const std::vector<std::uint32_t> triangles = {0, 1, 2, 0, 2, 3};
    if (!skin.Init(positions, triangles))
        return false;
    skin.PrepareCollision(true);
    return true;
}

// A pyramid with its apex at (0, 20, 0) over a 100 mm base, wound
// outward; the apex is vertex 4 and its normal points straight up.
bool MakePyramid(SkinMesh& skin)
{
    const std::vector<vec3> positions = {vec3(-50, 0, 50), vec3(50, 0, 50), vec3(50, 0, -50), vec3(-50, 0, -50),
                                         vec3(0, 20, 0)};
    const std::vector<std::uint32_t> triangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 3, 2, 0, 2, 1};
    if (!skin.Init(positions, triangles))
        return false;
    skin.PrepareCollision(true);
    return true;
}

// A cloth triangle lying at y = 20 across the pyramid's apex.
ClothScenes::ClothMesh TriangleOverTheApex()
{
    ClothScenes::ClothMesh triangle;
    triangle.m_Positions = {vec3(-30, 20, 30), vec3(30, 20, 30), vec3(0, 20, -30)};
    triangle.m_RestPositions = {vec3(0, 0, 0), vec3(60, 0, 0), vec3(30, 60, 0)};
    triangle.m_Triangles = {0, 1, 2};
    return triangle;
}

struct Probe {
    bool m_Hit = false;
    float m_S = 0.0f;
    float m_T = 0.0f;
    float m_Time = 0.0f;
};

Probe TestAbove(const SkinMesh& skin, float startHeight, float height, bool held)
{
    Probe probe;
    probe.m_Hit = skin.TestVertexTriangle(0, vec3(20, 3 + height, 10), vec3(20, 3 + startHeight, 10), held,
                                          kThickness, probe.m_S, probe.m_T, probe.m_Time);
    return probe;
}

DeforTandrelProperties SkinOnlyProperties(bool triangleVertex, bool vertexTriangle)
{
    DeforTandrelProperties properties;
    properties.m_AvatarTriangleVertex = triangleVertex;
    properties.m_AvatarVertexTriangle = vertexTriangle;
    properties.m_GroundCollision = false;
    return properties;
}

// A 3 x 3 cloth 1.0 mm above the offset surface of the floor.
bool SetUpClothAboveFloor(DeforTandrel& cloth, SkinMesh& skin, const DeforTandrelProperties& properties)
{
    Mesh* colliders[] = {&skin};
    return ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(3, 10.0f, vec3(-10, 4, 10)), properties,
                                   colliders);
}

// One skin and a cloth that collides with it, for runs of the same scene
// side by side.
struct SkinAndCloth {
    SkinMesh m_Skin;
    DeforTandrel m_Cloth;
};

// A 16 x 16 cloth of 4 mm spacing at the given height over the skin made
// of the given mesh, both colliding ways, stepped at `step`.
bool SetUpClothOverSkin(SkinAndCloth& run, const std::vector<vec3>& positions,
                        const std::vector<std::uint32_t>& triangles, float clothHeight, float step)
{
    if (!run.m_Skin.Init(positions, triangles))
        return false;
    run.m_Skin.PrepareCollision(true);
    Mesh* colliders[] = {&run.m_Skin};
    DeforTandrelProperties properties = SkinOnlyProperties(true, true);
    properties.m_TimeStep = step;
    if (!ClothScenes::SetupCloth(run.m_Cloth, ClothScenes::MakeHorizontalGrid(16, 4.0f, vec3(-30, clothHeight, 30)),
                                 properties, colliders))
        return false;
    run.m_Cloth.PrepareContacts();
    return true;
}

// Every contact of the cloth with its colliders: (vertex, triangle, time)
// for the vertex contacts, (100000 + triangle, vertex, time) for the
// triangle contacts.
using StepContact = std::tuple<std::uint32_t, std::uint32_t, float>;
std::vector<StepContact> ContactsOf(const DeforTandrel& cloth)
{
    std::vector<StepContact> contacts;
    const auto vertices = cloth.GetVertexRecords();
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        for (const VertexSolidTriangleCollision& c : vertices[v].m_Contacts)
            contacts.emplace_back(v, c.m_Triangle, c.m_Time);
    }
    const auto triangles = cloth.GetTriangleRecords();
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        for (const TriangleSolidVertexCollision& c : triangles[t].m_Contacts)
            contacts.emplace_back(t + 100000, c.m_Vertex, c.m_Time);
    }
    return contacts;
}

// One frame as the skin controller and the solver run it: move, when given,
// places the body's vertices before the skin advances; without it the body
// stays where it was.
void StepClothOverSkin(SkinAndCloth& run, float step, const std::function<void(std::span<vec3>)>& move)
{
    SkinMesh& skin = run.m_Skin;
    skin.ClearModified();
    if (move)
        skin.SetCommittedModified(true);
    skin.SavePreviousState();
    if (move) {
        move(skin.GetPositions());
        skin.ComputeNormals();
        skin.SetModified(true);
    }
    skin.Advance(step);
    run.m_Cloth.Step(0);
    skin.CommitModified();
}

bool SamePositions(const DeforTandrel& a, const DeforTandrel& b)
{
    const auto first = a.GetPositions();
    const auto second = b.GetPositions();
    return std::equal(first.begin(), first.end(), second.begin(), second.end());
}

}  // namespace

TEST(SolverSkinMesh, OffsetSurfaceFollowsTheVertexNormals)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    EXPECT_EQ(skin.GetSkinOffset(), 3.0f);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(skin.GetOffsetPositions()[i], skin.GetPositions()[i] + vec3(0, 3, 0)));
    skin.SetSkinOffset(5.0f);
    EXPECT_TRUE(Near(skin.GetOffsetPositions()[0], vec3(-50, 3, 50)));  // not before the next update
    skin.UpdateOffsetSurface(true, 1.0f / 30.0f);
    EXPECT_TRUE(Near(skin.GetOffsetPositions()[0], vec3(-50, 5, 50)));
    EXPECT_TRUE(Near(skin.GetFaceNormals()[1], vec3(0, 1, 0)));
    for (const vec3& v : skin.GetVelocities())
        EXPECT_TRUE(Near(v, vec3()));

    vec3 velocity(3, -4, 5);
    skin.ProjectOntoTrianglePlane(velocity, 0, vec3(0.3f, 0.3f, 0.4f));
    EXPECT_TRUE(Near(velocity, vec3(0, -4, 0)));
}

TEST(SolverSkinMesh, MovingSkinGetsVelocitiesUntilItStops)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    const float dt = 0.02f;
    // The skin controller raises the flag before it moves the skin.
    skin.ClearModified();
    skin.SetModified(true);
    skin.SavePreviousState();
    for (vec3& p : skin.GetPositions())
        p.y += 1.0f;
    skin.Advance(dt);
    skin.CommitModified();
    EXPECT_TRUE(Near(skin.GetVelocities()[2], vec3(0, 50, 0), 1e-3f));
    EXPECT_TRUE(Near(skin.GetTriangleDisplacement(0, vec3(0.2f, 0.3f, 0.5f)), vec3(0, 50, 0), 1e-3f));
    vec3 held(7, -10, 0);
    skin.ProjectOntoVertexPlane(held, 1);
    EXPECT_TRUE(Near(held, vec3(0, -10, 0), 1e-3f));
    vec3 displacement;
    skin.GetVertexDisplacement(0, displacement);
    EXPECT_TRUE(Near(displacement, vec3(0, 1, 0), 1e-5f));

    // The first step without motion resets the velocities.
    skin.ClearModified();
    skin.SavePreviousState();
    skin.Advance(dt);
    skin.CommitModified();
    EXPECT_TRUE(Near(skin.GetVelocities()[2], vec3()));
    EXPECT_TRUE(Near(skin.GetPreviousOffsetPositions()[2], skin.GetOffsetPositions()[2]));
}

TEST(SolverSkinMesh, VertexTestBands)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    struct Case {
        const char* name;
        float startHeight;  // over the offset surface, at the start and now
        float height;
        bool held;
        bool hit;
        float time;
    };
    const Case cases[] = {
        {"held, 1.7 above", 1.7f, 1.7f, true, true, 1e-6f},
        {"free, 1.7 above", 1.7f, 1.7f, false, false, 0.0f},
        {"free, resting 1.0 above", 1.0f, 1.0f, false, true, 1.0f},
        {"6 below, not crossing", -6.0f, -6.0f, false, false, 0.0f},
        {"crossing during the step", 5.0f, -5.0f, false, true, 0.5f},
        {"below from the start", -2.0f, -3.0f, false, true, 1.000001f},
        {"far above", 10.0f, 9.0f, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe probe = TestAbove(skin, c.startHeight, c.height, c.held);
        ASSERT_EQ(probe.m_Hit, c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(probe.m_Time, c.time, 1e-5f);
        EXPECT_NEAR(probe.m_S, 0.3f, 1e-4f);
        EXPECT_NEAR(probe.m_T, 0.4f, 1e-4f);
    }
}

// The skin's contact test stamps the triangles it meets with the cloth
// vertex, so that a vertex meets each once; a reset before the next search
// lets the same vertex meet them again.
TEST(SolverSkinMesh, AResetLetsTheSameVertexMeetItsTrianglesAgain)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        RecordList<VertexSolidTriangleCollision> contacts;
        skin.ResetContactIndices();
        skin.TestVertexContact(0, vec3(20, 4, 10), vec3(20, 4, 10), false, kThickness, contacts);
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_EQ(contacts[0].m_Triangle, 0u);
    }
}

TEST(SolverSkinMesh, DisabledTrianglesAreNotInTheGrid)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    skin.GetEnableValues()[0] = 0;
    skin.RebuildGrid();
    RecordList<VertexSolidTriangleCollision> contacts;
    // Resting 1 mm above triangle 0: found only while it is enabled.
    skin.ResetContactIndices();
    skin.TestVertexContact(0, vec3(20, 4, 10), vec3(20, 4, 10), false, kThickness, contacts);
    EXPECT_TRUE(contacts.empty());
    skin.GetEnableValues()[0] = 1;
    skin.RebuildGrid();
    skin.ResetContactIndices();
    skin.TestVertexContact(0, vec3(20, 4, 10), vec3(20, 4, 10), false, kThickness, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].m_Triangle, 0u);
    EXPECT_EQ(contacts[0].m_Collider, &skin);
    EXPECT_TRUE(Near(contacts[0].m_Weights, vec3(0.3f, 0.3f, 0.4f), 1e-4f));

    // A triangle at -1 keeps its face normal through updates.
    skin.GetEnableValues()[1] = -1;
    for (vec3& p : skin.GetPositions())
        p.y += 2.0f;
    skin.UpdateOffsetSurface(true, 0.02f);
    EXPECT_TRUE(Near(skin.GetFaceNormals()[1], vec3(0, 1, 0)));
    EXPECT_TRUE(Near(skin.GetOffsetPositions()[2], vec3(50, 5, -50)));
}

TEST(SolverSkinMesh, ClothVerticesRestOnTheSkinButNotWhenPinned)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    DeforTandrel cloth;
    ASSERT_TRUE(SetUpClothAboveFloor(cloth, skin, SkinOnlyProperties(true, false)));
    cloth.FixVertex(4);
    cloth.PrepareContacts();
    for (std::uint32_t i = 0; i < 9; ++i) {
        if (i == 4) {
            EXPECT_EQ(cloth.GetConstraintKinds()[i], DeforTandrel::kFixed);
            EXPECT_TRUE(cloth.GetVertexRecords()[i].m_Contacts.empty());
            continue;
        }
        EXPECT_EQ(cloth.GetConstraintKinds()[i], DeforTandrel::kSliding) << i;
        EXPECT_EQ(cloth.GetSolverVertices()[i].m_AttachedCollider, &skin);
        EXPECT_TRUE(Near(cloth.GetConstraintDirections()[i], vec3(0, 1, 0)));
    }
    // With "Triangle-Vertex" off the skin finds nothing for the vertices.
    DeforTandrel other;
    ASSERT_TRUE(SetUpClothAboveFloor(other, skin, SkinOnlyProperties(false, true)));
    other.DetectColliderContacts();
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_TRUE(other.GetVertexRecords()[i].m_Contacts.empty());
}

// Vertices lifted off the skin let go of it; the others keep resting on it.
TEST(SolverSkinMesh, AVertexThatLeavesTheSkinLetsGoOfIt)
{
    SkinMesh skin;
    ASSERT_TRUE(MakeFloor(skin));
    DeforTandrel cloth;
    ASSERT_TRUE(SetUpClothAboveFloor(cloth, skin, SkinOnlyProperties(true, false)));
    cloth.PrepareContacts();
    // The first row rises 50 mm.
    for (std::uint32_t i = 0; i < 3; ++i) {
        cloth.GetPositions()[i].y += 50.0f;
        cloth.GetStartPositions()[i].y += 50.0f;
    }
    cloth.DetectColliderContacts();
    for (std::uint32_t i = 0; i < 9; ++i) {
        const bool lifted = i < 3;
        EXPECT_EQ(cloth.GetConstraintKinds()[i], lifted ? DeforTandrel::kFree : DeforTandrel::kSliding) << i;
        EXPECT_EQ(cloth.GetSolverVertices()[i].m_AttachedCollider, lifted ? nullptr : &skin) << i;
    }
}

TEST(SolverSkinMesh, SkinVertexPokingThroughAClothTriangleHoldsIt)
{
    SkinMesh skin;
    ASSERT_TRUE(MakePyramid(skin));
    const std::uint32_t apex = 4;
    ASSERT_TRUE(Near(skin.GetOffsetPositions()[apex], vec3(0, 23, 0)));
    Mesh* colliders[] = {&skin};
    const ClothScenes::ClothMesh triangle = TriangleOverTheApex();
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, triangle, SkinOnlyProperties(false, true), colliders));
    // The triangle fell from y = 30 to y = 20 through the apex at 23.
    for (vec3& p : cloth.GetStartPositions())
        p.y = 30.0f;
    cloth.DetectColliderContacts();

    const auto& contacts = cloth.GetTriangleRecords()[0].m_Contacts;
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].m_Vertex, apex);
    EXPECT_NEAR(contacts[0].m_Time, 0.7f, 1e-4f);
    EXPECT_TRUE(cloth.GetSolverTriangles()[0].m_AllCornersConstrained);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cloth.GetConstraintKinds()[i], DeforTandrel::kSliding);
        const DeforTandrelVertex& vertex = cloth.GetSolverVertices()[i];
        EXPECT_EQ(vertex.m_AttachedCollider, &skin);
        EXPECT_FALSE(vertex.m_Solid);
        EXPECT_EQ(vertex.m_ColliderElement, apex);
        // Lifted to the apex plus the triangle's thickness.
        EXPECT_NEAR(cloth.GetPositions()[i].y, 24.5f, 1e-3f);
    }

    // The next step starts from the same place, and a turn of the skin about
    // the apex normal turns the held vertices with it.
    const std::vector<vec3> held(cloth.GetPositions().begin(), cloth.GetPositions().end());
    cloth.UpdateConstraintTargets();
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(cloth.GetPositions()[i], held[i], 1e-3f)) << i;
    for (vec3& p : skin.GetPositions())
        p = vec3(p.z, p.y, -p.x);  // 90 degrees about +y
    skin.ComputeNormals();
    cloth.UpdateConstraintTargets();
    for (std::uint32_t i = 0; i < 3; ++i) {
        const vec3 turned(held[i].z, held[i].y, -held[i].x);
        EXPECT_TRUE(Near(cloth.GetPositions()[i], turned, 1e-3f)) << i;
    }
}

TEST(SolverSkinMesh, SkinVertexThatMovedUnderAClothTriangleIsMetWhereItIsNow)
{
    // The pyramid's apex is first 200 mm aside, then slides under the cloth
    // triangle as it falls from y = 30 to y = 20 through the apex at 23: the
    // search of the skin's vertices must meet the apex where the body's
    // last move left it, not where an earlier search met the body.
    constexpr float kStep = 1.0f / 60.0f;
    constexpr float kAside = 200.0f;
    SkinMesh skin;
    ASSERT_TRUE(MakePyramid(skin));
    const std::uint32_t apex = 4;
    for (vec3& p : skin.GetPositions())
        p.x += kAside;
    skin.UpdateOffsetSurface(true, kStep);
    Mesh* colliders[] = {&skin};
    const ClothScenes::ClothMesh triangle = TriangleOverTheApex();
    DeforTandrel cloth;
    ASSERT_TRUE(ClothScenes::SetupCloth(cloth, triangle, SkinOnlyProperties(false, true), colliders));
    const auto fallThroughApexHeight = [&] {
        for (std::uint32_t i = 0; i < 3; ++i) {
            cloth.GetPositions()[i] = triangle.m_Positions[i];
            cloth.GetStartPositions()[i] = triangle.m_Positions[i] + vec3(0, 10, 0);
        }
        cloth.DetectColliderContacts();
    };
    fallThroughApexHeight();
    EXPECT_TRUE(cloth.GetTriangleRecords()[0].m_Contacts.empty());

    for (vec3& p : skin.GetPositions())
        p.x -= kAside;
    skin.UpdateOffsetSurface(true, kStep);
    ASSERT_TRUE(Near(skin.GetOffsetPositions()[apex], vec3(0, 23, 0)));
    fallThroughApexHeight();
    const auto& contacts = cloth.GetTriangleRecords()[0].m_Contacts;
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].m_Vertex, apex);
    EXPECT_NEAR(contacts[0].m_Time, 0.7f, 1e-4f);
}

TEST(SolverSkinMesh, ContactListsDoNotDependOnTheThreadCount)
{
    // A cloth laid into the skin's band around the top of a sphere. Each
    // list belongs to the thread of its cloth element, which appends in the
    // grid's order, so one and four threads give the same lists.
    using Contact = std::tuple<std::uint32_t, std::uint32_t, float, std::array<float, 3>>;
    const auto contactsOf = [](int threads) {
        Tandrel::Test::ThreadCount count(threads);
        const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), 60.0f, 24, 12);
        SkinMesh skin;
        EXPECT_TRUE(skin.Init(sphere.m_Positions, sphere.m_Triangles));
        skin.PrepareCollision(true);
        Mesh* colliders[] = {&skin};
        DeforTandrel cloth;
        EXPECT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(16, 4.0f, vec3(-30, 62, 30)),
                                            SkinOnlyProperties(true, true), colliders));
        cloth.PrepareContacts();
        skin.DetectContacts(cloth, true, true, false);
        std::vector<Contact> contacts;
        const auto records = std::as_const(cloth).GetVertexRecords();
        for (std::uint32_t v = 0; v < records.size(); ++v) {
            for (const VertexSolidTriangleCollision& c : records[v].m_Contacts)
                contacts.emplace_back(v, c.m_Triangle, c.m_Time,
                                      std::array<float, 3>{c.m_Weights.x, c.m_Weights.y, c.m_Weights.z});
        }
        const auto triangles = std::as_const(cloth).GetTriangleRecords();
        for (std::uint32_t t = 0; t < triangles.size(); ++t) {
            for (const TriangleSolidVertexCollision& c : triangles[t].m_Contacts)
                contacts.emplace_back(t + 100000, c.m_Vertex, c.m_Time,
                                      std::array<float, 3>{c.m_Weights.x, c.m_Weights.y, c.m_Weights.z});
        }
        return contacts;
    };
    const std::vector<Contact> one = contactsOf(1);
    EXPECT_GT(one.size(), 20u);
    EXPECT_EQ(one, contactsOf(4));
}

TEST(SolverSkinMesh, KeptCandidatesFindWhatAFreshListingFindsWhileClothAndSkinMove)
{
    // A sphere that rises slowly into a cloth held still above it, without
    // gravity, and stops: twice, once with the skin's candidate listing kept
    // from step to step and once listed anew before every step. A listing
    // kept past the motion of the skin (or of the cloth, once pushed) would
    // miss contacts, and the two would part.
    constexpr float kStep = 1.0f / 150.0f;
    constexpr int kSteps = 80;
    constexpr int kMovingSteps = 60;
    constexpr float kRise = 0.3f;  // mm a step
    const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), 60.0f, 24, 12);
    std::array<SkinAndCloth, 2> runs;
    for (SkinAndCloth& run : runs)
        ASSERT_TRUE(SetUpClothOverSkin(run, sphere.m_Positions, sphere.m_Triangles, 70.0f, kStep));
    std::size_t touching = 0;
    for (int step = 0; step < kSteps; ++step) {
        runs[1].m_Skin.ForgetCandidates();
        const auto rise = [&](std::span<vec3> positions) {
            const float risen = kRise * static_cast<float>(step + 1);
            for (std::size_t i = 0; i < positions.size(); ++i)
                positions[i] = sphere.m_Positions[i] + vec3(0, risen, 0);
        };
        for (SkinAndCloth& run : runs)
            StepClothOverSkin(run, kStep, step < kMovingSteps ? rise : std::function<void(std::span<vec3>)>());
        SCOPED_TRACE(step);
        const std::vector<StepContact> kept = ContactsOf(runs[0].m_Cloth);
        ASSERT_EQ(kept, ContactsOf(runs[1].m_Cloth));
        touching = std::max(touching, kept.size());
        ASSERT_TRUE(SamePositions(runs[0].m_Cloth, runs[1].m_Cloth));
    }
    EXPECT_GE(touching, 4u);  // the sphere reached the cloth
    // The kept run listed far fewer times than it searched.
    EXPECT_LT(runs[0].m_Skin.GetCandidates().GetListingCount(), static_cast<std::size_t>(kSteps) / 2);
}

TEST(SolverSkinMesh, AGridFilledForTheClothsReachFindsWhatLiesBeyondItAndWhatMovedIntoIt)
{
    // An 800 mm floor of 20 mm squares, its offset surface at y = 3, and a
    // 3 x 3 cloth 1 mm above it near one corner (A). A moved skin's grid
    // holds only the triangles within the cloth's reach; every search that
    // asks for more, and every search after the skin moved again, must
    // still meet the triangles under it.
    constexpr float kStep = 1.0f / 60.0f;
    const ClothScenes::ClothMesh floor = ClothScenes::MakeHorizontalGrid(41, 20.0f, vec3(-400, 0, 400));
    const vec3 cornerA(-390, 4, 390);
    const vec3 toCornerB(760, 0, -760);
    const auto restsOnTheSkin = [](const DeforTandrel& cloth, const SkinMesh& skin) {
        for (std::uint32_t i = 0; i < 9; ++i) {
            if (cloth.GetConstraintKinds()[i] != DeforTandrel::kSliding
                || cloth.GetSolverVertices()[i].m_AttachedCollider != &skin)
                return false;
        }
        return true;
    };
    enum class Then { kVertexTestAtB, kClothMovesToB, kSkinSlidesUnderA };
    for (const Then then : {Then::kVertexTestAtB, Then::kClothMovesToB, Then::kSkinSlidesUnderA}) {
        SCOPED_TRACE(static_cast<int>(then));
        SkinMesh skin;
        ASSERT_TRUE(skin.Init(floor.m_Positions, floor.m_Triangles));
        skin.PrepareCollision(true);
        // The skin moved (here: in place), so its grid is made anew.
        skin.UpdateOffsetSurface(true, kStep);
        Mesh* colliders[] = {&skin};
        DeforTandrel cloth;
        ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(3, 10.0f, cornerA),
                                            SkinOnlyProperties(true, false), colliders));
        cloth.PrepareContacts();
        ASSERT_TRUE(restsOnTheSkin(cloth, skin));
        switch (then) {
        case Then::kVertexTestAtB: {
            // A vertex far from the cloth's reach, as the self-collision
            // response may leave one.
            RecordList<VertexSolidTriangleCollision> contacts;
            const vec3 atB = cornerA + toCornerB;
            skin.ResetContactIndices();
            skin.TestVertexContact(0, atB, atB, false, kThickness, contacts);
            EXPECT_FALSE(contacts.empty());
            if (!contacts.empty()) {
                EXPECT_TRUE(Near(skin.PointFromBary(contacts[0].m_Triangle, contacts[0].m_Weights, 0.0f),
                                 vec3(atB.x, 3, atB.z), 1e-3f));
            }
            break;
        }
        case Then::kClothMovesToB:
            // On a body at rest, the cloth leaves the reach the grid was
            // filled for.
            for (vec3& p : cloth.GetPositions())
                p += toCornerB;
            for (vec3& p : cloth.GetStartPositions())
                p += toCornerB;
            cloth.DetectColliderContacts();
            EXPECT_TRUE(restsOnTheSkin(cloth, skin));
            break;
        case Then::kSkinSlidesUnderA:
            // The floor slides 400 mm along x: other triangles, far from
            // the reach of the last fill, now lie under the cloth.
            for (vec3& p : skin.GetPositions())
                p.x -= 400.0f;
            skin.UpdateOffsetSurface(true, kStep);
            cloth.DetectColliderContacts();
            EXPECT_TRUE(restsOnTheSkin(cloth, skin));
            for (std::uint32_t i = 0; i < 9; ++i) {
                const auto& contacts = cloth.GetVertexRecords()[i].m_Contacts;
                EXPECT_FALSE(contacts.empty()) << i;
                if (contacts.empty())
                    continue;
                const vec3 under = skin.PointFromBary(contacts.front().m_Triangle, contacts.front().m_Weights, 0.0f);
                EXPECT_NEAR(under.x, cloth.GetPositions()[i].x, 1e-3f) << i;
                EXPECT_NEAR(under.z, cloth.GetPositions()[i].z, 1e-3f) << i;
            }
            break;
        }
    }
}

TEST(SolverSkinMesh, AMovedSkinsGridReachesItsFirstAndLastTriangles)
{
    // Two floors of 20 mm squares far apart in one skin, each with half of
    // its triangles, offset surfaces at y = 3: the moved skin's grid spans
    // both, whichever thread of its team met which, so a cloth resting on
    // either meets it.
    constexpr float kStep = 1.0f / 60.0f;
    const ClothScenes::ClothMesh near = ClothScenes::MakeHorizontalGrid(11, 20.0f, vec3(-300, 0, 100));
    const ClothScenes::ClothMesh far = ClothScenes::MakeHorizontalGrid(11, 20.0f, vec3(300, 0, 100));
    std::vector<vec3> positions = near.m_Positions;
    positions.insert(positions.end(), far.m_Positions.begin(), far.m_Positions.end());
    std::vector<std::uint32_t> triangles = near.m_Triangles;
    const auto offset = static_cast<std::uint32_t>(near.m_Positions.size());
    for (const std::uint32_t v : far.m_Triangles)
        triangles.push_back(v + offset);
    for (const vec3& corner : {vec3(-290, 4, 90), vec3(470, 4, -70)}) {
        SCOPED_TRACE(corner.x);
        SkinMesh skin;
        ASSERT_TRUE(skin.Init(positions, triangles));
        skin.PrepareCollision(true);
        Mesh* colliders[] = {&skin};
        DeforTandrel cloth;
        ASSERT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(3, 10.0f, corner),
                                            SkinOnlyProperties(true, false), colliders));
        cloth.PrepareContacts();
        // Moved (here: in place) once the search's team is known.
        skin.UpdateOffsetSurface(true, kStep);
        cloth.DetectColliderContacts();
        for (std::uint32_t i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cloth.GetConstraintKinds()[i], DeforTandrel::kSliding);
            EXPECT_EQ(cloth.GetSolverVertices()[i].m_AttachedCollider, &skin);
        }
    }
}

TEST(SolverSkinMesh, KeptCandidatesFindASkinPartThatMovedFastIntoTheClothsReach)
{
    // A cloth held still, without gravity, 3 mm above a sphere at rest, and
    // a loose 40 mm paddle of the same skin that sweeps 15 mm a step from
    // far away to half a millimetre under one side of the cloth and on. The
    // paddle is in no listing until it comes near. Twice: once with the
    // listing kept from step to step and once listed anew before every
    // step. A listing kept while the paddle moved into a cloth triangle's
    // reach would miss its contacts, and the two would part.
    constexpr float kStep = 1.0f / 150.0f;
    constexpr int kSteps = 40;
    constexpr float kSweep = 15.0f;  // mm a step
    constexpr float kPaddleStart = -300.0f;
    constexpr float kClothHeight = 66.0f;
    // The paddle's offset surface lies half a millimetre under the cloth.
    constexpr float kPaddleHeight = kClothHeight - SkinMesh::kDefaultSkinOffset - 0.5f;
    const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), 60.0f, 24, 12);
    std::vector<vec3> positions = sphere.m_Positions;
    std::vector<std::uint32_t> triangles = sphere.m_Triangles;
    const std::uint32_t paddle = static_cast<std::uint32_t>(positions.size());
    const std::uint32_t firstPaddleTriangle = static_cast<std::uint32_t>(triangles.size() / 3);
    const auto paddleAt = [&](float x) {
        return std::array<vec3, 4>{vec3(x - 20, kPaddleHeight, 52), vec3(x + 20, kPaddleHeight, 52),
                                   vec3(x + 20, kPaddleHeight, 12), vec3(x - 20, kPaddleHeight, 12)};
    };
    for (const vec3& p : paddleAt(kPaddleStart))
        positions.push_back(p);
    for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
        triangles.push_back(paddle + corner);
    std::array<SkinAndCloth, 2> runs;
    for (SkinAndCloth& run : runs)
        ASSERT_TRUE(SetUpClothOverSkin(run, positions, triangles, kClothHeight, kStep));
    std::size_t paddleContacts = 0;
    for (int step = 0; step < kSteps; ++step) {
        runs[1].m_Skin.ForgetCandidates();
        const auto sweep = [&](std::span<vec3> positions) {
            const std::array<vec3, 4> moved = paddleAt(kPaddleStart + kSweep * static_cast<float>(step + 1));
            std::copy(moved.begin(), moved.end(), positions.begin() + paddle);
        };
        for (SkinAndCloth& run : runs)
            StepClothOverSkin(run, kStep, sweep);
        SCOPED_TRACE(step);
        const std::vector<StepContact> kept = ContactsOf(runs[0].m_Cloth);
        ASSERT_EQ(kept, ContactsOf(runs[1].m_Cloth));
        for (const auto& [element, skinElement, time] : kept) {
            if (element < 100000 && skinElement >= firstPaddleTriangle)
                ++paddleContacts;
        }
        ASSERT_TRUE(SamePositions(runs[0].m_Cloth, runs[1].m_Cloth));
    }
    EXPECT_GT(paddleContacts, 0u);
}

TEST(SolverSkinMesh, AMovedSkinsContactsLieUnderTheClothOnEveryTeam)
{
    // A 1100 mm floor of 10 mm squares under a 700 mm cloth resting 1 mm
    // above its offset surface: more of its triangles within the cloth's
    // reach than a grid build takes on one thread. The floor then slides
    // 200 mm along x, farther than a triangle, and its grid is made anew:
    // the search must meet every vertex's triangle where it lies now, not
    // where the last build left it, and every team the same contacts.
    constexpr float kStep = 1.0f / 60.0f;
    constexpr float kSlide = 200.0f;
    const ClothScenes::ClothMesh floor = ClothScenes::MakeHorizontalGrid(111, 10.0f, vec3(-550, 0, 550));
    using Contact = std::tuple<std::uint32_t, std::uint32_t, float, std::array<float, 3>>;
    const auto contactsOf = [&](int threads) {
        Tandrel::Test::ThreadCount count(threads);
        SkinMesh skin;
        EXPECT_TRUE(skin.Init(floor.m_Positions, floor.m_Triangles));
        skin.PrepareCollision(true);
        skin.UpdateOffsetSurface(true, kStep);
        Mesh* colliders[] = {&skin};
        DeforTandrel cloth;
        EXPECT_TRUE(ClothScenes::SetupCloth(cloth, ClothScenes::MakeHorizontalGrid(36, 20.0f, vec3(-355, 4, 355)),
                                            SkinOnlyProperties(true, false), colliders));
        cloth.PrepareContacts();
        for (vec3& p : skin.GetPositions())
            p.x -= kSlide;
        skin.UpdateOffsetSurface(true, kStep);
        cloth.DetectColliderContacts();
        std::vector<Contact> contacts;
        const auto records = std::as_const(cloth).GetVertexRecords();
        for (std::uint32_t v = 0; v < records.size(); ++v) {
            const auto& found = records[v].m_Contacts;
            EXPECT_FALSE(found.empty()) << v;
            for (const VertexSolidTriangleCollision& c : found) {
                contacts.emplace_back(v, c.m_Triangle, c.m_Time,
                                      std::array<float, 3>{c.m_Weights.x, c.m_Weights.y, c.m_Weights.z});
            }
            if (found.empty())
                continue;
            const vec3 under = skin.PointFromBary(found.front().m_Triangle, found.front().m_Weights, 0.0f);
            EXPECT_NEAR(under.x, cloth.GetPositions()[v].x, 1e-3f) << v;
            EXPECT_NEAR(under.z, cloth.GetPositions()[v].z, 1e-3f) << v;
        }
        return contacts;
    };
    const std::vector<Contact> one = contactsOf(1);
    EXPECT_GE(one.size(), 36u * 36u);
    for (const int team : {2, 3, 4, 8}) {
        SCOPED_TRACE(team);
        EXPECT_EQ(contactsOf(team), one);
    }
}
