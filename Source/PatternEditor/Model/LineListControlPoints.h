#pragma once

namespace Tandrel {

class Line;
class LineList;

// The first curved line of the list with a selected control point; null
// when none. A straight line never counts, whatever its end points'
// selection.
Line* FindLineWithSelectedControlPoint(const LineList& lines);

}  // namespace Tandrel
