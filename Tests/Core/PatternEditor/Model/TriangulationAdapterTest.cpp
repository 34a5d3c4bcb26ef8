/*
 * Checks the adapter that turns points and constraint segments into triangles, driven by a switch
 * string in the style of the Triangle library. The helpers build rings as flat x, y lists with
 * index pairs, Triangulate fills an output, and the results are judged by area, by edges and by
 * which indices the triangles name. A recurring rule is that input points keep their index and
 * exact coordinates, with added points following after them. Bad switches or bad input must make a
 * call fail.
 */
#include "PatternEditor/Model/TriangulationAdapter.h"

#include "Core/TriangleMeshChecks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

using namespace Tandrel;

namespace {

// A closed ring of points with its constraint segments, appended.
void AppendRing(TriangulationInput& input, const std::vector<vec2>& ring)
{
    // Points are stored flat as x, y pairs, so half the size is the index of the ring's first
    // point. It has to be read before anything is pushed; a second ring after four points starts
    // at 4.
    const auto base = static_cast<int32_t>(input.points.size() / 2);
    const auto n = static_cast<int32_t>(ring.size());
    for (int32_t i = 0; i < n; ++i) {
        input.points.push_back(ring[static_cast<size_t>(i)].x);
        input.points.push_back(ring[static_cast<size_t>(i)].y);
        input.segments.push_back(base + i);
        // The modulo joins the last point back to the first, so a ring has as many segments as
        // points.
        input.segments.push_back(base + (i + 1) % n);
    }
}

// The corners of an axis-aligned rectangle walked counter-clockwise (or
// clockwise), each side divided as the cloth preparation divides a segment
// for a particle distance: length / distance points inside, truncated.
std::vector<vec2> DividedRectangle(float x0, float y0, float x1, float y1, float step, bool clockwise)
{
    std::vector<vec2> corners = {vec2(x0, y0), vec2(x1, y0), vec2(x1, y1), vec2(x0, y1)};
    if (clockwise)
        std::swap(corners[1], corners[3]);
    std::vector<vec2> ring;
    for (size_t i = 0; i < 4; ++i) {
        const vec2 a = corners[i];
        const vec2 b = corners[(i + 1) % 4];
        // The count is of pieces, not of inside points: a side of 300 at step 10 gives 31 pieces
        // of about 9.68 and 30 points inside.
        const int count = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / step) + 1;
        // Stops short of the far corner, which the next side adds as its own first point;
        // otherwise each corner would appear twice.
        for (int k = 0; k < count; ++k)
            ring.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(count)));
    }
    return ring;
}

Tandrel::Test::TriangleMeshView View(const TriangulationOutput& out)
{
    Tandrel::Test::TriangleMeshView view;
    view.points = out.points;
    view.triangles.assign(out.triangles.begin(), out.triangles.end());
    return view;
}

bool StrictlyInside(const std::vector<vec2>& ring, const vec2& p)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const vec2& a = ring[i];
        const vec2& b = ring[j];
        // Even-odd rule: counts the edges that a ray towards larger x crosses. The first
        // comparison admits just those edges whose ends lie on different sides of p.y, so the
        // division never meets a horizontal edge and its zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace

TEST(TriangulationAdapter, InsidePointsLieStrictlyInside)
{
    const std::vector<vec2> square = {vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)};
    // Both arms are 1 wide, so the middle of the box (3, 3) and the centre of area, near (1.86,
    // 1.86), fall outside the L. An averaging shortcut would fail here, as it would at (2, 2) in
    // the ring case.
    const std::vector<vec2> ell = {vec2(0, 0), vec2(6, 0), vec2(6, 1), vec2(1, 1), vec2(1, 6), vec2(0, 6)};
    const std::vector<vec2> hole = {vec2(1, 1), vec2(3, 1), vec2(3, 3), vec2(1, 3)};
    struct Case {
        const char* name;
        std::vector<std::vector<vec2>> rings;
    };
    for (const Case& c : {Case{"square", {square}}, Case{"L", {ell}}, Case{"ring", {square, hole}}}) {
        TriangulationInput input;
        for (const auto& ring : c.rings)
            AppendRing(input, ring);
        // Starts outside every ring, so a call that reports success without writing a point is
        // caught.
        vec2 p(-100, -100);
        ASSERT_TRUE(FindInsidePointByTriangulation(input, p)) << c.name;
        EXPECT_TRUE(StrictlyInside(c.rings[0], p)) << c.name;
        if (c.rings.size() > 1) {
            EXPECT_FALSE(StrictlyInside(c.rings[1], p)) << c.name << " lies in the hole";
        }
    }
}

TEST(TriangulationAdapter, DegenerateAndBadInputFail)
{
    // The value is a sentinel: a failed search must leave the caller's point as it was.
    vec2 p(7, 7);
    TriangulationInput collinear;
    AppendRing(collinear, {vec2(0, 0), vec2(1, 0), vec2(2, 0)});
    EXPECT_FALSE(FindInsidePointByTriangulation(collinear, p));
    EXPECT_EQ(p.x, 7.0f);

    TriangulationInput coincident;  // every point on one spot: constraints of no extent are skipped
    AppendRing(coincident, {vec2(1, 1), vec2(1, 1), vec2(1, 1)});
    EXPECT_FALSE(FindInsidePointByTriangulation(coincident, p));

    TriangulationInput empty;
    EXPECT_FALSE(FindInsidePointByTriangulation(empty, p));

    TriangulationInput badIndex;
    AppendRing(badIndex, {vec2(0, 0), vec2(1, 0), vec2(0, 1)});
    badIndex.segments.push_back(0);
    badIndex.segments.push_back(9);
    TriangulationOutput out;
    // The ring has indices 0 to 2, so 9 names no point. The whole call fails instead of dropping
    // the one segment, and no triangles are left behind.
    EXPECT_FALSE(Triangulate("pzYP", badIndex, out));
    EXPECT_TRUE(out.triangles.empty());

    TriangulationInput nan;
    AppendRing(nan, {vec2(0, 0), vec2(1, 0), vec2(0, std::nanf(""))});
    EXPECT_FALSE(Triangulate("pzYP", nan, out));

    TriangulationInput fine;
    AppendRing(fine, {vec2(0, 0), vec2(1, 0), vec2(0, 1)});
    // The same triangle succeeds with the switches on the next line, so the refusal comes from the
    // switch string alone.
    EXPECT_FALSE(Triangulate("pq30", fine, out));  // the quality mesher is not here
    ASSERT_TRUE(Triangulate("pzYP", fine, out));
    EXPECT_EQ(out.triangles.size(), 3u);
}

TEST(TriangulationAdapter, CoincidentPointsNameTheirFirstIndexWhateverTheInsertionOrder)
{
    TriangulationInput input;
    // Sides of 31 and 21 pieces give a ring of 104 points.
    const std::vector<vec2> ring = DividedRectangle(0, 0, 300, 200, 10, false);
    AppendRing(input, ring);
    // Every fifth ring point once more, loose, after the ring: the ring's
    // copy comes first, so the triangles must name it.
    size_t repeats = 0;
    // Adds 21 copies, from ring indices 0, 5, ... 100, which take indices 104 to 124. No segment
    // refers to them.
    for (size_t i = 0; i < ring.size(); i += 5, ++repeats) {
        input.points.push_back(ring[i].x);
        input.points.push_back(ring[i].y);
    }
    const size_t n = input.points.size() / 2;
    TriangulationOutput out;
    ASSERT_TRUE(Triangulate(BuildMeshSwitches(20.0f), input, out));
    EXPECT_EQ(out.mergedPointCount, repeats);
    EXPECT_EQ(out.skippedSegmentCount, 0u);
    ASSERT_GT(out.GetPointCount(), n);
    // Exact comparison is intended: merged copies too stay in the output with their own
    // coordinates, so indices held by the caller remain valid.
    for (size_t i = 0; i < 2 * n; ++i)
        ASSERT_EQ(out.points[i], input.points[i]) << "input point " << i / 2 << " moved";
    for (int32_t index : out.triangles) {
        // Allowed are the ring, 0 to 103, and the added points, from 125 on. An index in between
        // would be a later copy standing in for its ring point.
        const auto v = static_cast<size_t>(index);
        ASSERT_TRUE(v < ring.size() || v >= n) << "a triangle names the later copy " << v;
    }
    Tandrel::Test::ExpectSoundTriangles(View(out), 300.0 * 200.0, 0.0, 0.0);
}

TEST(TriangulationAdapter, CrossingConstraintsMeetAtAnAddedVertex)
{
    TriangulationInput input;
    AppendRing(input, {vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)});
    // Two diagonals that cross at (2, 2).
    input.segments.insert(input.segments.end(), {0, 2, 1, 3});
    TriangulationOutput out;
    ASSERT_TRUE(Triangulate("pzYP", input, out));
    // Two numbers per point, so the fifth vertex has its coordinates at 8 and 9. It cuts the
    // square into four triangles, that is 12 indices.
    ASSERT_EQ(out.points.size(), 10u);  // four inputs and the crossing
    EXPECT_NEAR(out.points[8], 2.0, 1e-9);
    EXPECT_NEAR(out.points[9], 2.0, 1e-9);
    EXPECT_EQ(out.triangles.size(), 12u);
}

TEST(TriangulationAdapter, MeshSwitchesCarryTheEquilateralAreaWithSixDecimals)
{
    // The area of an equilateral triangle with side d is sqrt(3) / 4 * d * d. For 10 that is
    // 43.301270 when worked out exactly; the expected text carries the rounding of single
    // precision.
    EXPECT_EQ(BuildMeshSwitches(10.0f), "pa43.301273zenYY");
    EXPECT_EQ(BuildMeshSwitches(20.0f), "pa173.205093zenYY");

    // A decimal comma would make the area unreadable.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The old locale name was copied into a string because a later setlocale call may overwrite
    // the buffer it came from. The check runs just where a German locale is installed, and the old
    // setting is put back so that later tests are not affected.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr) {
        EXPECT_EQ(BuildMeshSwitches(10.0f), "pa43.301273zenYY");
        std::setlocale(LC_NUMERIC, previous.c_str());
    }

    TriangulationSwitches parsed;
    ASSERT_TRUE(ParseTriangulationSwitches(BuildMeshSwitches(10.0f), parsed));
    EXPECT_DOUBLE_EQ(parsed.maxArea, 43.301273);
    EXPECT_TRUE(parsed.planarGraph);
    EXPECT_TRUE(parsed.zeroBased);
    EXPECT_TRUE(parsed.edges);
    EXPECT_TRUE(parsed.neighbours);
    // The letter Y is counted, not merely noted: YY gives 2.
    EXPECT_EQ(parsed.noBoundaryPoints, 2);

    // Distances that would divide by zero, or print as no area at all.
    for (float d : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    1e-4f, 1e30f})
        EXPECT_EQ(BuildMeshSwitches(d), "") << d;
}

TEST(TriangulationAdapter, SwitchErrorsAreNeverIgnored)
{
    const char* bad[] = {
        "pazenYY",        // area without its number
        "pa0zenYY",       // no area
        "pa0.000000zYY",  // the print of a too small area
        "pa1.2.3zYY",     // not one number
        "pa.zYY",         // no digits
        "pa5a6zYY",       // two areas
        "pzYYY",          // Triangle knows no third Y
        "pzYQ",           // unknown letters
        "pq30zY",
        "pz Y",
    };
    TriangulationSwitches parsed;
    for (const char* text : bad)
        EXPECT_FALSE(ParseTriangulationSwitches(text, parsed)) << text;

    TriangulationInput triangle;
    // The triangle has an area of 50, so a limit of 5 leaves the refinement real work to do.
    AppendRing(triangle, {vec2(0, 0), vec2(10, 0), vec2(0, 10)});
    TriangulationOutput out;
    EXPECT_FALSE(Triangulate("pYP", triangle, out)) << "one-based output is not produced";
    // Without Y this is refused, while the same area limit with Y or YY is accepted below.
    EXPECT_FALSE(Triangulate("pa5z", triangle, out)) << "refinement would have to split segments";
    EXPECT_TRUE(Triangulate("pa5zY", triangle, out));
    EXPECT_TRUE(Triangulate("pa5zenYY", triangle, out));
}

// The piece of the mesh checks: a 200 x 500 outline with a 100 x 100 hole
// and a straight internal line, divided every 10 mm, meshed at 10 mm.
TEST(TriangulationAdapter, AreaMeshKeepsInputsHonoursSegmentsAndLeavesHolesEmpty)
{
    TriangulationInput input;
    // The outline gets 2 * (21 + 51) = 144 points and the hole, walked the other way round, 44.
    const std::vector<vec2> outline = DividedRectangle(0, 0, 200, 500, 10, false);
    const std::vector<vec2> hole = DividedRectangle(50, 300, 150, 400, 10, true);
    AppendRing(input, outline);
    const size_t outlineSegments = input.segments.size();
    AppendRing(input, hole);
    // Segments are stored as flat index pairs, so these sizes, 288 and then 376, mark where the
    // hole's and the line's segments begin and serve to slice the list below.
    const size_t holeSegments = input.segments.size();
    // The internal line from (20, 50) to (180, 250): 256 mm, 25 points inside.
    const auto lineStart = static_cast<int32_t>(input.points.size() / 2);
    // Goes to 26 inclusive, giving 27 points and 26 segments; for k = 0 there is no previous point
    // to join to. The line ends at y = 250, below the hole.
    for (int k = 0; k <= 26; ++k) {
        input.points.push_back(20.0 + 160.0 * k / 26.0);
        input.points.push_back(50.0 + 200.0 * k / 26.0);
        if (k > 0) {
            input.segments.push_back(lineStart + k - 1);
            input.segments.push_back(lineStart + k);
        }
    }
    // One x, y pair in the middle of the hole; it names the region to be emptied.
    input.holes = {100.0, 350.0};
    const std::string switches = BuildMeshSwitches(10.0f);
    TriangulationSwitches parsed;
    ASSERT_TRUE(ParseTriangulationSwitches(switches, parsed));

    TriangulationOutput out;
    ASSERT_TRUE(Triangulate(switches, input, out));
    const size_t n = input.points.size() / 2;
    ASSERT_GT(out.GetPointCount(), n) << "interior points were added";
    for (size_t i = 0; i < 2 * n; ++i)
        ASSERT_EQ(out.points[i], input.points[i]) << "input point " << i / 2 << " moved";
    EXPECT_EQ(out.mergedPointCount, 0u);
    EXPECT_EQ(out.skippedSegmentCount, 0u);

    const Tandrel::Test::TriangleMeshView mesh = View(out);
    Tandrel::Test::ExpectSoundTriangles(mesh, 200.0 * 500.0 - 100.0 * 100.0, parsed.maxArea, 1.5);
    const std::vector<int64_t> boundary(input.segments.begin(), input.segments.begin() + holeSegments);
    const std::vector<int64_t> line(input.segments.begin() + holeSegments, input.segments.end());
    // An edge of the outline or the hole has a triangle on one side alone, because the hole is
    // empty. The internal line has cloth on both sides, so its edges belong to two triangles.
    Tandrel::Test::ExpectSegmentsAreEdges(mesh, boundary, 1);
    Tandrel::Test::ExpectSegmentsAreEdges(mesh, line, 2);
    EXPECT_EQ(outlineSegments / 2, outline.size());
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        double x = 0.0;
        double y = 0.0;
        mesh.Centroid(t, x, y);
        EXPECT_FALSE(x > 50.0 && x < 150.0 && y > 300.0 && y < 400.0) << "triangle " << t << " lies in the hole";
    }
    // No point was added on a segment: every added point lies strictly inside.
    for (size_t v = n; v < out.GetPointCount(); ++v) {
        // Added points start at index n, right behind the input points.
        const double x = out.points[2 * v];
        const double y = out.points[2 * v + 1];
        EXPECT_TRUE(x > 0.0 && x < 200.0 && y > 0.0 && y < 500.0);
    }
}

// The cloth solver walks a mesh in index order and meets each element's
// neighbours: a mesh numbered in no spatial order makes its searches wait
// on memory several times longer. Neighbours in numbering lie near each
// other on the cloth, for the added points and for the triangles.
TEST(TriangulationAdapter, AreaMeshNumbersAddedPointsAndTrianglesAlongTheCloth)
{
    TriangulationInput input;
    AppendRing(input, DividedRectangle(0, 0, 400, 600, 10, false));
    TriangulationOutput out;
    ASSERT_TRUE(Triangulate(BuildMeshSwitches(10.0f), input, out));
    const size_t n = input.points.size() / 2;
    // The ring itself has 204 points. Over a thousand added ones make the mean below meaningful
    // and also keep its divisor, count - 1, well above zero.
    ASSERT_GT(out.GetPointCount(), n + 1000);

    // Mean distance between items that follow each other in numbering. It is small if the order
    // runs along the cloth and large if it jumps about; at gives the position of an item as an x,
    // y pair.
    const auto meanStep = [](size_t count, const auto& at) {
        double sum = 0.0;
        for (size_t i = 1; i < count; ++i) {
            const auto [ax, ay] = at(i - 1);
            const auto [bx, by] = at(i);
            sum += std::hypot(bx - ax, by - ay);
        }
        return sum / static_cast<double>(count - 1);
    };
    // Skips the first n points, whose order is the caller's and not the mesher's.
    const double pointStep = meanStep(out.GetPointCount() - n, [&](size_t i) {
        return std::pair{out.points[2 * (n + i)], out.points[2 * (n + i) + 1]};
    });
    const Tandrel::Test::TriangleMeshView mesh = View(out);
    const double triangleStep = meanStep(mesh.TriangleCount(), [&](size_t t) {
        std::pair<double, double> centre;
        mesh.Centroid(t, centre.first, centre.second);
        return centre;
    });
    // About 12 and 9 mm; in the triangulation's own order, 270 and 140.
    EXPECT_LT(pointStep, 25.0);
    EXPECT_LT(triangleStep, 15.0);
}

TEST(TriangulationAdapter, HolePointsEmptyTheirRegionOnly)
{
    // The outer square covers 16 and the inner one 4, so an emptied inner region leaves 12.
    TriangulationInput input;
    AppendRing(input, {vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)});
    AppendRing(input, {vec2(1, 1), vec2(1, 3), vec2(3, 3), vec2(3, 1)});
    TriangulationOutput out;
    // Like Triangle, rings without a hole point are meshed inside.
    ASSERT_TRUE(Triangulate("pzYY", input, out));
    Tandrel::Test::ExpectSoundTriangles(View(out), 16.0, 0.0, 0.0);
    input.holes = {2.0, 2.0};
    // The same output object is used throughout, so the areas 16, 12 and 16 also show that each
    // call replaces the previous mesh.
    ASSERT_TRUE(Triangulate("pzYY", input, out));
    Tandrel::Test::ExpectSoundTriangles(View(out), 12.0, 0.0, 0.0);
    // A hole point outside every ring changes nothing.
    input.holes = {9.0, 9.0};
    ASSERT_TRUE(Triangulate("pzYY", input, out));
    Tandrel::Test::ExpectSoundTriangles(View(out), 16.0, 0.0, 0.0);
    // A hole point that is not a number fails the call, unlike one that merely lies outside.
    input.holes = {2.0, std::nan("")};
    EXPECT_FALSE(Triangulate("pzYY", input, out));
}

TEST(TriangulationAdapter, CleanInputKeepsItsPointsAndFlawsAreCounted)
{
    struct Case {
        const char* name;
        std::vector<vec2> ring;
        std::vector<int32_t> extraSegments;
        bool clean;
        size_t merged;
        size_t skipped;
    };
    const std::vector<vec2> square = {vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)};
    // Crossing diagonals merge and skip nothing, yet the input is not kept as given, because the
    // crossing adds a vertex. A repeated corner merges one point, and the segment between the two
    // copies has no length, so one segment is skipped.
    const Case cases[] = {
        {"clean square", square, {}, true, 0, 0},
        {"crossing diagonals", square, {0, 2, 1, 3}, false, 0, 0},
        {"repeated corner", {vec2(0, 0), vec2(4, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)}, {}, false, 1, 1},
    };
    for (const Case& c : cases) {
        TriangulationInput input;
        AppendRing(input, c.ring);
        input.segments.insert(input.segments.end(), c.extraSegments.begin(), c.extraSegments.end());
        TriangulationOutput out;
        ASSERT_TRUE(Triangulate("pzYY", input, out)) << c.name;
        // Takes the number of input points, which the output does not know by itself.
        EXPECT_EQ(out.KeptInputAsGiven(c.ring.size()), c.clean) << c.name;
        EXPECT_EQ(out.mergedPointCount, c.merged) << c.name;
        EXPECT_EQ(out.skippedSegmentCount, c.skipped) << c.name;
        EXPECT_GE(out.GetPointCount(), c.ring.size()) << c.name << ": duplicates keep their index";
        Tandrel::Test::ExpectSoundTriangles(View(out), 16.0, 0.0, 0.0);
    }

    TriangulationInput markers;
    AppendRing(markers, square);
    // The square has four segments, so three markers are refused and the fourth makes the same
    // input acceptable.
    markers.segmentMarkers = {1, 1, 1};
    TriangulationOutput out;
    EXPECT_FALSE(Triangulate("pzYY", markers, out)) << "one marker per segment";
    markers.segmentMarkers.push_back(1);
    EXPECT_TRUE(Triangulate("pzYY", markers, out));
}
