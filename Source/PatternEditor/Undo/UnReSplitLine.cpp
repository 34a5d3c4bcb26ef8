/*
 * Undoes and redoes the cutting of an outline line. A run swaps the recorded seam and stitch ends,
 * then the shape's point and line lists, and refreshes the geometry once both agree. The selection
 * follows last. The added points and lines have their own lists, which decide who deletes them
 * when the record goes.
 */
#include "PatternEditor/Undo/UnReSplitLine.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReSplitLine::UnReSplitLine(Editor2D* editor, Shape2D* shape, const PointList& pointsBefore,
                             const LineList& linesBefore, std::unique_ptr<PointList> addedPoints,
                             std::unique_ptr<LineList> addedLines, std::vector<ParametricLineForUndo> spans,
                             std::vector<ElementSelectionState> selectionBefore,
                             std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_shape(shape)
    , m_points(pointsBefore)
    , m_lines(linesBefore)
    , m_addedPoints(std::move(addedPoints))
    , m_addedLines(std::move(addedLines))
    , m_spans(std::move(spans))
{
    // The copies of the shape's lists only refer to its elements.
    m_points.SetOwnsElements(false);
    m_lines.SetOwnsElements(false);
    // These lists own what the split created. If the record is destroyed while undone, their
    // destruction deletes the new points and lines, which m_points and m_lines then also list
    // without owning.
    if (m_addedPoints)
        m_addedPoints->SetOwnsElements(true);
    if (m_addedLines)
        m_addedLines->SetOwnsElements(true);
    SelectInSceneTree(shape);
}

UnReSplitLine::~UnReSplitLine()
{
    // Both lists are dereferenced below, so a missing one ends the hand-over before it starts.
    if (!trAssert(m_addedPoints != nullptr && m_addedLines != nullptr, __FILE__, __LINE__))
        return;
    // Applied, the new points and lines are the shape's: its stores delete
    // them once. Undone, nothing in the model refers to them any more.
    if (IsApplied() && m_shape != nullptr) {
        HandOverToStore(m_shape->GetPointStore(), *m_addedPoints);
        HandOverToStore(m_shape->GetLineStore(), *m_addedLines);
    }
}

void UnReSplitLine::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    // Each span holds its own stored ends and swaps them itself, so a second run restores the
    // first state.
    for (ParametricLineForUndo& span : m_spans)
        span.Exchange();
    if (m_shape != nullptr) {
        ExchangeLists(m_shape->GetPoints(), m_points);
        ExchangeLists(m_shape->GetLines(), m_lines);
        m_shape->UpdateGeometry(true);
    }
    RestoreSelectionInSceneTree(editor, selection);
}

int UnReSplitLine::ApplyUpdateLevel()
{
    return MarkShapeLevel(m_shape, GetUpdateLevel());
}

int UnReSplitLine::Print(FILE* file) const
{
    UnReFunction::Print(file);
    const QByteArray name = m_shape != nullptr ? m_shape->GetName().toLocal8Bit() : QByteArray();
    // The sizes are those of the stored copies and so change with the state. A closed outline of 4
    // points and 4 lines cut at one new point prints 4 4 while applied and 5 5 once undone.
    return std::fprintf(file, "- shapeName: %s, %d %d %d\n", name.constData(), static_cast<int>(m_points.size()),
                        static_cast<int>(m_lines.size()), static_cast<int>(m_spans.size()));
}

}  // namespace Tandrel
