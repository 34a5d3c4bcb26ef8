#include "UnReAddSeamLineStitchPair.h"

#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReAddSeamLineStitchPair::UnReAddSeamLineStitchPair(Editor2D* editor,
                                                     const SeamLineStitchShape2DPairList& stitchPairsBefore,
                                                     SeamLineStitchShape2DPair* addedStitchPair,
                                                     std::vector<ElementSelectionState> selectionBefore,
                                                     std::vector<ElementSelectionState> selectionAfter)
    : UnReExchange(editor, std::move(selectionBefore), std::move(selectionAfter))
    , m_stitchPairs(stitchPairsBefore)
    , m_addedStitchPair(addedStitchPair)
{
    m_stitchPairs.SetOwnsElements(false);
    RebuildSceneTree(FirstElementOf(m_selectionAfter));
}

UnReAddSeamLineStitchPair::~UnReAddSeamLineStitchPair()
{
    if (m_addedStitchPair == nullptr)
        return;
    SeamLinePair* seam = m_addedStitchPair->GetSeam();
    if (IsApplied() && seam != nullptr) {
        // The seam lists the pair: its own store deletes it with the seam.
        SeamLineStitchShape2DPairList added;
        added.push_back(m_addedStitchPair);
        HandOverToStore(seam->m_OwnedStitchPairs, added);
        return;
    }
    delete m_addedStitchPair;
}

void UnReAddSeamLineStitchPair::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SeamLinePair* seam = m_addedStitchPair != nullptr ? m_addedStitchPair->GetSeam() : nullptr;
    ExchangeList(editor, seam != nullptr ? &seam->m_StitchPairs : nullptr, m_stitchPairs, selection);
}

int UnReAddSeamLineStitchPair::ApplyUpdateLevel()
{
    if (m_addedStitchPair != nullptr) {
        if (const SeamLinePair* seam = m_addedStitchPair->GetSeam())
            MarkSeamSides(*seam, GetUpdateLevel(), false);
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
