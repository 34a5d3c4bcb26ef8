// A seam topstitch side: its path along the seam side, one quad per path
// edge, and the texture run of its stitch repeats.
#include "PatternEditor/Sewing/SeamStitchSide.h"

#include "Math/Geometry.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {

// TakePath and BuildSideSegments append to what the side holds, so a rebuild starts by emptying
// it.
void SeamStitchSide::ClearSide()
{
    ParametricLine::Reset();
    ClearGeometry();
    Mesh2D::Reset();
    m_Bindings.clear();
}

void SeamStitchSide::TakePath(const std::vector<StitchPathEdge>& edges, const StitchPathPointList& points)
{
    const Shape2D* shape = GetShape();
    if (shape == nullptr)
        return;
    const bool insideRight = IsInsideOnRight(edges, points);
    for (const StitchPathEdge& edge : edges) {
        const vec2& a = points.PositionOf(edge.m_From);
        const vec2& b = points.PositionOf(edge.m_To);
        // The edge direction turned to its right: an edge from (0, 0) to (0, 2) gives (1, 0).
        vec2 r = vec2(b.y - a.y, a.x - b.x).Normalized();
        if (!insideRight)
            r = -r;
        if (shape->IsHole())
            r = -r;
        // These indices refer to the side's own point list, not to the one passed in.
        const uint32_t from = m_PathPoints.FindOrAdd(a);
        const uint32_t to = m_PathPoints.FindOrAdd(b);
        m_PathEdges.emplace_back(from, to).m_Normal = r;
    }
}

void SeamStitchSide::BuildSideSegments(float thickness, bool centred)
{
    m_Centred = centred;
    if (m_PathEdges.empty())
        return;
    const float h = thickness * 0.5f;
    const bool closed = IsWholeOutline(false);
    std::vector<const StitchPathEdge*> edges;
    for (const StitchPathEdge& edge : m_PathEdges)
        edges.push_back(&edge);
    const size_t count = edges.size();
    for (size_t i = 0; i < count; ++i) {
        const StitchPathEdge& edge = *edges[i];
        const vec2 a = m_PathPoints.PositionOf(edge.m_From);
        const vec2 b = m_PathPoints.PositionOf(edge.m_To);
        const vec2 d = (a - b).Normalized();
        const vec2 n = edge.m_Normal;
        // On a whole outline the modulo makes the first and last edge neighbours; at an open end a
        // default vec2 stands in for the missing normal.
        const vec2 np = closed || i > 0 ? edges[(i + count - 1) % count]->m_Normal : vec2();
        const vec2 nn = closed || i + 1 < count ? edges[(i + 1) % count]->m_Normal : vec2();
        vec2 m0 = (n + np).Normalized();
        vec2 m1 = (n + nn).Normalized();
        // The root is the sine of the angle between miter and edge. Below the limit the miter runs
        // almost along the edge and would flatten the quad, so the edge's own normal is used. The
        // max keeps rounding from putting a negative number under the root.
        if (kSquareEndSin > std::abs(std::sqrt(std::max(0.0f, 1.0f - Dot(m0, d) * Dot(m0, d)))))
            m0 = n;
        if (kSquareEndSin > std::abs(std::sqrt(std::max(0.0f, 1.0f - Dot(m1, d) * Dot(m1, d)))))
            m1 = n;
        if (Dot(m0, n) < 0.0f)
            m0 = -m0;
        if (Dot(m1, n) < 0.0f)
            m1 = -m1;
        StitchSegment quad;
        // Corners 0 and 1 lie at the start, 2 and 3 at the end, an order MapToTexture depends on
        // when it measures the long sides.
        if (centred)
            quad.m_Corners = {a - m0 * h, a + m0 * h, b + m1 * h, b - m1 * h};
        else
            quad.m_Corners = {a, a + m0 * h, b + m1 * h, b};
        m_Segments.push_back(std::move(quad));
    }
}

float SeamStitchSide::GetPathLength() const
{
    float length = 0.0f;
    for (const StitchPathEdge& edge : m_PathEdges)
        length += Distance(m_PathPoints.PositionOf(edge.m_From), m_PathPoints.PositionOf(edge.m_To));
    return length;
}

void SeamStitchSide::MapToTexture(float thickness, float period, size_t sideIndex)
{
    SplitLongSegments(thickness);
    // Centred: across the strip from one edge to the other; one-sided: from
    // the middle of the stitch picture on the line outward.
    const float across[2][2][4] = {{{0.5f, 0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}},
                                   {{0.5f, 1.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 1.0f, 0.0f}}};
    // Sides other than 0 get v mirrored: one-sided, side 0 runs from 0.5 to 0 and the others from
    // 0.5 to 1.
    const float(&v)[4] = across[sideIndex == 0 ? 0 : 1][m_Centred ? 1 : 0];
    std::vector<float> repeats(m_Segments.size(), 0.0f);
    float sum = 0.0f;
    const bool periodUsable = period > 0.0f && std::isfinite(period);
    for (size_t i = 0; i < m_Segments.size() && periodUsable; ++i) {
        const std::vector<vec2>& c = m_Segments[i].m_Corners;
        if (c.size() != 4)
            continue;
        repeats[i] = (Distance(c[3], c[0]) + Distance(c[2], c[1])) / period;
        sum += repeats[i];
    }
    // The negated test also catches a NaN sum; an unusable period leaves the sum at 0 and ends
    // here as well.
    const bool tooShort = !(sum >= 0.5f) || !std::isfinite(sum);
    // Stretches the run to whole repeats: a sum of 7.4 becomes 7 with a scale of about 0.946, and
    // 0.5 becomes 1 with a scale of 2.
    const float scale = tooShort ? 0.0f : std::floor(sum + 0.5f) / sum;
    float u = 0.0f;
    for (size_t i = 0; i < m_Segments.size(); ++i) {
        StitchSegment& segment = m_Segments[i];
        if (tooShort) {
            segment.m_TextureCoordinates.assign(4, vec2());
            continue;
        }
        const float next = u + scale * repeats[i];
        segment.m_TextureCoordinates = {vec2(u, v[0]), vec2(u, v[1]), vec2(next, v[2]), vec2(next, v[3])};
        u = next;
    }
}

}  // namespace Tandrel
