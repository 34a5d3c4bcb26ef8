/*
 * Undo and redo run the same swap: each touched shape and seam trades its current stitch list for
 * the one held here at the same index, so a second run brings back the first state. The
 * constructor is given the lists from before the deletion and points the scene tree at the
 * selection from after it. ApplyUpdateLevel then marks those same shapes and seams with the
 * record's update level.
 */
#include "UnReDeleteStitch.h"

#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReDeleteStitch::UnReDeleteStitch(Editor2D* editor, const Shape2DList& shapes,
                                   std::vector<OuterLineStitchShape2DList> shapeStitchLists,
                                   std::vector<SeamLinePair*> seams,
                                   std::vector<SeamLineStitchShape2DPairList> seamStitchLists,
                                   std::vector<ElementSelectionState> selectionBefore,
                                   std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_seams(std::move(seams))
    , m_shapeStitchLists(std::move(shapeStitchLists))
    , m_seamStitchLists(std::move(seamStitchLists))
{
    // The removed topstitches live on in these lists, which refer to them only.
    m_shapes.assign(shapes.begin(), shapes.end());
    for (OuterLineStitchShape2DList& list : m_shapeStitchLists)
        list.SetOwnsElements(false);
    for (SeamLineStitchShape2DPairList& list : m_seamStitchLists)
        list.SetOwnsElements(false);
    RebuildSceneTree(FirstElementOf(m_selectionAfter));
}

void UnReDeleteStitch::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    // Shapes and lists pair up by index, and the shorter vector ends the loop: 3 shapes with 2
    // lists exchange only the first 2. A null shape skips its own list without shifting the later
    // pairs.
    for (size_t i = 0; i < m_shapes.size() && i < m_shapeStitchLists.size(); ++i) {
        if (m_shapes[i] != nullptr)
            ExchangeLists(m_shapes[i]->GetOuterLineStitches(), m_shapeStitchLists[i]);
    }
    for (size_t j = 0; j < m_seams.size() && j < m_seamStitchLists.size(); ++j) {
        if (m_seams[j] != nullptr)
            ExchangeLists(m_seams[j]->m_StitchPairs, m_seamStitchLists[j]);
    }
    // Comes after both loops, so the selection is put back when the model already holds the lists
    // of the state reached.
    RestoreSelectionAndRebuildTree(selection);
}

int UnReDeleteStitch::ApplyUpdateLevel()
{
    // The assignment replaces whatever level was pending on the shape.
    for (Shape2D* shape : m_shapes) {
        if (shape != nullptr)
            shape->m_pendingUpdateLevel = GetUpdateLevel();
    }
    for (const SeamLinePair* seam : m_seams) {
        if (seam != nullptr)
            MarkSeamSides(*seam, GetUpdateLevel(), false);
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
