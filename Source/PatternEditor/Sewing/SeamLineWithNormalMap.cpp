/*
 * Lays a band of quads along the lines of an outline and makes it follow the pattern's 3D surface.
 * MapToPatternMesh comes first: it builds the flat quads, clips them against the pattern mesh and
 * leaves each band vertex with a position, a binding to three mesh vertices and the number of its
 * quad. UpdateFrontGeometry and UpdateBackGeometry then place the band through the bindings, front
 * before back because the back normals are the negated front ones. The texture coordinates need
 * just the flat positions and quads.
 */
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "PatternEditor/Model/ConvexPolygon.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/PatternMeshClipper.h"

#include <algorithm>

namespace Tandrel {
namespace {

constexpr const char* kSeamLineWithNormalMapSource = "Source/PatternEditor/SeamLineWithNormalMap";
// How far past an edge's middle the side probe looks.
constexpr float kNormalMapSideProbe = 0.01f;

// The normal-map coordinates of the four quad corners, in corner order.
const vec2 kCornerMap[4] = {
    vec2(SeamLineWithNormalMap::kMapLow, SeamLineWithNormalMap::kMapHigh),
    vec2(SeamLineWithNormalMap::kMapHigh, SeamLineWithNormalMap::kMapHigh),
    vec2(SeamLineWithNormalMap::kMapHigh, SeamLineWithNormalMap::kMapLow),
    vec2(SeamLineWithNormalMap::kMapLow, SeamLineWithNormalMap::kMapLow),
};

// The miter shared with the neighbouring line at one end of a line; the
// edge's own normal where a neighbour has no usable chain.
vec2 CornerOffset(const LineList& lines, uint32_t position, bool atEnd, const std::vector<vec2>& meshPositions,
                  const vec2& fallback)
{
    const size_t count = lines.size();
    const size_t neighbour = atEnd ? (position + 1) % count : (position + count - 1) % count;
    const Line* other = lines[neighbour];
    if (other == nullptr || !other->MeshChainFits(meshPositions))
        return fallback;
    vec2 miter;
    vec2 along;
    lines.GetCornerMiter(position, true, atEnd, meshPositions, miter, along);
    return std::isfinite(miter.x) && std::isfinite(miter.y) ? miter : fallback;
}

void PutVec3(std::vector<float>& out, size_t i, const vec3& v)
{
    out[3 * i] = v.x;
    out[3 * i + 1] = v.y;
    out[3 * i + 2] = v.z;
}

void PutVec2(std::vector<float>& out, size_t i, const vec2& v)
{
    out[2 * i] = v.x;
    out[2 * i + 1] = v.y;
}

}  // namespace

// The copied list holds pointers, so the lines must outlive this object.
SeamLineWithNormalMap::SeamLineWithNormalMap(const LineList& outline, bool hole)
    : m_Hole(hole), m_OutlineLines(outline)
{
    // The lines belong to the shape, whatever the list we copied did.
    m_OutlineLines.SetOwnsElements(false);
    ClearBuffers();
}

SeamLineWithNormalMap::~SeamLineWithNormalMap() = default;

// The line widths go too, so lines fall back to the default width until new ones are set. Bindings
// and flat mesh are not touched here.
void SeamLineWithNormalMap::ClearBuffers()
{
    m_FrontPositions.clear();
    m_BackPositions.clear();
    m_FrontNormals.clear();
    m_BackNormals.clear();
    m_FrontMaterialCoordinates.clear();
    m_BackMaterialCoordinates.clear();
    m_FrontNormalMapCoordinates.clear();
    m_BackNormalMapCoordinates.clear();
    m_BackIndices.clear();
    m_QuadCorners.clear();
    m_VertexQuads.clear();
    m_LineWidths.clear();
    m_BackBuffersStale = false;
    m_CoordinatesStale = false;
}

float SeamLineWithNormalMap::GetLineWidth(uint32_t linePosition) const
{
    const auto it = m_LineWidths.find(linePosition);
    return it == m_LineWidths.end() || it->second == 0.0f ? kDefaultWidth : it->second;
}

void SeamLineWithNormalMap::BuildQuads(const std::vector<vec2>& meshPositions)
{
    m_QuadCorners.clear();
    std::vector<vec2> polygon;
    m_OutlineLines.CollectMeshVertexPositions(meshPositions, polygon);
    for (uint32_t position = 0; position < m_OutlineLines.size(); ++position) {
        const Line* line = m_OutlineLines[position];
        if (line == nullptr || !line->MeshChainFits(meshPositions))
            continue;
        const auto& chain = line->m_MeshVertexIndices;
        const float width = GetLineWidth(position);
        const size_t pairs = chain.size() - 1;
        float side = 1.0f;
        for (size_t k = 0; k < pairs; ++k) {
            const vec2& a = meshPositions[chain[k]];
            const vec2& b = meshPositions[chain[k + 1]];
            const vec2 n = SegmentNormal2D(a, b);
            // The first edge decides for the whole line, because later edges run the same way
            // along the outline and have their normals on the same side. The probe starts from the
            // edge's middle, away from the corners; landing inside the polygon gives 1. A hole's
            // band belongs outside the hole's polygon, so its sign is turned round.
            if (k == 0) {
                side = PointInPolygon2D(polygon, (a + b) * 0.5f + n * kNormalMapSideProbe) ? 1.0f : -1.0f;
                if (m_Hole)
                    side = -side;
            }
            // The line's start takes the shared miter, and so does its end when the chain has more
            // than one edge; joints in between use the plain edge normal.
            const vec2 da = k == 0 ? CornerOffset(m_OutlineLines, position, false, meshPositions, n) : n;
            const vec2 db = k + 1 == pairs && pairs > 1 ? CornerOffset(m_OutlineLines, position, true, meshPositions, n)
                                                        : n;
            // Four corners in a row per edge, so quad q starts at 4 * q; kCornerMap relies on this
            // order. With a = (0, 0), b = (10, 0), both offsets (0, 1), side 1 and width 2, they
            // are (0, 2), (0, 0), (10, 0) and (10, 2).
            m_QuadCorners.push_back(a + da * (side * width));
            m_QuadCorners.push_back(a);
            m_QuadCorners.push_back(b);
            m_QuadCorners.push_back(b + db * (side * width));
        }
    }
}

void SeamLineWithNormalMap::MapToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t vertexCount,
                                             std::vector<TriangleBox2D>& triangleBoxes, const Voxel& triangleGrid)
{
    // Without vertices the band of the previous call is kept as it is.
    if (vertexCount == 0)
        return;
    Mesh2D::Reset();
    m_Bindings.clear();
    BuildQuads(meshPositions);
    m_VertexQuads.clear();
    PatternMeshClipper clipper(meshPositions, triangleBoxes, triangleGrid,
                               PatternMeshClipper::HostWord::kTriangleIndex);
    const size_t quads = m_QuadCorners.size() / 4;
    // The quad number goes in with the polygon and comes back through GetSources, one entry per
    // clipped vertex, so that UpdateNormalMapCoordinates can find the quad a vertex was cut from.
    for (size_t q = 0; q < quads; ++q)
        clipper.ClipPolygon(std::span<const vec2>(m_QuadCorners).subspan(4 * q, 4), static_cast<uint32_t>(q));
    m_VertexQuads = std::move(clipper.GetSources());
    clipper.MoveInto(*this);
    trAssert(m_VertexQuads.size() == m_Positions.size(), kSeamLineWithNormalMapSource,
             AssertionCode::SeamBandQuadsPerPosition);
    m_FrontPositions.assign(3 * m_Positions.size(), 0.0f);
    AllocateFrontNormals();
    UpdateNormalMapCoordinates();
    m_BackBuffersStale = true;
    m_CoordinatesStale = true;
}

void SeamLineWithNormalMap::AllocateFrontNormals()
{
    m_FrontNormals.assign(3 * m_Positions.size(), 0.0f);
}

void SeamLineWithNormalMap::AllocateBackBuffers()
{
    const size_t n = m_Positions.size();
    m_BackPositions.assign(3 * n, 0.0f);
    m_BackNormals.assign(3 * n, 0.0f);
    m_BackIndices.assign(n, 0u);
}

// There must be one binding per position, with its three vertex indices below the count, because
// the update loops index their spans without a further check.
bool SeamLineWithNormalMap::BindingsFit(size_t vertexCount) const
{
    return m_Bindings.size() == m_Positions.size() &&
           std::all_of(m_Bindings.begin(), m_Bindings.end(),
                       [vertexCount](const MeshVertexBinding& b) { return b.HasCornersBelow(static_cast<uint32_t>(vertexCount)); });
}

void SeamLineWithNormalMap::UpdateFrontGeometry(const Pattern& pattern)
{
    const MatShape* renderShape = pattern.GetRenderShape();
    if (renderShape == nullptr || renderShape->GetMeshCount() == 0)
        return;
    const Shape* shape = renderShape->GetShape();
    if (!trAssert(shape != nullptr && shape->GetPositionData() != nullptr && shape->GetNormalData() != nullptr,
                  kSeamLineWithNormalMapSource, AssertionCode::SeamBandRenderShape))
        return;
    UpdateFrontGeometry(shape->GetPositions(), shape->GetNormals());
}

void SeamLineWithNormalMap::UpdateFrontGeometry(std::span<const vec3> positions, std::span<const vec3> normals)
{
    const size_t n = m_Positions.size();
    // A render shape of another mesh than the one the band was cut from
    // leaves the band where it was.
    if (n == 0 || !BindingsFit(std::min(positions.size(), normals.size())))
        return;
    if (m_FrontPositions.size() != 3 * n)
        m_FrontPositions.assign(3 * n, 0.0f);
    if (m_FrontNormals.size() != 3 * n)
        AllocateFrontNormals();
    for (size_t i = 0; i < n; ++i) {
        const MeshVertexBinding& b = m_Bindings[i];
        // Weights 0.5, 0.25 and 0.25 on corners with x = 0, 4 and 8 give 0 + 1 + 2 = 3.
        PutVec3(m_FrontPositions, i, positions[b.m_A] * b.m_WA + positions[b.m_B] * b.m_WB + positions[b.m_C] * b.m_WC);
        vec3 normal = normals[b.m_A] * b.m_WA + normals[b.m_B] * b.m_WB + normals[b.m_C] * b.m_WC;
        normal.Normalize();
        PutVec3(m_FrontNormals, i, normal);
    }
}

void SeamLineWithNormalMap::UpdateBackGeometry(std::span<const vec3> backPositions)
{
    const size_t n = m_Positions.size();
    // Sizing comes before the fit check, so the buffers match the band even when the positions are
    // refused; newly made ones then hold zeros.
    if (m_BackBuffersStale || m_BackPositions.size() != 3 * n) {
        AllocateBackBuffers();
        m_BackBuffersStale = false;
    }
    if (n == 0 || !BindingsFit(backPositions.size()))
        return;
    const bool haveFront = m_FrontNormals.size() == 3 * n;
    for (size_t i = 0; i < n; ++i) {
        const MeshVertexBinding& b = m_Bindings[i];
        PutVec3(m_BackPositions, i,
                backPositions[b.m_A] * b.m_WA + backPositions[b.m_B] * b.m_WB + backPositions[b.m_C] * b.m_WC);
        for (size_t c = 0; c < 3; ++c)
            m_BackNormals[3 * i + c] = haveFront ? -m_FrontNormals[3 * i + c] : 0.0f;
        // Counting down reverses the winding, so the triangles face the other way: 6 vertices give
        // 5, 4, 3, 2, 1, 0, the second triangle backwards and then the first.
        m_BackIndices[i] = static_cast<uint32_t>(n - 1 - i);
    }
}

void SeamLineWithNormalMap::UpdateNormalMapCoordinates()
{
    const size_t n = m_Positions.size();
    m_FrontMaterialCoordinates.assign(2 * n, 0.0f);
    m_BackMaterialCoordinates.assign(2 * n, 0.0f);
    m_FrontNormalMapCoordinates.assign(2 * n, 0.0f);
    for (size_t i = 0; i < n && i < m_VertexQuads.size(); ++i) {
        const size_t q = m_VertexQuads[i];
        if (4 * q + 3 >= m_QuadCorners.size())
            continue;
        const vec2* c = &m_QuadCorners[4 * q];
        const vec2& p = m_Positions[i];
        // The quad's two halves; a vertex in neither (rounding at the border)
        // keeps (0, 0).
        const size_t halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& h : halves) {
            const vec2 triangle[3] = {c[h[0]], c[h[1]], c[h[2]]};
            if (!IsPointInConvexPolygon(triangle, p))
                continue;
            vec3 w;
            if (!Barycentric2D(triangle[0], triangle[1], triangle[2], p, w))
                w = vec3(0.0f, 0.0f, 0.0f);
            // Blends the corners' map values by the barycentric weights: a point midway between
            // corners 0 and 1 has weights 0.5, 0.5 and 0, so its first coordinate is midway
            // between kMapLow and kMapHigh and its second is kMapHigh.
            PutVec2(m_FrontNormalMapCoordinates, i,
                    kCornerMap[h[0]] * w.x + kCornerMap[h[1]] * w.y + kCornerMap[h[2]] * w.z);
            // A point on the shared diagonal lies in both halves and gets the same value from
            // either, so the first match is enough.
            break;
        }
    }
    m_BackNormalMapCoordinates = m_FrontNormalMapCoordinates;
}

void SeamLineWithNormalMap::UpdateMaterialCoordinates(const mat3& textureMatrix)
{
    // Without a garment cloth the display counts as not thick.
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    UpdateMaterialCoordinates(textureMatrix,
                              cloth != nullptr && cloth->GetDisplayMode() == ClothControllerDisplayState::kModeThick);
}

void SeamLineWithNormalMap::UpdateMaterialCoordinates(const mat3& textureMatrix, bool thickDisplay)
{
    const size_t n = m_Positions.size();
    // Has to come before the loop, since UpdateNormalMapCoordinates sets both material coordinate
    // buffers to zero.
    if (m_CoordinatesStale || m_FrontMaterialCoordinates.size() != 2 * n) {
        UpdateNormalMapCoordinates();
        m_CoordinatesStale = false;
    }
    for (size_t i = 0; i < n; ++i) {
        const vec2 uv = textureMatrix.TransformPoint2D(m_Positions[i]);
        PutVec2(m_FrontMaterialCoordinates, i, uv);
        // In other display modes the back keeps the coordinates it last had.
        if (thickDisplay)
            PutVec2(m_BackMaterialCoordinates, i, uv);
    }
}

}  // namespace Tandrel
