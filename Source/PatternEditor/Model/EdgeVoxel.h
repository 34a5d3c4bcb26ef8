#pragma once

#include "Cloth/Solver/Voxel.h"
#include "Math/vec2.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class LineEdge;
class SegmentEdge;

// A grid of 2D edges given by their boxes: each edge's index (its position
// in the list) is entered into every cell its box covers, so a point only
// looks into its own cell and an edge into the cells under its box.
class EdgeVoxel : public Voxel {
public:
    // The box margin of the edge grids: a point finds every edge within half
    // a millimetre in its own cell.
    static constexpr float kEdgeMargin = 0.50001f;
    static constexpr std::int32_t kEdgeGrowthStep = 10;

    // Each build sets the edge kind and replaces the content; on a grid
    // without a table nothing else happens, and no edges leave every
    // bucket empty. The boxes are the edges' current bounds.
    void BuildFromSegmentEdges(std::span<const SegmentEdge> edges);
    void BuildFromLineEdges(std::span<const LineEdge> edges);
    // One box corner per edge in each list (the shorter list counts).
    void BuildFromBoxes(std::span<const vec2> minima, std::span<const vec2> maxima);
    // The older name of BuildFromBoxes.
    void AddEdgeBoxes(const std::vector<vec2>& minima, const std::vector<vec2>& maxima)
    {
        BuildFromBoxes(minima, maxima);
    }

    // The whole set-up of the pattern editor's searches: every edge's box
    // grown by the edge margin, a fresh table for twice the edge count, the
    // mean box extent as the cell size, then the build.
    void SetUpForEdges(std::vector<SegmentEdge>& edges);
    void SetUpForEdges(std::vector<LineEdge>& edges);

    // The bucket of the cell holding the point.
    std::span<const std::uint32_t> GetPointBucket(const vec2& point) const;

private:
    template <class BoxOf>
    void BuildEdgeBoxes(std::uint32_t count, BoxOf&& boxOf);
    template <class EdgeType>
    void SetUp(std::vector<EdgeType>& edges);
};

}  // namespace Tandrel
