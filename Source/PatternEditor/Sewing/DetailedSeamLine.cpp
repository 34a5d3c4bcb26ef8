#include "PatternEditor/Sewing/DetailedSeamLine.h"

#include "Math/Geometry.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Tandrel {
namespace {

// How far past a mesh edge's middle the side probe looks.
constexpr float kSideProbe = 0.01f;

// The chain interval of a straight line that holds local parameter t: the
// mesh vertices lie on the chord, so their length fractions are the line's
// parameters. 0 at or below 0, the last vertex at or above 1.
size_t StraightChainIndexAt(const Line& line, const std::vector<vec2>& meshPositions, float t)
{
    const auto& chain = line.m_MeshVertexIndices;
    const size_t last = chain.size() - 1;
    if (!(t > 0.0f))
        return 0;
    if (t >= 1.0f)
        return last;
    std::vector<float> reach(chain.size(), 0.0f);
    for (size_t j = 1; j < chain.size(); ++j)
        reach[j] = reach[j - 1] + Distance(meshPositions[chain[j - 1]], meshPositions[chain[j]]);
    const float total = reach[last];
    if (!(total > 0.0f))
        return 0;
    for (size_t j = 0; j < last; ++j) {
        if (t * total < reach[j + 1])
            return j;
    }
    return last;
}

// The position in the line's chain where the band ends at local parameter
// t: a curve takes the mesh vertex nearest to its sample there.
size_t ChainIndexAt(const Line& line, const std::vector<vec2>& meshPositions, const mat3& world, float t)
{
    const bool sampled = !line.m_Samples.empty() && line.m_SampleParameters.size() == line.m_Samples.size();
    if (line.IsCurve() && sampled)
        return std::min<size_t>(line.FindNearestMeshVertex(t, meshPositions, world),
                                line.m_MeshVertexIndices.size() - 1);
    return StraightChainIndexAt(line, meshPositions, t);
}

}  // namespace

DetailedSeamLine::DetailedSeamLine(const ParametricLine& seamSide, bool sideA)
{
    InitFromSpan(seamSide);
    SetBand(kRepeatLength, kWidth, sideA ? 0.0f : 1.0f, kTextureRatio);
}

void DetailedSeamLine::BuildStripMesh()
{
    const Pattern* pattern = GetPattern();
    if (pattern == nullptr || m_pShape == nullptr)
        return;
    const LineList& lines = m_pShape->GetLines();
    std::vector<vec2> polygon;
    lines.CollectMeshVertexPositions(pattern->m_Positions, polygon);
    mat3 world;
    m_pShape->GetWorldMatrix(world);
    if (IsWholeOutline(false)) {
        for (const Line* line : lines) {
            if (line != nullptr)
                AddLineQuads(*line, polygon, world, 0.0f, 1.0f);
        }
        return;
    }
    const size_t count = lines.size();
    const auto start = std::find(lines.begin(), lines.end(), m_pStartLine);
    if (start == lines.end() || m_pEndLine == nullptr)
        return;
    size_t i = static_cast<size_t>(start - lines.begin());
    float a = m_StartT;
    // A span that wraps round returns to its start line once; an end line
    // not on the outline ends the walk there too.
    for (size_t visited = 0; visited <= count; ++visited) {
        const Line* line = lines[i];
        const bool endsHere = line == m_pEndLine && (m_Direction ? a <= m_EndT : a >= m_EndT);
        const float c = endsHere ? m_EndT : (m_Direction ? 1.0f : 0.0f);
        if (line != nullptr)
            AddLineQuads(*line, polygon, world, a, c);
        if (endsHere)
            return;
        i = m_Direction ? (i + 1) % count : (i + count - 1) % count;
        a = m_Direction ? 0.0f : 1.0f;
    }
}

void DetailedSeamLine::AddLineQuads(const Line& line, std::span<const vec2> outlinePolygon, const mat3& world,
                                    float from, float to)
{
    const Pattern* pattern = GetPattern();
    if (pattern == nullptr)
        return;
    const std::vector<vec2>& mesh = pattern->m_Positions;
    if (!line.MeshChainFits(mesh))
        return;
    size_t first = ChainIndexAt(line, mesh, world, from);
    size_t last = ChainIndexAt(line, mesh, world, to);
    if (first > last)
        std::swap(first, last);
    const auto& chain = line.m_MeshVertexIndices;
    const bool hole = m_pShape != nullptr && m_pShape->IsHole();
    const float w = GetWidth();
    float side = 1.0f;
    std::vector<vec2> corners;
    corners.reserve(4 * (last - first));
    for (size_t k = first; k < last; ++k) {
        const vec2& v1 = mesh[chain[k]];
        const vec2& v2 = mesh[chain[k + 1]];
        const vec2 n = SegmentNormal2D(v1, v2);
        if (k == first) {
            // The cloth lies inside a pattern's outline and outside a hole's.
            const bool inner = PointInPolygon2D(outlinePolygon, (v1 + v2) * 0.5f + n * kSideProbe) != hole;
            side = inner ? 1.0f : -1.0f;
        }
        const vec2 offset = n * (side * w);
        corners.insert(corners.end(), {v1 + offset, v1, v2, v2 + offset});
    }
    // Against the outline order the band runs from the line's end to its
    // start, so that the quads follow the span (and v advances along it).
    if (!m_Direction)
        std::reverse(corners.begin(), corners.end());
    for (size_t q = 0; q + 3 < corners.size(); q += 4)
        AddQuad(corners[q], corners[q + 1], corners[q + 2], corners[q + 3]);
}

}  // namespace Tandrel
