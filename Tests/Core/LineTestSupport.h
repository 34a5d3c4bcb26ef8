#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/PointList.h"

#include <cstddef>
#include <initializer_list>

namespace Tandrel::Test {

// Owns the end points the lines of a test share.
struct Corners {
    explicit Corners(std::initializer_list<vec2> positions)
    {
        for (const vec2& p : positions)
            points.push_back(new Point(p, false));
    }
    Point* operator[](std::size_t i) const { return points[i]; }
    PointList points{true};
};

}  // namespace Tandrel::Test
