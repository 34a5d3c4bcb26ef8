#include "UnReAddSeamLinePair.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReAddSeamLinePair::UnReAddSeamLinePair(Editor2D* editor, const SeamLinePairList& seamsBefore,
                                         SeamLinePair* addedPair, std::vector<ElementSelectionState> selectionBefore,
                                         std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_seams(seamsBefore)
    , m_addedPair(addedPair)
{
    RebuildSceneTree(FirstElementOf(m_selectionAfter));
}

UnReAddSeamLinePair::~UnReAddSeamLinePair()
{
    // The Library frees the pair once nothing else refers to it.
    if (m_addedPair != nullptr)
        Library::Instance().ReleaseSeamLinePair(m_addedPair);
}

void UnReAddSeamLinePair::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    ExchangeList(editor, editor != nullptr ? &editor->GetSeamLinePairs() : nullptr, m_seams, selection);
}

int UnReAddSeamLinePair::ApplyUpdateLevel()
{
    if (m_addedPair != nullptr)
        MarkSeamSides(*m_addedPair, GetUpdateLevel(), false);
    return GetUpdateLevel();
}

}  // namespace Tandrel
