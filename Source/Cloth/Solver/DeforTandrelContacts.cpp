/*
 * Finds where cloth and colliders meet during a step and turns the contacts into attachments,
 * constraint directions and corrected positions. PrepareContacts only marks touched vertices as
 * sliding, while DetectColliderContacts also moves them. Within the latter, triangles go before
 * vertices: the vertex pass reads the push stored in each triangle contact and moves the corners
 * that push was measured from. A vertex is held either on a collider triangle by barycentric
 * weights, when m_Solid is true, or on a collider vertex by an offset in that vertex's frame.
 * KeepMovedVerticesOutsideColliders afterwards corrects vertices whose position differs from
 * m_PositionsBeforeSelfResponse, adding to the contact records already there.
 */
#include "Cloth/Solver/DeforTandrel.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Tandrel {

namespace {

// Grown into the swept boxes of the collider passes, over the thickness.
constexpr float kContactBoxMargin = 0.3f;
// Stands for no push at all, so that a vertex contact wins when there is no triangle contact to
// compare it with.
constexpr float kFarBehind = -1e7f;

}  // namespace

void DeforTandrel::RefreshSweptBounds()
{
    UpdateThickSweptTriangleBounds(m_ClothTriangleCount, kContactBoxMargin);
    UpdateThickSweptVertexBounds(m_SimulatedCount, kContactBoxMargin);
}

// Empties the lists once before the colliders are walked, since the results of all colliders
// gather in the same lists. Excluded vertices keep theirs, so a pin's record survives while its
// vertex is excluded.
void DeforTandrel::UpdateContactLists()
{
    const std::int64_t n = static_cast<std::int64_t>(std::min(m_VertexRecords.size(), m_ConstraintKinds.size()));
    const std::int64_t triangles = static_cast<std::int64_t>(m_TriangleRecords.size());
#pragma omp parallel num_threads(TeamSize())
    {
#pragma omp for schedule(static) nowait
        // The two loops write different arrays, so threads may go on to the triangles without
        // waiting; the end of the parallel region still joins both before detection starts.
        for (std::int64_t i = 0; i < n; ++i) {
            if (!IsExcluded(static_cast<std::uint32_t>(i)))
                m_VertexRecords[i].m_Contacts.clear();
        }
#pragma omp for schedule(static)
        for (std::int64_t t = 0; t < triangles; ++t)
            m_TriangleRecords[t].m_Contacts.clear();
    }
}

// Sets up constraints from the contacts found but leaves positions and velocities alone. Only the
// vertex records are read here, not the triangle records.
void DeforTandrel::PrepareContacts()
{
    if (m_Colliders.empty() || (!m_AvatarTriangleVertex && !m_AvatarVertexTriangle))
        return;
    // Contacts are stored by mesh vertex index, so nothing is done while the solver arrays do not
    // match the mesh.
    if (m_ConstraintKinds.size() != GetMeshVertexCount())
        return;
    RefreshSweptBounds();
    UpdateContactLists();
    for (Mesh* collider : m_Colliders)
        collider->DetectContacts(*this, m_AvatarTriangleVertex, false, true);
    for (std::size_t i = 0; i < m_ConstraintKinds.size(); ++i) {
        if (IsExcluded(static_cast<std::uint32_t>(i)))
            continue;
        DeforTandrelVertex& vertex = m_Vertices[i];
        const RecordList<VertexSolidTriangleCollision>& contacts = m_VertexRecords[i].m_Contacts;
        // No contact means the vertex lets go of whatever held it before, so an old attachment
        // does not linger into this step.
        if (contacts.empty()) {
            m_ConstraintKinds[i] = kFree;
            vertex.m_AttachedCollider = nullptr;
            continue;
        }
        // Only the front record decides, even when several colliders touch the vertex.
        const VertexSolidTriangleCollision& first = contacts.front();
        m_ConstraintKinds[i] = kSliding;
        vertex.m_AttachedCollider = first.m_Collider;
        vertex.m_Solid = true;
        vertex.m_ColliderElement = first.m_Triangle;
        m_ConstraintDirections[i] = first.m_Collider->GetFaceNormals()[first.m_Triangle];
    }
}

void DeforTandrel::DetectColliderContacts()
{
    if (m_Colliders.empty() || (!m_AvatarTriangleVertex && !m_AvatarVertexTriangle))
        return;
    if (m_ConstraintKinds.size() != GetMeshVertexCount())
        return;
    RefreshSweptBounds();
    UpdateContactLists();
    for (Mesh* collider : m_Colliders)
        collider->DetectContacts(*this, m_AvatarTriangleVertex, m_AvatarVertexTriangle, false);
    ApplyColliderContacts();
}

// Uses the corners at their current positions as the end of the step.
vec3 DeforTandrel::OrientedTriangleNormal(std::uint32_t triangle, float f, const Mesh& collider,
                                          std::uint32_t colliderVertex) const
{
    return OrientedTriangleNormal(triangle, f, collider, colliderVertex,
                                  [this](std::uint32_t corner) { return m_Positions[corner]; });
}

// Gives the unit normal of a cloth triangle at fraction f of the step, where 0 is the start
// positions and 1 the places cornerPlace returns. Passing the places in lets ApplyVertexContacts
// supply corners as they stood at a chosen point of its walk.
template <class CornerPlace>
vec3 DeforTandrel::OrientedTriangleNormal(std::uint32_t triangle, float f, const Mesh& collider,
                                          std::uint32_t colliderVertex, CornerPlace&& cornerPlace) const
{
    std::array<vec3, 3> p;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t corner = GetCorner(triangle, k);
        // With f = 0.25, a corner going from 0 to 4 is taken at 1.
        p[k] = (1.0f - f) * m_StartPositions[corner] + f * cornerPlace(corner);
    }
    vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
    n.Normalize();
    // The winding of the cloth triangle does not tell which side the collider is on, so the normal
    // is turned to agree with the collider vertex's. A normal of (0, -1, 0) against (0, 1, 0) has
    // dot product -1 and is flipped.
    if (Dot(n, collider.GetVertexNormals()[colliderVertex]) < 0.0f)
        n = -n;
    return n;
}

void DeforTandrel::ApplyColliderContacts()
{
    ApplyTriangleContacts();
    ApplyVertexContacts();
}

void DeforTandrel::ApplyTriangleContacts()
{
    // Each triangle reads positions and writes only its own records, so the
    // triangles need no order among themselves.
    const std::int64_t triangleCount = std::min<std::int64_t>(GetTriangleCount(), m_TriangleRecords.size());
#pragma omp parallel for schedule(static) num_threads(TeamSize())
    for (std::int64_t i = 0; i < triangleCount; ++i) {
        const std::uint32_t t = static_cast<std::uint32_t>(i);
        InteractiveTriangle& record = m_TriangleRecords[t];
        if (record.m_Contacts.empty())
            continue;
        // Only the front contact receives a push, which suffices because the vertex pass reads no
        // other.
        TriangleSolidVertexCollision& contact = record.m_Contacts.front();
        const float f = contact.m_Time;
        const vec3 n = OrientedTriangleNormal(t, f, *contact.m_Collider, contact.m_Vertex);
        vec3 colliderPoint;
        contact.m_Collider->GetVertexPosition(contact.m_Vertex, colliderPoint);
        vec3 clothPoint;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t corner = GetCorner(t, k);
            clothPoint += contact.m_Weights[k] * ((1.0f - f) * m_StartPositions[corner] + f * m_Positions[corner]);
        }
        // The push that carries the cloth point touched at time f to one thickness off the
        // collider vertex. With that vertex at height 1, n pointing up, thickness 0.2 and the
        // cloth point at 0.9, it is 1 + 0.2 - 0.9 = 0.3 upwards.
        contact.m_Direction = colliderPoint + n * record.m_Thickness - clothPoint;
        if (t < m_Triangles.size())
            m_Triangles[t].m_AllCornersConstrained = true;
    }
}

// Gives the same placement for any team size: one thread walks the vertices in order, while a
// larger team places the independent ones first and replays the dependent ones in index order.
void DeforTandrel::ApplyVertexContacts()
{
    // A vertex placed here moves a corner of the triangles whose contact
    // normals the vertices after it use, so the placement keeps the order of
    // the vertices. A vertex without any contact only lets go of its
    // collider and moves nothing, so the team frees those first.
    const std::size_t n = std::min({m_VertexRecords.size(), m_Vertices.size(), m_ConstraintKinds.size()});
    m_VertexInContact.resize(n);
    const std::int64_t count = static_cast<std::int64_t>(n);
    const int team = TeamSize();
#pragma omp parallel for schedule(static) num_threads(team)
    for (std::int64_t i = 0; i < count; ++i) {
        const InteractiveVertex& record = m_VertexRecords[i];
        bool touched = false;
        // Excluded vertices and those without incident triangles are marked untouched but not
        // freed, so their constraint and attachment stay as they are.
        if (!IsExcluded(static_cast<std::uint32_t>(i)) && !record.m_IncidentTriangles.empty()) {
            // A vertex counts as touched through its own contact or through a contact of any
            // triangle it belongs to.
            touched = !record.m_Contacts.empty()
                || std::any_of(record.m_IncidentTriangles.begin(), record.m_IncidentTriangles.end(),
                               [this](std::uint32_t t) { return !m_TriangleRecords[t].m_Contacts.empty(); });
            if (!touched) {
                m_Vertices[i].m_AttachedCollider = nullptr;
                m_ConstraintKinds[i] = kFree;
            }
        }
        m_VertexInContact[i] = touched ? kTouched : kUntouched;
    }
    const auto now = [this](std::uint32_t corner) { return m_Positions[corner]; };
    if (team == 1) {
        for (std::size_t i = 0; i < n; ++i) {
            if (m_VertexInContact[i] != kUntouched)
                PlaceInContact(i, false, now);
        }
        return;
    }
    // Only a vertex that takes a collider vertex's frame anew reads other
    // vertices' places, through its triangle's normal; the team places all
    // others, each from its own place alone, and the first member then
    // places those in order, from the corners a walk in order would meet:
    // those before the vertex placed, those after it as they were.
    m_PlacedFrom.resize(n);
#pragma omp parallel for schedule(static) num_threads(team)
    for (std::int64_t i = 0; i < count; ++i) {
        if (m_VertexInContact[i] == kUntouched)
            continue;
        // Saved before the placement overwrites it; the ordered walk below needs the place this
        // vertex had.
        m_PlacedFrom[i] = m_Positions[i];
        if (!PlaceInContact(static_cast<std::size_t>(i), true, now))
            m_VertexInContact[i] = kDeferred;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (m_VertexInContact[i] != kDeferred)
            continue;
        // A later corner already placed by the team is read from its saved place, while a later
        // deferred corner has not moved and can be read directly. For vertex 5 with corners 3, 7
        // (placed) and 9 (deferred), 3 is read as finally placed, 7 from m_PlacedFrom and 9 from
        // m_Positions.
        PlaceOnNewFrame(i, [this, i](std::uint32_t corner) {
            return corner > i && m_VertexInContact[corner] == kTouched ? m_PlacedFrom[corner] : m_Positions[corner];
        });
    }
}

// Chooses between the vertex's own triangle contact and the earliest contact of its incident cloth
// triangles, then places it on the winner. False is returned only when deferNewFrames is set and a
// new frame was chosen; the attachment is then already written, as PlaceOnNewFrame requires, but
// the position is not.
template <class CornerPlace>
bool DeforTandrel::PlaceInContact(std::size_t i, bool deferNewFrames, CornerPlace&& cornerPlace)
{
    const InteractiveVertex& record = m_VertexRecords[i];
    DeforTandrelVertex& vertex = m_Vertices[i];
    const vec3 start = m_StartPositions[i];
    const vec3 now = m_Positions[i];
    const float thickness = record.m_Thickness;

    // Summed contact normal of both kinds of contact.
    vec3 normal;
    // The sum of normals is not normalised. It serves only as a common direction for comparing the
    // two pushes, so its length scales both alike.
    const VertexSolidTriangleCollision* triangleContact =
        record.m_Contacts.empty() ? nullptr : &record.m_Contacts.front();
    if (triangleContact != nullptr)
        normal += triangleContact->m_Collider->GetFaceNormals()[triangleContact->m_Triangle];
    const TriangleSolidVertexCollision* vertexContact = nullptr;
    std::uint32_t contactTriangle = 0;
    for (const std::uint32_t t : record.m_IncidentTriangles) {
        const RecordList<TriangleSolidVertexCollision>& contacts = m_TriangleRecords[t].m_Contacts;
        if (contacts.empty())
            continue;
        const TriangleSolidVertexCollision& first = contacts.front();
        normal += first.m_Collider->GetVertexNormals()[first.m_Vertex];
        // The strict comparison keeps the first triangle in the list when times are equal.
        if (vertexContact == nullptr || first.m_Time < vertexContact->m_Time) {
            vertexContact = &first;
            contactTriangle = t;
        }
    }

    // The old attachment has to be read before the pointer is cleared below, or a vertex resting
    // on the same frame would look like a new arrival.
    const bool wasOnFrame = vertex.m_AttachedCollider != nullptr && !vertex.m_Solid;
    const Mesh* frameCollider = vertex.m_AttachedCollider;
    const std::uint32_t frameVertex = vertex.m_ColliderElement;
    vertex.m_AttachedCollider = nullptr;

    float pushA = kFarBehind;
    if (triangleContact != nullptr) {
        const vec3 target = triangleContact->m_Collider->PointFromBary(triangleContact->m_Triangle,
                                                                       triangleContact->m_Weights, thickness);
        // How far the triangle target lies from the start position, measured along the summed
        // normal.
        pushA = Dot(target - start, normal);
        if (pushA > kFarBehind) {
            vertex.m_AttachedCollider = triangleContact->m_Collider;
            vertex.m_Solid = true;
            vertex.m_ColliderElement = triangleContact->m_Triangle;
        }
    }
    bool sameFrame = false;
    if (vertexContact != nullptr) {
        // A vertex still on the same collider vertex is judged by its present displacement. For a
        // new frame the displacement is the one PlaceOnNewFrame would produce: time 0.5, movement
        // (0, -0.4, 0), push (0, 0.3, 0) and normal (0, 1, 0) give -0.2 + 0.3 = 0.1.
        sameFrame = wasOnFrame && frameCollider == vertexContact->m_Collider && frameVertex == vertexContact->m_Vertex;
        const float pushB = sameFrame ? Dot(now - start, normal)
                                      : Dot(vertexContact->m_Time * (now - start) + vertexContact->m_Direction, normal);
        // The larger push wins, and a tie stays with the triangle contact. A pushB of 0.1 against
        // a pushA of 0.05 moves the attachment to the collider vertex.
        if (pushA < pushB) {
            vertex.m_AttachedCollider = vertexContact->m_Collider;
            vertex.m_Solid = false;
            vertex.m_ColliderElement = vertexContact->m_Vertex;
            vertex.m_ClothTriangle = contactTriangle;
        }
    }

    Mesh* collider = vertex.m_AttachedCollider;
    // Neither contact gave a target, so the vertex goes free where it stands.
    if (collider == nullptr) {
        m_ConstraintKinds[i] = kFree;
        return true;
    }
    m_ConstraintKinds[i] = kSliding;
    vec3& position = m_Positions[i];
    vec3& velocity = m_Velocities[i];
    // The solid case can rely on triangleContact being set, because m_Solid is left over from an
    // earlier step only when the pointer stayed null or the vertex contact overwrote both.
    if (vertex.m_Solid) {
        const std::uint32_t triangle = vertex.m_ColliderElement;
        m_ConstraintDirections[i] = collider->GetFaceNormals()[triangle];
        position = collider->PointFromBary(triangle, triangleContact->m_Weights, thickness);
        collider->ProjectOntoTrianglePlane(velocity, triangle, triangleContact->m_Weights);
        return true;
    }
    if (!sameFrame) {
        // The normal for a new frame depends on where other corners are, so it may not be computed
        // while the team is still moving them.
        if (deferNewFrames)
            return false;
        PlaceOnNewFrame(i, cornerPlace);
        return true;
    }
    const std::uint32_t colliderVertex = vertex.m_ColliderElement;
    vec3 tangent;
    vec3 frameNormal;
    vec3 binormal;
    collider->GetVertexFrame(colliderVertex, tangent, frameNormal, binormal);
    // The direction of the existing frame is kept rather than derived again from the cloth
    // triangle, which is why this branch needs no other vertex and can run in the team.
    const vec3& direction = m_ConstraintDirections[i];
    vec3 surface;
    collider->GetVertexPosition(colliderVertex, surface);
    const float d = Dot(position - surface, direction);
    // Replaces the distance along the direction with the thickness and keeps the sideways part. At
    // distance 0.05 with thickness 0.2 the vertex moves 0.15 along a unit direction.
    position = position - d * direction + thickness * direction;
    FinishFramePlace(i, tangent, frameNormal, binormal);
    return true;
}

template <class CornerPlace>
void DeforTandrel::PlaceOnNewFrame(std::size_t i, CornerPlace&& cornerPlace)
{
    // The vertex was attached to the collider vertex of its contact
    // triangle's first contact, and has not moved yet.
    DeforTandrelVertex& vertex = m_Vertices[i];
    Mesh* collider = vertex.m_AttachedCollider;
    const std::uint32_t colliderVertex = vertex.m_ColliderElement;
    const std::uint32_t contactTriangle = vertex.m_ClothTriangle;
    const TriangleSolidVertexCollision& vertexContact = m_TriangleRecords[contactTriangle].m_Contacts.front();
    vec3 tangent;
    vec3 frameNormal;
    vec3 binormal;
    collider->GetVertexFrame(colliderVertex, tangent, frameNormal, binormal);
    const float f = vertexContact.m_Time;
    const vec3 n = OrientedTriangleNormal(contactTriangle, f, *collider, colliderVertex, cornerPlace);
    m_ConstraintDirections[i] = n;
    vec3& position = m_Positions[i];
    // Starts from the vertex's own place at the time of contact, not at the end of the step,
    // because the push was measured at that time.
    position = f * position + (1.0f - f) * m_StartPositions[i] + vertexContact.m_Direction;
    // Stored in frame axes so that PlaceOnConstraintTarget can rebuild the world direction after
    // the collider has moved.
    vertex.m_LocalDirection = vec3(Dot(n, tangent), Dot(n, frameNormal), Dot(n, binormal));
    FinishFramePlace(i, tangent, frameNormal, binormal);
}

// Must run after the position is final, since the offset stored here is what later puts the vertex
// back on the moved collider.
void DeforTandrel::FinishFramePlace(std::size_t i, const vec3& tangent, const vec3& frameNormal, const vec3& binormal)
{
    const DeforTandrelVertex& vertex = m_Vertices[i];
    Mesh* collider = vertex.m_AttachedCollider;
    const std::uint32_t colliderVertex = vertex.m_ColliderElement;
    collider->ProjectOntoVertexPlane(m_Velocities[i], colliderVertex);
    const vec3 offset = m_Positions[i] - collider->GetPositions()[colliderVertex];
    m_Vertices[i].m_LocalOffset = vec3(Dot(offset, tangent), Dot(offset, frameNormal), Dot(offset, binormal));
}

// Catches vertices that the self response moved behind a collider surface after the collider pass
// had placed them.
void DeforTandrel::KeepMovedVerticesOutsideColliders()
{
    if (m_Colliders.empty() || (!m_AvatarTriangleVertex && !m_AvatarVertexTriangle))
        return;
    const std::size_t n = std::min({m_Positions.size(), m_PositionsBeforeSelfResponse.size(),
                                    m_VertexRecords.size(), m_Vertices.size(), m_ConstraintKinds.size(),
                                    static_cast<std::size_t>(m_SimulatedCount)});
    bool anyMoved = false;
    for (std::size_t i = 0; i < n && !anyMoved; ++i)
        anyMoved = m_Positions[i] != m_PositionsBeforeSelfResponse[i];
    if (!anyMoved)
        return;
    // The serial vertex test skips a collider triangle it met for a vertex
    // of a higher index: the vertices go in order, from fresh stamps.
    for (Mesh* collider : m_Colliders)
        collider->ResetContactIndices();
    for (std::size_t i = 0; i < n; ++i) {
        // The comparison is exact, so a vertex the response did not change is skipped, whatever
        // its contacts are.
        if (m_Positions[i] == m_PositionsBeforeSelfResponse[i] || IsExcluded(static_cast<std::uint32_t>(i)))
            continue;
        InteractiveVertex& record = m_VertexRecords[i];
        const auto vertex = static_cast<std::uint32_t>(i);
        // New hits join the records left by the collider pass, since the list is not cleared
        // first.
        for (Mesh* collider : m_Colliders)
            collider->TestVertexContact(vertex, m_Positions[i], m_StartPositions[i], false, record.m_Thickness,
                                        record.m_Contacts);
        if (record.m_Contacts.empty())
            continue;
        // The earliest contact of the step, whether the collider pass or
        // this test found it.
        const VertexSolidTriangleCollision& contact = record.m_Contacts.front();
        Mesh* collider = contact.m_Collider;
        if (collider == nullptr || contact.m_Triangle >= collider->GetTriangleCount())
            continue;
        const vec3 normal = collider->GetFaceNormals()[contact.m_Triangle];
        const vec3 target = collider->PointFromBary(contact.m_Triangle, contact.m_Weights, record.m_Thickness);
        // Signed distance from the target along the face normal, negative when the vertex is
        // behind it. With the target at height 1.2, the vertex at 1.15 and the normal up, the
        // depth is -0.05 and the vertex is raised by 0.05.
        const float depth = Dot(m_Positions[i] - target, normal);
        // A vertex at or in front of the target keeps its place and constraint; a NaN depth is
        // skipped too.
        if (!(depth < 0.0f))
            continue;
        // Back onto the surface along its normal, held there as a collider
        // contact holds a vertex; the response's sliding is kept.
        m_Positions[i] -= depth * normal;
        DeforTandrelVertex& held = m_Vertices[i];
        held.m_AttachedCollider = collider;
        held.m_Solid = true;
        held.m_ColliderElement = contact.m_Triangle;
        m_ConstraintKinds[i] = kSliding;
        m_ConstraintDirections[i] = normal;
        collider->ProjectOntoTrianglePlane(m_Velocities[i], contact.m_Triangle, contact.m_Weights);
    }
}

}  // namespace Tandrel
