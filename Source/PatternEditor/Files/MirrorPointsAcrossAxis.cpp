/*
 * Reflects a mirrored view's points in place with x' = 2 * x0 - x and leaves y alone: with x0 =
 * 10, x = 3 becomes 17.
 */
#include "PatternEditor/Files/MirrorPointsAcrossAxis.h"

#include <cmath>

namespace Tandrel {

float MirrorAxisAngle(const MirrorAxisRecord& record)
{
    return std::atan2(record.y1 - record.y0, record.x1 - record.x0);
}

float MirrorPointsAcrossAxis(std::vector<vec2>& points, const MirrorAxisRecord& record)
{
    if (points.empty())
        return 0.0f;
    if (record.mirrored) {
        for (vec2& point : points)
            point.x = 2.0f * record.x0 - point.x;
    }
    return MirrorAxisAngle(record);
}

}  // namespace Tandrel
