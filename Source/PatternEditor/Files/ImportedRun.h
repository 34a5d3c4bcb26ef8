#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// The clean-up of a dense polyline from an exchange file before it becomes a
// pattern outline or internal line: one i32 type per point, 0 a plain point
// (or corner), 2 a point the file marks as a curve point.
class ImportedRun {
public:
    // Removes interior points with a later interior point nearer than 0.55
    // (both plain) or 0.1 (otherwise); the ends always stay. A removed plain
    // point makes the point before it plain.
    static void RemoveDuplicatePoints(std::vector<vec2>& points, std::vector<int32_t>& types);
    // Thins the plain points, finds the steadily turning ones and replaces
    // each curve run by the points of a curve fitted through it. The outputs
    // hold corners (0) and curve points (2), the first a corner. False, with
    // empty outputs, when the run is too short or has no plain point.
    static bool ConvertToCurves(std::vector<vec2>& points, std::vector<int32_t>& types, std::vector<vec2>& outPoints,
                                std::vector<int32_t>& outTypes, bool closed);
};

// The unsigned angle between the directions of a and b, degrees in [0, 180].
float AngleBetweenDirections(vec2 a, vec2 b);
// The difference of two directions (degrees), folded into [0, 180].
float AngleDifference(float a, float b);

}  // namespace Tandrel
