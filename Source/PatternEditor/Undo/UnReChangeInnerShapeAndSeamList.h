#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/SavedElementList.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class HierarchyDeposit;
class Pattern;
class PatternEditor;

// Internal shapes added to one pattern, with seams added to the pattern
// editor. Undo and redo exchange the pattern's internal-shape list and the
// editor's seam list with the record's copies.
//
// The added shapes were made by the edit. Discarded while undone the record
// deletes them and gives back the seams' references; discarded while
// applied it hands the shapes to the pattern's store and leaves the seams
// to the editor's list; a garment reset first hands those seams' references
// to the editor, which releases them.
class UnReChangeInnerShapeAndSeamList : public UnReFunctionCloth {
public:
    // Takes over both deposits.
    UnReChangeInnerShapeAndSeamList(Editor2D* editor, HierarchyDeposit* depositBefore,
                                    HierarchyDeposit* depositAfter, Pattern* pattern, const Shape2DList& shapes,
                                    const SeamLinePairList& seamLinePairs, const std::vector<Shape2D*>& addedShapes,
                                    const std::vector<SeamLinePair*>& addedSeamLinePairs,
                                    std::vector<ElementSelectionState> selectionBefore,
                                    std::vector<ElementSelectionState> selectionAfter);
    ~UnReChangeInnerShapeAndSeamList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    // While applied: the editor keeps the added seams' references until its
    // clearing releases them; the record keeps none.
    void HandAdditionsTo(PatternEditor& editor);

private:
    void Exchange(Editor2D* editor, bool undo);

    Pattern* m_pattern = nullptr;
    SavedElementList<Shape2DList> m_shapes;
    std::vector<Shape2D*> m_addedShapes;
    SeamLinePairList m_seamLinePairs;
    std::vector<SeamLinePair*> m_addedSeamLinePairs;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    HierarchyDeposit* m_depositBefore = nullptr;
    HierarchyDeposit* m_depositAfter = nullptr;
};

}  // namespace Tandrel
