#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// The outline points of a circle, appended (nothing is cleared first): 12
// points below radius 5, 16 below 10, else 20, counter-clockwise from the
// point straight above the centre. The top, left, bottom and right points
// are corners (kind 0), the others curve points (kind 2).
void MakeCirclePoints(const vec2& centre, float radius, std::vector<vec2>& points, std::vector<int32_t>& kinds);

}  // namespace Tandrel
