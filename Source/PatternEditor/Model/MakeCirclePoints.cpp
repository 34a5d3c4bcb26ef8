/*
 * Steps round the circle in equal angles, starting a quarter turn ahead, and marks the points that
 * fall on quarter turns.
 */
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "Math/Angles.h"

#include <cmath>

namespace Tandrel {

void MakeCirclePoints(const vec2& centre, float radius, std::vector<vec2>& points, std::vector<int32_t>& kinds)
{
    constexpr float kQuarterTolerance = 1e-5f;
    const int count = radius < 5.0f ? 12 : (radius < 10.0f ? 16 : 20);
    const float step = 360.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        const float t = static_cast<float>(k) * step * kPi / 180.0f;
        points.emplace_back(centre.x + radius * std::cos(t + kPi / 2.0f), centre.y + radius * std::sin(t + kPi / 2.0f));
        bool quarter = false;
        // Each count divides by 4, so quarter turns are hit up to rounding: with 16 points, k = 4
        // gives t = pi/2 and kind 0.
        for (int q = 0; q <= 4; ++q)
            quarter = quarter || std::fabs(t - static_cast<float>(q) * kPi / 2.0f) < kQuarterTolerance;
        kinds.push_back(quarter ? 0 : 2);
    }
}

}  // namespace Tandrel
