/*
 * Turns a cloth mesh, its rest shape, hinges and seams into the springs, rest areas, bending
 * coefficients, masses and work arrays of a mass-spring cloth solver, and sets the material values
 * of its triangles. SetupCloth drives the construction: it empties the old cloth, checks the
 * input, builds the mesh, then lets Build fill springs, triangles and hinges in that order,
 * because each looks up what the one before it made. The work arrays come last, since masses need
 * rest areas and the shared block slots need the finished spring indices. Simulated vertices and
 * cloth triangles come first in their arrays, so two counts separate them from the rest.
 * PrepareCollision sizes the search grids and contact lists from the same counts and from the
 * collision switches.
 */
#include "Cloth/Solver/DeforTandrel.h"

#include "Cloth/Solver/GroundTriangle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <omp.h>

namespace Tandrel {

namespace {

constexpr float kSpringStiffness = 100000.0f;
constexpr float kSpringDamping = 0.0001f;
// A triangle under this rest area is stored with area 0, so it adds no mass to its corners and its
// hinges get no bending coefficients.
constexpr float kMinimumRestArea = 0.0001f;
// Compared with twice the area, not the area itself, because the cross product it is tested
// against is twice the area.
constexpr float kDegenerateRestArea = 0.000001f;
constexpr float kMinimumHingeEdge = 0.000001f;
constexpr float kMinimumMass = 0.00001f;
constexpr float kOneThird = 0.33333334f;

// True for an empty list. One NaN or infinite coordinate is enough to fail the whole mesh.
bool AllFinite(std::span<const vec3> points)
{
    return std::all_of(points.begin(), points.end(), [](const vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

// The indices are unsigned, so the upper bound is the whole range check. An empty list passes for
// any bound, even 0.
bool AllBelow(std::span<const std::uint32_t> indices, std::size_t bound)
{
    return std::all_of(indices.begin(), indices.end(), [bound](std::uint32_t i) { return i < bound; });
}

// Pairs lie flat as a0, b0, a1, b1, so 6 indices need at least 3 rest lengths. Surplus lengths are
// allowed and are not read.
bool SeamPairsFit(std::span<const std::uint32_t> pairs, std::span<const float> restLengths, std::size_t vertexCount)
{
    return pairs.size() % 2 == 0 && restLengths.size() >= pairs.size() / 2 && AllBelow(pairs, vertexCount);
}

// A point past the end of the list has angle 0, so a caller without grain angles can pass an empty
// span.
float GrainAngle(std::span<const float> angles, std::uint32_t point)
{
    return point < angles.size() ? angles[point] : 0.0f;
}

}  // namespace

DeforTandrel::DeforTandrel() : m_Timer(2)
{
    ResetPointers();
}

DeforTandrel::~DeforTandrel()
{
    ClearArrays();
}

// Empties what a built cloth holds and returns the counters to their unbuilt values. It leaves
// m_Colliders and m_SubLayers alone: SetupCloth clears the colliders itself, and ClearArrays the
// layers.
void DeforTandrel::ResetPointers()
{
    // A step underway has no cloth left to run on.
    DropStep();
    m_Triangles = {};
    m_Vertices = {};
    m_Edges = {};
    m_Hinges = {};
    m_Springs = {};
    m_ConstraintKinds = {};
    m_PreviousDisplacements = {};
    m_PreviousVelocities = {};
    m_Masses = {};
    m_ConstraintDirections = {};
    m_VertexContactSprings = {};
    // AllocateThreadBuffers stores a count of at least 1, so -1 matches no team and marks the
    // thread buffers as not made.
    m_ThreadSetCount = -1;
    m_RightHandSide = {};
    m_WeightedMasses = {};
    m_ContactSprings = {};
    m_StiffnessBlocks = {};
    m_ContactBlocks = {};
    m_MassBlocks = {};
    m_Preconditioner = {};
    m_Z = {};
    m_P = {};
    m_NextP = {};
    m_Q = {};
    m_R = {};
    m_Solution = {};
    m_ShareForces = {};
    m_ShareBlocks = {};
    m_SharedSlots = {};
    m_SharedSprings = {};
    m_SlottedElasticSprings = {};
    m_ChunkSums = {};
    m_ChunkCursors.reset();
    m_SimulatedCount = 0;
    m_ClothTriangleCount = 0;
    m_MeshEdgeSpringCount = 0;
    m_EdgeSprings = {};
    m_OtherSpringRowsFresh = false;
    m_ProductRowsCurrent = false;
    m_Multilevel.Clear();
    m_SweepBlocks = {};
    m_MultilevelShape = {0, 0, 0};
    m_ProximityVertices = {};
    m_ProximityEdges = {};
    m_ProximityListTeam = 0;
    m_TriangleFrictions = {};
    m_VertexFrictions = {};
    m_EdgeFrictions = {};
    m_FilterEdgeEnds = {};
    m_AvoidanceRecords = {};
    m_TipLinksCarryStiffness = false;
    m_LastIterationCount = 0;
    m_LastResidualRatio = 0.0;
    m_LastSolveStop = SolveStop::kNone;
}

// Unlike ResetPointers, this also forgets the layer map, so SetupCloth, which calls only
// ResetPointers, does not drop the layers through it.
void DeforTandrel::ClearArrays()
{
    ResetPointers();
    m_SubLayers.clear();
}

// More than a property reset: the closing ResetPointers also empties a built cloth. The two
// friction calls come after the inherited defaults so that the constants named here have the last
// word.
void DeforTandrel::InitDefaults()
{
    DeforTandrelProperties::InitDefaults();
    SetStaticFriction(kDefaultStaticFriction);
    SetKineticFriction(kDefaultKineticFriction);
    SetActiveVertexCount(0);
    SetActiveTriangleCount(0);
    SetFrame(-1, FLT_MAX);
    ResetPointers();
}

// ClearArrays is needed besides InitDefaults, whose own ResetPointers would leave the layer map in
// place.
void DeforTandrel::Reset()
{
    Mesh::FreeArrays();
    InteractiveMesh::FreeArrays(true);
    ClearArrays();
    InitDefaults();
}

// Ground colliders hold their own height and collision switch, so both are handed on here. The
// collider list must be filled before this call, as SetupCloth does, or a new ground keeps its
// former values. The cast gives null for other kinds of collider, which are passed over.
void DeforTandrel::SetProperties(const DeforTandrelProperties& properties)
{
    CopyProperties(properties);
    for (Mesh* collider : m_Colliders) {
        if (auto* ground = dynamic_cast<GroundTriangle*>(collider)) {
            ground->SetHeight(m_GroundHeight);
            ground->SetCollision(m_GroundCollision);
        }
    }
}

// Lets Build index vertices, rest points and triangles without tests of its own. It changes
// nothing, prints the first mismatch it meets and returns false.
bool DeforTandrel::CheckInput(std::uint32_t simulatedCount, std::span<const vec3> positions,
                              std::span<const vec3> restPositions, std::span<const std::uint32_t> triangles,
                              std::span<const std::uint32_t> restTriangles, std::span<const BendingWing> hinges,
                              std::span<const std::uint32_t> seam1Pairs, std::span<const float> seam1RestLengths,
                              std::span<const std::uint32_t> seam2Pairs,
                              std::span<const float> seam2RestLengths) const
{
    const std::size_t n = positions.size();
    const std::size_t triangleCount = triangles.size() / 3;
    // The remainder test comes with the others because triangleCount above rounds down: 10 indices
    // would count as 3 triangles with one index left over.
    if (triangles.size() % 3 != 0 || !AllBelow(triangles, n) || !AllFinite(positions)) {
        std::fprintf(stderr, "DeforTandrel::SetupCloth: the cloth mesh has a broken triangle or position; "
                             "cloth not built\n");
        return false;
    }
    // Rest point i is vertex i for the simulated vertices, which the tip
    // links rely on.
    if (!restPositions.empty()
        && (restTriangles.size() != triangles.size() || !AllBelow(restTriangles, restPositions.size())
            || restPositions.size() < std::min<std::size_t>(simulatedCount, n) || !AllFinite(restPositions))) {
        std::fprintf(stderr, "DeforTandrel::SetupCloth: the rest shape does not match the cloth mesh; "
                             "cloth not built\n");
        return false;
    }
    // Without a rest shape Build measures the mesh positions themselves, so the vertex count is
    // then also the bound for rest points.
    const std::size_t restCount = restPositions.empty() ? n : restPositions.size();
    for (const BendingWing& hinge : hinges) {
        // Tips need both bounds because Build uses a tip's vertex number directly as a rest point
        // number. With 100 vertices and 80 rest points, tip 85 fits the mesh but not the rest
        // shape. The hinge ends need only the mesh bound, since their rest points are found
        // through the rest triangles.
        const bool verticesFit = hinge.m_Tip1 < n && hinge.m_Tip2 < n && hinge.m_Hinge1 < n && hinge.m_Hinge2 < n
            && hinge.m_Tip1 < restCount && hinge.m_Tip2 < restCount;
        if (!verticesFit || hinge.m_Triangle1 >= triangleCount || hinge.m_Triangle2 >= triangleCount) {
            std::fprintf(stderr, "DeforTandrel::SetupCloth: a bending hinge names no vertex or triangle of the "
                                 "cloth; cloth not built\n");
            return false;
        }
    }
    if (!SeamPairsFit(seam1Pairs, seam1RestLengths, n) || !SeamPairsFit(seam2Pairs, seam2RestLengths, n)) {
        std::fprintf(stderr, "DeforTandrel::SetupCloth: a seam pair names no vertex of the cloth or lacks its "
                             "rest length; cloth not built\n");
        return false;
    }
    return true;
}

// The old cloth is dropped before the input is checked, so a false return leaves no cloth to
// simulate, while the new colliders and properties stay set. Hinges are taken by value because
// Build writes spring indices and coefficients into them.
bool DeforTandrel::SetupCloth(std::uint32_t simulatedCount, std::span<const vec3> positions,
                              std::span<const vec3> restPositions, std::uint32_t clothTriangleCount,
                              std::span<const std::uint32_t> triangles, std::span<const std::uint32_t> restTriangles,
                              std::span<const float> grainAngles, std::vector<BendingWing> hinges,
                              std::span<const std::uint32_t> seam1Pairs, std::span<const float> seam1RestLengths,
                              std::span<const std::uint32_t> seam2Pairs, std::span<const float> seam2RestLengths,
                              std::span<Mesh* const> colliders, const DeforTandrelProperties& properties)
{
    ResetPointers();
    m_Colliders.clear();
    for (Mesh* collider : colliders) {
        // With nulls dropped here, later loops such as the one in PrepareCollision call each
        // collider without a test. The bare pointers are kept, so the colliders must stay alive
        // while the cloth uses them.
        if (collider != nullptr)
            m_Colliders.push_back(collider);
    }
    SetProperties(properties);
    Mesh::FreeArrays();
    InteractiveMesh::FreeArrays(true);
    if (!CheckInput(simulatedCount, positions, restPositions, triangles, restTriangles, hinges, seam1Pairs,
                    seam1RestLengths, seam2Pairs, seam2RestLengths))
        return false;
    // The cloth keeps the hinges for its lifetime; a list built by appending
    // holds up to twice the room it needs. Trimmed now, before the cloth's
    // own arrays exist, the copy costs no peak memory.
    hinges.shrink_to_fit();

    const std::uint32_t n = static_cast<std::uint32_t>(positions.size());
    std::vector<float> coordinates;
    // The cast makes the product 64 bits wide on 64-bit systems, so that three times a large
    // vertex count does not wrap.
    coordinates.reserve(3 * static_cast<std::size_t>(n));
    for (const vec3& p : positions)
        coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
    if (!Setup(n, coordinates, 3, triangles))
        return false;
    // Both counts are held to what the mesh has: 500 asked for on a mesh of 400 vertices gives
    // 400. They must be set before Build, which uses them to decide which edges get springs and
    // which triangles get a rest frame.
    m_SimulatedCount = std::min(simulatedCount, n);
    m_ClothTriangleCount = std::min(clothTriangleCount, GetTriangleCount());
    SetActiveVertexCount(static_cast<std::int32_t>(m_SimulatedCount));
    SetActiveTriangleCount(static_cast<std::int32_t>(m_ClothTriangleCount));
    // Moved in before Build, which sizes the spring array by the number of hinges and then
    // completes each one.
    m_Hinges = std::move(hinges);

    Build(restPositions, restTriangles, grainAngles, seam1Pairs, seam1RestLengths, seam2Pairs, seam2RestLengths);

    // Vertices past the simulated ones are fixed: with 5 vertices and 3 simulated the kinds are
    // free, free, free, fixed, fixed. ComputeWeightedMasses turns the kinds into mass factors.
    m_ConstraintKinds.assign(n, kFixed);
    std::fill_n(m_ConstraintKinds.begin(), m_SimulatedCount, kFree);
    for (DeforTandrelVertex& vertex : m_Vertices)
        vertex.m_AttachedCollider = nullptr;
    m_ConstraintDirections.assign(n, vec3(0.0f, 1.0f, 0.0f));
    // Has to follow Build: the masses are summed from the rest areas, and the shared slots from
    // the spring indices of triangles and hinges.
    AllocateAccumulators();
    return true;
}

// Gives k when the edge joins corners k and k + 1, in either direction, and -1 when the triangle
// lacks it. In a triangle with corners 7, 4, 9 the edge 7-9 is k = 2, because the corner after the
// last is the first again.
std::int32_t DeforTandrel::FindLocalEdge(std::uint32_t triangle, std::uint32_t u, std::uint32_t v) const
{
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = GetCorner(triangle, k);
        const std::uint32_t b = GetCorner(triangle, (k + 1) % 3);
        if ((a == u && b == v) || (a == v && b == u))
            return k;
    }
    return -1;
}

// Fills the springs first, then the triangles, which copy spring indices, then the hinges, which
// read the triangles' springs and rest areas.
void DeforTandrel::Build(std::span<const vec3> restPositions, std::span<const std::uint32_t> restTriangles,
                         std::span<const float> grainAngles, std::span<const std::uint32_t> seam1Pairs,
                         std::span<const float> seam1RestLengths, std::span<const std::uint32_t> seam2Pairs,
                         std::span<const float> seam2RestLengths)
{
    const std::uint32_t n = GetMeshVertexCount();
    const std::uint32_t triangleCount = GetTriangleCount();
    const std::uint32_t edgeCount = GetEdgeCount();
    m_Triangles.assign(triangleCount, DeforTandrelTriangle());
    m_Vertices.assign(n, DeforTandrelVertex());
    m_Edges.assign(edgeCount, DeforTandrelEdge());

    const bool restGiven = !restPositions.empty();
    const std::span<const vec3> rest = restGiven ? restPositions : std::span<const vec3>(m_Positions);
    const std::span<const std::uint32_t> restCorners = restGiven ? restTriangles : GetTriangleIndices();
    // Rest points are reached through a triangle's corner, not through the vertex number, so one
    // mesh vertex may have different rest points in different triangles, as where pattern pieces
    // meet.
    const auto restPoint = [&](std::uint32_t triangle, int corner) { return rest[restCorners[3 * triangle + corner]]; };

    const std::span<const InteractiveEdge> edges = GetEdgeRecords();
    // This condition must stay the same as the skip in the loop below: the count decides where the
    // tip links start, and the loop must fill exactly the slots before them.
    m_MeshEdgeSpringCount = static_cast<std::uint32_t>(std::count_if(edges.begin(), edges.end(), [&](const auto& e) {
        return e.m_VertexA < m_SimulatedCount && e.m_VertexB < m_SimulatedCount;
    }));
    const std::size_t seam1Count = seam1Pairs.size() / 2;
    const std::size_t seam2Count = seam2Pairs.size() / 2;
    // The array holds mesh edges, tip links, first seams, second seams, in that order. With 300
    // edge springs, 200 hinges and seams of 10 and 5 pairs, the tip links are 300 to 499 and the
    // seams 500 to 509 and 510 to 514.
    m_Springs.assign(m_MeshEdgeSpringCount + m_Hinges.size() + seam1Count + seam2Count, DeforTandrelSpring());

    // Mesh-edge springs, with the mean rest length of the edge over its
    // triangles.
    m_EdgeSprings.assign(edgeCount, kNoSpring);
    std::uint32_t next = 0;
    for (std::uint32_t e = 0; e < edgeCount; ++e) {
        const InteractiveEdge& edge = edges[e];
        // An edge with an end that is not simulated keeps kNoSpring in m_EdgeSprings and takes no
        // slot.
        if (edge.m_VertexA >= m_SimulatedCount || edge.m_VertexB >= m_SimulatedCount)
            continue;
        float sum = 0.0f;
        for (const std::uint32_t t : edge.m_AdjacentTriangles) {
            // Each adjacent triangle measures the edge by its own rest corners, which may differ:
            // 1.0 in one and 1.2 in the other give a rest length of 1.1.
            const std::int32_t k = FindLocalEdge(t, edge.m_VertexA, edge.m_VertexB);
            if (k >= 0)
                sum += (restPoint(t, (k + 1) % 3) - restPoint(t, k)).Length();
        }
        DeforTandrelSpring& spring = m_Springs[next];
        spring.m_Type = DeforTandrelSpring::kMeshEdge;
        spring.m_VertexA = edge.m_VertexA;
        spring.m_VertexB = edge.m_VertexB;
        spring.m_Stiffness = kSpringStiffness;
        spring.m_Damping = kSpringDamping;
        // The empty case avoids dividing 0 by 0, which would make the rest length NaN.
        spring.m_RestLength =
            edge.m_AdjacentTriangles.empty() ? 0.0f : sum / static_cast<float>(edge.m_AdjacentTriangles.size());
        m_EdgeSprings[e] = next++;
    }
    for (std::size_t w = 0; w < m_Hinges.size(); ++w) {
        DeforTandrelSpring& spring = m_Springs[m_MeshEdgeSpringCount + w];
        spring.m_Type = DeforTandrelSpring::kTipLink;
        spring.m_VertexA = m_Hinges[w].m_Tip1;
        spring.m_VertexB = m_Hinges[w].m_Tip2;
        spring.m_Stiffness = kSpringStiffness;
        spring.m_Damping = kSpringDamping;
        // Indexed by vertex number, unlike the edges above, so the rest point of a simulated
        // vertex must carry that vertex's own number.
        spring.m_RestLength = (rest[spring.m_VertexA] - rest[spring.m_VertexB]).Length();
    }
    std::size_t seamSpring = m_MeshEdgeSpringCount + m_Hinges.size();
    // The cursor seamSpring is shared by both calls, so the second list continues where the first
    // ended and the order of the calls fixes the layout. The lengths come from the caller and are
    // not measured on the rest shape.
    const auto addSeams = [&](std::span<const std::uint32_t> pairs, std::span<const float> lengths,
                              std::int32_t type) {
        for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
            DeforTandrelSpring& spring = m_Springs[seamSpring++];
            spring.m_Type = type;
            spring.m_VertexA = pairs[2 * i];
            spring.m_VertexB = pairs[2 * i + 1];
            // The value is copied into the spring at this point, which is why SetupCloth sets the
            // properties before it builds.
            spring.m_Stiffness = m_SeamStiffness;
            spring.m_Damping = kSpringDamping;
            spring.m_RestLength = lengths[i];
        }
    };
    addSeams(seam1Pairs, seam1RestLengths, DeforTandrelSpring::kSeamFirst);
    addSeams(seam2Pairs, seam2RestLengths, DeforTandrelSpring::kSeamSecond);

    for (std::uint32_t i = 0; i < triangleCount; ++i) {
        DeforTandrelTriangle& triangle = m_Triangles[i];
        const vec3 r0 = restPoint(i, 0);
        const vec3 r1 = restPoint(i, 1);
        const vec3 r2 = restPoint(i, 2);
        // The length of a cross product has no sign, so this area cannot tell the winding; the
        // signed test below does that for a given rest shape, using x and y only. Corners (0,0),
        // (0,1), (1,0) have area 0.5 but a signed value of -1, and so count as degenerate.
        const float area = 0.5f * Cross(r1 - r0, r2 - r0).Length();
        // Clockwise in the pattern plane counts as degenerate too.
        const bool degenerate = restGiven
            ? (r2.y - r0.y) * (r1.x - r0.x) - (r2.x - r0.x) * (r1.y - r0.y) < kDegenerateRestArea
            : 2.0f * area < kDegenerateRestArea;
        triangle.m_RestArea = (area < kMinimumRestArea || degenerate) ? 0.0f : area;
        // Triangles past the cloth still have a rest area, which ComputeMasses reads, but they get
        // neither a rest frame nor springs.
        if (i >= m_ClothTriangleCount)
            continue;
        // The angle at the triangle's first rest corner stands for the whole triangle.
        triangle.SetRestFrame(r0, r1, r2, GrainAngle(grainAngles, restCorners[3 * i]));
        const InteractiveTriangle& record = GetTriangleRecords()[i];
        // An entry can be kNoSpring, where the edge touches a vertex that is not simulated.
        for (int k = 0; k < 3; ++k)
            triangle.m_Springs[k] = m_EdgeSprings[record.m_Edges[k]];
    }

    // Kept last because BuildHinge reads the springs and rest areas of both triangles, whichever
    // numbers they have.
    for (std::uint32_t w = 0; w < m_Hinges.size(); ++w)
        BuildHinge(w, rest, restCorners, grainAngles);
}

// Links a hinge to its springs and works out its bending coefficients from the rest shape. Every
// early return leaves the coefficients at zero, while the spring links are already set.
void DeforTandrel::BuildHinge(std::uint32_t w, std::span<const vec3> rest,
                              std::span<const std::uint32_t> restCorners, std::span<const float> grainAngles)
{
    BendingWing& hinge = m_Hinges[w];
    const std::uint32_t t1 = hinge.m_Triangle1;
    const std::uint32_t t2 = hinge.m_Triangle2;
    // The order is fixed: both sides at the first tip, the hinge edge, both sides at the second
    // tip. The hinge edge is looked up once, in the first triangle, because both triangles share
    // it.
    hinge.m_Springs = {FindTriangleSpring(t1, hinge.m_Tip1, hinge.m_Hinge1),
                       FindTriangleSpring(t1, hinge.m_Tip1, hinge.m_Hinge2),
                       FindTriangleSpring(t1, hinge.m_Hinge2, hinge.m_Hinge1),
                       FindTriangleSpring(t2, hinge.m_Tip2, hinge.m_Hinge1),
                       FindTriangleSpring(t2, hinge.m_Tip2, hinge.m_Hinge2)};
    hinge.m_TipLink = m_MeshEdgeSpringCount + w;
    hinge.m_Coefficients = {};

    const std::int32_t k1 = FindLocalEdge(t1, hinge.m_Hinge1, hinge.m_Hinge2);
    const std::int32_t k2 = FindLocalEdge(t2, hinge.m_Hinge1, hinge.m_Hinge2);
    // A hinge whose triangles do not share its hinge edge bends nothing.
    if (k1 < 0 || k2 < 0)
        return;
    // The remainder lets callers ask for k + 1 and k + 2 past the last corner: for k = 2 these are
    // corners 0 and 1. Corner k + 2 is the one opposite the edge, the tip.
    const auto corner = [&](std::uint32_t t, std::int32_t k) { return restCorners[3 * t + (k % 3)]; };
    const std::uint32_t pIndex = corner(t1, k1);
    const std::uint32_t qIndex = corner(t1, k1 + 1);
    const vec3 p = rest[pIndex];
    const vec3 q = rest[qIndex];
    const vec3 tip1 = rest[corner(t1, k1 + 2)];
    vec3 p2 = rest[corner(t2, k2)];
    vec3 q2 = rest[corner(t2, k2 + 1)];
    // Two triangles wound alike run along their shared edge in opposite directions. With corners
    // 0, 1, 2 and 2, 1, 3, p and q are 1 and 2 while p2 and q2 are 2 and 1, so p - q and q2 - p2
    // point the same way, as the formulas need. A flipped second triangle such as 1, 2, 3 reaches
    // that state by the swap.
    if (hinge.m_Flip)
        std::swap(p2, q2);
    const vec3 tip2 = rest[corner(t2, k2 + 2)];

    // Done before the area test, so a hinge too small to bend still has its blend.
    // UpdateBendingDirections passes the two points in this same order.
    hinge.SetGrainBlend(rest, qIndex, pIndex, GrainAngle(grainAngles, qIndex));

    const float a1 = m_Triangles[t1].m_RestArea;
    const float a2 = m_Triangles[t2].m_RestArea;
    const float e1 = (p - q).Length();
    const float e2 = (q2 - p2).Length();
    // The areas and edge lengths are divisors below. Triangles that Build found degenerate have
    // area 0 and stop here.
    if (a1 < kMinimumRestArea || a2 < kMinimumRestArea || e1 < kMinimumHingeEdge || e2 < kMinimumHingeEdge)
        return;
    // Each term is the edge length over the triangle's height. Two triangles with edge 1 and area
    // 0.5 have height 1, so l is 1 + 1 = 2.
    const float l = e2 * e2 / (2.0f * a2) + e1 * e1 / (2.0f * a1);
    // Area over edge is half the triangle's height: 0.5 / 1 gives 0.5 where the height is 1.
    const float h1 = a1 / e1;
    const float h2 = a2 / e2;
    const vec3 edge1 = (p - q) / a1;
    const vec3 edge2 = (q2 - p2) / a2;
    // Each dot product measures the angle at one end of the hinge edge: it is zero when the tip
    // stands straight above that end, and changes sign as the angle passes 90 degrees. The alphas
    // already contain l and the betas do not, which decides where l is written out in the list
    // below.
    const float alpha1 = l * Dot((tip1 - p) / a1, edge1);
    const float beta1 = Dot((tip1 - q) / a1, edge1);
    const float alpha2 = l * Dot((tip2 - q2) / a2, edge2);
    const float beta2 = Dot((tip2 - p2) / a2, edge2);
    const float edge1Squared = edge1.LengthSquared();
    const float edge2Squared = edge2.LengthSquared();
    // The entries are told apart by position alone, so their order must not change. Each contains
    // the factor l exactly once, either written out or inside an alpha.
    hinge.m_Coefficients = {
        -l * e1 / a1,
        -l * e2 / a2,
        -h1 * alpha1,
        -h2 * alpha2,
        h1 * l * beta1,
        h2 * l * beta2,
        -alpha1,
        l * beta1,
        beta1 * alpha1 * h1 * h1,
        beta2 * alpha2 * h2 * h2,
        -edge2Squared * alpha2 * h2 * h2,
        edge2Squared * l * beta2 * h2 * h2,
        -0.5f * edge1Squared * l * edge2Squared * h1 * h2,
    };
}

// Clears the motion carried from step to step, so a new cloth starts at rest. AllocateWorkArrays
// is separate and does not assign these two arrays.
void DeforTandrel::AllocateAccumulators()
{
    const std::size_t n = GetMeshVertexCount();
    m_PreviousDisplacements.assign(n, vec3());
    m_PreviousVelocities.assign(n, vec3());
    AllocateWorkArrays();
}

void DeforTandrel::AllocateWorkArrays()
{
    const std::size_t n = GetMeshVertexCount();
    // Sized before the call below, which gives up when the array does not have one mass per
    // vertex.
    m_Masses.assign(n, 0.0f);
    ComputeMasses();
    m_WeightedMasses.assign(n, 0.0f);
    m_RightHandSide.assign(n, vec3());
    m_MassBlocks.assign(n, mat3::Zero());
    m_Preconditioner.assign(n, mat3::Zero());
    m_Z.assign(n, vec3());
    m_P.assign(n, vec3());
    m_NextP.assign(n, vec3());
    m_Q.assign(n, vec3());
    m_R.assign(n, vec3());
    m_Solution.assign(n, vec3());
    AllocateThreadBuffers();
    m_ContactSprings = {};
    m_ContactSprings.reserve(kContactSpringStep);
    m_StiffnessBlocks = {};
    m_ContactBlocks = {};
    LayOutSpringBlocks();
    // Every list is constructed in place with the address of m_RecordPool, which has to stay valid
    // as long as the lists do.
    m_VertexContactSprings.clear();
    m_VertexContactSprings.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        m_VertexContactSprings.emplace_back(&m_RecordPool);
}

// Sizes two kinds of buffers: those counted by threads, which fit only the team they were made
// for, and those counted by kShares, which do not depend on the team.
void DeforTandrel::AllocateThreadBuffers()
{
    InteractiveMesh::AllocateThreadBuffers();
    ReserveSearchRoom(m_ProximityVertexTriangle || m_ProximityEdgeEdge || m_IntersectionResolution,
                      m_SelfCollisionTriangleVertex || m_SelfCollisionEdgeEdge);
    const int threads = std::max(omp_get_max_threads(), 1);
    m_ShareForces.resize(kShares);
    for (std::vector<vec3>& buffer : m_ShareForces)
        buffer.assign(GetMeshVertexCount(), vec3());
    // Two sums for each chunk of vertices, with the division rounded up so that a last, partly
    // filled chunk has its own. If a chunk held 100 vertices, 250 vertices would make 3 chunks and
    // 6 sums.
    m_ChunkSums.assign(2 * ((GetMeshVertexCount() + kSolveChunk - 1) / kSolveChunk), 0.0);
    m_ChunkCursors = std::make_unique<ChunkCursor[]>(2 * static_cast<std::size_t>(threads));
    m_ThreadSetCount = threads;
    // One entry more than there are threads, so that each range can end where the next begins. For
    // 4 threads the three arrays hold 5, 4 * 5 = 20 and 5 entries, and the avoidance lists below
    // number 2 * 4 * 4 = 32.
    m_ContactSpringStarts.assign(static_cast<std::size_t>(threads) + 1, 0);
    m_ContactOwnerStarts.assign(static_cast<std::size_t>(threads) * (static_cast<std::size_t>(threads) + 1), 0);
    m_ProximityListStarts.assign(static_cast<std::size_t>(threads) + 1, {0, 0});
    m_AvoidanceRecords.clear();
    const std::size_t buffers = 2 * static_cast<std::size_t>(threads) * static_cast<std::size_t>(threads);
    m_AvoidanceRecords.reserve(buffers);
    for (std::size_t k = 0; k < buffers; ++k)
        m_AvoidanceRecords.emplace_back(&m_RecordPool);
    AllocateBlockBuffers();
}

// Finds the mesh-edge springs whose blocks several shares add to, and gives each a slot in
// separate buffers so that shares working at the same time do not write to the same block. Springs
// reached by a single share need no slot, apart from the elastic case below.
void DeforTandrel::AllocateBlockBuffers()
{
    // The one share that reaches each mesh-edge spring, or kManyShares.
    constexpr std::uint8_t kNoShare = 0xFF;
    // Share numbers are kept in the same byte as the two marks, so kShares must not exceed 254, or
    // a share number would be taken for a mark.
    constexpr std::uint8_t kManyShares = 0xFE;
    const std::size_t edgeSprings = std::min<std::size_t>(m_MeshEdgeSpringCount, m_Springs.size());
    std::vector<std::uint8_t> reachedBy(edgeSprings, kNoShare);
    for (std::size_t k = 0; k < kShares; ++k) {
        const auto reach = [&](std::uint32_t spring) {
            if (spring >= edgeSprings)
                return;
            std::uint8_t& share = reachedBy[spring];
            // The first share to reach a spring is noted, the same share again changes nothing,
            // and another turns the entry into kManyShares, which no later share can undo. Shares
            // 2, 2, 5 leave 2, then 2, then kManyShares.
            share = share == kNoShare || share == k ? static_cast<std::uint8_t>(k) : kManyShares;
        };
        // The slots hold only while the passes that add to the blocks split triangles and hinges
        // in this same way. Another split there would let two shares meet on a spring without a
        // slot.
        const ElementShare triangles = ElementShareOf(k, kShares, m_ClothTriangleCount);
        for (std::size_t t = triangles.m_First; t < triangles.m_Last; ++t) {
            for (const std::uint32_t spring : m_Triangles[t].m_Springs)
                reach(spring);
        }
        // Hinges are split on their own count, so a spring inside one triangle share may still be
        // reached by a different hinge share and then becomes shared.
        const ElementShare hinges = ElementShareOf(k, kShares, m_Hinges.size());
        for (std::size_t w = hinges.m_First; w < hinges.m_Last; ++w) {
            for (const std::uint32_t spring : m_Hinges[w].m_Springs)
                reach(spring);
        }
    }
    // An elastic spring starts from its own blocks, to which a buffer adds
    // its share's sum; in place the share would add to them one by one.
    m_SlottedElasticSprings.clear();
    // The two arrays are inverses: m_SharedSlots goes from spring to slot, m_SharedSprings from
    // slot to spring. If only springs 4 and 9 are shared, they get slots 0 and 1, and the second
    // array is 4, 9.
    m_SharedSlots.assign(edgeSprings, kNoSpring);
    m_SharedSprings.clear();
    for (std::size_t s = 0; s < edgeSprings; ++s) {
        const bool elastic = m_Springs[s].m_Elastic;
        if (elastic)
            m_SlottedElasticSprings.push_back(static_cast<std::uint32_t>(s));
        const std::uint8_t share = reachedBy[s];
        // Share 0 is the exception for elastic springs because it has no buffer and adds in place.
        if (share == kManyShares || (elastic && share != 0 && share != kNoShare)) {
            m_SharedSlots[s] = static_cast<std::uint32_t>(m_SharedSprings.size());
            m_SharedSprings.push_back(static_cast<std::uint32_t>(s));
        }
    }
    // One buffer fewer than there are shares, as share 0 writes straight to the blocks. Each has
    // one block per shared spring.
    m_ShareBlocks.assign(kShares - 1, std::vector<mat3>(m_SharedSprings.size(), mat3::Zero()));
}

// Empties and resizes the search grids and reserves contact room for the present mesh and
// switches. The argument is not used.
void DeforTandrel::PrepareCollision(bool)
{
    m_CollisionPrepared = true;
    // The grids are emptied below, so candidates listed earlier must not be carried over; the next
    // search lists anew.
    m_ProximityCandidates.Forget();
    m_VertexHitCandidates.Forget();
    // Twice the element count, capped because the grids take a signed 32-bit size: 1000 triangles
    // give 2000.
    const auto size = [](std::size_t count) { return static_cast<std::int32_t>(std::min<std::size_t>(2 * count, INT32_MAX)); };
    m_TriangleGrid.Clear();
    m_TriangleGrid.Init(size(GetTriangleCount()), 20);
    m_VertexGrid.Clear();
    m_VertexGrid.Init(size(GetMeshVertexCount()), 40);
    // The boxes of a listing of kept pairs grow by a skin of at most a
    // quarter of the mean box and enter up to two cells of twice the mean
    // along each axis.
    constexpr std::size_t kListingCellsPerElement = 8;
    // Two cells along each of three axes make 2 * 2 * 2 = 8 entries an element, so 10000 triangles
    // reserve 80000. The room is taken only when a switch that uses this grid is on.
    if (m_ProximityVertexTriangle || m_ProximityEdgeEdge || m_IntersectionResolution)
        m_TriangleGrid.ReserveEntries(kListingCellsPerElement * GetTriangleCount());
    if (m_SelfCollisionTriangleVertex)
        m_VertexGrid.ReserveEntries(kListingCellsPerElement * GetMeshVertexCount());
    m_EdgeGrid.Clear();
    m_EdgeGrid.Init(size(GetEdgeCount()), 40);
    // The intersection-only pass after the step queries this grid; sized
    // like the edge grid so that the query never meets an empty table.
    m_IntersectionEdgeGrid.Clear();
    m_IntersectionEdgeGrid.Init(size(GetEdgeCount()), 40);
    // Contact with a collider spreads over the cloth for many steps; room
    // for the usual contacts of every cloth vertex and triangle keeps those
    // steps from drawing new storage for each one that comes into contact.
    // Contact with two colliders at once is rare and may draw storage.
    std::size_t vertexRoom = 0;
    std::size_t triangleRoom = 0;
    for (const Mesh* collider : m_Colliders) {
        // The largest room among the colliders is taken, not the sum: rooms of 4 and 6 reserve 6.
        vertexRoom = std::max<std::size_t>(vertexRoom, collider->GetVertexContactRoom());
        triangleRoom = std::max<std::size_t>(triangleRoom, collider->GetTriangleContactRoom());
    }
    if (vertexRoom > 0) {
        for (std::size_t i = 0; i < std::min<std::size_t>(m_SimulatedCount, m_VertexRecords.size()); ++i)
            m_VertexRecords[i].m_Contacts.reserve(vertexRoom);
    }
    if (triangleRoom > 0) {
        for (std::size_t t = 0; t < std::min<std::size_t>(m_ClothTriangleCount, m_TriangleRecords.size()); ++t)
            m_TriangleRecords[t].m_Contacts.reserve(triangleRoom);
    }
}

// Each triangle gives a third of its density times rest area to each corner. Density 0.3 and area
// 0.02 give 0.002 a corner, so a vertex in six such triangles weighs 0.012.
void DeforTandrel::ComputeMasses()
{
    std::fill(m_Masses.begin(), m_Masses.end(), 0.0f);
    // The masses are already zeroed at this point, so an array of the wrong size stays all zero.
    if (m_Masses.size() != GetMeshVertexCount())
        return;
    const std::uint32_t triangleCount = std::min<std::uint32_t>(GetTriangleCount(), m_Triangles.size());
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        const float share = m_Triangles[t].m_Density * kOneThird * m_Triangles[t].m_RestArea;
        for (int k = 0; k < 3; ++k)
            m_Masses[GetCorner(t, k)] += share;
    }
    // A vertex with hardly any rest area around it gets mass 1, which keeps later divisions by
    // mass finite. The negated comparison also catches NaN, which a plain less-than test would let
    // through.
    for (float& mass : m_Masses) {
        if (!(mass >= kMinimumMass))
            mass = 1.0f;
    }
}

// Constraints are expressed as mass: the stronger the constraint, the heavier the vertex, so the
// same force hardly moves it. A mass of 0.002 becomes 2e6 when sliding and 2e14 when fixed, and
// stays 0.002 when free. Must run again after masses or constraint kinds change.
void DeforTandrel::ComputeWeightedMasses()
{
    const std::size_t n = std::min({m_WeightedMasses.size(), m_Masses.size(), m_ConstraintKinds.size()});
    for (std::size_t i = 0; i < n; ++i) {
        double factor = 1.0;
        switch (m_ConstraintKinds[i]) {
        case kSliding: factor = 1e9; break;
        case kSticking: factor = 1e13; break;
        case kFixed: factor = 1e17; break;
        default: break;
        }
        m_WeightedMasses[i] = static_cast<float>(static_cast<double>(m_Masses[i]) * factor);
    }
}

// Renews only the grain blend of each hinge, for changed grain angles or rest directions. The
// bending coefficients and spring rest lengths keep the values from Build.
void DeforTandrel::UpdateBendingDirections(std::span<const vec3> restPositions,
                                           std::span<const std::uint32_t> restTriangles,
                                           std::span<const float> grainAngles)
{
    for (BendingWing& hinge : m_Hinges) {
        // Tests the triangle's last corner, so all three corner indices are in range. The cast
        // comes before the multiplication so that it cannot wrap in 32 bits on 64-bit systems.
        if (hinge.m_Triangle1 >= GetTriangleCount() || 3 * static_cast<std::size_t>(hinge.m_Triangle1) + 2 >= restTriangles.size())
            continue;
        const std::int32_t k = FindLocalEdge(hinge.m_Triangle1, hinge.m_Hinge1, hinge.m_Hinge2);
        if (k < 0)
            continue;
        const std::uint32_t a = restTriangles[3 * hinge.m_Triangle1 + k];
        const std::uint32_t b = restTriangles[3 * hinge.m_Triangle1 + (k + 1) % 3];
        hinge.SetGrainBlend(restPositions, b, a, GrainAngle(grainAngles, b));
    }
}

// The material setters go through here, so a triangle number out of range is skipped without
// notice, and before a cloth is built they change no triangle.
template <class Setter>
void DeforTandrel::SetTriangleValues(std::span<const std::uint32_t> triangles, Setter&& set)
{
    for (const std::uint32_t t : triangles) {
        if (t < m_Triangles.size())
            set(m_Triangles[t]);
    }
}

// Density enters the vertex masses, so they are summed anew. The weighted masses derive from them
// and stay as they were until ComputeWeightedMasses runs.
void DeforTandrel::SetDensity(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_Density = value; });
    ComputeMasses();
}

void DeforTandrel::SetStretchWeft(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_StretchWeft = value; });
}

void DeforTandrel::SetStretchWarp(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_StretchWarp = value; });
}

void DeforTandrel::SetShear(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_Shear = value; });
}

void DeforTandrel::SetBendingWeft(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_BendingWeft = value; });
}

void DeforTandrel::SetBendingWarp(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_BendingWarp = value; });
}

// Keeps the stored ratio below 1: both 1.0 and 2.5 become 0.999, while 0.4 is stored as given.
void DeforTandrel::SetBucklingRatio(std::span<const std::uint32_t> triangles, float value)
{
    const float stored = value >= 1.0f ? 0.999f : value;
    SetTriangleValues(triangles, [stored](DeforTandrelTriangle& t) { t.m_BucklingRatio = stored; });
}

void DeforTandrel::SetInternalDamping(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_InternalDamping = value; });
}

void DeforTandrel::SetFriction(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_Friction = value; });
}

void DeforTandrel::SetBucklingStiffness(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_BucklingStiffness = value; });
}

void DeforTandrel::SetShrinkageWeft(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_ShrinkageWeft = value; });
}

void DeforTandrel::SetShrinkageWarp(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_ShrinkageWarp = value; });
}

void DeforTandrel::SetPressure(std::span<const std::uint32_t> triangles, float value)
{
    SetTriangleValues(triangles, [value](DeforTandrelTriangle& t) { t.m_Pressure = value; });
}

// Gives each triangle of a pattern that takes part in a layer pair the number of that pattern, and
// the others -1. The triangle map translates a pattern and a triangle number within it to a
// triangle of the mesh.
void DeforTandrel::SetSubLayers(const SubLayerMap& layerMap, std::span<const std::uint32_t> trianglesPerPattern,
                                const TriangleMap& triangleMap)
{
    // Passing the stored map itself applies it again to the present triangles without copying it
    // onto itself.
    if (&layerMap != &m_SubLayers)
        m_SubLayers = layerMap;
    const std::size_t patternCount = trianglesPerPattern.size();
    std::vector<bool> layered(patternCount, false);
    const auto mark = [&](std::int32_t pattern) {
        if (pattern >= 0 && static_cast<std::size_t>(pattern) < patternCount)
            layered[static_cast<std::size_t>(pattern)] = true;
    };
    for (const auto& [pattern, other] : m_SubLayers) {
        // Both sides of a pair are marked: an entry from pattern 2 to pattern 5 layers 2 and 5.
        mark(pattern);
        mark(other.first);
    }
    std::span<InteractiveTriangle> triangles = GetTriangleRecords();
    for (std::size_t i = 0; i < patternCount; ++i) {
        for (std::uint32_t j = 0; j < trianglesPerPattern[i]; ++j) {
            const auto found = triangleMap.find({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)});
            if (found == triangleMap.end() || found->second < 0
                || static_cast<std::size_t>(found->second) >= triangles.size())
                continue;
            // Writing -1 matters when the map changes, since it clears the number from patterns
            // that are no longer layered. Triangles the map does not know keep their former
            // number.
            triangles[static_cast<std::size_t>(found->second)].m_SubLayerShapeId =
                layered[i] ? static_cast<std::int32_t>(i) : -1;
        }
    }
}

// Returns the sine of half the fold angle, with a sign for the side: 0 when flat, about 0.707 at
// 90 degrees, 1 when folded shut. A hinge number out of range gives 0.
float DeforTandrel::GetWingFold(std::uint32_t w) const
{
    if (w >= m_Hinges.size())
        return 0.0f;
    const BendingWing& hinge = m_Hinges[w];
    const auto normal = [this](std::uint32_t t) {
        const vec3 p0 = m_Positions[GetCorner(t, 0)];
        vec3 n = Cross(m_Positions[GetCorner(t, 1)] - p0, m_Positions[GetCorner(t, 2)] - p0);
        n.Normalize();
        return n;
    };
    const vec3 n1 = normal(hinge.m_Triangle1);
    vec3 n2 = normal(hinge.m_Triangle2);
    // A triangle wound the other way has its normal reversed; without the turn a flat hinge would
    // read as folded shut.
    if (hinge.m_Flip)
        n2 = -n2;
    // One minus the cosine of the angle equals twice the squared sine of its half, hence the
    // halving and the root. At 90 degrees c is 1 and s is the root of 0.5. Rounding can push the
    // dot product just above 1, and the test keeps the root from becoming NaN.
    const float c = 1.0f - Dot(n1, n2);
    const float s = c < 0.0f ? 0.0f : std::sqrt(c / 2.0f);
    // The sign depends on the direction from m_Hinge1 to m_Hinge2, so swapping the two would turn
    // every fold of this hinge around.
    return Dot(Cross(n1, n2), m_Positions[hinge.m_Hinge2] - m_Positions[hinge.m_Hinge1]) < 0.0f ? -s : s;
}

// Makes the present fold the one a hinge aims for, but only where both of its triangles are in the
// list, so hinges on the border of the selection keep their target. Marking first makes the test
// for each hinge a plain lookup, and repeated numbers do no harm.
void DeforTandrel::SetFoldTargetsFromShape(std::span<const std::uint32_t> triangles)
{
    std::vector<bool> marked(GetTriangleCount(), false);
    for (const std::uint32_t t : triangles) {
        if (t < marked.size())
            marked[t] = true;
    }
    for (std::uint32_t w = 0; w < m_Hinges.size(); ++w) {
        BendingWing& hinge = m_Hinges[w];
        if (marked[hinge.m_Triangle1] && marked[hinge.m_Triangle2])
            hinge.m_FoldTarget = GetWingFold(w);
    }
}

// When no spring joins u and v this falls back to the triangle's first entry, so a result does not
// prove a match. That entry may itself be kNoSpring, which is also the answer for a triangle out
// of range.
std::uint32_t DeforTandrel::FindTriangleSpring(std::uint32_t triangle, std::uint32_t u, std::uint32_t v) const
{
    if (triangle >= m_Triangles.size())
        return kNoSpring;
    const std::array<std::uint32_t, 3>& springs = m_Triangles[triangle].m_Springs;
    for (const std::uint32_t s : springs) {
        if (s >= m_Springs.size())
            continue;
        const DeforTandrelSpring& spring = m_Springs[s];
        if ((spring.m_VertexA == u && spring.m_VertexB == v) || (spring.m_VertexA == v && spring.m_VertexB == u))
            return s;
    }
    return springs[0];
}

// Acts only while the array is empty, so it never moves springs in use. lastCount is the expected
// number, to which one step is added as a margin.
void DeforTandrel::ReserveSpringArray(std::size_t lastCount)
{
    if (!m_ContactSprings.empty())
        return;
    // A cloth that makes contact springs gets room for two springs per
    // vertex and per edge, in whole steps: layers that come to rest on each
    // other make about as many, over many steps, and the array then does
    // not grow in each of them.
    const bool makesSprings = m_ProximityVertexTriangle || m_ProximityEdgeEdge || m_IntersectionResolution;
    const std::size_t elements =
        makesSprings ? kContactSpringsPerElement * (GetMeshVertexCount() + GetEdgeCount()) : 0;
    const std::size_t wanted = std::max(lastCount + kContactSpringStep, elements);
    if (wanted <= m_ContactSprings.capacity())
        return;
    // The result is always more than wanted. If a step were 1000, wanted 2500 would give 1 + 2 = 3
    // steps and wanted 3000 would give 4. The subtraction cannot wrap, as wanted is at least one
    // step.
    const std::size_t steps = (wanted - kContactSpringStep) / kContactSpringStep + 2;
    m_ContactSprings = {};
    m_ContactSprings.reserve(steps * kContactSpringStep);
    MatchContactBlockRoom();
}

// Meant to be called as springs are added one by one, because it looks for room only when the
// count is a whole number of steps. Growing can move the springs, so pointers into the array must
// not be kept across the call. An empty array is left to ReserveSpringArray.
void DeforTandrel::GrowSpringArray()
{
    const std::size_t count = m_ContactSprings.size();
    // At least one step more, and half as many again in whole steps: a heap
    // of cloth makes millions of springs in one assembly, and growing by
    // one step at a time would copy the array once per step, quadratic in
    // its size.
    if (count > 0 && count % kContactSpringStep == 0 && count + kContactSpringStep > m_ContactSprings.capacity()) {
        // Half the count, rounded up to whole steps. If a step were 1000, a full array of 5000
        // would add 3000 and hold 8000, while one of 1000 would add 1000.
        const std::size_t half = (count / 2 + kContactSpringStep - 1) / kContactSpringStep * kContactSpringStep;
        m_ContactSprings.reserve(count + std::max(kContactSpringStep, half));
    }
    MatchContactBlockRoom();
}

}  // namespace Tandrel
