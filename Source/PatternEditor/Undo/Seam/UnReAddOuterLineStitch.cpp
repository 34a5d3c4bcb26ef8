#include "UnReAddOuterLineStitch.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReAddOuterLineStitch::UnReAddOuterLineStitch(Editor2D* editor, const Shape2DList& shapes,
                                               std::vector<OuterLineStitchShape2DList> stitchListsBefore,
                                               std::vector<OuterLineStitchShape2DList> addedStitches,
                                               std::vector<ElementSelectionState> selectionBefore,
                                               std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_addedStitches(std::move(addedStitches))
    , m_stitchLists(std::move(stitchListsBefore))
{
    m_shapes.assign(shapes.begin(), shapes.end());
    for (OuterLineStitchShape2DList& list : m_stitchLists)
        list.SetOwnsElements(false);
    for (OuterLineStitchShape2DList& list : m_addedStitches)
        list.SetOwnsElements(true);
    if (MainFrameBase* frame = CurrentMainFrame()) {
        if (!m_selectionAfter.empty())
            frame->RebuildSceneTree(FirstElementOf(m_selectionAfter));
        else
            frame->UpdateSceneTreeSelection();
    }
}

UnReAddOuterLineStitch::~UnReAddOuterLineStitch()
{
    if (!IsApplied())
        return;  // the owning lists delete the topstitches no shape lists any more
    // The shapes list the new topstitches: their stores take them over.
    for (size_t i = 0; i < m_addedStitches.size() && i < m_shapes.size(); ++i) {
        if (m_shapes[i] != nullptr)
            HandOverToStore(m_shapes[i]->GetOuterLineStitchStore(), m_addedStitches[i]);
    }
}

void UnReAddOuterLineStitch::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    const bool matching = trAssert(m_addedStitches.size() == m_shapes.size() && m_stitchLists.size() == m_shapes.size(),
                                   __FILE__, __LINE__);
    if (matching) {
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            if (m_shapes[i] != nullptr)
                ExchangeLists(m_shapes[i]->GetOuterLineStitches(), m_stitchLists[i]);
        }
    }
    RestoreSelectionAndRebuildTree(selection);
}

int UnReAddOuterLineStitch::ApplyUpdateLevel()
{
    for (Shape2D* shape : m_shapes) {
        if (shape != nullptr)
            shape->m_pendingUpdateLevel = GetUpdateLevel();
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
