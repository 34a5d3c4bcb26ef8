#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/UnReExchange.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

// Outline topstitches created on shapes. The record keeps each shape's
// stitch list of the other state and exchanges it with the shape's; the
// new topstitches belong to the record.
class UnReAddOuterLineStitch : public UnReExchange {
public:
    // One list before and one list of new topstitches per shape.
    UnReAddOuterLineStitch(Editor2D* editor, const Shape2DList& shapes,
                           std::vector<OuterLineStitchShape2DList> stitchListsBefore,
                           std::vector<OuterLineStitchShape2DList> addedStitches,
                           std::vector<ElementSelectionState> selectionBefore,
                           std::vector<ElementSelectionState> selectionAfter);
    ~UnReAddOuterLineStitch() override;

    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection) override;

    Shape2DList m_shapes;
    std::vector<OuterLineStitchShape2DList> m_addedStitches;
    std::vector<OuterLineStitchShape2DList> m_stitchLists;
};

}  // namespace Tandrel
