/*
 * Loads an indexed triangle mesh, keeps its normals and answers geometric queries on it for the
 * cloth solver. Init and Read both start from an empty mesh, collect geometry in local vectors,
 * hand it to TakeGeometry for the corner check and then build the normals. The queries read those
 * shared arrays directly, so positions, corners and normals must agree in size and be filled
 * first. Closest-point queries all end in ClosestPointOnCorners, which works on bare corners.
 * Operations concerning motion or contact are empty or return zero here, for derived colliders to
 * override.
 */
#include "Cloth/Solver/Mesh.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/SolverFileVersions.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Tandrel {

namespace {

// The text form of the geometry block. Counts are bounded by the bytes left
// (every value takes at least one) before anything is allocated.
bool ReadTextGeometry(BinaryReader& reader, std::vector<vec3>& positions, std::vector<std::uint32_t>& corners)
{
    std::int32_t vertexCount = 0;
    // The sign test comes before the cast, since a negative count would turn into a huge unsigned
    // one. The product is formed in 64 bits: 1,000,000,000 vertices need 3,000,000,000 values,
    // more than a 32-bit signed integer holds.
    if (!reader.ScanLiteral("VertexCount:") || !reader.ScanInt(vertexCount) || vertexCount < 0
        || !reader.CanHold(3 * static_cast<std::uint64_t>(vertexCount), 1))
        return false;
    positions.resize(static_cast<std::size_t>(vertexCount));
    for (vec3& p : positions) {
        if (!reader.ScanFloat(p.x) || !reader.ScanFloat(p.y) || !reader.ScanFloat(p.z))
            return false;
    }
    std::int32_t triangleCount = 0;
    if (!reader.ScanLiteral(" TriangleCount:") || !reader.ScanInt(triangleCount) || triangleCount < 0
        || !reader.CanHold(3 * static_cast<std::uint64_t>(triangleCount), 1))
        return false;
    corners.resize(3 * static_cast<std::size_t>(triangleCount));
    for (std::uint32_t& corner : corners) {
        std::int32_t index = 0;
        // Only the sign is checked here, before the cast hides it; TakeGeometry compares the index
        // with the vertex count.
        if (!reader.ScanInt(index) || index < 0)
            return false;
        corner = static_cast<std::uint32_t>(index);
    }
    reader.SkipWhitespace();
    return true;
}

bool ReadBinaryGeometry(BinaryReader& reader, std::vector<vec3>& positions, std::vector<std::uint32_t>& corners)
{
    std::uint32_t vertexCount = 0;
    // 12 bytes are three 4-byte floats, so 1000 vertices need 12000 bytes left. Testing this
    // before resize keeps a corrupt count from causing a huge allocation.
    if (!reader.ReadU32(vertexCount) || !reader.CanHold(vertexCount, 12))
        return false;
    positions.resize(vertexCount);
    for (vec3& p : positions) {
        if (!reader.ReadFloat(p.x) || !reader.ReadFloat(p.y) || !reader.ReadFloat(p.z))
            return false;
    }
    std::uint32_t triangleCount = 0;
    if (!reader.ReadU32(triangleCount) || !reader.CanHold(triangleCount, 12))
        return false;
    // Widened before the multiplication, which could wrap in 32 bits. Each triangle again takes 12
    // bytes, now as three 4-byte indices.
    corners.resize(3 * static_cast<std::size_t>(triangleCount));
    for (std::uint32_t& corner : corners) {
        if (!reader.ReadU32(corner))
            return false;
    }
    return true;
}

}  // namespace

Mesh::Mesh() = default;

Mesh::~Mesh() = default;

vec3 Mesh::GetVertex(std::uint32_t vertex) const
{
    return m_Positions[vertex];
}

void Mesh::SetVertex(std::uint32_t vertex, const vec3& position)
{
    // Normals are not touched. After moving vertices, call ComputeNormals, or the projections and
    // PointFromBary go on using the old ones.
    m_Positions[vertex] = position;
}

void Mesh::AllocateThreadBuffers() {}

void Mesh::PrepareCollision(bool) {}

void Mesh::ClearModified() {}

void Mesh::CommitModified() {}

void Mesh::SavePreviousState() {}

void Mesh::Advance(float) {}

float Mesh::ClosestPointOnTriangle(std::uint32_t triangle, const vec3& point, float& s, float& t) const
{
    // Corner 0 is the origin of both edges, so s belongs to corner 1 and t to corner 2. The
    // matching weights for PointFromBary are (1 - s - t, s, t).
    return ClosestPointOnCorners(m_Positions[GetCorner(triangle, 0)], m_Positions[GetCorner(triangle, 1)],
                                 m_Positions[GetCorner(triangle, 2)], point, s, t);
}

void Mesh::DetectContacts(DeforTandrel&, bool, bool, bool) {}

void Mesh::GetVertexFrame(std::uint32_t, vec3&, vec3&, vec3&) const {}

void Mesh::TestVertexContact(std::uint32_t, const vec3&, const vec3&, bool, float,
                             RecordList<VertexSolidTriangleCollision>&)
{
}

void Mesh::ResetContactIndices() {}

vec3 Mesh::PointFromBary(std::uint32_t triangle, const vec3& weights, float offset) const
{
    return weights.x * m_Positions[GetCorner(triangle, 0)] + weights.y * m_Positions[GetCorner(triangle, 1)]
        + weights.z * m_Positions[GetCorner(triangle, 2)] + offset * m_FaceNormals[triangle];
}

void Mesh::GetVertexPosition(std::uint32_t vertex, vec3& position) const
{
    position = m_Positions[vertex];
}

void Mesh::GetVertexDisplacement(std::uint32_t, vec3& displacement) const
{
    displacement = vec3();
}

vec3 Mesh::GetTriangleDisplacement(std::uint32_t, const vec3&) const
{
    return {};
}

vec3 Mesh::GetStartFaceNormal(std::uint32_t triangle) const
{
    // An index out of range yields a default vector here, whereas the other accessors index
    // unchecked.
    return triangle < m_FaceNormals.size() ? m_FaceNormals[triangle] : vec3();
}

void Mesh::ProjectOntoTrianglePlane(vec3& v, std::uint32_t triangle, const vec3&) const
{
    const vec3& n = m_FaceNormals[triangle];
    // Correct only for a unit n: v = (1, 2, 3) with n = (0, 0, 1) loses 3 n and becomes (1, 2, 0).
    v -= Dot(v, n) * n;
}

void Mesh::ProjectOntoVertexPlane(vec3& v, std::uint32_t vertex) const
{
    const vec3& n = m_VertexNormals[vertex];
    v -= Dot(v, n) * n;
}

void Mesh::ResetMesh()
{
    // Init and Read pass through here, so friction set before loading is lost; set it afterwards.
    m_StaticFriction = kDefaultStaticFriction;
    m_KineticFriction = kDefaultKineticFriction;
    m_CollisionPrepared = false;
    FreeArrays();
}

// All corners are checked before anything is moved, so a refusal leaves the members as they were.
// Normals are not resized; callers follow with AllocateNormals. That corners come in threes is
// also the caller's duty.
bool Mesh::TakeGeometry(std::vector<vec3> positions, std::vector<std::uint32_t> corners)
{
    for (const std::uint32_t corner : corners) {
        if (corner >= positions.size())
            return false;
    }
    m_Positions = std::move(positions);
    m_TriangleIndices = std::move(corners);
    return true;
}

bool Mesh::Init(std::uint32_t vertexCount, std::span<const float> vertexData, int componentsPerVertex,
                std::span<const std::uint32_t> corners)
{
    ResetMesh();
    // The component count is tested first because it is the divisor below. Dividing the data size
    // avoids an overflowing product and ignores a partial vertex: 10 floats at 3 per vertex give
    // 3, so a vertexCount of 4 is refused.
    if (componentsPerVertex < 1 || componentsPerVertex > 3 || corners.size() % 3 != 0
        || vertexData.size() / static_cast<std::size_t>(componentsPerVertex) < vertexCount)
        return false;
    std::vector<vec3> positions(vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        for (int k = 0; k < componentsPerVertex; ++k)
            positions[i][k] = vertexData[static_cast<std::size_t>(i) * componentsPerVertex + k];
    }
    if (!TakeGeometry(std::move(positions), {corners.begin(), corners.end()}))
        return false;
    AllocateNormals();
    return true;
}

void Mesh::AllocateNormals()
{
    m_VertexNormals.assign(m_Positions.size(), vec3());
    m_FaceNormals.assign(GetTriangleCount(), vec3());
    ComputeNormals();
}

void Mesh::ComputeNormals()
{
    // The loop below adds to the vertex normals, so sums from an earlier call must go first.
    std::fill(m_VertexNormals.begin(), m_VertexNormals.end(), vec3());
    const std::uint32_t triangleCount = GetTriangleCount();
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        const std::uint32_t a = GetCorner(t, 0);
        const std::uint32_t b = GetCorner(t, 1);
        const std::uint32_t c = GetCorner(t, 2);
        if (a == b || b == c || a == c) {
            m_FaceNormals[t] = vec3(0.0f, 0.0f, 1.0f);
            continue;
        }
        // Unnormalised, so each triangle weighs with its area.
        const vec3 n = Cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
        // Neighbouring triangles add to the same vertices, so this loop stays serial; only the
        // normalisation below, where each pass writes its own vertex, runs in parallel.
        m_VertexNormals[a] += n;
        m_VertexNormals[b] += n;
        m_VertexNormals[c] += n;
        m_FaceNormals[t] = n;
        m_FaceNormals[t].Normalize();
    }
    const std::int64_t vertexCount = static_cast<std::int64_t>(m_VertexNormals.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t v = 0; v < vertexCount; ++v)
        m_VertexNormals[v].Normalize();
}

std::int32_t Mesh::FindClosestTriangle(const vec3& point, float& s, float& t, float& distance) const
{
    std::int32_t closest = -1;
    distance = FLT_MAX;
    const std::uint32_t triangleCount = GetTriangleCount();
    for (std::uint32_t i = 0; i < triangleCount; ++i) {
        float si = 0.0f;
        float ti = 0.0f;
        const float d = ClosestPointOnTriangle(i, point, si, ti);
        // The strict comparison keeps the first of equal distances and also rejects FLT_MAX, the
        // answer for a degenerate triangle. s and t change only when a candidate wins.
        if (d < distance) {
            distance = d;
            closest = static_cast<std::int32_t>(i);
            s = si;
            t = ti;
        }
    }
    return closest;
}

bool Mesh::Read(BinaryReader& reader, std::uint32_t version)
{
    ResetMesh();
    std::vector<vec3> positions;
    std::vector<std::uint32_t> corners;
    // The version alone selects the format. On failure the reader is not rewound and stays where
    // parsing stopped.
    const bool complete = version >= kFirstBinaryVersion ? ReadBinaryGeometry(reader, positions, corners)
                                                         : ReadTextGeometry(reader, positions, corners);
    if (!complete) {
        std::fprintf(stderr, "Mesh::Read: the geometry block is truncated or malformed; block refused\n");
        return false;
    }
    if (!TakeGeometry(std::move(positions), std::move(corners))) {
        std::fprintf(stderr, "Mesh::Read: a triangle corner names no vertex; block refused\n");
        return false;
    }
    AllocateNormals();
    return true;
}

void Mesh::FreeArrays()
{
    // clear() empties the vectors but keeps their capacity. Friction and the prepared flag stay;
    // ResetMesh handles those.
    m_Positions.clear();
    m_VertexNormals.clear();
    m_TriangleIndices.clear();
    m_FaceNormals.clear();
}

float Mesh::ClosestPointOnCorners(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& point, float& s,
                                  float& t)
{
    const vec3 e1 = p1 - p0;
    const vec3 e2 = p2 - p0;
    vec3 u1 = e1;
    vec3 u2 = e2;
    const float length1 = u1.Normalize();
    const float length2 = u2.Normalize();
    if (length1 < 1e-6f || length2 < 1e-6f)
        return FLT_MAX;
    const float c = Dot(u1, u2);
    // The squared sine of the angle between the edges. Below 1e-4, about 0.6 degrees, the edges
    // are nearly parallel and the divisions below would blow up.
    const float denominator = 1.0f - c * c;
    if (std::fabs(denominator) < 1e-4f)
        return FLT_MAX;

    const vec3 d = point - p0;
    const float h1 = Dot(u1, d);
    const float h2 = Dot(u2, d);
    // Solves d = x u1 + y u2 within the plane, then divides x by the edge length. With edges (2,
    // 0, 0) and (0, 4, 0) and d = (1, 1, 3), h1 = h2 = 1 and c = 0, giving s = 0.5, t = 0.25 and
    // distance 3.
    const float sEdge = (h1 - h2 * c) / denominator / length1;

    // The regions are chosen in this order on purpose, also where another
    // region would be nearer: callers depend on these exact answers.
    if (sEdge <= 0.0f) {
        s = 0.0f;
        if (h2 <= 0.0f) {
            t = 0.0f;
            return d.Length();
        }
        if (h2 < length2) {
            t = h2 / length2;
            return (d - h2 * u2).Length();
        }
        t = 1.0f;
        return (point - p2).Length();
    }

    const float tEdge = (h2 - h1 * c) / denominator / length2;
    // Beyond the edge from p1 to p2. Points with tEdge at or below zero are left to the p0-p1 case
    // at the end, even when the sum exceeds 1.
    if (tEdge > 0.0f && sEdge + tEdge >= 1.0f) {
        vec3 u = p2 - p1;
        const float length = u.Normalize();
        const vec3 fromP1 = point - p1;
        const float r = Dot(u, fromP1);
        if (r <= 0.0f) {
            s = 1.0f;
            t = 0.0f;
            return fromP1.Length();
        }
        if (r < length) {
            // Moving from p1 to p2 shifts weight from s to t: r = 2 on a length of 5 gives t = 0.4
            // and s = 0.6.
            t = r / length;
            s = 1.0f - r / length;
            return (fromP1 - r * u).Length();
        }
        s = 0.0f;
        t = 1.0f;
        return (point - p2).Length();
    }
    if (tEdge > 0.0f) {
        s = sEdge;
        t = tEdge;
        // The foot lies inside the triangle, so the distance is the one to its plane, unsigned and
        // equal on both sides.
        vec3 n = Cross(e1, e2);
        n.Normalize();
        return std::fabs(Dot(d, n));
    }
    // Here sEdge is positive and tEdge is not, so the answer is clamped to the edge from p0 to p1.
    t = 0.0f;
    if (h1 <= 0.0f) {
        s = 0.0f;
        return d.Length();
    }
    if (h1 < length1) {
        s = h1 / length1;
        return (d - h1 * u1).Length();
    }
    s = 1.0f;
    return (point - p1).Length();
}

}  // namespace Tandrel
