/*
 * Trades an outline line's control points and curve type with the saved ones; Exchange does the
 * same work in both directions, and only the selection passed to it differs. Each exchange looks
 * the line up again by its index, whereas m_line keeps the line found at construction for the
 * destructor.
 */
#include "PatternEditor/Undo/UnReAddCubicControlPoint.h"

#include "PatternEditor/Undo/ControlPointExchange.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

UnReAddCubicControlPoint::UnReAddCubicControlPoint(Editor2D* editor, Shape2D* shape,
                                                   const PointList& controlPointsBefore, Point* addedPoint,
                                                   uint64_t lineIndex, int32_t curveTypeBefore,
                                                   std::vector<ElementSelectionState> selectionBefore,
                                                   std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_shape(shape)
    , m_controlPoints(controlPointsBefore)
    , m_addedPoint(addedPoint)
    , m_lineIndex(lineIndex)
    , m_curveType(curveTypeBefore)
{
    m_controlPoints.SetOwnsElements(false);
    // An index past the end leaves m_line null, and the destructor then deletes the added point
    // instead of handing it over.
    if (shape != nullptr && lineIndex < shape->GetLines().size())
        m_line = shape->GetLines()[static_cast<size_t>(lineIndex)];
    SelectInSceneTree(shape);
}

UnReAddCubicControlPoint::~UnReAddCubicControlPoint()
{
    if (m_addedPoint == nullptr)
        return;
    // While the change is applied the line still uses the point, so deleting it here would leave
    // the line with a dangling pointer.
    if (!IsApplied() || m_line == nullptr) {
        delete m_addedPoint;
        return;
    }
    // The line holds the point: it owns it from now on.
    PointList& owned = m_line->m_OwnedControlPointList;
    // The search keeps the point from being entered twice, since an owning list would then free it
    // twice.
    if (std::find(owned.begin(), owned.end(), m_addedPoint) == owned.end())
        owned.push_back(m_addedPoint);
}

void UnReAddCubicControlPoint::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    if (Line* line = FindOutlineLine(m_shape, m_lineIndex))
        ExchangeCurve(*m_shape, *line, m_controlPoints, m_curveType);
    RestoreSelectionInSceneTree(editor, selection);
}

int UnReAddCubicControlPoint::ApplyUpdateLevel()
{
    return MarkShapeLevel(m_shape, GetUpdateLevel());
}

}  // namespace Tandrel
