#pragma once

#include "Math/vec2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel {

// The program's one door to the constrained triangulation. Callers describe
// what they want with the switch strings of the classic Triangle program; the
// adapter maps them onto its triangulation. Switches it cannot honour make it
// fail instead of quietly doing something else.
//
//   p        the segments are constraints; the domain is what they enclose
//            (no convex-hull fill), minus the holes
//   a<area>  refine with interior points until no triangle exceeds the area
//            (decimal digits and one point, as Triangle reads it)
//   z        zero-based indices (required: nothing else is produced)
//   e, n     edges and neighbours: accepted, never used by the callers
//   Y, YY    no points added on segments (the refinement never splits them)
//   P        no segments in the output
struct TriangulationSwitches {
    bool planarGraph = false;
    bool zeroBased = false;
    // Zero when the switches ask for no refinement.
    double maxArea = 0.0;
    bool edges = false;
    bool neighbours = false;
    // How many Y were given (0, 1 or 2).
    int noBoundaryPoints = 0;
    bool noOutputSegments = false;
};

// The one reader of switch strings. False, with a diagnostic line, for an
// unknown letter, a repeated area, an area switch without its number, or an
// area that is not a positive finite number.
bool ParseTriangulationSwitches(const std::string& text, TriangulationSwitches& out);

// The particle-mesh switches "pa%fzenYY" for a particle distance d: the
// area of an equilateral triangle of side d, sin(1.0471976) x 0.5 x d x d in
// single precision, with six decimals and a decimal point whatever the
// locale. Empty for a distance that is not positive and finite or an area
// that does not print as a positive number.
std::string BuildMeshSwitches(float particleDistance);

struct TriangulationInput {
    // x, y of every input point.
    std::vector<double> points;
    // Two point indices per constraint segment.
    std::vector<int32_t> segments;
    // One marker per segment, or none; carried for the callers' bookkeeping,
    // the triangulation does not read them.
    std::vector<int32_t> segmentMarkers;
    // x, y of one point inside each hole: the region around it, up to the
    // enclosing constraints, stays empty.
    std::vector<double> holes;
};

struct TriangulationOutput {
    // x, y of every vertex: the n input points first, at their exact
    // positions and in input order (a point that coincides with an earlier
    // one keeps its place, and triangles name the earlier one), then every
    // vertex the triangulation added: where constraints cross, and inside
    // the domain to meet the area limit. The added vertices follow a
    // space-filling curve, so that neighbours mostly have nearby indices.
    std::vector<double> points;
    // Three vertex indices per triangle of the domain, counter-clockwise;
    // the triangles follow the same kind of curve.
    std::vector<int32_t> triangles;
    // Input points that fell onto an earlier input point.
    size_t mergedPointCount = 0;
    // Constraints left out because their two ends became one vertex.
    size_t skippedSegmentCount = 0;

    size_t GetPointCount() const { return points.size() / 2; }
    size_t GetTriangleCount() const { return triangles.size() / 3; }
    // Nothing added, merged or skipped: the input was a clean planar graph
    // (no crossings, no coincident points).
    bool KeptInputAsGiven(size_t inputPointCount) const
    {
        return GetPointCount() == inputPointCount && mergedPointCount == 0 && skippedSegmentCount == 0;
    }
};

// Triangulates the input. False (with a diagnostic line) for bad switches,
// bad indices, non-finite coordinates, a refinement that runs away or any
// failure inside the triangulation; output is then empty. Input that spans
// no area succeeds with the points and no triangle.
bool Triangulate(const std::string& switches, const TriangulationInput& input, TriangulationOutput& output);

// The switches of an inside-point search: the planar graph as given, nothing added.
inline constexpr const char* kInsidePointSwitches = "pzYP";

// A point strictly inside the region the input segments enclose, a point
// counting as inside when it lies within an odd number of constraint rings
// (so the rings of holes need no hole points): the centroid of the largest
// non-degenerate triangle of that region. False, and the point untouched,
// when the region has no such triangle.
bool FindInsidePointByTriangulation(const TriangulationInput& input, vec2& point);

}  // namespace Tandrel
