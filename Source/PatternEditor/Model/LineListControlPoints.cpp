/*
 * Walks a line list in order and returns the first curved line that holds a selected control
 * point; null lines and null control points are passed over, and the list is not changed.
 */
#include "PatternEditor/Model/LineListControlPoints.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"

#include <algorithm>

namespace Tandrel {

Line* FindLineWithSelectedControlPoint(const LineList& lines)
{
    for (Line* line : lines) {
        if (line == nullptr || !line->IsCurve())
            continue;
        const PointList& controls = line->m_ControlPointList;
        if (std::any_of(controls.begin(), controls.end(), [](const Point* p) { return p != nullptr && p->m_Selected; }))
            return line;
    }
    return nullptr;
}

}  // namespace Tandrel
