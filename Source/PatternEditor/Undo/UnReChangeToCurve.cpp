/*
 * Switches one line between straight and quadratic, whichever way the edit went. Undo and Redo
 * differ only in the form and selection they ask of Apply, and the destructor decides who ends up
 * owning a newly made control point.
 */
#include "PatternEditor/Undo/UnReChangeToCurve.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

UnReChangeToCurve::UnReChangeToCurve(Editor2D* editor, Shape2D* shape, Line* line, Point* point, bool wasCurve,
                                     std::vector<ElementSelectionState> selectionBefore,
                                     std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor)
    , m_shape(shape)
    , m_line(line)
    , m_point(point)
    , m_wasCurve(wasCurve)
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
{
    SelectInSceneTree(shape);
}

UnReChangeToCurve::~UnReChangeToCurve()
{
    // A point the line came with is the line's own.
    if (m_wasCurve || m_point == nullptr)
        return;
    // Undone, the line is straight again and does not use the point, so the record deletes it.
    if (!IsApplied()) {
        delete m_point;
        return;
    }
    // The line is the quadratic through the new point: from now on the
    // line owns it, whatever later edits did with it.
    PointList& owned = m_line->m_OwnedControlPointList;
    // The search keeps the point from being listed, and so owned, twice.
    if (std::find(owned.begin(), owned.end(), m_point) == owned.end())
        owned.push_back(m_point);
}

void UnReChangeToCurve::Apply(Editor2D* editor, bool makeCurve, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    if (m_line != nullptr) {
        if (makeCurve)
            m_line->MakeQuadratic(m_point);
        else
            m_line->ClearCurve();
    }
    if (m_shape != nullptr)
        m_shape->UpdateGeometry(true);
    RestoreSelectionInSceneTree(editor, selection);
}

void UnReChangeToCurve::Undo(Editor2D* editor)
{
    // With m_wasCurve false, undo passes false and clears the curve, while redo passes true and
    // makes the quadratic through m_point; with it true the two trade places.
    Apply(editor, m_wasCurve, m_selectionBefore);
}

void UnReChangeToCurve::Redo(Editor2D* editor)
{
    Apply(editor, !m_wasCurve, m_selectionAfter);
}

int UnReChangeToCurve::ApplyUpdateLevel()
{
    // The larger level wins, so a stronger update already pending is not lowered.
    if (m_shape != nullptr)
        m_shape->m_pendingUpdateLevel = std::max(m_shape->m_pendingUpdateLevel, GetUpdateLevel());
    return GetUpdateLevel();
}

}  // namespace Tandrel
