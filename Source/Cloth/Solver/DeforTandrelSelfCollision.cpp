/*
 * Answers the cloth's collisions with itself and pushes apart the places where it already passes
 * through itself. Detection leaves a hit in the vertex, triangle and edge records, timed as a
 * fraction of the step; a time above 1 is not answered. The responses rewrite m_Positions from
 * these hits and m_StartPositions, and correct velocities where the matching proximity switch is
 * off. Existing crossings go another way: their paths, unless marked ignored, add forces to
 * m_RightHandSide and contact springs for the linear solve. A persistence counter per triangle
 * lets that force grow for as long as the triangle stays crossed.
 */
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/ImplicitStepTerms.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <omp.h>
#include <vector>

namespace Tandrel {

namespace {

// Box margin of the continuous searches (no thickness).
constexpr float kSweptMargin = 0.1f;
// Cap of the in-step intersection force, in units of depth times the
// persistence counter.
constexpr float kIntersectionForceCap = 20.0f;
// Conjugate-gradient iterations of the post-step relaxation.
constexpr std::int32_t kRelaxationIterations = 5;

}  // namespace

// The responses do not look at the two switches, they answer whatever hits the records hold. A
// search that is switched off therefore has its clearing method called instead of being left out.
void DeforTandrel::DetectSelfCollisions()
{
    if (m_SelfCollisionTriangleVertex) {
        FindStepVertexTriangleCollisions(kSweptMargin);
    } else {
        ClearVertexTriangleCollisions();
    }
    if (m_SelfCollisionEdgeEdge) {
        BuildSweptEdgeGrid();
        FindContinuousCollisions(kEdgeEdgeSearch);
    } else {
        ClearEdgeEdgeCollisions();
    }
}

bool DeforTandrel::FoundSelfCollisionWithinStep() const
{
    // Most passes meet no hit, and then the scan reads a line of every
    // record in the mesh: the team shares the records, taken as one run of
    // vertices, triangles and edges, and each member stops at its first hit.
    const std::size_t vertexCount = m_VertexRecords.size();
    const std::size_t triangleCount = m_TriangleRecords.size();
    const std::size_t total = vertexCount + triangleCount + m_EdgeRecords.size();
    // Whether a record of the member's part [first, last) of the run, in
    // which the records start at `offset`, has a hit within the step.
    const auto within = [](const auto& records, std::size_t offset, std::size_t first, std::size_t last) {
        // Clamping cuts the member's part down to this list, and subtracting the offset turns it
        // into local indices. With 4 vertices, 3 triangles and 3 edges, the part [2, 5) gives
        // vertices 2 and 3, triangle 0 and an empty edge range.
        const std::size_t begin = std::clamp(first, offset, offset + records.size()) - offset;
        const std::size_t end = std::clamp(last, offset, offset + records.size()) - offset;
        return std::any_of(records.begin() + static_cast<std::ptrdiff_t>(begin),
                           records.begin() + static_cast<std::ptrdiff_t>(end),
                           [](const auto& record) { return record.m_SelfCollision.m_Time <= 1.0f; });
    };
    // Each member works on its own copy, which starts as false, and the reduction joins the copies
    // with "or". A mesh without records gives false.
    bool found = false;
#pragma omp parallel num_threads(TeamSize()) reduction(|| : found)
    {
        const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
        const std::size_t self = static_cast<std::size_t>(omp_get_thread_num());
        // Neighbouring parts are cut by the same formula, so no record is missed or read twice: 10
        // records on 4 members give [0, 2), [2, 5), [5, 7) and [7, 10).
        const std::size_t first = total * self / members;
        const std::size_t last = total * (self + 1) / members;
        found = within(m_VertexRecords, 0, first, last) || within(m_TriangleRecords, vertexCount, first, last)
            || within(m_EdgeRecords, vertexCount + triangleCount, first, last);
    }
    return found;
}

// Uses the hits within the step to turn sliding vertices into free ones. Kinds change while the
// loops run, so a vertex freed by one hit no longer counts as pushed for the hits after it.
void DeforTandrel::ReleasePushedContacts()
{
    // A collider contact that the cloth itself pushes off its surface no
    // longer holds the vertex.
    const auto release = [this](std::uint32_t vertex) {
        // Fixed vertices pass through here unchanged, so callers may hand over all corners of a
        // triangle or both ends of an edge without testing them.
        if (m_ConstraintKinds[vertex] != kSliding)
            return;
        m_ConstraintKinds[vertex] = kFree;
        m_Vertices[vertex].m_AttachedCollider = nullptr;
    };
    // A vertex is pushed off when the push has a positive part along its constraint direction. The
    // sign turns n into the push on that vertex: 1 for the side that moves along n, -1 for the
    // other edge, which moves against it.
    const auto pushed = [this](std::uint32_t vertex, const vec3& n, float sign) {
        return m_ConstraintKinds[vertex] == kSliding && sign * Dot(m_ConstraintDirections[vertex], n) > 0.0f;
    };
    const auto hitWithinStep = [](const auto& records) {
        return [&records](std::uint32_t i) { return records[i].m_SelfCollision.m_Time <= 1.0f; };
    };
    for (const std::uint32_t i : ListElementsWhere(m_VertexRecords.size(), hitWithinStep(m_VertexRecords))) {
        const VertexTriangleCollision& hit = m_VertexRecords[i].m_SelfCollision;
        if (pushed(i, hit.m_Normal, 1.0f))
            release(i);
    }
    for (const std::uint32_t t : ListElementsWhere(m_TriangleRecords.size(), hitWithinStep(m_TriangleRecords))) {
        const TriangleVertexCollision& hit = m_TriangleRecords[t].m_SelfCollision;
        const std::array<std::uint32_t, 3> corners = {GetCorner(t, 0), GetCorner(t, 1), GetCorner(t, 2)};
        if (std::any_of(corners.begin(), corners.end(),
                        [&](std::uint32_t c) { return pushed(c, hit.m_Direction, 1.0f); })) {
            // One pushed corner frees all the sliding corners, because the response moves the
            // triangle as a whole.
            for (const std::uint32_t c : corners)
                release(c);
        }
    }
    for (const std::uint32_t e : ListElementsWhere(m_EdgeRecords.size(), hitWithinStep(m_EdgeRecords))) {
        const InteractiveEdge& edge = m_EdgeRecords[e];
        const EdgeEdgeCollision& hit = edge.m_SelfCollision;
        // The index must be checked before the other edge's record is read; a hit without a valid
        // partner releases nothing.
        if (hit.m_OtherEdge >= m_EdgeRecords.size())
            continue;
        const InteractiveEdge& other = m_EdgeRecords[hit.m_OtherEdge];
        if (pushed(edge.m_VertexA, hit.m_Normal, 1.0f) || pushed(edge.m_VertexB, hit.m_Normal, 1.0f)) {
            release(edge.m_VertexA);
            release(edge.m_VertexB);
        }
        if (pushed(other.m_VertexA, hit.m_Normal, -1.0f) || pushed(other.m_VertexB, hit.m_Normal, -1.0f)) {
            release(other.m_VertexA);
            release(other.m_VertexB);
        }
    }
}

// Needs constraint kinds, vertices and masses already sized to the mesh, and does nothing
// otherwise, since the responses index these arrays without further checks. The vertex-triangle
// answers come first, and the edge answers start from the positions they leave.
void DeforTandrel::RespondSelfCollisions()
{
    const std::size_t n = GetMeshVertexCount();
    if (m_ConstraintKinds.size() != n || m_Vertices.size() != n || m_WeightedMasses.size() != n)
        return;
    ReleasePushedContacts();
    ComputeWeightedMasses();
    const std::int64_t vertexCount = static_cast<std::int64_t>(m_Vertices.size());
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    // FLT_MAX stands for "not hit yet": any answered hit has a time of at most 1, so the first one
    // always passes the "later than tau" tests.
    for (std::int64_t v = 0; v < vertexCount; ++v)
        m_Vertices[v].m_EarliestImpactTime = FLT_MAX;
    RespondVertexTriangleCollisions();
    RespondEdgeEdgeCollisions();
}

// Runs on one thread, as hits share vertices and each answer reads positions that earlier ones
// wrote. When a vertex takes part in several hits, the earliest impact decides: a hit at the same
// or a later time leaves its position alone.
void DeforTandrel::RespondVertexTriangleCollisions()
{
    const std::span<const float> mass = m_WeightedMasses;
    const bool layered = m_LayerBasedCollision;
    const auto answered = [this](std::uint32_t p) {
        const VertexTriangleCollision& hit = m_VertexRecords[p].m_SelfCollision;
        return hit.m_Time <= 1.0f && !hit.m_Skip && hit.m_Triangle < m_TriangleRecords.size();
    };
    for (const std::uint32_t p : ListElementsWhere(m_VertexRecords.size(), answered)) {
        const InteractiveVertex& vertex = m_VertexRecords[p];
        const VertexTriangleCollision& hit = vertex.m_SelfCollision;
        const std::uint32_t t = hit.m_Triangle;
        const InteractiveTriangle& triangle = m_TriangleRecords[t];
        const float tau = hit.m_Time;
        const vec3& n = hit.m_Normal;
        if (layered) {
            bool vertexUpper = false;
            vec3 r;
            // The side test between layers is asked first; the plain layer order serves only where
            // it gives no answer. r·n must not be positive for an upper vertex, nor negative for a
            // lower one, or the hit is left unanswered.
            if (triangle.m_SubLayerShapeId >= 0 && GetLayerSideVertexTriangle(p, t, vertexUpper, r)) {
                const float side = Dot(r, n);
                if (!(vertexUpper ? side <= 0.0f : side >= 0.0f))
                    continue;
            } else if (vertex.m_Layer != triangle.m_Layer) {
                // The response pushes the vertex along n. A vertex of the lower layer is therefore
                // answered only when n does not point along its own normal, and one of the upper
                // layer only when n does not point against the triangle's normal.
                if (IsLowerLayer(vertex.m_Layer, triangle.m_Layer) ? Dot(m_VertexNormals[p], n) > 0.0f
                                                                   : Dot(m_FaceNormals[t], n) < 0.0f)
                    continue;
            }
        }
        const std::array<std::uint32_t, 3> c = {GetCorner(t, 0), GetCorner(t, 1), GetCorner(t, 2)};
        const vec3& w = hit.m_Weights;
        std::array<float, 3> ratio{};
        std::array<vec3, 3> moveCorner{};
        const vec3 moveVertex = m_Positions[p] - m_StartPositions[p];
        for (int k = 0; k < 3; ++k) {
            // The vertex's share of the correction against this corner; the corner takes the rest.
            // A corner of mass 3 against a vertex of mass 1 gives 0.75, so the lighter vertex
            // moves three times as far. The two masses must not sum to zero.
            ratio[k] = mass[c[k]] / (mass[c[k]] + mass[p]);
            moveCorner[k] = m_Positions[c[k]] - m_StartPositions[c[k]];
        }
        // Back to the time of impact, keeping the momentum-weighted part of
        // the normal motion that the two share after the impact.
        std::array<bool, 3> cornerMoved{};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t corner = c[k];
            // Only kFixed holds a vertex in place here; sliding and free ones are moved alike.
            if (m_ConstraintKinds[corner] == kFixed || !(m_Vertices[corner].m_EarliestImpactTime > tau))
                continue;
            const float shared = Dot((1.0f - ratio[k]) * moveVertex + ratio[k] * moveCorner[k], n);
            m_Positions[corner] = m_StartPositions[corner] + tau * moveCorner[k] + ((1.0f - tau) * shared) * n;
            cornerMoved[k] = true;
        }
        const bool vertexMoved = m_ConstraintKinds[p] != kFixed && m_Vertices[p].m_EarliestImpactTime > tau;
        // Puts the vertex on the contact point of the triangle. This must follow the corner loop,
        // as it uses the corners' new positions, including those of corners that were not moved.
        if (vertexMoved)
            m_Positions[p] = w[0] * m_Positions[c[0]] + w[1] * m_Positions[c[1]] + w[2] * m_Positions[c[2]];
        // The corners have moved, so the normal is taken again from their new positions; m_Side
        // tells which face of the triangle the vertex belongs on.
        vec3 normal = Cross(m_Positions[c[1]] - m_Positions[c[0]], m_Positions[c[2]] - m_Positions[c[0]]);
        normal.Normalize();
        if (!hit.m_Side)
            normal = -normal;
        // Apart by up to a millimetre, shared by the mass ratios; both keep
        // only the sliding part of the rest of their motion.
        float vertexShare = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // Summed before the test below, so that the vertex's share covers all three corners
            // even when some of them stay put. With equal masses, a hit right at a corner moves
            // vertex and corner by 0.5 each, a gap of 1; a hit at the centre moves the vertex by
            // 0.5 and each corner by 1/6, a gap of 2/3.
            vertexShare += ratio[k] * w[k];
            if (!cornerMoved[k])
                continue;
            const vec3& d = moveCorner[k];
            m_Positions[c[k]] += (1.0f - tau) * (d - Dot(d, normal) * normal) - ((1.0f - ratio[k]) * w[k]) * normal;
        }
        if (vertexMoved)
            m_Positions[p] += (1.0f - tau) * (moveVertex - Dot(moveVertex, normal) * normal) + vertexShare * normal;
        if (!m_ProximityVertexTriangle) {
            const vec3 relative
                = m_Velocities[p] - (w[0] * m_Velocities[c[0]] + w[1] * m_Velocities[c[1]] + w[2] * m_Velocities[c[2]]);
            const float approach = Dot(relative, normal);
            // Only an approaching pair is corrected; one that already separates keeps its
            // velocities. With equal masses and a hit right at a corner, an approach of -2 adds 1
            // to the vertex along the normal and takes 1 from the corner, which leaves no relative
            // normal speed.
            if (approach < 0.0f) {
                m_Velocities[p] -= (approach * vertexShare) * normal;
                for (int k = 0; k < 3; ++k)
                    m_Velocities[c[k]] += (approach * (1.0f - ratio[k]) * w[k]) * normal;
            }
        }
        // Recorded last, because the tests above must still see the times of the earlier hits. The
        // time is noted for all four vertices, whether this hit moved them or not.
        for (const std::uint32_t v : {p, c[0], c[1], c[2]})
            m_Vertices[v].m_EarliestImpactTime = std::min(m_Vertices[v].m_EarliestImpactTime, tau);
    }
}

// Also runs on one thread, in list order. It does not consult m_EarliestImpactTime: each hit takes
// the displacement since the start of the step as the answers before it left it.
void DeforTandrel::RespondEdgeEdgeCollisions()
{
    const std::span<const float> mass = m_WeightedMasses;
    const bool layered = m_LayerBasedCollision;
    const auto answered = [this](std::uint32_t e) {
        const InteractiveEdge& edge = m_EdgeRecords[e];
        const EdgeEdgeCollision& hit = edge.m_SelfCollision;
        // An edge without triangles is left out here because the layer test reads its first
        // adjacent triangle; the other edge's list is checked where it is used.
        return hit.m_Time <= 1.0f && !hit.m_Skip && !edge.m_AdjacentTriangles.empty()
            && hit.m_OtherEdge < m_EdgeRecords.size();
    };
    for (const std::uint32_t e : ListElementsWhere(m_EdgeRecords.size(), answered)) {
        const InteractiveEdge& edge = m_EdgeRecords[e];
        const EdgeEdgeCollision& hit = edge.m_SelfCollision;
        const InteractiveEdge& other = m_EdgeRecords[hit.m_OtherEdge];
        const vec3& n = hit.m_Normal;
        if (layered) {
            bool edgeUpper = false;
            vec3 r;
            if (GetLayerSideEdgeEdge(e, hit.m_OtherEdge, edgeUpper, r)) {
                const float side = Dot(r, n);
                if (!(edgeUpper ? side <= 0.0f : side >= 0.0f))
                    continue;
            } else if (edge.m_Layer != other.m_Layer) {
                const bool edgeLower = IsLowerLayer(edge.m_Layer, other.m_Layer);
                // This edge is pushed along n and the other against it. A lower edge must not be
                // pushed along its own face normal, nor an upper edge against the face normal of
                // the edge below it.
                if (edgeLower && Dot(m_FaceNormals[edge.m_AdjacentTriangles.front()], n) > 0.0f)
                    continue;
                if (!edgeLower && !other.m_AdjacentTriangles.empty()
                    && Dot(m_FaceNormals[other.m_AdjacentTriangles.front()], n) < 0.0f)
                    continue;
            }
        }
        const float tau = hit.m_Time;
        const float s = hit.m_S;
        const float t = hit.m_T;
        const std::array<std::uint32_t, 4> ends = {edge.m_VertexA, edge.m_VertexB, other.m_VertexA, other.m_VertexB};
        const float otherMass = (1.0f - t) * mass[ends[2]] + t * mass[ends[3]];
        // This edge's share, from the masses at the two contact points. With equal masses q is
        // 0.5, and a hit at s = t = 0 gives separations of 0.5, 0, -0.5 and 0: the two ends that
        // meet part by 1 in total.
        const float q = otherMass / ((1.0f - s) * mass[ends[0]] + s * mass[ends[1]] + otherMass);
        // Separation at the time of impact: this edge along n, the other
        // against it, each by the other side's share.
        const std::array<float, 4> separation = {q * (1.0f - s), q * s, -(1.0f - q) * (1.0f - t), -(1.0f - q) * t};
        std::array<vec3, 4> move{};
        float massSum = 0.0f;
        vec3 momentum;
        for (int k = 0; k < 4; ++k) {
            move[k] = m_Positions[ends[k]] - m_StartPositions[ends[k]];
            massSum += mass[ends[k]];
        }
        // Needs the complete mass sum, hence the second loop. The result is the mean displacement
        // of the four vertices weighted by mass; fixed vertices count in it too.
        for (int k = 0; k < 4; ++k)
            momentum += (mass[ends[k]] / massSum) * move[k];
        const float common = (1.0f - tau) * Dot(momentum, n);
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t v = ends[k];
            if (m_ConstraintKinds[v] == kFixed)
                continue;
            const vec3& d = move[k];
            // Rebuilt from the start of the step: motion up to the impact plus the separation. The
            // next line adds what follows the impact, which is the shared motion along n and each
            // vertex's own motion across it.
            m_Positions[v] = m_StartPositions[v] + tau * d + separation[k] * n;
            m_Positions[v] += common * n + (1.0f - tau) * (d - Dot(d, n) * n);
        }
        if (!m_ProximityEdgeEdge) {
            const float approach = Dot((1.0f - s) * m_Velocities[ends[0]] + s * m_Velocities[ends[1]]
                                           - (1.0f - t) * m_Velocities[ends[2]] - t * m_Velocities[ends[3]],
                                       n);
            if (approach < 0.0f) {
                // Both ends get the same change, so the contact point changes by just that amount
                // wherever s lies. With q = 0.5 and an approach of -2, this edge gains 1 along n
                // and the other loses 1, which brings the approach to zero.
                m_Velocities[ends[0]] -= (q * approach) * n;
                m_Velocities[ends[1]] -= (q * approach) * n;
                m_Velocities[ends[2]] += ((1.0f - q) * approach) * n;
                m_Velocities[ends[3]] += ((1.0f - q) * approach) * n;
            }
        }
    }
}

// Takes crossings out of the force pass where the cloth is caught between opposing contacts. It
// needs the contacts and the intersection paths of the current state, and has to run before the
// forces are applied. One such crossing makes its whole path ignored; this method sets the mark
// but never clears it.
void DeforTandrel::MarkSqueezedVertices()
{
    const std::int64_t vertexCount = static_cast<std::int64_t>(m_VertexRecords.size());
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t v = 0; v < vertexCount; ++v) {
        InteractiveVertex& vertex = m_VertexRecords[v];
        const RecordList<VertexSolidTriangleCollision>& contacts = vertex.m_Contacts;
        // Compares the later contacts with the first one: normals (0, 1, 0) and (0, -1, 0) squeeze
        // the vertex, while two at a right angle do not. The offset of 0 for an empty list keeps
        // the start from passing its end.
        vertex.m_Squeezed = std::any_of(contacts.begin() + (contacts.empty() ? 0 : 1), contacts.end(),
                                        [&](const VertexSolidTriangleCollision& contact) {
                                            return Dot(contact.m_Normal, contacts.front().m_Normal) < 0.0f;
                                        });
    }
    const std::size_t n = m_ConstraintKinds.size();
    const auto heldOnCollider = [this, n](std::uint32_t v) {
        return v < n && m_ConstraintKinds[v] != kFree && m_Vertices[v].m_AttachedCollider != nullptr;
    };
    for (IntersectionPath& path : m_IntersectionPaths) {
        for (const Intersection& crossing : path.m_Intersections) {
            const TriangleEdgeIntersection* record = FindCrossing(crossing);
            if (!record)
                continue;
            vec3 pushing;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t corner = GetCorner(crossing.m_Triangle, k);
                if (heldOnCollider(corner))
                    pushing += m_ConstraintDirections[corner];
            }
            // A zero sum means that no corner is held on a collider, or that the held directions
            // cancel out; either way there is no direction to test the edge against.
            if (pushing == vec3())
                continue;
            const InteractiveEdge& edge = m_EdgeRecords[record->m_Edge];
            const auto against = [&](std::uint32_t v) {
                return heldOnCollider(v) && Dot(m_ConstraintDirections[v], pushing) < 0.0f;
            };
            if (against(edge.m_VertexA) || against(edge.m_VertexB)) {
                path.m_Ignored = true;
                break;
            }
        }
    }
    // A separate pass after the collider test; it relies on m_Squeezed being complete for all
    // vertices.
    for (IntersectionPath& path : m_IntersectionPaths) {
        if (path.m_Ignored)
            continue;
        for (const Intersection& crossing : path.m_Intersections) {
            const TriangleEdgeIntersection* record = FindCrossing(crossing);
            if (!record)
                continue;
            const InteractiveEdge& edge = m_EdgeRecords[record->m_Edge];
            bool squeezed = m_VertexRecords[edge.m_VertexA].m_Squeezed || m_VertexRecords[edge.m_VertexB].m_Squeezed;
            for (int k = 0; k < 3; ++k)
                squeezed = squeezed || m_VertexRecords[GetCorner(crossing.m_Triangle, k)].m_Squeezed;
            if (squeezed) {
                path.m_Ignored = true;
                break;
            }
        }
    }
}

// Returns null when the triangle, the record or the record's edge is out of range, so callers may
// index m_EdgeRecords with the result unchecked. The pointer refers into the triangle's own list
// and must not be kept once that list changes.
const TriangleEdgeIntersection* DeforTandrel::FindCrossing(const Intersection& crossing) const
{
    if (crossing.m_Triangle >= m_TriangleRecords.size())
        return nullptr;
    const RecordList<TriangleEdgeIntersection>& records = m_TriangleRecords[crossing.m_Triangle].m_Intersections;
    if (crossing.m_Record >= records.size() || records[crossing.m_Record].m_Edge >= m_EdgeRecords.size())
        return nullptr;
    return &records[crossing.m_Record];
}

// The counters age after the forces have used them, and not at all when no forces could be
// applied.
void DeforTandrel::ResolveIntersections(std::int32_t mode)
{
    if (ApplyIntersectionForces(mode))
        AgeIntersections();
}

// Pushes each crossing edge and the triangle it pierces apart, with equal and opposite forces
// where the weights sum to 1. Returns false, with nothing changed, when the right-hand side does
// not match the mesh.
bool DeforTandrel::ApplyIntersectionForces(std::int32_t mode)
{
    const bool layered = m_LayerBasedCollision;
    const float scale = m_TimeStep * m_TimeStep * kFourNinths;
    std::vector<vec3>& force = m_RightHandSide;
    if (force.size() != GetMeshVertexCount())
        return false;
    for (const IntersectionPath& path : m_IntersectionPaths) {
        if (path.m_Ignored)
            continue;
        for (const Intersection& crossing : path.m_Intersections) {
            const TriangleEdgeIntersection* record = FindCrossing(crossing);
            if (!record)
                continue;
            const std::uint32_t t = crossing.m_Triangle;
            const InteractiveEdge& edge = m_EdgeRecords[record->m_Edge];
            if (edge.m_AdjacentTriangles.empty())
                continue;
            const std::uint32_t triangleA = edge.m_AdjacentTriangles.front();
            const InteractiveTriangle& triangle = m_TriangleRecords[t];
            const DeforTandrelTriangle& a = m_Triangles[triangleA];
            const DeforTandrelTriangle& b = m_Triangles[t];
            const float stiffness = (a.m_StretchWeft + b.m_StretchWeft) * m_AvoidanceStiffness * 2.0f
                * (a.m_RestArea + b.m_RestArea);
            const vec3& d = record->m_Direction;
            vec3 g = d;
            if (layered) {
                bool edgeUpper = false;
                vec3 r;
                if (triangle.m_SubLayerShapeId >= 0 && GetLayerSideEdgeTriangle(record->m_Edge, t, edgeUpper, r)) {
                    const float side = Dot(r, d);
                    // Where the collision responses drop a hit that points the wrong way between
                    // layers, the direction is turned round here, as an existing crossing still
                    // has to be undone. An upper edge with r·d = 0.5 is pushed along -d, a lower
                    // one along d.
                    g = (edgeUpper ? side <= 0.0f : side > 0.0f) ? d : -d;
                } else if (edge.m_Layer != triangle.m_Layer) {
                    if (IsLowerLayer(edge.m_Layer, triangle.m_Layer))
                        g = Dot(m_FaceNormals[triangleA], d) > 0.0f ? -d : d;
                    else
                        g = Dot(m_FaceNormals[t], d) <= 0.0f ? -d : d;
                }
            }
            const float depth = record->m_Depth;
            const float grown = static_cast<float>(triangle.m_Persistence) * depth;
            // The push grows with depth and age up to a cap. At persistence 3, depth 2 and
            // thicknesses of 0.5 each, mode 0 cuts 6 down to 2 and scales it by the squared time
            // step; the other mode keeps 6, since its cap is 20.
            const float magnitude = mode == 0
                ? std::min(grown, 2.0f * (edge.m_Thickness + triangle.m_Thickness)) * scale * stiffness
                : std::min(grown, kIntersectionForceCap) * stiffness;
            const vec3 f = magnitude * g;
            const float friction = (a.m_Friction + b.m_Friction) * 0.5f;
            const std::array<std::uint32_t, 2> ends = {edge.m_VertexA, edge.m_VertexB};
            const std::array<float, 2> along = {1.0f - record->m_T, record->m_T};
            for (int k = 0; k < 2; ++k)
                force[ends[k]] += along[k] * f;
            for (int k = 0; k < 2; ++k) {
                for (int j = 0; j < 3; ++j) {
                    const float weight = along[k] * record->m_Weights[j];
                    // Written so that a NaN weight is skipped as well as a zero or negative one;
                    // such a pair gets neither force nor spring.
                    if (!(weight > 0.0f))
                        continue;
                    const std::uint32_t corner = GetCorner(t, j);
                    force[corner] -= weight * f;
                    AddContactSpring(ends[k], corner, weight * stiffness, g, depth, true, friction);
                }
            }
        }
    }
    return true;
}

void DeforTandrel::AgeIntersections()
{
    const std::int64_t count = static_cast<std::int64_t>(m_TriangleRecords.size());
#pragma omp for schedule(static)
    for (std::int64_t t = 0; t < count; ++t) {
        InteractiveTriangle& triangle = m_TriangleRecords[t];
        // An uncrossed triangle returns to 1, not 0: the force multiplies by this counter, so a
        // new crossing pushes with its plain depth at once, then with twice and three times the
        // depth.
        triangle.m_Persistence = triangle.m_Intersections.empty() ? 1 : triangle.m_Persistence + 1;
    }
}

// Runs a short extra solve that moves the cloth out of its crossings, then puts back the
// constraint kinds and the right-hand side, so the caller finds both as they were. The normals
// come first because the force pass reads them to order the layers.
void DeforTandrel::RelaxIntersections()
{
    const std::vector<std::int32_t> kinds = m_ConstraintKinds;
    const std::vector<vec3> rightHandSide = m_RightHandSide;
    ComputeNormals();
    BuildIntersectionEdgeGrid();
    FindIntersections();
    ResolveIntersections(0);
    StoreDisplacement();
    // The last argument selects a solve by count, which does not use the residual ratio given as
    // 0.
    SolvePCG(kRelaxationIterations, 0.0f, 0);
    ApplyDisplacement();
    m_RightHandSide = rightHandSide;
    m_ConstraintKinds = kinds;
}

}  // namespace Tandrel
