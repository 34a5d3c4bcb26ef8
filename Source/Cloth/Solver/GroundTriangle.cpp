/*
 * Tests cloth vertices against a horizontal plane and appends a contact record to each vertex that
 * touches or has crossed it. The solver's call passes through DetectContacts to
 * DetectClothContacts, which runs TestVertexContact over the vertices in parallel. The plane is
 * stored as a one-triangle mesh, so its height lives both in m_Height, which the tests use, and in
 * the corner positions; SetHeight keeps the two equal.
 */
#include "Cloth/Solver/GroundTriangle.h"

#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/InteractiveMesh.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tandrel {

namespace {

constexpr std::int32_t kExcludedFromSolve = 4;

std::array<float, 9> GroundCorners(float height)
{
    // This corner order turns the face normal up, and a point (x, height, z) gets the weights (1 -
    // x + z, x, -z): (2, height, -3) has (-4, 2, 3).
    return {0.0f, height, 0.0f, 1.0f, height, 0.0f, 0.0f, height, -1.0f};
}

}  // namespace

GroundTriangle::GroundTriangle()
{
    const std::array<float, 9> corners = GroundCorners(0.0f);
    const std::array<std::uint32_t, 3> triangle = {0, 1, 2};
    Init(3, corners, 3, triangle);
}

void GroundTriangle::SetHeight(float height)
{
    m_Height = height;
    // The normals stay (0, 1, 0) at any height.
    const std::array<float, 9> corners = GroundCorners(height);
    for (std::uint32_t i = 0; i < 3; ++i)
        m_Positions[i] = vec3(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
}

void GroundTriangle::DetectContacts(DeforTandrel& cloth, bool, bool, bool)
{
    DetectClothContacts(cloth, std::as_const(cloth).GetConstraintKinds(), std::as_const(cloth).GetSolverVertices());
}

void GroundTriangle::DetectClothContacts(InteractiveMesh& cloth, std::span<const std::int32_t> constraintKinds,
                                         std::span<const DeforTandrelVertex> vertices)
{
    if (!m_Collision)
        return;
    std::span<const vec3> positions = std::as_const(cloth).GetPositions();
    std::span<const vec3> startPositions = std::as_const(cloth).GetStartPositions();
    std::span<InteractiveVertex> records = cloth.GetVertexRecords();
    // The shortest array bounds the loop, so arrays of unequal length are not read past their end.
    const std::int64_t count = static_cast<std::int64_t>(std::min(
        {positions.size(), startPositions.size(), records.size(), constraintKinds.size(), vertices.size()}));
    // Every vertex writes only its own contact list.
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < count; ++i) {
        if (constraintKinds[i] & kExcludedFromSolve)
            continue;
        TestVertexContact(static_cast<std::uint32_t>(i), positions[i], startPositions[i],
                          vertices[i].m_AttachedCollider != nullptr, records[i].m_Thickness, records[i].m_Contacts);
    }
}

void GroundTriangle::TestVertexContact(std::uint32_t, const vec3& position, const vec3& startPosition, bool held,
                                       float thickness, RecordList<VertexSolidTriangleCollision>& contacts)
{
    const float h = m_Height;
    // With height 0 and thickness 1.5 a held vertex counts up to 1.6, a falling free one up to
    // 1.4.
    const bool inBand = held ? position.y <= h + thickness + 0.1f
                             : position.y <= h + thickness - 0.1f && position.y < startPosition.y;
    if (!inBand && position.y > h)
        return;

    const float startDistance = startPosition.y - h;
    const float distance = position.y - h;
    vec3 contact = position;
    float time = 0.0f;
    if (startDistance > 0.0f && distance <= 0.0f) {
        // Crossed the plane during the step: meet it where it was crossed.
        time = startDistance / (startDistance - distance);
        // From 2 above to 1 below the time is 2/3, and 2/3 * -1 + 1/3 * 2 puts the contact at
        // height 0.
        contact = time * position + (1.0f - time) * startPosition;
    } else if (startDistance > 0.0f) {
        time = held ? 0.0f : 1.0f;
    }

    VertexSolidTriangleCollision record;
    record.m_Triangle = 0;
    // Weights in the infinite plane of the triangle, so they may leave [0, 1].
    record.m_Weights = vec3(1.0f - contact.x + contact.z, contact.x, -contact.z);
    record.m_Time = time;
    record.m_Normal = m_FaceNormals[0];
    record.m_Skip = false;
    record.m_Side = true;
    record.m_Collider = this;
    // Only the front is kept in order: a strictly earlier contact takes its place, a later or
    // equally early one goes to the end.
    if (contacts.empty() || contacts.front().m_Time > time)
        contacts.insert(contacts.begin(), record);
    else
        contacts.push_back(record);
}

}  // namespace Tandrel
