#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class SeamLinePair;

// A change of the pattern editor's seam list (the deletion of selected
// seams): the record keeps the list of the other state and exchanges it
// with the editor's on every run. A pair given to it is referenced until
// the record goes.
class UnReAddSeamLinePair : public UnReExchange {
public:
    UnReAddSeamLinePair(Editor2D* editor, const SeamLinePairList& seamsBefore, SeamLinePair* addedPair,
                        std::vector<ElementSelectionState> selectionBefore,
                        std::vector<ElementSelectionState> selectionAfter);
    ~UnReAddSeamLinePair() override;

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    SeamLinePairList m_seams;
    SeamLinePair* m_addedPair = nullptr;
};

}  // namespace Tandrel
