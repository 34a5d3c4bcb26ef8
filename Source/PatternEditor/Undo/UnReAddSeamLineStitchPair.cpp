/*
 * Exchanges a seam's list of stitch pairs with the copy from before the addition; Undo and Redo
 * differ only in the selection they restore. The seam is not stored but asked of the added pair
 * each time, so that pair has to live as long as the record. On destruction the pair goes to the
 * seam or is deleted, depending on which side is in effect.
 */
#include "PatternEditor/Undo/UnReAddSeamLineStitchPair.h"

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
    : UnReFunctionCloth(editor)
    , m_stitchPairs(stitchPairsBefore)
    , m_addedStitchPair(addedStitchPair)
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
{
    // The copy shares its pairs with the seam, so destroying it must leave them alone.
    m_stitchPairs.SetOwnsElements(false);
    RebuildSceneTree(FirstElementOf(m_selectionAfter));
}

UnReAddSeamLineStitchPair::~UnReAddSeamLineStitchPair()
{
    if (m_addedStitchPair == nullptr)
        return;
    SeamLinePair* seam = m_addedStitchPair->GetSeam();
    // An undone record, or one whose pair has no seam to take it, falls through to the delete at
    // the end.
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
    SwapSyncFlag(editor);
    if (m_addedStitchPair != nullptr) {
        if (SeamLinePair* seam = m_addedStitchPair->GetSeam())
            ExchangeLists(seam->m_StitchPairs, m_stitchPairs);
    }
    // Comes after the exchange so that the tree is rebuilt from the list now in effect. It also
    // runs when no seam was found.
    RestoreSelectionAndRebuildTree(selection);
}

void UnReAddSeamLineStitchPair::Undo(Editor2D* editor)
{
    Exchange(editor, m_selectionBefore);
}

void UnReAddSeamLineStitchPair::Redo(Editor2D* editor)
{
    Exchange(editor, m_selectionAfter);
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
