/*
 * Tests the plane geometry behind body measures in two stages. Hand-made point lists first go
 * straight into the static helpers for taut paths, hulls, plane rotation and chaining, where the
 * expected result can be worked out on paper. Whole measures are then bound to a test cylinder,
 * and their paths and lengths are held against its ring perimeter. A skin binding names a
 * triangle, its vertices and weights, so it can place the same point again after the cylinder is
 * rebuilt.
 */
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/TapeMeasure.h"
#include "Core/MeasureCylinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Tandrel;

namespace {

// Gives all positions the same normal and leaves the binding at its default. The normal tells the
// taut path which side is outside: with +z, points of lower z lie towards the body.
MeasurePointList MeasureGeometryPoints(const std::vector<vec3>& positions, const vec3& normal = vec3(0, 0, 1))
{
    MeasurePointList points;
    for (const vec3& position : positions) {
        MeasurePoint point;
        point.position = position;
        point.normal = normal;
        points.push_back(point);
    }
    return points;
}

float MeasureGeometrySumOfPieces(const MeasurePointList& points)
{
    float sum = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        sum += Distance(points[i].position, points[i - 1].position);
    return sum;
}

// The polygon of the tube at any height: its perimeter.
float MeasureGeometryRingPerimeter(float scale = 1.0f)
{
    // One side is the chord 2 r sin(pi / n). With 24 sides it is about 0.261 r and the ring 6.265
    // r, a little under the circle's 6.283 r, so the circle's formula would not do here.
    const float side = 2.0f * scale * Tandrel::Test::MeasureCylinder::kRadius *
                       std::sin(std::numbers::pi_v<float> / Tandrel::Test::MeasureCylinder::kSides);
    return side * static_cast<float>(Tandrel::Test::MeasureCylinder::kSides);
}

}  // namespace

TEST(MeasureGeometryTest, FewerThanThreePointsAreAllKept)
{
    for (size_t count = 0; count < 3; ++count) {
        const MeasurePointList points =
            MeasureGeometryPoints(std::vector<vec3>(count, vec3(1.0f, 2.0f, 3.0f)));
        std::vector<uint32_t> taut;
        std::vector<uint32_t> hull;
        TapeMeasure::ComputeTautIndices(points, taut, vec3(0, 1, 0));
        CircumMeasure::ComputeHullIndices(points, hull, vec3(0, 1, 0));
        std::vector<uint32_t> all;
        for (uint32_t i = 0; i < count; ++i)
            all.push_back(i);
        EXPECT_EQ(taut, all) << count;
        EXPECT_EQ(hull, all) << count;
    }
}

TEST(MeasureGeometryTest, TautPathBridgesDentsAndFollowsBumps)
{
    // In the plane y = 0 (identity rotation), the body lies towards -z.
    struct Case {
        const char* name;
        float middleZ;
        std::vector<uint32_t> expected;
    };
    // All three share the chord from (0, 0) to (20, 0) in x and z. A middle point at z = -2 lies
    // behind it and is bridged, one at 2 stands out and holds the tape off, and one exactly on it
    // adds no length and is dropped.
    const Case cases[] = {
        {"dent", -2.0f, {0, 2}},
        {"bump", 2.0f, {0, 1, 2}},
        {"on the chord", 0.0f, {0, 2}},
    };
    for (const Case& c : cases) {
        const MeasurePointList points =
            MeasureGeometryPoints({vec3(0, 0, 0), vec3(10, 0, c.middleZ), vec3(20, 0, 0)});
        std::vector<uint32_t> indices;
        TapeMeasure::ComputeTautIndices(points, indices, vec3(0, 1, 0));
        EXPECT_EQ(indices, c.expected) << c.name;
    }

    // Seen from the other side, the chord point stays.
    const MeasurePointList flipped =
        MeasureGeometryPoints({vec3(0, 0, 0), vec3(10, 0, 0), vec3(20, 0, 0)}, vec3(0, 0, -1));
    std::vector<uint32_t> indices;
    TapeMeasure::ComputeTautIndices(flipped, indices, vec3(0, 1, 0));
    // The tie depends on the side: with the normal along -z the same collinear middle point is
    // kept, where the case above drops it.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(MeasureGeometryTest, TautPathDropsEveryPointUnderALongerChord)
{
    // A hollow of several points between two high ends, then a bump.
    const MeasurePointList points = MeasureGeometryPoints({vec3(0, 0, 0), vec3(5, 0, -3), vec3(10, 0, -4),
                                                           vec3(15, 0, -1), vec3(20, 0, 2), vec3(30, 0, 0)});
    // The chord from point 0 to point 4 stands at 0.5, 1 and 1.5 over x = 5, 10 and 15, above the
    // hollow's -3, -4 and -1. Point 4 stays because the chord from 0 to 5 passes x = 20 at z = 0,
    // below its 2.
    std::vector<uint32_t> indices;
    TapeMeasure::ComputeTautIndices(points, indices, vec3(0, 1, 0));
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 4, 5}));
}

TEST(MeasureGeometryTest, HullOfASquareLoopRunsCounterClockwiseFromTheLowestCorner)
{
    // x and z are the plane coordinates; the loop closes on its first point,
    // which shares its angle (0) with the second corner and stays out.
    const MeasurePointList loop = MeasureGeometryPoints({vec3(0, 0, 0), vec3(10, 0, 0), vec3(5, 0, 3),
                                                         vec3(10, 0, 10), vec3(4, 0, 6), vec3(0, 0, 10),
                                                         vec3(0, 0, 0)},
                                                        vec3(0, 1, 0));
    std::vector<uint32_t> indices;
    CircumMeasure::ComputeHullIndices(loop, indices, vec3(0, 1, 0));
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 3, 5, 0}));

    // Two points at exactly one angle from the pivot: the first one counts.
    const MeasurePointList sameAngle = MeasureGeometryPoints(
        {vec3(0, 0, 0), vec3(10, 0, 10), vec3(5, 0, 5), vec3(-10, 0, 10)}, vec3(0, 1, 0));
    // Points 1 and 2 both lie at 45 degrees from the pivot, and index 1 wins as the earlier one;
    // point 3 follows at 135 degrees.
    indices.clear();
    CircumMeasure::ComputeHullIndices(sameAngle, indices, vec3(0, 1, 0));
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 3, 0}));
}

TEST(MeasureGeometryTest, PlaneRotationTurnsTheNormalOntoY)
{
    const mat3 identity = Measure::PlaneRotation(vec3(0, 1, 0));
    EXPECT_EQ(identity, mat3::Identity());
    const vec2 plane = Measure::ToPlane(identity, vec3(3, 7, -2));
    EXPECT_EQ(plane.x, 3.0f);
    EXPECT_EQ(plane.y, -2.0f);
    // These normals have length 1, for example 0.2304 + 0.36 + 0.4096 = 1 for the last, so the
    // turned vector can be expected at (0, 1, 0) itself.
    for (const vec3& n : {vec3(0, 0, 1), vec3(1, 0, 0), vec3(0.6f, 0.0f, -0.8f), vec3(0.48f, 0.6f, 0.64f)}) {
        const vec3 turned = Measure::PlaneRotation(n) * n;
        EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
        EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
        EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
    }
}

TEST(MeasureGeometryTest, ChainStopsAtAGapWiderThanHalfAMillimetre)
{
    // Segments are pairs of points in no order: 5 to 6, 1 to 0, and 1 + gap to 3. From the start
    // at 0.1 the nearest end is 0, so the second pair is walked backwards, giving 0 then 1. The
    // gap decides whether the third pair follows.
    for (const float gap : {0.4f, 0.6f}) {
        MeasurePointList segments = MeasureGeometryPoints(
            {vec3(5, 0, 0), vec3(6, 0, 0), vec3(1, 0, 0), vec3(0, 0, 0), vec3(1.0f + gap, 0, 0), vec3(3, 0, 0)});
        MeasurePointList chain;
        Measure::ChainSegments(segments, chain, vec3(0.1f, 0, 0));
        ASSERT_GE(chain.size(), 2u);
        EXPECT_EQ(chain[0].position, vec3(0, 0, 0));
        EXPECT_EQ(chain[1].position, vec3(1, 0, 0));
        if (gap < 0.5f) {
            // At 1.4 the third pair joins and adds just its far end 3, hence three points and not
            // four. Chained pairs are taken out of the input, which leaves the pair 5 to 6, 2 away
            // from the chain's end.
            ASSERT_EQ(chain.size(), 3u);
            EXPECT_EQ(chain[2].position, vec3(3, 0, 0));
            EXPECT_EQ(segments.size(), 2u);
        } else {
            EXPECT_EQ(chain.size(), 2u);
            EXPECT_EQ(segments.size(), 4u);
        }
    }

    // The limit holds for the start point too: the nearest end is 1 away, so nothing is chained
    // and the input keeps both points.
    MeasurePointList far = MeasureGeometryPoints({vec3(1, 0, 0), vec3(2, 0, 0)});
    MeasurePointList chain;
    Measure::ChainSegments(far, chain, vec3(0, 0, 0));
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(far.size(), 2u);
}

TEST(MeasureGeometryTest, SectionRulesForVerticesInThePlane)
{
    Tandrel::Test::MeasureCylinder cylinder;
    // The plane y = 100 runs through a whole ring of vertices: the triangles
    // with an edge on it give that edge, those with one corner on it a
    // zero-length segment at the corner.
    MeasurePointList segments;
    Measure::SectionSkin(&cylinder.skin, vec3(), SkinBinding(), nullptr, nullptr, vec3(0, 1, 0), vec3(0, 100, 0),
                         segments);
    ASSERT_EQ(segments.size() % 2, 0u);
    size_t points = 0;
    size_t edges = 0;
    for (size_t k = 0; k < segments.size(); k += 2) {
        EXPECT_EQ(segments[k].position.y, 100.0f);
        EXPECT_EQ(segments[k + 1].position.y, 100.0f);
        (segments[k].position == segments[k + 1].position ? points : edges) += 1;
    }
    // Each ring edge belongs to one triangle above and one below, and both report it: 48 edges for
    // 24 sides. The two bands have, between them, as many triangles that touch the ring with one
    // corner, hence the same count of zero-length pairs.
    EXPECT_EQ(edges, 2u * Tandrel::Test::MeasureCylinder::kSides);
    EXPECT_EQ(points, 2u * Tandrel::Test::MeasureCylinder::kSides);
}

TEST(MeasureGeometryTest, CircumferenceThroughAPointClosesAroundTheTube)
{
    Tandrel::Test::MeasureCylinder cylinder;
    CircumMeasure measure;
    // Three points at the same height: the plane is horizontal.
    measure.SetBinding(0, cylinder.Bind(0, 1, 0.5f, 0.25f, 0.25f));
    measure.SetBinding(1, cylinder.Bind(8, 1, 0.5f, 0.25f, 0.25f));
    measure.SetBinding(2, cylinder.Bind(16, 1, 0.5f, 0.25f, 0.25f));
    measure.BindToSkin(&cylinder.skin);

    ASSERT_EQ(measure.GetPaths(Measure::kModeSurface).size(), 1u);
    ASSERT_EQ(measure.GetPaths(Measure::kModeBasic).size(), 1u);
    const MeasurePointList& loop = measure.GetPaths(Measure::kModeSurface)[0];
    // The section must pass each side at least once and come back to its start, so it holds more
    // points than there are sides.
    ASSERT_GT(loop.size(), Tandrel::Test::MeasureCylinder::kSides);
    const vec3 start = measure.GetPoints()[0].position;
    EXPECT_LT(Distance(loop.front().position, start), 1e-4f);
    EXPECT_LT(Distance(loop.back().position, start), 1e-4f);
    for (const MeasurePoint& point : loop)
        EXPECT_NEAR(point.position.y, start.y, 1e-3f);

    // The reported length has to be the sum over the very points of the path, so this holds to
    // float precision, while the ideal perimeter is met within a tolerance.
    EXPECT_FLOAT_EQ(measure.GetLength(Measure::kModeSurface), MeasureGeometrySumOfPieces(loop));
    EXPECT_NEAR(measure.GetLength(Measure::kModeSurface), MeasureGeometryRingPerimeter(), 0.05f);
    // The loop is convex: its hull runs along it, cutting a corner only where
    // a facet's middle and far end lie at one angle from the lowest point.
    EXPECT_LE(measure.GetLength(Measure::kModeBasic), measure.GetLength(Measure::kModeSurface) + 1e-3f);
    EXPECT_NEAR(measure.GetLength(Measure::kModeBasic), MeasureGeometryRingPerimeter(), 0.5f);
    const MeasurePointList& hull = measure.GetPaths(Measure::kModeBasic)[0];
    ASSERT_GE(hull.size(), Tandrel::Test::MeasureCylinder::kSides);
    EXPECT_EQ(hull.front().position, hull.back().position);
    EXPECT_EQ(measure.GetPointCount(), 3);
    EXPECT_EQ(measure.GetPoints()[2].binding.triangle, measure.GetBindings()[2].triangle);
}

TEST(MeasureGeometryTest, TapeTakesTheShorterWayAroundAndRebindsToTheSamePath)
{
    Tandrel::Test::MeasureCylinder cylinder;
    TapeMeasure tape;
    // With sides 0, 5 and 20 the second leg has a long way of 15 sides and a short one of 9 that
    // runs back past side 0.
    const SkinBinding bindings[3] = {cylinder.Bind(0, 2, 0.5f, 0.25f, 0.25f), cylinder.Bind(5, 2, 0.5f, 0.25f, 0.25f),
                                     cylinder.Bind(20, 2, 0.5f, 0.25f, 0.25f)};
    tape.AppendPoint(cylinder.PointAt(bindings[0]), bindings[0]);
    for (int i = 1; i < 3; ++i) {
        const MeasurePoint point = cylinder.PointAt(bindings[i]);
        // The order matters: tracing runs from the tape's last point and fills the preview, then
        // AppendPoint makes that preview the committed path and the point the new last one. The
        // first point was appended without tracing, as no leg leads to it.
        tape.TracePathTo(&cylinder.skin, point, bindings[i]);
        const MeasurePointList& preview = tape.GetPreviewPath(Measure::kModeSurface);
        ASSERT_FALSE(preview.empty()) << i;
        // The shorter way may be walked from either end.
        const vec3 last = tape.GetPoints().back().position;
        // Pairs the preview's ends with the two control points both ways round and keeps the
        // better match, so a reversed path passes but one that ends elsewhere does not.
        const float ends = std::min(Distance(preview.front().position, last) + Distance(preview.back().position, point.position),
                                    Distance(preview.back().position, last) + Distance(preview.front().position, point.position));
        EXPECT_LT(ends, 1e-4f) << i;
        tape.AppendPoint(point, bindings[i]);
    }
    ASSERT_EQ(tape.GetPaths(Measure::kModeSurface).size(), 2u);
    // 5 and 9 of 24 sides: each segment goes the short way.
    const float side = MeasureGeometryRingPerimeter() / Tandrel::Test::MeasureCylinder::kSides;
    const float first = tape.GetPaths(Measure::kModeSurface)[0].GetLength();
    const float second = tape.GetPaths(Measure::kModeSurface)[1].GetLength();
    EXPECT_NEAR(first, 5.0f * side, 0.05f * side);
    EXPECT_NEAR(second, 9.0f * side, 0.05f * side);
    tape.ComputeLengths();
    EXPECT_FLOAT_EQ(tape.GetLength(Measure::kModeSurface), first + second);
    // Around a convex tube the taut path lies on the surface path.
    EXPECT_NEAR(tape.GetLength(Measure::kModeBasic), tape.GetLength(Measure::kModeSurface), 0.01f);

    // Copies, since ClearPaths and BindToSkin change the lists inside the tape. Rebinding has to
    // recover the points and both legs from the stored bindings.
    const std::vector<MeasurePointList> surface = tape.GetPaths(Measure::kModeSurface);
    const std::vector<MeasurePoint> points = tape.GetPoints();
    tape.ClearPaths();
    tape.BindToSkin(&cylinder.skin);
    ASSERT_EQ(tape.GetPointCount(), 3);
    ASSERT_EQ(tape.GetPaths(Measure::kModeSurface).size(), 2u);
    ASSERT_EQ(tape.GetPaths(Measure::kModeBasic).size(), 2u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(Distance(tape.GetPoints()[i].position, points[i].position), 1e-4f) << i;
        EXPECT_EQ(tape.GetPoints()[i].binding.triangle, bindings[i].triangle);
    }
    for (size_t s = 0; s < 2; ++s) {
        ASSERT_EQ(tape.GetPaths(Measure::kModeSurface)[s].size(), surface[s].size()) << s;
        for (size_t i = 0; i < surface[s].size(); ++i)
            EXPECT_LT(Distance(tape.GetPaths(Measure::kModeSurface)[s][i].position, surface[s][i].position), 1e-4f);
    }
}

TEST(MeasureGeometryTest, TapePointsInOneTriangleGiveNoPath)
{
    Tandrel::Test::MeasureCylinder cylinder;
    TapeMeasure tape;
    // Both bindings name the same triangle and differ in their weights alone, so the positions are
    // apart while no triangle edge lies between them.
    const SkinBinding start = cylinder.Bind(3, 1, 0.6f, 0.2f, 0.2f);
    const SkinBinding end = cylinder.Bind(3, 1, 0.2f, 0.2f, 0.6f);
    tape.AppendPoint(cylinder.PointAt(start), start);
    tape.TracePathTo(&cylinder.skin, cylinder.PointAt(end), end);
    EXPECT_TRUE(tape.GetPreviewPath(Measure::kModeSurface).empty());
    EXPECT_TRUE(tape.GetPreviewPath(Measure::kModeBasic).empty());
}

TEST(MeasureGeometryTest, FollowSkinMovesPathsWithoutResectioning)
{
    Tandrel::Test::MeasureCylinder cylinder;
    TapeMeasure tape;
    const SkinBinding a = cylinder.Bind(0, 1, 0.5f, 0.25f, 0.25f);
    const SkinBinding b = cylinder.Bind(6, 1, 0.5f, 0.25f, 0.25f);
    tape.AppendPoint(cylinder.PointAt(a), a);
    tape.TracePathTo(&cylinder.skin, cylinder.PointAt(b), b);
    tape.AppendPoint(cylinder.PointAt(b), b);
    CircumMeasure circumference;
    for (size_t i = 0; i < 3; ++i)
        circumference.SetBinding(i, cylinder.Bind(static_cast<uint32_t>(7 * i), 2, 0.5f, 0.25f, 0.25f));
    circumference.BindToSkin(&cylinder.skin);

    const size_t tapeCount = tape.GetPaths(Measure::kModeSurface)[0].size();
    const size_t loopCount = circumference.GetPaths(Measure::kModeSurface)[0].size();
    const float tapeLength = tape.GetLength(Measure::kModeSurface);
    const float loopLength = circumference.GetLength(Measure::kModeSurface);

    // Rebuilds the mesh 1.5 times as wide. The numbering of triangles and vertices must not
    // change, because the bindings made before refer to it.
    cylinder.Build(1.5f);
    // Control points are moved first and paths after them. The casts give the braced list one
    // element type.
    for (Measure* measure : {static_cast<Measure*>(&tape), static_cast<Measure*>(&circumference)}) {
        measure->UpdatePointsOnSkin(&cylinder.skin);
        measure->FollowSkin(&cylinder.skin);
    }
    // A new section could meet the mesh in a different number of points; equal counts show that
    // the old path points were carried along.
    EXPECT_EQ(tape.GetPaths(Measure::kModeSurface)[0].size(), tapeCount);
    EXPECT_EQ(circumference.GetPaths(Measure::kModeSurface)[0].size(), loopCount);
    EXPECT_NEAR(tape.GetLength(Measure::kModeSurface), 1.5f * tapeLength, 0.01f * tapeLength);
    EXPECT_NEAR(circumference.GetLength(Measure::kModeSurface), 1.5f * loopLength, 0.01f * loopLength);
    EXPECT_NEAR(circumference.GetLength(Measure::kModeBasic), MeasureGeometryRingPerimeter(1.5f), 0.1f);
    EXPECT_LT(Distance(tape.GetPoints()[1].position, cylinder.PointAt(b).position), 1e-3f);
}

TEST(MeasureGeometryTest, BindingsNamingMissingVerticesLeaveThePointUnbound)
{
    Tandrel::Test::MeasureCylinder cylinder;
    TapeMeasure tape;
    const SkinBinding good = cylinder.Bind(0, 1, 0.5f, 0.25f, 0.25f);
    SkinBinding damaged = cylinder.Bind(4, 1, 0.5f, 0.25f, 0.25f);
    // One binding is bad in a vertex index and the other in its triangle index, both far beyond
    // the mesh. AppendPoint takes them as they are; it is BindToSkin that has to notice.
    damaged.vertices[1] = 1u << 30;
    SkinBinding missing = good;
    missing.triangle = 1u << 30;
    tape.AppendPoint(cylinder.PointAt(good), good);
    tape.AppendPoint(MeasurePoint(), damaged);
    tape.AppendPoint(MeasurePoint(), missing);

    tape.ClearPaths();
    tape.BindToSkin(&cylinder.skin);
    ASSERT_EQ(tape.GetPointCount(), 3);
    EXPECT_TRUE(tape.GetPoints()[0].binding.IsBound());
    EXPECT_FALSE(tape.GetPoints()[1].binding.IsBound());
    EXPECT_FALSE(tape.GetPoints()[2].binding.IsBound());
    // Three points keep two path slots even when a leg cannot be traced. Slot s thus still stands
    // for the leg from point s to point s + 1, with an empty list for a path.
    ASSERT_EQ(tape.GetPaths(Measure::kModeSurface).size(), 2u);
    EXPECT_TRUE(tape.GetPaths(Measure::kModeSurface)[0].empty());

    HeightMeasure height;
    height.SetBinding(damaged);
    height.BindToSkin(&cylinder.skin);
    EXPECT_FALSE(height.GetBinding().IsBound());
}

TEST(MeasureGeometryTest, NullSkinChangesNothing)
{
    Tandrel::Test::MeasureCylinder cylinder;
    TapeMeasure tape;
    const SkinBinding a = cylinder.Bind(0, 1, 0.5f, 0.25f, 0.25f);
    tape.AppendPoint(cylinder.PointAt(a), a);
    tape.TracePathTo(nullptr, cylinder.PointAt(a), a);
    tape.BindToSkin(nullptr);
    tape.FollowSkin(nullptr);
    EXPECT_EQ(tape.GetPointCount(), 1);
    EXPECT_EQ(tape.GetBindings().size(), 1u);
}
