// The lasso's region test over many vertices must answer exactly as the
// plain even-odd test of each point does, whatever the lasso's shape.
#include "WindowTools/SelectingTool3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

namespace Tandrel {
namespace {

struct LassoCase {
    const char* name;
    std::function<vec2(int, int)> point;  // (k, count)
    int count;
    size_t atLeast;  // points found inside
};

TEST(LassoRegion, CollectInsideAgreesWithThePointTestOnEveryGridPoint)
{
    const float tau = 2.0f * std::numbers::pi_v<float>;
    const LassoCase cases[] = {
        // A wavy ring of many points: several crossings per row.
        {"wavy ring", [&](int k, int n) {
             const float a = tau * static_cast<float>(k) / static_cast<float>(n);
             const float r = 80.0f + 30.0f * std::sin(9.0f * a);
             return vec2(100.0f + r * std::cos(a), 100.0f + r * std::sin(a));
         }, 500, 10000},
        // A star drawn in one stroke crosses itself: even-odd leaves holes.
        {"self-crossing star", [&](int k, int n) {
             const float a = tau * 2.0f * static_cast<float>(k) / static_cast<float>(n);
             return vec2(100.0f + 90.0f * std::cos(a), 100.0f + 90.0f * std::sin(a));
         }, 5, 10000},
        // Corners on whole pixels, level edges and points on band edges.
        {"staircase", [](int k, int) {
             static const vec2 corners[] = {vec2(10, 10), vec2(190, 10), vec2(190, 50), vec2(150, 50),
                                            vec2(150, 100), vec2(100, 100), vec2(100, 150), vec2(10, 150)};
             return corners[k];
         }, 8, 10000},
        // All points on one row: nothing is inside.
        {"flat", [](int k, int) { return vec2(10.0f * static_cast<float>(k), 100.0f); }, 20, 0},
    };
    // Every whole and half pixel of the area, so points meet corners and
    // level edges exactly.
    std::vector<std::vector<vec2>> positions(2);
    for (int y = 0; y <= 400; ++y) {
        for (int x = 0; x <= 400; ++x)
            positions[static_cast<size_t>((x + y) % 2)].push_back(vec2(0.5f * x, 0.5f * y));
    }
    for (const LassoCase& c : cases) {
        SCOPED_TRACE(c.name);
        SelectingTool3D lasso;
        lasso.SetKind(SelectingTool3D::kLasso);
        for (int k = 0; k < c.count; ++k)
            lasso.AddPoint(c.point(k, c.count));
        std::set<SelectingTool3D::VertexRef> expected;
        for (size_t pattern = 0; pattern < positions.size(); ++pattern) {
            for (size_t v = 0; v < positions[pattern].size(); ++v) {
                if (lasso.Contains(positions[pattern][v]))
                    expected.emplace(static_cast<int32_t>(pattern), static_cast<int32_t>(v));
            }
        }
        std::set<SelectingTool3D::VertexRef> inside;
        lasso.CollectInside(positions, inside);
        EXPECT_EQ(inside, expected);
        EXPECT_GE(inside.size(), c.atLeast);
        if (c.atLeast == 0)
            EXPECT_TRUE(inside.empty());
    }
}

}  // namespace
}  // namespace Tandrel
