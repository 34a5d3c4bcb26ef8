#pragma once

#include "Math/vec2.h"

#include <vector>

namespace Tandrel {

// The mirror line of an imported piece's view: two points and whether the
// view is the mirrored one.
struct MirrorAxisRecord {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool mirrored = false;
};

// The angle in radians of the line through the record's two points: the
// turn of the placement the record belongs to.
float MirrorAxisAngle(const MirrorAxisRecord& record);

// Mirrors the points of a mirrored view in place about the vertical line
// through the record's first point (whatever the direction of the line
// through both), and returns that line's angle either way; 0 without points.
float MirrorPointsAcrossAxis(std::vector<vec2>& points, const MirrorAxisRecord& record);

}  // namespace Tandrel
