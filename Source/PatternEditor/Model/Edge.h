#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// One straight piece of an outline in world coordinates, with a box that the
// snapping and the cloth preparation hash into a voxel grid before they test
// pieces pairwise. Edges are plain values kept in vectors; an edge index is
// the edge's position in the vector it was built for.
class Edge {
public:
    Edge() = default;
    Edge(const vec2& start, const vec2& end, int32_t edgeIndex, bool onPatternOrHole);
    Edge(const Edge&) = default;
    Edge& operator=(const Edge&) = default;
    virtual ~Edge();

    virtual void GetStart(vec2& out) const;
    virtual void GetEnd(vec2& out) const;
    // The box of the two ends, each side pushed out by margin + 1e-5.
    virtual void UpdateBounds(float margin);

    // (max x - min x) + (max y - min y) of the box last set.
    float GetBoundsExtent() const;
    // Whether the boxes last set overlap, and whether the point is in this box.
    bool BoundsOverlap(const Edge& other) const
    {
        return m_Bounds[0] <= other.m_Bounds[2] && other.m_Bounds[0] <= m_Bounds[2] &&
               m_Bounds[1] <= other.m_Bounds[3] && other.m_Bounds[1] <= m_Bounds[3];
    }
    bool BoundsContain(const vec2& p) const
    {
        return p.x >= m_Bounds[0] && p.x <= m_Bounds[2] && p.y >= m_Bounds[1] && p.y <= m_Bounds[3];
    }

    vec2 m_Start;
    vec2 m_End;
    int32_t m_EdgeIndex = 0;
    // min x, min y, max x, max y.
    float m_Bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_OnPatternOrHole = 0;
    // The pair loops store the number of the last edge tested against this
    // one, so each pair is tested once per pass.
    int32_t m_VisitMark = -1;

protected:
    void SetBounds(const vec2& a, const vec2& b, float margin);
};

// Updates every edge's bounds with the margin and returns the mean of their
// extents; 0 for no edges, since the result becomes a voxel cell size.
template <typename EdgeType>
float UpdateBoundsAndAverageExtent(std::vector<EdgeType>& edges, float margin)
{
    float sum = 0.0f;
    for (EdgeType& edge : edges) {
        edge.UpdateBounds(margin);
        sum += edge.GetBoundsExtent();
    }
    return edges.empty() ? 0.0f : sum / static_cast<float>(edges.size());
}

}  // namespace Tandrel
