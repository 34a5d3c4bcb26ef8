#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class SeamLineStitchShape2DPair;

// A topstitch pair added to a seam. The record keeps the seam's pair list
// of the other state and exchanges it with the seam's; the added pair
// belongs to the record.
class UnReAddSeamLineStitchPair : public UnReExchange {
public:
    UnReAddSeamLineStitchPair(Editor2D* editor, const SeamLineStitchShape2DPairList& stitchPairsBefore,
                              SeamLineStitchShape2DPair* addedStitchPair,
                              std::vector<ElementSelectionState> selectionBefore,
                              std::vector<ElementSelectionState> selectionAfter);
    ~UnReAddSeamLineStitchPair() override;

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    SeamLineStitchShape2DPairList m_stitchPairs;
    SeamLineStitchShape2DPair* m_addedStitchPair = nullptr;
};

}  // namespace Tandrel
