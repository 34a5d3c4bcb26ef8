/*
 * Builds the edge tables of a piece's cloth mesh and tests single triangles for bad proportions.
 * BuildEdgeTables merges sewn vertices, then numbers each distinct edge between representatives,
 * then lists the triangles at each edge under that number. Edge numbers hold only for the merge
 * table they were made from, so ClearSolverLinks drops all three together.
 */
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tandrel {

void Pattern::BuildEdgeTables()
{
    const uint32_t triangles = std::min<uint32_t>(m_TriangleCount, static_cast<uint32_t>(GetTriangleIndices().size() / 3));
    const int32_t position = GetIndex();

    // Vertices sewn onto each other along a mesh edge become one particle.
    for (uint32_t t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t first = Corner(t, k);
            const uint32_t second = Corner(t, (k + 1) % 3);
            const LinkedVertex a = GetLinkedRepresentative({position, static_cast<int32_t>(second)});
            const LinkedVertex b = GetLinkedRepresentative({position, static_cast<int32_t>(first)});
            if (a == b)
                MergeVertices(first, second);
        }
    }

    // Numbering waits until the merging is done for all triangles, as a later merge would change
    // representatives already used as keys. The size is an upper bound, since a triangle brings at
    // most three edges.
    m_EdgeHash = HashTable();
    m_EdgeHash.Resize(3 * triangles);
    int32_t next = 0;
    // Keys run from low to high, so 2-5 and 5-2 are one edge. next advances only after a
    // successful insert, which numbers the edges from 0 without gaps, ready to index
    // m_EdgeTriangles.
    const auto numberEdge = [this, &next](uint32_t u, uint32_t v) {
        if (u == v)
            return;
        const uint32_t lo = std::min(u, v);
        const uint32_t hi = std::max(u, v);
        ElementInfo info;
        if (!m_EdgeHash.Find(lo, hi, info) && m_EdgeHash.Insert(lo, hi, next))
            ++next;
    };
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t a = GetMergedVertex(Corner(t, 0));
        const uint32_t b = GetMergedVertex(Corner(t, 1));
        const uint32_t c = GetMergedVertex(Corner(t, 2));
        numberEdge(a, b);
        numberEdge(b, c);
        numberEdge(c, a);
    }

    m_EdgeTriangles.assign(m_EdgeHash.GetCount(), {});
    const auto append = [this](uint32_t u, uint32_t v, uint32_t t, int line) {
        ElementInfo info;
        if (!trAssert(m_EdgeHash.Find(std::min(u, v), std::max(u, v), info), kPatternSource, line))
            return;
        if (info.m_Value >= 0 && static_cast<size_t>(info.m_Value) < m_EdgeTriangles.size())
            m_EdgeTriangles[static_cast<size_t>(info.m_Value)].push_back(t);
    };
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t a = GetMergedVertex(Corner(t, 0));
        const uint32_t b = GetMergedVertex(Corner(t, 1));
        const uint32_t c = GetMergedVertex(Corner(t, 2));
        // Collapsed triangles are not listed, although the loop above may have numbered one of
        // their edges. An edge can therefore have an empty list.
        if (a == b || b == c || a == c)
            continue;
        append(a, b, t, __LINE__);
        append(b, c, t, __LINE__);
        append(c, a, t, __LINE__);
    }
}

bool Pattern::IsTriangleAreaDegenerate(uint32_t triangle) const
{
    const uint32_t i0 = FlatCorner(triangle, 0);
    const uint32_t i1 = FlatCorner(triangle, 1);
    const uint32_t i2 = FlatCorner(triangle, 2);
    if (i0 >= m_Positions.size() || i1 >= m_Positions.size() || i2 >= m_Positions.size())
        return false;
    const vec2 u = m_Positions[i1] - m_Positions[i0];
    const vec2 w = m_Positions[i2] - m_Positions[i0];
    const float c = u.x * w.y - u.y * w.x;
    const float dx = w.x - u.x;
    const float dy = u.y - w.y;
    return 0.5f * std::sqrt(dx * dx + dy * dy + c * c) < 1e-4f;
}

// On success opposite is the corner facing the short edge, and a and b are its ends, as raw mesh
// vertices and not representatives. Otherwise all three stay untouched.
bool Pattern::FindShortEdge(uint32_t triangle, uint32_t& opposite, uint32_t& a, uint32_t& b) const
{
    // Measured on the flat triangle, answered in cloth mesh vertices.
    const uint32_t f0 = FlatCorner(triangle, 0);
    const uint32_t f1 = FlatCorner(triangle, 1);
    const uint32_t f2 = FlatCorner(triangle, 2);
    if (f0 >= m_Positions.size() || f1 >= m_Positions.size() || f2 >= m_Positions.size())
        return false;
    const vec2& p0 = m_Positions[f0];
    const vec2& p1 = m_Positions[f1];
    const vec2& p2 = m_Positions[f2];
    const uint32_t c0 = Corner(triangle, 0);
    const uint32_t c1 = Corner(triangle, 1);
    const uint32_t c2 = Corner(triangle, 2);
    const float l01 = Distance(p1, p0);
    const float l12 = Distance(p2, p1);
    const float l20 = Distance(p0, p2);
    const auto isShort = [](float edge, float other1, float other2) {
        // An edge of 0.2 beside 2.5 and 2.6 is short, as 2.5 / 0.2 is 12.5. Beside 1.5 and 1.6 it
        // is not, as the ratios are 7.5 and 8.
        return edge < 0.3f && (other1 / edge > 10.0f || other2 / edge > 10.0f);
    };
    const auto answer = [&](uint32_t o, uint32_t x, uint32_t y) {
        opposite = o;
        a = x;
        b = y;
        return true;
    };
    if (isShort(l12, l01, l20))
        return answer(c0, c1, c2);
    if (isShort(l20, l12, l01))
        return answer(c1, c0, c2);
    if (isShort(l01, l20, l12))
        return answer(c2, c1, c0);
    return false;
}

// m_LinkedVertices stays, so BuildEdgeTables can work out the merges again.
void Pattern::ClearSolverLinks()
{
    m_EdgeHash = HashTable();
    m_EdgeTriangles.clear();
    m_MergedVertices.clear();
}

}  // namespace Tandrel
