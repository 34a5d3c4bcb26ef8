/*
 * Checks the geometry kernels of the cloth solver against small cases worked out by hand. The
 * first tests search a cubic in the step fraction u for its first root, then use that search to
 * time a point meeting a moving triangle. The segment tests cover the closest points of two
 * segments and the pairs that are refused. The bounds tests set up an InteractiveMesh, move a
 * vertex and read the boxes back from its records, so each update call must come before the checks
 * that depend on it.
 */
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/MovingTriangle.h"
#include "Cloth/Solver/SolverGeometry.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Tandrel;

namespace {

// Writes the coefficients straight into the probe, bypassing LoadCoplanarity, so a failure points
// at the root search and not at how the cubic was built.
MovingTriangle Cubic(double c3, double c2, double c1, double c0, double tolerance = 1e-6)
{
    MovingTriangle probe;
    probe.m_C3 = c3;
    probe.m_C2 = c2;
    probe.m_C1 = c1;
    probe.m_C0 = c0;
    probe.m_Tolerance = tolerance;
    return probe;
}

}  // namespace

TEST(SolverMovingTriangle, FindsTheFirstRootOfACubic)
{
    struct Case {
        const char* name;
        double c3, c2, c1, c0;
        bool found;
        double root;
    };
    // (u - 0.25)(u - 0.5)(u - 0.75) = u³ - 1.5u² + 0.6875u - 0.09375
    const Case cases[] = {
        {"linear, root inside", 0.0, 0.0, 2.0, -1.0, true, 0.5},
        {"three roots, the first wins", 1.0, -1.5, 0.6875, -0.09375, true, 0.25},
        {"no sign change", 0.0, 1.0, 0.0, 0.1, false, 0.0},
        {"root beyond the interval", 0.0, 0.0, 1.0, -2.0, false, 0.0},
        {"root at the start", 0.0, 0.0, 1.0, 0.0, true, 0.0},
        {"touching double root", 0.0, 1.0, -1.0, 0.25, true, 0.5},
        {"falling line", 0.0, 0.0, -4.0, 1.0, true, 0.25},
    };
    // The touching case is (u - 0.5)², which reaches zero without changing sign, so comparing the
    // signs at 0 and 1 is not enough to find it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MovingTriangle probe = Cubic(c.c3, c.c2, c.c1, c.c0);
        // -1 lies outside the searched interval, so finding it afterwards shows that a failed
        // search leaves u alone.
        float u = -1.0f;
        ASSERT_EQ(probe.FindFirstRoot(0.0, 1.0, u), c.found);
        if (c.found)
            EXPECT_NEAR(u, c.root, 1e-3);
        else
            EXPECT_EQ(u, -1.0f);
    }
}

TEST(SolverMovingTriangle, BrokenCoefficientsNeverHang)
{
    // Every ordered comparison with NaN is false, so a loop that stops only once a comparison
    // holds would run forever.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MovingTriangle probe = Cubic(nan, 1.0, nan, 0.0, 1e-12);
    float u = 0.0f;
    probe.FindFirstRoot(0.0, 1.0, u);  // finishes, whatever it answers
    // 1e-9(u² - u) is zero at both ends of the interval and never exceeds 2.5e-10 in size between
    // them.
    const MovingTriangle flat = Cubic(0.0, 1e-9, -1e-9, 0.0, 1e-15);
    flat.FindFirstRoot(0.0, 1.0, u);
    SUCCEED();
}

TEST(SolverMovingTriangle, ContactOfAPointFallingThroughATriangle)
{
    MovingTriangle probe;
    // A fixed triangle in the plane y = 0 and a point falling from y = 1 to
    // y = -3 above (0.2, 0.3): it crosses at a quarter of the step.
    const vec3 still;
    probe.LoadCoplanarity({vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0, 1), vec3(0.2f, 1.0f, 0.3f)},
                          {still, still, still, vec3(0, -4, 0)}, 1e-6);
    float w1 = 0.0f;
    float w2 = 0.0f;
    float s = 0.0f;
    // The height 1 - 4s is zero at s = 0.25. The hit (0.2, 0, 0.3) is 0.5, 0.2 and 0.3 of the
    // corners, so w1 belongs to the second corner and w2 to the third.
    ASSERT_TRUE(probe.FindFirstContact(0.0, 1.0, 0.0, w1, w2, s));
    EXPECT_NEAR(s, 0.25f, 1e-5f);
    EXPECT_NEAR(w1, 0.2f, 1e-4f);
    EXPECT_NEAR(w2, 0.3f, 1e-4f);

    // Crossing the plane outside the triangle is no contact.
    probe.LoadCoplanarity({vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0, 1), vec3(2.0f, 1.0f, 2.0f)},
                          {still, still, still, vec3(0, -4, 0)}, 1e-6);
    // The plane is still crossed at s = 0.25, but the weights would be 2 and 2, leaving -3 for the
    // first corner.
    EXPECT_FALSE(probe.FindFirstContact(0.0, 1.0, 0.0, w1, w2, s));
}

TEST(SolverSegments, ClosestParametersOfCrossingSegments)
{
    float s = 0.0f;
    float t = 0.0f;
    // Segment P along x from 0 to 4, Q along z at x = 1, 2 mm above.
    ASSERT_TRUE(ClosestSegmentParameters3D(vec3(0, 0, 0), vec3(4, 0, 0), vec3(1, 2, -1), vec3(1, 2, 3), s, t));
    // P reaches x = 1 after 1 of its 4 mm, and Q, starting at z = -1, reaches z = 0 after 1 of its
    // 4.
    EXPECT_NEAR(s, 0.25f, 1e-6f);
    EXPECT_NEAR(t, 0.25f, 1e-6f);
    vec3 direction;
    float distance = 0.0f;
    ASSERT_TRUE(ClosestSegmentPoints3D(vec3(0, 0, 0), vec3(4, 0, 0), vec3(1, 2, -1), vec3(1, 2, 3), s, t, direction,
                                       distance));
    EXPECT_NEAR(distance, 2.0f, 1e-6f);
    EXPECT_NEAR(direction.y, -1.0f, 1e-6f);  // from Q's point to P's point
}

TEST(SolverSegments, RefusesParallelShortAndMissingPairs)
{
    struct Case {
        const char* name;
        vec3 p0, p1, q0, q1;
    };
    // The short segments, 0.05 and 0.09 long, have closest points within both segments, so length
    // alone refuses them. The last two would need s = 3 and t = -0.5.
    const Case cases[] = {
        {"parallel", vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(2, 1, 0)},
        {"short P", vec3(0, 0, 0), vec3(0.05f, 0, 0), vec3(0, 1, -1), vec3(0, 1, 1)},
        {"short Q", vec3(0, 0, 0), vec3(1, 0, 0), vec3(0.5f, 1, 0), vec3(0.5f, 1, 0.09f)},
        {"beyond the end of P", vec3(0, 0, 0), vec3(1, 0, 0), vec3(3, 1, -1), vec3(3, 1, 1)},
        {"before the start of Q", vec3(0, 0, 0), vec3(1, 0, 0), vec3(0.5f, 1, 1), vec3(0.5f, 1, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float s = -7.0f;
        float t = -7.0f;
        EXPECT_FALSE(ClosestSegmentParameters3D(c.p0, c.p1, c.q0, c.q1, s, t));
        EXPECT_EQ(s, -7.0f);
    }
}

TEST(SolverBounds, StaticAndSweptBoxesAndTheirMean)
{
    InteractiveMesh mesh;
    const std::vector<float> positions = {0, 0, 0, 2, 0, 0, 0, 2, 0};
    const std::vector<std::uint32_t> corners = {0, 1, 2};
    ASSERT_TRUE(mesh.Setup(3, positions, 3, corners));
    mesh.GetPositions()[1] = vec3(4, 0, 0);  // vertex 1 moved during the step

    float mean = 0.0f;
    mesh.UpdateTriangleBounds(0.5f, mean);
    // This reference is read again after the swept update, which relies on the records being
    // rewritten in place.
    const InteractiveTriangle& triangle = mesh.GetTriangleRecords()[0];
    EXPECT_EQ(triangle.m_BoxMin.x, -2.0f);  // thickness 1.5 + margin 0.5
    EXPECT_EQ(triangle.m_BoxMax.x, 6.0f);
    // The triangle spans 4, 2 and 0 along x, y and z, and the padding of 2 on both sides adds 4 to
    // each.
    EXPECT_FLOAT_EQ(mean, (8.0f + 6.0f + 4.0f) / 3.0f);

    mesh.UpdateSweptVertexBounds(0.1f);
    const InteractiveVertex& vertex = mesh.GetVertexRecords()[1];
    // The sweep runs from x = 2 to x = 4 and is padded by the margin alone; with the thickness it
    // would start at 0.4.
    EXPECT_FLOAT_EQ(vertex.m_BoxMin.x, 1.9f);
    EXPECT_FLOAT_EQ(vertex.m_BoxMax.x, 4.1f);
    // Only vertex 0 is updated, to 0 + 1.5 + 0.3 = 1.8. Vertex 1 would reach 5.8 if it were
    // included.
    mesh.UpdateThickSweptVertexBounds(1, 0.3f);
    EXPECT_FLOAT_EQ(mesh.GetVertexRecords()[0].m_BoxMax.y, 1.8f);
    EXPECT_FLOAT_EQ(mesh.GetVertexRecords()[1].m_BoxMax.x, 4.1f);  // beyond the count: untouched

    mesh.UpdateSweptTriangleBounds(0.0f, mean);
    EXPECT_EQ(triangle.m_BoxMax.x, 4.0f);
    EXPECT_FLOAT_EQ(mean, (4.0f + 2.0f + 0.0f) / 3.0f);

    mesh.UpdateSweptEdgeBounds(0.0f, mean);
    // Only vertex 1 has an x other than 0, so this holds only while the first edge record ends
    // there.
    EXPECT_EQ(mesh.GetEdgeRecords()[0].m_BoxMax.x, 4.0f);

    InteractiveMesh empty;
    empty.UpdateSweptTriangleBounds(0.1f, mean);
    // With no triangles to average, the mean comes out as exactly 10, not zero or the NaN of 0 /
    // 0.
    EXPECT_EQ(mean, 10.0f);
    empty.UpdateSweptEdgeBounds(0.1f, mean);
    EXPECT_EQ(mean, 10.0f);
}

TEST(SolverBounds, UniformThicknessReachesEveryElement)
{
    InteractiveMesh mesh;
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<std::uint32_t> corners = {0, 1, 2, 1, 3, 2};
    ASSERT_TRUE(mesh.Setup(4, positions, 3, corners));
    // The boxes in the test above show a thickness of 1.5 after Setup, so zero is a visible
    // change. The two triangles share the edge between vertices 1 and 2.
    mesh.SetUniformThickness(0.0f);
    for (const InteractiveVertex& v : mesh.GetVertexRecords())
        EXPECT_EQ(v.m_Thickness, 0.0f);
    for (const InteractiveEdge& e : mesh.GetEdgeRecords())
        EXPECT_EQ(e.m_Thickness, 0.0f);
    for (const InteractiveTriangle& t : mesh.GetTriangleRecords())
        EXPECT_EQ(t.m_Thickness, 0.0f);
}
