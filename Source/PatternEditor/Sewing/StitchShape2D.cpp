/*
 * Derives a topstitch's geometry from its span on a shape outline. BuildPath walks the outline
 * lines into edges that index a shared point list, and leaves the points in the world frame.
 * TransformToShapeSpace later takes path points and quad corners into the shape's own frame, which
 * ClipToPatternMesh and the texture step expect, since both apply the world matrix again. Clipping
 * then fills the mesh part and records for each strip vertex the quad it came from. The texture
 * coordinates are interpolated through that record.
 */
#include "PatternEditor/Sewing/StitchShape2D.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Math/Geometry.h"
#include "Math/mat3.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/ConvexPolygon.h"
#include "PatternEditor/Sewing/DetailedStitchLine.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/PatternMeshClipper.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Tandrel {
namespace {

// Quads are split into pieces of at most this many widths.
constexpr float kMaxQuadWidths = 10.0f;
// How far to either side of an edge the inside probes lie.
constexpr float kInsideProbe = 0.1f;

mat3 WorldOf(const Shape2D& shape)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world;
}

mat3 InverseWorldOf(const Shape2D& shape)
{
    mat3 inverse;
    shape.GetInverseWorldMatrix(inverse);
    return inverse;
}

// The point of a line at a local parameter, in the shape's frame.
vec2 PointOn(const Line& line, float t)
{
    vec2 point;
    line.Evaluate(point, t);
    return point;
}

// The samples count only when each has its parameter and there are at least two, which guarantees
// one segment to index. Otherwise the line is walked as a single chord.
bool HasSamplePolyline(const Line& line)
{
    return line.m_CurveType != kCurveStraight && line.m_Samples.size() >= 2 &&
           line.m_SampleParameters.size() == line.m_Samples.size();
}

// An end that matches a listed point reuses its index, so neighbouring edges are joined by index
// and moving the point moves both.
void AddEdge(std::vector<StitchPathEdge>& edges, StitchPathPointList& points, const vec2& a, const vec2& b)
{
    const uint32_t from = points.FindOrAdd(a);
    const uint32_t to = points.FindOrAdd(b);
    edges.emplace_back(from, to);
}

// The edges of one line from parameter u to g, in walking order.
void AddLineEdges(const Line& line, float u, float g, bool along, std::vector<StitchPathEdge>& edges,
                  StitchPathPointList& points)
{
    const vec2 a = PointOn(line, u);
    const vec2 b = PointOn(line, g);
    if (!HasSamplePolyline(line)) {
        AddEdge(edges, points, a, b);
        return;
    }
    const auto last = static_cast<uint32_t>(line.m_Samples.size() - 1);
    // Clamped to the last segment, so that sample(first + 1) stays in range at the very end of the
    // line. With 5 samples, last is 4 and the highest segment is 3.
    const uint32_t first = std::min(line.FindSampleSegment(u), last - 1);
    const uint32_t final = std::min(line.FindSampleSegment(g), last - 1);
    const auto sample = [&line](uint32_t i) { return line.m_Samples[i].m_Position; };
    if (first == final) {
        AddEdge(edges, points, a, b);
    } else if (along && first < final) {
        // With u in segment 0 and g in segment 2 the edges are a to sample 1, sample 1 to 2, and
        // sample 2 to b.
        AddEdge(edges, points, a, sample(first + 1));
        for (uint32_t i = first + 1; i < final; ++i)
            AddEdge(edges, points, sample(i), sample(i + 1));
        AddEdge(edges, points, sample(final), b);
    } else if (!along && final < first) {
        // Walking backwards, a segment is left through its lower sample. From segment 2 to segment
        // 0 the edges are a to sample 2, sample 2 to 1, and sample 1 to b.
        AddEdge(edges, points, a, sample(first));
        for (uint32_t i = first - 1; i > final; --i)
            AddEdge(edges, points, sample(i + 1), sample(i));
        AddEdge(edges, points, sample(final + 1), b);
    } else {
        // Parameters out of walking order on one line: the chord stands in.
        AddEdge(edges, points, a, b);
    }
}

}  // namespace

StitchShape2D::StitchShape2D() { SetType(kElementTypeStitchShape2D); }

// Only the span is copied. The mesh part is default-built, and path, quads and detailed lines
// start empty, so the copy needs its own rebuild.
StitchShape2D::StitchShape2D(const StitchShape2D& other) : ParametricLine(other), Mesh2D() {}

void StitchShape2D::ClearGeometry()
{
    m_PathEdges.clear();
    m_PathPoints.Clear();
    m_Segments.clear();
}

// ---- Stitch path ----------------------------------------------------------------------------

void StitchShape2D::BuildPath(std::vector<StitchPathEdge>& edges, StitchPathPointList& points) const
{
    if (m_pShape == nullptr || m_pStartLine == nullptr || m_pEndLine == nullptr)
        return;
    const LineList& lines = m_pShape->GetLines();
    const auto n = static_cast<int64_t>(lines.size());
    int64_t k = m_pShape->GetLineIndex(m_pStartLine);
    if (n == 0 || k < 0 || m_pShape->GetLineIndex(m_pEndLine) < 0)
        return;
    const bool along = m_Direction;
    // For a whole outline the first line must not count as the end, or a span starting and ending
    // at one place would stop at once.
    bool first = IsWholeOutline(false);
    float u = m_StartT;
    // A span that starts and ends on its own shape reaches its end within
    // n + 1 lines; the bound also holds for spans damaged otherwise.
    for (int64_t visited = 0; visited <= n; ++visited) {
        const Line* line = lines[static_cast<size_t>(k)];
        if (line == nullptr)
            break;
        // The end counts only if it lies ahead on this visit. With start 0.8 and end 0.2 on one
        // line, walking along, the first visit runs on to 1. The walk goes round the outline and
        // stops at 0.2 when it returns with u = 0, which takes n + 1 visits.
        const bool beforeEnd = along ? u <= m_EndT : u >= m_EndT;
        const bool atEnd = line == m_pEndLine && beforeEnd && !first;
        const float g = atEnd ? m_EndT : (along ? 1.0f : 0.0f);
        AddLineEdges(*line, u, g, along, edges, points);
        if (atEnd)
            break;
        k = along ? (k + 1) % n : (k - 1 + n) % n;
        u = along ? 0.0f : 1.0f;
        first = false;
    }
    const mat3 world = WorldOf(*m_pShape);
    // This moves every point in the list, including those present before the call, so the list
    // passed in should hold none that are already in the world frame.
    points.TransformAll([&world](const vec2& p) { return world.TransformPoint2D(p); });
}

// The path is in the world frame while IsPointInside is asked in the shape's frame, so each probe
// goes through the inverse matrix. For an edge along +x the right side r is (0, -1). Edges whose
// probes agree, for instance both inside, tell nothing and are passed over.
bool StitchShape2D::IsInsideOnRight(const std::vector<StitchPathEdge>& edges, const StitchPathPointList& points) const
{
    if (!trAssert(m_pShape != nullptr, kStitchShape2DSource, AssertionCode::StitchHasShape))
        return false;
    const mat3 inverse = InverseWorldOf(*m_pShape);
    for (const StitchPathEdge& edge : edges) {
        const vec2& a = points.PositionOf(edge.m_From);
        const vec2& b = points.PositionOf(edge.m_To);
        const vec2 r = vec2(b.y - a.y, a.x - b.x).Normalized();
        const vec2 m = (a + b) * 0.5f;
        const bool right = m_pShape->IsPointInside(inverse.TransformPoint2D(m + r * kInsideProbe));
        const bool left = m_pShape->IsPointInside(inverse.TransformPoint2D(m - r * kInsideProbe));
        if (right != left)
            return right;
    }
    return false;
}

// Each call applies the inverse matrix again, so it belongs once after a path and its quads are
// built. Without a pattern the geometry stays in the frame it had.
void StitchShape2D::TransformToShapeSpace()
{
    if (m_pShape == nullptr || GetPattern() == nullptr)
        return;
    const mat3 inverse = InverseWorldOf(*m_pShape);
    m_PathPoints.TransformAll([&inverse](const vec2& p) { return inverse.TransformPoint2D(p); });
    for (StitchSegment& segment : m_Segments) {
        for (vec2& corner : segment.m_Corners)
            corner = inverse.TransformPoint2D(corner);
    }
}

void StitchShape2D::OrientEdgeNormal(StitchPathEdge& edge, const vec2& hint) const
{
    const vec2& a = m_PathPoints.PositionOf(edge.m_From);
    const vec2& b = m_PathPoints.PositionOf(edge.m_To);
    const vec2 normal = vec2(-(b.y - a.y), b.x - a.x).Normalized();
    // A hint of no length tells no side (opposite normals cancel).
    if (!(hint.Length() > 1e-5f)) {
        if (edge.m_Normal == vec2())
            edge.m_Normal = normal;
        return;
    }
    // The perpendicular is flipped when it points away from the hint. A hint exactly along the
    // edge gives a dot product of 0 and leaves it unflipped.
    edge.m_Normal = Dot(normal, hint.Normalized()) < 0.0f ? normal * -1.0f : normal;
}

// The candidates lie half a chord length from the chord's middle, so both are on the circle over
// A-B, where the angle is right. For X (0, 0), A (4, 1) and B (4, -1) the middle is (4, 0) and h
// is 1. The candidates are (3, 0) and (5, 0), and (3, 0) is returned as the nearer.
vec2 StitchShape2D::GetCornerCutPoint(const vec2& x, const vec2& a, const vec2& b)
{
    const vec2 u = (a - x).Normalized();
    const vec2 w = (b - x).Normalized();
    if (!(std::cos(static_cast<float>(M_PI) / 2.0f) < Dot(u, w)))
        return x;
    const vec2 mid = (a + b) * 0.5f;
    const float h = (a - b).Length() * 0.5f;
    const vec2 r = vec2(b.y - a.y, a.x - b.x).Normalized();
    const vec2 plus = mid + r * h;
    const vec2 minus = mid - r * h;
    return Distance(plus, x) < Distance(minus, x) ? plus : minus;
}

void StitchShape2D::SplitLongSegments(float thickness)
{
    const float t = thickness;
    // The negated comparison also turns away NaN, which a plain t <= 0 would let through.
    if (!(t > 0.0f) || !std::isfinite(t))
        return;
    // Built afresh rather than inserted into, which would move every later
    // quad once per piece.
    std::vector<StitchSegment> split;
    split.reserve(m_Segments.size());
    // A thickness far below the segment lengths (a damaged stitch record)
    // would split without end; past this many pieces the rest stay long.
    constexpr size_t kMaxPieces = 1u << 16;
    for (StitchSegment& segment : m_Segments) {
        while (segment.m_Corners.size() == 4 && split.size() < kMaxPieces) {
            const std::vector<vec2> c = segment.m_Corners;
            // Corners 0-3 and 1-2 are the long sides, and their mean is the quad's length. Corners
            // 0-1 form the end where the run enters.
            const float length = (Distance(c[3], c[0]) + Distance(c[2], c[1])) * 0.5f;
            if (!(length / t > kMaxQuadWidths) || !std::isfinite(length))
                break;
            // The share of the length that ten widths take. With t = 1 and length 25, r is 0.4 and
            // leaves 15, then r is 2/3 and leaves 5, which is short enough to stay whole.
            const float r = kMaxQuadWidths * t / length;
            const vec2 p0 = c[0] + (c[3] - c[0]) * r;
            const vec2 p1 = c[1] + (c[2] - c[1]) * r;
            // The remainder is a fresh record that takes over only corners and run end, so other
            // data of a quad has to be filled in after splitting.
            StitchSegment rest;
            rest.m_Corners = {p0, p1, c[2], c[3]};
            rest.m_RunEnd = segment.m_RunEnd;
            segment.m_Corners = {c[0], c[1], p1, p0};
            segment.m_RunEnd = false;
            split.push_back(std::move(segment));
            // The moved-from segment is refilled here before the loop condition reads its corners
            // again.
            segment = std::move(rest);
        }
        split.push_back(std::move(segment));
    }
    m_Segments = std::move(split);
}

vec2 StitchShape2D::GetFirstPathPoint() const
{
    return m_PathEdges.empty() ? vec2() : m_PathPoints.PositionOf(m_PathEdges.front().m_From);
}

vec2 StitchShape2D::GetLastPathPoint() const
{
    return m_PathEdges.empty() ? vec2() : m_PathPoints.PositionOf(m_PathEdges.back().m_To);
}

// ---- Strip on the pattern mesh ------------------------------------------------------------

void StitchShape2D::ClipToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t /*vertexCount*/,
                                      uint32_t triangleCount, const std::vector<uint32_t>& /*triangleIndices*/,
                                      std::vector<TriangleBox2D>& triangleBoxes, const Voxel& triangleGrid)
{
    if (m_pShape == nullptr || GetPattern() == nullptr || triangleCount == 0)
        return;
    Mesh2D::Reset();
    m_Bindings.clear();
    m_VertexSegments.clear();
    // Clipping happens in the world frame, so the quads must already be in the shape's frame when
    // this runs.
    const mat3 world = WorldOf(*m_pShape);
    PatternMeshClipper clipper(meshPositions, triangleBoxes, triangleGrid,
                               PatternMeshClipper::HostWord::kCornerVertex);
    std::vector<vec2> quad;
    for (size_t j = 0; j < m_Segments.size(); ++j) {
        quad.clear();
        for (const vec2& corner : m_Segments[j].m_Corners)
            quad.push_back(world.TransformPoint2D(corner));
        // The quad's index travels with the polygon and comes back as the source of each vertex
        // cut from it.
        clipper.ClipPolygon(quad, static_cast<uint32_t>(j));
    }
    m_VertexSegments = std::move(clipper.GetSources());
    clipper.MoveInto(*this);
    trAssert(m_VertexSegments.size() == m_Positions.size(), kStitchShape2DSource,
             AssertionCode::StitchSegmentsPerPosition);
    // This comes before the weld, while each vertex still belongs to the one quad it was cut from.
    // The call is virtual, so an owner's override takes effect here.
    UpdateTextureCoordinates(0);
    WeldVertices(&m_VertexSegments);
}

void StitchShape2D::UpdateTextureCoordinates(uint32_t /*faceSide*/) { ComputeStripTextureCoordinates(); }

void StitchShape2D::ComputeStripTextureCoordinates()
{
    // Returning here leaves the previous coordinates as they are.
    if (m_pShape == nullptr || m_Positions.empty())
        return;
    const mat3 world = WorldOf(*m_pShape);
    std::vector<vec2> coordinates(m_Positions.size());
    std::vector<vec2> quad;
    for (size_t i = 0; i < m_Positions.size() && i < m_VertexSegments.size(); ++i) {
        const uint32_t j = m_VertexSegments[i];
        if (j >= m_Segments.size())
            continue;
        const StitchSegment& segment = m_Segments[j];
        const std::vector<vec2>& uv = segment.m_TextureCoordinates;
        const size_t count = std::min(segment.m_Corners.size(), uv.size());
        if (count < 3)
            continue;
        quad.clear();
        for (size_t c = 0; c < count; ++c)
            quad.push_back(world.TransformPoint2D(segment.m_Corners[c]));
        const vec2& p = m_Positions[i];
        vec3 w;
        // A corner piece is mapped by one triangle, made of the three corners other than
        // m_CornerSide. With side 1 these are 0, 2 and 3. The whole quad decides whether the
        // vertex belongs, and a failed barycentric solve gives (0, 0).
        if (segment.m_CornerPiece && count == 4) {
            size_t k[3];
            size_t n = 0;
            for (size_t c = 0; c < 4; ++c) {
                if (static_cast<int32_t>(c) != segment.m_CornerSide && n < 3)
                    k[n++] = c;
            }
            if (n == 3 && IsPointInConvexPolygon(quad, p)) {
                if (!Barycentric2D(quad[k[0]], quad[k[1]], quad[k[2]], p, w))
                    w = vec3(0.0f, 0.0f, 0.0f);
                coordinates[i] = uv[k[0]] * w.x + uv[k[1]] * w.y + uv[k[2]] * w.z;
            }
            continue;
        }
        // A vertex in neither half keeps (0, 0).
        for (size_t d = 0; d + 2 < count; ++d) {
            const vec2 half[3] = {quad[0], quad[d + 1], quad[d + 2]};
            if (IsPointInConvexPolygon(half, p) && Barycentric2D(half[0], half[1], half[2], p, w)) {
                coordinates[i] = uv[0] * w.x + uv[d + 1] * w.y + uv[d + 2] * w.z;
                break;
            }
        }
    }
    m_TextureCoordinates = std::move(coordinates);
}

// Box i belongs to path edge i. An edge from (0, 0) to (2, 3) with margin 0.5 has a box of 3 by 4
// and adds a diagonal of 5. Without edges the result is 0.
float StitchShape2D::GetPathEdgeBoxes(std::vector<vec2>& minima, std::vector<vec2>& maxima, float margin) const
{
    minima.clear();
    maxima.clear();
    float diagonals = 0.0f;
    for (const StitchPathEdge& edge : m_PathEdges) {
        const vec2& a = m_PathPoints.PositionOf(edge.m_From);
        const vec2& b = m_PathPoints.PositionOf(edge.m_To);
        const vec2 min(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin);
        const vec2 max(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin);
        minima.push_back(min);
        maxima.push_back(max);
        diagonals += Distance(min, max);
    }
    return m_PathEdges.empty() ? 0.0f : diagonals / static_cast<float>(m_PathEdges.size());
}

StitchShape2D::PathEdgeList::iterator StitchShape2D::SplitPathEdge(const std::vector<vec2>& splits,
                                                                   PathEdgeList::iterator edge)
{
    if (splits.empty())
        return std::next(edge);
    // Ends and normal are copied out because erasing the edge below invalidates the iterator.
    const uint32_t from = edge->m_From;
    const uint32_t to = edge->m_To;
    const vec2 normal = edge->m_Normal;
    const vec2 start = m_PathPoints.PositionOf(from);
    std::map<float, vec2> ordered;
    // The map sorts by distance, and emplace keeps the first entry of an equal key. Splits at 7
    // and 3 on an edge of length 10 give the chain 0-3, 3-7, 7-10.
    for (const vec2& split : splits)
        ordered.emplace(Distance(start, split), split);
    const auto next = m_PathEdges.erase(edge);
    uint32_t previous = from;
    // List insertion leaves next valid, and placing each piece before it keeps the path in walking
    // order. Splits that fall on the previous chain point are skipped, so they make no edge
    // without length.
    for (const auto& [distance, split] : ordered) {
        const uint32_t k = m_PathPoints.FindOrAdd(split);
        if (k == previous ||
            Distance(m_PathPoints.PositionOf(k), m_PathPoints.PositionOf(previous)) < StitchPathPointList::kSamePointDistance)
            continue;
        m_PathPoints[k].m_Crossing = true;
        m_PathEdges.emplace(next, previous, k)->m_Normal = normal;
        previous = k;
    }
    // No closing edge is needed when the last split already resolved to the end point.
    if (previous != to)
        m_PathEdges.emplace(next, previous, to)->m_Normal = normal;
    return next;
}

// ---- Detailed strips ----------------------------------------------------------------------

void StitchShape2D::ReplaceDetailedLines()
{
    m_DetailedLines.clear();
    if (m_pShape != nullptr)
        m_DetailedLines.push_back(std::make_unique<DetailedStitchLine>(*this));
}

void StitchShape2D::RemapDetailedLines()
{
    // Releasing the mesh positions first is what makes this a fresh mapping. UpdateDetailedLines
    // runs the same Update without it.
    for (const std::unique_ptr<DetailedParametricLine>& line : m_DetailedLines) {
        line->ReleaseMeshPositions();
        line->Update();
    }
}

void StitchShape2D::UpdateDetailedLines()
{
    for (const std::unique_ptr<DetailedParametricLine>& line : m_DetailedLines)
        line->Update();
}

}  // namespace Tandrel
