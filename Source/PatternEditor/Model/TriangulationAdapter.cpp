// Every use of the computational-geometry library lives in this file: it
// compiles slowly, and its exceptions must not leave it.
#include "PatternEditor/Model/TriangulationAdapter.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/centroid.h>
#include <CGAL/Delaunay_mesh_area_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <list>
#include <system_error>
#include <utility>

namespace Tandrel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The input index that created a vertex; -1 for a vertex the triangulation
// added itself.
struct VertexInfo {
    int32_t index = -1;
};
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
// The nesting level only serves the inside-point search.
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<int, Kernel>;
using ConstrainedFaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using DelaunayFaceBase = CGAL::Constrained_Delaunay_triangulation_face_base_2<Kernel, ConstrainedFaceBase>;
using FaceBase = CGAL::Delaunay_mesh_face_base_2<Kernel, DelaunayFaceBase>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates let crossing constraints meet at an added vertex instead
// of throwing.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Criteria = CGAL::Delaunay_mesh_area_criteria_2<Cdt>;
// Never splits a constrained edge: the Y switches.
using Mesher = CGAL::Delaunay_mesher_no_edge_refinement_2<Cdt, Criteria>;

// Which faces form the domain of a planar graph.
enum class DomainRule {
    // Triangle's: everything the constraints enclose, minus the regions of
    // the hole points.
    EnclosedMinusHoles,
    // Inside an odd number of constraint rings.
    OddNesting,
};

bool Fail(const char* message)
{
    std::fprintf(stderr, "Triangulation: %s\n", message);
    return false;
}

// Nesting levels by flooding from the outside: crossing a constraint enters
// the next level. A face is in the domain on an odd level.
void MarkOddNesting(Cdt& cdt)
{
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info() = -1;
    std::list<Cdt::Edge> border;
    const auto flood = [&](Cdt::Face_handle start, int level) {
        if (start->info() != -1)
            return;
        std::list<Cdt::Face_handle> queue{start};
        while (!queue.empty()) {
            Cdt::Face_handle f = queue.front();
            queue.pop_front();
            if (f->info() != -1)
                continue;
            f->info() = level;
            f->set_in_domain(level % 2 == 1);
            for (int i = 0; i < 3; ++i) {
                Cdt::Face_handle n = f->neighbor(i);
                if (n->info() != -1)
                    continue;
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
        if (n->info() == -1)
            flood(n, e.first->info() + 1);
    }
}

void MarkDomain(Cdt& cdt, const TriangulationSwitches& switches, DomainRule rule, const std::vector<Cdt::Point>& holes)
{
    if (!switches.planarGraph) {
        // Without p the constraints bound nothing: the convex hull is meshed.
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
            f->set_in_domain(!cdt.is_infinite(f));
        return;
    }
    if (rule == DomainRule::OddNesting) {
        MarkOddNesting(cdt);
        return;
    }
    // Without hole points this is the convex hull minus what the outside
    // reaches without crossing a constraint.
    Mesher::mark_facets(cdt, holes.begin(), holes.end(), false);
}

double DomainArea(const Cdt& cdt)
{
    double area = 0.0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->is_in_domain())
            area += std::fabs(CGAL::to_double(cdt.triangle(f).area()));
    return area;
}

// Places on a Z-order curve over the triangulation's bounding box: points
// close together mostly get keys close together.
class MortonKeys {
public:
    explicit MortonKeys(const Cdt& cdt)
    {
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
            m_Low[0] = std::min(m_Low[0], v->point().x());
            m_Low[1] = std::min(m_Low[1], v->point().y());
            m_High[0] = std::max(m_High[0], v->point().x());
            m_High[1] = std::max(m_High[1], v->point().y());
        }
    }
    uint32_t Of(double x, double y) const { return Spread(Cell(x, 0)) | (Spread(Cell(y, 1)) << 1); }

private:
    static constexpr double kCells = 65535.0;
    uint32_t Cell(double value, int axis) const
    {
        const double extent = m_High[axis] - m_Low[axis];
        const double unit = extent > 0.0 ? (value - m_Low[axis]) / extent : 0.0;
        return static_cast<uint32_t>(std::clamp(unit, 0.0, 1.0) * kCells);
    }
    // The 16 bits of the value moved to the even bit places.
    static uint32_t Spread(uint32_t value)
    {
        value = (value | (value << 8)) & 0x00FF00FFu;
        value = (value | (value << 4)) & 0x0F0F0F0Fu;
        value = (value | (value << 2)) & 0x33333333u;
        value = (value | (value << 1)) & 0x55555555u;
        return value;
    }

    std::array<double, 2> m_Low = {HUGE_VAL, HUGE_VAL};
    std::array<double, 2> m_High = {-HUGE_VAL, -HUGE_VAL};
};

// Inserts the input points; every input index keeps its vertex handle.
// Coincident points merge into one vertex, which carries the smallest of
// their indices.
void InsertPoints(Cdt& cdt, const std::vector<double>& coordinates, std::vector<Cdt::Vertex_handle>& handles,
                  size_t& mergedCount)
{
    const size_t count = coordinates.size() / 2;
    std::vector<Cdt::Point> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(coordinates[2 * i], coordinates[2 * i + 1]);
    // Outline order is the worst order for an incremental Delaunay
    // insertion: the points of one long side fan out to every point of the
    // other, and each new point flips its way through the whole fan. A
    // space-filling order keeps every insertion local.
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    using PointMap = CGAL::Pointer_property_map<Cdt::Point>::type;
    CGAL::spatial_sort(order.begin(), order.end(),
                       CGAL::Spatial_sort_traits_adapter_2<Kernel, PointMap>(CGAL::make_property_map(points)));

    handles.assign(count, Cdt::Vertex_handle());
    Cdt::Face_handle hint;
    for (size_t i : order) {
        const Cdt::Vertex_handle v = cdt.insert(points[i], hint);
        const auto index = static_cast<int32_t>(i);
        if (v->info().index < 0) {
            v->info().index = index;
        } else {
            ++mergedCount;
            v->info().index = std::min(v->info().index, index);
        }
        handles[i] = v;
        hint = v->face();
    }
}

bool Refine(Cdt& cdt, double maxArea, size_t inputCount)
{
    Criteria criteria(0.0, maxArea);
    // The criteria's angle bound is not taken from the constructor and would
    // stay at its default: with it the mesher, which may not split segments,
    // chases slivers along the boundary without end. Triangle's switches ask
    // for no minimum angle.
    criteria.set_bound(0.0);
    Mesher mesher(cdt, criteria);
    mesher.init(true);  // the domain is marked already
    // A runaway guard: an equilateral layout needs about one vertex per two
    // triangles of the limit; far more than that means the refinement cannot
    // settle.
    const double expected = std::ceil(DomainArea(cdt) / maxArea);
    const double limit = static_cast<double>(inputCount) + 8.0 * expected + 1024.0;
    double steps = 0.0;
    while (mesher.try_one_step_refine_mesh()) {
        steps += 1.0;
        if (static_cast<double>(cdt.number_of_vertices()) > limit || steps > 4.0 * limit)
            return Fail("the area refinement does not settle.");
    }
    return true;
}

bool Run(const TriangulationSwitches& switches, DomainRule rule, const TriangulationInput& input,
         TriangulationOutput& output)
{
    if (input.points.size() % 2 != 0 || input.segments.size() % 2 != 0 || input.holes.size() % 2 != 0)
        return Fail("the input has an odd number of coordinates or indices.");
    if (!input.segmentMarkers.empty() && input.segmentMarkers.size() != input.segments.size() / 2)
        return Fail("the segment markers do not match the segments.");
    const size_t count = input.points.size() / 2;
    if (count > static_cast<size_t>(INT32_MAX / 2))
        return Fail("too many input points.");
    for (double value : input.points)
        if (!std::isfinite(value))
            return Fail("an input point is not finite.");
    std::vector<Cdt::Point> holes;
    for (size_t i = 0; i + 1 < input.holes.size(); i += 2) {
        if (!std::isfinite(input.holes[i]) || !std::isfinite(input.holes[i + 1]))
            return Fail("a hole point is not finite.");
        holes.emplace_back(input.holes[i], input.holes[i + 1]);
    }
    for (int32_t index : input.segments)
        if (index < 0 || static_cast<size_t>(index) >= count)
            return Fail("a segment names a missing point.");

    Cdt cdt;
    std::vector<Cdt::Vertex_handle> handles;
    InsertPoints(cdt, input.points, handles, output.mergedPointCount);
    if (switches.planarGraph) {
        for (size_t s = 0; s + 1 < input.segments.size(); s += 2) {
            const Cdt::Vertex_handle a = handles[static_cast<size_t>(input.segments[s])];
            const Cdt::Vertex_handle b = handles[static_cast<size_t>(input.segments[s + 1])];
            // A constraint whose two ends merged into one vertex has no extent.
            if (a == b) {
                ++output.skippedSegmentCount;
                continue;
            }
            cdt.insert_constraint(a, b);
        }
    }
    output.points = input.points;
    if (cdt.dimension() < 2)
        return true;  // no triangle at all: the caller decides

    MarkDomain(cdt, switches, rule, holes);
    if (switches.maxArea > 0.0 && !Refine(cdt, switches.maxArea, count))
        return false;

    // The triangulation keeps its vertices and faces in no spatial order.
    // The cloth solver walks the mesh in index order and looks at each
    // element's neighbours; with neighbours far apart in memory its
    // searches wait on memory several times longer. So the added vertices
    // and the triangles are numbered along a space-filling curve.
    const MortonKeys keys(cdt);
    std::vector<std::pair<uint32_t, Cdt::Vertex_handle>> added;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info().index < 0)
            added.emplace_back(keys.Of(v->point().x(), v->point().y()), v);
    }
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    output.points.reserve(2 * cdt.number_of_vertices());
    for (const auto& [key, v] : added) {
        v->info().index = static_cast<int32_t>(output.points.size() / 2);
        output.points.push_back(v->point().x());
        output.points.push_back(v->point().y());
    }
    std::vector<std::pair<uint32_t, std::array<int32_t, 3>>> faces;
    faces.reserve(cdt.number_of_faces());
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const Cdt::Point centre = CGAL::centroid(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
        faces.emplace_back(keys.Of(centre.x(), centre.y()),
                           std::array{f->vertex(0)->info().index, f->vertex(1)->info().index, f->vertex(2)->info().index});
    }
    std::stable_sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    output.triangles.reserve(3 * faces.size());
    for (const auto& [key, corners] : faces)
        output.triangles.insert(output.triangles.end(), corners.begin(), corners.end());
    return true;
}

bool TriangulateWith(const std::string& switches, DomainRule rule, const TriangulationInput& input,
                     TriangulationOutput& output)
{
    output = TriangulationOutput();
    TriangulationSwitches parsed;
    if (!ParseTriangulationSwitches(switches, parsed))
        return false;
    if (!parsed.zeroBased)
        return Fail("only zero-based numbering (z) is produced.");
    if (parsed.maxArea > 0.0 && parsed.noBoundaryPoints == 0)
        return Fail("area refinement needs Y: segments are never split here.");
    try {
        if (Run(parsed, rule, input, output))
            return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Triangulation failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Triangulation failed.\n");
    }
    output = TriangulationOutput();
    return false;
}

}  // namespace

bool ParseTriangulationSwitches(const std::string& text, TriangulationSwitches& out)
{
    out = TriangulationSwitches();
    bool hasArea = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case 'p':
            out.planarGraph = true;
            break;
        case 'z':
            out.zeroBased = true;
            break;
        case 'e':
            out.edges = true;
            break;
        case 'n':
            out.neighbours = true;
            break;
        case 'Y':
            if (out.noBoundaryPoints == 2)
                return Fail("more than two Y switches.");
            ++out.noBoundaryPoints;
            break;
        case 'P':
            out.noOutputSegments = true;
            break;
        case 'a': {
            if (hasArea)
                return Fail("the area switch is given twice.");
            hasArea = true;
            // Triangle reads digits and points only: an 'e' after the number
            // is the next switch.
            size_t end = i + 1;
            while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
                ++end;
            if (end == i + 1)
                return Fail("the area switch has no number.");
            double area = 0.0;
            const char* first = text.data() + i + 1;
            const char* last = text.data() + end;
            const auto [stop, error] = std::from_chars(first, last, area, std::chars_format::fixed);
            if (error != std::errc() || stop != last)
                return Fail("the area switch's number cannot be read.");
            if (!std::isfinite(area) || !(area > 0.0))
                return Fail("the area limit is not a positive number.");
            out.maxArea = area;
            i = end - 1;
            break;
        }
        default:
            std::fprintf(stderr, "Triangulation switch '%c' is not supported.\n", c);
            return false;
        }
    }
    return true;
}

std::string BuildMeshSwitches(float particleDistance)
{
    if (!std::isfinite(particleDistance) || !(particleDistance > 0.0f))
        return {};
    // Single precision, in this order: the printed digits are the setting.
    const float area = std::sin(1.0471976f) * 0.5f * particleDistance * particleDistance;
    if (!std::isfinite(area))
        return {};
    // to_chars never follows the locale: "%f" would print a decimal comma
    // under some of them.
    char number[512] = {};
    const auto [end, error] =
        std::to_chars(number, number + sizeof(number) - 1, static_cast<double>(area), std::chars_format::fixed, 6);
    if (error != std::errc())
        return {};
    std::string switches = "pa" + std::string(number, end) + "zenYY";
    TriangulationSwitches parsed;
    if (!ParseTriangulationSwitches(switches, parsed))
        return {};  // too small to print as a positive area
    return switches;
}

bool Triangulate(const std::string& switches, const TriangulationInput& input, TriangulationOutput& output)
{
    return TriangulateWith(switches, DomainRule::EnclosedMinusHoles, input, output);
}

bool FindInsidePointByTriangulation(const TriangulationInput& input, vec2& point)
{
    TriangulationOutput output;
    if (!TriangulateWith(kInsidePointSwitches, DomainRule::OddNesting, input, output))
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
        const float area = std::fabs((c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x));
        if (area > bestArea) {
            bestArea = area;
            point = (a + b + c) * 0.33333334f;
            found = true;
        }
    }
    if (!found)
        std::fprintf(stderr, "No inside point: the region has no area.\n");
    return found;
}

}  // namespace Tandrel
