#include "PatternEditor/Undo/ControlPointExchange.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

Line* FindOutlineLine(Shape2D* shape, uint64_t index)
{
    if (shape == nullptr)
        return nullptr;
    LineList& lines = shape->GetLines();
    if (!trAssert(index < lines.size(), __FILE__, __LINE__))
        return nullptr;
    return lines[static_cast<size_t>(index)];
}

void ExchangeCurve(Shape2D& shape, Line& line, PointList& controlPoints, int32_t& curveType)
{
    std::swap(line.m_CurveType, curveType);
    ExchangeLists(line.m_ControlPointList, controlPoints);
    line.m_ControlPointList.UnselectAll();
    line.m_Samples.clear();
    line.m_SampleParameters.clear();
    shape.UpdateGeometry(true);
}

}  // namespace Tandrel
