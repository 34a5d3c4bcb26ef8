// Every use of the computational-geometry library lives in this file: it
// compiles slowly, and its exceptions must not leave it.
#include "PatternEditor/TriangulationAdapter.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <list>
#include <unordered_map>

namespace Tandrel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_2<Kernel>;
// The level counts the constraints crossed from the outside: 0 outside, 1 in the region, 2 in a
// hole, 3 in an island within it. Odd levels belong to the domain. An unvisited face is not in it
// either, as -1 % 2 is -1 in C++.
struct FaceInfo {
    int nestingLevel = -1;
    bool InDomain() const { return nestingLevel % 2 == 1; }
};
using FaceBaseInfo = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseInfo>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates let crossing constraints meet at an added vertex instead
// of throwing.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;

// Without planarGraph the segments are checked but not used, and the result covers the whole
// convex hull of the points.
struct Switches {
    bool planarGraph = false;
};

// Accepts the letters that ask for what the adapter does anyway and refuses the rest, so a caller
// never gets a result that silently ignored a switch.
bool ParseSwitches(const std::string& text, Switches& out)
{
    for (const char c : text) {
        switch (c) {
        case 'p':
            out.planarGraph = true;
            break;
        case 'z':  // indices are zero-based throughout
        case 'Y':  // nothing is ever added on the boundary: no refinement here
        case 'P':  // the output carries no segments
        case 'Q':  // the adapter is always quiet
            break;
        default:
            std::fprintf(stderr, "Triangulation switch '%c' is not supported.\n", c);
            return false;
        }
    }
    return true;
}

// Nesting levels by flooding from the outside: crossing a constraint enters
// the next level.
void MarkDomains(Cdt& cdt)
{
    // Covers the infinite faces as well, because the flood starts from one of them.
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info().nestingLevel = -1;
    // Edges at which a flood stopped, kept in the order found. All edges out of one level are thus
    // handled before those of the next.
    std::list<Cdt::Edge> border;
    const auto flood = [&](Cdt::Face_handle start, int level) {
        if (start->info().nestingLevel != -1)
            return;
        std::list<Cdt::Face_handle> queue{start};
        while (!queue.empty()) {
            Cdt::Face_handle f = queue.front();
            queue.pop_front();
            // A face can be queued by more than one neighbour before its turn comes, so it is
            // tested again here.
            if (f->info().nestingLevel != -1)
                continue;
            f->info().nestingLevel = level;
            for (int i = 0; i < 3; ++i) {
                Cdt::Face_handle n = f->neighbor(i);
                if (n->info().nestingLevel != -1)
                    continue;
                // A constrained edge is not crossed now but kept for later. An edge is a face and
                // the index of the vertex opposite, which is why neighbor(i) lies across Edge(f,
                // i).
                if (cdt.is_constrained(Cdt::Edge(f, i)))
                    border.push_back(Cdt::Edge(f, i));
                else
                    queue.push_back(n);
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const Cdt::Edge e = border.front();
        border.pop_front();
        Cdt::Face_handle n = e.first->neighbor(e.second);
        // Another border edge may have led into this region already, and then its level stands. In
        // a square with a square hole the frame gets 1 through its first outer edge, the other
        // outer edges add nothing, and the hole gets 2.
        if (n->info().nestingLevel == -1)
            flood(n, e.first->info().nestingLevel + 1);
    }
}

// Returns false for malformed input and may also throw or stop with the output half filled;
// Triangulate deals with both.
bool Run(const Switches& switches, const TriangulationInput& input, TriangulationOutput& output)
{
    if (input.points.size() % 2 != 0 || input.segments.size() % 2 != 0) {
        std::fprintf(stderr, "Triangulation input has an odd number of coordinates or indices.\n");
        return false;
    }
    const size_t count = input.points.size() / 2;
    Cdt cdt;
    // Coincident points merge into one vertex; every input index keeps its handle.
    std::vector<Cdt::Vertex_handle> handles(count);
    for (size_t i = 0; i < count; ++i) {
        const double x = input.points[2 * i];
        const double y = input.points[2 * i + 1];
        // Refused before insertion, because the geometric predicates have no meaning for NaN or
        // infinite coordinates.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            std::fprintf(stderr, "Triangulation point %zu is not finite.\n", i);
            return false;
        }
        handles[i] = cdt.insert(Cdt::Point(x, y));
    }
    for (size_t s = 0; s + 1 < input.segments.size(); s += 2) {
        const int32_t a = input.segments[s];
        const int32_t b = input.segments[s + 1];
        // Tested even when the segments are not used, so a bad index is reported whatever the
        // switches. The message counts segments, not indices: s = 4 is segment 2.
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= count || static_cast<size_t>(b) >= count) {
            std::fprintf(stderr, "Triangulation segment %zu names a missing point.\n", s / 2);
            return false;
        }
        if (!switches.planarGraph)
            continue;
        // A constraint whose two ends merged into one vertex has no extent.
        if (handles[static_cast<size_t>(a)] == handles[static_cast<size_t>(b)])
            continue;
        cdt.insert_constraint(handles[static_cast<size_t>(a)], handles[static_cast<size_t>(b)]);
    }
    // Fewer than three distinct points, or points all on one line, end here with success and an
    // empty output, without even the input points.
    if (cdt.dimension() < 2)
        return true;  // no triangle at all: the caller decides

    std::unordered_map<Cdt::Vertex_handle, int32_t> index;
    // The input points come first and in their old order, so an index below count means the same
    // point to the caller as before.
    output.points = input.points;
    // emplace keeps the first entry for a vertex. If points 2 and 5 coincide, triangles name 2,
    // while 5 stays in the list unused.
    for (size_t i = 0; i < count; ++i)
        index.emplace(handles[i], static_cast<int32_t>(i));
    // Finds the vertices added where constraints cross and appends them. With four corners of a
    // square and both diagonals as segments, the crossing becomes point 4, its index read before
    // its coordinates are pushed.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        const Cdt::Vertex_handle h = v;
        if (index.count(h) != 0)
            continue;
        index.emplace(h, static_cast<int32_t>(output.points.size() / 2));
        output.points.push_back(v->point().x());
        output.points.push_back(v->point().y());
    }
    if (switches.planarGraph)
        MarkDomains(cdt);
    // Indices go out three to a triangle, counterclockwise as the library orders the vertices of a
    // face.
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (switches.planarGraph && !f->info().InDomain())
            continue;
        for (int k = 0; k < 3; ++k)
            output.triangles.push_back(index.at(f->vertex(k)));
    }
    return true;
}

}  // namespace

// The output is emptied first and again after any failure, so the caller sees either a complete
// result or nothing. No exception passes this function.
bool Triangulate(const std::string& switches, const TriangulationInput& input, TriangulationOutput& output)
{
    output = TriangulationOutput();
    Switches parsed;
    if (!ParseSwitches(switches, parsed))
        return false;
    try {
        if (Run(parsed, input, output))
            return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Triangulation failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Triangulation failed.\n");
    }
    output = TriangulationOutput();
    return false;
}

// Returns the centroid of the largest triangle. On false the point is left as the caller set it.
bool FindInsidePointByTriangulation(const TriangulationInput& input, vec2& point)
{
    TriangulationOutput output;
    if (!Triangulate(kInsidePointSwitches, input, output))
        return false;
    // Any triangle strictly inside will do; the largest keeps the point
    // farthest from slivers along the boundary.
    float bestArea = 0.0f;
    bool found = false;
    for (size_t t = 0; t + 2 < output.triangles.size(); t += 3) {
        vec2 corner[3];
        for (size_t k = 0; k < 3; ++k) {
            const auto v = static_cast<size_t>(output.triangles[t + k]);
            corner[k] = vec2(static_cast<float>(output.points[2 * v]), static_cast<float>(output.points[2 * v + 1]));
        }
        const vec2& a = corner[0];
        const vec2& b = corner[1];
        const vec2& c = corner[2];
        // This is twice the area, which serves as well for comparing. Corners (0, 0), (4, 0) and
        // (0, 2) give 8 for an area of 4.
        const float area = std::fabs((c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x));
        // The strict test against a start of 0 passes over triangles that collapse to no area in
        // float, and among equal ones the first is kept.
        if (area > bestArea) {
            bestArea = area;
            // The mean of the corners lies inside any triangle that has an area; the corners above
            // give about (1.33, 0.67).
            point = (a + b + c) * 0.33333334f;
            found = true;
        }
    }
    if (!found)
        std::fprintf(stderr, "No inside point: the region has no area.\n");
    return found;
}

}  // namespace Tandrel
