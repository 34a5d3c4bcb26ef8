#pragma once

#include "PatternEditor/Model/DummyShape2DList.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>
#include <vector>

namespace Tandrel {

// A closed outline mirrored across one of its straight lines into its
// unfolded double, with mirrored copies of a pattern's internal and dummy
// shapes. The record keeps the outline, the editor's seam list and the
// pattern's shape lists from the other state and exchanges them with the
// model. What the unfold created belongs to the record.
class UnReUnfold : public UnReFunctionCloth {
public:
    // The mirrored lists are null when the pattern had no such shapes.
    UnReUnfold(Editor2D* editor, const ShapeOutlineState& outline, const Shape2DList& internalShapesBefore,
               const DummyShape2DList& dummyShapesBefore, std::unique_ptr<Shape2DList> mirroredInternalShapes,
               std::unique_ptr<DummyShape2DList> mirroredDummyShapes, const SeamLinePairList& seamLinePairsBefore,
               std::unique_ptr<HierarchyDeposit> depositBefore, std::unique_ptr<HierarchyDeposit> depositAfter,
               std::vector<ElementSelectionState> selectionBefore,
               std::vector<ElementSelectionState> selectionAfter);
    ~UnReUnfold() override;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }
    int ApplyUpdateLevel() override;
    // The head line, then "- shapeName: <name>," and the sizes of the
    // outline's points and lines, the seam list and the two shape lists.
    int Print(FILE* file) const override;
    void SwapState(Editor2D* editor, bool undo) override;

private:
    ShapeOutlineState m_outline;
    SeamLinePairList m_seamLinePairs;
    Shape2DList m_internalShapes;
    DummyShape2DList m_dummyShapes;
    std::unique_ptr<Shape2DList> m_mirroredInternalShapes;
    std::unique_ptr<DummyShape2DList> m_mirroredDummyShapes;
    std::unique_ptr<HierarchyDeposit> m_depositBefore;
    std::unique_ptr<HierarchyDeposit> m_depositAfter;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
};

}  // namespace Tandrel
