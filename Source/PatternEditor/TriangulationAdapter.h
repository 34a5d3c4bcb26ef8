#pragma once

#include "Ingredient/vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel {

// The program's one door to the constrained triangulation. Callers describe
// what they want with the switch strings of the classic Triangle program
// ("p" planar straight-line graph, "z" zero-based indices, "Y" no points
// added on the boundary, "P" no segments in the output, "Q" quiet); the
// adapter maps them onto its triangulation. Switches it cannot honour make it
// fail instead of quietly doing something else.
struct TriangulationInput {
    // x, y of every input point.
    std::vector<double> points;
    // Two point indices per constraint segment.
    std::vector<int32_t> segments;
};

struct TriangulationOutput {
    // x, y of every vertex: the input points by their input index (a point
    // that coincides with an earlier one keeps that one's place unused),
    // followed by any vertex the triangulation had to add where constraints
    // cross.
    std::vector<double> points;
    // Three vertex indices per triangle of the domain, counter-clockwise.
    std::vector<int32_t> triangles;
};

// Triangulates the input. With "p" the domain is what the constraints
// enclose: a triangle belongs to it when it lies inside an odd number of
// constraint rings, so holes outlined by inner rings stay empty. False (with
// a diagnostic line) for unsupported switches, bad indices, non-finite
// coordinates or any failure inside the triangulation; output is then empty.
bool Triangulate(const std::string& switches, const TriangulationInput& input, TriangulationOutput& output);

// The switches of an inside-point search: the planar graph as given, nothing added.
inline constexpr const char* kInsidePointSwitches = "pzYP";

// A point strictly inside the region the input segments enclose: the
// centroid of the largest non-degenerate triangle of the domain. False, and
// the point untouched, when the region has no such triangle.
bool FindInsidePointByTriangulation(const TriangulationInput& input, vec2& point);

}  // namespace Tandrel
