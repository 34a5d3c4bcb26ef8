/*
 * Swaps a line's stored span with its current one, so the record holds the state just left and the
 * same step serves undo and redo. The optional seam decides which element the scene tree selects
 * and whether the update marks both seam sides or the line's shape.
 */
#include "UnReTranslateParametricLine.h"

#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchShape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>

namespace Tandrel {

UnReTranslateParametricLine::UnReTranslateParametricLine(Editor2D* editor, SeamLinePair* seam,
                                                         const ParametricLineForUndo& spanBefore)
    : UnReFunctionCloth(editor), m_seam(seam), m_span(spanBefore)
{
    SelectInSceneTree(CurrentElement());
}

Element* UnReTranslateParametricLine::CurrentElement() const
{
    if (m_seam != nullptr)
        return m_seam;
    return m_span.line;
}

void UnReTranslateParametricLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    m_span.Exchange();
    // Must follow the exchange, so that the stitch is rebuilt from the span just put back. The
    // cast yields null for a null line or another line type, and the rebuild is skipped.
    if (auto* stitch = dynamic_cast<StitchShape2D*>(m_span.line))
        stitch->Rebuild();
    SelectInSceneTree(CurrentElement());
}

int UnReTranslateParametricLine::ApplyUpdateLevel()
{
    if (m_seam != nullptr) {
        MarkSeamSides(*m_seam, GetUpdateLevel(), false);
    } else if (m_span.line != nullptr && m_span.line->m_pShape != nullptr) {
        Shape2D* shape = m_span.line->m_pShape;
        // Takes the maximum so that a higher level already pending on the shape is not lowered.
        shape->m_pendingUpdateLevel = std::max(shape->m_pendingUpdateLevel, GetUpdateLevel());
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
