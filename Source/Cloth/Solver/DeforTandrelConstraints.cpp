/*
 * Decides for each vertex whether the solver may move it freely or must hold it, and turns that
 * choice into the solver's starting guess. Pinning, attaching and releasing write a constraint
 * kind and an attached collider; UpdateConstraintTargets later reads both, moves attached vertices
 * to their target and fills m_Solution with displacements. Held displacements are measured from
 * m_StartPositions, so stopping a vertex sets its start to its present place and clears its
 * velocities and previous displacement. Colliders are kept as plain pointers in attachments,
 * contact records and the collider list, so RemoveCollider has to clear all three.
 */
#include "Cloth/Solver/DeforTandrel.h"

#include "Cloth/Solver/ImplicitStepTerms.h"
#include "Math/Geometry.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr float kPreviousDisplacementWeight = 0.3333333f;
// An absolute distance along the ray and the edge, not a fraction: an edge of length 2 accepts
// hits from -0.1 to 2.1.
constexpr float kEdgeSlack = 0.1f;

// Clears only the pointer. m_Solid, m_ColliderElement and the local offsets keep their old values,
// so readers must test m_AttachedCollider before using them.
void Detach(DeforTandrelVertex& vertex)
{
    vertex.m_AttachedCollider = nullptr;
}

}  // namespace

// Pins the vertex where it is. With no collider attached, PlaceOnConstraintTarget leaves its
// position alone, and since StopVertex makes start and position equal, its seeded displacement is
// zero.
void DeforTandrel::FixVertex(std::uint32_t vertex)
{
    if (vertex >= m_SimulatedCount || vertex >= m_ConstraintKinds.size() || vertex >= m_Vertices.size())
        return;
    m_ConstraintKinds[vertex] = kFixed;
    Detach(m_Vertices[vertex]);
    StopVertex(vertex);
}

void DeforTandrel::StopVertex(std::uint32_t vertex)
{
    if (vertex >= m_SimulatedCount || vertex >= m_Velocities.size() || vertex >= m_PreviousVelocities.size())
        return;
    m_StartPositions[vertex] = m_Positions[vertex];
    m_Velocities[vertex] = vec3();
    m_PreviousVelocities[vertex] = vec3();
    m_PreviousDisplacements[vertex] = vec3();
}

// Leaves velocities and start position untouched, so a vertex that FixVertex stopped starts again
// from rest.
void DeforTandrel::FreeVertex(std::uint32_t vertex)
{
    if (vertex >= m_SimulatedCount || vertex >= m_ConstraintKinds.size() || vertex >= m_Vertices.size())
        return;
    m_ConstraintKinds[vertex] = kFree;
    Detach(m_Vertices[vertex]);
}

// Pins a vertex to a point on a collider triangle. The position does not change here: the next
// UpdateConstraintTargets moves it, and the whole gap becomes its displacement. A vertex at x = 1
// whose target lies at x = 1.5 is seeded with 0.5.
void DeforTandrel::AttachVertexToCollider(Mesh* collider, std::int32_t vertex, std::uint32_t triangle,
                                          const vec3& weights)
{
    if (collider == nullptr || vertex < 0)
        return;
    const std::uint32_t v = static_cast<std::uint32_t>(vertex);
    // Bounds on both sides: a stale pin must not reach past either mesh.
    if (v >= m_ConstraintKinds.size() || v >= m_Vertices.size() || v >= m_VertexRecords.size()
        || triangle >= collider->GetTriangleCount())
        return;
    m_ConstraintKinds[v] = kFixed;
    RecordList<VertexSolidTriangleCollision>& contacts = m_VertexRecords[v].m_Contacts;
    // PlaceOnConstraintTarget reads the front record for the weights, so older contacts must go
    // before the pin is stored.
    contacts.clear();
    VertexSolidTriangleCollision record;
    record.m_Triangle = triangle;
    record.m_Weights = weights;
    record.m_Time = 0.0f;
    record.m_Normal = collider->GetFaceNormals()[triangle];
    record.m_Skip = false;
    record.m_Side = true;
    record.m_Collider = collider;
    contacts.push_back(record);
    DeforTandrelVertex& solverVertex = m_Vertices[v];
    solverVertex.m_AttachedCollider = collider;
    solverVertex.m_Solid = true;
    solverVertex.m_ColliderElement = triangle;
    StopVertex(v);
}

// The constraint kind stays as it was, so a fixed vertex remains fixed but no longer follows the
// collider.
void DeforTandrel::DetachVertex(std::uint32_t vertex)
{
    if (vertex < m_Vertices.size())
        Detach(m_Vertices[vertex]);
}

void DeforTandrel::ReleaseFixedVertices()
{
    if (m_Positions.empty() || m_ConstraintKinds.empty() || m_Vertices.empty())
        return;
    const std::uint32_t end = std::min<std::uint32_t>(m_SimulatedCount, m_ConstraintKinds.size());
    for (std::uint32_t i = 0; i < end; ++i) {
        if (m_ConstraintKinds[i] == kFixed) {
            m_ConstraintKinds[i] = kFree;
            Detach(m_Vertices[i]);
        }
    }
}

void DeforTandrel::AddCollider(Mesh* collider)
{
    if (collider != nullptr)
        m_Colliders.push_back(collider);
}

// Triangles come first because their test looks at the corners' attachments, which the vertex loop
// below clears.
void DeforTandrel::RemoveCollider(Mesh* collider)
{
    const std::uint32_t triangleCount = std::min<std::uint32_t>(GetTriangleCount(), m_TriangleRecords.size());
    // Triangle corners index m_Vertices directly, so the array must cover the whole mesh.
    if (m_Vertices.size() == GetMeshVertexCount()) {
        for (std::uint32_t t = 0; t < triangleCount; ++t) {
            const bool touches = std::any_of(m_TriangleIndices.begin() + 3 * t, m_TriangleIndices.begin() + 3 * t + 3,
                                             [&](std::uint32_t c) { return m_Vertices[c].m_AttachedCollider == collider; });
            if (!touches)
                continue;
            // The whole list goes, including contacts with other colliders; the next detection
            // pass fills it anew.
            m_TriangleRecords[t].m_Contacts.clear();
            if (t < m_Triangles.size())
                m_Triangles[t].m_AllCornersConstrained = false;
        }
    }
    const std::size_t vertexCount = std::min({m_VertexRecords.size(), m_Vertices.size(), m_ConstraintKinds.size()});
    for (std::size_t i = 0; i < vertexCount; ++i) {
        RecordList<VertexSolidTriangleCollision>& contacts = m_VertexRecords[i].m_Contacts;
        const bool listed = std::any_of(contacts.begin(), contacts.end(),
                                        [collider](const auto& c) { return c.m_Collider == collider; });
        // A vertex held on a collider vertex's frame has no record of its
        // own; its attachment must not outlive the collider either.
        if (!listed && m_Vertices[i].m_AttachedCollider != collider)
            continue;
        // A fixed vertex stays fixed and, without its collider, simply holds its present place.
        if (m_ConstraintKinds[i] != kFixed)
            m_ConstraintKinds[i] = kFree;
        contacts.clear();
        Detach(m_Vertices[i]);
    }
    // Removes every entry equal to this pointer, so a collider added twice is gone after one call.
    std::erase(m_Colliders, collider);
}

// Brings the cloth to rest in its present shape. Fixed vertices keep their attachments and go on
// following their colliders, while sliding ones are let go.
void DeforTandrel::ResetMotion()
{
    const std::size_t n = std::min({m_Positions.size(), m_StartPositions.size(), m_ConstraintKinds.size(),
                                    m_Vertices.size(), m_PreviousVelocities.size()});
    for (std::size_t i = 0; i < n; ++i) {
        m_StartPositions[i] = m_Positions[i];
        if (m_ConstraintKinds[i] != kFixed) {
            m_ConstraintKinds[i] = kFree;
            Detach(m_Vertices[i]);
        }
        m_Velocities[i] = vec3();
        m_PreviousVelocities[i] = vec3();
        m_PreviousDisplacements[i] = vec3();
    }
}

// Does for one vertex what ResetMotion does for all; with release false the constraint and
// attachment survive and only the motion is cleared.
void DeforTandrel::ResetVertexMotion(std::uint32_t vertex, bool release)
{
    if (vertex >= m_Positions.size() || vertex >= m_StartPositions.size() || vertex >= m_PreviousVelocities.size())
        return;
    m_StartPositions[vertex] = m_Positions[vertex];
    if (release && m_ConstraintKinds[vertex] != kFixed) {
        m_ConstraintKinds[vertex] = kFree;
        Detach(m_Vertices[vertex]);
    }
    m_Velocities[vertex] = vec3();
    m_PreviousVelocities[vertex] = vec3();
    m_PreviousDisplacements[vertex] = vec3();
}

// Moves an attached vertex to its place on the collider as it is now and refreshes its constraint
// direction. On false neither has been written, so the caller goes on with the old position.
bool DeforTandrel::PlaceOnConstraintTarget(std::size_t i)
{
    const DeforTandrelVertex& vertex = m_Vertices[i];
    const Mesh* collider = vertex.m_AttachedCollider;
    if (collider == nullptr)
        return false;
    if (vertex.m_Solid) {
        // A solid attachment always comes with its contact record; without
        // one the vertex keeps its place.
        const RecordList<VertexSolidTriangleCollision>& contacts = m_VertexRecords[i].m_Contacts;
        const std::uint32_t triangle = vertex.m_ColliderElement;
        if (contacts.empty() || triangle >= collider->GetTriangleCount()
            || contacts.front().m_Triangle >= collider->GetTriangleCount())
            return false;
        m_ConstraintDirections[i] = collider->GetFaceNormals()[contacts.front().m_Triangle];
        m_Positions[i] = collider->PointFromBary(triangle, contacts.front().m_Weights, m_VertexRecords[i].m_Thickness);
        return true;
    }
    if (vertex.m_ColliderElement >= collider->GetMeshVertexCount())
        return false;
    vec3 tangent;
    vec3 normal;
    vec3 binormal;
    // Offset and direction are stored in the collider vertex's own frame, so rebuilding them from
    // the current axes makes the cloth vertex turn with the collider. An offset of (0, 0.5, 0)
    // means 0.5 along the frame normal.
    collider->GetVertexFrame(vertex.m_ColliderElement, tangent, normal, binormal);
    const vec3& d = vertex.m_LocalDirection;
    const vec3& o = vertex.m_LocalOffset;
    m_ConstraintDirections[i] = tangent * d.x + normal * d.y + binormal * d.z;
    m_Positions[i] =
        collider->GetPositions()[vertex.m_ColliderElement] + tangent * o.x + normal * o.y + binormal * o.z;
    return true;
}

void DeforTandrel::UpdateConstraintTargets()
{
    // Each vertex reads only its own records and the colliders, so the
    // vertices may be placed in any order.
    const std::int64_t n = static_cast<std::int64_t>(SeededVertexCount());
    const float dt = m_TimeStep;
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < n; ++i)
        SeedVertexSolution(static_cast<std::size_t>(i), dt);
}

std::size_t DeforTandrel::SeededVertexCount() const
{
    return std::min({m_Positions.size(), m_ConstraintKinds.size(), m_Vertices.size(), m_Solution.size()});
}

// Placement must come before the subtraction, which reads the position it may have just written.
void DeforTandrel::SeedVertexSolution(std::size_t i, float dt)
{
    const std::int32_t kind = m_ConstraintKinds[i];
    if (kind != kFree)
        PlaceOnConstraintTarget(i);
    // A free vertex is predicted in the form of a second-order backward difference step: a third
    // of the last displacement plus two thirds of the step's velocity travel. With a last
    // displacement of 0.3, dt 0.01 and velocity 6 this gives 0.1 + 0.04 = 0.14.
    m_Solution[i] = kind != kFree
        ? m_Positions[i] - m_StartPositions[i]
        : kPreviousDisplacementWeight * m_PreviousDisplacements[i] + (kTwoThirds * dt) * m_Velocities[i];
}

// On success s is the parameter along the ray and t the distance along the edge from its first
// vertex; on failure neither is written. The gap between the two lines is not tested, so a hit
// does not mean that they meet.
bool DeforTandrel::HitEdgeWithRay(std::uint32_t edge, const vec3& origin, const vec3& direction, float& s,
                                  float& t) const
{
    if (edge >= m_EdgeRecords.size())
        return false;
    const vec3& a = m_Positions[m_EdgeRecords[edge].m_VertexA];
    const vec3& b = m_Positions[m_EdgeRecords[edge].m_VertexB];
    vec3 e = b - a;
    const float length = e.Normalize();
    float raySide = 0.0f;
    float edgeSide = 0.0f;
    ClosestLineParameters3D(origin, direction, a, e, raySide, edgeSide);
    // Written as a negated acceptance so that a NaN parameter fails the comparisons and is
    // refused.
    if (!(raySide >= -kEdgeSlack && edgeSide >= -kEdgeSlack && edgeSide <= length + kEdgeSlack))
        return false;
    s = raySide;
    t = edgeSide;
    return true;
}

}  // namespace Tandrel
