/*
 * Runs the triangulation adapter on small outlines given as flat coordinates and pairs of point
 * indices. Inside points are judged by a separate crossing test, so the adapter is not checked
 * against itself. Bad input must be refused with a false result, and crossing constraints must be
 * split at a new vertex.
 */
#include "PatternEditor/TriangulationAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tandrel;

namespace {

// A closed ring of points with its constraint segments, appended.
void AppendRing(TriangulationInput& input, const std::vector<vec2>& ring)
{
    // Indices count points, not coordinates, so a ring appended after a square starts at 4.
    const auto base = static_cast<int32_t>(input.points.size() / 2);
    const auto n = static_cast<int32_t>(ring.size());
    for (int32_t i = 0; i < n; ++i) {
        input.points.push_back(ring[static_cast<size_t>(i)].x);
        input.points.push_back(ring[static_cast<size_t>(i)].y);
        input.segments.push_back(base + i);
        // The modulo closes the ring: a second ring of four points ends with the segment 7 to 4.
        input.segments.push_back(base + (i + 1) % n);
    }
}

// Counts the edges crossed by a ray from p towards larger x; an odd count means inside. For (2, 2)
// in the 4 by 4 square only the edge at x = 4 is crossed. An empty ring gives false because the
// loop never runs.
bool StrictlyInside(const std::vector<vec2>& ring, const vec2& p)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const vec2& a = ring[i];
        const vec2& b = ring[j];
        // A horizontal edge fails the first comparison, so the division by b.y - a.y is never
        // reached with zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace

TEST(TriangulationAdapter, InsidePointsLieStrictlyInside)
{
    const std::vector<vec2> square = {vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)};
    // The average of the L's corners, about (2.33, 2.33), lies outside it, so averaging would not
    // pass.
    const std::vector<vec2> ell = {vec2(0, 0), vec2(6, 0), vec2(6, 1), vec2(1, 1), vec2(1, 6), vec2(0, 6)};
    // Wound the same way as the square, so the hole must be recognised by nesting, not by
    // direction.
    const std::vector<vec2> hole = {vec2(1, 1), vec2(3, 1), vec2(3, 3), vec2(1, 3)};
    struct Case {
        const char* name;
        std::vector<std::vector<vec2>> rings;
    };
    for (const Case& c : {Case{"square", {square}}, Case{"L", {ell}}, Case{"ring", {square, hole}}}) {
        TriangulationInput input;
        for (const auto& ring : c.rings)
            AppendRing(input, ring);
        // Starts outside all the rings, so a call that returns true without setting p fails the
        // next check.
        vec2 p(-100, -100);
        ASSERT_TRUE(FindInsidePointByTriangulation(input, p)) << c.name;
        EXPECT_TRUE(StrictlyInside(c.rings[0], p)) << c.name;
        if (c.rings.size() > 1)
            EXPECT_FALSE(StrictlyInside(c.rings[1], p)) << c.name << " lies in the hole";
    }
}

TEST(TriangulationAdapter, DegenerateAndBadInputFail)
{
    vec2 p(7, 7);
    TriangulationInput collinear;
    AppendRing(collinear, {vec2(0, 0), vec2(1, 0), vec2(2, 0)});
    EXPECT_FALSE(FindInsidePointByTriangulation(collinear, p));
    // A failed search leaves the caller's point as it was.
    EXPECT_EQ(p.x, 7.0f);

    TriangulationInput coincident;  // every point on one spot: constraints of no extent are skipped
    AppendRing(coincident, {vec2(1, 1), vec2(1, 1), vec2(1, 1)});
    EXPECT_FALSE(FindInsidePointByTriangulation(coincident, p));

    TriangulationInput empty;
    EXPECT_FALSE(FindInsidePointByTriangulation(empty, p));

    TriangulationInput badIndex;
    AppendRing(badIndex, {vec2(0, 0), vec2(1, 0), vec2(0, 1)});
    badIndex.segments.push_back(0);
    // The ring has points 0 to 2, so index 9 names nothing.
    badIndex.segments.push_back(9);
    TriangulationOutput out;
    EXPECT_FALSE(Triangulate("pzYP", badIndex, out));
    EXPECT_TRUE(out.triangles.empty());

    TriangulationInput nan;
    AppendRing(nan, {vec2(0, 0), vec2(1, 0), vec2(0, std::nanf(""))});
    EXPECT_FALSE(Triangulate("pzYP", nan, out));

    TriangulationInput fine;
    AppendRing(fine, {vec2(0, 0), vec2(1, 0), vec2(0, 1)});
    EXPECT_FALSE(Triangulate("pq30", fine, out));  // the quality mesher is not here
    ASSERT_TRUE(Triangulate("pzYP", fine, out));
    EXPECT_EQ(out.triangles.size(), 3u);
}

TEST(TriangulationAdapter, CrossingConstraintsMeetAtAnAddedVertex)
{
    TriangulationInput input;
    AppendRing(input, {vec2(0, 0), vec2(4, 0), vec2(4, 4), vec2(0, 4)});
    // Two diagonals that cross at (2, 2).
    input.segments.insert(input.segments.end(), {0, 2, 1, 3});
    TriangulationOutput out;
    ASSERT_TRUE(Triangulate("pzYP", input, out));
    // Ten coordinates are five vertices. The inputs keep their places, so the crossing is vertex
    // 4, at positions 8 and 9.
    ASSERT_EQ(out.points.size(), 10u);  // four inputs and the crossing
    EXPECT_NEAR(out.points[8], 2.0, 1e-9);
    EXPECT_NEAR(out.points[9], 2.0, 1e-9);
    // Twelve indices are four triangles, one between the centre and each side.
    EXPECT_EQ(out.triangles.size(), 12u);
}
