#pragma once

#include "PatternEditor/Model/PointList.h"

#include <cstdint>

namespace Tandrel {

class Line;
class Shape2D;

// The line at the index of the shape's outline, or null (with a failed
// assertion) when the outline has no line there.
Line* FindOutlineLine(Shape2D* shape, uint64_t index);

// Exchanges the line's curve type and control-point list with the stored
// ones, unselects the control points the line now has, drops its samples
// and re-samples the shape.
void ExchangeCurve(Shape2D& shape, Line& line, PointList& controlPoints, int32_t& curveType);

}  // namespace Tandrel
