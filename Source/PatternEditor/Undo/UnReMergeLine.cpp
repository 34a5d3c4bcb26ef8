/*
 * Undoes and redoes the joining of two outline lines. Each run swaps the shape's point and line
 * lists with the stored ones, then swaps the recorded ends of the parametric lines, so that those
 * ends refer to lines of the outline now in place. Geometry is refreshed after both steps and the
 * selection comes last. Whether the record or the shape's line store deletes the joined line
 * depends on the state in which the record is destroyed.
 */
#include "PatternEditor/Undo/UnReMergeLine.h"

#include "Common/TRAssert.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

UnReMergeLine::UnReMergeLine(Editor2D* editor, Shape2D* shape, const PointList& pointsBefore,
                             const LineList& linesBefore, std::unique_ptr<LineList> mergedLines,
                             std::vector<ParametricLine*> spans, std::vector<Line*> endLines,
                             std::vector<float> endValues, std::vector<bool> isStart,
                             std::vector<ElementSelectionState> selectionBefore,
                             std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_shape(shape)
    , m_points(pointsBefore)
    , m_lines(linesBefore)
    , m_mergedLines(std::move(mergedLines))
    , m_spans(std::move(spans))
    , m_endLines(std::move(endLines))
    , m_endValues(std::move(endValues))
    , m_isStart(std::move(isStart))
{
    // Both copies list elements that the model or m_mergedLines may own, so they must never delete
    // them. The joined line is in m_lines too while the edit is undone.
    m_points.SetOwnsElements(false);
    m_lines.SetOwnsElements(false);
    if (m_mergedLines)
        m_mergedLines->SetOwnsElements(true);
    SelectInSceneTree(shape);
}

UnReMergeLine::~UnReMergeLine()
{
    if (!trAssert(m_mergedLines != nullptr, __FILE__, __LINE__))
        return;
    // While applied, the joined line is in the shape's outline and has to outlive the record.
    // While undone, it stays in the owning list and is deleted with it.
    if (IsApplied() && m_shape != nullptr)
        HandOverToStore(m_shape->GetLineStore(), *m_mergedLines);
}

void UnReMergeLine::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    if (m_shape != nullptr) {
        ExchangeLists(m_shape->GetPoints(), m_points);
        ExchangeLists(m_shape->GetLines(), m_lines);
        // The outline parameters depend on the list now in the shape, so they are computed after
        // the exchange.
        mat3 world;
        m_shape->GetWorldMatrix(world);
        m_shape->GetLines().UpdateOutlineParameters(world);
    }
    // The four vectors are parallel; stopping at the shortest keeps every index valid.
    const size_t count =
        std::min({m_spans.size(), m_endLines.size(), m_endValues.size(), m_isStart.size()});
    for (size_t i = 0; i < count; ++i) {
        ParametricLine* span = m_spans[i];
        if (span == nullptr)
            continue;
        // References are needed so that the swaps write into the span itself. Line and value move
        // together because the value is a position on that line: with isStart false, an end at 0.5
        // on the joined line and a stored 0.25 on the old one, the run leaves 0.25 on the old line
        // in the span and keeps 0.5 with the joined line.
        Line*& line = m_isStart[i] ? span->m_pStartLine : span->m_pEndLine;
        float& value = m_isStart[i] ? span->m_StartT : span->m_EndT;
        std::swap(line, m_endLines[i]);
        std::swap(value, m_endValues[i]);
    }
    if (m_shape != nullptr)
        m_shape->UpdateGeometry(true);
    RestoreSelectionInSceneTree(editor, selection);
}

int UnReMergeLine::ApplyUpdateLevel()
{
    return MarkShapeLevel(m_shape, GetUpdateLevel());
}

int UnReMergeLine::Print(FILE* file) const
{
    UnReFunction::Print(file);
    const QByteArray name = m_shape != nullptr ? m_shape->GetName().toLocal8Bit() : QByteArray();
    return std::fprintf(file, "- shapeName: %s, %d %d %d %d %d %d\n", name.constData(),
                        static_cast<int>(m_points.size()), static_cast<int>(m_lines.size()),
                        static_cast<int>(m_spans.size()), static_cast<int>(m_endLines.size()),
                        static_cast<int>(m_endValues.size()), static_cast<int>(m_isStart.size()));
}

}  // namespace Tandrel
