#pragma once

#include "Avatar/MeasurePoint.h"

#include <vector>

namespace Tandrel {

// One polyline of a measure's path, its points in order.
class MeasurePointList : public std::vector<MeasurePoint> {
public:
    using std::vector<MeasurePoint>::vector;
    MeasurePointList() = default;
    MeasurePointList(const MeasurePointList&) = default;
    MeasurePointList& operator=(const MeasurePointList&) = default;
    MeasurePointList(MeasurePointList&&) = default;
    MeasurePointList& operator=(MeasurePointList&&) = default;
    virtual ~MeasurePointList() = default;

    // The sum of the distances between consecutive points; 0 for fewer
    // than two points.
    float GetLength() const;
};

}  // namespace Tandrel
