/*
 * Builds a piece from a 3D triangle surface by flattening each triangle separately, and saves and
 * restores that piece. Two meshes live side by side: the 2D one has three vertices of its own per
 * triangle, the 3D one shares vertices through its index list, and triangle t is the same triangle
 * in both. Selection is passed on to the render shape while the cloth shows one. A record is a
 * head with the 3D data followed by the base pattern record, and reading checks the two against
 * each other.
 */
#include "PatternEditor/Model/CurvedPattern.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/MatShape.h"

#include <cmath>

namespace Tandrel {
namespace {

constexpr const char* kCurvedPatternSource = "Source/PatternEditor/CurvedPattern";

bool RefuseHead(const char* what)
{
    std::fprintf(stderr, "Curved pattern record: %s; the record is damaged.\n", what);
    return false;
}

// Vectors shorter than 1e-5 yield the fallback, which avoids dividing by a length near zero.
vec3 NormalizedOr(const vec3& v, const vec3& fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < 1e-5f ? fallback : vec3(v.x / length, v.y / length, v.z / length);
}

}  // namespace

CurvedPattern::CurvedPattern(const std::vector<vec3>& positions, const std::vector<uint32_t>& triangles)
{
    const size_t count = triangles.size() / 3;
    // All indices are checked before any member is written, so a bad one leaves the piece empty
    // rather than half built.
    for (uint32_t index : triangles) {
        if (index >= positions.size())
            return;
    }
    const vec3 xAxis(1.0f, 0.0f, 0.0f);
    m_Positions.clear();
    m_Indices.clear();
    for (size_t t = 0; t < count; ++t) {
        const vec3& p0 = positions[triangles[3 * t]];
        const vec3& p1 = positions[triangles[3 * t + 1]];
        const vec3& p2 = positions[triangles[3 * t + 2]];
        const vec3 e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
        const float m = std::sqrt(Dot(e1, e1));
        // Each triangle gets its own frame: x along its first edge, n its normal, y in its plane
        // at right angles to x. A first edge shorter than 1e-5 uses the world x axis instead.
        const vec3 x = m < 1e-5f ? xAxis : vec3(e1.x / m, e1.y / m, e1.z / m);
        const vec3 e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
        const vec3 n = NormalizedOr(Cross(x, e2), xAxis);
        const vec3 y = NormalizedOr(Cross(n, x), xAxis);
        // Corners (0,0,0), (3,0,0) and (1,2,0) give m = 3 and the flat corners (0,0), (3,0) and
        // (1,2). Edge lengths are kept; the triangle's place in space is not.
        m_Positions.push_back(vec2(0.0f, 0.0f));
        m_Positions.push_back(vec2(m, 0.0f));
        m_Positions.push_back(vec2(Dot(e2, x), Dot(e2, y)));
    }
    trAssert(m_Positions.size() == 3 * count, kCurvedPatternSource, __LINE__);
    // No 2D vertex is shared, so the index list simply counts up: triangle t uses 3t, 3t + 1 and
    // 3t + 2.
    for (uint32_t i = 0; i < 3 * count; ++i)
        m_Indices.push_back(i);
    m_VertexCount = static_cast<uint32_t>(3 * count);
    m_TriangleCount = static_cast<uint32_t>(count);
    m_3DVertexCount = static_cast<uint32_t>(positions.size());
    // Indices beyond the last full triangle are left out: 8 indices make 2 triangles and keep 6.
    m_3DTriangleIndices.assign(triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(3 * count));
    GetPositions3D() = positions;
    ResetPlacement();
    SetNeedsInitialPlacement(false);
    FinishMeshSetup(GetWorld2D());
}

// The result can also be null when the cloth shows render shapes but this piece has none, so
// callers test it.
MatShape* CurvedPattern::ShownRenderShape() const
{
    const GarmentCloth* cloth = GetClothController();
    if (!IsInClothController() || cloth == nullptr || cloth->FindPatternIndex(this) < 0 ||
        !cloth->HasShownRenderShapes())
        return nullptr;
    // A piece whose surface gave no usable mesh has no render shape to follow.
    return GetRenderShape();
}

bool CurvedPattern::IsSelected() const
{
    // Selected 3D vertices alone are enough to count the piece as selected.
    return Element::IsSelected() || HasSelected3DVertices();
}

void CurvedPattern::Select()
{
    Element::Select();
    if (MatShape* shape = ShownRenderShape())
        shape->Select();
}

void CurvedPattern::Unselect()
{
    Element::Unselect();
    // Without this, vertices left selected would keep IsSelected true after the call.
    ClearVertexSelection();
    if (MatShape* shape = ShownRenderShape())
        shape->Unselect();
}

void CurvedPattern::UpdateTextureCoordinates(uint32_t /*faceSide*/)
{
    // Every 2D vertex gets the same coordinate, (0, 0), in place of a real mapping. An empty mesh
    // leaves the list as it is.
    if (m_VertexCount != 0 && m_TriangleCount != 0)
        m_TextureCoordinates.assign(m_VertexCount, vec2(0.0f, 0.0f));
}

bool CurvedPattern::Write(FILE* file)
{
    bool ok = WriteU32(file, m_3DVertexCount) && WriteU32(file, m_TriangleCount);
    // Writes exactly three indices per triangle, padding with 0 if the list is short, so that the
    // body matches the count in the head.
    for (size_t i = 0; i < size_t(m_TriangleCount) * 3; ++i)
        ok = ok && WriteU32(file, i < m_3DTriangleIndices.size() ? m_3DTriangleIndices[i] : 0);
    ok = ok && WriteBool(file, m_KeepCurvature) && WriteI32(file, static_cast<int32_t>(m_RestBendingAngles.size()));
    for (float angle : m_RestBendingAngles)
        ok = ok && WriteF32(file, angle);
    return ok && Pattern::Write(file);
}

bool CurvedPattern::Read(FILE* file, uint32_t version, const QString& sourcePath, uint32_t shapeIndexBase,
                         int32_t fabricBase)
{
    // Counts are compared with the stream before the vectors are sized by them, so a damaged count
    // cannot cause a huge allocation. The triangle count is widened to 64 bits before it is
    // multiplied by 3, which would wrap in 32 bits.
    uint32_t vertices = 0;
    uint32_t triangles = 0;
    // Every 3D vertex comes back as a 12-byte point in the record.
    if (!ReadU32(file, vertices) || !IsPlausibleCount(file, vertices, 12) || !ReadU32(file, triangles) ||
        !IsPlausibleCount(file, uint64_t(triangles) * 3, 4))
        return RefuseHead("the counts exceed the stream");
    std::vector<uint32_t> indices(size_t(triangles) * 3);
    for (uint32_t& index : indices) {
        if (!ReadU32(file, index))
            return RefuseHead("the triangles are cut short");
        // This keeps later lookups by these indices within the 3D vertices the head announces.
        if (index >= vertices)
            return RefuseHead("a triangle names no 3D vertex");
    }
    bool keep = true;
    int32_t angleCount = 0;
    if (!ReadBool(file, keep) || !ReadI32(file, angleCount) || angleCount < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(angleCount), 4))
        return RefuseHead("the rest angles exceed the stream");
    std::vector<float> angles(static_cast<size_t>(angleCount));
    for (float& angle : angles) {
        if (!ReadF32(file, angle))
            return RefuseHead("the rest angles are cut short");
    }
    // The members are assigned once the whole head has passed its checks, so a damaged head leaves
    // them unchanged. A failure in the pattern record or in the comparison below comes after this
    // point.
    m_3DVertexCount = vertices;
    m_3DTriangleIndices = std::move(indices);
    m_KeepCurvature = keep;
    m_RestBendingAngles = std::move(angles);
    if (!Pattern::Read(file, version, sourcePath, shapeIndexBase, fabricBase))
        return false;
    // The base record carries the 2D mesh with its own triangle count; both meshes describe the
    // same triangles, so the numbers must agree.
    if (m_TriangleCount != triangles)
        return RefuseHead("the 2D mesh's triangle count differs from the head's");
    UpdateTextureCoordinates(0);
    return true;
}

}  // namespace Tandrel
