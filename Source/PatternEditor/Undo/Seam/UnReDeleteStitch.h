#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class SeamLinePair;

// Topstitches of either kind taken off their shapes and seams (not
// deleted). The record keeps each touched list of the other state and
// exchanges it with the model's; it owns nothing.
class UnReDeleteStitch : public UnReExchange {
public:
    // One list before per shape and per seam.
    UnReDeleteStitch(Editor2D* editor, const Shape2DList& shapes,
                     std::vector<OuterLineStitchShape2DList> shapeStitchLists, std::vector<SeamLinePair*> seams,
                     std::vector<SeamLineStitchShape2DPairList> seamStitchLists,
                     std::vector<ElementSelectionState> selectionBefore,
                     std::vector<ElementSelectionState> selectionAfter);

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    Shape2DList m_shapes;
    std::vector<SeamLinePair*> m_seams;
    std::vector<OuterLineStitchShape2DList> m_shapeStitchLists;
    std::vector<SeamLineStitchShape2DPairList> m_seamStitchLists;
};

}  // namespace Tandrel
