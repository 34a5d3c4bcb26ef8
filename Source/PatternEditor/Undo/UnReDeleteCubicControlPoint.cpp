/*
 * Undoes and redoes the removal of a curve control point by swapping the stored points and curve
 * type with those of the live line. The same exchange serves both directions, and the line is
 * looked up by index on each run.
 */
#include "PatternEditor/Undo/UnReDeleteCubicControlPoint.h"

#include "PatternEditor/Undo/ControlPointExchange.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

namespace Tandrel {

UnReDeleteCubicControlPoint::UnReDeleteCubicControlPoint(Editor2D* editor, Shape2D* shape,
                                                         const PointList& controlPointsBefore, uint64_t lineIndex,
                                                         int32_t curveTypeBefore)
    : UnReFunctionCloth(editor)
    , m_shape(shape)
    , m_controlPoints(controlPointsBefore)
    , m_lineIndex(lineIndex)
    , m_curveType(curveTypeBefore)
{
    // The copy refers to points the line uses, so destroying the record must not delete them.
    m_controlPoints.SetOwnsElements(false);
    SelectInSceneTree(shape);
}

void UnReDeleteCubicControlPoint::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // The index names the right line only while the outline has the order it had at the edit, so
    // records must run in stack order. Without a line, only the sync flag and the scene tree
    // selection are handled.
    if (Line* line = FindOutlineLine(m_shape, m_lineIndex))
        ExchangeCurve(*m_shape, *line, m_controlPoints, m_curveType);
    SelectInSceneTree(m_shape);
}

int UnReDeleteCubicControlPoint::ApplyUpdateLevel()
{
    return MarkShapeLevel(m_shape, GetUpdateLevel());
}

}  // namespace Tandrel
