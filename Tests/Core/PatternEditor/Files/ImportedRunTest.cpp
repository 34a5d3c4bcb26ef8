/*
 * Checks the steps that turn an imported run of points into corners and curve points, along with
 * the angle helpers and the thinning and fitting of point runs in Line. A run is a vector of
 * positions with a parallel vector of types, where type 0 marks a corner. RemoveDuplicatePoints
 * shortens both vectors in place, while ConvertToCurves fills two output vectors and returns false
 * for a run that is too short. The inputs are small runs built in memory, with distances on either
 * side of a limit.
 */
#include "PatternEditor/Files/ImportedRun.h"
#include "PatternEditor/Model/Line.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace Tandrel {
namespace {

TEST(ImportedRun, DuplicatePointsByType)
{
    struct Case {
        float gap;
        int32_t secondType;
        std::size_t kept;
    };
    // An interior point with a later interior point 0.5 or 0.05 away.
    for (const Case& c : {Case{0.5f, 0, 3}, Case{0.5f, 2, 4}, Case{0.05f, 2, 3}}) {
        // The distance limit depends on the types: two points 0.5 apart merge when both have type
        // 0 but stay separate as 0 and 2, while at 0.05 even differing types merge.
        std::vector<vec2> points = {{0, 0}, {10, 0}, {10 + c.gap, 0}, {20, 0}};
        std::vector<int32_t> types = {0, 0, c.secondType, 0};
        ImportedRun::RemoveDuplicatePoints(points, types);
        ASSERT_EQ(points.size(), c.kept) << c.gap << " " << c.secondType;
        // The types must shrink in step with the points, since the two belong together by index.
        ASSERT_EQ(types.size(), c.kept);
        if (c.kept == 3)
            EXPECT_EQ(points[1], vec2(10 + c.gap, 0));  // the earlier one goes
    }
    // The ends stay however near.
    std::vector<vec2> points = {{0, 0}, {0.1f, 0}, {0.2f, 0}};
    std::vector<int32_t> types = {0, 0, 0};
    // The middle point lies only 0.1 from both ends, yet it stays as well: three points in, three
    // out.
    ImportedRun::RemoveDuplicatePoints(points, types);
    EXPECT_EQ(points.size(), 3u);
}

TEST(ImportedRun, SquareKeepsItsCorners)
{
    // Corners and edge midpoints: no turn at the midpoints, but 50 apart.
    std::vector<vec2> points = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}};
    std::vector<int32_t> types(points.size(), 0);
    std::vector<vec2> out;
    std::vector<int32_t> outTypes;
    ASSERT_TRUE(ImportedRun::ConvertToCurves(points, types, out, outTypes, true));
    // All eight points come back, so the midpoints are not dropped, and the count below shows that
    // none became a curve point.
    EXPECT_EQ(out.size(), points.size());
    EXPECT_EQ(std::count(outTypes.begin(), outTypes.end(), 2), 0);
}

TEST(ImportedRun, SampledCircleBecomesOneCornerAndCurvePoints)
{
    // Every 5 units, turning 6 degrees each time.
    const float radius = 5.0f / (2.0f * std::sin(3.0f * std::numbers::pi_v<float> / 180.0f));
    std::vector<vec2> points;
    // Sixty steps of 6 degrees go once round without repeating the first point. The radius is
    // about 47.8, which makes each chord 2 * 47.8 * sin(3 degrees) = 5.
    for (int i = 0; i < 60; ++i) {
        const float angle = static_cast<float>(i) * 6.0f * std::numbers::pi_v<float> / 180.0f;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    std::vector<int32_t> types(points.size(), 0);
    std::vector<vec2> out;
    std::vector<int32_t> outTypes;
    ASSERT_TRUE(ImportedRun::ConvertToCurves(points, types, out, outTypes, true));
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(outTypes[0], 0);
    // On an even circle no point stands out as a corner; the first one is a corner all the same,
    // and no other may be.
    EXPECT_EQ(std::count(outTypes.begin() + 1, outTypes.end(), 0), 0);
    for (const vec2& point : out)
        EXPECT_NEAR(point.Length(), radius, 1e-3f);  // the fit keeps to the circle
}

TEST(ImportedRun, TooShortRuns)
{
    struct Case {
        std::vector<vec2> points;
        std::vector<int32_t> types;
        bool closed;
    };
    for (const Case& c : {Case{{{0, 0}}, {0}, false}, Case{{{0, 0}, {5, 0}}, {0, 0}, true},
                          Case{{{0, 0}, {5, 0}, {5, 5}}, {2, 2, 2}, true}}) {
        std::vector<vec2> points = c.points;
        std::vector<int32_t> types = c.types;
        // Filled on purpose, so that the checks below show a refused run emptying both outputs
        // instead of leaving old content.
        std::vector<vec2> out = {{1, 1}};
        std::vector<int32_t> outTypes = {7};
        EXPECT_FALSE(ImportedRun::ConvertToCurves(points, types, out, outTypes, c.closed));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(outTypes.empty());
    }
    // An open two-point line is enough, and ends at a corner.
    std::vector<vec2> points = {{0, 0}, {5, 0}};
    std::vector<int32_t> types = {0, 0};
    std::vector<vec2> out;
    std::vector<int32_t> outTypes;
    ASSERT_TRUE(ImportedRun::ConvertToCurves(points, types, out, outTypes, false));
    EXPECT_EQ(outTypes, (std::vector<int32_t>{0, 0}));
}

TEST(ImportedRun, Angles)
{
    EXPECT_NEAR(AngleBetweenDirections({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(AngleBetweenDirections({1, 0}, {-1, 0}), 180.0f, 1e-4f);
    // Neither vector has unit length. The angle is twice atan(0.01), so 2 * 0.57294 = 1.1459
    // degrees.
    EXPECT_NEAR(AngleBetweenDirections({1, -0.01f}, {1, 0.01f}), 1.1459f, 1e-3f);
    // The difference goes the short way round, in either order: 350 and 10 are 20 apart, not 340.
    EXPECT_NEAR(AngleDifference(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(AngleDifference(10, 350), 20.0f, 1e-4f);
    EXPECT_NEAR(AngleDifference(-30, 30), 60.0f, 1e-4f);
}

TEST(ImportedRun, ThinningAndFitKeepTheEnds)
{
    std::vector<vec2> run;
    for (int i = 0; i <= 20; ++i)
        run.emplace_back(0.2f * static_cast<float>(i), 0.0f);
    std::vector<bool> marks;
    // The run has 21 points 0.2 apart. The marks start empty, so the call has to size them; a true
    // mark means the point is dropped.
    Line::ThinPointRun(run, marks);
    ASSERT_EQ(marks.size(), run.size());
    EXPECT_FALSE(marks.front());
    EXPECT_FALSE(marks.back());
    vec2 last = run.front();
    // The loop includes the last point, so the kept point before it must leave 0.55 of room to the
    // end too.
    for (std::size_t i = 1; i < run.size(); ++i) {
        if (marks[i])
            continue;
        EXPECT_GE(Distance(run[i], last), 0.55f) << i;
        last = run[i];
    }

}

// Spacing is measured along the run, not straight across: a run that folds
// back keeps the point where it turns.
TEST(ImportedRun, ThinningMeasuresAlongTheRun)
{
    struct Case {
        const char* what;
        std::vector<vec2> run;
        std::vector<bool> marks;
    };
    // In the first case the point at 0.6 is far enough from the start but only 0.2 from the end,
    // so it goes. When folding back, (0.1, 0.1) is 0.14 from the start straight across but 0.4 +
    // 0.32 = 0.72 along the run, so it stays.
    const Case cases[] = {
        {"five points 0.2 apart", {{0, 0}, {0.2f, 0}, {0.4f, 0}, {0.6f, 0}, {0.8f, 0}}, {false, true, true, true, false}},
        {"folding back", {{0, 0}, {0.4f, 0}, {0.1f, 0.1f}, {5, 0}}, {false, true, false, false}},
        {"all far apart", {{0, 0}, {5, 0}, {10, 0}}, {false, false, false}},
        {"one point", {{0, 0}}, {false}},
        {"no point", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<bool> marks;
        Line::ThinPointRun(c.run, marks);
        EXPECT_EQ(marks, c.marks) << c.what;
    }
}

// The fit of a curve run keeps every point the thinning keeps, however
// close to the chord it lies, and the run's two ends.
TEST(ImportedRun, FitKeepsThePointsTheThinningKeeps)
{
    struct Case {
        const char* what;
        std::vector<vec2> run;
        std::vector<vec2> fitted;
    };
    // Points 0.2 from an end are thinned out, while (5, 0.01) stays although it is almost on the
    // chord. The comparison is exact, so kept points must come through unmoved.
    const Case cases[] = {
        {"close after the start", {{0, 0}, {0.2f, 0}, {5, 0.01f}, {10, 0}}, {{0, 0}, {5, 0.01f}, {10, 0}}},
        {"close before the end", {{0, 0}, {5, 0}, {9.8f, 0}, {10, 0}}, {{0, 0}, {5, 0}, {10, 0}}},
        {"a bend", {{0, 0}, {5, 3}, {10, 0}}, {{0, 0}, {5, 3}, {10, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<vec2> fitted;
        Line::FitPointRun(c.run, fitted);
        EXPECT_EQ(fitted, c.fitted) << c.what;
    }
}

}  // namespace
}  // namespace Tandrel
